// Typed-value conversion chain and the data-type report.
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>

#include "quillet.h"
#include "vncmd_util.h"

namespace {

const CmdHelpRecord kXLTHelp = {"Basal tests for QZSUPT XLT Convertion API", nullptr, nullptr, 0};
const CmdHelpRecord kTypeInfoHelp = {"Show data type info", "Shows data type info.", nullptr, 0};

const u16 gXLTUstrTest[] = {'H', 'e', 'l', 'l', 'o', ',', ' ', 'u', 'W', 'o', 'r', 'l', 'd', 0};
const char kAstrTest[] = "Hello, aWorld";
const u32 kBufSize = 256;

const u32 kBinaryHexList = SM_VT_BINARY | SM_VT_MOD_HEX;
const u32 kBinaryHexDump = SM_VT_BINARY | SM_VT_MOD_HEXDUMP;

// One value to text and back into the same variable; prints both lines. 0 or the first failing status.
template <class T>
s32 roundTrip(FTestData *t, T *value, u32 type, const char *label, const char *backFormat, char *text) {
    u32 size = kBufSize;
    s32 st = SMXLTTypeValueToUTF8(value, sizeof(T), text, &size, type);
    FTestOutf(t, "  %s->astr size(%u)  val(%s)\n", label, size, st == 0 ? text : "");
    if (st != 0)
        return st;
    size = sizeof(T);
    st = SMXLTUTF8ToTypeValue(text, value, &size, type);
    char shown[64];
    if constexpr (std::is_floating_point_v<T>)
        SMsnprintf(shown, sizeof shown, "%f", static_cast<double>(*value));
    else if constexpr (std::is_signed_v<T>)
        SMsnprintf(shown, sizeof shown, "%lld", static_cast<long long>(*value));
    else
        SMsnprintf(shown, sizeof shown, "%llu", static_cast<unsigned long long>(*value));
    FTestOutf(t, backFormat, label, size, shown);
    return st;
}

// The test bytes to text in one binary form and that text back into value; prints both lines.
s32 binaryRoundTrip(FTestData *t, char *text, u8 *value, u32 type, const char *toLabel, const char *backLabel) {
    u32 size = kBufSize;
    s32 st = SMXLTTypeValueToUTF8(kAstrTest, sizeof kAstrTest, text, &size, type);
    FTestOutf(t, "  %s->astr size(%u)  val:\n%s\n", toLabel, size, text);
    if (st != 0)
        return st;
    size = kBufSize;
    st = SMXLTUTF8ToTypeValue(text, value, &size, type);
    FTestOutf(t, "  astr->%s size(%u)  val(%s)\n", backLabel, size, reinterpret_cast<char *>(value));
    return st;
}

s32 conversionChain(FTestData *t, char *text, u8 *value, u8 *value2) {
    u32 size = kBufSize;
    s32 st = SMXLTTypeValueToUTF8(gXLTUstrTest, SMUCS2Strlen(gXLTUstrTest), text, &size, SM_VT_USTRING);
    FTestOutf(t, "  ustr->astr size(%u)  val(%s)\n", size, text);
    if (st != 0)
        return st;
    size = kBufSize;
    st = SMXLTUTF8ToTypeValue(kAstrTest, value, &size, SM_VT_USTRING);
    FTestOutf(t, "  astr->ustr size(%u)", size);
    if (st != 0)
        return st;

    u32 langid = 1028;
    size = kBufSize;
    st = SMXLTTypeValueToUTF8(&langid, sizeof langid, text, &size, SM_VT_LANGID);
    FTestOutf(t, "  langid->astr size(%u)  val(%s)\n", size, text);
    if (st != 0)
        return st;
    size = sizeof langid;
    st = SMXLTUTF8ToTypeValue(text, &langid, &size, SM_VT_LANGID);
    FTestOutf(t, "  astr->langid size(%u)  val(%u)\n", size, langid);
    if (st != 0)
        return st;

    s64 seconds = 0;
    GetCurrentRawTime(&seconds);
    u32 now = static_cast<u32>(seconds);
    size = kBufSize;
    st = SMXLTTypeValueToUTF8(&now, sizeof now, text, &size, SM_VT_TIMET);
    FTestOutf(t, "  timet->astr size(%u)  val(%s)\n", size, text);
    if (st != 0)
        return st;

    if ((st = binaryRoundTrip(t, text, value2, kBinaryHexList, "binary_hexlist", "binary_hex_list")) != 0)
        return st;
    std::memset(text, 0, kBufSize);
    std::memset(value2, 0, kBufSize);
    if ((st = binaryRoundTrip(t, text, value2, SM_VT_BINARY, "binary_hex", "binary_hex")) != 0)
        return st;
    size = kBufSize;
    st = SMXLTTypeValueToUTF8(kAstrTest, sizeof kAstrTest, text, &size, kBinaryHexDump);
    FTestOutf(t, "  binary_hexdump->astr size(%u)  val:\n%s", size, text);
    if (st != 0)
        return st;
    FTestOutf(t, "  astr->binary_hex_dump !NOT YET SUPPORTED!\n");

    u16 b = 1;
    int8_t i8 = -8;
    int16_t i16 = -16;
    s32 i32 = -32;
    s64 i64 = -64;
    u8 n8 = 8;
    u16 n16 = 16;
    u32 n32 = 32;
    u64 n64 = 64;
    double d = 6.4;
    const char *back = "  astr->%s size(%u)  val(%s)\n";
    if ((st = roundTrip(t, &b, SM_VT_BOOLN, "booln", back, text)) != 0 ||
        (st = roundTrip(t, &i8, SM_VT_S8, "s8", back, text)) != 0 ||
        (st = roundTrip(t, &i16, SM_VT_S16, "s16", back, text)) != 0 ||
        (st = roundTrip(t, &i32, SM_VT_S32, "s32", back, text)) != 0 ||
        (st = roundTrip(t, &i64, SM_VT_S64, "s64", back, text)) != 0 ||
        (st = roundTrip(t, &n8, SM_VT_U8, "u8", back, text)) != 0 ||
        (st = roundTrip(t, &n16, SM_VT_U16, "u16", back, text)) != 0 ||
        (st = roundTrip(t, &n32, SM_VT_U32, "u32", back, text)) != 0 ||
        (st = roundTrip(t, &n64, SM_VT_U64, "u64", back, text)) != 0 ||
        (st = roundTrip(t, &d, SM_VT_D64, "d64", back, text)) != 0)
        return st;
    return 0;
}

} // namespace

