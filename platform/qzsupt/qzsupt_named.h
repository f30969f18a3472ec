// Named, cross-process mutexes, semaphores and events of the support library (internal interface).
#ifndef QZSUPT_NAMED_H
#define QZSUPT_NAMED_H

#include "qzsupt.h"

// Every handle of the library's synchronisation calls starts with one of these tags.
enum : u32 {
    kTagLocalMutex = 0x4C4D5458,
    kTagLocalSemaphore = 0x4C53454D,
    kTagNamed = 0x4E414D45,
};

enum NamedKind : u32 { kNamedMutex = 1, kNamedSemaphore = 2, kNamedEvent = 3 };

inline u32 handleTag(const void *handle) {
    return *static_cast<const u32 *>(handle);
}

// Null when the name cannot be created or opened. `create` false only opens an existing object.
void *namedObtain(NamedKind kind, const char *name, bool create, u32 access, s32 count, booln manual, booln state);
// A process-local event (no name, no file).
void *localEventCreate(booln manual, booln state);
bool namedIsKind(void *handle, NamedKind kind);
s32 namedClose(void *handle);
s32 namedMutexLock(void *handle, s32 milliseconds);
s32 namedMutexUnLock(void *handle);
s32 namedSemaphoreAcquire(void *handle, s32 milliseconds);
s32 namedSemaphoreRelease(void *handle, s32 count, s32 *previous);
// The count of handles open now (local events included).
long namedOpenHandles();
// The count of live self-describing configuration objects.
long qzsuptLiveConfigurations();

#endif
