// The emulated SD card as a model: the information query and its flags, free
// space following what is created and deleted, the refusals with the card's
// codes, jobs advancing per status read, held and ended with a result, and
// an absent or write-protected card.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qel_emulator.h"
#include "raw_request.h"
#include "tool_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the card model from two sides: requests of command 0xA4 built byte by byte, and the
// tool's sd commands for settings such as step, hold or protect. SetUp points QEL_EMULATOR_STATE
// at the test's own folder before the first request, so a test begins with the factory card and
// leaves nothing to the next. Within a test the steps build on each other, since partitions, jobs
// and settings stay in that state between requests.
class SdCardModel : public qel_emulator_test::ToolFixture {
protected:
    SdCardModel() : ToolFixture("qel-emu-sdcard") {}
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        setenv("QEL_EMULATOR_STATE", root_.c_str(), 1);
    }
    // Answer bytes from the status byte on.
    Bytes Send(const Bytes &data) {
        // A refusal by the card still carries completion code 0 and shows in the first data byte,
        // so both checks hold for refused requests too. An answer without data leaves cc at 0xFF
        // and fails here.
        const qel_emulator_test::RawAnswer a = qel_emulator_test::SendRaw(0xA4, data, 21);
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(a.cc, 0x00) << "completion code";
        return a.data;
    }
    uint32_t Free() {
        const Bytes a = Send({0x00, 0x00, 0x00});
        // The free space is four bytes, low byte first: 7936 arrives as 00 1F 00 00. The top byte
        // is cast before its shift because a value from 0x80 up would overflow a signed int.
        return a[6] | a[7] << 8 | a[8] << 16 | static_cast<uint32_t>(a[9]) << 24;
    }
    // Builds the 15 bytes of a create request. A label is padded with zeros or cut to six bytes.
    static Bytes Create(uint8_t index, const char *label, uint32_t size) {
        Bytes d = {0x20, index};
        for (size_t i = 0; i < 6; ++i) {
            d.push_back(i < std::strlen(label) ? static_cast<uint8_t>(label[i]) : 0);
        }
        d.push_back(0x21); // hard disk, FAT32, read-only
        for (unsigned i = 0; i < 4; ++i) {
            // Low byte first: 1024 becomes 00 04 00 00.
            d.push_back(static_cast<uint8_t>(size >> (8 * i)));
        }
        d.insert(d.end(), {0, 0});
        return d;
    }
};

TEST_F(SdCardModel, PartitionsAndFreeSpace) {
    Bytes info = Send({0x00, 0x00, 0x00});
    EXPECT_EQ(info[0], 0x00);
    EXPECT_EQ(info[1], 0x94) << "present, enabled, initialized";
    EXPECT_EQ(Free(), 8192u - 256u);
    // Bit N - 1 of the last byte stands for partition N, so 0x01 is partition 1 alone and 0x03 is
    // partitions 1 and 2.
    EXPECT_EQ(Send({0x10, 0x00, 0x00}), Bytes({0x00, 0x00, 0x01}));

    EXPECT_EQ(Send(Create(2, "DATA", 1024))[0], 0x00);
    EXPECT_EQ(Send({0x10, 0x00, 0x00}), Bytes({0x00, 0x00, 0x03})) << "in the mask from the request on";
    EXPECT_EQ(Free(), 8192u - 256u - 1024u);
    const Bytes part = Send({0x11, 0x02, 0x00, 0x00});
    // After the status and the six label bytes come a flag byte and the size, 1024 with its low
    // byte first. Bytes past the thirteenth are not compared.
    EXPECT_EQ(Bytes(part.begin(), part.begin() + 13),
              Bytes({0x00, 'D', 'A', 'T', 'A', 0, 0, 0x01, 0x00, 0x04, 0x00, 0x00, 0x80}));

    // The order of the rows matters: the first 0x12 attaches partition 2, and the same request
    // again then gets 18. The creates for index 3 fail, so they use up no space.
    const struct {
        Bytes request;
        uint8_t status;
    } kRefusals[] = {
        {Create(2, "OTHER", 1), 17},         {Create(3, "VMED01", 1), 14},         {Create(3, "BIG", 100000), 9},
        {{0x11, 0x05, 0x00, 0x00}, 8},       {{0x23, 0x00, 0x10, 0x00, 0x00}, 8},  {{0x13, 0x00, 0x02, 0x00, 0x00}, 32},
        {{0x12, 0x00, 0x02, 0x00, 0x00}, 0}, {{0x12, 0x00, 0x02, 0x00, 0x00}, 18},
    };
    for (const auto &c : kRefusals) {
        EXPECT_EQ(Send(c.request)[0], c.status) << std::hex << int(c.request[0]);
    }
    EXPECT_EQ(Send({0x22, 0x00, 0x02, 0x01})[0], 0x00);
    EXPECT_EQ(Send({0x11, 0x02, 0x00, 0x00})[7], 0x49) << "attached, read-write, hard disk";

    EXPECT_EQ(Send({0x23, 0x00, 0x02, 0x00, 0x00})[0], 0x00);
    EXPECT_EQ(Send({0x10, 0x00, 0x00}), Bytes({0x00, 0x00, 0x01})) << "gone at the request";
    EXPECT_EQ(Free(), 8192u - 256u);
}

