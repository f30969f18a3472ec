// Legacy config command: one object, or a whole INI file (with a check-only
// pass and the removal of its secret lines).
#include "spadm_cfg.h"
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "inifile.h"
#include "safewrite.h"
#include "spcmp_md5.h"

namespace {

const size_t kFileNameMax = 160;
const size_t kNameMax = 256;
const size_t kValueMax = 256;
const size_t kPasswordMax = 20;
const size_t kSetoidSize = 512;

ConfigGroupRow *groupTable = nullptr;
int numGroups = 0;
bool pflag = false;

const ConfigGroupRow *FindGroup(const char *name) {
    for (int i = 0; i < numGroups; ++i) {
        if (groupTable[i].name != nullptr && std::strcmp(groupTable[i].name, name) == 0) {
            return &groupTable[i];
        }
    }
    return nullptr;
}

const ConfigObjectRow *FindObject(const ConfigObjectRow *rows, int count, const char *name) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(rows[i].name, name) == 0) {
            return &rows[i];
        }
    }
    return nullptr;
}

// The value with a backslash before every double quote and apostrophe;
// false when a backslash stands before one of them or ends the value, which
// would end the quoted argument early or leave it open.
bool Escape(const char *value, std::string *out) {
    out->clear();
    const size_t length = std::strlen(value);
    for (size_t i = 0; i < length; ++i) {
        const char c = value[i];
        if (c == '\\' && (i + 1 == length || value[i + 1] == '"' || value[i + 1] == '\'')) {
            return false;
        }
        if (c == '"' || c == '\'') {
            *out += '\\';
        }
        *out += c;
    }
    return true;
}

// The 32 upper-case hexadecimal digits of the value's MD5 digest.
std::string Hashed(const char *value) {
    unsigned char digest[16];
    md5_encrypt(value, digest);
    char text[33];
    bin2hex(digest, sizeof(digest), text);
    spcmpWipe(digest, sizeof(digest));
    std::string hashed(text);
    spcmpWipe(text, sizeof(text));
    return hashed;
}

// The type check; a secret value is shown as stars in the message.
int CheckValue(const ConfigObjectRow &row, const char *value, char *message) {
    int failed = verifyDataSize(row.flags & CFG_TYPE_MASK, value, message);
    if (failed != 0 && (row.flags & CFG_FLAG_SECRET) != 0) {
        verifyDataSize(row.flags & CFG_TYPE_MASK, value, message);
        std::string text(message);
        for (size_t at = text.find(value); *value != '\0' && at != std::string::npos; at = text.find(value)) {
            text.replace(at, std::strlen(value), "********");
        }
        std::snprintf(message, CFG_MSG_SIZE, "%s", text.c_str());
    }
    return failed;
}

// A transport code or controller status after its texts.
int ReportFailure(int code, int status, int transportResult) {
    configBlankLine();
    spadm_tp_err_msg(code != 0 ? code : status);
    return code != 0 ? transportResult : status;
}

} // namespace