s32 CMDSuptXLTConvertTest(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kXLTHelp, &done);
    if (done)
        return st;
    FTestData t;
    FTestDataInit(&t, c);
    char *text = static_cast<char *>(SMAllocMem(kBufSize));
    u8 *value = static_cast<u8 *>(SMAllocMem(kBufSize));
    u8 *value2 = static_cast<u8 *>(SMAllocMem(kBufSize));
    s32 status = SM_STATUS_VNCMD_NO_MEMORY;
    if (text != nullptr && value != nullptr && value2 != nullptr) {
        std::memset(text, 0, kBufSize);
        std::memset(value, 0, kBufSize);
        std::memset(value2, 0, kBufSize);
        FTestBeginOutf(&t, "Test begin\n\n");
        status = conversionChain(&t, text, value, value2);
        FTestOutf(&t, "\n");
        FTestEndOutf(&t, status);
    }
    SMFreeMem(value2);
    SMFreeMem(value);
    SMFreeMem(text);
    return status;
}

s32 CMDDataTypeInfo(CmdControl *c, s32 n, char **p) {
    bool done = false;
    s32 st = VnCmdPrologue(c, n, p, &kTypeInfoHelp, &done);
    if (done)
        return st;
#if defined(__x86_64__)
    const char *cpu = "NATIVE_PROCESSOR_TYPE_X86_64";
#elif defined(__i386__)
    const char *cpu = "NATIVE_PROCESSOR_TYPE_X86";
#elif defined(__aarch64__)
    const char *cpu = "NATIVE_PROCESSOR_TYPE_ARM64";
#else
    const char *cpu = "NATIVE_PROCESSOR_TYPE_UNKNOWN";
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const char *order = "LITTLE_ENDIAN";
#else
    const char *order = "BIG_ENDIAN";
#endif
    VnCmdOutf(c, "NATIVE_PROCESSOR_TYPE:  %s\n", cpu);
    VnCmdOutf(c, "NATIVE_ENDIAN_TYPE:     %s\n", order);
    VnCmdOutf(c, "NATIVE_DATA_WIDTH:      %u\n\n", static_cast<unsigned>(sizeof(void *) * CHAR_BIT));
    struct Row {
        const char *label;
        size_t size;
    };
    const Row library[] = {{"s8", sizeof(int8_t)},   {"s16", sizeof(int16_t)},  {"s32", sizeof(s32)},
                           {"s64", sizeof(s64)},     {"u8", sizeof(u8)},        {"u16", sizeof(u16)},
                           {"u32", sizeof(u32)},     {"u64", sizeof(u64)},      {"d64", sizeof(double)},
                           {"booln", sizeof(booln)}, {"astring", sizeof(char)}, {"ustring", sizeof(u16)}};
    const Row basic[] = {{"char", sizeof(char)},
                         {"short", sizeof(short)},
                         {"int", sizeof(int)},
                         {"long", sizeof(long)},
                         {"long long", sizeof(long long)},
                         {"size_t", sizeof(size_t)},
                         {"time_t", sizeof(time_t)},
                         {"0", sizeof(0)},
                         {"void *", sizeof(void *)}};
    for (const Row &r : library) {
        std::string label = std::string("sizeof(") + r.label + "):";
        VnCmdOutf(c, "%-24s%u\n", label.c_str(), static_cast<unsigned>(r.size));
    }
    VnCmdOutf(c, "\n");
    for (const Row &r : basic) {
        std::string label = std::string("sizeof(") + r.label + "):";
        VnCmdOutf(c, "%-24s%u\n", label.c_str(), static_cast<unsigned>(r.size));
    }
    return 0;
}
