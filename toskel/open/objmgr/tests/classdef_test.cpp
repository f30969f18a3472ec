/* Class definitions, properties, qualifiers and provider registration. */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objmgr_provider.h"
#include "objmgr_test_support.h"

namespace {

using objmgr_test::ObjectModelTest;

// Only a pointer to the rows is passed, with no length, so the row with a null name ends the
// table. The two rows before it are the two qualifiers counted on the class later.
const QualifierRow kClassQualifiers[] = {
    {"Description", 0, "A widget", 0, 1},
    {"Version", 0, "1.0", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};
// Only Name refers to this table, so asking for MaxLen through Port must come back null.
const QualifierRow kNameQualifiers[] = {
    {"MaxLen", 0, "16", 0, 0},
    {"Key", 0, "", 0, 0},
    {nullptr, 0, nullptr, 0, 0},
};
// The row order matters, since the tests compare the property list with Name, Port in that
// sequence. A null qualifier table, as for Port, is accepted, while the class itself must have at
// least one qualifier row.
const ClassPropertyRow kProperties[] = {
    {"Name", "", PROPERTY_TYPE_STRING, kNameQualifiers},
    {"Port", "0", PROPERTY_TYPE_UINT16, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// An unknown class gives an empty vector, the same as a class without properties, so a test that
// must tell them apart has to check ObjMgrFindClass itself. The names are copied into strings and
// do not depend on the records afterwards.
std::vector<std::string> PropertyNames(const char *className) {
    std::vector<std::string> names;
    ClassRecord *c = ObjMgrFindClass(className);
    for (ListLink *l = c != nullptr ? c->properties : nullptr; l != nullptr; l = l->next) {
        names.push_back(static_cast<PropertyRecord *>(l->object)->name);
    }
    return names;
}

// A null head counts as an empty list and gives 0.
size_t CountLinks(const ListLink *l) {
    size_t n = 0;
    for (; l != nullptr; l = l->next) {
        ++n;
    }
    return n;
}

// Several tests create a class named "C" and expect success, while a second create of an existing
// name is refused. The base fixture must therefore give each test an object model without classes.
class ClassDefTest : public ObjectModelTest {};

TEST_F(ClassDefTest, DefinesClassFromTablesInOrder) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    // The class is made through the interface table but checked through the direct functions,
    // which shows that both work on the same object model.
    ASSERT_EQ(pi->ObjMgrCreateClass("OEM_TEST_Widget", nullptr), 0u);
    ASSERT_EQ(pi->ObjMgrDefineClass("OEM_TEST_Widget", kClassQualifiers, kProperties), 0u);

    EXPECT_EQ(PropertyNames("OEM_TEST_Widget"), (std::vector<std::string>{"Name", "Port"}));
    ClassRecord *c = ObjMgrFindClass("OEM_TEST_Widget");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(CountLinks(c->qualifiers), 2u);
    PropertyRecord *port = ObjMgrFindClassProperty("OEM_TEST_Widget", "Port");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->type, PROPERTY_TYPE_UINT16);

    QualifierRecord *maxLen = ObjMgrGetQualifier("OEM_TEST_Widget", "Name", "MaxLen");
    ASSERT_NE(maxLen, nullptr);
    EXPECT_STREQ(maxLen->value, "16");
    // Qualifier names are compared with their case, so "maxlen" does not find "MaxLen". The same
    // holds for property names, as the lookup of "port" shows.
    EXPECT_EQ(ObjMgrGetQualifier("OEM_TEST_Widget", "Name", "maxlen"), nullptr);
    EXPECT_EQ(ObjMgrGetQualifier("OEM_TEST_Widget", "Port", "MaxLen"), nullptr);
    EXPECT_EQ(ObjMgrGetQualifier("OEM_TEST_Widget", "Nope", "MaxLen"), nullptr);
    EXPECT_EQ(ObjMgrGetQualifier(nullptr, "Name", "MaxLen"), nullptr);
    EXPECT_EQ(ObjMgrFindClassProperty("OEM_TEST_Widget", "port"), nullptr);
}

TEST_F(ClassDefTest, CreateClassRefusals) {
    ASSERT_EQ(ObjMgrCreateClass("Parent", nullptr), 0u);
    ASSERT_EQ(ObjMgrDefineClass("Parent", kClassQualifiers, kProperties), 0u);

    // The parent argument is null again here, so the duplicate name alone causes the refusal.
    EXPECT_EQ(ObjMgrCreateClass("Parent", nullptr), CIM_STATUS_ALREADY_EXISTS);
    EXPECT_EQ(PropertyNames("Parent").size(), 2u) << "an existing class must stay unchanged";
    EXPECT_EQ(ObjMgrCreateClass(nullptr, nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrCreateClass("Child", "Missing"), CIM_STATUS_FAILED);
    // No class with this 64-character name exists either, yet the status differs from the one for
    // "Missing". An overlong parent name is thus reported as a bad parameter and not as a parent
    // that was not found.
    EXPECT_EQ(ObjMgrCreateClass("Child", std::string(64, 'P').c_str()), CIM_STATUS_INVALID_PARAMETER);
    // Both refused creates must leave no record, otherwise the valid create of "Child" below would
    // report a duplicate.
    EXPECT_EQ(ObjMgrFindClass("Child"), nullptr);

    ASSERT_EQ(ObjMgrCreateClass("Child", "Parent"), 0u);
    // The parent link is the address of the parent's own record, not a copy of it.
    EXPECT_EQ(ObjMgrFindClass("Child")->parent, ObjMgrFindClass("Parent"));
}

TEST_F(ClassDefTest, DefineClassRefusesBadTablesAndKeepsPartialDefinition) {
    // A table with nothing but its end row counts as empty and is refused just like a null
    // pointer.
    const QualifierRow emptyQualifiers[] = {{nullptr, 0, nullptr, 0, 0}};
    ASSERT_EQ(ObjMgrCreateClass("C", nullptr), 0u);
    EXPECT_EQ(ObjMgrDefineClass("C", emptyQualifiers, kProperties), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrDefineClass("C", nullptr, kProperties), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrDefineClass("C", kClassQualifiers, nullptr), CIM_STATUS_INVALID_PARAMETER);
    // The property table was valid in the first two calls, so an empty list shows that the
    // qualifier table is judged before any property is added.
    EXPECT_TRUE(PropertyNames("C").empty());

    // A property qualifier value may have 511 characters, so 512 is the shortest one that is
    // refused.
    const std::string tooLong(512, 'v');
    const QualifierRow badQualifiers[] = {{"ValueMap", 0, tooLong.c_str(), 0, 0}, {nullptr, 0, nullptr, 0, 0}};
    const ClassPropertyRow props[] = {
        {"First", "", PROPERTY_TYPE_STRING, nullptr},
        {"Second", "", PROPERTY_TYPE_STRING, badQualifiers},
        {"Third", "", PROPERTY_TYPE_STRING, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
    EXPECT_EQ(ObjMgrDefineClass("C", kClassQualifiers, props), CIM_STATUS_INVALID_PARAMETER);
    // Second is added before its qualifiers, so it stays when its ValueMap value is refused. Work
    // stops there, Third is not reached, and nothing is rolled back. A caller that gets an error
    // must expect a partly defined class.
    EXPECT_EQ(PropertyNames("C"), (std::vector<std::string>{"First", "Second"}));
}

TEST_F(ClassDefTest, NameAndValueLengthLimits) {
    ASSERT_EQ(ObjMgrCreateClass("C", nullptr), 0u);
    const std::string n63(63, 'n'), n64(64, 'n');
    struct Case {
        const char *what;
        CIM_STATUS got;
        CIM_STATUS want;
    };
    // P has to exist before the table below is built, because the property qualifier rows attach
    // to it.
    ASSERT_EQ(ObjMgrAddProperty("C", "P", PROPERTY_TYPE_STRING), 0u);
    // The calls run while this array is initialised, from top to bottom, and the loop afterwards
    // only compares results. The order counts: "member 63" finds its name only because the first
    // row added that property. The limits differ by kind: 63 characters for a name, 1024 for a
    // class qualifier value and 511 for a property qualifier value.
    const Case cases[] = {
        {"property name 63", ObjMgrAddProperty("C", n63.c_str(), 0), 0},
        {"property name 64", ObjMgrAddProperty("C", n64.c_str(), 0), CIM_STATUS_INVALID_PARAMETER},
        {"property of missing class", ObjMgrAddProperty("Missing", "P", 0), CIM_STATUS_NO_PROVIDER},
        {"property NULL name", ObjMgrAddProperty("C", nullptr, 0), CIM_STATUS_INVALID_PARAMETER},
        {"class qualifier 1024", ObjMgrAddClassQualifier("C", "Q", 0, std::string(1024, 'v').c_str(), 0, 0), 0},
        {"class qualifier 1025", ObjMgrAddClassQualifier("C", "Q", 0, std::string(1025, 'v').c_str(), 0, 0),
         CIM_STATUS_INVALID_PARAMETER},
        {"class qualifier name 64", ObjMgrAddClassQualifier("C", n64.c_str(), 0, "v", 0, 0),
         CIM_STATUS_INVALID_PARAMETER},
        {"class qualifier missing class", ObjMgrAddClassQualifier("Missing", "Q", 0, "v", 0, 0),
         CIM_STATUS_NO_PROVIDER},
        {"property qualifier 511", ObjMgrAddPropertyQualifier("C", "P", "Q", 0, std::string(511, 'v').c_str(), 0, 0),
         0},
        {"property qualifier 512", ObjMgrAddPropertyQualifier("C", "P", "Q", 0, std::string(512, 'v').c_str(), 0, 0),
         CIM_STATUS_INVALID_PARAMETER},
        {"property qualifier missing property", ObjMgrAddPropertyQualifier("C", "Nope", "Q", 0, "v", 0, 0),
         CIM_STATUS_INVALID_PARAMETER},
        {"property qualifier NULL value", ObjMgrAddPropertyQualifier("C", "P", "Q", 0, nullptr, 0, 0),
         CIM_STATUS_INVALID_PARAMETER},
        {"member 63", ObjMgrCheckClassMember("C", n63.c_str()), 0},
        {"member 64", ObjMgrCheckClassMember("C", n64.c_str()), CIM_STATUS_NO_PROVIDER},
        {"member of missing class", ObjMgrCheckClassMember("Missing", "P"), CIM_STATUS_NO_PROVIDER},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.what;
    }
}

TEST_F(ClassDefTest, ProviderRegistration) {
    // Value initialisation sets the callbacks to null, so registration is shown to accept a record
    // that has capabilities but no operations.
    ProviderRecord rec{};
    rec.capabilities = PROVIDER_CAPABILITIES;
    EXPECT_EQ(ObjMgrRegisterProvider("Never", &rec), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(ObjMgrRegisterProvider("", &rec), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(ObjMgrRegisterProvider(nullptr, &rec), CIM_STATUS_NO_PROVIDER);
    // The length is reported ahead of the missing class: 64 characters give a bad parameter, while
    // the short unknown name above gives no provider.
    EXPECT_EQ(ObjMgrRegisterProvider(std::string(64, 'c').c_str(), &rec), CIM_STATUS_INVALID_PARAMETER);

    ASSERT_EQ(ObjMgrCreateClass("C", nullptr), 0u);
    EXPECT_EQ(ObjMgrRegisterProvider("C", nullptr), CIM_STATUS_FAILED);
    // A wrong name is put in on purpose, so that the later check can tell an overwritten className
    // from one that was merely kept.
    std::snprintf(rec.className, sizeof(rec.className), "something else");
    ASSERT_EQ(ObjMgrRegisterProvider("C", &rec), 0u);
    EXPECT_EQ(ObjMgrRegisterProvider("C", &rec), CIM_STATUS_PROVIDER_ALREADY_REGISTERED);

    ASSERT_NE(pObjMgr->providers, nullptr);
    auto *stored = static_cast<ProviderRecord *>(pObjMgr->providers->object);
    EXPECT_STREQ(stored->className, "C") << "the registration writes the class name";
    EXPECT_NE(stored, &rec) << "the record is copied";

    EXPECT_EQ(ObjMgrUnregisterProvider("C"), 0u);
    // The class still exists at this point, so the status says that it has no provider. An empty
    // class name gets a different status.
    EXPECT_EQ(ObjMgrUnregisterProvider("C"), CIM_STATUS_PROVIDER_NOT_REGISTERED);
    EXPECT_EQ(ObjMgrUnregisterProvider(""), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(pObjMgr->providers, nullptr);
    // The local record can be used a second time because the object manager worked on its own
    // copy.
    EXPECT_EQ(ObjMgrRegisterProvider("C", &rec), 0u) << "a class can get a provider again";
}

TEST_F(ClassDefTest, DeletingFirstOrMiddleClassKeepsTheOthers) {
    for (const char *name : {"A", "B", "C", "D"}) {
        ASSERT_EQ(ObjMgrCreateClass(name, nullptr), 0u);
    }
    EXPECT_EQ(ObjMgrDeleteClass("A"), 0u);
    // With A gone, C lies between B and D whichever end new classes are linked at, so this removes
    // a record that has neighbours on both sides.
    EXPECT_EQ(ObjMgrDeleteClass("C"), 0u);
    EXPECT_EQ(ObjMgrFindClass("A"), nullptr);
    EXPECT_EQ(ObjMgrFindClass("C"), nullptr);
    EXPECT_NE(ObjMgrFindClass("B"), nullptr);
    EXPECT_NE(ObjMgrFindClass("D"), nullptr);
    EXPECT_EQ(CountLinks(pObjMgr->classes), 2u);
    // A name that is well formed but unknown gives a different status from an empty or null name.
    EXPECT_EQ(ObjMgrDeleteClass("A"), CIM_STATUS_FAILED);
    EXPECT_EQ(ObjMgrDeleteClass(""), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(ObjMgrDeleteClass(nullptr), CIM_STATUS_NO_PROVIDER);
    EXPECT_EQ(ObjMgrCreateClass("A", nullptr), 0u) << "a deleted class can be created again";
}

TEST_F(ClassDefTest, RecordPoolExhaustionGives503AndLeavesNoHalfRecord) {
    /* Class records (and the qualifier records of the same size) run out at some point. */
    int created = 0;
    CIM_STATUS st = 0;
    // The bound of 5000 only keeps the test finite if the pool never runs out. Normally the first
    // refused create ends the loop.
    for (int i = 0; i < 5000 && st == 0; ++i) {
        st = ObjMgrCreateClass(("K" + std::to_string(i)).c_str(), nullptr);
        if (st == 0) {
            ++created;
        }
    }
    EXPECT_EQ(st, CIM_STATUS_NO_MEMORY);
    // The constant is a guaranteed minimum, so the pool may hold more classes than that.
    EXPECT_GE(created, static_cast<int>(OBJMGR_CLASS_LIMIT));
    // Names count from K0, so the refused one carries the number of successes: after three creates
    // K0 to K2 exist and K3 was refused.
    EXPECT_EQ(ObjMgrFindClass(("K" + std::to_string(created)).c_str()), nullptr);
    EXPECT_EQ(CountLinks(pObjMgr->classes), static_cast<size_t>(created));

    /* A freed record is available again. */
    ASSERT_EQ(ObjMgrDeleteClass("K0"), 0u);
    EXPECT_EQ(ObjMgrCreateClass("Again", nullptr), 0u);
}

TEST_F(ClassDefTest, PropertyPoolHoldsItsLimit) {
    ASSERT_EQ(ObjMgrCreateClass("C", nullptr), 0u);
    int added = 0;
    CIM_STATUS st = 0;
    for (int i = 0; i < 2000 && st == 0; ++i) {
        st = ObjMgrAddProperty("C", ("P" + std::to_string(i)).c_str(), PROPERTY_TYPE_STRING);
        if (st == 0) {
            ++added;
        }
    }
    EXPECT_EQ(st, CIM_STATUS_NO_MEMORY);
    EXPECT_GE(added, static_cast<int>(OBJMGR_PROPERTY_LIMIT));
    // A refused add must not leave a property linked to the class, so the list length has to match
    // the number of successes.
    EXPECT_EQ(PropertyNames("C").size(), static_cast<size_t>(added));
    EXPECT_EQ(ObjMgrFindClassProperty("C", ("P" + std::to_string(added)).c_str()), nullptr);
}

TEST_F(ClassDefTest, NameBlockExhaustionRemovesTheRecordAgain) {
    ASSERT_EQ(ObjMgrCreateClass("C", nullptr), 0u);
    const std::string value(1024, 'v');
    CIM_STATUS st = 0;
    int added = 0;
    for (int i = 0; i < 100 && st == 0; ++i) {
        // The same qualifier name is added over and over. Duplicates are not refused or merged, so
        // each success adds one more record and uses more of the block.
        st = ObjMgrAddClassQualifier("C", "Q", 0, value.c_str(), 0, 0);
        if (st == 0) {
            ++added;
        }
    }
    EXPECT_EQ(st, CIM_STATUS_NO_MEMORY);
    // At most 32 adds may succeed, which is 32 times 1024 or 32768 characters of values. A larger
    // count would mean the block takes more than this test allows for.
    EXPECT_LT(added, 33);
    ClassRecord *c = ObjMgrFindClass("C");
    // The record of the refused add must be unlinked again, otherwise the list would be one longer
    // than the successes.
    EXPECT_EQ(CountLinks(c->qualifiers), static_cast<size_t>(added));
    for (ListLink *l = c->qualifiers; l != nullptr; l = l->next) {
        auto *q = static_cast<QualifierRecord *>(l->object);
        ASSERT_NE(q->name, nullptr);
        ASSERT_NE(q->value, nullptr);
    }
    /* The block is full: even a new class name does not fit, and no class record stays behind. */
    while (ObjMgrAddClassQualifier("C", "Q", 0, "x", 0, 0) == 0) {
    }
    // The count is taken right before the refused create, so a difference could only come from
    // that call.
    size_t classes = CountLinks(pObjMgr->classes);
    EXPECT_EQ(ObjMgrCreateClass("Z", nullptr), CIM_STATUS_NO_MEMORY);
    EXPECT_EQ(CountLinks(pObjMgr->classes), classes);
}

TEST_F(ClassDefTest, ProviderInterfaceTableInSlotOrder) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    ASSERT_NE(pi, nullptr);
    // Both calls return the same table, so there is one shared instance and not a new one for each
    // caller.
    EXPECT_EQ(pi, ObjMgrGetProviderInterface());
    // Each member is compared with the function of the same name. Two slots with the same
    // signature, such as those for unregistering a provider and deleting a class, could be swapped
    // without a compile error, and this is where it would show.
    EXPECT_EQ(pi->ObjMgrRegisterProvider, &ObjMgrRegisterProvider);
    EXPECT_EQ(pi->ObjMgrUnregisterProvider, &ObjMgrUnregisterProvider);
    EXPECT_EQ(pi->ObjMgrCreateClass, &ObjMgrCreateClass);
    EXPECT_EQ(pi->ObjMgrDeleteClass, &ObjMgrDeleteClass);
    EXPECT_EQ(pi->ObjMgrAddProperty, &ObjMgrAddProperty);
    EXPECT_EQ(pi->ObjMgrAddClassQualifier, &ObjMgrAddClassQualifier);
    EXPECT_EQ(pi->ObjMgrAddPropertyQualifier, &ObjMgrAddPropertyQualifier);
    EXPECT_EQ(pi->ObjMgrDefineClass, &ObjMgrDefineClass);
    EXPECT_EQ(pi->ObjMgrCheckClassMember, &ObjMgrCheckClassMember);
    EXPECT_EQ(pi->ObjMgrInitInstance, &ObjMgrInitInstance);
    EXPECT_EQ(pi->ObjMgrInstanceSetClass, &ObjMgrInstanceSetClass);
    EXPECT_EQ(pi->ObjMgrInstanceAddProperty, &ObjMgrInstanceAddProperty);
    EXPECT_EQ(pi->ObjMgrInitInstanceList, &ObjMgrInitInstanceList);
    EXPECT_EQ(pi->ObjMgrInstanceListAdd, &ObjMgrInstanceListAdd);
    EXPECT_EQ(pi->ObjMgrInitNameList, &ObjMgrInitNameList);
    // The reserved slot can be called and answers 0, unlike the reserved slot of the client
    // interface, which answers with a bad parameter status.
    EXPECT_EQ(pi->ObjMgrProviderReserved(), 0u);
}

} // namespace
