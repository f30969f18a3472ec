// The self-describing object test: the dump routines on small objects, and the whole script as a process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "quillet.h"
#include "qeltest/files.h"
#include "qeltest/process.h"

namespace {

// Runs one dump routine into a temporary file; answers its result and the text written.
struct Dump {
    qeltest::TempDir dir;
    std::string path = dir.Sub("dump.txt");
    FILE *file = std::fopen(path.c_str(), "w");
    FILE *out = std::fopen(dir.Sub("out.txt").c_str(), "w");
    FILE *err = std::fopen(dir.Sub("err.txt").c_str(), "w");
    CmdControl control{};
    FTestData test{};
    SDODisplayContext ctx{};

    Dump() {
        control.pOutStream = out;
        control.pErrStream = err;
        FTestDataInit(&test, &control);
        ctx = {&control, file, &test};
    }
    ~Dump() {
        for (FILE *f : {file, out, err})
            if (f != nullptr)
                std::fclose(f);
    }
    std::string text() {
        std::fflush(file);
        return qeltest::ReadFile(path);
    }
    std::string errors() {
        std::fflush(err);
        return qeltest::ReadFile(dir.Sub("err.txt"));
    }
};

// Addresses and handles shown with "%p" masked.
std::string masked(const std::string &text, const char *mark) {
    return std::regex_replace(text, std::regex("\\(0x[0-9a-f]+\\)"), mark);
}

u32 handle(SDOConfig *c) {
    return static_cast<u32>(reinterpret_cast<uintptr_t>(c));
}

} // namespace

TEST(SDODisplay, ValueTexts) {
    const u16 booln[] = {1, 0, 1};
    const s32 s32s[] = {-5, 7};
    const u64 u64s[] = {18446744073709551615ull};
    const char text[] = "hi";
    const u16 utext[] = {'o', 'k', 0};
    std::vector<int8_t> s8s(256);
    std::string s8Text;
    for (int i = 0; i < 256; ++i) {
        s8s[i] = static_cast<int8_t>(i);
        s8Text += (i ? "," : "") + std::to_string(static_cast<int8_t>(i));
    }
    struct Case {
        u8 type;
        const void *value;
        u32 size;
        std::string shown;
    } cases[] = {
        {17, booln, sizeof booln, "type(booln) cnt(3) val(true,false,true)"},
        {20, s32s, sizeof s32s, "type(s32) cnt(2) val(-5,7)"},
        {9, u64s, sizeof u64s, "type(u64) cnt(1) val(18446744073709551615)"},
        {18, s8s.data(), 256, "type(s8) cnt(256) val(" + s8Text + ")"},
        {10, text, sizeof text, "type(astring) cnt(3) val(hi)"},
        {11, utext, sizeof utext, "type(ustring) cnt(6) val(ok)"},
    };
    for (const Case &c : cases) {
        Dump d;
        EXPECT_EQ(0, DisplaySDODataTypeValue(&d.ctx, c.type, c.value, c.size)) << int(c.type);
        EXPECT_EQ(c.shown, d.text());
    }
    Dump d;
    EXPECT_EQ(-1, DisplaySDODataTypeValue(&d.ctx, 0x1E, text, 2)); // data type 14, array flag
    EXPECT_EQ("DisplaySDODataTypeValue: unknown data type(1e)\n", d.errors());
    d.ctx.pFile = nullptr;
    EXPECT_EQ(-1, DisplaySDODataTypeValue(&d.ctx, 10, text, sizeof text));
    EXPECT_EQ(6u, UCS2Strsizeof(utext));
}

