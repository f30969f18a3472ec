// Unit tests of the IPMI access layer against a scripted host library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cslf.h"
#include "fake_hapi.h"
#include "qeltest/traced.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "tracelog.h"

using qeltest::Traced;

namespace {

std::vector<unsigned> g_sleeps;
void RecordSleep(unsigned ms) {
    g_sleeps.push_back(ms);
}

std::vector<uint8_t> Image(const std::vector<uint8_t> &payload, uint16_t mask = 0) {
    const uint16_t total = static_cast<uint16_t>(payload.size() + 5);
    std::vector<uint8_t> image = {static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), 1,
                                  static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8)};
    for (uint8_t b : payload) {
        image.push_back(b);
    }
    return image;
}

class QelIpmiTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};

    void SetUp() override {
        FakeHapiReset(&hapi);
        priv = QelIpmiPrivateData{};
        priv.pHapi = &hapi;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        table.getQelStatus = getQelStatus;
        g_sleeps.clear();
        OSSetSleepHook(RecordSleep);
        zobaPresent = 0;
        g_IpmiQelRSSA = 0x26;
        g_pPrivateData = &priv;
        g_sdrIndexSel = 0;
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        TraceLogSetLevel(0);
        g_pPrivateData = nullptr;
        EXPECT_TRUE(g_fake.outstanding.empty()) << "library answers not released";
        EXPECT_EQ(g_fake.freeOfUnknown, 0) << "released something the library never handed out";
    }
};

// ---------------------------------------------------------------- texts

TEST(QelIpmiTexts, StatusTextsOneEach) {
    const std::pair<QelIpmiStatus, const char *> cases[] = {
        {0, "Command successful"},
        {2, "Memory Allocation failed"},
        {3, "Loading of shared library failed"},
        {8, "QEL is in not ready state"},
        {11, "Command failed"},
        {14, "Raw SEL data to text conversion failed"},
        {15, "Function failed"},
        {17, "SD absent and/or SD write protected"},
        {18, "Object Absent"},
    };
    for (const auto &[code, text] : cases) {
        EXPECT_STREQ(QelIpmiGetStatusStr(code), text) << code;
    }
    // Not a status: some text, never a crash.
    EXPECT_NE(QelIpmiGetStatusStr(16), nullptr);
    EXPECT_NE(QelIpmiGetStatusStr(0xFFFFFFFFu), nullptr);
}

TEST(QelIpmiTexts, CompletionCodeRanges) {
    const std::pair<uint32_t, const char *> cases[] = {
        {0x00, "Command Completed Normally"},
        {0x01, "Device specific (OEM) completion code"},
        {0x7E, "Device specific (OEM) completion code"},
        {0x7F, "Unknown Completion Code"},
        {0x80, "Command Specific completion code"},
        {0xBE, "Command Specific completion code"},
        {0xBF, "Unknown Completion Code"},
        {0xC0, "Node Busy"},
        {0xC3, "Timeout while processing command"},
        {0xCB, "Requested Sensor, data, or record not present"},
        {0xD6, "Parameter is illegal because, sub-function unavailable"},
        {0xD7, "Unknown Completion Code"},
        {0xFE, "Unknown Completion Code"},
        {0xFF, "Unknown Status Code"},
        {0x10C3, "Timeout while processing command"}, // a library status: its low byte
    };
    for (const auto &[code, text] : cases) {
        EXPECT_STREQ(getIpmiCompletionCodeStr(code), text) << std::hex << code;
    }
}

// ---------------------------------------------------------------- retry rule

