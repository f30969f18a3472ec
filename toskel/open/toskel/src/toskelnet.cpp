// Network commands: the controller's own network settings and the network
// diagnostics run on the controller.
#include "toskelnet.h"

#include <argtable2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "objpath.h"
#include "qelipmi.h"
#include "strlib.h"
#include "toskelconfig.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"
#include "tracelog.h"

using namespace toskel_platform;

namespace {

const char kModule[] = "toskelnet";
const char kIpv6Path[] = "OEM_ZORV_IPv6LanNetworking";
const char kIpv6Group[] = "cfgIPv6LanNetworking";
const char kStaticDone[] = "Static IP configuration enabled and modified successfully";

constexpr size_t kInstanceSize = 1024;
constexpr size_t kValueSize = 256;
constexpr size_t kSmallOutput = 8192;
constexpr size_t kLargeOutput = 16384;

#define NET_ERROR(fmt, ...)                                                                                            \
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt "\n", kModule, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

struct arg_lit *setniccfg_d = nullptr;
struct arg_lit *setniccfg_6 = nullptr;
struct arg_lit *setniccfg_o = nullptr;
struct arg_lit *setniccfg_s = nullptr;
struct arg_str *setniccfg_p = nullptr;
struct arg_end *setniccfg_end = nullptr;
constexpr int setniccfg_numopt = 6;

bool IsModular() {
    return getQelType() == 1;
}

// One diagnostic method of OEM_ZORV_NIC into a fresh buffer.
int Diagnostic(ExecutionContext *ctx, const char *method, const char *input, size_t size, const char *callFailed,
               bool teaming) {
    std::unique_ptr<char[]> out(new (std::nothrow) char[size]());
    if (!out) {
        ToskelError("%s", kNoMemory);
        return 7;
    }
    uint32_t methodStatus = 0;
    const CIM_STATUS s = Invoke(ctx, kNicPath, method, input, out.get(), static_cast<uint32_t>(size), &methodStatus);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        NET_ERROR("InvokeMethod failed, status = %d", static_cast<int>(s));
        ToskelError("%s", callFailed);
        return 2;
    }
    out[size - 1] = '\0';
    if (teaming && (methodStatus == 5 || out[0] == '\0')) {
        ToskelPrint("NIC teaming info is not currently available.");
        return 0;
    }
    if (methodStatus != 0) {
        ToskelError("%s", kRefused);
        return 1;
    }
    ToskelPrint("%s", out.get());
    return 0;
}

int NoOptionDiagnostic(ExecutionContext *ctx, int argc, const char *method, size_t size, const char *callFailed,
                       bool teaming = false) {
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc >= 2) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    return Diagnostic(ctx, method, nullptr, size, callFailed, teaming);
}

CIM_STATUS GetValue(ExecutionContext *ctx, const char *path, const char *property, char *value) {
    std::memset(value, 0, kValueSize);
    return ctx->iface->ObjMgrGetProperty(ctx->handle, path, property, kValueSize, value);
}

// Writes one boolean: 0, or the exit code after its message.
int SetValue(ExecutionContext *ctx, const char *path, const char *property, const char *value) {
    const CIM_STATUS s = ctx->iface->ObjMgrSetProperty(ctx->handle, path, property, value);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        NET_ERROR("SetProperty FAILED - %s->%s, CIM_STATUS = %d", path, property, static_cast<int>(s));
        ToskelError("%s", kRefused);
        return 1;
    }
    return 0;
}

// Reads one boolean: 0 and its value, or the exit code after its message.
int ReadFlag(ExecutionContext *ctx, const char *path, const char *property, const char *failed, bool *on) {
    char value[kValueSize];
    const CIM_STATUS s = GetValue(ctx, path, property, value);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        NET_ERROR("GetProperty FAILED - %s->%s, CIM_STATUS = %d", path, property, static_cast<int>(s));
        ToskelError("%s", failed);
        return 1;
    }
    *on = StrToBoolean(value) == 1;
    return 0;
}

// -o: switches the NIC the other way.
int ToggleNic(ExecutionContext *ctx) {
    bool on = false;
    if (int rc = ReadFlag(ctx, kNicPath, "Enabled", "Unable to determine current NIC state.", &on); rc != 0) {
        return rc;
    }
    if (int rc = SetValue(ctx, kNicPath, "Enabled", on ? "0" : "1"); rc != 0) {
        return rc;
    }
    ToskelPrint(on ? "NIC is now DISABLED" : "NIC is now ENABLED");
    return 0;
}

