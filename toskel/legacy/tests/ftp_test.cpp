// Files by FTP on a TIRN 4 controller: firmware image and certificate
// uploads, certificate and CSR downloads, against a real FTP server on the
// controller's in-band address + 1; and the client's bounds against a faulty
// server there.
#include "legacy_peer.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "qeltest/loopback.h"

namespace legacytest {
namespace {

const char kFtpUser[] = "qelftp";
const char kFtpPassword[] = "Ftp-pw-7";

// Random bytes with CR LF, lone CR and LF, NUL and 0xFF among them.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char &b : bytes) {
        b = static_cast<char>(gen() & 0xFF);
    }
    const std::string marks = std::string("\r\n\r\n\0\xff", 6);
    for (size_t i = 0; i + marks.size() <= size; i += 997) {
        bytes.replace(i, marks.size(), marks);
    }
    return bytes;
}

class LegacyFtpTest : public LegacyEngineTest {
protected:
    // The controller at 127.0.0.1, whose in-band address base is its own,
    // and the FTP server at that address + 1, 127.0.0.2; each on a port of its
    // own choosing (call it under ASSERT_NO_FATAL_FAILURE).
    void StartBoth(const std::string &extraState) {
        ASSERT_NO_FATAL_FAILURE(StartFtp("127.0.0.2"));
        ASSERT_NO_FATAL_FAILURE(StartController(extraState));
    }
    // The controller alone, with its FTP account and in-band address base.
    void StartController(const std::string &extraState) {
        ASSERT_NO_FATAL_FAILURE(StartPeer(Generation("5") + "obj\t17/7/0\t5\nobj\t16/6/0\t" + kFtpUser +
                                          "\nobj\t16/7/0\t1\n" + "obj\t16/8/0\t" + kFtpPassword + "\nobj\t16/2/0\t" +
                                          address_ + "\n" + extraState));
    }
    void StartFtp(const std::string &address) {
        folder_ = dir_.Mkdir("ftp");
        chmod(folder_.c_str(), 0700);
        const std::string portFile = dir_.Sub("ftp.port");
        std::remove(portFile.c_str());
        ASSERT_TRUE(ftp_.Start({"/usr/bin/python3", LEGACY_FTP_PEER, address, portFile, folder_, kFtpUser, kFtpPassword,
                                dir_.Sub("ftp.journal")},
                               qeltest::EnvironmentWith({}), dir_.Sub("ftp.out")));
        ftpPort_ = qeltest::WaitForPortFile(portFile, 10000);
        ASSERT_GT(ftpPort_, 0) << qeltest::ReadFile(dir_.Sub("ftp.out"));
    }
    void TearDown() override {
        ftp_.Stop();
        LegacyEngineTest::TearDown();
    }
    qeltest::RunResult RunFtp(const std::vector<std::string> &words) {
        extraEnv_ = {"TOSKEL_LEGACY_FTP_PORT=" + std::to_string(ftpPort_)};
        return Run(words);
    }
    std::vector<std::string> Env() const override {
        std::vector<std::string> env = LegacyEngineTest::Env();
        env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
        return env;
    }
    std::string Stored(const std::string &name) const { return qeltest::ReadFile(folder_ + "/" + name); }

    qeltest::Background ftp_;
    std::string folder_;
    std::vector<std::string> extraEnv_;
    int ftpPort_ = 0;
};