TEST_F(QelIpmiTest, RetryRuleTable) {
    struct Case {
        std::vector<uint32_t> statuses;
        bool nullAnswer;
        int calls;
        size_t sleeps;
        QelIpmiStatus result;
    } cases[] = {
        {{0}, false, 1, 0, 0},       {{0x10C3, 0x10C3, 0}, false, 3, 2, 0},
        {{3, 0}, false, 2, 1, 0},    {{0x10C3, 3, 0x10C3, 0x10C3}, false, 4, 4, 11},
        {{0x10CC}, false, 1, 0, 11}, {{0x10C1}, false, 1, 0, 11},
        {{0}, true, 1, 0, 11}, // status 0 without an answer
    };
    for (const Case &c : cases) {
        FakeHapiReset(&hapi);
        g_sleeps.clear();
        g_fake.genericStatuses.assign(c.statuses.begin(), c.statuses.end());
        g_fake.genericNull = c.nullAnswer;
        uint8_t *answer = nullptr;
        const QelIpmiStatus st = QelIpmiReadWithRetry(&hapi, "QZHIPMGetX", FakeGenericRead, &answer);
        EXPECT_EQ(st, c.result);
        EXPECT_EQ(g_fake.genericCalls, c.calls);
        EXPECT_EQ(g_sleeps, std::vector<unsigned>(c.sleeps, 1000u));
        if (st == 0) {
            ASSERT_NE(answer, nullptr);
            hapi.QZHIPMIFreeGeneric(answer);
        } else {
            EXPECT_EQ(answer, nullptr);
        }
        EXPECT_TRUE(g_fake.outstanding.empty()) << "answers of failed or timed-out calls must be released";
    }
}

TEST_F(QelIpmiTest, RetryTracesCountsAndCompletionText) {
    g_fake.genericStatuses = {0x10C3, 0x10C3, 0x10C3, 0x10C3};
    uint8_t *answer = nullptr;
    const std::string out = Traced([&] { QelIpmiReadWithRetry(&hapi, "QZHIPMGetX", FakeGenericRead, &answer); });
    size_t pos = 0;
    for (const char *count : {"Retry count: 3", "Retry count: 2", "Retry count: 1", "Retry count: 0"}) {
        pos = out.find(count, pos);
        ASSERT_NE(pos, std::string::npos) << count << "\n" << out;
    }
    EXPECT_NE(out.find("QZHIPMGetX IPMI Completion Code: 0x10C3 -- Timeout while processing command"),
              std::string::npos)
        << out;
}

TEST_F(QelIpmiTest, WritingFormRetriesAndTracesReturnStatus) {
    std::deque<uint32_t> statuses = {3, 0x10CC};
    int calls = 0;
    std::string out = Traced([&] {
        EXPECT_EQ(QelIpmiWriteWithRetry("QZHIPMSetX",
                                        [&]() {
                                            ++calls;
                                            uint32_t s = statuses.front();
                                            statuses.pop_front();
                                            return s;
                                        }),
                  11u);
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(g_sleeps.size(), 1u);
    EXPECT_NE(out.find("QZHIPMSetX Return Status: 0x10CC"), std::string::npos) << out;
}

// ---------------------------------------------------------------- raw requests

TEST(QelIpmiRaw, RequestRecordLayout) {
    RawIpmiCommand req;
    std::memset(&req, 0x5A, sizeof(req));
    const uint8_t data[] = {0x03, 0x02};
    ASSERT_TRUE(QelIpmiFillRawRequest(&req, 0x30, 0xD2, data, sizeof(data), 5));
    uint8_t bytes[72];
    std::memcpy(bytes, &req, sizeof(bytes));
    const std::pair<size_t, uint8_t> expected[] = {
        {16, 11},   {17, 0},    {18, 0},    {19, 0}, // request type 11, LE
        {20, 0x20}, {21, 0},    {22, 0},    {23, 0}, // slave, channel, reserved
        {24, 4},    {25, 0},    {26, 0},    {27, 0}, // request length = 2 + data
        {28, 5},    {29, 0},                         // response room
        {32, 0xC0}, {33, 0xD2}, {34, 0x03}, {35, 0x02},
    };
    for (const auto &[offset, value] : expected) {
        EXPECT_EQ(bytes[offset], value) << "offset " << offset;
    }
    EXPECT_FALSE(QelIpmiFillRawRequest(&req, 0x30, 0xD2, data, 39, 5)) << "data does not fit the 40-byte buffer";
    EXPECT_FALSE(QelIpmiFillRawRequest(&req, 0x30, 0xD2, nullptr, 2, 5));
}

TEST_F(QelIpmiTest, RawRequestSuccessRules) {
    struct Case {
        uint16_t result;
        uint32_t ioctl, status;
        uint8_t cc;
        bool requireCc;
        QelIpmiStatus expected;
    } cases[] = {
        {1, 0, 0, 0, true, 0},   {1, 0, 0, 0xC1, true, 11}, {1, 0, 0, 0xC1, false, 0}, {0, 0, 0, 0, false, 11},
        {2, 0, 0, 0, false, 11}, {1, 1, 0, 0, false, 11},   {1, 0, 7, 0, false, 11},
    };
    for (const Case &c : cases) {
        g_fake.command = [&](RawIpmiCommand *, RawIpmiCommand *rsp) {
            rsp->IoctlStatus = c.ioctl;
            rsp->Status = c.status;
            rsp->Parameters.IRREx.ReqRspBuffer[2] = c.cc;
            return c.result;
        };
        RawIpmiCommand req, rsp;
        ASSERT_TRUE(QelIpmiFillRawRequest(&req, 0x30, 0xC9, nullptr, 0, 35));
        EXPECT_EQ(QelIpmiRawCommand(&hapi, &req, &rsp, c.requireCc), c.expected)
            << "result " << c.result << " cc " << int(c.cc);
    }
}

// ---------------------------------------------------------------- table guard

TEST_F(QelIpmiTest, GuardRefusesEmptySlotsAndNullTable) {
    uint16_t count = 0;
    // empty slot: 11, nothing called
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNumbOfSdrEntries, &count), 11u);
    EXPECT_EQ(g_fake.sdrAttach, 0);
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::convertSelToString, nullptr, nullptr, uint16_t(0), nullptr,
                          uint16_t(0), nullptr),
              11u);
    EXPECT_EQ(QelIpmiCall(nullptr, &QelIpmiInterface::getNumbOfSdrEntries, &count), 4u);
    // a filled slot is called with the table and the arguments
    g_fake.sdr.resize(7, std::vector<uint8_t>(64, 0));
    table.getNumbOfSdrEntries = getNumbOfSdrEntries;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNumbOfSdrEntries, &count), 0u);
    EXPECT_EQ(count, 7);
}