int configSetObjectValue(const char *group, const char *object, int index, const char *value) {
    if (group == nullptr || object == nullptr || value == nullptr || index < 0 || index > 16) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: Invalid parameters passed into setoid");
        return 39;
    }
    if (std::strlen(value) > kValueMax) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: object value string is too long");
        return 39;
    }
    std::string escaped;
    if (!Escape(value, &escaped)) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: Invalid parameters passed into setoid");
        return 39;
    }
    int32_t status = 0;
    int code;
    if (configFirmwareMode()) {
        char command[kSetoidSize];
        int length = index == 0 ? std::snprintf(command, sizeof(command), "setoid -g %s -o %s \"%s\"", group, object,
                                                escaped.c_str())
                                : std::snprintf(command, sizeof(command), "setoid -g %s -i %d -o %s \"%s\"", group,
                                                index, object, escaped.c_str());
        spcmpWipe(&escaped[0], escaped.size());
        if (length < 0 || static_cast<size_t>(length) >= sizeof(command)) {
            spcmpWipe(command, sizeof(command));
            std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: object value string is too long");
            return 39;
        }
        std::memset(getOutputBuf, 0, SPADM_ANSWER_SIZE);
        code = pLibqel->spcmpObjectName(g_kvoType, command, getOutputBuf, SPADM_ANSWER_SIZE, &status);
        spcmpWipe(command, sizeof(command));
    } else {
        uint32_t groupId = 0, objectId = 0, entries = 0;
        const ConfigObjectRow *table = nullptr;
        if (spcmpGetGroupIdByName(group, &groupId, &table) != 0) {
            std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: group \"%s\" is not found", group);
            return 11;
        }
        if (spcmpGetColumnIdByName(table, object, &objectId) != 0) {
            std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: objectname \"%s\" is not found", object);
            return 21;
        }
        if (getGroupIndexMax(&entries, groupId) != 0) {
            std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: getting getGroupIndexMax");
            return 12;
        }
        if (entries > 1 && index == 0) {
            std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: -i <index> required for indexed group set");
            return 13;
        }
        code = pLibqel->spcmpObjectIdSet(g_kvoType, static_cast<int32_t>(groupId), static_cast<int32_t>(objectId),
                                         index, escaped.c_str(), &status);
        spcmpWipe(&escaped[0], escaped.size());
    }
    if (code != 0 || status != 0) {
        return ReportFailure(code, status, 15);
    }
    return 0;
}

int configVerifyObject(const char *group, const char *object, const char *value, ConfigObjectRow *rowOut) {
    if (groupTable == nullptr) {
        return 40;
    }
    const ConfigGroupRow *g = FindGroup(group);
    if (g == nullptr) {
        configBlankLine();
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR - Invalid group name specified \"%s\"", group);
        return 40;
    }
    if (g->indexMax != 0) {
        return 0;
    }
    ConfigObjectRow *rows = nullptr;
    int count = 0;
    int code = getconfigGetGroupObjects(group, 0, &rows, CFG_MAX_OBJECTS, &count);
    if (code != 0) {
        return code;
    }
    const ConfigObjectRow *row = FindObject(rows, count, object);
    int result = 0;
    if (row == nullptr) {
        configBlankLine();
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR - Invalid object name specified \"%s\"", object);
        result = 1004;
    } else if ((row->flags & CFG_FLAG_SHOWN) == 0) {
        configBlankLine();
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR - Cannot set read-only object \"%s\"", object);
        result = 1004;
    } else {
        const bool failed = CheckValue(*row, value, cfgMsg) != 0;
        if (configFirmwareMode()) {
            std::string escaped;
            if (!Escape(value, &escaped)) {
                result = 1004; // never sent: it would break the quoted argument
            } else {
                char command[kSetoidSize];
                int length = std::snprintf(command, sizeof(command), "setoid -c -g %s -o %s \"%s\"", group, object,
                                           escaped.c_str());
                spcmpWipe(&escaped[0], escaped.size());
                if (length < 0 || static_cast<size_t>(length) >= sizeof(command)) {
                    result = 1004;
                } else {
                    int32_t status = 0;
                    std::memset(getOutputBuf, 0, SPADM_ANSWER_SIZE);
                    code = pLibqel->spcmpObjectName(g_kvoType, command, getOutputBuf, SPADM_ANSWER_SIZE, &status);
                    if (code != 0 || status != 0) {
                        result = ReportFailure(code, status, 15);
                    } else if (rowOut != nullptr) {
                        rowOut->objectId = row->objectId;
                        rowOut->flags = row->flags;
                        rowOut->access = row->access;
                    }
                }
                spcmpWipe(command, sizeof(command));
            }
        } else if (failed) {
            result = 1004;
        }
    }
    getconfigGetGroupObjectsFree(rows, count);
    return result;
}

// The checks of every key of the file; 0, or the first failure's code.
static int VerifyKeys(IniFile *ini, const char *progress) {
    for (IniSection *section = ini->firstSection; section != nullptr; section = section->next) {
        for (IniKey *key = section->firstKey; key != nullptr; key = key->next) {
            configBlankLine();
            spadm_msg(SPADM_MSG_OUTPUT, progress, section->name, key->name);
            int code = configVerifyObject(section->name, key->name, key->value, nullptr);
            if (code == 40 || code == 1001 || code == 1004) {
                configBlankLine();
                spadm_msg(SPADM_MSG_OUTPUT, "Problem exists on line %d of config file\n", key->lineNumber);
                return code;
            }
            if (code != 0) {
                return code;
            }
        }
    }
    return 0;
}

