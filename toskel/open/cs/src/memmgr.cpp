// Memory manager, element pools, memory blocks and lists of pool objects.
#include "memmgr.h"

#include <cstdlib>
#include <cstring>

MemMgr *pMemMgr = nullptr;

namespace {

constexpr size_t kAlign = alignof(void *) > alignof(uint64_t) ? alignof(void *) : alignof(uint64_t);

constexpr size_t RoundUp(size_t n) {
    return (n + kAlign - 1) / kAlign * kAlign;
}

constexpr size_t kPoolHeader = RoundUp(sizeof(MemPool));
constexpr size_t kElementHeader = RoundUp(sizeof(MemElement));

// Distance between two elements: header and data, rounded up so that every
// element header and its data stay aligned.
size_t Stride(uint32_t size) {
    return RoundUp(kElementHeader + size);
}

} // namespace

extern "C" MemPool *MemPoolCreate(uint32_t size, uint32_t count) {
    if (size == 0 || count == 0) {
        return nullptr;
    }
    unsigned long long total = kPoolHeader + static_cast<unsigned long long>(count) * Stride(size);
    if (total > 0xFFFFFFFFull) {
        return nullptr;
    }
    auto *base = static_cast<uint8_t *>(calloc(1, static_cast<size_t>(total)));
    if (base == nullptr) {
        return nullptr;
    }
    auto *pool = reinterpret_cast<MemPool *>(base);
    pool->magic = MEMPOOL_MAGIC;
    pool->count = count;
    pool->freeCount = count;
    pool->elementSize = size;
    pool->totalSize = static_cast<uint32_t>(total);
    pool->next = nullptr;
    MemElement *previous = nullptr;
    for (uint32_t k = 0; k < count; ++k) {
        auto *element = reinterpret_cast<MemElement *>(base + kPoolHeader + k * Stride(size));
        element->magic = MEMELEMENT_MAGIC;
        element->data = reinterpret_cast<uint8_t *>(element) + kElementHeader;
        element->size = size;
        element->inUse = 0;
        element->pool = pool;
        element->next = nullptr;
        if (previous == nullptr) {
            pool->first = element;
        } else {
            previous->next = element;
        }
        previous = element;
    }
    return pool;
}

extern "C" MemElement *MemPoolGetElement(MemPool *pool) {
    if (pool == nullptr || pool->magic != MEMPOOL_MAGIC) {
        return nullptr;
    }
    for (MemElement *element = pool->first; element != nullptr; element = element->next) {
        if (element->inUse == 0) {
            element->inUse = 1;
            --pool->freeCount;
            return element;
        }
    }
    return nullptr;
}

extern "C" MemElement *MemPoolGetElementByData(MemPool *pool, const void *data) {
    if (pool == nullptr || pool->magic != MEMPOOL_MAGIC || data == nullptr) {
        return nullptr;
    }
    // The elements lie back to back behind the header: find the one whose
    // data pointer is `data` by position instead of walking the chain.
    uintptr_t firstData = reinterpret_cast<uintptr_t>(pool) + kPoolHeader + kElementHeader;
    uintptr_t wanted = reinterpret_cast<uintptr_t>(data);
    size_t stride = Stride(pool->elementSize);
    if (wanted < firstData || (wanted - firstData) % stride != 0) {
        return nullptr;
    }
    uintptr_t index = (wanted - firstData) / stride;
    if (index >= pool->count) {
        return nullptr;
    }
    return reinterpret_cast<MemElement *>(wanted - kElementHeader);
}

extern "C" uint32_t MemPoolFreeElement(MemElement *element) {
    if (element == nullptr || element->magic != MEMELEMENT_MAGIC) {
        return 2;
    }
    memset(element->data, 0, element->size);
    element->inUse = 0;
    ++element->pool->freeCount;
    return 0;
}

extern "C" uint32_t MemPoolFree(MemPool *pool) {
    if (pool == nullptr || pool->magic != MEMPOOL_MAGIC) {
        return 2;
    }
    pool->magic = 0;
    free(pool);
    return 0;
}

extern "C" uint32_t MemMgrInit(void) {
    if (pMemMgr != nullptr) {
        return 1;
    }
    pMemMgr = static_cast<MemMgr *>(calloc(1, sizeof(MemMgr)));
    return pMemMgr == nullptr ? 1 : 0;
}

extern "C" uint32_t MemMgrAddPool(uint32_t size, uint32_t count) {
    if (pMemMgr == nullptr) {
        return 1;
    }
    MemPool *pool = MemPoolCreate(size, count);
    if (pool == nullptr) {
        return 1;
    }
    MemPool **tail = &pMemMgr->firstPool;
    while (*tail != nullptr) {
        tail = &(*tail)->next;
    }
    *tail = pool;
    pMemMgr->totalBytes += pool->totalSize;
    return 0;
}

extern "C" void *MemMgrAlloc(uint32_t size) {
    if (pMemMgr == nullptr) {
        return nullptr;
    }
    for (MemPool *pool = pMemMgr->firstPool; pool != nullptr; pool = pool->next) {
        if (pool->elementSize != size) {
            continue;
        }
        MemElement *element = MemPoolGetElement(pool);
        if (element != nullptr) {
            memset(element->data, 0, element->size);
            return element->data;
        }
    }
    return nullptr;
}