// ---------------------------------------------------------------- SDR and SEL

TEST_F(QelIpmiTest, SelRecordsByIndex) {
    for (uint8_t i = 0; i < 3; ++i) {
        g_fake.sel.push_back(std::vector<uint8_t>(16, static_cast<uint8_t>(0xA0 + i)));
    }
    uint8_t record[16] = {};
    uint16_t next = 0;
    ASSERT_EQ(getSel(&table, 0, record, &next), 0u);
    EXPECT_EQ(next, 1);
    ASSERT_EQ(getSel(&table, 2, record, &next), 0u);
    EXPECT_EQ(record[15], 0xA2);
    EXPECT_EQ(next, 0xFFFF) << "the last record has no next";
    EXPECT_EQ(getSel(&table, 3, record, &next), 4u);
    EXPECT_EQ(getSel(&table, 0, nullptr, &next), 4u);
    EXPECT_EQ(getSel(&table, 0, record, nullptr), 4u);
    EXPECT_EQ(getSel(nullptr, 0, record, &next), 4u);
    EXPECT_EQ(g_fake.selAttach, 1) << "the SEL cache is attached once";
}

TEST_F(QelIpmiTest, SdrRecordsByIndexAndCount) {
    for (uint8_t i = 0; i < 10; ++i) {
        g_fake.sdr.push_back(std::vector<uint8_t>(64, i));
    }
    uint16_t count = 0, next = 0;
    ASSERT_EQ(getNumbOfSdrEntries(&table, &count), 0u);
    EXPECT_EQ(count, 10);
    uint8_t record[64] = {};
    ASSERT_EQ(getSdr(&table, 0, record, &next), 0u);
    EXPECT_EQ(next, 1);
    ASSERT_EQ(getSdr(&table, 9, record, &next), 0u);
    EXPECT_EQ(record[63], 9);
    EXPECT_EQ(getSdr(&table, 10, record, &next), 4u);
    EXPECT_EQ(g_fake.sdrAttach, 1);
    EXPECT_EQ(getFirstSdrRecordNum(&table, &next), 0u);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(getFirstSelRecordID(&table, nullptr), 4u);
}

