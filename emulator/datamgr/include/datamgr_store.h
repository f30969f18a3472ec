// The emulated data manager's object store: a state folder (DATAMGR_EMULATOR_STATE) holding the object
// tree loaded from a fixture text, a readiness switch and a journal of the requests.
#ifndef DATAMGR_STORE_H
#define DATAMGR_STORE_H

#include <cstdint>
#include <string>
#include <vector>

namespace datamgr {

#define DATAMGR_STATE_ENV "DATAMGR_EMULATOR_STATE"

// A named field of an object's body: its bytes at `offset`, little-endian, `size` 1, 2 or 4, signed or not.
struct Field {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
    bool isSigned = false;
};

struct Object {
    uint32_t oid = 0;
    uint16_t type = 0;
    uint8_t status = 2;
    uint8_t flags = 0;
    uint8_t refresh = 0;           // refresh-interval bits 0-3
    std::string alias;             // the creator alias ("fixture" unless given)
    std::string segment;           // the object's name-space segment ("" for none)
    uint32_t parent = 0;           // the first parent (0 for the root)
    std::vector<uint32_t> parents; // every parent, in fixture order
    std::vector<uint8_t> body;     // the bytes after the 16-byte header
    std::vector<Field> fields;     // the body as named fields, in order ("fields=NAME:TYPE,..."; u8 to s32)
};

// The state folder of the environment setting, or "" when unset.
std::string StateDir();

// Fixture text, one object a line: "obj OID TYPE PARENT [STATUS [BODYHEX]]"; "#" starts a comment. PARENT may
// be a comma list ("1,3") for an object with several parents; numbers may be written in hexadecimal ("0x...");
// BODYHEX "-" is an empty body; attributes alias=NAME, ns=SEGMENT, flags=N, refresh=N and
// fields=NAME:TYPE,... (types u8 u16 u32 s8 s16 s32, laid out in order over the body) and
// sdo=FID:TYPE:VALUE,... (a self-describing body instead of BODYHEX; types u8 u16 u32 s32 str) may follow.
// False with a message for a malformed line, a repeated OID or an unknown parent.
bool ParseTree(const std::string &text, std::vector<Object> &objects, std::string &error);
bool Load(const std::string &dir, const std::string &fixtureText, std::string &error);
bool ReadObjects(const std::string &dir, std::vector<Object> &objects);
bool Ready(const std::string &dir);
bool SetReady(const std::string &dir, bool on);
// The event queue: events as the data manager delivers them, u32 size @0 (header included), u16 type @4,
// u8 flags @6, u64 time stamp @8 (seconds since 1970, low word first), body from @16.
struct Event {
    uint16_t type = 0;
    uint8_t flags = 0;
    uint64_t time = 0;
    std::vector<uint8_t> body;
};
bool QueueEvent(const std::string &dir, const Event &event);
std::vector<Event> ReadEvents(const std::string &dir);
std::vector<uint8_t> EncodeEvent(const Event &event);

// Fault switches, each for one OID or (OID 0) for every request: "nullchildren" and "nullobject" (no child
// list or object for that OID), "shortobject" (its objSize below 16), "orphan" (its parent list lacks its
// first parent), "loop" (its child list also holds ROOT, and ROOT's parent list holds it: a loop in the answers),
// "passthru" and "set" (the data manager accepts those requests).
bool SetFault(const std::string &dir, const std::string &name, uint32_t oid, bool on);
bool Fault(const std::string &dir, const std::string &name, uint32_t oid);
const char *const kFaultNames[] = {"nullchildren", "nullobject", "shortobject", "orphan", "loop", "passthru", "set"};
void Journal(const std::string &dir, const std::string &line);
std::string ReadJournal(const std::string &dir);
bool Reset(const std::string &dir);
// A field's value, and a stored change of it (false for an unknown object or field, or a value out of range).
int64_t FieldValue(const Object &o, const Field &f);
bool SetField(const std::string &dir, uint32_t oid, const std::string &field, int64_t value);
// The name space of an object: the segments of its first-parent chain from the root joined by '/' ("" when a
// segment is missing), and the object a name space names (0 for none).
std::string NameSpace(const std::vector<Object> &objects, uint32_t oid);
uint32_t NameSpaceToOID(const std::vector<Object> &objects, const std::string &ns);

// An object in the data manager's layout, little-endian: u32 size @0, u32 OID @4, u16 type @8, u8 status @10,
// u8 flags @11, u8 refresh @12, zero to 16, then the body.
std::vector<uint8_t> Encode(const Object &o);
// A child list: u32 count, then the children's OIDs in fixture order.
std::vector<uint8_t> EncodeChildren(const std::vector<Object> &objects, uint32_t parent);
// The same list of the children of one type, and of an object's parents (of one type when `type` is set).
std::vector<uint8_t> EncodeChildrenOfType(const std::vector<Object> &objects, uint32_t parent, uint16_t type);
std::vector<uint8_t> EncodeParents(const std::vector<Object> &objects, uint32_t child, const uint16_t *type,
                                   bool dropFirst = false);

} // namespace datamgr

#endif
