// config: changes one configuration object; config -f (the file import and
// the removal of its secret lines) is in toskelconfigfile.cpp.
#include "toskelconfig.h"

#include <argtable2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "strlib.h"
#include "fwcore.h"
#include "qelipmi.h"
#include "toskelout.h"
#include "tracelog.h"
#include "toskelconfig_internal.h"

namespace {

const char kModule[] = "toskelconfig";

const char kSyntax[] = "The syntax of the command specified is not correct.";
const char kInvalidGroup[] = "Invalid group name specified.";
const char kInvalidObject[] = "Invalid object name specified.";
const char kNeedsIndex[] = "The indexed group specified requires -i <index>.";
const char kNotIndexed[] = "The specified group is not indexed and does not support -i.";
const char kIndexRange[] = "Invalid index value. Only index values %d - %d are permitted.";
const char kNoPrivilege[] = "Insufficient user privileges to perform operation.";
const char kRefused[] = "Unable to perform requested operation. \nIf the operation attempted was to configure Tirn, "
                        "possible reason may be that \nLocal Configuration using TOSKEL is disabled.";
const char kNotOnThisType[] = "This option is not supported on this type of Tirn.";
const char kNotSupportedIface[] = "The specified option is not supported with the interface being used.";
const char kDuplicateUser[] = "The specified user already exists. Duplicate user names are not allowed.";
const char kDuplicateValue[] =
    "Another object exists with the specified value. Duplicate values are\nnot allowed for the requested object.";
const char kBlankUser[] =
    "The specified value is not allowed to be configured if the user name \nor password is blank.";

// Option table of config (rebuilt on every call).
struct arg_str *config_f = nullptr;
struct arg_str *config_g = nullptr;
struct arg_str *config_o = nullptr;
struct arg_int *config_i = nullptr;
struct arg_lit *config_p = nullptr;
struct arg_lit *config_c = nullptr;
struct arg_str *config_value = nullptr;
struct arg_end *config_end = nullptr;

bool FileMode(const ExecutionContext *ctx) {
    return ctx->outputFile != 0;
}

// A refusal: printed on the command line, noted in file mode.
int Refuse(ExecutionContext *ctx, int code, const char *text, bool toStdout = false) {
    if (FileMode(ctx)) {
        if (!g_refusal.pending) {
            g_refusal.pending = true;
            g_refusal.code = code;
            g_refusal.text = text;
        }
        return code;
    }
    if (toStdout) {
        ToskelPrint("%s", text);
    } else {
        ToskelError("%s", text);
    }
    return code;
}

bool IsTrue(const char *text) {
    return StrToBoolean(text) != 0;
}

// Reads a dependency; 0 with *value, else the failure result of the set operation.
int ReadDependency(ExecutionContext *ctx, const char *path, const char *property, uint16_t len, bool *value) {
    char buf[TOSKEL_CFG_VALUE_SIZE];
    CIM_STATUS status = ToskelCfgGetProperty(ctx, path, property, len, buf);
    if (status != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: dependency read of %s.%s failed: %u\n", kModule, __LINE__, path,
                        property, status);
        ToskelError("%s", kRefused);
        return 1;
    }
    *value = IsTrue(buf);
    return 0;
}

struct Dependency {
    const char *group;
    const char *objects[3];
    const char *path;
    const char *property;
    bool refuseWhenTrue;
    bool onlyWhenValueTrue;
    const char *message;
};

