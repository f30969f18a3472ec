// The qel-emulator tool and the emulator's own tables and notation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "qel_emulator.h"
#include "tool_fixture.h"

namespace {

class QelEmulatorTool : public qel_emulator_test::ToolFixture {
protected:
    QelEmulatorTool() : ToolFixture("qel-emu-tool") {}
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        dir_ = root_ + "/nested/state"; // created on first use
        setenv("QEL_EMULATOR_STATE", dir_.c_str(), 1);
    }
    std::string Out(const std::string &args) {
        std::string out;
        Run(args, &out);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    std::string dir_;
};

} // namespace

TEST_F(QelEmulatorTool, HelpAndUsageErrors) {
    std::string out;
    EXPECT_EQ(Run("--help", &out), 0);
    EXPECT_NE(out.find("Usage: qel-emulator COMMAND"), std::string::npos);
    EXPECT_NE(out.find("QEL_EMULATOR_STATE"), std::string::npos);
    EXPECT_EQ(Run("", &out), 2);
    for (const char *bad : {"frobnicate", "set onlykey", "set 'bad key' 1", "get no.such.key", "type 300",
                            "service maybe", "sel add 0102", "fault add QZHIPMCommand melt",
                            "fault add SomethingElse timeout", "fault add QZHIPMCommand timeout --count",
                            "fault add QZHIPMCommand timeout --count x", "ext 300", "ext 99", "journal --all"})
        EXPECT_EQ(Run(bad), 1) << bad;
}

TEST_F(QelEmulatorTool, StateIsCreatedReadableAndPersists) {
    EXPECT_EQ(Out("get qel.type"), "0x81");
    std::ifstream in(dir_ + "/state");
    ASSERT_TRUE(in.good()) << "created on first use";
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first[0], '#');
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        EXPECT_NE(line.find(" ="), std::string::npos) << line;
        ++lines;
    }
    EXPECT_GT(lines, 100);

    EXPECT_EQ(Run("set lan.1.3 0a000001"), 0);
    EXPECT_EQ(Out("get lan.1.3"), "0a000001");
    EXPECT_EQ(Run("set note.text 'two words%0A'"), 0);
    EXPECT_EQ(Out("get note.text"), "two words%0A");
    EXPECT_EQ(Run("unset note.text"), 0);
    EXPECT_NE(Run("get note.text"), 0);
    EXPECT_EQ(Run("type 0x8f"), 0);
    EXPECT_EQ(Out("type"), "0x8F");
    EXPECT_EQ(Run("service on"), 0);
    EXPECT_EQ(Out("service"), "on");
    EXPECT_EQ(Run("reset"), 0);
    EXPECT_EQ(Out("get lan.1.3"), "c0a80078");
    EXPECT_EQ(Out("type"), "0x81");
    EXPECT_EQ(Out("service status"), "off");
}

TEST_F(QelEmulatorTool, ShowMasksSecretsAndGroupsReadByField) {
    EXPECT_EQ(Run("set kg.1 0102030405060708090a0b0c0d0e0f1011121314"), 0);
    std::string show = Out("show kg.");
    EXPECT_NE(show.find("kg.1 = <secret>"), std::string::npos);
    EXPECT_EQ(show.find("0102030405"), std::string::npos);
    EXPECT_EQ(Out("get kg.1"), "<secret>");
    EXPECT_EQ(Out("get --reveal kg.1"), "0102030405060708090a0b0c0d0e0f1011121314");
    std::string ext = Out("ext 5");
    EXPECT_NE(ext.find("CommunityName = public"), std::string::npos) << ext;
    EXPECT_EQ(Out("ext 41 0").find("BindPassword = <secret>"), std::string::npos) << "empty is shown as empty";
    EXPECT_EQ(Run("set ext.41.0.BindPassword hunter2"), 0);
    EXPECT_NE(Out("ext 41 0").find("BindPassword = <secret>"), std::string::npos);
    // no user comes with a password
    for (int u = 1; u <= 16; ++u)
        EXPECT_EQ(Out("get user." + std::to_string(u) + ".password"), "") << u;
}

TEST_F(QelEmulatorTool, SelAndSdrRecords) {
    EXPECT_EQ(Out("sel list"), "0100020000006020000410726f02ffff\n02000210000060200004010e0157525a");
    EXPECT_EQ(Out("sel add 0000020000006020000410726f02ffff"), "0300020000006020000410726f02ffff");
    EXPECT_EQ(Out("sel add 4000020000006020000410726f02ffff"), "4000020000006020000410726f02ffff");
    EXPECT_EQ(Run("sel add 00000200"), 1) << "SEL records are 16 bytes";
    EXPECT_EQ(Run("sel clear"), 0);
    EXPECT_EQ(Out("sel list"), "");
    // the factory repository: full sensor, compact sensor and FRU locator records, each with a
    // length byte that counts what follows its header
    std::istringstream sdrs(Out("sdr list"));
    std::string types;
    for (std::string hex; std::getline(sdrs, hex);) {
        qelemu::Bytes rec;
        ASSERT_TRUE(qelemu::ParseHex(hex, rec)) << hex;
        ASSERT_GE(rec.size(), 5u);
        EXPECT_EQ(rec[4], rec.size() - 5) << hex;
        types += std::to_string(rec[3]) + " ";
    }
    EXPECT_EQ(types, "1 2 17 ");
    EXPECT_EQ(Out("sdr add 000051110e200000000010000701c0c3414243"), "040051110e200000000010000701c0c3414243");
    EXPECT_EQ(Run("sdr add 0000511113200000000010000701c0c3414243"), 1) << "length byte disagrees";
    EXPECT_EQ(Run("sdr clear"), 0);
    EXPECT_EQ(Out("sdr list"), "");
}

