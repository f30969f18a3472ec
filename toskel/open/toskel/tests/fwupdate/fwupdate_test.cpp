// fwupdate over an object model double: option rules, the status gate, the
// TFTP poll loop, rollback, and the flasher started as a child process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fwupdate.h"
#include "ostime_hook.h"
#include "qelipmi.h"

namespace fs = std::filesystem;

namespace {

struct Fake {
    std::map<std::string, std::string> props{{"TftpEnabled", "1"}, {"TftpIpAddress", "10.1.2.3"}, {"TftpPath", ""}};
    std::map<std::string, CIM_STATUS> propStatus;
    std::deque<std::string> statuses; // answers of GetFirmwareUpdateStatus; the last one repeats
    CIM_STATUS statusCall = CIM_STATUS_SUCCESS;
    CIM_STATUS tftpCall = CIM_STATUS_SUCCESS;
    uint32_t tftpMethodStatus = 0;
    CIM_STATUS rollbackCall = CIM_STATUS_SUCCESS;
    CIM_STATUS resetCall = CIM_STATUS_SUCCESS;
    std::vector<std::string> calls;
};
Fake *g_fake = nullptr;
unsigned g_slept = 0;

CIM_STATUS FakeGetProperty(ObjMgrHandle *, const char *path, const char *name, uint16_t len, char *buf) {
    g_fake->calls.push_back(std::string("get ") + path + "." + name);
    if (auto it = g_fake->propStatus.find(name); it != g_fake->propStatus.end())
        return it->second;
    std::snprintf(buf, len, "%s", g_fake->props[name].c_str());
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS FakeInvoke(ObjMgrHandle *, const char *path, const char *method, const char *in, uint32_t outLen, char *out,
                      uint32_t *methodStatus) {
    std::string m = method;
    g_fake->calls.push_back("invoke " + std::string(path) + "." + m + (in ? std::string(" ") + in : ""));
    if (m == "GetFirmwareUpdateStatus") {
        if (g_fake->statusCall != CIM_STATUS_SUCCESS)
            return g_fake->statusCall;
        std::string s = g_fake->statuses.empty() ? "Status=7,PercentComplete=0" : g_fake->statuses.front();
        if (g_fake->statuses.size() > 1)
            g_fake->statuses.pop_front();
        std::snprintf(out, outLen, "%s", s.c_str());
        return CIM_STATUS_SUCCESS;
    }
    if (m == "UpdateFirmwareFromTFTP") {
        if (methodStatus)
            *methodStatus = g_fake->tftpMethodStatus;
        return g_fake->tftpCall;
    }
    if (m == "GetFirmwareUpdateRollback")
        return g_fake->rollbackCall;
    if (m == "Reset")
        return g_fake->resetCall;
    return CIM_STATUS_NOT_SUPPORTED;
}

struct Result {
    int rc;
    std::string out, err;
};

class Fwupdate : public ::testing::Test {
protected:
    Fake fake;
    ObjMgrClientInterface iface{};
    ExecutionContext ctx{};
    fs::path dir;
    std::string savedPath;

    void SetUp() override {
        g_fake = &fake;
        g_slept = 0;
        iface.ObjMgrGetProperty = FakeGetProperty;
        iface.ObjMgrInvokeMethod = FakeInvoke;
        ctx.iface = &iface;
        OSSetSleepHook([](unsigned ms) { g_slept += ms; });
        zobaPresent = 0x81; // controller type 1
        char tmpl[] = "/tmp/fwupdate-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const char *p = std::getenv("PATH");
        savedPath = p ? p : "";
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
        g_fake = nullptr;
    }

    Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), "fwupdate");
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int rc = ToskelFwupdate(&ctx, static_cast<int>(args.size()), argv.data());
        Result r{rc, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
        return r;
    }

    // A stand-in flasher on PATH that records its arguments, one per line.
    void FakeFlasher(const std::string &name, const std::string &body) {
        fs::path bin = dir / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / name) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                         (dir / "args").string() + "\n" + body + "\n";
        chmod((bin / name).c_str(), 0755);
        setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    }
};

