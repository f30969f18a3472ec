// The network diagnostic and controller action handlers in process, called
// with an execution context over a client-interface double: what they send,
// how they read the answers, the checks before any request.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/handler_run.h"
#include "toskelactions.h"
#include "toskelnet.h"
#include "toskelsysinfo.h"

namespace {

struct Answer {
    CIM_STATUS status = 0;
    uint32_t methodStatus = 0;
    std::string out;                               // written into the output buffer
    std::function<void(char *in, char *out)> fill; // writes into the buffers instead
};

struct Fake {
    std::map<std::string, Answer> methods;     // method name -> answer
    std::map<std::string, std::string> values; // "path property" -> value
    std::map<std::string, CIM_STATUS> failing; // "path property" -> status
    std::vector<std::string> calls;            // "method input" or "get path property"
};
Fake fake;

CIM_STATUS FakeGetProperty(ObjMgrHandle *, const char *path, const char *name, uint16_t len, char *buf) {
    const std::string key = std::string(path) + " " + name;
    fake.calls.push_back("get " + key);
    auto f = fake.failing.find(key);
    if (f != fake.failing.end()) {
        return f->second;
    }
    std::snprintf(buf, len, "%s", fake.values[key].c_str());
    return 0;
}

CIM_STATUS FakeInvoke(ObjMgrHandle *, const char *path, const char *method, const char *in, uint32_t outLen, char *out,
                      uint32_t *methodStatus) {
    fake.calls.push_back(std::string(path) + " " + method + (in != nullptr ? std::string(" ") + in : ""));
    const Answer &a = fake.methods[method];
    if (a.fill) {
        a.fill(const_cast<char *>(in), out);
    } else if (out != nullptr && outLen > 0) {
        std::snprintf(out, outLen, "%s", a.out.c_str());
    }
    *methodStatus = a.methodStatus;
    return a.status;
}

using toskel_test::Output;

class PlatformCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = Fake{};
        iface_.ObjMgrGetProperty = FakeGetProperty;
        iface_.ObjMgrInvokeMethod = FakeInvoke;
        ctx_.iface = &iface_;
        ctx_.rights = 0xFFFFFFFFu;
        ctx_.mode = 1;
        ctx_.interfaceMask = 1;
    }

    using Handler = toskel_test::Handler;
    Output Run(Handler handler, std::vector<std::string> words) {
        return toskel_test::RunHandler(&ctx_, handler, std::move(words));
    }

    ObjMgrClientInterface iface_{};
    ExecutionContext ctx_{};
};

const char kRefused[] = "ERROR: Unable to perform requested operation. \nIf the operation attempted was to configure "
                        "Tirn, possible reason may be that \nLocal Configuration using TOSKEL is disabled.\n";
const char kSyntax[] = "ERROR: The syntax of the command specified is not correct.\n";
const char kNoOptions[] = "ERROR: Invalid syntax. The specified subcommand does not require any options.\n";

TEST_F(PlatformCommandTest, DiagnosticCommands) {
    struct Case {
        const char *name;
        Handler handler;
        const char *method;
        const char *callFailed;
    };
    const Case cases[] = {
        {"arp", ToskelArp, "GetArpInfo", kRefused},
        {"netstat", ToskelNetstat, "GetNetworkInfo", kRefused},
        {"ifconfig", ToskelIfconfig, "GetInterfaceInfo", "ERROR: Unable to get NIC interface information\n"},
    };
    for (const Case &c : cases) {
        fake = Fake{};
        // the placeholder methods answer with a method status: refused, 1
        fake.methods[c.method].methodStatus = 1;
        Output o = Run(c.handler, {c.name});
        EXPECT_EQ(o.code, 1) << c.name;
        EXPECT_EQ(o.err, kRefused) << c.name;
        EXPECT_EQ(fake.calls, std::vector<std::string>({std::string("OEM_ZORV_NIC ") + c.method})) << c.name;

        fake.methods[c.method] = Answer{0, 0, "table text", nullptr};
        o = Run(c.handler, {c.name});
        EXPECT_EQ(o.code, 0) << c.name;
        EXPECT_EQ(o.out, "table text\n") << c.name;
        fake.methods[c.method].status = 1;
        o = Run(c.handler, {c.name});
        EXPECT_EQ(o.code, 2) << c.name;
        EXPECT_EQ(o.err, c.callFailed) << c.name;
        fake.methods[c.method].status = 2;
        EXPECT_EQ(Run(c.handler, {c.name}).code, 9) << c.name;

        fake.calls.clear();
        o = Run(c.handler, {c.name, "-n"});
        EXPECT_EQ(o.code, 2) << c.name;
        EXPECT_EQ(o.err, kNoOptions) << c.name;
        EXPECT_TRUE(fake.calls.empty()) << c.name;
    }

    fake = Fake{};
    EXPECT_EQ(Run(ToskelGetteaminfo, {"getteaminfo"}).out, "NIC teaming info is not currently available.\n");
    fake.methods["GetTeamingInfo"].methodStatus = 5;
    fake.methods["GetTeamingInfo"].out = "team";
    EXPECT_EQ(Run(ToskelGetteaminfo, {"getteaminfo"}).out, "NIC teaming info is not currently available.\n");
}