TEST_F(QelIpmiTest, ClearSelDetachesSoTheNextReadAttachesAgain) {
    g_fake.sel.push_back(std::vector<uint8_t>(16, 1));
    uint16_t count = 0;
    ASSERT_EQ(getNumbOfSelEntries(&table, &count), 0u);
    ASSERT_EQ(getNumbOfSelEntries(&table, &count), 0u);
    EXPECT_EQ(g_fake.selAttach, 1);
    ASSERT_EQ(clearSel(&table), 0u);
    EXPECT_EQ(g_fake.selDetach, 1);
    ASSERT_EQ(getNumbOfSelEntries(&table, &count), 0u);
    EXPECT_EQ(g_fake.selAttach, 2);

    g_fake.clearResult = 1; // the library refuses through the result byte
    EXPECT_EQ(clearSel(&table), 11u);
    g_fake.clearResult = 0;
    g_fake.clearStatus = 0x10C0;
    EXPECT_EQ(clearSel(&table), 11u);
    EXPECT_EQ(g_fake.selDetach, 1) << "a failed clear keeps the cache";
}

TEST_F(QelIpmiTest, SelTimeIsLittleEndianAndRetried) {
    g_fake.selTime = 0x5F5E1000;
    g_fake.selTimeStatuses = {0x10C3};
    uint32_t t = 0;
    ASSERT_EQ(getSelTime(&table, &t), 0u);
    EXPECT_EQ(t, 0x5F5E1000u);
    EXPECT_EQ(g_sleeps.size(), 1u);
    g_fake.selTimeStatuses = {0x10C3, 0x10C3, 0x10C3, 0x10C3};
    EXPECT_EQ(getSelTime(&table, &t), 11u);
}

TEST_F(QelIpmiTest, SdrIteratorWalksTheHandleListAndEnds) {
    for (uint8_t i = 0; i < 3; ++i) {
        g_fake.sdr.push_back(std::vector<uint8_t>(64, static_cast<uint8_t>(0x10 + i)));
    }
    std::vector<uint8_t> seen;
    for (uint8_t *rec = getFirstSDR(0); rec != nullptr; rec = getNextSDR(rec, 0)) {
        seen.push_back(rec[0]);
        ASSERT_LT(seen.size(), 10u);
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x10, 0x11, 0x12}));
    EXPECT_EQ(getNextSDR(nullptr, 0), nullptr) << "stays at the end";

    g_fake.sdr.clear();
    EXPECT_EQ(getFirstSDR(0), nullptr) << "an empty repository has no first record";
    g_pPrivateData = nullptr;
    EXPECT_EQ(getFirstSDR(0), nullptr) << "no layer, no records";
}

// ---------------------------------------------------------------- detection

TEST_F(QelIpmiTest, DetectionKeepsTypeByteAndSwitchesResponder) {
    g_fake.sensorTypeByte = 0x8F;
    uint32_t flags = 0;
    ASSERT_EQ(getQelStatus(&table, &flags), 0u);
    EXPECT_EQ(flags, 0x0Fu);
    EXPECT_EQ(zobaPresent, 0x8F);
    EXPECT_EQ(g_IpmiQelRSSA, 0x20u);
    EXPECT_EQ(getQelType(), 0);
    EXPECT_EQ(getSpecificQelType(), 2);
}

TEST_F(QelIpmiTest, DetectionFailures) {
    uint32_t flags = 8;
    g_fake.sensorStatuses = {0x10C3, 3, 0x10C3, 0x10C3};
    EXPECT_EQ(getQelStatus(&table, &flags), 11u);
    EXPECT_EQ(g_fake.sensorCalls, 4);
    EXPECT_EQ(g_sleeps, std::vector<unsigned>(4, 1000u));
    EXPECT_EQ(flags, 0x0Fu) << "the flags are set whatever the outcome";
    EXPECT_EQ(g_IpmiQelRSSA, 0x26u) << "no successful detection yet";

    g_fake.sensorNullAnswer = true;
    const std::string out = Traced([&] { EXPECT_EQ(getQelStatus(&table, &flags), 11u); });
    EXPECT_NE(out.find("QZHIPMGetSensorReading failed to return any data"), std::string::npos) << out;

    EXPECT_EQ(getQelStatus(&table, nullptr), 4u);
    EXPECT_EQ(getQelStatus(nullptr, &flags), 4u);
}

