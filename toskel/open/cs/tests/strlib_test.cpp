// String validators and converters.
#include "strlib.h"
#include "tracelog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Counts the failed-check lines the converters write.
std::string Traced(const std::function<void()> &call) {
    // Level -1 sets every mask bit, so a failed check is written whatever its class, and with the
    // timestamps off the text holds the bare lines. Both switches are set before the capture
    // starts.
    TraceLogSetLevel(-1);
    TraceLogEnableTimestamps(0);
    testing::internal::CaptureStdout();
    call();
    std::string out = testing::internal::GetCapturedStdout();
    // Fixed values go back, not the ones found on entry, so a test that wants its own level has to
    // set it after this call.
    TraceLogSetLevel(0);
    TraceLogEnableTimestamps(1);
    return out;
}

// One marker anywhere in the text is enough, so other trace lines around it do not matter.
bool Asserted(const std::string &trace) {
    return trace.find("** ASSERT FAILED") != std::string::npos;
}

// The type code selects the range. Type 2 takes 0 to 255, type 3 takes -128 to 127, and type 0
// takes anything, even a null pointer. Signed types treat hex differently: "0xff" is refused for
// type 3, but "0xffffffff" is accepted for type 7. A sign before a hex prefix, a plus sign,
// surrounding blanks and a capital X are all refused for type 6.
TEST(CsStrValidate, NumbersAndTypes) {
    struct Case {
        const char *text;
        uint32_t type;
        int valid;
    } cases[] = {
        {"255", 2, 1},        {"0xff", 2, 1},
        {"300", 2, 0},        {"-1", 2, 0},
        {"010", 2, 1},        {"-128", 3, 1},
        {"-129", 3, 0},       {"127", 3, 1},
        {"0xff", 3, 0},       {"65535", 4, 1},
        {"65536", 4, 0},      {"-32768", 5, 1},
        {"32768", 5, 0},      {"-1", 6, 1},
        {"4294967295", 6, 1}, {"4294967296", 6, 0},
        {"9999999999", 6, 0}, {"12345678901", 6, 0},
        {"0xffffffff", 6, 1}, {"2147483647", 7, 1},
        {"2147483648", 7, 0}, {"-2147483648", 7, 0} /* 11 characters */,
        {"0xffffffff", 7, 1}, {"abc", 6, 0},
        {"", 6, 0},           {nullptr, 6, 0},
        {"0x", 6, 0},         {"-0x12", 6, 0},
        {"1 ", 6, 0},         {" 1", 6, 0},
        {"+1", 6, 0},         {"0X10", 6, 0},
        {"anything", 0, 1},   {nullptr, 0, 1},
        {"1", 1, 0},          {"1", 8, 0},
        {"1", 10, 1},         {"0", 10, 1},
        {"2", 10, 0},         {"true", 10, 0},
        {"10.0.0.1", 14, 1},  {"10.0.0", 14, 0},
    };
    for (const Case &c : cases) {
        // The fallback word names the row whose text is a null pointer.
        EXPECT_EQ(StrValidateType(c.text, c.type), c.valid) << (c.text ? c.text : "NULL") << " type " << c.type;
    }
}

// The number has eleven characters, and the trace must name the length as the reason. The second
// text is matched with the two blanks between its words, so the wording of both messages is fixed
// by this test.
TEST(CsStrValidate, LongNumberIsTraced) {
    std::string trace = Traced([] { EXPECT_EQ(StrValidateType("12345678901", 6), 0); });
    EXPECT_NE(trace.find("Value is too long for datatype"), std::string::npos);
    trace = Traced([] { StrValidateType("x", 10); });
    EXPECT_NE(trace.find("AN  INVALID BOOLEAN VALUE"), std::string::npos);
}

// Only values are compared here; whether a failed check is traced is left to the next test. Text
// that exceeds the signed range in hex keeps its bit pattern: 0xff is 255, and in eight signed
// bits 255 - 256 = -1.
TEST(CsStrConvert, ValuesAndWidths) {
    EXPECT_EQ(StrToUINT8("010"), 10); // the same base as the validator
    EXPECT_EQ(StrToUINT8("0xff"), 255);
    EXPECT_EQ(StrToINT8("0xff"), -1);
    EXPECT_EQ(StrToINT8("-5"), -5);
    EXPECT_EQ(StrToUINT16("65535"), 65535);
    EXPECT_EQ(StrToINT16("-32768"), -32768);
    EXPECT_EQ(StrToUINT32("4294967295"), 4294967295u);
    EXPECT_EQ(StrToUINT32("0x10"), 16u);
    // The minus sign wraps around the 32-bit range: 4294967296 - 1 = 4294967295.
    EXPECT_EQ(StrToUINT32("-1"), 0xFFFFFFFFu);
    // This text has ten characters. The eleven-character -2147483648 is refused for type 7 in the
    // validator table.
    EXPECT_EQ(StrToINT32("-214748364"), -214748364);
    // The lowest value is reached through its bit pattern, as only the top bit is set.
    EXPECT_EQ(StrToINT32("0x80000000"), INT32_MIN);
    EXPECT_EQ(StrToINT32("0xffffffff"), -1);
    EXPECT_EQ(StrToUINT64("0x10"), 16u);
    EXPECT_EQ(StrToBoolean("1"), 1);
    EXPECT_EQ(StrToBoolean("0"), 0);
}

