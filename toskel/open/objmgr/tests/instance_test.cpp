/* Instance buffers, instance lists and name lists in caller memory. */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objmgr_provider.h"

namespace {

struct alignas(16) Buffer {
    char bytes[1024];
};

TEST(InstanceBufferTest, InitRefusesTooSmallBuffers) {
    Buffer b{};
    EXPECT_EQ(ObjMgrInitInstance(nullptr, 1024), nullptr);
    EXPECT_EQ(ObjMgrInitInstance(b.bytes, sizeof(InstanceBuffer) - 1), nullptr);

    InstanceBuffer *inst = ObjMgrInitInstance(b.bytes, sizeof(InstanceBuffer));
    ASSERT_EQ(static_cast<void *>(inst), static_cast<void *>(b.bytes));
    EXPECT_EQ(inst->magic, INSTANCE_MAGIC);
    EXPECT_STREQ(inst->className, "");
    EXPECT_EQ(ObjMgrInstanceAddProperty(inst, "A", "1"), CIM_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(ObjMgrInstanceSetClass(inst, "C"), CIM_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(inst->count, 0u);
}

TEST(InstanceBufferTest, FillsUntilFullAndKeepsEveryValue) {
    Buffer b;
    std::memset(b.bytes, 0x5a, sizeof(b.bytes));
    InstanceBuffer *inst = ObjMgrInitInstance(b.bytes, sizeof(b.bytes));
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->end, b.bytes + sizeof(b.bytes));
    ASSERT_EQ(ObjMgrInstanceSetClass(inst, "OEM_ZORV_System"), 0u);

    std::vector<std::pair<std::string, std::string>> added;
    CIM_STATUS st = 0;
    for (int i = 0; i < 200 && st == 0; ++i) {
        std::string name = "Prop" + std::to_string(i);
        std::string value(static_cast<size_t>(i % 7), static_cast<char>('a' + i % 26));
        st = ObjMgrInstanceAddProperty(inst, name.c_str(), value.c_str());
        if (st == 0) {
            added.emplace_back(name, value);
        }
    }
    EXPECT_EQ(st, CIM_STATUS_BUFFER_TOO_SMALL);
    ASSERT_GT(added.size(), 5u);
    EXPECT_EQ(inst->count, added.size());
    EXPECT_LT(inst->freePtr, inst->end) << "at least one byte stays free";
    EXPECT_STREQ(inst->className, "OEM_ZORV_System");
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_STREQ(inst->entries[i]->name, added[i].first.c_str()) << "entries keep the order of adding";
        EXPECT_STREQ(InstanceGetPropertyValue(inst, added[i].first.c_str()), added[i].second.c_str());
    }
    /* A smaller property may still fit where a larger one did not; nothing past the end is written. */
    for (const char *v : {"", "x"}) {
        ObjMgrInstanceAddProperty(inst, "Z", v);
    }
    EXPECT_LT(inst->freePtr, inst->end);
}

TEST(InstanceBufferTest, LookupIsExactAndFirstMatchWins) {
    Buffer b{};
    InstanceBuffer *inst = ObjMgrInitInstance(b.bytes, sizeof(b.bytes));
    ASSERT_EQ(ObjMgrInstanceAddProperty(inst, "Name", "one"), 0u);
    ASSERT_EQ(ObjMgrInstanceAddProperty(inst, "Enable", "1"), 0u);
    ASSERT_EQ(ObjMgrInstanceAddProperty(inst, "Name", "two"), 0u);
    ASSERT_EQ(ObjMgrInstanceAddProperty(inst, "Port", ""), 0u);

    EXPECT_EQ(inst->count, 4u);
    EXPECT_STREQ(InstanceGetPropertyValue(inst, "Name"), "one");
    EXPECT_STREQ(InstanceGetPropertyValue(inst, "Enable"), "1");
    EXPECT_STREQ(InstanceGetPropertyValue(inst, "Port"), "");
    EXPECT_EQ(InstanceGetPropertyValue(inst, "name"), nullptr);
    EXPECT_EQ(InstanceGetPropertyValue(inst, "Nam"), nullptr);
    EXPECT_EQ(InstanceGetPropertyValue(inst, nullptr), nullptr);
    EXPECT_EQ(InstanceGetPropertyValue(nullptr, "Name"), nullptr);

    EXPECT_EQ(ObjMgrInstanceAddProperty(inst, nullptr, "v"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrInstanceAddProperty(inst, "N", nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrInstanceSetClass(inst, "Late"), CIM_STATUS_INVALID_PARAMETER)
        << "the class name goes into a fresh buffer only";
    EXPECT_EQ(ObjMgrInstanceSetClass(inst, ""), CIM_STATUS_INVALID_PARAMETER);

    inst->magic = 0;
    EXPECT_EQ(InstanceGetPropertyValue(inst, "Name"), nullptr);
    EXPECT_EQ(ObjMgrInstanceAddProperty(inst, "A", "1"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrInstanceSetClass(inst, "C"), CIM_STATUS_INVALID_PARAMETER);
}

TEST(InstanceBufferTest, UnalignedCallerBufferIsUsedFromItsFirstAlignedByte) {
    Buffer b{};
    char *start = b.bytes + 3;
    InstanceBuffer *inst = ObjMgrInitInstance(start, 500);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inst) % alignof(InstanceBuffer), 0u);
    EXPECT_EQ(inst->end, start + 500);
    ASSERT_EQ(ObjMgrInstanceSetClass(inst, "C"), 0u);
    ASSERT_EQ(ObjMgrInstanceAddProperty(inst, "A", "1"), 0u);
    ASSERT_EQ(ObjMgrInstanceAddProperty(inst, "B", "22"), 0u);
    EXPECT_STREQ(InstanceGetPropertyValue(inst, "B"), "22");
    EXPECT_EQ(ObjMgrInitInstance(b.bytes + 1, sizeof(InstanceBuffer)), nullptr)
        << "after aligning, the header no longer fits";
}

/* Builds an instance at the list's next position with the given properties and adds it. */
CIM_STATUS AddInstance(InstanceList *list, const char *cls,
                       const std::vector<std::pair<const char *, const char *>> &props) {
    InstanceBuffer *inst = ObjMgrInitInstance(list->next, list->bytesLeft);
    if (inst == nullptr) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }
    CIM_STATUS st = ObjMgrInstanceSetClass(inst, cls);
    for (const auto &p : props) {
        if (st == 0) {
            st = ObjMgrInstanceAddProperty(inst, p.first, p.second);
        }
    }
    return st == 0 ? ObjMgrInstanceListAdd(list, inst) : st;
}

TEST(InstanceListTest, InstancesStayIntactWhenMoreAreAdded) {
    Buffer b{};
    EXPECT_EQ(ObjMgrInitInstanceList(b.bytes, sizeof(InstanceList) - 1), nullptr);
    InstanceList *list = ObjMgrInitInstanceList(b.bytes, sizeof(b.bytes));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0u);
    EXPECT_EQ(list->bytesLeft, sizeof(b.bytes) - sizeof(InstanceList));

