// fwupdate through the whole local stack (object manager, providers, settings
// accessors, IPMI access) against the emulated controller.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "fwupdate.h"
#include "map.h"
#include "ostime_hook.h"

namespace fs = std::filesystem;

namespace {

// The host library is loaded by name; a sanitizer build's loader looks for it
// only on LD_LIBRARY_PATH, so the test restarts itself with the library folder there.
const bool g_libraryPathSet = qeltest::RestartWithLibraryPath();

std::string Emulator(const std::string &args) {
    std::string cmd = std::string(QEL_BIN_DIR) + "/qel-emulator " + args + " 2>&1";
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

class FwupdateStack : public ::testing::Test {
protected:
    fs::path state;
    ExecutionContext *ctx = nullptr;

    void SetUp() override {
        char tmpl[] = "/tmp/fwupdate-emu-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        state = tmpl;
        setenv("QEL_EMULATOR_STATE", state.c_str(), 1);
        Emulator("reset");
        OSSetSleepHook([](unsigned) {});
    }
    void Open() {
        ASSERT_EQ(MapInit(), 0);
        ASSERT_EQ(ToskelGetExecutionContext(&ctx, 0, nullptr, TOSKEL_INTERFACE_LOCAL), 0);
    }
    void TearDown() override {
        if (ctx) {
            ToskelFreeExecutionContext(ctx);
            MapUninit();
        }
        OSSetSleepHook(nullptr);
        fs::remove_all(state);
    }
    int Run(std::vector<std::string> args, std::string *out = nullptr) {
        args.insert(args.begin(), "fwupdate");
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        int rc = ToskelFwupdate(ctx, static_cast<int>(args.size()), argv.data());
        std::string o = testing::internal::GetCapturedStdout();
        if (out)
            *out = o;
        return rc;
    }
};

} // namespace

TEST_F(FwupdateStack, StatusAndRollback) {
    ASSERT_NO_FATAL_FAILURE(Open());
    std::string out;
    EXPECT_EQ(Run({"-s"}, &out), 0);
    EXPECT_EQ(out, "Firmware update is not currently in progress\n");
    EXPECT_EQ(Run({"-r"}, &out), 0);
    EXPECT_NE(out.find("Firmware rollback initiated successfully."), std::string::npos) << out;
    EXPECT_EQ(Emulator("get fwupdate.rollbacks"), "1\n");
}

TEST_F(FwupdateStack, TftpUpdateThroughTheController) {
    struct Case {
        const char *state; // the controller's update state while it is polled
        int rc;
        const char *text;
    };
    const Case cases[] = {
        {"0x40060006", 0, "Firmware update completed successfully. The QEL is in the process of"},
        {"0x40060007", 1, "Firmware update operation failed."},
        {"0x4006000B", 1, "TFTP IP address is not reachable."},
    };
    Emulator("set ext.16.0.TftpEnabled 1");
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        Emulator(std::string("set fwupdate.state ") + c.state);
        std::string out;
        EXPECT_EQ(Run({"-g", "-u", "-a", "127.0.0.1", "-d", "/images"}, &out), c.rc);
        EXPECT_NE(out.find(c.text), std::string::npos) << out;
        EXPECT_NE(Emulator("get action.last").find("14 "), std::string::npos);
    }
}

TEST_F(FwupdateStack, TftpDisabledInTheController) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Run({"-g", "-u"}), 12);
}
