// Tests of the SEL decoder: its message tables, support routines, the SDR
// field reader and probe names, whole-record decoding against a small SDR
// repository, and slot 13 with the layer's SDR iterator.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cslf.h"
#include "fake_hapi.h"
#include "qelipmi.h"
#include "sel_fixture.h"
#include "seldecoder.h"

using namespace selfix;

namespace {

// ---------------------------------------------------------------- repository

std::vector<Bytes> g_repo;
// Index in g_repo of the record handed out last. RepoFirst sets it back to 0, so the two callbacks
// can serve only one walk at a time.
size_t g_pos = 0;
// Counts started walks, not records read, so a test can prove that the decoder did not touch the
// repository at all.
int g_walks = 0;

// Starts a walk. The pointer leads into g_repo's own storage, so a test must not change g_repo
// while a walk still uses it. An empty repository answers null, which is also the end mark of
// RepoNext. The expected context 0x1234 is the value that Decode and the direct calls pass in.
uint8_t *RepoFirst(uint32_t context) {
    EXPECT_EQ(context, 0x1234u) << "the caller's context reaches the iterator";
    ++g_walks;
    g_pos = 0;
    return g_repo.empty() ? nullptr : g_repo[0].data();
}

// Goes on from g_pos and ignores the record it is given. With three records, the calls after
// RepoFirst give index 1, index 2 and then null.
uint8_t *RepoNext(const uint8_t *, uint32_t) {
    if (++g_pos >= g_repo.size()) {
        // Holds the position at the end, so that a further call after the last record answers null
        // again.
        g_pos = g_repo.size();
        return nullptr;
    }
    return g_repo[g_pos].data();
}

// What one decoding left behind: its return code, both texts, and the severity, where -1 means
// that the decoder wrote none.
struct Decoded {
    int rc;
    std::string time;
    std::string message;
    int severity;
};

// Runs one record through the decoder with the fixture's context. The sizes are what the decoder
// is told, not what is allocated: smaller values provoke a cut text, but they must not exceed 64
// for the time and 256 for the message, the lengths of the arrays below.
Decoded Decode(const Bytes &sel, uint16_t messageSize = 256, uint16_t timeSize = 64) {
    char time[64];
    char message[256];
    // Zeroed, so that a text the decoder never wrote reads as an empty string instead of stack
    // contents.
    std::memset(time, 0, sizeof(time));
    std::memset(message, 0, sizeof(message));
    // A mark outside the severities 0 to 5 that the message tables may hold. If it is still there
    // after the call, nothing was written, and the result says -1.
    uint8_t severity = 0xEE;
    const int rc = CSLFSELEntryToStr(sel.data(), 0, time, &timeSize, message, &messageSize, &severity, 0x1234);
    return {rc, time, message, severity == 0xEE ? -1 : severity};
}

class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_repo.clear();
        g_walks = 0;
        // The callbacks look at g_repo only when they are called, so a test may fill it after this
        // point. The null third member means no conversion: the records are read as they stand.
        const CslfSdrCallbacks cb = {RepoFirst, RepoNext, nullptr};
        CSLFAttach(&cb);
    }
    void TearDown() override {
        // Detached before the records go, since the decoder's attachment outlives a single test.
        CSLFDetach();
        g_repo.clear();
    }
};

// Stored low byte first by Sel, as 00 10 5E 5F; in decimal it is 1600000000.
constexpr uint32_t kT = 0x5F5E1000; // 2020-09-13 12:26:40 UTC
const char *const kTText = "20200913122640.000000";

// ---------------------------------------------------------------- tables

TEST(SelTables, ShapeAndReferences) {
    // The sizes are pinned because other tests address rows by fixed index; an added or dropped
    // row shows here first.
    EXPECT_EQ(g_SpecificTableSize, 70u);
    EXPECT_EQ(g_GeneralTableSize, 10u);
    ASSERT_EQ(g_CslfMessageTablesSize, 76u);

    // The first set gathers the start address of each message table, so that the lookup rows can
    // be checked against it further down; the second finds a name used twice, because insert then
    // reports false.
    std::set<const CslfMessageEntry *> known;
    std::set<std::string> names;
    for (uint32_t i = 0; i < g_CslfMessageTablesSize; ++i) {
        const CslfNamedTable &t = g_CslfMessageTables[i];
        EXPECT_TRUE(names.insert(t.name).second) << "twice: " << t.name;
        known.insert(t.messages);
        for (uint32_t e = 0; e < t.entryCount; ++e) {
            const CslfMessageEntry &m = t.messages[e];
            EXPECT_LE(m.assertSeverity, 5u) << t.name << " " << e;
            EXPECT_LE(m.deassertSeverity, 5u) << t.name << " " << e;
            for (const char *text : {m.assertText, m.deassertText}) {
                ASSERT_NE(text, nullptr);
                EXPECT_LT(std::strlen(text), 255u);
                // only "%s" directives, at most one
                const char *pct = std::strchr(text, '%');
                if (pct != nullptr) {
                    // CSSFormatString takes a single name, so a second directive would have
                    // nothing of its own to insert. Any directive other than "%s" would lose its
                    // percent sign and leave its letter in the message.
                    EXPECT_EQ(pct[1], 's') << text;
                    EXPECT_EQ(std::strchr(pct + 1, '%'), nullptr) << text;
                }
            }
        }
    }
    // Checks that a lookup row points to the start of a listed table and carries that table's own
    // entry count. A larger count would let an event offset index past the table; a smaller one
    // would hide its last messages.
    auto check = [&](const CslfLookupRow *rows, uint32_t n, bool general) {
        for (uint32_t i = 0; i < n; ++i) {
            const CslfLookupRow &r = rows[i];
            EXPECT_EQ(known.count(r.messages), 1u) << "row " << i << " refers to an unknown table";
            // Starts false, so a row whose pointer matches no listed table fails here as well.
            bool countMatches = false;
            for (uint32_t k = 0; k < g_CslfMessageTablesSize; ++k) {
                if (g_CslfMessageTables[k].messages == r.messages) {
                    countMatches = g_CslfMessageTables[k].entryCount == r.entryCount;
                    // This table is listed but must not be reached through a lookup row.
                    EXPECT_STRNE(g_CslfMessageTables[k].name, "GenericTypeC");
                }
            }
            EXPECT_TRUE(countMatches) << "row " << i;
            EXPECT_EQ(r.reserved, 0);
            if (general) {
                EXPECT_EQ(r.sensorType, 0);
            }
        }
    };
    check(g_SpecificTable, g_SpecificTableSize, false);
    check(g_GeneralTable, g_GeneralTableSize, true);
}