TEST_F(LegacyFtpTest, FirmwareImageGoesUpAsFirmimgBinAndTheUpdateIsWaitedFor) {
    ASSERT_NO_FATAL_FAILURE(StartBoth("cmd\tw_fwupdate\t0\tstarted\\n\nseq\tw_fwupdate -s\t0\t4 updating\\n\n"));
    const std::string image = RandomBytes(3 * 1024 * 1024 + 17, 1);
    ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("firmimg.wm1"), image));
    qeltest::RunResult r = RunFtp({"fwupdate", "-p", "-u", "-f", "firmimg.wm1"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(Stored("firmimg.bin") == image) << Stored("firmimg.bin").size();
    EXPECT_NE(r.out.find("Firmware image file transferred successfully"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nFirmware was updated successfully.  The QEL will now be reset to\n"), std::string::npos)
        << r.out;
    EXPECT_NE(Journal().find("cmd \"w_fwupdate  -u  -i toskel_LINUX\""), std::string::npos) << Journal();
    EXPECT_EQ(Journal().find(kFtpPassword), std::string::npos);
    EXPECT_EQ(r.out.find(kFtpPassword), std::string::npos);
    // the FTP server's journal masks the password; the client asked for binary type
    EXPECT_NE(qeltest::ReadFile(dir_.Sub("ftp.journal")).find("TYPE I\n"), std::string::npos);
}

TEST_F(LegacyFtpTest, CertificateUploadKeepsEveryByte) {
    ASSERT_NO_FATAL_FAILURE(StartBoth("cmd\tsslcertdownload\t0\tdone\\n\n"));
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}}) {
        const std::string bytes = RandomBytes(size, static_cast<unsigned>(size) + 7);
        ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("c.pem"), bytes));
        qeltest::RunResult r = RunFtp({"sslcertupload", "-t", "1", "-f", "c.pem"});
        EXPECT_EQ(r.exitCode, 0) << size << r.out;
        EXPECT_EQ(r.out, "SSL certificate successfully uploaded to QEL\n");
        EXPECT_TRUE(Stored("sslcert") == bytes) << size;
    }
    EXPECT_NE(Journal().find("cmd \"sslcertdownload  -t 1\""), std::string::npos);
}

TEST_F(LegacyFtpTest, CertificateDownloadWritesANewPrivateFile) {
    ASSERT_NO_FATAL_FAILURE(StartBoth("cmd\tsslcertget\t0\tready\\n\n"));
    const std::string bytes = RandomBytes(4097, 3);
    ASSERT_TRUE(qeltest::WriteFile(folder_ + "/sslcert", bytes));
    qeltest::RunResult r = RunFtp({"sslcertdownload", "-t", "1", "-f", "got.pem"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "SSL certificate successfully downloaded from the QEL\n");
    EXPECT_TRUE(qeltest::ReadFile(dir_.Sub("got.pem")) == bytes);
    struct stat st = {};
    ASSERT_EQ(stat(dir_.Sub("got.pem").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LegacyFtpTest, FailedDownloadKeepsTheOldFile) {
    ASSERT_NO_FATAL_FAILURE(StartBoth("cmd\tsslcertget\t0\tready\\n\n"));
    ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("got.pem"), "old bytes\n"));
    // the file is missing on the server, then the server is gone
    for (bool stopped : {false, true}) {
        if (stopped) {
            ftp_.Stop();
        }
        qeltest::RunResult r = RunFtp({"sslcertdownload", "-t", "1", "-f", "got.pem"});
        EXPECT_EQ(r.exitCode, 41) << r.out;
        // each of the five tries shows the text, and the last one's code once more
        std::string text;
        for (int i = 0; i < 6; ++i) {
            text += "toskel sslcertdownload: ERROR - FTP Get operation failed\n";
        }
        EXPECT_EQ(r.out, text);
        EXPECT_EQ(qeltest::ReadFile(dir_.Sub("got.pem")), "old bytes\n");
    }
}

TEST_F(LegacyFtpTest, CsrIsGeneratedPolledAndDownloaded) {
    ASSERT_NO_FATAL_FAILURE(StartBoth("cmd\tsslcsrgen -g\t0\tstarted\\n\nseq\tsslcsrgen -s\t0\t0x40040006\\r\\n\n"
                                      "seq\tsslcsrgen -s\t0\t0\\r\\n\n"));
    const std::string csr = "-----BEGIN CERTIFICATE REQUEST-----\r\nAAAA\r\n-----END CERTIFICATE REQUEST-----\r\n";
    ASSERT_TRUE(qeltest::WriteFile(folder_ + "/sslcsr", csr));
    qeltest::RunResult r = RunFtp({"sslcsrgen"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("SSL CSR successfully generated and downloaded from QEL\n"), std::string::npos) << r.out;
    EXPECT_EQ(qeltest::ReadFile(dir_.Sub("sslcsr")), csr);
}

using Clock = std::chrono::steady_clock;

// What the FTP server of the bounds cases does wrong.
enum class FtpFault {
    TrickledBanner,  // the greeting one byte a second
    EndlessGreeting, // "220-" lines without end
    TrickledData,    // the RETR data one byte a second
    EndlessData,     // RETR data without end
    StalledStore,    // the STOR data connection is never read
};

// An FTP server of the test's own on 127.0.0.2 and a free port, with one
// fault. It serves connections one after the other (each for at most 60 s,
// longer than a run may take) until it is destroyed: greeting, USER, PASS, TYPE, PORT, then RETR or STOR
// with the data connection made from 127.0.0.2, and "226" after the data when
// the client is still there. Every wait is bounded, every flood capped.
class FaultyFtpPeer {
public:
    explicit FaultyFtpPeer(FtpFault fault) : fault_(fault) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_in sin = {};
        sin.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &sin.sin_addr);
        socklen_t length = sizeof(sin);
        if (listener_ >= 0 && bind(listener_, reinterpret_cast<struct sockaddr *>(&sin), sizeof(sin)) == 0 &&
            listen(listener_, 4) == 0 &&
            getsockname(listener_, reinterpret_cast<struct sockaddr *>(&sin), &length) == 0) {
            port = ntohs(sin.sin_port);
            thread_ = std::thread([this] { Run(); });
        }
    }
    ~FaultyFtpPeer() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        close(listener_);
    }
    int port = 0; // 0 when it could not listen

