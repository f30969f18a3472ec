// The controller's settings groups, actions and firmware-update status, driven
// through the emulator's group images on a factory state held in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "qeltest/files.h"
#include "qel_emulator.h"

using qelemu::Bytes;

namespace {

constexpr uint32_t kInvalid = QZHIPM_STATUS_CC(0xCC);
constexpr uint32_t kLength = QZHIPM_STATUS_CC(0xC7);

class Groups : public ::testing::Test {
protected:
    void SetUp() override { s.kv = qelemu::DefaultState(); }

    // A write image: total length, header byte 1, field mask, payload.
    uint32_t Write(uint8_t token, uint8_t index, uint16_t mask, const Bytes &payload) {
        Bytes image{static_cast<uint8_t>((payload.size() + 5) & 0xFF), static_cast<uint8_t>((payload.size() + 5) >> 8),
                    1, static_cast<uint8_t>(mask & 0xFF), static_cast<uint8_t>(mask >> 8)};
        image.insert(image.end(), payload.begin(), payload.end());
        std::string shown;
        return qelemu::ExtWrite(s, token, index, image.data(), image.size(), shown);
    }
    // The payload of a read image, after checking its total length.
    Bytes Read(uint8_t token, uint8_t index = 0) {
        Bytes image;
        uint32_t st = qelemu::ExtRead(s, token, index, image);
        EXPECT_EQ(st, 0u) << "token " << int(token);
        if (st != 0 || image.size() < 5)
            return {};
        EXPECT_EQ(static_cast<size_t>(image[0] | image[1] << 8), image.size());
        return Bytes(image.begin() + 5, image.end());
    }
    static Bytes S8(const std::string &t) {
        Bytes b{static_cast<uint8_t>(t.size())};
        b.insert(b.end(), t.begin(), t.end());
        return b;
    }
    static Bytes S16(const std::string &t) {
        Bytes b{static_cast<uint8_t>(t.size() & 0xFF), static_cast<uint8_t>(t.size() >> 8)};
        b.insert(b.end(), t.begin(), t.end());
        return b;
    }
    static Bytes Cat(std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto &p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    qelemu::Store s;
};

} // namespace

// The factory controller has a static IPv4 address, DNS servers, an SNMP agent,
// an SMTP server and remote syslog servers, and its compact images carry them
// at the offsets the host unpacks.
TEST_F(Groups, FactoryNetworkSettingsTravelInTheirCompactImages) {
    EXPECT_EQ(s.bytes("lan.1.4"), Bytes{0x01}) << "static address source";
    EXPECT_EQ(s.bytes("lan.1.3"), (Bytes{192, 168, 0, 120}));

    // DNS: flag, two addresses, flag, host name, flag, domain name
    Bytes dns = Read(6);
    EXPECT_EQ(dns,
              Cat({Bytes{0, 192, 168, 0, 2, 192, 168, 0, 3, 1}, S8("qel-emulated"), Bytes{0}, S8("lab.example.com")}));
    // SNMP: flag, get community, set community
    EXPECT_EQ(Read(5), Cat({Bytes{1}, S8("public"), S8("")}));
    // remote syslog: flag, port, three texts with 16-bit lengths
    EXPECT_EQ(Read(40), Cat({Bytes{1, 0x02, 0x02}, S16("192.168.0.30"), S16("syslog.lab.example.com"), S16("")}));
    // the SMTP server address is the first text of the miscellaneous group
    Bytes misc = Read(18);
    ASSERT_GE(misc.size(), 11u + 12u);
    EXPECT_EQ(Bytes(misc.begin() + 10, misc.begin() + 23), S8("192.168.0.25"));
}

// The IKE entry takes a PFS byte in a write but its read image carries only the
// four algorithm bytes after the lifetime.
TEST_F(Groups, IkeReadImageLeavesOutThePfsByte) {
    Bytes write = Cat({S8("pol"), S8("10.9.8.7"), Bytes{24, 0x10, 0x0E, 5, 2, 1, 3, 4}});
    ASSERT_EQ(Write(34, 2, 0x1FF, write), 0u);
    EXPECT_EQ(Read(34, 2), Cat({S8("pol"), S8("10.9.8.7"), Bytes{24, 0x10, 0x0E, 2, 1, 3, 4}}));
    EXPECT_EQ(s.get("ext.34.2.PFSmode"), "5");
    // an entry not written keeps its factory record; a write without the PFS byte is short
    EXPECT_EQ(Read(34, 1), Cat({S8(""), S8(""), Bytes{0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(Write(34, 1, 0x001, Cat({S8(""), S8(""), Bytes(7, 0)})), kLength);
}

TEST_F(Groups, ControllerActionsAreCheckedAndRecorded) {
    struct Case {
        uint8_t index;
        uint16_t mask;
        Bytes data;
        uint32_t status;
    };
    const Case cases[] = {
        {0, 1, {1}, 0},          {0, 1, {3}, 0},         {0, 1, {8}, 0},        {0, 1, {15}, 0},
        {3, 1, {9}, 0},          {0, 1, {9}, kInvalid},  {5, 1, {9}, kInvalid}, {0, 1, {13}, kInvalid},
        {0, 1, {0}, kInvalid},   {0, 1, {16}, kInvalid}, {1, 1, {1}, kInvalid}, {0, 2, {1}, kInvalid},
        {0, 1, {1, 1}, kLength},
    };
    for (const auto &c : cases) {
        std::string what = "index " + std::to_string(c.index) + " code " + std::to_string(c.data[0]);
        std::string count = "action.count." + std::to_string(c.data[0]);
        uint32_t before = s.num(count);
        EXPECT_EQ(Write(20, c.index, c.mask, c.data), c.status) << what;
        EXPECT_EQ(s.num(count), before + (c.status == 0 ? 1u : 0u)) << what;
        if (c.status == 0) {
            EXPECT_EQ(s.get("action.last"), std::to_string(c.data[0]) + " " + std::to_string(c.index));
        }
    }
    Bytes image;
    EXPECT_EQ(qelemu::ExtRead(s, 20, 0, image), kInvalid) << "actions are write only";
}

TEST_F(Groups, ActionEffectsOnLogsAndSettings) {
    ASSERT_EQ(Write(6, 0, 0x02, Cat({Bytes{0, 10, 1, 1, 1}, Bytes(5, 0), S8(""), Bytes{0}, S8("")})), 0u);
    ASSERT_EQ(s.get("ext.6.0.Server1"), "10.1.1.1");
    // clearing the controller log leaves the core dump and the trace log
    EXPECT_EQ(Write(20, 0, 1, {5}), 0u);
    EXPECT_TRUE(Read(21, 1).empty());
    EXPECT_FALSE(Read(21, 3).empty());
    // clearing the core dump
    s.setText("blob.21.2", "dump");
    EXPECT_EQ(Write(20, 0, 1, {6}), 0u);
    EXPECT_TRUE(Read(21, 2).empty());
    // configuration reset: the groups are back at their factory values
    EXPECT_EQ(Write(20, 0, 1, {4}), 0u);
    EXPECT_EQ(s.get("ext.6.0.Server1"), "192.168.0.2");
    EXPECT_EQ(Read(6).size(), 13u + 12u + 15u);
}

TEST_F(Groups, FirmwareUpdateStatusAndRollback) {
    EXPECT_EQ(Read(241), (Bytes{0x09, 0x00, 0x06, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    s.setNum("fwupdate.state", 0x40060006);
    s.setNum("fwupdate.done", 300);
    s.setNum("fwupdate.total", 600);
    EXPECT_EQ(Read(241), (Bytes{0x06, 0x00, 0x06, 0x40, 0x2C, 0x01, 0, 0, 0x58, 0x02, 0, 0, 0, 0, 0, 0}));
    // a one-byte write asks for a rollback; anything else is refused and counts nothing
    EXPECT_EQ(Write(241, 0, 1, {1}), 0u);
    EXPECT_EQ(Write(241, 0, 1, {1, 2}), kLength);
    EXPECT_EQ(Write(241, 1, 1, {1}), kInvalid);
    EXPECT_EQ(s.num("fwupdate.rollbacks"), 1u);
}

namespace {

// The entry points on a state directory of their own.
class ManagedSystem : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        setenv("QEL_EMULATOR_STATE", (root_ + "/state").c_str(), 1);
    }
    // Takes an answer of the library and frees it.
    static Bytes Take(uint8_t *answer, size_t n) {
        Bytes b;
        if (answer)
            b.assign(answer, answer + n);
        qelemu::FreeGeneric(answer);
        return b;
    }
    bool PowerOn() {
        uint32_t st = 1;
        Bytes cs = Take(qelemu::GetChassisStatus(0, &st, 320), 4);
        EXPECT_EQ(st, 0u);
        return !cs.empty() && (cs[0] & 0x01);
    }
    qeltest::TempDir tmp_{"qel-emu-sys"};
    std::string root_ = tmp_.Path();
};

} // namespace

TEST_F(ManagedSystem, ChassisControlMovesThePowerState) {
    struct Case {
        uint8_t control;
        uint32_t status;
        bool on;
    };
    // starts on; each control leaves the power state given
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {5, 0, false},       {4, 0, false},         {2, 0, true},
                          {0, 0, false}, {3, 0, true}, {6, kInvalid, true}, {0xFF, kInvalid, true}};
    EXPECT_TRUE(PowerOn());
    for (const auto &c : cases) {
        EXPECT_EQ(qelemu::ChassisControl(0, c.control, 320), c.status) << int(c.control);
        EXPECT_EQ(PowerOn(), c.on) << "after control " << int(c.control);
    }
}

TEST_F(ManagedSystem, IdentityTimeAndProductArea) {
    uint32_t st = 1;
    Bytes id = Take(qelemu::GetDeviceID(qelemu::GetBMCSlaveAddress(), 0, &st, 320), 15);
    ASSERT_EQ(st, 0u);
    EXPECT_EQ(id.size(), 15u);

    // the SEL clock runs on from the time set
    EXPECT_EQ(qelemu::SetSELTime(0, 1700000000u, 320), 0u);
    Bytes t = Take(qelemu::GetSELTime(0, &st, 320), 4);
    ASSERT_EQ(st, 0u);
    uint32_t now = static_cast<uint32_t>(t[0] | t[1] << 8 | t[2] << 16 | static_cast<uint32_t>(t[3]) << 24);
    EXPECT_GE(now, 1700000000u);
    EXPECT_LT(now, 1700000000u + 60);

    // product information area: version, length in 8-byte units, language,
    // then type/length fields; the area sums to zero
    uint8_t *fru = qelemu::ReadFRUData(0x20, 0, 0, 4, 0, &st, 320);
    ASSERT_EQ(st, 0u);
    ASSERT_NE(fru, nullptr);
    size_t len = static_cast<size_t>(fru[1]) * 8;
    Bytes area = Take(fru, len);
    uint8_t sum = 0;
    for (uint8_t b : area)
        sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0);
    ASSERT_GE(area.size(), 4u + (area[3] & 0x3F));
    EXPECT_EQ(area[3] >> 6, 3) << "8-bit text";
    EXPECT_EQ(std::string(area.begin() + 4, area.begin() + 4 + (area[3] & 0x3F)), "Emulated Systems");

    // string parameter block 0: revision, set selector, encoding, length, 14 characters
    Bytes bios = Take(qelemu::GetSystemInfoParameter(0, 0, 1, 0, 0, 18, &st, 320), 18);
    ASSERT_EQ(st, 0u);
    EXPECT_EQ(bios[1], 0);
    EXPECT_EQ(bios[2], 0);
    EXPECT_EQ(std::string(bios.begin() + 4, bios.begin() + 4 + bios[3]), "1.2.3");
}
