// The session, sensor and console-switch handlers in process, over a double
// of the object manager's client interface: what they ask of the object
// model and what they print for its answers.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "objmgr.h"
#include "objmgr_provider.h"
#include "ostime_hook.h"
#include "support/handler_run.h"
#include "syscore_qelsession.h"
#include "toskelsession.h"

namespace {

using Record = std::vector<std::pair<std::string, std::string>>;

struct Fake {
    std::vector<std::string> calls; // "path method in" of every invocation
    CIM_STATUS invokeStatus = 0;
    uint32_t methodStatus = 0;
    std::vector<QelSessionRow> sessions;
    std::string count; // NumSessions answered; empty: the number of rows
    std::map<unsigned, Record> sensors;
    CIM_STATUS missingSensor = 6;
};
Fake fake;
std::vector<unsigned> sleeps;

void RecordSleep(unsigned ms) {
    sleeps.push_back(ms);
}

std::string Param(const std::string &list, const std::string &key) {
    const size_t at = list.find(key + "=");
    if (at == std::string::npos) {
        return "";
    }
    const size_t from = at + key.size() + 1;
    return list.substr(from,
                       list.find(',', from) == std::string::npos ? std::string::npos : list.find(',', from) - from);
}

CIM_STATUS FakeInvoke(ObjMgrHandle *, const char *path, const char *method, const char *in, uint32_t outLen, char *out,
                      uint32_t *methodStatus) {
    const std::string list = in != nullptr ? in : "(none)";
    fake.calls.push_back(std::string(path) + " " + method + " " + list);
    *methodStatus = fake.methodStatus;
    if (fake.invokeStatus != 0) {
        return fake.invokeStatus;
    }
    if (std::strcmp(method, "GetSessionInfo") == 0) {
        // The array comes by its address, as a decimal of the pointer's full width.
        auto *rows =
            reinterpret_cast<QelSessionRow *>(static_cast<uintptr_t>(std::stoull(Param(list, "SessionArray"))));
        for (size_t i = 0; i < fake.sessions.size() && i < 32; ++i) {
            rows[i] = fake.sessions[i];
        }
        const std::string count = fake.count.empty() ? std::to_string(fake.sessions.size()) : fake.count;
        std::snprintf(out, outLen, "NumSessions=%s", count.c_str());
    }
    return 0;
}

CIM_STATUS FakeGetInstance(ObjMgrHandle *, const char *path, const char *, InstanceBuffer *inst) {
    fake.calls.push_back(path);
    const std::string p(path);
    const unsigned index = static_cast<unsigned>(std::stoul(p.substr(p.find('=') + 1)));
    auto it = fake.sensors.find(index);
    if (it == fake.sensors.end()) {
        return fake.missingSensor;
    }
    for (const auto &[name, value] : it->second) {
        EXPECT_EQ(ObjMgrInstanceAddProperty(inst, name.c_str(), value.c_str()), 0u);
    }
    return 0;
}

QelSessionRow Session(const char *id, const char *type, const char *user, const char *address) {
    QelSessionRow r{};
    std::snprintf(r.sessionId, sizeof(r.sessionId), "%s", id);
    std::snprintf(r.sessionType, sizeof(r.sessionType), "%s", type);
    std::snprintf(r.userName, sizeof(r.userName), "%s", user);
    std::snprintf(r.clientAddress, sizeof(r.clientAddress), "%s", address);
    std::snprintf(r.loginTime, sizeof(r.loginTime), "%s", "01/02/2026 03:04:05");
    return r;
}

using toskel_test::Output;

using toskel_test::Handler;

class SessionHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = Fake{};
        sleeps.clear();
        OSSetSleepHook(RecordSleep);
        iface_.ObjMgrInvokeMethod = FakeInvoke;
        iface_.ObjMgrGetInstance = FakeGetInstance;
        iface_.ObjMgrInitInstance = ObjMgrInitInstance;
        iface_.InstanceGetPropertyValue = InstanceGetPropertyValue;
        ctx_.iface = &iface_;
        ctx_.rights = 0xFFFFFFFFu;
        ctx_.interfaceMask = 1;
    }
    void TearDown() override { OSSetSleepHook(nullptr); }

    Output Run(Handler handler, std::vector<std::string> words) {
        return toskel_test::RunHandler(&ctx_, handler, std::move(words));
    }

    ObjMgrClientInterface iface_{};
    ExecutionContext ctx_{};
};

