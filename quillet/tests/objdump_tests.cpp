/*
 * Compares files made by the dump writer with bytes laid out by hand, feeds whole and damaged
 * files to the reader, and checks the text and progress helpers of the object view. A dump is a
 * 13-byte header with the program's name, followed by records up to the end of the file. The
 * reader hands out one record per call, which the caller frees with SMFreeMem. It returns null
 * both at the clean end and at damage, so readStatus has to be looked at to tell 0 from -1.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "objdump.h"
#include "qeltest/files.h"

namespace {

// The name is padded with zeros to 13 bytes. It must not be longer than that, since the copy does
// not check the length.
std::string header(const char *name) {
    std::string h(13, '\0');
    std::memcpy(h.data(), name, std::strlen(name));
    return h;
}

// A record as the writer lays it out: total length, type, zero, data offset, name and NUL, data.
std::string record(const std::string &name, uint16_t type, const std::string &data) {
    // For the 13-character name "DataObjHeader" the data starts at 12 + 13 + 1 = 26, and 18 bytes
    // of data make a total of 44.
    uint32_t offset = static_cast<uint32_t>(12 + name.size() + 1), total = offset + static_cast<uint32_t>(data.size());
    std::string r;
    // Shifting writes the lowest byte first, whatever the byte order of the machine that runs the
    // test.
    for (int i = 0; i < 4; ++i)
        r += static_cast<char>(total >> (8 * i));
    r += static_cast<char>(type);
    r += static_cast<char>(type >> 8);
    // These two zero bytes bring the data offset to position 8, where the damage cases overwrite
    // it.
    r += std::string(2, '\0');
    for (int i = 0; i < 4; ++i)
        r += static_cast<char>(offset >> (8 * i));
    return r + name + '\0' + data;
}

// Overwrites four bytes in place, lowest first, so at + 3 must lie inside the record.
void putWord(std::string &r, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        r[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Reads every record of a dump: the names in order, and the reader's end status.
std::vector<std::string> readAll(const std::string &path, s32 *endStatus) {
    std::vector<std::string> names;
    BinObjDumpIO *d = BinObjDumpIOReadOpen(path.c_str(), "quillet.exe");
    // A failed open reports 1, a value the tests expect from neither the clean end (0) nor damage
    // (-1).
    if (d == nullptr) {
        *endStatus = 1;
        return names;
    }
    while (void *r = BinObjDumpIORead(d)) {
        // The name is copied into a string here because it is read through the record, which is
        // freed next.
        names.push_back(BinObjDumpGetObjectName(r));
        SMFreeMem(r);
    }
    *endStatus = d->readStatus;
    // The status is copied out before this call, as the dump is not to be used after its close.
    BinObjDumpIOReadWriteClose(d);
    return names;
}

} // namespace

TEST(ObjectDump, WritesAndReadsBackTwoRecords) {
    qeltest::TempDir dir;
    const std::string path = dir.Sub("d.bin");
    BinObjDumpIO *w = BinObjDumpIOWriteOpen(path.c_str(), "quillet.exe");
    ASSERT_NE(nullptr, w);
    // The 18 bytes of text and the 16 equal bytes give the two records different lengths. The
    // second type, 0x0102, also fills the high byte of the type field.
    const std::string a = "0123456789ABCDEFxy", b(16, '\x7');
    ASSERT_EQ(0, BinObjDumpIOWrite(w, "DataObjHeader", 0x0022, a.data(), static_cast<u32>(a.size())));
    ASSERT_EQ(0, BinObjDumpIOWrite(w, "DataObjHeader", 0x0102, b.data(), static_cast<u32>(b.size())));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, BinObjDumpIOWrite(w, "x", 1, nullptr, 4));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, BinObjDumpIOWrite(w, std::string(65535, 'n').c_str(), 1, a.data(), 1));
    EXPECT_EQ(SM_STATUS_BAD_VALUE, BinObjDumpIOWrite(nullptr, "x", 1, a.data(), 1));
    // a record whose total length passes 32 bits is refused before its data is read
    EXPECT_EQ(SM_STATUS_BAD_VALUE, BinObjDumpIOWrite(w, "DataObjHeader", 1, a.data(), 0xFFFFFFFFu));
    ASSERT_EQ(0, BinObjDumpIOReadWriteClose(w));
    // The whole file is compared, so this also proves that the refused writes above left no bytes
    // behind.
    EXPECT_EQ(header("quillet.exe") + record("DataObjHeader", 0x22, a) + record("DataObjHeader", 0x102, b),
              qeltest::ReadFile(path));

    BinObjDumpIO *r = BinObjDumpIOReadOpen(path.c_str(), "QUILLET.EXE"); // the name compares case-blind
    ASSERT_NE(nullptr, r);
    void *first = BinObjDumpIORead(r);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("DataObjHeader", BinObjDumpGetObjectName(first));
    EXPECT_EQ(a, std::string(static_cast<const char *>(BinObjDumpGetBinary(first)), BinObjDumpGetBinarySize(first)));
    SMFreeMem(first);
    void *second = BinObjDumpIORead(r);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(b.size(), BinObjDumpGetBinarySize(second));
    SMFreeMem(second);
    EXPECT_EQ(nullptr, BinObjDumpIORead(r));
    EXPECT_EQ(0, r->readStatus); // the clean end
    BinObjDumpIOReadWriteClose(r);
    EXPECT_EQ(nullptr, BinObjDumpGetObjectName(nullptr));
    EXPECT_EQ(nullptr, BinObjDumpGetBinary(nullptr));
}

TEST(ObjectDump, RefusesBadNamesAndForeignHeaders) {
    qeltest::TempDir dir;
    EXPECT_EQ(nullptr, BinObjDumpIOWriteOpen("", "quillet.exe"));
    EXPECT_EQ(nullptr, BinObjDumpIOWriteOpen(dir.Sub("a").c_str(), nullptr));
    // Thirteen characters would fill the header and leave no byte for the NUL, so twelve is the
    // longest name.
    EXPECT_EQ(nullptr, BinObjDumpIOWriteOpen(dir.Sub("a").c_str(), "thirteenchars"));
    EXPECT_EQ(nullptr, BinObjDumpIOWriteOpen(dir.Sub("no/such/folder").c_str(), "quillet.exe"));
    std::string junk = header("quillet.exe");
    // The name takes bytes 0 to 10 and its NUL byte 11, so this changes the padding only.
    junk[12] = 'X'; // the header is compared within all 13 bytes
    for (const std::string &h : {header("other.exe"), header("quillet.exe").substr(0, 12), junk}) {
        qeltest::WriteFile(dir.Sub("h.bin"), h);
        EXPECT_EQ(nullptr, BinObjDumpIOReadOpen(dir.Sub("h.bin").c_str(), "quillet.exe"));
    }
    EXPECT_EQ(nullptr, BinObjDumpIOReadOpen(dir.Sub("missing").c_str(), "quillet.exe"));
}

TEST(ObjectDump, TellsDamageFromTheCleanEnd) {
    qeltest::TempDir dir;
    const std::string good = record("DataObjHeader", 2, std::string(16, 'a'));
    // Each call changes a fresh copy, so good itself stays whole for the other cases.
    auto damaged = [&](size_t at, uint32_t v) {
        std::string r = good;
        putWord(r, at, v);
        return r;
    };
    std::string noNul = good;
    // The name starts at byte 12 and is 13 characters long, so its NUL is byte 25.
    noNul[12 + 13] = 'X'; // the name's NUL replaced
    // The good record is 12 + 13 + 1 + 16 = 42 bytes long. A total or an offset of 43 is therefore
    // one too many, and 13 is the least for either: the 12 fixed bytes and the NUL of an empty
    // name.
    struct Case {
        const char *what;
        std::string tail;
        s32 endStatus;
    } cases[] = {
        {"header only", "", 0},
        {"one whole record", good, 0},
        {"cut inside the record", good.substr(0, good.size() - 1), -1},
        {"cut inside the record header", good.substr(0, 7), -1},
        {"total below 13", damaged(0, 12), -1},
        {"total past the end", damaged(0, static_cast<uint32_t>(good.size() + 1)), -1},
        {"offset below 13", damaged(8, 12), -1},
        {"offset past the total", damaged(8, static_cast<uint32_t>(good.size() + 1)), -1},
        {"name without its NUL", noNul, -1},
    };
    for (const Case &c : cases) {
        const std::string path = dir.Sub("c.bin");
        // A good record always comes before the tail, so damage must still yield one name, and a
        // second whole record yields two.
        qeltest::WriteFile(path, header("quillet.exe") + good + c.tail);
        s32 end = 1;
        std::vector<std::string> names = readAll(path, &end);
        EXPECT_EQ(c.endStatus, end) << c.what;
        EXPECT_EQ(c.endStatus == 0 && !c.tail.empty() ? 2u : 1u, names.size()) << c.what;
    }
}

TEST(ObjectViewHelpers, BinaryTextAndHexadecimalLines) {
    // Each byte is written with its highest bit first: 0xA5 becomes 10100101.
    const unsigned char bytes[] = {0xA5, 0x01, 0xFF};
    char *text = NumToBinaryStr(bytes, 3);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("10100101 00000001 11111111", text);
    SMFreeMem(text);
    EXPECT_EQ(nullptr, NumToBinaryStr(bytes, 0));
    EXPECT_EQ(nullptr, NumToBinaryStr(nullptr, 2));

    // Nineteen bytes make one line of 16 and one of three, whose offset is 10 in hexadecimal.
    const std::string data = "0123456789abcdefXYZ";
    char *list = DumpDataBufferToNTListUTF8(data.data(), static_cast<u32>(data.size()));
    ASSERT_NE(nullptr, list);
    std::vector<std::string> lines;
    // The list is a row of NUL-ended strings closed by an empty one, so each step skips the text
    // and its NUL.
    for (const char *l = list; *l != '\0'; l += std::strlen(l) + 1)
        lines.push_back(l);
    SMFreeMem(list);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines[0].find("00000000  30 31 32")) << lines[0];
    EXPECT_EQ(0u, lines[1].find("00000010  58 59 5A")) << lines[1];
}

TEST(ObjectViewHelpers, ProgressBarWipesItsLineAfterItsWidth) {
    qeltest::TempDir dir;
    FILE *capture = std::fopen(dir.Sub("out").c_str(), "w");
    ASSERT_NE(nullptr, capture);
    // Text already buffered must leave before descriptor 1 is redirected, or it would land in the
    // capture file. The flush before the restore keeps the marks in that file for the same reason.
    std::fflush(stdout);
    int saved = dup(1);
    dup2(fileno(capture), 1);
    // The bar is three marks wide. The fourth mark, d, first wipes four columns with backspaces,
    // spaces and backspaces again, and is then printed at the start of the line.
    ProgressBar bar = {stdout, 3, 0};
    for (char c : std::string("abcde"))
        DisplayProgressBar(&bar, c);
    ProgressBar elsewhere = {capture, 3, 0}; // only standard output shows marks
    DisplayProgressBar(&elsewhere, 'z');
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(capture);
    EXPECT_EQ("abc" + std::string(4, '\b') + std::string(4, ' ') + std::string(4, '\b') + "de",
              qeltest::ReadFile(dir.Sub("out")));
}
