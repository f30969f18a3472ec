// Whole toskel runs of the certificate, signing-request, key, keytab and SSH
// key commands against the emulated controller (local mode).  Certificates,
// keys and requests are made and checked with the openssl command, SSH keys
// with ssh-keygen.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "qeltest/files.h"
#include "support/bounded_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kBinDir = QEL_BIN_DIR;
const std::string kInvalidValue = "The specified object value is not valid.";

using qeltest::ReadFile;
using qeltest::RunResult;
using qeltest::WriteFile;

bool HaveTool(const std::string &name) {
    for (const char *dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
        if (fs::exists(fs::path(dir) / name)) {
            return true;
        }
    }
    return false;
}

// %XX escapes of the emulator's state values.
std::string Unescape(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Hex(const std::string &bytes, bool upper = false) {
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class CertsProcess : public ::testing::Test {
protected:
    qeltest::EmulatedController emu_{"toskel-certs"};
    fs::path dir_ = emu_.Root();

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        if (!HaveTool("openssl")) {
            GTEST_SKIP() << "openssl not installed";
        }
        ASSERT_TRUE(emu_.Dir().Valid());
    }

    RunResult Toskel(const std::vector<std::string> &args) const {
        std::vector<std::string> command = {kBinDir + "/toskel"};
        command.insert(command.end(), args.begin(), args.end());
        return toskel_test::Run(command, emu_.Env({"TOSKEL_SLEEP_DIVISOR=1000"}));
    }
    RunResult Emu(const std::vector<std::string> &args) const {
        RunResult r = emu_.Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }
    std::string Value(const std::string &key, bool reveal = false) const {
        RunResult r = reveal ? Emu({"get", "--reveal", key}) : Emu({"get", key});
        while (!r.out.empty() && r.out.back() == '\n') {
            r.out.pop_back();
        }
        return r.out;
    }
    // A shell line in the test folder (openssl, ssh-keygen); standard error joins standard output.
    RunResult Sh(const std::string &line) const {
        qeltest::RunOptions options;
        options.timeoutMs = 120000;
        options.workDir = dir_.string();
        return qeltest::RunProgram({"/bin/sh", "-c", line + " 2>&1"}, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}, options);
    }
    std::string Journal() const {
        std::string all;
        for (const std::string &line : emu_.Journal()) {
            all += line + "\n";
        }
        return all;
    }
    void ClearJournal() const { Emu({"journal", "--clear"}); }
    std::string Path(const std::string &name) const { return (dir_ / name).string(); }

    // Sets the CSR subject through config.
    void ConfigureSubject() {
        const std::vector<std::pair<std::string, std::string>> subject = {
            {"cfgQelSecCsrCommonName", "qel.lab.example"},  {"cfgQelSecCsrOrganizationName", "Lab Org"},
            {"cfgQelSecCsrOrganizationUnit", "Racks"},      {"cfgQelSecCsrLocalityName", "Lindau"},
            {"cfgQelSecCsrStateName", "Bavaria"},           {"cfgQelSecCsrCountryCode", "DE"},
            {"cfgQelSecCsrEmailAddr", "admin@lab.example"}, {"cfgQelSecCsrKeySize", "1024"},
        };
        for (const auto &[object, value] : subject) {
            const RunResult r = Toskel({"config", "-g", "cfgQelSecurity", "-o", object, value});
            ASSERT_EQ(r.exitCode, 0) << object << r.out << r.err;
        }
    }
};

