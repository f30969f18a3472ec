/* Base provider: property-map operations, rights, the service validator and the console switches. */
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base_provider.h"
#include "me_accessors.h"
#include "objmgr_test_support.h"
#include "qeltest/traced.h"
#include "tracelog.h"

namespace {

/* ---- settings doubles ---- */
std::map<std::string, std::string> stored; /* property -> value the getters report */
std::map<std::string, uint32_t> failing;   /* property -> status its accessor answers */
// Log of accessor calls in order. Tests use it to show which setter ran with which value, or that
// none ran at all.
std::vector<std::string> accessorCalls;

// Common body of the getter doubles. The call is logged before the failure lookup, so even a
// failing accessor leaves a trace in accessorCalls.
uint32_t Get(const char *prop, char *buf, uint16_t len) {
    accessorCalls.push_back(std::string("get ") + prop);
    auto f = failing.find(prop);
    if (f != failing.end()) {
        return f->second;
    }
    // Indexing the map adds an empty entry for a property nobody stored, so such a read yields an
    // empty text with status 0.
    std::snprintf(buf, len, "%s", stored[prop].c_str());
    return 0;
}

// Common body of the setter doubles. A planned failure returns before the store, so the old value
// stays in place.
uint32_t Set(const char *prop, const char *value) {
    accessorCalls.push_back(std::string("set ") + prop + "=" + value);
    auto f = failing.find(prop);
    if (f != failing.end()) {
        return f->second;
    }
    stored[prop] = value;
    return 0;
}

// Accessors in a property map are plain function pointers without a property argument, so each
// property needs its own pair. The macro makes one and passes its name on as text.
#define ACCESSORS(P)                                                                                                   \
    uint32_t Get##P(char *buf, uint16_t len) {                                                                         \
        return Get(#P, buf, len);                                                                                      \
    }                                                                                                                  \
    uint32_t Set##P(const char *value) {                                                                               \
        return Set(#P, value);                                                                                         \
    }
// These names are used by kMap below. Other backs both the ReadOnly and the WriteOnly row, which
// each lack one accessor.
ACCESSORS(Name)
ACCESSORS(Enable)
ACCESSORS(EnableX)
ACCESSORS(KeyEnabled)
ACCESSORS(Other)
ACCESSORS(Port)

const PropertyMapRow kMap[] = {
    {"Name", GetName, SetName},      {"Enable", GetEnable, SetEnable}, {"EnableX", GetEnableX, SetEnableX},
    {"ReadOnly", GetOther, nullptr}, {"WriteOnly", nullptr, SetOther}, {"KeyEnabled", GetKeyEnabled, SetKeyEnabled},
    {"Port", GetPort, SetPort},      {nullptr, nullptr, nullptr},
};
// Holds the end row alone, for the case of a map that exists but has no properties.
const PropertyMapRow kEmptyMap[] = {{nullptr, nullptr, nullptr}};

// Builds a record wired to the functions under test. The map and rights pointers are stored as
// given, so both must outlive the record. Passing null rights is deliberate in several tests and
// means no restriction.
ProviderRecord MakeRecord(const PropertyMapRow *map, AuthContext *rights) {
    ProviderRecord r{};
    std::snprintf(r.className, sizeof(r.className), "OEM_TEST_Base");
    r.map = map;
    r.rights = rights;
    r.capabilities = PROVIDER_CAPABILITIES;
    r.GetProperty = MeGetProperty;
    r.SetProperty = MeSetProperty;
    r.GetInstance = MeGetInstance;
    r.ModifyInstance = MeModifyInstance;
    return r;
}

// Fixture on top of the object model's own. It offers one rights context for each combination of
// read and write, and refills the settings doubles.
class BaseProviderTest : public objmgr_test::ObjectModelTest {
protected:
    AuthContext all = {0xFFFFFFFFu, 0, 1};
    AuthContext readOnly = {AUTH_RIGHT_READ, 0, 1};
    AuthContext writeOnly = {AUTH_RIGHT_WRITE, 0, 1};
    AuthContext none = {0, 0, 1};
    // The doubles live at namespace scope and keep their contents from test to test, so they are
    // reset here. The base set-up runs first, and a fatal failure in it ends this one.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
        stored = {{"Name", "qel1"}, {"Enable", "1"},     {"EnableX", "0"},
                  {"Other", "ro"},  {"KeyEnabled", "0"}, {"Port", "80"}};
        failing.clear();
        accessorCalls.clear();
    }
};

