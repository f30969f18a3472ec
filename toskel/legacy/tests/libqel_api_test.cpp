// The transport library: initialization count, transport choice, object
// operations with their attempts, controller facts and error texts, with a
// scripted transport set in place of a real one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "buffer_text.h"
#include "libqel.h"
#include "libqel_hook.h"
#include "libqel_transport.h"
#include "os_common_svc.h"
#include "spcmptcp.h"

namespace {

// The scripted transport: each call takes the next status from the list (0
// when it is used up), and the next cut report from its list (none when it
// is used up), and records what it was asked.
struct Script {
    std::vector<int32_t> statuses;
    std::vector<bool> cuts;
    bool lastCut = false;
    size_t next = 0;
    int32_t controllerStatus = 0;
    std::string replyText;
    int inits = 0, uninits = 0, calls = 0, sessions = 0;
    std::vector<std::string> asked;
    int32_t Take() {
        lastCut = next < cuts.size() && cuts[next];
        return next < statuses.size() ? statuses[next++] : 0;
    }
} g_script;

int32_t FakeInit() {
    ++g_script.inits;
    return 0;
}
int32_t FakeUninit() {
    ++g_script.uninits;
    return 0;
}
int32_t FakeName(int32_t, const char *command, char *reply, int32_t length, int32_t *status) {
    ++g_script.calls;
    g_script.asked.push_back(command);
    std::snprintf(reply, static_cast<size_t>(length), "%s", g_script.replyText.c_str());
    *status = g_script.controllerStatus;
    return g_script.Take();
}
int32_t FakeGet(int32_t, int32_t group, int32_t object, int32_t index, char *value, int32_t length, int32_t *status) {
    ++g_script.calls;
    g_script.asked.push_back("get " + std::to_string(group) + "/" + std::to_string(object) + "/" +
                             std::to_string(index) + " " + std::to_string(length));
    std::snprintf(value, static_cast<size_t>(length), "%s", g_script.replyText.c_str());
    *status = g_script.controllerStatus;
    return g_script.Take();
}
int32_t FakeSet(int32_t, int32_t group, int32_t object, int32_t index, const char *value, int32_t *status) {
    ++g_script.calls;
    g_script.asked.push_back("set " + std::to_string(group) + "/" + std::to_string(object) + "/" +
                             std::to_string(index) + " " + value);
    *status = g_script.controllerStatus;
    return g_script.Take();
}
int32_t FakeFile(int32_t, const char *local, const char *remote) {
    ++g_script.calls;
    g_script.asked.push_back(std::string("file ") + local + " " + remote);
    return g_script.Take();
}
int32_t FakeSession(const TIRN_TRANSPORT_INFO *) {
    ++g_script.sessions;
    return 0;
}

int32_t FakeAnswerCut() {
    return g_script.lastCut ? 1 : 0;
}

const LibqelTransportOps kFake = {FakeInit, FakeUninit, FakeName,    FakeGet,      FakeSet,
                                  FakeFile, FakeFile,   FakeSession, FakeAnswerCut};

class LibqelApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_script = Script();
        lib = libqelGetInterface(static_cast<int32_t>(LIBQEL_USER_SIGNATURE));
        ASSERT_NE(lib, nullptr);
        for (uint32_t n = 0; n < LIBQEL_TRANSPORT_COUNT; ++n) {
            saved[n] = libqelReplaceTransportOps(n, &kFake);
        }
        TIRN_TRANSPORT_INFO info = {};
        info.u32TransportType = TIRN_TRANSPORT_TYPE_SPCMP_TCP;
        ASSERT_EQ(lib->tirnSetTransportSessionInfo(&info), 0);
        g_script.sessions = 0;
    }
    void TearDown() override {
        while (libqelInitializeCount() != 0) {
            lib->libqelUninit();
        }
        for (uint32_t n = 0; n < LIBQEL_TRANSPORT_COUNT; ++n) {
            libqelReplaceTransportOps(n, saved[n]);
        }
    }
    // Call it under ASSERT_NO_FATAL_FAILURE: a failure ends the case.
    void Init() { ASSERT_EQ(lib->libqelInit(), 0); }
    const libqelInterface *lib = nullptr;
    const LibqelTransportOps *saved[LIBQEL_TRANSPORT_COUNT] = {};
};

