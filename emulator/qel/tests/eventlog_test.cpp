// The event log of the emulated controller: the sample sensor repository and
// its events, and the controller and trace logs behind token 21.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "qel_emulator.h"
#include "tool_fixture.h"

using qelemu::Bytes;

namespace {

// Offset of the ID string's type/length byte by record type.
int IdOffset(uint8_t type) {
    switch (type) {
    case 0x01:
        return 47;
    case 0x02:
        return 31;
    case 0x11:
    case 0x12:
        return 15;
    default:
        return -1;
    }
}

std::string IdString(const Bytes &r) {
    int off = IdOffset(r[3]);
    if (off < 0 || r.size() <= static_cast<size_t>(off))
        return "";
    size_t n = r[static_cast<size_t>(off)] & 0x1F;
    return std::string(r.begin() + off + 1, r.begin() + off + 1 + static_cast<long>(n));
}

bool IsSensor(const Bytes &r) {
    return r[3] == 0x01 || r[3] == 0x02;
}

uint8_t ShareCount(const Bytes &r) {
    return r[3] == 0x02 ? static_cast<uint8_t>(r[23] & 0x0F) : 1;
}

// The sensor record that covers a sensor number of the controller, or null.
const Bytes *SensorFor(const std::vector<Bytes> &sdrs, uint8_t owner, uint8_t number) {
    for (const auto &r : sdrs)
        if (IsSensor(r) && r[5] == owner && number >= r[7] && number < r[7] + ShareCount(r))
            return &r;
    return nullptr;
}

} // namespace

TEST(SampleRepository, RecordsAreWellFormedAndCoverTheSensorKinds) {
    auto sdrs = qelemu::SampleSdrRecords();
    std::set<uint8_t> recordTypes, fullTypes, compactTypes;
    std::set<unsigned> numbers;
    for (const auto &r : sdrs) {
        ASSERT_GE(r.size(), 5u);
        EXPECT_LE(r.size(), 64u) << "a repository record fits the 64 bytes the host reads";
        EXPECT_EQ(r[2], 0x51);
        EXPECT_EQ(r[4], r.size() - 5) << "the length byte counts what follows the header";
        recordTypes.insert(r[3]);
        int off = IdOffset(r[3]);
        if (off >= 0) {
            ASSERT_GT(r.size(), static_cast<size_t>(off));
            EXPECT_EQ(r[static_cast<size_t>(off)] >> 6, 3) << "8-bit text";
            EXPECT_EQ(r.size(), static_cast<size_t>(off) + 1 + (r[static_cast<size_t>(off)] & 0x1F))
                << "the name ends the record: " << IdString(r);
            EXPECT_FALSE(IdString(r).empty());
        }
        if (!IsSensor(r))
            continue;
        EXPECT_EQ(r[5], 0x20) << IdString(r);
        (r[3] == 0x01 ? fullTypes : compactTypes).insert(r[12]);
        if (r[3] == 0x01) {
            EXPECT_EQ(r[13], 0x01) << "full records here are threshold sensors: " << IdString(r);
            EXPECT_NE(r[18] & 0x3F, 0) << "some threshold is readable: " << IdString(r);
        }
        for (unsigned n = r[7]; n < r[7] + ShareCount(r); ++n)
            EXPECT_TRUE(numbers.insert(n).second) << "sensor number 0x" << std::hex << n << " used twice";
    }
    EXPECT_EQ(recordTypes, (std::set<uint8_t>{0x01, 0x02, 0x08, 0x11, 0x12}));
    for (uint8_t t : {0x01, 0x02, 0x03, 0x04})
        EXPECT_TRUE(fullTypes.count(t)) << "full record of sensor type " << int(t);
    for (uint8_t t : {0x04, 0x05, 0x07, 0x08, 0x0C, 0x0F, 0x10, 0x23})
        EXPECT_TRUE(compactTypes.count(t)) << "compact record of sensor type " << int(t);
    EXPECT_TRUE(numbers.count(0x61)) << "the shared processor record covers a second sensor";
    EXPECT_FALSE(numbers.count(0x70)) << "sensor 0x70 is the controller-type reading";

    // every sensor entity of the power supplies and the board has its FRU locator
    std::set<std::pair<uint8_t, uint8_t>> frus;
    for (const auto &r : sdrs)
        if (r[3] == 0x11)
            frus.insert({r[12], r[13]});
    for (auto e : {std::pair<uint8_t, uint8_t>{0x07, 1}, {0x0A, 1}, {0x0A, 2}})
        EXPECT_TRUE(frus.count(e)) << "entity " << int(e.first) << "." << int(e.second);
}