const char kRefused[] = "ERROR: Unable to perform requested operation. \nIf the operation attempted was to configure "
                        "Tirn, possible reason may be that \nLocal Configuration using TOSKEL is disabled.\n";

TEST_F(SessionHandlerTest, ConsoleSwitchesThatNoTableLists) {
    const struct {
        Handler handler;
        std::vector<std::string> words;
        CIM_STATUS invoke;
        uint32_t methodStatus;
        int code;
        std::string out, err, call;
    } cases[] = {
        {QelLocalConRedirDisable,
         {"localConRedirDisable", "1"},
         0,
         0,
         0,
         "\nLocal console redirection status modified successfully\n",
         "",
         "OEM_ZORV_ConsoleRedirection Local_vKVM_disable 1"},
        {QelPostConRedirDisable,
         {"postConRedirDisable", "0"},
         0,
         0,
         0,
         "\nPost console redirection status modified successfully\n",
         "",
         "OEM_ZORV_ConsoleRedirection Post_vKVM_disable 0"},
        {QelLocalConRedirDisable,
         {"localConRedirDisable", "01"},
         0,
         0,
         2,
         "",
         "ERROR: Invalid index value. Only index values 0 - 1 are permitted.\n",
         ""},
        {QelPostConRedirDisable,
         {"postConRedirDisable"},
         0,
         0,
         2,
         "",
         "ERROR: The syntax of the command specified is not correct.\n",
         ""},
        {QelLocalConRedirDisable,
         {"localConRedirDisable", "1"},
         2,
         0,
         9,
         "",
         "ERROR: Insufficient user privileges to perform operation.\n",
         "OEM_ZORV_ConsoleRedirection Local_vKVM_disable 1"},
        {QelLocalConRedirDisable,
         {"localConRedirDisable", "1"},
         7,
         0,
         2,
         "",
         kRefused,
         "OEM_ZORV_ConsoleRedirection Local_vKVM_disable 1"},
        {QelPostConRedirDisable,
         {"postConRedirDisable", "1"},
         0,
         11,
         1,
         "",
         kRefused,
         "OEM_ZORV_ConsoleRedirection Post_vKVM_disable 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
        fake.calls.clear();
        fake.invokeStatus = c.invoke;
        fake.methodStatus = c.methodStatus;
        sleeps.clear();
        const Output o = Run(c.handler, c.words);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(fake.calls.empty() ? "" : fake.calls[0], c.call);
        EXPECT_EQ(sleeps, (std::vector<unsigned>{500}));
    }
}

TEST_F(SessionHandlerTest, SensorWalk) {
    fake.sensors[1] = {{"Name", "Inlet Temp"},
                       {"TypeText", "Temperature"},
                       {"StatusText", "Normal"},
                       {"Format", "1"},
                       {"Reading", "23 C"},
                       {"WarningThresholdMin", "3 C"},
                       {"WarningThresholdMax", "42 C"},
                       {"FailThresholdMin", "-7 C"},
                       {"FailThresholdMax", "47 C"}};
    fake.sensors[2] = {
        {"Name", "PS1"}, {"TypeText", "Power Supply"}, {"StatusText", "Normal"}, {"Format", "2"}, {"State", "Present"}};
    fake.sensors[3] = {{"Name", "PS Redundancy"},
                       {"TypeText", "Power Supply"},
                       {"StatusText", "OK"},
                       {"Format", "3"},
                       {"State", "Full"}};
    Output o = Run(ToskelGetsensors, {"getsensors"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "Number             : 1\nName               : Inlet Temp\nType               : Temperature\n"
                     "Status             : Normal\nFormat             : Threshold\nReading            : 23 C\n"
                     "Warn Threshold Min : 3 C\nWarn Threshold Max : 42 C\nFail Threshold Min : -7 C\n"
                     "Fail Threshold Max : 47 C\n\n"
                     "Number             : 2\nName               : PS1\nType               : Power Supply\n"
                     "Status             : Normal\nFormat             : Discrete\nState              : Present\n\n"
                     "Number             : 3\nName               : PS Redundancy\nType               : Power Supply\n"
                     "Status             : OK\nFormat             : Redundent\nState              : Full\n\n");
    EXPECT_EQ(fake.calls.back(), "OEM_ZORV_Sensor.Index=4");

    // An unknown format or another failure ends the walk; the exit code stays 0.
    fake.sensors[2][3].second = "9";
    fake.calls.clear();
    o = Run(ToskelGetsensors, {"getsensors"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out.find("Number             : 2"), std::string::npos);
    EXPECT_EQ(fake.calls.size(), 2u);
    fake.missingSensor = 1;
    fake.sensors.clear();
    EXPECT_EQ(Run(ToskelGetsensors, {"getsensors"}).code, 0);

    o = Run(ToskelGetsensors, {"getsensors", "-x"});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
}

TEST_F(SessionHandlerTest, SessionListLimits) {
    for (int i = 1; i <= 32; ++i) {
        fake.sessions.push_back(Session(std::to_string(i).c_str(), "SSH", "root", "10.0.0.1"));
    }
    Output o = Run(ToskelGetssninfo, {"getssninfo", "-A"});
    EXPECT_EQ(o.code, 0);
    size_t lines = 0;
    for (char c : o.out) {
        lines += c == '\n';
    }
    EXPECT_EQ(lines, 32u);
    EXPECT_EQ(Param(fake.calls[0], "NumSessions"), "32");
    const std::string in = fake.calls[0];
    EXPECT_EQ(in.find("OEM_ZORV_QEL GetSessionInfo SessionArray="), 0u) << in;

    fake.count = "33";
    o = Run(ToskelGetssninfo, {"getssninfo"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "ERROR: Unable to get session info from the QEL.\n");

    fake.count = "";
    fake.sessions = {Session("9", "Serial", "", "")};
    o = Run(ToskelGetssninfo, {"getssninfo", "-A", "-u", "root"});
    EXPECT_EQ(o.out, "\"9\" \"Serial\" \"\" \"\" \"01/02/2026 03:04:05\"\n"); // empty fields as two quotes
    EXPECT_EQ(Param(fake.calls.back(), "UserName"), "root");

    o = Run(ToskelGetssninfo, {"getssninfo", "-u", std::string(256, 'u')});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "ERROR: Specified user name is too long.\n");

    const size_t asked = fake.calls.size();
    o = Run(ToskelGetssninfo, {"getssninfo", "-u", "root,UserName=admin"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "ERROR: The specified user name is not valid.\n");
    EXPECT_EQ(fake.calls.size(), asked); // nothing asked

    fake.invokeStatus = 2;
    EXPECT_EQ(Run(ToskelGetssninfo, {"getssninfo"}).code, 9);
    fake.invokeStatus = 0;
    fake.methodStatus = 11;
    EXPECT_EQ(Run(ToskelGetssninfo, {"getssninfo"}).code, 1);
}

TEST_F(SessionHandlerTest, CloseWithoutOptionReachesTheControllerClass) {
    fake.invokeStatus = 4; // the provider refuses the empty list
    const Output o = Run(ToskelCloseSsn, {"closessn"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, kRefused);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"OEM_ZORV_QEL CloseSsn "}));
    fake.invokeStatus = 2;
    EXPECT_EQ(Run(ToskelCloseSsn, {"closessn", "-a"}).code, 9);
    EXPECT_EQ(fake.calls.back(), "OEM_ZORV_QEL CloseSsn All=1");
    // The longest user name that fits the request's 31 characters.
    fake.invokeStatus = 0;
    EXPECT_EQ(Run(ToskelCloseSsn, {"closessn", "-u", std::string(26, 'u')}).code, 0);
}

} // namespace