TEST(SelTables, LatinOneByteKeptAndOtherwiseAscii) {
    int withMark = 0;
    for (uint32_t i = 0; i < g_CslfMessageTablesSize; ++i) {
        const CslfNamedTable &t = g_CslfMessageTables[i];
        for (uint32_t e = 0; e < t.entryCount; ++e) {
            for (const char *text : {t.messages[e].assertText, t.messages[e].deassertText}) {
                for (const char *p = text; *p != '\0'; ++p) {
                    // Plain char may be signed; 0xAE would then be negative and slip through the
                    // comparison with 0x80.
                    const auto c = static_cast<unsigned char>(*p);
                    if (c >= 0x80) {
                        EXPECT_EQ(c, 0xAE) << t.name << ": " << text;
                        EXPECT_STREQ(t.name, "SpecificTxt");
                        // The mark has to stand directly behind the word and in front of a blank.
                        // As a single byte it is Latin-1; a source file saved as UTF-8 with the
                        // character typed in would put two bytes here.
                        EXPECT_EQ(std::string(p - 5, 5), "Intel");
                        EXPECT_EQ(p[1], ' ');
                        ++withMark;
                    }
                }
            }
        }
    }
    EXPECT_EQ(withMark, 8) << "four texts, assertion and deassertion alike";
}

TEST(SelTables, SampleRowsAndEntries) {
    EXPECT_EQ(g_SpecificTable[9].sensorType, 0x04);
    EXPECT_EQ(g_SpecificTable[9].readingType, 0x0B);
    // The entry index is the event offset: offset 9 is the upper critical threshold, the same one
    // that the record cases below reach with a first event data byte of 0x09.
    EXPECT_STREQ(g_SpecificTable[0].messages[9].assertText,
                 "The %s temperature is greater than the upper critical threshold.");
    EXPECT_STREQ(g_GeneralTable[0].messages[9].assertText,
                 "Fan %s RPM is operating greater than the upper critical threshold.");
    EXPECT_EQ(g_GeneralTable[0].messages[9].assertSeverity, 4u);
    EXPECT_EQ(g_GeneralTable[9].nameRule, 0x01);
    EXPECT_STREQ(g_SpecificTable[22].messages[0].assertText, g_SpecificTable[22].messages[0].deassertText);
}

// ---------------------------------------------------------------- support routines

TEST(SelSupport, SensorTypeNames) {
    const struct {
        uint8_t s, t;
        const char *name;
    } cases[] = {
        {0x21, 0x6F, "Slot "},         {0x04, 0x0B, "Fan Redundancy"},
        {0x08, 0x0B, "PS Redundancy"}, {0x50, 0x70, "OEM"},
        {0x50, 0x01, "Unknown"},       {0x00, 0x01, "Unknown"},
        {0x2C, 0x6F, "FRU"},           {0x15, 0x70, "Removable Flash Media"},
        {0xC1, 0x6F, "Link Tuning"},   {0xC1, 0x70, "OEM"},
        {0xC7, 0x01, "Memory Riser"},  {0xFF, 0x7F, "OEM"},
    };
    // The reading type takes part in the choice. Sensor type 0x50 is "OEM" with 0x70 but "Unknown"
    // with 0x01, and 0xC1 changes from "Link Tuning" to "OEM" between 0x6F and 0x70, while 0x15
    // keeps its own name even with 0x70.
    for (const auto &c : cases) {
        EXPECT_STREQ(CSSGetSensorTypeStr(c.s, c.t), c.name) << std::hex << int(c.s) << "/" << int(c.t);
    }
    EXPECT_STREQ(g_StatusTable[5], "Non-Recoverable");
    EXPECT_EQ(g_EntityTableSize, 67u);
    // 0x42 is 66, the last index of the 67 entries, so this also catches a table that has shifted
    // by one.
    EXPECT_STREQ(g_EntityTable[0x42], "baseboard");
}

TEST(SelSupport, PostCodes) {
    // An arbitrary start value that no lookup yields, to tell "left alone" from "set".
    uint32_t sev = 77;
    EXPECT_STREQ(CSSGetPostCodeString(0x9A, &sev), "POST fatal error detected.");
    EXPECT_EQ(sev, 77u) << "no severity for a code the table does not hold";
    EXPECT_STREQ(CSSGetPostCodeString(0x20, &sev), "No POST Code");
    // 0x18E is cut to 0x8E before the search, so the upper bits of a wider code do not matter.
    EXPECT_STREQ(CSSGetPostCodeString(0x18E, &sev), "MRC fatal error.") << "the low byte is looked up";
    EXPECT_EQ(sev, 4u);
    // The severity pointer is optional. The text ends in one backslash, written twice here only
    // because of C++ escaping.
    EXPECT_STREQ(CSSGetPostCodeString(0x0C, nullptr), "Extended Memory test running \\");
    EXPECT_EQ(g_PostMessagesSize, 40u);
}

TEST(SelSupport, FormatString) {
    // Some results are easy to break. An empty name takes one of the blanks around it away ("The
    // temperature"), but a blank at the end stays ("CPU "). Literal text may fill the buffer up to
    // the terminator: ten characters fit size 11. An inserted name may not: "abc" in size 4 comes
    // out as "ab" and counts as cut.
    const struct {
        uint16_t size;
        const char *tmpl;
        const char *name;
        const char *out;
        bool cut;
    } cases[] = {
        {4, "%s", "abc", "ab", true},
        {64, "The %s temperature is within the allowable range.", "", "The temperature is within the allowable range.",
         false},
        {64, "CPU %s", "", "CPU ", false},
        {64, "Power %s.", "PS1", "Power PS1.", false},
        {64, "100%d done", "x", "100d done", false},
        {11, "0123456789", "", "0123456789", false},
        {10, "0123456789", "", "012345678", true},
        {1, "abc", "", "", true},
    };
    for (const auto &c : cases) {
        char out[64];
        // Filled with something other than zero, so the terminator that ends the comparison has to
        // be one the routine wrote.
        std::memset(out, 'Z', sizeof(out));
        // The return value is the room left, and 0 means that the text was cut. A text that just
        // fits must therefore still return more than 0.
        const uint16_t left = CSSFormatString(out, c.size, c.tmpl, c.name);
        EXPECT_STREQ(out, c.out) << c.tmpl;
        EXPECT_EQ(left == 0, c.cut) << c.tmpl << " left " << left;
    }
    // Without a buffer the size comes back unchanged, as nothing was used up.
    EXPECT_EQ(CSSFormatString(nullptr, 9, "x", "y"), 9);
    char one = 'Z';
    EXPECT_EQ(CSSFormatString(&one, 0, "x", "y"), 0);
    EXPECT_EQ(one, 'Z') << "nothing is written without room for the terminator";
}