TEST(SampleRepository, EventsReferenceItsSensors) {
    auto sdrs = qelemu::SampleSdrRecords();
    auto sels = qelemu::SampleSelRecords();
    bool bootStamp = false, calendar = false, deassert = false, timedOem = false, plainOem = false, bios = false;
    for (const auto &e : sels) {
        ASSERT_EQ(e.size(), 16u);
        uint32_t t = static_cast<uint32_t>(e[3] | e[4] << 8 | e[5] << 16 | static_cast<uint32_t>(e[6]) << 24);
        if (e[2] != 0x02) {
            EXPECT_GE(e[2], 0xC0) << "record types other than system events are the maker's";
            (e[2] >= 0xE0 ? plainOem : timedOem) = true;
            continue;
        }
        EXPECT_EQ(e[9], 0x04) << "event message revision";
        (t <= 0x20000000 ? bootStamp : calendar) = true;
        deassert = deassert || (e[12] & 0x80);
        if (e[7] != 0x20) {
            EXPECT_EQ(e[7] & 0x01, 1) << "other generators are software IDs";
            bios = true;
            continue;
        }
        if ((e[12] & 0x7F) == 0x7E)
            continue; // OEM reading type: no sensor record needed
        const Bytes *sdr = SensorFor(sdrs, e[7], e[11]);
        ASSERT_NE(sdr, nullptr) << "no record for sensor 0x" << std::hex << int(e[11]);
        EXPECT_EQ((*sdr)[12], e[10]) << "sensor type of " << IdString(*sdr);
        EXPECT_EQ((*sdr)[13], e[12] & 0x7F) << "reading type of " << IdString(*sdr);
    }
    EXPECT_TRUE(bootStamp && calendar && deassert && timedOem && plainOem && bios);
}

namespace {

class EventLog : public qel_emulator_test::ToolFixture {
protected:
    EventLog() : ToolFixture("qel-emu-log") {}
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        setenv("QEL_EMULATOR_STATE", root_.c_str(), 1);
    }
    std::string Out(const std::string &args) {
        std::string out;
        EXPECT_EQ(Run(args, &out), 0) << args << ": " << out;
        return out;
    }
    static Bytes Take(uint8_t *p, size_t n) {
        Bytes b;
        if (p)
            b.assign(p, p + n);
        qelemu::FreeGeneric(p);
        return b;
    }
    // A token 21 read as the host makes it: the 5-byte header, then the
    // record in requests of at most 16 bytes from offset 5.
    bool ReadLog(uint8_t index, std::string &text, size_t *requests = nullptr) {
        static const uint8_t iana[3] = {0x01, 0x02, 0x03};
        text.clear();
        uint32_t st = 1;
        uint8_t *h = qelemu::GetQELExtendedConfigParameter(0, 0x20, 0, 0xB8, iana, 0, 21, index, 0, 5, &st, 320);
        Bytes head = Take(h, 6);
        if (st != 0 || head.size() != 6 || head[0] != 5)
            return false;
        size_t total = static_cast<size_t>(head[1] | head[2] << 8);
        size_t n = 1;
        for (size_t off = 5; off < total; ++n) {
            auto want = static_cast<uint8_t>(total - off < 16 ? total - off : 16);
            uint8_t *a = qelemu::GetQELExtendedConfigParameter(0, 0x20, 0, 0xB8, iana, 0, 21, index,
                                                               static_cast<uint16_t>(off), want, &st, 320);
            if (st != 0 || !a || a[0] == 0 || a[0] > want) {
                qelemu::FreeGeneric(a);
                return false;
            }
            text.append(reinterpret_cast<const char *>(a + 1), a[0]);
            off += a[0];
            qelemu::FreeGeneric(a);
        }
        if (requests)
            *requests = n;
        return true;
    }
};

} // namespace

