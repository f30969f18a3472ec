// getconfig: shows configuration groups and objects, the group list and the
// user group of a user name; -f hands over to the export.
#include "toskelconfig.h"

#include <argtable2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "objpath.h"
#include "strlib.h"
#include "fwcore.h"
#include "osservices.h"
#include "qelipmi.h"
#include "toskelout.h"
#include "tracelog.h"
#include "toskelconfig_internal.h"

namespace {

const char kModule[] = "toskelgetconfig";

const char kSyntax[] = "The syntax of the command specified is not correct.";
const char kInvalidGroup[] = "Invalid group name specified.";
const char kInvalidObject[] = "Invalid object name specified.";
const char kNeedsIndex[] = "The indexed group specified requires -i <index>.";
const char kNotIndexed[] = "The specified group is not indexed and does not support -i.";
const char kIndexRange[] = "Invalid index value. Only index values %d - %d are permitted.";
const char kNotSupported[] = "The specified option is not supported with the interface being used.";
const char kNoPrivilege[] = "Insufficient user privileges to perform operation.";
const char kGetFailed[] = "Failed to get object value.";

// Option table of getconfig (rebuilt on every call).
struct arg_str *getconfig_f = nullptr;
struct arg_str *getconfig_g = nullptr;
struct arg_str *getconfig_o = nullptr;
struct arg_int *getconfig_i = nullptr;
struct arg_str *getconfig_u = nullptr;
struct arg_lit *getconfig_h = nullptr;
struct arg_lit *getconfig_v = nullptr;
struct arg_end *getconfig_end = nullptr;

bool IsPrefixedAddress(const char *property) {
    if (property == nullptr) {
        return false;
    }
    if (std::strcmp(property, "LinkLocalAddress") == 0) {
        return true;
    }
    for (int n = 2; n <= 15; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "ExtendedAddress%d", n);
        if (std::strcmp(property, name) == 0) {
            return true;
        }
    }
    return false;
}

// The bound of an indexed group in the group display and config.
uint16_t IndexBound(const ConfigGroupEntry *group) {
    if (SameNoCase(group->group, "cfgIpmiPef") && getSpecificQelType() == 1) {
        return 15;
    }
    return group->maxIndex;
}

// Writes one display line to the export file or the console.
int OutputLine(ExecutionContext *ctx, const char *line, const char *descriptor) {
    if (ctx->outputFile > 1) {
        FILE *fp = reinterpret_cast<FILE *>(ctx->outputFile);
        if (std::fputs(line, fp) == EOF || std::fputc('\n', fp) == EOF) {
            return 1;
        }
        return 0;
    }
    if (descriptor != nullptr && descriptor[0] != '\0') {
        ToskelPrint("%s (%s)", line, descriptor);
    } else {
        ToskelPrint("%s", line);
    }
    return 0;
}

} // namespace

// Index of an -i option: the value when it lies in 1..65535, else 0xFFFE
// (numbers too wide for an int are refused by the parser already).
uint16_t ToskelCfgIndexFromOption(int parsed) {
    if (parsed < 1 || parsed > 65535) {
        return TOSKEL_CFG_BAD_INDEX;
    }
    return static_cast<uint16_t>(parsed);
}

void **ToskelGetconfigInit(void) {
    getconfig_f = arg_str0("f", nullptr, "file", nullptr);
    getconfig_g = arg_str0("g", nullptr, "group", nullptr);
    getconfig_o = arg_str0("o", nullptr, "object", nullptr);
    getconfig_i = arg_int0("i", nullptr, "index", nullptr);
    getconfig_u = arg_str0("u", nullptr, "user", nullptr);
    getconfig_h = arg_lit0("h", nullptr, nullptr);
    getconfig_v = arg_lit0("v", nullptr, nullptr);
    getconfig_end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(9, sizeof(void *)));
    if (table != nullptr) {
        table[0] = getconfig_f;
        table[1] = getconfig_g;
        table[2] = getconfig_o;
        table[3] = getconfig_i;
        table[4] = getconfig_u;
        table[5] = getconfig_h;
        table[6] = getconfig_v;
        table[7] = getconfig_end;
        table[8] = nullptr;
    }
    return table;
}

