// The SD card's boot partition as a host reaches it (NetFn 0x30 command 0xA4
// through the QZHIPMCommand entry, built here byte by byte) and as the
// qel-emulator tool prepares it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "qel_emulator.h"
#include "raw_request.h"
#include "tool_fixture.h"

namespace {

using qelemu::Bytes;

using Answer = qel_emulator_test::RawAnswer;

class SdCard : public qel_emulator_test::ToolFixture {
protected:
    SdCard() : ToolFixture("qel-emu-sd") {}
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        setenv("QEL_EMULATOR_STATE", root_.c_str(), 1);
    }
    Answer Send(const Bytes &data, uint32_t room) { return qel_emulator_test::SendRaw(0xA4, data, room); }
    Answer GetBoot() { return Send({0x15, 0x00, 0x00}, 15); }
    static Bytes SetBoot(uint8_t persist, uint8_t once, const std::string &label) {
        Bytes d = {0x14, persist, once};
        for (size_t i = 0; i < 6; ++i)
            d.push_back(i < label.size() ? static_cast<uint8_t>(label[i]) : 0);
        d.insert(d.end(), {0x00, 0x00});
        return d;
    }
    std::string Out(const std::string &args) {
        std::string out;
        Run(args, &out);
        return out;
    }
};

const Bytes kNoPartition = {0x08, 0, 0, 0, 0, 0, 0, 0};

TEST_F(SdCard, BootPartitionIsState) {
    // factory: no boot partition
    Answer a = GetBoot();
    ASSERT_EQ(a.result, 1);
    EXPECT_EQ(a.cc, 0x00);
    EXPECT_EQ(a.data, kNoPartition);

    // a label of the list becomes the boot partition, with its boot-once value
    a = Send(SetBoot(0x00, 0x01, "VMED01"), 7);
    EXPECT_EQ(a.cc, 0x00);
    EXPECT_EQ(a.data, Bytes({0x00}));
    EXPECT_EQ(GetBoot().data, Bytes({0x00, 0x01, 'V', 'M', 'E', 'D', '0', '1'}));
    EXPECT_EQ(Out("sd boot"), "VMED01 once=1\n");

    // a label the card does not hold: status 8, the boot partition stays
    a = Send(SetBoot(0x01, 0x00, "NOPE"), 7);
    EXPECT_EQ(a.data, Bytes({0x08}));
    a = Send(SetBoot(0x01, 0x00, "VMED0"), 7);
    EXPECT_EQ(a.data, Bytes({0x08})) << "a prefix of a label is no label";
    EXPECT_EQ(GetBoot().data[0], 0x00);

    // the all-zero form clears it
    a = Send({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7);
    EXPECT_EQ(a.data, Bytes({0x00}));
    EXPECT_EQ(GetBoot().data, kNoPartition);

    // too short a request
    EXPECT_EQ(Send({0x14, 0x00, 0x01}, 7).cc, 0xC7);
}

TEST_F(SdCard, ToolSetsLabelsAndBootPartition) {
    EXPECT_EQ(Out("sd labels"), "VMED01\n");
    EXPECT_EQ(Out("sd boot"), "none\n");
    EXPECT_EQ(Run("sd labels BOOT1 DATA"), 0);
    EXPECT_EQ(Out("sd labels"), "BOOT1\nDATA\n");
    EXPECT_EQ(Send(SetBoot(0x01, 0x00, "VMED01"), 7).data, Bytes({0x08})) << "the old label is gone";
    EXPECT_EQ(Send(SetBoot(0x01, 0x00, "DATA"), 7).data, Bytes({0x00}));
    EXPECT_EQ(GetBoot().data, Bytes({0x00, 0x00, 'D', 'A', 'T', 'A', 0, 0}));

    // dropping the label of the boot partition drops the boot partition
    EXPECT_EQ(Run("sd labels BOOT1"), 0);
    EXPECT_EQ(GetBoot().data, kNoPartition);

    EXPECT_EQ(Run("sd boot BOOT1 2"), 0);
    EXPECT_EQ(GetBoot().data, Bytes({0x00, 0x02, 'B', 'O', 'O', 'T', '1', 0}));
    EXPECT_EQ(Run("sd boot clear"), 0);
    EXPECT_EQ(Out("sd boot"), "none\n");

    struct Bad {
        const char *args;
        const char *message;
    };
    for (const Bad &b : {Bad{"sd labels TOOLONG", "bad label TOOLONG"}, Bad{"sd labels A,B", "bad label A,B"},
                         Bad{"sd boot OTHER", "holds no partition OTHER"}, Bad{"sd boot BOOT1 256", "usage: sd"},
                         Bad{"sd", "usage: sd"}}) {
        std::string out;
        EXPECT_EQ(Run(b.args, &out), 1) << b.args;
        EXPECT_NE(out.find(b.message), std::string::npos) << b.args << ": " << out;
    }
    EXPECT_EQ(Run("reset"), 0);
    EXPECT_EQ(Out("sd labels"), "VMED01\n");
}

} // namespace
