#include "dynlib.h"

#include <cstring>
#include <strings.h>

DynamicLibraryObj *DynamicLibraryObjCreate(const char *library, const char *const *symbols, u32 count) {
    if (library == nullptr || (count != 0 && symbols == nullptr))
        return nullptr;
    size_t bytes = sizeof(DynamicLibraryObj) + sizeof(DynamicLibrarySymbol) * (count > 0 ? count - 1 : 0);
    auto *obj = static_cast<DynamicLibraryObj *>(SMAllocMem(bytes));
    if (obj == nullptr)
        return nullptr;
    std::memset(static_cast<void *>(obj), 0, bytes);
    obj->hLibrary = SMLibLoad(library);
    if (obj->hLibrary == nullptr) {
        DynamicLibraryObjDestroy(obj);
        return nullptr;
    }
    for (u32 i = 0; i < count; ++i) {
        void *addr = SMLibLinkToExportFN(obj->hLibrary, symbols[i]);
        char *name = SMUTF8Strdup(symbols[i]);
        if (addr == nullptr || name == nullptr) {
            SMFreeMem(name);
            DynamicLibraryObjDestroy(obj);
            return nullptr;
        }
        obj->symbols[i].pAddress = addr;
        obj->symbols[i].pName = name;
        obj->symbolCount = i + 1;
    }
    return obj;
}

void *DLOGetSymbolHandle(const DynamicLibraryObj *object, const char *name) {
    if (object == nullptr || name == nullptr || object->hLibrary == nullptr)
        return nullptr;
    for (u32 i = 0; i < object->symbolCount; ++i)
        if (strcasecmp(object->symbols[i].pName, name) == 0)
            return object->symbols[i].pAddress;
    return nullptr;
}

void DynamicLibraryObjDestroy(DynamicLibraryObj *object) {
    if (object == nullptr)
        return;
    for (u32 i = 0; i < object->symbolCount; ++i) {
        SMLibUnLinkFromExportFN(object->hLibrary, object->symbols[i].pName);
        SMFreeMem(object->symbols[i].pName);
    }
    if (object->hLibrary != nullptr)
        SMLibUnLoad(object->hLibrary);
    SMFreeMem(object);
}