TEST(QelIpmiType, ModelFromTypeByte) {
    const struct {
        uint16_t byte;
        int type, specific;
    } cases[] = {{0x81, 1, 1}, {0x8F, 0, 2}, {0x07, 0, 3}, {0x01, 0, 4}, {0x00, 0, 0}, {0x80, 0, 0}};
    for (const auto &c : cases) {
        zobaPresent = c.byte;
        EXPECT_EQ(getQelType(), c.type) << c.byte;
        EXPECT_EQ(getSpecificQelType(), c.specific) << c.byte;
    }
    zobaPresent = 0;
}

// ---------------------------------------------------------------- extended read

TEST_F(QelIpmiTest, ExtReadInChunksOf16) {
    std::vector<uint8_t> payload(17);
    for (size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<uint8_t>(i + 1);
    }
    g_fake.images[{24, 0}] = Image(payload);
    uint8_t dest[64] = {};
    uint16_t length = 99;
    ASSERT_EQ(getQelExtCfgParam(&priv, 24, 0, sizeof(dest), &length, dest), 0u);
    EXPECT_EQ(length, 17);
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + 17), payload);
    ASSERT_EQ(g_fake.extReads.size(), 3u);
    const std::pair<uint16_t, uint8_t> expected[] = {{0, 5}, {5, 16}, {21, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g_fake.extReads[i].offset, expected[i].first);
        EXPECT_EQ(g_fake.extReads[i].count, expected[i].second);
        EXPECT_EQ(g_fake.extReads[i].netFnLun, 0xB8);
        EXPECT_EQ(g_fake.extReads[i].token, 24);
        EXPECT_EQ(g_fake.extReads[i].rssa, 0x26) << "no detection yet";
    }
}

TEST_F(QelIpmiTest, ExtReadGoesToTheControllerAfterDetection) {
    g_fake.images[{2, 0}] = Image({1, 2, 3, 4, 5, 6});
    uint32_t flags = 0;
    ASSERT_EQ(getQelStatus(&table, &flags), 0u);
    uint8_t dest[6];
    uint16_t length = 0;
    ASSERT_EQ(getQelExtCfgParam(&priv, 2, 0, sizeof(dest), &length, dest), 0u);
    for (const ExtReadCall &c : g_fake.extReads) {
        EXPECT_EQ(c.rssa, 0x20);
    }
}

TEST_F(QelIpmiTest, ExtReadEmptyAndTooLarge) {
    g_fake.images[{3, 0}] = Image({});
    uint8_t dest[8] = {0x77};
    uint16_t length = 5;
    ASSERT_EQ(getQelExtCfgParam(&priv, 3, 0, sizeof(dest), &length, dest), 0u);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(dest[0], 0x77);
    EXPECT_EQ(g_fake.extReads.size(), 1u);

    g_fake.extReads.clear();
    g_fake.images[{3, 0}] = Image(std::vector<uint8_t>(9, 1));
    EXPECT_EQ(getQelExtCfgParam(&priv, 3, 0, 8, &length, dest), 5u);
    EXPECT_EQ(dest[0], 0x77) << "nothing copied";
    EXPECT_EQ(g_fake.extReads.size(), 1u) << "only the header was asked";

    EXPECT_EQ(getQelExtCfgParam(nullptr, 3, 0, 8, &length, dest), 4u);
    EXPECT_EQ(getQelExtCfgParam(&priv, 3, 0, 8, &length, nullptr), 4u);
}