std::string Slurp(const fs::path &p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(Fwupdate, OptionRules) {
    struct Case {
        std::vector<std::string> args;
        int rc;
        const char *err; // "" = nothing on standard error
    };
    const std::string d64(64, 'd'), d65(65, 'd');
    const Case cases[] = {
        {{}, 2, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"-x"}, 2, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"-p"}, 2, "ERROR: The -p option requires -u to also be specifed.\n"},
        {{"-p", "-u", "-a", "1.2.3.4"}, 2, "ERROR: The syntax of the command specified is not correct.\n"},
        {{"-g", "-a", "1.2.3.4"}, 2, "ERROR: The -g option requires -u to also be specifed.\n"},
        {{"-s", "-u"}, 2, "ERROR: The -s option is not valid with any other option.\n"},
        {{"-r", "-u"}, 2, "ERROR: The -r option is not valid with any other option.\n"},
        {{"-u", "-a", "1.2.3.4"}, 2, "ERROR: The -a option requires -g and -u to also be specifed.\n"},
        {{"-u", "-d", "/x"}, 2, "ERROR: The -d option requires -p or -g to also be specifed.\n"},
        {{"-s", "-d", d65}, 2, "ERROR: Specified path is too long.\n"},
        {{"-u", "-d", d64}, 2, "ERROR: The -d option requires -p or -g to also be specifed.\n"},
        {{"-u"}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " ...");
        Result r = Run(c.args);
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(Fwupdate, StatusGateAndStatusQuery) {
    struct Case {
        std::string status;
        CIM_STATUS call;
        int rc;
        const char *err;
    };
    const Case cases[] = {
        {"Status=11,PercentComplete=0", CIM_STATUS_SUCCESS, 1,
         "ERROR: A firmware update operation is already in progress.\n"},
        {"Status=4,PercentComplete=30", CIM_STATUS_SUCCESS, 1,
         "ERROR: A firmware update operation is already in progress.\n"},
        {"Status=6,PercentComplete=0", CIM_STATUS_SUCCESS, 0, ""},
        {"Status=7", CIM_STATUS_SUCCESS, 1, "ERROR: Unable to get firmware update status.\n"},
        {"", CIM_STATUS_ACCESS_DENIED, 9, "ERROR: Insufficient user privileges to perform operation.\n"},
        {"", CIM_STATUS_FAILED, 1, "ERROR: Unable to get firmware update status.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        fake.statuses = {c.status};
        fake.statusCall = c.call;
        Result r = Run({"-u"});
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_EQ(r.err, c.err);
    }
    fake.statusCall = CIM_STATUS_SUCCESS;
    fake.statuses = {"Status=4,PercentComplete=42"};
    Result s = Run({"-s"});
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.out, "Firmware update in progress [42 percent complete]\n");
    fake.statuses = {"Status=13,PercentComplete=0"};
    EXPECT_EQ(Run({"-s"}).out,
              "The hardware configuration requires a current version of Pelmo6 firmware.\n Firmware update is "
              "aborted.\n");
    // a status that cannot be read is reported as the gate reports it
    fake.statusCall = CIM_STATUS_FAILED;
    Result f = Run({"-s"});
    EXPECT_EQ(f.rc, 1);
    EXPECT_EQ(f.out, "");
    EXPECT_EQ(f.err, "ERROR: Unable to get firmware update status.\n");
    fake.statusCall = CIM_STATUS_ACCESS_DENIED;
    Result d = Run({"-s"});
    EXPECT_EQ(d.rc, 9);
    EXPECT_EQ(d.err, "ERROR: Insufficient user privileges to perform operation.\n");
}

TEST_F(Fwupdate, TftpPollsUntilTheUpdateEnds) {
    struct Case {
        const char *name;
        std::deque<std::string> statuses; // first answer is the gate's
        int rc;
        const char *lastText;
    };
    const Case cases[] = {
        {"completed",
         {"Status=7", "Status=0", "Status=4,PercentComplete=50", "Status=11", "Status=5"},
         0,
         "Please wait up to a minute before starting a new session."},
        {"failed", {"Status=7", "Status=4,PercentComplete=10", "Status=6"}, 1, "Firmware update operation failed."},
        {"invalid image", {"Status=7", "Status=10"}, 1, "Invalid firmware image"},
        {"unreachable", {"Status=7", "Status=12"}, 1, "TFTP IP address is not reachable."},
        {"hardware refused", {"Status=7", "Status=13"}, 1, " Firmware update is aborted."},
        {"resetting ends the loop", {"Status=7", "Status=9"}, 0, "Resetting the QEL. Please wait..."},
        {"not in progress", {"Status=7", "Status=7"}, 0, "Firmware update is not currently in progress"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (auto &s : fake.statuses)
            (void)s;
        fake.statuses.clear();
        for (const auto &s : c.statuses)
            fake.statuses.push_back(s.find("PercentComplete") == std::string::npos ? s + ",PercentComplete=0" : s);
        fake.calls.clear();
        g_slept = 0;
        Result r = Run({"-g", "-u", "-d", "/images"});
        EXPECT_EQ(r.rc, c.rc) << r.err;
        EXPECT_NE(r.out.find(c.lastText), std::string::npos) << r.out;
        EXPECT_EQ(r.out.back(), '\n');
        bool sent = false;
        for (const auto &call : fake.calls)
            sent |= call == "invoke OEM_ZORV_QEL.UpdateFirmwareFromTFTP IpAddress=10.1.2.3,SourcePath=/images,SID=0";
        EXPECT_TRUE(sent);
    }
    // three seconds before the first poll and between in-progress polls, 15 s after completion
    fake.statuses = {"Status=7,PercentComplete=0", "Status=4,PercentComplete=1", "Status=5,PercentComplete=0"};
    g_slept = 0;
    Run({"-g", "-u", "-a", "10.9.9.9"});
    EXPECT_EQ(g_slept, 3000u + 3000u + 15000u);
}

TEST_F(Fwupdate, TftpSettingsAndRefusals) {
    struct Case {
        const char *name;
        std::map<std::string, std::string> props;
        std::map<std::string, CIM_STATUS> propStatus;
        CIM_STATUS tftpCall;
        uint32_t methodStatus;
        std::vector<std::string> args;
        int rc;
        const char *err;
    };
    const std::string p65(65, 'p');
    const Case cases[] = {
        {"disabled",
         {{"TftpEnabled", "0"}},
         {},
         CIM_STATUS_SUCCESS,
         0,
         {},
         12,
         "ERROR: TFTP firmware update is currently disabled.\n"},
        {"enabled unreadable",
         {},
         {{"TftpEnabled", CIM_STATUS_FAILED}},
         CIM_STATUS_SUCCESS,
         0,
         {},
         1,
         "possible reason may be that"},
        {"no address configured",
         {{"TftpEnabled", "1"}, {"TftpIpAddress", "0.0.0.0"}},
         {},
         CIM_STATUS_SUCCESS,
         0,
         {},
         2,
         "ERROR: A TFTP IP address has not been specified but is required.\n"},
        {"path too long",
         {{"TftpEnabled", "1"}},
         {},
         CIM_STATUS_SUCCESS,
         0,
         {"-d", p65},
         2,
         "ERROR: Specified path is too long.\n"},
        {"access denied",
         {{"TftpEnabled", "1"}},
         {},
         CIM_STATUS_ACCESS_DENIED,
         0,
         {},
         9,
         "ERROR: Insufficient user privileges to perform operation.\n"},
        {"refused by method status",
         {{"TftpEnabled", "1"}},
         {},
         CIM_STATUS_SUCCESS,
         3,
         {},
         2,
         "possible reason may be that"},
        {"address too long for the parameters",
         {{"TftpEnabled", "1"}},
         {},
         CIM_STATUS_SUCCESS,
         0,
         {"-a", std::string(600, '9')},
         2,
         "ERROR: A TFTP IP address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.props = {{"TftpEnabled", "1"}, {"TftpIpAddress", "10.1.2.3"}, {"TftpPath", ""}};
        for (auto &[k, v] : c.props)
            fake.props[k] = v;
        fake.propStatus = c.propStatus;
        fake.tftpCall = c.tftpCall;
        fake.tftpMethodStatus = c.methodStatus;
        fake.statuses = {"Status=7,PercentComplete=0"};
        std::vector<std::string> args{"-g", "-u"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = Run(args);
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // an empty configured path becomes "."
    fake = Fake{};
    fake.statuses = {"Status=7,PercentComplete=0", "Status=9,PercentComplete=0"};
    Run({"-g", "-u"});
    bool dot = false;
    for (const auto &call : fake.calls)
        dot |= call.find("IpAddress=10.1.2.3,SourcePath=.,SID=0") != std::string::npos;
    EXPECT_TRUE(dot);
}

TEST_F(Fwupdate, Rollback) {
    fake.statuses = {"Status=7,PercentComplete=0"};
    Result ok = Run({"-r"});
    EXPECT_EQ(ok.rc, 0);
    EXPECT_NE(ok.out.find("Firmware rollback initiated successfully."), std::string::npos);
    EXPECT_NE(ok.out.find("QEL reset operation initiated successfully."), std::string::npos);
    EXPECT_EQ(fake.calls.back(), "invoke OEM_ZORV_QEL.Reset");

    fake.resetCall = CIM_STATUS_FAILED;
    Result noReset = Run({"-r"});
    EXPECT_EQ(noReset.rc, 0);
    EXPECT_NE(noReset.err.find("Pelmo reset failed."), std::string::npos);

    fake.rollbackCall = CIM_STATUS_ACCESS_DENIED;
    Result denied = Run({"-r"});
    EXPECT_EQ(denied.rc, 9);
    EXPECT_EQ(denied.err, "ERROR: Firmware rollback failed\n");

    fake.statuses = {"Status=11,PercentComplete=0"};
    EXPECT_EQ(Run({"-r"}).rc, 1);
}

TEST_F(Fwupdate, LocalUpdateStartsTheFlasherWithoutAShell) {
    // a folder with blanks, quotes and shell characters stays one argument
    fs::path folder = dir / "my images $(touch pwned) 'q' \"d\";";
    fs::create_directories(folder);
    std::ofstream(folder / "firmimg.nuv") << "x";
    FakeFlasher("vornflash", "exit 0");
    fake.statuses = {"Status=7,PercentComplete=0"};
    Result r = Run({"-p", "-u", "-d", folder.string() + "/"});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(Slurp(dir / "args"), "-noxml\n-f\n-i=" + folder.string() + "//firmimg.nuv\n");
    EXPECT_FALSE(fs::exists("pwned"));
    // piped: no terminal wipe after the notice
    EXPECT_EQ(r.out, "Uninitializing firmware update services. Please wait...");

    // the other controller type runs the older flasher on its own image name
    zobaPresent = 0;
    std::ofstream(folder / "firmimg.w6") << "x";
    FakeFlasher("plovex.so", "exit 0");
    EXPECT_EQ(Run({"-p", "-u", "-d", folder.string()}).rc, 0);
    EXPECT_EQ(Slurp(dir / "args"), "-f\n-i=" + folder.string() + "/firmimg.w6\n");
}

TEST_F(Fwupdate, LocalUpdateResults) {
    struct Case {
        const char *name;
        const char *body; // "" = no flasher on PATH
        bool image;
        int rc;
        const char *err;
    };
    const Case cases[] = {
        {"flasher status passed through", "exit 4", true, 4, ""},
        {"flasher killed by a signal", "kill -9 $$", true, 1, "was ended by signal 9"},
        {"no flasher", "", true, 1, "Unable to start the firmware update program vornflash."},
        {"no image", "exit 0", false, 1, "ERROR: Unable to locate firmware image file "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "bin");
        fs::remove(dir / "firmimg.nuv");
        if (*c.body)
            FakeFlasher("vornflash", c.body);
        else
            setenv("PATH", (dir / "bin").c_str(), 1);
        if (c.image)
            std::ofstream(dir / "firmimg.nuv") << "x";
        fake.statuses = {"Status=7,PercentComplete=0"};
        Result r = Run({"-p", "-u", "-d", dir.string()});
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("Uninitializing firmware update services. Please wait..."), std::string::npos);
    }
    // the message names the file looked for
    fs::remove(dir / "firmimg.nuv");
    EXPECT_EQ(Run({"-p", "-u", "-d", dir.string()}).err,
              "ERROR: Unable to locate firmware image file " + (dir / "firmimg.nuv").string() + ".\n");
    // folder over 128 characters (allowed by -d only through the routine itself)
    EXPECT_EQ(ToskelFwupdateClientUpdate(&ctx, std::string(129, 'f').c_str(), 3), 1);
}

#ifdef FWUPDATE_WITH_FLASHER
#include "flash_image_builder.h"

TEST_F(Fwupdate, LocalUpdateRunsTheRealFlasher) {
    fs::path state = dir / "state", helpers = dir / "helpers";
    fs::create_directories(state);
    fs::create_directories(helpers / "hapi");
    chmod(helpers.c_str(), 0755);
    chmod((helpers / "hapi").c_str(), 0755);
    fs::path bin = fs::path(QEL_SOURCE_DIR) / "emulator/flash/bin";
    for (const char *f : {"finddev.sh", "modprobe", "hapi/tamselinstall.sh"}) {
        fs::copy_file(bin / f, helpers / f);
        chmod((helpers / f).c_str(), 0755);
    }
    WriteFile((dir / "firmimg.nuv").string(), BuildImage(ImageSpec{}));
    setenv("PATH", (std::string(QEL_BIN_DIR) + ":" + savedPath).c_str(), 1);
    setenv("FLASH_EMULATOR_STATE", state.c_str(), 1);
    setenv("LD_LIBRARY_PATH", QEL_LIB_DIR "/qzhipm9", 1);
    setenv("VORNFLASH_HELPER_DIR", helpers.c_str(), 1);
    setenv("VORNFLASH_MODPROBE", (helpers / "modprobe").c_str(), 1);
    setenv("VORNFLASH_SLEEP_DIVISOR", "2000", 1);
    fake.statuses = {"Status=7,PercentComplete=0"};
    // the flasher writes "scsidev" in its working folder
    fs::path home = fs::current_path();
    fs::current_path(dir);
    Result ok = Run({"-p", "-u", "-d", dir.string()});
    EXPECT_EQ(ok.rc, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("\nFirmware Updated Successfully\n"), std::string::npos) << ok.out;
    EXPECT_EQ(Slurp(state / "image.bin"), Slurp(dir / "firmimg.nuv"));

    // an image the flasher does not recognise: its exit status 5 is the command's
    std::ofstream(dir / "firmimg.nuv", std::ios::trunc) << std::string(65536, 'z');
    Result bad = Run({"-p", "-u", "-d", dir.string()});
    EXPECT_EQ(bad.rc, 5) << bad.out << bad.err;
    fs::current_path(home);
    for (const char *v : {"LD_LIBRARY_PATH", "FLASH_EMULATOR_STATE", "VORNFLASH_HELPER_DIR", "VORNFLASH_MODPROBE",
                          "VORNFLASH_SLEEP_DIVISOR"})
        unsetenv(v);
}
#endif

TEST_F(Fwupdate, HelpDependsOnTheControllerType) {
    zobaPresent = 0x81;
    testing::internal::CaptureStdout();
    ToskelFwupdateHelp(&ctx);
    std::string t1 = testing::internal::GetCapturedStdout();
    zobaPresent = 0;
    testing::internal::CaptureStdout();
    ToskelFwupdateHelp(&ctx);
    std::string t0 = testing::internal::GetCapturedStdout();
    EXPECT_EQ(t1.rfind("\nfwupdate -- update the QEL firmware\n\nUsage:\n\ntoskel fwupdate -g -u", 0), 0u) << t1;
    EXPECT_NE(t1.find("-u : perform firmware update operation (used with -g)\n"), std::string::npos);
    EXPECT_EQ(t1.find("toskel fwupdate -p"), std::string::npos);
    EXPECT_EQ(t1.find("NOTE:"), std::string::npos);
    EXPECT_NE(t0.find("toskel fwupdate -p -u [-d <path>]\n"), std::string::npos);
    EXPECT_NE(t0.find("-u : perform firmware update operation (used with -p and -g)\n"), std::string::npos);
    EXPECT_NE(t0.find("  toskel fwupdate -p -u -d /tmp/images\n\n"), std::string::npos);
    EXPECT_NE(t0.find("NOTE:\n"), std::string::npos);
}
