// The serial channel, serial-over-LAN and IPv6 trap-destination operations
// against a small scripted library: the bytes each operation reads and
// writes, parameter by parameter.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_hapi.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Write {
    std::string entry; // "serial", "sol", "access", "sysinfo"
    unsigned param;
    Bytes data;
};

struct Fake {
    std::map<unsigned, Bytes> serial, sol;               // parameter -> data (after the revision byte)
    std::map<std::pair<unsigned, unsigned>, Bytes> ipv6; // (set selector, destination) -> block
    uint8_t access[2] = {0x62, 0x04};
    std::vector<Write> writes;
    std::vector<unsigned> readLengths; // answer lengths asked of System Info reads
    std::deque<uint32_t> readStatuses, writeStatuses;
};
Fake g;

uint32_t NextStatus(std::deque<uint32_t> &q) {
    if (q.empty()) {
        return 0;
    }
    const uint32_t s = q.front();
    q.pop_front();
    return s;
}

uint8_t *Answer(const Bytes &data, uint32_t *status, size_t length) {
    *status = NextStatus(g.readStatuses);
    if (*status != 0) {
        return nullptr;
    }
    Bytes bytes{0x11}; // revision
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.resize(length, 0);
    return FakeAnswer(bytes);
}

uint8_t *GetSerial(uint8_t, uint8_t, uint8_t param, uint8_t, uint8_t, uint32_t *status, uint8_t len, uint32_t) {
    return Answer(g.serial[param], status, len);
}
uint32_t SetSerial(uint8_t, uint8_t, uint8_t param, const uint8_t *data, uint8_t len, uint32_t) {
    g.writes.push_back({"serial", param, Bytes(data, data + len)});
    const uint32_t s = NextStatus(g.writeStatuses);
    if (s == 0) {
        g.serial[param] = Bytes(data, data + len);
    }
    return s;
}
uint8_t *GetSol(uint8_t, uint8_t, uint8_t param, uint8_t, uint8_t, uint32_t *status, uint8_t len, uint32_t) {
    return Answer(g.sol[param], status, len);
}
uint32_t SetSol(uint8_t, uint8_t, uint8_t param, const uint8_t *data, uint8_t len, uint32_t) {
    g.writes.push_back({"sol", param, Bytes(data, data + len)});
    const uint32_t s = NextStatus(g.writeStatuses);
    if (s == 0) {
        g.sol[param] = Bytes(data, data + len);
    }
    return s;
}
uint8_t *GetAccess(uint8_t, uint8_t, uint8_t, uint32_t *status, uint32_t) {
    *status = NextStatus(g.readStatuses);
    return *status == 0 ? FakeAnswer(Bytes{g.access[0], g.access[1]}) : nullptr; // no revision byte
}
uint32_t SetAccess(uint8_t, uint8_t, uint8_t data, uint8_t limits, uint32_t) {
    g.writes.push_back({"access", limits, Bytes{data, limits}});
    return NextStatus(g.writeStatuses);
}
uint8_t *GetSysInfo(uint8_t, uint8_t, uint8_t, uint8_t set, uint8_t block, uint8_t len, uint32_t *status, uint32_t) {
    g.readLengths.push_back(len);
    *status = NextStatus(g.readStatuses);
    if (*status != 0) {
        return nullptr;
    }
    Bytes bytes{0x11};
    const Bytes &b = g.ipv6[{set, block}];
    bytes.insert(bytes.end(), b.begin(), b.end());
    bytes.resize(len, 0);
    return FakeAnswer(bytes);
}
uint32_t SetSysInfo(uint8_t, uint8_t param, uint8_t len, const uint8_t *data, uint32_t) {
    g.writes.push_back({"sysinfo", param, Bytes(data, data + len)});
    return NextStatus(g.writeStatuses);
}

std::vector<unsigned> g_sleeps;
void RecordSleep(unsigned ms) {
    g_sleeps.push_back(ms);
}

class SerialSolTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};

    void SetUp() override {
        FakeHapiReset(&hapi);
        hapi.QZHIPMGetSerialConfigurationParameter = GetSerial;
        hapi.QZHIPMSetSerialConfigurationParameter = SetSerial;
        hapi.QZHIPMGetSOLConfigurationParameter = GetSol;
        hapi.QZHIPMSetSOLConfigurationParameter = SetSol;
        hapi.QZHIPMGetChannelAccessInfo = GetAccess;
        hapi.QZHIPMSetChannelAccessInfo = SetAccess;
        hapi.QZHIPMGetSystemInfoParameter = GetSysInfo;
        hapi.QZHIPMSetSystemInfoParameter = SetSysInfo;
        g = Fake{};
        priv = QelIpmiPrivateData{};
        priv.pHapi = &hapi;
        priv.chanNumbersLoaded = 1;
        priv.lanChan = 1;
        priv.serialChan = 2;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        g_sleeps.clear();
        OSSetSleepHook(RecordSleep);
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        EXPECT_TRUE(g_fake.outstanding.empty()) << "library answers not released";
    }
};

// ---------------------------------------------------------------- serial channel

TEST_F(SerialSolTest, TerminalModeBitsAreWrittenTwice) {
    const struct {
        const char *name;
        QelIpmiStatus (*set)(QelIpmiInterface *, uint32_t);
        uint32_t state;
        uint8_t byte1;
        uint8_t first, second;
    } cases[] = {
        {"echo on over line editing", setSerialEchoCtrlState, 1, 0x20, 0x62, 0x22},
        {"delete control off", setSerialDelBkspState, 0, 0x07, 0x43, 0x03},
        {"delete control on", setSerialDelBkspState, 1, 0x08, 0x44, 0x04},
        {"handshake on", setSerialHandshakeState, 1, 0x00, 0x41, 0x01},
        {"line editing off", setSerialLineEditState, 0, 0xB0, 0xD0, 0x90},
        {"state 2 is off", setSerialEchoCtrlState, 2, 0x02, 0x40, 0x00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g.writes.clear();
        g.serial[29] = {c.byte1, 0x21};
        ASSERT_EQ(c.set(&table, c.state), QELIPMI_SUCCESS);
        ASSERT_EQ(g.writes.size(), 2u);
        EXPECT_EQ(g.writes[0].data, (Bytes{c.first, 0x21}));
        EXPECT_EQ(g.writes[1].data, (Bytes{c.second, 0x21}));
    }
    // A failed first write ends the change with bit 6 left set.
    g.writes.clear();
    g.serial[29] = {0x00, 0x00};
    g.writeStatuses = {0xC1};
    EXPECT_EQ(setSerialEchoCtrlState(&table, 1), QELIPMI_CMD_FAILED);
    EXPECT_EQ(g.writes.size(), 1u);
}

TEST_F(SerialSolTest, TerminalModeReads) {
    uint32_t v = 9;
    g.serial[29] = {0x07, 0x31};
    EXPECT_EQ(getSerialDelBkspState(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(getSerialEchoCtrlState(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(getSerialLineEditState(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(getSerialNewLineSeq(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(getSerialInputNewLineSeq(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 1u);
    g.serial[29] = {0x0C, 0x00}; // delete bits 11: not <BKSP><SP><BKSP>
    EXPECT_EQ(getSerialDelBkspState(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 0u);
}

TEST_F(SerialSolTest, NewLineSequencesKeepTheOtherHalf) {
    g.serial[29] = {0x06, 0x12};
    ASSERT_EQ(setSerialNewLineSeq(&table, 3), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x06, 0x32}));
    g.serial[29] = {0x06, 0x31};
    ASSERT_EQ(setSerialInputNewLineSeq(&table, 2), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x06, 0x32}));
    EXPECT_EQ(g.writes.size(), 2u); // one write each
}

TEST_F(SerialSolTest, ConnectionModeFlowControlAndBitRate) {
    uint32_t v = 0;
    const struct {
        uint8_t byte;
        QelIpmiStatus status;
        uint32_t mode;
    } modes[] = {{0x84, QELIPMI_SUCCESS, 4},
                 {0x01, QELIPMI_SUCCESS, 1},
                 {0x05, QELIPMI_UNKNOWN_VALUE, 0},
                 {0x00, QELIPMI_UNKNOWN_VALUE, 0}};
    for (const auto &m : modes) {
        g.serial[3] = {m.byte};
        v = 0;
        EXPECT_EQ(getSerialConnectMode(&table, &v), m.status) << int(m.byte);
        EXPECT_EQ(v, m.mode) << int(m.byte);
    }
    g.serial[3] = {0x84};
    ASSERT_EQ(setSerialConnectMode(&table, 1), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x81}));

    g.serial[7] = {0x5F, 0x3A};
    ASSERT_EQ(setSerialFlowCtrl(&table, 0x80), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x9F, 0x3A}));
    g.serial[7] = {0xC0, 0x0A};
    EXPECT_EQ(getSerialFlowCtrl(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 0xC0u); // handed on unchanged: the accessor shows it as 0

    g.serial[7] = {0x47, 0x1A};
    EXPECT_EQ(getSerialBaudRate(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(v, 115200u); // bits 7-4 ignored
    ASSERT_EQ(setSerialBaudRate(&table, 38400), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x47, 0x08})); // flow control kept
    const size_t before = g.writes.size();
    EXPECT_EQ(setSerialBaudRate(&table, 4800), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(g.writes.size(), before); // read, nothing written
    g.serial[7] = {0x00, 0x05};
    EXPECT_EQ(getSerialBaudRate(&table, &v), QELIPMI_BAD_FORMAT);
}

TEST_F(SerialSolTest, ChannelPrivilegeLimitKeepsTheAccessBits) {
    ASSERT_EQ(setSerialChanPrivLimit(&table, 3), QELIPMI_SUCCESS);
    ASSERT_EQ(g.writes.size(), 2u);
    EXPECT_EQ(g.writes[0].data, (Bytes{0x22, 0x43}));
    EXPECT_EQ(g.writes[1].data, (Bytes{0x22, 0x83}));
    g.writes.clear();
    EXPECT_EQ(setSerialChanPrivLimit(&table, 0), QELIPMI_INVALID_PARAM);
    EXPECT_TRUE(g.writes.empty());
    uint32_t level = 0;
    EXPECT_EQ(getSerialChanPrivLimit(&table, &level), QELIPMI_SUCCESS);
    EXPECT_EQ(level, 4u);
    // The volatile write failing leaves the non-volatile one made.
    g.writeStatuses = {0, 0xC1};
    EXPECT_EQ(setSerialChanPrivLimit(&table, 2), QELIPMI_CMD_FAILED);
    EXPECT_EQ(g.writes.size(), 2u);
}

TEST_F(SerialSolTest, TimeOutsAreRetried) {
    g.serial[29] = {0x00, 0x00};
    g.readStatuses = {3, 3, 3};
    uint32_t v = 0;
    EXPECT_EQ(getSerialHandshakeState(&table, &v), QELIPMI_SUCCESS);
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{1000, 1000, 1000}));
}

// ---------------------------------------------------------------- serial over LAN

TEST_F(SerialSolTest, SolBitRateGoesToBothParameters) {
    const struct {
        uint32_t rate;
        uint8_t code;
    } rates[] = {{57600, 9}, {0, 0}, {9600, 6}, {115200, 10}};
    for (const auto &r : rates) {
        g.writes.clear();
        ASSERT_EQ(setSolBaudRate(&table, r.rate), QELIPMI_SUCCESS) << r.rate;
        ASSERT_EQ(g.writes.size(), 2u);
        EXPECT_EQ(g.writes[0].param, 5u);
        EXPECT_EQ(g.writes[1].param, 6u);
        EXPECT_EQ(g.writes[0].data, (Bytes{r.code}));
        EXPECT_EQ(g.writes[1].data, (Bytes{r.code}));
    }
    g.writes.clear();
    EXPECT_EQ(setSolBaudRate(&table, 4800), QELIPMI_INVALID_PARAM);
    EXPECT_TRUE(g.writes.empty());
    uint32_t rate = 1;
    g.sol[5] = {0x16};
    EXPECT_EQ(getSolBaudRate(&table, &rate), QELIPMI_BAD_FORMAT);
    g.sol[5] = {0x00};
    EXPECT_EQ(getSolBaudRate(&table, &rate), QELIPMI_SUCCESS);
    EXPECT_EQ(rate, 0u);
}

TEST_F(SerialSolTest, SolParametersKeepTheirOtherBytes) {
    g.sol[2] = {0xC2};
    ASSERT_EQ(setSolMinReqPriv(&table, 3), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x03}));
    const size_t before = g.writes.size();
    EXPECT_EQ(setSolMinReqPriv(&table, 5), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(g.writes.size(), before);

    g.sol[3] = {0x0C, 0x32};
    ASSERT_EQ(setSolSendThld(&table, 100), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x0C, 0x64}));
    ASSERT_EQ(setSolAccumInterval(&table, 20), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x14, 0x64}));
    const size_t now = g.writes.size();
    EXPECT_EQ(setSolSendThld(&table, 0), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(setSolAccumInterval(&table, 0), QELIPMI_INVALID_PARAM);
    EXPECT_EQ(g.writes.size(), now);

    g.sol[1] = {0x87};
    ASSERT_EQ(setSolState(&table, 2), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.back().data, (Bytes{0x86}));
    uint32_t state = 9;
    EXPECT_EQ(getSolState(&table, &state), QELIPMI_SUCCESS);
    EXPECT_EQ(state, 0u);
}

