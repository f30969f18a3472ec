// In-process tests of the configuration engine over an object model double:
// the client interface table of the execution context answers from a small
// table of classes, properties and values kept by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ostime_hook.h"
#include "qeltest/files.h"
#include "qeltest/process.h"
#include "toskelconfig.h"

namespace {

// ---- object model double ----

struct FakeProperty {
    // FakeFindClassProperty hands out the address of this record, so it lives inside the map node
    // and stays valid while the property remains defined.
    PropertyRecord record{};
    // Keyed by qualifier name. Each record is held by pointer, so the address FakeGetQualifier
    // returns does not depend on where the map keeps its entries.
    std::map<std::string, std::unique_ptr<QualifierRecord>> qualifiers;
    // Owns the text that the records in `qualifiers` point at, both the name (the map key) and the
    // value. An entry must therefore outlive its record.
    std::map<std::string, std::string> qualifierValues;
};

// Two kinds of key are in play. Definitions and validation statuses go by class, as in
// "OEM_ZORV_User|UserName", while values and the read and set statuses go by object path, as in
// "OEM_ZORV_User.UserID=2|UserName". For a class without an index the path is the class name
// itself, so both keys look alike. A forced status wins over whatever the value table holds.
struct FakeModel {
    // class -> property -> definition
    std::map<std::string, std::map<std::string, FakeProperty>> classes;
    // "path|property" -> value
    std::map<std::string, std::string> values;
    // "path|property" -> forced read status
    std::map<std::string, CIM_STATUS> readStatus;
    // "path|property" -> forced set status
    std::map<std::string, CIM_STATUS> setStatus;
    // "class|property" -> forced validation status
    std::map<std::string, CIM_STATUS> validateStatus;
    // Attempts are recorded here, refused ones included, so an empty list proves that no write was
    // even tried.
    std::vector<std::string> sets;      // "path|property=value" in call order
    std::vector<std::string> validated; // "class|property=value"
    int reads = 0;
    // What a read of a class the fixture does not model answers: a missing class (no
    // provider), or, for the whole-file tests, a refused read the export passes over.
    CIM_STATUS missingClass = CIM_STATUS_NO_PROVIDER;

    // Makes the property known to the class but gives it no value; until Set is called, a read
    // answers CIM_STATUS_NOT_FOUND. Qualifiers named here get an empty value, which is enough for
    // "Read" and "Write", where presence is what counts. Defining a property again changes its
    // type and keeps the qualifiers it already has.
    void Define(const std::string &cls, const std::string &prop, std::initializer_list<const char *> quals = {},
                PropertyType type = PROPERTY_TYPE_STRING) {
        // The subscript creates the class and the property on first use, so no order of definition
        // is needed between classes.
        FakeProperty &p = classes[cls][prop];
        p.record.type = type;
        for (const char *q : quals) {
            AddQualifier(cls, prop, q, "");
        }
    }
    // Adds or replaces one qualifier, creating the property if it is not there yet. The record is
    // rebuilt on each call because assigning a new text may move the string's buffer, which would
    // leave an older record pointing at freed memory.
    void AddQualifier(const std::string &cls, const std::string &prop, const std::string &name,
                      const std::string &value) {
        FakeProperty &p = classes[cls][prop];
        p.qualifierValues[name] = value;
        auto rec = std::make_unique<QualifierRecord>();
        // The name points at the key stored in the map, not at the parameter, which is gone after
        // the call. Map nodes do not move on later insertions, so the pointer holds. The casts are
        // needed because the record's fields are not const.
        rec->name = const_cast<char *>(p.qualifierValues.find(name)->first.c_str());
        rec->value = const_cast<char *>(p.qualifierValues[name].c_str());
        p.qualifiers[name] = std::move(rec);
    }
    // Stores the value without recording it in `sets`, so preparing a test never looks like a
    // write by the code under test. The property must also be defined before a read can find it.
    void Set(const std::string &path, const std::string &prop, const std::string &value) {
        values[path + "|" + prop] = value;
    }
    // The subscript inserts an empty text for an absent key. After such a call a read of that
    // defined property succeeds with "" instead of answering CIM_STATUS_NOT_FOUND.
    std::string Get(const std::string &path, const std::string &prop) { return values[path + "|" + prop]; }
};

// The interface table takes plain functions that carry no test state, so the doubles reach the
// current test's model through this pointer. It is set in SetUp and cleared in TearDown; calling a
// double outside that span dereferences null.
FakeModel *g_model = nullptr;

// Answers in a fixed order: forced status, unknown class, undefined property, missing value,
// value. The order matters because the callers treat these statuses differently: a refused object
// is passed over, a missing value marks a free slot, and a missing class is a failed read.
CIM_STATUS FakeGetProperty(ObjMgrHandle *, const char *path, const char *prop, uint16_t len, char *buf) {
    ++g_model->reads;
    std::string key = std::string(path) + "|" + prop;
    auto forced = g_model->readStatus.find(key);
    // Looked up before anything else, so a test can make a read fail even though the property is
    // defined and has a value.
    if (forced != g_model->readStatus.end()) {
        return forced->second;
    }
    std::string cls(path);
    // Cuts the key off an indexed path: "OEM_ZORV_User.UserID=2" becomes "OEM_ZORV_User". Without
    // a dot, find gives npos and the whole path is kept, so "OEM_ZORV_NIC" stays as it is.
    cls = cls.substr(0, cls.find('.'));
    // Tested with count because a subscript would create the class and turn the next read of it
    // into a refused one. The subscript further down is harmless, as the class is known to exist
    // by then.
    if (g_model->classes.count(cls) == 0) {
        return g_model->missingClass;
    }
    // The fixture models a few objects of a group; the rest read as refused (2), which the
    // display and the export pass over like any object the caller may not read.
    if (g_model->classes[cls].count(prop) == 0) {
        return CIM_STATUS_ACCESS_DENIED;
    }
    auto it = g_model->values.find(key);
    if (it == g_model->values.end()) {
        // Defined but without a value. This stands for a slot beyond the populated range, which
        // the slot chooser takes as free.
        return CIM_STATUS_NOT_FOUND;
    }
    // Never writes past `len` bytes and ends the text with a null; a longer value is cut to len -
    // 1 characters.
    std::snprintf(buf, len, "%s", it->second.c_str());
    return CIM_STATUS_SUCCESS;
}

// Does not ask whether the class or property is defined, so a write to an object the fixture
// leaves out still succeeds, as the cfgNicGateway case of ConfigOneObject relies on.
CIM_STATUS FakeSetProperty(ObjMgrHandle *, const char *path, const char *prop, const char *value) {
    std::string key = std::string(path) + "|" + prop;
    // Recorded before the forced status is looked at, so refused attempts show up in the list too.
    g_model->sets.push_back(key + "=" + value);
    auto forced = g_model->setStatus.find(key);
    if (forced != g_model->setStatus.end()) {
        return forced->second;
    }
    // A successful write changes what later reads return, which lets a test check the end state
    // with Get.
    g_model->values[key] = value;
    return CIM_STATUS_SUCCESS;
}

// Gets a class, not an object path, so a status forced here applies to each slot of an indexed
// class. Without a forced status any value is valid.
CIM_STATUS FakeValidate(const char *cls, const char *prop, const char *value) {
    std::string key = std::string(cls) + "|" + prop;
    g_model->validated.push_back(key + "=" + value);
    auto forced = g_model->validateStatus.find(key);
    return forced != g_model->validateStatus.end() ? forced->second : static_cast<CIM_STATUS>(CIM_STATUS_SUCCESS);
}

// Returns null for an unknown class or property. It uses find, since a subscript would define the
// very thing being asked about.
PropertyRecord *FakeFindClassProperty(const char *cls, const char *prop) {
    auto c = g_model->classes.find(cls);
    if (c == g_model->classes.end()) {
        return nullptr;
    }
    auto p = c->second.find(prop);
    return p == c->second.end() ? nullptr : &p->second.record;
}

// Null at any of the three levels means "no such qualifier". Names are compared exactly, so "Read"
// and "read" are different. The returned record belongs to the model and must not be freed.
QualifierRecord *FakeGetQualifier(const char *cls, const char *prop, const char *name) {
    auto c = g_model->classes.find(cls);
    if (c == g_model->classes.end()) {
        return nullptr;
    }
    auto p = c->second.find(prop);
    if (p == c->second.end()) {
        return nullptr;
    }
    auto q = p->second.qualifiers.find(name);
    return q == p->second.qualifiers.end() ? nullptr : q->second.get();
}

// Takes the place of the real sleep, so waits in the code under test cost no time.
void NoSleep(unsigned) {}

// ---- fixture ----

class ConfigTest : public ::testing::Test {
protected:
    // Wires the doubles into a context as the handlers expect it. The model pointer comes first,
    // because the functions entered into the table use it.
    void SetUp() override {
        g_model = &model_;
        // Entries not filled in below stay null, so a handler that starts to use another function
        // of the table needs a double for it here.
        std::memset(&iface_, 0, sizeof(iface_));
        iface_.ObjMgrGetProperty = FakeGetProperty;
        iface_.ObjMgrSetProperty = FakeSetProperty;
        iface_.ObjMgrValidateProperty = FakeValidate;
        iface_.ObjMgrFindClassProperty = FakeFindClassProperty;
        iface_.ObjMgrGetQualifier = FakeGetQualifier;
        std::memset(&ctx_, 0, sizeof(ctx_));
        ctx_.iface = &iface_;
        ctx_.handle = &handle_;
        // Each right is granted, so refusals in the tests come from the object or its state. A
        // test about missing rights narrows this itself.
        ctx_.rights = 0xFFFFFFFFu;
        // With no controller detected this value selects the monolithic type, so the type masks of
        // groups and rows take effect. Another interface would pass every type test and change the
        // expected listings.
        ctx_.interfaceMask = 1;
        OSSetSleepHook(NoSleep);
        tmp_ = std::make_unique<qeltest::TempDir>("toskel_config_test");
        // A failed assertion in SetUp keeps the test body from running, so no test works with an
        // unusable directory.
        ASSERT_TRUE(tmp_->Valid());
        dir_ = tmp_->Path();
        DefineNetwork();
    }
    // The sleep hook is process-wide and would otherwise stay in force for the tests that follow.
    // The model pointer is cleared because the model dies with the fixture object.
    void TearDown() override {
        OSSetSleepHook(nullptr);
        tmp_.reset();
        g_model = nullptr;
    }

