// Certificate and controller operations: sslcertdownload, sslcsrgen,
// sslresetcfg, fwupdate and testkmsconnectivity.
#include "handler_fixture.h"

#include <sys/stat.h>

namespace {

const std::string kSyntax = "ERROR: The syntax of the command specified is not correct.\n";
const std::string kGenerating = "Generating CSR. Please wait...";
const std::string kTesting = "Test connectivity is in progress. Please wait...";
const std::string kResetDone = "Certificate regenerated successfully and webserver restarted\n";
const std::string kDiscover = "toskel getconfig -g idQelInfo";

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t ModeOf(const std::string &path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return 0;
    }
    return st.st_mode & 07777;
}

// Sets the process umask for one test and puts the old one back.
struct Umask {
    mode_t old;
    explicit Umask(mode_t mask) : old(umask(mask)) {}
    ~Umask() { umask(old); }
};

struct Row {
    const char *name;
    RemoteToskelCommandFn handler;
    std::vector<std::string> args;
};

using CertOpsTest = HandlerTest;

TEST_F(CertOpsTest, LeavesOtherWordsAndControllerFormsToTheController) {
    std::vector<std::string> sixteenModules = {"fwupdate", "-u", "-a", "10.0.0.9", "-d", "fw"};
    for (int i = 0; i < 16; ++i) {
        sixteenModules.push_back("-m");
        sixteenModules.push_back("mod" + std::to_string(i));
    }
    std::vector<std::string> seventeenModules = sixteenModules;
    seventeenModules.push_back("-m");
    seventeenModules.push_back("one-too-many");
    const std::vector<Row> rows = {
        {"download other word", RemoteToskelSslcertdownload, {"sslcertdownloadx", "-f", "x", "-t", "1"}},
        {"download without -f", RemoteToskelSslcertdownload, {"sslcertdownload", "-t", "1"}},
        {"download unknown option", RemoteToskelSslcertdownload, {"sslcertdownload", "-f", "x", "-t", "1", "-z"}},
        {"csr other word", RemoteToskelSslcsrgen, {"SSLCSRGEN", "-s"}},
        {"reset other word", RemoteToskelSslCertReset, {"sslresetcfgx"}},
        {"fwupdate other word", RemoteToskelFwupdate, {"fwupdatex", "-p"}},
        {"fwupdate controller form", RemoteToskelFwupdate, {"fwupdate", "-g", "-u", "-a", "10.0.0.9"}},
        {"fwupdate status form", RemoteToskelFwupdate, {"fwupdate", "-s"}},
        {"fwupdate sixteen modules", RemoteToskelFwupdate, sixteenModules},
        {"fwupdate seventeen modules", RemoteToskelFwupdate, seventeenModules},
        {"fwupdate unknown option", RemoteToskelFwupdate, {"fwupdate", "-p", "-z"}},
        {"kms other word", RemoteToskelTestKmsConnectivity, {"testkms", "-p", "1"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, REMOTE_TOSKEL_DECLINED);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Fake().commands.empty());
    }
}

TEST_F(CertOpsTest, SyntaxErrors) {
    struct SyntaxRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args;
        int rc;
        std::string err;
    };
    const std::vector<SyntaxRow> rows = {
        {"download alone", RemoteToskelSslcertdownload, {"sslcertdownload"}, 2, kSyntax},
        {"download without type",
         RemoteToskelSslcertdownload,
         {"sslcertdownload", "-f", "{d}/out.pem"},
         2,
         "ERROR: Subcommand requires certificate type to be specified (-t)\n"},
        {"csr no option", RemoteToskelSslcsrgen, {"sslcsrgen"}, 2, kSyntax},
        {"csr type alone", RemoteToskelSslcsrgen, {"sslcsrgen", "-t", "1"}, 2, kSyntax},
        {"csr status and generate", RemoteToskelSslcsrgen, {"sslcsrgen", "-s", "-g"}, 2, kSyntax},
        {"csr status and file", RemoteToskelSslcsrgen, {"sslcsrgen", "-s", "-f", "{d}/r.csr"}, 2, kSyntax},
        {"csr file without generate", RemoteToskelSslcsrgen, {"sslcsrgen", "-f", "{d}/r.csr"}, 2, kSyntax},
        {"csr unknown option", RemoteToskelSslcsrgen, {"sslcsrgen", "-g", "-q"}, 2, kSyntax},
        {"csr type not a number", RemoteToskelSslcsrgen, {"sslcsrgen", "-s", "-t", "x"}, 2, kSyntax},
        {"fwupdate alone", RemoteToskelFwupdate, {"fwupdate"}, 2, "ERROR: Subcommand requires parameters\n"},
        {"kms alone", RemoteToskelTestKmsConnectivity, {"testkmsconnectivity"}, 2, kSyntax},
        {"kms unknown option", RemoteToskelTestKmsConnectivity, {"testkmsconnectivity", "-x", "1"}, 2, kSyntax},
        {"kms profile not a number", RemoteToskelTestKmsConnectivity, {"testkmsconnectivity", "-p", "a"}, 2, kSyntax},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Fake().commands.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(Path("out.pem")));
    EXPECT_FALSE(std::filesystem::exists(Path("r.csr")));
}

