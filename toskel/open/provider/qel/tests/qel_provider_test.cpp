/* OEM_ZORV_QEL: class table, the controller time and the controller's methods. */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "me_qel.h"
#include "settings_doubles.h"
#include "syscore_qelsession.h"

namespace {

using settings_doubles::ProviderTest;
using settings_doubles::state;

constexpr const char *kQel = "OEM_ZORV_QEL";

class QelTest : public ProviderTest {
protected:
    struct Call {
        CIM_STATUS status;
        uint32_t methodStatus;
        std::string out;
    };
    Call Invoke(const char *method, const char *in, uint32_t outLen = 300, bool withOut = true) {
        std::string out(outLen + 1, '\0');
        Call c{};
        c.methodStatus = 77;
        c.status = om->ObjMgrInvokeMethod(h, kQel, method, in, outLen, withOut ? out.data() : nullptr, &c.methodStatus);
        c.out = out.c_str();
        return c;
    }
};

TEST_F(QelTest, ClassTable) {
    const char *rows[][2] = {
        {"Name", "0|Read=1;MaxLen=15"},
        {"Description", "0|Read=1;MaxLen=255"},
        {"ProductInfo", "0|Read=1;MaxLen=63"},
        {"HardwareVersion", "0|Read=1"},
        {"FirmwareVersion", "0|Read=1;MaxLen=16"},
        {"BuildVersion", "0|Read=1;MaxLen=16"},
        {"FirmwareUpdated", "0|Read=1"},
        {"QelTime", "0|Read=1"},
        {"QelType", "6|Read=1;ValueMap=5,6,7;Values=Tirn 4,Tirn 5,Tirn M/C"},
        {"TftpEnabled", "10|"},
        {"TftpIpAddress", "14|"},
        {"TftpPath", "0|"},
        {"TimezoneOffset", "7|Min=-720;Max=780"},
        {"DaylightOffset", "2|Min=0;Max=60"},
        {"AsrEnabled", "10|"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Describe(kQel, r[0]), r[1]) << r[0];
    }
    /* The signed range: -720 passes, -721 does not; the setter gets the normalised number. */
    EXPECT_EQ(Set(kQel, "TimezoneOffset", "-720"), 0u);
    EXPECT_EQ(Set(kQel, "TimezoneOffset", "-721"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(kQel, "DaylightOffset", "0x3c"), 0u);
    EXPECT_EQ(state.values["QelSetDaylightSavingsOffset"], "60");
    EXPECT_EQ(Set(kQel, "Name", "x"), CIM_STATUS_NOT_SUPPORTED);
}

TEST_F(QelTest, ControllerTimeReadsAsUtcCalendarText) {
    struct Case {
        const char *seconds;
        uint16_t len;
        CIM_STATUS want;
        const char *text;
    };
    const Case cases[] = {
        {"0", 26, 0, "Thu Jan  1 00:00:00 1970"},
        {"0", 25, CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"1000000000", 64, 0, "Sun Sep  9 01:46:40 2001"},
        {"4294967295", 64, 0, "Sun Feb  7 06:28:15 2106"},
    };
    for (const Case &c : cases) {
        state.values["QelGetTime"] = c.seconds;
        CIM_STATUS s = 99;
        std::string text = Get(kQel, "QelTime", &s, c.len);
        EXPECT_EQ(s, c.want) << c.seconds << " " << c.len;
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        }
    }
    state.failing["QelGetTime"] = SYSCORE_NO_MEMORY;
    CIM_STATUS s = 99;
    Get(kQel, "QelTime", &s);
    EXPECT_EQ(s, CIM_STATUS_FAILED);

    /* A whole instance carries the calendar text too. */
    state.failing.clear();
    state.values["QelGetTime"] = "0";
    alignas(InstanceBuffer) char buf[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(buf, sizeof(buf));
    ASSERT_EQ(om->ObjMgrGetInstance(h, kQel, "QelTime", inst), 0u);
    EXPECT_STREQ(om->InstanceGetPropertyValue(inst, "QelTime"), "Thu Jan  1 00:00:00 1970");
}

TEST_F(QelTest, GetQelTimeMethod) {
    state.values["QelGetTime"] = "0";
    Call c = Invoke("GetQelTime", "Format=YYYYMMDDHHMMSS");
    EXPECT_EQ(c.status, 0u);
    EXPECT_EQ(c.out, "19700101000000.000000");
    c = Invoke("GetQelTime", nullptr);
    EXPECT_EQ(c.status, 0u);
    EXPECT_EQ(c.out, "Thu Jan  1 00:00:00 1970");
    c = Invoke("GetQelTime", "Format=utc");
    EXPECT_EQ(c.status, CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(c.out, "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(Invoke("GetQelTime", nullptr, 254).status, CIM_STATUS_NOT_SUPPORTED);
    state.failing["QelGetTime"] = SYSCORE_NO_MEMORY;
    c = Invoke("GetQelTime", "Format=UTC");
    EXPECT_EQ(c.status, CIM_STATUS_FAILED);
    EXPECT_EQ(c.methodStatus, uint32_t{SYSCORE_NO_MEMORY});
}

TEST_F(QelTest, MethodsCallTheirOperation) {
    state.results["QelCloseSession.extended"] = 5;
    state.results["QelCancelFirmwareUpdate"] = 1;
    state.values["QelGetFwUpdateTftpIpAddress"] = "10.0.0.2";
    state.values["QelGetFwUpdateTftpPath"] = "stored.bin";
    struct Case {
        uint32_t rights;
        const char *method;
        const char *in;
        bool withOut;
        CIM_STATUS want;
        uint32_t methodStatus;
        std::vector<std::string> operations;
    };
    const Case cases[] = {
        {0x2, "Reset", nullptr, false, 0, 0, {"QelReset"}},
        {0x1, "Reset", nullptr, false, CIM_STATUS_ACCESS_DENIED, 0, {}},
        {0x4, "ResetConfiguration", nullptr, false, 0, 0, {"QelResetConfiguration"}},
        {0x1, "ResetConfiguration", nullptr, false, CIM_STATUS_ACCESS_DENIED, 0, {}},
        {0xFF, "CloseSsn", "User=root", false, CIM_STATUS_ACCESS_DENIED, 0, {}},
        {0x1FF, "CloseSsn", "User=root,All=1", false, 0, 5, {"QelCloseSession 2 root"}},
        {0x1FF, "CloseSsn", "SessionID=12,User=root", false, 0, 5, {"QelCloseSession 1 12"}},
        {0x1FF, "CloseSsn", "All=1", false, 0, 5, {"QelCloseSession 3 1"}},
        {0x1FF, "CloseSsn", "All=1111", false, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x1FF, "CloseSsn", nullptr, false, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x80, "TestEmail", nullptr, false, CIM_STATUS_NOT_SUPPORTED, 0, {}},
        {0x80, "TestEmail", "Index=3", false, 0, 0, {"QelTestEmail 3"}},
        {0x80, "TestTrap", "Index=0x2", false, 0, 0, {"QelTestTrap 2"}},
        {0x80, "TestTrap", "Index=300", false, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x1, "TestTrap", "Index=1", false, CIM_STATUS_ACCESS_DENIED, 0, {}},
        {0x100, "DeleteCoredump", "Any=1", false, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x100, "DeleteCoredump", nullptr, true, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x100, "DeleteCoredump", nullptr, false, 0, 0, {"QelDeleteCoredump"}},
        {0x8, "ClearAsrScreen", nullptr, false, 0, 0, {"QelClearAsrScreen"}},
        {0x100, "GetBuildLog", "x=1", true, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x100, "GetProcessInfo", nullptr, true, 0, 0, {"QelGetProcessInfo"}},
        {0x2, "InitFirmwareUpdate", nullptr, false, CIM_STATUS_NOT_SUPPORTED, 0, {}},
        {0x2, "InitFirmwareUpdate", "Type=1,SID=7", false, 0, 0, {"QelInitFirmwareUpdate"}},
        {0x2, "UpdateFirmware", "Name=x", false, CIM_STATUS_NOT_SUPPORTED, 0, {}},
        {0x2, "UpdateFirmware", "FileName=fw.bin", false, 0, 0, {"QelUpdateFirmware"}},
        {0x0, "CancelFirmwareUpdate", nullptr, false, 0, 1, {"QelCancelFirmwareUpdate"}},
        {0x0, "CancelFirmwareUpdate", "ReasonCode=abc", false, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x2, "UpdateFirmwareFromTFTP", "IpAddress=0.0.0.0,SourcePath=x", false, CIM_STATUS_INVALID_PARAMETER, 0, {}},
        {0x2,
         "UpdateFirmwareFromTFTP",
         "IpAddress=10.0.0.1,SourcePath=fw.bin",
         false,
         0,
         0,
         {"QelUpdateFirmwareFromTftp 10.0.0.1 fw.bin"}},
        {0x2,
         "UpdateFirmwareFromTFTP",
         nullptr,
         false,
         0,
         0,
         {"QelGetFwUpdateTftpIpAddress", "QelGetFwUpdateTftpPath", "QelUpdateFirmwareFromTftp 10.0.0.2 stored.bin"}},
        {0x0, "UninitFirmwareUpdate", nullptr, false, 0, 0, {"QelUninitFirmwareUpdate"}},
        {0x200, "UpdateEDID", nullptr, false, CIM_STATUS_ACCESS_DENIED, 0, {}},
        {0x40, "UpdateEDID", nullptr, false, 0, 0, {"QelUpdateEdid"}},
        {0xFFFFFFFF, "reset", nullptr, false, CIM_STATUS_NOT_SUPPORTED, 0, {}},
    };
    for (const Case &c : cases) {
        AuthContext rights = {c.rights, 0, 1};
        ASSERT_EQ(om->ObjMgrSetAuthContext(h, &rights), 0u);
        settings_doubles::ClearCalls();
        Call r = Invoke(c.method, c.in, c.withOut ? 300 : 0, c.withOut);
        const std::string what = std::string(c.method) + " " + (c.in != nullptr ? c.in : "(null)");
        EXPECT_EQ(r.status, c.want) << what;
        EXPECT_EQ(r.methodStatus, c.methodStatus) << what;
        EXPECT_EQ(state.calls, c.operations) << what;
    }
    /* Without rights in the handle every test is skipped. */
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, nullptr), 0u);
    EXPECT_EQ(Invoke("Reset", nullptr, 0, false).status, 0u);
    uint32_t methodStatus = 0;
    EXPECT_EQ(om->ObjMgrInvokeMethod(h, kQel, "Reset", nullptr, 0, nullptr, nullptr), CIM_STATUS_INVALID_PARAMETER);
    (void)methodStatus;
}

TEST_F(QelTest, StoredTftpSettingsThatCannotBeRead) {
    state.failing["QelGetFwUpdateTftpIpAddress"] = SYSCORE_CONTROLLER_FAILED;
    EXPECT_EQ(Invoke("UpdateFirmwareFromTFTP", "SourcePath=fw.bin", 0, false).status, CIM_STATUS_FAILED);
    state.failing.clear();
    state.failing["QelGetFwUpdateTftpPath"] = SYSCORE_CONTROLLER_FAILED;
    EXPECT_EQ(Invoke("UpdateFirmwareFromTFTP", "IpAddress=10.0.0.1", 0, false).status, CIM_STATUS_FAILED);
    state.failing.clear();
    state.values["QelGetFwUpdateTftpPath"] = "";
    EXPECT_EQ(Invoke("UpdateFirmwareFromTFTP", "IpAddress=10.0.0.1", 0, false).status, CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(QelTest, FirmwareUpdateStatusNeedsRoomForItsText) {
    state.results["FwStatus"] = 4;
    state.results["FwPercent"] = 50;
    EXPECT_EQ(Invoke("GetFirmwareUpdateStatus", nullptr, 255).status, CIM_STATUS_NOT_SUPPORTED);
    Call c = Invoke("GetFirmwareUpdateStatus", nullptr, 256);
    EXPECT_EQ(c.status, 0u);
    EXPECT_EQ(c.out, "Status=4,PercentComplete=50");
    c = Invoke("GetFirmwareUpdateRollback", nullptr, 256);
    EXPECT_EQ(c.status, 0u);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(Invoke("GetFirmwareUpdateRollback", nullptr, 256, false).status, CIM_STATUS_NOT_SUPPORTED);
}

TEST_F(QelTest, FirmwareUpdateStatusThatCannotBeReadIsAFailedCall) {
    // the poll fails and gives no code: no "Status=0" (preparing) reaches the caller
    state.results["QelGetFirmwareUpdateStatus"] = SYSCORE_CONTROLLER_FAILED;
    Call c = Invoke("GetFirmwareUpdateStatus", nullptr, 256);
    EXPECT_EQ(c.status, CIM_STATUS_FAILED);
    EXPECT_EQ(c.out, "");
    // a failed read while flashing still gives the last known code, as before
    state.results["FwStatus"] = 4;
    state.results["FwPercent"] = 60;
    c = Invoke("GetFirmwareUpdateStatus", nullptr, 256);
    EXPECT_EQ(c.status, CIM_STATUS_SUCCESS);
    EXPECT_EQ(c.out, "Status=4,PercentComplete=60");
}

TEST_F(QelTest, SessionListAndCoreDumpUseTheCallersMemory) {
    QelSessionRow rows[32] = {};
    const std::string address = std::to_string(reinterpret_cast<uintptr_t>(rows));
    std::string in = "SessionArray=" + address + ",NumSessions=32";
    Call c = Invoke("GetSessionInfo", in.c_str(), 16);
    EXPECT_EQ(c.status, 0u);
    EXPECT_EQ(c.out, "NumSessions=2");
    EXPECT_STREQ(rows[1].userName, "admin");
    EXPECT_EQ(state.calls.back(), "QelGetSessionInfo (all) 32");
    in += ",UserName=root";
    EXPECT_EQ(Invoke("GetSessionInfo", in.c_str(), 16).status, 0u);
    EXPECT_EQ(state.calls.back(), "QelGetSessionInfo root 32");

    struct Refusal {
        std::string in;
        uint32_t outLen;
    };
    const Refusal refusals[] = {
        {"SessionArray=" + address, 16},
        {"NumSessions=32", 16},
        {"SessionArray=" + address + ",NumSessions=32", 15},
        {"SessionArray=" + address + ",NumSessions=65536", 16},
        {"SessionArray=0,NumSessions=32", 16},
        {"SessionArray=12x,NumSessions=32", 16},
        {"SessionArray=99999999999999999999999,NumSessions=32", 16},
    };
    for (const Refusal &r : refusals) {
        settings_doubles::ClearCalls();
        EXPECT_EQ(Invoke("GetSessionInfo", r.in.c_str(), r.outLen).status, CIM_STATUS_INVALID_PARAMETER) << r.in;
        EXPECT_TRUE(state.calls.empty()) << r.in;
    }
    EXPECT_EQ(Invoke("GetSessionInfo", nullptr, 16).status, CIM_STATUS_INVALID_PARAMETER);

    std::string dump(65536, '\0');
    const std::string dumpIn = "Buffer=" + std::to_string(reinterpret_cast<uintptr_t>(dump.data())) + ",Length=65536";
    c = Invoke("GetCoredump", dumpIn.c_str(), 0, false);
    EXPECT_EQ(c.status, 0u);
    EXPECT_EQ(c.methodStatus, 0u);
    EXPECT_STREQ(dump.c_str(), "core");
    EXPECT_EQ(state.calls.back(), "QelGetCoredump 65536");
    EXPECT_EQ(Invoke("GetCoredump", "Length=65536", 0, false).status, CIM_STATUS_INVALID_PARAMETER);
}

} // namespace
