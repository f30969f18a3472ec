// Whole toskel runs with the emulated controller's command service switched
// on: the firmware-served rows, the certificate file commands and the
// secrecy of what they carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "qeltest/files.h"
#include "support/bounded_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kBinDir = QEL_BIN_DIR;

using qeltest::ReadFile;
using qeltest::RunResult;
using qeltest::WriteFile;

class KcsPtProcess : public ::testing::Test {
protected:
    qeltest::EmulatedController emu_{"toskel-kcspt"};
    fs::path dir_ = emu_.Root();

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        ASSERT_TRUE(emu_.Dir().Valid());
        Emu({"service", "on"});
        Emu({"type", "0x01"}); // a rack controller: every pass-through row is allowed
    }

    RunResult Toskel(const std::vector<std::string> &args) const {
        std::vector<std::string> command = {kBinDir + "/toskel"};
        command.insert(command.end(), args.begin(), args.end());
        return toskel_test::Run(command, emu_.Env());
    }
    RunResult Emu(const std::vector<std::string> &args) const {
        RunResult r = emu_.Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }
    // The command lines the emulated firmware ran, as its journal shows them.
    std::vector<std::string> Ran() const {
        std::vector<std::string> lines;
        const std::string mark = "# command service ran: ";
        for (const std::string &line : emu_.Journal()) {
            const size_t at = line.find(mark);
            if (at != std::string::npos) {
                lines.push_back(line.substr(at + mark.size()));
            }
        }
        return lines;
    }
    void ClearJournal() const { Emu({"journal", "--clear"}); }
};

TEST_F(KcsPtProcess, FirmwareRowsPrintTheReply) {
    struct Case {
        std::vector<std::string> args;
        std::string ran; // the command line as the firmware's journal shows it
        std::string out;
        std::string err;
        int exitCode;
    };
    const Case cases[] = {
        {{"getversion"}, "toskel getversion", "QEL Version", "", 0},
        {{"setled", "-l", "1"}, "toskel setled -l <1 bytes>", "LED is blinking.", "", 0},
        {{"getled"}, "toskel getled", "LED State : Blinking", "", 0},
        // a word with a blank travels as one quoted word, an empty one as ""
        {{"setled", "-l", "a b"}, "toskel setled -l <3 bytes>", "ERROR: ", "", 1},
        {{"setled", "-l", ""}, "toskel setled -l <0 bytes>", "ERROR: ", "", 1},
        {{"help", "getversion"},
         "toskel help <10 bytes>",
         "getversion -- display the current version information",
         "",
         -1},
        // a value that would change the command line is not sent
        {{"setled", "-l", "1\" -x \"2"}, "", "", "The syntax of the command specified is not correct.", 0},
        {{"setled", "-l", "1\n"}, "", "", "The syntax of the command specified is not correct.", 0},
    };
    for (const Case &c : cases) {
        ClearJournal();
        const RunResult r = Toskel(c.args);
        const std::string name = c.args[0] + (c.args.size() > 2 ? " " + c.args[2] : "");
        if (c.exitCode >= 0) {
            EXPECT_EQ(r.exitCode, c.exitCode) << name << "\n" << r.out << r.err;
        }
        EXPECT_NE(r.out.find(c.out), std::string::npos) << name << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << name << "\n" << r.err;
        const std::vector<std::string> ran = Ran();
        if (c.ran.empty()) {
            EXPECT_TRUE(ran.empty()) << name;
        } else {
            EXPECT_EQ(ran, std::vector<std::string>{c.ran}) << name;
        }
    }
}