// -d (and -d -6): DHCP or DHCP6 on.
int EnableDhcp(ExecutionContext *ctx, bool ipv6) {
    const char *path = ipv6 ? kIpv6Path : kNicPath;
    const char *property = ipv6 ? "AutoConfig" : "DhcpEnabled";
    const char *name = ipv6 ? "DHCP6" : "DHCP";
    bool on = false;
    if (int rc = ReadFlag(ctx, path, property, kRefused, &on); rc != 0) {
        return rc;
    }
    if (on) {
        ToskelPrint("%s is already ENABLED", name);
        return 0;
    }
    if (int rc = SetValue(ctx, path, property, "1"); rc != 0) {
        return rc;
    }
    ToskelPrint("%s is now ENABLED", name);
    return 0;
}

int StaticIpv4(ExecutionContext *ctx, const char *address, const char *mask, const char *gateway) {
    struct Check {
        const char *property;
        const char *value;
        const char *message;
    };
    const Check checks[] = {
        {"IpAddress", address, "Invalid IP address specified."},
        {"SubnetMask", mask, "Invalid subnet mask specified."},
        {"Gateway", gateway, "Invalid gateway address specified."},
    };
    for (const Check &c : checks) {
        if (ctx->iface->ObjMgrValidateProperty(kNicPath, c.property, c.value) == CIM_STATUS_INVALID_PARAMETER) {
            ToskelError("%s", c.message);
            return 2;
        }
    }
    if (int rc = SetValue(ctx, kNicPath, "DhcpEnabled", "0"); rc != 0) {
        return rc;
    }
    const std::string list = std::string("IpAddress=") + address + ",SubnetMask=" + mask + ",Gateway=" + gateway;
    const int rc =
        ToskelCIMStatus(static_cast<int>(ctx->iface->ObjMgrModifyInstance(ctx->handle, kNicPath, list.c_str())));
    if (rc != 0) {
        return rc;
    }
    ToskelPrint("%s", kStaticDone);
    return 0;
}

int StaticIpv6(ExecutionContext *ctx, const char *address, const char *prefix, const char *gateway) {
    if (int rc = SetValue(ctx, kIpv6Path, "AutoConfig", "0"); rc != 0) {
        return rc;
    }
    const char *objects[][2] = {
        {"cfgIPv6Address1", address}, {"cfgIPv6PrefixLength", prefix}, {"cfgIPv6Gateway", gateway}};
    for (const auto &o : objects) {
        const int rc = ToskelConfigSetObjectValue(ctx, kIpv6Group, o[0], 0, o[1], 0);
        if (rc != 0) {
            return rc;
        }
    }
    ToskelPrint("%s", kStaticDone);
    return 0;
}

void PrintValue(const char *label, const char *value) {
    ToskelPrint("%-15s = %s", label, value != nullptr ? value : "");
}

} // namespace

void **ToskelSetniccfgInit(void) {
    setniccfg_d = arg_lit0("d", nullptr, "enable DHCP");
    setniccfg_6 = arg_lit0("6", nullptr, "Configure IPv6 parameters");
    setniccfg_o = arg_lit0("o", nullptr, "enable or disable NIC");
    setniccfg_s = arg_lit0("s", "static address", "set static IP address");
    setniccfg_p = arg_strn(nullptr, nullptr, nullptr, 0, 3, "test");
    setniccfg_end = arg_end(20);
    return NewTable({setniccfg_d, setniccfg_6, setniccfg_o, setniccfg_s, setniccfg_p, setniccfg_end});
}

void ToskelSetniccfgUninit(void **table) {
    FreeTable(table, {setniccfg_d, setniccfg_6, setniccfg_o, setniccfg_s, setniccfg_p, setniccfg_end});
    setniccfg_d = setniccfg_6 = setniccfg_o = setniccfg_s = nullptr;
    setniccfg_p = nullptr;
    setniccfg_end = nullptr;
}