void ToskelGetconfigUninit(void **table) {
    if (table != nullptr) {
        arg_freetable(table, 8);
        std::free(table);
    } else {
        void *parts[] = {getconfig_f, getconfig_g, getconfig_o, getconfig_i,
                         getconfig_u, getconfig_h, getconfig_v, getconfig_end};
        arg_freetable(parts, 8);
    }
    getconfig_f = nullptr;
    getconfig_g = nullptr;
    getconfig_o = nullptr;
    getconfig_i = nullptr;
    getconfig_u = nullptr;
    getconfig_h = nullptr;
    getconfig_v = nullptr;
    getconfig_end = nullptr;
}

int ToskelGetconfig(ExecutionContext *ctx, int argc, char **argv) {
    void **table = ToskelGetconfigInit();
    if (ctx == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        ToskelGetconfigUninit(table);
        return 2;
    }
    if (argc == 1) {
        ToskelError("%s", kSyntax);
        ToskelGetconfigUninit(table);
        return 2;
    }
    if (table == nullptr || arg_nullcheck(table) != 0) {
        ToskelGetconfigUninit(table);
        return 2;
    }
    int errors = arg_parse(argc, argv, table);
    if (errors > 0) {
        ToskelError("%s", kSyntax);
        ToskelGetconfigUninit(table);
        return 2;
    }

    const bool hasF = getconfig_f->count > 0;
    const bool hasG = getconfig_g->count > 0;
    const bool hasO = getconfig_o->count > 0;
    const bool hasI = getconfig_i->count > 0;
    const bool hasU = getconfig_u->count > 0;
    const bool hasH = getconfig_h->count > 0;
    const bool hasV = getconfig_v->count > 0;
    uint16_t index = hasI ? ToskelCfgIndexFromOption(getconfig_i->ival[0]) : 0;

    int result = 0;
    if (hasU) {
        if (hasF || hasG || hasO || hasI || hasH || hasV) {
            ToskelError("Invalid syntax. The -u option is not valid with any other options.");
            result = 2;
        } else {
            result = ToskelGetConfigDisplayUserInfo(ctx, getconfig_u->sval[0], 0);
        }
    } else if (hasH) {
        if (hasF || hasG || hasO || hasI || hasV) {
            ToskelError("Invalid syntax. The -h option is not valid with any other options.");
            result = 2;
        } else {
            result = ToskelGetConfigDisplayGroupList(ctx);
        }
    } else if (hasF) {
        if (hasI) {
            ToskelError("Invalid syntax. The -f is not valid with the option specified.");
            result = 2;
        } else if ((ctx->interfaceMask & 0x38u) != 0) {
            ToskelPrint("%s", kNotSupported);
            result = 11;
        } else {
            result = ToskelGetconfigToFile(ctx, getconfig_f->sval[0], hasG ? getconfig_g->sval[0] : nullptr);
        }
    } else if (hasG && !hasO) {
        result = ToskelGetConfigDisplayGroup(ctx, getconfig_g->sval[0], index, hasV ? 1 : 0);
    } else if (hasG && hasO) {
        result = ToskelGetConfigDisplayObject(ctx, getconfig_g->sval[0], getconfig_o->sval[0], index, 0);
    } else if (hasO) {
        ToskelError("The -o option requires that -g also be specified.");
        result = 2;
    } else {
        result = 0;
    }
    ToskelGetconfigUninit(table);
    return result;
}