TEST_F(LibqelApiTest, ObjectOperationsNeedAnInitializedLibrary) {
    char buffer[32];
    int32_t status = 0;
    EXPECT_EQ(lib->spcmpObjectName(3, "getgmt", buffer, sizeof(buffer), &status), 513);
    EXPECT_EQ(lib->spcmpObjectIdGet(3, 1, 2, 0, buffer, sizeof(buffer), &status), 513);
    EXPECT_EQ(lib->spcmpObjectIdSet(3, 1, 2, 0, "x", &status), 513);
    ASSERT_NO_FATAL_FAILURE(Init());
    EXPECT_EQ(lib->spcmpObjectIdGet(3, 1, 2, 0, buffer, sizeof(buffer), &status), 0);
    lib->libqelUninit();
    EXPECT_EQ(lib->spcmpObjectIdGet(3, 1, 2, 0, buffer, sizeof(buffer), &status), 513);
    EXPECT_EQ(g_script.calls, 1);
}

TEST_F(LibqelApiTest, CountRunsStartUpAndShutdownOnce) {
    ASSERT_NO_FATAL_FAILURE(Init());
    ASSERT_NO_FATAL_FAILURE(Init());
    EXPECT_EQ(g_script.inits, 1);
    EXPECT_EQ(libqelInitializeCount(), 2u);
    lib->libqelUninit();
    EXPECT_EQ(g_script.uninits, 0);
    lib->libqelUninit();
    EXPECT_EQ(g_script.uninits, 1);
    lib->libqelUninit(); // at 0: nothing
    EXPECT_EQ(g_script.uninits, 1);
    EXPECT_EQ(libqelInitializeCount(), 0u);
}

TEST_F(LibqelApiTest, MissingArgumentsGive514WithoutTheTransport) {
    ASSERT_NO_FATAL_FAILURE(Init());
    char buffer[8];
    int32_t status = 0;
    EXPECT_EQ(lib->spcmpObjectName(3, nullptr, buffer, 8, &status), 514);
    EXPECT_EQ(lib->spcmpObjectName(3, "x", nullptr, 8, &status), 514);
    EXPECT_EQ(lib->spcmpObjectName(3, "x", buffer, 0, &status), 514);
    EXPECT_EQ(lib->spcmpObjectName(3, "x", buffer, 8, nullptr), 514);
    EXPECT_EQ(lib->spcmpObjectIdGet(3, 1, 2, 0, nullptr, 8, &status), 514);
    EXPECT_EQ(lib->spcmpObjectIdGet(3, 1, 2, 0, buffer, 0, &status), 514);
    EXPECT_EQ(lib->spcmpObjectIdGet(3, 1, 2, 0, buffer, 8, nullptr), 514);
    EXPECT_EQ(lib->spcmpObjectIdSet(3, 1, 2, 0, nullptr, &status), 514);
    EXPECT_EQ(lib->spcmpObjectIdSet(3, 1, 2, 0, "v", nullptr), 514);
    EXPECT_EQ(g_script.calls, 0);
}

