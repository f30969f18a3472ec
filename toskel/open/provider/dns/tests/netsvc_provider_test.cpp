/* OEM_ZORV_DNS, OEM_ZORV_SNMP, OEM_ZORV_SMTP and OEM_ZORV_RemoteSyslog through the client interface. */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "me_dns.h"
#include "me_smtp.h"
#include "settings_doubles.h"

namespace {

using settings_doubles::ProviderTest;
using settings_doubles::state;

class NetServiceTest : public ProviderTest {};

TEST_F(NetServiceTest, ClassTables) {
    struct Row {
        const char *cls;
        const char *property;
        const char *description;
    };
    const Row rows[] = {
        {"OEM_ZORV_DNS", "Enabled", "10|"},
        {"OEM_ZORV_DNS", "DhcpEnabled", "10|"},
        {"OEM_ZORV_DNS", "Server1", "14|"},
        {"OEM_ZORV_DNS", "Server2", "14|"},
        {"OEM_ZORV_DNS", "QelName", "0|MaxLen=63"},
        {"OEM_ZORV_DNS", "DomainNameDhcp", "10|"},
        {"OEM_ZORV_DNS", "DomainName", "0|MaxLen=254"},
        {"OEM_ZORV_SNMP", "Enabled", "10|"},
        {"OEM_ZORV_SNMP", "CommunityName", "0|MaxLen=31"},
        {"OEM_ZORV_SMTP", "ServerIpAddress", "0|MaxLen=256"},
        {"OEM_ZORV_RemoteSyslog", "Enabled", "10|MaxLen=1"},
        {"OEM_ZORV_RemoteSyslog", "Port", "0|Min=1;Max=65535"},
        {"OEM_ZORV_RemoteSyslog", "Server 1", "0|MaxLen=512"},
        {"OEM_ZORV_RemoteSyslog", "Server 2", "0|MaxLen=512"},
        {"OEM_ZORV_RemoteSyslog", "Server 3", "0|MaxLen=512"},
        {"OEM_ZORV_RemoteSyslog", "Server1", "-"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(Describe(r.cls, r.property), r.description) << r.cls << "." << r.property;
    }
}

TEST_F(NetServiceTest, SetChecksValuesBeforeTheSetter) {
    struct Case {
        const char *cls;
        const char *property;
        std::string value;
        CIM_STATUS want;
    };
    const Case cases[] = {
        {"OEM_ZORV_DNS", "Server1", "0.0.0.0", 0},
        {"OEM_ZORV_DNS", "Server1", "127.0.0.1", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "Server2", "0.1.2.3", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "Server2", "224.1.1.1", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "Server2", "192.168.0.6", 0},
        {"OEM_ZORV_DNS", "QelName", "", 0},
        {"OEM_ZORV_DNS", "QelName", "qel-01", 0},
        {"OEM_ZORV_DNS", "QelName", "-qel", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "QelName", "qel_01", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "QelName", "qel.lab", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "QelName", std::string(63, 'q'), 0},
        {"OEM_ZORV_DNS", "QelName", std::string(64, 'q'), CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "DomainName", "", 0},
        {"OEM_ZORV_DNS", "DomainName", "lab.example", 0},
        {"OEM_ZORV_DNS", "DomainName", ".lab", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "DomainName", "lab example", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_DNS", "Enabled", "2", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_SNMP", "CommunityName", std::string(31, 'c'), 0},
        {"OEM_ZORV_SNMP", "CommunityName", std::string(32, 'c'), CIM_STATUS_INVALID_PARAMETER},
        /* SMTP values meet only their length limit and the setter's own checks. */
        {"OEM_ZORV_SMTP", "ServerIpAddress", "not a host!", 0},
        {"OEM_ZORV_SMTP", "ServerIpAddress", std::string(257, 's'), CIM_STATUS_INVALID_PARAMETER},
        /* The port is a string: its bounds are the setter's. */
        {"OEM_ZORV_RemoteSyslog", "Port", "0", 0},
        {"OEM_ZORV_RemoteSyslog", "Server 1", std::string(512, 'h'), 0},
        {"OEM_ZORV_RemoteSyslog", "Server 1", std::string(513, 'h'), CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_RemoteSyslog", "Enabled", "1", 0},
    };
    for (const Case &c : cases) {
        settings_doubles::Reset();
        EXPECT_EQ(Set(c.cls, c.property, c.value.c_str()), c.want) << c.cls << "." << c.property << "=" << c.value;
        EXPECT_EQ(state.calls.size(), c.want == 0 ? 1u : 0u) << c.cls << "." << c.property << "=" << c.value;
    }
}

TEST_F(NetServiceTest, MapsBindTheAccessors) {
    struct Case {
        const char *cls;
        const char *property;
        const char *getter;
        const char *setter;
    };
    const Case cases[] = {
        {"OEM_ZORV_DNS", "Enabled", "DnsEnabled", "DnsEnable"},
        {"OEM_ZORV_DNS", "DhcpEnabled", "DnsFromDhcp", "DnsEnableDhcp"},
        {"OEM_ZORV_DNS", "Server1", "DnsGetPrimaryServerAddress", "DnsSetPrimaryServerAddress"},
        {"OEM_ZORV_DNS", "Server2", "DnsGetSecondaryServerAddress", "DnsSetSecondaryServerAddress"},
        {"OEM_ZORV_DNS", "QelName", "DnsGetQelName", "DnsSetQelName"},
        {"OEM_ZORV_DNS", "DomainNameDhcp", "DnsDomainNameFromDhcp", "DnsDomainNameEnableDhcp"},
        {"OEM_ZORV_DNS", "DomainName", "DnsGetDomainName", "DnsSetDomainName"},
        {"OEM_ZORV_SNMP", "Enabled", "SnmpIsEnabled", "SnmpEnable"},
        {"OEM_ZORV_SNMP", "CommunityName", "SnmpGetCommunityNameForGet", "SnmpSetCommunityNameForGet"},
        {"OEM_ZORV_SMTP", "ServerIpAddress", "SmtpGetServerIpAddress", "SmtpSetServerIpAddress"},
        {"OEM_ZORV_RemoteSyslog", "Enabled", "RemoteSysLogGetEnable", "RemoteSysLogSetEnable"},
        {"OEM_ZORV_RemoteSyslog", "Port", "RemoteSysLogGetPortNumber", "RemoteSysLogSetPortNumber"},
        {"OEM_ZORV_RemoteSyslog", "Server 1", "RemoteSysLogGetServer1", "RemoteSysLogSetServer1"},
        {"OEM_ZORV_RemoteSyslog", "Server 2", "RemoteSysLogGetServer2", "RemoteSysLogSetServer2"},
        {"OEM_ZORV_RemoteSyslog", "Server 3", "RemoteSysLogGetServer3", "RemoteSysLogSetServer3"},
    };
    const char *value = "1";
    for (const Case &c : cases) {
        settings_doubles::Reset();
        state.values[c.getter] = "stored";
        CIM_STATUS s = 99;
        EXPECT_EQ(Get(c.cls, c.property, &s), "stored") << c.property;
        EXPECT_EQ(s, 0u);
        /* a value every one of these properties accepts */
        value = std::string(c.property).find("Server") != std::string::npos ? "192.168.0.7" : "1";
        EXPECT_EQ(Set(c.cls, c.property, value), 0u) << c.property;
        EXPECT_EQ(state.values[c.setter], value) << c.property;
        state.failing[c.getter] = SYSCORE_CONTROLLER_FAILED;
        Get(c.cls, c.property, &s);
        EXPECT_EQ(s, CIM_STATUS_FAILED) << c.property;
    }
}

TEST_F(NetServiceTest, InstancesAndMethods) {
    state.values["SnmpIsEnabled"] = "1";
    state.values["SnmpGetCommunityNameForGet"] = "tavern";
    alignas(InstanceBuffer) char buf[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(buf, sizeof(buf));
    ASSERT_EQ(om->ObjMgrGetInstance(h, "OEM_ZORV_SNMP", nullptr, inst), 0u);
    EXPECT_EQ(Names(inst), "Enabled,CommunityName");
    /* The syslog class is read and written one property at a time. */
    EXPECT_EQ(om->ObjMgrGetInstance(h, "OEM_ZORV_RemoteSyslog", nullptr, inst), CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_RemoteSyslog", "Port=514"), CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_DNS", "Server1=10.0.0.1,QelName=qel"), 0u);
    EXPECT_EQ(state.values["DnsSetPrimaryServerAddress"], "10.0.0.1");
    EXPECT_EQ(state.values["DnsSetQelName"], "qel");
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_DNS", "QelName=q_l"), CIM_STATUS_INVALID_PARAMETER);

    struct Case {
        const char *cls;
        const char *method;
        CIM_STATUS want;
        const char *operation; /* the controller operation that runs, or nullptr */
    };
    const Case cases[] = {
        {"OEM_ZORV_SNMP", "Reset", 0, nullptr},
        {"OEM_ZORV_SNMP", "Start", 0, nullptr},
        {"OEM_ZORV_SNMP", "Stop", 0, nullptr},
        {"OEM_ZORV_SNMP", "Restart", CIM_STATUS_NOT_SUPPORTED, nullptr},
        /* methods on the DNS class are the controller's */
        {"OEM_ZORV_DNS", "Reset", 0, "QelReset"},
        {"OEM_ZORV_DNS", "Start", CIM_STATUS_NOT_SUPPORTED, nullptr},
        {"OEM_ZORV_SMTP", "Reset", CIM_STATUS_NOT_SUPPORTED, nullptr},
    };
    for (const Case &c : cases) {
        settings_doubles::ClearCalls();
        uint32_t methodStatus = 77;
        EXPECT_EQ(om->ObjMgrInvokeMethod(h, c.cls, c.method, nullptr, 0, nullptr, &methodStatus), c.want)
            << c.cls << " " << c.method;
        EXPECT_EQ(methodStatus, 0u);
        EXPECT_EQ(state.calls,
                  c.operation == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.operation})
            << c.cls << " " << c.method;
    }
}

TEST_F(NetServiceTest, ValidatorsThatNoRecordHolds) {
    uint32_t methodStatus = 9;
    EXPECT_EQ(MeDnsInvokeMethod(nullptr, "OEM_ZORV_DNS", "Stop", nullptr, 0, nullptr, &methodStatus), 0u);
    EXPECT_EQ(methodStatus, 0u);
    EXPECT_EQ(MeDnsInvokeMethod(nullptr, "OEM_ZORV_DNS", "Reset", nullptr, 0, nullptr, nullptr),
              CIM_STATUS_INVALID_PARAMETER);
    struct Case {
        const char *cls;
        const char *property;
        const char *value;
        CIM_STATUS want;
    };
    const Case cases[] = {
        {"OEM_ZORV_SMTP", "ServerIpAddress", "10.0.0.1", 0},
        {"OEM_ZORV_SMTP", "ServerIpAddress", "mail.lab", 0},
        {"OEM_ZORV_SMTP", "ServerIpAddress", "mail lab", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_SMTP", "Other", "mail lab", 0},
        {"OEM_ZORV_DNS", "ServerIpAddress", "10.0.0.1", CIM_STATUS_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MeSmtpPropertyValidate(nullptr, c.cls, c.property, c.value, nullptr), c.want) << c.value;
    }
}

} // namespace