int configVerifyConfigFile(const char *path) {
    IniFile *ini = nullptr;
    if (inifileOpen(path, &ini) != 0) {
        return 1000;
    }
    int result = VerifyKeys(ini, "Validating [%s] %s");
    inifileClose(ini);
    configBlankLine();
    if (result == 0) {
        spadm_msg(SPADM_MSG_OUTPUT, "Configuration file validated successfully");
    }
    return result;
}

int configGetIndexValue(IniSection *section, int *isNew) {
    *isNew = 0;
    const ConfigGroupRow *g = FindGroup(section->name);
    if (g == nullptr || g->indexMax == 0) {
        return 0;
    }
    int firstEmpty = 0;
    for (int i = 1; i <= g->indexMax; ++i) {
        ConfigObjectRow *rows = nullptr;
        int count = 0;
        if (getconfigGetGroupObjects(section->name, i, &rows, CFG_MAX_OBJECTS, &count) != 0) {
            return -1;
        }
        int found = 0;
        for (int r = 0; r < count; ++r) {
            if (rows[r].objectId != g->keyObject) {
                continue;
            }
            if (rows[r].value[0] != '\0') {
                IniKey *key = inifileGetKeyByName(section, rows[r].name);
                if (key != nullptr && std::strcmp(key->value, rows[r].value) == 0) {
                    found = i;
                }
            } else if (firstEmpty == 0) {
                firstEmpty = i;
            }
            break;
        }
        getconfigGetGroupObjectsFree(rows, count);
        if (found != 0) {
            return found;
        }
    }
    if (firstEmpty != 0) {
        *isNew = 1;
        return firstEmpty;
    }
    return -1;
}

// Rewrites the file without the recorded lines (numbered as the INI reader
// numbers them), by the safe-write rule; 0 or 255.
int configRemovePasswordsFromFile(const char *path, const std::vector<int32_t> &lines) {
    if (path == nullptr || std::strlen(path) > kNameMax || lines.empty()) {
        return 255;
    }
    FILE *in = spadm_open(path, "r");
    if (in == nullptr) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "Unable to open file for reading: %s", path);
        return 255;
    }
    SafeWriteFile *out = SafeWriteOpen(path, SAFEWRITE_REGULAR_ONLY);
    if (out == nullptr) {
        spadm_close(in);
        std::snprintf(cfgMsg, sizeof(cfgMsg), "Unable to open file for reading: %s", path);
        return 255;
    }
    std::string line;
    int32_t number = 0;
    size_t next = 0;
    bool ok = true;
    int c;
    do {
        c = std::fgetc(in);
        if (c != EOF) {
            line += static_cast<char>(c);
        }
        if ((c == '\n' || c == EOF) && !line.empty()) {
            ++number;
            while (next < lines.size() && lines[next] < number) {
                ++next;
            }
            const bool drop = next < lines.size() && lines[next] == number;
            if (!drop && std::fwrite(line.data(), 1, line.size(), SafeWriteStream(out)) != line.size()) {
                std::snprintf(cfgMsg, sizeof(cfgMsg), "Failed to write to file: %s", path);
                ok = false;
                break;
            }
            line.clear();
        }
    } while (c != EOF);
    spadm_close(in);
    if (!ok) {
        SafeWriteAbort(out);
        return 255;
    }
    if (SafeWriteCommit(out) != 0) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "Failed to rename file %s -> %s", SafeWriteTarget(out), path);
        return 255;
    }
    std::snprintf(cfgMsg, sizeof(cfgMsg), "%d lines removed from config file\n", static_cast<int>(lines.size()));
    configBlankLine();
    spadm_msg(SPADM_MSG_OUTPUT, "Configuration file validated successfully");
    return 0;
}

