// Binding of the host library by name and start-up of the layer, against the
// stand-in library.  Each ctest entry runs one group with its own
// LD_LIBRARY_PATH (see CMakeLists.txt); QELIPMI_EXPECT names the case.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cslf.h"
#include "fwcore.h"
#include "ostime_hook.h"
#include "qelipmi.h"
#include "qeltest/emulator.h"
#include "qeltest/traced.h"
#include "tracelog.h"

using qeltest::Traced;

namespace {

std::string Expect() {
    const char *e = std::getenv("QELIPMI_EXPECT");
    return e != nullptr ? e : "";
}

// The library folder this run may use (LD_LIBRARY_PATH names the same).
std::string LibDir() {
    const char *d = std::getenv("QELIPMI_LIBDIR");
    return d != nullptr ? d : "";
}

bool LibraryBuilt() {
    return !LibDir().empty() && std::filesystem::exists(LibDir() + "/libqzhipm.so.8");
}

bool AllSlotsNull(const QelIpmiInterface &table) {
    const auto *slots = reinterpret_cast<void *const *>(&table);
    for (unsigned i = 0; i < QEL_SLOT_COUNT; ++i) {
        if (slots[i] != nullptr) {
            return false;
        }
    }
    return true;
}

void NoSleep(unsigned) {}

// A private emulator state for this run.
class EmulatorState : public qeltest::EmulatedController {
public:
    EmulatorState() : qeltest::EmulatedController("qelipmi-emu") { Export(); }
};

TEST(LibraryAbsent, StartUpPrintsTheNoteAndLeavesNothing) {
    if (Expect() != "absent") {
        GTEST_SKIP() << "run by ctest without a library path";
    }
    HapiFunctionTable hapi;
    EXPECT_EQ(loadHapi(&hapi), 3u);
    EXPECT_EQ(hapi.hLibrary, nullptr);
    EXPECT_EQ(loadHapi(nullptr), 4u);

    QelIpmiInterface table;
    std::memset(static_cast<void *>(&table), 0x5A, sizeof(table));
    const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(QelIpmiInit(&table, settings), 3u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(AllSlotsNull(table));
    EXPECT_EQ(g_pPrivateData, nullptr);
    const std::string note = "\n\nIMPORTANT NOTE!\nThe QEL is unable to communicate with the BMC. This condition may\n"
                             "occur because of (1) no BMC is present, (2) missing or disfunctional\n"
                             "IPMI-related software components. Many QEL features depend on BMC\n"
                             "connectivity in order to work properly, and you may see failures\nas a result.\n";
    EXPECT_EQ(out, note) << "the note, once, on standard output";

    testing::internal::CaptureStdout();
    EXPECT_EQ(FwcoreInit(), 23u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_pQelIpmi, nullptr);
    EXPECT_EQ(FwcoreUninit(), 0u);
    EXPECT_EQ(QelMwCheckAvail(), 1u);
}

TEST(LibraryIncomplete, FirstMissingNameFailsTheLoad) {
    const std::string variant = Expect();
    if (variant != "no-first" && variant != "no-last") {
        GTEST_SKIP() << "run by ctest with a variant library path";
    }
    ASSERT_TRUE(LibraryBuilt()) << "no host library in " << LibDir();
    HapiFunctionTable hapi;
    uint32_t rc = 0;
    const std::string out = Traced([&] { rc = loadHapi(&hapi); });
    EXPECT_EQ(rc, 5u);
    EXPECT_EQ(hapi.hLibrary, nullptr) << "the library is closed again";
    if (variant == "no-first") {
        EXPECT_NE(out.find("loadHapi: Failed to load symbol: QZHIPMSetChannelSecurityKeys"), std::string::npos) << out;
        const auto *fields = reinterpret_cast<void *const *>(&hapi);
        for (unsigned i = 0; i <= QEL_HAPI_ENTRY_COUNT; ++i) {
            EXPECT_EQ(fields[i], nullptr) << "field " << i;
        }
    } else {
        EXPECT_NE(out.find("loadHapi: Failed to load symbol: QZHIPMCommandRetry"), std::string::npos) << out;
        EXPECT_NE(hapi.QZHIPMCommand, nullptr) << "fields bound before stay set";
        EXPECT_EQ(hapi.QZHIPMCommandRetry, nullptr);
    }

    EmulatorState state;
    QelIpmiInterface table;
    const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(QelIpmiInit(&table, settings), 3u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("IMPORTANT NOTE!"), std::string::npos);
    EXPECT_TRUE(AllSlotsNull(table));
}

class LibraryPresent : public ::testing::Test {
protected:
    void SetUp() override {
        if (Expect() != "full") {
            GTEST_SKIP() << "run by ctest with the stand-in's library path";
        }
        ASSERT_TRUE(LibraryBuilt()) << "no host library in " << LibDir();
        OSSetSleepHook(NoSleep);
    }
    void TearDown() override { OSSetSleepHook(nullptr); }
    EmulatorState state;
};

TEST_F(LibraryPresent, AllEntryPointsBoundByName) {
    HapiFunctionTable hapi;
    ASSERT_EQ(loadHapi(&hapi), 0u);
    EXPECT_NE(hapi.hLibrary, nullptr);
    const auto *fields = reinterpret_cast<void *const *>(&hapi);
    for (unsigned i = 1; i <= QEL_HAPI_ENTRY_COUNT; ++i) {
        EXPECT_NE(fields[i], nullptr) << "entry point field " << i;
    }
    unloadHapi(&hapi);
    EXPECT_EQ(hapi.hLibrary, nullptr);
    unloadHapi(&hapi); // a second unbind does nothing
    unloadHapi(nullptr);
}

TEST_F(LibraryPresent, StartUpDetectsTheControllerAndTearsDown) {
    QelIpmiInterface table;
    std::memset(static_cast<void *>(&table), 0x5A, sizeof(table)); // FwcoreInit does not clear it
    const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
    ASSERT_EQ(QelIpmiInit(&table, settings), 0u);

    for (unsigned slot : {151u, 250u, 256u, 266u, 267u}) {
        EXPECT_EQ(reinterpret_cast<void *const *>(&table)[slot], nullptr) << "slot " << slot;
    }
    ASSERT_NE(table.pPrivateData, nullptr);
    EXPECT_EQ(table.pPrivateData, g_pPrivateData);
    EXPECT_NE(table.pPrivateData->pHapi->hLibrary, nullptr);
    EXPECT_EQ(g_IpmiQelRSSA, 0x20u);
    EXPECT_EQ(table.convertSelToString, convertSelToString);
    EXPECT_EQ(CSLFGetAttached()->firstSdr, getFirstSDR);
    EXPECT_EQ(CSLFGetAttached()->nextSdr, getNextSDR);

    // the controller type read through the emulated controller
    const int specific = getSpecificQelType();
    EXPECT_GE(specific, 1) << "type byte 0x" << std::hex << zobaPresent;
    EXPECT_LE(specific, 4);
    EXPECT_EQ(getQelType(), zobaPresent == 0x81 ? 1 : 0);

    uint16_t count = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getNumbOfSelEntries, &count), 0u);
    uint32_t selTime = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::getSelTime, &selTime), 0u);
    uint32_t notAvailable = 0;
    EXPECT_EQ(QelIpmiCall(&table, &QelIpmiInterface::KcsPtQelCheckMw, &notAvailable), 0u);
    EXPECT_EQ(notAvailable, 1u) << "the command service is absent by default";

    EXPECT_EQ(QelIpmiUninit(&table), 0u);
    EXPECT_TRUE(AllSlotsNull(table));
    EXPECT_EQ(CSLFGetAttached()->firstSdr, nullptr);
    EXPECT_EQ(QelIpmiUninit(nullptr), 4u);
}