// ---------------------------------------------------------------- IPv6 trap destinations

TEST_F(SerialSolTest, Ipv6DestinationIsWrittenInBlocks) {
    const struct {
        size_t length;
        std::vector<size_t> dataLengths;
    } cases[] = {{0, {7}}, {11, {18}}, {12, {18, 3}}, {39, {18, 18, 14}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        g.writes.clear();
        std::string text;
        for (size_t i = 0; i < c.length; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        ASSERT_EQ(setPetIpv6AlertDest(&table, 3, text.c_str()), QELIPMI_SUCCESS);
        ASSERT_EQ(g.writes.size(), c.dataLengths.size());
        std::string sent;
        for (size_t k = 0; k < g.writes.size(); ++k) {
            const Bytes &d = g.writes[k].data;
            EXPECT_EQ(g.writes[k].param, 0xF0u);
            ASSERT_EQ(d.size(), c.dataLengths[k]);
            EXPECT_EQ(d[0], k);
            EXPECT_EQ(d[1], 3);
            const size_t from = k == 0 ? 7 : 2;
            if (k == 0) {
                EXPECT_EQ(d[3], c.length + 3);
            }
            sent.append(d.begin() + static_cast<long>(from), d.end());
        }
        EXPECT_EQ(sent, text);
    }
    // A time-out on block 1 is retried once after a one-second sleep.
    g.writes.clear();
    g.writeStatuses = {0, 3};
    EXPECT_EQ(setPetIpv6AlertDest(&table, 1, "fd00:0000:0001"), QELIPMI_SUCCESS);
    EXPECT_EQ(g.writes.size(), 3u);
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{1000}));
}

