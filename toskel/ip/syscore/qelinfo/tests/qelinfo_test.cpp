// Controller identity, settings and operations against an in-test table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_qel.h"
#include "syscore_test_table.h"

namespace {

struct FakeController {
    QelInfo info{};
    QelFwUpdate fw{};
    QelCrCfg cr{};
    QelTimeZoneGroup tz{};
    uint32_t selTime = 0;
    bool failGet = false;
    bool failSet = false;
    int sets = 0;
    uint16_t lastMask = 0;
    QelFwUpdate sentFw{};
    QelCrCfg sentCr{};
    QelTimeZoneGroup sentTz{};
    std::vector<std::string> calls;
    uint8_t trapDest = 0, trapString = 0xEE, emailAlert = 0;
    std::string coredump;
    uint16_t closeMode = 0;
    QelSessionCloseRequest closeRequest{};
    uint32_t closeCode = 0;
};
FakeController *fake = nullptr;

template <typename R> QelIpmiStatus Get(R *out, const R &stored) {
    if (fake->failGet) {
        return QELIPMI_CMD_FAILED;
    }
    *out = stored;
    return QELIPMI_SUCCESS;
}
template <typename R> QelIpmiStatus Set(uint16_t mask, const R *in, R &sent) {
    ++fake->sets;
    fake->lastMask = mask;
    sent = *in;
    return fake->failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}
QelIpmiStatus Called(const char *name) {
    fake->calls.push_back(name);
    return fake->failSet ? QELIPMI_CMD_FAILED : QELIPMI_SUCCESS;
}

class ControllerTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        state_ = std::make_unique<FakeController>();
        fake = state_.get();
        QelIpmiInterface &t = Table();
        t.getQelInfo = [](QelIpmiInterface *, QelInfo *r) { return Get(r, fake->info); };
        t.getQelFwUpdate = [](QelIpmiInterface *, QelFwUpdate *r) { return Get(r, fake->fw); };
        t.setQelFwUpdate = [](QelIpmiInterface *, uint16_t m, const QelFwUpdate *r) { return Set(m, r, fake->sentFw); };
        t.getQelCrCfg = [](QelIpmiInterface *, QelCrCfg *r) { return Get(r, fake->cr); };
        t.setQelCrCfg = [](QelIpmiInterface *, uint16_t m, const QelCrCfg *r) { return Set(m, r, fake->sentCr); };
        t.getQelTimeZoneGroup = [](QelIpmiInterface *, QelTimeZoneGroup *r) { return Get(r, fake->tz); };
        t.setQelTimeZoneGroup = [](QelIpmiInterface *, uint16_t m, const QelTimeZoneGroup *r) {
            return Set(m, r, fake->sentTz);
        };
        t.getSelTime = [](QelIpmiInterface *, uint32_t *s) { return Get(s, fake->selTime); };
        t.qelHardReset = [](QelIpmiInterface *) { return Called("qelHardReset"); };
        t.qelResetCfgToDefault = [](QelIpmiInterface *) { return Called("qelResetCfgToDefault"); };
        t.qelClearCoredump = [](QelIpmiInterface *) { return Called("qelClearCoredump"); };
        t.qelClrAsrScreen = [](QelIpmiInterface *) { return Called("qelClrAsrScreen"); };
        t.qelStartTftpFwUpdate = [](QelIpmiInterface *) { return Called("qelStartTftpFwUpdate"); };
        t.initiatePetAlertImmed = [](QelIpmiInterface *, uint8_t dest, uint8_t string) {
            fake->trapDest = dest;
            fake->trapString = string;
            return Called("initiatePetAlertImmed");
        };
        t.qelTestEmailAlert = [](QelIpmiInterface *, uint8_t alert) {
            fake->emailAlert = alert;
            return Called("qelTestEmailAlert");
        };
        t.getQelCoredump = [](QelIpmiInterface *, QelBlobBuffer *blob) -> QelIpmiStatus {
            if (fake->failGet) {
                return QELIPMI_CMD_FAILED;
            }
            // u16 length, the text and a terminator, as the controller layer writes it.
            auto *bytes = reinterpret_cast<unsigned char *>(blob);
            const size_t n = fake->coredump.size();
            bytes[0] = static_cast<unsigned char>(n & 0xFF);
            bytes[1] = static_cast<unsigned char>(n >> 8);
            std::memcpy(bytes + 2, fake->coredump.data(), n);
            bytes[2 + n] = 0;
            return QELIPMI_SUCCESS;
        };
        t.setQelSessionClose = [](QelIpmiInterface *, uint16_t mode, const QelSessionCloseRequest *req,
                                  uint32_t *code) {
            fake->closeMode = mode;
            fake->closeRequest = *req;
            *code = fake->closeCode;
            return Called("setQelSessionClose");
        };
    }
    void TearDown() override {
        fake = nullptr;
        AccessorTableTest::TearDown();
    }
    std::unique_ptr<FakeController> state_;
};