int configIniFile(const char *path) {
    IniFile *ini = nullptr;
    if (inifileOpen(path, &ini) != 0) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "Unable to open specified file: %s", path);
        return 1000;
    }
    int result = VerifyKeys(ini, "Validating: [%s] %s");
    configBlankLine();
    std::vector<int32_t> secretLines;
    for (IniSection *section = ini->firstSection; result == 0 && section != nullptr; section = section->next) {
        int isNew = 0;
        const int index = configGetIndexValue(section, &isNew);
        if (index < 0) {
            result = 1006;
            break;
        }
        ConfigObjectRow *rows = nullptr;
        int count = 0;
        result = getconfigGetGroupObjects(section->name, index, &rows, CFG_MAX_OBJECTS, &count);
        if (result != 0) {
            break;
        }
        for (IniKey *key = section->firstKey; key != nullptr; key = key->next) {
            configBlankLine();
            spadm_msg(SPADM_MSG_OUTPUT, "Configuring: [%s] %s", section->name, key->name);
            if (index > 0 && isNew == 0 &&
                (std::strcmp(key->name, "cfgUserAdminUserName") == 0 ||
                 std::strcmp(key->name, "cfgTrapsDestIpAddr") == 0 ||
                 std::strcmp(key->name, "cfgDemandDialIpAddr") == 0 ||
                 std::strcmp(key->name, "cfgDialinUsrPppUserName") == 0)) {
                continue;
            }
            const ConfigObjectRow *row = FindObject(rows, count, key->name);
            if (row == nullptr) {
                std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: object name '%s' not found", key->name);
                result = 14;
                break;
            }
            std::string value = key->value;
            if ((row->flags & CFG_FLAG_HASHED) != 0) {
                if (value.size() > kPasswordMax) {
                    std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: password length exceeds max length allowed [%d]",
                                  static_cast<int>(kPasswordMax));
                    result = 6;
                    break;
                }
                std::string hashed = Hashed(value.c_str());
                spcmpWipe(&value[0], value.size());
                value = hashed;
                spcmpWipe(&hashed[0], hashed.size());
            }
            if ((row->flags & CFG_FLAG_SECRET) != 0) {
                secretLines.push_back(key->lineNumber);
            }
            result = configSetObjectValue(section->name, key->name, index, value.c_str());
            spcmpWipe(&value[0], value.size());
            if (result != 0) {
                break;
            }
        }
        getconfigGetGroupObjectsFree(rows, count);
    }
    configBlankLine();
    inifileClose(ini);
    if (pflag && !secretLines.empty()) {
        int removed = configRemovePasswordsFromFile(path, secretLines);
        if (result == 0) {
            result = removed;
        }
    }
    if (result == 0) {
        spadm_msg(SPADM_MSG_OUTPUT, "Configuration completed\n");
    }
    return result;
}

// One object: the checks, the password's hash, and the write.
static int SetOne(const char *group, const char *object, int index, const char *given) {
    const ConfigGroupRow *g = FindGroup(group);
    if (g == nullptr) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: group \"%s\" is not found", group);
        return 11;
    }
    if (g->indexMax != 0 && index == 0) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: -i <index> required for indexed group set");
        return 13;
    }
    ConfigObjectRow *rows = nullptr;
    int count = 0;
    int result = getconfigGetGroupObjects(group, index, &rows, CFG_MAX_OBJECTS, &count);
    if (result != 0) {
        return result; // without the list nothing can be checked
    }
    const ConfigObjectRow *row = FindObject(rows, count, object);
    std::string value = given;
    char message[CFG_MSG_SIZE] = "";
    if (row == nullptr) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: specified object name \"%s\" is not valid", object);
        result = 14;
    } else if ((row->access & 1) == 0) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: cannot write to a read only object");
        result = 36;
    } else if ((row->flags & CFG_FLAG_HASHED) != 0 && value.size() > kPasswordMax) {
        std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: password length exceeds max length allowed [%d]",
                      static_cast<int>(kPasswordMax));
        result = 6;
    } else {
        if ((row->flags & CFG_FLAG_HASHED) != 0) {
            std::string hashed = Hashed(value.c_str());
            spcmpWipe(&value[0], value.size());
            value = hashed;
            spcmpWipe(&hashed[0], hashed.size());
        }
        const bool clearing = (g->groupId == 9 || g->groupId == 10) && row->objectId == 3 && value.empty();
        if (!clearing && CheckValue(*row, value.c_str(), message) != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: %s", g_hdr, message);
            result = 33;
        } else {
            result = configSetObjectValue(group, object, index, value.c_str());
            if (result == 0) {
                spadm_msg(SPADM_MSG_OUTPUT, "Object value successfully modified\n");
            }
        }
    }
    spcmpWipe(&value[0], value.size());
    getconfigGetGroupObjectsFree(rows, count);
    return result;
}

