// The hand-off interface and the transport library interface objects, the
// argument handling of the hand-off answer and the engine's placeholder run.
#include <gtest/gtest.h>

#include "argv_words.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "libqel.h"
#include "os_common_svc.h"
#include "qeltest/loopback.h"
#include "spadm.h"
#include "spcmptcp.h"
#include "toskelxt.h"

namespace {

TEST(ToskelxtInterface, OnlyTheCallerSignatureGetsTheObject) {
    for (uint32_t wrong : {0u, TOSKELXT_INTERFACE_SIGNATURE + 1u, TOSKELXT_INTERFACE_SIGNATURE ^ 0x80000000u,
                           static_cast<uint32_t>(LIBQEL_USER_SIGNATURE)}) {
        EXPECT_EQ(toskelxtGetInterface(wrong), nullptr) << std::hex << wrong;
    }
    const toskelxtInterface *xt = toskelxtGetInterface(TOSKELXT_INTERFACE_SIGNATURE);
    ASSERT_NE(xt, nullptr);
    EXPECT_EQ(xt->version, 4u);
    EXPECT_EQ(xt->reserved, 0u);
    EXPECT_EQ(xt->size, sizeof(toskelxtInterface));
    EXPECT_EQ(xt->GetTransportType, &toskelxtGetTransportType);
    EXPECT_EQ(xt->Execute, &toskelxtExecute);
}

TEST(LibqelInterface, WrongSignatureGivesNothingAndTheTrace) {
    tracelog.SetTraceLevel(0xFFFFFFFF);
    tracelog.SetComponent(0xFFFFFFFF);
    tracelog.SetLogTarget(1);
    testing::internal::CaptureStdout();
    const libqelInterface *none = libqelGetInterface(static_cast<int32_t>(TOSKELXT_INTERFACE_SIGNATURE));
    std::string out = testing::internal::GetCapturedStdout();
    tracelog.SetTraceLevel(0);
    tracelog.SetComponent(0);
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(out.find("ERROR: [         Libqel] File: libqel_api.cpp, Line "), std::string::npos) << out;
    EXPECT_NE(out.find(" - Invalid Libqel user signature\n"), std::string::npos) << out;
}

TEST(LibqelInterface, AllSlotsAreFilled) {
    const libqelInterface *lib = libqelGetInterface(static_cast<int32_t>(LIBQEL_USER_SIGNATURE));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->version, 4u);
    EXPECT_EQ(lib->reserved, 0u);
    EXPECT_EQ(lib->size, sizeof(libqelInterface));
    EXPECT_EQ(lib->spcmpTcpGetSupportedTransport, &spcmpTcpGetSupportedTransport);
    // 23 slots after the three header words, none of them empty
    const size_t headerBytes = offsetof(libqelInterface, libqelInit);
    const size_t slots = (sizeof(libqelInterface) - headerBytes) / sizeof(void (*)());
    ASSERT_EQ(slots, 23u);
    const auto *slot = reinterpret_cast<const unsigned char *>(lib) + headerBytes;
    for (size_t i = 0; i < slots; ++i) {
        void (*fn)() = nullptr;
        std::memcpy(&fn, slot + i * sizeof(fn), sizeof(fn));
        EXPECT_NE(fn, nullptr) << "slot " << i + 1;
    }
}

TEST(SessionRecord, FieldsAndWidths) {
    TIRN_TRANSPORT_INFO info = {};
    EXPECT_EQ(sizeof(info.host), 22u);
    EXPECT_EQ(sizeof(info.user), 256u);
    EXPECT_EQ(sizeof(info.password), 256u);
    EXPECT_EQ(sizeof(info.i32Port), 4u);
    EXPECT_LT(offsetof(TIRN_TRANSPORT_INFO, u32SessionType), offsetof(TIRN_TRANSPORT_INFO, host));
    EXPECT_LT(offsetof(TIRN_TRANSPORT_INFO, password), offsetof(TIRN_TRANSPORT_INFO, i32Port));
    EXPECT_LT(offsetof(TIRN_TRANSPORT_INFO, i32Port), offsetof(TIRN_TRANSPORT_INFO, u32CertificateFlag));
}