TEST_F(QelIpmiTest, ExtReadFailureMap) {
    struct Case {
        uint8_t token;
        std::vector<uint32_t> statuses; // header attempts
        QelIpmiStatus result;
        size_t attempts;
        uint32_t lastCode;
    } cases[] = {
        {22, {0x10CB}, 18, 1, 0},
        {9, {0x10CB}, 18, 1, 0},
        {22, std::vector<uint32_t>(10, 0x10C3), 15, 10, 0},
        {9, {0x10C1}, 15, 1, 0},
        {2, std::vector<uint32_t>(10, 3), 11, 10, 0},
        {2, {0x10CB}, 11, 1, 0},
        {43, {0x1083}, 0, 1, 0x83},
        {43, {0x1086}, 11, 1, 0},
    };
    for (const Case &c : cases) {
        FakeHapiReset(&hapi);
        g_sleeps.clear();
        priv.lastControllerCode = 0;
        g_fake.images[{c.token, 1}] = Image({1, 2, 3});
        g_fake.extReadStatuses.assign(c.statuses.begin(), c.statuses.end());
        uint8_t dest[16] = {0x55};
        uint16_t length = 0;
        EXPECT_EQ(getQelExtCfgParam(&priv, c.token, 1, sizeof(dest), &length, dest), c.result)
            << "token " << int(c.token);
        EXPECT_EQ(g_fake.extReads.size(), c.attempts);
        const size_t timeouts = (c.statuses.size() == 10) ? 10 : 0;
        EXPECT_EQ(g_sleeps, std::vector<unsigned>(timeouts, 5000u));
        EXPECT_EQ(priv.lastControllerCode, c.lastCode);
        EXPECT_EQ(dest[0], 0x55) << "the destination keeps what the caller put there";
    }
}

TEST_F(QelIpmiTest, ExtReadDataChunkFailures) {
    g_fake.images[{5, 0}] = Image(std::vector<uint8_t>(20, 9));
    // the first data chunk times out once, then answers
    g_fake.extReadStatuses = {0, 0x10C3};
    uint8_t dest[32] = {};
    uint16_t length = 0;
    ASSERT_EQ(getQelExtCfgParam(&priv, 5, 0, sizeof(dest), &length, dest), 0u);
    EXPECT_EQ(length, 20);
    EXPECT_EQ(g_sleeps, std::vector<unsigned>{5000u});

    // a failing data chunk is 11
    g_fake.extReads.clear();
    g_fake.extReadStatuses = {0, 0, 0x10C1};
    EXPECT_EQ(getQelExtCfgParam(&priv, 5, 0, sizeof(dest), &length, dest), 11u);

    // a controller that returns nothing, or more than asked, ends the read
    for (int bad : {0, 17}) {
        g_fake.extReads.clear();
        g_fake.extChunkLength = [bad](uint16_t offset, uint8_t count) { return offset == 0 ? count : bad; };
        uint8_t small[32] = {};
        EXPECT_NE(getQelExtCfgParam(&priv, 5, 0, 20, &length, small), 0u) << bad;
        EXPECT_LE(g_fake.extReads.size(), 3u);
    }
}

// ---------------------------------------------------------------- extended write

TEST_F(QelIpmiTest, ExtWriteImage) {
    const uint8_t data[] = {0xDE, 0xAD, 0xBE};
    ASSERT_EQ(setQelExtCfgParam(&priv, 10, 2, 1, 0x0110, sizeof(data), data), 0u);
    ASSERT_EQ(g_fake.extWrites.size(), 1u);
    const ExtWriteCall &w = g_fake.extWrites[0];
    EXPECT_EQ(w.token, 10);
    EXPECT_EQ(w.index, 2);
    EXPECT_EQ(w.offset, 0);
    EXPECT_EQ(w.netFnLun, 0xB8);
    EXPECT_EQ(w.rssa, 0x26);
    EXPECT_EQ(w.totalLen, 8);
    EXPECT_EQ(w.image, (std::vector<uint8_t>{8, 0, 1, 0x10, 0x01, 0xDE, 0xAD, 0xBE}));

    EXPECT_EQ(setQelExtCfgParam(&priv, 10, 0, 1, 1, 1, nullptr), 4u);
    EXPECT_EQ(setQelExtCfgParam(nullptr, 10, 0, 1, 1, 1, data), 4u);
    std::vector<uint8_t> big(65531, 0);
    EXPECT_EQ(setQelExtCfgParam(&priv, 22, 1, 1, 1, 65531, big.data()), 4u) << "length would not fit 16 bits";
    EXPECT_EQ(g_fake.extWrites.size(), 1u) << "no shorter image is sent instead";
    big.resize(65530);
    EXPECT_EQ(setQelExtCfgParam(&priv, 22, 1, 1, 1, 65530, big.data()), 0u);
    EXPECT_EQ(g_fake.extWrites.back().totalLen, 65535);
}