template <typename T> void StoreText(T &field, const std::string &text) {
    field.length = static_cast<decltype(field.length)>(text.size());
    std::memcpy(field.text, text.data(), text.size());
}
template <typename T> std::string TextOf(const T &field) {
    return std::string(field.text, field.length);
}

// ---- text getters ----------------------------------------------------------

struct TextGetCase {
    const char *name;
    SyscoreGetFn get;
    uint16_t minBuffer;
    void (*store)(const std::string &);
    size_t field; // characters the field holds
};

const TextGetCase kTextGets[] = {
    {"Name", QelGetName, 32, [](const std::string &s) { StoreText(fake->info.Name, s); }, 32},
    {"Description", QelGetDescription, 256, [](const std::string &s) { StoreText(fake->info.Description, s); }, 255},
    {"ProductInfo", QelGetProductInfo, 64, [](const std::string &s) { StoreText(fake->info.ProductInfo, s); }, 64},
    {"HardwareVersion", QelGetHardwareVersion, 10,
     [](const std::string &s) { StoreText(fake->info.HardwareVersion, s); }, 10},
    {"QelType", QelGetType, 10, [](const std::string &s) { StoreText(fake->info.QelType, s); }, 10},
    {"FirmwareVersion", QelGetFirmwareVersion, 17, [](const std::string &s) { StoreText(fake->fw.FirmwareVersion, s); },
     17},
    {"BuildVersion", QelGetFirmwareBuildVersion, 32, [](const std::string &s) { StoreText(fake->fw.BuildVersion, s); },
     32},
    {"FirmwareUpdated", QelGetFirmwareLastUpdate, 32,
     [](const std::string &s) { StoreText(fake->fw.FirmwareUpdated, s); }, 32},
    {"TftpIpAddress", QelGetFwUpdateTftpIpAddress, 41,
     [](const std::string &s) { StoreText(fake->fw.TftpIpAddress, s); }, 40},
    {"TftpPath", QelGetFwUpdateTftpPath, 256, [](const std::string &s) { StoreText(fake->fw.TftpPath, s); }, 255},
};

TEST_F(ControllerTest, TextGettersNeverWritePastTheBuffer) {
    for (const TextGetCase &c : kTextGets) {
        SCOPED_TRACE(c.name);
        Buffer short_(c.minBuffer);
        EXPECT_EQ(c.get(short_.data(), static_cast<uint16_t>(c.minBuffer - 1)), 2u);
        EXPECT_EQ(c.get(nullptr, c.minBuffer), 2u);

        const std::string full(c.field, 'q');
        c.store(full);
        if (c.field >= c.minBuffer) {
            Buffer exact(c.minBuffer);
            EXPECT_EQ(c.get(exact.data(), c.minBuffer), 10u);
            EXPECT_TRUE(exact.untouchedFrom(0)) << "no part of the value is written";
        }
        Buffer room(c.field + 1 > c.minBuffer ? c.field + 1 : c.minBuffer);
        ASSERT_EQ(c.get(room.data(), static_cast<uint16_t>(room.bytes.size() - 8)), 0u);
        EXPECT_EQ(room.text(), full);
    }
}