TEST_F(CertOpsTest, NullSessionPlaceOrArguments) {
    char word[] = "sslresetcfg";
    char *argv[] = {word, nullptr};
    EXPECT_EQ(RemoteToskelSslCertReset(nullptr, 1, argv), 2);
    EXPECT_EQ(RemoteToskelSslCertReset(nullptr, 0, nullptr), 2);
    EXPECT_EQ(RemoteToskelTestKmsConnectivity(nullptr, 0, nullptr), 2);
    char csr[] = "sslcsrgen";
    char s[] = "-s";
    char *csrArgv[] = {csr, s, nullptr};
    EXPECT_EQ(RemoteToskelSslcsrgen(nullptr, 2, csrArgv), 2);
    EXPECT_TRUE(Fake().commands.empty());
}

TEST_F(CertOpsTest, CommandsSentAndWhatIsShown) {
    struct SendRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args;
        std::map<std::string, FakeCommandReply> replies;
        std::vector<std::string> commands;
        int rc;
        std::string out;
        std::string err;
    };
    const std::vector<SendRow> rows = {
        {"csr status",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-s"},
         {{"toskel sslcsrgen -s", {0, 0, "CSR generation completed"}}},
         {"toskel sslcsrgen -s"},
         0,
         "CSR generation completed\n",
         ""},
        {"csr status, low byte of the type",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-s", "-t", "0x102"},
         {},
         {"toskel sslcsrgen -s -t 2"},
         0,
         "",
         ""},
        {"csr status failure",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-s"},
         {{"toskel sslcsrgen -s", {0, 4, "no CSR"}}},
         {"toskel sslcsrgen -s"},
         1,
         "no CSR\n",
         ""},
        {"csr status failure without output",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-s"},
         {{"toskel sslcsrgen -s", {0, 4, ""}}},
         {"toskel sslcsrgen -s"},
         1,
         "",
         ""},
        {"csr generate",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-g", "-t", "1"},
         {{"toskel sslcsrgen -g -t 1", {0, 0, "CSR generated"}}},
         {"toskel sslcsrgen -g -t 1"},
         0,
         kGenerating + "CSR generated\n",
         ""},
        {"csr generate send failure",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-g"},
         {{"toskel sslcsrgen -g", {XMLHTTP_FAILURE, 0, ""}}},
         {"toskel sslcsrgen -g"},
         1,
         kGenerating,
         ""},
        {"csr generate refused: no download",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-g", "-f", "{d}/r.csr"},
         {{"toskel sslcsrgen -g", {0, 2, "busy"}}},
         {"toskel sslcsrgen -g"},
         1,
         kGenerating + "busy\n",
         ""},
        {"csr download refused",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-g", "-f", "{d}/r.csr", "-t", "3"},
         {{"toskel sslcsrgen -f csrfile -t 3", {0, 2, "not ready"}}},
         {"toskel sslcsrgen -g -t 3", "toskel sslcsrgen -f csrfile -t 3"},
         1,
         kGenerating + "not ready\n",
         ""},
        {"csr download send failure",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-g", "-f", "{d}/r.csr"},
         {{"toskel sslcsrgen -f csrfile", {XMLHTTP_FAILURE, 0, ""}}},
         {"toskel sslcsrgen -g", "toskel sslcsrgen -f csrfile"},
         1,
         kGenerating,
         ""},
        {"download refused",
         RemoteToskelSslcertdownload,
         {"sslcertdownload", "-f", "{d}/out.pem", "-t", "2"},
         {{"toskel sslcertdownload -f sslcertfile -t 2", {0, 0x1f, ""}}},
         {"toskel sslcertdownload -f sslcertfile -t 2"},
         1,
         "",
         "ERROR: Firmware failed request rc = 0000001f\n"},
        {"download refused with output",
         RemoteToskelSslcertdownload,
         {"sslcertdownload", "-f", "{d}/out.pem", "-t", "2"},
         {{"toskel sslcertdownload -f sslcertfile -t 2", {0, 0x1f, "no such certificate"}}},
         {"toskel sslcertdownload -f sslcertfile -t 2"},
         1,
         "no such certificate\n",
         ""},
        {"download send failure",
         RemoteToskelSslcertdownload,
         {"sslcertdownload", "-f", "{d}/out.pem", "-t", "1"},
         {{"toskel sslcertdownload -f sslcertfile -t 1", {XMLHTTP_FAILURE, 0, ""}}},
         {"toskel sslcertdownload -f sslcertfile -t 1"},
         1,
         "",
         ""},
        {"reset", RemoteToskelSslCertReset, {"sslresetcfg"}, {}, {kDiscover, "toskel sslresetcfg"}, 0, kResetDone, ""},
        {"reset: connection dropped under the request",
         RemoteToskelSslCertReset,
         {"sslresetcfg"},
         {{"toskel sslresetcfg", {XMLHTTP_FAILURE, 0, ""}}},
         {kDiscover, "toskel sslresetcfg"},
         2,
         kResetDone,
         ""},
        {"reset refused",
         RemoteToskelSslCertReset,
         {"sslresetcfg"},
         {{"toskel sslresetcfg", {0, 6, ""}}},
         {kDiscover, "toskel sslresetcfg"},
         1,
         "",
         "ERROR: Firmware failed request rc = 00000006\n"},
        {"reset refused with output",
         RemoteToskelSslCertReset,
         {"sslresetcfg"},
         {{"toskel sslresetcfg", {0, 6, "not allowed"}}},
         {kDiscover, "toskel sslresetcfg"},
         1,
         "not allowed\n",
         ""},
        {"reset: information not readable",
         RemoteToskelSslCertReset,
         {"sslresetcfg"},
         {{kDiscover, {XMLHTTP_FAILURE, 0, ""}}},
         {kDiscover},
         1,
         "",
         ""},
        {"reset: information refused",
         RemoteToskelSslCertReset,
         {"sslresetcfg"},
         {{kDiscover, {0, 3, "denied"}}},
         {kDiscover},
         3,
         "",
         ""},
        {"kms",
         RemoteToskelTestKmsConnectivity,
         {"testkmsconnectivity", "-p", "2"},
         {{"toskel testkmsconnectivity -p 2", {0, 0, "Connection OK"}}},
         {"toskel testkmsconnectivity -p 2"},
         0,
         kTesting + "Connection OK\n",
         ""},
        {"kms arguments joined without quoting",
         RemoteToskelTestKmsConnectivity,
         {"testkmsconnectivity", "-p", " 3"},
         {},
         {"toskel testkmsconnectivity -p  3"},
         0,
         kTesting,
         ""},
        {"kms failure",
         RemoteToskelTestKmsConnectivity,
         {"testkmsconnectivity", "-p", "1"},
         {{"toskel testkmsconnectivity -p 1", {0, 9, "Connection failed"}}},
         {"toskel testkmsconnectivity -p 1"},
         1,
         kTesting + "Connection failed\n",
         ""},
        {"kms send failure keeps the progress text",
         RemoteToskelTestKmsConnectivity,
         {"testkmsconnectivity", "-p", "1"},
         {{"toskel testkmsconnectivity -p 1", {XMLHTTP_FAILURE, 0, ""}}},
         {"toskel testkmsconnectivity -p 1"},
         1,
         kTesting,
         ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        Answer(row.replies);
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(Fake().commands, row.commands);
        // Nothing is written unless the controller handed the text over.
        EXPECT_FALSE(std::filesystem::exists(Path("out.pem")));
        EXPECT_FALSE(std::filesystem::exists(Path("r.csr")));
    }
}