TEST_F(QelIpmiTest, ExtWriteFailureMap) {
    struct Case {
        uint8_t token;
        std::vector<uint32_t> statuses;
        QelIpmiStatus result;
        uint32_t lastCode;
    } cases[] = {
        {14, {0x10CB}, 17, 0},
        {15, {0x10CB}, 17, 0},
        {20, {0x10CB}, 17, 0},
        {2, {0x10CB}, 11, 0},
        {43, {0x1081}, 0, 0x81},
        {43, {0x10C1}, 11, 0},
        {46, std::vector<uint32_t>(10, 0x10C3), 0, 0xC3},
        {46, {0x10D4}, 0, 0xD4},
        {12, std::vector<uint32_t>(10, 0x10C3), 11, 0},
    };
    const uint8_t data[] = {1};
    for (const Case &c : cases) {
        FakeHapiReset(&hapi);
        g_sleeps.clear();
        priv.lastControllerCode = 0;
        g_fake.extWriteStatuses.assign(c.statuses.begin(), c.statuses.end());
        EXPECT_EQ(setQelExtCfgParam(&priv, c.token, 0, 1, 1, 1, data), c.result) << "token " << int(c.token);
        EXPECT_EQ(g_fake.extWrites.size(), c.statuses.size());
        EXPECT_EQ(priv.lastControllerCode, c.lastCode);
    }
}

TEST_F(QelIpmiTest, ExtImagesNeverReachTheTrace) {
    const char secret[] = "Zq7#bindpw";
    const std::string out = Traced([&] {
        setQelExtCfgParam(&priv, 41, 0, 1, 0x100, sizeof(secret), reinterpret_cast<const uint8_t *>(secret));
        g_fake.images[{41, 0}] = Image(std::vector<uint8_t>(secret, secret + sizeof(secret)));
        uint8_t dest[32];
        uint16_t length = 0;
        getQelExtCfgParam(&priv, 41, 0, sizeof(dest), &length, dest);
    });
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.find("Zq7"), std::string::npos) << out;
    EXPECT_EQ(out.find("5a 71 37"), std::string::npos);
    EXPECT_EQ(out.find("5A 71 37"), std::string::npos);
}

// ---------------------------------------------------------------- channels

TEST_F(QelIpmiTest, ChannelDiscovery) {
    g_fake.channels = {{1, {0, 4}}, {3, {0, 1}}, {4, {0, 7}}, {5, {0, 2}}, {6, {0, 9}}, {7, {0, 1}}};
    uint8_t lan = 0, serial = 9;
    ASSERT_EQ(getLanChanNumb(&priv, &lan), 0u);
    EXPECT_EQ(lan, 1);
    ASSERT_EQ(getSerialChanNumb(&priv, &serial), 0u);
    EXPECT_EQ(serial, 0);
    EXPECT_EQ(g_fake.channelInfoCalls, 7) << "one discovery per run";
    uint8_t chan = 0;
    ASSERT_EQ(getPresentChanNumb(&priv, &chan), 0u);
    EXPECT_EQ(chan, 0x0E);
    ASSERT_EQ(getSystemChanNumb(&priv, &chan), 0u);
    EXPECT_EQ(chan, 0x0F);
    EXPECT_EQ(getLanChanNumb(&priv, nullptr), 4u);
    EXPECT_EQ(getLanChanNumb(nullptr, &chan), 4u);
}

