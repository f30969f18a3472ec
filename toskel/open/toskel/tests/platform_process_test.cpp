// Whole toskel runs of the platform and operations commands against the
// emulated controller: getsysinfo, the server-information and sensor
// redundancy groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/files.h"
#include "support/bounded_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kBinDir = QEL_BIN_DIR;
const std::string kLibDir = QEL_LIB_DIR;

using qeltest::RunResult;

class PlatformProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(kLibDir) / "libqzhipm.so.8")) {
            GTEST_SKIP() << "no stand-in host library in this build";
        }
        ASSERT_TRUE(emu_.Dir().Valid());
    }

    RunResult Emulator(const std::vector<std::string> &args) {
        RunResult r = emu_.Tool(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }

    RunResult Toskel(std::vector<std::string> args) {
        args.insert(args.begin(), kBinDir + "/toskel");
        return toskel_test::Run(args, emu_.Env());
    }

    // The journal lines of raw requests whose hex starts with `prefix`.
    int Requests(const std::string &prefix) {
        const std::string journal = Emulator({"journal"}).out;
        int n = 0;
        for (size_t at = journal.find("req=" + prefix); at != std::string::npos;
             at = journal.find("req=" + prefix, at + 1)) {
            ++n;
        }
        return n;
    }

    // The section titles: lines ending in ':' after an empty line.
    static std::vector<std::string> Titles(const std::string &out) {
        std::vector<std::string> titles;
        std::string previous = "x";
        size_t at = 0;
        while (at < out.size()) {
            size_t end = out.find('\n', at);
            if (end == std::string::npos) {
                end = out.size();
            }
            const std::string line = out.substr(at, end - at);
            if (previous.empty() && !line.empty() && line.back() == ':') {
                titles.push_back(line.substr(0, line.size() - 1));
            }
            previous = line;
            at = end + 1;
        }
        return titles;
    }

    static std::string Line(const std::string &label, const std::string &value) {
        std::string padded = label;
        padded.resize(23, ' ');
        return padded + " = " + value + "\n";
    }

    qeltest::EmulatedController emu_{"platform-proc"};
};

TEST_F(PlatformProcess, GetsysinfoSectionsAndForms) {
    RunResult r = Toskel({"getsysinfo"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> all = {
        "QEL Information",      "Common settings",           "IPv4 settings", "IPv6 settings", "System Information",
        "Watchdog Information", "Embedded NIC MAC Addresses"};
    EXPECT_EQ(Titles("\n" + r.out), all) << r.out;
    EXPECT_NE(r.out.find(Line("Power Status", "ON")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Line("Present countdown value", "15 seconds")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Line("Link Local IP Address", "fe80::2/64")), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Prefix Length IP 2"), std::string::npos) << "the prefix goes with its address";
    EXPECT_EQ(r.out.find("BMC Firmware Version"), std::string::npos) << "model 1 shows no BMC version";

    r = Toskel({"getsysinfo", "-s"});
    EXPECT_EQ(Titles("\n" + r.out), std::vector<std::string>({"System Information", "Embedded NIC MAC Addresses"}));
    r = Toskel({"getsysinfo", "-w"});
    EXPECT_EQ(r.out, "\nWatchdog Information:\n" + Line("Recovery Action", "None") +
                         Line("Present countdown value", "15 seconds") + Line("Initial countdown value", "15 seconds") +
                         "\n");

    Emulator({"type", "0x07"});
    r = Toskel({"getsysinfo", "-s"});
    EXPECT_NE(r.out.find(Line("BMC Firmware Version", "01.0")), std::string::npos) << r.out;

    // -A: one line, quoted titles and values, no labels; alone it shows every section
    r = Toskel({"getsysinfo", "-w", "-A"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\"Watchdog Information:\" \"None\" \"15 seconds\" \"15 seconds\" \n");
    r = Toskel({"getsysinfo", "-A"});
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_NE(r.out.find("\"Embedded NIC MAC Addresses:\""), std::string::npos);
    EXPECT_EQ(r.out.find(" = "), std::string::npos);

    r = Toskel({"getsysinfo", "-x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "ERROR: The syntax of the command specified is not correct.\n");
}

TEST_F(PlatformProcess, GetsysinfoWatchdogFault) {
    Emulator({"fault", "add", "QZHIPMGetWatchdogTimer", "status", "--count", "0", "--value", "0xCC"});
    RunResult r = Toskel({"getsysinfo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("\nWatchdog Information:\n" + Line("Recovery Action", "<UNKNOWN>") +
                         Line("Present countdown value", "<UNKNOWN> seconds") +
                         Line("Initial countdown value", "<UNKNOWN> seconds")),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nSystem Information:\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nEmbedded NIC MAC Addresses:\n"), std::string::npos);
}

} // namespace
