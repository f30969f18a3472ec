// The legacy engine end to end: `toskel -r` against the emulated old
// controller, from the probe through the challenge login to the command's
// output and exit status.
#include "legacy_peer.h"

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace legacytest {
namespace {

const std::vector<std::string> kDetectAndTime = {
    "probe",
    "probe",
    "login root ok, frame id=0 type=3 get 1/2/0",
    "login root ok, frame id=1 type=5 cmd \"getgmt \"",
};

TEST_F(LegacyEngineTest, GetQelTimeRunsOneLoginAndFramePerRequest) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "cmd\tgetgmt\t0\tThu Dec 27 08:00:00 2026\\n\n"));
    qeltest::RunResult r = Run({"getqeltime"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Thu Dec 27 08:00:00 2026\n");
    EXPECT_EQ(JournalLines(), kDetectAndTime);
    EXPECT_EQ(r.out.find(kPassword), std::string::npos);
    EXPECT_EQ(r.err.find(kPassword), std::string::npos);
    EXPECT_EQ(Journal().find(kPassword), std::string::npos);
}

TEST_F(LegacyEngineTest, InteractiveCredentials) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "cmd\tgetgmt\t0\tThu Dec 27 08:00:00 2026\\n\n"));
    qeltest::RunOptions o;
    o.terminal = true;
    o.steps = {{"username: ", "root\n"}, {"password: ", std::string(kPassword) + "\n", true}};
    qeltest::RunResult r = RunRaw({kBin + "/toskel", "-r", address_, "-i", "getqeltime"}, o);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Thu Dec 27 08:00:00 2026"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kPassword), std::string::npos) << r.out; // not echoed
    EXPECT_EQ(JournalLines(), kDetectAndTime);

    // a user line over 255 characters is refused: its rest never becomes the password
    o.steps = {{"username: ", std::string(300, 'r') + "\n"}};
    r = RunRaw({kBin + "/toskel", "-r", address_, "-i", "getqeltime"}, o);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.out.find("toskel:ERROR: -u argument too long"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("password: "), std::string::npos);
}

TEST_F(LegacyEngineTest, CredentialRefusals) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3")));
    struct Refusal {
        std::vector<std::string> command;
        std::string out;
    };
    const std::vector<Refusal> refusals = {
        {{"-r", address_, "-u", "admin", "-p", kPassword, "getqeltime"}, "ERROR: User authentication failed\n"},
        {{"-r", address_, "-u", "root", "getqeltime"},
         "ERROR: -r option requires -u and either -p or -i to be specified\n"},
        {{"-r", address_, "-u", "root", "-i", "getqeltime"}, "ERROR: -u requires either -p or -i to be specified\n"},
        {{"-r", address_, "-p", "x", "-i", "getqeltime"}, "ERROR: only one of the two is allowed, -p | -i\n"},
        {{"-r", address_ + ":65536", "-u", "root", "-p", "x", "getqeltime"}, "toskel:ERROR: -r port number invalid\n"},
        {{"-r", address_, "-L", std::string(160, 'f'), "-u", "root", "-p", "x", "getqeltime"},
         "toskel:ERROR: -L argument too long\n"},
    };
    for (const Refusal &c : refusals) {
        std::vector<std::string> command = {kBin + "/toskel"};
        command.insert(command.end(), c.command.begin(), c.command.end());
        qeltest::RunResult r = RunRaw(command);
        EXPECT_EQ(r.exitCode, 255) << c.out;
        EXPECT_EQ(r.out, c.out);
    }
    // no request reached the controller: only probes
    for (const std::string &line : JournalLines()) {
        EXPECT_EQ(line, "probe");
    }
}

