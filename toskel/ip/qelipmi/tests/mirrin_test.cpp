// The SD card's request envelope and boot-partition operations against a
// scripted host library: the exact requests, the status word, what is
// written on which answer, and the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "fake_hapi.h"
#include "qeltest/traced.h"
#include "mirrin.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "tracelog.h"

using qeltest::Traced;

namespace {

using Bytes = std::vector<uint8_t>;

QelIpmiStatus g_detectStatus = 0;
uint32_t g_detectFlags = 0x0B;
QelIpmiStatus FakeDetect(QelIpmiInterface *, uint32_t *flags) {
    *flags |= g_detectFlags;
    return g_detectStatus;
}

struct Reply {
    uint8_t cc = 0;
    Bytes data; // answer bytes from the status byte on
    uint16_t result = 1;
    uint32_t status = 0;
    uint32_t ioctl = 0;
};

class MirrinTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};
    std::vector<Bytes> requests; // NetFn/LUN, command, data
    std::vector<uint32_t> rooms;
    std::deque<Reply> replies;

    void SetUp() override {
        FakeHapiReset(&hapi);
        priv = QelIpmiPrivateData{};
        priv.pHapi = &hapi;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        table.getQelStatus = FakeDetect;
        g_detectStatus = 0;
        g_detectFlags = 0x0B;
        g_fake.command = [this](RawIpmiCommand *req, RawIpmiCommand *rsp) -> uint16_t {
            EXPECT_NE(req, rsp) << "a separate answer record";
            EXPECT_EQ(req->RequestType, 11u);
            EXPECT_EQ(req->RsSlaveAddr, 0x20);
            EXPECT_EQ(req->Channel, 0);
            requests.emplace_back(req->Parameters.IRREx.ReqRspBuffer,
                                  req->Parameters.IRREx.ReqRspBuffer + req->RequestLength);
            rooms.push_back(req->ResponseLength);
            Reply r;
            if (!replies.empty()) {
                r = replies.front();
                replies.pop_front();
            }
            uint8_t *buf = rsp->Parameters.IRREx.ReqRspBuffer;
            buf[0] = 0xC4;
            buf[1] = 0xA4;
            buf[2] = r.cc;
            if (!r.data.empty()) {
                std::memcpy(buf + 3, r.data.data(), r.data.size());
            }
            rsp->ResponseLength = static_cast<uint32_t>(3 + r.data.size());
            rsp->Status = r.status;
            rsp->IoctlStatus = r.ioctl;
            return r.result;
        };
    }
    void TearDown() override { TraceLogSetLevel(0); }
    void Answer(uint8_t cc, Bytes data) {
        Reply r;
        r.cc = cc;
        r.data = std::move(data);
        replies.push_back(r);
    }
};

const uint8_t kLabel[6] = {'V', 'M', 'E', 'D', '0', '1'};

TEST_F(MirrinTest, BootPartitionRequests) {
    struct Case {
        const char *name;
        std::function<QelIpmiStatus(uint32_t *)> op;
        Bytes request;
        uint32_t room;
    };
    const uint32_t zero = 0, one = 1, wide = 0x100;
    uint32_t value = 0;
    uint8_t label[6] = {};
    const Case cases[] = {
        {"get",
         [&](uint32_t *st) { return getQelMirrinSDBootPartition(&table, &value, label, st); },
         {0xC0, 0xA4, 0x15, 0x00, 0x00},
         15},
        {"set 0",
         [&](uint32_t *st) { return setQelMirrinSDBootPartition(&table, &zero, kLabel, st); },
         {0xC0, 0xA4, 0x14, 0x01, 0x00, 'V', 'M', 'E', 'D', '0', '1', 0x00, 0x00},
         7},
        {"set 1",
         [&](uint32_t *st) { return setQelMirrinSDBootPartition(&table, &one, kLabel, st); },
         {0xC0, 0xA4, 0x14, 0x00, 0x01, 'V', 'M', 'E', 'D', '0', '1', 0x00, 0x00},
         7},
        {"set 0x100",
         [&](uint32_t *st) { return setQelMirrinSDBootPartition(&table, &wide, kLabel, st); },
         {0xC0, 0xA4, 0x14, 0x00, 0x00, 'V', 'M', 'E', 'D', '0', '1', 0x00, 0x00},
         7},
        {"reset",
         [&](uint32_t *st) { return setQelMirrinSDResetBootDevice(&table, st); },
         {0xC0, 0xA4, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         7},
    };
    for (const Case &c : cases) {
        requests.clear();
        rooms.clear();
        Answer(0, Bytes(8, 0));
        uint32_t st = 0xDEAD;
        ASSERT_EQ(c.op(&st), 0u) << c.name;
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0], c.request) << c.name;
        EXPECT_EQ(rooms[0], c.room) << c.name;
        EXPECT_EQ(st, 0u) << c.name;
    }
}