TEST_F(QelEmulatorTool, FaultsAreListedAndCleared) {
    EXPECT_EQ(Run("fault add QZHIPMGetChannelInfo timeout --count 3 --value 0x10C3 --match 2"), 0);
    EXPECT_EQ(Run("fault add QZHIPMCommand busy"), 0);
    EXPECT_EQ(Run("fault add QZHIPMCommand noid --count 30"), 0);
    EXPECT_EQ(Out("fault list"), "QZHIPMGetChannelInfo timeout count=3 value=0x10C3 match=2\n"
                                 "QZHIPMCommand busy count=1 value=0xC0 match=-\n"
                                 "QZHIPMCommand noid count=30 value=0x0 match=-");
    EXPECT_EQ(Run("fault clear"), 0);
    EXPECT_EQ(Out("fault list"), "");
}

TEST_F(QelEmulatorTool, ConcurrentToolRunsLoseNoChange) {
    const int rounds = 25;
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            for (int i = 0; i < rounds; ++i) {
                std::string cmd = std::string(QEL_BIN_DIR) + "/qel-emulator set test.writer" + std::to_string(p) +
                                  ".n" + std::to_string(i) + " " + std::to_string(i);
                if (system(cmd.c_str()) != 0)
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string all = Out("show test.");
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < rounds; ++i)
            EXPECT_NE(all.find("test.writer" + std::to_string(p) + ".n" + std::to_string(i) + " = "), std::string::npos)
                << p << " " << i;
}

// ---- the emulator's own tables and notation ----

TEST(EmulatorTables, GroupLayoutsFitTheHostRecords) {
    // every field layout carries exactly the host's record, except the
    // Active Directory group whose image has two bytes the record lacks and
    // whose record has three bytes the image lacks, and the IKE group whose
    // read image leaves out the PFS byte that a write carries
    for (uint8_t token : qelemu::ExtGroupTokens()) {
        size_t record = 0;
        size_t image = qelemu::ExtMaxReadPayload(token, record);
        if (token == 7 || token == 34)
            EXPECT_EQ(image, record - 1) << int(token);
        else
            EXPECT_EQ(image, record) << "token " << int(token);
    }
    EXPECT_EQ(qelemu::ExtGroupTokens().size(), 36u);
}

TEST(EmulatorNotation, EscapeHexAndNumbers) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    std::string esc = qelemu::Escape(all);
    EXPECT_EQ(esc.find('\n'), std::string::npos);
    EXPECT_EQ(qelemu::Unescape(esc), all);
    EXPECT_EQ(qelemu::Unescape("100%"), "100%") << "a lone percent sign stays";
    EXPECT_EQ(qelemu::Unescape("%4"), "%4");

    qelemu::Bytes b;
    EXPECT_TRUE(qelemu::ParseHex("0a 0B:ff", b));
    EXPECT_EQ(b, (qelemu::Bytes{0x0a, 0x0b, 0xff}));
    EXPECT_FALSE(qelemu::ParseHex("abc", b));
    EXPECT_FALSE(qelemu::ParseHex("zz", b));

    struct {
        const char *text;
        bool ok;
        uint64_t value;
    } nums[] = {{"10", true, 10}, {"0x1F", true, 31}, {"010", true, 10}, {"", false, 0},
                {"0x", false, 0}, {"-1", false, 0},   {"12ab", false, 0}};
    for (const auto &n : nums) {
        uint64_t v = 0;
        EXPECT_EQ(qelemu::ParseNumber(n.text, v), n.ok) << n.text;
        if (n.ok) {
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
}

TEST(EmulatorNotation, SecretsAreHashedWithSalt) {
    qelemu::Bytes pw{'p', 'w'};
    std::string a = qelemu::HashSecret(pw), b = qelemu::HashSecret(pw);
    EXPECT_NE(a, b) << "salted";
    EXPECT_TRUE(qelemu::CheckSecret(a, pw));
    EXPECT_FALSE(qelemu::CheckSecret(a, qelemu::Bytes{'p', 'x'}));
    EXPECT_FALSE(qelemu::CheckSecret("plain", pw));
}