TEST_F(LibraryPresent, FwcoreStartUpAndCommandServiceCheck) {
    ASSERT_EQ(FwcoreInit(), 0u);
    ASSERT_NE(g_pQelIpmi, nullptr);
    ASSERT_NE(fwcoreConfig, nullptr);
    EXPECT_EQ(QelMwCheckAvail(), 1u);
    EXPECT_EQ(QelMwSetDebug(), 0u);
    EXPECT_EQ(FwcoreUninit(), 0u);
    EXPECT_EQ(g_pQelIpmi, nullptr);
    EXPECT_EQ(fwcoreConfig, nullptr);
}

TEST(NoController, FailedDetectionUnbindsAndClears) {
    if (Expect() != "no-controller") {
        GTEST_SKIP() << "run by ctest with a library whose controller does not answer";
    }
    ASSERT_TRUE(LibraryBuilt()) << "no host library in " << LibDir();
    OSSetSleepHook(NoSleep);
    QelIpmiInterface table;
    const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
    std::string out;
    QelIpmiStatus rc = 0;
    testing::internal::CaptureStdout();
    rc = QelIpmiInit(&table, settings);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 11u);
    EXPECT_TRUE(AllSlotsNull(table));
    EXPECT_EQ(g_pPrivateData, nullptr);
    EXPECT_EQ(out.find("IMPORTANT NOTE!"), std::string::npos) << "the note is for a missing library only";
    EXPECT_EQ(CSLFGetAttached()->firstSdr, nullptr);

    testing::internal::CaptureStdout();
    EXPECT_EQ(FwcoreInit(), 11u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_pQelIpmi, nullptr);
    OSSetSleepHook(nullptr);
}

