/* Lazy registration of classes and providers from the class registry. */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map.h"
#include "oem_classes.h"
#include "objmgr_test_support.h"

namespace {

/* Calls of the row functions, in order ("OemInit:QEL", ...). */
std::vector<std::string> calls;
/* Status a row function answers, by call name; 0 when absent. */
std::map<std::string, CIM_STATUS> answers;

// The row with a null name ends the table, as in the two tables below.
const QualifierRow kClassQualifiers[] = {
    {"Description", 0, "test", 0, 1},
    {"Version", 0, "1", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};
// The ValueMap admits "0" and "1" for Mode; the validation tests rely on "1" being inside it and
// "2" outside.
const QualifierRow kModeQualifiers[] = {{"ValueMap", 0, "0,1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const ClassPropertyRow kProperties[] = {
    {"Mode", "0", PROPERTY_TYPE_UINT8, kModeQualifiers},
    {"Label", "", PROPERTY_TYPE_STRING, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// Answers "1" for whatever is asked, so a successful Get shows only that a provider was found and
// called.
CIM_STATUS GetMode(ProviderRecord *, const char *, const char *, uint16_t len, char *buf) {
    std::snprintf(buf, len, "1");
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS SetAnything(ProviderRecord *, const char *, const char *, const char *) {
    return CIM_STATUS_SUCCESS;
}

// Records the call before looking up its status, so a call told to fail is still counted. That is
// how the tests tell a retry from a remembered failure.
CIM_STATUS Answer(const std::string &call) {
    calls.push_back(call);
    auto it = answers.find(call);
    return it == answers.end() ? 0u : it->second;
}

/* A class definition of the common shape. */
CIM_STATUS DefineClass(const char *name, const std::string &stem) {
    CIM_STATUS s = Answer("OemInit:" + stem);
    if (s != 0) {
        /* A definition that fails half-way: the class and its first property exist. */
        ObjMgrCreateClass(name, nullptr);
        // Label is left out on purpose: Mode without Label is how a test recognises a class that
        // stopped half-way.
        ObjMgrAddProperty(name, "Mode", PROPERTY_TYPE_UINT8);
        return s;
    }
    s = ObjMgrCreateClass(name, nullptr);
    return s != 0 ? s : ObjMgrDefineClass(name, kClassQualifiers, kProperties);
}

// A non-zero answer returns before the object manager is reached, leaving the class defined but
// with no provider behind it.
CIM_STATUS RegisterProvider(const char *name, const std::string &stem) {
    CIM_STATUS s = Answer("MeInit:" + stem);
    if (s != 0) {
        return s;
    }
    ProviderRecord r{};
    r.capabilities = PROVIDER_CAPABILITIES;
    r.GetProperty = GetMode;
    r.SetProperty = SetAnything;
    return ObjMgrGetProviderInterface()->ObjMgrRegisterProvider(name, &r);
}

// Generates the four functions of a registry row. Calls are recorded under the stem, not the class
// name, so OemQelInit logs "OemInit:Qel", and the keys of answers must be spelled the same way.
// The uninit functions log directly and ignore answers. The provider init may be unused because
// the Broken row puts a null pointer in its place.
#define ROW(stem, name)                                                                                                \
    CIM_STATUS Oem##stem##Init() {                                                                                     \
        return DefineClass(name, #stem);                                                                               \
    }                                                                                                                  \
    CIM_STATUS Oem##stem##Uninit() {                                                                                   \
        calls.push_back("OemUninit:" #stem);                                                                           \
        return ObjMgrDeleteClass(name);                                                                                \
    }                                                                                                                  \
    [[maybe_unused]] CIM_STATUS Me##stem##Init() {                                                                     \
        return RegisterProvider(name, #stem);                                                                          \
    }                                                                                                                  \
    CIM_STATUS Me##stem##Uninit() {                                                                                    \
        calls.push_back("MeUninit:" #stem);                                                                            \
        return ObjMgrUnregisterProvider(name);                                                                         \
    }

ROW(Qel, "OEM_ZORV_QEL")
ROW(System, "OEM_ZORV_System")
ROW(Nic, "OEM_ZORV_NIC")
ROW(Dns, "OEM_ZORV_DNS")
ROW(Broken, "OEM_ZORV_Broken")

/* A definition that (when told to) asks for its own class before creating it. */
bool selfLookup = false;
// Written by hand because it may query its own class while that class is being defined. The lookup
// must come back null at that point; a property found before the class is created makes the
// definition fail.
CIM_STATUS OemBmcInit() {
    calls.push_back("OemInit:Bmc");
    if (selfLookup && ObjMgrFindClassProperty("OEM_ZORV_BMC", "Mode") != nullptr) {
        return CIM_STATUS_FAILED;
    }
    CIM_STATUS s = ObjMgrCreateClass("OEM_ZORV_BMC", nullptr);
    return s != 0 ? s : ObjMgrDefineClass("OEM_ZORV_BMC", kClassQualifiers, kProperties);
}
// Unlike the ROW functions, the two Bmc uninit functions record nothing, so Bmc never shows up in
// the expected teardown calls.
CIM_STATUS OemBmcUninit() {
    return ObjMgrDeleteClass("OEM_ZORV_BMC");
}
CIM_STATUS MeBmcInit() {
    return RegisterProvider("OEM_ZORV_BMC", "Bmc");
}
CIM_STATUS MeBmcUninit() {
    return ObjMgrUnregisterProvider("OEM_ZORV_BMC");
}

} // namespace

/* The registry of this test program. */
const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_QEL", OemQelInit, OemQelUninit, MeQelInit, MeQelUninit},
    {"OEM_ZORV_System", OemSystemInit, OemSystemUninit, MeSystemInit, MeSystemUninit},
    {"OEM_ZORV_NIC", OemNicInit, OemNicUninit, MeNicInit, MeNicUninit},
    {"OEM_ZORV_DNS", OemDnsInit, OemDnsUninit, MeDnsInit, MeDnsUninit},
    {"OEM_ZORV_BMC", OemBmcInit, OemBmcUninit, MeBmcInit, MeBmcUninit},
    {"OEM_ZORV_Broken", OemBrokenInit, OemBrokenUninit, nullptr, MeBrokenUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

class RegistryTest : public objmgr_test::ObjectModelTest {
protected:
    ObjMgrHandle *h = nullptr;
    // The call log, the answers and the initialized flag outlive a single test, so they are reset
    // before each one. A fatal failure in the base SetUp returns only from that function, hence
    // the wrapper that stops here before a handle is opened.
    void SetUp() override {
        calls.clear();
        answers.clear();
        bManagedSystemInitialized = 0;
        ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
        ASSERT_EQ(ObjMgrOpen(&h), 0u);
    }
    // Reads Mode through the open handle and returns just the status. For a class not yet defined
    // this is the first use that triggers its registration.
    CIM_STATUS Get(const char *path) {
        char buf[16];
        return ObjMgrGetProperty(h, path, "Mode", sizeof(buf), buf);
    }
};

TEST_F(RegistryTest, FirstUseDefinesAndRegistersOnce) {
    // ObjMgrFindClass only looks and does not register, unlike ObjMgrFindClassProperty; otherwise
    // this would find the class.
    EXPECT_EQ(ObjMgrFindClass("OEM_ZORV_System"), nullptr) << "no class exists after bring-up";
    EXPECT_EQ(Get("OEM_ZORV_System"), 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"OemInit:System", "MeInit:System"}));
    EXPECT_NE(ObjMgrFindClass("OEM_ZORV_System"), nullptr);

    // A path with a key resolves to the same class, so neither the key nor a write may trigger a
    // second registration.
    EXPECT_EQ(Get("OEM_ZORV_System.Index=1"), 0u);
    EXPECT_EQ(ObjMgrSetProperty(h, "OEM_ZORV_System", "Mode", "1"), 0u);
    EXPECT_EQ(calls.size(), 2u) << "a defined class is not registered again";
}

// Covers a name in the wrong case, one with an extra letter and one that is absent. Through the
// handle each gives NO_PROVIDER, while the direct init and uninit calls give NOT_FOUND, also for
// null. No row function may run for a near match.
TEST_F(RegistryTest, ClassNamesMatchExactly) {
    EXPECT_EQ(Get("oem_zorv_system"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(Get("OEM_ZORV_Systems"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(Get("OEM_ZORV_Unknown"), CIM_STATUS_NO_PROVIDER);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ManagedSystemInitClassAndProvider("OEM_ZORV_Unknown"), CIM_STATUS_NOT_FOUND);
    EXPECT_EQ(ManagedSystemInitClassAndProvider(nullptr), CIM_STATUS_NOT_FOUND);
    EXPECT_EQ(ManagedSystemUninitClassAndProvider("oem_zorv_qel"), CIM_STATUS_NOT_FOUND);
}

TEST_F(RegistryTest, ClassWithoutProviderStaysDefinedAndIsNotRetried) {
    // The definition succeeds and only the provider fails. Clients see NO_PROVIDER instead of the
    // NO_MEMORY behind it, and the later get and set must not run either init function again.
    answers["MeInit:Nic"] = CIM_STATUS_NO_MEMORY;
    EXPECT_EQ(Get("OEM_ZORV_NIC"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(Get("OEM_ZORV_NIC"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(ObjMgrSetProperty(h, "OEM_ZORV_NIC", "Mode", "1"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(calls, (std::vector<std::string>{"OemInit:Nic", "MeInit:Nic"}));

    /* Property and qualifier queries still work on the class. */
    PropertyRecord *mode = ObjMgrFindClassProperty("OEM_ZORV_NIC", "Mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->type, PROPERTY_TYPE_UINT8);
    ASSERT_NE(ObjMgrGetQualifier("OEM_ZORV_NIC", "Mode", "ValueMap"), nullptr);
    // "1" is within the ValueMap, so the answer is about the absent provider and not about the
    // value.
    EXPECT_EQ(ObjMgrValidateProperty("OEM_ZORV_NIC", "Mode", "1"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RegistryTest, HalfDefinedClassKeepsWhatItGot) {
    // A failed definition is not rolled back. The partial class stays, which is also why the
    // second Get does not run OemInit again.
    answers["OemInit:Dns"] = CIM_STATUS_NO_MEMORY;
    EXPECT_EQ(Get("OEM_ZORV_DNS"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(calls, (std::vector<std::string>{"OemInit:Dns"})) << "no provider after a failed definition";
    EXPECT_NE(ObjMgrFindClassProperty("OEM_ZORV_DNS", "Mode"), nullptr);
    EXPECT_EQ(ObjMgrFindClassProperty("OEM_ZORV_DNS", "Label"), nullptr);
    EXPECT_EQ(Get("OEM_ZORV_DNS"), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(RegistryTest, DefinitionThatLooksItselfUpDoesNotRecurse) {
    selfLookup = true;
    EXPECT_EQ(Get("OEM_ZORV_BMC"), 0u);
    // The flag is not part of SetUp, so it is cleared here; the check before it is an EXPECT,
    // which lets the test reach this line even when it fails.
    selfLookup = false;
    EXPECT_EQ(calls, (std::vector<std::string>{"OemInit:Bmc", "MeInit:Bmc"}));
}

// The Broken row has a null provider init, which must be answered with INVALID_PARAMETER and not
// called.
TEST_F(RegistryTest, RowWithoutProviderFunctionIsAMalformedTable) {
    EXPECT_EQ(ManagedSystemInitClassAndProvider("OEM_ZORV_Broken"), CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(RegistryTest, PropertyLookupRegistersAsASideEffect) {
    PropertyRecord *label = ObjMgrFindClassProperty("OEM_ZORV_QEL", "Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->type, PROPERTY_TYPE_STRING);
    EXPECT_EQ(calls, (std::vector<std::string>{"OemInit:Qel", "MeInit:Qel"}));
    EXPECT_EQ(Get("OEM_ZORV_QEL"), 0u);
    EXPECT_EQ(calls.size(), 2u);

    calls.clear();
    // "2" is outside the ValueMap "0,1". The class is still registered first, since its qualifiers
    // are needed to judge the value.
    EXPECT_EQ(ObjMgrValidateProperty("OEM_ZORV_System", "Mode", "2"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(calls, (std::vector<std::string>{"OemInit:System", "MeInit:System"}));
}

TEST_F(RegistryTest, TeardownDeletesEveryDefinedClassOnce) {
    ASSERT_EQ(Get("OEM_ZORV_QEL"), 0u);
    ASSERT_EQ(Get("OEM_ZORV_System"), 0u);
    ASSERT_EQ(Get("OEM_ZORV_NIC"), 0u);
    calls.clear();
    EXPECT_EQ(MapUninit(), 0u);
    // Dns and Broken were never used, yet their deletion runs too and MapUninit still returns 0.
    // No MeUninit call is expected.
    EXPECT_EQ(calls, (std::vector<std::string>{"OemUninit:Qel", "OemUninit:System", "OemUninit:Nic", "OemUninit:Dns",
                                               "OemUninit:Broken"}))
        << "every row's class deletion once; providers go with the pools";
}

TEST_F(RegistryTest, WholeRegistryInitStopsAtFirstFailure) {
    // The whole-registry path passes the row's own status to the caller, where first use through a
    // handle would turn it into NO_PROVIDER. Dns and the rows after it must not be reached.
    answers["MeInit:Nic"] = CIM_STATUS_PROVIDER_ALREADY_REGISTERED;
    EXPECT_EQ(ManagedSystemInit(), CIM_STATUS_PROVIDER_ALREADY_REGISTERED);
    EXPECT_EQ(bManagedSystemInitialized, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"OemInit:Qel", "MeInit:Qel", "OemInit:System", "MeInit:System",
                                               "OemInit:Nic", "MeInit:Nic"}));
    calls.clear();
    EXPECT_EQ(ManagedSystemUninit(), 0u);
    EXPECT_TRUE(calls.empty()) << "nothing to undo when the registry was not registered whole";
}

TEST_F(RegistryTest, WholeRegistryInitAndUninit) {
    /* The malformed last row fails; the rows before it are registered. */
    EXPECT_EQ(ManagedSystemInit(), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(bManagedSystemInitialized, 0);
    // Set by hand because the Broken row keeps ManagedSystemInit from succeeding with this table,
    // and ManagedSystemUninit does nothing while the flag is 0.
    bManagedSystemInitialized = 1;
    calls.clear();
    EXPECT_EQ(ManagedSystemUninit(), 0u);
    EXPECT_EQ(bManagedSystemInitialized, 0);
    // Within a row the provider is unregistered before its class is deleted, the reverse of
    // registration.
    EXPECT_EQ(calls.front(), "MeUninit:Qel");
    EXPECT_EQ(calls[1], "OemUninit:Qel");
    EXPECT_EQ(ObjMgrFindClass("OEM_ZORV_QEL"), nullptr);
    // A repeated uninit reports the provider as already gone.
    EXPECT_EQ(ManagedSystemUninitClassAndProvider("OEM_ZORV_QEL"), CIM_STATUS_PROVIDER_NOT_REGISTERED);
}

TEST_F(RegistryTest, OemClassesInitDefinesInItsFixedOrder) {
    // One failed definition neither stops the others nor changes the result: System fails, and the
    // other four still run.
    answers["OemInit:System"] = CIM_STATUS_NO_MEMORY;
    EXPECT_EQ(OemClassesInit(), 0u);
    /* System comes before QEL, NIC before DNS; providers are not registered; rows outside the order are skipped. */
    EXPECT_EQ(calls,
              (std::vector<std::string>{"OemInit:System", "OemInit:Qel", "OemInit:Nic", "OemInit:Bmc", "OemInit:Dns"}));
    calls.clear();
    EXPECT_EQ(OemClassesUninit(), 0u);
    // Bmc records nothing, so five matches one call from each of the other rows.
    EXPECT_EQ(calls.size(), 5u);
}

} // namespace