int ToskelGetConfigGetPropertyDescriptor(ExecutionContext *ctx, const char *className, const char *classProperty,
                                         const char *value, char *buf, uint32_t len) {
    if (ctx == nullptr || ctx->iface == nullptr || className == nullptr || classProperty == nullptr ||
        value == nullptr || buf == nullptr || len < 64) {
        return 2;
    }
    std::memset(buf, 0, len);
    PropertyRecord *prop = ctx->iface->ObjMgrFindClassProperty != nullptr
                               ? ctx->iface->ObjMgrFindClassProperty(className, classProperty)
                               : nullptr;
    if (prop == nullptr) {
        return 1;
    }
    if (prop->type == PROPERTY_TYPE_BOOLEAN) {
        std::snprintf(buf, len, "%s", StrToBoolean(value) != 0 ? "TRUE" : "FALSE");
        return 0;
    }
    if (ctx->iface->ObjMgrGetQualifier == nullptr) {
        return 1;
    }
    QualifierRecord *valueMap = ctx->iface->ObjMgrGetQualifier(className, classProperty, "ValueMap");
    if (valueMap == nullptr || valueMap->value == nullptr) {
        return 1;
    }
    int position = -1;
    for (uint16_t k = 0;; ++k) {
        char name[64];
        if (NvPairListGetName(valueMap->value, k, sizeof(name), name) != NVPAIR_OK) {
            break;
        }
        if (strcasecmp(name, value) == 0) {
            position = k;
            break;
        }
    }
    if (position < 0) {
        return 1;
    }
    QualifierRecord *values = ctx->iface->ObjMgrGetQualifier(className, classProperty, "Values");
    if (values == nullptr || values->value == nullptr) {
        return 1;
    }
    char name[64];
    if (NvPairListGetName(values->value, static_cast<uint16_t>(position), sizeof(name), name) != NVPAIR_OK) {
        return 1;
    }
    std::snprintf(buf, len, "%s", name);
    return 0;
}