TEST_F(MirrinTest, StatusWordAndWhatTheGetterWrites) {
    uint32_t value = 0x77;
    uint8_t label[8];
    std::memset(label, 0xEE, sizeof(label));
    uint32_t st = 0xDEAD;

    // status 0: the value and exactly six label bytes
    Answer(0, {0x00, 0x01, 'V', 'M', 'E', 'D', '0', '1'});
    ASSERT_EQ(getQelMirrinSDBootPartition(&table, &value, label, &st), 0u);
    EXPECT_EQ(st, 0u);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(Bytes(label, label + 8), Bytes({'V', 'M', 'E', 'D', '0', '1', 0xEE, 0xEE}));

    // a status byte or a completion code: the word carries both, nothing else is written
    struct Case {
        uint8_t cc, status;
        uint32_t word;
    };
    for (const Case &c : {Case{0xC1, 0x00, 0xC1}, Case{0x00, 0x03, 0x30000}, Case{0x00, 0x08, 0x80000}}) {
        value = 0x77;
        std::memset(label, 0xEE, sizeof(label));
        Answer(c.cc, {c.status, 0x01, 'X', 'X', 'X', 'X', 'X', 'X'});
        ASSERT_EQ(getQelMirrinSDBootPartition(&table, &value, label, &st), 0u) << c.word;
        EXPECT_EQ(st, c.word);
        EXPECT_EQ(value, 0x77u);
        EXPECT_EQ(label[0], 0xEE);
        const uint32_t once = 1;
        Answer(c.cc, {c.status});
        ASSERT_EQ(setQelMirrinSDBootPartition(&table, &once, kLabel, &st), 0u);
        EXPECT_EQ(st, c.word);
    }
}

TEST_F(MirrinTest, FailuresLeaveTheOutputsAsTheyWere) {
    uint32_t value = 0x77;
    uint8_t label[6] = {};
    uint32_t st = 0xDEAD;
    const uint32_t once = 1;
    struct Case {
        const char *name;
        Reply reply;
    };
    Reply notDone;
    notDone.result = 0;
    Reply esm;
    esm.status = 3;
    esm.data = Bytes(8, 0);
    Reply ioctl;
    ioctl.ioctl = 1;
    ioctl.data = Bytes(8, 0);
    Reply shortAnswer;
    shortAnswer.data = {0x00, 0x01, 'V', 'M'};
    Reply none;
    for (const Case &c : {Case{"not carried out", notDone}, Case{"ESM status", esm}, Case{"IOCTL status", ioctl},
                          Case{"short answer", shortAnswer}}) {
        replies.push_back(c.reply);
        std::string trace = Traced([&] { EXPECT_EQ(getQelMirrinSDBootPartition(&table, &value, label, &st), 11u); });
        EXPECT_EQ(st, 0xDEADu) << c.name;
        EXPECT_EQ(value, 0x77u) << c.name;
        EXPECT_NE(trace.find("QZHIPMCommand failed"), std::string::npos) << c.name;
        EXPECT_NE(trace.find("QelIpmi::getQelMirrinSDBootPartition Return Code: 11 -- Command failed"),
                  std::string::npos)
            << c.name;
    }
    // a set reads the status byte: an answer without it fails
    replies.push_back(none);
    EXPECT_EQ(setQelMirrinSDBootPartition(&table, &once, kLabel, &st), 11u);
    replies.push_back(none);
    EXPECT_EQ(setQelMirrinSDResetBootDevice(&table, &st), 11u);
    EXPECT_EQ(st, 0xDEADu);

    // the gate: its code, nothing sent
    requests.clear();
    QelIpmiForgetDetection(&priv);
    g_detectStatus = 11;
    std::string trace = Traced([&] { EXPECT_EQ(setQelMirrinSDResetBootDevice(&table, &st), 11u); });
    EXPECT_NE(trace.find("QelIpmi::setQelMirrinSDResetBootDevice Return Code: 11"), std::string::npos);
    g_detectStatus = 0;
    g_detectFlags = 0x03;
    QelIpmiForgetDetection(&priv);
    trace = Traced([&] { EXPECT_EQ(setQelMirrinSDBootPartition(&table, &once, kLabel, &st), 8u); });
    EXPECT_NE(trace.find("\nQEL is in NOT READY State\n\n"), std::string::npos);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(st, 0xDEADu);

    EXPECT_EQ(getQelMirrinSDBootPartition(&table, nullptr, label, &st), 4u);
    EXPECT_EQ(setQelMirrinSDBootPartition(&table, &once, nullptr, &st), 4u);
    EXPECT_EQ(setQelMirrinSDResetBootDevice(&table, nullptr), 4u);
    EXPECT_EQ(setQelMirrinSDResetBootDevice(nullptr, &st), 4u);
}