TEST_F(ControllerTest, ReadFailures) {
    fake->failGet = true;
    char buf[300];
    for (const TextGetCase &c : kTextGets) {
        EXPECT_EQ(c.get(buf, sizeof(buf)), c.get == QelGetType ? 12u : 11u) << c.name;
    }
    EXPECT_EQ(QelGetTime(buf, sizeof(buf)), 12u);
    EXPECT_EQ(QelFwUpdateTftpEnabled(buf, sizeof(buf)), 11u);
    EXPECT_EQ(QelGetTimezoneOffset(buf, sizeof(buf)), 11u);
    EXPECT_EQ(QelAsrEnabled(buf, sizeof(buf)), 11u);
}

// ---- setters --------------------------------------------------------------------

TEST_F(ControllerTest, TftpTextsAreLimited) {
    ASSERT_EQ(QelSetFwUpdateTftpIpAddress(std::string(39, 'a').c_str()), 0u);
    EXPECT_EQ(fake->lastMask, 0x40);
    EXPECT_EQ(TextOf(fake->sentFw.TftpIpAddress), std::string(39, 'a'));
    EXPECT_EQ(QelSetFwUpdateTftpIpAddress(std::string(40, 'a').c_str()), 2u);
    ASSERT_EQ(QelSetFwUpdateTftpPath(std::string(255, 'p').c_str()), 0u);
    EXPECT_EQ(fake->lastMask, 0x10);
    EXPECT_EQ(TextOf(fake->sentFw.TftpPath), std::string(255, 'p'));
    EXPECT_EQ(QelSetFwUpdateTftpPath(std::string(256, 'p').c_str()), 2u);
    EXPECT_EQ(QelSetFwUpdateTftpPath(nullptr), 2u);
    EXPECT_EQ(fake->sets, 2);
}

TEST_F(ControllerTest, SwitchesTakeExactlyZeroOrOne) {
    struct Case {
        SyscoreGetFn get;
        SyscoreSetFn set;
        uint16_t mask;
        uint16_t minBuffer;
        uint8_t *stored;
        const uint8_t *sent;
    } cases[] = {
        {QelFwUpdateTftpEnabled, QelFwUpdateTftpEnable, 0x04, 3, &fake->fw.TftpEnabled, &fake->sentFw.TftpEnabled},
        {QelAsrEnabled, QelAsrEnable, 0x20, 2, &fake->cr.AsrEnabled, &fake->sentCr.AsrEnabled},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.set("1"), 0u);
        EXPECT_EQ(*c.sent, 1);
        EXPECT_EQ(fake->lastMask, c.mask);
        ASSERT_EQ(c.set("0"), 0u);
        EXPECT_EQ(*c.sent, 0);
        EXPECT_EQ(c.set("true"), 2u);
        EXPECT_EQ(c.set("2"), 2u);
        Buffer buf(c.minBuffer);
        *c.stored = 2;
        ASSERT_EQ(c.get(buf.data(), c.minBuffer), 0u);
        EXPECT_EQ(buf.text(), "1") << "any non-zero byte is on";
        EXPECT_EQ(c.get(buf.data(), static_cast<uint16_t>(c.minBuffer - 1)), 2u);
    }
}

