// Files by FTP on a TIRN 4 controller: firmware image and certificate
// uploads, certificate and CSR downloads, against a real FTP server on the
// controller's in-band address + 1.
#include "legacy_peer.h"

#include <random>
#include <sys/stat.h>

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
        extraEnv_ = "TOSKEL_LEGACY_FTP_PORT=" + std::to_string(ftpPort_);
        return Run(words);
    }
    std::vector<std::string> Env() const override {
        std::vector<std::string> env = LegacyEngineTest::Env();
        env.push_back(extraEnv_);
        return env;
    }
    std::string Stored(const std::string &name) const { return qeltest::ReadFile(folder_ + "/" + name); }

    qeltest::Background ftp_;
    std::string folder_, extraEnv_;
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

} // namespace
} // namespace legacytest
