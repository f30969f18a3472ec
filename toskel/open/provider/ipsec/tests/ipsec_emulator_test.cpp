/*
 * OEM_ZORV_IPSec and OEM_ZORV_Ike through the object manager over the whole
 * local stack (providers, settings accessors, IPMI access) against the
 * emulated controller.  No configuration group maps these classes, so this
 * is where their entries are proven to reach the controller and come back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "map.h"
#include "objmgr.h"
#include "ostime_hook.h"

namespace fs = std::filesystem;

namespace {

// The host library is loaded by name; a sanitizer build's loader looks for it
// only on LD_LIBRARY_PATH, so the test restarts itself with the library folder there.
const bool g_libraryPathSet = [] {
    const char *ld = std::getenv("LD_LIBRARY_PATH");
    if (ld != nullptr && std::string(ld).find(QEL_LIB_DIR) != std::string::npos) {
        return true;
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) {
            end = all.size();
        }
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    std::string path = std::string(QEL_LIB_DIR) + (ld != nullptr && *ld ? std::string(":") + ld : std::string());
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    std::vector<char *> argv;
    for (auto &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    return false;
}();

std::string Emulator(const std::string &args) {
    std::string cmd = std::string(QEL_BIN_DIR) + "/qel-emulator " + args + " 2>&1";
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p) != nullptr) {
            out += buf;
        }
        pclose(p);
    }
    return out;
}

class IpSecStack : public ::testing::Test {
protected:
    fs::path state;
    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;

    void SetUp() override {
        if (!fs::exists(fs::path(QEL_LIB_DIR) / "libqzhipm.so.8")) {
            GTEST_SKIP() << "no stand-in host library in this build";
        }
        char tmpl[] = "/tmp/ipsec-emu-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        state = tmpl;
        setenv("QEL_EMULATOR_STATE", state.c_str(), 1);
        Emulator("reset");
        OSSetSleepHook([](unsigned) {});
        Open();
    }
    void Open() {
        ASSERT_EQ(MapInit(), 0u);
        om = ObjMgrGetInterface();
        ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
    }
    /* A fresh bring-up: nothing is cached between runs, so what reads back came from the controller. */
    void Reopen() {
        Close();
        Open();
    }
    void Close() {
        if (h != nullptr) {
            om->ObjMgrClose(h);
            h = nullptr;
            MapUninit();
        }
    }
    void TearDown() override {
        Close();
        OSSetSleepHook(nullptr);
        std::error_code ec;
        if (!state.empty()) {
            fs::remove_all(state, ec);
        }
    }

    std::string Get(const std::string &path, const char *property, CIM_STATUS *status = nullptr) {
        char buf[256] = {};
        CIM_STATUS s = om->ObjMgrGetProperty(h, path.c_str(), property, sizeof(buf), buf);
        if (status != nullptr) {
            *status = s;
        }
        EXPECT_TRUE(status != nullptr || s == 0) << path << " " << property << ": " << s;
        return buf;
    }
    CIM_STATUS Set(const std::string &path, const char *property, const char *value) {
        return om->ObjMgrSetProperty(h, path.c_str(), property, value);
    }
    std::string Instance(const std::string &path, const char *filter, CIM_STATUS *status) {
        std::vector<char> buffer(16384);
        InstanceBuffer *inst = om->ObjMgrInitInstance(buffer.data(), static_cast<uint32_t>(buffer.size()));
        *status = om->ObjMgrGetInstance(h, path.c_str(), filter, inst);
        std::string out;
        for (uint32_t i = 0; *status == 0 && i < inst->count; ++i) {
            out += std::string(inst->entries[i]->name) + "=" + inst->entries[i]->value + ";";
        }
        return out;
    }
};

struct Value {
    const char *property;
    const char *value;
};