    // The NIC and DNS classes of cfgLanNetworking, partly: enough for the
    // display, the dependencies and the file round trip.
    void DefineNetwork() {
        model_.Define("OEM_ZORV_NIC", "Enabled", {}, PROPERTY_TYPE_BOOLEAN);
        model_.Define("OEM_ZORV_NIC", "IpAddress");
        model_.Define("OEM_ZORV_NIC", "SubnetMask");
        model_.Define("OEM_ZORV_NIC", "DhcpEnabled", {}, PROPERTY_TYPE_BOOLEAN);
        // "Read" makes the object read-only: it is displayed behind "# " and a config command on
        // it is refused.
        model_.Define("OEM_ZORV_NIC", "MacAddress", {"Read"});
        model_.Define("OEM_ZORV_NIC", "VLanPriority");
        // The two lists are paired by position. The stored value 1 is the second entry of "0,1,2"
        // and so reads as the second text, "Medium", in the verbose display.
        model_.AddQualifier("OEM_ZORV_NIC", "VLanPriority", "ValueMap", "0,1,2");
        model_.AddQualifier("OEM_ZORV_NIC", "VLanPriority", "Values", "Low,Medium,High");
        model_.Define("OEM_ZORV_DNS", "DhcpEnabled", {}, PROPERTY_TYPE_BOOLEAN);
        model_.Define("OEM_ZORV_DNS", "Server1");
        model_.Set("OEM_ZORV_NIC", "Enabled", "1");
        model_.Set("OEM_ZORV_NIC", "IpAddress", "192.168.0.120");
        model_.Set("OEM_ZORV_NIC", "SubnetMask", "255.255.255.0");
        // DHCP off is the state in which the address objects may be written. Tests of that
        // dependency switch it to 1.
        model_.Set("OEM_ZORV_NIC", "DhcpEnabled", "0");
        model_.Set("OEM_ZORV_NIC", "MacAddress", "00:11:22:33:44:55");
        model_.Set("OEM_ZORV_NIC", "VLanPriority", "1");
        model_.Set("OEM_ZORV_DNS", "DhcpEnabled", "0");
        model_.Set("OEM_ZORV_DNS", "Server1", "0.0.0.0");
    }

    // Users 1..16; names given for some, the password write-only.
    void DefineUsers(const std::map<int, std::string> &names) {
        // Read-only, so the index appears in displays and exports as a comment line such as "#
        // cfgUserAdminIndex=2".
        model_.Define("OEM_ZORV_User", "UserID", {"Read"});
        model_.Define("OEM_ZORV_User", "UserName");
        // Never given a value. The displays print the mask "******** (Write-Only)" for it all the
        // same.
        model_.Define("OEM_ZORV_User", "Password", {"Write"});
        model_.Define("OEM_ZORV_User", "Enabled", {}, PROPERTY_TYPE_BOOLEAN);
        // Each of the 16 slots is written, so a second call with other names fully replaces the
        // first. With names for 1, 2 and 4, slot 3 exists but has an empty UserID and UserName,
        // which is what makes it free.
        for (int i = 1; i <= 16; ++i) {
            std::string path = "OEM_ZORV_User.UserID=" + std::to_string(i);
            auto it = names.find(i);
            model_.Set(path, "UserID", it != names.end() ? std::to_string(i) : "");
            model_.Set(path, "UserName", it != names.end() ? it->second : "");
            model_.Set(path, "Enabled", it != names.end() ? "1" : "0");
        }
    }

    // Calls a handler as a main function would be called: `args` includes the command name as
    // argv[0], and its size is argc. The texts are copied into writable buffers because the
    // handler takes char ** and may change them. The captured streams replace out_ and err_ on
    // each call, so check them before the next run.
    int Run(int (*handler)(ExecutionContext *, int, char **), std::vector<std::string> args) {
        std::vector<std::vector<char>> storage;
        std::vector<char *> argv;
        for (const std::string &a : args) {
            storage.emplace_back(a.begin(), a.end());
            storage.back().push_back('\0');
        }
        // The pointers are collected in a second pass, once `storage` has stopped growing.
        for (auto &s : storage) {
            argv.push_back(s.data());
        }
        // Keeps the C rule that argv[argc] is null; it is not counted in argc.
        argv.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Both streams are captured around this call alone, so nothing may return between the
        // start of a capture and its end.
        int rc = handler(&ctx_, static_cast<int>(args.size()), argv.data());
        out_ = ::testing::internal::GetCapturedStdout();
        err_ = ::testing::internal::GetCapturedStderr();
        return rc;
    }

