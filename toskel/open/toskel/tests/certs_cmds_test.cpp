// The certificate, keytab and signing-request handlers in process, over a
// double of the object manager's client interface: the file names they hand
// to the certificate class and the file the signing request goes to, on the
// local interface and on interface number 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qeltest/files.h"
#include "support/handler_run.h"
#include "toskelcerts.h"

namespace fs = std::filesystem;

namespace {

const char kCsr[] = "-----BEGIN CERTIFICATE REQUEST-----\nMIIB\n-----END CERTIFICATE REQUEST-----\n";

std::vector<std::string> g_calls; // "path method input" of every invocation

CIM_STATUS FakeInvoke(ObjMgrHandle *, const char *path, const char *method, const char *in, uint32_t outLen, char *out,
                      uint32_t *methodStatus) {
    g_calls.push_back(std::string(path) + " " + method + " " + (in != nullptr ? in : "(none)"));
    if (std::strcmp(method, "Download") == 0 && out != nullptr) {
        std::snprintf(out, outLen, "%s", kCsr);
    }
    *methodStatus = 0;
    return CIM_STATUS_SUCCESS;
}

class CertCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Valid());
        fwupd_ = dir_.Sub("fwupd");
        ASSERT_TRUE(fs::create_directory(fwupd_));
        setenv(TOSKEL_FWUPD_DIR_ENV, fwupd_.c_str(), 1);
        iface_.ObjMgrInvokeMethod = FakeInvoke;
        ctx_.iface = &iface_;
        ctx_.rights = 0xFFFFFFFFu;
        ctx_.mode = 1;
        g_calls.clear();
    }
    void TearDown() override { unsetenv(TOSKEL_FWUPD_DIR_ENV); }

    toskel_test::Output Run(uint32_t interface, toskel_test::Handler handler, std::vector<std::string> words) {
        ctx_.interfaceMask = interface;
        return toskel_test::RunHandler(&ctx_, handler, std::move(words));
    }

    qeltest::TempDir dir_{"certs-cmds"};
    std::string fwupd_;
    ObjMgrClientInterface iface_{};
    ExecutionContext ctx_{};
};

// With interface number 2 the certificate and keytab uploads name their fixed
// files in the firmware update folder; the key upload and the download keep
// the given name, and the local interface always does.
TEST_F(CertCommandTest, UploadsOfInterfaceTwoNameTheirFixedFiles) {
    struct Case {
        toskel_test::Handler handler;
        std::vector<std::string> words;
        uint32_t interface;
        std::string call; // the first method call; "@" stands for the firmware update folder
    };
    const Case cases[] = {
        {ToskelSslcertupload, {"sslcertupload", "-f", "/x/c.pem", "-t", "2"}, 1, "Upload FileName=/x/c.pem,Type=2"},
        {ToskelSslcertupload,
         {"sslcertupload", "-f", "/x/c.pem", "-t", "2"},
         2,
         "Upload FileName=@/sslcertupload.tmp,Type=2"},
        {ToskelSslkeyupload, {"sslkeyupload", "-f", "/x/k.pem", "-t", "1"}, 2, "KeyUpload FileName=/x/k.pem,Type=1"},
        {ToskelSslcertdownload,
         {"sslcertdownload", "-f", "/x/d.pem", "-t", "1"},
         2,
         "Download FileName=/x/d.pem,Type=1"},
        {ToskelUsercertupload,
         {"usercertupload", "-f", "/x/u.pem", "-t", "1", "-i", "3"},
         1,
         "UserUpload FileName=/x/u.pem,Type=1,Index=3"},
        {ToskelUsercertupload,
         {"usercertupload", "-f", "/x/u.pem", "-t", "1", "-i", "3"},
         2,
         "UserUpload FileName=@/sslcertupload.tmp,Type=1,Index=3"},
        {ToskelKrbkeytabupload, {"krbkeytabupload", "-f", "/x/k.tab"}, 1, "KrbKeytabUpload FileName=/x/k.tab"},
        {ToskelKrbkeytabupload,
         {"krbkeytabupload", "-f", "/x/k.tab"},
         2,
         "KrbKeytabUpload FileName=@/krbkeytabupload.tmp"},
    };
    for (const Case &c : cases) {
        g_calls.clear();
        const toskel_test::Output o = Run(c.interface, c.handler, c.words);
        EXPECT_EQ(o.code, 0) << c.words[0] << " " << c.interface << ": " << o.err;
        std::string call = "OEM_ZORV_Certificate " + c.call;
        const size_t at = call.find('@');
        if (at != std::string::npos) {
            call.replace(at, 1, fwupd_);
        }
        ASSERT_FALSE(g_calls.empty()) << c.words[0];
        EXPECT_EQ(g_calls[0], call) << c.words[0] << " " << c.interface;
    }
}

TEST_F(CertCommandTest, SigningRequestOfInterfaceTwoGoesToItsFixedFile) {
    const std::string named = dir_.Sub("csr.txt");
    const std::string fixed = fwupd_ + "/sslcsrgen.tmp";

    toskel_test::Output o = Run(2, ToskelSslcsrgen, {"sslcsrgen", "-f", named});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "CSR file downloaded from QEL successfully\n");
    EXPECT_EQ(qeltest::ReadFile(fixed), kCsr);
    EXPECT_FALSE(fs::exists(named)) << "the named file is not written on interface 2";

    fs::remove(fixed);
    o = Run(1, ToskelSslcsrgen, {"sslcsrgen", "-f", named});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(qeltest::ReadFile(named), kCsr);
    EXPECT_FALSE(fs::exists(fixed));
}

} // namespace