    ASSERT_EQ(AddInstance(list, "OEM_TEST_User", {{"Index", "1"}, {"Name", "root"}}), 0u);
    ASSERT_EQ(AddInstance(list, "OEM_TEST_User", {{"Index", "2"}, {"Name", "operator"}}), 0u);
    ASSERT_EQ(AddInstance(list, "OEM_TEST_User", {{"Index", "3"}}), 0u);

    ASSERT_EQ(list->count, 3u);
    const char *names[] = {"root", "operator", nullptr};
    for (uint32_t k = 0; k < list->count; ++k) {
        InstanceBuffer *inst = list->instances[k];
        EXPECT_EQ(inst->magic, INSTANCE_MAGIC);
        EXPECT_STREQ(inst->className, "OEM_TEST_User");
        EXPECT_STREQ(InstanceGetPropertyValue(inst, "Index"), std::to_string(k + 1).c_str());
        if (names[k] != nullptr) {
            EXPECT_STREQ(InstanceGetPropertyValue(inst, "Name"), names[k]);
        }
        EXPECT_GE(reinterpret_cast<char *>(inst), reinterpret_cast<char *>(list->instances + list->count));
        EXPECT_EQ(ObjMgrInstanceAddProperty(inst, "More", "x"), CIM_STATUS_BUFFER_TOO_SMALL)
            << "a listed instance may not grow into the next one";
    }
    EXPECT_EQ(list->bytesLeft, static_cast<uint32_t>(list->end - list->next));
}

TEST(InstanceListTest, RefusesForeignInstancesAndRunsOutOfRoom) {
    Buffer b{}, other{};
    InstanceList *list = ObjMgrInitInstanceList(b.bytes, sizeof(b.bytes));
    InstanceBuffer *foreign = ObjMgrInitInstance(other.bytes, sizeof(other.bytes));
    EXPECT_EQ(ObjMgrInstanceListAdd(list, foreign), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrInstanceListAdd(list, nullptr), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(ObjMgrInstanceListAdd(nullptr, foreign), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(list->count, 0u);

    int added = 0;
    CIM_STATUS st = 0;
    while (st == 0 && added < 100) {
        st = AddInstance(list, "C", {{"Index", "1"}});
        if (st == 0) {
            ++added;
        }
    }
    EXPECT_EQ(st, CIM_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(list->count, static_cast<uint32_t>(added));
    EXPECT_GT(added, 3);
    for (uint32_t k = 0; k < list->count; ++k) {
        EXPECT_STREQ(InstanceGetPropertyValue(list->instances[k], "Index"), "1");
    }
}

TEST(NameListTest, InitPreparesAnEmptyList) {
    Buffer b;
    std::memset(b.bytes, 0x7f, sizeof(b.bytes));
    EXPECT_EQ(ObjMgrInitNameList(b.bytes, sizeof(NameList) - 1), nullptr);
    NameList *names = ObjMgrInitNameList(b.bytes, 64);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->count, 0u);
    EXPECT_EQ(names->magic, INSTANCE_LIST_MAGIC);
    EXPECT_EQ(names->end, b.bytes + 64);
    EXPECT_EQ(reinterpret_cast<char *>(names->items), b.bytes + sizeof(NameList));
    EXPECT_EQ(b.bytes[63], 0) << "the whole buffer is cleared";
    EXPECT_EQ(b.bytes[64], 0x7f) << "nothing past the size is touched";
}

} // namespace
