/* OEM_ZORV_System and OEM_ZORV_ServerInfo: class tables, the read-only view, the power methods. */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "me_serverinfo.h"
#include "settings_doubles.h"

namespace {

using settings_doubles::ProviderTest;
using settings_doubles::state;

constexpr const char *kSystem = "OEM_ZORV_System";
constexpr const char *kServerInfo = "OEM_ZORV_ServerInfo";

class SystemTest : public ProviderTest {};

TEST_F(SystemTest, ClassTables) {
    const char *rows[][2] = {
        {"Description", "0|Read=1"},    {"Reseller", "0|Read=1"}, {"BiosVersion", "0|Read=1"},
        {"PowerStatus", "0|Read=1"},    {"Quorvel", "0|Read=1"},  {"FennixSvcCode", "0|Read=1"},
        {"HostName", "0|Read=1"},       {"OSName", "0|Read=1"},   {"NumberOfNics", "2|Read=1"},
        {"Oem", "10|Read=1"},           {"Eth1Mac", "10|Read=1"}, {"iSCSI1", "10|Read=1"},
        {"Eth2Mac", "10|Read=1"},       {"iSCSI2", "10|Read=1"},  {"Eth3Mac", "10|Read=1"},
        {"iSCSI3", "10|Read=1"},        {"Eth4Mac", "10|Read=1"}, {"iSCSI4", "10|Read=1"},
        {"SystemRevision", "2|Read=1"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Describe(kSystem, r[0]), r[1]) << r[0];
    }
    EXPECT_EQ(Describe(kServerInfo, "ServerBootDevice"),
              "0|Values=No-Override,PXE,HDD,CD-DVD,BIOS,VFDD,VCD-DVD,ISCSI,MIRRIN,FDD,SD");
    EXPECT_EQ(Describe(kServerInfo, "ServerBootOnce"), "10|");
}

TEST_F(SystemTest, ReadOnlyViewThroughTheMap) {
    state.values["SystemGetPowerStatus"] = "ON";
    state.values["SystemGetEth1Mac"] = "00:11:22:33:44:55";
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(kSystem, "PowerStatus", &s), "ON");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Get(kSystem, "Eth1Mac", &s), "00:11:22:33:44:55");
    EXPECT_EQ(s, 0u);
    /* the stubs always fail */
    state.failing["SystemGetNumNics"] = SYSCORE_NOT_SUPPORTED;
    state.failing["SystemGetOemStatus"] = SYSCORE_NOT_SUPPORTED;
    Get(kSystem, "NumberOfNics", &s);
    EXPECT_EQ(s, CIM_STATUS_FAILED);
    /* nothing can be set: the boolean type refuses a MAC text, and no row has a setter */
    EXPECT_EQ(Set(kSystem, "Eth1Mac", "00:11:22:33:44:55"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(kSystem, "PowerStatus", "OFF"), CIM_STATUS_NOT_SUPPORTED);

    /* An unfiltered instance stops at the first failing getter; the identifier is read before the service code. */
    alignas(InstanceBuffer) char buf[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(buf, sizeof(buf));
    settings_doubles::ClearCalls();
    EXPECT_EQ(om->ObjMgrGetInstance(h, kSystem, nullptr, inst), CIM_STATUS_FAILED);
    EXPECT_EQ(Names(inst), "Description,Reseller,BiosVersion,PowerStatus,Quorvel,FennixSvcCode,HostName,OSName");
    ASSERT_GE(state.calls.size(), 6u);
    std::vector<std::string> reads(state.calls.begin(), state.calls.begin() + 6);
    EXPECT_EQ(reads[4], "SystemGetQuorvel");
    EXPECT_EQ(reads[5], "SystemGetFenxSvcCode");
    ASSERT_EQ(om->ObjMgrGetInstance(h, kSystem, "PowerStatus,Eth1Mac,iSCSI4", inst), 0u);
    EXPECT_EQ(Names(inst), "PowerStatus,Eth1Mac,iSCSI4");
}

TEST_F(SystemTest, PowerMethods) {
    struct Case {
        uint32_t rights;
        const char *method;
        const char *in;
        uint32_t result; /* what the chassis operation answers */
        CIM_STATUS want;
        std::vector<std::string> operations;
    };
    const Case cases[] = {
        {0x10, "Reset", nullptr, 0, 0, {"SystemReboot 0"}},
        {0x10, "Reset", "PowerCycle", 0, 0, {"SystemReboot 1"}},
        {0x10, "Reset", "Mode=PowerCycle", 0, 0, {"SystemReboot 1"}},
        {0x10, "Reset", "Mode=1", 0, 0, {}},
        {0x10, "Stop", nullptr, 0, 0, {"SystemShutdown"}},
        {0x10, "Start", nullptr, 0, 0, {"SystemStart"}},
        {0x10, "Start", nullptr, SYSCORE_CONTROLLER_FAILED, CIM_STATUS_FAILED, {"SystemStart"}},
        {0x10, "Halt", nullptr, 0, CIM_STATUS_NOT_SUPPORTED, {}},
        {0xEF, "Reset", nullptr, 0, CIM_STATUS_ACCESS_DENIED, {}},
        {0xEF, "Halt", nullptr, 0, CIM_STATUS_ACCESS_DENIED, {}},
    };
    for (const Case &c : cases) {
        AuthContext rights = {c.rights, 0, 1};
        ASSERT_EQ(om->ObjMgrSetAuthContext(h, &rights), 0u);
        settings_doubles::Reset();
        state.results["SystemReboot"] = c.result;
        state.results["SystemStart"] = c.result;
        uint32_t methodStatus = 77;
        EXPECT_EQ(om->ObjMgrInvokeMethod(h, kSystem, c.method, c.in, 0, nullptr, &methodStatus), c.want)
            << c.method << " " << (c.in != nullptr ? c.in : "");
        EXPECT_EQ(methodStatus, 0u);
        EXPECT_EQ(state.calls, c.operations) << c.method;
    }
}

TEST_F(SystemTest, ServerInfoChecksTypesOnlyAndHasNoMethods) {
    /* The boot-once switch is boolean: "yes" never reaches the setter. */
    EXPECT_EQ(Set(kServerInfo, "ServerBootOnce", "yes"), CIM_STATUS_INVALID_PARAMETER);
    /* bound to the boot-device setter, which fails here without a controller */
    EXPECT_EQ(Set(kServerInfo, "ServerBootDevice", "PXE"), CIM_STATUS_FAILED);
    uint32_t methodStatus = 77;
    EXPECT_EQ(om->ObjMgrInvokeMethod(h, kServerInfo, "Reset", nullptr, 0, nullptr, &methodStatus),
              CIM_STATUS_NOT_SUPPORTED);

    struct Case {
        const char *property;
        const char *value;
        CIM_STATUS want;
    };
    const Case cases[] = {
        {"ServerBootDevice", "sd", 0},      {"ServerBootDevice", "16", 0},
        {"ServerBootDevice", "0x0b", 0},    {"ServerBootDevice", "3", CIM_STATUS_INVALID_PARAMETER},
        {"ServerBootDevice", "vcd-dvd", 0}, {"ServerBootDevice", "floppy", CIM_STATUS_INVALID_PARAMETER},
        {"ServerBootOnce", "anything", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MeServerInfoPropertyValidate(nullptr, kServerInfo, c.property, c.value), c.want) << c.value;
    }
    EXPECT_EQ(MeServerInfoPropertyValidate(nullptr, kServerInfo, "ServerBootDevice", nullptr),
              CIM_STATUS_INVALID_PARAMETER);
}

} // namespace