int ToskelSetniccfg(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    OptionTable table(ToskelSetniccfgInit, ToskelSetniccfgUninit);
    if (argc == 1) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    if (int rc = table.Parse(argc, argv); rc != 0) {
        return rc;
    }
    uint32_t flags = 0;
    flags |= setniccfg_d->count > 0 ? SETNICCFG_D : 0;
    flags |= setniccfg_o->count > 0 ? SETNICCFG_O : 0;
    flags |= setniccfg_s->count > 0 ? SETNICCFG_S : 0;
    flags |= setniccfg_p->count > 0 ? SETNICCFG_VALUES : 0;
    if (setniccfg_6->count > 0) {
        if (IsModular()) {
            ToskelError("%s", kSyntax);
            return (2);
        }
        flags |= SETNICCFG_6;
    }
    if ((flags & (SETNICCFG_D | SETNICCFG_S | SETNICCFG_6)) == SETNICCFG_6) {
        ToskelError("The -6 option can only be used in combination with the -d or -s option.");
        return (2);
    }
    if ((flags & SETNICCFG_O) != 0 && flags != SETNICCFG_O) {
        ToskelError("The -o option cannot be used with any other options.");
        return (2);
    }
    if ((flags & SETNICCFG_S) != 0) {
        if ((flags & SETNICCFG_D) != 0) {
            ToskelError("The -s option cannot be used with any other options.");
            return (2);
        }
        if (setniccfg_p->count != 3) {
            ToskelError("The -s option requires IP address, subnet mask, and gateway.");
            return (2);
        }
    } else if ((flags & SETNICCFG_VALUES) != 0) {
        ToskelError("%s", kSyntax);
        return (2);
    }
    if ((flags & SETNICCFG_O) != 0) {
        return (ToggleNic(ctx));
    }
    if ((flags & SETNICCFG_D) != 0) {
        return (EnableDhcp(ctx, (flags & SETNICCFG_6) != 0));
    }
    if ((flags & SETNICCFG_S) != 0) {
        const char *const *v = setniccfg_p->sval;
        return ((flags & SETNICCFG_6) != 0 ? StaticIpv6(ctx, v[0], v[1], v[2]) : StaticIpv4(ctx, v[0], v[1], v[2]));
    }
    return (2);
}

int ToskelGetniccfg(ExecutionContext *ctx, int argc, char **) {
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc >= 2) {
        ToskelError("%s", kNoOptions);
        return 2;
    }
    const bool modular = IsModular();
    const char *list = modular ? "Enabled,IPv4Enabled,DhcpEnabled,IpAddress,SubnetMask,Gateway"
                               : "Enabled,IPv4Enabled,DhcpEnabled,IpAddress,SubnetMask,Gateway,NicSelection,ActiveLOM,"
                                 "LOMLinkStatus,LOMLinkSpeed,LOMLinkMode";
    alignas(InstanceBuffer) char storage[kInstanceSize];
    InstanceBuffer *inst = ctx->iface->ObjMgrInitInstance(storage, sizeof(storage));
    if (inst == nullptr) {
        TRACE_ASSERT(kModule);
        return 1;
    }
    const CIM_STATUS s = ctx->iface->ObjMgrGetInstance(ctx->handle, kNicPath, list, inst);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        ToskelError("%s", kNoPrivilege);
        return 9;
    }
    if (s != CIM_STATUS_SUCCESS) {
        NET_ERROR("GetProperty FAILED - %s->%s, CIM_STATUS = %d", kNicPath, list, static_cast<int>(s));
        return 1;
    }
    const char *names[] = {"Enabled",      "IPv4Enabled", "DhcpEnabled",   "IpAddress",    "SubnetMask", "Gateway",
                           "NicSelection", "ActiveLOM",   "LOMLinkStatus", "LOMLinkSpeed", "LOMLinkMode"};
    const size_t count = modular ? 6 : 11;
    const char *values[11] = {};
    for (size_t i = 0; i < count; ++i) {
        values[i] = ctx->iface->InstanceGetPropertyValue(inst, names[i]);
        if (values[i] == nullptr) {
            TRACE_ASSERT(kModule);
            ToskelError("%s", kRefused);
            return 1;
        }
    }
    ToskelPrint("%s", "");
    ToskelPrint("IPv4 settings:");
    const char *labels[] = {"NIC Enabled", "IPv4 Enabled", "DHCP Enabled", "IP Address", "Subnet Mask", "Gateway"};
    for (size_t i = 0; i < 6; ++i) {
        PrintValue(labels[i], values[i]);
    }
    auto display = [&](const char *object) { return ToskelGetConfigDisplayObject(ctx, kIpv6Group, object, 0, 1); };
    for (const char *object : {"cfgIPv6Enable", "cfgIPv6AutoConfig"}) {
        if (display(object) != 0) {
            TRACE_ASSERT(kModule);
            ToskelError("%s", kRefused);
            return 1;
        }
    }
    display("cfgIPv6Address1");
    if (ToskelGetConfigIPAddress(ctx, kIpv6Group, "cfgIPv6Address1", 0) != 1) {
        display("cfgIPv6PrefixLength");
    }
    for (int n = 0; n <= 15; ++n) {
        char object[32];
        if (n == 0) {
            std::snprintf(object, sizeof(object), "cfgIPv6Gateway");
        } else if (n == 1) {
            std::snprintf(object, sizeof(object), "cfgIPv6LinkLocalAddress");
        } else {
            std::snprintf(object, sizeof(object), "cfgIPv6Address%d", n);
        }
        if (display(object) != 0) {
            TRACE_ASSERT(kModule);
            ToskelError("%s", kRefused);
            return 1;
        }
    }
    if (modular) {
        return 0;
    }
    ToskelPrint("%s", "");
    ToskelPrint("LOM Status:");
    PrintValue("NIC Selection", values[6]);
    PrintValue("Link Detected", values[8]);
    PrintValue("Speed", values[9]);
    PrintValue("Duplex Mode", values[10]);
    if (!StrEqualNoCase(values[6], "Dedicated")) {
        PrintValue("Active LOM in Shared Mode", values[7]);
    }
    return 0;
}