TEST_F(MirrinTest, FillPutsTheOperationsInTheirSlots) {
    QelIpmiInterface filled{};
    std::memset(static_cast<void *>(&filled), 0, sizeof(filled));
    MirrinFillSlots(&filled);
    EXPECT_EQ(filled.getQelMirrinSDBootPartition, &getQelMirrinSDBootPartition);
    EXPECT_EQ(filled.setQelMirrinSDBootPartition, &setQelMirrinSDBootPartition);
    EXPECT_EQ(filled.getQelMirrinSDStatus, &getQelMirrinSDStatus);
    EXPECT_EQ(filled.getQelMirrinSDPresent, &getQelMirrinSDPresent);
    EXPECT_EQ(filled.MirrinPartitionCreate, &MirrinPartitionCreate);
    EXPECT_EQ(filled.getQelMirrinPartitionStatus, &getQelMirrinPartitionStatus);
}

// The requests of the card and partition operations, byte for byte, with the room each gives.
TEST_F(MirrinTest, CardAndPartitionRequests) {
    struct Case {
        const char *name;
        std::function<QelIpmiStatus(uint32_t *)> op;
        Bytes request;
        uint32_t room;
    };
    uint32_t out = 0;
    uint16_t mask = 0;
    uint8_t label[6] = {};
    MirrinOpStatusEntry entry{};
    const uint32_t enableWide = 0x102, partitionTwo = 0x0002;
    const uint8_t data[6] = {'D', 'A', 'T', 'A', 0, 0};
    const Case cases[] = {
        {"present", [&](uint32_t *st) { return getQelMirrinSDPresent(&table, &out, st); }, {0xC0, 0xA4, 0, 0, 0}, 15},
        {"size", [&](uint32_t *st) { return getQelMirrinSDSize(&table, &out, st); }, {0xC0, 0xA4, 0, 0, 0}, 15},
        {"enable 0x102",
         [&](uint32_t *st) { return setQelMirrinSDEnable(&table, &enableWide, st); },
         {0xC0, 0xA4, 0x01, 0x02, 0x00, 0x00},
         11},
        {"card status",
         [&](uint32_t *st) { return getQelMirrinSDStatus(&table, &entry, st); },
         {0xC0, 0xA4, 0x25, 0, 0, 0},
         17},
        {"index info",
         [&](uint32_t *st) { return getQelMirrinPartitionIndexInfo(&table, &mask, st); },
         {0xC0, 0xA4, 0x10, 0, 0},
         8},
        {"attach state",
         [&](uint32_t *st) { return getMirrinPartitionAttachState(&table, 5, &out, st); },
         {0xC0, 0xA4, 0x11, 5, 0, 0},
         17},
        {"label",
         [&](uint32_t *st) { return getMirrinPartitionOSVolLabel(&table, 5, label, st); },
         {0xC0, 0xA4, 0x11, 5},
         21},
        {"attach 3",
         [&](uint32_t *st) { return setMirrinPartitionAttach(&table, 0x0004, st); },
         {0xC0, 0xA4, 0x12, 0x00, 0x04, 0x00, 0x00},
         11},
        {"attach 16",
         [&](uint32_t *st) { return setMirrinPartitionAttach(&table, 0x8000, st); },
         {0xC0, 0xA4, 0x12, 0x80, 0x00, 0x00, 0x00},
         11},
        {"detach 3",
         [&](uint32_t *st) { return setMirrinPartitionDetach(&table, 0x0004, st); },
         {0xC0, 0xA4, 0x13, 0x00, 0x04, 0x00, 0x00},
         11},
        {"access 2 read-write",
         [&](uint32_t *st) { return setMirrinPartitionAccessType(&table, 1, &partitionTwo, st); },
         {0xC0, 0xA4, 0x22, 0x00, 0x02, 0x01},
         7},
        {"delete 2",
         [&](uint32_t *st) { return MirrinPartitionDelete(&table, 0x0002, st); },
         {0xC0, 0xA4, 0x23, 0x00, 0x02, 0x00, 0x00},
         7},
        {"create",
         [&](uint32_t *st) { return MirrinPartitionCreate(&table, 2, data, 1, 4, 1, 1024, st); },
         {0xC0, 0xA4, 0x20, 0x02, 'D', 'A', 'T', 'A', 0, 0, 0xA1, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00},
         11},
        {"create, fields masked",
         [&](uint32_t *st) { return MirrinPartitionCreate(&table, 2, data, 9, 4, 2, 1024, st); },
         {0xC0, 0xA4, 0x20, 0x02, 'D', 'A', 'T', 'A', 0, 0, 0x21, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00},
         11},
        {"partition status",
         [&](uint32_t *st) { return getQelMirrinPartitionStatusIndex(&table, &entry, 7, st); },
         {0xC0, 0xA4, 0x25, 7, 0, 0},
         17},
    };
    for (const Case &c : cases) {
        requests.clear();
        rooms.clear();
        Answer(0, Bytes(13, 0));
        uint32_t st = 0xDEAD;
        ASSERT_EQ(c.op(&st), 0u) << c.name;
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0], c.request) << c.name;
        EXPECT_EQ(rooms[0], c.room) << c.name;
        EXPECT_EQ(st, 0u) << c.name;
    }
}