TEST(SDODisplay, ConfigurationsAndNestedOnes) {
    Dump d;
    u32 total = 7, count = 7;
    SDOConfig *empty = SMSDOConfigAlloc();
    ASSERT_EQ(0, DisplaySDOConfig(&d.ctx, empty, &total, &count));
    EXPECT_EQ(0u, total);
    EXPECT_EQ(0u, count);
    EXPECT_EQ(SM_STATUS_BAD_VALUE, DisplaySDOConfig(&d.ctx, empty, &total, nullptr));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, DisplaySDOConfig(nullptr, empty, &total, &count));

    // a configuration array of three: each nested dump after the OK mark of the open line
    SDOConfig *master = SMSDOConfigAlloc();
    u32 handles[3];
    for (u32 i = 0; i < 3; ++i) {
        SDOConfig *c = SMSDOConfigAlloc();
        u16 v = static_cast<u16>(i);
        ASSERT_EQ(0, SMSDOConfigAddData(c, 1, 7, &v, 2, 0));
        handles[i] = handle(c);
    }
    ASSERT_EQ(0, SMSDOConfigAddData(master, 9, 29, handles, sizeof handles, 0));
    Dump n;
    ASSERT_EQ(0, DisplaySDOConfig(&n.ctx, master, &total, &count));
    EXPECT_EQ(12u, total);
    EXPECT_EQ(1u, count);
    std::string text = masked(n.text(), "(P)");
    EXPECT_EQ("SDOConfig(P) count(1)\nfid(9) sz(12) idx(0) fha(0,0,1) \n"
              "SDOConfig(P) count(1)\nfid(1) sz(2) idx(0) fha(0,0,0) type(u16) cnt(1) val(0)\n\n"
              "SDOConfig(P) count(1)\nfid(1) sz(2) idx(0) fha(0,0,0) type(u16) cnt(1) val(1)\n\n"
              "SDOConfig(P) count(1)\nfid(1) sz(2) idx(0) fha(0,0,0) type(u16) cnt(1) val(2)\n\n",
              text);
    std::fflush(n.out);
    std::string lines = qeltest::ReadFile(n.dir.Sub("out.txt"));
    size_t marks = 0;
    for (size_t p = lines.find("[  OK  ]"); p != std::string::npos; p = lines.find("[  OK  ]", p + 1))
        ++marks;
    EXPECT_EQ(3u, marks); // the fourth line is left open for the caller
    EXPECT_EQ(0, SMSDOConfigFree(master));
    EXPECT_EQ(0, SMSDOConfigFree(empty));
}

TEST(SDOTestCommand, WritesTheKeptResultAndLeavesNoObjectAlive) {
    qeltest::TempDir dir;
    std::vector<std::string> env = qeltest::EnvironmentWith(
        {"QZSUPT_INSTALL_ROOT=" QEL_SOURCE_DIR "/platform/qzsupt/fixtures/root",
         "QZSUPT_OBJECT_DIR=" + dir.Sub("objects"), "QZSUPT_LIVE_REPORT=" + dir.Sub("live.txt")});
    qeltest::RunOptions o;
    o.workDir = dir.Path();
    qeltest::RunResult r =
        qeltest::RunProgram({QEL_BIN_DIR "/quillet", "command=suptsdotest", "tmpfilepfn=o.txt"}, env, o);
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    for (const char *group : {"Basic SDO Test\n", "SDO test on arrays size 256\n", "SDOConfig pointer type Test\n",
                              "SDO Config replace Binary Test\n"})
        EXPECT_NE(std::string::npos, r.out.find(std::string("********TEST GROUP: ") + group)) << group;
    EXPECT_EQ(std::string::npos, r.out.find("[FAILED]"));
    std::string result = masked(qeltest::ReadFile(dir.Sub("o.txt")), "(PTR)");
    EXPECT_EQ(0u, result.find("SDOConfig(PTR) count(33)\n"));
    EXPECT_NE(std::string::npos, result.find("fid(120) sz(1331) idx(20) fha(0,0,1) type(astring) cnt(1331) val(a"));
    EXPECT_NE(std::string::npos, result.find("fid(120) sz(281) idx(20) fha(0,0,1) type(astring) cnt(281) val(a"));
    EXPECT_EQ(qeltest::ReadFile(QEL_SOURCE_DIR "/quillet/tests/fixtures/sdotest.expected"), result);
    EXPECT_EQ("configurations: 0\nhandles: 0\n", qeltest::ReadFile(dir.Sub("live.txt")));

    // without the parameter the result goes to sdotest.out; an unwritable one ends with 17
    r = qeltest::RunProgram({QEL_BIN_DIR "/quillet", "command=suptsdotest"}, env, o);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(result, masked(qeltest::ReadFile(dir.Sub("sdotest.out")), "(PTR)"));
    r = qeltest::RunProgram({QEL_BIN_DIR "/quillet", "command=suptsdotest", "tmpfilepfn=" + dir.Sub("no/such/o.txt")},
                            env, o);
    EXPECT_EQ(17, r.exitCode);
    EXPECT_NE(std::string::npos, r.err.find("CMDSuptSDOTest: failed to open file "));
}
