// Memory manager, pools, memory blocks, lists and the overlapping copy.
#include "memmgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class CsMemMgr : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(MemMgrInit(), 0u); }
    void TearDown() override { EXPECT_EQ(MemMgrUninit(), 0u); }
};

TEST_F(CsMemMgr, ExactSizeOnlyAndPoolsInOrder) {
    ASSERT_EQ(MemMgrAddPool(8, 2), 0u);
    ASSERT_EQ(MemMgrAddPool(16, 1), 0u);
    ASSERT_EQ(MemMgrAddPool(8, 1), 0u);
    EXPECT_EQ(MemMgrAlloc(12), nullptr); // never served from larger elements

    MemPool *first = pMemMgr->firstPool;
    MemPool *third = first->next->next;
    void *a = MemMgrAlloc(8);
    void *b = MemMgrAlloc(8);
    void *c = MemMgrAlloc(8); // first pool full: the next pool of that size
    EXPECT_NE(MemPoolGetElementByData(first, a), nullptr);
    EXPECT_NE(MemPoolGetElementByData(first, b), nullptr);
    EXPECT_NE(MemPoolGetElementByData(third, c), nullptr);
    EXPECT_EQ(MemMgrAlloc(8), nullptr); // pools never grow
    EXPECT_EQ(first->freeCount, 0u);

    EXPECT_EQ(MemMgrFree(a), 0u);
    EXPECT_EQ(first->freeCount, 1u);
    EXPECT_EQ(MemMgrAlloc(8), a); // the freed element is found again
}

TEST_F(CsMemMgr, ElementsComeBackZeroFilledAndAligned) {
    ASSERT_EQ(MemMgrAddPool(13, 4), 0u);
    std::vector<uint8_t *> taken;
    for (int i = 0; i < 4; ++i) {
        auto *p = static_cast<uint8_t *>(MemMgrAlloc(13));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void *), 0u);
        memset(p, 0xAB, 13);
        taken.push_back(p);
    }
    EXPECT_EQ(MemMgrFree(taken[2]), 0u);
    auto *again = static_cast<uint8_t *>(MemMgrAlloc(13));
    ASSERT_EQ(again, taken[2]);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(again[i], 0);
    }
    EXPECT_EQ(taken[3][0], 0xAB); // neighbours untouched
}

TEST_F(CsMemMgr, FreeRefusesForeignPointers) {
    ASSERT_EQ(MemMgrAddPool(8, 2), 0u);
    auto *p = static_cast<uint8_t *>(MemMgrAlloc(8));
    static const char literal[] = "never handed out";
    EXPECT_EQ(MemMgrFree(literal), 1u);
    EXPECT_EQ(MemMgrFree(nullptr), 1u);
    EXPECT_EQ(MemMgrFree(p + 1), 1u); // inside an element, not its data pointer
    EXPECT_EQ(pMemMgr->firstPool->freeCount, 1u);
}

TEST_F(CsMemMgr, ManagerBookkeeping) {
    EXPECT_EQ(MemMgrInit(), 1u); // a manager exists already
    MemMgr *kept = pMemMgr;
    EXPECT_EQ(MemMgrGetNumAllocatedBytes(), 0u);
    ASSERT_EQ(MemMgrAddPool(32, 10), 0u);
    ASSERT_EQ(MemMgrAddPool(64, 5), 0u);
    EXPECT_EQ(pMemMgr, kept);
    EXPECT_EQ(MemMgrGetNumAllocatedBytes(), pMemMgr->firstPool->totalSize + pMemMgr->firstPool->next->totalSize);
    EXPECT_GE(pMemMgr->firstPool->totalSize, sizeof(MemPool) + 10 * (sizeof(MemElement) + 32));
    EXPECT_EQ(MemMgrAddPool(0, 5), 1u);
    EXPECT_EQ(MemMgrAddPool(5, 0), 1u);
    EXPECT_EQ(MemMgrAllocStatic(), nullptr);
    EXPECT_EQ(MemMgrAddMemoryBlock(100), 0u);
}