TEST_F(SerialSolTest, Ipv6DestinationIsReadInBlocks) {
    const std::string text = "fd00:1234:5678:9abc:def0:1234:5678:9abc"; // 39 characters
    Bytes b0 = {0, 2, 0, static_cast<uint8_t>(text.size() + 3), 0, 0, 0};
    b0.insert(b0.end(), text.begin(), text.begin() + 11);
    g.ipv6[{0, 2}] = b0;
    Bytes b1 = {1, 2};
    b1.insert(b1.end(), text.begin() + 11, text.begin() + 27);
    g.ipv6[{1, 2}] = b1;
    Bytes b2 = {2, 2};
    b2.insert(b2.end(), text.begin() + 27, text.end());
    g.ipv6[{2, 2}] = b2;
    char out[40] = {};
    ASSERT_EQ(getPetIpv6AlertDest(&table, 2, out), QELIPMI_SUCCESS);
    EXPECT_EQ(std::string(out), text);
    EXPECT_EQ(g.readLengths, (std::vector<unsigned>{19, 19, 15}));
}

TEST_F(SerialSolTest, Ipv6DestinationLengthBelowThreeReadsEmpty) {
    // The length byte counts 3 besides the text; 1 or 2 must not wrap into a
    // huge count and a walk past the scratch area.
    for (uint8_t length : {0, 1, 2, 3}) {
        SCOPED_TRACE(int(length));
        g.readLengths.clear();
        g.ipv6[{0, 1}] = {0, 1, 0, length, 0, 0, 0, 'x', 'y'};
        char out[40];
        std::memset(out, '#', sizeof(out));
        ASSERT_EQ(getPetIpv6AlertDest(&table, 1, out), QELIPMI_SUCCESS);
        EXPECT_EQ(out[0], '#'); // nothing copied
        EXPECT_EQ(g.readLengths.size(), 1u);
    }
    g.readStatuses = {0xC1};
    char out[40] = {};
    EXPECT_EQ(getPetIpv6AlertDest(&table, 1, out), QELIPMI_CMD_FAILED);
}

} // namespace