// The log file named with -L, where another user put a file or a FIFO of
// theirs first in a shared folder: refused before anything is written or
// waited on, and the command is not run.
TEST_F(LegacyEngineTest, ALogFileAnotherUserPlantedIsNeverOpened) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs the super-user to act as another user";
    }
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "cmd\tgetgmt\t0\tThu Dec 27 08:00:00 2026\\n\n"));
    qeltest::TempDir reach("legacy-log", qeltest::TempDir::Base::Tmp);
    ASSERT_TRUE(reach.Valid());
    ASSERT_EQ(chmod(reach.Path().c_str(), 0755), 0);
    const std::string shared = reach.Mkdir("shared");
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(qeltest::RunAsAnotherUser(shared, "umask 0 && : > trace.log && mkfifo t2.log").exitCode, 0);
    for (const char *name : {"trace.log", "t2.log"}) {
        const std::string path = shared + "/" + name;
        qeltest::RunOptions bounded;
        bounded.timeoutMs = 30000;
        qeltest::RunResult r = Run({"-l", "7", "-v", "7", "-L", path, "getqeltime"}, bounded);
        EXPECT_FALSE(r.timedOut) << name;
        EXPECT_EQ(r.exitCode, 255) << name << "\n" << r.out;
        EXPECT_NE(r.out.find("spadm: cannot open log file \"" + path + "\""), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Thu Dec 27"), std::string::npos) << "the command ran: " << r.out;
    }
    EXPECT_EQ(qeltest::ReadFile(shared + "/trace.log"), "");
    // the caller's own log file in the same folder is written
    const std::string mine = shared + "/mine.log";
    qeltest::RunResult r = Run({"-l", "7", "-v", "7", "-L", mine, "getqeltime"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(qeltest::ReadFile(mine).find("toskel log file opened"), std::string::npos);
}

TEST_F(LegacyEngineTest, WrongPasswordFailsDetectionAfterThreeLogins) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3")));
    std::vector<std::string> command = {kBin + "/toskel", "-r", address_, "-u", "root", "-p", "wrong", "getqeltime"};
    qeltest::RunResult r = RunRaw(command);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, kNoController);
    const std::vector<std::string> expected = {"probe", "probe", "login root refused", "login root refused",
                                               "login root refused"};
    EXPECT_EQ(JournalLines(), expected);
}

// A reply that never comes, or trickles in too slowly for its header and
// status to arrive within the read's time-out, is a failed read: three
// attempts, then the read error (never an empty success).
TEST_F(LegacyEngineTest, SilentOrTricklingControllerEndsAfterThreeAttempts) {
    struct SilentCase {
        const char *mode;
        const char *text;
        int exitCode;
        const char *journal;
    };
    const SilentCase cases[] = {
        {"silent-frame-from", "Failed to perform read operation with QEL controller", 9,
         "type=5 cmd \"getgmt \", no reply"},
        {"silent-login-from", "Authentication failed - Invalid user name or password", 15, "silent at login"},
        {"trickle-frame-from", "Failed to perform read operation with QEL controller", 9,
         "type=5 cmd \"getgmt \", trickled"},
    };
    for (const SilentCase &c : cases) {
        ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + c.mode + "\t4\n"));
        qeltest::RunResult r = Run({"getqeltime"});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        // the line is over 75 characters: the two-line form
        EXPECT_EQ(r.out, std::string("toskel getqeltime: ERROR \n") + c.text + "\n");
        std::vector<std::string> lines = JournalLines();
        ASSERT_EQ(lines.size(), 6u) << Journal();
        for (size_t i = 3; i < 6; ++i) {
            const std::string tail = c.journal;
            ASSERT_GE(lines[i].size(), tail.size());
            EXPECT_EQ(lines[i].substr(lines[i].size() - tail.size()), tail);
        }
        // three attempts, each bounded by its reads' time-outs
        EXPECT_LT(r.seconds, 3 * (1 + 30 + 5));
        std::remove(dir_.Sub("journal").c_str());
    }
}

TEST_F(LegacyEngineTest, HandedOverStatusTwentyNeverRunsLocally) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "cmd\tgetsysinfo\t20\tFIELD TOO LONG\\n\n"));
    qeltest::RunResult r = Run({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 20);
    EXPECT_EQ(r.out, "toskel getsysinfo: Firmware: FIELD TOO LONG\n");
}