TEST_F(KcsPtProcess, RepliesOfTheFirmware) {
    // a reply of 100 characters arrives whole
    std::string hundred;
    for (int i = 0; i < 100; ++i) {
        hundred.push_back(static_cast<char>('a' + i % 26));
    }
    Emu({"set", "ptreply.getversion", hundred});
    RunResult r = Toskel({"getversion"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, hundred + "\n");

    // firmware that does not know the subcommand
    Emu({"set", "ptreply.getled", "ERROR: Invalid subcommand specified."});
    r = Toskel({"getled"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The current firmware version does not support this sub command.\n For more information, "
                         "see the TOSKEL Command Line Reference Guide"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("Invalid subcommand"), std::string::npos);

    // a firmware that stays busy at the start of the exchange
    Emu({"fault", "add", "QZHIPMCommand", "busy", "--count", "3", "--match", "c0d200"});
    r = Toskel({"getversion"});
    EXPECT_EQ(r.exitCode, 192);
    EXPECT_NE(r.err.find("Unable to perform requested operation"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(hundred), std::string::npos);
}

TEST_F(KcsPtProcess, CertificateRowsPrintTheirHelp) {
    const struct {
        const char *row;
        const char *usage;
    } cases[] = {
        {"sslcertupload", "sslcertupload -- upload an SSL certificate to the QEL\n\nUsage:\n\n"
                          "toskel sslcertupload -f <filename> -t <type>\n\n"},
        {"sslcertdownload", "sslcertdownload -- download an SSL certificate from the QEL\n\nUsage:\n\n"
                            "toskel sslcertdownload -f <filename> -t <type>\n\n"},
        {"sslcsrgen", "sslcsrgen -- generate a certificate CSR from the QEL\n\nUsage:\n\ntoskel sslcsrgen -g\n"},
        {"sslcertview", "sslcertview -- view SSL certificate information\n\nUsage:\n\n"
                        "toskel sslcertview -t <type> [-A]\n\n"},
    };
    for (const auto &c : cases) {
        const RunResult r = Toskel({"help", c.row});
        EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << c.row << "\n" << r.out;
    }
    const RunResult r = Toskel({"help", "sslkeyupload"});
    EXPECT_NE(r.out.find("sslkeyupload"), std::string::npos) << r.out << r.err;
}

TEST_F(KcsPtProcess, UploadsMoveTheFileThenRunTheCommand) {
    const fs::path cert = dir_ / "cert.pem";
    WriteFile(cert, "-----BEGIN CERTIFICATE-----\nQUJD\n-----END CERTIFICATE-----\n");
    const fs::path key = dir_ / "key.pem";
    WriteFile(key, "-----BEGIN PRIVATE KEY-----\nS0VZ\n-----END PRIVATE KEY-----\n");

    ClearJournal();
    RunResult r = Toskel({"sslcertupload", "-f", cert.string(), "-t", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Certificate successfully uploaded to the QEL.\n");
    EXPECT_EQ(Ran(), std::vector<std::string>{"toskel sslcertupload -f <11 bytes> -t 2"});

    ClearJournal();
    r = Toskel({"sslcertupload", "-f", cert.string(), "-k", key.string(), "-t", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("The QEL will now reset"), std::string::npos) << r.out;
    EXPECT_EQ(Ran(), std::vector<std::string>{"toskel sslcertupload -f <11 bytes> -k <10 bytes> -t 1"});

    ClearJournal();
    r = Toskel({"sslkeyupload", "-f", key.string(), "-t", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "SSL key successfully uploaded to the QEL.\n");
    EXPECT_EQ(Ran(), std::vector<std::string>{"toskel sslkeyupload -f <11 bytes> -t 1"});
    const std::string shown = Emu({"show"}).out;
    EXPECT_EQ(shown.find("S0VZ"), std::string::npos) << "the key is kept as length and digest";
}

TEST_F(KcsPtProcess, UploadRefusals) {
    const fs::path big = dir_ / "big.pem";
    WriteFile(big, std::string(65537, 'x'));
    const fs::path limit = dir_ / "limit.pem";
    WriteFile(limit, std::string(65536, 'x'));
    const fs::path p12 = dir_ / "cert.p12";
    WriteFile(p12, "p12-bytes");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // empty: nothing printed
        size_t commands; // command lines the firmware ran
    };
    const Case cases[] = {
        {{"sslcertupload", "-t", "1"}, 2, "", 0},
        {{"sslkeyupload", "-t", "1"}, 19, "", 0},
        {{"sslcertupload", "-f", big.string()}, 0, "Invalid syntax. Certificate type (-t) must be specified.", 0},
        {{"sslkeyupload", "-f", big.string()}, 0, "Invalid syntax. SSL key type (-t) must be specified.", 0},
        {{"sslcertupload", "-f", big.string(), "-t", "1"}, 0, "Certificate file is too big.", 0},
        {{"sslcertupload", "-f", (dir_ / "none.pem").string(), "-t", "1"},
         0,
         "Specified file " + (dir_ / "none.pem").string() + " does not exist.",
         0},
        {{"sslcertupload", "-f", p12.string(), "-t", "3", "-e", "2"}, 0, "Pin not specified for PKCS12 certificate", 0},
        {{"sslcertupload", "-f", limit.string(), "-t", "2"}, 0, "-", 1},
        {{"sslcertupload", "-x"}, 0, "The syntax of the command specified is not correct.", 0},
    };
    for (const Case &c : cases) {
        ClearJournal();
        const RunResult r = Toskel(c.args);
        std::string name;
        for (const auto &a : c.args) {
            name += a + " ";
        }
        EXPECT_EQ(r.exitCode, c.exitCode) << name << r.out << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.out + r.err, "") << name;
        } else if (c.err != "-") {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << name << r.err;
        }
        EXPECT_EQ(Ran().size(), c.commands) << name;
    }
}

TEST_F(KcsPtProcess, DownloadsWriteTheWholeFile) {
    const std::string sixty(60, 'C');
    Emu({"set", "blob.22.1", sixty});
    const fs::path out = dir_ / "out.pem";
    RunResult r = Toskel({"sslcertdownload", "-t", "1", "-f", out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(ReadFile(out), sixty);

    r = Toskel({"sslcertdownload", "-f", out.string()});
    EXPECT_NE(r.err.find("Subcommand requires certificate type to be specified (-t)"), std::string::npos) << r.err;
    r = Toskel({"sslcertdownload", "-t", "1"});
    EXPECT_NE(r.err.find("Invalid syntax. Both -f and -t must be specified."), std::string::npos) << r.err;

    const fs::path csr = dir_ / "csr.txt";
    r = Toskel({"sslcsrgen", "-g", "-f", csr.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("Generating CSR. Please wait...\r", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("CSR generated and downloaded from QEL successfully"), std::string::npos) << r.out;
    const std::string request = ReadFile(csr);
    EXPECT_FALSE(request.empty());
    EXPECT_EQ(request.find('\0'), std::string::npos);

    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"sslcsrgen", "-s", "-g"}, std::vector<std::string>{"sslcsrgen"}}) {
        ClearJournal();
        r = Toskel(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.err.find("The syntax of the command specified is not correct."), std::string::npos) << r.err;
        EXPECT_TRUE(Ran().empty());
    }

    // a download the service cannot carry out writes no file
    const fs::path none = dir_ / "none.pem";
    Emu({"fault", "add", "QZHIPMCommand", "busy", "--count", "3", "--match", "c0d202"});
    r = Toskel({"sslcertdownload", "-t", "1", "-f", none.string()});
    EXPECT_EQ(r.exitCode, 192) << r.out << r.err;
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(KcsPtProcess, DebugTraceCarriesNoPinOrKey) {
    const fs::path p12 = dir_ / "cert.p12";
    WriteFile(p12, "P12SECRETBYTES-P12SECRETBYTES-P12SECRETBYTES");
    const RunResult r =
        Toskel({"-d", "sslcertupload", "-f", p12.string(), "-t", "3", "-e", "2", "-p", "Pin4711Secret"});
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("Request data = "), std::string::npos) << "the headers are dumped";
    EXPECT_EQ(all.find("Pin4711Secret"), std::string::npos);
    EXPECT_EQ(all.find("P12SECRET"), std::string::npos);
    // each dump shows at most the header bytes of its request or answer:
    // count the dumped bytes ("]:  xx") from one dump heading to the next
    std::vector<size_t> heads;
    for (const char *marker : {"Request data = ", "Response data = "}) {
        for (size_t at = all.find(marker); at != std::string::npos; at = all.find(marker, at + 1)) {
            heads.push_back(at);
        }
    }
    std::sort(heads.begin(), heads.end());
    heads.push_back(all.size());
    size_t dumps = 0;
    for (size_t h = 0; h + 1 < heads.size(); ++h) {
        const std::string segment = all.substr(heads[h], heads[h + 1] - heads[h]);
        size_t bytes = 0;
        for (size_t at = segment.find("]:  "); at != std::string::npos; at = segment.find("]:  ", at + 1)) {
            if (at + 6 <= segment.size() && std::isxdigit(static_cast<unsigned char>(segment[at + 4])) &&
                std::isxdigit(static_cast<unsigned char>(segment[at + 5]))) {
                ++bytes;
            }
        }
        EXPECT_LE(bytes, 10u) << segment;
        ++dumps;
    }
    EXPECT_GT(dumps, 10u);
}

} // namespace
