// Stand-in of the data-manager client: answers from the emulated data manager's state folder
// (DATAMGR_EMULATOR_STATE) and journals every request there.
#include <cstdlib>
#include <cstring>
#include <string>

#include "datamgr_store.h"
#include "qzsmil.h"

namespace {

// At least `minimum` bytes, zero-filled past the copied ones.
void *copyOut(const std::vector<uint8_t> &bytes, size_t minimum = 0) {
    size_t size = bytes.size() < minimum ? minimum : bytes.size();
    void *p = std::calloc(1, size == 0 ? 1 : size);
    if (p != nullptr && !bytes.empty())
        std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

uint32_t get32(const uint8_t *b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

// One request about one object: journalled; answered for a known object of a ready data manager, else null.
template <typename Answer> void *askAbout(const char *call, const ObjID *oid, Answer answer) {
    std::string dir = datamgr::StateDir();
    std::vector<datamgr::Object> objects;
    if (oid == nullptr || !datamgr::Ready(dir) || !datamgr::ReadObjects(dir, objects))
        return nullptr;
    datamgr::Journal(dir, std::string(call) + " " + std::to_string(oid->ObjIDUnion));
    for (const datamgr::Object &o : objects)
        if (o.oid == oid->ObjIDUnion)
            return answer(dir, objects, o);
    return nullptr;
}

// A request of the pass-through and set calls: refused unless the fault switch accepts them.
int32_t byRequest(const char *call, const char *fault, const void *request, uint32_t size) {
    std::string dir = datamgr::StateDir();
    uint32_t oid = request != nullptr && size >= 4 ? get32(static_cast<const uint8_t *>(request)) : 0;
    datamgr::Journal(dir, std::string(call) + " " + std::to_string(oid));
    if (request == nullptr || !datamgr::Ready(dir))
        return -1;
    return datamgr::Fault(dir, fault, oid) ? 0 : -1;
}

using Objects = std::vector<datamgr::Object>;

} // namespace

extern "C" {

int32_t SMILIsDataManagerReady(void) {
    std::string dir = datamgr::StateDir();
    bool ready = datamgr::Ready(dir);
    datamgr::Journal(dir, std::string("SMILIsDataManagerReady ") + (ready ? "1" : "0"));
    return ready ? 1 : 0;
}

void *SMILListChildOID(const ObjID *oid) {
    return askAbout("SMILListChildOID", oid, [](const std::string &dir, const Objects &all, const datamgr::Object &o) {
        return datamgr::Fault(dir, "nullchildren", o.oid) ? nullptr : copyOut(datamgr::EncodeChildren(all, o.oid));
    });
}

void *SMILGetObjByOID(const ObjID *oid) {
    return askAbout("SMILGetObjByOID", oid, [](const std::string &dir, const Objects &, const datamgr::Object &o) {
        if (datamgr::Fault(dir, "nullobject", o.oid))
            return static_cast<void *>(nullptr);
        std::vector<uint8_t> bytes = datamgr::Encode(o);
        if (datamgr::Fault(dir, "shortobject", o.oid)) { // stored with objSize 12; the answer stays 16 bytes
            bytes.assign(12, 0);
            bytes[0] = 12;
            for (int i = 0; i < 4; ++i)
                bytes[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(o.oid >> (8 * i));
        }
        return copyOut(bytes, 16);
    });
}

void *SMILListParentOID(const ObjID *oid) {
    return askAbout("SMILListParentOID", oid, [](const std::string &dir, const Objects &all, const datamgr::Object &o) {
        return copyOut(datamgr::EncodeParents(all, o.oid, nullptr, datamgr::Fault(dir, "orphan", o.oid)));
    });
}

void *SMILListChildOIDByType(const ObjID *oid, uint16_t type) {
    return askAbout("SMILListChildOIDByType", oid,
                    [type](const std::string &dir, const Objects &all, const datamgr::Object &o) {
                        return datamgr::Fault(dir, "nullchildren", o.oid)
                                   ? nullptr
                                   : copyOut(datamgr::EncodeChildrenOfType(all, o.oid, type));
                    });
}

void *SMILListParentOIDByType(const ObjID *oid, uint16_t type) {
    return askAbout("SMILListParentOIDByType", oid,
                    [type](const std::string &dir, const Objects &all, const datamgr::Object &o) {
                        return copyOut(datamgr::EncodeParents(all, o.oid, &type, datamgr::Fault(dir, "orphan", o.oid)));
                    });
}

void *SMILListChildOIDByStatus(const ObjID *oid, uint16_t type, uint32_t anyStatus, uint32_t status) {
    return askAbout("SMILListChildOIDByStatus", oid,
                    [=](const std::string &dir, const Objects &all, const datamgr::Object &o) -> void * {
                        if (datamgr::Fault(dir, "nullchildren", o.oid))
                            return nullptr;
                        Objects matching;
                        for (const datamgr::Object &c : all)
                            if (anyStatus == 1 || c.status == status)
                                matching.push_back(c);
                        return copyOut(datamgr::EncodeChildrenOfType(matching, o.oid, type));
                    });
}

char *SMILDOGetCreatorAliasNameByOID(const ObjID *oid) {
    return static_cast<char *>(askAbout(
        "SMILDOGetCreatorAliasNameByOID", oid, [](const std::string &, const Objects &, const datamgr::Object &o) {
            if (o.alias.empty())
                return static_cast<void *>(nullptr);
            return copyOut(std::vector<uint8_t>(o.alias.begin(), o.alias.end()), o.alias.size() + 1);
        }));
}

char *SMILDOGetByOffsetUTF8Str(const void *object, uint32_t offset) {
    if (object == nullptr)
        return nullptr;
    const uint8_t *b = static_cast<const uint8_t *>(object);
    uint32_t size = get32(b);
    if (offset < 16 || offset >= size)
        return nullptr;
    if (std::memchr(b + offset, 0, size - offset) == nullptr)
        return nullptr;
    return const_cast<char *>(reinterpret_cast<const char *>(b + offset));
}

int32_t SMILPassThruObjByReq(const void *request, uint32_t requestSize, void *out, uint32_t outSize,
                             uint32_t *outUsed) {
    int32_t st = byRequest("SMILPassThruObjByReq", "passthru", request, requestSize);
    if (outUsed != nullptr)
        *outUsed = 0;
    if (st == 0 && out != nullptr && outSize >= requestSize && outUsed != nullptr) {
        std::memcpy(out, request, requestSize); // an accepting data manager echoes the request
        *outUsed = requestSize;
    }
    return st;
}

int32_t SMILSetObjByReq(const void *request, uint32_t requestSize) {
    return byRequest("SMILSetObjByReq", "set", request, requestSize);
}

void SMILFreeGeneric(void *data) {
    std::free(data);
}

} // extern "C"
