// Legacy getconfig command: the group list, one group or entry, the user
// entry by name, and the export into an INI file.
#include "spadm_cfg.h"
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "inifile.h"
#include "safewrite.h"

namespace {

const size_t kFileNameMax = 160;

int getconfigDisplayGroupList() {
    if (!configFirmwareMode()) {
        for (const ConfigGroupRow *g = groupTbl; g->groupId != 0; ++g) {
            spadm_msg(SPADM_MSG_OUTPUT, "%s\n", g->name);
        }
        return 0;
    }
    ConfigGroupRow *list = nullptr;
    int count = CFG_MAX_GROUPS;
    int code = getconfigGetGroupList(&list, &count);
    if (code == 0 && count > 0) {
        spadm_msg(SPADM_MSG_OUTPUT, "\nAvailable QEL Configuration Groups:\n\n");
        for (int i = 0; i < count; ++i) {
            spadm_msg(SPADM_MSG_OUTPUT, "%s\n", list[i].name);
        }
    }
    getconfigGetGroupListFree(list, count);
    return code;
}

bool Viewable(const ConfigObjectRow &row) {
    return (row.flags & CFG_FLAG_SHOWN) != 0 && (row.flags & CFG_FLAG_SECRET) == 0 &&
           std::strcmp(row.name, "UNKNOWN") != 0;
}

} // namespace

int getconfigDisplayGroup(const char *group, int index) {
    ConfigObjectRow *rows = nullptr;
    int count = 0;
    int code = getconfigGetGroupObjects(group, index, &rows, CFG_MAX_OBJECTS, &count);
    if (code != 0 || count == 0 || rows[0].name[0] == '\0') {
        spadm_msg(SPADM_MSG_OUTPUT, "Specified group has no viewable objects\n");
        getconfigGetGroupObjectsFree(rows, count);
        return code;
    }
    bool printed = false;
    for (int i = 0; i < count && rows[i].name[0] != '\0'; ++i) {
        if (Viewable(rows[i])) {
            spadm_msg(SPADM_MSG_OUTPUT, (rows[i].access & 1) != 0 ? "%s=%s\n" : "# %s=%s\n", rows[i].name,
                      rows[i].value);
            printed = true;
        }
    }
    if (!printed) {
        spadm_msg(SPADM_MSG_OUTPUT, "Specified group has no viewable objects\n");
    }
    getconfigGetGroupObjectsFree(rows, count);
    return 0;
}

// Writes the INI text of the file by the safe-write rule; the writer's status.
static int SaveIni(IniFile *ini, const char *path) {
    SafeWriteFile *out = SafeWriteOpen(path, 0);
    if (out == nullptr) {
        return INIFILE_ERR_WRITE;
    }
    int status = inifileWrite(ini, SafeWriteStream(out));
    if (status != INIFILE_OK) {
        SafeWriteAbort(out);
        return status;
    }
    return SafeWriteCommit(out) == 0 ? INIFILE_OK : INIFILE_ERR_WRITE;
}

int getconfigGenerateIniFile(const char *path) {
    if (path == nullptr) {
        return 39;
    }
    ConfigGroupRow *groups = nullptr;
    int numGroups = CFG_MAX_GROUPS;
    int code = getconfigGetGroupList(&groups, &numGroups);
    if (code != 0) {
        configBlankLine();
        return code;
    }
    IniFile *ini = inifileCreate();
    if (ini == nullptr) {
        getconfigGetGroupListFree(groups, numGroups);
        return 37;
    }
    spadm_msg(SPADM_MSG_OUTPUT, "Generating configuration file, please wait...\n");
    int result = 0;
    for (int g = 0; g < numGroups && result == 0; ++g) {
        const ConfigGroupRow &group = groups[g];
        if (group.name == nullptr || group.name[0] == '\0') {
            continue;
        }
        const int first = group.indexMax == 0 ? 0 : 1;
        const int last = group.indexMax == 0 ? 0 : group.indexMax;
        for (int index = first; index <= last && result == 0; ++index) {
            if (group.indexMax != 0) {
                std::memset(getOutputBuf, 0, SPADM_ANSWER_SIZE);
                int32_t status = 0;
                code = pLibqel->spcmpObjectIdGet(g_kvoType, group.groupId, static_cast<int32_t>(group.keyObject), index,
                                                 getOutputBuf, SPADM_ANSWER_SIZE, &status);
                if (code != 0) {
                    spadm_tp_err_msg(code);
                    result = 14;
                    break;
                }
                if (status != 0) {
                    spadm_tp_err_msg(status);
                    result = status;
                    break;
                }
                if (getOutputBuf[0] == '\0' || std::strcmp(getOutputBuf, "0") == 0) {
                    continue;
                }
            }
            ConfigObjectRow *rows = nullptr;
            int count = 0;
            code = getconfigGetGroupObjects(group.name, index, &rows, CFG_MAX_OBJECTS, &count);
            if (code != 0) {
                // a group the controller lacks is passed over; a transport
                // failure ends the export (table mode), any failure in
                // firmware mode
                if (configFirmwareMode() || code == 14) {
                    if (!configFirmwareMode()) {
                        spadm_tp_err_msg(configLastReadCode);
                    }
                    result = code;
                }
                continue;
            }
            IniSection *section = inifileAddNewSection(ini, group.name);
            configBlankLine();
            spadm_msg(SPADM_MSG_OUTPUT, "\r[%s]", group.name);
            for (int i = 0; section != nullptr && i < count && rows[i].name[0] != '\0'; ++i) {
                const ConfigObjectRow &row = rows[i];
                if ((row.flags & CFG_FLAG_SHOWN) == 0 || std::strcmp(row.name, "UNKNOWN") == 0) {
                    continue;
                }
                std::string key = row.name;
                const char *value = row.value;
                if ((row.flags & CFG_FLAG_SECRET) != 0) {
                    key = "#" + key;
                    value = "";
                } else if ((row.access & 1) == 0) {
                    key = "#" + key;
                }
                inifileAppendKey(section, key.c_str(), value, 0);
            }
            getconfigGetGroupObjectsFree(rows, count);
        }
    }
    configBlankLine();
    if (result == 0) {
        int status = SaveIni(ini, path);
        if (status == 0) {
            spadm_msg(SPADM_MSG_OUTPUT, "Configuration file created successfully\n");
        } else {
            spadm_msg(SPADM_MSG_OUTPUT, "ERROR saving INI file!, status = %d\n", status);
            result = status;
        }
    }
    inifileClose(ini);
    getconfigGetGroupListFree(groups, numGroups);
    getcfgMsg[0] = '\0';
    return result;
}

