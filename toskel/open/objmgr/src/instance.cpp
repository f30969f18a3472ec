/*
 * Instance buffers, instance lists and name lists in caller memory.
 *
 * An instance buffer is one block: header, class name, entry-pointer array,
 * then the entries (name pointer, value pointer, two reserved words) each
 * followed by its name and value texts.  Adding a property moves every entry
 * up by one pointer to make room for the new entry pointer.  An instance list
 * is a header, the instance-pointer array and the instances back to back;
 * adding an instance moves the instances up by one pointer in the same way.
 *
 * Pointer arrays and entries are kept at pointer-aligned addresses (texts
 * need no alignment), so every move is by exactly one pointer and the
 * alignment stays intact.
 */
#include <cstddef>
#include <cstring>

#include "memmgr.h"
#include "objmgr_provider.h"
#include "tracelog.h"

namespace {

constexpr const char *kModule = "instance";
constexpr uintptr_t kAlign = alignof(InstanceEntry *);
constexpr uintptr_t kPtr = sizeof(void *);

static_assert(alignof(InstanceEntry) <= kAlign && alignof(InstanceBuffer) <= kAlign &&
                  alignof(InstanceList) <= kAlign && alignof(NameList) <= kAlign,
              "records must not need more than pointer alignment");
static_assert(sizeof(InstanceBuffer) % kAlign == 0 && sizeof(InstanceList) % kAlign == 0 &&
                  sizeof(NameList) % kAlign == 0 && sizeof(InstanceEntry) % kAlign == 0,
              "record sizes keep the storage aligned");

/* Class name of an instance buffer that has no storage byte at all. */
char s_noClassName[1] = "";

uintptr_t Addr(const void *p) {
    return reinterpret_cast<uintptr_t>(p);
}

uintptr_t AlignUp(uintptr_t a) {
    return (a + (kAlign - 1)) & ~(kAlign - 1);
}

/* The first aligned byte of a caller buffer at which `header` bytes still fit; NULL when they don't. */
char *AlignedStart(void *buf, uint32_t size, size_t header) {
    if (buf == nullptr) {
        return nullptr;
    }
    uintptr_t pad = AlignUp(Addr(buf)) - Addr(buf);
    if (size < pad || size - pad < header) {
        return nullptr;
    }
    return static_cast<char *>(buf) + pad;
}

/* `p` moved up by `delta` when it points into [lo, hi]; unchanged otherwise. */
template <typename T> T *Raise(T *p, uintptr_t lo, uintptr_t hi, uintptr_t delta) {
    uintptr_t a = Addr(p);
    if (p != nullptr && a >= lo && a <= hi) {
        return reinterpret_cast<T *>(a + delta);
    }
    return p;
}

bool InstanceValid(const InstanceBuffer *inst) {
    return inst != nullptr && inst->magic == INSTANCE_MAGIC;
}

} // namespace

InstanceBuffer *ObjMgrInitInstance(void *buf, uint32_t size) {
    char *start = AlignedStart(buf, size, sizeof(InstanceBuffer));
    if (start == nullptr) {
        return nullptr;
    }
    std::memset(buf, 0, size);
    char *end = static_cast<char *>(buf) + size;
    auto *inst = reinterpret_cast<InstanceBuffer *>(start);
    char *storage = start + sizeof(InstanceBuffer);
    inst->provider = nullptr;
    inst->className = storage < end ? storage : s_noClassName;
    uintptr_t array = storage < end ? AlignUp(Addr(storage) + 1) : Addr(end);
    if (array > Addr(end)) {
        array = Addr(end);
    }
    inst->entries = reinterpret_cast<InstanceEntry **>(array);
    inst->freePtr = reinterpret_cast<char *>(array);
    inst->count = 0;
    inst->end = end;
    inst->magic = INSTANCE_MAGIC;
    return inst;
}