TEST_F(QelIpmiTest, ChannelDiscoveryHighestWinsAndFailureRepeats) {
    g_fake.channels = {{1, {0, 4}}, {2, {0, 5}}, {3, {0x10C1, 0}}};
    uint8_t lan = 0;
    EXPECT_EQ(getLanChanNumb(&priv, &lan), 11u);
    EXPECT_EQ(g_fake.channelInfoCalls, 3);
    g_fake.channels = {{1, {0, 4}}, {2, {0, 5}}, {6, {0, 4}}, {7, {0, 5}}};
    ASSERT_EQ(getLanChanNumb(&priv, &lan), 0u);
    EXPECT_EQ(g_fake.channelInfoCalls, 3 + 7) << "a failed discovery runs again";
    EXPECT_EQ(lan, 6);
    uint8_t serial = 0;
    ASSERT_EQ(getSerialChanNumb(&priv, &serial), 0u);
    EXPECT_EQ(serial, 7);
}

// ---------------------------------------------------------------- command service

TEST_F(QelIpmiTest, CommandServiceAvailability) {
    table.KcsPtQelCheckMw = KcsPtQelCheckMw;
    for (uint8_t answer : {1, 0}) {
        g_fake.rawRequests.clear();
        g_fake.command = [answer](RawIpmiCommand *, RawIpmiCommand *rsp) {
            rsp->Parameters.IRREx.ReqRspBuffer[2] = 0xC1; // the completion code is not judged
            rsp->Parameters.IRREx.ReqRspBuffer[4] = answer;
            return uint16_t(1);
        };
        uint32_t notAvailable = 7;
        ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::KcsPtQelCheckMw, &notAvailable), 0u);
        EXPECT_EQ(notAvailable, answer == 1 ? 0u : 1u);
        ASSERT_EQ(g_fake.rawRequests.size(), 1u);
        EXPECT_EQ(g_fake.rawRequests[0], (std::vector<uint8_t>{0xC0, 0xD2, 0x03, 0x02}));
    }
    EXPECT_EQ(g_fake.sensorCalls, 1) << "the second check used the remembered detection";
    // a transport failure is 11, leaves the word at "not available" and
    // makes the next check detect again
    g_fake.command = [](RawIpmiCommand *, RawIpmiCommand *) { return uint16_t(0); };
    uint32_t notAvailable = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::KcsPtQelCheckMw, &notAvailable), 11u);
    EXPECT_EQ(notAvailable, 1u);
    // a failing detection is returned without sending the check
    g_fake.rawRequests.clear();
    g_fake.sensorStatuses = {0x10C1};
    EXPECT_EQ(KcsPtQelCheckMw(&table, &notAvailable), 11u);
    EXPECT_EQ(g_fake.sensorCalls, 2);
    EXPECT_TRUE(g_fake.rawRequests.empty());
}

TEST_F(QelIpmiTest, DebugSwitchDumpsOnlyHeaders) {
    debug_flag = 0;
    EXPECT_EQ(KcsPtSetDebug(&table), 0u);
    EXPECT_EQ(debug_flag, 1);
    g_fake.command = [](RawIpmiCommand *, RawIpmiCommand *rsp) {
        rsp->Parameters.IRREx.ReqRspBuffer[4] = 1;
        return uint16_t(1);
    };
    uint32_t word = 0;
    const std::string out = Traced([&] { KcsPtQelCheckMw(&table, &word); });
    EXPECT_NE(out.find("Request data = "), std::string::npos) << out;
    EXPECT_NE(out.find(" d2"), std::string::npos) << out;
    debug_flag = 0;
}

// ---------------------------------------------------------------- decoder attachment

TEST(QelIpmiCslf, AttachStoresAndDetachClears) {
    const CslfSdrCallbacks callbacks = {getFirstSDR, getNextSDR, nullptr};
    CSLFAttach(&callbacks);
    EXPECT_EQ(CSLFGetAttached()->firstSdr, getFirstSDR);
    EXPECT_EQ(CSLFGetAttached()->nextSdr, getNextSDR);
    EXPECT_EQ(CSLFGetAttached()->convertSdr, nullptr);
    CSLFDetach();
    EXPECT_EQ(CSLFGetAttached()->firstSdr, nullptr);
    EXPECT_EQ(CSLFGetAttached()->nextSdr, nullptr);
}

} // namespace
