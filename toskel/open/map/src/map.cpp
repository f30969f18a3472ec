/*
 * Bring-up and teardown of the object model: memory manager, controller-access
 * layer, object manager.
 */
#include "map.h"

#include "fwcore.h"
#include "memmgr.h"
#include "objmgr_provider.h"
#include "oem_classes.h"
#include "osservices.h"
#include "tracelog.h"

// Brings up the layers in order, stops at the first that fails and returns a non-zero status for
// it. The flag defined here is set after the last layer is up and cleared at the end of teardown.
// While it is set, another MapInit returns success at once; while it is clear, MapUninit touches
// no layer.
int bMapInitialized = 0;

namespace {
constexpr const char *kModule = "map";
/* Settling time after bring-up. */
constexpr unsigned kSettleMs = 20;
} // namespace

CIM_STATUS MapInit(void) {
    uint32_t start = OSGetTickCount();
    if (bMapInitialized) {
        return CIM_STATUS_SUCCESS;
    }
    if (MemMgrInit() != 0) {
        MapUninit();
        return CIM_STATUS_NO_MEMORY_MANAGER;
    }
    SyscoreStatus fw = FwcoreInit();
    if (fw != SYSCORE_SUCCESS) {
        MapUninit();
        return fw;
    }
    CIM_STATUS om = ObjMgrInit();
    if (om != CIM_STATUS_SUCCESS) {
        return om;
    }
    OSSleep(kSettleMs);
    bMapInitialized = 1;
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: MAP Initialized, time to init = %u milliseconds\n", kModule, __LINE__,
                    OSGetTickCount() - start);
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS MapUninit(void) {
    uint32_t start = OSGetTickCount();
    if (!bMapInitialized) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: MAP is not initialized, exiting...\n", kModule, __LINE__);
        return CIM_STATUS_SUCCESS;
    }
    // The memory manager goes last, because the object manager's record lives in one of its pools.
    ManagedSystemUninit();
    ObjMgrUninit();
    FwcoreUninit();
    MemMgrUninit();
    bMapInitialized = 0;
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: MAP Uninitialized, time to uninit = %u milliseconds\n", kModule,
                    __LINE__, OSGetTickCount() - start);
    return CIM_STATUS_SUCCESS;
}