TEST(CsMemMgrNone, WithoutManager) {
    ASSERT_EQ(pMemMgr, nullptr);
    EXPECT_EQ(MemMgrAddPool(8, 1), 1u);
    EXPECT_EQ(MemMgrAlloc(8), nullptr);
    EXPECT_EQ(MemMgrFree(&pMemMgr), 1u);
    EXPECT_EQ(MemMgrGetNumAllocatedBytes(), 0u);
    EXPECT_EQ(MemMgrUninit(), 0u);
}

TEST(CsMemPool, MagicAndChain) {
    EXPECT_EQ(MemPoolCreate(0, 3), nullptr);
    EXPECT_EQ(MemPoolCreate(3, 0), nullptr);
    MemPool *pool = MemPoolCreate(24, 3);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->magic, MEMPOOL_MAGIC);
    EXPECT_EQ(pool->freeCount, 3u);
    int count = 0;
    for (MemElement *e = pool->first; e != nullptr; e = e->next, ++count) {
        EXPECT_EQ(e->magic, MEMELEMENT_MAGIC);
        EXPECT_EQ(e->pool, pool);
        EXPECT_EQ(e->size, 24u);
        EXPECT_EQ(e->data, reinterpret_cast<uint8_t *>(e) + (reinterpret_cast<uint8_t *>(pool->first->data) -
                                                             reinterpret_cast<uint8_t *>(pool->first)));
        if (e->next != nullptr) {
            EXPECT_GT(reinterpret_cast<uintptr_t>(e->next), reinterpret_cast<uintptr_t>(e));
        }
    }
    EXPECT_EQ(count, 3);

    MemElement *e = MemPoolGetElement(pool);
    ASSERT_EQ(e, pool->first);
    EXPECT_EQ(e->inUse, 1u);
    EXPECT_EQ(MemPoolGetElementByData(pool, e->data), e);
    EXPECT_EQ(MemPoolGetElementByData(pool, pool->first->next->data), pool->first->next); // free ones too
    EXPECT_EQ(MemPoolGetElementByData(pool, nullptr), nullptr);

    MemElement bogus{};
    EXPECT_EQ(MemPoolFreeElement(&bogus), 2u);
    EXPECT_EQ(MemPoolFreeElement(nullptr), 2u);
    EXPECT_EQ(MemPoolFreeElement(e), 0u);
    EXPECT_EQ(e->inUse, 0u);

    MemPool fake{};
    EXPECT_EQ(MemPoolGetElement(&fake), nullptr);
    EXPECT_EQ(MemPoolGetElementByData(&fake, e->data), nullptr);
    EXPECT_EQ(MemPoolFree(&fake), 2u);
    EXPECT_EQ(MemPoolFree(pool), 0u);
}

TEST(CsMemBlock, BumpAllocation) {
    EXPECT_EQ(MemBlockGet(nullptr, 1), nullptr);
    MemBlock *block = MemBlockInit(10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemBlockGet(block, 0), nullptr);
    auto *a = static_cast<uint8_t *>(MemBlockGet(block, 3));
    auto *b = static_cast<uint8_t *>(MemBlockGet(block, 3));
    EXPECT_EQ(b, a + 3); // no alignment
    EXPECT_EQ(a[0], 0);
    uint8_t *before = block->next;
    EXPECT_EQ(MemBlockGet(block, 5), nullptr); // one byte more than left
    EXPECT_EQ(block->next, before);
    EXPECT_NE(MemBlockGet(block, 4), nullptr); // exactly what is left
    EXPECT_EQ(MemBlockGet(block, 1), nullptr);
    MemBlock fake{};
    EXPECT_EQ(MemBlockGet(&fake, 1), nullptr);
    EXPECT_EQ(MemBlockUninit(&fake), 1u);
    EXPECT_EQ(MemBlockUninit(nullptr), 1u);
    EXPECT_EQ(MemBlockUninit(block), 0u);
}

