/* OEM_ZORV_IPv6LanNetworking and OEM_ZORV_IPv6URL: class tables, map, validator and the missing instance slots. */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "me_ipv6.h"
#include "netsec_test.h"
#include "oem_class_defs.h"

namespace {

using netsec_test::NetSecTest;
using settings_doubles::state;

constexpr const char *kIPv6 = "OEM_ZORV_IPv6LanNetworking";
constexpr const char *kURL = "OEM_ZORV_IPv6URL";

class IPv6Test : public NetSecTest {};

TEST_F(IPv6Test, ClassTableAndMapLineUp) {
    /* 39 class rows; the map holds the same rows in the same order less NumberOfExtendedIP. */
    size_t classRows = 0;
    while (oemIPv6ClassPropertyTable[classRows].name != nullptr) {
        ++classRows;
    }
    ASSERT_EQ(classRows, 39u);
    EXPECT_STREQ(oemIPv6ClassPropertyTable[13].name, "ExtAddr3PrefixLength");
    EXPECT_STREQ(oemIPv6ClassPropertyTable[38].name, "ExtendedAddress15");
    size_t m = 0;
    for (size_t c = 0; c < classRows; ++c) {
        if (std::strcmp(oemIPv6ClassPropertyTable[c].name, "NumberOfExtendedIP") == 0) {
            continue;
        }
        ASSERT_NE(oemIpv6PropertyTable[m].name, nullptr);
        EXPECT_STREQ(oemIpv6PropertyTable[m].name, oemIPv6ClassPropertyTable[c].name);
        EXPECT_NE(oemIpv6PropertyTable[m].getter, nullptr) << oemIpv6PropertyTable[m].name;
        ++m;
    }
    EXPECT_EQ(oemIpv6PropertyTable[m].name, nullptr);
    EXPECT_EQ(m, 38u);

    CIM_STATUS s = 99;
    Get("OEM_ZORV_IPv6LanNetworking", "Enabled", &s);
    ASSERT_EQ(s, 0u);
    const struct {
        const char *property, *description;
    } rows[] = {
        {"Enabled", "10|"},
        {"Address", "0|MaxLen=40"},
        {"PrefixLen", "6|Min=1;Max=128"},
        {"LinkLocalAddress", "0|Read=1;MaxLen=40"},
        {"ExtAddr2PrefixLength", "10|Read=1;MaxLen=1"},
        {"LinkLocalPrefixLength", "0|Read=1;Min=1;Max=128"},
        {"NumberOfExtendedIP", "0|Read=1;Min=1;Max=255"},
        {"ExtAddr15PrefixLength", "0|Read=1;Min=1;Max=128"},
        {"ExtendedAddress15", "0|Read=1;MaxLen=40"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Describe(kIPv6, r.property), r.description) << r.property;
    }
    Get("OEM_ZORV_IPv6URL", "URL", &s);
    EXPECT_EQ(Describe(kURL, "URL"), "0|Read=1;MaxLen=80");
}

TEST_F(IPv6Test, SetValidatesAddressesBeforeTheSetter) {
    struct Case {
        const char *property, *value;
        CIM_STATUS want;
        const char *setter; /* the setter that must have run, or nullptr */
    };
    const Case cases[] = {
        {"Address", "::", 0, "IPv6SetIPAddress"},
        {"Address", "2001:db8::10", 0, "IPv6SetIPAddress"},
        {"Address", "2001:db8::zz", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Address", "", 0, "IPv6SetIPAddress"}, /* what the getter reports for no address */
        {"Gateway", "a", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Gateway", "fe80::1-2", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Gateway", "xy", 0, "IPv6SetIPGateway"}, /* no address check beyond these two */
        {"Gateway", "", 0, "IPv6SetIPGateway"},
        {"DnsServer1", "::", 0, "IPv6SetDnsSr1Address"},
        {"DnsServer1", "", 0, "IPv6SetDnsSr1Address"},
        {"DnsServer2", " ", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"DnsServer1", "1.2.3.4", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"DnsServer2", "2001:db8::53", 0, "IPv6SetDnsSr2Address"},
        {"DnsServer2", "dns.example", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"PrefixLen", "0", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"PrefixLen", "129", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"PrefixLen", "64", 0, "IPv6SetPrefixLen"},
        {"Enabled", "2", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"AutoDns", "1", 0, "IPv6SetAutoDns"},
        /* Read-only rows have no setter. */
        {"LinkLocalAddress", "fe80::1", CIM_STATUS_NOT_SUPPORTED, nullptr},
        {"ExtAddr7PrefixLength", "64", CIM_STATUS_NOT_SUPPORTED, nullptr},
    };
    for (const Case &c : cases) {
        settings_doubles::ClearCalls();
        EXPECT_EQ(Set(kIPv6, c.property, c.value), c.want) << c.property << "=" << c.value;
        if (c.setter != nullptr) {
            ASSERT_EQ(state.calls.size(), 1u) << c.property;
            EXPECT_EQ(state.calls[0], std::string(c.setter) + "=" + c.value);
        } else {
            EXPECT_TRUE(state.calls.empty()) << c.property << "=" << c.value << ": " << state.calls[0];
        }
    }
    /* A failing setter comes back as 1. */
    state.failing["IPv6SetIPAddress"] = 11;
    EXPECT_EQ(Set(kIPv6, "Address", "2001:db8::10"), CIM_STATUS_FAILED);
}

TEST_F(IPv6Test, GetsByPropertyOnly) {
    state.values["IPv6GetExtAddr9"] = "2001:db8::9";
    state.values["IPv6GetExtAddr9PrefixLen"] = "64";
    state.values["IPv6URLGet"] = "https://[2001:db8::10]:443";
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(kIPv6, "ExtendedAddress9", &s), "2001:db8::9");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Get(kIPv6, "ExtAddr9PrefixLength", &s), "64");
    EXPECT_EQ(Get(kURL, "URL", &s), "https://[2001:db8::10]:443");
    EXPECT_EQ(s, 0u);
    Get(kIPv6, "NumberOfExtendedIP", &s);
    EXPECT_EQ(s, CIM_STATUS_NOT_FOUND) << "a class property without a map row";
    state.failing["IPv6GetLinkAddress"] = 11;
    Get(kIPv6, "LinkLocalAddress", &s);
    EXPECT_EQ(s, CIM_STATUS_FAILED);
    /* The URL's setter is bound: the provider accepts a set (the commands treat it as read-only). */
    EXPECT_EQ(Set(kURL, "URL", "https://[2001:db8::1]"), 0u);
    EXPECT_EQ(state.values["IPv6URLGet"], "https://[2001:db8::10]:443");
    EXPECT_EQ(state.values["IPv6URLSet"], "https://[2001:db8::1]");

    /* No instance operation. */
    for (const char *cls : {kIPv6, kURL}) {
        Instance(cls, nullptr, &s);
        EXPECT_EQ(s, CIM_STATUS_NOT_SUPPORTED) << cls;
        EXPECT_EQ(om->ObjMgrModifyInstance(h, cls, "URL=x"), CIM_STATUS_NOT_SUPPORTED) << cls;
    }
}

} // namespace