int spadm_cmd_config(int argc, char **argv) {
    configMsg = cfgMsg;
    cfgMsg[0] = '\0';
    pflag = false;
    const char *file = nullptr, *group = nullptr, *object = nullptr;
    int index = 0, failure = 0;
    bool check = false, haveIndex = false;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "f:psg:i:o:wc")) != -1) {
        switch (c) {
        case 'f':
            if (std::strlen(w3::optarg) > kFileNameMax) {
                std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: filename too long");
                failure = 2;
            } else {
                file = w3::optarg;
            }
            break;
        case 'g':
            if (std::strlen(w3::optarg) > kNameMax) {
                std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: groupname too long");
                failure = 19;
            } else {
                group = w3::optarg;
            }
            break;
        case 'o':
            if (std::strlen(w3::optarg) > kNameMax) {
                std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: objectname too long");
                failure = 20;
            } else {
                object = w3::optarg;
            }
            break;
        case 'i':
            index = std::atoi(w3::optarg);
            haveIndex = true;
            if (index < 1 || index > 16) {
                std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: index must be between 1-16");
                failure = 7;
            }
            break;
        case 'p':
            pflag = true;
            break;
        case 'c':
            check = true;
            break;
        case 's':
        case 'w':
            break;
        default:
            std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: unknown option, or argument");
            failure = 8;
            break;
        }
    }
    if (failure != 0) {
        spadm_msg(SPADM_MSG_OUTPUT, "%s\n", cfgMsg);
        return failure;
    }
    std::unique_ptr<char[]> output(new (std::nothrow) char[SPADM_ANSWER_SIZE]());
    if (!output) {
        spadm_msg(SPADM_MSG_OUTPUT, "ERROR: cannot malloc output buffer\n");
        return 10;
    }
    getOutputBuf = output.get();
    numGroups = CFG_MAX_GROUPS;
    int result = getconfigGetGroupList(&groupTable, &numGroups);
    if (result != 0) {
        numGroups = 0;
        groupTable = nullptr;
    } else {
        const int words = argc - w3::optind;
        const char *value = words >= 1 ? argv[w3::optind] : nullptr;
        if (file == nullptr && words != 1) {
            DisplayCommandUsage("config");
            result = 9;
        } else if (file == nullptr && value != nullptr && std::strlen(value) > kValueMax) {
            std::snprintf(cfgMsg, sizeof(cfgMsg), "ERROR: argument exceeds max length");
            result = 6;
        } else if ((haveIndex && group == nullptr) || (group != nullptr && object == nullptr) ||
                   (pflag && file == nullptr) || (check && file == nullptr) || (group != nullptr && file != nullptr) ||
                   (group == nullptr && file == nullptr)) {
            DisplayCommandUsage("config");
            result = 9;
        } else if (file != nullptr) {
            result = check ? configVerifyConfigFile(file) : configIniFile(file);
        } else {
            result = SetOne(group, object, index, value);
        }
    }
    if (result != 0 && cfgMsg[0] != '\0') {
        spadm_msg(SPADM_MSG_OUTPUT, "%s\n", cfgMsg);
    }
    getconfigGetGroupListFree(groupTable, numGroups);
    groupTable = nullptr;
    numGroups = 0;
    getOutputBuf = nullptr;
    configMsg = getcfgMsg;
    return result;
}
