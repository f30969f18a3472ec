/* The service classes and OEM_ZORV_Security: class tables, the common port and time-out validator, the maps. */
#include <string>

#include <gtest/gtest.h>

#include "me_services.h"
#include "netsec_test.h"

namespace {

using netsec_test::NetSecTest;
using settings_doubles::state;

class ServicesTest : public NetSecTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NetSecTest::SetUp());
        state.values["WebserverGetHttpPortNumber"] = "80";
        state.values["WebserverGetHttpsPortNumber"] = "443";
        state.values["TelnetGetPortNumber"] = "23";
        state.values["SshGetPortNumber"] = "22";
        state.values["ConsredGetKMPortNumber"] = "5900";
        state.values["ConsredGetVideoPortNumber"] = "5901";
    }
};

TEST_F(ServicesTest, ClassTables) {
    const struct {
        const char *cls, *property, *description;
    } rows[] = {
        {"OEM_ZORV_Webserver", "Enabled", "10|"},
        {"OEM_ZORV_Webserver", "MaxSessions", "2|Read=1;Min=0;Max=4"},
        {"OEM_ZORV_Webserver", "IdleTimeout", "4|Min=60;Max=10800"},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "4|Max=65535"},
        {"OEM_ZORV_Telnet", "IdleTimeout", "4|Min=0;Max=10800"},
        {"OEM_ZORV_Telnet", "PortNumber", "4|Min=1;Max=65535"},
        {"OEM_ZORV_Telnet", "7fBackspaceEnabled", "10|"},
        {"OEM_ZORV_SSH", "MaxSessions", "0|Read=1;Min=0;Max=4"},
        {"OEM_ZORV_SSH", "7fBackspaceEnabled", "-"},
        {"OEM_ZORV_SMCLP", "MaxSessions", "2|Read=1"},
        {"OEM_ZORV_SMCLP", "IdleTimeout", "4|"},
        {"OEM_ZORV_Toskel", "ActiveSessions", "6|Read=1;Min=0;Max=4"},
        {"OEM_ZORV_Toskel", "IdleTimeout", "6|Min=10;Max=1920"},
        {"OEM_ZORV_Security", "IpRangeMask", "14|"},
        {"OEM_ZORV_Security", "IpBlockFailCount", "2|Min=2;Max=16"},
        {"OEM_ZORV_Security", "IpBlockPenaltyTime", "4|Min=10;Max=65535"},
    };
    for (const auto &r : rows) {
        CIM_STATUS s = 99;
        Get(r.cls, "Enabled", &s); /* registers the class on first use */
        EXPECT_EQ(Describe(r.cls, r.property), r.description) << r.cls << "." << r.property;
    }
}

TEST_F(ServicesTest, PortsAndTimeoutsAreCheckedBeforeTheSetter) {
    struct Case {
        const char *cls, *property, *value;
        CIM_STATUS want;
    };
    const Case cases[] = {
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "23", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "0", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "65535", 0},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "8443", 0},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "443", 0}, /* its own port */
        {"OEM_ZORV_Webserver", "HttpPortNumber", "0x1bb", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_SSH", "PortNumber", "080", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_SSH", "PortNumber", "2222", 0},
        {"OEM_ZORV_Telnet", "PortNumber", "22", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Telnet", "PortNumber", "5901", CIM_STATUS_ALREADY_EXISTS}, /* the video port */
        {"OEM_ZORV_Telnet", "PortNumber", "0", CIM_STATUS_INVALID_PARAMETER}, /* Min 1 */
        {"OEM_ZORV_Webserver", "IdleTimeout", "59", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Webserver", "IdleTimeout", "60", 0},
        {"OEM_ZORV_Webserver", "IdleTimeout", "10800", 0},
        {"OEM_ZORV_Webserver", "IdleTimeout", "10801", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Webserver", "IdleTimeout", "0", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Toskel", "IdleTimeout", "9", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Toskel", "IdleTimeout", "10", 0},
        {"OEM_ZORV_Toskel", "IdleTimeout", "1920", 0},
        {"OEM_ZORV_Toskel", "IdleTimeout", "1921", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Telnet", "IdleTimeout", "30", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Telnet", "IdleTimeout", "0", 0},
        {"OEM_ZORV_SSH", "IdleTimeout", "60", 0},
        {"OEM_ZORV_SSH", "IdleTimeout", "10801", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_SSH", "MaxSessions", "9", 0}, /* string-typed: its bounds do not apply */
        {"OEM_ZORV_Security", "IpBlockFailCount", "1", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Security", "IpBlockFailCount", "2", 0},
        {"OEM_ZORV_Security", "IpBlockFailCount", "16", 0},
        {"OEM_ZORV_Security", "IpBlockFailCount", "17", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Security", "IpRangeAddress", "192.168.0.300", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Security", "IpRangeMask", "255.255.255.0", 0},
        {"OEM_ZORV_SMCLP", "Enabled", "2", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_SMCLP", "Enabled", "1", 0},
        {"OEM_ZORV_SMCLP", "IdleTimeout", "5", 0}, /* no validator, no limits */
    };
    for (const Case &c : cases) {
        settings_doubles::ClearCalls();
        EXPECT_EQ(Set(c.cls, c.property, c.value), c.want) << c.cls << "." << c.property << "=" << c.value;
        bool setterRan = false;
        for (const std::string &call : state.calls) {
            setterRan = setterRan || call.find('=') != std::string::npos;
        }
        EXPECT_EQ(setterRan, c.want == 0) << c.cls << "." << c.property << "=" << c.value;
    }
    EXPECT_EQ(state.values["WebserverGetHttpsPortNumber"], "443") << "getters and setters are separate doubles";
    EXPECT_EQ(state.values["WebserverSetHttpsPortNumber"], "443");
}

TEST_F(ServicesTest, InstancesAndReadOnlyRows) {
    state.values["ToskelEnabled"] = "1";
    state.values["ToskelGetMaxConnections"] = "4";
    state.values["ToskelGetIdleTimeout"] = "300";
    state.failing["ToskelGetActiveConnections"] = 2;
    CIM_STATUS s = 99;
    Instance("OEM_ZORV_Toskel", nullptr, &s);
    EXPECT_EQ(s, CIM_STATUS_FAILED) << "the active-session getter always fails";
    EXPECT_EQ(Instance("OEM_ZORV_Toskel", "Enabled,MaxSessions,IdleTimeout", &s),
              "Enabled=1;MaxSessions=4;IdleTimeout=300;");
    EXPECT_EQ(s, 0u);

    state.values["WebserverEnabled"] = "1";
    state.values["WebserverGetMaxConnections"] = "4";
    state.values["WebserverGetActiveConnections"] = "1";
    state.values["WebserverGetIdleTimeout"] = "1800";
    EXPECT_EQ(Instance("OEM_ZORV_Webserver", nullptr, &s),
              "Enabled=1;MaxSessions=4;ActiveSessions=1;IdleTimeout=1800;HttpPortNumber=80;HttpsPortNumber=443;");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Set("OEM_ZORV_Webserver", "ActiveSessions", "2"), CIM_STATUS_NOT_SUPPORTED) << "no setter";
    EXPECT_EQ(Get("OEM_ZORV_SMCLP", "MaxSessions", &s), "");
    EXPECT_EQ(s, 0u);
}

} // namespace
