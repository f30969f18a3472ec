// SEL records decoded end to end: records and SDRs seeded in the emulated
// controller through its tool, read and decoded through the start-up, the
// table, the stand-in host library and the layer's SDR iterator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ostime_hook.h"
#include "qelipmi.h"
#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "sel_fixture.h"

using namespace selfix;

namespace {

void NoSleep(unsigned) {}

std::string Hex(const Bytes &b) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t v : b) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// The record itself, without the buffer's filler.
Bytes Trimmed(Bytes sdr) {
    sdr.resize(5u + sdr[4]);
    return sdr;
}

class DecodeStandIn : public ::testing::Test {
protected:
    qeltest::EmulatedController emu_{"seldecoder"};
    QelIpmiInterface table{};
    bool up_ = false;

    // The emulator's tool with these words on this test's state; its exit status.
    int Tool(const std::vector<std::string> &args) const { return emu_.Tool(args).exitCode; }

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(emu_.Dir().Valid());
        emu_.Export();
        OSSetSleepHook(NoSleep);
    }
    // Starts the layer over the stand-in host library, held by its full path while the layer loads it
    // (call it under ASSERT_NO_FATAL_FAILURE).
    void Start() {
        qeltest::StandInHold hold;
        ASSERT_EQ(hold.Error(), "");
        const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
        ASSERT_EQ(QelIpmiInit(&table, settings), 0u);
        up_ = true;
    }
    void TearDown() override {
        if (up_) {
            EXPECT_EQ(QelIpmiUninit(&table), 0u);
        }
        OSSetSleepHook(nullptr);
    }
};

TEST_F(DecodeStandIn, SeededRecordsDecodeWithTheirSensorNames) {
    const Bytes sdrs[] = {
        Fru(0x07, 1, "Planar"),
        Full(0x20, 0x30, 0x01, 0x01, 0x07, 1, 0x08, "Inlet Temp"),
        Compact(0x20, 0x40, 2, 0x08, 0x6F, 0x0A, 2, "PS Status"),
    };
    ASSERT_EQ(Tool({"sdr", "clear"}), 0);
    ASSERT_EQ(Tool({"sel", "clear"}), 0);
    for (const Bytes &sdr : sdrs) {
        ASSERT_EQ(Tool({"sdr", "add", Hex(Trimmed(sdr))}), 0);
    }
    const struct {
        Bytes sel;
        const char *time;
        const char *message;
        int severity;
    } cases[] = {
        {Sel(0x02, 0x5F5E1000, 0x20, 0x01, 0x30, 0x81, 0x09), "20200913122640.000000",
         "The planar Inlet temperature is greater than the upper warning threshold.", 3},
        {Sel(0x02, 0x00000100, 0x20, 0x08, 0x41, 0x6F, 0x01), "System Boot", "Power supply 2 PS failed.", 4},
        {Sel(0xE1, 0, 0x20, 0, 0, 0, 0), "Not Applicable", "This is an OEM record.", 2},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(Tool({"sel", "add", Hex(c.sel)}), 0);
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    uint16_t count = 0;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNumbOfSelEntries, &count), 0u);
    ASSERT_EQ(count, 3u);
    uint16_t index = 0;
    for (const auto &c : cases) {
        uint8_t record[16];
        uint16_t next = 0;
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getSel, index, record, &next), 0u);
        char message[256];
        char time[64];
        uint8_t severity = 0;
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::convertSelToString, static_cast<const uint8_t *>(record),
                              message, 256, time, 64, &severity),
                  0u);
        EXPECT_STREQ(time, c.time);
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(severity, c.severity) << c.message;
        index = next;
    }
    EXPECT_EQ(index, 0xFFFF);
}

} // namespace