const Dependency kDependencies[] = {
    {"cfgIPv6LanNetworking",
     {"cfgIPv6Address1", "cfgIPv6Gateway", "cfgIPv6PrefixLength"},
     "OEM_ZORV_IPv6LanNetworking",
     "AutoConfig",
     true,
     false,
     "The requested object is not allowed to be configured if Auto Config \nis enabled."},
    {"cfgLanNetworking",
     {"cfgNicIpAddress", "cfgNicNetmask", "cfgNicGateway"},
     "OEM_ZORV_NIC",
     "DhcpEnabled",
     true,
     false,
     "The requested object is not allowed to be configured if DHCP \nis enabled."},
    {"cfgLanNetworking",
     {"cfgDNSServersFromDHCP", "cfgDNSDomainNameFromDHCP", nullptr},
     "OEM_ZORV_NIC",
     "DhcpEnabled",
     false,
     true,
     "DHCP is required to be enabled on the NIC before DHCP can be \nenabled for DNS server or domain name objects."},
    {"cfgLanNetworking",
     {"cfgDNSServer1", "cfgDNSServer2", nullptr},
     "OEM_ZORV_DNS",
     "DhcpEnabled",
     true,
     false,
     "The DNS server IP address is not allowed to be configured \nif DNS server DHCP (cfgDNSServersFromDHCP) is "
     "enabled."},
    {"cfgLanNetworking",
     {"cfgDNSDomainName", nullptr, nullptr},
     "OEM_ZORV_DNS",
     "DomainNameDhcp",
     true,
     false,
     "The DNS domain name is not allowed to be configured if \ndomain name DHCP (cfgDNSDomainNameFromDHCP) is "
     "enabled."},
    {"cfgIPv6LanNetworking",
     {"cfgIPv6DNSServer1", "cfgIPv6DNSServer2", nullptr},
     "OEM_ZORV_IPv6LanNetworking",
     "AutoDns",
     true,
     false,
     "The IPv6 DNS Server IP address is not allowed to be configured if\n IPv6 DNS Server DHCP "
     "(cfgIPv6DNSServersFromDHCP6) is enabled"},
};

// Dependency checks of the set operation: 0 to go on, else its result.
int CheckDependencies(ExecutionContext *ctx, const char *group, const char *object, uint16_t index, const char *value) {
    if (SameNoCase(group, "cfgIpmiPef") && SameNoCase(object, "cfgIpmiPefAction")) {
        char path[TOSKEL_CFG_PROBE_SIZE];
        ToskelCfgIndexedPath(path, sizeof(path), "OEM_ZORV_PEF", "FilterIndex", index);
        bool ignored = false;
        return ReadDependency(ctx, path, "FilterKeyValue", TOSKEL_CFG_VALUE_SIZE, &ignored);
    }
    for (const Dependency &dep : kDependencies) {
        if (!SameNoCase(group, dep.group)) {
            continue;
        }
        bool listed = false;
        for (const char *name : dep.objects) {
            listed = listed || SameNoCase(object, name);
        }
        if (!listed) {
            continue;
        }
        if (dep.onlyWhenValueTrue && !IsTrue(value)) {
            return 0;
        }
        bool current = false;
        if (std::strcmp(dep.property, "AutoConfig") == 0) {
            // Asked first with a short buffer, then again in full.
            int rc = ReadDependency(ctx, dep.path, dep.property, 40, &current);
            if (rc != 0) {
                return rc;
            }
            if (current == dep.refuseWhenTrue) {
                return Refuse(ctx, 12, dep.message);
            }
        }
        int rc = ReadDependency(ctx, dep.path, dep.property, TOSKEL_CFG_VALUE_SIZE, &current);
        if (rc != 0) {
            return rc;
        }
        if (current == dep.refuseWhenTrue) {
            return Refuse(ctx, 12, dep.message);
        }
        return 0;
    }
    return 0;
}

// The messages of a set that failed here (1) or does not apply to this type
// (11); other results have been reported where they arose.
void ReportSetFailure(int rc) {
    if (rc == 1) {
        ToskelError("%s", kToskelCfgSetFailedLocal);
    } else if (rc == 11) {
        ToskelError("%s", kNotOnThisType);
    }
}

