// Whole runs of pondra against the emulated controller on 127.0.0.1.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "qeltest/certs.h"
#include "qeltest/files.h"
#include "qeltest/process.h"
#include "test_util.h"

using namespace pondra_test;

namespace {

// Created once for the suite and shared by its tests; the images, in contrast, are written anew
// for each test.
qeltest::TempDir *certDir = nullptr;
qeltest::TestCerts *certs = nullptr;

struct Outcome {
    std::string out; // pondra's standard output and error
    // Stays -1 when the run never got as far as starting pondra.
    int rc = -1;     // pondra's exit status
    std::string emu; // the emulator's log
    int emuRc = -1;
};

// Starts `args` (its first word found on PATH) in the background with this
// process's environment and `env`, standard output and error into `outFile`
// and standard input from `inFile`.
void spawn(qeltest::Background &process, const std::vector<std::string> &args, const std::string &outFile,
           const std::vector<std::string> &env, const std::string &inFile = "/dev/null") {
    // With sh -c, the word after the script becomes $0 and the rest become "$@", so the input file
    // travels as $0 and needs no quoting. exec replaces the shell, so the process id belongs to
    // the started program and signals reach it directly.
    std::vector<std::string> command{"/bin/sh", "-c", "exec \"$@\" <\"$0\"", inFile};
    command.insert(command.end(), args.begin(), args.end());
    process.Start(command, qeltest::EnvironmentWith(env), outFile);
}

struct Scenario {
    Scenario(std::vector<std::string> emu, std::vector<std::string> args, bool interrupt = false,
             std::string speed = "", std::string h = "127.0.0.1")
        : emuArgs(std::move(emu)), pondraArgs(std::move(args)), sendInterrupt(interrupt), speedUp(std::move(speed)),
          host(std::move(h)) {}
    std::vector<std::string> emuArgs;
    std::vector<std::string> pondraArgs; // after -r host:port
    // Without interruptAfter the signal waits for the word "identical" in the emulator's log.
    bool sendInterrupt;                  // Ctrl-C once the medium was read
    std::string speedUp;                 // faketime speed-up for pondra, e.g. "x20"
    std::string host;
    // When set, pondra gets no -r and reads the address from here, so the text must contain {WEB}.
    std::string input; // standard input; "{WEB}" stands for the web port
    // With sendInterrupt: Ctrl-C once pondra has printed this instead of once the medium was read.
    std::string interruptAfter;
};

// The process that runs pondra: `launched` itself, or its child when the time library started it.
pid_t pondraProcess(pid_t launched, bool underTimeLibrary) {
    // The shell was replaced by pondra through exec, so the launched id is already the right one.
    if (!underTimeLibrary)
        return launched;
    const std::string p = std::to_string(launched);
    pid_t child = 0;
    // For the main thread the task id equals the process id. The file lists child ids separated by
    // spaces and the first is taken; an empty file leaves 0, which the caller checks for.
    std::istringstream(qeltest::ReadFile("/proc/" + p + "/task/" + p + "/children")) >> child;
    return child;
}

// Runs pondra and the emulator as separate processes and judges them by exit status and output.
// The certificates last for the whole suite, while the temporary directory and the two images
// belong to a single test.
class PondraE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!certs) {
            certDir = new qeltest::TempDir("pondra-certs");
            certs = new qeltest::TestCerts;
            std::string error;
            ASSERT_TRUE(qeltest::MakeTestCerts(certDir->Path(), certs, &error)) << error;
        }
    }
    static void TearDownTestSuite() {
        delete certs;
        certs = nullptr;
        delete certDir;
        certDir = nullptr;
    }
    void SetUp() override {
        // 300 CD blocks of 2048 bytes. The second argument differs from the floppy's.
        iso = pattern(300 * 2048 + 0, 11);
        writeFile(dir.Sub("cd.iso"), iso);
        floppy = pattern(2880 * 512, 12);
        // Writes the parts of a boot sector that give the geometry over the pattern: a jump
        // opcode, 18 sectors per track at offset 24 and 2 heads at offset 26, both little-endian.
        // With 2880 sectors that makes 2880 / 18 / 2 = 80 cylinders.
        floppy[0] = 0xEB;
        floppy[24] = 18;
        floppy[25] = 0;
        floppy[26] = 2;
        floppy[27] = 0;
        writeFile(dir.Sub("fd.img"), floppy);
    }

    // Starts the emulator, waits until it has published its ports, starts pondra against the web
    // port, interrupts it if asked, and collects both logs and exit statuses. It can be called
    // several times in a test.
    Outcome run(const Scenario &s) {
        Outcome r;
        // The number goes into the names of the files of this run, so an earlier run in the same
        // test cannot supply its text.
        ++runs;
        const std::string tag = std::to_string(runs);
        std::string ports = dir.Sub("ports" + tag);
        // A port file left behind would end the wait below with the wrong ports.
        unlink(ports.c_str());
        std::vector<std::string> emu{std::string(QEL_BIN_DIR) + "/vmedia_emu",
                                     "--cert",
                                     certs->serverCert(),
                                     "--key",
                                     certs->serverKey(),
                                     "--port-file",
                                     ports,
                                     "--timeout-ms",
                                     "20000"};
        // Appended after the defaults, so a scenario can give --cert and --key a second time to
        // replace them.
        emu.insert(emu.end(), s.emuArgs.begin(), s.emuArgs.end());
        qeltest::Background emulator;
        spawn(emulator, emu, dir.Sub("emu.log" + tag), {});
        std::string line;
        // Up to 500 waits of 10 ms, about 5 seconds in all.
        for (int i = 0; i < 500 && line.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            line = qeltest::ReadFile(ports);
        }
        int web = 0, wesp = 0;
        // The file holds the web port and then the Wesp port. An empty line leaves web at 0, which
        // is reported as a failed start.
        std::istringstream(line) >> web >> wesp;
        if (web <= 0) { // pondra is not run against a port nobody published
            ADD_FAILURE() << "emulator did not start: " << qeltest::ReadFile(dir.Sub("emu.log" + tag));
            return r;
        }
        std::vector<std::string> args;
        // Offset zero plus a factor: under "+0 x20" pondra's clock runs twenty times as fast,
        // while the emulator keeps real time.
        if (!s.speedUp.empty())
            args = {"faketime", "-f", "+0 " + s.speedUp};
        args.push_back(std::string(QEL_BIN_DIR) + "/pondra");
        std::string input = s.input;
        if (input.empty()) {
            args.push_back("-r");
            args.push_back(s.host + ":" + std::to_string(web));
        } else {
            // 5 is the length of "{WEB}". If the mark is absent, find returns npos and replace
            // throws.
            input.replace(input.find("{WEB}"), 5, std::to_string(web));
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // pondra opens it.
        std::ofstream(dir.Sub("stdin" + tag)) << input;
        args.insert(args.end(), s.pondraArgs.begin(), s.pondraArgs.end());
        // Makes the test authority the one OpenSSL trusts by default; the directory variable
        // points to a place without certificates, which keeps the machine's own authorities out.
        std::vector<std::string> env{"SSL_CERT_FILE=" + certs->ca(), "SSL_CERT_DIR=" + dir.Path(),
                                     "PONDRA_SSL_ERROR_LOG=" + dir.Sub("sslError.log")};
        // The time library is preloaded ahead of a sanitizer runtime; let the sanitizer accept that.
        if (!s.speedUp.empty())
            env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
        qeltest::Background client;
        spawn(client, args, dir.Sub("pondra.out" + tag), env, dir.Sub("stdin" + tag));
        if (s.sendInterrupt) {
            if (!s.interruptAfter.empty()) {
                EXPECT_TRUE(client.WaitForOutput(s.interruptAfter, 20000)) << "never printed: " << s.interruptAfter;
            } else {
                // Up to 1000 waits of 20 ms, about 20 seconds. The loop ends without a failure of
                // its own; the checks on the exit status and the output then decide.
                for (int i = 0;
                     i < 1000 && qeltest::ReadFile(dir.Sub("emu.log" + tag)).find("identical") == std::string::npos;
                     ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            // Under faketime pondra is a child of the launched process, and the signal has to go
            // to the child.
            pid_t target = pondraProcess(client.Pid(), !s.speedUp.empty());
            EXPECT_GT(target, 0) << "pondra's process not found";
            // The check matters: kill with 0 would signal the whole process group, this test
            // included.
            if (target > 0)
                kill(target, SIGINT);
        }
        // Both have to end before their output is read, or the text could be incomplete.
        r.rc = client.Wait(60000);
        r.emuRc = emulator.Wait(30000);
        r.out = qeltest::ReadFile(dir.Sub("pondra.out" + tag));
        r.emu = qeltest::ReadFile(dir.Sub("emu.log" + tag));
        return r;
    }

    // The same name and password that the emulator's help lists as its defaults.
    std::vector<std::string> login() const { return {"-u", "root", "-p", "secret"}; }
    // Works on a copy of its first argument, so the caller's list is unchanged.
    std::vector<std::string> with(std::vector<std::string> a, std::initializer_list<std::string> more) const {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }

    TempDir dir;
    Bytes iso, floppy;
    int runs = 0;
};

// Has no closing semicolon, so a caller can stream more text after it. Both arguments appear more
// than once and should be free of side effects.
#define EXPECT_HAS(text, part)                                                                                         \
    EXPECT_NE((text).find(part), std::string::npos) << "missing: " << (part) << "\n" << (text)

TEST_F(PondraE2E, CdImageOverTls) {
    Outcome r =
        run({{"--cd-image", dir.Sub("cd.iso"), "--edge", "--unknown-packet", "--read-n", "100", "--read-m", "7"},
             with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;
    // No --grant is given, so the emulator uses its default of 4, which matches the offer.
    EXPECT_HAS(r.emu, "Wesp offer 4 grant 4");
    EXPECT_HAS(r.out, "Connecting to server....  Connecting to 127.0.0.1\n");
    EXPECT_HAS(r.out, " Login success.");
    EXPECT_HAS(r.out, "\nMapping " + dir.Sub("cd.iso") + " to Remote Device[0] as Read Only. Success.\n");
    // The expected text fixes the order at the end: the medium is released, then the summary is
    // printed, then the program terminates.
    EXPECT_HAS(r.out, "\n" + dir.Sub("cd.iso") + " Released.\nAll Virtual Media Released.\nTerminating.\n");
}

TEST_F(PondraE2E, FloppyAndCdWithWritesOverPlainAfterGrantZero) {
    // The disk list makes the remote drives 0, 1 and 2 of types 3, 4 and 2. The floppy goes to
    // drive 1 and the CD to drive 2, so a drive is chosen by its type and not by its position. The
    // first offer is granted 0, and the second try offers 1.
    Outcome r =
        run({{"--cd-image", dir.Sub("cd.iso"), "--fd-image", dir.Sub("fd.img"), "--fd-chs", "80,2,18", "--write",
              "--disks", "3,4,2", "--grant", "0", "--grant2", "1", "--random-len", "16", "--split-http"},
             with(login(), {"-f", dir.Sub("fd.img"), "-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;
    EXPECT_HAS(r.emu, "Wesp offer 1 grant 1");
    EXPECT_HAS(r.out, "to Remote Device[1] as Read/Write. Success.");
    EXPECT_HAS(r.out, "to Remote Device[2] as Read Only. Success.");
    EXPECT_HAS(r.out, "All Virtual Media Released.");
    Bytes now = readFile(dir.Sub("fd.img"));
    // Also guards the indexing below, which reaches into the last block.
    ASSERT_EQ(now.size(), floppy.size());
    for (uint32_t blk : {3u, 2879u}) {
        // Byte i of a written block is (blk * 7 + i) mod 256. Block 3 starts with 21 and block
        // 2879, the last on the disk, with 20153 mod 256 = 185. Writes must therefore land at the
        // right offset right up to the end of the image.
        for (uint32_t i = 0; i < 512; ++i)
            ASSERT_EQ(now[blk * 512 + i], uint8_t((blk * 7 + i) & 0xFF)) << blk;
    }
    // Blocks 0 to 2, just before the first write, must be unchanged.
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 3 * 512), Bytes(floppy.begin(), floppy.begin() + 3 * 512));
}

TEST_F(PondraE2E, NewPortAndNameCheckedCertificate) {
    // Uses the name localhost and not the address, so the certificate has to match a host name.
    Outcome r = run({{"--cd-image", dir.Sub("cd.iso"), "--new-port", "--random-len", "0"},
                     with(login(), {"-c", dir.Sub("cd.iso")}),
                     false,
                     "",
                     "localhost"});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;
    EXPECT_HAS(r.out, "       connecting to localhost\n  Connected\n");
}

TEST_F(PondraE2E, PlainGrantToTlsOfferIsRetriedAsPlain) {
    // The first offer is answered with 1. That must not end the run: pondra tries again, and
    // --grant2 answers the second request.
    Outcome r = run(
        {{"--cd-image", dir.Sub("cd.iso"), "--grant", "1", "--grant2", "1"}, with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;
}

TEST_F(PondraE2E, Refusals) {
    // The exit status repeats the controller's status code: 8, 1, 3 or 5. A wrong password gives
    // 254, and a connection that is not granted gives 1. Codes 8 and 1 have messages of their own,
    // while the others share the general login text.
    const struct {
        const char *what;
        std::vector<std::string> emu;
        int rc;
        const char *text;
    } cases[] = {
        {"in use",
         {"--login-status", "8", "--expect-maps", "0"},
         8,
         " Virtual Media redirection is already in use by another user."},
        {"unsupported", {"--login-status", "1", "--expect-maps", "0"}, 1, " NOTE:"},
        {"other login status",
         {"--login-status", "3", "--expect-maps", "0"},
         3,
         " Login failed : Check your user name"},
        {"pre-login status", {"--prelogin-status", "5"}, 5, " Login failed : Check your user name"},
        {"wrong password", {"--password", "other"}, 254, " Login failed : Check your user name"},
        {"no grant", {"--grant", "0"}, 1, "Error: Connection failed.\n"},
    };
    for (const auto &c : cases) {
        Outcome r = run({c.emu, with(login(), {"-c", dir.Sub("cd.iso")})});
        EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.out;
        EXPECT_EQ(r.emuRc, 0) << c.what << "\n" << r.emu;
        EXPECT_HAS(r.out, c.text);
    }
}

TEST_F(PondraE2E, BadCertificates) {
    // A self-signed certificate on the web port stops the run with a security alert.
    Outcome r = run({{"--expect-web-tls-fail", "--cert", certs->selfCert(), "--key", certs->selfKey()},
                     with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_HAS(r.out, "Security Alert: Certificate is invalid - ");
    EXPECT_HAS(r.out, "Pondra not continuing execution.");
    EXPECT_EQ(r.emuRc, 0) << r.emu;

    // Here the web port is in order and only the later KLEP connection shows the self-signed
    // certificate, so the run gets past the first check and ends with the general connection
    // error.
    r = run({{"--expect-klep-tls-fail", "--klep-cert", certs->selfCert(), "--klep-key", certs->selfKey()},
             with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_HAS(r.out, "Error: Connection failed.\n");
    EXPECT_EQ(r.emuRc, 0) << r.emu;

    // A certificate of a trusted CA that names another host.
    for (const char *host : {"127.0.0.1", "localhost"}) {
        // Run once by address and once by name, since the two are matched against different
        // entries of a certificate.
        r = run({{"--expect-web-tls-fail", "--cert", certs->otherCert(), "--key", certs->otherKey()},
                 with(login(), {"-c", dir.Sub("cd.iso")}),
                 false,
                 "",
                 host});
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_HAS(r.out, "Security Alert: Certificate is invalid - ");
        EXPECT_EQ(r.emuRc, 0) << r.emu;
    }
}

TEST_F(PondraE2E, ControllerEndsOrUnmaps) {
    // The controller closes the connection in mid-session. The error is printed, yet the status is
    // 0.
    Outcome r = run({{"--cd-image", dir.Sub("cd.iso"), "--close-mid"}, with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_HAS(r.out, "Error: Socket Closed by peer.\n");
    EXPECT_EQ(r.emuRc, 0) << r.emu;

    // Device status 8 makes pondra unmap the medium, so both the notice and the closed connection
    // must appear.
    r = run({{"--cd-image", dir.Sub("cd.iso"), "--device-status", "8"}, with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_HAS(r.out, "  Attempting to unmap device due to errors.");
    EXPECT_HAS(r.out, "Error: Socket Closed by peer.\n");
    EXPECT_EQ(r.emuRc, 0) << r.emu;

    // Status 5 is held to a normal end of both programs, with no message required.
    r = run({{"--cd-image", dir.Sub("cd.iso"), "--device-status", "5"}, with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;
}

TEST_F(PondraE2E, MalformedControllerPackets) {
    // A bad length inside a running session is reported, but the exit status is 0; the malformed
    // reply below comes during set-up and gives 1, with a different text.
    Outcome r = run({{"--cd-image", dir.Sub("cd.iso"), "--bad-packet"}, with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_HAS(r.out, "Error: Protocol error, bad KLEP packet length.\n");
    EXPECT_EQ(r.emuRc, 0) << r.emu;

    r = run({{"--wesp-short"}, with(login(), {"-c", dir.Sub("cd.iso")})});
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_HAS(r.out, "Error: Protocol error, bad packet length.\n");
    EXPECT_EQ(r.emuRc, 0) << r.emu;
}

// After a good pre-login, a Wesp port that takes the request and never answers: the set-up's
// deadline of 30 s (run twenty times faster by the time library) ends the run as a failed read of
// the reply.
TEST_F(PondraE2E, SilentWespPortEndsTheRun) {
    // At twenty times the speed the 30 seconds pass in about 1.5 seconds of real time, well within
    // the 60 seconds that run() allows.
    Outcome r = run({{"--wesp-silent"}, with(login(), {"-c", dir.Sub("cd.iso")}), false, "x20"});
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_HAS(r.out, "Error: Protocol error, bad packet signature.\n");
    EXPECT_EQ(r.emuRc, 0) << r.emu;
}

TEST_F(PondraE2E, InterruptEndsCleanly) {
    // The signal is sent once the emulator has logged that the medium read back identical, so this
    // covers an interrupt with a drive mapped.
    Outcome r = run({{"--cd-image", dir.Sub("cd.iso"), "--hold"}, with(login(), {"-c", dir.Sub("cd.iso")}), true});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_HAS(r.out, "\nTerminating");
    EXPECT_EQ(r.emuRc, 0) << r.emu;
}

TEST_F(PondraE2E, HeartbeatsAndNoFreeDisk) {
    // The waits take a minute in real time; the time library runs them faster.
    if (system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "faketime is not installed";
    // At ten times the speed a minute of waiting takes about six seconds.
    Outcome r = run({{"--cd-image", dir.Sub("cd.iso"), "--min-heartbeats", "2"},
                     with(login(), {"-c", dir.Sub("cd.iso")}),
                     false,
                     "x10"});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;

    // A drive of the right type exists, but its status is 1, so it does not count as free and
    // nothing may be mapped.
    r = run({{"--disks", "2", "--disk-status", "1", "--expect-maps", "0"},
             with(login(), {"-c", dir.Sub("cd.iso")}),
             false,
             "x20"});
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_HAS(r.out,
               "...\nEither Virtual Media is detached or\nVirtual Media redirection for the selected virtual disk "
               "drive is already in use.\n");
    // dots: "server....", the address, "success.", four waits, "in use."
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '.'), 4 + 3 + 1 + 4 + 1) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;
}

// The status of a run whose wait loop ends: 1 when it ended by itself while a requested medium was
// never mapped, 0 when every requested medium was mapped or the user stopped it. The waits run
// faster under the time library.
TEST_F(PondraE2E, EndOfTheWaitLoop) {
    // The cases are timed by the sped-up clock, so without the tool the test is skipped.
    if (system("command -v faketime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "faketime is not installed";
    const std::string fd = dir.Sub("fd.img"), cd = dir.Sub("cd.iso");
    const std::string report = "\nEither Virtual Media is detached or\nVirtual Media redirection for the selected "
                               "virtual disk drive is already in use.\n";
    // Floppies need a drive of type 4 and CDs one of type 2, so "--disks 2" leaves -f without a
    // match. One unmapped medium is enough for status 1, even when the other was mapped and
    // released. Cutting the login answer after 0 or 12 bytes ends it before the header or right
    // after it. The Ctrl-C case uses x5 and not x20, which leaves more real time for the signal to
    // arrive before the waits run out.
    const struct {
        const char *what;
        std::vector<std::string> emu, media;
        const char *interruptAfter; // Ctrl-C once pondra printed this; null for none
        const char *speedUp;
        int rc;
        // Texts that must and must not appear; the second list shows which stage was not reached.
        std::vector<std::string> has, hasNot;
    } cases[] = {
        {"no free drive of the kind",
         {"--disks", "2", "--expect-maps", "0"},
         {"-f", fd},
         nullptr,
         "x20",
         1,
         {" Login success.", report},
         {"Terminating"}},
        {"floppy mapped and released, no drive for the CD",
         {"--fd-image", fd, "--disks", "4", "--expect-maps", "1"},
         {"-f", fd, "-c", cd},
         nullptr,
         "x20",
         1,
         {"to Remote Device[0] as Read/Write. Success.", "All Virtual Media Released."},
         {}},
        {"connection closed before the login answer",
         {"--cut-login", "0"},
         {"-f", fd},
         nullptr,
         "x20",
         1,
         {"Error: Socket Closed by peer.\n"},
         {" Login success."}},
        {"connection closed after the login answer's header",
         {"--cut-login", "12"},
         {"-f", fd},
         nullptr,
         "x20",
         1,
         {"Error: Socket Closed by peer.\n"},
         {" Login success."}},
        {"floppy mapped, then the controller closes",
         {"--fd-image", fd, "--disks", "4", "--close-mid"},
         {"-f", fd},
         nullptr,
         "x20",
         0,
         {"to Remote Device[0] as Read/Write. Success.", "Error: Socket Closed by peer.\n"},
         {}},
        {"Ctrl-C while waiting for a free drive",
         {"--disks", "2", "--expect-maps", "0"},
         {"-f", fd},
         " Login success.",
         "x5",
         0,
         {"\nTerminating"},
         {"Either Virtual Media"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = login();
        args.insert(args.end(), c.media.begin(), c.media.end());
        // A text to wait for also switches the interrupt on; a null pointer means the run has to
        // end by itself.
        Scenario sc(c.emu, args, c.interruptAfter != nullptr, c.speedUp);
        if (c.interruptAfter)
            sc.interruptAfter = c.interruptAfter;
        Outcome r = run(sc);
        EXPECT_EQ(r.rc, c.rc) << c.what << "\n" << r.out;
        EXPECT_EQ(r.emuRc, 0) << c.what << "\n" << r.emu;
        for (const auto &text : c.has)
            EXPECT_HAS(r.out, text) << c.what;
        for (const auto &text : c.hasNot)
            EXPECT_EQ(r.out.find(text), std::string::npos) << c.what << ": unexpected " << text << "\n" << r.out;
    }
}

TEST_F(PondraE2E, InteractiveEntry) {
    Scenario sc({"--cd-image", dir.Sub("cd.iso")}, {"-i"});
    // The lines answer the prompts in order. "x" is refused at the first menu and "1" accepted,
    // then come address, user and password; "7" is refused at the media menu, "2" picks CD/DVD,
    // and the last line is its path. A refused entry must repeat the question and not end the
    // program, or the later answers would go to the wrong prompts.
    sc.input = "x\n1\n127.0.0.1:{WEB}\nroot\nsecret\n7\n2\n" + dir.Sub("cd.iso") + "\n";
    Outcome r = run(sc);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.emuRc, 0) << r.emu;
    EXPECT_HAS(r.out, "Enter the choice: Invalid choice.\n\nPlease select a choice:\n");
    EXPECT_HAS(r.out, "4. Quit\nEnter the media: Invalid choice.\n");
    EXPECT_HAS(r.out, "\nCD/DVD path: ");
    EXPECT_HAS(r.out, "All Virtual Media Released.");

    const std::string quit = dir.Sub("quit.txt");
    std::ofstream(quit) << "2\n";
    qeltest::Background client;
    // Choice 2 at the first menu quits with status 0. No emulator is needed, so this goes through
    // spawn and not run().
    spawn(client, {std::string(QEL_BIN_DIR) + "/pondra", "-i"}, dir.Sub("quit.out"), {}, quit);
    EXPECT_EQ(client.Wait(20000), 0);
}

TEST_F(PondraE2E, CommandLineRefusals) {
    // Covers an unknown option, an image of the wrong kind for -f and for -c, a file that cannot
    // be opened, no medium at all, and -u followed directly by another switch, which leaves it
    // without a value. Help exits with 0.
    const struct {
        std::vector<std::string> args;
        int rc;
        const char *text;
    } cases[] = {
        {{"-x"}, 1, "Un-supported options -x provided.\n"},
        {{"-u", "root", "-p", "pw", "-f", "disk.iso"}, 1, ": iso images not allowed.\n"},
        {{"-u", "root", "-p", "pw", "-c", "cd.bin"}, 1, "floppy image not allowed.\n"},
        {{"-u", "root", "-p", "pw", "-c", "/nonexistent/cd.iso"},
         1,
         "Error: cannot open local device/image for parameter -c"},
        {{"-u", "root", "-p", "pw"}, 1, "Error: -f or -c required in command line!\n"},
        {{"-u", "-p", "pw", "-c", "x.iso"}, 1, "Error: Pelmo user name required\n"},
        {{"-v", "-h"}, 0, "Options:\n"},
    };
    for (const auto &c : cases) {
        // No emulator is started for these cases, so the expected message has to come from
        // checking the arguments, not from a server's answer.
        std::vector<std::string> args{std::string(QEL_BIN_DIR) + "/pondra", "-r", "127.0.0.1:1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The cases share one output file; text left from the case before could otherwise satisfy
        // the check.
        unlink(dir.Sub("cl.out").c_str());
        qeltest::Background client;
        spawn(client, args, dir.Sub("cl.out"), {});
        EXPECT_EQ(client.Wait(20000), c.rc) << c.args[0];
        EXPECT_HAS(qeltest::ReadFile(dir.Sub("cl.out")), c.text);
    }
}

// The emulator's own help: every option with its default, on standard output, status 0.
TEST(PondraEmulator, HelpListsOptionsWithDefaults) {
    TempDir dir;
    qeltest::Background emulator;
    spawn(emulator, {std::string(QEL_BIN_DIR) + "/vmedia_emu", "--help"}, dir.Sub("help.out"), {});
    EXPECT_EQ(emulator.Wait(20000), 0);
    std::istringstream help(qeltest::ReadFile(dir.Sub("help.out")));
    std::vector<std::string> lines;
    for (std::string l; std::getline(help, l);)
        lines.push_back(l);
    // Among these are defaults that the runs above rely on by leaving the option out: the user
    // root with password secret, and grant 4.
    const struct {
        const char *option, *text;
    } want[] = {
        {"--port-file FILE", "\"WEB WESP\""},
        {"--user U --password P", "(default: root / secret)"},
        {"--temp-user U", "(default: vmuser / tmp-Pass1)"},
        {"--cd-image F", "(default: none)"},
        {"--fd-image F", "(default: none)"},
        {"--klep-cert PEM", "(default: --cert / --key)"},
        {"--grant N", "(default: 4)"},
        {"--read-n N --read-m M", "(default: 64 / 16)"},
        {"--timeout-ms MS", "(default: 30000)"},
        {"--cut-login BYTES", "(default: off)"},
        {"--help", "this text"},
    };
    for (const auto &w : want) {
        bool found = false;
        // Option and default must stand on the same line; finding them on two different lines does
        // not count.
        for (const auto &l : lines)
            found = found || (l.find(w.option) != std::string::npos && l.find(w.text) != std::string::npos);
        EXPECT_TRUE(found) << w.option << " " << w.text;
    }
}

} // namespace
