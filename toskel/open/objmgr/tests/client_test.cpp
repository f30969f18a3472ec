/* Client interface: handles, provider lookup, validation and pass-through of the provider's answers. */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map.h"
#include "objmgr_provider.h"
#include "objmgr_test_support.h"

namespace {

using objmgr_test::ObjectModelTest;

// SetUp creates this class and gives it the full recording provider. Tests that need a class with
// fewer operations create their own.
constexpr const char *kClass = "OEM_TEST_Widget";

/* What the recording provider saw and answers. */
struct Recorder {
    // One entry per operation that reached the provider, in call order. Tests read an empty list
    // as proof that the object manager refused the call itself.
    std::vector<std::string> calls;
    std::string path, name, value, nvList, filter, method, inParams;
    // Kept as a pointer, so tests can check that the provider got the very context object set on
    // the handle.
    AuthContext *rights = nullptr;
    uint32_t flags = 0;
    // Returned unchanged by the operation callbacks, which lets a test choose the provider's
    // status before it makes a call.
    CIM_STATUS answer = 0;
    CIM_STATUS validateAnswer = 0;
    // Counted apart from calls, because validation also runs for operations that are then refused
    // and must not look like a provider operation.
    int validateCalls = 0;
};
// The callbacks are plain function pointers and cannot capture a test object, so they share this
// global. SetUp replaces it with a fresh one before each test.
Recorder rec;

// A null filter is stored as the text "(null)" so that it can be told from an empty one. The
// callback adds exactly one property, which lets the caller's test see whether older properties
// were removed first.
CIM_STATUS RecGetInstance(ProviderRecord *r, const char *path, const char *filter, InstanceBuffer *inst) {
    rec.calls.push_back("GetInstance");
    rec.path = path != nullptr ? path : "";
    rec.filter = filter != nullptr ? filter : "(null)";
    rec.rights = r->rights;
    ObjMgrInstanceAddProperty(inst, "Name", "fresh");
    return rec.answer;
}
// The path is assigned to a string without a null check, so this callback relies on getting a
// valid path.
CIM_STATUS RecCreate(ProviderRecord *r, const char *path) {
    rec.calls.push_back("CreateInstance");
    rec.path = path;
    rec.rights = r->rights;
    return rec.answer;
}
// The list is recorded as it arrives, after the object manager has validated it and rewritten its
// numbers.
CIM_STATUS RecModify(ProviderRecord *r, const char *path, const char *nvList) {
    rec.calls.push_back("ModifyInstance");
    rec.path = path;
    rec.nvList = nvList != nullptr ? nvList : "(null)";
    rec.rights = r->rights;
    return rec.answer;
}
CIM_STATUS RecEnumerate(ProviderRecord *r, const char *cls, uint32_t flags, InstanceList *) {
    rec.calls.push_back("EnumerateInstances");
    rec.path = cls;
    rec.flags = flags;
    rec.rights = r->rights;
    return rec.answer;
}
CIM_STATUS RecEnumerateNames(ProviderRecord *r, const char *cls, NameList *) {
    rec.calls.push_back("EnumerateInstanceNames");
    rec.path = cls;
    rec.rights = r->rights;
    return rec.answer;
}
// The old buffer content is saved before the callback writes its own answer, because a test checks
// that the buffer was cleared.
CIM_STATUS RecGetProperty(ProviderRecord *r, const char *path, const char *name, uint16_t len, char *buf) {
    rec.calls.push_back("GetProperty");
    rec.path = path;
    rec.name = name;
    rec.rights = r->rights;
    // The length is bounded by len, since a buffer that was not cleared might hold no terminator
    // at all.
    rec.value = std::string(buf, strnlen(buf, len)); /* what the buffer held on entry */
    std::snprintf(buf, len, "v");
    return rec.answer;
}
CIM_STATUS RecSetProperty(ProviderRecord *r, const char *path, const char *name, const char *value) {
    rec.calls.push_back("SetProperty");
    rec.path = path;
    rec.name = name;
    rec.value = value;
    rec.rights = r->rights;
    return rec.answer;
}
// Two results go back separately: the return value says whether the call worked, and status holds
// the method's own result, fixed at 42. The output text is skipped for a null or zero-length
// buffer, which Operations passes.
CIM_STATUS RecInvoke(ProviderRecord *r, const char *path, const char *method, const char *in, uint32_t outLen,
                     char *out, uint32_t *status) {
    rec.calls.push_back("InvokeMethod");
    rec.path = path;
    rec.method = method;
    rec.inParams = in != nullptr ? in : "(null)";
    rec.rights = r->rights;
    if (out != nullptr && outLen > 0) {
        std::snprintf(out, outLen, "Return=%d", 3);
    }
    *status = 42;
    return rec.answer;
}
// The map must be the one from the registered record, which is why RegisterProvider sets a map
// that is not null. The answer comes from validateAnswer, not from answer, so a test can let
// validation fail while the operation would succeed.
CIM_STATUS RecValidate(ProviderRecord *, const char *, const char *, const char *, const PropertyMapRow *map) {
    rec.validateCalls++;
    EXPECT_NE(map, nullptr) << "the validator gets the record's property map";
    return rec.validateAnswer;
}

const QualifierRow kClassQualifiers[] = {
    {"Description", 0, "test widget", 0, 1},
    {"Version", 0, "1.0", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};
// MaxLen is given as text and read as a number: 8 characters pass and 9 are refused.
const QualifierRow kShortText[] = {{"MaxLen", 0, "8", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// Shared by a signed number and a string property, to show that the bounds hold for Offset but not
// for TextRange.
const QualifierRow kRange[] = {{"Min", 0, "-720", 0, 0}, {"Max", 0, "780", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// The upper bound is written in hexadecimal, so 0x20 must be read as 32: a value of 32 passes and
// 33 is refused.
const QualifierRow kUnsignedRange[] = {{"Min", 0, "10", 0, 0}, {"Max", 0, "0x20", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// Only the texts listed in ValueMap are accepted, so 6 passes and 8 does not.
const QualifierRow kChoice[] = {
    {"ValueMap", 0, "5,6,7", 0, 0}, {"Values", 0, "a,b,c", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
// The numeric properties with no qualifiers test the range of the type alone, and the others add
// one kind of restriction each. Tests pick properties by name, so a changed type or qualifier here
// shifts the expected results further down.
const ClassPropertyRow kProperties[] = {
    {"Text", "", PROPERTY_TYPE_STRING, nullptr},
    {"Short", "", PROPERTY_TYPE_STRING, kShortText},
    {"TextRange", "", PROPERTY_TYPE_STRING, kRange},
    {"U8", "0", PROPERTY_TYPE_UINT8, nullptr},
    {"I8", "0", PROPERTY_TYPE_INT8, nullptr},
    {"Port", "0", PROPERTY_TYPE_UINT16, nullptr},
    {"U32", "0", PROPERTY_TYPE_UINT32, nullptr},
    {"U32Range", "0", PROPERTY_TYPE_UINT32, kUnsignedRange},
    {"Offset", "0", PROPERTY_TYPE_INT32, kRange},
    {"Enable", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"Address", "", PROPERTY_TYPE_IPV4, nullptr},
    {"Choice", "5", PROPERTY_TYPE_UINT8, kChoice},
    {nullptr, nullptr, 0, nullptr},
};
const PropertyMapRow kMap[] = {{"Text", nullptr, nullptr}, {nullptr, nullptr, nullptr}};

class ClientTest : public ObjectModelTest {
protected:
    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;

    // The order matters. The base model must be up before a class can be created, the class must
    // exist before a provider can register for it, and rec is cleared before anything can call the
    // callbacks. A fatal failure in the base set-up stops this one too.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
        rec = Recorder{};
        ASSERT_EQ(ObjMgrCreateClass(kClass, nullptr), 0u);
        ASSERT_EQ(ObjMgrDefineClass(kClass, kClassQualifiers, kProperties), 0u);
        ASSERT_EQ(RegisterProvider(kClass, true), 0u);
        om = ObjMgrGetInterface();
        ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
    }

    // The record is a local variable, which works because registration copies it. With full set to
    // false only the property get and set and the validator are filled in, so the other slots stay
    // null. DeleteInstance is left null in both cases, so a test can count on it being
    // unsupported.
    static CIM_STATUS RegisterProvider(const char *cls, bool full) {
        ProviderRecord r{};
        r.map = kMap;
        r.capabilities = PROVIDER_CAPABILITIES;
        r.PropertyValidate = RecValidate;
        r.GetProperty = RecGetProperty;
        r.SetProperty = RecSetProperty;
        if (full) {
            r.GetInstance = RecGetInstance;
            r.CreateInstance = RecCreate;
            r.ModifyInstance = RecModify;
            r.EnumerateInstances = RecEnumerate;
            r.EnumerateInstanceNames = RecEnumerateNames;
            r.InvokeMethod = RecInvoke;
        }
        return ObjMgrRegisterProvider(cls, &r);
    }
};

/* Every provider-bound operation, called with a given handle on a given path. */
std::vector<std::pair<const char *, std::function<CIM_STATUS(ObjMgrHandle *, const char *)>>> Operations() {
    // The buffers are static so that the lambdas can use them without a capture, which also means
    // that all users share them. Each operation initialises its buffer again before use, so
    // nothing carries over from the previous call.
    alignas(16) static char instBuf[512], listBuf[512], namesBuf[512];
    return {
        {"GetInstance",
         [](ObjMgrHandle *h, const char *p) {
             return ObjMgrGetInstance(h, p, nullptr, ObjMgrInitInstance(instBuf, sizeof(instBuf)));
         }},
        {"CreateInstance", [](ObjMgrHandle *h, const char *p) { return ObjMgrCreateInstance(h, p); }},
        {"DeleteInstance", [](ObjMgrHandle *h, const char *p) { return ObjMgrDeleteInstance(h, p); }},
        {"ModifyInstance", [](ObjMgrHandle *h, const char *p) { return ObjMgrModifyInstance(h, p, "Text=a"); }},
        {"EnumerateInstances",
         [](ObjMgrHandle *h, const char *p) {
             return ObjMgrEnumerateInstances(h, p, 0, ObjMgrInitInstanceList(listBuf, sizeof(listBuf)));
         }},
        {"EnumerateInstanceNames",
         [](ObjMgrHandle *h, const char *p) {
             return ObjMgrEnumerateInstanceNames(h, p, ObjMgrInitNameList(namesBuf, sizeof(namesBuf)));
         }},
        {"GetProperty",
         [](ObjMgrHandle *h, const char *p) {
             char buf[32];
             return ObjMgrGetProperty(h, p, "Text", sizeof(buf), buf);
         }},
        {"SetProperty", [](ObjMgrHandle *h, const char *p) { return ObjMgrSetProperty(h, p, "Text", "a"); }},
        {"InvokeMethod",
         [](ObjMgrHandle *h, const char *p) {
             // The method is called with no output buffer and a length of 0, but it still needs a
             // place for its status.
             uint32_t st = 0;
             return ObjMgrInvokeMethod(h, p, "Do", "", 0, nullptr, &st);
         }},
    };
}

TEST_F(ClientTest, BadOrClosedHandleIsRefusedWithoutReachingTheProvider) {
    ObjMgrHandle *closed = nullptr;
    ASSERT_EQ(ObjMgrOpen(&closed), 0u);
    // The pointer is kept after the close, so a stale handle is tested as well as a null one. No
    // handle may be opened before the checks below, because a closed element can be given out
    // again.
    ASSERT_EQ(ObjMgrClose(closed), 0u);
    EXPECT_EQ(ObjMgrClose(closed), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrClose(nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrSetAuthContext(closed, &qelAuthContext), CIM_STATUS_INVALID_PARAMETER);

    for (const auto &op : Operations()) {
        EXPECT_EQ(op.second(nullptr, kClass), CIM_STATUS_INVALID_PARAMETER) << op.first;
        EXPECT_EQ(op.second(closed, kClass), CIM_STATUS_INVALID_PARAMETER) << op.first;
    }
    // The class has a provider that would have recorded these calls, so an empty list shows the
    // handle is checked first.
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(ClientTest, UnknownClassHasNoProviderAndEmptySlotIsNotSupported) {
    for (const auto &op : Operations()) {
        // The first class was not created at all, and the second name differs from the registered
        // one only in case. Both give the same status, so class names are compared with their
        // case.
        EXPECT_EQ(op.second(h, "OEM_ZORV_System"), CIM_STATUS_NO_PROVIDER) << op.first;
        EXPECT_EQ(op.second(h, "oem_test_widget"), CIM_STATUS_NO_PROVIDER) << op.first;
    }
    // This class has a provider but an empty slot for the operation, which is a different status
    // from having no provider.
    EXPECT_EQ(ObjMgrDeleteInstance(h, kClass), CIM_STATUS_NOT_SUPPORTED);

    ASSERT_EQ(ObjMgrCreateClass("OEM_TEST_Bare", nullptr), 0u);
    // The properties are needed here because setting and modifying validate Text against the class
    // before the provider is called.
    ASSERT_EQ(ObjMgrDefineClass("OEM_TEST_Bare", kClassQualifiers, kProperties), 0u);
    ASSERT_EQ(RegisterProvider("OEM_TEST_Bare", false), 0u);
    for (const auto &op : Operations()) {
        bool bound = std::strcmp(op.first, "GetProperty") == 0 || std::strcmp(op.first, "SetProperty") == 0;
        // The path also carries a key, so this shows that the provider is found by the part before
        // the dot. The braces around the status give both branches of the conditional the same
        // type.
        EXPECT_EQ(op.second(h, "OEM_TEST_Bare.Index=1"), bound ? 0u : uint32_t{CIM_STATUS_NOT_SUPPORTED}) << op.first;
    }
    EXPECT_EQ(ObjMgrClientReserved(), CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(ClientTest, ProviderAnswersAndArgumentsPassThrough) {
    rec.answer = CIM_STATUS_NOT_FOUND;
    char buf[16];
    // Filling the buffer with text makes the clearing visible: without it the provider would
    // record sixteen x characters instead of an empty string.
    std::memset(buf, 'x', sizeof(buf));
    // "Missing" is not a property of this class, yet the provider is asked and its own status
    // comes back. Reading does not check the name against the class, while ObjMgrSetProperty does.
    EXPECT_EQ(om->ObjMgrGetProperty(h, "OEM_TEST_Widget.Index=2", "Missing", sizeof(buf), buf), CIM_STATUS_NOT_FOUND);
    EXPECT_EQ(rec.value, "") << "the buffer is cleared before the provider call";
    EXPECT_EQ(rec.path, "OEM_TEST_Widget.Index=2");
    EXPECT_EQ(rec.name, "Missing");
    EXPECT_EQ(rec.rights, &qelAuthContext) << "a new handle carries the default rights";

    rec.answer = 0;
    uint32_t methodStatus = 0;
    char out[32] = {};
    EXPECT_EQ(om->ObjMgrInvokeMethod(h, kClass, "Reset", "Index=1", sizeof(out), out, &methodStatus), 0u);
    EXPECT_EQ(methodStatus, 42u);
    EXPECT_STREQ(out, "Return=3");
    EXPECT_EQ(rec.method, "Reset");
    EXPECT_EQ(rec.inParams, "Index=1");

    alignas(16) char listBuf[256];
    InstanceList *list = om->ObjMgrInitInstanceList(listBuf, sizeof(listBuf));
    EXPECT_EQ(om->ObjMgrEnumerateInstances(h, kClass, 0xA5u, list), 0u);
    EXPECT_EQ(rec.flags, 0xA5u);
    // A wrong marker makes the list count as not initialised, and the call is refused before the
    // provider sees it. The name list is spoiled in the same way below.
    list->magic = 0;
    EXPECT_EQ(om->ObjMgrEnumerateInstances(h, kClass, 0, list), CIM_STATUS_INVALID_PARAMETER);
    alignas(16) char namesBuf[64];
    NameList *names = om->ObjMgrInitNameList(namesBuf, sizeof(namesBuf));
    names->magic = 1;
    EXPECT_EQ(om->ObjMgrEnumerateInstanceNames(h, kClass, names), CIM_STATUS_INVALID_PARAMETER);

    // An arbitrary number shows that the status is handed back as it is and not mapped to a known
    // one.
    rec.answer = 1000;
    EXPECT_EQ(om->ObjMgrCreateInstance(h, kClass), 1000u);
    // The two calls with spoiled lists are missing from this sequence, so four entries remain out
    // of six calls.
    EXPECT_EQ((std::vector<std::string>{"GetProperty", "InvokeMethod", "EnumerateInstances", "CreateInstance"}),
              rec.calls);
}

TEST_F(ClientTest, GetInstanceEmptiesTheBufferAndRecordsTheProvider) {
    alignas(16) char buf[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(buf, sizeof(buf));
    // A leftover property goes in first. If the buffer were not emptied, the count would be 2 and
    // "Old" would still be found.
    ASSERT_EQ(ObjMgrInstanceAddProperty(inst, "Old", "stale"), 0u);
    EXPECT_EQ(om->ObjMgrGetInstance(h, kClass, nullptr, inst), 0u);
    EXPECT_EQ(rec.filter, "(null)");
    EXPECT_EQ(inst->count, 1u);
    EXPECT_EQ(InstanceGetPropertyValue(inst, "Old"), nullptr);
    EXPECT_STREQ(om->InstanceGetPropertyValue(inst, "Name"), "fresh");
    ASSERT_NE(inst->provider, nullptr);
    EXPECT_STREQ(inst->provider->className, kClass);

    // The class gets no properties, since reading an instance does not validate any. Its provider
    // has no GetInstance callback.
    ASSERT_EQ(ObjMgrCreateClass("OEM_TEST_Bare", nullptr), 0u);
    ASSERT_EQ(RegisterProvider("OEM_TEST_Bare", false), 0u);
    EXPECT_EQ(om->ObjMgrGetInstance(h, "OEM_TEST_Bare", "Name", inst), CIM_STATUS_NOT_SUPPORTED);
    // The buffer now names the second class's provider. Code that finds a provider here cannot
    // take that as a sign that the read succeeded.
    ASSERT_NE(inst->provider, nullptr);
    EXPECT_STREQ(inst->provider->className, "OEM_TEST_Bare") << "stored even when the provider answers 7";

    inst->magic = 0;
    EXPECT_EQ(om->ObjMgrGetInstance(h, kClass, nullptr, inst), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(om->ObjMgrGetInstance(h, kClass, nullptr, nullptr), CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(ClientTest, SetPropertyValidatesAndNormalisesNumbers) {
    struct Case {
        const char *property;
        std::string value;
        CIM_STATUS want;
        const char *seen; /* value the provider gets, when it is called */
    };
    // Numbers are read as decimal or with 0x as hexadecimal, and handed on as plain decimal: 0x1F
    // becomes 31, and 007 becomes 7 and is not treated as octal. Each type is tested at its edges,
    // such as 255 and 256 for U8 or -128 and -129 for I8. The value 12345678901 is refused because
    // it exceeds 4294967295.
    const Case cases[] = {
        {"Text", "plain", 0, "plain"},
        {"Text", std::string(1024, 't'), 0, nullptr},
        {"Text", std::string(1025, 't'), CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Short", "12345678", 0, "12345678"},
        {"Short", "123456789", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"TextRange", "-999", 0, "-999"}, /* Min/Max apply to numbers only */
        {"U8", "255", 0, "255"},
        {"U8", "0xff", 0, "255"},
        {"U8", "256", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"U8", "-1", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"I8", "0x7f", 0, "127"},
        {"I8", "-128", 0, "-128"},
        {"I8", "-129", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Port", "007", 0, "7"},
        {"Port", "0x1F", 0, "31"},
        {"Port", "65536", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Port", "12ab", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"U32", "0x10", 0, "16"},
        {"U32", "12345678901", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"U32Range", "10", 0, "10"},
        {"U32Range", "9", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"U32Range", "32", 0, "32"},
        {"U32Range", "33", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Offset", "-720", 0, "-720"},
        {"Offset", "-721", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Offset", "780", 0, "780"},
        {"Offset", "781", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Enable", "1", 0, "1"},
        {"Enable", "2", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Enable", "true", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Address", "192.168.0.1", 0, "192.168.0.1"},
        {"Address", "192.168.0.256", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Choice", "6", 0, "6"},
        {"Choice", "8", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Choice", "06", CIM_STATUS_INVALID_PARAMETER, nullptr}, /* the list compares texts */
        {"Missing", "1", CIM_STATUS_NOT_FOUND, nullptr},
    };
    for (const Case &c : cases) {
        // The records of the last round must go, otherwise an earlier accepted value could pass
        // for the result of this one.
        rec.calls.clear();
        rec.value.clear();
        EXPECT_EQ(om->ObjMgrSetProperty(h, kClass, c.property, c.value.c_str()), c.want)
            << c.property << "=" << c.value;
        if (c.want == 0) {
            // The callback must have run exactly once before its recorded value means anything, so
            // a wrong count ends the test here.
            ASSERT_EQ(rec.calls.size(), 1u) << c.property << "=" << c.value;
            if (c.seen != nullptr) {
                EXPECT_EQ(rec.value, c.seen) << c.property << "=" << c.value;
            }
        } else {
            // A refused value must not reach the provider at all, whatever the reason for the
            // refusal.
            EXPECT_TRUE(rec.calls.empty()) << c.property << "=" << c.value;
        }
    }
    EXPECT_EQ(om->ObjMgrSetProperty(h, kClass, "Text", nullptr), CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(ClientTest, ValidationOrderAndProviderValidator) {
    /* Type check comes before the provider's validator, which comes before the qualifiers. */
    rec.validateAnswer = CIM_STATUS_ALREADY_EXISTS;
    // 70000 is above 65535 and fails the type check, so the validator must not have been counted.
    EXPECT_EQ(ObjMgrValidateProperty(kClass, "Port", "70000"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(rec.validateCalls, 0);
    // The text has 19 characters and would break the MaxLen of 8. The validator's status comes
    // back instead, which proves that it runs before the qualifiers.
    EXPECT_EQ(ObjMgrValidateProperty(kClass, "Short", "far too long for it"), CIM_STATUS_ALREADY_EXISTS);
    EXPECT_EQ(rec.validateCalls, 1);
    // 80 is a valid port, so only the validator can object. Its status goes to the caller
    // unchanged and the provider's SetProperty is not called.
    EXPECT_EQ(om->ObjMgrSetProperty(h, kClass, "Port", "80"), CIM_STATUS_ALREADY_EXISTS);
    EXPECT_TRUE(rec.calls.empty());
    rec.validateAnswer = 0;

    // The direct check takes one character more than ObjMgrSetProperty: 1025 here against 1024
    // there.
    EXPECT_EQ(ObjMgrValidateProperty(kClass, "Text", std::string(1025, 'a').c_str()), 0u);
    EXPECT_EQ(ObjMgrValidateProperty(kClass, "Text", std::string(1026, 'a').c_str()), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrValidateProperty(nullptr, "Text", "a"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrValidateProperty(kClass, nullptr, "a"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrValidateProperty(kClass, "Text", nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrValidateProperty(kClass, "Nope", "a"), CIM_STATUS_NOT_FOUND);
    // An unknown class gives the same status as an unknown property, so a caller cannot tell the
    // two apart by the status.
    EXPECT_EQ(ObjMgrValidateProperty("OEM_TEST_Unknown", "Text", "a"), CIM_STATUS_NOT_FOUND);

    /* A class without a provider: the property exists, but no provider validates it. */
    ASSERT_EQ(ObjMgrCreateClass("OEM_TEST_NoProvider", nullptr), 0u);
    ASSERT_EQ(ObjMgrDefineClass("OEM_TEST_NoProvider", kClassQualifiers, kProperties), 0u);
    EXPECT_EQ(ObjMgrValidateProperty("OEM_TEST_NoProvider", "Text", "a"), CIM_STATUS_NO_PROVIDER);
}

TEST_F(ClientTest, ModifyInstanceValidatesEveryPairFirst) {
    struct Case {
        const char *list;
        CIM_STATUS want;
        const char *forwarded; /* the list the provider receives */
    };
    // Enable=1 is valid and comes first in the failing rows, so a partial hand-over would be
    // noticed. In the mixed row 080 becomes 80 and -007 becomes -7, while Text keeps 0x10 because
    // it is a string. For Offset, 0x1ff is 511 and lies within the upper bound of 780. A trailing
    // comma is accepted and dropped from the list that is passed on.
    const Case cases[] = {
        {"Enable=1,Port=70000", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Enable=1,Nope=3", CIM_STATUS_NOT_FOUND, nullptr},
        {"Enable=1,Port=80,Choice=7", 0, "Enable=1,Port=80,Choice=7"},
        /* numbers are normalised as a single set would hand them on */
        {"Enable=1,Port=0x50", 0, "Enable=1,Port=80"},
        {"Port=080,Offset=-007,Text=0x10", 0, "Port=80,Offset=-7,Text=0x10"},
        {"Offset=0x1ff,U8=0xff", 0, "Offset=511,U8=255"},
        {"", 0, ""},
        {"Enable=1,", 0, "Enable=1"},
        /* A pair that cannot be read is refused, so nothing after it slips through unchecked. */
        {"Enable=1,Port,Choice=9", CIM_STATUS_INVALID_PARAMETER, nullptr},
        {"Enable=1=2,Choice=9", CIM_STATUS_INVALID_PARAMETER, nullptr},
    };
    for (const Case &c : cases) {
        rec.calls.clear();
        EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_TEST_Widget.Index=1", c.list), c.want) << c.list;
        // The provider gets the whole list in one call or nothing, even when only a later pair is
        // bad.
        EXPECT_EQ(rec.calls.size(), c.want == 0 ? 1u : 0u) << c.list;
        if (c.want == 0) {
            EXPECT_EQ(rec.nvList, c.forwarded) << c.list;
        }
    }
    rec.calls.clear();
    EXPECT_EQ(om->ObjMgrModifyInstance(h, kClass, nullptr), 0u);
    // A null list is not an error and is not turned into an empty one, so a provider must be ready
    // for a null pointer.
    EXPECT_EQ(rec.nvList, "(null)");
    // The length limit for a single set applies to each value in a list too: 1025 characters are
    // one too many.
    std::string longValue = "Text=" + std::string(1025, 'a');
    EXPECT_EQ(om->ObjMgrModifyInstance(h, kClass, longValue.c_str()), CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(ClientTest, OverlongClassNameIsCut) {
    const std::string cls63(63, 'W');
    ASSERT_EQ(ObjMgrCreateClass(cls63.c_str(), nullptr), 0u);
    ASSERT_EQ(ObjMgrDefineClass(cls63.c_str(), kClassQualifiers, kProperties), 0u);
    ASSERT_EQ(RegisterProvider(cls63.c_str(), true), 0u);
    // The class part of the path has 66 characters. Cut to 63 it equals the registered name, so
    // the provider is found in spite of the extra XYZ.
    const std::string path = cls63 + "XYZ.Index=1";
    char buf[8];
    EXPECT_EQ(ObjMgrGetProperty(h, path.c_str(), "Text", sizeof(buf), buf), 0u);
    /* ModifyInstance reports the cut name unless a pair validated. */
    EXPECT_EQ(ObjMgrModifyInstance(h, path.c_str(), ""), CIM_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(ObjMgrModifyInstance(h, path.c_str(), "Enable=0"), 0u);
}

TEST_F(ClientTest, AuthContextReachesTheProvider) {
    // The handle and the provider record keep the address of this object, not a copy, so a context
    // has to outlive its use by the handle.
    AuthContext readOnly = {AUTH_RIGHT_READ, 7, 1};
    EXPECT_EQ(om->ObjMgrSetAuthContext(h, &readOnly), 0u);
    char buf[4];
    ASSERT_EQ(om->ObjMgrGetProperty(h, kClass, "Text", sizeof(buf), buf), 0u);
    EXPECT_EQ(rec.rights, &readOnly);
    // Clearing the context is allowed, and the next call still reaches the provider. Callbacks
    // must therefore expect a null rights pointer.
    EXPECT_EQ(om->ObjMgrSetAuthContext(h, nullptr), 0u);
    ASSERT_EQ(om->ObjMgrSetProperty(h, kClass, "Text", "x"), 0u);
    EXPECT_EQ(rec.rights, nullptr);

    /* The provider record is shared: each call stores the rights of the handle it came through. */
    ObjMgrHandle *other = nullptr;
    ASSERT_EQ(om->ObjMgrOpen(&other), 0u);
    // The first handle still has a null context, so getting the default one here shows that the
    // rights come from the handle in use and not from the previous call.
    ASSERT_EQ(om->ObjMgrGetProperty(other, kClass, "Text", sizeof(buf), buf), 0u);
    EXPECT_EQ(rec.rights, &qelAuthContext);
    EXPECT_EQ(om->ObjMgrClose(other), 0u);
}

TEST_F(ClientTest, OpenRefusesNullAndRunsOutOfHandles) {
    EXPECT_EQ(ObjMgrOpen(nullptr), CIM_STATUS_INVALID_PARAMETER);
    std::vector<ObjMgrHandle *> handles;
    CIM_STATUS st = 0;
    // The bound only stops the test if the pool never runs out. The fixture already holds one
    // handle that is not in this vector, so the pool gives out at least one more than is counted
    // here.
    for (int i = 0; i < 3000 && st == 0; ++i) {
        ObjMgrHandle *x = nullptr;
        st = ObjMgrOpen(&x);
        if (st == 0) {
            handles.push_back(x);
        }
    }
    EXPECT_EQ(st, CIM_STATUS_NO_MEMORY);
    EXPECT_GE(handles.size(), OBJMGR_HANDLE_LIMIT);
    ASSERT_EQ(ObjMgrClose(handles.back()), 0u);
    ObjMgrHandle *again = nullptr;
    EXPECT_EQ(ObjMgrOpen(&again), 0u) << "a closed handle's element is free again";
}

TEST_F(ClientTest, InterfaceTableInSlotOrder) {
    ObjMgrClientInterface *t = ObjMgrGetInterface();
    // Both requests for the interface must return the same table, as the fixture fetched its
    // pointer earlier.
    EXPECT_EQ(t, om);
    EXPECT_EQ(t->ObjMgrOpen, &ObjMgrOpen);
    EXPECT_EQ(t->ObjMgrClose, &ObjMgrClose);
    EXPECT_EQ(t->ObjMgrGetInstance, &ObjMgrGetInstance);
    // Creating and deleting an instance have the same signature, so swapping the two slots would
    // still compile. Comparing each member with the function of its name catches such a swap.
    EXPECT_EQ(t->ObjMgrCreateInstance, &ObjMgrCreateInstance);
    EXPECT_EQ(t->ObjMgrDeleteInstance, &ObjMgrDeleteInstance);
    EXPECT_EQ(t->ObjMgrModifyInstance, &ObjMgrModifyInstance);
    EXPECT_EQ(t->ObjMgrEnumerateInstances, &ObjMgrEnumerateInstances);
    EXPECT_EQ(t->ObjMgrEnumerateInstanceNames, &ObjMgrEnumerateInstanceNames);
    EXPECT_EQ(t->ObjMgrGetProperty, &ObjMgrGetProperty);
    EXPECT_EQ(t->ObjMgrSetProperty, &ObjMgrSetProperty);
    EXPECT_EQ(t->ObjMgrInvokeMethod, &ObjMgrInvokeMethod);
    EXPECT_EQ(t->ObjMgrClientReserved, &ObjMgrClientReserved);
    EXPECT_EQ(t->ObjMgrGetQualifier, &ObjMgrGetQualifier);
    EXPECT_EQ(t->ObjMgrFindClassProperty, &ObjMgrFindClassProperty);
    EXPECT_EQ(t->ObjMgrInitInstance, &ObjMgrInitInstance);
    EXPECT_EQ(t->ObjMgrInitInstanceList, &ObjMgrInitInstanceList);
    EXPECT_EQ(t->ObjMgrInitNameList, &ObjMgrInitNameList);
    EXPECT_EQ(t->ObjMgrValidateProperty, &ObjMgrValidateProperty);
    EXPECT_EQ(t->InstanceGetPropertyValue, &InstanceGetPropertyValue);
    EXPECT_EQ(t->ObjMgrSetAuthContext, &ObjMgrSetAuthContext);
}

/* A provider that lists its instances the way indexed providers do: each one built at the list's next place. */
CIM_STATUS EnumerateUsers(ProviderRecord *r, const char *cls, uint32_t, InstanceList *list) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    const char *names[] = {"root", "operator", "guest"};
    for (int i = 0; i < 3; ++i) {
        // The instance is built directly in the free part of the list's buffer, so nothing has to
        // be copied later. A null result means that the remaining bytes do not even hold an empty
        // instance.
        InstanceBuffer *inst = pi->ObjMgrInitInstance(list->next, list->bytesLeft);
        if (inst == nullptr) {
            return CIM_STATUS_BUFFER_TOO_SMALL;
        }
        inst->provider = r;
        // Each further step runs only while the status is 0, so the first error is the one
        // returned and an unfinished instance is not added to the list.
        CIM_STATUS st = pi->ObjMgrInstanceSetClass(inst, cls);
        std::string index = std::to_string(i + 1);
        if (st == 0) {
            // Index and UserName are not in the class's property table. Adding a property to an
            // instance does not check it against the class definition.
            st = pi->ObjMgrInstanceAddProperty(inst, "Index", index.c_str());
        }
        if (st == 0) {
            st = pi->ObjMgrInstanceAddProperty(inst, "UserName", names[i]);
        }
        if (st == 0) {
            // This has to come last. It makes the finished instance part of the list and moves the
            // list's next place on. Without it, the following round would build its instance over
            // this one.
            st = pi->ObjMgrInstanceListAdd(list, inst);
        }
        if (st != 0) {
            return st;
        }
    }
    return CIM_STATUS_SUCCESS;
}

TEST_F(ClientTest, EnumerateInstancesThroughTheClient) {
    ASSERT_EQ(ObjMgrCreateClass("OEM_TEST_User", nullptr), 0u);
    ASSERT_EQ(ObjMgrDefineClass("OEM_TEST_User", kClassQualifiers, kProperties), 0u);
    // This provider has neither a map nor a validator. Listing instances needs only its one
    // callback.
    ProviderRecord r{};
    r.capabilities = PROVIDER_CAPABILITIES;
    r.EnumerateInstances = EnumerateUsers;
    ASSERT_EQ(ObjMgrRegisterProvider("OEM_TEST_User", &r), 0u);

    alignas(16) char buf[1024];
    InstanceList *list = om->ObjMgrInitInstanceList(buf, sizeof(buf));
    ASSERT_EQ(om->ObjMgrEnumerateInstances(h, "OEM_TEST_User", 0, list), 0u);
    ASSERT_EQ(list->count, 3u);
    const char *names[] = {"root", "operator", "guest"};
    for (uint32_t k = 0; k < list->count; ++k) {
        const InstanceBuffer *inst = list->instances[k];
        EXPECT_STREQ(inst->className, "OEM_TEST_User");
        // The index values start at 1 while the list positions start at 0, so position 0 holds
        // Index 1 and the user root.
        EXPECT_STREQ(om->InstanceGetPropertyValue(inst, "Index"), std::to_string(k + 1).c_str());
        EXPECT_STREQ(om->InstanceGetPropertyValue(inst, "UserName"), names[k]);
    }

    /* Too little room: the provider's 504 comes back, the instances listed so far stay readable. */
    list = om->ObjMgrInitInstanceList(buf, 260);
    EXPECT_EQ(om->ObjMgrEnumerateInstances(h, "OEM_TEST_User", 0, list), CIM_STATUS_BUFFER_TOO_SMALL);
    // The exact number that fits is left open, as it depends on record sizes. What counts is that
    // the list is incomplete and that its count covers only finished entries.
    EXPECT_LT(list->count, 3u);
    for (uint32_t k = 0; k < list->count; ++k) {
        EXPECT_STREQ(om->InstanceGetPropertyValue(list->instances[k], "UserName"), names[k]);
    }
}

// The client fixture is not used here, because it would bring the object model up before the first
// open could do so.
TEST(ClientOpenTest, OpenBringsTheObjectModelUpAndReportsFailure) {
    objmgr_test::ResetDoubles();
    ObjMgrHandle *h = nullptr;
    ASSERT_EQ(ObjMgrOpen(&h), 0u);
    EXPECT_EQ(bMapInitialized, 1);
    EXPECT_EQ(objmgr_test::fwcore.initCalls, 1);
    // The second handle replaces the first in h. Neither is closed by hand, and the forced
    // teardown ends this half of the test.
    ASSERT_EQ(ObjMgrOpen(&h), 0u);
    EXPECT_EQ(objmgr_test::fwcore.initCalls, 1) << "an open object model is not brought up again";
    objmgr_test::ForceTeardown();

    objmgr_test::ResetDoubles();
    // The teardown above is needed for this to have an effect: with the model still up, opening
    // would skip the initialisation. The failure code 23 is not handed on, and the caller gets the
    // general failure status instead.
    objmgr_test::fwcore.initStatus = 23;
    h = nullptr;
    EXPECT_EQ(ObjMgrOpen(&h), CIM_STATUS_FAILED);
    // h was set to null before the call, so this shows that a failed open stores no handle.
    EXPECT_EQ(h, nullptr);
    objmgr_test::ForceTeardown();
}

} // namespace
