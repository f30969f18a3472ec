// Stand-in of the data-manager client: answers from the emulated data manager's state folder
// (DATAMGR_EMULATOR_STATE) and journals every request there.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// ---- self-describing bodies: u16 "SB" | u16 count | u32 size | count x {u16 field, u8 type, u8 0, u32 offset,
// u32 size} | data; an array: u16 "SA" | u16 count | u32 size | the member binaries ----

uint16_t get16(const uint8_t *b) {
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

const unsigned kMaxNesting = 16;

bool wellFormedArray(const uint8_t *a, uint32_t size, unsigned depth);

// A binary of exactly `size` bytes whose entries lie inside its data area and whose nested binaries are
// well-formed too.
bool wellFormedBinary(const uint8_t *b, uint32_t size, unsigned depth) {
    if (depth > kMaxNesting || size < 8 || b[0] != 'S' || b[1] != 'B' || get32(b + 4) != size)
        return false;
    uint64_t count = get16(b + 2), dataStart = 8 + 12 * count;
    if (dataStart > size)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t *e = b + 8 + 12 * i;
        uint64_t offset = get32(e + 4), length = get32(e + 8);
        if (offset + length > size - dataStart)
            return false;
        const uint8_t *value = b + dataStart + offset;
        if ((e[2] & 0x0F) == 12 && !((e[2] & 0x10) ? wellFormedArray(value, static_cast<uint32_t>(length), depth + 1)
                                                   : wellFormedBinary(value, static_cast<uint32_t>(length), depth + 1)))
            return false;
    }
    return true;
}

bool wellFormedArray(const uint8_t *a, uint32_t size, unsigned depth) {
    if (depth > kMaxNesting || size < 8 || a[0] != 'S' || a[1] != 'A' || get32(a + 4) != size)
        return false;
    uint32_t at = 8;
    for (uint32_t i = 0, count = get16(a + 2); i < count; ++i) {
        if (size - at < 8)
            return false;
        uint32_t member = get32(a + at + 4);
        if (member > size - at || !wellFormedBinary(a + at, member, depth + 1))
            return false;
        at += member;
    }
    return at == size;
}

const uint8_t kNoBody[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// The listeners and the delivery thread that polls the emulator's event queue.
struct Listener {
    SMILEventListenerFn fn;
    size_t next; // the queue position of the next event it gets
};
std::mutex gListenLock;   // the list and the thread's life
std::mutex gCallbackLock; // held while callbacks run, so a removal waits for them
std::condition_variable gWake;
std::vector<Listener> gListeners;
std::thread gDelivery;
bool gStopping = false;

void deliver() {
    std::unique_lock<std::mutex> lock(gListenLock);
    while (!gStopping) {
        gWake.wait_for(lock, std::chrono::milliseconds(20));
        if (gStopping)
            break;
        std::vector<datamgr::Event> events = datamgr::ReadEvents(datamgr::StateDir());
        lock.unlock();
        std::lock_guard<std::mutex> calling(gCallbackLock);
        lock.lock();
        for (size_t k = 0; k < gListeners.size() && !gStopping; ++k) {
            while (gListeners[k].next < events.size()) {
                std::vector<uint8_t> record = datamgr::EncodeEvent(events[gListeners[k].next++]);
                SMILEventListenerFn fn = gListeners[k].fn;
                lock.unlock(); // the callback may take its time; removals wait on gCallbackLock
                fn(record.data());
                lock.lock();
                if (k >= gListeners.size() || gListeners[k].fn != fn)
                    break;
            }
        }
    }
}

// The loop fault of `oid`: the list {count, OIDs} gets `extra` appended.
std::vector<uint8_t> withLoop(const std::string &dir, uint32_t oid, std::vector<uint8_t> list, uint32_t extra) {
    if (!datamgr::Fault(dir, "loop", oid))
        return list;
    uint32_t count = get32(list.data()) + 1;
    for (int i = 0; i < 4; ++i) {
        list[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
        list.push_back(static_cast<uint8_t>(extra >> (8 * i)));
    }
    return list;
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
    return askAbout("SMILListChildOID", oid, [](const std::string &dir, const Objects &all, const datamgr::Object &o) {
        return datamgr::Fault(dir, "nullchildren", o.oid)
                   ? nullptr
                   : copyOut(withLoop(dir, o.oid, datamgr::EncodeChildren(all, o.oid), SMIL_OID_ROOT));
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
        std::vector<uint8_t> list = datamgr::EncodeParents(all, o.oid, nullptr, datamgr::Fault(dir, "orphan", o.oid));
        if (o.oid == SMIL_OID_ROOT) // ROOT's parents: the objects whose loop fault is on
            for (const datamgr::Object &x : all)
                list = withLoop(dir, x.oid, list, x.oid);
        return copyOut(list);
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

const void *SMILDOGetObjBody(const void *object) {
    if (object == nullptr)
        return kNoBody;
    const uint8_t *b = static_cast<const uint8_t *>(object);
    uint32_t size = get32(b);
    if (size < 16 + 8)
        return kNoBody;
    const uint8_t *body = b + 16;
    uint32_t declared = get32(body + 4);
    if (declared > size - 16)
        return kNoBody;
    bool sdo = body[1] == 'B' ? wellFormedBinary(body, declared, 0) : wellFormedArray(body, declared, 0);
    return sdo ? body : kNoBody;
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

int32_t SMILAddEventListener(SMILEventListenerFn listener) {
    std::string dir = datamgr::StateDir();
    datamgr::Journal(dir, "SMILAddEventListener");
    if (listener == nullptr || !datamgr::Ready(dir))
        return -1;
    std::lock_guard<std::mutex> lock(gListenLock);
    for (const Listener &l : gListeners)
        if (l.fn == listener)
            return -1;
    gListeners.push_back({listener, datamgr::ReadEvents(dir).size()});
    if (!gDelivery.joinable()) {
        gStopping = false;
        gDelivery = std::thread(deliver);
    }
    return 0;
}

int32_t SMILRemoveEventListener(SMILEventListenerFn listener) {
    datamgr::Journal(datamgr::StateDir(), "SMILRemoveEventListener");
    std::thread ended;
    {
        std::lock_guard<std::mutex> calling(gCallbackLock); // a callback in progress ends first
        std::lock_guard<std::mutex> lock(gListenLock);
        size_t before = gListeners.size();
        for (size_t k = 0; k < gListeners.size(); ++k)
            if (gListeners[k].fn == listener)
                gListeners.erase(gListeners.begin() + static_cast<std::ptrdiff_t>(k));
        if (gListeners.size() == before)
            return -1;
        if (gListeners.empty() && gDelivery.joinable()) {
            gStopping = true;
            ended = std::move(gDelivery);
        }
    }
    gWake.notify_all();
    if (ended.joinable())
        ended.join();
    return 0;
}

char *SMILDOGetObjTimeUTF8Str(const void *timeStamp) {
    if (timeStamp == nullptr)
        return nullptr;
    const uint8_t *b = static_cast<const uint8_t *>(timeStamp);
    uint64_t secs = get32(b) | static_cast<uint64_t>(get32(b + 4)) << 32;
    time_t t = static_cast<time_t>(secs);
    struct tm parts;
    char *text = static_cast<char *>(std::malloc(32));
    if (text == nullptr)
        return nullptr;
    if (secs > 253402300799ull || gmtime_r(&t, &parts) == nullptr ||
        std::strftime(text, 32, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0)
        std::snprintf(text, 32, "%llu", static_cast<unsigned long long>(secs));
    return text;
}

void SMILFreeGeneric(void *data) {
    std::free(data);
}

} // extern "C"