TEST(SelSupport, NumbersAndSearch) {
    const char *text = "abcabc";
    // The result points into the searched text itself, and an empty pattern matches at its start.
    EXPECT_EQ(FindSubString(text, "ca"), text + 2);
    EXPECT_EQ(FindSubString(text, ""), text);
    EXPECT_EQ(FindSubString("", "a"), nullptr);
    EXPECT_EQ(FindSubString(text, "x"), nullptr);

    // The quotient is rounded toward zero and the remainder takes the dividend's sign: -7 by 2
    // gives -3 and -1, and -3 * 2 - 1 is -7 again. The last two rows are undefined for the C++
    // operators; the routine has fixed answers for them, INT_MIN with remainder 0 and a pair of
    // zeros.
    const struct {
        int32_t a, b, q, r;
    } divs[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {INT_MIN, -1, INT_MIN, 0}, {5, 0, 0, 0}};
    for (const auto &d : divs) {
        const CssDivResult r = CSSLongDiv(d.a, d.b);
        EXPECT_EQ(r.quotient, d.q) << d.a << "/" << d.b;
        EXPECT_EQ(r.remainder, d.r) << d.a << "/" << d.b;
    }

    // Base 2 is the longest case: 32 digits and the terminator need 33 bytes.
    char buf[40];
    EXPECT_EQ(CSSlongToAscii(0, buf, 10, 0), 1);
    EXPECT_STREQ(buf, "0");
    EXPECT_EQ(CSSlongToAscii(255, buf, 16, 0), 2);
    EXPECT_STREQ(buf, "ff");
    // The last argument asks for a signed reading. The value travels as unsigned, so -42 arrives
    // as 0xFFFFFFD6 and is turned back; the returned length of 3 counts the minus sign but not the
    // terminator.
    EXPECT_EQ(CSSlongToAscii(static_cast<uint32_t>(-42), buf, 10, 1), 3);
    EXPECT_STREQ(buf, "-42");
    EXPECT_EQ(CSSlongToAscii(0xFFFFFFFFu, buf, 2, 0), 32);

    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit. Without any digit the result is 0, so a caller cannot tell "x1" from "0".
    EXPECT_EQ(CSSAsciiToLong("  -123abc"), -123);
    EXPECT_EQ(CSSAsciiToLong("+7"), 7);
    EXPECT_EQ(CSSAsciiToLong("x1"), 0);
    // Taken modulo 2 to the 32nd, 99999999999 leaves 1215752191.
    EXPECT_EQ(CSSAsciiToLong("99999999999"), static_cast<int32_t>(99999999999LL & 0xFFFFFFFF)) << "wraps, no trap";
}

// ---------------------------------------------------------------- SDR fields and names

TEST(SelSdr, AttributesByRecordType) {
    const Bytes full = Full(0x20, 0x30, 0x01, 0x01, 0x07, 1, 0x3F, "Inlet Temp");
    Bytes compact = Compact(0x20, 0x40, 4, 0x0D, 0x6F, 0x1A, 2, "Drive");
    // Byte 30 lies within this 37-byte record, so attribute 14 may read it.
    compact[30] = 0x99;
    const Bytes fru = Fru(0x0A, 2, "PSU Module");
    Bytes assoc = Blank();
    Frame(assoc, 0x08, 16);
    assoc[5] = 0x17;
    assoc[6] = 3;
    Bytes eventOnly = Blank();
    Frame(eventOnly, 0x03, 17);
    // Set on purpose although attribute 6 must answer 0: an event-only record has an entity here,
    // but the reader does not offer it for this type.
    eventOnly[8] = 0x07;

    // The same attribute lives at different bytes depending on the record type. Attribute 6, the
    // entity, comes from byte 8 of a sensor record, byte 12 of an FRU locator and byte 5 of the
    // association record. Attribute 10, the number of sensors covered, is read from byte 23 of a
    // compact record and is otherwise 1 for a full or association record. An attribute that a type
    // lacks, or a number out of range such as -1, yields 0.
    const struct {
        const Bytes *sdr;
        int attribute;
        int value;
    } cases[] = {
        {&full, 0, 1},   {&full, 6, 0x07},   {&full, 7, 1},        {&full, 9, 0x01},     {&full, 8, 0x01},
        {&full, 10, 1},  {&full, 11, 0x20},  {&full, 12, 0x3F},    {&full, 15, 0x30},    {&full, 19, 0},
        {&full, -1, 0},  {&compact, 10, 4},  {&compact, 14, 0x99}, {&compact, 15, 0x40}, {&fru, 0, 0x11},
        {&fru, 6, 0x0A}, {&fru, 7, 2},       {&fru, 11, 0},        {&assoc, 6, 0x17},    {&assoc, 7, 3},
        {&assoc, 10, 1}, {&eventOnly, 6, 0}, {&eventOnly, 15, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CSSSDRGetAttribute(c.sdr->data(), c.attribute, nullptr), c.value)
            << "type " << int((*c.sdr)[3]) << " attribute " << c.attribute;
    }
    // A compact record whose length ends before byte 23 has no share count,
    // whatever the buffer holds behind it.
    Bytes shortCompact = Blank();
    // Only bytes 0 to 19 belong to the record; from byte 20 on the buffer holds the filler 0x58,
    // which would come back if the length were ignored.
    Frame(shortCompact, 2, 20);
    EXPECT_EQ(CSSSDRGetAttribute(shortCompact.data(), 10, nullptr), 0);
    EXPECT_EQ(CSSSDRGetAttribute(shortCompact.data(), 1, nullptr), 0) << "byte 25 lies behind the record";
    EXPECT_EQ(CSSSDRGetAttribute(nullptr, 0, nullptr), 0);
}

TEST(SelSdr, ConversionIsReadInsteadOfTheRecord) {
    const Bytes raw = Full(0x20, 0x30, 0x01, 0x01, 0x07, 1, 0, "Raw");
    // Without captures the lambda turns into the plain function pointer that the reader expects.
    // It has to fill all 64 bytes of the output, and its 0 reports success.
    auto convert = [](const uint8_t *sdr, uint8_t *out) {
        std::memcpy(out, sdr, 64);
        out[8] = 0x03;
        // Byte 47 keeps the length 3 of "Raw", so the replacement at byte 48 must have three
        // characters as well.
        std::memcpy(out + 48, "Cnv", 3);
        return 0;
    };
    EXPECT_EQ(CSSSDRGetAttribute(raw.data(), 6, convert), 0x03);
    char name[64];
    ASSERT_EQ(CSSGetProbeName(raw.data(), 0, name, sizeof(name), convert), 0);
    EXPECT_STREQ(name, "Cnv");
}

