// getsysinfo: the controller and the managed system, section by section.
#include "toskelsysinfo.h"

#include <argtable2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qelipmi.h"
#include "toskelout.h"
#include "toskelplatform_internal.h"
#include "tracelog.h"

namespace {

const char kModule[] = "toskelsysinfo";
using toskel_platform::kNoMemory;
using toskel_platform::kNoPrivilege;
const char kUnknown[] = "<UNKNOWN>";

constexpr size_t kOutputSize = 4096;
constexpr uint16_t kValueSize = 1024;
constexpr uint32_t kRowMask = 0x0FFF0000u;

const char kQel[] = "OEM_ZORV_QEL";
const char kNic[] = "OEM_ZORV_NIC";
const char kDns[] = "OEM_ZORV_DNS";
const char kIpv6[] = "OEM_ZORV_IPv6LanNetworking";
const char kSystem[] = "OEM_ZORV_System";
const char kBmc[] = "OEM_ZORV_BMC";
const char kWatchdog[] = "OEM_ZORV_Watchdog";

const SysinfoItem kQelItems[] = {
    {"QEL Date/Time", kQel, "QelTime"},
    {"Firmware Version", kQel, "FirmwareVersion"},
    {"Firmware Build", kQel, "BuildVersion"},
    {"Last Firmware Update", kQel, "FirmwareUpdated"},
    {"Hardware Version", kQel, "HardwareVersion"},
    {"MAC Address", kNic, "MacAddress"},
    {nullptr, nullptr, nullptr},
};

const SysinfoItem kCommonItems[] = {
    {"Register DNS QEL Name", kDns, "Enabled"},
    {"DNS QEL Name", kDns, "QelName"},
    {"Current DNS Domain", kDns, "DomainName"},
    {"Domain Name from DHCP", kDns, "DomainNameDhcp"},
    {nullptr, nullptr, nullptr},
};

const SysinfoItem kIpv4Items[] = {
    {"Enabled", kNic, "IPv4Enabled"},
    {"Current IP Address", kNic, "IpAddress"},
    {"Current IP Gateway", kNic, "Gateway"},
    {"Current IP Netmask", kNic, "SubnetMask"},
    {"DHCP Enabled", kNic, "DhcpEnabled"},
    {"Current DNS Server 1", kDns, "Server1"},
    {"Current DNS Server 2", kDns, "Server2"},
    {"DNS Servers from DHCP", kDns, "DhcpEnabled"},
    {nullptr, nullptr, nullptr},
};

#define SYSINFO_EXT_ADDRESS(n)                                                                                         \
    {"Current IP Address " #n, kIpv6, "ExtendedAddress" #n}, {                                                         \
        "Prefix Length IP " #n, kIpv6, "ExtAddr" #n "PrefixLength"                                                     \
    }

const SysinfoItem kIpv6Items[] = {
    {"Enabled", kIpv6, "Enabled"},
    {"Current IP Address 1", kIpv6, "Address"},
    {"Current IP Gateway", kIpv6, "Gateway"},
    {"Prefix Length", kIpv6, "PrefixLen"},
    {"Autoconfig", kIpv6, "AutoConfig"},
    {"Link Local IP Address", kIpv6, "LinkLocalAddress"},
    {"Link Location Prefix Length", kIpv6, "LinkLocalPrefixLength"},
    SYSINFO_EXT_ADDRESS(2),
    SYSINFO_EXT_ADDRESS(3),
    SYSINFO_EXT_ADDRESS(4),
    SYSINFO_EXT_ADDRESS(5),
    SYSINFO_EXT_ADDRESS(6),
    SYSINFO_EXT_ADDRESS(7),
    SYSINFO_EXT_ADDRESS(8),
    SYSINFO_EXT_ADDRESS(9),
    SYSINFO_EXT_ADDRESS(10),
    SYSINFO_EXT_ADDRESS(11),
    SYSINFO_EXT_ADDRESS(12),
    SYSINFO_EXT_ADDRESS(13),
    SYSINFO_EXT_ADDRESS(14),
    SYSINFO_EXT_ADDRESS(15),
    {"DNS Servers from DHCPv6", kIpv6, "AutoDns"},
    {"Current DNS Server 1", kIpv6, "DnsServer1"},
    {"Current DNS Server 2", kIpv6, "DnsServer2"},
    {nullptr, nullptr, nullptr},
};

#undef SYSINFO_EXT_ADDRESS

const SysinfoItem kSystemItems[] = {
    {"System Model", kSystem, "Description"},
    {"System Revision", kSystem, "SystemRevision"},
    {"System BIOS Version", kSystem, "BiosVersion"},
    {"BMC Firmware Version", kBmc, "FirmwareVersion"},
    {"Quorvel", kSystem, "Quorvel"},
    {"Fennix Svc Code", kSystem, "FennixSvcCode"},
    {"Host Name", kSystem, "HostName"},
    {"OS Name", kSystem, "OSName"},
    {"Power Status", kSystem, "PowerStatus"},
    {nullptr, nullptr, nullptr},
};

const SysinfoItem kWatchdogItems[] = {
    {"Recovery Action", kWatchdog, "RecoveryAction"},
    {"Present countdown value", kWatchdog, "PresentCountdown"},
    {"Initial countdown value", kWatchdog, "InitialCountdown"},
    {nullptr, nullptr, nullptr},
};

const SysinfoItem kNicMacItems[] = {
    {"NIC1 Ethernet", kSystem, "Eth1Mac"}, {"        iSCSI", kSystem, "iSCSI1"},  {"NIC2 Ethernet", kSystem, "Eth2Mac"},
    {"        iSCSI", kSystem, "iSCSI2"},  {"NIC3 Ethernet", kSystem, "Eth3Mac"}, {"        iSCSI", kSystem, "iSCSI3"},
    {"NIC4 Ethernet", kSystem, "Eth4Mac"}, {"        iSCSI", kSystem, "iSCSI4"},  {nullptr, nullptr, nullptr},
};

// Option bits of the command line.
constexpr uint32_t kOptD = 0x01, kOptR = 0x02, kOptW = 0x04, kOptS = 0x108, kOptA = 0x10, kOptC = 0x20, kOpt4 = 0x40,
                   kOpt6 = 0x80, kOptSections = 0x1ED;

arg_lit *getsysinfo_d = nullptr;
arg_lit *getsysinfo_r = nullptr;
arg_lit *getsysinfo_c = nullptr;
arg_lit *getsysinfo_4 = nullptr;
arg_lit *getsysinfo_6 = nullptr;
arg_lit *getsysinfo_s = nullptr;
arg_lit *getsysinfo_w = nullptr;
arg_lit *getsysinfo_A = nullptr;
struct arg_end *getsysinfo_end = nullptr;

// The property whose value carries the next item's value (the prefix length) after a "/".
bool CarriesPrefix(const SysinfoItem &item) {
    if (std::strcmp(item.className, kIpv6) == 0 && std::strcmp(item.property, "Gateway") == 0) {
        return true;
    }
    if (std::strcmp(item.property, "LinkLocalAddress") == 0) {
        return true;
    }
    for (int n = 2; n <= 15; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "ExtendedAddress%d", n);
        if (std::strcmp(item.property, name) == 0) {
            return true;
        }
    }
    return false;
}

