// config -f: applies a configuration file (every section validated before
// any is applied), and can remove the secret lines of the file afterwards.
#include "toskelconfig.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "osservices.h"
#include "safewrite.h"
#include "toskelout.h"
#include "tracelog.h"
#include "toskelconfig_internal.h"

namespace {

const char kModule[] = "toskelconfig";

// State of one config -f run.
struct FileRun {
    bool reportRefusals = false; // the pass whose refusals are reported
    int firstCountedRefusal = 0; // exit status of the first refusal that changes a value
    ExecutionContext *ctx = nullptr;
};
FileRun g_fileRun;

bool SameNoCase(const char *a, const char *b) {
    return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

// Reports a refusal noted while a file is applied; counts it when the file
// would change the value.
void ReportRefusal(ExecutionContext *ctx, const char *group, const char *object, uint16_t index, const char *value) {
    if (!g_refusal.pending) {
        return;
    }
    ToskelCfgRefusal refusal = g_refusal;
    g_refusal = ToskelCfgRefusal();
    if (!g_fileRun.reportRefusals) {
        return;
    }
    ToskelCfgClearLine();
    ToskelError("Object %s in section [%s] was not configured: %s", object, group, refusal.text.c_str());
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    const ConfigGroupEntry *groupRow = ToskelCfgFindGroup(group);
    bool same = false;
    if (row != nullptr && groupRow != nullptr) {
        char path[TOSKEL_CFG_PROBE_SIZE];
        if (groupRow->keyName != nullptr) {
            ToskelCfgIndexedPath(path, sizeof(path), row->className, groupRow->indexName, index);
        } else {
            std::snprintf(path, sizeof(path), "%s", row->className);
        }
        char current[TOSKEL_CFG_VALUE_SIZE];
        same = ToskelCfgGetProperty(ctx, path, row->classProperty, sizeof(current), current) == CIM_STATUS_SUCCESS &&
               std::strcmp(current, value) == 0;
    }
    if (!same && g_fileRun.firstCountedRefusal == 0) {
        g_fileRun.firstCountedRefusal = refusal.code != 0 ? refusal.code : 1;
    }
}

// 1 when an uncommented file line must go: it holds a password, or its
// object maps to a write-only property.
bool SecretLine(const std::string &line, const std::string &section) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
        return false;
    }
    size_t lower = line.find("password");
    size_t upper = line.find("Password");
    size_t semi = line.find(';');
    if ((lower != std::string::npos || upper != std::string::npos)) {
        bool commentedLower = lower == std::string::npos || (semi != std::string::npos && semi < lower);
        bool commentedUpper = upper == std::string::npos || (semi != std::string::npos && semi < upper);
        if (!(commentedLower && commentedUpper)) {
            return true;
        }
    }
    if (line[start] == ';' || line[start] == '[' || section.empty()) {
        return false;
    }
    size_t eq = line.find('=', start);
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
        return false;
    }
    std::string key = line.substr(start, eq - start);
    size_t keyEnd = key.find_last_not_of(" \t");
    key = (keyEnd == std::string::npos) ? std::string() : key.substr(0, keyEnd + 1);
    const ConfigMappingEntry *row = ToskelCfgFindRow(section.c_str(), key.c_str());
    if (row == nullptr) {
        return false;
    }
    ExecutionContext *ctx = g_fileRun.ctx;
    return ctx != nullptr && ToskelCfgHasQualifier(ctx, row->className, row->classProperty, "Write") != 0;
}

} // namespace

