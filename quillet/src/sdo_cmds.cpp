// Self-describing object test: a fixed script over the configuration, binary and binary-array calls, its
// dumps written to a result file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quillet.h"
#include "safewrite.h"
#include "vncmd_util.h"

namespace {

const CmdParamRecord kSDOTestParams[] = {{"tmpfilepfn", SM_VT_STRING, 0, "(req.) temp file to output result"}};
const CmdHelpRecord kSDOTestHelp = {"Basal tests for Self-Describing Objects (SDO) API", nullptr, kSDOTestParams, 1};

// The texts of the array entries and of the three objects of the array part.
const char TEST_ASTR0[] = "Now is the time for the quick brown fox to (ASTR) jump over the lazy old dog.";
const char16_t TEST_USTR0[] = u"Now is the time for the quick brown fox to (USTR) jump over the lazy old dog.";
const char TEST_ASTR1[] = "41astr";
const char TEST_ASTR2[] = "42astr";
const char TEST_ASTR3[] = "43astr";
const char16_t TEST_USTR1[] = u"41astr";
const char16_t TEST_USTR2[] = u"42astr";
const char16_t TEST_USTR3[] = u"43astr";
const u32 kArrayElements = 256;
const u32 kSDB4Size = 16384;
const u32 kGetBuffer = 4096;
const u32 kHexText = 1024;
// The text buffer of the replace sub-test: its hexadecimal dumps are asked with this, its real size.
const u32 kReplaceText = 512;
const u32 kMemberBuffer = 65535;
// A check of the script that fails although the call succeeded.
const s32 kCheckFailed = -1;

u32 handleOf(SDOConfig *c) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(c));
}

struct BasicEntry {
    const char *name;
    u16 field;
    u8 type;
    std::string value; // the bytes of the value, little-endian
    booln replace;
};