void **ToskelConfigInit(void) {
    config_f = arg_str0("f", nullptr, "file", nullptr);
    config_g = arg_str0("g", nullptr, "group", nullptr);
    config_o = arg_str0("o", nullptr, "object", nullptr);
    config_i = arg_int0("i", nullptr, "index", nullptr);
    config_p = arg_lit0("p", nullptr, nullptr);
    config_c = arg_lit0("c", nullptr, nullptr);
    config_value = arg_str0(nullptr, nullptr, "value", nullptr);
    config_end = arg_end(20);
    void **table = static_cast<void **>(std::calloc(9, sizeof(void *)));
    if (table != nullptr) {
        table[0] = config_f;
        table[1] = config_g;
        table[2] = config_o;
        table[3] = config_i;
        table[4] = config_p;
        table[5] = config_c;
        table[6] = config_value;
        table[7] = config_end;
    }
    return table;
}

void ToskelConfigUninit(void **table) {
    void *parts[] = {config_f, config_g, config_o, config_i, config_p, config_c, config_value, config_end};
    arg_freetable(parts, 8);
    std::free(table);
    config_f = nullptr;
    config_g = nullptr;
    config_o = nullptr;
    config_i = nullptr;
    config_p = nullptr;
    config_c = nullptr;
    config_value = nullptr;
    config_end = nullptr;
}

} // namespace

ToskelCfgRefusal g_refusal;

int ToskelConfig(ExecutionContext *ctx, int argc, char **argv) {
    void **table = ToskelConfigInit();
    if (ctx == nullptr || argv == nullptr || table == nullptr || arg_nullcheck(table) != 0) {
        TRACE_ASSERT(kModule);
        ToskelConfigUninit(table);
        return 2;
    }
    if ((ctx->rights & AUTH_RIGHT_WRITE) == 0) {
        ToskelError("%s", kNoPrivilege);
        ToskelConfigUninit(table);
        return 9;
    }
    // A negative value would read as an option: its "-" is taken off for the
    // parser and put back afterwards.
    bool minusRemoved = false;
    for (int k = 1; k < argc; ++k) {
        if (argv[k] != nullptr && argv[k][0] == '-' && argv[k][1] != '\0' && StrIsNumeric(argv[k] + 1) &&
            (argv[k - 1] == nullptr || std::strncmp(argv[k - 1], "-i", 2) != 0)) {
            std::memmove(argv[k], argv[k] + 1, std::strlen(argv[k]));
            minusRemoved = true;
            break;
        }
    }
    if (arg_parse(argc, argv, table) > 0) {
        ToskelError("%s", kSyntax);
        ToskelConfigUninit(table);
        return 2;
    }
    char valueBuf[256] = {0};
    const char *value = config_value->count > 0 ? config_value->sval[0] : nullptr;
    if (value != nullptr && minusRemoved && value[0] != '-') {
        if (std::strlen(value) > 254) {
            ToskelConfigUninit(table);
            return 2;
        }
        std::snprintf(valueBuf, sizeof(valueBuf), "-%s", value);
        value = valueBuf;
    }
    uint32_t bits = 0;
    bits |= config_f->count > 0 ? TOSKEL_CONFIG_OPT_F : 0u;
    bits |= config_i->count > 0 ? TOSKEL_CONFIG_OPT_I : 0u;
    bits |= config_g->count > 0 ? TOSKEL_CONFIG_OPT_G : 0u;
    bits |= config_o->count > 0 ? TOSKEL_CONFIG_OPT_O : 0u;
    bits |= config_p->count > 0 ? TOSKEL_CONFIG_OPT_P : 0u;
    bits |= config_c->count > 0 ? TOSKEL_CONFIG_OPT_C : 0u;

    int result = 2;
    if (bits == 0) {
        ToskelError("No options were specified. The subcommand requires options to be used.");
    } else if (bits & TOSKEL_CONFIG_OPT_G) {
        if (bits & (TOSKEL_CONFIG_OPT_F | TOSKEL_CONFIG_OPT_P)) {
            ToskelError("Invalid syntax. The -g option is only valid with -o, -i, and -c.");
        } else if ((bits & TOSKEL_CONFIG_OPT_O) == 0) {
            ToskelError("Invalid syntax. The -g option requires -o to also be specified.");
        } else if (value == nullptr) {
            ToskelError("Invalid syntax. An object value must be specified.");
        } else {
            const char *group = config_g->sval[0];
            const char *object = config_o->sval[0];
            uint16_t index =
                (bits & TOSKEL_CONFIG_OPT_I) ? ToskelCfgIndexFromOption(config_i->ival[0]) : TOSKEL_CFG_NO_INDEX;
            result = -1;
            if (bits & TOSKEL_CONFIG_OPT_C) {
                int rc = ToskelConfigSetObjectValue(ctx, group, object, index, value, 1);
                if (rc == 0) {
                    ToskelPrint("Object value is valid");
                } else {
                    // Any other refusal has been printed; setting would only repeat it.
                    ReportSetFailure(rc);
                    result = rc;
                }
            }
            if (result == -1) {
                int rc = ToskelConfigSetObjectValue(ctx, group, object, index, value, 0);
                if (rc == 0) {
                    if (SameNoCase(object, "cfgQelTuneLocalServerVideo") && std::strcmp(value, "0") == 0) {
                        ToskelPrint("If the local server video is turned ON it will take 15 seconds to turn OFF");
                    } else {
                        ToskelPrint("Object value modified successfully");
                    }
                } else {
                    ReportSetFailure(rc);
                }
                result = rc;
            }
        }
    } else if (bits & TOSKEL_CONFIG_OPT_F) {
        if (bits & (TOSKEL_CONFIG_OPT_I | TOSKEL_CONFIG_OPT_O)) {
            ToskelError("Invalid syntax. The -f option is only valid with -p and -c.");
        } else if ((ctx->interfaceMask & 0x38u) != 0) {
            ToskelPrint("%s", kNotSupportedIface);
            result = 11;
        } else {
            result = ToskelConfigFromFile(ctx, config_f->sval[0], bits);
        }
    } else if (bits & TOSKEL_CONFIG_OPT_C) {
        ToskelError("Invalid syntax. The -c option is only valid with -f or -g.");
    } else if (bits & TOSKEL_CONFIG_OPT_P) {
        ToskelError("Invalid syntax. The -p option is only valid with -f.");
    } else if (bits & TOSKEL_CONFIG_OPT_I) {
        ToskelError("Invalid syntax. The -i option is only valid with -g and -o.");
    }
    ToskelConfigUninit(table);
    return result;
}

