// Stand-in of the data-manager library: serves the fixture's object tree as byte records.
#include "qzsgen.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "fixture.h"

namespace {

void putU32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void putU16(unsigned char *p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

uint32_t getU32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

extern "C" {

int32_t SMILIsDataManagerReady(void) {
    qzinstr::record("SMILIsDataManagerReady");
    return qzinstr::loadFixture().ready ? 1 : 0;
}

void SMILFreeGeneric(void *data) {
    std::free(data);
}

char *SMILDOGetByOffsetUTF8Str(const void *object, uint32_t offset) {
    if (object == nullptr)
        return nullptr;
    const unsigned char *o = static_cast<const unsigned char *>(object);
    uint32_t size = getU32(o);
    if (offset < 12 || offset >= size)
        return nullptr;
    size_t len = strnlen(reinterpret_cast<const char *>(o + offset), size - offset);
    if (offset + len >= size)
        return nullptr;
    char *s = static_cast<char *>(std::malloc(len + 1));
    if (s != nullptr)
        std::memcpy(s, o + offset, len + 1);
    return s;
}

void *SMILGetObjByOID(const ObjID *oid) {
    if (oid == nullptr)
        return nullptr;
    qzinstr::Fixture fx = qzinstr::loadFixture();
    for (const qzinstr::Object &ob : fx.objects) {
        if (ob.oid != oid->ObjIDUnion)
            continue;
        size_t size = 80;
        if (ob.type == SMIL_OBJ_TYPE_MEMDEV_CONNECTOR)
            size = 32 + ob.name.size() + 1;
        unsigned char *o = static_cast<unsigned char *>(std::calloc(1, size));
        if (o == nullptr)
            return nullptr;
        putU32(o, static_cast<uint32_t>(size));
        putU32(o + 4, ob.oid);
        putU16(o + 8, ob.type);
        if (ob.type == SMIL_OBJ_TYPE_MEMDEV_CONNECTOR) {
            putU32(o + 28, 32);
            std::memcpy(o + 32, ob.name.c_str(), ob.name.size() + 1);
        } else if (ob.type == SMIL_OBJ_TYPE_MEMDEV_FAILMODE) {
            putU32(o + 76, ob.failMode);
        }
        return o;
    }
    return nullptr;
}

void *SMILListChildOIDByType(const ObjID *oid, uint16_t type) {
    if (oid == nullptr)
        return nullptr;
    qzinstr::Fixture fx = qzinstr::loadFixture();
    std::string ids;
    uint32_t count = 0;
    for (const qzinstr::Object &ob : fx.objects) {
        if (ob.parent == oid->ObjIDUnion && ob.type == type) {
            unsigned char b[4];
            putU32(b, ob.oid);
            ids.append(reinterpret_cast<char *>(b), 4);
            ++count;
        }
    }
    if (count == 0)
        return nullptr;
    unsigned char *list = static_cast<unsigned char *>(std::malloc(4 + ids.size()));
    if (list == nullptr)
        return nullptr;
    putU32(list, count);
    std::memcpy(list + 4, ids.data(), ids.size());
    return list;
}

} // extern "C"