std::string le(u64 v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string les(s64 v, int bytes) {
    return le(static_cast<u64>(v), bytes);
}

std::string textBytes(const std::u16string &text) {
    std::string s;
    for (char16_t c : text)
        s += le(c, 2);
    return s + le(0, 2);
}

std::vector<BasicEntry> basicEntries() {
    return {
        {"booln", 100, 1, le(0, 2), 0},
        {"u8", 101, 6, le(8, 1), 1},
        {"u16", 102, 7, le(16, 2), 0},
        {"u32", 103, 168, le(32, 4), 0},
        {"u64", 104, 9, le(64, 8), 0},
        {"s8", 105, 2, les(-8, 1), 0},
        {"s16", 106, 3, les(-16, 2), 0},
        {"s32", 107, 4, les(-32, 4), 0},
        {"s64", 108, 5, les(-64, 8), 0},
        {"astring", 109, 10, std::string(1, '\0'), 0},
        {"ustring", 110, 11, le(0, 2), 0},
        {"booln[2]", 111, 17, le(0, 2) + le(1, 2), 0},
        {"u8[2]", 112, 22, "QR", 0},
        {"u16[2]", 113, 23, le(161, 2) + le(162, 2), 0},
        {"u32[2]", 114, 24, le(321, 4) + le(322, 4), 0},
        {"u64[2]", 115, 25, le(641, 8) + le(642, 8), 0},
        {"s8[2]", 116, 18, les(-81, 1) + les(-82, 1), 0},
        {"s16[2]", 117, 19, les(-161, 2) + les(-162, 2), 0},
        {"s32[2]", 118, 20, les(-321, 4) + les(-322, 4), 0},
        {"s64[2]", 119, 21, les(-641, 8) + les(-642, 8), 0},
        {"astring[2]", 120, 26, std::string("A") + '\0', 0},
        {"ustring[2]", 121, 27, textBytes(u"U"), 0},
    };
}

// The 256-element arrays: element 0, then element i from i (and element i - 1 for booln).
std::vector<BasicEntry> arrayEntries() {
    std::string booln, u8s, u16s, u32s, u64s, s8s, s16s, s32s, s64s;
    u16 b = 1;
    for (u32 i = 0; i < kArrayElements; ++i) {
        if (i > 0)
            b ^= 1;
        booln += le(b, 2);
        u8s += le(i == 0 ? 1 : i, 1);
        u16s += le(i == 0 ? 1 : 16 * i, 2);
        u32s += le(i == 0 ? 1 : 32 * i, 4);
        u64s += le(i == 0 ? 1 : 64 * static_cast<u64>(i), 8);
        s8s += i == 0 ? les(-1, 1) : le(i, 1);
        s16s += i == 0 ? les(-1, 2) : le(16 * i, 2);
        s32s += i == 0 ? les(-1, 4) : le(32 * i, 4);
        s64s += i == 0 ? les(-1, 8) : le(64 * static_cast<u64>(i), 8);
    }
    return {
        {"booln[]", 122, 17, booln, 0},
        {"u8[]", 123, 22, u8s, 0},
        {"u16[]", 124, 23, u16s, 0},
        {"u32[]", 125, 24, u32s, 0},
        {"u64[]", 126, 25, u64s, 0},
        {"s8[]", 127, 18, s8s, 0},
        {"s16[]", 128, 19, s16s, 0},
        {"s32[]", 129, 20, s32s, 0},
        {"s64[]", 130, 21, s64s, 0},
        {"astring[]", 131, 26, std::string(TEST_ASTR0, sizeof TEST_ASTR0), 0},
        {"ustring[]", 132, 27, textBytes(TEST_USTR0), 0},
    };
}

s32 addEntry(SDOConfig *c, const BasicEntry &e) {
    return SMSDOConfigAddData(c, e.field, e.type, e.value.data(), static_cast<u32>(e.value.size()), e.replace);
}

// The end of a dump as its own test line: its sizeCheck line, the count it must report (none when
// `expected` is negative), and the OK mark when all holds.
s32 endDump(SDODisplayContext *ctx, s32 st, u32 total, u32 count, s32 expected) {
    if (st != 0)
        return st;
    std::fprintf(ctx->pFile, "sizeCheck(%u)\n\n", total);
    if (expected >= 0 && count != static_cast<u32>(expected))
        return kCheckFailed;
    FTestEndOutf(ctx->pTest, 0);
    return 0;
}

s32 dumpConfig(SDODisplayContext *ctx, SDOConfig *c, s32 expected) {
    u32 total = 0, count = 0;
    s32 st = DisplaySDOConfig(ctx, c, &total, &count);
    return endDump(ctx, st, total, count, expected);
}

s32 dumpBinary(SDODisplayContext *ctx, const void *b) {
    s32 expected = SMSDOBinaryGetCount(b, nullptr);
    u32 total = 0, count = 0;
    s32 st = DisplaySDOBinary(ctx, b, 0, &total, &count);
    return endDump(ctx, st, total, count, expected < 0 ? 0 : expected);
}

// The hexadecimal dump of a binary into the caller's text buffer, printed unwrapped.
s32 printHex(SDODisplayContext *ctx, const void *binary, u32 size, char *text, u32 textCapacity) {
    u32 textSize = textCapacity;
    s32 st = SMXLTTypeValueToUTF8(binary, size, text, &textSize, SM_VT_MOD_HEXDUMP | SM_VT_BINARY);
    if (st != 0)
        return st;
    ctx->pTest->flags |= FTEST_FLAG_NO_WRAP;
    FTestOutf(ctx->pTest, "\n%s\n", text);
    return 0;
}

// Configuration entries that hold arrays of other configuration objects.
s32 SDOConfigArrayAddTest(SDODisplayContext *ctx) {
    FTestData *t = ctx->pTest;
    enum { kMaster, kA1, kA2, kA3, kB1, kB2, kB3, kObjects };
    SDOConfig *obj[kObjects] = {};
    bool owned[kObjects] = {}; // belongs to the master (or was freed with a replaced entry)
    u8 *binary = nullptr;
    char *text = nullptr;
    s32 status = 0;
    auto fail = [&](s32 st) { return status = st; };
    auto add = [&](int first, u32 v0) {
        const u32 values[3] = {v0, v0 + 1, v0 + 2};
        const u16 fields[3] = {170, 187, 204};
        for (int i = 0; i < 3; ++i) {
            s32 st = SMSDOConfigAddData(obj[first + i], fields[i], 24, values, sizeof values, 1);
            if (st != 0)
                return st;
            (void)SMSDOConfigGetBinarySize(obj[first + i]);
        }
        FTestEndOutf(t, 0);
        return 0;
    };
    auto addList = [&](int first) {
        const u32 handles[3] = {handleOf(obj[first]), handleOf(obj[first + 1]), handleOf(obj[first + 2])};
        s32 st = SMSDOConfigAddData(obj[kMaster], 221, 29, handles, sizeof handles, 1);
        if (st != 0)
            return st;
        for (int i = 0; i < 3; ++i)
            owned[first + i] = true;
        FTestEndOutf(t, 0);
        return dumpConfig(ctx, obj[kMaster], -1);
    };
    auto convert = [&]() {
        FTestBeginOutf(t, "Converting SDCmaster to binary");
        u32 size = 512;
        s32 st = SMSDOConfigToBinary(obj[kMaster], binary, &size);
        if (st != 0)
            return st;
        FTestEndOutf(t, 0);
        FTestBeginOutf(t, "Dumping binary to string buffer\n");
        if ((st = printHex(ctx, binary, size, text, kHexText)) != 0)
            return st;
        FTestEndOutf(t, 0);
        return dumpConfig(ctx, obj[kMaster], -1);
    };
    do {
        FTestBeginOutf(t, "Allocating buffers");
        binary = static_cast<u8 *>(std::calloc(512, 1));
        text = static_cast<char *>(std::calloc(kHexText, 1));
        if (binary == nullptr || text == nullptr)
            fail(-1);
        for (SDOConfig *&o : obj)
            if (status == 0 && (o = SMSDOConfigAlloc()) == nullptr)
                fail(-1);
        if (status != 0)
            break;
        FTestEndOutf(t, 0);
        FTestBeginOutf(t, "Adding u32 array into SDA1,SDA2,SDA3");
        if (fail(add(kA1, 1)) != 0)
            break;
        FTestBeginOutf(t, "Adding u32 array into SDB1,SDB2,SDB3");
        if (fail(add(kB1, 7)) != 0)
            break;
        FTestBeginOutf(t, "Adding sdcListA into SDCmaster");
        if (fail(addList(kA1)) != 0 || fail(convert()) != 0)
            break;
        FTestBeginOutf(t, "Adding sdcListB into SDCmaster");
        if (fail(addList(kB1)) != 0 || fail(convert()) != 0)
            break;
    } while (false);
    for (int i = kObjects - 1; i >= 0; --i)
        if (obj[i] != nullptr && !owned[i])
            SMSDOConfigFree(obj[i]);
    std::free(text);
    std::free(binary);
    if (status != 0)
        FTestEndOutf(t, 1);
    return status;
}

// Configuration entries that hold a binary, then a configuration object, each replaced by another.
s32 SDOConfigReplaceBinaryTest(SDODisplayContext *ctx) {
    FTestData *t = ctx->pTest;
    char *text = nullptr;
    SDOConfig *pSC1 = nullptr, *pSC2 = nullptr, *pSCmaster = nullptr;
    bool sc1Added = false, sc2Added = false;
    u8 *SB1 = nullptr, *SB2 = nullptr;
    u32 sb1Size = 0, sb2Size = 0;
    s32 status = 0;
    // populate, convert and print one of the two small objects
    auto make = [&](SDOConfig *c, u16 field, const char *hello, u8 **sb, u32 *sbSize, const char *n) -> s32 {
        FTestBeginOutf(t, "Allocating populating SC%s", n);
        s32 st = SMSDOConfigAddData(c, field, 10, hello, static_cast<u32>(std::strlen(hello) + 1), 1);
        if (st != 0)
            return st;
        FTestEndOutf(t, 0);
        FTestBeginOutf(t, "Allocating converting SC%s to binary", n);
        *sbSize = SMSDOConfigGetBinarySize(c);
        if ((*sb = static_cast<u8 *>(std::calloc(*sbSize == 0 ? 1 : *sbSize, 1))) == nullptr)
            return SM_STATUS_NO_MEMORY;
        if ((st = SMSDOConfigToBinary(c, *sb, sbSize)) != 0)
            return st;
        FTestEndOutf(t, 0);
        FTestBeginOutf(t, "Dumping SB%s\n", n);
        if ((st = printHex(ctx, *sb, *sbSize, text, kReplaceText)) != 0)
            return st;
        FTestEndOutf(t, 0);
        return 0;
    };
    auto addInto = [&](const char *title, u16 field, u8 type, const void *value, u32 size) -> s32 {
        FTestBeginOutf(t, "%s", title);
        s32 st = SMSDOConfigAddData(pSCmaster, field, type, value, size, 1);
        if (st != 0)
            return st;
        FTestEndOutf(t, 0);
        return dumpConfig(ctx, pSCmaster, -1);
    };
    do {
        FTestBeginOutf(t, "Allocating strbuf pSC1 pSC2 pSCmaster");
        text = static_cast<char *>(std::calloc(kReplaceText, 1));
        if (text == nullptr || (pSC1 = SMSDOConfigAlloc()) == nullptr || (pSC2 = SMSDOConfigAlloc()) == nullptr ||
            (pSCmaster = SMSDOConfigAlloc()) == nullptr) {
            status = -1;
            break;
        }
        FTestEndOutf(t, 0);
        if ((status = make(pSC1, 11, "Hello, from pSC1", &SB1, &sb1Size, "1")) != 0 ||
            (status = make(pSC2, 21, "Hello, from pSC2", &SB2, &sb2Size, "2")) != 0)
            break;
        if ((status = addInto("Adding SB1 into SCmaster", 31, 12, SB1, SMSDOBinaryGetSize(SB1, 0))) != 0 ||
            (status = addInto("Adding SB2 into SCmaster replacing SB1", 31, 12, SB2, SMSDOBinaryGetSize(SB2, 0))) != 0)
            break;
        u32 h1 = handleOf(pSC1), h2 = handleOf(pSC2);
        FTestBeginOutf(t, "Adding SC1 into SCmaster");
        if ((status = SMSDOConfigAddData(pSCmaster, 32, 13, &h1, 4, 1)) != 0)
            break;
        sc1Added = true;
        FTestEndOutf(t, 0);
        if ((status = dumpConfig(ctx, pSCmaster, -1)) != 0)
            break;
        FTestBeginOutf(t, "Adding SC2 into SCmaster replacing SC1");
        if ((status = SMSDOConfigAddData(pSCmaster, 32, 13, &h2, 4, 1)) != 0)
            break;
        sc2Added = true; // the replaced pSC1 was freed with its entry
        FTestEndOutf(t, 0);
        status = dumpConfig(ctx, pSCmaster, -1);
    } while (false);
    std::free(SB2);
    std::free(SB1);
    std::free(text);
    if (pSCmaster != nullptr)
        SMSDOConfigFree(pSCmaster);
    if (pSC2 != nullptr && !sc2Added)
        SMSDOConfigFree(pSC2);
    if (pSC1 != nullptr && !sc1Added)
        SMSDOConfigFree(pSC1);
    if (status != 0)
        FTestEndOutf(t, status);
    return status;
}

class SDOScript {
public:
    SDOScript(CmdControl *c, FILE *file) {
        FTestDataInit(&test, c);
        ctx = {c, file, &test};
    }
    ~SDOScript() {
        for (SDOConfig *c : {config43, config42, config41, pSDC1})
            if (c != nullptr)
                SMSDOConfigFree(c);
        std::free(pSDB4);
        std::free(binary);
        std::free(member);
        for (u8 *b : sdb)
            std::free(b);
    }
    s32 run();
    FTestData test;
    bool lineEnded = false;

private:
    SDODisplayContext ctx;
    SDOConfig *pSDC1 = nullptr, *config41 = nullptr, *config42 = nullptr, *config43 = nullptr;
    u8 *binary = nullptr, *pSDB4 = nullptr, *member = nullptr;
    u8 *sdb[3] = {};

    s32 ok() {
        FTestEndOutf(&test, 0);
        return 0;
    }
    s32 countCheck();
    s32 toBinary(const char *which);
    s32 setData(const char *title, u16 field, u8 type, const std::string &value, s64 growth);
    s32 arrayPart();
};

s32 SDOScript::countCheck() {
    return dumpConfig(&ctx, pSDC1, SMSDOConfigGetCount(pSDC1));
}

// Steps 6 and 7: the binary size, then the conversion with its binary check.
s32 SDOScript::toBinary(const char *which) {
    FTestBeginOutf(&test, "Testing SMSDOConfigGetBinarySize on pSDC1");
    u32 size = SMSDOConfigGetBinarySize(pSDC1);
    FTestOutf(&test, "\nRESULT= size(%d)", static_cast<s32>(size));
    if ((binary = static_cast<u8 *>(std::calloc(size == 0 ? 1 : size, 1))) == nullptr)
        return SM_STATUS_NO_MEMORY;
    ok();
    FTestBeginOutf(&test, "Testing SMSDOConfigToBinary on pSDC1 (%s)", which);
    s32 st = SMSDOConfigToBinary(pSDC1, binary, &size);
    if (st != 0)
        return st;
    FTestOutf(&test, "\nRESULT= size(%d)", static_cast<s32>(size));
    ok();
    if ((st = dumpBinary(&ctx, binary)) != 0)
        return st;
    std::free(binary);
    binary = nullptr;
    return 0;
}

// Steps 14 to 16: the new size must be the old one plus `growth`.
s32 SDOScript::setData(const char *title, u16 field, u8 type, const std::string &value, s64 growth) {
    FTestBeginOutf(&test, "%s", title);
    u32 before = SMSDOBinaryGetSize(pSDB4, 0), size = kSDB4Size;
    s32 st = SMSDOBinarySetData(pSDB4, &size, field, type, value.data(), static_cast<u32>(value.size()));
    if (st != 0)
        return st;
    if (static_cast<s64>(size) != static_cast<s64>(before) + growth)
        return kCheckFailed;
    return ok();
}

s32 SDOScript::arrayPart() {
    SDOConfig **configs[3] = {&config41, &config42, &config43};
    const char *names[3] = {"41", "42", "43"};
    const char *const astrs[3] = {TEST_ASTR1, TEST_ASTR2, TEST_ASTR3};
    const char16_t *const ustrs[3] = {TEST_USTR1, TEST_USTR2, TEST_USTR3};
    for (int i = 0; i < 3; ++i) {
        FTestBeginOutf(&test, "SDBArray Test: allocating config%s", names[i]);
        if ((*configs[i] = SMSDOConfigAlloc()) == nullptr)
            return -1;
        ok();
    }
    for (int i = 0; i < 3; ++i) {
        FTestBeginOutf(&test, "Populating config%s", names[i]);
        u16 field = static_cast<u16>(133 + 4 * i);
        s32 s32v = -(411 + 10 * i);
        s64 s64v = -(412 + 10 * i);
        const char *astr = astrs[i];
        std::string ustr = textBytes(ustrs[i]);
        s32 st;
        if ((st = SMSDOConfigAddData(*configs[i], field, 4, &s32v, 4, 0)) != 0 ||
            (st = SMSDOConfigAddData(*configs[i], static_cast<u16>(field + 1), 5, &s64v, 8, 0)) != 0 ||
            (st = SMSDOConfigAddData(*configs[i], static_cast<u16>(field + 2), 26, astr,
                                     static_cast<u32>(std::strlen(astr) + 1), 0)) != 0 ||
            (st = SMSDOConfigAddData(*configs[i], static_cast<u16>(field + 3), 27, ustr.data(),
                                     static_cast<u32>(ustr.size()), 0)) != 0)
            return st;
        ok();
    }
    u32 sizes[3] = {};
    for (int i = 0; i < 3; ++i) {
        FTestBeginOutf(&test, "Converting config%s to SDOBinary", names[i]);
        sizes[i] = SMSDOConfigGetBinarySize(*configs[i]);
        if ((sdb[i] = static_cast<u8 *>(std::calloc(sizes[i] == 0 ? 1 : sizes[i], 1))) == nullptr)
            return SM_STATUS_NO_MEMORY;
        s32 st = SMSDOConfigToBinary(*configs[i], sdb[i], &sizes[i]);
        if (st != 0)
            return st;
        FTestOutf(&test, "\nRESULT= size(%d)", static_cast<s32>(sizes[i]));
        ok();
    }
    FTestBeginOutf(&test, "Allocating and init SDOBinary Array pSDB4");
    u32 arraySize = sizes[0] + sizes[1] + sizes[2] + 8;
    if ((pSDB4 = static_cast<u8 *>(std::calloc(arraySize, 1))) == nullptr)
        return SM_STATUS_NO_MEMORY;
    s32 st = SMSDOBinaryArrayInitHeader(pSDB4, arraySize);
    if (st != 0)
        return st;
    ok();
    for (int i = 0; i < 3; ++i) {
        FTestBeginOutf(&test, "Adding pSDB%s to pSDB4", names[i]);
        u32 size = arraySize;
        if ((st = SMSDOBinaryArrayAddData(pSDB4, &size, sdb[i], sizes[i])) != 0)
            return st;
        ok();
    }
    FTestBeginOutf(&test, "Deallocating the 3 SDOBinary added to the array");
    for (u8 *&b : sdb) {
        std::free(b);
        b = nullptr;
    }
    ok();
    FTestBeginOutf(&test, "Testing SMSDOBinaryArrayGetByIndex");
    if ((member = static_cast<u8 *>(std::calloc(kMemberBuffer, 1))) == nullptr)
        return SM_STATUS_NO_MEMORY;
    for (u32 index = 0; index < 4; ++index) {
        u32 size = kMemberBuffer;
        st = SMSDOBinaryArrayGetByIndex(pSDB4, arraySize, index, member, &size);
        if (index < 3 && st != 0)
            return st;
        if (index == 3 && st == 0)
            return kCheckFailed; // the array has three members
    }
    ok();
    u32 size = kMemberBuffer;
    if ((st = SMSDOBinaryArrayGetByIndex(pSDB4, arraySize, 1, member, &size)) != 0)
        return st;
    return dumpBinary(&ctx, member);
}

s32 SDOScript::run() {
    FTestOutf(&test, "********TEST GROUP: Basic SDO Test\n");
    FTestBeginOutf(&test, "Testing SMSDOConfigAlloc");
    if ((pSDC1 = SMSDOConfigAlloc()) == nullptr)
        return -1;
    ok();
    s32 st;
    for (const BasicEntry &e : basicEntries()) {
        FTestBeginOutf(&test, "Testing SMSDOConfigAddData on %s", e.name);
        if ((st = addEntry(pSDC1, e)) != 0)
            return st;
        ok();
    }
    FTestOutf(&test, "********TEST GROUP: SDO test on arrays size %lu\n", static_cast<unsigned long>(kArrayElements));
    for (const BasicEntry &e : arrayEntries()) {
        FTestBeginOutf(&test, "Testing SMSDOConfigAddData on %s", e.name);
        if ((st = addEntry(pSDC1, e)) != 0)
            return st;
        ok();
    }
    if ((st = countCheck()) != 0 || (st = toBinary("1")) != 0)
        return st;
    for (u16 field : {130, 100, 116}) {
        FTestBeginOutf(&test, "Testing SMSDOConfigGetDataByID find fid(%u)", field);
        char buffer[kGetBuffer];
        u32 size = kGetBuffer;
        u8 type = 0;
        if ((st = SMSDOConfigGetDataByID(pSDC1, field, &type, buffer, &size)) != 0)
            return st;
        ok();
    }
    const char modified[] = "This is a modified version of fid 131 type astring.";
    u8 e = 101;
    FTestBeginOutf(&test, "Testing SMSDOConfigAddData with replace fid(%u)", 101);
    if ((st = SMSDOConfigAddData(pSDC1, 101, 6, &e, 1, 1)) != 0)
        return st;
    ok();
    FTestBeginOutf(&test, "Testing SMSDOConfigAddData with replace fid(%u)", 131);
    if ((st = SMSDOConfigAddData(pSDC1, 131, 26, modified, sizeof modified, 1)) != 0)
        return st;
    ok();
    if ((st = countCheck()) != 0 || (st = toBinary("2")) != 0)
        return st;

    FTestBeginOutf(&test, "Allocating pSDB4 and filling it with pSDC1");
    if ((pSDB4 = static_cast<u8 *>(std::calloc(kSDB4Size, 1))) == nullptr)
        return SM_STATUS_NO_MEMORY;
    u32 size = kSDB4Size;
    if ((st = SMSDOConfigToBinary(pSDC1, pSDB4, &size)) != 0)
        return st;
    ok();
    FTestBeginOutf(&test, "Testing SMSDOBinaryGetDataByID on pSDB4");
    char buffer[kGetBuffer];
    size = kGetBuffer;
    u8 type = 0;
    if ((st = SMSDOBinaryGetDataByID(pSDB4, 119, &type, buffer, &size)) != 0)
        return st;
    if ((type & 0x0F) != 5 || size != 16)
        return kCheckFailed;
    ok();
    if ((st = setData("Testing SMSDOBinarySetData on pSDB4", 105, 2, std::string(1, 9), 0)) != 0)
        return st;
    std::string large(35, 'a');
    for (int i = 0; i < 6; ++i)
        for (char ch = 'b'; ch <= 'g'; ++ch)
            large += std::string(35, ch);
    large += std::string(35, 'a');
    large += '\0';
    if ((st = setData("Testing SMSDOBinarySetData on pSDB4 with larger new data size", 120, 26, large, 1331)) != 0 ||
        (st = dumpBinary(&ctx, pSDB4)) != 0)
        return st;
    std::string small;
    for (char ch = 'a'; ch <= 'g'; ++ch)
        small += std::string(35, ch);
    small += std::string(35, 'a');
    small += '\0';
    if ((st = setData("Testing SMSDOBinarySetData on pSDB4 now with smaller data size", 120, 26, small, 281 - 1331)) !=
            0 ||
        (st = dumpBinary(&ctx, pSDB4)) != 0)
        return st;
    std::free(pSDB4);
    pSDB4 = nullptr;

    if ((st = arrayPart()) != 0)
        return st;
    FTestOutf(&test, "********TEST GROUP: SDOConfig pointer type Test\n");
    if ((st = SDOConfigArrayAddTest(&ctx)) != 0) {
        lineEnded = true;
        return st;
    }
    FTestOutf(&test, "********TEST GROUP: SDO Config replace Binary Test\n");
    lineEnded = true; // the sub-tests end their own failed line
    return SDOConfigReplaceBinaryTest(&ctx);
}

} // namespace

s32 CMDSuptSDOTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kSDOTestHelp, &done);
    if (done)
        return st;
    const char *path = SMNVPGetUTF8ParamValueByUTF8Name(n, p, "tmpfilepfn", 1);
    if (path == nullptr)
        path = "sdotest.out";
    SafeWriteFile *out = SafeWriteOpen(path, 0);
    if (out == nullptr) {
        VnCmdErrf(c, "CMDSuptSDOTest: failed to open file %s for writing\n", path);
        return 17;
    }
    s32 status;
    {
        SDOScript script(c, SafeWriteStream(out));
        status = script.run();
        if (status != 0 && !script.lineEnded)
            FTestEndOutf(&script.test, status);
    }
    if (SafeWriteCommit(out) != 0 && status == 0) {
        VnCmdErrf(c, "CMDSuptSDOTest: failed to open file %s for writing\n", path);
        status = 17;
    }
    return status;
}