int ToskelPing(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    if (argc != 2 || argv == nullptr) {
        ToskelError("%s", kSyntax);
        return 2;
    }
    if (!StrIsIpAddress(argv[1])) {
        ToskelError("Invalid IP address specified.");
        return 2;
    }
    return Diagnostic(ctx, "SendPing", argv[1], kSmallOutput, kRefused, false);
}

int ToskelArp(ExecutionContext *ctx, int argc, char **) {
    return NoOptionDiagnostic(ctx, argc, "GetArpInfo", kSmallOutput, kRefused);
}

int ToskelIfconfig(ExecutionContext *ctx, int argc, char **) {
    return NoOptionDiagnostic(ctx, argc, "GetInterfaceInfo", kSmallOutput, "Unable to get NIC interface information");
}

int ToskelNetstat(ExecutionContext *ctx, int argc, char **) {
    return NoOptionDiagnostic(ctx, argc, "GetNetworkInfo", kLargeOutput, kRefused);
}

int ToskelGetteaminfo(ExecutionContext *ctx, int argc, char **) {
    return NoOptionDiagnostic(ctx, argc, "GetTeamingInfo", kLargeOutput, kRefused, true);
}

namespace {
int Help(const char *name, const char *description, const char *usage, const char *more = nullptr) {
    ToskelPrint("%s -- %s", name, description);
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", usage);
    if (more != nullptr) {
        ToskelPrint("%s", more);
    }
    return 0;
}
} // namespace

int ToskelGetniccfgHelp(ExecutionContext *) {
    return Help("getniccfg", "display current network settings", "toskel getniccfg\n");
}
int ToskelPingHelp(ExecutionContext *) {
    return Help("ping", "send ICMP echo packets on the network", "toskel ping <ipaddress>\n",
                "ipaddress : the IP address of the remote endpoint to ping\n");
}
int ToskelArpHelp(ExecutionContext *) {
    return Help("arp", "display the networking ARP table", "toskel arp\n");
}
int ToskelNetstatHelp(ExecutionContext *) {
    return Help("netstat", "display routing table and network statistics", "toskel netstat\n");
}
int ToskelIfconfigHelp(ExecutionContext *) {
    return Help("ifconfig", "display network interface information", "toskel ifconfig\n");
}
int ToskelGetteaminfoHelp(ExecutionContext *) {
    return Help("getteaminfo", "display NIC teaming information", "toskel getteaminfo\n");
}

int ToskelSetniccfgHelp(ExecutionContext *) {
    // lines of both controller types, and those of the monolithic one (IPv6) only
    struct HelpLine {
        const char *text;
        bool ipv6;
    };
    static const HelpLine kLines[] = {
        {"toskel setniccfg -d", false},
        {"toskel setniccfg -d6", true},
        {"toskel setniccfg -o", false},
        {"toskel setniccfg -s <ipv4_address> <subnetmask> <ipv4_gateway>", false},
        {"toskel setniccfg -s6 <ipv6_address> <prefix_length> <ipv6_gateway>", true},
        {nullptr, false},
        {"-d  : enable DHCP", false},
        {"-d6 : enable DHCP6", true},
        {"-o  : enable/disable NIC", false},
        {"-s  : enable static IPv4 address and set parameters", false},
        {"-s6 : enable static IPv6 address and set parameters", true},
        {nullptr, false},
    };
    ToskelPrint("setniccfg -- %s", "modify network configuration properties");
    ToskelPrint("%s", "\nUsage:\n");
    const bool modular = IsModular();
    const size_t n = sizeof(kLines) / sizeof(kLines[0]);
    for (size_t i = 0; i < n; ++i) {
        if (kLines[i].text == nullptr || (modular && kLines[i].ipv6)) {
            continue;
        }
        // the last line of a block carries an empty line after it
        size_t next = i + 1;
        while (next < n && kLines[next].text != nullptr && modular && kLines[next].ipv6) {
            ++next;
        }
        ToskelPrint(kLines[next].text == nullptr ? "%s\n" : "%s", kLines[i].text);
    }
    return 0;
}