// Runs the refusals of MeGetProperty as a table, then the argument checks and the accessor failure
// one by one.
TEST_F(BaseProviderTest, GetProperty) {
    ProviderRecord r = MakeRecord(kMap, &all);
    char buf[32];
    struct Case {
        const char *what;
        ProviderRecord *record;
        AuthContext *rights;
        const char *prop;
        uint16_t len;
        CIM_STATUS want;
    };
    // A second record without a map, so that the missing-map case does not disturb the record the
    // other cases share.
    ProviderRecord noMap = MakeRecord(nullptr, &all);
    const Case cases[] = {
        {"reads", &r, &all, "Name", sizeof(buf), 0},
        {"no AuthContext reads", &r, nullptr, "Name", sizeof(buf), 0},
        {"write right only", &r, &writeOnly, "Name", sizeof(buf), CIM_STATUS_ACCESS_DENIED},
        {"no rights", &r, &none, "Name", sizeof(buf), CIM_STATUS_ACCESS_DENIED},
        {"zero length", &r, &all, "Name", 0, CIM_STATUS_INVALID_PARAMETER},
        {"not in map", &r, &all, "Missing", sizeof(buf), CIM_STATUS_NOT_FOUND},
        {"names are exact", &r, &all, "name", sizeof(buf), CIM_STATUS_NOT_FOUND},
        {"no getter", &r, &all, "WriteOnly", sizeof(buf), CIM_STATUS_NOT_SUPPORTED},
        {"no map", &noMap, &all, "Name", sizeof(buf), CIM_STATUS_FAILED},
        {"no record", nullptr, &all, "Name", sizeof(buf), CIM_STATUS_FAILED},
    };
    for (const Case &c : cases) {
        // The cases share records, so the rights are set anew for each one. The case without a
        // record has nowhere to put them.
        if (c.record != nullptr) {
            c.record->rights = c.rights;
        }
        accessorCalls.clear();
        // Clears what the previous case read, so that a match on "qel1" proves a fresh read.
        std::memset(buf, 0, sizeof(buf));
        EXPECT_EQ(MeGetProperty(c.record, "OEM_TEST_Base", c.prop, c.len, buf), c.want) << c.what;
        if (c.want == 0) {
            EXPECT_STREQ(buf, "qel1") << c.what;
        } else {
            // A refused read must be turned down before any accessor runs, not after.
            EXPECT_TRUE(accessorCalls.empty()) << c.what;
        }
    }
    // Sets full rights whatever the last table row left, so that only the null arguments can cause
    // the refusals below.
    r.rights = &all;
    EXPECT_EQ(MeGetProperty(&r, nullptr, "Name", sizeof(buf), buf), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeGetProperty(&r, "P", "Name", sizeof(buf), nullptr), CIM_STATUS_INVALID_PARAMETER);
    // 12 is an accessor status of the double. The caller must see the general failure and not this
    // number.
    failing["Name"] = 12;
    EXPECT_EQ(MeGetProperty(&r, "P", "Name", sizeof(buf), buf), CIM_STATUS_FAILED) << "accessor status is reduced";
}