int ToskelGetConfigDisplayGroup(ExecutionContext *ctx, const char *group, uint16_t index, int verbose) {
    if (ctx == nullptr || group == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    int refused = 0;
    const ConfigGroupEntry *groupRow = ToskelCfgUsableGroup(ctx, group, &refused);
    if (groupRow == nullptr) {
        return refused;
    }
    const ConfigMappingEntry *first = ToskelCfgFindFirstRow(group);
    if (first == nullptr) {
        ToskelError("%s", kInvalidObject);
        return 5;
    }
    const bool indexed = groupRow->keyName != nullptr;
    if (indexed && index == 0) {
        ToskelError("%s", kNeedsIndex);
        return 2;
    }
    if (!indexed && index != 0) {
        ToskelError("%s", kNotIndexed);
        return 2;
    }
    char path[TOSKEL_CFG_PROBE_SIZE];
    std::snprintf(path, sizeof(path), "%s", first->className);
    if (indexed) {
        uint16_t bound = IndexBound(groupRow);
        if (index > bound) {
            ToskelError(kIndexRange, 1, static_cast<int>(bound));
            return 2;
        }
        ToskelCfgIndexedPath(path, sizeof(path), first->className, groupRow->indexName, index);
    }

    CIM_STATUS last = 0;
    if (std::strcmp(groupRow->group, "cfgMirrinPartition") == 0) {
        char probePath[TOSKEL_CFG_PROBE_SIZE];
        char probe[TOSKEL_CFG_PROBE_SIZE];
        ToskelCfgIndexedPath(probePath, sizeof(probePath), "OEM_ZORV_MirrinPartition", "MirrinPartitionIndex", index);
        last = ToskelCfgGetProperty(ctx, probePath, "MirrinPartitionSize", sizeof(probe), probe);
        if (last == CIM_STATUS_ALREADY_REPORTED) {
            return 0;
        }
    }

    static char value[TOSKEL_CFG_VALUE_SIZE];
    static char prefix[TOSKEL_CFG_VALUE_SIZE];
    static char shownValue[2 * TOSKEL_CFG_VALUE_SIZE + 2];
    static char line[sizeof(shownValue) + 160];
    for (const ConfigMappingEntry *row = first; row->group != nullptr && SameNoCase(row->group, group); ++row) {
        if (row->supportMask == TOSKEL_CFG_MASK_NOT_LISTED) {
            last = 0;
            continue;
        }
        if (std::strcmp(groupRow->group, "cfgMirrinSD") == 0) {
            char probe[TOSKEL_CFG_PROBE_SIZE];
            last = ToskelCfgGetProperty(ctx, "OEM_ZORV_MirrinSD", "MirrinSDAvailableSize", sizeof(probe), probe);
            if (last == CIM_STATUS_ALREADY_REPORTED) {
                return 0;
            }
        }
        if (!indexed) {
            std::snprintf(path, sizeof(path), "%s", row->className);
        }
        if (ToskelCfgHasQualifier(ctx, row->className, row->classProperty, "Write")) {
            std::snprintf(line, sizeof(line), "# %s=******** (Write-Only)", row->object);
            if (OutputLine(ctx, line, nullptr) != 0) {
                return 1;
            }
            continue;
        }
        if (!ToskelConfigRowListed(ctx, row->supportMask)) {
            last = 0;
            continue;
        }
        if (last == CIM_STATUS_NOT_SUPPORTED) {
            last = 0;
            continue;
        }
        last = ToskelCfgGetProperty(ctx, path, row->classProperty, sizeof(value), value);
        if (last == CIM_STATUS_ALREADY_REPORTED) {
            return 1000;
        }
        if (last == CIM_STATUS_ACCESS_DENIED || last == CIM_STATUS_NOT_SUPPORTED) {
            continue;
        }
        if (last == CIM_STATUS_NOT_FOUND) {
            if (indexed) {
                ToskelError("The specified object at index %u does not exist.", static_cast<unsigned>(index));
            } else {
                ToskelError("The specified object is not recognized by Pelmo.");
            }
            return 8;
        }
        if (last != CIM_STATUS_SUCCESS) {
            ToskelError("%s", kGetFailed);
            return 1;
        }
        const bool readOnly = ToskelCfgHasQualifier(ctx, row->className, row->classProperty, "Read") != 0;
        const ConfigMappingEntry *shown = row;
        std::snprintf(shownValue, sizeof(shownValue), "%s", value);
        if (IsPrefixedAddress(row->classProperty) && row[1].group != nullptr && SameNoCase(row[1].group, group)) {
            ++row;
            last = ToskelCfgGetProperty(ctx, path, row->classProperty, sizeof(prefix), prefix);
            if (std::strcmp(value, "::") != 0) {
                std::snprintf(shownValue, sizeof(shownValue), "%s/%s", value, prefix);
            }
        }
        std::snprintf(line, sizeof(line), readOnly ? "# %s=%s" : "%s=%s", shown->object, shownValue);
        char descriptor[64] = {0};
        if (verbose && ctx->outputFile <= 1) {
            ToskelGetConfigGetPropertyDescriptor(ctx, shown->className, shown->classProperty, shownValue, descriptor,
                                                 sizeof(descriptor));
        }
        if (OutputLine(ctx, line, descriptor) != 0) {
            return 1;
        }
    }
    return 0;
}

int ToskelGetConfigDisplayObject(ExecutionContext *ctx, const char *group, const char *object, uint16_t index,
                                 uint16_t labelled) {
    if (ctx == nullptr || group == nullptr || object == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    const ConfigGroupEntry *groupRow = ToskelCfgFindGroup(group);
    if (groupRow == nullptr || !ToskelConfigMiddlewareOk(groupRow->supportMask)) {
        ToskelError("%s", kInvalidGroup);
        return 4;
    }
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    if (row == nullptr) {
        ToskelPrint("%s", kInvalidObject);
        return 5;
    }
    char path[TOSKEL_CFG_PROBE_SIZE];
    if (groupRow->keyName != nullptr) {
        if (index == 0) {
            ToskelError("%s", kNeedsIndex);
            return 2;
        }
        if (index > groupRow->maxIndex) {
            ToskelError(kIndexRange, 1, static_cast<int>(groupRow->maxIndex));
            return 2;
        }
        ToskelCfgIndexedPath(path, sizeof(path), row->className, groupRow->indexName, index);
    } else {
        if (index != 0) {
            ToskelError("%s", kNotIndexed);
            return 6;
        }
        std::snprintf(path, sizeof(path), "%s", row->className);
    }
    if (!ToskelConfigObjectSupported(ctx, row->supportMask)) {
        ToskelPrint("%s", kNotSupported);
        return 0;
    }
    static char value[TOSKEL_CFG_VALUE_SIZE];
    CIM_STATUS status = ToskelCfgGetProperty(ctx, path, row->classProperty, sizeof(value), value);
    if (status == CIM_STATUS_ALREADY_REPORTED) {
        return 1000;
    }
    if (status == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (status == CIM_STATUS_NOT_SUPPORTED) {
        ToskelPrint("%s", kNotSupported);
        return 0;
    }
    if (status != CIM_STATUS_SUCCESS) {
        ToskelError("%s", kGetFailed);
        return 1;
    }
    if (labelled == 0) {
        ToskelPrint("%s", value);
        return 0;
    }
    struct Label {
        const char *object;
        const char *label;
    };
    static const Label kPlain[] = {
        {"cfgIPv6Enable", "IPv6 Enabled"},   {"cfgIPv6AutoConfig", "DHCP6 Enabled"},
        {"cfgIPv6Address1", "IP Address 1"}, {"cfgIPv6PrefixLength", "Prefix Length"},
        {"cfgIPv6Gateway", "Gateway"},
    };
    for (const Label &entry : kPlain) {
        if (std::strcmp(object, entry.object) == 0) {
            if (std::strcmp(object, "cfgIPv6Enable") == 0) {
                ToskelPrint("%s", "");
                ToskelPrint("IPv6 settings:");
            }
            ToskelPrint("%-18s = %s", entry.label, value);
            return 0;
        }
    }
    char prefixObject[40] = {0};
    char label[40] = {0};
    if (std::strcmp(object, "cfgIPv6LinkLocalAddress") == 0) {
        std::snprintf(prefixObject, sizeof(prefixObject), "cfgIPv6LinkLocationPrefixLength");
        std::snprintf(label, sizeof(label), "Link Local Address");
    } else {
        for (int n = 2; n <= 15; ++n) {
            char name[32];
            std::snprintf(name, sizeof(name), "cfgIPv6Address%d", n);
            if (std::strcmp(object, name) == 0) {
                std::snprintf(prefixObject, sizeof(prefixObject), "cfgIPv6PrefixLength%d", n);
                std::snprintf(label, sizeof(label), "IP Address %d", n);
                break;
            }
        }
    }
    if (prefixObject[0] == '\0') {
        return 0;
    }
    static char prefix[TOSKEL_CFG_VALUE_SIZE];
    prefix[0] = '\0';
    const ConfigMappingEntry *prefixRow = ToskelCfgFindRow(group, prefixObject);
    if (prefixRow != nullptr) {
        ToskelCfgGetProperty(ctx, path, prefixRow->classProperty, sizeof(prefix), prefix);
    }
    if (std::strcmp(value, "::") == 0) {
        ToskelPrint("%-18s = %s", label, value);
    } else {
        ToskelPrint("%-18s = %s/%s", label, value, prefix);
    }
    return 0;
}

int ToskelGetConfigIPAddress(ExecutionContext *ctx, const char *group, const char *object, uint16_t index) {
    if (ctx == nullptr || group == nullptr || object == nullptr) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    const ConfigGroupEntry *groupRow = ToskelCfgFindGroup(group);
    if (groupRow == nullptr) {
        ToskelError("%s", kInvalidGroup);
        return 0;
    }
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    if (row == nullptr) {
        ToskelPrint("%s", kInvalidObject);
        return 0;
    }
    char path[TOSKEL_CFG_PROBE_SIZE];
    if (groupRow->keyName != nullptr) {
        if (index == 0) {
            ToskelError("%s", kNeedsIndex);
            return 0;
        }
        if (index > groupRow->maxIndex) {
            ToskelError(kIndexRange, 1, static_cast<int>(groupRow->maxIndex));
            return 0;
        }
        ToskelCfgIndexedPath(path, sizeof(path), row->className, groupRow->indexName, index);
    } else {
        if (index != 0) {
            ToskelError("%s", kNotIndexed);
            return 0;
        }
        std::snprintf(path, sizeof(path), "%s", row->className);
    }
    if (!ToskelConfigObjectSupported(ctx, row->supportMask)) {
        ToskelPrint("%s", kNotSupported);
        return 0;
    }
    char value[TOSKEL_CFG_VALUE_SIZE];
    CIM_STATUS status = ToskelCfgGetProperty(ctx, path, row->classProperty, sizeof(value), value);
    if (status == CIM_STATUS_SUCCESS) {
        return std::strcmp(value, "::") == 0 ? 1 : 0;
    }
    if (status == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
    } else if (status == CIM_STATUS_NOT_SUPPORTED) {
        ToskelPrint("%s", kNotSupported);
    } else {
        ToskelError("%s", kGetFailed);
    }
    return 0;
}

int ToskelGetConfigDisplayGroupList(ExecutionContext *ctx) {
    const char *lastPrinted = nullptr;
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        if (lastPrinted != nullptr && std::strcmp(row->group, lastPrinted) == 0) {
            continue;
        }
        const uint16_t mask = ToskelGetGroupSupportMask(row->group);
        if (!ToskelConfigMiddlewareOk(mask) || !ToskelConfigGroupSupported(ctx, mask)) {
            continue;
        }
        ToskelPrint("%s", row->group);
        lastPrinted = row->group;
    }
    return 0;
}

int ToskelGetConfigDisplayUserInfo(ExecutionContext *ctx, const char *userName, int verbose) {
    if (ctx == nullptr || userName == nullptr || userName[0] == '\0') {
        return 2;
    }
    char value[TOSKEL_CFG_VALUE_SIZE];
    for (unsigned index = 1; index <= 16; ++index) {
        char path[TOSKEL_CFG_PROBE_SIZE];
        std::snprintf(path, sizeof(path), "%s.%s=%u", "OEM_ZORV_User", "UserID", index);
        CIM_STATUS status = ToskelCfgGetProperty(ctx, path, "UserName", sizeof(value), value);
        if (status == CIM_STATUS_ACCESS_DENIED) {
            ToskelError("%s", kNoPrivilege);
            return 9;
        }
        if (status != CIM_STATUS_SUCCESS) {
            ToskelError("%s", kGetFailed);
            return 1;
        }
        if (std::strcmp(value, userName) == 0) {
            return ToskelGetConfigDisplayGroup(ctx, "cfgUserAdmin", static_cast<uint16_t>(index), verbose);
        }
    }
    ToskelError("The specified user does not exist.");
    return 8;
}

int ToskelGetconfigHelp(ExecutionContext *ctx) {
    (void)ctx;
    static const char kDashes[] = "-------------------------------------------------------------------------------";
    ToskelPrint("%s", "");
    ToskelPrint("getconfig -- %s", "display QEL configuration properties");
    ToskelPrint("\nUsage:\n");
    static const char *const kUsage[] = {
        "toskel getconfig -g <group>",
        "toskel getconfig -g <group> -v",
        "toskel getconfig -g <group> -o <object>",
        "toskel getconfig -g <group> -i <index>",
        "toskel getconfig -u <username>",
        "toskel getconfig -h",
        "toskel getconfig -f <filename>",
    };
    for (const char *text : kUsage) {
        ToskelPrint("%s", text);
    }
    ToskelPrint("%s", "");
    ToskelPrint("%s", kDashes);
    ToskelPrint("%s", "");
    ToskelPrint("Valid Options:\n");
    static const char *const kOptions[] = {
        "-g : specifies the configuration group to display",
        "-o : specifies the configuration object to display (used with -g)",
        "-i : index of indexed group (used with -g)",
        "-u : display group associated with a specific user",
        "-h : display all available configuration groups",
        "-v : show detailed object value information",
        "-f : save QEL configuration to a file",
    };
    for (const char *text : kOptions) {
        ToskelPrint("%s", text);
    }
    ToskelPrint("%s", "");
    ToskelPrint("%s", kDashes);
    ToskelPrint("%s", "");
    ToskelPrint("Usage Examples:\n");
    static const char *const kExamples[] = {
        "- Display an entire group, in this case the serial configuration:",
        "  toskel getconfig -g cfgSerial\n",
        "- Display a single object from a particular group:",
        "  toskel getconfig -g cfgSerial -o cfgSerialBaudRate\n",
        "- Display an indexed group:",
        "  toskel getconfig -g cfgUserAdmin -o cfgUserAdminUserName -i 2\n",
        "- Display information about a particular user configuration:",
        "  toskel getconfig -u user55\n",
        "- Display detailed object value information for a group:",
        "  toskel getconfig -g cfgUserAdmin -i 2 -v",
        "- Save QEL configuration to a file:\n",
        "  toskel getconfig -f config.txt",
    };
    for (const char *text : kExamples) {
        ToskelPrint("%s", text);
    }
    ToskelPrint("%s", "");
    ToskelPrint("%s", kDashes);
    ToskelPrint("%s", "");
    return 0;
}
