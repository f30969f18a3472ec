/*
 * OEM_ZORV_PEF, OEM_ZORV_PET and OEM_ZORV_PETIpv6 over doubles of their
 * accessors: the mapping of the filters shown to the controller's filter
 * numbers, the action translation, and the trap destinations.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "me_pef.h"
#include "objmgr.h"
#include "objmgr_test_support.h"
#include "oem_classes.h"
#include "oem_serial_defs.h"
#include "syscore_pef.h"
#include "qeltest/traced.h"
#include "tracelog.h"

const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_PEF", OemPefInit, OemPefUninit, MePefInit, MePefUninit},
    {"OEM_ZORV_PET", OemPetInit, OemPetUninit, MePetInit, MePetUninit},
    {"OEM_ZORV_PETIpv6", OemPetIpv6Init, OemPetIpv6Uninit, MePetIpv6Init, MePetIpv6Uninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// The controller's filters 1-39 as the doubles see them.
struct Filters {
    std::set<uint32_t> hidden;
    std::map<uint32_t, uint32_t> action;
    std::vector<std::string> calls;
    std::map<std::string, std::string> pet; // "Name.index" -> value
};
Filters g;

SyscoreStatus Text(char *buffer, uint16_t length, const std::string &text) {
    if (buffer == nullptr || text.size() + 1 > length) {
        return 10;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

} // namespace

SyscoreStatus PefGetFilterDisplayable(uint32_t index, char *buffer, uint16_t length) {
    if (index >= 40) {
        return 2;
    }
    return Text(buffer, length, g.hidden.count(index) != 0 ? "0" : "1");
}
SyscoreStatus PefGetEventFilterAction(uint32_t index, char *buffer, uint16_t length) {
    return Text(buffer, length, std::to_string(g.action[index]));
}
SyscoreStatus PefSetEventFilterAction(uint32_t index, const char *value) {
    g.calls.push_back("action " + std::to_string(index) + "=" + value);
    g.action[index] = static_cast<uint32_t>(std::stoul(value));
    return 0;
}
SyscoreStatus PefGetFilterEnabled(uint32_t index, char *buffer, uint16_t length) {
    return Text(buffer, length, (g.action[index] & 1) != 0 ? "1" : "0");
}
SyscoreStatus PefSetFilterEnable(uint32_t index, const char *value) {
    g.calls.push_back("enable " + std::to_string(index) + "=" + value);
    return 0;
}
SyscoreStatus PefGetFilterName(uint32_t index, char *buffer, uint16_t length) {
    return Text(buffer, length, "Filter " + std::to_string(index));
}
SyscoreStatus PefGetFilterKeyValue(uint32_t, char *buffer, uint16_t length) {
    return Text(buffer, length, "");
}

#define PET_GETTER(N)                                                                                                  \
    SyscoreStatus N(uint32_t index, char *buffer, uint16_t length) {                                                   \
        return Text(buffer, length, g.pet[#N "." + std::to_string(index)]);                                            \
    }
#define PET_SETTER(N, G)                                                                                               \
    SyscoreStatus N(uint32_t index, const char *value) {                                                               \
        g.calls.push_back(#N " " + std::to_string(index) + "=" + value);                                               \
        g.pet[#G "." + std::to_string(index)] = value;                                                                 \
        return 0;                                                                                                      \
    }
PET_GETTER(PetGetEventIndex)
PET_GETTER(PetGetDestinationAddress)
PET_GETTER(PetGetAlertEnable)
PET_SETTER(PetSetDestinationAddress, PetGetDestinationAddress)
PET_SETTER(PetSetAlertEnable, PetGetAlertEnable)
PET_GETTER(PetIpv6GetEventIndex)
PET_GETTER(PetIpv6GetDestinationAddress)
PET_GETTER(PetIpv6GetAlertEnable)
PET_SETTER(PetIpv6SetDestinationAddress, PetIpv6GetDestinationAddress)
PET_SETTER(PetIpv6SetAlertEnable, PetIpv6GetAlertEnable)

namespace {

class PefProviderTest : public objmgr_test::ObjectModelTest {
protected:
    void SetUp() override {
        g = Filters{};
        bPefMappingTableInitialized = 0; // the mapping is built once per run
        ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
        om = ObjMgrGetInterface();
        ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
        ASSERT_EQ(om->ObjMgrSetAuthContext(h, &auth), 0u);
    }
    void TearDown() override {
        if (h != nullptr) {
            om->ObjMgrClose(h);
        }
        ObjectModelTest::TearDown();
    }
    std::string Get(const std::string &path, const char *property, CIM_STATUS *status) {
        char buf[256] = {};
        *status = om->ObjMgrGetProperty(h, path.c_str(), property, sizeof(buf), buf);
        return buf;
    }
    static std::string Pef(unsigned shown) { return "OEM_ZORV_PEF.FilterIndex=" + std::to_string(shown); }

    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;
    AuthContext auth{0xFFFFFFFFu, 0, 1};
};

TEST_F(PefProviderTest, HiddenFiltersAreSkippedInTheNumbering) {
    g.hidden = {5, 6, 7};
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(Pef(5), "FilterName", &s), "Filter 8");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Get(Pef(4), "FilterName", &s), "Filter 4");
    EXPECT_EQ(Get(Pef(36), "FilterName", &s), "Filter 39");
    EXPECT_EQ(pefMaxIndex, 36u);
    EXPECT_EQ(MePefGetIpmiFilterIndex(5), 8);
    EXPECT_EQ(MePefGetIpmiFilterIndex(37), 0);
    for (const char *path : {"OEM_ZORV_PEF.FilterIndex=37", "OEM_ZORV_PEF.FilterIndex=0"}) {
        Get(path, "FilterName", &s);
        EXPECT_EQ(s, 6u) << path;
    }
    Get("OEM_ZORV_PEF.Filter=1", "FilterName", &s);
    EXPECT_EQ(s, 4u);
    EXPECT_EQ(Get(Pef(5), "FilterIndex", &s), "5");
    // The mapping stays for the run even when a filter's display state changes.
    g.hidden.clear();
    EXPECT_EQ(Get(Pef(5), "FilterName", &s), "Filter 8");
}

TEST_F(PefProviderTest, ActionValuesKeepTheAlertBit) {
    g.action[1] = 0x0B;
    CIM_STATUS s = 99;
    EXPECT_EQ(Get(Pef(1), "FilterAction", &s), "1"); // power down wins
    EXPECT_EQ(om->ObjMgrSetProperty(h, Pef(1).c_str(), "FilterAction", "2"), 0u);
    EXPECT_EQ(g.action[1], 0x05u);
    EXPECT_EQ(Get(Pef(1), "FilterAction", &s), "2");
    EXPECT_EQ(om->ObjMgrSetProperty(h, Pef(1).c_str(), "FilterAction", "0"), 0u);
    EXPECT_EQ(g.action[1], 0x01u);
    EXPECT_EQ(Get(Pef(1), "FilterAction", &s), "0");

    g.calls.clear();
    EXPECT_EQ(om->ObjMgrSetProperty(h, Pef(1).c_str(), "EnableAlerts", "1"), 0u);
    EXPECT_TRUE(g.calls.empty()); // already enabled: nothing written
    EXPECT_EQ(om->ObjMgrSetProperty(h, Pef(1).c_str(), "EnableAlerts", "0"), 0u);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"action 1=0"}));
    EXPECT_EQ(Get(Pef(1), "EnableAlerts", &s), "0");

    EXPECT_EQ(om->ObjMgrSetProperty(h, Pef(1).c_str(), "FilterIndex", "2"), 7u);
    EXPECT_EQ(Get(Pef(1), "FilterKeyValue", &s), "");
    EXPECT_EQ(s, 0u);
}

TEST_F(PefProviderTest, InstancesAndChangeLists) {
    g.action[2] = 0x09;
    alignas(InstanceBuffer) char storage[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(storage, sizeof(storage));
    ASSERT_EQ(om->ObjMgrGetInstance(h, Pef(2).c_str(), nullptr, inst), 0u);
    std::string text;
    for (uint32_t i = 0; i < inst->count; ++i) {
        text += std::string(inst->entries[i]->name) + "=" + inst->entries[i]->value + ";";
    }
    EXPECT_EQ(text, "FilterIndex=2;FilterAction=3;FilterEnabled=1;FilterName=Filter 2;FilterKeyValue=;Displayable=1;");

    EXPECT_EQ(om->ObjMgrModifyInstance(h, Pef(2).c_str(), "EnableAlerts=0"), 4u); // no row of the table
    EXPECT_EQ(om->ObjMgrModifyInstance(h, Pef(2).c_str(), "FilterAction=1"), 0u);
    EXPECT_EQ(g.action[2], 0x03u);
}

TEST_F(PefProviderTest, TrapDestinations) {
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_PET.EventIndex=1", "DestinationAddress", "010.001.002.003"), 0u);
    EXPECT_EQ(g.calls.back(), "PetSetDestinationAddress 1=10.1.2.3");
    // The validator takes a domain name too; the property's IPv4 type does not.
    EXPECT_EQ(MePetPropertyValidate(nullptr, "OEM_ZORV_PET", "DestinationAddress", "host.example.com", nullptr), 0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_PET.EventIndex=2", "DestinationAddress", "host.example.com"), 4u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_PET.EventIndex=5", "Enabled", "1"), 4u);
    EXPECT_EQ(MePetPropertyValidate(nullptr, "OEM_ZORV_PET", "DestinationAddress", "not an address!", nullptr), 4u);
    EXPECT_EQ(MePetPropertyValidate(nullptr, "OEM_ZORV_PET", "Enabled", "x", nullptr), 0u);
    EXPECT_EQ(MePetPropertyValidate(nullptr, "OEM_ZORV_PETIpv6", "DestinationAddress", "1.2.3.4", nullptr), 4u);

    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_PETIpv6.IPv6EventIndex=3", "IPv6DestinationAddress", "fd00::1"), 0u);
    EXPECT_EQ(g.calls.back(), "PetIpv6SetDestinationAddress 3=fd00::1");
    const std::string longest(40, 'a');
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_PETIpv6.IPv6EventIndex=3", "IPv6DestinationAddress",
                                    (longest + "a").c_str()),
              4u); // MaxLen 40
    EXPECT_EQ(g.calls.back(), "PetIpv6SetDestinationAddress 3=fd00::1");
}

// A trap destination outside 1..4 is traced with its class's own message.
TEST_F(PefProviderTest, TrapIndexOutsideTheTableTracesItsClass) {
    const struct {
        const char *path;
        const char *property;
        const char *traced;
    } cases[] = {
        {"OEM_ZORV_PET.EventIndex=5", "Enabled",
         "Invalid PET Index specified in Object Path: OEM_ZORV_PET.EventIndex=5"},
        {"OEM_ZORV_PETIpv6.IPv6EventIndex=0", "IPv6Enabled",
         "Invalid PETIPV6 Index specified in Object Path: OEM_ZORV_PETIpv6.IPv6EventIndex=0"},
    };
    for (const auto &c : cases) {
        CIM_STATUS s = 0;
        const std::string out = qeltest::Traced([&] { Get(c.path, c.property, &s); });
        EXPECT_EQ(s, 4u) << c.path;
        EXPECT_NE(out.find(c.traced), std::string::npos) << out;
    }
}

// Reading a filter's instance needs the read right before its key is read
// against the filters shown, which would ask the controller.
TEST_F(PefProviderTest, FilterInstanceTestsTheReadRightFirst) {
    AuthContext writeOnly{AUTH_RIGHT_WRITE, 0, 1};
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, &writeOnly), 0u);
    alignas(InstanceBuffer) char storage[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(storage, sizeof(storage));
    for (const std::string &path : {Pef(2), Pef(99), std::string("OEM_ZORV_PEF.Filter=1")}) {
        EXPECT_EQ(om->ObjMgrGetInstance(h, path.c_str(), nullptr, inst), CIM_STATUS_ACCESS_DENIED) << path;
    }
    EXPECT_EQ(bPefMappingTableInitialized, 0) << "no filter was asked for";
    EXPECT_EQ(inst->count, 0u);
}

} // namespace
