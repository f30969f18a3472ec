// The firmware-update status poll and rollback query, with their
// process-wide state, against an in-test table.
#include <gtest/gtest.h>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_qel.h"
#include "syscore_test_table.h"

namespace {

constexpr uint32_t kUnset = 0xDEAD;

struct Controller {
    bool statusOk;
    uint32_t code, done, total;
    bool flagsOk;
    uint32_t flagBits;
    bool rollbackOk;
};
Controller ctl{};
int flagReads = 0;

QelIpmiStatus GetStatus(QelIpmiInterface *, QelFwUpdateStatus *st) {
    if (!ctl.statusOk) {
        return QELIPMI_CMD_FAILED;
    }
    st->State = ctl.code;
    st->ProgressDone = ctl.done;
    st->ProgressTotal = ctl.total;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus GetFlags(QelIpmiInterface *, uint32_t *flags) {
    ++flagReads;
    EXPECT_EQ(*flags, 8u) << "the poll presets its flags word";
    if (!ctl.flagsOk) {
        return QELIPMI_CMD_FAILED;
    }
    *flags = ctl.flagBits;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus Rollback(QelIpmiInterface *, const uint8_t *data) {
    EXPECT_NE(data, nullptr);
    return ctl.rollbackOk ? QELIPMI_SUCCESS : QELIPMI_CMD_FAILED;
}

enum Call { kPoll, kRollback };

struct Step {
    const char *name;
    uint32_t state, lastPercent; // before
    Controller controller;
    Call call;
    SyscoreStatus result;
    uint32_t status, percent; // kUnset: not written
    uint32_t stateAfter, lastAfter;
};

constexpr uint32_t kReady = QEL_FLAG_IPMI_READY; // bit 1
constexpr uint32_t kUp = QEL_FLAG_READY;         // bit 3

const Step kSteps[] = {
    // Unknown state: the controller's own codes.
    {"progress",
     FW_UNKNOWN_STATE,
     0,
     {true, 0x40060004, 50, 200, true, 0, false},
     kPoll,
     1,
     4,
     25,
     FW_UNKNOWN_STATE,
     25},
    {"progress of a large image",
     FW_UNKNOWN_STATE,
     0,
     {true, 0x40060005, 60000000, 80000000, true, 0, false},
     kPoll,
     1,
     4,
     75,
     FW_UNKNOWN_STATE,
     75},
    {"progress, total 0",
     FW_UNKNOWN_STATE,
     7,
     {true, 0x40060003, 50, 0, true, 0, false},
     kPoll,
     1,
     4,
     0,
     FW_UNKNOWN_STATE,
     7},
    {"preparing", FW_UNKNOWN_STATE, 0, {true, 0x40060001, 0, 0, true, 0, false}, kPoll, 1, 0, 0, FW_UNKNOWN_STATE, 0},
    {"complete",
     FW_UNKNOWN_STATE,
     0,
     {true, 0x40060006, 0, 0, true, 0, false},
     kPoll,
     1,
     5,
     100,
     FW_UNKNOWN_STATE,
     100},
    {"failed", FW_UNKNOWN_STATE, 0, {true, 0x40060007, 0, 0, true, 0, false}, kPoll, 1, 6, 0, FW_UNKNOWN_STATE, 0},
    {"checksum", FW_UNKNOWN_STATE, 0, {true, 0x40060008, 0, 0, true, 0, false}, kPoll, 1, 10, 0, FW_UNKNOWN_STATE, 0},
    {"idle", FW_UNKNOWN_STATE, 0, {true, 0x40060009, 0, 0, true, 0, false}, kPoll, 1, 7, 0, FW_UNKNOWN_STATE, 0},
    {"ready", FW_UNKNOWN_STATE, 0, {true, 0x4006000A, 0, 0, true, 0, false}, kPoll, 1, 11, 0, FW_UNKNOWN_STATE, 0},
    {"tftp", FW_UNKNOWN_STATE, 0, {true, 0x4006000B, 0, 0, true, 0, false}, kPoll, 1, 12, 0, FW_UNKNOWN_STATE, 0},
    {"hw config", FW_UNKNOWN_STATE, 0, {true, 0x4006000C, 0, 0, true, 0, false}, kPoll, 1, 13, 0, FW_UNKNOWN_STATE, 0},
    {"unknown code",
     FW_UNKNOWN_STATE,
     0,
     {true, 0x4006000D, 0, 0, true, 0, false},
     kPoll,
     0,
     8,
     0,
     FW_UNKNOWN_STATE,
     0},
    {"read fails, flags ready",
     FW_UNKNOWN_STATE,
     0,
     {false, 0, 0, 0, true, kReady, false},
     kPoll,
     11,
     kUnset,
     kUnset,
     FW_UNKNOWN_STATE,
     0},
    {"read fails, flags fail",
     FW_UNKNOWN_STATE,
     0,
     {false, 0, 0, 0, false, 0, false},
     kPoll,
     11,
     kUnset,
     kUnset,
     FW_UNKNOWN_STATE,
     0},
    {"read fails, not ready",
     FW_UNKNOWN_STATE,
     0,
     {false, 0, 0, 0, true, 0, false},
     kPoll,
     0,
     8,
     kUnset,
     FW_UNKNOWN_STATE,
     0},
    // Flashing.
    {"flash complete",
     FW_FLASH_IN_PROGRESS,
     50,
     {true, 0x40060006, 0, 0, true, 0, false},
     kPoll,
     1,
     9,
     100,
     FW_RESET_IN_PROGRESS,
     100},
    {"flash read fails, flags fail",
     FW_FLASH_IN_PROGRESS,
     40,
     {false, 0, 0, 0, false, 0, false},
     kPoll,
     11,
     4,
     40,
     FW_FLASH_IN_PROGRESS,
     40},
    {"flash read fails, ready at 98",
     FW_FLASH_IN_PROGRESS,
     98,
     {false, 0, 0, 0, true, kReady, false},
     kPoll,
     1,
     9,
     98,
     FW_RESET_IN_PROGRESS,
     98},
    {"flash read fails, ready at 97",
     FW_FLASH_IN_PROGRESS,
     97,
     {false, 0, 0, 0, true, kReady, false},
     kPoll,
     11,
     4,
     97,
     FW_FLASH_IN_PROGRESS,
     97},
    {"flash read fails, not ready",
     FW_FLASH_IN_PROGRESS,
     10,
     {false, 0, 0, 0, true, 0, false},
     kPoll,
     0,
     9,
     kUnset,
     FW_RESET_IN_PROGRESS,
     10},
    // Resetting.
    {"reset done",
     FW_RESET_IN_PROGRESS,
     100,
     {false, 0, 0, 0, true, kUp, false},
     kPoll,
     0,
     5,
     kUnset,
     FW_UNKNOWN_STATE,
     100},
    {"still resetting",
     FW_RESET_IN_PROGRESS,
     100,
     {false, 0, 0, 0, true, kReady, false},
     kPoll,
     0,
     9,
     kUnset,
     FW_RESET_IN_PROGRESS,
     100},
    {"reset flags fail",
     FW_RESET_IN_PROGRESS,
     100,
     {false, 0, 0, 0, false, 0, false},
     kPoll,
     11,
     9,
     kUnset,
     FW_RESET_IN_PROGRESS,
     100},
    // Transfer done.
    {"transfer, up", FW_TRANSFER_DONE, 0, {false, 0, 0, 0, true, kUp, false}, kPoll, 0, 0, kUnset, FW_TRANSFER_DONE, 0},
    {"transfer, down",
     FW_TRANSFER_DONE,
     0,
     {false, 0, 0, 0, true, 0, false},
     kPoll,
     0,
     0,
     kUnset,
     FW_FLASH_IN_PROGRESS,
     0},
    {"transfer, flags fail",
     FW_TRANSFER_DONE,
     0,
     {false, 0, 0, 0, false, 0, false},
     kPoll,
     11,
     0,
     kUnset,
     FW_TRANSFER_DONE,
     0},
    // Rollback query.
    {"rollback sent",
     FW_UNKNOWN_STATE,
     30,
     {false, 0, 0, 0, true, kReady, true},
     kRollback,
     0,
     kUnset,
     kUnset,
     FW_UNKNOWN_STATE,
     30},
    {"rollback fails, ready at 98",
     FW_UNKNOWN_STATE,
     98,
     {false, 0, 0, 0, true, kReady, false},
     kRollback,
     1,
     9,
     98,
     FW_RESET_IN_PROGRESS,
     98},
    {"rollback fails, ready at 0",
     FW_UNKNOWN_STATE,
     0,
     {false, 0, 0, 0, true, kReady, false},
     kRollback,
     11,
     4,
     0,
     FW_UNKNOWN_STATE,
     0},
    {"rollback fails, not ready",
     FW_RESET_IN_PROGRESS,
     0,
     {false, 0, 0, 0, true, 0, false},
     kRollback,
     0,
     9,
     kUnset,
     FW_RESET_IN_PROGRESS,
     0},
};

class FirmwareUpdateTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        Table().getQelFwUpdateStatus = GetStatus;
        Table().getQelStatus = GetFlags;
        Table().getQelFwUpdateRollback = Rollback;
        FwUpdateState = FW_UNKNOWN_STATE;
        FwUpdateLastPercent = 0;
        flagReads = 0;
    }
    void TearDown() override {
        FwUpdateState = FW_UNKNOWN_STATE;
        FwUpdateLastPercent = 0;
        AccessorTableTest::TearDown();
    }
};

TEST_F(FirmwareUpdateTest, EachStepOfTheStatusMachine) {
    for (const Step &s : kSteps) {
        SCOPED_TRACE(s.name);
        FwUpdateState = s.state;
        FwUpdateLastPercent = s.lastPercent;
        ctl = s.controller;
        uint32_t status = kUnset;
        uint32_t percent = kUnset;
        const SyscoreStatus result = s.call == kPoll ? QelGetFirmwareUpdateStatus(&status, &percent)
                                                     : QelGetFirmwareUpdateRollback(&status, &percent);
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(status, s.status);
        EXPECT_EQ(percent, s.percent);
        EXPECT_EQ(FwUpdateState, s.stateAfter);
        EXPECT_EQ(FwUpdateLastPercent, s.lastAfter);
    }
}

TEST_F(FirmwareUpdateTest, FailedRollbackThenCompletedReset) {
    FwUpdateLastPercent = 98;
    ctl = {false, 0, 0, 0, true, kReady, false};
    uint32_t status = kUnset, percent = kUnset;
    ASSERT_EQ(QelGetFirmwareUpdateRollback(&status, &percent), 1u);
    EXPECT_EQ(status, 9u);
    EXPECT_EQ(FwUpdateState, FW_RESET_IN_PROGRESS);
    ctl.flagBits = kReady | kUp;
    ASSERT_EQ(QelGetFirmwareUpdateStatus(&status, &percent), 0u);
    EXPECT_EQ(status, 5u);
    EXPECT_EQ(FwUpdateState, FW_UNKNOWN_STATE);
}

TEST_F(FirmwareUpdateTest, MissingOutParameterChangesNothing) {
    FwUpdateState = FW_RESET_IN_PROGRESS;
    ctl = {true, 0x40060004, 1, 2, true, kUp, false};
    uint32_t value = kUnset;
    EXPECT_EQ(QelGetFirmwareUpdateStatus(nullptr, &value), 2u);
    EXPECT_EQ(QelGetFirmwareUpdateStatus(&value, nullptr), 2u);
    EXPECT_EQ(QelGetFirmwareUpdateRollback(nullptr, &value), 2u);
    EXPECT_EQ(value, kUnset);
    EXPECT_EQ(FwUpdateState, FW_RESET_IN_PROGRESS);
    EXPECT_EQ(flagReads, 0);
}

} // namespace