    std::string Path(const std::string &name) const { return dir_ + "/" + name; }
    // Gives an empty text for a file that cannot be opened, so a comparison with expected content
    // fails rather than the read itself.
    static std::string ReadFile(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Truncates first, so a shorter text leaves no tail of the older content.
    static void WriteFile(const std::string &path, const std::string &text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Google Test builds a new fixture object for each test, so changes to the model do not carry
    // over to the next one.
    FakeModel model_;
    ObjMgrClientInterface iface_{};
    // Marked with OBJMGR_MAGIC like a real handle; the doubles themselves ignore the handle.
    ObjMgrHandle handle_{OBJMGR_MAGIC, nullptr};
    ExecutionContext ctx_{};
    // Held by pointer so that the directory is made in SetUp, where its failure can be asserted,
    // and let go in TearDown.
    std::unique_ptr<qeltest::TempDir> tmp_;
    std::string dir_;
    std::string out_;
    std::string err_;
};

// ---- tables and lookups ----

TEST(ConfigTables, ShapeOfBothTables) {
    int groups = 0;
    // Both tables end with an entry whose group is null; the walks rely on it instead of a size.
    for (const ConfigGroupEntry *g = toskelConfigGroupTable; g->group != nullptr; ++g) {
        ++groups;
        // indexName and keyName name one property; maxIndex only for indexed groups.
        EXPECT_EQ(g->indexName == nullptr, g->keyName == nullptr) << g->group;
        if (g->keyName != nullptr) {
            EXPECT_STREQ(g->indexName, g->keyName);
            EXPECT_GT(g->maxIndex, 0) << g->group;
            EXPECT_NE(g->emptyValue, nullptr);
        } else {
            EXPECT_EQ(g->maxIndex, 0) << g->group;
        }
    }
    // Fixed on purpose: adding or removing a group must be matched here. The help listing shows 33
    // of them, since cfgLogging is left out there.
    EXPECT_EQ(groups, 34);

    int rows = 0;
    // `closed` holds the groups whose run of rows has ended. For rows A, A, B, A, group A is
    // closed when B starts, so the last A is found in the set and reported as not contiguous.
    std::set<std::string> closed;
    std::string current;
    for (const ConfigMappingEntry *r = toskelConfigMappingTable; r->group != nullptr; ++r) {
        ++rows;
        // 0xFFFF is the answer for an unknown group, so this proves that the group of each mapping
        // row also exists in the group table.
        EXPECT_NE(ToskelGetGroupSupportMask(r->group), 0xFFFF) << r->group;
        if (current != r->group) {
            EXPECT_EQ(closed.count(r->group), 0u) << "rows of " << r->group << " are not contiguous";
            if (!current.empty()) {
                closed.insert(current);
            }
            current = r->group;
        }
    }
    EXPECT_EQ(rows, 280);

    // The key object of every indexed group exists.
    for (const ConfigGroupEntry *g = toskelConfigGroupTable; g->group != nullptr; ++g) {
        if (g->keyName != nullptr) {
            EXPECT_NE(ToskelObjTableGetObjectNameFromPropertyName(g->group, g->keyName), nullptr) << g->group;
        }
    }
    // An IPv6 address row is followed by its prefix-length row.
    const ConfigMappingEntry *r = toskelConfigMappingTable;
    while (r->group != nullptr && std::strcmp(r->object, "cfgIPv6Address7") != 0) {
        ++r;
    }
    // The search also stops at the end marker. Without this check r[1] would be read past the end
    // of the table when the row is missing.
    ASSERT_NE(r->group, nullptr);
    EXPECT_STREQ(r[1].object, "cfgIPv6PrefixLength7");
    EXPECT_STREQ(r[1].classProperty, "ExtAddr7PrefixLength");
}

TEST(ConfigTables, LookupsByNameAndCase) {
    // A null className marks a pair that must not be found: both lookups then give null and the
    // mask is 0xFFFF. The second row repeats the first in capitals, since these lookups ignore
    // case.
    struct Case {
        const char *group;
        const char *object;
        const char *className;
        const char *property;
        uint16_t mask;
    } cases[] = {
        {"cfgUserAdmin", "cfgUserAdminIndex", "OEM_ZORV_User", "UserID", 0x0FFF},
        {"CFGUSERADMIN", "CFGUSERADMININDEX", "OEM_ZORV_User", "UserID", 0x0FFF},
        {"cfgLanNetworking", "cfgNicSelection", "OEM_ZORV_NIC", "Mode", 0x0001},
        {"cfgLanNetworking", "cfgDNSRegisterQel", "OEM_ZORV_DNS", "Enabled", 0x0FFF},
        {"cfgRemoteHosts", "cfgRhostsSyslogServer2", "OEM_ZORV_RemoteSyslog", "Server 2", 0x0FFF},
        {"cfgQelVirtual", "cfgSDWriteProtect", "OEM_ZORV_VirtualMedia", "SDCardReadWriteStatus", 0x1000},
        {"cfgStandardSchema", "cfgSSADRoleGroupPrivilege", "OEM_ZORV_SSAD", "RoleGroupPrivilge", 0x0FFF},
        {"cfgServerPower", "cfgServerPowerPCIeAllocation", "OEM_ZORV_POWER", "PCIeAllocation", 0x0002},
        {"cfgNoSuchGroup", "cfgUserAdminIndex", nullptr, nullptr, 0xFFFF},
        {"cfgUserAdmin", "cfgNoSuchObject", nullptr, nullptr, 0xFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.object);
        const char *cls = ToskelGetConfigGetClassName(c.group, c.object);
        const char *prop = ToskelGetConfigGetPropertyName(c.group, c.object);
        if (c.className == nullptr) {
            EXPECT_EQ(cls, nullptr);
            EXPECT_EQ(prop, nullptr);
        } else {
            EXPECT_STREQ(cls, c.className);
            EXPECT_STREQ(prop, c.property);
        }
        EXPECT_EQ(ToskelGetConfigGetSupportMask(c.group, c.object), c.mask);
    }
    // The two exact lookups do not find a group written in capitals.
    EXPECT_STREQ(ToskelObjTableGetClassNameFromGroupName("cfgUserAdmin"), "OEM_ZORV_User");
    EXPECT_EQ(ToskelObjTableGetClassNameFromGroupName("CFGUSERADMIN"), nullptr);
    EXPECT_STREQ(ToskelObjTableGetObjectNameFromPropertyName("cfgUserAdmin", "UserID"), "cfgUserAdminIndex");
    EXPECT_EQ(ToskelObjTableGetObjectNameFromPropertyName("CFGUSERADMIN", "UserID"), nullptr);
    // The maximum index is found regardless of case, unlike the two exact lookups before it. An
    // unknown group gives 0, the same answer as a group without an index.
    EXPECT_EQ(ToskelObjTableGetMaxGroupIndex("cfgusERadmin"), 16);
    EXPECT_EQ(ToskelObjTableGetMaxGroupIndex("cfgNoSuchGroup"), 0);
    EXPECT_EQ(ToskelGetGroupSupportMask("cfgLogging"), 0x8003);
    // The mask of an object is separate from that of its group: cfgLogging has 0x8003, while this
    // object in it has 0x0FFF. A caller has to test both.
    EXPECT_EQ(ToskelGetConfigGetSupportMask("cfgLogging", "cfgLoggingSELOEMEventFilterEnable"), 0x0FFF);
    EXPECT_EQ(ToskelGetGroupSupportMask("cfgServerPowerSupply"), 0x0001);
    // An indexed group can have a single slot; it still counts as indexed because its maximum is
    // above 0.
    EXPECT_EQ(ToskelObjTableGetMaxGroupIndex("cfgSensorRedundancy"), 1);
    EXPECT_STREQ(ToskelGetConfigGetEmptyValue("cfgIpmiPet"), "0.0.0.0");
    EXPECT_EQ(ToskelGetConfigGetKeyName("cfgLanNetworking"), nullptr);
}

TEST(ConfigTables, SupportTestsOnTheMonolithicType) {
    // A context of its own, outside the fixture. The interface mask is the one field these tests
    // need.
    ExecutionContext ctx{};
    ctx.interfaceMask = 1; // no controller detected: the monolithic type
    EXPECT_TRUE(ToskelConfigGroupSupported(&ctx, 0x0001));
    EXPECT_FALSE(ToskelConfigGroupSupported(&ctx, 0x0002));
    // A mask of 0x1000 fails here but passes the object test further down. A row can thus be
    // missing from the list and still be supported as an object, so the two tests cannot stand in
    // for each other.
    EXPECT_FALSE(ToskelConfigRowListed(&ctx, 0x1000));
    EXPECT_FALSE(ToskelConfigRowListed(&ctx, 0x0002));
    EXPECT_TRUE(ToskelConfigRowListed(&ctx, 0x0FFF));
    EXPECT_FALSE(ToskelConfigObjectSupported(&ctx, 0x0002));
    EXPECT_TRUE(ToskelConfigObjectSupported(&ctx, 0x1000));
    // Another interface passes every type test.
    ctx.interfaceMask = 2;
    EXPECT_TRUE(ToskelConfigGroupSupported(&ctx, 0x0002));
    EXPECT_TRUE(ToskelConfigRowListed(&ctx, 0x1000));
    // Without the firmware's command service the middleware group is absent.
    EXPECT_FALSE(ToskelConfigMiddlewareOk(0x8003));
    EXPECT_TRUE(ToskelConfigMiddlewareOk(0x0FFF));
}

// ---- slot chooser ----

TEST_F(ConfigTest, IndexSlotOfAFileSection) {
    // Leaves slot 3 as the first free one, between used slots, so reuse of a key and choice of a
    // free slot give different answers.
    DefineUsers({{1, "root"}, {2, "alice"}, {4, "bob"}});
    // A key found reuses its slot, even with a free slot before it.
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, "cfgUserAdmin", "cfgUserAdminIndex", "4"), 4);
    // Otherwise the first free slot; user 1 is never chosen.
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, "cfgUserAdmin", "cfgUserAdminIndex", "9"), 3);
    // Key 1 does exist in slot 1, yet the answer is the first free slot from 2 on, which is 3.
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, "cfgUserAdmin", "cfgUserAdminIndex", "1"), 3);
    // The export's empty-slot test.
    EXPECT_EQ(ToskelGetConfigIsEmptyGroup(&ctx_, "cfgUserAdmin", 3), 1);
    EXPECT_EQ(ToskelGetConfigIsEmptyGroup(&ctx_, "cfgUserAdmin", 2), 0);
    // Index 0 is not a slot, and is therefore not reported as an empty one.
    EXPECT_EQ(ToskelGetConfigIsEmptyGroup(&ctx_, "cfgUserAdmin", 0), 0);
    // Unknown names and groups without index give 0.
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, "cfgUserAdmin", "cfgNoSuch", "4"), 0);
    // The group and object exist, but without an index there is no slot to give.
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, "cfgLanNetworking", "cfgNicIpAddress", "4"), 0);
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, nullptr, "cfgUserAdminIndex", "4"), 0);

    // Every slot from 2 used by other keys: none free.
    std::map<int, std::string> all;
    for (int i = 1; i <= 16; ++i) {
        all[i] = "u" + std::to_string(i);
    }
    DefineUsers(all);
    // 0xFFFF says that the search ran to the end and found nothing free. It differs from 0, which
    // stands for a bad name or a failed read, and callers must keep the two apart.
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, "cfgUserAdmin", "cfgUserAdminIndex", "77"), 0xFFFF);

    // A read beyond the populated range ("not found") counts as free; any
    // other failure aborts instead of passing a used slot off as free.
    model_.values.erase("OEM_ZORV_User.UserID=16|UserID");
    // Slots 2 to 15 hold other keys, so the search reaches 16, whose missing value makes it free.
    EXPECT_EQ(ToskelConfigGetIndex(&ctx_, "cfgUserAdmin", "cfgUserAdminIndex", "77"), 16);
    model_.readStatus["OEM_ZORV_User.UserID=3|UserID"] = CIM_STATUS_FAILED;
    uint32_t failed = 0;
    // The read of slot 3 fails before the free slot 16 is reached, so the result is 0 and the
    // status comes back through the last argument.
    EXPECT_EQ(ToskelConfigGetIndexEx(&ctx_, "cfgUserAdmin", "cfgUserAdminIndex", "77", &failed), 0);
    EXPECT_EQ(failed, static_cast<uint32_t>(CIM_STATUS_FAILED));
}