// A failed check is reported but does not stop the conversion, so callers still get a number. The
// 8-bit results keep the low byte: 0x1FF is 511, which leaves 255, and 300 - 256 = 44. The signed
// 32-bit result is clamped instead: 99999999999 gives INT32_MAX, not its low 32 bits, which would
// be 1215752191. Digits before the first foreign character count, so "12abc" gives 12 and "abc"
// gives 0.
TEST(CsStrConvert, RefusedTextIsTracedAndStillConverted) {
    struct Case {
        // The wide return type holds both 0xFFFFFFFF and negative results without changing them,
        // so one table serves signed and unsigned converters.
        std::function<long long()> convert;
        long long value;
    } cases[] = {
        {[] { return static_cast<long long>(StrToUINT8("0x1FF")); }, 255},
        {[] { return static_cast<long long>(StrToUINT8("300")); }, 44},
        {[] { return static_cast<long long>(StrToUINT8("12abc")); }, 12},
        {[] { return static_cast<long long>(StrToUINT8("abc")); }, 0},
        {[] { return static_cast<long long>(StrToUINT32("99999999999999999999")); }, 0xFFFFFFFFll},
        {[] { return static_cast<long long>(StrToINT32("99999999999")); }, INT32_MAX},
        {[] { return static_cast<long long>(StrToINT64("-12")); }, -12}, // 64-bit types are never valid
        {[] { return static_cast<long long>(StrToBoolean("7")); }, 7},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // No row expects -999, so a converter that never ran cannot pass by accident.
        long long value = -999;
        std::string trace = Traced([&] { value = cases[i].convert(); });
        EXPECT_EQ(value, cases[i].value) << "case " << i;
        EXPECT_TRUE(Asserted(trace)) << "case " << i;
    }
    std::string trace = Traced([] { EXPECT_EQ(StrToUINT16(nullptr), 0); });
    EXPECT_TRUE(Asserted(trace));
    // The counterpart to the rows above: 200 lies within 0 to 255, so the trace has to stay free
    // of the marker.
    trace = Traced([] { EXPECT_EQ(StrToUINT8("200"), 200); });
    EXPECT_FALSE(Asserted(trace));
}

// These checks look at characters, not at whether a number can be read. StrIsNumeric accepts a
// bare "0x", which StrValidateType refuses. The hex check needs a lower-case "0x" but takes digits
// in either case, and the octal check needs a leading zero, so "17" fails.
TEST(CsStrSets, CharacterClasses) {
    struct Case {
        int (*check)(const char *);
        const char *text;
        int result;
    } cases[] = {
        {StrIsNumeric, "123", 1},
        {StrIsNumeric, "-123", 1},
        {StrIsNumeric, "-", 0},
        {StrIsNumeric, "0x12", 1},
        {StrIsNumeric, "0x", 1},
        {StrIsNumeric, "1.5", 0},
        {StrIsNumeric, "", 0},
        {StrIsNumeric, nullptr, 0},
        {StrIsHexValue, "0xAbC", 1},
        {StrIsHexValue, "abc", 0},
        {StrIsHexValue, "0xg", 0},
        {StrIsHexValue, "0XAB", 0},
        {StrIsOctalValue, "017", 1},
        {StrIsOctalValue, "018", 0},
        {StrIsOctalValue, "17", 0},
        {StrIsAlphabetic, "abcXYZ", 1},
        {StrIsAlphabetic, "ab1", 0},
        {StrIsAlphanumeric, "ab1", 1},
        {StrIsAlphanumeric, "a_b", 0},
        {StrIsAlphanumericUnderScore, "a_b1", 1},
        {StrIsDomainName, "my-host.example", 1},
        {StrIsDomainName, "-host", 0},
        {StrIsDomainName, "a b", 0},
        {StrIsBoolean, "1", 1},
        {StrIsBoolean, "01", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.check(c.text), c.result) << (c.text ? c.text : "NULL");
    }
    EXPECT_EQ(StrIsInCharacterDomain("abc", ""), 0);
    // Neither character is in the empty set, yet the text passes, so a leading "0x" is not
    // measured against the set.
    EXPECT_EQ(StrIsInCharacterDomain("0x", ""), 1);
    EXPECT_EQ(StrIsInCharacterDomain("", "abc"), 0);
    EXPECT_EQ(StrCharactersExist("hello", "xyz"), 1); // none of the set occurs
    EXPECT_EQ(StrCharactersExist("hello", "l"), 0);
    // Empty text also gives 0, so 0 from this function does not prove that a character of the set
    // was found.
    EXPECT_EQ(StrCharactersExist("", "l"), 0);
}