int ToskelConfigSection(ExecutionContext *ctx, IniSection *section, int validateOnly) {
    if (ctx == nullptr || section == nullptr) {
        TRACE_ASSERT(kModule);
        file_flag = 0;
        return 2;
    }
    const char *group = inifileGetSectionName(section);
    if (group == nullptr || group[0] == '\0') {
        TRACE_ASSERT(kModule);
        file_flag = 0;
        return 2;
    }
    uint16_t index = 0;
    const char *keyName = ToskelGetConfigGetKeyName(group);
    if (keyName != nullptr) {
        const char *keyObject = ToskelObjTableGetObjectNameFromPropertyName(group, keyName);
        const char *keyValue = nullptr;
        if (keyObject == nullptr) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: no key object for %s in %s\n", kModule, __LINE__, keyName,
                            group);
        } else {
            IniKey *key = inifileGetKeyByName(section, keyObject);
            keyValue = key != nullptr ? inifileGetKeyValue(key) : nullptr;
        }
        if (SameNoCase(group, "cfgUserAdmin") && keyValue != nullptr && std::strcmp(keyValue, "1") == 0) {
            file_flag = 0;
            return 0;
        }
        if (keyValue == nullptr) {
            ToskelCfgClearLine();
            ToskelPrint("Object %s in %s group must be specified. Line: [%d]", keyName, group,
                        static_cast<int>(inifileGetSectionLineNumber(section)));
            file_flag = 0;
            return 1;
        }
        uint32_t failed = 0;
        index = ToskelConfigGetIndexEx(ctx, group, keyObject, keyValue, &failed);
        if (failed != 0) {
            ToskelCfgClearLine();
            ToskelError("Failed to get object value.");
            file_flag = 0;
            return 1;
        }
        if (index == 0xFFFF) {
            file_flag = 0;
            return 13;
        }
        if (index == 0) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: section %s skipped\n", kModule, __LINE__, group);
            file_flag = 0;
            return 0;
        }
    }
    // The keys are walked along their list (not by position), so that a
    // section of many keys takes time in proportion to them.
    for (IniKey *key = section->firstKey; key != nullptr; key = key->next) {
        const char *name = inifileGetKeyName(key);
        const char *value = inifileGetKeyValue(key);
        if (name == nullptr || value == nullptr) {
            continue;
        }
        if (ctx->interfaceMask == TOSKEL_INTERFACE_LOCAL) {
            if (validateOnly) {
                if (!(std::strcmp(name, "cfgUserDomainIndex") == 0 && index != 0)) {
                    ToskelCfgClearLine();
                    ToskelPrintNoNewline("Validating: [%s] %s", group, name);
                }
            } else {
                ToskelCfgClearLine();
                ToskelPrintNoNewline("Configuring: [%s] %s", group, name);
            }
        }
        if (std::strcmp(name, "cfgSSADRoleGroupIndex") != 0) {
            g_refusal = ToskelCfgRefusal();
            int rc = ToskelConfigSetObjectValue(ctx, group, name, index, value, validateOnly);
            ReportRefusal(ctx, group, name, index, value);
            if (rc == 0 || rc == 9 || rc == 12 || rc == 14) {
                // go on
            } else if (rc == 1) {
                ToskelError("%s", kToskelCfgSetFailedLocal);
                file_flag = 0;
                return 1;
            } else if (rc == 5) {
                ToskelCfgClearLine();
                // The value of a write-only object (a password or key) is not shown.
                const ConfigMappingEntry *row = ToskelCfgFindRow(group, name);
                const bool secret =
                    row != nullptr && ToskelCfgHasQualifier(ctx, row->className, row->classProperty, "Write") != 0;
                ToskelError("Invalid value in config file. \nGroup: %s, Object: %s, Value: \"%s\", Line [%d]", group,
                            name, secret ? "********" : value, static_cast<int>(inifileGetKeyLineNumber(key)));
                file_flag = 0;
                return 5;
            } else {
                ToskelCfgClearLine();
                ToskelError("Failed to configure object. Group: %s, Object = %s", group, name);
                file_flag = 0;
                return 1;
            }
        }
        OSSleep(50);
    }
    file_flag = 0;
    return 0;
}

