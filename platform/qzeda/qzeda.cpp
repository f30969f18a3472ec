// Stand-in of the data accessor and NDX converter library: a data accessor over the emulated data manager
// (objects and child lists through the data-manager client, field descriptions and name spaces from the
// emulator's state) and converters that render an object's fields as XML. Built under several names: the
// test-only accessors leave out their destroy or freeData entry point.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cfl_fixture.h"
#include "datamgr_store.h"
#include "qzeda.h"
#include "qzsmil.h"

#ifndef QZEDA_NAME
#define QZEDA_NAME qzeda
#endif
#define QZEDA_CAT2(a, b) a##b
#define QZEDA_CAT(a, b) QZEDA_CAT2(a, b)
#define QZEDA_EXPORT(fn) QZEDA_CAT(QZEDA_NAME, fn)
#define QZEDA_API extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<long> gSendCalls{0};
std::atomic<long> gConversions{0};

u32 get32(const u8 *b) {
    return static_cast<u32>(b[0]) | static_cast<u32>(b[1]) << 8 | static_cast<u32>(b[2]) << 16 |
           static_cast<u32>(b[3]) << 24;
}

bool readObjects(std::vector<datamgr::Object> &objects) {
    return datamgr::ReadObjects(datamgr::StateDir(), objects);
}

const datamgr::Object *find(const std::vector<datamgr::Object> &objects, u32 oid) {
    for (const datamgr::Object &o : objects)
        if (o.oid == oid)
            return &o;
    return nullptr;
}