private:
    void Run() {
        while (!stop_) {
            struct pollfd p = {listener_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                continue;
            }
            int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                Serve(fd, Clock::now() + std::chrono::seconds(60));
                close(fd);
            }
        }
    }
    bool Over(Clock::time_point deadline) const { return stop_ || Clock::now() >= deadline; }
    // True once the client has closed (or sent something) on fd, waiting at most ms.
    static bool ClientStirred(int fd, int ms) {
        struct pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, ms) != 0;
    }
    bool Send(int fd, const std::string &bytes, Clock::time_point deadline) const {
        size_t done = 0;
        while (done < bytes.size()) {
            struct pollfd p = {fd, POLLOUT, 0};
            if (Over(deadline) || poll(&p, 1, 100) < 0) {
                return false;
            }
            ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // One byte a second until all are out or the client has closed.
    void Trickle(int fd, const std::string &bytes, Clock::time_point deadline) const {
        for (char c : bytes) {
            if (!Send(fd, std::string(1, c), deadline) || ClientStirred(fd, 1000)) {
                return;
            }
        }
    }
    // The text again and again, `cap` bytes at the most, while the client takes it.
    void Flood(int fd, const std::string &text, size_t cap, Clock::time_point deadline) const {
        for (size_t sent = 0; sent < cap; sent += text.size()) {
            if (!Send(fd, text, deadline)) {
                return;
            }
        }
    }
    std::string ReadLine(int fd, Clock::time_point deadline) const {
        std::string line;
        char c = 0;
        while (c != '\n' && line.size() < 1024) {
            struct pollfd p = {fd, POLLIN, 0};
            if (Over(deadline) || poll(&p, 1, 100) < 0) {
                return "";
            }
            if ((p.revents & (POLLIN | POLLHUP)) == 0) {
                continue;
            }
            if (recv(fd, &c, 1, 0) != 1) {
                return "";
            }
            line += c;
        }
        return line;
    }
    // The data connection to the address and port of the PORT command.
    int ConnectData(const std::string &portLine) const {
        unsigned a[6] = {};
        if (std::sscanf(portLine.c_str(), "PORT %u,%u,%u,%u,%u,%u", &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]) != 6) {
            return -1;
        }
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fault_ == FtpFault::StalledStore) {
            int small = 4096; // so that the client's sends stall soon
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        }
        struct sockaddr_in from = {}, to = {};
        from.sin_family = to.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
        to.sin_addr.s_addr = htonl((a[0] << 24) | (a[1] << 16) | (a[2] << 8) | a[3]);
        to.sin_port = htons(static_cast<uint16_t>((a[4] << 8) | a[5]));
        if (fd < 0 || bind(fd, reinterpret_cast<struct sockaddr *>(&from), sizeof(from)) != 0 ||
            connect(fd, reinterpret_cast<struct sockaddr *>(&to), sizeof(to)) != 0) {
            if (fd >= 0) {
                close(fd);
            }
            return -1;
        }
        return fd;
    }
    void Serve(int fd, Clock::time_point deadline) const {
        if (fault_ == FtpFault::TrickledBanner) {
            Trickle(fd, "220 " + std::string(100, 'w') + "\r\n", deadline);
            return;
        }
        if (fault_ == FtpFault::EndlessGreeting) {
            Flood(fd, "220-welcome, and more welcome\r\n", size_t{1} << 40, deadline);
            return;
        }
        if (!Send(fd, "220 ready\r\n", deadline)) {
            return;
        }
        std::string portLine;
        for (;;) {
            const std::string line = ReadLine(fd, deadline);
            const std::string verb = line.substr(0, 4);
            std::string reply;
            if (line.empty()) {
                return;
            } else if (verb == "USER") {
                reply = "331 password please\r\n";
            } else if (verb == "PASS") {
                reply = "230 logged in\r\n";
            } else if (verb == "TYPE") {
                reply = "200 binary\r\n";
            } else if (verb == "PORT") {
                portLine = line;
                reply = "200 port taken\r\n";
            } else if (verb == "QUIT") {
                Send(fd, "221 bye\r\n", deadline);
                return;
            } else if (verb == "RETR" || verb == "STOR") {
                if (!Send(fd, "150 data follow\r\n", deadline)) {
                    return;
                }
                int data = ConnectData(portLine);
                if (data < 0) {
                    return;
                }
                if (fault_ == FtpFault::TrickledData) {
                    Trickle(data, std::string(100, 'c'), deadline);
                } else if (fault_ == FtpFault::EndlessData) {
                    // 64 MiB: a client without a bound takes it all and reports success
                    Flood(data, std::string(4096, 'c'), size_t{64} << 20, deadline);
                } else {
                    // never read: wait until the client gives up on the control connection
                    while (!Over(deadline) && !ClientStirred(fd, 100)) {
                    }
                }
                close(data);
                reply = "226 done\r\n";
            } else {
                reply = "500 unknown\r\n";
            }
            if (!Send(fd, reply, deadline)) {
                return;
            }
        }
    }

    const FtpFault fault_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// An FTP server that trickles, floods or stalls ends the transfer on the