bool IsCountdown(const char *property) {
    return std::strcmp(property, "InitialCountdown") == 0 || std::strcmp(property, "PresentCountdown") == 0;
}

// Models 1, 2 and 4 have no BMC firmware version of their own.
bool HidesBmcVersion() {
    const int model = getSpecificQelType();
    return model == 1 || model == 2 || model == 4;
}

enum class Read { Ok, Failed, Denied };

Read ReadValue(ExecutionContext *ctx, const SysinfoItem &item, char *value) {
    std::memset(value, 0, kValueSize);
    const CIM_STATUS s = ctx->iface->ObjMgrGetProperty(ctx->handle, item.className, item.property, kValueSize, value);
    if (s == CIM_STATUS_ACCESS_DENIED) {
        return Read::Denied;
    }
    if (s != CIM_STATUS_SUCCESS) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s.%s: status %u\n", kModule, __LINE__, item.className,
                        item.property, static_cast<unsigned>(s));
        std::strcpy(value, kUnknown);
        return Read::Failed;
    }
    return Read::Ok;
}

// Appends one section; false when the whole listing ends (no room for the title).
bool AppendSection(ExecutionContext *ctx, const SysinfoRow &row, bool noHeaders, bool hideBmc, std::string &out,
                   int &result) {
    if (out.size() + std::strlen(row.title) + 6 > kOutputSize) {
        return false;
    }
    out += noHeaders ? "\"" + std::string(row.title) + ":\" " : "\n" + std::string(row.title) + ":\n";
    char value[kValueSize];
    char prefix[kValueSize];
    for (const SysinfoItem *item = row.items; item->label != nullptr; ++item) {
        const SysinfoItem &shownItem = *item;
        Read r = ReadValue(ctx, *item, value);
        if (r == Read::Denied) {
            ToskelError("%s", kNoPrivilege);
            result = 9;
            return true;
        }
        if (r == Read::Failed) {
            result = 1;
        }
        // address and prefix: large enough for both values, the separator and the terminator
        std::string shown(value);
        if (CarriesPrefix(*item) && item[1].label != nullptr) {
            ++item; // the prefix-length item has no line of its own
            const Read p = ReadValue(ctx, *item, prefix);
            if (p == Read::Denied) {
                ToskelError("%s", kNoPrivilege);
                result = 9;
                return true;
            }
            if (p == Read::Failed) {
                result = 1;
            }
            if (shown != "::") {
                shown += "/";
                shown += prefix;
            }
        }
        if (IsCountdown(shownItem.property)) {
            shown += " seconds";
        }
        if (hideBmc && std::strcmp(shownItem.label, "BMC Firmware Version") == 0) {
            continue;
        }
        std::string line;
        if (noHeaders) {
            line = "\"" + shown + "\" ";
        } else {
            char head[64];
            std::snprintf(head, sizeof(head), "%-23s = ", shownItem.label);
            line = head + shown + "\n";
        }
        // the line as it will be written, with the terminator of the buffer
        if (out.size() + line.size() + 1 > kOutputSize) {
            return true;
        }
        out += line;
    }
    return true;
}

} // namespace