TEST(SelSdr, ProbeNames) {
    const struct {
        std::string raw;
        const char *clean;
    } names[] = {
        {"PS1 Status", "PS1"}, {"Planar Temp", "planar"},           {"MEZZ2_FAB_B Temp", "mezzanine card B1"},
        {"FAN 1A RPM", "1A"},  {"Mem ECC Err", "memory ECC error"}, {"", ""},
    };
    // An empty raw name is a success with an empty result, not a missing name; the failures
    // further down return 1 or 2 instead.
    for (const auto &n : names) {
        char out[64];
        const Bytes sdr = Full(0x20, 1, 1, 1, 7, 1, 0, n.raw);
        ASSERT_EQ(CSSGetProbeName(sdr.data(), 0, out, sizeof(out), nullptr), 0) << n.raw;
        EXPECT_STREQ(out, n.clean);
    }

    char out[64];
    const Bytes fru = Fru(0x0A, 1, "Power Supply 1");
    ASSERT_EQ(CSSGetProbeName(fru.data(), 0, out, sizeof(out), nullptr), 0);
    EXPECT_STREQ(out, "Power Supply 1");

    // exactly size - 1 characters fit, size characters do not
    const Bytes eleven = Compact(0x20, 1, 1, 1, 1, 7, 1, "ABCDEFGHIJK");
    // Eleven characters and the terminator need exactly 12 bytes. With 11 the call fails with 2
    // rather than handing back a shortened name.
    EXPECT_EQ(CSSGetProbeName(eleven.data(), 0, out, 12, nullptr), 0);
    EXPECT_STREQ(out, "ABCDEFGHIJK");
    EXPECT_EQ(CSSGetProbeName(eleven.data(), 0, out, 11, nullptr), 2);
    // cleaning within a size of 256 or more is refused
    std::vector<char> big(300);
    EXPECT_EQ(CSSGetProbeName(eleven.data(), 0, big.data(), 300, nullptr), 2);

    Bytes eventOnly = Blank();
    Frame(eventOnly, 0x03, 17);
    // Code 1 stands for nothing to work with: a record type that carries no name, no record, or no
    // output buffer. Code 2 stands for a name that exists but cannot be delivered.
    EXPECT_EQ(CSSGetProbeName(eventOnly.data(), 0, out, sizeof(out), nullptr), 1);
    EXPECT_EQ(CSSGetProbeName(nullptr, 0, out, sizeof(out), nullptr), 1);
    EXPECT_EQ(CSSGetProbeName(fru.data(), 0, nullptr, 64, nullptr), 1);

    // OEM record: name from byte 10, up to the record's end
    Bytes oem = Blank();
    // A total of 16 gives a length byte of 11, and the name fills bytes 10 to 15, the last six of
    // the record.
    Frame(oem, 0xC0, 16);
    std::memcpy(oem.data() + 10, "OEMNM!", 6);
    ASSERT_EQ(CSSGetProbeName(oem.data(), 0, out, sizeof(out), nullptr), 0);
    EXPECT_STREQ(out, "OEMNM!");
    oem[4] = 2; // length below 3: no usable name length
    EXPECT_EQ(CSSGetProbeName(oem.data(), 0, out, sizeof(out), nullptr), 2);
}

TEST(SelSdr, NameRunningPastTheRecordIsCut) {
    // A full record whose name length claims 31 characters but whose record
    // ends 5 characters into the name: the name is those 5 characters.
    Bytes sdr = Full(0x20, 1, 1, 1, 7, 1, 0, "Inlet");
    // The record is 53 bytes long (48 + 5), so only bytes 48 to 52 of the claimed 31 characters
    // are its own.
    sdr[47] = 0xC0 | 31;
    char out[64];
    ASSERT_EQ(CSSGetProbeName(sdr.data(), 0, out, sizeof(out), nullptr), 0);
    EXPECT_STREQ(out, "Inlet");
    // a record length reaching past 64 bytes stops at the buffer's end
    sdr[4] = 0xFF;
    ASSERT_EQ(CSSGetProbeName(sdr.data(), 0, out, sizeof(out), nullptr), 0);
    // 5 + 255 is limited to 64, so the name runs from byte 48 to byte 63: 16 characters, five of
    // "Inlet" and 11 of filler.
    EXPECT_EQ(std::string(out), std::string("Inlet") + std::string(11, kFiller));
    // a record ending before its name has an empty one
    sdr[4] = 30;
    // The record now ends at byte 35, before the name's length byte at 47, so that byte must not
    // be used either.
    ASSERT_EQ(CSSGetProbeName(sdr.data(), 0, out, sizeof(out), nullptr), 0);
    EXPECT_STREQ(out, "");
}

// ---------------------------------------------------------------- whole records

struct RecordCase {
    // Names the case in a failure message; it plays no part in the decoding.
    const char *what;
    Bytes sel;
    const char *time;
    const char *message;
    // The severity expected from the decoder; -1 would mean that none was written.
    int severity;
};