// client's bounds: each control reply within 60 s and 64 KiB, each piece of
// data (4096 bytes or the end) within 60 s, a fetched file within 1 MiB. The
// command fails with its FTP error and the old file stays. toskel runs ten
// times faster (faketime) against a server in real time, so a byte a second
// is one every 10 s for toskel and each bound of 60 s passes in 6 s.
TEST_F(LegacyFtpTest, TricklingFloodingOrStallingServerEndsOnTheBounds) {
    ASSERT_NO_FATAL_FAILURE(
        StartController("cmd\tsslcertget\t0\tready\\n\ncmd\tsslcsrgen -s\t0\t0\\r\\n\ncmd\tw_fwupdate\t0\tok\\n\n"));
    ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("firmimg.wm1"), std::string(size_t{16} << 20, '\0')));
    const std::string get = ": ERROR - FTP Get operation failed\n", put = ": ERROR - FTP Put operation failed\n";
    struct BoundCase {
        FtpFault fault;
        std::vector<std::string> words;
        std::string error;
        int exitCode;
    };
    const BoundCase cases[] = {
        {FtpFault::TrickledBanner, {"sslcsrgen", "-u", "-f", "got.pem"}, "toskel sslcsrgen" + get, 41},
        {FtpFault::EndlessGreeting,
         {"sslcertdownload", "-t", "1", "-f", "got.pem"},
         "toskel sslcertdownload" + get,
         41},
        {FtpFault::TrickledData, {"sslcsrgen", "-u", "-f", "got.pem"}, "toskel sslcsrgen" + get, 41},
        {FtpFault::EndlessData, {"sslcertdownload", "-t", "1", "-f", "got.pem"}, "toskel sslcertdownload" + get, 41},
        {FtpFault::StalledStore, {"fwupdate", "-p", "-f", "firmimg.wm1"}, "toskel fwupdate" + put, 42},
    };
    for (const BoundCase &c : cases) {
        FaultyFtpPeer ftp(c.fault);
        ASSERT_GT(ftp.port, 0);
        ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("got.pem"), "old bytes\n"));
        extraEnv_ = {"TOSKEL_LEGACY_FTP_PORT=" + std::to_string(ftp.port)};
        std::vector<std::string> command = {kBin + "/toskel", "-r", address_, "-u", "root", "-p", kPassword};
        command.insert(command.end(), c.words.begin(), c.words.end());
        qeltest::UnderFasterClock(10, &command, &extraEnv_);
        qeltest::RunOptions o;
        o.timeoutMs = 45000;
        qeltest::RunResult r = RunRaw(command, o);
        EXPECT_FALSE(r.timedOut) << c.error;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.error << r.out << r.err;
        EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
        EXPECT_EQ(qeltest::ReadFile(dir_.Sub("got.pem")), "old bytes\n") << c.error;
    }
}

} // namespace
} // namespace legacytest