// ---- getconfig ----

TEST_F(ConfigTest, GroupDisplayMarksReadOnlyAndWriteOnlyAndSkipsWhatIsNotThere) {
    // cfgNicGateway is defined but its read is refused (2), VLanEnabled is
    // not supported (7); the other NIC/DNS objects have no class property yet.
    model_.Define("OEM_ZORV_NIC", "Gateway");
    model_.readStatus["OEM_ZORV_NIC|Gateway"] = CIM_STATUS_ACCESS_DENIED;
    model_.Define("OEM_ZORV_NIC", "VLanEnabled");
    model_.readStatus["OEM_ZORV_NIC|VLanEnabled"] = CIM_STATUS_NOT_SUPPORTED;
    // Write-only and without a value, so a read would answer "not found". The masked line in the
    // expected text shows that the object is listed all the same.
    model_.Define("OEM_ZORV_DNS", "QelName", {"Write"});
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-g", "cfglannetworking"}), 0);
    // The order of the lines comes from the mapping table; the double keeps its properties sorted
    // by name and has no order of its own to offer.
    EXPECT_EQ(out_, "cfgNicEnable=1\n"
                    "cfgNicIpAddress=192.168.0.120\n"
                    "cfgNicNetmask=255.255.255.0\n"
                    "cfgNicUseDhcp=0\n"
                    "# cfgNicMacAddress=00:11:22:33:44:55\n"
                    "cfgNicVLanPriority=1\n"
                    "cfgDNSServersFromDHCP=0\n"
                    "cfgDNSServer1=0.0.0.0\n"
                    "# cfgDNSQelName=******** (Write-Only)\n");
    // Objects that are refused or not supported are left out silently and do not affect the exit
    // code.
    EXPECT_EQ(err_, "");

    // Verbose: booleans and value maps get their text.
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-g", "cfgLanNetworking", "-v"}), 0);
    // The text depends on the definition: a boolean type gives TRUE, a ValueMap gives the matching
    // entry of Values, and a property with neither, such as the IP address, is printed bare.
    EXPECT_NE(out_.find("cfgNicEnable=1 (TRUE)\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("cfgNicVLanPriority=1 (Medium)\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("cfgNicIpAddress=192.168.0.120\n"), std::string::npos) << out_;

    // A read failure ends the display with its message.
    model_.readStatus["OEM_ZORV_NIC|SubnetMask"] = CIM_STATUS_FAILED;
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-g", "cfgLanNetworking"}), 1);
    EXPECT_EQ(err_, "ERROR: Failed to get object value.\n");
    // Lines are printed as the objects are read, so those before the failing netmask have already
    // gone out when the command ends with 1.
    EXPECT_EQ(out_, "cfgNicEnable=1\ncfgNicIpAddress=192.168.0.120\n");
}

TEST_F(ConfigTest, Ipv6AddressesCarryTheirPrefix) {
    const char *cls = "OEM_ZORV_IPv6LanNetworking";
    model_.Define(cls, "ExtendedAddress2");
    model_.Define(cls, "ExtAddr2PrefixLength");
    model_.Define(cls, "ExtendedAddress3");
    model_.Define(cls, "ExtAddr3PrefixLength");
    model_.Set(cls, "ExtendedAddress2", "2001:db8::5");
    model_.Set(cls, "ExtAddr2PrefixLength", "64");
    // The unset address. It is shown as "::" with no "/0" behind it, although a prefix length is
    // stored.
    model_.Set(cls, "ExtendedAddress3", "::");
    model_.Set(cls, "ExtAddr3PrefixLength", "0");
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-g", "cfgIPv6LanNetworking"}), 0);
    // The prefix lengths are folded into the address lines and get no lines of their own.
    EXPECT_EQ(out_, "cfgIPv6Address2=2001:db8::5/64\ncfgIPv6Address3=::\n");

    // With no output file the two functions below print to standard output, where the capture can
    // see them.
    ctx_.outputFile = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ToskelGetConfigDisplayObject(&ctx_, "cfgIPv6LanNetworking", "cfgIPv6Address2", 0, 1), 0);
    // Returns 1 for the unset address and prints nothing; the captured text holds the line of
    // address 2 alone.
    EXPECT_EQ(ToskelGetConfigIPAddress(&ctx_, "cfgIPv6LanNetworking", "cfgIPv6Address3", 0), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "IP Address 2       = 2001:db8::5/64\n");
}