// A sensor is found by owner and number together. Generator 0x22 matches no record here, so those
// cases run as if no SDR existed. The compact record at 0x70 covers four numbers, 0x70 to 0x73:
// 0x73 gets the shared name with index 3, while 0x74 finds no record and falls back to "0".
TEST_F(DecoderTest, RecordsAgainstARepository) {
    // The only FRU locator is for entity 0x17, so its name appears in the chassis redundancy
    // message. Entity 7 has no locator here and is called "system board"; the slot test adds one
    // named "Planar" and gets "planar" for the same kind of event. A new locator in this list can
    // therefore change expected texts.
    g_repo = {
        Fru(0x17, 1, "Main Chassis"),
        Full(0x20, 0x30, 0x01, 0x01, 0x07, 1, 0x00, "Inlet Temp"),   // no upper warning readable
        Full(0x20, 0x31, 0x01, 0x01, 0x07, 1, 0x3F, "Exhaust Temp"), // all thresholds readable
        Full(0x20, 0x32, 0x01, 0x01, 0x03, 2, 0x3F, "CPU2 Temp"),    // on a processor
        Full(0x20, 0x40, 0x08, 0x6F, 0x0A, 2, 0x00, "PS2 Status"),
        Compact(0x20, 0x50, 1, 0x07, 0x07, 0x03, 1, "CPU machine check"),
        Full(0x20, 0x60, 0x0C, 0x0B, 0x20, 1, 0x00, "Mem Mirrored"),
        Compact(0x20, 0x70, 4, 0x04, 0x01, 0x1D, 1, "FAN MOD"),
        Full(0x20, 0x80, 0x05, 0x0B, 0x17, 1, 0x00, "Chassis Redun"),
        Full(0x20, 0x81, 0x04, 0x0B, 0x1D, 1, 0x00, "Fan Redundancy"),
        Full(0x20, 0x90, 0x08, 0x6F, 0x03, 1, 0x00, "VCORE PG"),
        Full(0x20, 0xA0, 0x07, 0x6F, 0x03, 1, 0x00, "CPU Status"),
        Full(0x20, 0xB0, 0x13, 0x6F, 0x07, 1, 0x00, "PCI1"),
    };
    // When a critical threshold is deasserted, the value may still be beyond the warning one. For
    // first event data byte 0x09 with direction byte 0x81, sensor 0x31 has the upper warning bit
    // in its mask (0x3F) and reports the warning, severity 3. Sensor 0x30 has mask 0, so the
    // decoder cannot say so and reports the allowable range, severity 2. Offset 2 does the same on
    // the lower side.
    const RecordCase cases[] = {
        {"OEM record without time stamp", Sel(0xE1, kT, 0x20, 0x01, 0x30, 0x01, 0x00), "Not Applicable",
         "This is an OEM record.", 2},
        {"OEM record with time stamp", Sel(0xC0, kT, 0x20, 0x01, 0x30, 0x01, 0x00), kTText, "This is an OEM record.",
         2},
        {"OEM event reading type", Sel(0x02, kT, 0x20, 0x01, 0x30, 0x7E, 0x00), kTText,
         "An OEM diagnostic event has occurred.", 2},
        {"threshold deassertion, upper warning not readable", Sel(0x02, kT, 0x20, 0x01, 0x30, 0x81, 0x09), kTText,
         "The system board Inlet temperature is within the allowable range.", 2},
        {"threshold deassertion, upper warning readable", Sel(0x02, kT, 0x20, 0x01, 0x31, 0x81, 0x09), kTText,
         "The system board Exhaust temperature is greater than the upper warning threshold.", 3},
        {"threshold assertion", Sel(0x02, kT, 0x20, 0x01, 0x31, 0x01, 0x09), kTText,
         "The system board Exhaust temperature is greater than the upper critical threshold.", 4},
        {"lower critical deassertion, lower warning readable", Sel(0x02, kT, 0x20, 0x01, 0x31, 0x81, 0x02), kTText,
         "The system board Exhaust temperature is less than the lower warning threshold.", 3},
        {"lower critical deassertion, lower warning not readable", Sel(0x02, kT, 0x20, 0x01, 0x30, 0x81, 0x02), kTText,
         "The system board Inlet temperature is within the allowable range.", 2},
        {"processor temperature", Sel(0x02, kT, 0x20, 0x01, 0x32, 0x01, 0x0B), kTText,
         "CPU 2 temperature is greater than the upper critical threshold.", 5},
        {"power supply wattage mismatch", Sel(0x02, kT, 0x20, 0x08, 0x40, 0x6F, 0xA6, 0x2E, 0xE3), kTText,
         "A power supply wattage mismatch is detected. Power Supply 2 is rated for 750 watts.", 4},
        {"power supply failure detail", Sel(0x02, kT, 0x20, 0x08, 0x40, 0x6F, 0x81, 0x06), kTText,
         "An over current fault detected on power supply 2 PS2.", 4},
        {"power supply present", Sel(0x02, kT, 0x20, 0x08, 0x40, 0x6F, 0x00), kTText, "Power supply 2 PS2 is present.",
         2},
        {"voltage regulator on a processor", Sel(0x02, kT, 0x20, 0x08, 0x90, 0x6F, 0x01), kTText,
         "processor VCORE PG failed.", 4},
        {"processor machine check", Sel(0x02, kT, 0x20, 0x07, 0x50, 0x07, 0x81, 0x02), kTText, "CPU 2 machine check.",
         3},
        {"processor without number keeps the probe name", Sel(0x02, kT, 0x20, 0x07, 0x50, 0x07, 0x01, 0x00), kTText,
         "CPU machine check.", 3},
        {"processor IERR", Sel(0x02, kT, 0x20, 0x07, 0xA0, 0x6F, 0x80, 0x04), kTText,
         "CPU 3 has an internal error (IERR).", 4},
        {"memory mirror by probe name", Sel(0x02, kT, 0x20, 0x0C, 0x60, 0x0B, 0xA1, 0x12, 0x05), kTText,
         "Memory mirror redundancy is lost. Check memory device at location Memory Board B DIMM17,DIMM19.", 4},
        {"PCI location", Sel(0x02, kT, 0x20, 0x13, 0xB0, 0x6F, 0xA4, 0x1A, 0x03), kTText,
         "A PCI parity error was detected on a component at bus 3 device 3 function 2.", 4},
        {"PCI slot", Sel(0x02, kT, 0x20, 0x13, 0xB0, 0x6F, 0xA5, 0x00, 0x85), kTText,
         "A PCI system error was detected on a component at slot 5.", 4},
        {"compact record, probe name only", Sel(0x02, kT, 0x20, 0x04, 0x71, 0x01, 0x00), kTText,
         "Fan MOD RPM is operating less than the lower warning threshold.", 3},
        {"compact record, shared sensor", Sel(0x02, kT, 0x20, 0x0B, 0x73, 0x01, 0x00), kTText,
         "Fan fan MOD 3 RPM is operating less than the lower warning threshold.", 3},
        {"past the compact record's share", Sel(0x02, kT, 0x20, 0x0B, 0x74, 0x01, 0x00), kTText,
         "Fan 0 RPM is operating less than the lower warning threshold.", 3},
        {"general table, FRU locator names the entity", Sel(0x02, kT, 0x20, 0x05, 0x80, 0x0B, 0x01), kTText,
         "Main Chassis redundancy is lost.", 4},
        {"specific redundancy table", Sel(0x02, kT, 0x20, 0x04, 0x81, 0x0B, 0x02), kTText,
         "Fan redundancy is degraded.", 3},
        {"POST code assertion", Sel(0x02, kT, 0x20, 0x0F, 0x01, 0x6F, 0x0F, 0x8E), kTText, "MRC fatal error.", 4},
        {"POST code deassertion", Sel(0x02, kT, 0x20, 0x0F, 0x01, 0xEF, 0x0F, 0x8E), kTText, "MRC fatal error.", 2},
        {"unknown POST fatal code", Sel(0x02, kT, 0x20, 0x0F, 0x01, 0x6F, 0x0F, 0x9A), kTText,
         "POST fatal error detected.", 2},
        {"no row for the reading type", Sel(0x02, kT, 0x20, 0x04, 0x01, 0x0C, 0x00), kTText, "Fan: unknown event", 2},
        {"offset past every row", Sel(0x02, kT, 0x20, 0x29, 0x01, 0x6F, 0x03), kTText, "Battery: unknown event", 2},
        {"unknown sensor type", Sel(0x02, kT, 0x20, 0x77, 0x01, 0x6F, 0x00), kTText, "Unknown: unknown event", 2},
        {"no SDR: share index 0", Sel(0x02, kT, 0x22, 0x01, 0x30, 0x81, 0x00), kTText,
         "The 0 temperature is within the allowable range.", 2},
        {"no SDR: empty name", Sel(0x02, kT, 0x22, 0x02, 0x30, 0x81, 0x00), kTText,
         "The voltage is within the allowable range.", 2},
        {"chassis open with power", Sel(0x02, kT, 0x20, 0x05, 0x01, 0x6F, 0x80), kTText,
         "The chassis is open while the power is on.", 4},
        {"OS stop remapped", Sel(0x02, kT, 0x20, 0x20, 0x01, 0x6F, 0xA0, 0x00, 0x01), kTText,
         "BIOS detected an error configuring the Intel\xAE Trusted Execution Technology (TXT).", 4},
        {"version change between components", Sel(0x02, kT, 0x20, 0x2B, 0x01, 0x6F, 0xA3, 0x22, 0x3F), kTText,
         "A firmware or software incompatibility detected between BMC 2 and BMC.", 3},
        {"link tuning mezzanine", Sel(0x02, kT, 0x20, 0xC1, 0x01, 0x6F, 0xA2, 0x40, 0x83), kTText,
         "Device option ROM on mezzanine card B2 failed to support Link Tuning or Trelkin.", 4},
        {"chassis group member", Sel(0x02, kT, 0x20, 0xC6, 0x01, 0x6F, 0x00, 0x01, 0x02), kTText,
         "Lost communications with Chassis Group Member 258.", 3},
        {"boot-relative time stamp", Sel(0x02, 0x00001000, 0x20, 0x12, 0x01, 0x6F, 0x05), "System Boot",
         "The time-stamp clock is synchronized.", 2},
    };
    // Expected texts carry values packed in the event data. Wattage: 0x2E and the upper half of
    // 0xE3 join to 0x2EE, 750. Processor: a bit mask, where 0x02 is CPU 2 and 0x04 is CPU 3. PCI:
    // 0x1A splits into device 3 (upper five bits) and function 2 (lower three), with bus 3 in the
    // next byte; 0x85 has its top bit set and so means slot 5. Chassis member: 0x01 and 0x02 form
    // 0x0102, 258.
    for (const RecordCase &c : cases) {
        const Decoded d = Decode(c.sel);
        EXPECT_EQ(d.rc, 0) << c.what;
        EXPECT_EQ(d.time, c.time) << c.what;
        EXPECT_EQ(d.message, c.message) << c.what;
        EXPECT_EQ(d.severity, c.severity) << c.what;
    }
}

