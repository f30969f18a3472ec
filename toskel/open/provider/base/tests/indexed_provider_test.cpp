/* Indexed-provider operations over a small table class of the test's own. */
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "indexed_provider.h"
#include "objmgr_test_support.h"
#include "oem_classes.h"

namespace {

constexpr const char *kClass = "OEM_TEST_Row";

std::map<std::string, std::string> stored; /* "index:property" -> value */
std::vector<std::string> calls;
uint32_t failWith = 0;

uint32_t GetKey(uint32_t index, char *buf, uint16_t len) {
    std::snprintf(buf, len, "%u", index);
    return 0;
}

#define INDEXED_ACCESSORS(P)                                                                                           \
    uint32_t Get##P(uint32_t index, char *buf, uint16_t len) {                                                         \
        calls.push_back("get " #P " " + std::to_string(index));                                                        \
        if (failWith != 0) {                                                                                           \
            return failWith;                                                                                           \
        }                                                                                                              \
        std::snprintf(buf, len, "%s", stored[std::to_string(index) + ":" #P].c_str());                                 \
        return 0;                                                                                                      \
    }                                                                                                                  \
    uint32_t Set##P(uint32_t index, const char *value) {                                                               \
        calls.push_back("set " #P " " + std::to_string(index) + "=" + value);                                          \
        if (failWith != 0) {                                                                                           \
            return failWith;                                                                                           \
        }                                                                                                              \
        stored[std::to_string(index) + ":" #P] = value;                                                                \
        return 0;                                                                                                      \
    }
INDEXED_ACCESSORS(RemotePort)
INDEXED_ACCESSORS(RemotePortDirection)
INDEXED_ACCESSORS(Name)

const IndexedPropertyMapRow kMap[] = {
    {"RowId", GetKey, nullptr},
    {"RemotePort", GetRemotePort, SetRemotePort},
    {"RemotePortDirection", GetRemotePortDirection, SetRemotePortDirection},
    {"Name", GetName, SetName},
    {"Hidden", nullptr, nullptr},
    {nullptr, nullptr, nullptr},
};

const IndexedProviderDef kDef = {
    kClass, "RowId", 1, 4, "Invalid RowId specifiedin Object Path: %s", OBJECTPATH_BUFFER_SIZE, kMap,
};

CIM_STATUS RowGetProperty(ProviderRecord *r, const char *p, const char *n, uint16_t l, char *b) {
    return MeIndexedGetProperty(&kDef, r, p, n, l, b);
}
CIM_STATUS RowSetProperty(ProviderRecord *r, const char *p, const char *n, const char *v) {
    return MeIndexedSetProperty(&kDef, r, p, n, v);
}
CIM_STATUS RowGetInstance(ProviderRecord *r, const char *p, const char *f, InstanceBuffer *i) {
    return MeIndexedGetInstance(&kDef, r, p, f, i);
}
CIM_STATUS RowModifyInstance(ProviderRecord *r, const char *p, const char *l) {
    return MeIndexedModifyInstance(&kDef, r, p, l);
}

const QualifierRow kClassQualifiers[] = {{"Description", 0, "rows", 0, 1}, {nullptr, 0, nullptr, 0, 0}};
const ClassPropertyRow kProperties[] = {
    {"RowId", "1", PROPERTY_TYPE_UINT8, nullptr},
    {"RemotePort", "0", PROPERTY_TYPE_UINT16, nullptr},
    {"RemotePortDirection", "", PROPERTY_TYPE_STRING, nullptr},
    {"Name", "", PROPERTY_TYPE_STRING, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

class IndexedProviderTest : public objmgr_test::ObjectModelTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
        stored.clear();
        calls.clear();
        failWith = 0;
        ASSERT_EQ(ObjMgrCreateClass(kClass, nullptr), 0u);
        ASSERT_EQ(ObjMgrDefineClass(kClass, kClassQualifiers, kProperties), 0u);
        ProviderRecord r{};
        r.capabilities = PROVIDER_CAPABILITIES;
        r.GetProperty = RowGetProperty;
        r.SetProperty = RowSetProperty;
        r.GetInstance = RowGetInstance;
        r.ModifyInstance = RowModifyInstance;
        ASSERT_EQ(ObjMgrRegisterProvider(kClass, &r), 0u);
        record = ObjMgrGetProviderObject(kClass, OBJMGR_CAP_LOOKUP);
        ASSERT_NE(record, nullptr);
        om = ObjMgrGetInterface();
        ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
    }
    void TearDown() override {
        om->ObjMgrClose(h);
        ObjectModelTest::TearDown();
    }
    std::string Names(const InstanceBuffer *inst) {
        std::string out;
        for (uint32_t i = 0; i < inst->count; ++i) {
            out += (i == 0 ? "" : ",") + std::string(inst->entries[i]->name);
        }
        return out;
    }
    ProviderRecord *record = nullptr;
    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;
    AuthContext all = {0xFFFFFFFFu, 0, 1};
};

TEST_F(IndexedProviderTest, KeyReader) {
    struct Case {
        const char *path;
        CIM_STATUS want;
        uint8_t index;
    };
    const Case cases[] = {
        {"OEM_TEST_Row.RowId=1", 0, 1},
        {"OEM_TEST_Row.RowId=4", 0, 4},
        {"OEM_TEST_Row.RowId=04", 0, 4},
        {"OEM_TEST_Row.RowId=0", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.RowId=5", CIM_STATUS_INVALID_PARAMETER, 0},
        /* numbers that would wrap to an index in range are refused whole */
        {"OEM_TEST_Row.RowId=257", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.RowId=4294967297", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.RowId=2x", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.RowId=-1", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.RowId= 2", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.RowId=", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.rowid=1", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row.RowId=1,Other=2", CIM_STATUS_INVALID_PARAMETER, 0},
        {"OEM_TEST_Row", CIM_STATUS_INVALID_PARAMETER, 0},
    };
    for (const Case &c : cases) {
        uint8_t index = 0;
        EXPECT_EQ(MeIndexedGetKey(&kDef, c.path, &index), c.want) << c.path;
        EXPECT_EQ(index, c.index) << c.path;
    }
    uint8_t index = 0;
    EXPECT_EQ(MeIndexedGetKey(&kDef, nullptr, &index), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeIndexedGetKey(&kDef, "OEM_TEST_Row.RowId=1", nullptr), CIM_STATUS_INVALID_PARAMETER);
    const std::string longPath = "OEM_TEST_Row.RowId=1" + std::string(300, '0');
    EXPECT_NE(MeIndexedGetKey(&kDef, longPath.c_str(), &index), 0u);
}

TEST_F(IndexedProviderTest, GetAndSetOneProperty) {
    stored["3:Name"] = "third";
    char buf[32] = {};
    EXPECT_EQ(om->ObjMgrGetProperty(h, "OEM_TEST_Row.RowId=3", "Name", sizeof(buf), buf), 0u);
    EXPECT_STREQ(buf, "third");
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_TEST_Row.RowId=2", "RemotePort", "0x10"), 0u);
    EXPECT_EQ(stored["2:RemotePort"], "16");

    struct Case {
        const char *path;
        const char *property;
        CIM_STATUS get, set;
    };
    const Case cases[] = {
        {"OEM_TEST_Row.RowId=9", "Name", CIM_STATUS_INVALID_PARAMETER, CIM_STATUS_INVALID_PARAMETER},
        {"OEM_TEST_Row.RowId=1", "RowId", 0, CIM_STATUS_FAILED}, /* the key has no setter */
        {"OEM_TEST_Row.RowId=1", "Hidden", CIM_STATUS_FAILED, CIM_STATUS_FAILED},
        {"OEM_TEST_Row.RowId=1", "Missing", CIM_STATUS_FAILED, CIM_STATUS_FAILED},
    };
    record->rights = &all;
    for (const Case &c : cases) {
        EXPECT_EQ(RowGetProperty(record, c.path, c.property, sizeof(buf), buf), c.get) << c.property;
        EXPECT_EQ(RowSetProperty(record, c.path, c.property, "1"), c.set) << c.property;
    }
    failWith = 12;
    EXPECT_EQ(RowGetProperty(record, "OEM_TEST_Row.RowId=1", "Name", sizeof(buf), buf), CIM_STATUS_FAILED);
    EXPECT_EQ(RowSetProperty(record, "OEM_TEST_Row.RowId=1", "Name", "x"), CIM_STATUS_FAILED);
    failWith = 0;
    EXPECT_EQ(RowGetProperty(record, "OEM_TEST_Row.RowId=1", "Name", 0, buf), CIM_STATUS_INVALID_PARAMETER);
}

TEST_F(IndexedProviderTest, RightsAreRequired) {
    AuthContext readOnly = {AUTH_RIGHT_READ, 0, 1};
    AuthContext writeOnly = {AUTH_RIGHT_WRITE, 0, 1};
    char buf[16];
    alignas(InstanceBuffer) char ibuf[512];
    InstanceBuffer *inst = om->ObjMgrInitInstance(ibuf, sizeof(ibuf));
    const char *path = "OEM_TEST_Row.RowId=1";
    /* No rights at all is an error here, unlike the base provider. */
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, nullptr), 0u);
    EXPECT_EQ(om->ObjMgrGetProperty(h, path, "Name", sizeof(buf), buf), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(om->ObjMgrGetInstance(h, path, nullptr, inst), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(om->ObjMgrModifyInstance(h, path, "Name=x"), CIM_STATUS_FAILED);
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, &writeOnly), 0u);
    EXPECT_EQ(om->ObjMgrGetProperty(h, path, "Name", sizeof(buf), buf), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(om->ObjMgrGetInstance(h, path, nullptr, inst), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(om->ObjMgrSetProperty(h, path, "Name", "x"), 0u);
    ASSERT_EQ(om->ObjMgrSetAuthContext(h, &readOnly), 0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, path, "Name", "y"), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(om->ObjMgrModifyInstance(h, path, "Name=y"), CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(stored["1:Name"], "x");
}

TEST_F(IndexedProviderTest, InstanceListsTheKeyFirst) {
    stored["2:RemotePort"] = "500";
    alignas(InstanceBuffer) char buf[1024];
    InstanceBuffer *inst = om->ObjMgrInitInstance(buf, sizeof(buf));
    struct Case {
        const char *filter;
        const char *names;
    };
    const Case cases[] = {
        {nullptr, "RowId,RowId,RemotePort,RemotePortDirection,Name"},
        {"Port", "RowId,RemotePort,RemotePortDirection"},
        {"Direction", "RowId,RemotePortDirection"},
        {"Nothing", "RowId"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(om->ObjMgrGetInstance(h, "OEM_TEST_Row.RowId=2", c.filter, inst), 0u);
        EXPECT_EQ(Names(inst), c.names) << (c.filter != nullptr ? c.filter : "(all)");
        EXPECT_STREQ(om->InstanceGetPropertyValue(inst, "RowId"), "2");
    }
    ASSERT_EQ(om->ObjMgrGetInstance(h, "OEM_TEST_Row.RowId=2", "RemotePort", inst), 0u);
    EXPECT_STREQ(om->InstanceGetPropertyValue(inst, "RemotePort"), "500");
    EXPECT_EQ(om->ObjMgrGetInstance(h, "OEM_TEST_Row.RowId=7", nullptr, inst), CIM_STATUS_INVALID_PARAMETER);
    failWith = 11;
    EXPECT_EQ(om->ObjMgrGetInstance(h, "OEM_TEST_Row.RowId=2", nullptr, inst), CIM_STATUS_FAILED);
}

TEST_F(IndexedProviderTest, ModifyInstanceTakesPairsByExactName) {
    struct Case {
        const char *list;
        CIM_STATUS want;
        std::vector<std::string> sets;
    };
    const Case cases[] = {
        /* "RemotePort" inside "RemotePortDirection" is not a pair of its own */
        {"RemotePortDirection=in", 0, {"set RemotePortDirection 3=in"}},
        {"RemotePortDirection=out,RemotePort=0x20", 0, {"set RemotePort 3=32", "set RemotePortDirection 3=out"}},
        {"Name=n,RemotePort=7", 0, {"set RemotePort 3=7", "set Name 3=n"}},
        {"RowId=3", CIM_STATUS_FAILED, {}},
    };
    for (const Case &c : cases) {
        calls.clear();
        EXPECT_EQ(om->ObjMgrModifyInstance(h, "OEM_TEST_Row.RowId=3", c.list), c.want) << c.list;
        std::vector<std::string> sets;
        for (const std::string &call : calls) {
            if (call.rfind("set ", 0) == 0) {
                sets.push_back(call);
            }
        }
        EXPECT_EQ(sets, c.sets) << c.list;
    }
    /* Straight to the provider: what the object manager would refuse first. */
    record->rights = &all;
    EXPECT_EQ(RowModifyInstance(record, "OEM_TEST_Row.RowId=3", "Unknown=1"), CIM_STATUS_FAILED);
    EXPECT_EQ(RowModifyInstance(record, "OEM_TEST_Row.RowId=3", nullptr), CIM_STATUS_INVALID_PARAMETER);
    const std::string tooLong = "Name=" + std::string(255, 'n');
    EXPECT_EQ(RowModifyInstance(record, "OEM_TEST_Row.RowId=3", tooLong.c_str()), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(RowModifyInstance(record, "OEM_TEST_Row.RowId=0", "Name=x"), CIM_STATUS_INVALID_PARAMETER);
    /* It stops at the first failure; what was set before stays set. */
    calls.clear();
    stored.clear();
    EXPECT_EQ(RowModifyInstance(record, "OEM_TEST_Row.RowId=3", "RemotePort=1,Hidden=2"), CIM_STATUS_FAILED);
    EXPECT_EQ(stored["3:RemotePort"], "1");
    EXPECT_EQ(RowModifyInstance(record, "OEM_TEST_Row.RowId=3", "RowId=3,Name=z"), CIM_STATUS_FAILED);
    EXPECT_EQ(stored.count("3:Name"), 0u) << "rows are taken in map order: the key row fails first";
}

} // namespace
