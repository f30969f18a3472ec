// trevin end to end against the emulated controller: web login through wget, redirection of images over plain
// TCP and TLS, the stop menu, the eject watcher, the certificate prompt and the interactive dialogue (tmux).
#include "qeltest/process.h"
#include "test_util.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

using namespace tt;
using namespace std::chrono_literals;

namespace {

// Both programs are started by full path from the build's binary folder, since execv does not
// search PATH.
const std::string kTrevin = std::string(QEL_BIN_DIR) + "/trevin";
const std::string kEmu = std::string(QEL_BIN_DIR) + "/trevin_emu";

// Makes a real connection to the loopback address and drops it at once, so the listening program
// sees a client that sends nothing.
bool PortOpen(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Starts argv[0] with standard output in outFile and standard error in outFile.err, both emptied
// first. A stdinFd of -1 leaves the parent's standard input in place. The caller owns the returned
// pid and has to reap it, normally through WaitFor.
pid_t Spawn(const std::vector<std::string> &argv, int stdinFd, const std::string &outFile,
            const std::vector<std::string> &env = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        if (stdinFd >= 0)
            dup2(stdinFd, 0);
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        int err = open((outFile + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        // putenv keeps the pointer it is given, hence the copy. This happens after fork, so the
        // test process keeps its own environment.
        for (const auto &e : env)
            putenv(strdup(e.c_str()));
        std::vector<char *> args;
        for (const auto &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process; 127 is the shell's status for a command that cannot be run.
        _exit(127);
    }
    return pid;
}

// Exit status, or -1 after the time-out (the process is then killed).
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        // Death by a signal is reported the way a shell does it, 128 plus the number: SIGTERM (15)
        // gives 143. That keeps it apart from -1, which stands for the time-out.
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    // SIGKILL cannot be caught, so the blocking waitpid that follows returns and leaves no zombie
    // behind.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Rereads the whole file every 50 ms until the text turns up. The text may be found before the
// rest of its line is written, so callers that parse a line should wait for something at its end.
bool WaitForText(const std::string &file, const std::string &text, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadText(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Fixture for the tests that need a controller. Each test gets its own folder, disc images and
// emulator process; trevin's output, the emulator's results and its log all land in that folder
// and are read back for the checks.
class Controller : public testing::Test {
protected:
    // Shared by the tests of one suite. Derived fixtures use the same pointer, which works because
    // suites run one after another and each one creates and deletes its own object.
    static inline Certs *certs;
    static void SetUpTestSuite() {
        // Writing to a pipe whose reader has exited then fails with an error instead of killing
        // the test process. Spawned programs inherit the ignored signal.
        signal(SIGPIPE, SIG_IGN);
        certs = new Certs();
        ASSERT_TRUE(certs->ok) << certs->error;
    }
    static void TearDownTestSuite() { delete certs; }

    // Has to stay the first member: the image paths below are built from it, and members are
    // initialised in order of declaration.
    TempDir dir;
    // 0 until StartEmu or the test itself reads the real numbers from the emulator.
    int webPort = 0, cdPort = 0, securePort = 0;
    pid_t emu = -1;
    std::string iso = dir / "cd.iso", floppy = dir / "fd.img";
    // Kept in memory as well, so that a test can tell whether the image file was changed through
    // the redirection.
    std::vector<uint8_t> floppyData = MakeFloppy(5);

    void SetUp() override {
        WriteFile(iso, MakeIso(700, 9));
        WriteFile(floppy, floppyData);
    }
    void TearDown() override {
        // The guard matters because kill with pid -1 would signal every process this user may
        // signal. -1 is the value when no emulator was started or fork failed.
        if (emu > 0) {
            kill(emu, SIGTERM);
            WaitFor(emu, 5s);
        }
    }
    // The ASSERT macros leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE;
    // otherwise the test would go on without an emulator.
    void StartEmu(std::vector<std::string> extra, bool secure = false) {
        // every port is the emulator's pick (0), read back from its ready line
        std::vector<std::string> argv = {kEmu,
                                         "--web-port",
                                         "0",
                                         "--cert",
                                         certs->files.serverCert(),
                                         "--key",
                                         certs->files.serverKey(),
                                         "--cd-port",
                                         "0",
                                         "--iso",
                                         iso,
                                         "--floppy",
                                         floppy,
                                         "--result",
                                         dir / "result.txt",
                                         "--log",
                                         dir / "log.txt"};
        if (secure) {
            argv.push_back("--secure-port");
            argv.push_back("0");
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        unlink((dir / "emu.out.err").c_str()); // no ready line of an earlier emulator
        emu = Spawn(argv, -1, dir / "emu.out");
        ASSERT_TRUE(WaitForText(dir / "emu.out.err", "emu: ready", 10s)) << ReadText(dir / "emu.out.err");
        const std::string err = ReadText(dir / "emu.out.err");
        // All three numbers have to be present even when no secure port was asked for. The line is
        // searched for because other messages may come before it.
        ASSERT_EQ(sscanf(err.c_str() + err.find("emu: ready"), "emu: ready (web port %d, cd port %d, secure port %d)",
                         &webPort, &cdPort, &securePort),
                  3)
            << err;
        // Only the web port is probed, since a connection to a redirection port would be recorded
        // as a session.
        ASSERT_TRUE(PortOpen(webPort));
    }
    std::vector<std::string> Login(std::vector<std::string> media, bool withCa = true) {
        std::vector<std::string> argv = {kTrevin, "-r",     "127.0.0.1:" + std::to_string(webPort), "-u", "root",
                                         "-p",    "vmedia1"};
        if (withCa) {
            argv.push_back("-S");
            argv.push_back(certs->files.ca());
        }
        argv.insert(argv.end(), media.begin(), media.end());
        return argv;
    }
    // Runs trevin with its standard input at end of input; exit status.
    int RunTrevin(const std::vector<std::string> &argv, std::chrono::milliseconds limit = 60s,
                  const std::vector<std::string> &env = {}) {
        // A prompt or menu reading from /dev/null gets end of input at once, so a run cannot hang
        // waiting for a key.
        int devnull = open("/dev/null", O_RDONLY);
        std::vector<std::string> fullEnv = env;
        // Temporary files go to a folder of this test alone, which NoLoginFilesLeft can then
        // inspect. On a second run in the same test the folder already exists and the failing
        // mkdir does no harm.
        mkdir((dir / "tmp").c_str(), 0700);
        fullEnv.push_back("TMPDIR=" + (dir / "tmp"));
        pid_t p = Spawn(argv, devnull, dir / "out.txt", fullEnv);
        close(devnull);
        return WaitFor(p, limit);
    }
    std::string Out() { return ReadText(dir / "out.txt"); }
    // The private folder of the login replies is gone after every run.
    bool NoLoginFilesLeft() {
        // A folder that does not exist counts as empty. The error code overloads report problems
        // without throwing out of the test.
        std::error_code ec;
        return !std::filesystem::exists(dir / "tmp", ec) || std::filesystem::is_empty(dir / "tmp", ec);
    }
    std::string Results() { return ReadText(dir / "result.txt"); }
    std::string Log() { return ReadText(dir / "log.txt"); }
};

// Needs no running controller; the fixture supplies only the folder. The entries are searched as
// plain substrings of the help text, so their spacing has to match it exactly.
TEST_F(Controller, EmulatorHelpListsEveryOptionWithItsDefault) {
    EXPECT_EQ(WaitFor(Spawn({kEmu, "--help"}, -1, dir / "help.txt"), 10s), 0);
    std::string help = ReadText(dir / "help.txt");
    for (const char *opt :
         {"--port N",         "--web-port",        "--port-file FILE", "--cd-port P",  "--secure-port P",
          "--no-offer-plain", "--no-offer-secure", "--cert FILE",      "--key FILE",   "--media-cert",
          "--media-key",      "--user NAME",       "--password TEXT",  "--cookie",     "--token",
          "--auth-status",    "--auth-client",     "--create-page",    "--token-page", "--vmedia-page",
          "--iso FILE",       "--floppy FILE",     "--skip-compare",   "--no-eject",   "--delay-ms",
          "--exit-after",     "--result FILE",     "--log FILE",       "--timing",     "--help"})
        EXPECT_NE(help.find(opt), std::string::npos) << opt;
    for (const char *dflt :
         {"default root", "default vmedia1", "0 picks a free one", "default none; 0 picks a free pair",
          "default c0ffee1234567890", "default TOKEN0123456789A", "default 1, accepted"})
        EXPECT_NE(help.find(dflt), std::string::npos) << dflt;
    // An unknown option ends with status 2 and the usage text on standard error, whereas --help
    // ends with 0 and writes to standard output.
    EXPECT_EQ(WaitFor(Spawn({kEmu, "--no-such-option"}, -1, dir / "bad.txt"), 10s), 2);
    EXPECT_NE(ReadText(dir / "bad.txt.err").find("usage: trevin_emu"), std::string::npos);
}

TEST_F(Controller, EmulatorPicksFreePortsAndPublishesThem) {
    std::string portFile = dir / "port";
    // Started by hand because this test uses --port and --port-file where StartEmu passes
    // --web-port. Storing the pid in emu still lets TearDown stop the process.
    emu = Spawn({kEmu, "--cert", certs->files.serverCert(), "--key", certs->files.serverKey(), "--port", "0",
                 "--port-file", portFile, "--cd-port", "0", "--secure-port", "0", "--iso", iso, "--result",
                 dir / "result.txt", "--log", dir / "log.txt"},
                -1, dir / "emu.out");
    // Waiting for the newline rather than for the file makes sure that atoi does not read a
    // half-written number.
    ASSERT_TRUE(WaitForText(portFile, "\n", 10s)) << ReadText(dir / "emu.out.err");
    webPort = atoi(ReadText(portFile).c_str());
    ASSERT_GT(webPort, 0);
    // the redirection ports are pairs (CD, floppy = CD + 1), all listening once the port file is there
    // (each probe is a session the emulator records as failed)
    int web = 0, cd = 0, secure = 0;
    ASSERT_TRUE(WaitForText(dir / "emu.out.err", "emu: ready", 10s));
    // Parsed from the first character, so the ready line has to be the first thing on standard
    // error here; StartEmu accepts text before it.
    ASSERT_EQ(sscanf(ReadText(dir / "emu.out.err").c_str(), "emu: ready (web port %d, cd port %d, secure port %d)",
                     &web, &cd, &secure),
              3);
    EXPECT_EQ(web, webPort);
    for (int port : {webPort, cd, cd + 1, secure, secure + 1})
        EXPECT_TRUE(PortOpen(port)) << port;
    EXPECT_EQ(RunTrevin(Login({"-c", iso})), 1) << Out();
    EXPECT_NE(Results().find("PASS cd"), std::string::npos) << Results() << Out();
    // The run passes no -e, yet TLS is expected because this emulator offers a secure port.
    EXPECT_NE(Log().find("cd: authentication good (TLS"), std::string::npos) << Log();
}

TEST_F(Controller, ServesIsoAndFloppyImagesUntilEjected) {
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--delay-ms", "4500"}));
    int rc = RunTrevin(Login({"-c", iso, "-f", floppy}));
    std::string out = Out();
    // In these tests status 1 goes with a redirection that ends from the controller's side or is
    // refused. A stop chosen in the menu gives 0, as StopMenu checks.
    EXPECT_EQ(rc, 1) << out << ReadText(dir / "out.txt.err") << ReadText(dir / "emu.out.err");
    EXPECT_NE(Results().find("PASS cd"), std::string::npos) << Results();
    EXPECT_NE(Results().find("PASS floppy"), std::string::npos) << Results();
    EXPECT_NE(out.find("Virtual Media Command Line Interface Version 2.9\n"), std::string::npos);
    EXPECT_NE(out.find("Redirecting Image... " + iso + " \n"), std::string::npos);
    EXPECT_NE(out.find("Redirecting Image... " + floppy + " \n"), std::string::npos);
    // The menu numbers depend on what is redirected: with both media the CD is entry 2, while in
    // StopMenu, where it is alone, it is entry 1.
    EXPECT_NE(out.find("\nEnter the Media to be stopped from redirecting... \n1.Floppy/USB  \n2.Cdrom/DVD  \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("CD Eject command issued. Closing the CDROM Image Redirection \n"), std::string::npos);
    EXPECT_NE(out.find("Floppy Eject command issued. Closing the Floppy Image Redirection \n"), std::string::npos);
    // the web session was logged out before the redirection, with the session cookie
    std::string log = Log();
    EXPECT_NE(log.find("login form accepted"), std::string::npos);
    EXPECT_NE(log.find("logout with session"), std::string::npos);
    EXPECT_LT(log.find("logout"), log.find("cd: authentication good (plain"));
    // the floppy writes reached the image, and no reply file stays behind
    EXPECT_NE(ReadFile(floppy), floppyData);
    EXPECT_TRUE(NoLoginFilesLeft());
}

TEST_F(Controller, RedirectsOverTlsWheneverOffered) {
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--exit-after", "1"}, true));
    EXPECT_EQ(RunTrevin(Login({"-c", iso, "-e"})), 1) << Out();
    EXPECT_NE(Results().find("PASS cd"), std::string::npos) << Results() << Out();
    EXPECT_NE(Log().find("cd: authentication good (TLS"), std::string::npos) << Log();
    // Called by hand to stop the first emulator before the second starts. Its result and log files
    // are removed too, otherwise a PASS line of the first run could satisfy the checks on the
    // second.
    TearDown();
    unlink((dir / "result.txt").c_str());
    unlink((dir / "log.txt").c_str());
    // without -e too, since the controller offers its secure port
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--exit-after", "1"}, true));
    EXPECT_EQ(RunTrevin(Login({"-f", floppy})), 1) << Out();
    EXPECT_NE(Results().find("PASS floppy"), std::string::npos) << Results() << Out();
    EXPECT_NE(Log().find("floppy: authentication good (TLS"), std::string::npos) << Log();
}

TEST_F(Controller, RedirectionTlsFollowsTheDefaultTrustStore) {
    // without -S the address is checked against the default trust store, here the test CA
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--exit-after", "1"}, true));
    // OpenSSL reads SSL_CERT_FILE in place of its default CA file. It is set for this child
    // process only, so the machine's own trust store plays no part.
    EXPECT_EQ(RunTrevin(Login({"-c", iso, "-e", "-u", "root"}, false), 60s, {"SSL_CERT_FILE=" + (certs->files.ca())}),
              1)
        << Out();
    EXPECT_EQ(Out().find("Server Certificate Verification failed."), std::string::npos) << Out();
    EXPECT_NE(Results().find("PASS cd"), std::string::npos) << Results() << Out();
}

TEST_F(Controller, UntrustedRedirectionCertificateEndsOnlyThatMedium) {
    // the web pages are trusted, the redirection service presents a self-signed certificate
    ASSERT_NO_FATAL_FAILURE(StartEmu(
        {"--media-cert", certs->files.selfCert(), "--media-key", certs->files.selfKey(), "--exit-after", "1"}, true));
    // The login still succeeds because the web certificate comes from the test CA. Both media
    // therefore get as far as their own connection, and each fails there with its own message.
    EXPECT_EQ(RunTrevin(Login({"-c", iso, "-f", floppy})), 1);
    std::string out = Out();
    EXPECT_NE(out.find("CDROM Redirection:Unable to connect to CDROM Server\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Floppy Redirection:Unable to connect to Floppy Server\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Server Certificate Verification failed."), std::string::npos) << "no prompt";
    EXPECT_NE(out.find("No media is redirected...Quiting... \n"), std::string::npos);
    // The certificate is judged inside Connect, before the authentication packet can be sent, so
    // the emulator's log must not mention authentication at all.
    EXPECT_EQ(Log().find("authentication"), std::string::npos) << "the token is never sent";
}

// The parameter chooses the transport: true gives the emulator a secure port, false leaves only
// the plain one.
class StopMenu : public Controller, public testing::WithParamInterface<bool> {};

TEST_P(StopMenu, EndsTheRedirection) {
    const bool secure = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--no-eject"}, secure));
    // The menu has to receive input while trevin runs, so this test uses a pipe and Spawn;
    // RunTrevin would offer end of input and block until the exit.
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    pid_t p = Spawn(Login({"-c", iso}), in[0], dir / "out.txt");
    // Leaves trevin as the only reader, so a write after its early death fails and is caught by
    // the assertion below.
    close(in[0]);
    ASSERT_TRUE(WaitForText(dir / "out.txt", "1.Cdrom/DVD  \n", 30s)) << Out();
    ASSERT_TRUE(WaitForText(dir / "log.txt", "cd: authentication good", 10s));
    EXPECT_NE(Log().find(secure ? "(TLS" : "(plain"), std::string::npos);
    std::this_thread::sleep_for(1500ms); // the script of the emulator is done by then
    // Four bytes, two answers: "x" has to be rejected as an invalid choice, then "1" stops the CD,
    // the only entry in this menu.
    ASSERT_EQ(write(in[1], "x\n1\n", 4), 4);
    int rc = WaitFor(p, 20s);
    // The write end stays open until trevin has exited, so the choice itself ends the program and
    // not the end of its input.
    close(in[1]);
    std::string out = Out();
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("Invalid choice\n"), std::string::npos);
    EXPECT_NE(out.find("Stop CD/DVD Redirection received... \n"), std::string::npos) << out;
    EXPECT_EQ(out.find("No media is redirected"), std::string::npos);
    // the stop closed the connection: the emulator sees the medium end after its checks passed
    EXPECT_TRUE(WaitForText(dir / "result.txt", "PASS cd", 10s)) << Results();
}

// testing::Bool() supplies false and true, so the test runs once over plain TCP and once over TLS.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, StopMenu, testing::Bool());

// Goes through the failures one after another, each with an emulator configured for it. Every
// emulator is stopped before the next is started, and the exit status tells the cases apart.
TEST_F(Controller, RefusedRedirectionsAndLoginFailures) {
    // The emulator's default authentication status is 1, accepted. Status 2 has to appear as
    // "already in use", together with the client address given here.
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--auth-status", "2", "--auth-client", "10.9.8.7", "--exit-after", "1"}));
    EXPECT_EQ(RunTrevin(Login({"-c", iso})), 1);
    std::string out = Out();
    EXPECT_NE(out.find("CDROM Redirection is already in use."), std::string::npos) << out;
    EXPECT_NE(out.find("IP  :   10.9.8.7"), std::string::npos) << out;
    EXPECT_NE(out.find("No media is redirected...Quiting... \n"), std::string::npos);
    TearDown();

    // The emulator expects "other" while Login sends "vmedia1", so the web login is what fails.
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--password", "other"}));
    EXPECT_EQ(RunTrevin(Login({"-c", iso})), 111);
    EXPECT_NE(Out().find("Error (1): Unable to connect to the Server : 127.0.0.1\n"), std::string::npos) << Out();
    TearDown();

    // the controller offers no secure port but -e asks for TLS
    ASSERT_NO_FATAL_FAILURE(StartEmu({}, false));
    EXPECT_EQ(RunTrevin(Login({"-c", iso, "-e"})), 111);
    EXPECT_NE(Out().find("Unable to get the VMedia Configurations"), std::string::npos) << Out();
    TearDown();

    // A reply page of 1025 bytes has to be refused with status 122 instead of being cut short and
    // used.
    std::vector<uint8_t> big(1025, 'x');
    WriteFile(dir / "create.page", big);
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--create-page", dir / "create.page"}));
    EXPECT_EQ(RunTrevin(Login({"-c", iso})), 122);
    EXPECT_NE(Out().find("Error (5): Buffer over flow during create.asp file read\n"), std::string::npos);
    EXPECT_TRUE(NoLoginFilesLeft()) << "also after a failed login";
    TearDown();
    // The last emulator has been reaped. Without the reset, the fixture's own TearDown would
    // signal a pid that may by then belong to another process.
    emu = -1;

    // webPort still holds the number of the stopped emulator, so the connection attempt meets a
    // closed port.
    EXPECT_EQ(RunTrevin(Login({"-c", iso})), 107) << "nothing listens";
    EXPECT_NE(Out().find("Error (7):Could not connect to Server"), std::string::npos);
}

TEST_F(Controller, CredentialsTravelPercentEncodedAndNeverOnTheCommandLine) {
    // Contains the characters with a meaning in form data. Sent unencoded, "p&w=1+%x y" would
    // break at the ampersand into a value "p" and an extra field "w", and the emulator would not
    // count 3 fields.
    const std::string password = "p&w=1+%x y";
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--password", password, "--user", "ad&min", "--exit-after", "1"}));
    std::vector<std::string> argv = {
        kTrevin, "-r", "127.0.0.1:" + std::to_string(webPort), "-u", "ad&min", "-p", password, "-S", certs->files.ca(),
        "-c",    iso};
    EXPECT_EQ(RunTrevin(argv), 1) << Out();
    EXPECT_NE(Log().find("login form accepted (fields 3, user [ad&min])"), std::string::npos) << Log();
    EXPECT_NE(Results().find("PASS cd"), std::string::npos);
}

TEST_F(Controller, UntrustedCertificateWithoutTerminalQuits) {
    ASSERT_NO_FATAL_FAILURE(StartEmu({}));
    // The missing CA leads to the certificate prompt, and end of input there counts as a refusal:
    // status 113.
    EXPECT_EQ(RunTrevin(Login({"-c", iso}, false)), 113);
    std::string out = Out();
    EXPECT_NE(out.find("Server Certificate Verification failed.\nEnter \"Yes\" to Continue or Any other key to quit."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Quiting since Certificate Validation failed.  \n"), std::string::npos);
    EXPECT_EQ(Log().find("create.asp"), std::string::npos) << "nothing is posted to an unverified controller";
    EXPECT_TRUE(NoLoginFilesLeft());
}

TEST(CommandLineRun, UsageAndArgumentCount) {
    TempDir dir;
    std::string out = dir / "out.txt";
    // The medium is missing, so the run stops at the argument count before any connection is
    // tried.
    pid_t p = Spawn({kTrevin, "-r", "10.0.0.5", "-u", "root", "-p", "pw", "-e"}, -1, out);
    EXPECT_EQ(WaitFor(p, 10s), 2);
    std::string text = ReadText(out);
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // output starts with the message. Spawn empties the file, so the later runs can reuse it.
    EXPECT_EQ(text.rfind("Error (3): Command line Error : Invalid No of Arguments\n \n", 0), 0u) << text;
    EXPECT_NE(text.find("Usage 2: trevin -i \n"), std::string::npos);
    p = Spawn({kTrevin, "-v"}, -1, out);
    EXPECT_EQ(WaitFor(p, 10s), 0);
    EXPECT_EQ(ReadText(out).rfind("Virtual Media Command Line Interface Version 2.9\n", 0), 0u);
    p = Spawn({kTrevin, "-h"}, -1, out);
    EXPECT_EQ(WaitFor(p, 10s), 0);
    EXPECT_NE(ReadText(out).find("\t[-e] - Enable encrypted data transfer through ssl\n"), std::string::npos);
}

// ---- through a pseudo-terminal ----

class Terminal : public Controller {
protected:
    // Empty until StartTerminal sets it, which tells TearDown whether there is a session to end.
    std::string session;
    void StartTerminal(const std::vector<std::string> &argv) {
        // The process id and the web port keep parallel runs apart: pid 4321 with port 40001 gives
        // trevin-test-4321-40001.
        session = "trevin-test-" + std::to_string(getpid()) + "-" + std::to_string(webPort);
        std::string cmd;
        // Single quotes keep spaces and shell characters in a word intact. A word must not contain
        // a single quote itself.
        for (const auto &a : argv)
            cmd += "'" + a + "' ";
        // The session is detached, so the exit status is printed on the screen to be read from
        // there. The sleep keeps the pane open, since tmux would otherwise close it as soon as the
        // command ends.
        cmd += "; echo EXIT=$?; sleep 30";
        // At 200 columns the prompts fit on one line; a wrapped prompt would not be found by a
        // plain text search.
        ASSERT_EQ(Tmux({"new-session", "-d", "-x", "200", "-y", "50", "-s", session, cmd}), 0);
    }
    // tmux with these words; its exit status, and its standard output in *out.
    static int Tmux(std::vector<std::string> words, std::string *out = nullptr) {
        words.insert(words.begin(), "/usr/bin/tmux");
        qeltest::RunOptions options;
        options.timeoutMs = 10000;
        qeltest::RunResult r = qeltest::RunProgram(words, qeltest::EnvironmentWith({}), options);
        if (out != nullptr)
            *out = r.out;
        return r.exitCode;
    }
    void TearDown() override {
        // Ends the program in the terminal before its controller is stopped.
        if (!session.empty())
            Tmux({"kill-session", "-t", session});
        Controller::TearDown();
    }
    std::string Screen() {
        std::string screen;
        // Begins 200 lines back in the scroll history, so text that has left the visible 50 rows
        // is still found. A failed capture gives an empty string, which WaitScreen treats as "not
        // there yet".
        if (Tmux({"capture-pane", "-p", "-S", "-200", "-t", session}, &screen) != 0)
            return "";
        return screen;
    }
    bool WaitScreen(const std::string &text, std::chrono::milliseconds limit = 30s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Screen().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    // With -l tmux types the text literally instead of looking for key names in it. Enter is such
    // a name, so it goes in a separate call without -l.
    void Keys(const std::string &keys, bool enter = true) {
        ASSERT_EQ(Tmux({"send-keys", "-t", session, "-l", keys}), 0);
        if (enter) {
            ASSERT_EQ(Tmux({"send-keys", "-t", session, "Enter"}), 0);
        }
    }
};

// Every answer waits for its own prompt. The password above all must not be typed before the
// program has switched echo off, or it would appear on the screen and fail the check at the end.
TEST_F(Terminal, InteractiveDialogueAcceptsTheCertificateAndPinsIt) {
    ASSERT_NO_FATAL_FAILURE(StartEmu({"--exit-after", "1"}, true));
    ASSERT_NO_FATAL_FAILURE(StartTerminal({kTrevin, "-i"}));
    ASSERT_TRUE(WaitScreen("Enter the choice :")) << Screen();
    ASSERT_NO_FATAL_FAILURE(Keys("1"));
    ASSERT_TRUE(WaitScreen("IP Address :"));
    ASSERT_NO_FATAL_FAILURE(Keys("127.0.0.1"));
    ASSERT_TRUE(WaitScreen("Port Num[Press enter for Default port]:"));
    ASSERT_NO_FATAL_FAILURE(Keys(std::to_string(webPort)));
    ASSERT_TRUE(WaitScreen("Username:"));
    ASSERT_NO_FATAL_FAILURE(Keys("root"));
    ASSERT_TRUE(WaitScreen("Password:"));
    ASSERT_NO_FATAL_FAILURE(Keys("vmedia1"));
    ASSERT_TRUE(WaitScreen("4.Quit"));
    ASSERT_NO_FATAL_FAILURE(Keys("2"));
    ASSERT_TRUE(WaitScreen("CD/DVD Path:"));
    ASSERT_NO_FATAL_FAILURE(Keys(iso));
    ASSERT_TRUE(WaitScreen("Enter \"Yes\" to Continue or Any other key to quit.", 30s)) << Screen();
    // Lower case has to be accepted although the prompt shows "Yes".
    ASSERT_NO_FATAL_FAILURE(Keys("yes"));
    ASSERT_TRUE(WaitScreen("EXIT=", 60s)) << Screen();
    std::string screen = Screen();
    EXPECT_EQ(screen.find("vmedia1"), std::string::npos) << "the password is not echoed";
    EXPECT_NE(screen.find("EXIT=1"), std::string::npos) << screen;
    EXPECT_NE(Results().find("PASS cd"), std::string::npos) << Results() << screen;
    // No CA file is given in this run and the prompt shows that the chain was refused, so the TLS
    // redirection relies on the key accepted there.
    EXPECT_NE(Log().find("cd: authentication good (TLS"), std::string::npos) << Log();
}

TEST_F(Terminal, EndOfInputAtTheCertificatePromptQuits) {
    ASSERT_NO_FATAL_FAILURE(StartEmu({}));
    ASSERT_NO_FATAL_FAILURE(StartTerminal(Login({"-c", iso}, false)));
    ASSERT_TRUE(WaitScreen("Enter \"Yes\" to Continue or Any other key to quit.")) << Screen();
    // Sent as a key name, hence without -l. Control-D on an empty line is end of input for the
    // terminal and has to end the run with 113, just as /dev/null does.
    ASSERT_EQ(Tmux({"send-keys", "-t", session, "C-d"}), 0);
    ASSERT_TRUE(WaitScreen("EXIT=")) << Screen();
    EXPECT_NE(Screen().find("Quiting since Certificate Validation failed."), std::string::npos);
    EXPECT_NE(Screen().find("EXIT=113"), std::string::npos) << Screen();
}

} // namespace