extern "C" uint32_t MemMgrFree(const void *data) {
    if (data == nullptr || pMemMgr == nullptr) {
        return 1;
    }
    for (MemPool *pool = pMemMgr->firstPool; pool != nullptr; pool = pool->next) {
        MemElement *element = MemPoolGetElementByData(pool, data);
        if (element != nullptr) {
            return MemPoolFreeElement(element);
        }
    }
    return 1;
}

extern "C" uint32_t MemMgrUninit(void) {
    if (pMemMgr == nullptr) {
        return 0;
    }
    MemPool *pool = pMemMgr->firstPool;
    while (pool != nullptr) {
        MemPool *next = pool->next;
        MemPoolFree(pool);
        pool = next;
    }
    free(pMemMgr);
    pMemMgr = nullptr;
    return 0;
}

extern "C" uint32_t MemMgrGetNumAllocatedBytes(void) {
    return pMemMgr == nullptr ? 0 : pMemMgr->totalBytes;
}

extern "C" void *MemMgrAllocStatic(void) {
    return nullptr;
}

extern "C" uint32_t MemMgrAddMemoryBlock(uint32_t size) {
    // The manager keeps no list of blocks; the block is only created.
    MemBlock *block = MemBlockInit(size);
    if (block == nullptr) {
        return 1;
    }
    MemBlockUninit(block);
    return 0;
}

extern "C" MemBlock *MemBlockInit(uint32_t n) {
    size_t header = RoundUp(sizeof(MemBlock));
    auto *base = static_cast<uint8_t *>(calloc(1, header + n));
    if (base == nullptr) {
        return nullptr;
    }
    auto *block = reinterpret_cast<MemBlock *>(base);
    block->magic = MEMBLOCK_MAGIC;
    block->start = base + header;
    block->next = block->start;
    block->end = block->start + n;
    return block;
}

extern "C" void *MemBlockGet(MemBlock *block, uint32_t bytes) {
    if (block == nullptr || bytes == 0 || block->magic != MEMBLOCK_MAGIC) {
        return nullptr;
    }
    if (static_cast<size_t>(block->end - block->next) < bytes) {
        return nullptr;
    }
    void *piece = block->next;
    block->next += bytes;
    return piece;
}

extern "C" uint32_t MemBlockUninit(MemBlock *block) {
    if (block == nullptr || block->magic != MEMBLOCK_MAGIC) {
        return 1;
    }
    block->magic = 0;
    free(block);
    return 0;
}

extern "C" void *ListAllocateObject(ListLink **head, uint32_t size) {
    if (size == 0 || head == nullptr) {
        return nullptr;
    }
    auto *link = static_cast<ListLink *>(MemMgrAlloc(sizeof(ListLink)));
    if (link == nullptr) {
        return nullptr;
    }
    void *object = MemMgrAlloc(size);
    if (object == nullptr) {
        MemMgrFree(link);
        return nullptr;
    }
    link->object = object;
    link->next = nullptr;
    if (*head == nullptr) {
        *head = link;
    } else {
        ListGetLast(*head)->next = link;
    }
    return object;
}

extern "C" uint32_t ListFreeObject(ListLink *head, ListLink *link) {
    if (head == nullptr || link == nullptr) {
        return 1;
    }
    ListLink *previous = nullptr;
    ListLink *current = head;
    while (current != nullptr && current != link) {
        previous = current;
        current = current->next;
    }
    if (current == nullptr) {
        return 1;
    }
    if (previous != nullptr) {
        previous->next = link->next;
    }
    uint32_t rc = MemMgrFree(link->object);
    if (rc == 0) {
        rc = MemMgrFree(link);
    }
    return rc;
}

extern "C" uint32_t ListFreeAll(ListLink *head) {
    if (head == nullptr) {
        return 1;
    }
    uint32_t rc = 0;
    ListLink *link = head;
    while (link != nullptr) {
        ListLink *next = link->next;
        MemMgrFree(link->object);
        rc = MemMgrFree(link);
        link = next;
    }
    return rc;
}

extern "C" ListLink *ListGetFirst(ListLink *head) {
    return head;
}

extern "C" ListLink *ListGetNext(ListLink *link) {
    return link == nullptr ? nullptr : link->next;
}

extern "C" ListLink *ListGetLast(ListLink *head) {
    if (head == nullptr) {
        return nullptr;
    }
    while (head->next != nullptr) {
        head = head->next;
    }
    return head;
}

extern "C" ListLink *ListGetObjectByData(ListLink *head, const void *object) {
    if (object == nullptr) {
        return nullptr;
    }
    for (ListLink *link = head; link != nullptr; link = link->next) {
        if (link->object == object) {
            return link;
        }
    }
    return nullptr;
}

extern "C" uint32_t ListLock(ListLink *) {
    return 0;
}
extern "C" uint32_t ListUnlock(ListLink *) {
    return 0;
}

extern "C" void MoveMemory(uint8_t *dst, const uint8_t *src, uint32_t n) {
    if (dst == nullptr || src == nullptr || n == 0 || dst == src) {
        return;
    }
    memmove(dst, src, n);
}