// The edits change the caller's array, which is why the texts below are writable arrays and not
// pointers to literals.
TEST(CsStrEdit, ComparisonsAndInPlaceEdits) {
    EXPECT_EQ(StrLength(nullptr), 0u);
    EXPECT_EQ(StrLength("abc"), 3u);
    EXPECT_EQ(StrEqual("a", "a"), 1);
    EXPECT_EQ(StrEqual("a", "A"), 0);
    EXPECT_EQ(StrEqualNoCase("HeLLo", "hello"), 1);
    EXPECT_EQ(StrEqualNoCase("hello", "hell"), 0);
    // The result is a flag and not a position: the match starts at offset 0 and still gives 1.
    EXPECT_EQ(StrFind("in progress now", "in progress"), 1);
    EXPECT_EQ(StrFind("done", "in progress"), 0);
    EXPECT_EQ(StrIsEmpty(""), 1);
    EXPECT_EQ(StrIsEmpty("x"), 0);
    // A null operand compares as unequal and also leaves a failed-check line in the trace.
    EXPECT_TRUE(Asserted(Traced([] { EXPECT_EQ(StrEqual(nullptr, "a"), 0); })));

    char text[] = "  a b  ";
    EXPECT_EQ(StrTrimLeft(text), 1);
    // The trailing blanks are still there, as each trim works on its own end only.
    EXPECT_STREQ(text, "a b  ");
    EXPECT_EQ(StrTrimRight(text), 1);
    EXPECT_STREQ(text, "a b");
    // With nothing but blanks, the trim from the right has to stop at the start of the array.
    char blanks[] = "   ";
    StrTrimRight(blanks);
    EXPECT_STREQ(blanks, "");
    // The byte 0xe4 lies outside ASCII and must survive both case changes. The hyphen also ends
    // the hex escape, which would otherwise take in the 9.
    char mixed[] = "aZ\xe4-9";
    StrToUpper(mixed);
    EXPECT_STREQ(mixed, "AZ\xe4-9");
    StrToLower(mixed);
    EXPECT_STREQ(mixed, "az\xe4-9");
    EXPECT_EQ(StrTrimLeft(nullptr), 0);
}

