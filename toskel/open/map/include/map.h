/*
 * Bring-up and teardown of the object model.
 *
 * MapInit creates the memory manager, starts the controller-access layer
 * (FwcoreInit) and initialises the object manager; MapUninit runs the class
 * registry's teardown, the object manager's teardown, FwcoreUninit and the
 * memory manager's teardown, in that order.  No class exists after bring-up:
 * classes and providers are registered on first use.
 */
#ifndef MAP_H
#define MAP_H

#include <stdint.h>

#include "objmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 after a complete bring-up, 0 before it and after teardown. */
extern int bMapInitialized;

/*
 * 0 when the object model is up (also when it was up already);
 * CIM_STATUS_NO_MEMORY_MANAGER (12300) when the memory manager cannot be created;
 * otherwise the non-zero status of FwcoreInit or of ObjMgrInit.
 */
CIM_STATUS MapInit(void);
/* Always 0. */
CIM_STATUS MapUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* MAP_H */
