// Upload handlers: which lines they leave to the controller, their syntax
// errors, the file checks, what they upload under which tag, the commands
// they send and how they report the controller's answer.
#include "handler_fixture.h"

#include "tracelog.h"

namespace {

const std::string kReset = "Certificate successfully uploaded to the QEL. The QEL will now reset\n"
                           "to enable the new certificate and may be offline temporarily.\n";
const std::string kPlain = "Certificate successfully uploaded to the QEL.\n";
const std::string kDiscover = "toskel getconfig -g idQelInfo";

struct Row {
    const char *name;
    RemoteToskelCommandFn handler;
    std::vector<std::string> args;
};

using UploadsTest = HandlerTest;

TEST_F(UploadsTest, LeavesOtherWordsAndUnparsableLinesToTheController) {
    MakeFile("f", 10);
    const std::vector<Row> rows = {
        {"other word", RemoteToskelSslcertupload, {"sslcertuploadx", "-f", "{d}/f", "-t", "1"}},
        {"case differs", RemoteToskelSslcertupload, {"SSLCERTUPLOAD", "-f", "{d}/f", "-t", "1"}},
        {"key handler, cert word", RemoteToskelSslkeyupload, {"sslcertupload", "-f", "{d}/f", "-t", "1"}},
        {"usercert other word", RemoteToskelUsercertupload, {"usercert", "-f", "{d}/f", "-t", "1", "-i", "1"}},
        {"keytab other word", RemoteToskelKrbkeytabupload, {"krbkeytab", "-f", "{d}/f"}},
        {"ssh other word", RemoteToskelPKSSHAuthKeyFileUpload, {"sshpkauthx", "-f", "{d}/f", "-i", "1"}},
        {"edid other word", RemoteToskelEdid, {"edidx", "update", "-f", "{d}/f"}},
        {"bootblock other word", RemoteToskelBootblock, {"boot", "-u", "{d}/f"}},
        {"cert without -f", RemoteToskelSslcertupload, {"sslcertupload", "-t", "1"}},
        {"cert unknown option", RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/f", "-t", "1", "-x"}},
        {"cert type not a number", RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/f", "-t", "one"}},
        {"cert stray word", RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/f", "-t", "1", "extra"}},
        {"key without -f", RemoteToskelSslkeyupload, {"sslkeyupload", "-t", "1"}},
        {"usercert without -f", RemoteToskelUsercertupload, {"usercertupload", "-t", "1", "-i", "1"}},
        {"usercert bad index", RemoteToskelUsercertupload, {"usercertupload", "-f", "{d}/f", "-t", "1", "-i", "x"}},
        {"keytab unknown option", RemoteToskelKrbkeytabupload, {"krbkeytabupload", "-f", "{d}/f", "-q"}},
        {"keytab without -f", RemoteToskelKrbkeytabupload, {"krbkeytabupload", "one", "two"}},
        {"ssh key text form",
         RemoteToskelPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-i", "2", "-k", "1", "-t", "ssh-rsa A"}},
        {"ssh view form", RemoteToskelPKSSHAuthKeyFileUpload, {"sshpkauth", "-v", "-i", "2"}},
        {"ssh unknown option", RemoteToskelPKSSHAuthKeyFileUpload, {"sshpkauth", "-f", "{d}/f", "-z"}},
        {"edid unknown option", RemoteToskelEdid, {"edid", "update", "-f", "{d}/f", "-z"}},
        {"edid two actions", RemoteToskelEdid, {"edid", "update", "now", "-f", "{d}/f"}},
        {"bootblock unknown option", RemoteToskelBootblock, {"bootblock", "-x"}},
        {"bootblock -u without value", RemoteToskelBootblock, {"bootblock", "-u"}},
        {"bootblock stray word", RemoteToskelBootblock, {"bootblock", "show"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, REMOTE_TOSKEL_DECLINED);
        EXPECT_TRUE(Fake().commands.empty());
        EXPECT_TRUE(Fake().puts.empty());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(UploadsTest, SyntaxErrorsGiveTheirMessageAndCodeBeforeAnythingIsSent) {
    const std::string cert = MakeFile("c.pem", 10);
    struct SyntaxRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args;
        int rc;
        std::string err;
    };
    const std::string syntax = "ERROR: The syntax of the command specified is not correct.\n";
    const std::string params = "ERROR: Subcommand requires parameters\n";
    const std::vector<SyntaxRow> rows = {
        {"cert alone", RemoteToskelSslcertupload, {"sslcertupload"}, 2, syntax},
        {"key alone", RemoteToskelSslkeyupload, {"sslkeyupload"}, 2, syntax},
        {"usercert one option", RemoteToskelUsercertupload, {"usercertupload", "-t"}, 2, syntax},
        {"keytab -f alone", RemoteToskelKrbkeytabupload, {"krbkeytabupload", "-f"}, 2, params},
        {"ssh one option", RemoteToskelPKSSHAuthKeyFileUpload, {"sshpkauth", "-v"}, 2, params},
        {"cert without type",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", cert},
         2,
         "ERROR: Invalid syntax. Certificate type (-t) must be specified.\n"},
        {"key without type",
         RemoteToskelSslkeyupload,
         {"sslkeyupload", "-f", cert},
         2,
         "ERROR: Invalid syntax. SSL key type (-t) must be specified.\n"},
        {"usercert without type",
         RemoteToskelUsercertupload,
         {"usercertupload", "-f", cert, "-i", "1"},
         2,
         "ERROR: Invalid syntax. Certificate type (-t) must be specified.\n"},
        {"usercert without index",
         RemoteToskelUsercertupload,
         {"usercertupload", "-f", cert, "-t", "1"},
         2,
         "ERROR: Invalid syntax. User index (-i) must be specified.\n"},
        {"edid alone", RemoteToskelEdid, {"edid"}, 2, syntax},
        {"edid without action", RemoteToskelEdid, {"edid", "-f", cert}, 2, syntax},
        {"edid other action", RemoteToskelEdid, {"edid", "load", "-f", cert}, 2, syntax},
        {"edid without file",
         RemoteToskelEdid,
         {"edid", "update"},
         2,
         "ERROR: A file must be specified to use for the update (-f <filename>).\n"},
        {"edid missing file",
         RemoteToskelEdid,
         {"edid", "update", "-f", "{d}/none.bin"},
         2,
         "ERROR: Specified file " + Path("none.bin") + " does not exist.\n"},
        {"bootblock four words", RemoteToskelBootblock, {"bootblock", "-u", "x", "y"}, 2, syntax},
        {"bootblock path of 201",
         RemoteToskelBootblock,
         {"bootblock", "-u", std::string(201, 'p')},
         2,
         "ERROR: Specified path/filename is too long.\n"},
        {"bootblock path of 200 is looked up",
         RemoteToskelBootblock,
         {"bootblock", "-u", std::string(200, 'p')},
         2,
         "ERROR: Specified file " + std::string(200, 'p') + " does not exist.\n"},
        {"bootblock missing file",
         RemoteToskelBootblock,
         {"bootblock", "-u", "{d}/none"},
         2,
         "ERROR: Specified file " + Path("none") + " does not exist.\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Fake().commands.empty());
        EXPECT_TRUE(Fake().puts.empty());
    }
}

TEST_F(UploadsTest, UsercertTypeAndIndexOutsideTheirRangesAreShownAndLeftToTheController) {
    const std::string cert = MakeFile("u.pem", 10);
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"usercertupload", "-f", cert, "-t", "3", "-i", "1"},
         "ERROR: Invalid certificate type specified with -t option.\n"},
        {{"usercertupload", "-f", cert, "-t", "0"}, "ERROR: Invalid certificate type specified with -t option.\n"},
        {{"usercertupload", "-f", cert, "-t", "1", "-i", "0"},
         "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n"},
        {{"usercertupload", "-f", cert, "-t", "2", "-i", "17"},
         "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n"},
    };
    for (const auto &[args, err] : rows) {
        SCOPED_TRACE(args[4] + " / " + args.back());
        FakeReset();
        const HandlerRun run = Call(RemoteToskelUsercertupload, args);
        EXPECT_EQ(run.rc, REMOTE_TOSKEL_DECLINED);
        EXPECT_EQ(run.err, err);
        EXPECT_TRUE(Fake().puts.empty());
        EXPECT_TRUE(Fake().commands.empty());
    }
}

TEST_F(UploadsTest, UploadsUnderTheTagAndSendsTheFixedCommand) {
    MakeFileWith("cert.pem", "CERTIFICATE");
    MakeFileWith("key.pem", "PRIVATE KEY");
    MakeFileWith("keytab", "KEYTAB");
    MakeFileWith("id.pub", "ssh-rsa AAAA");
    MakeFileWith("my key.pub", "ssh-ed25519 BBBB");
    MakeFileWith("edid.bin", "EDID");
    MakeFileWith("bb.img", "IMAGE");
    MakeFileWith("bbdir/bootblock.w5", "FOLDER IMAGE");
    struct UploadRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> puts; // tag, file name in the scratch folder
        std::vector<std::string> commands;
        std::string out;
    };
    const std::vector<UploadRow> rows = {
        {"cert type 1",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/cert.pem", "-t", "1"},
         {{"QELSSLCERT1", "cert.pem"}},
         {kDiscover, "toskel sslcertupload -f sslcertfile -t 1"},
         kReset},
        {"cert and key type 2",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/cert.pem", "-k", "{d}/key.pem", "-t", "2"},
         {{"QELSSLCERT1", "cert.pem"}, {"QELSSLPVTKEY1", "key.pem"}},
         {kDiscover, "toskel sslcertupload -f sslcertfile -k pvtkeyfile -t 2"},
         kPlain},
        {"cert type 3, default encryption",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/cert.pem", "-t", "3"},
         {{"QELSSLCERT1", "cert.pem"}},
         {kDiscover, "toskel sslcertupload -f sslcertfile -e 1 -t 3"},
         kPlain},
        {"cert type 4, low byte of the encryption",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/cert.pem", "-t", "4", "-e", "0x103"},
         {{"QELSSLCERT1", "cert.pem"}},
         {kDiscover, "toskel sslcertupload -f sslcertfile -e 3 -t 4"},
         kPlain},
        {"cert PKCS#12 with PIN",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/cert.pem", "-t", "4", "-e", "2", "-p", "1234"},
         {{"QELSSLCERT1", "cert.pem"}},
         {kDiscover, "toskel sslcertupload -f sslcertfile -e 2 -t 4 -p 1234"},
         kPlain},
        {"cert PIN with a blank stays one word",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/cert.pem", "-t", "3", "-e", "2", "-p", "open sesame"},
         {{"QELSSLCERT1", "cert.pem"}},
         {kDiscover, "toskel sslcertupload -f sslcertfile -e 2 -t 3 -p \"open sesame\""},
         kPlain},
        {"key type 1",
         RemoteToskelSslkeyupload,
         {"sslkeyupload", "-f", "{d}/key.pem", "-t", "1"},
         {{"QELSSLCERT1", "key.pem"}},
         {"toskel sslkeyupload -f sslcertfile -t 1"},
         "SSL key successfully uploaded to the QEL.\n"},
        {"key type 2 prints nothing",
         RemoteToskelSslkeyupload,
         {"sslkeyupload", "-f", "{d}/key.pem", "-t", "2", "-k", "{d}/cert.pem"},
         {{"QELSSLCERT1", "key.pem"}},
         {"toskel sslkeyupload -f sslcertfile -t 2"},
         ""},
        {"user certificate",
         RemoteToskelUsercertupload,
         {"usercertupload", "-f", "{d}/cert.pem", "-t", "1", "-i", "16"},
         {{"QELSSLCERT1", "cert.pem"}},
         {"toskel usercertupload -f usercertfile -t 1 -i 16"},
         "User certificate successfully uploaded to the QEL.\n"},
        {"user CA certificate",
         RemoteToskelUsercertupload,
         {"usercertupload", "-i", "1", "-t", "2", "-f", "{d}/cert.pem"},
         {{"QELSSLCERT1", "cert.pem"}},
         {"toskel usercertupload -f usercertfile -t 2 -i 1"},
         "User CA certificate successfully uploaded to the QEL.\n"},
        {"keytab",
         RemoteToskelKrbkeytabupload,
         {"krbkeytabupload", "-f", "{d}/keytab"},
         {{"QELKRBKEYTAB1", "keytab"}},
         {"toskel krbkeytabupload -f krbkeytabfile"},
         "Kerberos Keytab successfully uploaded to the QEL.\n"},
        {"ssh key: the whole line goes on",
         RemoteToskelPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-i", "2", "-k", "1", "-p", "0x1ff", "-f", "{d}/id.pub"},
         {{"QELPKSSHAUTHKEY1", "id.pub"}},
         {"toskel sshpkauth -i 2 -k 1 -p 0x1ff -f " + Path("id.pub")},
         "PK SSH Authentication Key file successfully uploaded to the QEL.\n"},
        {"ssh key: words re-quoted",
         RemoteToskelPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-i", "2", "-k", "", "-f", "{d}/my key.pub"},
         {{"QELPKSSHAUTHKEY1", "my key.pub"}},
         {"toskel sshpkauth -i 2 -k \"\" -f \"" + Path("my key.pub") + "\""},
         "PK SSH Authentication Key file successfully uploaded to the QEL.\n"},
        {"edid",
         RemoteToskelEdid,
         {"edid", "update", "-f", "{d}/edid.bin"},
         {{"QELEDID", "edid.bin"}},
         {"toskel edid update"},
         "\n"},
        {"bootblock information", RemoteToskelBootblock, {"bootblock"}, {}, {"toskel bootblock"}, ""},
        {"bootblock image file",
         RemoteToskelBootblock,
         {"bootblock", "-u", "{d}/bb.img"},
         {{"QELBOOTBLOCK", "bb.img"}},
         {"toskel bootblock -u"},
         ""},
        {"bootblock folder holding bootblock.w5",
         RemoteToskelBootblock,
         {"bootblock", "-u", "{d}/bbdir"},
         {{"QELBOOTBLOCK", "bbdir/bootblock.w5"}},
         {"toskel bootblock -u"},
         ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(Fake().commands, row.commands);
        ASSERT_EQ(Fake().puts.size(), row.puts.size());
        for (size_t i = 0; i < row.puts.size(); ++i) {
            EXPECT_EQ(Fake().puts[i].tag, row.puts[i].first);
            EXPECT_EQ(Fake().puts[i].path, Path(row.puts[i].second));
        }
    }
}

TEST_F(UploadsTest, EdidAndBootblockShowTheControllerOutputOnSuccess) {
    MakeFile("edid.bin", 5);
    Answer({{"toskel edid update", {0, 0, "EDID written"}}, {"toskel bootblock", {0, 0, "Bootblock 1.2"}}});
    HandlerRun run = Call(RemoteToskelEdid, {"edid", "update", "-f", "{d}/edid.bin"});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.out, "EDID written\n");
    run = Call(RemoteToskelBootblock, {"bootblock"});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.out, "Bootblock 1.2\n");
}

// Each upload with its limit: a file of exactly the limit goes whole, one
// byte more is refused before anything is uploaded or sent.
TEST_F(UploadsTest, SizeLimits) {
    struct LimitRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args; // "{d}/file" is the file that is measured
        size_t limit;
        std::string tooBig;
    };
    const std::vector<LimitRow> rows = {
        {"certificate",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/file", "-t", "2"},
         65536,
         "Certificate file is too big."},
        {"key", RemoteToskelSslkeyupload, {"sslkeyupload", "-f", "{d}/file", "-t", "1"}, 65536, "Key file is too big."},
        {"user certificate",
         RemoteToskelUsercertupload,
         {"usercertupload", "-f", "{d}/file", "-t", "1", "-i", "3"},
         65536,
         "Certificate file is too big."},
        {"keytab",
         RemoteToskelKrbkeytabupload,
         {"krbkeytabupload", "-f", "{d}/file"},
         65536,
         "Kerberos keytab file is too big."},
        {"ssh key",
         RemoteToskelPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-i", "1", "-f", "{d}/file"},
         1024,
         "SSH PK auth key file is too big."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        MakeFile("file", row.limit);
        HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, 0) << run.err;
        ASSERT_EQ(Fake().puts.size(), 1u);
        EXPECT_EQ(Fake().puts[0].data.size(), row.limit);

        FakeReset();
        MakeFile("file", row.limit + 1);
        run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(run.err, "ERROR: " + row.tooBig + "\n");
        EXPECT_TRUE(Fake().puts.empty());
        EXPECT_TRUE(Fake().commands.empty());
    }
}

TEST_F(UploadsTest, PrivateKeyIsMeasuredOnItsOwn) {
    MakeFile("cert.pem", 40000);
    MakeFile("key.pem", 30000);
    HandlerRun run =
        Call(RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/cert.pem", "-k", "{d}/key.pem", "-t", "1"});
    EXPECT_EQ(run.rc, 0) << run.err;
    ASSERT_EQ(Fake().puts.size(), 2u);
    EXPECT_EQ(Fake().puts[0].data.size(), 40000u);
    EXPECT_EQ(Fake().puts[1].data.size(), 30000u);

    FakeReset();
    MakeFile("key.pem", 65537);
    run = Call(RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/cert.pem", "-k", "{d}/key.pem", "-t", "1"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err, "ERROR: Private Key file is too big.\n");
    ASSERT_EQ(Fake().puts.size(), 1u); // the certificate went before the key was looked at
    EXPECT_EQ(Fake().puts[0].tag, "QELSSLCERT1");
    EXPECT_TRUE(Fake().commands.empty());
}

TEST_F(UploadsTest, MissingFilesGive21) {
    MakeFile("cert.pem", 10);
    const std::vector<Row> rows = {
        {"certificate", RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/none", "-t", "1"}},
        {"key", RemoteToskelSslkeyupload, {"sslkeyupload", "-f", "{d}/none", "-t", "1"}},
        {"user certificate", RemoteToskelUsercertupload, {"usercertupload", "-f", "{d}/none", "-t", "1", "-i", "1"}},
        {"keytab", RemoteToskelKrbkeytabupload, {"krbkeytabupload", "-f", "{d}/none"}},
        {"ssh key", RemoteToskelPKSSHAuthKeyFileUpload, {"sshpkauth", "-i", "1", "-f", "{d}/none"}},
        {"private key",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/cert.pem", "-k", "{d}/none", "-t", "1"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, 21);
        EXPECT_EQ(run.err, "ERROR: Specified file " + Path("none") + " does not exist.\n");
        EXPECT_TRUE(Fake().commands.empty());
    }
}

TEST_F(UploadsTest, RefusedUploadsGiveTheTransferMessage) {
    MakeFile("f", 100);
    MakeFile("k", 100);
    struct PutRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args;
        std::string failingTag;
        int putResult;
        int rc;
        std::string err;
    };
    const std::vector<PutRow> rows = {
        {"certificate, no privilege",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/f", "-k", "{d}/k", "-t", "1"},
         "QELSSLCERT1",
         XMLHTTP_UPLOAD_NO_PRIVILEGE,
         1,
         "Insufficient user privileges to perform operation."},
        {"certificate, refused",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/f", "-t", "1"},
         "QELSSLCERT1",
         XMLHTTP_UPLOAD_REFUSED,
         1,
         "Unable to transfer certificate to the QEL."},
        {"private key",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/f", "-k", "{d}/k", "-t", "1"},
         "QELSSLPVTKEY1",
         XMLHTTP_FAILURE,
         1,
         "Unable to transfer private key to the QEL."},
        {"key",
         RemoteToskelSslkeyupload,
         {"sslkeyupload", "-f", "{d}/f", "-t", "1"},
         "QELSSLCERT1",
         XMLHTTP_UPLOAD_NO_PRIVILEGE,
         1,
         "Unable to transfer key to the QEL."},
        {"user certificate",
         RemoteToskelUsercertupload,
         {"usercertupload", "-f", "{d}/f", "-t", "1", "-i", "1"},
         "QELSSLCERT1",
         XMLHTTP_UPLOAD_REFUSED,
         1,
         "Unable to transfer certificate to the QEL."},
        {"keytab",
         RemoteToskelKrbkeytabupload,
         {"krbkeytabupload", "-f", "{d}/f"},
         "QELKRBKEYTAB1",
         XMLHTTP_NOT_LOGGED_IN,
         1,
         "Unable to transfer kerberos keytab to the QEL."},
        {"ssh key",
         RemoteToskelPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-i", "1", "-f", "{d}/f"},
         "QELPKSSHAUTHKEY1",
         XMLHTTP_FAILURE,
         1,
         "Unable to transfer SSH PK Auth key file to the QEL."},
        {"edid",
         RemoteToskelEdid,
         {"edid", "update", "-f", "{d}/f"},
         "QELEDID",
         XMLHTTP_FAILURE,
         2,
         "Unable to transfer EDID file to the QEL."},
        {"bootblock",
         RemoteToskelBootblock,
         {"bootblock", "-u", "{d}/f"},
         "QELBOOTBLOCK",
         XMLHTTP_UPLOAD_REFUSED,
         2,
         "Unable to transfer bootblock image file to the QEL."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        const std::string tag = row.failingTag;
        const int result = row.putResult;
        Fake().onPut = [tag, result](const FakePut &put) { return put.tag == tag ? result : XMLHTTP_SUCCESS; };
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(run.err, "ERROR: " + row.err + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Fake().commands.empty());
    }
}

TEST_F(UploadsTest, ControllerFailuresAreReported) {
    MakeFile("f", 100);
    struct FailRow {
        const char *name;
        RemoteToskelCommandFn handler;
        std::vector<std::string> args;
        std::string command;
        FakeCommandReply reply;
        std::string out;
        std::string err;
    };
    const std::string certCommand = "toskel sslcertupload -f sslcertfile -t 1";
    const std::vector<FailRow> rows = {
        {"output shown as text",
         RemoteToskelKrbkeytabupload,
         {"krbkeytabupload", "-f", "{d}/f"},
         "toskel krbkeytabupload -f krbkeytabfile",
         {0, 5, "ERROR: keytab 100% invalid"},
         "ERROR: keytab 100% invalid\n",
         ""},
        {"code without output",
         RemoteToskelKrbkeytabupload,
         {"krbkeytabupload", "-f", "{d}/f"},
         "toskel krbkeytabupload -f krbkeytabfile",
         {0, 0x2a, ""},
         "",
         "ERROR: Firmware failed request rc = 0000002a\n"},
        {"send failure is silent",
         RemoteToskelKrbkeytabupload,
         {"krbkeytabupload", "-f", "{d}/f"},
         "toskel krbkeytabupload -f krbkeytabfile",
         {XMLHTTP_FAILURE, 0, ""},
         "",
         ""},
        {"certificate",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/f", "-t", "1"},
         certCommand,
         {0, 7, "bad certificate"},
         "bad certificate\n",
         ""},
        {"certificate send failure",
         RemoteToskelSslcertupload,
         {"sslcertupload", "-f", "{d}/f", "-t", "1"},
         certCommand,
         {XMLHTTP_FAILURE, 0, ""},
         "",
         ""},
        {"key: rc != 0 first",
         RemoteToskelSslkeyupload,
         {"sslkeyupload", "-f", "{d}/f", "-t", "1"},
         "toskel sslkeyupload -f sslcertfile -t 1",
         {0, 3, ""},
         "rc != 0",
         "ERROR: Firmware failed request rc = 00000003\n"},
        {"key: rc != 0 then output",
         RemoteToskelSslkeyupload,
         {"sslkeyupload", "-f", "{d}/f", "-t", "1"},
         "toskel sslkeyupload -f sslcertfile -t 1",
         {0, 3, "bad key"},
         "rc != 0bad key\n",
         ""},
        {"user certificate",
         RemoteToskelUsercertupload,
         {"usercertupload", "-f", "{d}/f", "-t", "2", "-i", "4"},
         "toskel usercertupload -f usercertfile -t 2 -i 4",
         {0, 0x140001, ""},
         "",
         "ERROR: Firmware failed request rc = 00140001\n"},
        {"ssh key",
         RemoteToskelPKSSHAuthKeyFileUpload,
         {"sshpkauth", "-i", "1", "-f", "{d}/f"},
         "toskel sshpkauth -i 1 -f " + Path("f"),
         {0, 1, "index out of range"},
         "index out of range\n",
         ""},
        {"edid output",
         RemoteToskelEdid,
         {"edid", "update", "-f", "{d}/f"},
         "toskel edid update",
         {0, 1, "EDID refused"},
         "EDID refused\n",
         ""},
        {"edid no output",
         RemoteToskelEdid,
         {"edid", "update", "-f", "{d}/f"},
         "toskel edid update",
         {0, 1, ""},
         "",
         "ERROR: EDID update failed.\n"},
        {"edid send failure",
         RemoteToskelEdid,
         {"edid", "update", "-f", "{d}/f"},
         "toskel edid update",
         {XMLHTTP_FAILURE, 0, ""},
         "",
         "ERROR: EDID update failed.\n"},
        {"bootblock information",
         RemoteToskelBootblock,
         {"bootblock"},
         "toskel bootblock",
         {0, 2, ""},
         "",
         "ERROR: Unable to retrieve bootblock information.\n"},
        {"bootblock update",
         RemoteToskelBootblock,
         {"bootblock", "-u", "{d}/f"},
         "toskel bootblock -u",
         {XMLHTTP_FAILURE, 0, ""},
         "",
         "ERROR: Bootblock update failed.\n"},
        {"bootblock update output",
         RemoteToskelBootblock,
         {"bootblock", "-u", "{d}/f"},
         "toskel bootblock -u",
         {0, 9, "image rejected"},
         "image rejected\n",
         ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        Answer({{row.command, row.reply}});
        const HandlerRun run = Call(row.handler, row.args);
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, row.err);
        ASSERT_FALSE(Fake().commands.empty());
        EXPECT_EQ(Fake().commands.back(), row.command);
    }
}

TEST_F(UploadsTest, CertificateSuccessMessageFollowsTheEndpointType) {
    MakeFile("c.pem", 100);
    struct MessageRow {
        std::string endpointOutput;
        const char *type;
        std::string out;
    };
    const std::string family10 = "# idQelType=10\r\n# idQelProductInfo=Controller\r\n";
    const std::string family5 = "# idQelType=5\r\n";
    const std::vector<MessageRow> rows = {
        {family10, "1", kReset}, {family10, "2", kPlain}, {family10, "3", kReset},
        {family10, "4", kReset}, {family5, "1", kReset},  {family5, "2", kPlain},
        {family5, "3", kPlain},  {family5, "4", kPlain},  {"", "3", kPlain}, // no type read: not the family 10
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.endpointOutput + " type " + row.type);
        FakeReset();
        Answer({{kDiscover, {0, 0, row.endpointOutput}}});
        const HandlerRun run = Call(RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/c.pem", "-t", row.type});
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out, row.out);
    }
}

TEST_F(UploadsTest, DiscoverEpReadsUpToFourDigitsAfterTheFirstType) {
    struct EpRow {
        const char *name;
        FakeCommandReply reply;
        int expectedResult;
        int expectedType; // the type starts as 42
    };
    const std::vector<EpRow> rows = {
        {"plain", {0, 0, "# idQelType=10\r\n"}, 0, 10},
        {"first Type counts", {0, 0, "idQelType=7\r\nOtherType=10\r\n"}, 0, 7},
        {"at most four characters", {0, 0, "idQelType=123456\r\n"}, 0, 1234},
        {"blank after the equals sign", {0, 0, "Type = 9\r\n"}, 0, 9},
        {"first equals sign after Type", {0, 0, "a=1\r\nType:\r\nname=3\r\n"}, 0, 3},
        {"no Type", {0, 0, "idQelName=x\r\n"}, 0, 42},
        {"no equals sign", {0, 0, "Type 10"}, 0, 42},
        {"no digits", {0, 0, "Type=none"}, 0, 42},
        {"empty output", {0, 0, ""}, 0, 42},
        {"return code kept, output still read", {0, 5, "idQelType=10"}, 5, 10},
        {"send failure", {XMLHTTP_FAILURE, 0, ""}, 1, 42},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        Answer({{kDiscover, row.reply}});
        int type = 42;
        EXPECT_EQ(RemoteToskelDiscoverEp(&session_, &type), row.expectedResult);
        EXPECT_EQ(type, row.expectedType);
        EXPECT_EQ(Fake().commands, std::vector<std::string>{kDiscover});
    }
}

TEST_F(UploadsTest, Pkcs12NeedsAPinAfterTheCertificateIsUploaded) {
    MakeFile("c.p12", 100);
    const HandlerRun run = Call(RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/c.p12", "-t", "4", "-e", "2"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err, "ERROR: Pin not specified for PKCS12 certificate\n");
    EXPECT_EQ(Fake().puts.size(), 1u);
    EXPECT_EQ(Fake().commands, std::vector<std::string>{kDiscover});
}

TEST_F(UploadsTest, CertificateTypeWithoutCommandSendsNothing) {
    MakeFile("c.pem", 100);
    const HandlerRun run = Call(RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/c.pem", "-t", "5"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(Fake().commands, std::vector<std::string>{kDiscover});
}

TEST_F(UploadsTest, PinNeverReachesTheTrace) {
    MakeFile("c.p12", 100);
    TraceLogSetLevel(TRACE_ALL);
    TraceLogSetComponent(-1);
    TraceLogSetTarget(TRACE_TARGET_STDOUT);
    Answer({{"toskel sslcertupload -f sslcertfile -e 2 -t 4 -p Zq7PinWord", {0, 0x33, "PIN Zq7PinWord refused"}}});
    HandlerRun run =
        Call(RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/c.p12", "-t", "4", "-e", "2", "-p", "Zq7PinWord"});
    const HandlerRun ok =
        Call(RemoteToskelSslcertupload, {"sslcertupload", "-f", "{d}/c.p12", "-t", "3", "-e", "2", "-p", "Zq7PinWord"});
    TraceLogSetLevel(0);
    TraceLogSetTarget(0);
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(ok.rc, 0);
    EXPECT_NE(run.out.find("DEBUG:"), std::string::npos); // tracing was on
    // Only the controller's own output line carries it.
    const std::string controllerLine = "PIN Zq7PinWord refused\n";
    const size_t at = run.out.find(controllerLine);
    ASSERT_NE(at, std::string::npos);
    run.out.erase(at, controllerLine.size());
    EXPECT_EQ(run.out.find("Zq7PinWord"), std::string::npos) << run.out;
    EXPECT_EQ(ok.out.find("Zq7PinWord"), std::string::npos) << ok.out;
    EXPECT_EQ(run.err.find("Zq7PinWord"), std::string::npos);
}

} // namespace