TEST_F(DecoderTest, TimeStamps) {
    const struct {
        uint32_t t;
        const char *text;
    } cases[] = {
        {0x20000000, "System Boot"},
        {0x20000001, "19870105184833.000000"},
        {1709164800, "20240229000000.000000"},
        {1709164800 - 1, "20240228235959.000000"},
        {1704067199, "20231231235959.000000"},
        {0x7FFFFFFF, "20380119031407.000000"},
        // an unsigned count: the stamps past the signed range keep their dates up to 2106
        {0x80000000, "20380119031408.000000"},
        {0x80000100, "20380119031824.000000"},
        {4107542400 - 1, "21000228235959.000000"}, // 2100 is no leap year
        {4107542400, "21000301000000.000000"},
        {4133894400, "21001231000000.000000"},
        {4133980800, "21010101000000.000000"},
        {0xFFFFFFFE, "21060207062814.000000"},
        {0xFFFFFFFF, "System Boot"}, // unspecified
        {0, "System Boot"},
    };
    // Values up to 0x20000000 and the single value 0xFFFFFFFF are not dates; everything between
    // them is, so the list holds the neighbours of both limits as well as leap days and year ends.
    for (const auto &c : cases) {
        EXPECT_EQ(Decode(Sel(0x02, c.t, 0x20, 0x12, 1, 0x6F, 0x00)).time, c.text) << c.t;
    }
    // Every day of the dated range, at a time of day that moves, against the C library's UTC calendar.
    for (uint64_t t = 0x20000001; t < 0xFFFFFFFF; t += 86399) {
        // The step of 86399 seconds is one short of a day, so no date is skipped and the time of
        // day moves back by a second each round. The counter has 64 bits because a 32-bit one
        // would wrap before reaching the limit and never end the loop.
        const time_t tt = static_cast<time_t>(t);
        struct tm tm {};
        ASSERT_NE(gmtime_r(&tt, &tm), nullptr);
        char want[96];
        std::snprintf(want, sizeof(want), "%04d%02d%02d%02d%02d%02d.000000", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        // Asserted, not just expected: the loop makes about 43,500 rounds, and one calendar error
        // would otherwise be reported for thousands of days.
        ASSERT_EQ(Decode(Sel(0x02, static_cast<uint32_t>(t), 0x20, 0x12, 1, 0x6F, 0x00)).time, want) << t;
    }
}

TEST_F(DecoderTest, BufferSizesAndMissingParts) {
    const Bytes sel = Sel(0x02, kT, 0x20, 0x12, 1, 0x6F, 0x00); // "The system was reconfigured."
    // 31 is refused although the text needs only 21 characters and a terminator: the decoder
    // demands a fixed minimum of room, not the length at hand.
    Decoded d = Decode(sel, 256, 31);
    EXPECT_EQ(d.rc, 2);
    EXPECT_EQ(d.time, "");
    EXPECT_EQ(d.message, "") << "the message part does not run";
    EXPECT_EQ(d.severity, -1);

    d = Decode(sel, 10);
    EXPECT_EQ(d.rc, 2) << "message cut";
    EXPECT_EQ(d.severity, -1) << "no severity for a failed message";

    d = Decode(Sel(0xE1, 0, 0, 0, 0, 0, 0), 23); // 22 characters need more than 23
    EXPECT_EQ(d.rc, 2);
    // One byte beyond text and terminator is enough, which fixes the limit from both sides.
    d = Decode(Sel(0xE1, 0, 0, 0, 0, 0, 0), 24);
    EXPECT_EQ(d.rc, 0);

    uint8_t severity = 0;
    // Every pointer but the severity may be null at once. The call still succeeds and gives the
    // default severity 2.
    EXPECT_EQ(CSLFSELEntryToStr(nullptr, 0, nullptr, nullptr, nullptr, nullptr, &severity, 0), 0);
    EXPECT_EQ(severity, 2);

    // time only, message only
    g_walks = 0;
    char time[64] = "";
    // The size can be const because the decoder only reads it; the length of the text is not
    // reported back through it.
    const uint16_t timeSize = 64;
    EXPECT_EQ(CSLFSELEntryToStr(sel.data(), 0, time, &timeSize, nullptr, nullptr, &severity, 0x1234), 0);
    EXPECT_STREQ(time, kTText);
    EXPECT_EQ(g_walks, 0) << "no SDR walk without a message";
    char message[256] = "";
    const uint16_t messageSize = 256;
    // The counterpart: neither time nor severity is wanted, and the message still comes out
    // complete.
    EXPECT_EQ(CSLFSELEntryToStr(sel.data(), 0, nullptr, nullptr, message, &messageSize, nullptr, 0x1234), 0);
    EXPECT_STREQ(message, "The system was reconfigured.");
}

TEST_F(DecoderTest, SensorNameThatCannotBeCleanedFailsTheRecord) {
    // The name grows past 63 characters while its texts are replaced: the
    // probe name's failure is the record's result, and no severity is written.
    g_repo = {Compact(0x20, 0x30, 1, 0x02, 0x01, 0x07, 1, "Mezz PERR Init Redun Mem Chk")};
    // Owner 0x20 and number 0x30 must match the record above, otherwise no name would be fetched
    // and the decoding would succeed. The code 2 is the one CSSGetProbeName returns for a name
    // that does not fit.
    const Decoded d = Decode(Sel(0x02, kT, 0x20, 0x02, 0x30, 0x81, 0x00));
    EXPECT_EQ(d.rc, 2);
    EXPECT_EQ(d.severity, -1);
}

TEST_F(DecoderTest, DecodingMethodGatesMakerLocations) {
    g_repo = {Full(0x20, 0xB0, 0x13, 0x6F, 0x07, 1, 0x00, "PCI1")};
    const Bytes sel = Sel(0x02, kT, 0x20, 0x13, 0xB0, 0x6F, 0xA5, 0x00, 0x85);
    // The method is state inside the decoder that attaching and detaching in the fixture is not
    // shown to reset, so it is kept here and put back before the test ends.
    CslfDecodingMethod saved{};
    ASSERT_EQ(CSLFGetDecodingMethod(&saved), 0);
    EXPECT_EQ(saved.bytes[1], 0x20);
    EXPECT_EQ(saved.bytes[5], 0x02);
    EXPECT_EQ(saved.bytes[10], 0x01);
    CslfDecodingMethod other = saved;
    // Flipping all bits of one byte makes it differ from the saved value whatever that is.
    other.bytes[7] ^= 0xFF;
    ASSERT_EQ(CSLFSetDecodingMethod(&other), 0);
    // no location text: the name rule falls back to its other bits (none)
    EXPECT_EQ(Decode(sel).message, "A PCI system error was detected on a component at ");
    ASSERT_EQ(CSLFSetDecodingMethod(&saved), 0);
    // The same record gives the slot again, so the missing text came from the method and not from
    // the record.
    EXPECT_EQ(Decode(sel).message, "A PCI system error was detected on a component at slot 5.");
    EXPECT_EQ(CSLFSetDecodingMethod(nullptr), 1);
    EXPECT_EQ(CSLFGetDecodingMethod(nullptr), 1);
}

TEST_F(DecoderTest, FindEntityLocator) {
    // Not part of the repository: the search uses only its entity and instance, here 0x0A and 2.
    const Bytes sensor = Full(0x20, 0x30, 0x01, 0x01, 0x0A, 2, 0x00, "PS2 Temp");
    // The first record has the right entity but the wrong instance, and the second has both right
    // but is a sensor, not a locator. Only the third satisfies all conditions, so a search that
    // drops one of them stops too early.
    g_repo = {Fru(0x0A, 1, "PSU1"), Full(0x20, 0x31, 0x01, 0x01, 0x0A, 2, 0x00, "Other"), Fru(0x0A, 2, "PSU2")};
    const uint8_t *fru = CSSFindEntitySDRRecord(RepoFirst, RepoNext, nullptr, sensor.data(), 0x1234);
    ASSERT_NE(fru, nullptr);
    // Compared by address: the search returns the iterator's own pointer, not a copy, and it lasts
    // only as long as the iterator keeps that record.
    EXPECT_EQ(fru, g_repo[2].data());
    const Bytes elsewhere = Full(0x20, 0x30, 0x01, 0x01, 0x0A, 3, 0x00, "PS3 Temp");
    EXPECT_EQ(CSSFindEntitySDRRecord(RepoFirst, RepoNext, nullptr, elsewhere.data(), 0x1234), nullptr);
    EXPECT_EQ(CSSFindEntitySDRRecord(nullptr, RepoNext, nullptr, sensor.data(), 0x1234), nullptr);
}

TEST_F(DecoderTest, NotAttachedUsesTheTablesAlone) {
    // TearDown detaches once more after this, so detaching twice has to be harmless.
    CSLFDetach();
    g_repo = {Full(0x20, 0x30, 0x01, 0x01, 0x07, 1, 0x00, "Inlet")};
    const Decoded d = Decode(Sel(0x02, kT, 0x20, 0x01, 0x30, 0x81, 0x00));
    // The repository holds a matching sensor, yet the text is the one for a sensor without an SDR.
    EXPECT_EQ(d.message, "The 0 temperature is within the allowable range.");
    EXPECT_EQ(g_walks, 0);
}

TEST(SelLocations, MemoryTexts) {
    const struct {
        uint8_t ed1, ed2, ed3;
        const char *text;
    } cases[] = {
        {0xA0, 0x12, 0x05, "Memory Board B DIMM17,DIMM19"},
        {0xA0, 0xA1, 0x05, "DIMM_B1,DIMM_B3"},
        {0xA0, 0x9F, 0x81, "DIMM_A1,DIMM_B2"},
        {0x80, 0x30, 0x01, "Memory Board D"},
        {0x20, 0xF0, 0x03, "DIMM1,DIMM2"},
        {0xA0, 0x0F, 0x00, "Memory Board A"},
    };
    for (const auto &c : cases) {
        // The upper half of the first byte tells which of the other two carry a location; setting
        // bit 0 changes only the event offset. For 0x12 and 0x05, the upper 1 is board B, the
        // lower 2 skips 2 * 8 modules, and bits 0 and 2 give DIMM17 and DIMM19. With an upper half
        // of 0x9, bit 7 becomes B2, six modules to a letter; with 0xA, the eleventh module becomes
        // B3, eight to a letter.
        const Bytes sel = Sel(0x02, kT, 0x20, 0x0C, 1, 0x6F, static_cast<uint8_t>(c.ed1 | 0x01), c.ed2, c.ed3);
        char name[128];
        // Called directly with empty names and only the location rule, so nothing but the location
        // text can reach the result.
        CSLFBuildSensorName(sel.data(), "", 255, "", 0, CSLF_NAME_LOCATION, name, sizeof(name));
        EXPECT_STREQ(name, c.text) << std::hex << int(c.ed1) << " " << int(c.ed2) << " " << int(c.ed3);
    }
}

TEST(SelLocations, UnixToCTime) {
    char out[64];
    // The weekday is not in the input and has to be computed. The fraction is optional, as the
    // next call without one shows.
    ASSERT_EQ(CSLFSELUnixToCTime("20290301000000.000000", out), 0);
    EXPECT_STREQ(out, "Thu Mar 01 2029 00:00:00");
    ASSERT_EQ(CSLFSELUnixToCTime("20240229123456", out), 0);
    EXPECT_STREQ(out, "Thu Feb 29 2024 12:34:56");
    // A text that is no date is copied unchanged with result 0, so the output can be shown in any
    // case; only a null pointer gives 1.
    ASSERT_EQ(CSLFSELUnixToCTime("System Boot", out), 0);
    EXPECT_STREQ(out, "System Boot");
    ASSERT_EQ(CSLFSELUnixToCTime("20241301000000", out), 0);
    EXPECT_STREQ(out, "20241301000000") << "a month outside 1-12 is handed back";
    ASSERT_EQ(CSLFSELUnixToCTime("2024", out), 0);
    EXPECT_STREQ(out, "2024");
    EXPECT_EQ(CSLFSELUnixToCTime(nullptr, out), 1);
    EXPECT_EQ(CSLFSELUnixToCTime("x", nullptr), 1);
}

// ---------------------------------------------------------------- slot 13 and the layer's iterator

class SlotTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};

    void SetUp() override {
        FakeHapiReset(&hapi);
        priv = QelIpmiPrivateData{};
        priv.pHapi = &hapi;
        // Leaves all slots null, which the test of the empty slot relies on. The cast to void
        // pointer keeps the compiler from warning about clearing a class type bytewise.
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = &priv;
        // The iterator callbacks receive only a context, not the table, so the private data has to
        // be reachable through this global as well.
        g_pPrivateData = &priv;
        // The iterator's position is global too and would otherwise carry over from the preceding
        // test.
        g_sdrIndexSel = 0;
        // Here the layer's own iterator is attached in place of RepoFirst and RepoNext, so records
        // come from the fake library.
        const CslfSdrCallbacks cb = {getFirstSDR, getNextSDR, nullptr};
        CSLFAttach(&cb);
    }
    void TearDown() override {
        CSLFDetach();
        g_pPrivateData = nullptr;
        // Checked after each test of this fixture: an answer still outstanding is a leak, and a
        // release of something the fake never handed out is counted separately.
        EXPECT_TRUE(g_fake.outstanding.empty()) << "library answers not released";
        EXPECT_EQ(g_fake.freeOfUnknown, 0);
    }
};

