// Virtual-media and file-share accessors against an in-test controller-access
// table: values accepted and refused, what is sent, buffer bounds, the key
// setter's judgement of the card status, and the password never read back.
#include <gtest/gtest.h>

#include <string>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_test_table.h"
#include "syscore_virtmedia.h"
#include "tracelog.h"

namespace {

struct FakeMedia {
    QelVmCfg vm{};
    QelVMediaSharingGroup share{};
    QelVmCfg sentVm{};
    QelVMediaSharingGroup sentShare{};
    uint16_t mask = 0;
    int sets = 0;
    uint32_t cardWord = 0;
    uint32_t keySent = 0xFFFF;
} fake;

class VirtMediaTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        fake = FakeMedia{};
        Table().getQelVmCfg = [](QelIpmiInterface *, QelVmCfg *r) -> QelIpmiStatus {
            *r = fake.vm;
            return QELIPMI_SUCCESS;
        };
        Table().setQelVmCfg = [](QelIpmiInterface *, uint16_t m, const QelVmCfg *r) -> QelIpmiStatus {
            fake.sentVm = *r;
            fake.mask = m;
            ++fake.sets;
            return QELIPMI_SUCCESS;
        };
        Table().getQelVMediaSharingGroup = [](QelIpmiInterface *, QelVMediaSharingGroup *r) -> QelIpmiStatus {
            *r = fake.share;
            return QELIPMI_SUCCESS;
        };
        Table().setQelVMediaSharingGroup = [](QelIpmiInterface *, uint16_t m,
                                              const QelVMediaSharingGroup *r) -> QelIpmiStatus {
            fake.sentShare = *r;
            fake.mask = m;
            ++fake.sets;
            return QELIPMI_SUCCESS;
        };
        Table().setQelMirrinSDEnable = [](QelIpmiInterface *, const uint32_t *v, uint32_t *st) -> QelIpmiStatus {
            fake.keySent = *v;
            *st = fake.cardWord;
            return QELIPMI_SUCCESS;
        };
    }
};

TEST_F(VirtMediaTest, SettersAcceptRefuseAndSendOneField) {
    const std::string path255(255, 'p'), path256(256, 'p'), share512(512, 's'), share513(513, 's');
    const struct {
        SyscoreStatus (*setter)(const char *);
        std::string value;
        SyscoreStatus want;
        uint16_t mask;
    } kCases[] = {
        {VirtMedAttach, "2", SYSCORE_SUCCESS, 0x0001},
        {VirtMedAttach, "yes", SYSCORE_SUCCESS, 0x0001}, // detaches
        {VirtMedSetPortNumber, "3668", SYSCORE_SUCCESS, 0x0008},
        {VirtMedSetPortNumber, "65536", SYSCORE_BAD_ARGUMENT, 0},
        {VirtMedSetPortNumber, std::string(64, '1'), SYSCORE_BAD_ARGUMENT, 0},
        {VirtMedSetImagePath, path255, SYSCORE_SUCCESS, 0x0080},
        {VirtMedSetImagePath, path256, SYSCORE_TEXT_TOO_LONG, 0},
        {VirtMedBootOnceEnable, "yes", SYSCORE_BAD_ARGUMENT, 0},
        {VMediaSharingSetEnable, "", SYSCORE_SUCCESS, 0x01},
        {VMediaSharingSetEnable, "10", SYSCORE_BAD_ARGUMENT, 0},
        {VMediaSharingSetShareName, share512, SYSCORE_SUCCESS, 0x10},
        {VMediaSharingSetShareName, share513, SYSCORE_BAD_ARGUMENT, 0},
        {VMediaSharingSetPassword, std::string(256, 'x'), SYSCORE_BAD_ARGUMENT, 0},
        {VirtMedEncryptionEnable, "1", SYSCORE_BAD_ARGUMENT, 0},
    };
    for (const auto &c : kCases) {
        fake.sets = 0;
        fake.mask = 0;
        EXPECT_EQ(c.setter(c.value.c_str()), c.want) << c.value.substr(0, 8);
        EXPECT_EQ(fake.sets, c.mask != 0 ? 1 : 0) << c.value.substr(0, 8);
        EXPECT_EQ(fake.mask, c.mask) << c.value.substr(0, 8);
    }
    ASSERT_EQ(VirtMedAttach("yes"), SYSCORE_SUCCESS);
    EXPECT_EQ(fake.sentVm.Attached, 0);
    ASSERT_EQ(VMediaSharingSetShareName(std::string(300, 'n').c_str()), SYSCORE_SUCCESS);
    EXPECT_EQ(fake.sentShare.ShareName.length, 300u);
}

TEST_F(VirtMediaTest, GettersStayInTheCallersBuffer) {
    fake.vm.PortNumber = 65535;
    char buf[8] = "#######";
    EXPECT_EQ(VirtMedGetPortNumber(buf, 4), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(VirtMedGetPortNumber(buf, 5), SYSCORE_BUFFER_TOO_SMALL);
    EXPECT_STREQ(buf, "#######");
    EXPECT_EQ(VirtMedGetPortNumber(buf, 6), SYSCORE_SUCCESS);
    EXPECT_STREQ(buf, "65535");
    fake.share.UserName.length = 4;
    std::memcpy(fake.share.UserName.text, "user", 4);
    char small[2] = {'#', '#'};
    EXPECT_EQ(VMediaSharingGetUserName(small, 2), SYSCORE_BUFFER_TOO_SMALL);
    EXPECT_EQ(small[0], '#');
}

// The key setter sends the card's enable request; card status 1 means absent or
// write-protected (26), 3 and 4 count as done.
TEST_F(VirtMediaTest, KeySetterJudgesTheCardStatus) {
    const struct {
        uint32_t word;
        SyscoreStatus want;
    } kCases[] = {{0, SYSCORE_SUCCESS},
                  {0x10000, SYSCORE_SD_ABSENT},
                  {0x30000, SYSCORE_SUCCESS},
                  {0x40000, SYSCORE_SUCCESS},
                  {0x90000, SYSCORE_CONTROLLER_FAILED}};
    for (const auto &c : kCases) {
        fake.cardWord = c.word;
        EXPECT_EQ(VirtMedKeyEnable("1"), c.want) << std::hex << c.word;
        EXPECT_EQ(fake.keySent, 1u);
    }
    uint32_t word = 0;
    fake.cardWord = 0x10000;
    EXPECT_EQ(VirtMedResetKey(&word), SYSCORE_SUCCESS);
    EXPECT_EQ(fake.keySent, 2u);
    EXPECT_EQ(word, 0x10000u);
}

TEST_F(VirtMediaTest, PasswordIsSentButNeverTraced) {
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    testing::internal::CaptureStdout();
    ASSERT_EQ(VMediaSharingSetPassword("S3cretShare"), SYSCORE_SUCCESS);
    std::fflush(stdout);
    const std::string traced = testing::internal::GetCapturedStdout();
    TraceLogSetLevel(0);
    EXPECT_EQ(fake.mask, 0x08);
    EXPECT_EQ(std::string(fake.sentShare.Password.text, fake.sentShare.Password.length), "S3cretShare");
    EXPECT_EQ(traced.find("S3cret"), std::string::npos) << traced;
}

} // namespace