std::string hex(const u8 *p, size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// The declared size of the serial SDO at `sdo` when it is well-formed and within `size` bytes, else 0.
u32 sdoWithin(const u8 *sdo, u32 size) {
    if (sdo == nullptr || size < 8 || get32(sdo + 4) > size)
        return 0;
    return SMSDOBinaryGetSize(sdo, 0);
}

// Every entry of a serial SDO as a "field" element {fid, type}: numbers in decimal, texts as they are, nested
// binaries as nested elements, anything else in hexadecimal.
s32 appendSDO(const u8 *sdo, u32 size, SMXGBuf *content, unsigned depth) {
    u32 isArray = 0;
    s32 count = sdoWithin(sdo, size) != 0 && depth < 16 ? SMSDOBinaryGetCount(sdo, &isArray) : -1;
    if (count < 0)
        return SM_STATUS_BAD_VALUE;
    u32 declared = get32(sdo + 4);
    for (s32 i = 0; i < count; ++i) {
        u16 field = 0;
        u8 type = 0;
        u32 length = 0;
        s32 st = isArray ? SMSDOBinaryArrayGetByIndex(sdo, declared, static_cast<u32>(i), nullptr, &length)
                         : SMSDOBinaryGetDataByIndex(sdo, static_cast<u32>(i), &field, &type, nullptr, &length);
        if (st != SM_STATUS_BUF_TOO_SMALL)
            return st != 0 ? st : SM_STATUS_FAILED;
        std::vector<u8> value(length == 0 ? 1 : length);
        st = isArray ? SMSDOBinaryArrayGetByIndex(sdo, declared, static_cast<u32>(i), value.data(), &length)
                     : SMSDOBinaryGetDataByIndex(sdo, static_cast<u32>(i), &field, &type, value.data(), &length);
        if (st != 0)
            return st;
        if (isArray) {
            st = SMXGBufCatBeginNode(content, "member", nullptr);
            if (st == 0)
                st = appendSDO(value.data(), length, content, depth + 1);
            if (st == 0)
                st = SMXGBufCatEndNode(content, "member");
            if (st != 0)
                return st;
            continue;
        }
        SMXGBuf *attrs = SMXGBufAlloc(64, 0);
        if (attrs == nullptr)
            return SM_STATUS_NO_MEMORY;
        u32 typeNumber = type;
        st = SMXGBufCatAttribute(attrs, "fid", &field, sizeof field, SM_VT_U16, nullptr);
        if (st == 0)
            st = SMXGBufCatAttribute(attrs, "type", &typeNumber, sizeof typeNumber, SM_VT_U32, nullptr);
        u8 code = type & 0x0F;
        static const u32 kWidth[] = {0, 2, 1, 2, 4, 8, 1, 2, 4, 8};
        if (st == 0 && code == 12) {
            st = SMXGBufCatBeginNode(content, "field", attrs);
            if (st == 0)
                st = appendSDO(value.data(), length, content, depth + 1);
            if (st == 0)
                st = SMXGBufCatEndNode(content, "field");
        } else if (st == 0) {
            std::string text;
            if (code == 10)
                text.assign(reinterpret_cast<const char *>(value.data()),
                            strnlen(reinterpret_cast<const char *>(value.data()), length));
            else if (code >= 1 && code <= 9 && (type & 0x10) == 0 && length == kWidth[code]) {
                u64 v = 0;
                for (u32 k = 0; k < length; ++k)
                    v |= static_cast<u64>(value[k]) << (8 * k);
                unsigned unused = 64 - 8 * length; // the signed types 2 to 5 are sign-extended from their width
                text = code >= 2 && code <= 5 ? std::to_string(static_cast<s64>(v << unused) >> unused)
                                              : std::to_string(v);
            } else
                text = hex(value.data(), length);
            st = SMXGBufCatNode(content, "field", attrs, text.c_str(), 0, SM_VT_STRING, 0);
        }
        SMXGBufFree(attrs);
        if (st != 0)
            return st;
    }
    return 0;
}

// The fields of the object in `bytes` (its body read from the bytes given, never past `size`), its
// self-describing body, or its body as hexadecimal text when the data manager describes no fields.
s32 appendBody(const u8 *bytes, u32 size, SMXGBuf *content) {
    if (sdoWithin(bytes + 16, size - 16) != 0)
        return appendSDO(bytes + 16, size - 16, content, 0);
    std::vector<datamgr::Object> objects;
    const datamgr::Object *described = readObjects(objects) ? find(objects, get32(bytes + 4)) : nullptr;
    if (described == nullptr || described->fields.empty()) {
        std::string text = hex(bytes + 16, size - 16);
        return SMXGBufCatNode(content, "body", nullptr, text.c_str(), 0, SM_VT_STRING, 0);
    }
    datamgr::Object view = *described;
    view.body.assign(bytes + 16, bytes + size);
    for (const datamgr::Field &f : view.fields) {
        if (f.offset + f.size > view.body.size())
            return SM_STATUS_BAD_VALUE;
        s64 v = datamgr::FieldValue(view, f);
        s32 st = SMXGBufCatNode(content, f.name.c_str(), nullptr, &v, sizeof v, SM_VT_S64, 0);
        if (st != 0)
            return st;
    }
    return 0;
}

// The common checks of a conversion: the fault switch, the map file and (of an object) its own size.
s32 conversionAllowed(const void *data, u32 size, const NDXMapRec *map, long *call, bool object = true) {
    *call = ++gConversions;
    long failAt = cfl_standin::fixture(QZEDA_FIXTURE_ENV, "failconvert", 0);
    if (failAt != 0 && failAt == *call)
        return SM_STATUS_FAILED;
    if (map != nullptr && map->pMapPath != nullptr) {
        std::ifstream in(map->pMapPath);
        if (!in)
            return SM_STATUS_FILE_NOT_FOUND;
    }
    if (object && (data == nullptr || size < 16 || get32(static_cast<const u8 *>(data)) != size))
        return SM_STATUS_BAD_VALUE;
    return 0;
}

// One element with the object's identifier and type (and, varying, the call number) holding its fields.
s32 objectToXML(const void *data, u32 size, const char *name, const NDXMapRec *map, SMXGBuf *content,
                SMXGBuf *attributes) {
    long call = 0;
    s32 st = conversionAllowed(data, size, map, &call);
    if (st != 0 || content == nullptr)
        return st != 0 ? st : SM_STATUS_BAD_VALUE;
    const u8 *b = static_cast<const u8 *>(data);
    u32 oid = get32(b + 4);
    u16 type = static_cast<u16>(b[8] | b[9] << 8);
    SMXGBuf *attrs = attributes != nullptr ? attributes : SMXGBufAlloc(64, 0);
    if (attrs == nullptr)
        return SM_STATUS_NO_MEMORY;
    st = SMXGBufCatAttribute(attrs, "objID", &oid, sizeof oid, SM_VT_U32, nullptr);
    if (st == 0)
        st = SMXGBufCatAttribute(attrs, "objType", &type, sizeof type, SM_VT_U16, nullptr);
    if (st == 0 && cfl_standin::fixture(QZEDA_FIXTURE_ENV, "varyxml", 0) == 1)
        st = SMXGBufCatAttribute(attrs, "call", &call, sizeof call, SM_VT_S64, nullptr);
    if (st == 0)
        st = SMXGBufCatBeginNode(content, name, attrs);
    if (st == 0)
        st = appendBody(b, size, content);
    if (st == 0)
        st = SMXGBufCatEndNode(content, name);
    if (attrs != attributes)
        SMXGBufFree(attrs);
    return st;
}

// An object's body as a serial SDO into `out` (capacity *length; 16 with the size needed when short): a
// self-describing body as it is, described fields one entry each (field identifiers from 1), any other body
// as one u8 array (field 1).
s32 objectToSDO(const void *data, u32 size, const NDXMapRec *map, void *out, u32 *length) {
    long call = 0;
    s32 st = conversionAllowed(data, size, map, &call);
    if (st != 0 || length == nullptr)
        return st != 0 ? st : SM_STATUS_BAD_VALUE;
    const u8 *b = static_cast<const u8 *>(data);
    std::vector<u8> binary;
    if (u32 own = sdoWithin(b + 16, size - 16); own != 0) {
        binary.assign(b + 16, b + 16 + own);
    } else {
        SDOConfig *config = SMSDOConfigAlloc();
        if (config == nullptr)
            return SM_STATUS_NO_MEMORY;
        std::vector<datamgr::Object> objects;
        const datamgr::Object *described = readObjects(objects) ? find(objects, get32(b + 4)) : nullptr;
        if (described != nullptr && !described->fields.empty()) {
            for (size_t i = 0; st == 0 && i < described->fields.size(); ++i) {
                const datamgr::Field &f = described->fields[i];
                if (f.offset + f.size > size - 16) {
                    st = SM_STATUS_BAD_VALUE;
                    break;
                }
                u8 type = f.size == 1 ? 6 : f.size == 2 ? 7 : 8;
                if (f.isSigned)
                    type = f.size == 1 ? 2 : f.size == 2 ? 3 : 4;
                st = SMSDOConfigAddData(config, static_cast<u16>(i + 1), type, b + 16 + f.offset, f.size, 0);
            }
        } else if (size > 16) {
            st = SMSDOConfigAddData(config, 1, 6 | 0x10, b + 16, size - 16, 0);
        }
        u32 binarySize = st == 0 ? SMSDOConfigGetBinarySize(config) : 0;
        if (st == 0 && binarySize == 0)
            st = SM_STATUS_FAILED;
        if (st == 0) {
            binary.resize(binarySize);
            st = SMSDOConfigToBinary(config, binary.data(), &binarySize);
        }
        SMSDOConfigFree(config);
        if (st != 0)
            return st;
    }
    if (out == nullptr || *length < binary.size()) {
        *length = static_cast<u32>(binary.size());
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(out, binary.data(), binary.size());
    *length = static_cast<u32>(binary.size());
    return 0;
}

// One object of an answer, with its name space and fields.
s32 answerObject(SMXGBuf *xml, const std::vector<datamgr::Object> &objects, const datamgr::Object &o) {
    SMXGBuf *attrs = SMXGBufAlloc(64, 0);
    if (attrs == nullptr)
        return SM_STATUS_NO_MEMORY;
    std::string ns = datamgr::NameSpace(objects, o.oid);
    s32 st = SMXGBufCatAttribute(attrs, "objID", &o.oid, sizeof o.oid, SM_VT_U32, nullptr);
    if (st == 0)
        st = SMXGBufCatAttribute(attrs, "objType", &o.type, sizeof o.type, SM_VT_U16, nullptr);
    if (st == 0 && !ns.empty())
        st = SMXGBufCatAttribute(attrs, "ons", ns.c_str(), 0, SM_VT_STRING, nullptr);
    if (st == 0)
        st = SMXGBufCatBeginNode(xml, "Object", attrs);
    SMXGBufFree(attrs);
    for (size_t i = 0; st == 0 && i < o.fields.size(); ++i) {
        s64 v = datamgr::FieldValue(o, o.fields[i]);
        st = SMXGBufCatNode(xml, o.fields[i].name.c_str(), nullptr, &v, sizeof v, SM_VT_S64, 0);
    }
    return st == 0 ? SMXGBufCatEndNode(xml, "Object") : st;
}

const char *valueOf(s32 argc, char **argv, const char *name) {
    size_t len = std::strlen(name);
    for (s32 i = 0; argv != nullptr && i < argc; ++i)
        if (argv[i] != nullptr && std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=')
            return argv[i] + len + 1;
    return nullptr;
}

bool parseNumber(const char *text, s64 *value) {
    if (text == nullptr || *text == '\0')
        return false;
    char *end = nullptr;
    long long v = std::strtoll(text, &end, (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10);
    if (end == nullptr || *end != '\0')
        return false;
    *value = v;
    return true;
}

// The request's target object: "ons=" or "oid=".
const datamgr::Object *target(s32 argc, char **argv, const std::vector<datamgr::Object> &objects) {
    const char *ons = valueOf(argc, argv, "ons");
    s64 oid = 0;
    if (ons != nullptr)
        oid = datamgr::NameSpaceToOID(objects, ons);
    else if (!parseNumber(valueOf(argc, argv, "oid"), &oid))
        return nullptr;
    return oid > 0 && oid <= 0xFFFFFFFFll ? find(objects, static_cast<u32>(oid)) : nullptr;
}

// The answer of one command: its objects, their count and the status.
s32 answer(s32 argc, char **argv, SMXGBuf *xml, u32 *count) {
    const char *cmd = valueOf(argc, argv, "zqacmd");
    std::vector<datamgr::Object> objects;
    if (cmd == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (SMILIsDataManagerReady() != 1 || !readObjects(objects))
        return SM_STATUS_TIMEOUT;
    const datamgr::Object *o = target(argc, argv, objects);
    if (o == nullptr)
        return SM_STATUS_DATA_NOT_FOUND;
    ObjID id = {o->oid};
    if (std::strcmp(cmd, "getobject") == 0) {
        void *stored = SMILGetObjByOID(&id);
        if (stored == nullptr)
            return SM_STATUS_DATA_NOT_FOUND;
        SMILFreeGeneric(stored);
        *count = 1;
        return answerObject(xml, objects, *o);
    }
    if (std::strcmp(cmd, "getchildlist") == 0) {
        void *list = SMILListChildOID(&id);
        if (list == nullptr)
            return SM_STATUS_DATA_NOT_FOUND;
        const u8 *b = static_cast<const u8 *>(list);
        s32 st = 0;
        for (u32 i = 0; st == 0 && i < get32(b); ++i) {
            const datamgr::Object *child = find(objects, get32(b + 4 + 4 * static_cast<size_t>(i)));
            if (child != nullptr) {
                st = answerObject(xml, objects, *child);
                ++*count;
            }
        }
        SMILFreeGeneric(list);
        return st;
    }
    if (std::strcmp(cmd, "setobject") == 0) { // one NAME=VALUE naming a field of the object
        for (const datamgr::Field &f : o->fields) {
            s64 v = 0;
            if (parseNumber(valueOf(argc, argv, f.name.c_str()), &v))
                return datamgr::SetField(datamgr::StateDir(), o->oid, f.name, v) ? 0 : SM_STATUS_BAD_VALUE;
        }
        return SM_STATUS_BAD_VALUE;
    }
    return SM_STATUS_BAD_VALUE;
}

} // namespace

QZEDA_API char *QZEDA_EXPORT(_sendCmd)(s32 argc, char **argv) {
    long call = ++gSendCalls;
    long failAt = cfl_standin::fixture(QZEDA_FIXTURE_ENV, "failsendcmd", 0);
    if (failAt != 0 && failAt == call)
        return nullptr;
    SMXGBuf *xml = SMXGBufAlloc(256, 0);
    if (xml == nullptr)
        return nullptr;
    SMXGBufCatBeginNode(xml, "ZqaResult", nullptr);
    u32 count = 0;
    s32 st = answer(argc, argv, xml, &count); // objects are appended only once the request is known good
    if (st != 0)
        count = 0;
    SMXGBufCatNode(xml, "ObjCount", nullptr, &count, sizeof count, SM_VT_U32, 0);
    SMXGBufCatNode(xml, "SMStatus", nullptr, &st, sizeof st, SM_VT_S32, 0);
    SMXGBufCatEndNode(xml, "ZqaResult");
    char *text = static_cast<char *>(std::malloc(xml->length + 1));
    if (text != nullptr) {
        std::memcpy(text, xml->pStr, xml->length);
        text[xml->length] = '\0';
    }
    SMXGBufFree(xml);
    return text;
}

#ifndef QZEDA_NO_FREEDATA
QZEDA_API void QZEDA_EXPORT(_freeData)(char *xml) {
    std::free(xml);
}
#endif

#ifndef QZEDA_NO_DESTROY
QZEDA_API void QZEDA_EXPORT(_destroy)(void) {}
#endif

QZEDA_API s32 NDXchangeCObjToSDO(const void *data, u32 size, const char *, const NDXMapRec *map, void *out,
                                 u32 *length) {
    return objectToSDO(data, size, map, out, length);
}

QZEDA_API s32 NDXchangeCObjTypedToSDO(const void *data, u32 size, u16, const NDXMapRec *map, void *out, u32 *length) {
    return objectToSDO(data, size, map, out, length);
}

QZEDA_API s32 NDXchangeDOHToSDO(const void *object, u32 size, const NDXMapRec *map, u32, void *out, u32 *length) {
    return objectToSDO(object, size, map, out, length);
}

QZEDA_API s32 NDXchangeCObjToXML(const void *data, u32 size, const char *objName, const NDXMapRec *map,
                                 SMXGBuf *content, SMXGBuf *attributes) {
    return objectToXML(data, size, objName != nullptr && *objName != '\0' ? objName : "object", map, content,
                       attributes);
}

QZEDA_API s32 NDXchangeCObjTypedToXML(const void *data, u32 size, u16 objType, const NDXMapRec *map, SMXGBuf *content,
                                      SMXGBuf *attributes) {
    std::string name = "objType" + std::to_string(objType);
    return objectToXML(data, size, name.c_str(), map, content, attributes);
}

QZEDA_API s32 NDXchangeDOHToXML(const void *object, u32 size, const NDXMapRec *map, u32, SMXGBuf *content, SMXGBuf *) {
    long call = 0;
    s32 st = conversionAllowed(object, size, map, &call);
    if (st != 0 || content == nullptr)
        return st != 0 ? st : SM_STATUS_BAD_VALUE;
    return appendBody(static_cast<const u8 *>(object), size, content);
}

QZEDA_API s32 NDXchangeSDOToXML(const void *sdo, u32 size, const NDXMapRec *map, u32, SMXGBuf *content, SMXGBuf *) {
    long call = 0;
    s32 st = conversionAllowed(sdo, size, map, &call, false);
    if (st != 0 || content == nullptr)
        return st != 0 ? st : SM_STATUS_BAD_VALUE;
    return appendSDO(static_cast<const u8 *>(sdo), size, content, 0);
}

QZEDA_API void NDXNamespaceFree(char *nameSpace) {
    std::free(nameSpace);
}

QZEDA_API char *NDXchangeOIDToONS(u32 oid) {
    std::vector<datamgr::Object> objects;
    if (!readObjects(objects))
        return nullptr;
    std::string ns = datamgr::NameSpace(objects, oid);
    return ns.empty() ? nullptr : strdup(ns.c_str());
}

QZEDA_API s32 NDXchangeONSToOID(const char *nameSpace, u32 *oid) {
    std::vector<datamgr::Object> objects;
    if (nameSpace == nullptr || oid == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (!readObjects(objects))
        return SM_STATUS_FAILED;
    *oid = datamgr::NameSpaceToOID(objects, nameSpace);
    return *oid != 0 ? 0 : SM_STATUS_DATA_NOT_FOUND;
}