TEST_F(EventLog, SeedReplacesTheRecordsServedByTheEntryPoints) {
    ASSERT_EQ(qelemu::GetNumSELEntries(), 2) << "factory records";
    ASSERT_EQ(Run("seed"), 0);
    auto sdrs = qelemu::SampleSdrRecords();
    auto sels = qelemu::SampleSelRecords();
    ASSERT_EQ(qelemu::GetNumSDREntries(), sdrs.size());
    ASSERT_EQ(qelemu::GetNumSELEntries(), sels.size());

    uint8_t *list = qelemu::GetSDRHandleList();
    ASSERT_NE(list, nullptr);
    Bytes handles = Take(list, 4 + 2 * sdrs.size());
    for (size_t i = 0; i < sdrs.size(); ++i) {
        uint16_t h = static_cast<uint16_t>(handles[4 + 2 * i] | handles[5 + 2 * i] << 8);
        EXPECT_EQ(h, i + 1) << "record IDs from 1";
        Bytes want = sdrs[i];
        want[0] = static_cast<uint8_t>(h);
        want[1] = static_cast<uint8_t>(h >> 8);
        want.resize(64, 0); // answers hold at least the 64 bytes the host copies
        EXPECT_EQ(Take(qelemu::GetSDR(h), 64), want) << "handle " << h;
        EXPECT_EQ(Take(qelemu::GetSDRByIndex(static_cast<uint16_t>(i)), 64), want) << "index " << i;
    }
    EXPECT_EQ(qelemu::GetSDRByIndex(static_cast<uint16_t>(sdrs.size())), nullptr);
    for (size_t i = 0; i < sels.size(); ++i) {
        Bytes got = Take(qelemu::GetSELEntryByIndex(static_cast<uint16_t>(i)), 16);
        ASSERT_EQ(got.size(), 16u);
        EXPECT_EQ(got[0] | got[1] << 8, static_cast<int>(i + 1));
        EXPECT_TRUE(std::equal(got.begin() + 2, got.end(), sels[i].begin() + 2)) << "SEL record " << i;
    }
    // seeding twice gives the same set, not twice the set
    ASSERT_EQ(Run("seed"), 0);
    EXPECT_EQ(qelemu::GetNumSELEntries(), sels.size());
    uint8_t result = 1;
    EXPECT_EQ(qelemu::ClearSEL(0xAA, &result), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(qelemu::GetNumSELEntries(), 0);
    EXPECT_EQ(qelemu::GetNumSDREntries(), sdrs.size()) << "clearing the SEL keeps the repository";
}

TEST(LogLineLayout, MonthDayTimeHostSourceAndYear) {
    struct Case {
        uint8_t index;
        uint32_t seconds;
        const char *source, *message, *line;
    };
    const Case cases[] = {
        {qelemu::kControllerLog, 1355555472u, "app", "disk ready", "Dec 15 07:11:12 h app: 2012 disk ready\n"},
        {qelemu::kControllerLog, 125u, "kernel", "up", "Jan  1 00:02:05 h kernel: 1970 up\n"},
        {qelemu::kTraceLog, 1355555472u, "tracer", "step 1", "Dec 15 07:11:12 h tracer: step 1\n"},
        {qelemu::kTraceLog, 1835395200u, "tracer", "leap day", "Feb 29 00:00:00 h tracer: leap day\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qelemu::LogLine(c.index, c.seconds, "h", c.source, c.message), c.line);
}

TEST_F(EventLog, LogsReadInChunksAndTheClearActionEmptiesTheControllerLog) {
    // the factory logs, in the line layout; lines before the clock was set carry 1970
    std::string ctl, trace;
    ASSERT_TRUE(ReadLog(qelemu::kControllerLog, ctl));
    EXPECT_EQ(ctl, Out("log controller"));
    EXPECT_EQ(ctl.rfind("Jan  1 00:00:05 qel-emulated kernel: 1970 controller started\n", 0), 0u) << ctl;
    ASSERT_TRUE(ReadLog(qelemu::kTraceLog, trace));
    EXPECT_EQ(trace, Out("log trace show"));
    EXPECT_NE(trace.find(" tracer: "), std::string::npos);

    // set, append in the layout and as given
    ASSERT_EQ(Run("log controller set 'Dec 15 07:11:12 h app: 2012 one%0A'"), 0);
    ASSERT_EQ(Run("log controller append --time 1355555473 --host h app two"), 0);
    ASSERT_EQ(Run("log controller append --raw 'Dec 15 07:11:14 h last message repeated 3 times'"), 0);
    ASSERT_TRUE(ReadLog(qelemu::kControllerLog, ctl));
    EXPECT_EQ(ctl, "Dec 15 07:11:12 h app: 2012 one\nDec 15 07:11:13 h app: 2012 two\n"
                   "Dec 15 07:11:14 h last message repeated 3 times\n");
    ASSERT_EQ(qelemu::SetSELTime(0, 1355555472u, 320), 0u);
    ASSERT_EQ(Run("log trace append tracer now"), 0);
    std::string last = Out("log trace");
    last = last.substr(last.rfind('\n', last.size() - 2) + 1);
    EXPECT_EQ(last.rfind("Dec 15 07:11:1", 0), 0u) << "stamped by the controller's clock: " << last;
    EXPECT_EQ(last.substr(15), " qel-emulated tracer: now\n");

    // action 5 empties the controller log only
    static const uint8_t iana[3] = {0x01, 0x02, 0x03};
    uint8_t image[] = {6, 0, 1, 1, 0, 5};
    uint16_t unused = 0;
    ASSERT_EQ(qelemu::SetQELExtendedConfigParameter(0, 0, 0xB8, 0x20, iana, 0, 20, 0, 0, sizeof image, &unused, 0,
                                                    image, 320),
              0u);
    ASSERT_TRUE(ReadLog(qelemu::kControllerLog, ctl));
    EXPECT_EQ(ctl, "");
    std::string after;
    ASSERT_TRUE(ReadLog(qelemu::kTraceLog, after));
    EXPECT_EQ(after, Out("log trace")) << "the trace log stays";
    EXPECT_NE(after, "");
}

TEST_F(EventLog, ALogHoldsAtMostOneImage) {
    // 65,530 bytes: the most a 16-bit total length leaves after the header
    std::string line(99, 'x');
    line = "Dec 15 07:11:12 h app: 2012 " + line.substr(28) + "\n"; // 100 bytes
    std::string full;
    while (full.size() + line.size() <= qelemu::kLogMaxBytes)
        full += line;
    full += std::string(qelemu::kLogMaxBytes - full.size() - 1, 'y') + "\n";
    ASSERT_EQ(full.size(), qelemu::kLogMaxBytes);
    std::string path = root_ + "/full.log";
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(full.data(), 1, full.size(), f);
    fclose(f);
    ASSERT_EQ(Run("log controller load " + path), 0);

    auto start = std::chrono::steady_clock::now();
    std::string got;
    size_t requests = 0;
    ASSERT_TRUE(ReadLog(qelemu::kControllerLog, got, &requests));
    EXPECT_EQ(got, full);
    EXPECT_EQ(requests, 1 + (full.size() + 15) / 16);
    RecordProperty(
        "full_log_read_ms",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));

    // one byte more is refused; appending drops the oldest lines instead
    f = fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    fputc('z', f);
    fclose(f);
    EXPECT_EQ(Run("log controller load " + path), 1);
    EXPECT_EQ(Run("log trace set " + std::string(qelemu::kLogMaxBytes + 1, 'a')), 1);
    ASSERT_EQ(Run("log controller append --time 1355555480 --host h app newest"), 0);
    std::string text = Out("log controller");
    EXPECT_LE(text.size(), qelemu::kLogMaxBytes);
    EXPECT_EQ(text.rfind(line, 0), 0u) << "whole lines go, from the oldest";
    const std::string newest = "Dec 15 07:11:20 h app: 2012 newest\n";
    EXPECT_EQ(text.size(), full.size() - line.size() + newest.size());
    EXPECT_EQ(text.substr(text.size() - newest.size()), newest);
    ASSERT_TRUE(ReadLog(qelemu::kControllerLog, got));
    EXPECT_EQ(got, text);
}

TEST_F(EventLog, ToolRefusesBadLogAndSeedCommands) {
    for (const char *bad : {"log", "log other", "log controller frob", "log controller set", "log controller load",
                            "log controller load /no/such/file", "log controller append", "log controller append app",
                            "log controller append 'two words' msg", "log controller append app: msg",
                            "log controller append --time x app msg", "log controller append --host 'a b' app msg",
                            "log controller append --raw", "log controller clear now", "seed all"})
        EXPECT_EQ(Run(bad), 1) << bad;
    EXPECT_EQ(Out("log trace clear"), "");
    EXPECT_EQ(Out("log trace"), "");
}