TEST_F(LegacyEngineTest, RefusalsOfTheCommandsThemselves) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("5") + "obj\t17/7/0\t5\ncmd\tsslcertget\t1\tnot here\n"));
    struct Case {
        std::vector<std::string> words;
        int exitCode;
        std::string out;
    };
    const std::vector<Case> cases = {
        // firmware status 1 of the certificate query ends with 1
        {{"sslcertdownload", "-t", "1"}, 1, "ERROR: SSL certificate download is not supported on the target QEL\n"},
        {{"sslcertdownload", "-t", "3"}, 255, "toskel sslcertdownload: ERROR: invalid certificate type\n"},
        {{"fwupdate", "-p", "-f", "firmimg.bin"},
         255,
         "toskel fwupdate: ERROR: This platform requires \"firmimg.wm1\" filename.\n"},
        {{"fwupdate"}, 255, "toskel fwupdate: ERROR: invalid command line, no options/arguments entered.\n"},
        {{"testtrap", "-i", "17"}, 255, "ERROR: invalid index specified. Index must be 1-16\n"},
        {{"setqel"}, 255, "toskel:ERROR: The setqel command is not available for remote QEL administration.\n"},
        {{"getsensors"}, 255, "ERROR: command is not supported on the target QEL\n"},
        {{"qelreset", "Hard"}, 255, "toskel qelreset: ERROR: invalid reset type, \"Hard\".\n"},
    };
    for (const Case &c : cases) {
        qeltest::RunResult r = Run(c.words);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.out;
        EXPECT_EQ(r.out, c.out);
    }
}

// A file sent to the controller must be a regular file, judged on the opened
// descriptor: a device (endless), a FIFO (an open that blocks) or a folder is
// the command's file error before anything is sent.
TEST_F(LegacyEngineTest, UploadsTakeOnlyRegularFiles) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("5") + "obj\t17/7/0\t5\ncmd\tsslcertdownload\t0\tdone\\n\n"));
    const std::string fifo = dir_.Sub("fifo"), images = dir_.Mkdir("images"), fifos = dir_.Mkdir("fifos");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((fifos + "/firmimg.wm1").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (images + "/firmimg.wm1").c_str()), 0);
    struct Case {
        std::vector<std::string> words;
        std::string out;
    };
    const std::string cert = "toskel sslcertupload: ERROR: cannot open ssl certificate file ";
    const std::string image = "toskel fwupdate: ERROR: cannot open FW update image file ";
    const std::vector<Case> cases = {
        {{"sslcertupload", "-t", "1", "-f", "/dev/zero"}, cert + "\"/dev/zero\"\n"},
        {{"sslcertupload", "-t", "1", "-f", fifo}, cert + "\"" + fifo + "\"\n"},
        {{"sslcertupload", "-t", "1", "-f", images}, cert + "\"" + images + "\"\n"},
        {{"fwupdate", "-p", "-d", images}, image + "\"" + images + "/firmimg.wm1\"\n"},
        {{"fwupdate", "-p", "-u", "-f", fifos + "/firmimg.wm1"}, image + "\"" + fifos + "/firmimg.wm1\"\n"},
    };
    for (const Case &c : cases) {
        qeltest::RunResult r = Run(c.words, [] {
            qeltest::RunOptions o;
            o.timeoutMs = 20000;
            return o;
        }());
        EXPECT_EQ(r.exitCode, 255) << c.words[0] << r.out;
        EXPECT_EQ(r.out, c.out);
    }
    // nothing went to the controller but the detection and the platform
    // reads: no FTP objects, no file transfer, no command
    for (const std::string &line : JournalLines()) {
        EXPECT_TRUE(line == "probe" || line.find(" get 1/2/0") != std::string::npos ||
                    line.find(" get 17/7/0") != std::string::npos)
            << line;
    }
}

TEST_F(LegacyEngineTest, VersionAnswerWithoutAnEqualsSign) {
    ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("3") + "cmd\tw3debug propget FIRMWARE_REVISION\t0\t3.20\\n\n"));
    qeltest::RunResult r = Run({"serveraction", "powerdown"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "ERROR: Could not return target firmware version.\n"
                     "toskel serveraction: ERROR: This command requires firmware version >= 2.0\n");
    EXPECT_EQ(Journal().find("powerdown"), std::string::npos);
}

} // namespace
} // namespace legacytest