class CsList : public CsMemMgr {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CsMemMgr::SetUp());
        ASSERT_EQ(MemMgrAddPool(sizeof(ListLink), 8), 0u);
        ASSERT_EQ(MemMgrAddPool(4, 8), 0u);
    }
    int *Add(ListLink **head, int value) {
        auto *object = static_cast<int *>(ListAllocateObject(head, sizeof(int)));
        if (object != nullptr) {
            *object = value;
        }
        return object;
    }
    std::vector<int> Values(ListLink *head) {
        std::vector<int> values;
        for (ListLink *l = ListGetFirst(head); l != nullptr; l = ListGetNext(l)) {
            values.push_back(*static_cast<int *>(l->object));
        }
        return values;
    }
};

TEST_F(CsList, AppendWalkAndFind) {
    ListLink *head = nullptr;
    EXPECT_EQ(ListAllocateObject(&head, 0), nullptr);
    EXPECT_EQ(ListAllocateObject(nullptr, 4), nullptr);
    int *one = Add(&head, 1);
    ASSERT_NE(head, nullptr); // the first object's link becomes the head
    EXPECT_EQ(head->object, one);
    Add(&head, 2);
    int *three = Add(&head, 3);
    EXPECT_EQ(Values(head), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ListGetLast(head)->object, three);
    EXPECT_EQ(ListGetLast(nullptr), nullptr);
    EXPECT_EQ(ListGetNext(nullptr), nullptr);
    EXPECT_EQ(ListGetObjectByData(head, three), ListGetLast(head));
    EXPECT_EQ(ListGetObjectByData(head, nullptr), nullptr);
    int other = 0;
    EXPECT_EQ(ListGetObjectByData(head, &other), nullptr);
    EXPECT_EQ(ListLock(head), 0u);
    EXPECT_EQ(ListUnlock(head), 0u);
}

TEST_F(CsList, ObjectWithoutRoomReturnsTheLink) {
    ListLink *head = nullptr;
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(Add(&head, i), nullptr);
    }
    EXPECT_EQ(pMemMgr->firstPool->freeCount, 0u);
    ASSERT_EQ(MemMgrAddPool(sizeof(ListLink), 1), 0u); // room for a link, none for the object
    EXPECT_EQ(Add(&head, 9), nullptr);
    EXPECT_EQ(pMemMgr->firstPool->next->next->freeCount, 1u);
    EXPECT_EQ(Values(head).size(), 8u);
}

TEST_F(CsList, FreeMiddleHeadAndForeign) {
    ListLink *head = nullptr;
    Add(&head, 1);
    Add(&head, 2);
    Add(&head, 3);
    ListLink *other = nullptr;
    Add(&other, 9);

    EXPECT_EQ(ListFreeObject(head, other), 1u); // a link of another list
    EXPECT_EQ(ListFreeObject(nullptr, head), 1u);
    EXPECT_EQ(ListFreeObject(head, head->next), 0u);
    EXPECT_EQ(Values(head), (std::vector<int>{1, 3}));

    // Removing the head: the caller moves its head first.
    ListLink *oldHead = head;
    head = head->next;
    EXPECT_EQ(ListFreeObject(oldHead, oldHead), 0u);
    EXPECT_EQ(Values(head), (std::vector<int>{3}));

    EXPECT_EQ(ListFreeAll(nullptr), 1u);
    EXPECT_EQ(ListFreeAll(head), 0u);
    EXPECT_EQ(ListFreeAll(other), 0u);
    EXPECT_EQ(pMemMgr->firstPool->freeCount, 8u);
    EXPECT_EQ(pMemMgr->firstPool->next->freeCount, 8u);
}

TEST(CsMoveMemory, OverlapBothWays) {
    uint8_t up[16];
    for (int i = 0; i < 16; ++i) {
        up[i] = static_cast<uint8_t>(i);
    }
    MoveMemory(up + 4, up, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(up[4 + i], i);
    }
    uint8_t down[16];
    for (int i = 0; i < 16; ++i) {
        down[i] = static_cast<uint8_t>(i);
    }
    MoveMemory(down, down + 4, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(down[i], i + 4);
    }
    MoveMemory(nullptr, down, 3);
    MoveMemory(down, nullptr, 3);
    MoveMemory(down, down, 3);
    MoveMemory(down + 1, down, 0);
    EXPECT_EQ(down[0], 4);
}

} // namespace