TEST_F(ConfigTest, GetconfigOptionsAndIndexes) {
    DefineUsers({{1, "root"}, {2, "alice"}});
    // Text and exit code are compared whole, so a message on the wrong stream fails as well. An
    // unknown object, for example, is reported on standard output with code 5, while an unknown
    // group goes to standard error with code 4.
    struct Case {
        std::vector<std::string> args;
        int rc;
        const char *err;
        const char *out;
    } cases[] = {
        {{"getconfig"}, 2, "ERROR: The syntax of the command specified is not correct.\n", ""},
        {{"getconfig", "-x"}, 2, "ERROR: The syntax of the command specified is not correct.\n", ""},
        {{"getconfig", "-i", "3"}, 0, "", ""},
        {{"getconfig", "-v"}, 0, "", ""},
        {{"getconfig", "-o", "cfgNicIpAddress"}, 2, "ERROR: The -o option requires that -g also be specified.\n", ""},
        {{"getconfig", "-h", "-v"},
         2,
         "ERROR: Invalid syntax. The -h option is not valid with any other options.\n",
         ""},
        {{"getconfig", "-u", "alice", "-v"},
         2,
         "ERROR: Invalid syntax. The -u option is not valid with any other options.\n",
         ""},
        {{"getconfig", "-f", "x.ini", "-i", "2"},
         2,
         "ERROR: Invalid syntax. The -f is not valid with the option specified.\n",
         ""},
        {{"getconfig", "-g", "cfgNoSuch"}, 4, "ERROR: Invalid group name specified.\n", ""},
        {{"getconfig", "-g", "cfgLogging"}, 4, "ERROR: Invalid group name specified.\n", ""},
        {{"getconfig", "-g", "cfgUserAdmin"}, 2, "ERROR: The indexed group specified requires -i <index>.\n", ""},
        {{"getconfig", "-g", "cfgLanNetworking", "-i", "1"},
         2,
         "ERROR: The specified group is not indexed and does not support -i.\n",
         ""},
        {{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "-i", "1"},
         6,
         "ERROR: The specified group is not indexed and does not support -i.\n",
         ""},
        // Out of 1..65535; a number wider than an int never wraps into the range.
        {{"getconfig", "-g", "cfgUserAdmin", "-i", "0"},
         2,
         "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n",
         ""},
        {{"getconfig", "-g", "cfgUserAdmin", "-i", "70000"},
         2,
         "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n",
         ""},
        {{"getconfig", "-g", "cfgUserAdmin", "-i", "4294967298"},
         2,
         "ERROR: The syntax of the command specified is not correct.\n",
         ""},
        {{"getconfig", "-g", "cfgUserAdmin", "-i", "17"},
         2,
         "ERROR: Invalid index value. Only index values 1 - 16 are permitted.\n",
         ""},
        {{"getconfig", "-g", "cfgUserAdmin", "-i", "2"},
         0,
         "",
         "# cfgUserAdminIndex=2\ncfgUserAdminUserName=alice\n# cfgUserAdminPassword=******** (Write-Only)\n"
         "cfgUserAdminEnable=1\n"},
        {{"getconfig", "-u", "alice"},
         0,
         "",
         "# cfgUserAdminIndex=2\ncfgUserAdminUserName=alice\n# cfgUserAdminPassword=******** (Write-Only)\n"
         "cfgUserAdminEnable=1\n"},
        {{"getconfig", "-u", "ALICE"}, 8, "ERROR: The specified user does not exist.\n", ""},
        {{"getconfig", "-g", "cfgUserAdmin", "-o", "cfgUserAdminUserName", "-i", "2"}, 0, "", "alice\n"},
        {{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"}, 0, "", "192.168.0.120\n"},
        // An object whose class the object manager does not hold is a failed read.
        {{"getconfig", "-g", "cfgQelTuning", "-o", "cfgQelTuneHttpsPort"},
         1,
         "ERROR: Failed to get object value.\n",
         ""},
        {{"getconfig", "-g", "cfgLanNetworking", "-o", "cfgNoSuch"}, 5, "", "Invalid object name specified.\n"},
    };
    // The index cases separate three limits. 4294967298 is 2^32 + 2 and would become the valid
    // index 2 if cut to 32 bits, so it must be a syntax error. 70000 is above 65535, and 17 is
    // within that range but above the 16 slots of the group. The cases share one model, which
    // works because getconfig writes nothing to it.
    for (const Case &c : cases) {
        std::string joined;
        for (const std::string &a : c.args) {
            joined += a + " ";
        }
        // Names the failing command line in the test output, since the checks below are the same
        // for each case.
        SCOPED_TRACE(joined);
        EXPECT_EQ(Run(ToskelGetconfig, c.args), c.rc);
        EXPECT_EQ(err_, c.err);
        EXPECT_EQ(out_, c.out);
    }
}

TEST_F(ConfigTest, GroupListAndHelp) {
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-h"}), 0);
    // Without the firmware's command service cfgLogging is left out.
    EXPECT_EQ(out_, "cfgActiveDirectory\ncfgEmailAlert\ncfgIpmiLan\ncfgIpmiPef\ncfgIpmiPet\ncfgIpmiPetIPv6\n"
                    "cfgIpmiSerial\ncfgIpmiSol\ncfgIPv6LanNetworking\ncfgIPv6URL\ncfgLanNetworking\ncfgLDAP\n"
                    "cfgLdapRoleGroup\ncfgNetTuning\ncfgOobSnmp\ncfgQelSecurity\ncfgQelTuning\ncfgQelVirtual\n"
                    "cfgRemoteHosts\ncfgSensorRedundancy\ncfgSerial\ncfgServerInfo\ncfgServerPower\n"
                    "cfgServerPowerSupply\ncfgSessionManagement\ncfgSmartCard\ncfgStandardSchema\ncfgUserAdmin\n"
                    "cfgUserDomain\ncfgMirrinPartition\ncfgMirrinSD\nidQelInfo\nifcQelManagedNodeOs\n");
    ::testing::internal::CaptureStdout();
    // Called directly with the context instead of through Run, hence the capture around them.
    EXPECT_EQ(ToskelGetconfigHelp(&ctx_), 0);
    EXPECT_EQ(ToskelConfigHelp(&ctx_), 0);
    std::string help = ::testing::internal::GetCapturedStdout();
    // rfind with start position 0 can match at the very beginning only, so this checks how the
    // text starts.
    EXPECT_EQ(help.rfind("\ngetconfig -- display QEL configuration properties\n\nUsage:\n\n", 0), 0u) << help;
    EXPECT_NE(help.find("config -- modify QEL configuration properties\n"), std::string::npos);
    EXPECT_NE(help.find("  toskel config -g cfgUserAdmin -o cfgUserAdminPassword -i 3 tangoriffle\n"),
              std::string::npos);
}

// ---- export ----

// The fixture models two groups; the export of the whole map is run against the emulated
// controller by the export process test.
TEST_F(ConfigTest, ExportWritesSectionsAndUsedSlots) {
    // Classes missing from the model now read as refused, which the export passes over. With the
    // default status such a read would count as a failure, as the cfgQelTuning case of getconfig
    // shows.
    model_.missingClass = CIM_STATUS_ACCESS_DENIED;
    // Slot 2 and the slots from 4 on are free and get no section, so two [cfgUserAdmin] sections
    // are expected.
    DefineUsers({{1, "root"}, {3, "carol"}});
    std::string file = Path("out.ini");
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", file, "-g", "cfgLanNetworking"}), 0);
    EXPECT_NE(out_.find("QEL configuration saved to file successfully\n"), std::string::npos) << out_;
    // Read before the next export, which goes to the same file and replaces its content.
    std::string exported = ReadFile(file);
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", file, "-g", "cfgUserAdmin"}), 0);
    exported += ReadFile(file);
    // The index stands in a comment line because the property is read-only, yet it is what tells
    // the two user sections apart when the file is applied later. A blank line closes each
    // section.
    EXPECT_EQ(exported, "[cfgLanNetworking]\n"
                        "cfgNicEnable=1\n"
                        "cfgNicIpAddress=192.168.0.120\n"
                        "cfgNicNetmask=255.255.255.0\n"
                        "cfgNicUseDhcp=0\n"
                        "# cfgNicMacAddress=00:11:22:33:44:55\n"
                        "cfgNicVLanPriority=1\n"
                        "cfgDNSServersFromDHCP=0\n"
                        "cfgDNSServer1=0.0.0.0\n"
                        "\n"
                        "[cfgUserAdmin]\n"
                        "# cfgUserAdminIndex=1\n"
                        "cfgUserAdminUserName=root\n"
                        "# cfgUserAdminPassword=******** (Write-Only)\n"
                        "cfgUserAdminEnable=1\n"
                        "\n"
                        "[cfgUserAdmin]\n"
                        "# cfgUserAdminIndex=3\n"
                        "cfgUserAdminUserName=carol\n"
                        "# cfgUserAdminPassword=******** (Write-Only)\n"
                        "cfgUserAdminEnable=1\n"
                        "\n");
    // Both belong to state that outlives the export. Left set, a later command in the same process
    // could go on writing to the file instead of the screen.
    EXPECT_EQ(ctx_.outputFile, 0u);
    EXPECT_EQ(file_flag_getconfig, 0);

    // A group none of whose objects may be read gives an empty section and success.
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", file, "-g", "cfgOobSnmp"}), 0);
    EXPECT_EQ(ReadFile(file), "[cfgOobSnmp]\n\n");
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", file, "-g", "CFGUSERADMIN"}), 0);
    // The section carries the table's spelling of the group, not the capitals typed on the command
    // line.
    EXPECT_EQ(ReadFile(file).rfind("[cfgUserAdmin]\n# cfgUserAdminIndex=1\n", 0), 0u);
}

TEST_F(ConfigTest, ExportFailuresNeverReportSuccess) {
    DefineUsers({{1, "root"}});
    // A probe that fails for another reason than "not found" aborts.
    model_.readStatus["OEM_ZORV_User.UserID=5|UserName"] = CIM_STATUS_FAILED;
    std::string file = Path("out.ini");
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", file}), 1);
    EXPECT_EQ(out_.find("saved to file successfully"), std::string::npos);
    EXPECT_NE(err_.find("Failed to get object value."), std::string::npos);
    // Drops the forced failure so that the next cases are not decided by it.
    model_.readStatus.clear();

    // The file cannot be created.
    EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", Path("no/such/dir.ini")}), 1);
    // The message repeats the path just as it was given.
    EXPECT_EQ(err_, "ERROR: Unable to open file " + Path("no/such/dir.ini") + " for writing\n");

    // The device is full: the write error is noticed.
    if (access("/dev/full", W_OK) == 0) {
        // This device opens without an error and refuses writes, so checking the open alone would
        // not notice it. The access test skips the case on systems without it.
        EXPECT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", "/dev/full"}), 1);
        EXPECT_EQ(out_.find("saved to file successfully"), std::string::npos);
    }
}

// ---- config ----

TEST_F(ConfigTest, ConfigOneObject) {
    struct Case {
        std::vector<std::string> args;
        int rc;
        const char *out;
        const char *err;
    } cases[] = {
        {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.1.2.3"},
         0,
         "Object value modified successfully\n",
         ""},
        {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "-c", "10.1.2.4"},
         0,
         "Object value is valid\nObject value modified successfully\n",
         ""},
        {{"config"}, 2, "", "ERROR: No options were specified. The subcommand requires options to be used.\n"},
        {{"config", "-g", "cfgLanNetworking", "cfgNicIpAddress"},
         2,
         "",
         "ERROR: Invalid syntax. The -g option requires -o to also be specified.\n"},
        {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress"},
         2,
         "",
         "ERROR: Invalid syntax. An object value must be specified.\n"},
        {{"config", "-g", "cfgLanNetworking", "-f", "x"},
         2,
         "",
         "ERROR: Invalid syntax. The -g option is only valid with -o, -i, and -c.\n"},
        {{"config", "-f", "x", "-o", "y"},
         2,
         "",
         "ERROR: Invalid syntax. The -f option is only valid with -p and -c.\n"},
        {{"config", "-c"}, 2, "", "ERROR: Invalid syntax. The -c option is only valid with -f or -g.\n"},
        {{"config", "-p"}, 2, "", "ERROR: Invalid syntax. The -p option is only valid with -f.\n"},
        {{"config", "-i", "2"}, 2, "", "ERROR: Invalid syntax. The -i option is only valid with -g and -o.\n"},
        {{"config", "-o", "x"}, 2, "", ""},
        {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicMacAddress", "1"},
         2,
         "",
         "ERROR: The specified object is READ ONLY and cannot be modified.\n"},
        // Every mapped object is addressable.
        {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicGateway", "1.2.3.4"},
         0,
         "Object value modified successfully\n",
         ""},
        {{"config", "-g", "cfgNoSuch", "-o", "x", "1"}, 4, "", "ERROR: Invalid group name specified.\n"},
        {{"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "-i", "2", "1.2.3.4"},
         2,
         "",
         "ERROR: The specified group is not indexed and does not support -i.\n"},
    };
    for (const Case &c : cases) {
        std::string joined;
        for (const std::string &a : c.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        EXPECT_EQ(Run(ToskelConfig, c.args), c.rc);
        EXPECT_EQ(out_, c.out);
        EXPECT_EQ(err_, c.err);
    }
    EXPECT_EQ(model_.Get("OEM_ZORV_NIC", "IpAddress"), "10.1.2.4");

    // With DHCP on the address is refused and nothing is written.
    model_.Set("OEM_ZORV_NIC", "DhcpEnabled", "1");
    // Forgets the successful writes of the loop, so that the empty list below speaks for this one
    // command.
    model_.sets.clear();
    EXPECT_EQ(Run(ToskelConfig, {"config", "-g", "cfgLanNetworking", "-o", "cfgNicIpAddress", "10.9.9.9"}), 12);
    EXPECT_EQ(err_, "ERROR: The requested object is not allowed to be configured if DHCP \nis enabled.\n");
    EXPECT_TRUE(model_.sets.empty());

    // Without the write right nothing is tried.
    ctx_.rights = AUTH_RIGHT_READ;
    // DHCP is still on from the step before; code 9 instead of 12 shows that the missing right is
    // what stops the command.
    EXPECT_EQ(Run(ToskelConfig, {"config", "-g", "cfgLanNetworking", "-o", "cfgNicEnable", "1"}), 9);
    EXPECT_EQ(err_, "ERROR: Insufficient user privileges to perform operation.\n");
}

TEST_F(ConfigTest, ConfigStatusesOfTheSet) {
    // The fixture leaves this property out, so it is defined here with a value before writes to it
    // are refused.
    model_.Define("OEM_ZORV_NIC", "VLanId");
    model_.Set("OEM_ZORV_NIC", "VLanId", "1");
    struct Case {
        // Each status that a set can return, with the exit code and message it must become.
        // CIM_STATUS_ALREADY_REPORTED gives 1000 and no text, so that a failure already explained
        // to the user is not explained twice.
        CIM_STATUS status;
        int rc;
        const char *err;
    } cases[] = {
        {CIM_STATUS_INVALID_PARAMETER, 2, "ERROR: The specified object value is not valid.\n"},
        {CIM_STATUS_ACCESS_DENIED, 9, "ERROR: Insufficient user privileges to perform operation.\n"},
        {CIM_STATUS_ALREADY_EXISTS, 14,
         "ERROR: Another object exists with the specified value. Duplicate values are\nnot allowed for the requested "
         "object.\n"},
        {CIM_STATUS_NOT_FOUND, 8, "ERROR: The specified object is not recognized by Pelmo.\n"},
        {CIM_STATUS_VMEDIA_LOCK_FAILED, 18,
         "ERROR: Resource currently in use by another process. Please retry again later.\n"},
        {CIM_STATUS_ALREADY_REPORTED, 1000, ""},
        {CIM_STATUS_FAILED, 1,
         "ERROR: Failed to set the object value. \nPossible reason may be that Local Configuration using TOSKEL is "
         "disabled.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Overwrites the status of the previous round, so one key serves the whole loop.
        model_.setStatus["OEM_ZORV_NIC|VLanId"] = c.status;
        EXPECT_EQ(Run(ToskelConfig, {"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "5"}), c.rc);
        EXPECT_EQ(err_, c.err);
        // No success line may appear when the set was refused, whatever the status.
        EXPECT_EQ(out_, "");
    }
    // A negative value reaches the set as it was written.
    model_.setStatus.clear();
    EXPECT_EQ(Run(ToskelConfig, {"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-5"}), 0);
    // The leading dash must not make the value look like an option; the set receives "-5"
    // unchanged.
    EXPECT_EQ(model_.sets.back(), "OEM_ZORV_NIC|VLanId=-5");
    // A refused validation ends the command without claiming the value valid.
    model_.validateStatus["OEM_ZORV_NIC|VLanId"] = CIM_STATUS_INVALID_PARAMETER;
    // Earlier writes of this test, refused ones included, are still in the list, so the size is
    // compared instead of testing for empty.
    size_t before = model_.sets.size();
    // The same status gives code 5 when validation returns it and code 2 when the set itself does,
    // as in the table above.
    EXPECT_EQ(Run(ToskelConfig, {"config", "-g", "cfgLanNetworking", "-o", "cfgNicVLanID", "-c", "9999"}), 5);
    EXPECT_EQ(out_.find("Object value is valid"), std::string::npos);
    EXPECT_EQ(model_.sets.size(), before);
}

TEST_F(ConfigTest, FileRoundTripAndEditedFiles) {
    model_.missingClass = CIM_STATUS_ACCESS_DENIED;
    DefineUsers({{1, "root"}, {2, "alice"}});
    std::string file = Path("out.ini");
    model_.Set("OEM_ZORV_NIC", "DhcpEnabled", "1"); // the address objects are refused, unchanged
    // One file of the two groups the fixture models.
    std::string users = Path("users.ini");
    ASSERT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", file, "-g", "cfgLanNetworking"}), 0);
    ASSERT_EQ(Run(ToskelGetconfig, {"getconfig", "-f", users, "-g", "cfgUserAdmin"}), 0);
    // Each export ends its sections with a blank line, so the two texts can simply be joined into
    // one valid file.
    WriteFile(file, ReadFile(file) + ReadFile(users));

    // The unedited export re-applies cleanly; the refusals are reported.
    model_.sets.clear();
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", file}), 0);
    EXPECT_NE(out_.find("QEL configuration from file completed successfully\n"), std::string::npos) << out_;
    EXPECT_NE(err_.find("Object cfgNicIpAddress in section [cfgLanNetworking] was not configured: The requested "
                        "object is not allowed to be configured if DHCP \nis enabled."),
              std::string::npos)
        << err_;
    // Read-only lines and user 1 are left alone; user 2 is written in its slot.
    for (const std::string &s : model_.sets) {
        EXPECT_EQ(s.find("MacAddress"), std::string::npos) << s;
        // The bar after the 1 matters: without it the paths of users 10 to 16 would match as well.
        EXPECT_EQ(s.find("UserID=1|"), std::string::npos) << s;
    }
    // Written although the name is unchanged, and in slot 2, so the index was taken from the
    // commented line of the export.
    EXPECT_NE(std::find(model_.sets.begin(), model_.sets.end(), "OEM_ZORV_User.UserID=2|UserName=alice"),
              model_.sets.end());

    // An edit that a dependency refuses fails the run without the success line.
    std::string text = ReadFile(file);
    std::string edited = text;
    // The counts are the lengths of the texts being replaced: 15 for the name, 1 for the equals
    // sign and 13 for the address make 29. Changing a search text means changing its count.
    edited.replace(edited.find("cfgNicIpAddress=192.168.0.120"), 29, "cfgNicIpAddress=10.1.2.3");
    edited.replace(edited.find("cfgNicVLanPriority=1"), 20, "cfgNicVLanPriority=2");
    WriteFile(Path("edited.ini"), edited);
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", Path("edited.ini")}), 12);
    EXPECT_EQ(out_.find("completed successfully"), std::string::npos);
    // A refused line does not stop the run and does not undo the others: the address stays while
    // the priority from the same section becomes 2.
    EXPECT_EQ(model_.Get("OEM_ZORV_NIC", "IpAddress"), "192.168.0.120");
    EXPECT_EQ(model_.Get("OEM_ZORV_NIC", "VLanPriority"), "2"); // the other change is applied

    // Every section is validated before any is applied.
    model_.Set("OEM_ZORV_NIC", "DhcpEnabled", "0");
    // Back to the value before the edit, so the file again holds a change that would have to be
    // written.
    model_.Set("OEM_ZORV_NIC", "VLanPriority", "1");
    // The refusal sits in the second section. The first one is valid and could be written, so an
    // empty list of sets shows that validation of the whole file comes first.
    model_.validateStatus["OEM_ZORV_User|UserName"] = CIM_STATUS_INVALID_PARAMETER;
    model_.sets.clear();
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", Path("edited.ini")}), 5);
    EXPECT_TRUE(model_.sets.empty());
    // The search text stops before the line number, so the expected message does not depend on how
    // many lines the export writes.
    EXPECT_NE(err_.find("Invalid value in config file. \nGroup: cfgUserAdmin, Object: cfgUserAdminUserName, "
                        "Value: \"alice\", Line ["),
              std::string::npos)
        << err_;
    model_.validateStatus.clear();

    // -c validates only.
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", Path("edited.ini"), "-c"}), 0);
    EXPECT_NE(out_.find("QEL configuration file is valid\n"), std::string::npos);
    // The list was cleared before the refused run, so this covers both that run and the check-only
    // one.
    EXPECT_TRUE(model_.sets.empty());

    // A missing file.
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", Path("missing.ini")}), 17);
    EXPECT_EQ(err_, "ERROR: Unable to open file.\n");
}

TEST_F(ConfigTest, IndexedSectionWithoutKeyOrFreeSlot) {
    std::map<int, std::string> all;
    // Fills all 16 slots, so a key not among them has nowhere to go.
    for (int i = 1; i <= 16; ++i) {
        all[i] = "u" + std::to_string(i);
    }
    DefineUsers(all);
    WriteFile(Path("full.ini"), "[cfgUserAdmin]\ncfgUserAdminIndex=40\ncfgUserAdminUserName=new\n\n");
    // Key 40 matches none of the used slots and none is free, so the section cannot be placed and
    // the run ends with 13.
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", Path("full.ini")}), 13);
    EXPECT_NE(err_.find("No indexes are available to configure additional groups."), std::string::npos);
    WriteFile(Path("nokey.ini"), "[cfgUserAdmin]\ncfgUserAdminUserName=new\n\n");
    // With no index line there is no key to look for, which is an error of the file and not a full
    // table. The message goes to standard output and gives the line of the section header, here 1.
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", Path("nokey.ini")}), 1);
    EXPECT_NE(out_.find("Object UserID in cfgUserAdmin group must be specified. Line: [1]"), std::string::npos) << out_;
    // Covers both files: neither left a partly configured user behind.
    EXPECT_TRUE(model_.sets.empty());
}

TEST_F(ConfigTest, RefusedSecretIsNotShown) {
    DefineUsers({{1, "root"}});
    // Forces the refusal by class, so it applies to the password of slot 2, although that slot is
    // free before the run.
    model_.validateStatus["OEM_ZORV_User|Password"] = CIM_STATUS_INVALID_PARAMETER;
    WriteFile(Path("pw.ini"), "[cfgUserAdmin]\ncfgUserAdminIndex=2\ncfgUserAdminPassword=Tz9-secret\n\n");
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", Path("pw.ini")}), 5);
    // The message still names the object and its line, the third of the file, so the entry can be
    // found without showing the value.
    EXPECT_NE(err_.find("Object: cfgUserAdminPassword, Value: \"********\", Line [3]"), std::string::npos) << err_;
    // Both streams are searched together, since progress text on standard output could give the
    // secret away as well.
    EXPECT_EQ((out_ + err_).find("Tz9-secret"), std::string::npos);
}

TEST_F(ConfigTest, RemovingSecretsFromAFile) {
    // Gives the second section of the file a write-only object too, so the removal is checked in
    // more than one group.
    model_.Define("OEM_ZORV_IPMILan", "EncryptionKey", {"Write"});
    DefineUsers({{1, "root"}});
    std::string file = Path("secrets.ini");
    // Mixes two lines to be removed, one per section, with lines that merely look like them: the
    // masked export line, a commented-out password, and a setting whose trailing comment contains
    // the word Password. Those must survive unchanged.
    const std::string text = "[cfgUserAdmin]\n"
                             "# cfgUserAdminIndex=2\n"
                             "cfgUserAdminUserName=bob\n"
                             "cfgUserAdminPassword=hunter2\n"
                             "# cfgUserAdminPassword=******** (Write-Only)\n"
                             "; cfgUserAdminPassword=commented\n"
                             "cfgUserAdminEnable=1 ; Password kept in a comment\n"
                             "\n"
                             "[cfgIpmiLan]\n"
                             "cfgIpmiEncryptionKey=00112233\n"
                             "\n";
    WriteFile(file, text);
    // A mode unlike the usual default, so that a rewrite which lost the file's permissions would
    // show below.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // -c writes nothing to the controller but still removes the secrets.
    EXPECT_EQ(Run(ToskelConfig, {"config", "-f", file, "-c", "-p"}), 0);
    // The secret lines disappear whole, including their line ends, while blank lines and section
    // headers stay, even where a section is left empty.
    EXPECT_EQ(ReadFile(file), "[cfgUserAdmin]\n"
                              "# cfgUserAdminIndex=2\n"
                              "cfgUserAdminUserName=bob\n"
                              "# cfgUserAdminPassword=******** (Write-Only)\n"
                              "; cfgUserAdminPassword=commented\n"
                              "cfgUserAdminEnable=1 ; Password kept in a comment\n"
                              "\n"
                              "[cfgIpmiLan]\n"
                              "\n");
    // Written with `struct` because the function stat has the same name and would hide the type.
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode carries along with the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    const qeltest::RunResult ls = qeltest::RunProgram({"/bin/ls", "-A", dir_}, {});
    ASSERT_EQ(ls.exitCode, 0) << ls.err;
    const std::string listing = ls.out;
    // Compared whole: a single name means that the rewritten content ended up under the original
    // name with nothing beside it.
    EXPECT_EQ(listing, "secrets.ini\n");

    // Nothing to remove: the file stays as it is.
    EXPECT_EQ(ToskelConfigRemovePasswordsFromFile(file.c_str()), 0);
    // The same code 17 that config gives for a missing file; a null name is a usage error and
    // gives 2.
    EXPECT_EQ(ToskelConfigRemovePasswordsFromFile(Path("missing").c_str()), 17);
    EXPECT_EQ(ToskelConfigRemovePasswordsFromFile(nullptr), 2);
}

} // namespace