TEST_F(LibqelApiTest, ThreeAttemptsWhileTheTransportFails) {
    ASSERT_NO_FATAL_FAILURE(Init());
    char buffer[16];
    int32_t status = 0;
    struct AttemptCase {
        std::vector<int32_t> statuses;
        std::vector<bool> cuts; // the transport's report after each call
        int32_t result;
        int calls;
    };
    const AttemptCase cases[] = {
        {{521, 521, 0}, {}, 0, 3},
        {{520, 521, 527}, {}, 527, 3},
        {{521, 521, 521, 0}, {}, 521, 3},
        {{562, 562, 562, 0}, {}, 562, 3},
        {{0}, {}, 0, 1},
        // an answer cut at its deadline: the request went out whole
        {{562, 0}, {true}, 562, 1},
        {{521, 0}, {true}, 521, 1},
        {{521, 562, 0}, {false, true}, 562, 2},
    };
    for (const AttemptCase &c : cases) {
        for (int op = 0; op < 3; ++op) {
            g_script.statuses = c.statuses;
            g_script.cuts = c.cuts;
            g_script.next = 0;
            g_script.calls = 0;
            int32_t got = op == 0   ? lib->spcmpObjectName(3, "getgmt", buffer, sizeof(buffer), &status)
                          : op == 1 ? lib->spcmpObjectIdGet(3, 1, 2, 0, buffer, sizeof(buffer), &status)
                                    : lib->spcmpObjectIdSet(3, 1, 2, 0, "v", &status);
            EXPECT_EQ(got, c.result) << op;
            EXPECT_EQ(g_script.calls, c.calls) << op;
        }
    }
    // a controller status is not retried
    g_script.statuses.clear();
    g_script.cuts.clear();
    g_script.calls = 0;
    g_script.controllerStatus = 7;
    EXPECT_EQ(lib->spcmpObjectIdGet(3, 1, 2, 0, buffer, sizeof(buffer), &status), 0);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(g_script.calls, 1);
}

TEST_F(LibqelApiTest, FileSlotsPassThroughWithoutAttempts) {
    g_script.statuses = {553, 0};
    EXPECT_EQ(lib->tirnGetFile(3, "local", "sslcert"), 553); // no initialization test
    EXPECT_EQ(g_script.calls, 1);
    g_script.statuses = {554};
    g_script.next = 0;
    EXPECT_EQ(lib->tirnPutFile(3, "firmimg.wm1", "firmimg.bin"), 554);
    EXPECT_EQ(g_script.asked.back(), "file firmimg.wm1 firmimg.bin");
}

TEST_F(LibqelApiTest, SessionRecordPicksTheTransport) {
    TIRN_TRANSPORT_INFO info = {};
    EXPECT_EQ(lib->tirnSetTransportSessionInfo(nullptr), 514);
    for (uint32_t bad : {0u, 1u, 2u, 5u}) {
        info.u32TransportType = bad;
        EXPECT_EQ(lib->tirnSetTransportSessionInfo(&info), 517) << bad;
    }
    EXPECT_EQ(g_script.sessions, 0);
    info.u32TransportType = TIRN_TRANSPORT_TYPE_XML;
    EXPECT_EQ(lib->tirnSetTransportSessionInfo(&info), 0);
    info.u32TransportType = TIRN_TRANSPORT_TYPE_SPCMP_TCP;
    EXPECT_EQ(lib->tirnSetTransportSessionInfo(&info), 0);
    EXPECT_EQ(g_script.sessions, 2);
    EXPECT_EQ(libqelSetTransport(3), 517);
    EXPECT_EQ(libqelSetTransport(1), 0);
}

