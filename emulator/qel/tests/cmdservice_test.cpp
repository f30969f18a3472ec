// The firmware's command service as a host reaches it: raw requests NetFn
// 0x30 command 0xD2 through the QZHIPMCommand entry, built here byte by byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "qeltest/files.h"
#include "qel_emulator.h"
#include "raw_request.h"

namespace {

using qelemu::Bytes;

constexpr uint8_t kOk = 0x00, kWorking = 0x7E, kRefused = 0x01;

using Answer = qel_emulator_test::RawAnswer;

class CommandService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        setenv("QEL_EMULATOR_STATE", root_.c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(Set("service.enabled", "1"));
    }
    void Set(const std::string &key, const std::string &value) {
        qelemu::Session ses;
        ASSERT_TRUE(ses.ok());
        ses.store().set(key, value);
    }
    void SetText(const std::string &key, const std::string &text) {
        qelemu::Session ses;
        ASSERT_TRUE(ses.ok());
        ses.store().setText(key, text);
    }
    std::string Get(const std::string &key) {
        qelemu::Session ses;
        return ses.store().get(key);
    }
    std::string StateFile(const char *name) {
        std::ifstream in(root_ + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void AddFault(const std::string &kind, uint32_t count, uint32_t value = 0) {
        qelemu::Session ses;
        qelemu::Fault f;
        f.entry = "QZHIPMCommand";
        f.kind = kind;
        f.count = count;
        f.value = value;
        qelemu::AddFault(ses.store(), f);
    }

    Answer Send(const Bytes &data, uint32_t room) { return qel_emulator_test::SendRaw(0xD2, data, room); }
    // request data: sub-command, then the header fields low byte first, then the bytes
    static Bytes Request(std::initializer_list<size_t> header, const Bytes &bytes) {
        Bytes d;
        d.reserve(header.size() + bytes.size() + 8);
        for (size_t h : header)
            d.push_back(static_cast<uint8_t>(h));
        for (uint8_t c : bytes)
            d.push_back(c);
        return d;
    }
    static Bytes Text(uint8_t sub, size_t len, size_t off, uint8_t id, const std::string &bytes = "") {
        return Request({sub, len & 0xFF, len >> 8, off & 0xFF, off >> 8, id}, Bytes(bytes.begin(), bytes.end()));
    }
    static Bytes File(uint8_t id, uint8_t flags, size_t len, size_t off, const Bytes &bytes = {}) {
        return Request({2, id, flags, len & 0xFF, len >> 8, off & 0xFF, off >> 8}, bytes);
    }
    static size_t Le16(const Bytes &d, size_t i) { return d.size() > i + 1 ? d[i] | d[i + 1] << 8 : 0; }

    // Starts a command exchange and sends the text in 32-byte chunks; the command ID, 0 on failure.
    uint8_t Start(const std::string &text) {
        Answer a = Send(Text(0, text.size(), 0, 0), 9);
        if (a.result != 1 || a.cc != 0 || a.data.size() != 6 || a.data[0] != kOk)
            return 0;
        uint8_t id = a.data[5];
        size_t off = 0;
        do {
            size_t n = std::min<size_t>(32, text.size() - off);
            Answer c = Send(Text(0, n, off, id, text.substr(off, n)), 9);
            EXPECT_EQ(c.data.at(0), kOk) << "chunk at " << off;
            off += n;
        } while (off < text.size());
        return id;
    }
    // Polls until done; the reply length.
    size_t Poll(uint8_t id) {
        for (int i = 0; i < 20; ++i) {
            Answer a = Send(Text(1, 0, 0, id), 9);
            EXPECT_EQ(a.data.size(), 6u);
            if (a.data.at(0) != kWorking)
                return Le16(a.data, 1);
        }
        ADD_FAILURE() << "still working";
        return 0;
    }
    // Reads the reply the way the host does: each chunk from one less than the bytes counted.
    std::string ReadReply(uint8_t id, size_t len, std::vector<std::pair<size_t, size_t>> *asked = nullptr) {
        std::string buf(len, '\0');
        size_t count = 0;
        while (count < len) {
            size_t off = count == 0 ? 0 : count - 1, n = std::min<size_t>(30, len - count);
            Answer a = Send(Text(1, n, off, id), 39);
            EXPECT_EQ(a.data.size(), 6 + n);
            EXPECT_EQ(a.data.at(0), kOk);
            if (asked)
                asked->push_back({off, n});
            for (size_t i = 0; i < n && 6 + i < a.data.size(); ++i)
                buf[off + i] = static_cast<char>(a.data[6 + i]);
            count += n;
        }
        return buf;
    }
    std::string Run(const std::string &line) {
        uint8_t id = Start(line);
        EXPECT_NE(id, 0) << line;
        size_t len = Poll(id);
        std::string reply = ReadReply(id, len);
        return reply.substr(0, reply.find('\0'));
    }
    // Sends a file as the host does: start with the first 31 bytes, data requests, end request.
    bool SendFile(uint8_t type, const Bytes &file) {
        size_t first = std::min<size_t>(31, file.size());
        Answer a =
            Send(File(0, static_cast<uint8_t>(type * 8), first, 0, Bytes(file.begin(), file.begin() + first)), 10);
        if (a.data.size() != 7 || a.data[0] != kOk || a.data[1] == 0)
            return false;
        uint8_t id = a.data[1];
        size_t sent = first, last = 0;
        do {
            size_t n = std::min<size_t>(31, file.size() - sent);
            Answer c =
                Send(File(id, static_cast<uint8_t>(type * 8 + 4), n, sent,
                          Bytes(file.begin() + static_cast<long>(sent), file.begin() + static_cast<long>(sent + n))),
                     10);
            if (c.data.at(0) != kOk)
                return false;
            sent += n;
            last = n;
        } while (sent < file.size());
        return Send(File(id, static_cast<uint8_t>(type * 8 + 6), last, sent), 10).data.at(0) == kOk;
    }
    // Receives a file as the host does; asked collects (offset, count) of the chunks.
    Bytes ReceiveFile(uint8_t type, std::vector<std::pair<size_t, size_t>> *asked = nullptr) {
        Answer a = Send(File(0, static_cast<uint8_t>(type * 8 + 1), 0, 0), 10);
        EXPECT_EQ(a.data.size(), 7u);
        EXPECT_EQ(a.data.at(0), kOk);
        uint8_t id = a.data.at(1);
        size_t len = Le16(a.data, 3), count = 0, off = 0, n = 0;
        Bytes buf(len, 0);
        do {
            off = count == 0 ? 0 : count - 1;
            n = std::min<size_t>(29, len - count);
            Answer c = Send(File(id, static_cast<uint8_t>(type * 8 + 5), n, off), 39);
            EXPECT_EQ(c.data.size(), 7 + n);
            if (asked)
                asked->push_back({off, n});
            for (size_t i = 0; i < n && 7 + i < c.data.size(); ++i)
                buf[off + i] = c.data[7 + i];
            count += n;
        } while (count < len);
        EXPECT_EQ(Send(File(id, static_cast<uint8_t>(type * 8 + 7), n, off), 10).data.at(0), kOk);
        return buf;
    }

    qeltest::TempDir tmp_{"qel-emu-svc"};
    std::string root_ = tmp_.Path();
};

} // namespace

TEST_F(CommandService, CommandLinesAreAnsweredFromTheServiceTable) {
    struct Case {
        const char *line;
        const char *reply; // expected start of the reply
    };
    const Case cases[] = {
        {"toskel getconfig -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber", "5696\r\n"},
        {"toskel config -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber \"443\"", "Object value modified"},
        {"toskel getconfig -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber", "443\r\n"},
        {"toskel getconfig -g cfgKMSProfile -i 1 -o cfgKMSProfilePortNumber", "5696\r\n"},
        {"toskel config -g cfgKMSProfile -i 2 -o cfgKMSProfilePortNumber \"abc\"", "ERROR: "},
        {"toskel config -g cfgQelSecurityData -i 1 -o cfgQelSecCsrCommonName \"host a.example\"",
         "Object value modified"},
        {"toskel getconfig -g cfgQelSecurityData -i 1 -o cfgQelSecCsrCommonName", "host a.example\r\n"},
        {"toskel getconfig -g cfgKMSProfile -i 1 -o cfgDevGroup", "ERROR: Invalid object name"},
        {"toskel getconfig -g cfgNoSuchGroup -o cfgX", "ERROR: "},
        {"toskel getconfig -g cfgLogging", "ERROR: "},
        {"toskel getconfig -g cfgServerPower -o cfgServerPowerPCIeAllocation", "0\r\n"},
        {"toskel setled -l 1", "LED is blinking."},
        {"toskel getled", "LED State : Blinking\r\n"},
        {"toskel setled -l 7", "ERROR: "},
        {"toskel getversion", "Bios Version"},
        {"toskel help getversion", "getversion -- "},
        {"toskel help frobnicate", "ERROR: Invalid subcommand specified"},
        {"toskel frobnicate -x", "ERROR: Invalid subcommand specified"},
        {"notskel getversion", "ERROR: "},
        {"", "ERROR: "},
    };
    for (const auto &c : cases) {
        std::string reply = Run(c.line);
        EXPECT_EQ(reply.rfind(c.reply, 0), 0u) << c.line << " -> " << reply;
    }
    EXPECT_EQ(Get("pt.cfgKMSProfile.2.cfgKMSProfilePortNumber"), "443");
    EXPECT_EQ(Get("pt.cfgKMSProfile.1.cfgKMSProfilePortNumber"), "5696");
}

// A reply counts its terminating NUL: the host asks each chunk from one less
// than the bytes it has counted, so a 100-byte reply comes whole.
TEST_F(CommandService, HundredByteReplyIsServedFromTheOffsetsAsked) {
    std::string text(98, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    text += "\r\n";
    ASSERT_NO_FATAL_FAILURE(SetText("ptreply.getversion", text));
    uint8_t id = Start("toskel getversion");
    ASSERT_NE(id, 0);
    size_t len = Poll(id);
    EXPECT_EQ(len, 101u);
    std::vector<std::pair<size_t, size_t>> asked;
    std::string reply = ReadReply(id, len, &asked);
    EXPECT_EQ(reply.substr(0, 100), text);
    EXPECT_EQ(reply[100], '\0') << "only the NUL is left unread";
    std::vector<std::pair<size_t, size_t>> expected = {{0, 30}, {29, 30}, {59, 30}, {89, 11}};
    EXPECT_EQ(asked, expected);
    // reads past the reply or longer than a chunk are refused
    EXPECT_EQ(Send(Text(1, 2, 100, id), 39).data.at(0), kRefused);
    EXPECT_EQ(Send(Text(1, 31, 0, id), 39).data.at(0), kRefused);
    // an empty reply has no terminator: length 0
    ASSERT_NO_FATAL_FAILURE(SetText("ptreply.getled", ""));
    id = Start("toskel getled");
    EXPECT_EQ(Poll(id), 0u);
}

TEST_F(CommandService, CommandTextChunksMustFollowInOrder) {
    std::string line = "toskel config -g cfgKMSProfile -i 1 -o cfgKMSProfileDeviceGroup \"g1\"";
    ASSERT_LE(line.size(), 70u);
    line.resize(70, ' ');
    Answer a = Send(Text(0, line.size(), 0, 0), 9);
    ASSERT_EQ(a.data.at(0), kOk);
    uint8_t id = a.data.at(5);
    ASSERT_NE(id, 0);
    EXPECT_EQ(Send(Text(0, 32, 32, id, line.substr(32, 32)), 9).data.at(0), kRefused) << "a chunk skipped";
    EXPECT_EQ(Send(Text(0, 32, 0, 0, line.substr(0, 32)), 9).data.at(0), kRefused) << "text in a start request";
    EXPECT_EQ(Send(Text(0, 32, 0, id, line.substr(0, 31)), 9).data.at(0), kRefused) << "length and bytes differ";
    for (size_t off : {0, 32, 64}) {
        size_t n = std::min<size_t>(32, line.size() - off);
        EXPECT_EQ(Send(Text(0, n, off, id, line.substr(off, n)), 9).data.at(0), kOk) << off;
    }
    EXPECT_EQ(Send(Text(0, 1, 70, id, "x"), 9).data.at(0), kRefused) << "past the announced length";
    size_t len = Poll(id);
    std::string reply = ReadReply(id, len);
    EXPECT_EQ(reply.rfind("Object value modified", 0), 0u) << reply;
    EXPECT_EQ(Get("pt.cfgKMSProfile.1.cfgKMSProfileDeviceGroup"), "g1");
    EXPECT_EQ(Send(Text(1, 0, 0, 99), 9).data.at(0), kRefused) << "unknown command ID";
}

TEST_F(CommandService, BusyNoIdAndStillWorkingOnDemand) {
    AddFault("busy", 3);
    for (int i = 0; i < 3; ++i) {
        Answer a = Send(Text(0, 17, 0, 0), 9);
        EXPECT_EQ(a.data.at(0), 0xC0);
        EXPECT_EQ(a.data.at(5), 0) << "no command ID while busy";
    }
    AddFault("busy", 1, 0xFF);
    EXPECT_EQ(Send(File(0, 0, 0, 0), 10).data.at(0), 0xFF) << "file starts are busy too";
    AddFault("noid", 1);
    Answer a = Send(Text(0, 17, 0, 0), 9);
    EXPECT_EQ(a.data.at(0), kOk);
    EXPECT_EQ(a.data.at(5), 0);
    AddFault("working", 2);
    uint8_t id = Start("toskel getversion");
    ASSERT_NE(id, 0) << "the faults are used up";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Send(Text(1, 0, 0, id), 9).data.at(0), kWorking);
    size_t len = Poll(id);
    EXPECT_GT(len, 0u);
    // a command whose text stopped after a "still working" answer runs what arrived
    a = Send(Text(0, 40, 0, 0), 9);
    id = a.data.at(5);
    ASSERT_EQ(Send(Text(0, 32, 0, id, std::string("toskel getled") + std::string(19, ' ')), 9).data.at(0), kOk);
    EXPECT_EQ(ReadReply(id, Poll(id)).rfind("LED State", 0), 0u);
}

TEST_F(CommandService, FilesAreKeptByTypeAndServedBackWhole) {
    // a 10-byte file: first request with the bytes, a data request of 0 at 10, the end request
    Bytes tiny = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    ASSERT_TRUE(SendFile(5, tiny));
    EXPECT_EQ(Get("ptfile.5"), "0123456789");

    std::string cert = "-----BEGIN CERTIFICATE-----\nAAAABBBBCCCC\n-----END CERTIFICATE-----\n";
    cert.resize(60, '=');
    ASSERT_TRUE(SendFile(0, Bytes(cert.begin(), cert.end())));
    EXPECT_EQ(Run("toskel sslcertupload -f sslcertfile -t 2").rfind("ERROR", 0), std::string::npos);
    EXPECT_EQ(Run("toskel sslcertupload -f sslcertfile -t 2").rfind("ERROR: ", 0), 0u) << "the file was used";
    EXPECT_EQ(Run("toskel sslcertdownload -f sslcertfile -t 3").rfind("ERROR: ", 0), 0u) << "no such certificate";
    EXPECT_EQ(Run("toskel sslcertdownload -f sslcertfile -t 2").rfind("ERROR", 0), std::string::npos);
    std::vector<std::pair<size_t, size_t>> asked;
    Bytes got = ReceiveFile(0, &asked);
    ASSERT_EQ(got.size(), 61u) << "the length counts the terminator";
    EXPECT_EQ(std::string(got.begin(), got.begin() + 60), cert);
    std::vector<std::pair<size_t, size_t>> expected = {{0, 29}, {28, 29}, {57, 3}};
    EXPECT_EQ(asked, expected);

    // a CSR made from the CSR data
    ASSERT_EQ(Run("toskel config -g cfgQelSecurityData -i 1 -o cfgQelSecCsrCommonName \"qel.lab\"").rfind("Object", 0),
              0u);
    EXPECT_EQ(Run("toskel sslcsrgen -s -g").rfind("ERROR: ", 0), 0u);
    EXPECT_EQ(Run("toskel sslcsrgen -g").rfind("CSR was generated", 0), 0u);
    EXPECT_EQ(Run("toskel sslcsrgen -f csrfile").rfind("ERROR", 0), std::string::npos);
    Bytes csr = ReceiveFile(6);
    std::string csrText(csr.begin(), csr.end());
    EXPECT_NE(csrText.find("CommonName=qel.lab"), std::string::npos) << csrText;
    EXPECT_EQ(csr.back(), 0);
}

TEST_F(CommandService, FileRequestsOutOfStepAreRefusedAndNothingIsKept) {
    Bytes first(31, 'a');
    Answer a = Send(File(0, 0, 31, 0, first), 10);
    ASSERT_EQ(a.data.at(0), kOk);
    uint8_t id = a.data.at(1);
    EXPECT_EQ(Send(File(id, 4, 2, 30, {'b', 'b'}), 10).data.at(0), kRefused) << "offset not the bytes sent";
    EXPECT_EQ(Send(File(id, 4 | 8, 2, 31, {'b', 'b'}), 10).data.at(0), kRefused) << "another type";
    EXPECT_EQ(Send(File(id, 4, 2, 31, {'b', 'b'}), 10).data.at(0), kOk);
    EXPECT_EQ(Send(File(id, 6, 2, 32, {}), 10).data.at(0), kRefused) << "end offset not the bytes sent";
    EXPECT_EQ(Send(File(id, 6, 1, 33, {}), 10).data.at(0), kRefused) << "end length not the last request's";
    EXPECT_EQ(Get("ptfile.0"), "") << "nothing kept before a proper end";
    EXPECT_EQ(Send(File(id, 6, 2, 33, {}), 10).data.at(0), kOk);
    EXPECT_EQ(Get("ptfile.0"), std::string(31, 'a') + "bb");
    EXPECT_EQ(Send(File(id, 4, 0, 33, {}), 10).data.at(0), kRefused) << "the exchange is over";
    EXPECT_EQ(Send(File(5, 4, 0, 0, {}), 10).data.at(0), kRefused) << "unknown command ID";
}

// Offsets are 16-bit: a 64 KiB file ends with the offset field wrapped to 0;
// one byte more does not fit.
TEST_F(CommandService, SixtyFourKibFileIsTheLargest) {
    Bytes big(65536);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>('A' + i % 23);
    ASSERT_TRUE(SendFile(2, big));
    EXPECT_EQ(Get("ptfile.2.length"), "65536");
    big.push_back('x');
    EXPECT_FALSE(SendFile(2, big));
    EXPECT_EQ(Get("ptfile.2.length"), "65536") << "the refused file leaves the kept one";
}

TEST_F(CommandService, KeysAndPinsAreNeverKeptOrJournaledInTheClear) {
    const std::string key = "-----BEGIN PRIVATE KEY-----\nSECRETKEYBYTES\n-----END PRIVATE KEY-----\n";
    ASSERT_TRUE(SendFile(2, Bytes(key.begin(), key.end())));
    EXPECT_EQ(Run("toskel sslkeyupload -f sslcertfile -t 1").rfind("SSL key successfully", 0), 0u);
    EXPECT_EQ(Get("blob.22.7.length"), std::to_string(key.size()));
    EXPECT_FALSE(Get("blob.22.7.sha256").empty());
    std::string cert = "-----BEGIN CERTIFICATE-----\nCERT\n-----END CERTIFICATE-----\n";
    ASSERT_TRUE(SendFile(0, Bytes(cert.begin(), cert.end())));
    EXPECT_EQ(Run("toskel sslcertupload -f sslcertfile -e 2 -t 3").rfind("ERROR: Pin not specified", 0), 0u);
    EXPECT_EQ(Run("toskel sslcertupload -f sslcertfile -e 2 -t 3 -p PIN4711SECRET").rfind("ERROR", 0),
              std::string::npos);
    for (const char *file : {"state", "journal"}) {
        std::string text = StateFile(file);
        EXPECT_EQ(text.find("SECRETKEYBYTES"), std::string::npos) << file;
        EXPECT_EQ(text.find("PIN4711SECRET"), std::string::npos) << file;
    }
    EXPECT_NE(StateFile("journal").find("# command service ran: toskel sslcertupload -f <11 bytes> -e <1 bytes> -t 3"),
              std::string::npos);
}

TEST_F(CommandService, SwitchedOffServiceAnswersOnlyTheAvailabilityCheck) {
    EXPECT_EQ(Send({3, 2}, 5).data, (Bytes{kOk, 1}));
    ASSERT_NO_FATAL_FAILURE(Set("service.enabled", "0"));
    EXPECT_EQ(Send({3, 2}, 5).data, (Bytes{kOk, 0}));
    Answer a = Send(Text(0, 17, 0, 0), 9);
    EXPECT_EQ(a.result, 1);
    EXPECT_EQ(a.cc, 0xC1);
}

TEST_F(CommandService, LogListingsComeFromTheControllersOwnLogs) {
    ASSERT_NO_FATAL_FAILURE(SetText("blob.21.3", "line one\nline two\nline three\n"));
    ASSERT_NO_FATAL_FAILURE(SetText("blob.21.1", ""));
    struct Case {
        const char *line;
        const char *reply;
    };
    const Case cases[] = {
        {"toskel gettracelog -i", "Total Records: 3\r\n"},
        {"toskel gettracelog -i -A", "3\r\n"},
        {"toskel gettracelog -c 2 -s 2 -A -d 5 -E -R -o", "line two\r\nline three\r\n"},
        {"toskel gettracelog -s 2 -c 9", "Record 2: line two\r\nRecord 3: line three\r\n"},
        {"toskel gettracelog", "Record 1: line one\r\nRecord 2: line two\r\nRecord 3: line three\r\n"},
        {"toskel gettracelog -c 1 -s 4", "ERROR: The starting record exceeds the number of records.\r\n"},
        {"toskel gettracelog -c 0", "ERROR: Invalid syntax.\r\n"},
        {"toskel gettracelog -i -c 1", "ERROR: Invalid syntax.\r\n"},
        {"toskel gettracelog -x", "ERROR: Invalid syntax.\r\n"},
        {"toskel getqellog -i", "Total Records: 0\r\n"},
        {"toskel getqellog -c 10 -s 1", "There are no records available to display.\r\n"},
        // the factory SEL's two records, byte by byte
        {"toskel getsel -i", "Total Records: 2\r\n"},
        {"toskel getsel -c 1 -s 2", "Record 2: 02000210000060200004010e0157525a\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
}

// The switch of a failed listing: the one that starts at the named record is
// run, but its reply is never handed out; the others are served.
TEST_F(CommandService, ListingFromTheFailingStartLosesItsReply) {
    ASSERT_NO_FATAL_FAILURE(SetText("blob.21.3", "line one\nline two\nline three\n"));
    ASSERT_NO_FATAL_FAILURE(Set("ptlog.failstart", "2"));
    EXPECT_EQ(Run("toskel gettracelog -c 1 -s 1"), "Record 1: line one\r\n");
    uint8_t id = Start("toskel gettracelog -c 2 -s 2");
    ASSERT_NE(id, 0);
    size_t len = Poll(id);
    EXPECT_GT(len, 0u);
    Answer a = Send(Text(1, std::min<size_t>(30, len), 0, id), 39);
    EXPECT_EQ(a.result, 0) << "no answer to a read of the lost reply";
    EXPECT_NE(StateFile("journal").find("(reply lost)"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(Set("ptlog.failstart", "9"));
    EXPECT_EQ(Run("toskel gettracelog -c 2 -s 2"), "Record 2: line two\r\nRecord 3: line three\r\n");
}