// What the answers give: the flag bits of the information query, sizes,
// partition attributes, the mask, and the status word of a refusal.
TEST_F(MirrinTest, CardAndPartitionAnswers) {
    uint32_t v = 0, st = 0;
    // flags 0x9D: health 1, present, write-protected, enabled, initialized; 65536 MB, 4096 MB free
    const Bytes info = {0x00, 0x9D, 0x00, 0x00, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00};
    const struct {
        const char *name;
        QelIpmiStatus (*op)(QelIpmiInterface *, uint32_t *, uint32_t *);
        uint32_t want;
    } kInfo[] = {{"present", getQelMirrinSDPresent, 1},         {"enabled", getQelMirrinSDEnabled, 1},
                 {"protect", getQelMirrinSDWriteProtect, 1},    {"type", getQelMirrinSDType, 1},
                 {"initialized", getQelMirrinSDInitialized, 1}, {"health", getQelMirrinSDHealth, 1},
                 {"size", getQelMirrinSDSize, 65536},           {"free", getQelMirrinSDAvailableSize, 4096}};
    for (const auto &c : kInfo) {
        Answer(0, info);
        ASSERT_EQ(c.op(&table, &v, &st), 0u) << c.name;
        EXPECT_EQ(v, c.want) << c.name;
    }
    // a refusal is no failure: status byte 3 and completion code 0xC1 reach the word, the value is written
    Answer(0xC1, {0x03, 0x00, 0x20, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(getQelMirrinSDSize(&table, &v, &st), 0u);
    EXPECT_EQ(st, 0x300C1u);
    EXPECT_EQ(v, 0x20u);

    // attributes 0x49: attached, read-write, hard disk; format byte 0x80: FAT32; 1024 MB
    const Bytes part = {0x00, 'D', 'A', 'T', 'A', 0, 0, 0x49, 0x00, 0x04, 0x00, 0x00, 0x80};
    const struct {
        const char *name;
        QelIpmiStatus (*op)(QelIpmiInterface *, uint32_t, uint32_t *, uint32_t *);
        uint32_t want;
    } kPart[] = {{"attach", getMirrinPartitionAttachState, 1},
                 {"access", getMirrinPartitionAccessType, 1},
                 {"emulation", getMirrinPartitionEmulationType, 1},
                 {"format", getMirrinPartitionFormatType, 4},
                 {"size", getMirrinPartitionSize, 1024}};
    for (const auto &c : kPart) {
        Answer(0, part);
        ASSERT_EQ(c.op(&table, 2, &v, &st), 0u) << c.name;
        EXPECT_EQ(v, c.want) << c.name;
    }
    uint8_t label[8] = {0, 0, 0, 0, 0, 0, 0x7F, 0x7F};
    Answer(0, part);
    ASSERT_EQ(getMirrinPartitionOSVolLabel(&table, 2, label, &st), 0u);
    EXPECT_EQ(Bytes(label, label + 8), Bytes({'D', 'A', 'T', 'A', 0, 0, 0x7F, 0x7F})) << "exactly 6 bytes";

    uint16_t mask = 0;
    Answer(0, {0x00, 0x80, 0x01});
    ASSERT_EQ(getQelMirrinPartitionIndexInfo(&table, &mask, &st), 0u);
    EXPECT_EQ(mask, 0x8001u);

    MirrinOpStatusEntry e{};
    Answer(0, {26, 40, 0x78, 0x56, 0x34, 0x12, 0x01, 0x09});
    ASSERT_EQ(getQelMirrinSDStatus(&table, &e, &st), 0u);
    EXPECT_EQ(st, 0x1A0000u);
    EXPECT_EQ(e.result, 26);
    EXPECT_EQ(e.percent, 40);
    EXPECT_EQ(e.opCode, 0x01);
    EXPECT_EQ(e.index, 9) << "the card's own answer byte 7";
    EXPECT_EQ(e.value, 0x12345678u);
    Answer(0, {0, 100, 0, 0, 0, 0, 0x20, 0x09});
    ASSERT_EQ(getQelMirrinPartitionStatusIndex(&table, &e, 4, &st), 0u);
    EXPECT_EQ(e.index, 4) << "the index asked for";
}

// Every operation names itself once in the closing line of a failure: the
// prefix of its part of the layer, then its trace name, right after the
// line break (so a second prefix would show).
TEST_F(MirrinTest, FailureTraceNames) {
    struct Case {
        const char *traced;
        std::function<QelIpmiStatus(uint32_t *)> op;
    };
    uint32_t out = 0;
    uint16_t mask = 0;
    uint8_t label[6] = {};
    MirrinOpStatusEntry entry{};
    MirrinOpStatusEntry entries[16]{};
    const uint32_t one = 1;
    const Case cases[] = {
        {"QelIpmi::getQelMirrinSDPresent", [&](uint32_t *st) { return getQelMirrinSDPresent(&table, &out, st); }},
        {"QelIpmi::getQelMirrinSDEnabled", [&](uint32_t *st) { return getQelMirrinSDEnabled(&table, &out, st); }},
        {"QelIpmi::getQelMirrinSDWriteProtect",
         [&](uint32_t *st) { return getQelMirrinSDWriteProtect(&table, &out, st); }},
        {"QelIpmi::getQelMirrinSDTypeSize", [&](uint32_t *st) { return getQelMirrinSDType(&table, &out, st); }},
        {"QelIpmi::getQelMirrinSDHealthSize", [&](uint32_t *st) { return getQelMirrinSDHealth(&table, &out, st); }},
        {"QelIpmi::getQelMirrinSDSize", [&](uint32_t *st) { return getQelMirrinSDSize(&table, &out, st); }},
        {"QelIpmi::getQelMirrinSDAvailableSize",
         [&](uint32_t *st) { return getQelMirrinSDAvailableSize(&table, &out, st); }},
        {"QelIpmi::getQelMirrinSDInitialized",
         [&](uint32_t *st) { return getQelMirrinSDInitialized(&table, &out, st); }},
        {"QelIpmi::setQelMirrinSDEnable", [&](uint32_t *st) { return setQelMirrinSDEnable(&table, &one, st); }},
        {"QelExt::getQelMirrinSDStatus", [&](uint32_t *st) { return getQelMirrinSDStatus(&table, &entry, st); }},
        {"QelIpmi::getQelMirrinSDBootPartition",
         [&](uint32_t *st) { return getQelMirrinSDBootPartition(&table, &out, label, st); }},
        {"QelIpmi::setQelMirrinSDBootPartition",
         [&](uint32_t *st) { return setQelMirrinSDBootPartition(&table, &one, kLabel, st); }},
        {"QelIpmi::setQelMirrinSDResetBootDevice",
         [&](uint32_t *st) { return setQelMirrinSDResetBootDevice(&table, st); }},
        {"QelExt::getQelMirrinPartitionIndexInfo",
         [&](uint32_t *st) { return getQelMirrinPartitionIndexInfo(&table, &mask, st); }},
        {"QelExt::getMirrinPartitionName", [&](uint32_t *st) { return getMirrinPartitionName(&table, 2, &out, st); }},
        {"QelExt::getMirrinPartitionAttachState",
         [&](uint32_t *st) { return getMirrinPartitionAttachState(&table, 2, &out, st); }},
        {"QelExt::getMirrinPartitionAccessTypeExit",
         [&](uint32_t *st) { return getMirrinPartitionAccessType(&table, 2, &out, st); }},
        {"QelExt::getMirrinPartitionEmulationType",
         [&](uint32_t *st) { return getMirrinPartitionEmulationType(&table, 2, &out, st); }},
        {"QelExt::getMirrinPartitionFormatType",
         [&](uint32_t *st) { return getMirrinPartitionFormatType(&table, 2, &out, st); }},
        {"QelIpmi::getMirrinPartitionSize", [&](uint32_t *st) { return getMirrinPartitionSize(&table, 2, &out, st); }},
        {"QelExt::getMirrinPartitionOSVolLabel",
         [&](uint32_t *st) { return getMirrinPartitionOSVolLabel(&table, 2, label, st); }},
        {"QelIpmi::setMirrinPartitionAttach", [&](uint32_t *st) { return setMirrinPartitionAttach(&table, 2, st); }},
        {"QelIpmi::setMirrinPartitionDetach", [&](uint32_t *st) { return setMirrinPartitionDetach(&table, 2, st); }},
        {"QelExt::setMirrinPartitionAccessType",
         [&](uint32_t *st) { return setMirrinPartitionAccessType(&table, 1, &one, st); }},
        {"QelIpmi::MirrinPartitionDelete", [&](uint32_t *st) { return MirrinPartitionDelete(&table, 2, st); }},
        {"QelIpmi::MirrinPartitionCreate",
         [&](uint32_t *st) { return MirrinPartitionCreate(&table, 2, kLabel, 1, 4, 1, 1024, st); }},
        {"QelExt::getMirrinPartitionStatusIndex",
         [&](uint32_t *st) { return getQelMirrinPartitionStatusIndex(&table, &entry, 2, st); }},
        {"QelExt::getMirrinPartitionStatus",
         [&](uint32_t *st) { return getQelMirrinPartitionStatus(&table, entries, st); }},
    };
    g_detectStatus = 11;
    for (const Case &c : cases) {
        QelIpmiForgetDetection(&priv);
        uint32_t st = 0;
        const std::string trace = Traced([&] { EXPECT_EQ(c.op(&st), 11u) << c.traced; });
        EXPECT_NE(trace.find(": \n" + std::string(c.traced) + " Return Code: 11 -- "), std::string::npos)
            << c.traced << "\n"
            << trace;
        EXPECT_EQ(trace.find("QelIpmi::QelExt::"), std::string::npos) << c.traced;
    }
    EXPECT_TRUE(requests.empty());
}

// The status of all partitions: sixteen exchanges, the word from the last;
// a failed fifth exchange leaves entries 4 on and the word as they were.
TEST_F(MirrinTest, AllPartitionStatus) {
    MirrinOpStatusEntry e[16];
    std::memset(e, 0xEE, sizeof(e));
    for (uint8_t i = 1; i <= 16; ++i) {
        Answer(i == 16 ? 0xC1 : 0, {8, i, 0, 0, 0, 0, 0x20, 0});
    }
    uint32_t st = 0;
    ASSERT_EQ(getQelMirrinPartitionStatus(&table, e, &st), 0u);
    ASSERT_EQ(requests.size(), 16u);
    EXPECT_EQ(requests[15], Bytes({0xC0, 0xA4, 0x25, 16, 0, 0}));
    EXPECT_EQ(st, 0x800C1u) << std::hex << st;
    EXPECT_EQ(e[15].index, 16);
    EXPECT_EQ(e[15].percent, 16);

    requests.clear();
    std::memset(e, 0xEE, sizeof(e));
    for (int i = 0; i < 4; ++i) {
        Answer(0, {0, 100, 0, 0, 0, 0, 0x20, 0});
    }
    Reply failed;
    failed.result = 0;
    replies.push_back(failed);
    st = 0xDEAD;
    EXPECT_EQ(getQelMirrinPartitionStatus(&table, e, &st), QELIPMI_CMD_FAILED);
    EXPECT_EQ(requests.size(), 5u);
    EXPECT_EQ(e[3].percent, 100);
    EXPECT_EQ(e[4].percent, 0xEE);
    EXPECT_EQ(st, 0xDEADu);
}

} // namespace