TEST_F(PlatformCommandTest, PingChecksTheAddressFirst) {
    struct Case {
        std::vector<std::string> words;
        const char *err;
    };
    const Case refusals[] = {
        {{"ping"}, kSyntax},
        {{"ping", "10.0.0.1", "10.0.0.2"}, kSyntax},
        {{"ping", "256.1.1.1"}, "ERROR: Invalid IP address specified.\n"},
        {{"ping", "10.0.0"}, "ERROR: Invalid IP address specified.\n"},
    };
    for (const Case &c : refusals) {
        Output o = Run(ToskelPing, c.words);
        EXPECT_EQ(o.code, 2) << c.words.size();
        EXPECT_EQ(o.err, c.err);
    }
    EXPECT_TRUE(fake.calls.empty());
    fake.methods["SendPing"].methodStatus = 1;
    Output o = Run(ToskelPing, {"ping", "10.0.0.1"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, kRefused);
    EXPECT_EQ(fake.calls, std::vector<std::string>({"OEM_ZORV_NIC SendPing 10.0.0.1"})) << "the address as typed";
}

TEST_F(PlatformCommandTest, CoredumpPassesTheWholeAddress) {
    uintptr_t seen = 0;
    fake.methods["GetCoredump"].fill = [&](char *in, char *) {
        unsigned long long address = 0;
        int length = 0;
        ASSERT_EQ(std::sscanf(in, "Buffer=%llu,Length=%d", &address, &length), 2) << in;
        EXPECT_EQ(length, 65536);
        seen = static_cast<uintptr_t>(address);
        std::strcpy(reinterpret_cast<char *>(seen), "dump text");
    };
    Output o = Run(ToskelCoredump, {"coredump"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "dump text\n");
    EXPECT_NE(seen, 0u);
    fake.methods["GetCoredump"] = Answer{0, 5, "", nullptr};
    EXPECT_EQ(Run(ToskelCoredump, {"coredump"}).out, "There is no coredump currently available.\n");
    fake.methods["GetCoredump"].methodStatus = 3;
    o = Run(ToskelCoredump, {"coredump"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, kRefused);
}

// The partition rows of the busy check: 256 bytes, the operation at 128, the result at 192.
void PutRow(char *out, unsigned row, const char *operation, const char *result) {
    std::strcpy(out + row * 256 + 128, operation);
    std::strcpy(out + row * 256 + 192, result);
}

TEST_F(PlatformCommandTest, ResetWaitsForPartitionWork) {
    struct Case {
        const char *count;
        std::vector<std::pair<const char *, const char *>> rows;
        bool busy;
    };
    const Case cases[] = {
        {"2", {{"Attach", "In Progress"}, {"Create", "In Progress"}}, true},
        {"2", {{"Create", "Complete"}, {"Format", "Failed"}}, false},
        {"1", {{"Attach", "Complete"}, {"Format", "In Progress"}}, false}, // beyond the count
        {"40", {{"Delete", "In Progress"}}, false},                        // a count above 16 reads 16 rows
        {nullptr, {{"Create", "In Progress"}}, false},                     // no count: no rows
        {"x", {{"Create", "In Progress"}}, false},
    };
    for (const Case &c : cases) {
        fake = Fake{};
        fake.methods["MirrinPartitionStatusAll"].fill = [&](char *in, char *out) {
            if (c.count != nullptr) {
                std::sprintf(in, "NumPartitions=%s", c.count);
            }
            unsigned i = 0;
            for (const auto &r : c.rows) {
                PutRow(out, i++, r.first, r.second);
            }
        };
        Output o = Run(ToskelQelreset, {"qelreset"});
        EXPECT_EQ(o.code, c.busy ? 2 : 0) << (c.count != nullptr ? c.count : "none") << o.err;
        const bool reset = !fake.calls.empty() && fake.calls.back() == "OEM_ZORV_QEL Reset";
        EXPECT_EQ(reset, !c.busy);
        o = Run(ToskelQelresetcfg, {"qelresetcfg"});
        EXPECT_EQ(o.code, c.busy ? 2 : 0);
        if (c.busy) {
            EXPECT_EQ(o.err, "ERROR: A Mirrin SD card partition operation is in progress.  Resetting the Pelmo may "
                             "corrupt the Mirrin SD card. Use -f flag to force qelresetcfg.\n");
        }
    }
    // -f skips the check; a method status from the check means not busy
    fake = Fake{};
    EXPECT_EQ(Run(ToskelQelreset, {"qelreset", "hard", "-f"}).code, 0);
    EXPECT_EQ(fake.calls.back(), "OEM_ZORV_QEL Reset");
    for (const auto &call : fake.calls) {
        EXPECT_EQ(call.find("MirrinPartitionStatusAll"), std::string::npos);
    }
    Output o = Run(ToskelQelreset, {"qelreset", "soft", "hard"});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, kSyntax);
}

TEST_F(PlatformCommandTest, QeldumpSectionsAndRefusals) {
    fake.methods["GetNetworkInfo"].out = "routes";
    fake.methods["GetProcessInfo"].methodStatus = 1;
    fake.methods["GetBuildLog"].methodStatus = 1;
    Output o = Run(ToskelQeldump, {"qeldump"});
    EXPECT_EQ(o.code, 0) << "the netstat section's result";
    for (const char *title :
         {" General System/QEL Information\n", " Coredump Information\n", " Network Interface Statistics\n",
          " Process Information\n", " QEL Firmware Build Log\n"}) {
        EXPECT_NE(o.out.find(title), std::string::npos) << title;
    }
    EXPECT_EQ(o.err.find(kRefused), o.err.rfind(kRefused) - std::strlen(kRefused)) << "one refusal per section";

    fake.methods["GetProcessInfo"] = Answer{2, 0, "", nullptr};
    o = Run(ToskelQeldump, {"qeldump"});
    EXPECT_EQ(o.code, 9);
    EXPECT_EQ(o.out.find("QEL Firmware Build Log"), std::string::npos);
    fake.methods["GetProcessInfo"] = Answer{1, 0, "", nullptr};
    o = Run(ToskelQeldump, {"qeldump"});
    EXPECT_NE(o.out.find("No process information is currently available."), std::string::npos) << o.out;
    EXPECT_EQ(Run(ToskelQeldump, {"qeldump", "-x"}).err, kNoOptions);
}

TEST_F(PlatformCommandTest, TesttrapChecksTheDestination) {
    const std::string path = "OEM_ZORV_PET.EventIndex=02 ";
    fake.values[path + "Enabled"] = "0";
    Output o = Run(ToskelTesttrap, {"testtrap", "-i", "02"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "ERROR: Trap at specified index is not currently enabled.\n");
    fake.values[path + "Enabled"] = "1";
    fake.values[path + "DestinationAddress"] = "0.0.0.0";
    o = Run(ToskelTesttrap, {"testtrap", "-i", "02"});
    EXPECT_EQ(o.err, "ERROR: Trap destination address must be configured.\n");
    fake.values[path + "DestinationAddress"] = "10.0.0.9";
    o = Run(ToskelTesttrap, {"testtrap", "-i", "02"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "Test trap sent successfully\n");
    EXPECT_EQ(fake.calls.back(), "OEM_ZORV_QEL TestTrap Index=02") << "the index as typed";
    fake.failing[path + "Enabled"] = 2;
    o = Run(ToskelTesttrap, {"testtrap", "-i", "02"});
    EXPECT_EQ(o.code, 1) << "access denied too";
    EXPECT_EQ(o.err, kRefused);
}

// Long values: the 4096-byte listing ends at a whole line, counting each
// line as written (prefix and countdown suffix included).
TEST_F(PlatformCommandTest, SysinfoListingEndsAtAWholeLine) {
    const std::string longValue(600, 'v');
    for (const char *property : {"Gateway", "PrefixLen", "LinkLocalAddress", "LinkLocalPrefixLength", "Address"}) {
        fake.values[std::string("OEM_ZORV_IPv6LanNetworking ") + property] = longValue;
    }
    for (const char *property : {"RecoveryAction", "PresentCountdown", "InitialCountdown"}) {
        fake.values[std::string("OEM_ZORV_Watchdog ") + property] = longValue;
    }
    for (const char *property : {"Description", "BiosVersion", "HostName", "OSName"}) {
        fake.values[std::string("OEM_ZORV_System ") + property] = longValue;
    }
    struct Case {
        uint8_t sections;
        int noHeaders;
    };
    for (const Case &c : {Case{0x7F, 0}, Case{0x14, 0}, Case{0x16, 1}}) {
        testing::internal::CaptureStdout();
        const int rc = ToskelShowSysinfo(&ctx_, c.sections, c.noHeaders);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rc, 0);
        ASSERT_FALSE(out.empty());
        EXPECT_LE(out.size(), 4096u) << "the buffer and the final line feed";
        if (c.noHeaders == 0) {
            EXPECT_EQ(out.substr(out.size() - 2), "\n\n") << "the last line is whole";
            EXPECT_EQ(out.find(longValue + "/" + longValue.substr(0, 10) + "\n"), std::string::npos)
                << "no address line is cut inside its prefix";
            // every countdown line that is shown ends with its suffix
            for (size_t at = out.find("countdown value"); at != std::string::npos;
                 at = out.find("countdown value", at + 1)) {
                const size_t end = out.find('\n', at);
                EXPECT_EQ(out.substr(end - 8, 8), " seconds");
            }
        } else {
            EXPECT_EQ(out.substr(out.size() - 3), "\" \n");
        }
    }
}

// A countdown line whose value alone would pass a room test of value + 30
// bytes, while the line with its " seconds" does not fit: it is left out.
TEST_F(PlatformCommandTest, SysinfoCountsTheCountdownSuffix) {
    fake.values["OEM_ZORV_Watchdog RecoveryAction"] = "None";
    fake.values["OEM_ZORV_Watchdog PresentCountdown"] = "15";
    auto show = [&](uint8_t sections) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(ToskelShowSysinfo(&ctx_, sections, 0), 0);
        return testing::internal::GetCapturedStdout();
    };
    const size_t systemPart = show(0x02).size() - 1; // the section without the final line feed
    // before the present countdown: the system section, the watchdog title (23) and its first line (32)
    const size_t wanted = 4062 - (systemPart + 23 + 32);
    const char *fill[] = {"Description", "BiosVersion", "HostName", "OSName"};
    for (size_t i = 0; i < 4; ++i) {
        fake.values[std::string("OEM_ZORV_System ") + fill[i]] = std::string(wanted / 4 + (i < wanted % 4), 'x');
    }
    const std::string out = show(0x06);
    EXPECT_LE(out.size(), 4096u);
    EXPECT_EQ(out.find("Present countdown value"), std::string::npos) << "no room for the line with its suffix";
    EXPECT_NE(out.find("Recovery Action         = None\n"), std::string::npos);
}

// An address with its prefix after a "/", except the unassigned "::"; the
// prefix-length item has no line of its own either way.
TEST_F(PlatformCommandTest, SysinfoAddressesCarryTheirPrefix) {
    const std::string v6 = "OEM_ZORV_IPv6LanNetworking ";
    fake.values[v6 + "ExtendedAddress2"] = "::";
    fake.values[v6 + "ExtAddr2PrefixLength"] = "0";
    fake.values[v6 + "ExtendedAddress3"] = "2001:db8::3";
    fake.values[v6 + "ExtAddr3PrefixLength"] = "64";
    fake.values[v6 + "Gateway"] = "fe80::1";
    fake.values[v6 + "PrefixLen"] = "48";
    testing::internal::CaptureStdout();
    EXPECT_EQ(ToskelShowSysinfo(&ctx_, 0x10, 0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Current IP Address 2    = ::\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Current IP Address 3    = 2001:db8::3/64\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Current IP Gateway      = fe80::1/48\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Prefix Length"), std::string::npos) << out;
}

} // namespace
