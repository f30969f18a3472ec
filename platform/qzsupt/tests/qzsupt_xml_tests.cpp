#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "qeltest/files.h"
#include "qeltest/process.h"
#include "qzsupt.h"

namespace {

bool wellFormed(const qeltest::TempDir &dir, const std::string &xml) {
    const std::string path = dir.Sub("doc.xml");
    qeltest::WriteFile(path, xml);
    return qeltest::RunProgram({"/usr/bin/xmllint", "--noout", path}, {}).exitCode == 0;
}

} // namespace

TEST(SupportXml, EveryValueIsEscaped) {
    qeltest::TempDir dir;
    const std::string values[] = {"plain",
                                  "a<b>&c",
                                  "\"quoted\" 'single'",
                                  "tab\tline\nend",
                                  "bell\x07",
                                  "bad \xFF\xFE utf8",
                                  "\xC3\xA9t\xC3\xA9",
                                  "]]>",
                                  std::string("nul\0x", 5)};
    for (const std::string &v : values) {
        SMXGBuf *doc = SMXGBufAlloc(64, 1), *attrs = SMXGBufAlloc(8, 0);
        ASSERT_EQ(0, SMXGBufCatAttribute(attrs, "v", v.data(), static_cast<u32>(v.size()), SM_VT_STRING, nullptr));
        ASSERT_EQ(0, SMXGBufCatBeginNode(doc, "root", attrs));
        ASSERT_EQ(0, SMXGBufCatNodeValue(doc, v.data(), static_cast<u32>(v.size()), SM_VT_STRING, 0));
        ASSERT_EQ(0, SMXGBufCatNode(doc, "n", attrs, v.c_str(), 0, SM_VT_STRING, 0));
        ASSERT_EQ(0, SMXGBufCatEndNode(doc, "root"));
        EXPECT_TRUE(wellFormed(dir, doc->pStr)) << doc->pStr;
        SMXGBufFree(attrs);
        SMXGBufFree(doc);
    }
}

TEST(SupportXml, NamesAndTypedValues) {
    SMXGBuf *doc = SMXGBufAlloc(4, 1);
    ASSERT_NE(nullptr, doc);
    for (const char *bad : {"", "1x", "a b", "a>", "<x", "a\"b"}) {
        EXPECT_NE(0, SMXGBufCatBeginNode(doc, bad, nullptr)) << bad;
        EXPECT_NE(0, SMXGBufCatEmptyNode(doc, bad, nullptr)) << bad;
        EXPECT_NE(0, SMXGBufCatAttribute(doc, bad, "v", 0, SM_VT_STRING, nullptr)) << bad;
    }
    EXPECT_STREQ("", doc->pStr); // a refused call leaves the buffer as it was
    struct Case {
        u32 type;
        std::vector<u8> value;
        std::string text;
    } cases[] = {
        {SM_VT_BOOLN, {1, 0}, "1"},          {SM_VT_S8, {0xFF}, "-1"},
        {SM_VT_U16, {0x34, 0x12}, "4660"},   {SM_VT_S32, {0xC0, 0xFE, 0xFF, 0xFF}, "-320"},
        {SM_VT_U32, {0x40, 1, 0, 0}, "320"}, {SM_VT_U64, {1, 0, 0, 0, 0, 0, 0, 1}, "72057594037927937"},
    };
    for (const Case &c : cases) {
        SMXGBuf *b = SMXGBufAlloc(64, 0);
        ASSERT_EQ(0, SMXGBufCatNodeValue(b, c.value.data(), 0, c.type, 0)) << c.text;
        EXPECT_EQ(c.text, std::string(b->pStr));
        EXPECT_NE(0, SMXGBufCatNodeValue(b, c.value.data(), 3, c.type, 0)); // a size that is not the type's
        SMXGBufFree(b);
    }
    EXPECT_NE(0, SMXGBufCatNodeValue(doc, "x", 1, SM_VT_BINARY, 0));
    SMXGBufFree(doc);
}

TEST(SupportXml, LogRecordsAreWholeLinesUnderConcurrency) {
    qeltest::TempDir dir;
    const std::string log = dir.Sub("x.xml");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            std::string data(3000, static_cast<char>('a' + t));
            for (int i = 0; i < 25; ++i)
                EXPECT_EQ(0, SMAppendToXMLLog(log.c_str(), 12, 1, static_cast<u32>(t), "t<>", "x&y", "'", 0,
                                              data.data(), static_cast<u32>(data.size()), 0x8000));
        });
    for (std::thread &w : writers)
        w.join();
    std::string text = qeltest::ReadFile(log);
    size_t lines = 0;
    for (size_t p = 0, nl; (nl = text.find('\n', p)) != std::string::npos; p = nl + 1, ++lines) {
        std::string rec = text.substr(p, nl - p);
        ASSERT_TRUE(wellFormed(dir, rec)) << rec.substr(0, 200);
    }
    EXPECT_EQ(100u, lines);
    struct stat st;
    ASSERT_EQ(0, stat(log.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_NE(0, SMAppendToXMLLog(dir.Sub("no/such/dir.xml").c_str(), 1, 1, 1, "", "", "", 0, "x", 1, 0));
    setenv(SM_INSTALL_ROOT_ENV, dir.Path().c_str(), 1);
    EXPECT_NE(0, SMAppendToXMLLog("bare.xml", 1, 1, 1, "", "", "", 0, "x", 1, 0)); // no log folder yet
    dir.Mkdir("zqvantilecore");
    dir.Mkdir("zqvantilecore/log");
    EXPECT_EQ(0, SMAppendToXMLLog("bare.xml", 1, 1, 1, "", "", "", 0, "x", 1, 0));
    EXPECT_NE(std::string::npos, qeltest::ReadFile(dir.Sub("zqvantilecore/log/bare.xml")).find("<LogRecord"));
    unsetenv(SM_INSTALL_ROOT_ENV);
}