const ConfigGroupEntry *ToskelCfgUsableGroup(const ExecutionContext *ctx, const char *group, int *result) {
    const ConfigGroupEntry *groupRow = ToskelCfgFindGroup(group);
    if (groupRow == nullptr) {
        ToskelError("%s", kInvalidGroup);
        *result = 4;
        return nullptr;
    }
    if (!ToskelConfigGroupSupported(ctx, groupRow->supportMask)) {
        *result = 11;
        return nullptr;
    }
    if (!ToskelConfigMiddlewareOk(groupRow->supportMask)) {
        ToskelError("%s", kInvalidGroup);
        *result = 4;
        return nullptr;
    }
    return groupRow;
}

int ToskelConfigSetObjectValue(ExecutionContext *ctx, const char *group, const char *object, uint16_t index,
                               const char *value, int validateOnly) {
    if (ctx == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (group == nullptr || object == nullptr || value == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    int refused = 0;
    const ConfigGroupEntry *groupRow = ToskelCfgUsableGroup(ctx, group, &refused);
    if (groupRow == nullptr) {
        return refused;
    }
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    if (row == nullptr) {
        ToskelError("%s", kInvalidObject);
        return 5;
    }
    if (ctx->interfaceMask == TOSKEL_INTERFACE_LOCAL && (groupRow->supportMask & TOSKEL_CFG_MASK_MIDDLEWARE) == 0 &&
        !ToskelConfigObjectSupported(ctx, row->supportMask)) {
        return 11;
    }
    char path[TOSKEL_CFG_PROBE_SIZE];
    std::snprintf(path, sizeof(path), "%s", row->className);
    const bool indexed = groupRow->keyName != nullptr;
    if (indexed) {
        if (index == TOSKEL_CFG_NO_INDEX) {
            ToskelError("%s", kNeedsIndex);
            return 2;
        }
        uint16_t bound =
            (SameNoCase(groupRow->group, "cfgIpmiPef") && getSpecificQelType() == 1) ? 15 : groupRow->maxIndex;
        if (index == 0 || index > bound) {
            ToskelError(kIndexRange, 1, static_cast<int>(bound));
            return 2;
        }
    } else if (index >= 1 && index <= 0xFFFE) {
        ToskelError("%s", kNotIndexed);
        return 2;
    }
    if (SameNoCase(groupRow->group, "cfgEmailAlert") && SameNoCase(object, "cfgEmailAlertAddress") && value[0] == '@') {
        ToskelError("The Destination Email Address is invalid.");
        return 2;
    }
    const bool fileMode = FileMode(ctx);
    if (SameNoCase(groupRow->group, "cfgUserAdmin") && index == 1) {
        return Refuse(ctx, 12, "Modifying the user configuration at index 1 is not allowed.");
    }
    if (!fileMode && SameNoCase(groupRow->group, "cfgIpmiPef") && SameNoCase(object, "cfgIpmiPefAction") &&
        index >= 20 && index <= 22) {
        ToskelError("The specified object is READ ONLY for this index and cannot be modified");
        return 1000;
    }
    int dep = CheckDependencies(ctx, groupRow->group, object, index, value);
    if (dep != 0) {
        return dep;
    }
    if (indexed) {
        ToskelCfgIndexedPath(path, sizeof(path), row->className, groupRow->indexName, index);
    }
    if (ToskelCfgHasQualifier(ctx, row->className, row->classProperty, "Read")) {
        if (file_flag == 1) {
            return 0;
        }
        ToskelError("The specified object is READ ONLY and cannot be modified.");
        return 2;
    }
    if (validateOnly) {
        CIM_STATUS status = ctx->iface->ObjMgrValidateProperty != nullptr
                                ? ctx->iface->ObjMgrValidateProperty(row->className, row->classProperty, value)
                                : static_cast<CIM_STATUS>(CIM_STATUS_FAILED);
        switch (status) {
        case CIM_STATUS_SUCCESS:
            return 0;
        case CIM_STATUS_ACCESS_DENIED:
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: validation refused: no right\n", kModule, __LINE__);
            return Refuse(ctx, 9, kNoPrivilege);
        case CIM_STATUS_INVALID_PARAMETER:
            return 5;
        case CIM_STATUS_ALREADY_EXISTS:
            if (SameNoCase(object, "cfgUserAdminUserName")) {
                // a duplicate user name stays quiet while a file is applied
                return fileMode ? 14 : Refuse(ctx, 14, kDuplicateUser);
            }
            [[fallthrough]];
        default:
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: validation of %s failed: %u\n", kModule, __LINE__,
                            row->classProperty, status);
            return 2;
        }
    }
    CIM_STATUS status = ctx->iface->ObjMgrSetProperty != nullptr
                            ? ctx->iface->ObjMgrSetProperty(ctx->handle, path, row->classProperty, value)
                            : static_cast<CIM_STATUS>(CIM_STATUS_FAILED);
    const bool userClass = std::strcmp(row->className, "OEM_ZORV_User") == 0;
    if (status == CIM_STATUS_ALREADY_REPORTED) {
        return 1000;
    }
    if (status == CIM_STATUS_ACCESS_DENIED) {
        return Refuse(ctx, 9, kNoPrivilege);
    }
    if (status == CIM_STATUS_NOT_SUPPORTED && userClass && std::strcmp(row->classProperty, "UserName") != 0 &&
        !fileMode) {
        ToskelError("%s", kBlankUser);
        return 12;
    }
    if (status == CIM_STATUS_FAILED && SameNoCase(object, "cfgServerFirstBootDevice")) {
        ToskelError("Failed to set the object value.");
        return 1000;
    }
    if (status == CIM_STATUS_SUCCESS) {
        return 0;
    }
    if (status == CIM_STATUS_INVALID_PARAMETER) {
        ToskelError("The specified object value is not valid.");
        return 2;
    }
    if (status == CIM_STATUS_ALREADY_EXISTS) {
        if (SameNoCase(object, "cfgUserAdminUserName")) {
            // a duplicate user name stays quiet while a file is applied
            return fileMode ? 14 : Refuse(ctx, 14, kDuplicateUser);
        }
        return Refuse(ctx, 14, kDuplicateValue);
    }
    if (status == CIM_STATUS_NOT_FOUND) {
        if (index >= 1 && index <= 254) {
            ToskelError("The specified object at index %u does not exist.", static_cast<unsigned>(index));
        } else {
            ToskelError("The specified object is not recognized by Pelmo.");
        }
        return 8;
    }
    if (status == CIM_STATUS_VMEDIA_LOCK_FAILED) {
        ToskelError("Resource currently in use by another process. Please retry again later.");
        return 18;
    }
    if (status == 26) {
        if (fileMode) {
            return 0;
        }
        ToskelError("Unable to perform the requested operation. Make sure SD card is inserted.");
        return 8;
    }
    if (status == CIM_STATUS_FAILED &&
        (SameNoCase(object, "cfgSerialSshEnable") || SameNoCase(object, "cfgSerialTelnetEnable") ||
         SameNoCase(object, "cfgSerialConsoleEnable") || SameNoCase(object, "cfgIpmiLanEnable"))) {
        ToskelPrint("The specified object value cannot be configured if local configuration is disabled or smart "
                    "card logon is enabled. If smart card logon is enabled, serial, SSH, telnet and IPMIoverLAN is "
                    "disabled by force and cannot be enabled.");
        return 1;
    }
    if (SameNoCase(groupRow->group, "cfgUserAdmin") && fileMode) {
        // The user accounts' remaining refusals are tolerated, silently, while a file is applied.
        return 0;
    }
    return 1;
}

int ToskelConfigHelp(ExecutionContext *ctx) {
    (void)ctx;
    static const char kDashes[] = "-------------------------------------------------------------------------------";
    ToskelPrint("%s", "");
    ToskelPrint("config -- %s", "modify QEL configuration properties");
    ToskelPrint("\nUsage:\n");
    ToskelPrint(" toskel config -g <group> -o <object> <value>");
    ToskelPrint(" toskel config -g <group> -o <object> -i <index> <value>");
    ToskelPrint(" toskel config -f <filename> [-c] [-p]");
    ToskelPrint("%s", "");
    ToskelPrint("%s", kDashes);
    ToskelPrint("%s", "");
    ToskelPrint("Valid Options:\n");
    static const char *const kOptions[] = {
        " -g    : specifies the configuration group the object belongs to",
        " -o    : specifies the configuration object to configure",
        " -i    : index of indexed group (used with -g and -o)",
        " value : indicates value to set to configuration object",
        " -c    : perform validation but do not configure",
        " -p    : remove passwords from configuration file",
        " -f    : filename to use as configuration source",
    };
    for (const char *text : kOptions) {
        ToskelPrint("%s", text);
    }
    ToskelPrint("%s", "");
    ToskelPrint("%s", kDashes);
    ToskelPrint("%s", "");
    ToskelPrint("Usage Examples:\n");
    static const char *const kExamples[] = {
        "- Configure a single property of a group:",
        "  toskel config -g cfgSerial -o cfgSerialBaudRate\n",
        "- Modify a user password:",
        "  toskel config -g cfgUserAdmin -o cfgUserAdminPassword -i 3 tangoriffle",
        "- Configure a QEL from a configuration file: \n",
        "  toskel config -f config.txt",
    };
    for (const char *text : kExamples) {
        ToskelPrint("%s", text);
    }
    ToskelPrint("%s", "");
    ToskelPrint("%s", kDashes);
    ToskelPrint("%s", "");
    return 0;
}
