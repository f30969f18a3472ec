/*
 * Class registry and lazy registration.
 *
 * One row per management class: the class name and the four functions that
 * define and delete the class and register and unregister its provider.  A
 * class is defined, and its provider registered, the first time anything asks
 * for it by name (ObjMgrGetProviderObject, ObjMgrFindClassProperty).  A class
 * name without a row answers as an unknown class (6); the client then gets 5.
 */
#ifndef OEM_CLASSES_H
#define OEM_CLASSES_H

#include <stdint.h>

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef CIM_STATUS (*ClassRegistryFn)(void);

typedef struct ClassRegistryEntry {
    const char *className;
    ClassRegistryFn OemInit;   /* create and define the class */
    ClassRegistryFn OemUninit; /* delete the class */
    ClassRegistryFn MeInit;    /* fill and register the provider record */
    ClassRegistryFn MeUninit;  /* unregister the provider */
} ClassRegistryEntry;

/*
 * The program's registry (classes/OEM/class_registry.cpp, above the providers;
 * a test may define its own); ends with a row of zeros.
 */
extern const ClassRegistryEntry ClassRegistry[];

/*
 * The rows the registry works from, installed by the layer that defines them
 * before the object model is used (NULL: no rows, every class unknown).
 */
void ClassRegistryInstall(const ClassRegistryEntry *rows);

/* Set once ManagedSystemInit has registered the whole registry. */
extern int bManagedSystemInitialized;

/* The provider of a class, registering class and provider on first use; NULL when none. */
ProviderRecord *ObjMgrGetProviderObject(const char *className, uint8_t capability);

CIM_STATUS ManagedSystemInitClassAndProvider(const char *className);
CIM_STATUS ManagedSystemUninitClassAndProvider(const char *className);
CIM_STATUS ManagedSystemInit(void);
CIM_STATUS ManagedSystemUninit(void);
CIM_STATUS OemClassesInit(void);
CIM_STATUS OemClassesUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* OEM_CLASSES_H */
