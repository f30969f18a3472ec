// Libraries loaded at run time with their bound symbols.
#ifndef OSTREL_DYNLIB_H
#define OSTREL_DYNLIB_H

#include "qzsupt.h"

struct DynamicLibrarySymbol {
    void *pAddress;
    char *pName;
};

struct DynamicLibraryObj {
    void *hLibrary;
    u32 symbolCount;
    DynamicLibrarySymbol symbols[1];
};

DynamicLibraryObj *DynamicLibraryObjCreate(const char *library, const char *const *symbols, u32 count);
void *DLOGetSymbolHandle(const DynamicLibraryObj *object, const char *name);
void DynamicLibraryObjDestroy(DynamicLibraryObj *object);

#endif