TEST_F(CertOpsTest, DownloadsGoToANewPrivateFileOrEmptyAnExistingOne) {
    Umask mask(022);
    const std::string certificate = "-----BEGIN CERTIFICATE-----\r\nMIIB\r\n-----END CERTIFICATE-----\r\n";
    const std::string request = "-----BEGIN CERTIFICATE REQUEST-----\r\nMIIC\r\n-----END CERTIFICATE REQUEST-----\r\n";
    Answer({{"toskel sslcertdownload -f sslcertfile -t 1", {0, 0, certificate}},
            {"toskel sslcsrgen -g", {0, 0, "generated"}},
            {"toskel sslcsrgen -f csrfile", {0, 0, request}}});

    HandlerRun run = Call(RemoteToskelSslcertdownload, {"sslcertdownload", "-f", "{d}/new.pem", "-t", "1"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, "Certificate successfully downloaded from the QEL\n");
    EXPECT_EQ(ReadAll(Path("new.pem")), certificate);
    EXPECT_EQ(ModeOf(Path("new.pem")), 0600u);

    run = Call(RemoteToskelSslcsrgen, {"sslcsrgen", "-g", "-f", "{d}/new.csr"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, kGenerating + "CSR generated and downloaded from QEL successfully\n");
    EXPECT_EQ(ReadAll(Path("new.csr")), request);
    EXPECT_EQ(ModeOf(Path("new.csr")), 0600u);

    // An existing file is emptied and keeps its mode.
    for (const char *name : {"old.pem", "old.csr"}) {
        SCOPED_TRACE(name);
        const std::string path = MakeFileWith(name, std::string(500, 'x'));
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        run = std::string(name) == "old.pem"
                  ? Call(RemoteToskelSslcertdownload, {"sslcertdownload", "-f", path, "-t", "1"})
                  : Call(RemoteToskelSslcsrgen, {"sslcsrgen", "-g", "-f", path});
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(ReadAll(path), std::string(name) == "old.pem" ? certificate : request);
        EXPECT_EQ(ModeOf(path), 0640u);
    }
}

TEST_F(CertOpsTest, FilesThatCannotBeWritten) {
    Answer({{"toskel sslcertdownload -f sslcertfile -t 1", {0, 0, "CERT"}},
            {"toskel sslcsrgen -f csrfile", {0, 0, "CSR"}}});
    MakeFile("plainfile", 3);
    struct WriteRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args;
        int rc;
        std::string err;
    };
    const std::vector<WriteRow> rows = {
        {"download, missing folder",
         RemoteToskelSslcertdownload,
         {"sslcertdownload", "-f", "{d}/nofolder/c.pem", "-t", "1"},
         21,
         "ERROR: Unable to open specified certificate file for writing\n"},
        {"download, folder is a file",
         RemoteToskelSslcertdownload,
         {"sslcertdownload", "-f", "{d}/plainfile/c.pem", "-t", "1"},
         21,
         "ERROR: Unable to open specified certificate file for writing\n"},
        {"download, device full",
         RemoteToskelSslcertdownload,
         {"sslcertdownload", "-f", "/dev/full", "-t", "1"},
         1,
         "ERROR: Unable to write to specified file\n"},
        {"csr, missing folder",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-g", "-f", "{d}/nofolder/r.csr"},
         1,
         "ERROR: Unable to open file for writing.\n"},
        {"csr, device full",
         RemoteToskelSslcsrgen,
         {"sslcsrgen", "-g", "-f", "/dev/full"},
         1,
         "ERROR: Unable to write to specified file\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out.find("successfully"), std::string::npos) << run.out;
    }
}

TEST_F(CertOpsTest, FwupdateLocalFileFormIsRefused) {
    const std::string notSupported = "ERROR: The -p option is not currently supported for remote TOSKEL and the\n"
                                     "operating system being used.\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"fwupdate", "-p", "-u"}, notSupported},
        {{"fwupdate", "-p", "-u", "-d", std::string(256, 'd')}, notSupported},
        {{"fwupdate", "-p", "-u", "-d", std::string(257, 'd')}, "ERROR: Specified path is too long.\n"},
    };
    for (const auto &[args, err] : rows) {
        SCOPED_TRACE(args.size());
        const HandlerRun run = Call(RemoteToskelFwupdate, args);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(Fake().commands.empty());
}

// The command is built in a 256-byte buffer: "toskel " and the joined words
// may take 255 characters; a longer list is refused before anything is sent.
TEST_F(CertOpsTest, KmsArgumentListThatDoesNotFitIsRefused) {
    const std::string head = "toskel testkmsconnectivity -p ";
    const std::string fits = std::string(255 - head.size() - 1, '0') + "1"; // leading zeros: still profile 1
    HandlerRun run = Call(RemoteToskelTestKmsConnectivity, {"testkmsconnectivity", "-p", fits});
    EXPECT_EQ(run.rc, 0) << run.err;
    ASSERT_EQ(Fake().commands.size(), 1u);
    EXPECT_EQ(Fake().commands[0], head + fits);
    EXPECT_EQ(Fake().commands[0].size(), 255u);

    FakeReset();
    run = Call(RemoteToskelTestKmsConnectivity, {"testkmsconnectivity", "-p", "0" + fits});
    EXPECT_EQ(run.rc, 2);
    EXPECT_EQ(run.err, "ERROR: Command line too long\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Fake().commands.empty());
}

} // namespace