TEST_F(SlotTest, IteratorHandsOutBoundedZeroPaddedCopies) {
    // "Inlet" makes the record 53 bytes long: 48 fixed and 5 of name.
    Bytes shortRecord = Full(0x20, 0x30, 0x01, 0x01, 0x07, 1, 0x00, "Inlet");
    shortRecord.resize(64 + 16, kFiller); // the library's answer holds more than the record
    g_fake.sdr = {shortRecord, Fru(0x07, 1, "Planar")};
    std::vector<Bytes> seen;
    for (uint8_t *rec = getFirstSDR(0); rec != nullptr; rec = getNextSDR(rec, 0)) {
        // The bytes are copied out, so the checks below do not depend on an earlier record staying
        // valid once the iterator moves on.
        seen.emplace_back(rec, rec + 64);
        // Ends the test if the iterator never reaches its end; two records are expected.
        ASSERT_LT(seen.size(), 5u);
        EXPECT_TRUE(g_fake.outstanding.empty()) << "each answer is released as soon as it is copied";
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(Bytes(seen[0].begin(), seen[0].begin() + 53), Bytes(shortRecord.begin(), shortRecord.begin() + 53));
    // 64 - 53 leaves 11 bytes, which held filler in the library's answer and must not reach the
    // decoder.
    EXPECT_EQ(Bytes(seen[0].begin() + 53, seen[0].end()), Bytes(11, 0)) << "zero behind the record";
    EXPECT_EQ(seen[1][3], 0x11);
    // Without a preceding record there is nothing to go on from, so the iterator answers null
    // instead of starting over.
    EXPECT_EQ(getNextSDR(nullptr, 0), nullptr);
}

TEST_F(SlotTest, ConvertSelToString) {
    // Mask 0x08 marks just the upper warning threshold as readable, enough for the deasserted
    // upper critical event below to be reported as a warning with severity 3.
    g_fake.sdr = {Full(0x20, 0x30, 0x01, 0x01, 0x07, 1, 0x08, "Inlet Temp"), Fru(0x07, 1, "Planar")};
    const Bytes sel = Sel(0x02, kT, 0x20, 0x01, 0x30, 0x81, 0x09);
    char message[256];
    char time[64];
    uint8_t severity = 0;
    // The slot is still null here, and the call has to answer 11 instead of jumping through it.
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::convertSelToString, sel.data(), message, 256, time, 64, &severity),
              11u)
        << "an empty slot";
    table.convertSelToString = convertSelToString;
    ASSERT_EQ(QelIpmiCall(&table, &QelIpmiInterface::convertSelToString, sel.data(), message, 256, time, 64, &severity),
              0u);
    EXPECT_STREQ(message, "The planar Inlet temperature is greater than the upper warning threshold.");
    EXPECT_STREQ(time, kTText);
    EXPECT_EQ(severity, 3);

    // Each call leaves out exactly one pointer and must answer 4. Unlike the decoder itself, which
    // accepts missing parts, the slot insists on all of them.
    EXPECT_EQ(convertSelToString(&table, sel.data(), message, 256, time, 64, nullptr), 4u);
    EXPECT_EQ(convertSelToString(&table, nullptr, message, 256, time, 64, &severity), 4u);
    EXPECT_EQ(convertSelToString(&table, sel.data(), nullptr, 256, time, 64, &severity), 4u);
    EXPECT_EQ(convertSelToString(&table, sel.data(), message, 256, nullptr, 64, &severity), 4u);
    EXPECT_EQ(convertSelToString(nullptr, sel.data(), message, 256, time, 64, &severity), 4u);
    // A buffer that is too small has its own code, 14, whether it is the time or the message that
    // does not fit; the decoder reports both as 2.
    EXPECT_EQ(convertSelToString(&table, sel.data(), message, 256, time, 31, &severity), 14u);
    EXPECT_EQ(convertSelToString(&table, sel.data(), message, 12, time, 64, &severity), 14u);
}

} // namespace
