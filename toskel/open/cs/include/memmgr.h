/*
 * Memory pools, memory blocks, lists and an overlapping byte copy.
 *
 * The object manager takes all its records from fixed-size element pools
 * created once at start-up (pools never grow) and its name texts from one
 * bump-allocated memory block.  An allocation is served only from a pool
 * whose element size equals the request exactly.  Elements come back zero
 * filled.
 *
 * Pools, pool elements and memory blocks carry a magic word that their
 * functions test before use; list links carry none.
 *
 * Element data is aligned for any type (the stride between elements is
 * rounded up), so records of any layout can live in a pool.  A memory block
 * hands out bytes without alignment: use it for texts.
 */
#ifndef MEMMGR_H
#define MEMMGR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MEMPOOL_MAGIC 0x7c232f81u
#define MEMELEMENT_MAGIC 0x309d7438u
#define MEMBLOCK_MAGIC 0x83721409u

typedef struct MemPool MemPool;

typedef struct MemElement {
    uint32_t magic;
    void *data;     /* directly behind the header */
    uint32_t size;  /* data size */
    uint32_t inUse; /* 0 free, 1 taken */
    MemPool *pool;  /* owner */
    struct MemElement *next;
} MemElement;

struct MemPool {
    uint32_t magic;
    uint32_t count;
    uint32_t freeCount;
    uint32_t elementSize;
    uint32_t totalSize; /* bytes of the pool's one allocation */
    MemElement *first;  /* directly behind the header */
    MemPool *next;      /* next pool of the memory manager */
};

typedef struct MemMgr {
    MemPool *firstPool;
    uint32_t totalBytes;
} MemMgr;

typedef struct MemBlock {
    uint32_t magic;
    uint8_t *start;
    uint8_t *next; /* bump pointer */
    uint8_t *end;  /* start + n */
} MemBlock;

typedef struct ListLink {
    void *object;
    struct ListLink *next;
} ListLink;

/* The process' memory manager; NULL before MemMgrInit and after MemMgrUninit. */
extern MemMgr *pMemMgr;

/* Memory manager: statuses 0 success, 1 failure. */
uint32_t MemMgrInit(void);
uint32_t MemMgrAddPool(uint32_t size, uint32_t count);
void *MemMgrAlloc(uint32_t size);
uint32_t MemMgrFree(const void *data);
uint32_t MemMgrUninit(void);
uint32_t MemMgrGetNumAllocatedBytes(void);
void *MemMgrAllocStatic(void);
uint32_t MemMgrAddMemoryBlock(uint32_t size);

/* Pools: statuses 0 success, 2 wrong magic. */
MemPool *MemPoolCreate(uint32_t size, uint32_t count);
MemElement *MemPoolGetElement(MemPool *pool);
MemElement *MemPoolGetElementByData(MemPool *pool, const void *data);
uint32_t MemPoolFreeElement(MemElement *element);
uint32_t MemPoolFree(MemPool *pool);

/* Memory block */
MemBlock *MemBlockInit(uint32_t n);
void *MemBlockGet(MemBlock *block, uint32_t bytes);
uint32_t MemBlockUninit(MemBlock *block);

/* Lists of pool objects.  The caller owns the head pointer; a caller that
 * frees the first link moves its head to the second link first. */
void *ListAllocateObject(ListLink **head, uint32_t size);
uint32_t ListFreeObject(ListLink *head, ListLink *link);
uint32_t ListFreeAll(ListLink *head);
ListLink *ListGetFirst(ListLink *head);
ListLink *ListGetNext(ListLink *link);
ListLink *ListGetLast(ListLink *head);
ListLink *ListGetObjectByData(ListLink *head, const void *object);
uint32_t ListLock(ListLink *list);
uint32_t ListUnlock(ListLink *list);

/* Copy that is correct for overlapping ranges. */
void MoveMemory(uint8_t *dst, const uint8_t *src, uint32_t n);

#ifdef __cplusplus
}
#endif

#endif
