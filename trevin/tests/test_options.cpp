// Options, medium classification and the parsers of the web login replies.
#include "test_util.h"
#include "trevin_app.h"

#include <gtest/gtest.h>

using namespace tt;

namespace {

TEST(AddressValue, FormsAndErrors) {
    struct Case {
        const char *value;
        int code;
        const char *addr;
        int port;
    } cases[] = {
        {"[fe80::1]:8443", 0, "fe80::1", 8443},
        {"[fe80::1]", 0, "fe80::1", 443},
        {"fe80::1", 0, "fe80::1", 443},
        {"10.0.0.5:4443", 0, "10.0.0.5", 4443},
        {"10.0.0.5", 0, "10.0.0.5", 443},
        {"10.0.0.5:", 3, nullptr, 0},
        {":::", 3, nullptr, 0},
        {"x[fe80::1]:1", 3, nullptr, 0},
        {"[10.0.0.5]:1", 3, nullptr, 0},
        {"[fe80::1", 3, nullptr, 0}, // lone bracket: the address stays empty
        {"host.example:443", 3, nullptr, 0},
        {"10.0.0.5:0", 3, nullptr, 0},
        {"10.0.0.5:65536", 3, nullptr, 0},
        {"10.0.0.5:http", 3, nullptr, 0},
        {"[::1]:65535", 0, "::1", 65535},
    };
    for (const auto &c : cases) {
        TrevinSettings s;
        TrevinError e = ParseAddressValue(c.value, s);
        EXPECT_EQ(e.code, c.code) << c.value << ": " << e.text;
        if (c.code == 0) {
            EXPECT_STREQ(s.m_ipaddr, c.addr) << c.value;
            EXPECT_EQ(s.m_sslPortNum, c.port) << c.value;
        }
    }
    TrevinSettings s;
    EXPECT_EQ(ParseAddressValue("10.0.0.5:", s).text, " Invalid IP address and port No");
    EXPECT_EQ(ParseAddressValue("x[fe80::1]", s).text, " Invalid IPv6 address and port No");
    EXPECT_EQ(ParseAddressValue("nohost", s).text, " Invalid IP address");
}

TEST(MediumValue, Classification) {
    struct Case {
        const char *value;
        bool floppy;
        const char *stored;
        int image;
        MediumForm form;
    } cases[] = {
        {"DISK.IMG", true, "DISK.IMG", 1, MediumForm::Image},  {"a:\\", true, "A", 0, MediumForm::DriveLetter},
        {"/dev/sdb", true, "/dev/sdb", 1, MediumForm::Path},   {"fd0", true, "fd0", 0, MediumForm::Path},
        {"x.img.img", true, "x.img.img", 0, MediumForm::Path}, {"/dev/sr0", false, "/dev/sr0", 0, MediumForm::Path},
        {"boot.ISO", false, "boot.ISO", 1, MediumForm::Image}, {"d:\\", false, "D", 0, MediumForm::DriveLetter},
        {"disk.img", false, "disk.img", 0, MediumForm::Path},
    };
    for (const auto &c : cases) {
        char stored[1024];
        int image = -1;
        EXPECT_EQ(int(ClassifyMedium(c.value, c.floppy, stored, sizeof stored, image)), int(c.form)) << c.value;
        EXPECT_STREQ(stored, c.stored) << c.value;
        EXPECT_EQ(image, c.image) << c.value;
    }
}

TEST(CommandLine, WordsCountsAndActions) {
    using V = std::vector<std::string>;
    struct Case {
        V args;
        int code;
        const char *text;
        OptionAction action;
    } cases[] = {
        {{"-i"}, 0, "", OptionAction::Interactive},
        {{"-i", "-v"}, 3, "Invalid command line arguments ", OptionAction::Run},
        {{"-v", "-i"}, 0, "", OptionAction::Version},
        {{"-h"}, 0, "", OptionAction::Usage},
        {{"-r", "10.0.0.5", "-u", "root", "-p", "pw", "-e"}, 3, "Invalid No of Arguments\n", OptionAction::Run},
        {{"-r", "10.0.0.5", "-u", "root", "-p", "pw", "-c", "x.iso"}, 0, "", OptionAction::Run},
        {{"-r", "10.0.0.5", "-u", "root", "-p", "pw", "-r"}, 3, " No ip is provided ", OptionAction::Run},
        {{"-u"}, 3, " No  User Name is provided ", OptionAction::Run},
        {{"-p"}, 3, " No Password is provided ", OptionAction::Run},
        {{"-f"}, 3, " No Floppy path is provided ", OptionAction::Run},
        {{"-c"}, 3, " No Cd path is provided ", OptionAction::Run},
        {{"-S"}, 3, " No Certificate Path is provided ", OptionAction::Run},
        {{"--r", "x"}, 3, "Invalid command line arguments ", OptionAction::Run},
    };
    for (const auto &c : cases) {
        TrevinSettings s;
        OptionAction a;
        TrevinError e = ParseOptions(c.args, s, a);
        std::string joined;
        for (auto &w : c.args)
            joined += w + " ";
        EXPECT_EQ(e.code, c.code) << joined;
        EXPECT_EQ(e.text, c.text) << joined;
        if (!e) {
            EXPECT_EQ(int(a), int(c.action)) << joined;
        }
    }
    TrevinSettings s;
    OptionAction a;
    ASSERT_FALSE(ParseOptions({"-u", std::string(40, 'u'), "-p", std::string(30, 'p'), "-r", "1.2.3.4", "-r",
                               "[::1]:99", "-S", "ca.pem", "-f", "a.img", "-e"},
                              s, a));
    EXPECT_EQ(strlen(s.g_usr_name), 31u);
    EXPECT_EQ(strlen(s.g_passwd), 19u);
    EXPECT_STREQ(s.m_ipaddr, "::1") << "the last value wins";
    EXPECT_EQ(s.m_sslPortNum, 99);
    EXPECT_EQ(s.m_CertValidate, 1);
    EXPECT_EQ(s.encryption, 1);
    EXPECT_EQ(s.m_redirectFloppy, 1);
    EXPECT_EQ(s.m_redirectCd, 0);
}

TEST(ExitStatus, FailuresAreNotSuccess) {
    struct Case {
        int code, status;
    } cases[] = {{1, 111}, {3, 2}, {5, 122}, {7, 107}, {8, 108}, {9, 113}};
    for (const auto &c : cases)
        EXPECT_EQ(TrevinExitStatus(c.code), c.status) << c.code;
}

TEST(LoginReplies, SessionCookie) {
    std::string v;
    EXPECT_FALSE(ParseSessionCookie("x = { 'SESSION_COOKIE' : 'abc123','IPMI_PRIV' : 4 }", v));
    EXPECT_EQ(v, "abc123");
    EXPECT_EQ(ParseSessionCookie("'SESSION_COOKIE' : 'abc'", v).text, "Unable to find Session Cookie Info");
    EXPECT_EQ(ParseSessionCookie("'IPMI_PRIV' 'SESSION_COOKIE'", v).code, 1);
    EXPECT_EQ(ParseSessionCookie("'SESSION_COOKIE','IPMI_PRIV'", v).code, 5) << "negative length";
    EXPECT_EQ(ParseSessionCookie("'SESSION_COOKIE' : 'a\tb\nc','IPMI_PRIV'", v).code, 1) << "control characters";
}

TEST(LoginReplies, CookieJarRewrite) {
    std::string jar = "# HTTP Cookie File\n127.0.0.1\tFALSE\t/\tFALSE\t0\ttest\tvalue\n";
    std::string out;
    ASSERT_FALSE(RewriteCookieJar(jar, "sess", out));
    EXPECT_EQ(out, "# HTTP Cookie File\n127.0.0.1\tFALSE\t/\tFALSE\t0\tSessionCookie\tsess\r\n");
    ASSERT_FALSE(RewriteCookieJar(jar, std::string(200, 'x'), out));
    EXPECT_EQ(out.size(), jar.find("test") + 99) << "line cut to 99 characters";
    EXPECT_EQ(RewriteCookieJar("# none\n", "s", out).text, "Invalid Cookie file got");
}

TEST(LoginReplies, SessionToken) {
    struct Case {
        const char *page;
        int code;
        const char *token;
    } cases[] = {
        {"{ 'SESSION_TOKEN' : 'ABCDEFGH12345678' }, {}", 0, "ABCDEFGH12345678"},
        {"{ 'SESSION_TOKEN' : 'ABCDEFGH12345678XYZ' }, {}", 0, "ABCDEFGH12345678"},
        {"{ 'SESSION_TOKEN' : 'A' },", 0, "A"},
        {"{ 'SESSION_TOKEN' : '' },", 1, nullptr},
        {"{ 'SESSION_TOKEN' },", 1, nullptr},
        {"{ 'SESSION_TOKEN' : 'ABC' }", 1, nullptr},
        {"{ 'SESSION_TOKEN' : 'AB\nC' },", 1, nullptr},
        {"nothing", 1, nullptr},
    };
    for (const auto &c : cases) {
        std::string t;
        TrevinError e = ParseSessionToken(c.page, t);
        EXPECT_EQ(e.code, c.code) << c.page;
        if (c.token) {
            EXPECT_EQ(t, c.token) << c.page;
        }
    }
}

TEST(LoginReplies, VMediaPorts) {
    struct Case {
        const char *page;
        const char *key;
        int code;
        int port;
    } cases[] = {
        {"{ 'V_STR_PORT' : 5120, 'V_STR_SECURE_PORT' : 5124, }", "V_STR_PORT", 0, 5120},
        {"{ 'V_STR_PORT' : 5120, 'V_STR_SECURE_PORT' : 5124, }", "V_STR_SECURE_PORT", 0, 5124},
        {"{ 'V_STR_PORT' : 5120 }", "V_STR_SECURE_PORT", 1, 0},
        {"{ 'V_STR_PORT' : 1234567, }", "V_STR_PORT", 5, 0},
        {"{ 'V_STR_PORT' : 123456, }", "V_STR_PORT", 1, 0},
        {"{ 'V_STR_PORT' : 65535, }", "V_STR_PORT", 1, 0},
        {"{ 'V_STR_PORT' : abc, }", "V_STR_PORT", 1, 0},
        {"{ 'V_STR_PORT' = 5120, }", "V_STR_PORT", 1, 0},
    };
    for (const auto &c : cases) {
        int port = 0;
        bool found = false;
        TrevinError e = ParseVMediaPort(c.page, c.key, port, found);
        EXPECT_EQ(e.code, c.code) << c.page << " " << c.key;
        EXPECT_EQ(found, c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST(LoginForm, ValuesArePercentEncoded) {
    EXPECT_EQ(FormEncode("root"), "root");
    EXPECT_EQ(FormEncode("a&b=c+d%e f"), "a%26b%3Dc%2Bd%25e%20f");
    EXPECT_EQ(FormEncode("\xC3\xA9-._~"), "%C3%A9-._~");
}

TEST(SafeSystem, ArgumentVectorAndReducedEnvironment) {
    TempDir dir;
    setenv("TREVIN_TEST_SECRET", "x", 1);
    std::string out = dir / "env.txt";
    EXPECT_EQ(safe_system({"sh", "-c", "env > \"$0\"; exit 3", out}), 3);
    std::string env = ReadText(out);
    EXPECT_NE(env.find("PATH=/sbin:/usr/sbin:/bin:/usr/bin\n"), std::string::npos);
    EXPECT_EQ(env.find("TREVIN_TEST_SECRET"), std::string::npos);
    // a value with shell characters is one argument and runs nothing
    std::string marker = dir / "ran";
    EXPECT_EQ(safe_system({"test", "-e", "x; touch " + marker}), 1);
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
    EXPECT_EQ(safe_system({"/nonexistent/tool"}), 127);
}

} // namespace
