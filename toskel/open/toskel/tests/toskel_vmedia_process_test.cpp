// Whole toskel runs of virtual media against the emulated controller: the
// cfgQelVirtual group, remoteimage (the remote file share, its password never
// shown) and vmdisconnect; and vmimage, which no table lists, in process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "support/emulated_toskel.h"
#include "support/handler_run.h"
#include "toskelvmedia.h"

namespace {

const std::string kSecret = "S3cretShare";

using qeltest::RunResult;

class VmediaProcess : public toskel_test::EmulatedToskel {
protected:
    VmediaProcess() : EmulatedToskel("toskel-vmedia") {}

    std::string Value(const std::string &key) {
        std::string v = Emulator({"get", "--reveal", key}).out;
        if (!v.empty() && v.back() == '\n') {
            v.pop_back();
        }
        return v;
    }
    std::string JournalText() {
        std::string all;
        for (const auto &line : emu_.Journal()) {
            all += line + "\n";
        }
        return all;
    }
    // Journal lines of extended-configuration writes since the last clear.
    int ExtWrites() {
        int n = 0;
        for (const auto &line : emu_.Journal()) {
            n += line.find("QZHIPMSetQELExtendedConfigParameter") != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

TEST_F(VmediaProcess, VirtualGroupShowsItsObjectsAndSetsTheWritableOnes) {
    RunResult r = Toskel({"getconfig", "-g", "cfgQelVirtual"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "cfgVirMediaAttached=1\ncfgVirtualBootOnce=0\ncfgVirMediaFloppyEmulation=0\ncfgJqdriveEnable=0\n");

    const struct {
        const char *object;
        const char *value;
    } kSets[] = {{"cfgVirMediaAttached", "2"},
                 {"cfgVirtualBootOnce", "1"},
                 {"cfgVirMediaFloppyEmulation", "1"},
                 {"cfgJqdriveEnable", "1"}};
    for (const auto &c : kSets) {
        r = Toskel({"config", "-g", "cfgQelVirtual", "-o", c.object, c.value});
        EXPECT_EQ(r.exitCode, 0) << c.object << ": " << r.err;
        r = Toskel({"getconfig", "-g", "cfgQelVirtual", "-o", c.object});
        EXPECT_EQ(r.out, std::string(c.value) + "\n") << c.object;
    }

    const struct {
        const char *object;
        const char *value;
        const char *err;
    } kRefused[] = {
        {"cfgVirMediaAttached", "3", "ERROR: The specified object value is not valid.\n"},
        {"cfgVirtualBootOnce", "yes", "ERROR: The specified object value is not valid.\n"},
        {"cfgJqdriveEnable", "2", "ERROR: The specified object value is not valid.\n"},
        {"cfgSDWriteProtect", "1", "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
    };
    for (const auto &c : kRefused) {
        emu_.Journal(true);
        r = Toskel({"config", "-g", "cfgQelVirtual", "-o", c.object, c.value});
        EXPECT_EQ(r.exitCode, 2) << c.object;
        EXPECT_EQ(r.err, c.err) << c.object;
        EXPECT_EQ(ExtWrites(), 0) << c.object;
    }
}

TEST_F(VmediaProcess, VirtualMediaPortIsCheckedAsADuplicate) {
    RunResult r = Toskel({"config", "-g", "cfgQelTuning", "-o", "cfgQelTuneHttpsPort", "3668"});
    EXPECT_EQ(r.exitCode, 14) << r.out << r.err;
}

TEST_F(VmediaProcess, RemoteImageConfiguresShowsAndDisablesTheShare) {
    emu_.Journal(true);
    RunResult r = Toskel({"remoteimage", "-c", "-u", "user", "-p", kSecret, "-l", "//srv/iso/boot.iso"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Remote Image is now Configured\n");
    EXPECT_EQ(Value("ext.39.0.UserName"), "user");
    EXPECT_EQ(Value("ext.39.0.ShareName"), "//srv/iso/boot.iso");
    EXPECT_EQ(Value("ext.39.0.Password"), kSecret);
    EXPECT_EQ(Value("ext.39.0.Enabled"), "1");

    r = Toskel({"remoteimage", "-s"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Remote File Share is Enabled\nUserName user\nPassword ********\nShareName //srv/iso/boot.iso\n");

    r = Toskel({"remoteimage", "-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value("ext.39.0.Enabled"), "0");
    r = Toskel({"remoteimage", "-s"});
    EXPECT_EQ(r.out.rfind("Remote File Share is Disabled\n", 0), 0u) << r.out;

    // The password shows nowhere: not in the debug trace, the journal or the state display.
    r = Toskel({"-d", "remoteimage", "-c", "-u", "user", "-p", kSecret, "-l", "//srv/iso/boot.iso", "-s"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ((r.out + r.err).find(kSecret), std::string::npos);
    EXPECT_EQ(JournalText().find(kSecret), std::string::npos);
    EXPECT_EQ(Emulator({"show"}).out.find(kSecret), std::string::npos);
}

TEST_F(VmediaProcess, LongShareNameArrivesWhole) {
    const std::string share = "//srv/" + std::string(294, 'x');
    ASSERT_EQ(share.size(), 300u);
    RunResult r = Toskel({"remoteimage", "-c", "-u", "user", "-p", kSecret, "-l", share});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Value("ext.39.0.ShareName"), share);
    r = Toskel({"remoteimage", "-s"});
    EXPECT_NE(r.out.find("ShareName " + share + "\n"), std::string::npos);
}

TEST_F(VmediaProcess, RemoteImageOptionRules) {
    const struct {
        std::vector<std::string> args;
        const char *err;
    } kCases[] = {
        {{}, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"-x"}, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"-l", "//a/b.iso"}, "ERROR: The -l option requires -c to also be specifed.\n"},
        {{"-u", "x"}, "ERROR: The -u option requires -c to also be specifed.\n"},
        {{"-d", "-u", "x"}, "ERROR: The -u option requires -c to also be specifed.\n"},
        {{"-p", "x"}, "ERROR: The -p option requires -c to also be specifed.\n"},
        {{"-c", "-d"}, "ERROR: Invalid syntax. The -d option is not valid with -c.\n"},
        {{"-c", "-d", "-p", "x"}, "ERROR: Invalid syntax. The -d option is not valid with -p.\n"},
        {{"-c", "-u", "x", "-p", "y"}, "ERROR: The -c option requires -l to also be specifed.\n"},
        {{"-c", "-l", "x", "-p", "y"}, "ERROR: The -c option requires -u to also be specifed.\n"},
        {{"-c", "-l", "x", "-u", "y"}, "ERROR: The -c option requires -p to also be specifed.\n"},
    };
    for (const auto &c : kCases) {
        std::vector<std::string> args{"remoteimage"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        emu_.Journal(true);
        RunResult r = Toskel(args);
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ExtWrites(), 0) << c.err;
    }
}

TEST_F(VmediaProcess, VmdisconnectEndsTheConnectionsOrSaysWhyNot) {
    RunResult r = Toskel({"vmdisconnect"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Virtual Media disconnect operation successful\n");
    EXPECT_EQ(Value("action.last"), "12 0");

    Emulator({"fault", "add", "QZHIPMSetQELExtendedConfigParameter", "status", "--value", "1", "--match", "20"});
    r = Toskel({"vmdisconnect"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "ERROR: Unable to disconnect Virtual Media devices.\n");

    Emulator({"fault", "clear"});
    emu_.Journal(true);
    r = Toskel({"vmdisconnect", "now"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
    EXPECT_EQ(ExtWrites(), 0);
}

// vmimage, which no command table lists, called in process over a double of
// the client interface: the Attached check before a connect, and the method
// statuses of the image-server methods.
struct VmimageFake {
    std::string attached = "0";
    CIM_STATUS getStatus = 0;
    CIM_STATUS invokeStatus = 0;
    uint32_t methodStatus = 0;
    std::vector<std::string> calls;
};
VmimageFake g_vmimage;

TEST(VmimageHandler, ConnectsAndDisconnectsTheImageServer) {
    ObjMgrClientInterface iface{};
    iface.ObjMgrGetProperty = [](ObjMgrHandle *, const char *path, const char *name, uint16_t len, char *buf) {
        g_vmimage.calls.push_back(std::string("get ") + path + " " + name);
        std::snprintf(buf, len, "%s", g_vmimage.attached.c_str());
        return g_vmimage.getStatus;
    };
    iface.ObjMgrInvokeMethod = [](ObjMgrHandle *, const char *path, const char *method, const char *, uint32_t, char *,
                                  uint32_t *methodStatus) {
        g_vmimage.calls.push_back(std::string(path) + " " + method);
        *methodStatus = g_vmimage.methodStatus;
        return g_vmimage.invokeStatus;
    };
    ExecutionContext ctx{};
    ctx.iface = &iface;
    ctx.interfaceMask = 1;

    const char kConnect[] = "OEM_ZORV_VirtualMedia ConnectImageServer";
    const char kDisconnect[] = "OEM_ZORV_VirtualMedia DisconnectImageServer";
    const char kAttachedQuery[] = "get OEM_ZORV_VirtualMedia Attached";
    const char kChoose[] = "ERROR: Either 'connect' or 'disconnect' must be specified.\n";
    struct Case {
        std::vector<std::string> words;
        VmimageFake fake;
        int code;
        std::string out, err;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{"vmimage"}, {}, 2, "", kChoose, {}},
        {{"vmimage", "eject"}, {}, 2, "", kChoose, {}},
        {{"vmimage", "connect"},
         {},
         0,
         "Virtual Media image server operation successful\n",
         "",
         {kAttachedQuery, kConnect}},
        {{"vmimage", "connect"},
         {"1", 0, 0, 0, {}},
         1,
         "",
         "ERROR: Virtual Media services is currently attached to the USB interface.\nIt must be detached before the "
         "image server can be connected.\n",
         {kAttachedQuery}},
        {{"vmimage", "connect"},
         {"0", 1, 0, 0, {}},
         9,
         "",
         "ERROR: Unable to determine current state of Virtual Media USB interface.\n",
         {kAttachedQuery}},
        {{"vmimage", "connect"},
         {"0", 0, 0, 6, {}},
         1,
         "",
         "ERROR: The Virtual Media image server is already connected.\n",
         {kAttachedQuery, kConnect}},
        {{"vmimage", "disconnect"},
         {"1", 0, 0, 0, {}},
         0,
         "Virtual Media image server operation successful\n",
         "",
         {kDisconnect}},
        {{"vmimage", "disconnect"},
         {"0", 0, 0, 5, {}},
         1,
         "",
         "ERROR: The Virtual Media image server is not currently connected.\n",
         {kDisconnect}},
        {{"vmimage", "disconnect"},
         {"0", 0, 2, 0, {}},
         9,
         "",
         "ERROR: Insufficient user privileges to perform operation.\n",
         {kDisconnect}},
    };
    for (const Case &c : cases) {
        g_vmimage = c.fake;
        const toskel_test::Output o = toskel_test::RunHandler(&ctx, ToskelVmimage, c.words);
        const std::string what = c.words.size() > 1 ? c.words[1] : "(none)";
        EXPECT_EQ(o.code, c.code) << what;
        EXPECT_EQ(o.out, c.out) << what;
        EXPECT_EQ(o.err, c.err) << what;
        EXPECT_EQ(g_vmimage.calls, c.calls) << what;
    }
}

} // namespace