TEST_F(SdCardModel, JobsAdvanceHoldAndEnd) {
    ASSERT_EQ(Run("sd job step 40"), 0);
    EXPECT_EQ(Send({0x25, 0x02, 0x00, 0x00})[0], 8) << "no job yet";
    ASSERT_EQ(Send(Create(2, "DATA", 16))[0], 0x00);
    // Reading the status is what moves the job, so the number of reads counts: 40, 80, then 100
    // instead of 120, where status 26 gives way to the result. Bytes 6 and 7 name the job's
    // request and partition.
    Bytes s = Send({0x25, 0x02, 0x00, 0x00});
    EXPECT_EQ(Bytes({s[0], s[1], s[6], s[7]}), Bytes({26, 40, 0x20, 2}));
    EXPECT_EQ(Send({0x25, 0x02, 0x00, 0x00})[1], 80);
    s = Send({0x25, 0x02, 0x00, 0x00});
    EXPECT_EQ(Bytes({s[0], s[1]}), Bytes({0, 100}));

    // held: in progress, and the information query answers the pending word only when asked to
    ASSERT_EQ(Run("sd job hold"), 0);
    ASSERT_EQ(Send({0x01, 0x02, 0x00, 0x00})[0], 0x00);
    EXPECT_EQ(Send({0x25, 0x00, 0x00, 0x00})[0], 26);
    EXPECT_EQ(Send({0x25, 0x00, 0x00, 0x00})[1], 0);
    EXPECT_EQ(Send({0x00, 0x00, 0x00})[0], 0x00);
    ASSERT_EQ(Run("sd pending on"), 0);
    EXPECT_EQ(Send({0x00, 0x00, 0x00})[0], 26);
    EXPECT_EQ(Send({0x10, 0x00, 0x00}), Bytes({0x00, 0x00, 0x00})) << "initialized: no partitions";

    // released with a result of its own
    ASSERT_EQ(Run("sd job release"), 0);
    ASSERT_EQ(Run("sd job result 99"), 0);
    // One read now takes the job from 0 to 100 percent and so ends it with the chosen result.
    ASSERT_EQ(Run("sd job step 100"), 0);
    s = Send({0x25, 0x00, 0x00, 0x00});
    EXPECT_EQ(Bytes({s[0], s[1], s[6]}), Bytes({99, 100, 0x01}));
    EXPECT_EQ(Send({0x00, 0x00, 0x00})[0], 0x00) << "nothing runs any more";
}

TEST_F(SdCardModel, AbsentProtectedAndDisabledCard) {
    ASSERT_EQ(Run("sd card protect"), 0);
    // 0x9C is the factory 0x94 plus bit 0x08. Disabling the card below takes bit 0x10 away
    // instead, which gives 0x84.
    EXPECT_EQ(Send({0x00, 0x00, 0x00})[1], 0x9C) << "reads, with the write-protect bit";
    EXPECT_EQ(Send(Create(2, "DATA", 16))[0], 1);
    EXPECT_EQ(Send({0x01, 0x00, 0x00, 0x00})[0], 1);
    ASSERT_EQ(Run("sd card unprotect"), 0);
    ASSERT_EQ(Run("sd card disable"), 0);
    EXPECT_EQ(Send({0x00, 0x00, 0x00})[1], 0x84);
    ASSERT_EQ(Run("sd card size 0"), 0);
    const Bytes info = Send({0x00, 0x00, 0x00});
    // The parentheses matter: Bytes(8, 0) is eight zeros, while braces would make the two bytes 8
    // and 0.
    EXPECT_EQ(Bytes(info.begin() + 2, info.begin() + 10), Bytes(8, 0));

    ASSERT_EQ(Run("sd card absent"), 0);
    for (const Bytes &request : std::vector<Bytes>{{0x00, 0x00, 0x00},
                                                   {0x10, 0x00, 0x00},
                                                   {0x11, 0x01, 0x00, 0x00},
                                                   {0x15, 0x00, 0x00},
                                                   {0x25, 0x00, 0x00, 0x00},
                                                   {0x01, 0x01, 0x00, 0x00}}) {
        const Bytes a = Send(request);
        // Stops before a[0] is read from an empty answer.
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a[0], 1) << std::hex << int(request[0]);
    }
    std::string out;
    EXPECT_EQ(Run("sd show", &out), 0);
    EXPECT_NE(out.find("present=0"), std::string::npos) << out;
}

} // namespace