CIM_STATUS ObjMgrInstanceSetClass(InstanceBuffer *inst, const char *className) {
    if (!InstanceValid(inst) || className == nullptr || className[0] == '\0') {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    /* Only a fresh buffer: the entries would be overwritten otherwise. */
    if (inst->count != 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    char *storage = reinterpret_cast<char *>(inst) + sizeof(InstanceBuffer);
    size_t len = std::strlen(className);
    uintptr_t room = Addr(inst->end) - Addr(storage);
    if (Addr(inst->end) < Addr(storage) || len + 1 > room) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }
    std::memcpy(storage, className, len + 1);
    inst->className = storage;
    uintptr_t array = AlignUp(Addr(storage) + len + 1);
    if (array > Addr(inst->end)) {
        array = Addr(inst->end);
    }
    inst->entries = reinterpret_cast<InstanceEntry **>(array);
    inst->freePtr = reinterpret_cast<char *>(array);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ObjMgrInstanceAddProperty(InstanceBuffer *inst, const char *name, const char *value) {
    if (!InstanceValid(inst) || name == nullptr || value == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    const size_t nameLen = std::strlen(name);
    const size_t valueLen = std::strlen(value);
    const uintptr_t freeAddr = Addr(inst->freePtr);
    const uintptr_t endAddr = Addr(inst->end);
    const uintptr_t entryAddr = AlignUp(freeAddr + kPtr);
    /* One more entry pointer, the entry and both texts; at least one byte stays free. */
    if (entryAddr >= endAddr || endAddr - entryAddr <= sizeof(InstanceEntry) ||
        endAddr - entryAddr - sizeof(InstanceEntry) <= nameLen + 1 ||
        endAddr - entryAddr - sizeof(InstanceEntry) - (nameLen + 1) <= valueLen + 1) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }

    /* Move the entries up by one pointer and correct every pointer into them. */
    const uintptr_t arrayEnd = Addr(inst->entries + inst->count);
    MoveMemory(reinterpret_cast<uint8_t *>(arrayEnd + kPtr), reinterpret_cast<uint8_t *>(arrayEnd),
               static_cast<uint32_t>(freeAddr - arrayEnd));
    for (uint32_t i = 0; i < inst->count; ++i) {
        inst->entries[i] = Raise(inst->entries[i], arrayEnd, freeAddr, kPtr);
        InstanceEntry *e = inst->entries[i];
        e->name = Raise(e->name, arrayEnd, freeAddr, kPtr);
        e->value = Raise(e->value, arrayEnd, freeAddr, kPtr);
    }

    auto *entry = reinterpret_cast<InstanceEntry *>(entryAddr);
    char *text = reinterpret_cast<char *>(entryAddr + sizeof(InstanceEntry));
    std::memset(reinterpret_cast<void *>(freeAddr + kPtr), 0, entryAddr - (freeAddr + kPtr));
    entry->name = text;
    std::memcpy(text, name, nameLen + 1);
    entry->value = text + nameLen + 1;
    std::memcpy(entry->value, value, valueLen + 1);
    entry->reserved[0] = 0;
    entry->reserved[1] = 0;
    inst->entries[inst->count] = entry;
    inst->freePtr = entry->value + valueLen + 1;
    inst->count++;
    return CIM_STATUS_SUCCESS;
}

const char *InstanceGetPropertyValue(const InstanceBuffer *inst, const char *name) {
    if (inst == nullptr || name == nullptr) {
        TRACE_ASSERT(kModule);
        return nullptr;
    }
    if (inst->magic != INSTANCE_MAGIC) {
        return nullptr;
    }
    for (uint32_t i = 0; i < inst->count; ++i) {
        const InstanceEntry *e = inst->entries[i];
        if (e != nullptr && e->name != nullptr && std::strcmp(e->name, name) == 0) {
            return e->value;
        }
    }
    return nullptr;
}

InstanceList *ObjMgrInitInstanceList(void *buf, uint32_t size) {
    char *start = AlignedStart(buf, size, sizeof(InstanceList));
    if (start == nullptr) {
        return nullptr;
    }
    std::memset(buf, 0, size);
    auto *list = reinterpret_cast<InstanceList *>(start);
    char *storage = start + sizeof(InstanceList);
    list->count = 0;
    list->instances = reinterpret_cast<InstanceBuffer **>(storage);
    list->next = storage;
    list->freePtr = storage;
    list->end = static_cast<char *>(buf) + size;
    list->bytesLeft = static_cast<uint32_t>(list->end - storage);
    list->magic = INSTANCE_LIST_MAGIC;
    return list;
}

CIM_STATUS ObjMgrInstanceListAdd(InstanceList *list, InstanceBuffer *inst) {
    if (list == nullptr || list->magic != INSTANCE_LIST_MAGIC || !InstanceValid(inst)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    /* The instance must be the one built at the list's next position, inside the list. */
    const uintptr_t instAddr = Addr(inst);
    const uintptr_t freeAddr = Addr(inst->freePtr);
    const uintptr_t endAddr = Addr(list->end);
    if (reinterpret_cast<char *>(inst) != list->next || Addr(inst->end) > endAddr || freeAddr > Addr(inst->end) ||
        freeAddr < instAddr + sizeof(InstanceBuffer)) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (endAddr - freeAddr < kPtr) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }

    const uintptr_t arrayEnd = Addr(list->instances + list->count);
    MoveMemory(reinterpret_cast<uint8_t *>(arrayEnd + kPtr), reinterpret_cast<uint8_t *>(arrayEnd),
               static_cast<uint32_t>(freeAddr - arrayEnd));
    inst = reinterpret_cast<InstanceBuffer *>(instAddr + kPtr);
    for (uint32_t k = 0; k <= list->count; ++k) {
        InstanceBuffer *moved = k < list->count ? Raise(list->instances[k], arrayEnd, freeAddr, kPtr) : inst;
        if (k < list->count) {
            list->instances[k] = moved;
        }
        /* The header now sits at its new place; its pointers still name the old one. */
        moved->entries = Raise(moved->entries, arrayEnd, freeAddr, kPtr);
        for (uint32_t i = 0; i < moved->count; ++i) {
            moved->entries[i] = Raise(moved->entries[i], arrayEnd, freeAddr, kPtr);
            InstanceEntry *e = moved->entries[i];
            e->name = Raise(e->name, arrayEnd, freeAddr, kPtr);
            e->value = Raise(e->value, arrayEnd, freeAddr, kPtr);
        }
        moved->className = Raise(moved->className, arrayEnd, freeAddr, kPtr);
        moved->freePtr = Raise(moved->freePtr, arrayEnd, freeAddr, kPtr);
        /* A listed instance is complete: it may not grow into the instances after it. */
        moved->end = moved->freePtr;
    }
    list->instances[list->count] = inst;
    list->count++;

    uintptr_t next = AlignUp(Addr(inst->freePtr));
    if (next > endAddr) {
        next = endAddr;
    }
    list->next = reinterpret_cast<char *>(next);
    list->freePtr = list->next;
    list->bytesLeft = static_cast<uint32_t>(endAddr - next);
    return CIM_STATUS_SUCCESS;
}

NameList *ObjMgrInitNameList(void *buf, uint32_t size) {
    char *start = AlignedStart(buf, size, sizeof(NameList));
    if (start == nullptr) {
        return nullptr;
    }
    std::memset(buf, 0, size);
    auto *names = reinterpret_cast<NameList *>(start);
    char *storage = start + sizeof(NameList);
    names->count = 0;
    names->items = reinterpret_cast<char **>(storage);
    names->freePtr = storage;
    names->end = static_cast<char *>(buf) + size;
    names->magic = INSTANCE_LIST_MAGIC;
    return names;
}