TEST_F(CertsProcess, CsrSubjectIsSetReadBackAndChecked) {
    ASSERT_NO_FATAL_FAILURE(ConfigureSubject());
    const RunResult shown = Toskel({"getconfig", "-g", "cfgQelSecurity"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, "cfgQelSecCsrKeySize=1024\n"
                         "cfgQelSecCsrCommonName=qel.lab.example\n"
                         "cfgQelSecCsrOrganizationName=Lab Org\n"
                         "cfgQelSecCsrOrganizationUnit=Racks\n"
                         "cfgQelSecCsrLocalityName=Lindau\n"
                         "cfgQelSecCsrStateName=Bavaria\n"
                         "cfgQelSecCsrCountryCode=DE\n"
                         "cfgQelSecCsrEmailAddr=admin@lab.example\n");

    const std::pair<std::string, std::string> refused[] = {
        {"cfgQelSecCsrKeySize", "4096"},        {"cfgQelSecCsrCountryCode", "USA"},
        {"cfgQelSecCsrCountryCode", "U"},       {"cfgQelSecCsrCountryCode", "U1"},
        {"cfgQelSecCsrEmailAddr", "admin.lab"}, {"cfgQelSecCsrCommonName", std::string(255, 'n')},
    };
    for (const auto &[object, value] : refused) {
        ClearJournal();
        const RunResult r = Toskel({"config", "-g", "cfgQelSecurity", "-o", object, value});
        EXPECT_EQ(r.exitCode, 2) << object << " " << value;
        EXPECT_NE(r.err.find(kInvalidValue), std::string::npos) << object << " " << value << r.err;
        EXPECT_EQ(Journal().find("token=9 "), std::string::npos) << object << " " << value;
    }
}

TEST_F(CertsProcess, SigningRequestIsGeneratedSignedUploadedViewedAndDownloaded) {
    ASSERT_NO_FATAL_FAILURE(ConfigureSubject());
    RunResult r = Toskel({"sslcsrgen", "-g", "-f", Path("req.pem")});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("CSR generated and downloaded from QEL successfully"), std::string::npos) << r.out;
    const std::string req = ReadFile(Path("req.pem"));
    EXPECT_EQ(req, Unescape(Value("blob.22.3")));
    EXPECT_EQ(fs::status(Path("req.pem")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    RunResult check = Sh("openssl req -in req.pem -noout -verify");
    EXPECT_NE(check.out.find("verify OK"), std::string::npos) << check.out;
    check = Sh("openssl req -in req.pem -noout -subject -nameopt RFC2253");
    EXPECT_EQ(check.out, "subject=emailAddress=admin@lab.example,C=DE,ST=Bavaria,L=Lindau,OU=Racks,O=Lab Org,"
                         "CN=qel.lab.example\n");
    check = Sh("openssl req -in req.pem -noout -text");
    EXPECT_NE(check.out.find("(1024 bit)"), std::string::npos) << check.out;

    r = Toskel({"sslcsrgen", "-s"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "The CSR was generated successfully\n");

    // The test CA signs the request; the server certificate goes up and the controller resets.
    ASSERT_EQ(Sh("openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 "
                 "-subj '/C=DE/O=Test CA Org/OU=Signing/CN=Lab Test CA'")
                  .exitCode,
              0);
    ASSERT_EQ(Sh("openssl x509 -req -in req.pem -CA ca.pem -CAkey ca.key -set_serial 0x5A17C3 -days 10 "
                 "-out signed.pem")
                  .exitCode,
              0);
    const std::string signedPem = ReadFile(Path("signed.pem"));
    ClearJournal();
    r = Toskel({"sslcertupload", "-f", Path("signed.pem"), "-t", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Certificate successfully uploaded to the QEL. The QEL will now reset\nto enable the new "
                     "certificate and may be offline temporarily.\n");
    EXPECT_EQ(Unescape(Value("blob.22.1")), signedPem);
    const std::string journal = Journal();
    const std::string write = "token=22 index=1 offset=0 total=" + std::to_string(signedPem.size() + 5) + " ";
    const size_t at = journal.find(write);
    ASSERT_NE(at, std::string::npos) << journal;
    EXPECT_EQ(journal.find("token=22 index=1 offset=0 total=", at + 1), std::string::npos);
    EXPECT_NE(journal.find("token=20 index=0 offset=0 total=6 rsv2 image=06000101000", at), std::string::npos)
        << journal;

    // The view, line by line, against openssl's reading of the certificate.
    r = Toskel({"sslcertview", "-t", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string dates = Sh("openssl x509 -in signed.pem -noout -dates").out;
    const std::vector<std::string> d = Lines(dates);
    ASSERT_EQ(d.size(), 2u);
    const std::string notBefore = d[0].substr(d[0].find('=') + 1);
    const std::string notAfter = d[1].substr(d[1].find('=') + 1);
    EXPECT_EQ(r.out, "Serial Number            : 5A17C3\n"
                     "\nSubject Information:\n"
                     "Common Name (CN)         : qel.lab.example\n"
                     "Organization (O)         : Lab Org\n"
                     "Organizational Unit (OU) : Racks\n"
                     "Locality (L)             : Lindau\n"
                     "State (S)                : Bavaria\n"
                     "Country Code (CC)        : DE\n"
                     "\nIssuer Information:\n"
                     "Country Code (CC)        : DE\n"
                     "Organization (O)         : Test CA Org\n"
                     "Organizational Unit (OU) : Signing\n"
                     "Common Name (CN)         : Lab Test CA\n"
                     "\nValid From               : " +
                         notBefore + "\nValid To                 : " + notAfter + "\n\n");
    r = Toskel({"sslcertview", "-t", "1", "-A"});
    EXPECT_EQ(r.out, "5A17C3\nqel.lab.example\nLab Org\nRacks\nLindau\nBavaria\nDE\nDE\nTest CA Org\nSigning\n"
                     "Lab Test CA\n" +
                         notBefore + "\n" + notAfter + "\n\n");

    r = Toskel({"sslcertdownload", "-f", Path("back.pem"), "-t", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Certificate successfully downloaded from the QEL\n");
    EXPECT_EQ(ReadFile(Path("back.pem")), signedPem);

    // The CA certificate: none yet, then a round trip without a reset.
    r = Toskel({"sslcertview", "-t", "2"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("No valid directory service certificate exists"), std::string::npos) << r.err;
    ClearJournal();
    r = Toskel({"sslcertupload", "-f", Path("ca.pem"), "-t", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Certificate successfully uploaded to the QEL.\n");
    EXPECT_EQ(Journal().find("token=20 "), std::string::npos);
    r = Toskel({"sslcertdownload", "-f", Path("ca-back.pem"), "-t", "2"});
    EXPECT_EQ(ReadFile(Path("ca-back.pem")), ReadFile(Path("ca.pem")));

    // Files that cannot be written are reported, not claimed as written.
    if (fs::exists("/dev/full")) {
        r = Toskel({"sslcertdownload", "-f", "/dev/full", "-t", "1"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out.find("successfully"), std::string::npos) << r.out;
        r = Toskel({"sslcsrgen", "-g", "-f", "/dev/full"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("Unable to write to specified file"), std::string::npos) << r.err;
    }
    r = Toskel({"sslcertdownload", "-f", Path("no/such/folder/back.pem"), "-t", "1"});
    EXPECT_EQ(r.exitCode, 2);

    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"sslcertview", "-t", "3"}, "Invalid certificate type specified with -t option."},
        {{"sslcertupload", "-f", Path("signed.pem"), "-t", "257"},
         "Invalid certificate type specified with -t option."},
        {{"sslcertdownload", "-f", Path("back.pem"), "-t", "-1"}, "Invalid certificate type specified with -t option."},
        {{"sslcertupload", "-f", Path("a,Type=2"), "-t", "1"}, "Invalid syntax. The file name must not contain ','."},
        {{"sslcertdownload", "-f", Path(std::string(240, 'x')), "-t", "1"},
         "Invalid syntax. The file name is too long."},
    };
    for (const auto &c : refused) {
        ClearJournal();
        r = Toskel(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[0] << r.err;
        EXPECT_EQ(Journal().find("token=22"), std::string::npos) << c.args[0];
        EXPECT_EQ(Journal().find("token=20"), std::string::npos) << c.args[0];
    }
}

TEST_F(CertsProcess, SigningRequestFailuresGenerateNothing) {
    // No common name: nothing is generated.
    ClearJournal();
    RunResult r = Toskel({"sslcsrgen", "-g", "-f", Path("req.pem")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The Common Name (CN) field of the CSR Security group must\nbe configured before a CSR can "
                         "be generated."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Journal().find("token=20"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("req.pem")));

    // A generation the controller ends in error: no download follows.
    ASSERT_NO_FATAL_FAILURE(ConfigureSubject());
    Emu({"set", "csr.fail", "1"});
    ClearJournal();
    r = Toskel({"sslcsrgen", "-g", "-f", Path("req.pem")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Unable to generate CSR."), std::string::npos) << r.err;
    EXPECT_EQ(Journal().find("token=22 index=3"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("req.pem")));
    r = Toskel({"sslcsrgen", "-s"});
    EXPECT_EQ(r.out, "An error occurred during the CSR generate operation\n");

    // Still in progress after the last of the 60 polls: no success is claimed.
    Emu({"set", "csr.fail", "0"});
    Emu({"set", "csr.busyreads", "100"});
    ClearJournal();
    r = Toskel({"sslcsrgen", "-g", "-f", Path("req.pem")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Unable to generate CSR."), std::string::npos) << r.err;
    EXPECT_EQ(Journal().find("token=22 index=3"), std::string::npos);
    size_t polls = 0;
    for (const std::string &line : emu_.Journal()) {
        polls += line.find("token=22 index=4 offset=0 ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(polls, 60u);
}

TEST_F(CertsProcess, KeyAndKeytabAreStoredButNeverShown) {
    Emu({"type", "0x07"}); // the key upload row is refused on the modular type
    ASSERT_EQ(Sh("openssl genrsa -out server.key 2048").exitCode, 0);
    const std::string key = ReadFile(Path("server.key"));
    std::string keytab("\x05\x02\0\0\0\x40", 6);
    for (int i = 0; i < 300; ++i) {
        keytab += static_cast<char>((i * 37 + 11) & 0xFF);
        keytab += '\0';
    }
    ASSERT_TRUE(WriteFile(Path("krb5.keytab"), keytab));

    RunResult r = Toskel({"-d", "sslkeyupload", "-f", Path("server.key"), "-t", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("SSL key successfully uploaded to the QEL."), std::string::npos) << r.out;
    const std::string traced = r.out + r.err;
    r = Toskel({"-d", "krbkeytabupload", "-f", Path("krb5.keytab")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Kerberos Keytab successfully uploaded to the QEL."), std::string::npos) << r.out;
    const std::string tracedKeytab = r.out + r.err;

    EXPECT_EQ(Value("blob.22.7", true), Hex(key));
    EXPECT_EQ(Value("blob.22.9", true), Hex(keytab));
    const std::string journal = Journal();
    const std::string show = Emu({"show"}).out;
    for (const std::string &line : Lines(key)) {
        if (line.find("-----") == 0) {
            continue;
        }
        for (const std::string *where : {&traced, &journal, &show}) {
            EXPECT_EQ(where->find(line), std::string::npos) << line;
        }
    }
    for (const std::string &secret : {key, keytab}) {
        for (size_t at = 64; at + 16 <= secret.size(); at += 97) {
            const std::string chunk = secret.substr(at, 16);
            for (const std::string &hex : {Hex(chunk), Hex(chunk, true)}) {
                for (const std::string *where : {&traced, &tracedKeytab, &journal, &show}) {
                    EXPECT_EQ(where->find(hex), std::string::npos) << hex;
                }
            }
        }
    }
}

TEST_F(CertsProcess, UserCertificatesGoToTheirIndexes) {
    Emu({"type", "0x07"});
    ASSERT_EQ(Sh("openssl req -x509 -newkey rsa:2048 -nodes -keyout u3.key -out u3.pem -days 5 "
                 "-subj '/O=Users/CN=user three'")
                  .exitCode,
              0);
    const std::string cert = ReadFile(Path("u3.pem"));
    RunResult r = Toskel({"usercertupload", "-f", Path("u3.pem"), "-t", "1", "-i", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "User certificate successfully uploaded to the QEL.\n");
    r = Toskel({"usercertupload", "-f", Path("u3.pem"), "-t", "2", "-i", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "User CA certificate successfully uploaded to the QEL.\n");
    EXPECT_EQ(Unescape(Value("blob.28.3")), cert);
    EXPECT_EQ(Unescape(Value("blob.28.19")), cert);
    r = Toskel({"usercertview", "-t", "1", "-i", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Common Name (CN)         : user three\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Organization (O)         : Users\n"), std::string::npos) << r.out;

    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"usercertupload", "-f", Path("u3.pem"), "-t", "1", "-i", "17"},
         "Invalid index value. Only index values 1 - 16 are permitted."},
        {{"usercertupload", "-f", Path("u3.pem"), "-t", "3", "-i", "3"},
         "Invalid certificate type specified with -t option."},
        {{"usercertview", "-t", "1", "-i", "17"}, "Invalid index value. Only index values 1 - 16 are permitted."},
        {{"usercertview", "-t", "3", "-i", "3"}, "Invalid certificate type specified with -t option."},
        {{"usercertupload", "-f", Path("u,3.pem"), "-t", "1", "-i", "3"},
         "Invalid syntax. The file name must not contain ','."},
        {{"krbkeytabupload", "-f", Path(std::string(240, 'k'))}, "Invalid syntax. The file name is too long."},
    };
    for (const auto &c : refused) {
        ClearJournal();
        r = Toskel(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[0] << r.err;
        EXPECT_EQ(Journal().find("SetQELExtendedConfigParameter"), std::string::npos) << c.args[0];
    }
}

TEST_F(CertsProcess, SshKeysAreUploadedViewedAndDeleted) {
    if (!HaveTool("ssh-keygen")) {
        GTEST_SKIP() << "ssh-keygen not installed";
    }
    ASSERT_EQ(Sh("ssh-keygen -q -t ed25519 -N '' -C 'ops,team=a,b' -f id1").exitCode, 0);
    ASSERT_EQ(Sh("ssh-keygen -q -t ecdsa -N '' -C 'second key' -f id2").exitCode, 0);
    std::string text = ReadFile(Path("id1.pub"));
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    ASSERT_NE(text.find(','), std::string::npos);

    RunResult r = Toskel({"sshpkauth", "-i", "2", "-k", "1", "-t", text});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Key text successfully uploaded\n");
    EXPECT_EQ(Unescape(Value("ext.43.2.Key1")), text);
    r = Toskel({"sshpkauth", "-i", "2", "-k", "2", "-f", Path("id2.pub")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Key file successfully uploaded\n");
    EXPECT_EQ(Unescape(Value("ext.43.2.Key2")), ReadFile(Path("id2.pub")));

    r = Toskel({"sshpkauth", "-v", "-i", "2", "-k", "all"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\n******* User ID 2 *******\nKey ID 1:\n" + text + "\nKey ID 2:\n" + ReadFile(Path("id2.pub")) +
                         "\nKey ID 3:\n\nKey ID 4:\n\n\n");
    r = Toskel({"sshpkauth", "-d", "-i", "2", "-k", "2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Key successfully deleted\n");
    EXPECT_EQ(Value("ext.43.2.Key2"), "");

    const std::string longKey = "ssh-rsa " + std::string(1100, 'A') + " long@host";
    const struct {
        std::vector<std::string> args;
        std::string err;
        bool sent;
    } refused[] = {
        {{"sshpkauth", "-i", "2", "-k", "3", "-t", longKey}, "Key is too long", false},
        {{"sshpkauth", "-i", "2", "-k", "3", "-t", "not a key at all"}, "Key text appears to be corrupt.", true},
        {{"sshpkauth", "-i", "1", "-k", "3", "-t", text},
         "Invalid user index value. Only index values 2 - 16 are permitted.",
         false},
        {{"sshpkauth", "-i", "2", "-k", "3", "-f", Path("id,2.pub")},
         "Invalid syntax. The file name must not contain ','.",
         false},
    };
    for (const auto &c : refused) {
        ClearJournal();
        r = Toskel(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.err << r.err;
        EXPECT_EQ(Journal().find("token=43") != std::string::npos, c.sent) << c.err;
    }
    EXPECT_EQ(Value("ext.43.2.Key3"), "");
}

TEST_F(CertsProcess, SshKeyReadWaitsBoundedOnOtherModels) {
    Emu({"type", "0x07"});
    Emu({"set", "pkssh.zeroreads", "2"});
    RunResult r = Toskel({"sshpkauth", "-v", "-i", "3", "-k", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\n******* User ID 3 *******\nKey ID 1:\n\n\n");
    // A controller that keeps answering a lead byte of 0: five reads, then a failure.
    Emu({"set", "pkssh.zeroreads", "100"});
    ClearJournal();
    r = Toskel({"sshpkauth", "-v", "-i", "3", "-k", "1"});
    EXPECT_EQ(r.exitCode, 2);
    size_t reads = 0;
    for (const std::string &line : emu_.Journal()) {
        reads += line.find("token=43 index=3 offset=0 ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reads, 5u);
}

} // namespace