TEST_F(IpSecStack, IpSecEntryRoundTripsThroughTheController) {
    const std::string path = "OEM_ZORV_IPSec.IPSecurityId=3";
    const Value values[] = {
        {"FilterPolicyName", "vpn-east"},
        {"RemoteAddress", "2001:db8::77"},
        {"RemotePrefix", "8"},
        {"ProtocolPort", "500"},
        {"ProtocolPortDirection", "1"},
        {"LocalPort", "4500"},
        {"LocalPortDirection", "0"},
        {"RemotePort", "4501"},
        {"RemotePortDirection", "1"},
        {"TransformGroup", "2"},
        {"TransformGroupSetting", "4"},
        {"TunnelAddress", "2001:db8::1"},
        {"TunnelTransformGroup", "3"},
        {"TunnelTransformGroupSetting", "20"},
    };
    CIM_STATUS s = 99;
    const std::string untouched = Instance("OEM_ZORV_IPSec.IPSecurityId=4", nullptr, &s);
    ASSERT_EQ(s, 0u);
    for (const Value &v : values) {
        EXPECT_EQ(Set(path, v.property, v.value), 0u) << v.property << "=" << v.value;
    }
    Reopen();
    for (const Value &v : values) {
        EXPECT_EQ(Get(path, v.property), v.value) << v.property;
    }
    EXPECT_EQ(Get(path, "IPSecurityId"), "3");
    EXPECT_EQ(Instance(path, "Port", &s), "IPSecurityId=3;ProtocolPort=500;ProtocolPortDirection=1;LocalPort=4500;"
                                          "LocalPortDirection=0;RemotePort=4501;RemotePortDirection=1;");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Instance("OEM_ZORV_IPSec.IPSecurityId=4", nullptr, &s), untouched) << "another entry stays";

    /* A change list reaches the controller too, entry 16 being the last. */
    EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_ZORV_IPSec.IPSecurityId=16", "FilterPolicyName=last,LocalPort=22"), 0u);
    Reopen();
    EXPECT_EQ(Get("OEM_ZORV_IPSec.IPSecurityId=16", "FilterPolicyName"), "last");
    EXPECT_EQ(Get("OEM_ZORV_IPSec.IPSecurityId=16", "LocalPort"), "22");
}

TEST_F(IpSecStack, IpSecRefusals) {
    const std::string path = "OEM_ZORV_IPSec.IPSecurityId=1";
    CIM_STATUS s = 99;
    Get("OEM_ZORV_IPSec.IPSecurityId=17", "FilterPolicyName", &s);
    EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "IPSecurityId", "2"), CIM_STATUS_FAILED);
    EXPECT_EQ(Set(path, "FilterPolicyName", std::string(21, 'p').c_str()), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "ProtocolPort", "0"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "ProtocolPort", "65536"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "TransformGroup", "4"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "TransformGroupSetting", "3"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "LocalPortDirection", "2"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "RemotePrefix", "64"), CIM_STATUS_INVALID_PARAMETER) << "one character at most";
}

TEST_F(IpSecStack, IkeEntryRoundTripsThroughTheController) {
    const std::string path = "OEM_ZORV_Ike.IKeyExchangeId=2";
    const Value values[] = {
        {"FilterPolicyName", "ike-east"},
        {"RemoteAddress", "2001:db8::78"},
        {"SAlifetime", "3600"},
        {"DHgroup", "1"},
        {"Authentication", "2"},
        {"Encryption", "1"},
        {"Hash", "1"},
    };
    for (const Value &v : values) {
        EXPECT_EQ(Set(path, v.property, v.value), 0u) << v.property << "=" << v.value;
    }
    /* The PFS mode is written, but the controller's read image carries none: it reads 0. */
    EXPECT_EQ(Set(path, "PFSmode", "2"), 0u);
    Reopen();
    for (const Value &v : values) {
        EXPECT_EQ(Get(path, v.property), v.value) << v.property;
    }
    EXPECT_EQ(Get(path, "PFSmode"), "0");
    EXPECT_EQ(Get(path, "IKeyExchangeId"), "2");
    EXPECT_EQ(Get("OEM_ZORV_Ike.IKeyExchangeId=1", "FilterPolicyName"), "") << "another entry stays";
    EXPECT_EQ(Get("OEM_ZORV_Ike.IKeyExchangeId=3", "SAlifetime"), Get("OEM_ZORV_Ike.IKeyExchangeId=4", "SAlifetime"));

    CIM_STATUS s = 99;
    for (const char *bad : {"OEM_ZORV_Ike.IKeyExchangeId=0", "OEM_ZORV_Ike.IKeyExchangeId=5",
                            "OEM_ZORV_Ike.ikeyexchangeid=2", "OEM_ZORV_Ike.IKeyExchangeId=2,IKeyExchangeId=3"}) {
        Get(bad, "Hash", &s);
        EXPECT_EQ(s, CIM_STATUS_INVALID_PARAMETER) << bad;
    }
    EXPECT_EQ(Set(path, "PFSmode", "3"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "DHgroup", "2"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(Set(path, "SAlifetime", "0"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(om->ObjMgrModifyInstance(h, path.c_str(), "Encryption=0,Hash=0"), 0u);
    Reopen();
    EXPECT_EQ(Get(path, "Encryption"), "0");
    EXPECT_EQ(Get(path, "Hash"), "0");
    EXPECT_EQ(Get(path, "SAlifetime"), "3600") << "fields outside the change keep their values";
}

} // namespace