TEST(Probe, RefusesBadArgumentsBeforeAnyConnection) {
    uint32_t type = 77;
    struct BadCase {
        const char *host;
        bool withType;
    };
    for (const BadCase &c : {BadCase{nullptr, true}, BadCase{"", true}, BadCase{"1.2.34", true},
                             BadCase{"127.0.0.1:123456789012", true}, BadCase{"127.0.0.1", false}}) {
        type = 77;
        EXPECT_EQ(spcmpTcpGetSupportedTransport(c.host, c.withType ? &type : nullptr), LIBQEL_STATUS_INVALID_PARAMETER)
            << (c.host ? c.host : "(null)");
        EXPECT_EQ(type, 77u);
    }
}

// Command lines the hand-off answers without a probe, or with a probe that
// cannot start (the probe's port of 127.0.0.1 refuses).
struct HandOffCase {
    const char *name;
    std::vector<std::string> words;
    int status;
};

void PrintTo(const HandOffCase &c, std::ostream *os) {
    *os << c.name;
}

class HandOffArgumentsTest : public ::testing::TestWithParam<HandOffCase> {
protected:
    void SetUp() override {
        ASSERT_GT(refused_.Port(), 0);
        setenv(SPCMP_TCP_PORT_VARIABLE, std::to_string(refused_.Port()).c_str(), 1);
    }
    void TearDown() override { unsetenv(SPCMP_TCP_PORT_VARIABLE); }
    qeltest::RefusedPort refused_;
};

TEST_P(HandOffArgumentsTest, AnswersNoOldController) {
    const HandOffCase &tc = GetParam();
    Argv args(tc.words);
    uint32_t answer = 77;
    testing::internal::CaptureStdout();
    EXPECT_EQ(toskelxtGetTransportType(args.argc(), args.argv(), &answer), tc.status);
    // the hand-off parse prints nothing, whatever it meets
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(answer, TOSKELXT_TRANSPORT_NONE);
}

const HandOffCase kHandOffCases[] = {
    {"NoRemoteOption", {"toskel", "getconfig", "-g", "cfgLanNetworking"}, 2},
    {"ValueOf22Characters", {"toskel", "-r", "127.0.0.1:12345678901X", "getsysinfo"}, 2},
    {"LongValueAfterGoodOne", {"toskel", "-r", "127.0.0.1", "-r", "127.0.0.1:12345678901X"}, 2},
    {"GoodValueAfterLongOne", {"toskel", "-r", "127.0.0.1:12345678901X", "-r", "127.0.0.1"}, 2},
    {"ValueOptionBeforeRemote", {"toskel", "-u", "root", "-r", "127.0.0.1", "getsysinfo"}, 2},
    {"MissingValue", {"toskel", "-r"}, 2},
    {"RemoteAfterCommandWord", {"toskel", "getsysinfo", "-r", "127.0.0.1"}, 2},
    {"RemoteAfterDoubleDash", {"toskel", "--", "-r", "127.0.0.1"}, 2},
    // the probe refuses a host below 7 characters: answer 2, status 0
    {"HostTooShortForProbe", {"toskel", "-r", "1.2.3", "getsysinfo"}, 0},
    // 21 characters are accepted; the port is dropped and nothing listens
    {"ValueOf21CharactersNothingListens", {"toskel", "-r", "127.0.0.1:12345678901", "getsysinfo"}, 0},
    {"IllegalOptionsBeforeRemote", {"toskel", "-dS", "-r", "127.0.0.1", "getsysinfo"}, 0},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, HandOffArgumentsTest, ::testing::ValuesIn(kHandOffCases),
                         [](const ::testing::TestParamInfo<HandOffCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(HandOff, MissingArguments) {
    Argv args({"toskel", "-r", "127.0.0.1"});
    uint32_t answer = 77;
    EXPECT_EQ(toskelxtGetTransportType(args.argc(), args.argv(), nullptr), 2);
    EXPECT_EQ(toskelxtGetTransportType(0, args.argv(), &answer), 2);
    EXPECT_EQ(answer, 2u);
    answer = 77;
    EXPECT_EQ(toskelxtGetTransportType(args.argc(), nullptr, &answer), 2);
    EXPECT_EQ(answer, 2u);
}

} // namespace
