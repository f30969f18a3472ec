// Entry points of the hypervisor's user-space management interface (libvmkmgmt.so).
//
// A client describes the management channel it wants with a signature record: a version, the
// channel name, the vendor and a table of callback descriptions. vmk_MgmtUserInit opens a
// session on that channel and returns its handle; vmk_MgmtUserCallbackInvokeInt runs one of the
// described callbacks with its parameters; vmk_MgmtUserDestroy closes the session.
#ifndef VMKMGMT_H
#define VMKMGMT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VMKMGMT_SIGNATURE_VERSION 0x01000000u
#define VMKMGMT_NAME_LEN 32
#define VMKMGMT_CALLBACK_WORDS 13

// One callback description: 13 32-bit words. Word index 3 and 4 hold the sizes of the two
// parameters, word index 11 (low half) and 12 (high half) the 64-bit callback identifier.
typedef struct vmkmgmt_callback_desc {
    uint32_t words[VMKMGMT_CALLBACK_WORDS];
} vmkmgmt_callback_desc;

// The channel signature a client publishes. On a 64-bit host the callback pointer makes it
// 80 bytes (76 with 32-bit pointers).
typedef struct vmkmgmt_signature {
    uint32_t version;
    char name[VMKMGMT_NAME_LEN];
    char vendor[VMKMGMT_NAME_LEN];
    uint32_t numCallbacks;
    vmkmgmt_callback_desc *callbacks;
} vmkmgmt_signature;

// Results other than 0.
#define VMKMGMT_ERR_BAD_ARGUMENT 1
#define VMKMGMT_ERR_NOT_FOUND 2
#define VMKMGMT_ERR_NO_HANDLE 3
#define VMKMGMT_ERR_NO_CALLBACK 4
#define VMKMGMT_ERR_IO 5

int vmk_MgmtUserInit(vmkmgmt_signature *signature, uint64_t cookie, uint32_t heapId, uint32_t *handle);
int vmk_MgmtUserCallbackInvokeInt(uint32_t handle, uint64_t instanceId, uint64_t callbackId, uint32_t argCount,
                                  void *arg1, void *arg2);
int vmk_MgmtUserDestroy(uint32_t handle);

#ifdef __cplusplus
}
#endif

#endif