const SysinfoRow sysinfoTable[] = {
    {"QEL Information", kQelItems, kRowMask | SYSINFO_SECTION_QEL},
    {"Common settings", kCommonItems, kRowMask | SYSINFO_SECTION_COMMON},
    {"IPv4 settings", kIpv4Items, kRowMask | SYSINFO_SECTION_IPV4},
    {"IPv6 settings", kIpv6Items, kRowMask | SYSINFO_SECTION_IPV6},
    {"System Information", kSystemItems, kRowMask | SYSINFO_SECTION_SYSTEM},
    {"Watchdog Information", kWatchdogItems, kRowMask | SYSINFO_SECTION_WATCHDOG},
    {"Embedded NIC MAC Addresses", kNicMacItems, kRowMask | SYSINFO_SECTION_NICMAC},
    {nullptr, nullptr, 0},
};

int ToskelShowSysinfo(ExecutionContext *ctx, uint8_t sections, int noHeaders) {
    if (ctx == nullptr || ctx->iface == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    std::string out;
    try {
        out.reserve(kOutputSize);
    } catch (const std::bad_alloc &) {
        ToskelError("%s", kNoMemory);
        return 7;
    }
    const bool hideBmc = HidesBmcVersion();
    int result = 0;
    for (const SysinfoRow *row = sysinfoTable; row->title != nullptr; ++row) {
        if ((row->mask & sections & 0xFFu) == 0) {
            continue;
        }
        if (!AppendSection(ctx, *row, noHeaders != 0, hideBmc, out, result)) {
            break;
        }
    }
    if (!out.empty()) {
        ToskelPrint("%s", out.c_str());
    }
    return result;
}

void **ToskelGetsysinfoInit(void) {
    getsysinfo_d = arg_lit0("d", nullptr, nullptr);
    getsysinfo_r = arg_lit0("r", nullptr, nullptr);
    getsysinfo_c = arg_lit0("c", nullptr, nullptr);
    getsysinfo_4 = arg_lit0("4", nullptr, nullptr);
    getsysinfo_6 = arg_lit0("6", nullptr, nullptr);
    getsysinfo_s = arg_lit0("s", nullptr, nullptr);
    getsysinfo_w = arg_lit0("w", nullptr, nullptr);
    getsysinfo_A = arg_lit0("A", nullptr, nullptr);
    getsysinfo_end = arg_end(20);
    return toskel_platform::NewTable({getsysinfo_d, getsysinfo_r, getsysinfo_c, getsysinfo_4, getsysinfo_6,
                                      getsysinfo_s, getsysinfo_w, getsysinfo_A, getsysinfo_end});
}

void ToskelGetsysinfoUninit(void **table) {
    toskel_platform::FreeTable(table, {getsysinfo_d, getsysinfo_r, getsysinfo_c, getsysinfo_4, getsysinfo_6,
                                       getsysinfo_s, getsysinfo_w, getsysinfo_A, getsysinfo_end});
    getsysinfo_d = getsysinfo_r = getsysinfo_c = getsysinfo_4 = getsysinfo_6 = nullptr;
    getsysinfo_s = getsysinfo_w = getsysinfo_A = nullptr;
    getsysinfo_end = nullptr;
}

int ToskelGetsysinfo(ExecutionContext *ctx, int argc, char **argv) {
    if (ctx == nullptr || argv == nullptr) {
        TRACE_ASSERT(kModule);
        return 2;
    }
    toskel_platform::OptionTable table(ToskelGetsysinfoInit, ToskelGetsysinfoUninit);
    if (int rc = table.Parse(argc, argv); rc != 0) {
        return rc;
    }
    uint32_t opts = 0;
    opts |= getsysinfo_d->count > 0 ? kOptD : 0;
    opts |= getsysinfo_r->count > 0 ? kOptR : 0;
    opts |= getsysinfo_c->count > 0 ? kOptC : 0;
    opts |= getsysinfo_4->count > 0 ? kOpt4 : 0;
    opts |= getsysinfo_6->count > 0 ? kOpt6 : 0;
    opts |= getsysinfo_s->count > 0 ? kOptS : 0;
    opts |= getsysinfo_w->count > 0 ? kOptW : 0;
    opts |= getsysinfo_A->count > 0 ? kOptA : 0;
    if (opts == 0 || opts == kOptA) {
        opts |= kOptSections;
    }
    uint8_t sections = 0;
    sections |= (opts & (kOptD | kOptR)) != 0 ? SYSINFO_SECTION_QEL : 0;
    sections |= (opts & 0x08) != 0 ? SYSINFO_SECTION_SYSTEM : 0;
    sections |= (opts & kOptW) != 0 ? SYSINFO_SECTION_WATCHDOG : 0;
    sections |= (opts & kOptC) != 0 ? SYSINFO_SECTION_COMMON : 0;
    sections |= (opts & kOpt4) != 0 ? SYSINFO_SECTION_IPV4 : 0;
    sections |= (opts & kOpt6) != 0 ? SYSINFO_SECTION_IPV6 : 0;
    sections |= (opts & 0x100) != 0 ? SYSINFO_SECTION_NICMAC : 0;
    return ToskelShowSysinfo(ctx, sections, (opts & kOptA) != 0);
}

int ToskelGetsysinfoHelp(ExecutionContext *) {
    ToskelPrint("getsysinfo -- %s", "display general QEL and system information");
    ToskelPrint("%s", "\nUsage:\n");
    ToskelPrint("%s", "toskel getsysinfo [-d] [-c] [-4] [-6] [-s] [-w] [-A]\n");
    ToskelPrint("%s", "-d : show QEL information");
    ToskelPrint("%s", "-c : show Common settings");
    ToskelPrint("%s", "-4 : show IPv4 settings");
    ToskelPrint("%s", "-6 : show IPv6 settings");
    ToskelPrint("%s", "-s : show system information");
    ToskelPrint("%s", "-w : show watchdog information");
    ToskelPrint("%s", "-A : do not show headers or labels\n");
    return 0;
}