TEST_F(ControllerTest, TimeZoneOffsets) {
    struct Case {
        SyscoreSetFn set;
        const char *value;
        SyscoreStatus status;
    } cases[] = {
        {QelSetTimezoneOffset, "-3600", 0},        {QelSetTimezoneOffset, "0x10", 0},
        {QelSetTimezoneOffset, "99999999999", 14}, {QelSetTimezoneOffset, "abc", 14},
        {QelSetDaylightSavingsOffset, "60", 0},    {QelSetDaylightSavingsOffset, "61", 2},
        {QelSetDaylightSavingsOffset, "316", 2},   {QelSetDaylightSavingsOffset, "-1", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        fake->sets = 0;
        EXPECT_EQ(c.set(c.value), c.status);
        EXPECT_EQ(fake->sets, c.status == 0 ? 1 : 0);
    }
    ASSERT_EQ(QelSetTimezoneOffset("-3600"), 0u);
    EXPECT_EQ(fake->sentTz.TimezoneOffset, -3600);
    EXPECT_EQ(fake->sentTz.DaylightOffset, 0);
    EXPECT_EQ(fake->lastMask, 0x01);
    ASSERT_EQ(QelSetDaylightSavingsOffset("60"), 0u);
    EXPECT_EQ(fake->sentTz.DaylightOffset, 60);
    EXPECT_EQ(fake->sentTz.TimezoneOffset, 0);
    EXPECT_EQ(fake->lastMask, 0x02);

    fake->tz.TimezoneOffset = -18000;
    fake->tz.DaylightOffset = 60;
    Buffer buf(9);
    ASSERT_EQ(QelGetTimezoneOffset(buf.data(), 9), 0u);
    EXPECT_EQ(buf.text(), "-18000");
    ASSERT_EQ(QelGetDaylightSavingsOffset(buf.data(), 9), 0u);
    EXPECT_EQ(buf.text(), "60");
    EXPECT_EQ(QelGetDaylightSavingsOffset(buf.data(), 8), 2u);
    fake->tz.TimezoneOffset = -2000000000;
    Buffer small(9);
    EXPECT_EQ(QelGetTimezoneOffset(small.data(), 9), 10u);
    EXPECT_TRUE(small.untouchedFrom(0));
}

TEST_F(ControllerTest, ControllerTimeClearsTheBufferFirst) {
    fake->selTime = 123456789;
    Buffer buf(12);
    ASSERT_EQ(QelGetTime(buf.data(), 12), 0u);
    EXPECT_EQ(buf.text(), "123456789");
    EXPECT_EQ(buf.bytes[10], '\0') << "zeroed over its whole length";
    fake->selTime = 1700000000;
    Buffer nine(9);
    EXPECT_EQ(QelGetTime(nine.data(), 9), 10u);
    EXPECT_EQ(std::string(nine.bytes, 0, 9), std::string(9, '\0'));
    EXPECT_EQ(QelGetTime(nine.data(), 8), 2u);
}

// ---- operations --------------------------------------------------------------------

TEST_F(ControllerTest, OperationsCallTheirSlot) {
    struct Case {
        SyscoreStatus (*op)();
        const char *slot;
    } cases[] = {
        {QelReset, "qelHardReset"},
        {QelResetConfiguration, "qelResetCfgToDefault"},
        {QelDeleteCoredump, "qelClearCoredump"},
        {QelClearAsrScreen, "qelClrAsrScreen"},
    };
    for (const Case &c : cases) {
        fake->calls.clear();
        fake->failSet = false;
        EXPECT_EQ(c.op(), 0u);
        EXPECT_EQ(fake->calls, std::vector<std::string>{c.slot});
        fake->failSet = true;
        EXPECT_EQ(c.op(), 11u) << c.slot;
    }
    fake->failSet = false;
    ASSERT_EQ(QelTestTrap(3), 0u);
    EXPECT_EQ(fake->trapDest, 3);
    EXPECT_EQ(fake->trapString, 0);
    ASSERT_EQ(QelTestEmail(2), 0u);
    EXPECT_EQ(fake->emailAlert, 2);
    fake->failSet = true;
    EXPECT_EQ(QelTestTrap(1), 11u);
    EXPECT_EQ(QelTestEmail(1), 11u);
}

TEST_F(ControllerTest, CoredumpNeedsAFullBuffer) {
    std::vector<char> buf(65536, '#');
    EXPECT_EQ(QelGetCoredump(buf.data(), 65534), 2u);
    EXPECT_EQ(QelGetCoredump(nullptr, 65536), 2u);
    fake->coredump = "panic at 0xdead\n";
    ASSERT_EQ(QelGetCoredump(buf.data(), 65535), 0u);
    EXPECT_STREQ(buf.data(), "panic at 0xdead\n");
    fake->coredump.assign(65535, 'd');
    EXPECT_EQ(QelGetCoredump(buf.data(), 65535), 10u);
    ASSERT_EQ(QelGetCoredump(buf.data(), 65536), 0u);
    EXPECT_EQ(std::strlen(buf.data()), 65535u);
    fake->failGet = true;
    EXPECT_EQ(QelGetCoredump(buf.data(), 65536), 11u);
}

TEST_F(ControllerTest, CloseSessionKinds) {
    int32_t ext = -1;
    fake->closeCode = 0x83;
    ASSERT_EQ(QelCloseSession(QEL_CLOSE_BY_ID, "17", &ext), 0u);
    EXPECT_EQ(fake->closeMode, QEL_SESSION_CLOSE_BY_ID);
    EXPECT_EQ(fake->closeRequest.SessionId, 17);
    EXPECT_EQ(ext, 0x83);

    ASSERT_EQ(QelCloseSession(QEL_CLOSE_BY_USER, "root", &ext), 0u);
    EXPECT_EQ(fake->closeMode, QEL_SESSION_CLOSE_BY_NAME);
    EXPECT_EQ(fake->closeRequest.UserNameLength, 4);
    EXPECT_EQ(std::string(fake->closeRequest.UserName, 4), "root");
    EXPECT_EQ(fake->closeRequest.SessionId, 0);

    ASSERT_EQ(QelCloseSession(QEL_CLOSE_ALL, nullptr, &ext), 0u);
    EXPECT_EQ(fake->closeMode, QEL_SESSION_CLOSE_BY_ID);
    EXPECT_EQ(fake->closeRequest.SessionId, 0xFFFF);

    fake->calls.clear();
    ext = -1;
    ASSERT_EQ(QelCloseSession(4, "x", &ext), 0u);
    EXPECT_EQ(ext, 0);
    EXPECT_TRUE(fake->calls.empty()) << "an unknown kind sends nothing";

    EXPECT_EQ(QelCloseSession(QEL_CLOSE_BY_ID, "65536", &ext), 2u);
    EXPECT_EQ(QelCloseSession(QEL_CLOSE_BY_ID, "abc", &ext), 2u);
    EXPECT_EQ(QelCloseSession(QEL_CLOSE_BY_USER, std::string(256, 'u').c_str(), &ext), 2u);
    EXPECT_EQ(QelCloseSession(QEL_CLOSE_BY_USER, nullptr, &ext), 2u);
    EXPECT_TRUE(fake->calls.empty());
    fake->failSet = true;
    EXPECT_EQ(QelCloseSession(QEL_CLOSE_ALL, nullptr, &ext), 11u);
}

TEST_F(ControllerTest, TftpUpdateStoresAddressAndPathThenStarts) {
    std::vector<uint16_t> masks;
    ASSERT_EQ(QelUpdateFirmwareFromTftp("10.0.0.9", "/img/fw.bin"), 0u);
    EXPECT_EQ(fake->calls, std::vector<std::string>{"qelStartTftpFwUpdate"});
    EXPECT_EQ(TextOf(fake->sentFw.TftpPath), "/img/fw.bin");
    EXPECT_EQ(fake->sets, 2);

    fake->calls.clear();
    EXPECT_EQ(QelUpdateFirmwareFromTftp(std::string(40, '1').c_str(), "/p"), 2u);
    EXPECT_EQ(QelUpdateFirmwareFromTftp("10.0.0.9", std::string(256, 'p').c_str()), 2u);
    EXPECT_EQ(QelUpdateFirmwareFromTftp(nullptr, "/p"), 2u);
    EXPECT_EQ(QelUpdateFirmwareFromTftp("10.0.0.9", nullptr), 2u);
    EXPECT_TRUE(fake->calls.empty()) << "nothing starts after a refused setting";

    Table().qelStartTftpFwUpdate = [](QelIpmiInterface *) { return static_cast<QelIpmiStatus>(QELIPMI_NOT_READY); };
    EXPECT_EQ(QelUpdateFirmwareFromTftp("10.0.0.9", "/p"), 11u);
}

TEST_F(ControllerTest, MethodStubsHaveFixedResults) {
    EXPECT_EQ(QelInitFirmwareUpdate(), 0u);
    EXPECT_EQ(QelUpdateFirmware(), 0u);
    EXPECT_EQ(QelCancelFirmwareUpdate(), 1u);
    EXPECT_EQ(QelUninitFirmwareUpdate(), 0u);
    EXPECT_EQ(QelUpdateEdid(), 1u);
    EXPECT_EQ(QelGetBuildLog(), 2u);
    EXPECT_EQ(QelGetProcessInfo(), 2u);
    EXPECT_TRUE(fake->calls.empty());
}

} // namespace