TEST(CsStrAddress, Ipv4) {
    struct Case {
        const char *text;
        int valid;
    } cases[] = {
        {"192.168.0.1", 1}, {"0.0.0.0", 1},   {"255.255.255.255", 1}, {"192.168.0.256", 0}, {"1.2.3.4.5", 0},
        {"1234.1.1.1", 0},  {"11.22.33.", 0}, {"1..2.3", 0},          {".1.2.3", 0},        {"1.2.3", 0},
        {"1.2.3.a", 0},     {"1.2.3.4 ", 0},  {nullptr, 0},           {"1.2.3.04", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StrIsIpAddress(c.text), c.valid) << (c.text ? c.text : "NULL");
    }
    uint8_t out[4] = {};
    EXPECT_EQ(StrToIpAddress("10.0.0.1", out, 4), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(StrToIpAddress("10.0.0", out, 4), 0);
    EXPECT_EQ(StrToIpAddress("10.0..1", out, 4), 0);
    EXPECT_EQ(StrToIpAddress("1.2.3.4.5", out, 4), 0);
    // The size must match the four bytes of an address; a larger one is refused too.
    EXPECT_EQ(StrToIpAddress("10.0.0.1", out, 6), 0);
    // Only the return value is compared. StrIsIpAddress refuses 256, while this converter accepts
    // a far larger field, so a result of 1 does not vouch for the range.
    EXPECT_EQ(StrToIpAddress("1.2.3.99999999999999", out, 4), 1); // long field: no overflow
}

// The gap is filled up to eight groups: "1:2:3::8" names four, so four zero groups go in. It may
// stand at the front, as in "::1", but not at the end, as in "1::".
TEST(CsStrAddress, Ipv6Expansion) {
    struct Case {
        const char *text;
        const char *expanded; // NULL: refused
    } cases[] = {
        {"fe80::1", "fe80:0000:0000:0000:0000:0000:0000:0001"},
        {"1:2:3:4:5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008"},
        {"::1", "0000:0000:0000:0000:0000:0000:0000:0001"},
        {"1:2:3::8", "0001:0002:0003:0000:0000:0000:0000:0008"},
        {"1::", nullptr},
        {"1:2:3:4:5:6:7:8:9", nullptr},
        {"1:2:3:4:5:6:7", nullptr},
        {"1:2:3:4::5:6:7:8", nullptr}, // "::" must stand for at least one group
        {"1::2::3", nullptr},
        {"1:::2", nullptr},
        {":1:2:3:4:5:6:7", nullptr},
        {"g::1", nullptr},
        {"12345::1", nullptr}, // a group over 16 bits
        {"fffffffffffffffffff::1", nullptr},
    };
    for (const Case &c : cases) {
        // Eight groups of four digits and seven colons make 39 characters, and the terminator
        // fills the array.
        char out[40] = {};
        int ok = StrExtractAddrFields(c.text, out);
        EXPECT_EQ(ok, c.expanded != nullptr) << c.text;
        if (c.expanded != nullptr) {
            EXPECT_STREQ(out, c.expanded) << c.text;
        }
    }
}

// This check is narrower than the expansion: "::1" and "fe80::1" expand in the test above but are
// refused here. The full form has at most 39 characters.
TEST(CsStrAddress, Ipv6Validity) {
    struct Case {
        const char *text;
        int valid;
    } cases[] = {
        {"2001:db8::1", 1},
        {"0:0:0:0:0:0:0:0", 1},
        {"::1", 0},
        {"fe80::1", 0},
        {"ff02::1", 0},
        {"fec0::1", 0},
        {"::", 0},
        {"", 0},
        {nullptr, 0},
        {"2001:db8::g", 0},
        {"2001:0db8:0000:0000:0000:0000:0000:000001", 0}, // 41 characters
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StrIsValidIPv6Address(c.text), c.valid) << (c.text ? c.text : "NULL");
    }
}

// A domain needs a dot, so "localhost" fails, and "1.2" shows that digits alone are not enough. An
// underscore is accepted. The part of a mail address before the @ may contain dots but not begin
// or end with one.
TEST(CsStrAddress, DomainAndEmail) {
    struct Case {
        int (*check)(const char *);
        const char *text;
        int valid;
    } cases[] = {
        {StrIsValidDomainName, "example.com", 1},
        {StrIsValidDomainName, "localhost", 0},
        {StrIsValidDomainName, "a..com", 0},
        {StrIsValidDomainName, "-a.com", 0},
        {StrIsValidDomainName, "my_host.com", 1},
        {StrIsValidDomainName, "1.2", 0},
        {StrIsValidDomainName, "a b.com", 0},
        {StrIsValidDomainName, "", 0},
        {StrIsValidEmailAddress, "user@example.com", 1},
        {StrIsValidEmailAddress, "userexample.com", 0},
        {StrIsValidEmailAddress, "user@", 0},
        {StrIsValidEmailAddress, ".user@example.com", 0},
        {StrIsValidEmailAddress, "user.@example.com", 0},
        {StrIsValidEmailAddress, "a@b@c", 0},
        {StrIsValidEmailAddress, "first.last_x-y@mail.example.org", 1},
        {StrIsValidEmailAddress, "us er@example.com", 0},
        {StrIsValidEmailAddress, "", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.check(c.text), c.valid) << c.text;
    }
    std::string longMail = std::string(120, 'a') + "@b.com.xx"; // 129 characters
    EXPECT_EQ(StrIsValidEmailAddress(longMail.c_str()), 0);
}

TEST(CsStrTime, DisplayTime) {
    // Twenty bytes are exactly the 19 characters of the display form and the terminator, so a size
    // of 19 is refused below.
    char out[20];
    EXPECT_EQ(StrToDisplayTime("20240131235959", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "01/31/2024 23:59:59");
    EXPECT_EQ(StrToDisplayTime("2024013123595", out, sizeof(out)), 0);
    // Thirteen digits are one short, and the refusal empties the buffer, so the earlier time does
    // not linger.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(StrToDisplayTime("20240131235959", out, 19), 0);
    EXPECT_EQ(StrToDisplayTime(nullptr, out, sizeof(out)), 0);
}

} // namespace