TEST_F(LibqelApiTest, ControllerFactsUseTheirRequests) {
    ASSERT_NO_FATAL_FAILURE(Init());
    g_script.controllerStatus = 0;
    EXPECT_EQ(lib->tirnSetTimeOnQel(3, 0x5f000000u, 3600), 0);
    EXPECT_EQ(lib->tirnSetHostnameOnQel(3, "host1"), 0);
    EXPECT_EQ(lib->tirnSetOsNameOnQel(3, "Linux"), 0);
    EXPECT_EQ(lib->tirnSetOsTypeOnQel(3, 3), 0);
    char address[32];
    EXPECT_EQ(lib->tirnGetInBandIpAddress(3, address), 0);
    EXPECT_EQ(lib->tirnGetQelStatus(), 0);
    const std::vector<std::string> expected = {
        "setgmt -u 0x5f000000 -o 0xe10",
        "set 17/2/0 host1",
        "set 17/3/0 Linux",
        "set 17/4/0 0x3",
        "get 16/2/0 32",
        "getniccfg",
    };
    EXPECT_EQ(g_script.asked, expected);
    // the controller status, or the library code when the request failed
    g_script.controllerStatus = 12;
    EXPECT_EQ(lib->tirnSetOsNameOnQel(3, "Linux"), 12);
    EXPECT_EQ(lib->tirnGetQelStatus(), 1);
    g_script.controllerStatus = 0;
    g_script.statuses = {521, 521, 521};
    g_script.next = 0;
    EXPECT_EQ(lib->tirnSetHostnameOnQel(3, "h"), 521);
    EXPECT_EQ(lib->tirnFwUpdate(1, "a", "b", "c"), 512);
    EXPECT_EQ(lib->tirnFwUpdate(0, nullptr, nullptr, nullptr), 512);
}

TEST_F(LibqelApiTest, ErrorTexts) {
    char buffer[256];
    EXPECT_EQ(lib->tirnGetErrorMessage(520, buffer, 127), 514);
    EXPECT_EQ(lib->tirnGetErrorMessage(520, nullptr, 256), 514);
    struct TextCase {
        int32_t code;
        const char *text;
    };
    const TextCase cases[] = {
        {520, "A connection to the QEL controller could not be established"},
        {512, "An unknown failure ocurred"},
        {569, "QEL controller is currently resetting"},
        {519, "Unknown transport error code [0x00000207]"},
        {767, "Unknown transport error code [0x000002ff]"},
        {8, "Firmware: [0x00000008] WRONG PASSWORD\n"},
        {0, "Firmware: [0x00000000] \rOK\n"},
        {100, "Firmware: [0x00000064] command class has been disabled"},
        {231, "Firmware: [0x000000e7] SPCMP: device id not found"},
        {242, "Firmware: [0x000000f2] SPCMP: message too large"},
        {265, "Firmware: [0x00000109] SPCMP: cannot delete last user"},
        {300, "Firmware: [0x0000012c] UNTRANSLATED ERROR\n"},
        {0x40090003, "Firmware: [0x40090003] Login fails. Make sure Active Directory Authentication feature is "
                     "enabled in your QEL."},
        {0x140008, "Firmware: [0x00140008] Session has not yet been marked valid."},
    };
    for (const TextCase &c : cases) {
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(lib->tirnGetErrorMessage(c.code, buffer, 128), 0);
        EXPECT_EQ(legacytest::BufferText(buffer), c.text) << c.code;
        EXPECT_EQ(buffer[127], '\0');
    }
    size_t rows = 0;
    for (const LibqelErrorRow *row = libqelErrorTable; row->text != nullptr; ++row) {
        ++rows;
    }
    EXPECT_EQ(rows, 58u);
    rows = 0;
    for (const LibqelErrorRow *row = err_list; row->text != nullptr; ++row) {
        ++rows;
    }
    EXPECT_EQ(rows, 159u);
}

TEST_F(LibqelApiTest, TraceAndOutputSwitches) {
    EXPECT_EQ(lib->libqelEnableTracelogDebugMessages(1), 0);
    EXPECT_EQ(tracelog.GetComponent(), 0xFFFFFFFFu);
    EXPECT_EQ(tracelog.GetTraceLevel(), 0xFFFFFFFFu);
    EXPECT_EQ(tracelog.GetLogTarget(), 1u);
    EXPECT_EQ(lib->libqelEnableTracelogDebugMessages(0), 0);
    EXPECT_EQ(tracelog.GetComponent(), 0u);
    EXPECT_EQ(tracelog.GetLogTarget(), 0u);
    tracelog.SetLogTarget(1);
    EXPECT_EQ(lib->libqelSetOutputEnable(0), 0);
}

} // namespace