int spadm_cmd_getconfig(int argc, char **argv) {
    configMsg = getcfgMsg;
    getcfgMsg[0] = '\0';
    std::unique_ptr<char[]> output(new (std::nothrow) char[SPADM_ANSWER_SIZE]());
    if (!output) {
        return 10;
    }
    getOutputBuf = output.get();
    const char *file = nullptr, *group = nullptr, *user = nullptr;
    int index = 0, failure = 0;
    bool listed = false;
    int result = 0;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "f:pg:i:u:h")) != -1) {
        switch (c) {
        case 'f':
            if (std::strlen(w3::optarg) > kFileNameMax) {
                std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: filename too long");
                failure = 2;
            } else {
                file = w3::optarg;
            }
            break;
        case 'g':
            if (std::strlen(w3::optarg) >= CFG_NAME_SIZE) {
                std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: excessive length for group name");
                failure = 6;
            } else {
                group = w3::optarg;
            }
            break;
        case 'i':
            index = std::atoi(w3::optarg);
            if (index < 1 || index > 16) {
                std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: index must be between 1-16");
                failure = 7;
            }
            break;
        case 'u':
            if (std::strlen(w3::optarg) >= CFG_NAME_SIZE) {
                std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: excessive length for user name");
                failure = 6;
            } else {
                user = w3::optarg;
            }
            break;
        case 'p':
            break;
        case 'h':
            result = getconfigDisplayGroupList();
            listed = true;
            break;
        default:
            std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: unknown option, or argument");
            failure = 8;
            break;
        }
    }
    if (failure != 0) {
        result = failure;
    } else if (!listed) {
        const int chosen = (file != nullptr) + (group != nullptr) + (user != nullptr);
        if ((index != 0 && group == nullptr) || chosen != 1) {
            DisplayCommandUsage("getconfig");
            result = 9;
        } else if (group != nullptr) {
            int entries = 0;
            result = getconfigGetGroupIndexMax(group, &entries);
            if (result == 0) {
                if (index == 0 && entries > 1) {
                    std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: -i <index> required for indexed group set");
                    result = 12;
                } else {
                    result = getconfigDisplayGroup(group, index);
                }
            }
        } else if (file != nullptr) {
            bConfigFile = 1;
            result = getconfigGenerateIniFile(file);
        } else {
            int entries = 0;
            if (getconfigGetGroupIndexMax("cfgUserAdmin", &entries) != 0) {
                std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: getting getGroupIndexMax");
                result = 12;
            } else {
                if (entries == 0) {
                    entries = 1;
                }
                result = -1;
                for (int m = 1; m <= entries && result == -1; ++m) {
                    char name[256] = "";
                    int32_t status = 0;
                    int code = pLibqel->spcmpObjectIdGet(g_kvoType, 8, 3, m, name, sizeof(name), &status);
                    if (code != 0) {
                        spadm_tp_err_msg(code);
                        result = 14;
                    } else if (status != 0) {
                        spadm_tp_err_msg(status);
                        result = status;
                    } else if (std::strncmp(name, user, std::strlen(user)) == 0) {
                        result = getconfigDisplayGroup("cfgUserAdmin", m);
                    }
                }
                if (result == -1) {
                    std::snprintf(getcfgMsg, sizeof(getcfgMsg), "ERROR: username \"%s\" is not found", user);
                    result = 23;
                }
            }
        }
    }
    if (result != 0 && getcfgMsg[0] != '\0') {
        spadm_msg(SPADM_MSG_ERROR, "%s\n", getcfgMsg);
    }
    getOutputBuf = nullptr;
    return result;
}
