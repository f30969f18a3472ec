// config -f: applies a configuration file (every section validated before
// any is applied), and can remove the secret lines of the file afterwards
// (the rewrite itself is in the common services, inisecrets.h).
#include "toskelconfig.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "inisecrets.h"
#include "osservices.h"
#include "toskelout.h"
#include "tracelog.h"
#include "toskelconfig_internal.h"

namespace {

const char kModule[] = "toskelconfig";

// State of one config -f run.
struct FileRun {
    bool reportRefusals = false; // the pass whose refusals are reported
    int firstCountedRefusal = 0; // exit status of the first refusal that changes a value
};
FileRun g_fileRun;

// The value an object holds now, as its text (TOSKEL_CFG_VALUE_SIZE bytes);
// false when it cannot be read.
bool ReadCurrent(ExecutionContext *ctx, const char *group, const char *object, uint16_t index, char *current) {
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    const ConfigGroupEntry *groupRow = ToskelCfgFindGroup(group);
    if (row == nullptr || groupRow == nullptr) {
        return false;
    }
    char path[TOSKEL_CFG_PROBE_SIZE];
    if (groupRow->keyName != nullptr) {
        ToskelCfgIndexedPath(path, sizeof(path), row->className, groupRow->indexName, index);
    } else {
        std::snprintf(path, sizeof(path), "%s", row->className);
    }
    return ToskelCfgGetProperty(ctx, path, row->classProperty, TOSKEL_CFG_VALUE_SIZE, current) == CIM_STATUS_SUCCESS;
}

// The power cap's three views (watts, BTU per hour, percent of the range)
// stand for one value.  While a [cfgServerPower] section is applied they are
// read once before it, and a view is written only when the file's text
// differs from what it read then: so an unedited file leaves the cap as it
// is, and an edited view is not undone by the stale views after it.
class CapViews {
public:
    void Read(ExecutionContext *ctx, const char *group, int validateOnly) {
        for (View &view : views_) {
            view.read =
                !validateOnly && SameNoCase(group, kGroup) && ReadCurrent(ctx, kGroup, view.object, 0, view.text);
        }
    }
    bool Unchanged(const char *object, const char *value) const {
        for (const View &view : views_) {
            if (view.read && SameNoCase(object, view.object)) {
                return std::strcmp(view.text, value) == 0;
            }
        }
        return false;
    }

private:
    static constexpr const char *kGroup = "cfgServerPower";
    struct View {
        const char *object;
        bool read;
        char text[TOSKEL_CFG_VALUE_SIZE];
    };
    View views_[3] = {{"cfgServerPowerCapWatts", false, {}},
                      {"cfgServerPowerCapBtuhr", false, {}},
                      {"cfgServerPowerCapPercent", false, {}}};
};
CapViews g_capViews;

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
    char current[TOSKEL_CFG_VALUE_SIZE];
    const bool same = ReadCurrent(ctx, group, object, index, current) && std::strcmp(current, value) == 0;
    if (!same && g_fileRun.firstCountedRefusal == 0) {
        g_fileRun.firstCountedRefusal = refusal.code != 0 ? refusal.code : 1;
    }
}

// The secret-line test of -p: a key whose object maps to a write-only property.
int WriteOnlyKey(void *arg, const char *section, const char *key) {
    const ConfigMappingEntry *row = ToskelCfgFindRow(section, key);
    if (row == nullptr) {
        return 0;
    }
    auto *ctx = static_cast<ExecutionContext *>(arg);
    return ToskelCfgHasQualifier(ctx, row->className, row->classProperty, "Write") != 0 ? 1 : 0;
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
    g_capViews.Read(ctx, group, validateOnly);
    // The keys are walked along their list (not by position), so that a
    // section of many keys takes time in proportion to them.
    for (IniKey *key = section->firstKey; key != nullptr; key = key->next) {
        const char *name = inifileGetKeyName(key);
        const char *value = inifileGetKeyValue(key);
        if (name == nullptr || value == nullptr || g_capViews.Unchanged(name, value)) {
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
        result = ToskelConfigRewriteResult(result, ToskelConfigRemovePasswordsFromFileEx(path, WriteOnlyKey, ctx));
    }
    g_fileRun = FileRun();
    return result;
}