// Covers the set path. It differs from the get path in one visible way: a name missing from the
// map gives FAILED here and NOT_FOUND there.
TEST_F(BaseProviderTest, SetProperty) {
    ProviderRecord r = MakeRecord(kMap, &all);
    EXPECT_EQ(MeSetProperty(&r, "P", "Name", "qel2"), 0u);
    EXPECT_EQ(stored["Name"], "qel2");
    EXPECT_EQ(MeSetProperty(&r, "P", "Missing", "x"), CIM_STATUS_FAILED) << "a set of an unknown property fails";
    // The name is in the map but its row has no setter, which is told apart from an unknown name.
    EXPECT_EQ(MeSetProperty(&r, "P", "ReadOnly", "x"), CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(MeSetProperty(&r, "P", "Name", nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeSetProperty(nullptr, "P", "Name", "x"), CIM_STATUS_FAILED);

    r.rights = &readOnly;
    EXPECT_EQ(MeSetProperty(&r, "P", "Name", "x"), CIM_STATUS_ACCESS_DENIED);
    // Null rights let the set through, while a context with only the read bit was refused just
    // above.
    r.rights = nullptr;
    EXPECT_EQ(MeSetProperty(&r, "P", "Name", "x"), 0u);

    failing["Name"] = 2;
    EXPECT_EQ(MeSetProperty(&r, "P", "Name", "y"), CIM_STATUS_FAILED);
    // The accessor status 26 is handed on unchanged for KeyEnabled. The same 26 from Name two
    // lines later is reduced to FAILED, which shows that the exception depends on the property and
    // not on the number alone.
    failing["KeyEnabled"] = 26;
    EXPECT_EQ(MeSetProperty(&r, "P", "KeyEnabled", "1"), 26u) << "card absent reaches the caller";
    failing["Name"] = 26;
    EXPECT_EQ(MeSetProperty(&r, "P", "Name", "y"), CIM_STATUS_FAILED);
}

// Checks which rows a whole-instance read adds, and what is left in the instance when it stops
// half-way.
TEST_F(BaseProviderTest, GetInstanceWithAndWithoutFilter) {
    ProviderRecord r = MakeRecord(kMap, &all);
    // The instance is built at the start of this array, hence the alignment.
    alignas(16) char buf[1024];
    InstanceBuffer *inst = ObjMgrInitInstance(buf, sizeof(buf));
    // The filter names two properties. "Enable" must not also bring in "EnableX", which the null
    // lookup below confirms.
    EXPECT_EQ(MeGetInstance(&r, "P", "Name,Enable", inst), 0u);
    EXPECT_EQ(inst->count, 2u);
    EXPECT_STREQ(InstanceGetPropertyValue(inst, "Name"), "qel1");
    EXPECT_STREQ(InstanceGetPropertyValue(inst, "Enable"), "1");
    EXPECT_EQ(InstanceGetPropertyValue(inst, "EnableX"), nullptr);

    // Starting again in the same memory drops the two properties added before, so the next count
    // begins at 0.
    inst = ObjMgrInitInstance(buf, sizeof(buf));
    // Without a filter the rows are read in map order. WriteOnly is the fifth row, so four
    // properties are in place when it stops the read.
    EXPECT_EQ(MeGetInstance(&r, "P", nullptr, inst), CIM_STATUS_NOT_SUPPORTED)
        << "the row without getter stops the read with its status";
    EXPECT_EQ(inst->count, 4u) << "rows before it were added: Name, Enable, EnableX, ReadOnly";
    failing.clear();

    // A map in which every row has a getter, so that an unfiltered read can reach the end.
    const PropertyMapRow readable[] = {
        {"Name", GetName, nullptr}, {"Port", GetPort, nullptr}, {nullptr, nullptr, nullptr}};
    ProviderRecord small = MakeRecord(readable, nullptr);
    inst = ObjMgrInitInstance(buf, sizeof(buf));
    EXPECT_EQ(MeGetInstance(&small, "P", nullptr, inst), 0u);
    EXPECT_EQ(inst->count, 2u);
    inst = ObjMgrInitInstance(buf, sizeof(buf));
    // A filter that matches no row is a failure, not a success with an empty instance.
    EXPECT_EQ(MeGetInstance(&small, "P", "Nothing", inst), CIM_STATUS_FAILED);
    EXPECT_EQ(inst->count, 0u);
    // Name reads well and Port fails, so the failure comes from the second row and ends the read.
    failing["Port"] = 12;
    EXPECT_EQ(MeGetInstance(&small, "P", nullptr, inst), CIM_STATUS_FAILED);
    failing.clear();

    // Leaves 40 bytes beyond the header, too few for the two properties. The status of the add
    // must reach the caller.
    inst = ObjMgrInitInstance(buf, sizeof(InstanceBuffer) + 40);
    EXPECT_EQ(MeGetInstance(&small, "P", nullptr, inst), CIM_STATUS_BUFFER_TOO_SMALL);

    small.rights = &writeOnly;
    EXPECT_EQ(MeGetInstance(&small, "P", nullptr, inst), CIM_STATUS_ACCESS_DENIED);
    // The empty map has null rights, so its failure cannot come from a missing right.
    ProviderRecord empty = MakeRecord(kEmptyMap, nullptr);
    EXPECT_EQ(MeGetInstance(&empty, "P", nullptr, inst), CIM_STATUS_FAILED);
    EXPECT_EQ(MeGetInstance(nullptr, "P", nullptr, inst), CIM_STATUS_FAILED);
}

// Checks the order of the sets, the exact matching of names and the length limit. Each case
// compares the whole accessor log, so an extra or a missing set shows up.
TEST_F(BaseProviderTest, ModifyInstance) {
    ProviderRecord r = MakeRecord(kMap, &all);
    struct Case {
        std::string list;
        CIM_STATUS want;
        std::vector<std::string> sets;
    };
    const Case cases[] = {
        /* map order, not list order */
        {"Enable=0,Name=new", 0, {"set Name=new", "set Enable=0"}},
        {"Nothing=1", CIM_STATUS_FAILED, {}},
        /* rows are taken by exact pair name: "Enable" inside "EnableX" is not a pair of its own */
        {"EnableX=1", 0, {"set EnableX=1"}},
        {"PortNumber=5", CIM_STATUS_FAILED, {}},
        {"Port=5,PortX=6", 0, {"set Port=5"}},
        {"XName=a,Name=b", 0, {"set Name=b"}},
        {"Name=" + std::string(254, 'n'), 0, {"set Name=" + std::string(254, 'n')}},
        {"Name=" + std::string(255, 'n'), CIM_STATUS_INVALID_PARAMETER, {}},
        {"ReadOnly=1", CIM_STATUS_NOT_SUPPORTED, {}},
    };
    // The record is shared and successful cases change the stored values. That does no harm,
    // because the checks look at the calls and not at the store.
    for (const Case &c : cases) {
        accessorCalls.clear();
        // Messages show only the first 20 characters of the list, since two of the cases are over
        // 250 long.
        EXPECT_EQ(MeModifyInstance(&r, "P", c.list.c_str()), c.want) << c.list.substr(0, 20);
        EXPECT_EQ(accessorCalls, c.sets) << c.list.substr(0, 20);
    }
    // The record still has full rights here, so the missing list alone causes the refusal.
    EXPECT_EQ(MeModifyInstance(&r, "P", nullptr), CIM_STATUS_INVALID_PARAMETER);
    r.rights = &readOnly;
    EXPECT_EQ(MeModifyInstance(&r, "P", "Name=x"), CIM_STATUS_ACCESS_DENIED);
    ProviderRecord empty = MakeRecord(kEmptyMap, nullptr);
    EXPECT_EQ(MeModifyInstance(&empty, "P", "Name=x"), CIM_STATUS_FAILED);
    // Name matches a row, so the call gets as far as needing the missing SetProperty hook.
    ProviderRecord noSetter = MakeRecord(kMap, nullptr);
    noSetter.SetProperty = nullptr;
    EXPECT_EQ(MeModifyInstance(&noSetter, "P", "Name=x"), CIM_STATUS_NOT_SUPPORTED);
}

// Operations the base provider does not offer still test rights first. A caller without the needed
// right gets ACCESS_DENIED, others NOT_SUPPORTED.
TEST_F(BaseProviderTest, UnsupportedOperationsAnswerWithRightsTest) {
    ProviderRecord r = MakeRecord(kMap, nullptr);
    struct Case {
        AuthContext *rights;
        CIM_STATUS read, write;
    };
    // Reading operations are the two enumerations, writing ones are create and delete. A context
    // with just one bit is refused by exactly one of the groups.
    const Case cases[] = {
        {nullptr, CIM_STATUS_NOT_SUPPORTED, CIM_STATUS_NOT_SUPPORTED},
        {&readOnly, CIM_STATUS_NOT_SUPPORTED, CIM_STATUS_ACCESS_DENIED},
        {&writeOnly, CIM_STATUS_ACCESS_DENIED, CIM_STATUS_NOT_SUPPORTED},
    };
    for (const Case &c : cases) {
        r.rights = c.rights;
        EXPECT_EQ(MeEnumerateInstances(&r, "C", 0, nullptr), c.read);
        EXPECT_EQ(MeEnumerateInstanceNames(&r, "C", nullptr), c.read);
        EXPECT_EQ(MeCreateInstance(&r, "C"), c.write);
        EXPECT_EQ(MeDeleteInstance(&r, "C"), c.write);
    }
    // Without a record there are no rights to look at, so the argument check answers.
    EXPECT_EQ(MeEnumerateInstances(nullptr, "C", 0, nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeCreateInstance(nullptr, "C"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeInit(), 0u);
    EXPECT_EQ(MeUninit(nullptr), 0u);
}

/* ---- console switches ---- */
std::vector<std::string> switchCalls;
// Status that both switch doubles return. A test sets it before the call to see where it comes
// out.
uint32_t switchAnswer = 0;

// Runs both console switches and then the refused calls, keeping the call's status and the
// method's status apart.
TEST_F(BaseProviderTest, ConsoleSwitchMethods) {
    ProviderRecord r = MakeRecord(kMap, nullptr);
    // Starts at a number that no call here answers, so a status that was never written would be
    // noticed.
    uint32_t status = 99;
    switchCalls.clear();
    switchAnswer = 2;
    // The switch answers 2, yet the call itself succeeds, because dispatching it worked.
    EXPECT_EQ(MeInvokeMethod(&r, "C", "Local_vKVM_disable", "1", 0, nullptr, &status), 0u);
    EXPECT_EQ(status, 2u) << "the switch's own status is the method status";
    switchAnswer = 0;
    EXPECT_EQ(MeInvokeMethod(&r, "C", "Post_vKVM_disable", "0", 0, nullptr, &status), 0u);
    EXPECT_EQ(status, 0u);
    // Each method reached its own switch once, in call order, with the input text unchanged.
    EXPECT_EQ(switchCalls, (std::vector<std::string>{"local 1", "post 0"}));

    // Set again so that the 0 expected below must have been written by the refused call.
    status = 99;
    EXPECT_EQ(MeInvokeMethod(&r, "C", "local_vkvm_disable", "1", 0, nullptr, &status), CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(MeInvokeMethod(&r, "C", nullptr, "1", 0, nullptr, &status), CIM_STATUS_NOT_SUPPORTED);
    r.rights = &writeOnly;
    EXPECT_EQ(MeInvokeMethod(&r, "C", "Local_vKVM_disable", "1", 0, nullptr, &status), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(MeInvokeMethod(nullptr, "C", "Local_vKVM_disable", "1", 0, nullptr, &status),
              CIM_STATUS_INVALID_PARAMETER);
    // Still the two calls from the start: none of the refused calls reached a switch.
    EXPECT_EQ(switchCalls.size(), 2u);
}

/* ---- service validator ---- */
TEST_F(BaseProviderTest, ServicePortsAndIdleTimeouts) {
    // Eight distinct ports, one for each row of servicePortTable. A clash in the cases below
    // therefore has a single cause.
    stored = {{"http", "80"},    {"https", "443"}, {"telnet", "23"}, {"km", "5900"},
              {"video", "5901"}, {"ssh", "22"},    {"vm", "3668"},   {"vmssl", "3669"}};
    struct Case {
        const char *cls, *prop, *value;
        CIM_STATUS want;
    };
    // For the numeric forms, "0x16" is 1 * 16 + 6 = 22 and clashes with SSH, "0x50" is 80 and
    // clashes with HTTP, and "023" is read as decimal 23, not as octal. Time-outs are tried at 0,
    // 1, 30 and 60, around the limits of both class rules.
    const Case cases[] = {
        {"OEM_ZORV_Telnet", "PortNumber", "22", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Telnet", "PortNumber", "23", 0},  /* its own current port */
        {"OEM_ZORV_Telnet", "PortNumber", "023", 0}, /* its own port, however written */
        /* Ports are compared as numbers: another way of writing a held port clashes too. */
        {"OEM_ZORV_SSH", "PortNumber", "023", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Telnet", "PortNumber", "0x50", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "080", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "0x16", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Telnet", "PortNumber", "twenty-two", 0}, /* names no port: the setter refuses it */
        {"OEM_ZORV_SSH", "PortNumber", "443", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Webserver", "HttpPortNumber", "443", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_Webserver", "HttpPortNumber", "8080", 0},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "0", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "65536", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Webserver", "HttpsPortNumber", "port", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_ConsoleRedirection", "KMPortNumber", "3668", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_ConsoleRedirection", "VideoPortNumber", "5900", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_ConsoleRedirection", "VideoPortNumber", "5901", 0},
        {"OEM_ZORV_VirtualMedia", "SslPortNumber", "23", CIM_STATUS_ALREADY_EXISTS},
        {"OEM_ZORV_SSH", "IdleTimeout", "30", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_SSH", "IdleTimeout", "1", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_SSH", "IdleTimeout", "0", 0},
        {"OEM_ZORV_SSH", "IdleTimeout", "60", 0},
        {"OEM_ZORV_SSH", "IdleTimeout", "1x", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Webserver", "IdleTimeout", "0", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Toskel", "IdleTimeout", "0", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Toskel", "IdleTimeout", "30", 0},
        {"OEM_ZORV_SSH", "Enabled", "anything", 0},
        {nullptr, "PortNumber", "1", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_SSH", "PortNumber", nullptr, CIM_STATUS_INVALID_PARAMETER},
    };
    // The validator does not use the record, so null is passed.
    for (const Case &c : cases) {
        // Class and value can be null in the table, and streaming a null char pointer is not
        // allowed, hence the replacement text. The property name is set in every case.
        EXPECT_EQ(MeCommonPropertyValidate(nullptr, c.cls, c.prop, c.value, kMap), c.want)
            << (c.cls ? c.cls : "(null)") << " " << c.prop << "=" << (c.value ? c.value : "(null)");
    }
    /* A port that cannot be read lets the value pass. */
    failing["https"] = 11;
    EXPECT_EQ(MeCommonPropertyValidate(nullptr, "OEM_ZORV_SSH", "PortNumber", "22", kMap), 0u);
    // The HTTP row comes before the failing HTTPS row and holds 80, so the clash is found before
    // the failed read can end the walk.
    EXPECT_EQ(MeCommonPropertyValidate(nullptr, "OEM_ZORV_SSH", "PortNumber", "80", kMap), CIM_STATUS_ALREADY_EXISTS)
        << "rows before the failing one are still checked";
    /* A held port text that names no number clashes with nothing, and the walk goes on. */
    failing.clear();
    // With this text the HTTP row matches nothing and no other service holds 80, so 80 passes. The
    // second check uses 22, held by a later row, to prove that the walk did not stop here.
    stored["http"] = "eighty";
    EXPECT_EQ(MeCommonPropertyValidate(nullptr, "OEM_ZORV_Telnet", "PortNumber", "80", kMap), 0u);
    EXPECT_EQ(MeCommonPropertyValidate(nullptr, "OEM_ZORV_Telnet", "PortNumber", "22", kMap),
              CIM_STATUS_ALREADY_EXISTS);
}

// Runs the validator as a hook of a registered provider, together with the class definition's own
// range check and the real set and get calls.
TEST_F(BaseProviderTest, ValidatorRunsInsideTheObjectManager) {
    stored = {{"http", "80"},    {"https", "443"}, {"telnet", "23"}, {"km", "5900"},
              {"video", "5901"}, {"ssh", "22"},    {"vm", "3668"},   {"vmssl", "3669"}};
    // The qualifier and property lists each end with a row whose name is null.
    const QualifierRow classQualifiers[] = {{"Description", 0, "t", 0, 1}, {nullptr, 0, nullptr, 0, 0}};
    // The limits are given as text, 1 to 65535, and hang on the property definition below.
    const QualifierRow portRange[] = {{"Min", 0, "1", 0, 0}, {"Max", 0, "65535", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
    const ClassPropertyRow props[] = {{"PortNumber", "23", PROPERTY_TYPE_UINT16, portRange},
                                      {nullptr, nullptr, 0, nullptr}};
    // The class has to exist before it is defined, and the provider is registered under the same
    // name before any handle uses it. ASSERT is used because nothing later makes sense if one of
    // these steps fails.
    ASSERT_EQ(ObjMgrCreateClass("OEM_ZORV_Telnet", nullptr), 0u);
    ASSERT_EQ(ObjMgrDefineClass("OEM_ZORV_Telnet", classQualifiers, props), 0u);
    // The class's property is wired to the Port double. A set therefore changes stored["Port"],
    // while the duplicate check still reads the Telnet port from stored["telnet"].
    const PropertyMapRow map[] = {{"PortNumber", GetPort, SetPort}, {nullptr, nullptr, nullptr}};
    ProviderRecord r = MakeRecord(map, nullptr);
    // MakeRecord leaves this hook null, so it is added before the record is registered.
    r.PropertyValidate = MeCommonPropertyValidate;
    ASSERT_EQ(ObjMgrRegisterProvider("OEM_ZORV_Telnet", &r), 0u);

    ObjMgrHandle *h = nullptr;
    ASSERT_EQ(ObjMgrOpen(&h), 0u);
    // 22 is within the range and held by SSH, so this answer comes from the validator.
    EXPECT_EQ(ObjMgrSetProperty(h, "OEM_ZORV_Telnet", "PortNumber", "22"), CIM_STATUS_ALREADY_EXISTS);
    // No service holds 0 and the validator has no range rule for this property, so the refusal
    // comes from the class's minimum of 1.
    EXPECT_EQ(ObjMgrSetProperty(h, "OEM_ZORV_Telnet", "PortNumber", "0"), CIM_STATUS_INVALID_PARAMETER);
    // 0x17 is 1 * 16 + 7 = 23, the port Telnet already holds. The validator skips the service's
    // own row, so the set goes through.
    EXPECT_EQ(ObjMgrSetProperty(h, "OEM_ZORV_Telnet", "PortNumber", "0x17"), 0u);
    EXPECT_EQ(stored["Port"], "23") << "the setter gets the number in decimal";
    char buf[16];
    // Reads back through the provider's getter, so the decimal text must have been stored.
    EXPECT_EQ(ObjMgrGetProperty(h, "OEM_ZORV_Telnet", "PortNumber", sizeof(buf), buf), 0u);
    EXPECT_STREQ(buf, "23");
}

// Sets a recognisable value in several ways with tracing on and then searches the captured output
// for it. Successful, refused and failing sets are all tried, because each can take a different
// path through the trace calls.
TEST_F(BaseProviderTest, TraceNeverShowsAValueBeingSet) {
    const QualifierRow classQualifiers[] = {{"Description", 0, "t", 0, 1}, {nullptr, 0, nullptr, 0, 0}};
    // A limit of 20 characters: the value alone has 14 and is accepted, the longer one has 33 and
    // is refused.
    const QualifierRow shortText[] = {{"MaxLen", 0, "20", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
    const ClassPropertyRow props[] = {{"Name", "", PROPERTY_TYPE_STRING, shortText}, {nullptr, nullptr, 0, nullptr}};
    ASSERT_EQ(ObjMgrCreateClass("OEM_TEST_Secret", nullptr), 0u);
    ASSERT_EQ(ObjMgrDefineClass("OEM_TEST_Secret", classQualifiers, props), 0u);
    // This record has no validator hook and uses the full map, in which Name has both accessors.
    ProviderRecord r = MakeRecord(kMap, nullptr);
    ASSERT_EQ(ObjMgrRegisterProvider("OEM_TEST_Secret", &r), 0u);
    ObjMgrHandle *h = nullptr;
    ASSERT_EQ(ObjMgrOpen(&h), 0u);

    const char *secret = "S3cr3tPassw0rd";
    const std::string tooLong = std::string(secret) + "-and-much-more-text";
    // The lambda's calls run under capture, and the trace text comes back as a string to be
    // searched.
    std::string out = qeltest::Traced([&] {
        EXPECT_EQ(ObjMgrSetProperty(h, "OEM_TEST_Secret", "Name", secret), 0u);
        EXPECT_EQ(ObjMgrSetProperty(h, "OEM_TEST_Secret", "Name", tooLong.c_str()), CIM_STATUS_INVALID_PARAMETER);
        // The same value sent inside a name=value list, which takes the instance path instead of
        // the single set.
        EXPECT_EQ(ObjMgrModifyInstance(h, "OEM_TEST_Secret", (std::string("Name=") + secret).c_str()), 0u);
        // Makes the setter fail after the value has passed the checks, so that messages about a
        // failing accessor are captured as well.
        failing["Name"] = 11;
        EXPECT_EQ(ObjMgrSetProperty(h, "OEM_TEST_Secret", "Name", secret), CIM_STATUS_FAILED);
    });
    // Guards the next check: an empty trace would satisfy it without proving anything.
    EXPECT_NE(out.find("base_provider"), std::string::npos) << "the trace was on";
    // Only the first six characters are searched for, so a value printed in shortened form would
    // be found too.
    EXPECT_EQ(out.find("S3cr3t"), std::string::npos) << out;
}

} // namespace

/* Accessor doubles with the settings layer's names. */
#define PORT_GETTER(fn, key)                                                                                           \
    SyscoreStatus fn(char *buffer, uint16_t length) {                                                                  \
        return Get(key, buffer, length);                                                                               \
    }
// These getters stand outside the unnamed namespace because servicePortTable refers to them from
// another source file and needs external names. The second argument is the key under which the
// validator tests store the port.
PORT_GETTER(WebserverGetHttpPortNumber, "http")
PORT_GETTER(WebserverGetHttpsPortNumber, "https")
PORT_GETTER(TelnetGetPortNumber, "telnet")
PORT_GETTER(ConsredGetKMPortNumber, "km")
PORT_GETTER(ConsredGetVideoPortNumber, "video")
PORT_GETTER(SshGetPortNumber, "ssh")
PORT_GETTER(VirtMedGetPortNumber, "vm")
PORT_GETTER(VirtMediaGetSslPortNumber, "vmssl")

SyscoreStatus PostConsredDisable(const char *value) {
    // The prefix tells the two switches apart in the shared log. The value must not be null, as it
    // is appended to a string.
    switchCalls.push_back(std::string("post ") + value);
    return switchAnswer;
}

// Twin of the double above, with its own prefix, so a call sent to the wrong switch would show in
// the log.
SyscoreStatus LocalConsredDisable(const char *value) {
    switchCalls.push_back(std::string("local ") + value);
    return switchAnswer;
}