int ToskelConfigFromFile(ExecutionContext *ctx, const char *path, uint32_t flags) {
    if (ctx == nullptr || path == nullptr) {
        ToskelCfgClearLine();
        return 2;
    }
    g_fileRun = FileRun();
    g_fileRun.ctx = ctx;
    g_refusal = ToskelCfgRefusal();
    int result = 0;
    IniFile *file = nullptr;
    if (ToskelIniFileOpen(path, &file) != 0 || file == nullptr) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: cannot read %s\n", kModule, __LINE__, path);
        ToskelError("Unable to open file.");
        ToskelCfgClearLine();
        result = 17;
    } else if (file->firstSection == nullptr) {
        // Nothing of a configuration file (empty, random bytes, a header
        // without its closing bracket) is refused rather than "applied".
        ToskelError("The specified configuration file does not seem to contain valid data");
        ToskelCfgClearLine();
        inifileClose(file);
        result = 17;
    } else {
        ctx->outputFile = 1;
        const bool checkOnly = (flags & TOSKEL_CONFIG_OPT_C) != 0;
        for (int pass = 0; pass < (checkOnly ? 1 : 2) && result == 0; ++pass) {
            const int validateOnly = pass == 0 ? 1 : 0;
            g_fileRun.reportRefusals = checkOnly || pass == 1;
            for (IniSection *section = inifileGetSection(file, 0); section != nullptr; section = section->next) {
                file_flag = 1;
                int rc = ToskelConfigSection(ctx, section, validateOnly);
                if (rc == 13) {
                    ToskelCfgClearLine();
                    ToskelError("No indexes are available to configure additional groups.");
                    ToskelCfgClearLine();
                    result = 13;
                    break;
                }
                if (rc != 0) {
                    ToskelCfgClearLine();
                    result = rc;
                    break;
                }
            }
        }
        if (result == 0 && g_fileRun.firstCountedRefusal != 0) {
            ToskelCfgClearLine();
            result = g_fileRun.firstCountedRefusal;
        } else if (result == 0) {
            ToskelCfgClearLine();
            ToskelPrint(checkOnly ? "QEL configuration file is valid"
                                  : "QEL configuration from file completed successfully");
        }
        inifileClose(file);
        ctx->outputFile = 0;
    }
    file_flag = 0;
    if (flags & TOSKEL_CONFIG_OPT_P) {
        result = ToskelConfigRewriteResult(result, ToskelConfigRemovePasswordsFromFile(path));
    }
    g_fileRun = FileRun();
    return result;
}

int ToskelConfigRewriteResult(int result, int rewrite) {
    // A file that could not be rewritten keeps its secrets: a failure.
    return result != 0 || rewrite == 0 ? result : 1;
}

int ToskelConfigRemovePasswordsFromFile(const char *path) {
    if (path == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    // The file is rewritten by the safe-write rule: a link the caller or root
    // owns leads to its target, rewritten in the target's folder; any other
    // link, a device or a FIFO is refused.
    SafeWriteFile *out = SafeWriteOpen(path, SAFEWRITE_REGULAR_ONLY);
    if (out == nullptr) {
        if (errno == ENOENT) {
            return 17; // nothing to rewrite (the reading has said so)
        }
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    // What is read is the file the rewrite replaces (never through a link).
    const int inFd = open(SafeWriteTarget(out), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    FILE *in = nullptr;
    if (inFd >= 0 && fstat(inFd, &info) == 0 && S_ISREG(info.st_mode)) {
        in = fdopen(inFd, "rb");
    }
    if (in == nullptr) {
        const bool missing = inFd < 0 && errno == ENOENT;
        if (inFd >= 0) {
            close(inFd);
        }
        SafeWriteAbort(out);
        if (missing) {
            return 17;
        }
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    bool dropped = false;
    bool writeFailed = false;
    std::string section;
    char *line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while (!writeFailed && (length = getline(&line, &capacity, in)) >= 0) {
        std::string text(line, static_cast<size_t>(length));
        std::string body = text;
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
            body.pop_back();
        }
        size_t start = body.find_first_not_of(" \t");
        if (start != std::string::npos && body[start] == '[') {
            size_t close = body.find(']', start);
            section = body.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        }
        if (SecretLine(body, section)) {
            dropped = true;
            continue;
        }
        if (std::fwrite(text.data(), 1, text.size(), SafeWriteStream(out)) != text.size()) {
            writeFailed = true;
        }
    }
    std::free(line);
    const bool readFailed = std::ferror(in) != 0;
    std::fclose(in);
    if (writeFailed || readFailed) {
        SafeWriteAbort(out);
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    if (!dropped) {
        SafeWriteAbort(out); // nothing to remove: the file stays as it is
        return 0;
    }
    if (SafeWriteCommit(out) != 0) {
        ToskelError("Unable to open config file for writing.");
        return 17;
    }
    return 0;
}
