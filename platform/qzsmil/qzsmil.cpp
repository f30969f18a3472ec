// Stand-in of the data-manager client: answers from the emulated data manager's state folder
// (DATAMGR_EMULATOR_STATE) and journals every request there.
#include <cstdlib>
#include <cstring>
#include <string>

#include "datamgr_store.h"
#include "qzsmil.h"

namespace {

void *copyOut(const std::vector<uint8_t> &bytes) {
    void *p = std::malloc(bytes.size());
    if (p != nullptr)
        std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// One list request: journalled, answered for a known object of a ready data manager, else null.
template <typename Encoder> void *listOf(const char *call, const ObjID *oid, Encoder encode) {
    std::string dir = datamgr::StateDir();
    std::vector<datamgr::Object> objects;
    if (oid == nullptr || !datamgr::Ready(dir) || !datamgr::ReadObjects(dir, objects))
        return nullptr;
    datamgr::Journal(dir, std::string(call) + " " + std::to_string(oid->ObjIDUnion));
    for (const datamgr::Object &o : objects)
        if (o.oid == oid->ObjIDUnion)
            return copyOut(encode(objects, o.oid));
    return nullptr;
}

} // namespace

extern "C" {

int32_t SMILIsDataManagerReady(void) {
    std::string dir = datamgr::StateDir();
    bool ready = datamgr::Ready(dir);
    datamgr::Journal(dir, std::string("SMILIsDataManagerReady ") + (ready ? "1" : "0"));
    return ready ? 1 : 0;
}

void *SMILListChildOID(const ObjID *oid) {
    std::string dir = datamgr::StateDir();
    std::vector<datamgr::Object> objects;
    if (oid == nullptr || !datamgr::Ready(dir) || !datamgr::ReadObjects(dir, objects))
        return nullptr;
    datamgr::Journal(dir, "SMILListChildOID " + std::to_string(oid->ObjIDUnion));
    for (const datamgr::Object &o : objects)
        if (o.oid == oid->ObjIDUnion)
            return copyOut(datamgr::EncodeChildren(objects, o.oid));
    return nullptr;
}

void *SMILGetObjByOID(const ObjID *oid) {
    std::string dir = datamgr::StateDir();
    std::vector<datamgr::Object> objects;
    if (oid == nullptr || !datamgr::Ready(dir) || !datamgr::ReadObjects(dir, objects))
        return nullptr;
    datamgr::Journal(dir, "SMILGetObjByOID " + std::to_string(oid->ObjIDUnion));
    for (const datamgr::Object &o : objects)
        if (o.oid == oid->ObjIDUnion)
            return copyOut(datamgr::Encode(o));
    return nullptr;
}

void *SMILListParentOID(const ObjID *oid) {
    return listOf("SMILListParentOID", oid, [&](const std::vector<datamgr::Object> &objects, uint32_t id) {
        return datamgr::EncodeParents(objects, id, nullptr);
    });
}

void *SMILListChildOIDByType(const ObjID *oid, uint16_t type) {
    return listOf("SMILListChildOIDByType", oid, [&](const std::vector<datamgr::Object> &objects, uint32_t id) {
        return datamgr::EncodeChildrenOfType(objects, id, type);
    });
}

void *SMILListParentOIDByType(const ObjID *oid, uint16_t type) {
    return listOf("SMILListParentOIDByType", oid, [&](const std::vector<datamgr::Object> &objects, uint32_t id) {
        return datamgr::EncodeParents(objects, id, &type);
    });
}

void SMILFreeGeneric(void *data) {
    std::free(data);
}

} // extern "C"