// Start-up against the emulated controller, prepared with its tool.
class EmulatedController : public LibraryPresent {
protected:
    void SetUp() override {
        LibraryPresent::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        tool_ = std::string(QEL_BIN_DIR) + "/qel-emulator";
        ASSERT_TRUE(std::filesystem::exists(tool_)) << tool_ << " is not built";
    }
    // The emulator's tool with these words (separated by spaces); its exit status.
    int Tool(const std::string &args) {
        std::vector<std::string> words;
        std::istringstream in(args);
        for (std::string w; in >> w;) {
            words.push_back(w);
        }
        return state.Tool(words).exitCode;
    }
    std::string Journal() { return qeltest::ReadFile(state.State() + "/journal"); }
    std::string tool_;
};

TEST_F(EmulatedController, TypeByteIsReadFromSensor70) {
    const struct {
        const char *byte;
        int type, specific;
    } cases[] = {{"0x81", 1, 1}, {"0x8F", 0, 2}, {"0x07", 0, 3}, {"0x01", 0, 4}, {"0x42", 0, 0}};
    for (const auto &c : cases) {
        ASSERT_EQ(Tool(std::string("type ") + c.byte), 0);
        QelIpmiInterface table;
        const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
        ASSERT_EQ(QelIpmiInit(&table, settings), 0u) << c.byte;
        EXPECT_EQ(getQelType(), c.type) << c.byte;
        EXPECT_EQ(getSpecificQelType(), c.specific) << c.byte;
        EXPECT_EQ(QelIpmiUninit(&table), 0u);
    }
    EXPECT_NE(Journal().find("QZHIPMGetSensorReading"), std::string::npos) << "detection went to the controller";
}

TEST_F(EmulatedController, DetectionTimeoutsFailTheStartUp) {
    ASSERT_EQ(Tool("fault add QZHIPMGetSensorReading timeout --count 4 --value 0x10C3"), 0);
    QelIpmiInterface table;
    const uint8_t settings[QEL_STARTUP_SETTINGS_SIZE] = {};
    EXPECT_EQ(QelIpmiInit(&table, settings), 11u);
    EXPECT_TRUE(AllSlotsNull(table));
    // the faults are used up: the next start-up succeeds
    ASSERT_EQ(QelIpmiInit(&table, settings), 0u);
    EXPECT_EQ(QelIpmiUninit(&table), 0u);
}

TEST_F(EmulatedController, CommandServiceSwitch) {
    ASSERT_EQ(FwcoreInit(), 0u);
    EXPECT_EQ(QelMwCheckAvail(), 1u) << "absent by default";
    ASSERT_EQ(Tool("service on"), 0);
    EXPECT_EQ(QelMwCheckAvail(), 0u);
    EXPECT_EQ(FwcoreUninit(), 0u);
}

} // namespace
