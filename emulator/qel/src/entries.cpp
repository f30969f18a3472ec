// The typed entry points of the host library, answered from the model.
#include "qel_emulator.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace qelemu {

namespace {

// Statuses that the entry points hand out. All but ST_TIMEOUT wrap an IPMI completion code, so
// 0xCC goes out as 0x10CC. ST_TIMEOUT also stands in for a session that can't be opened, an answer
// that can't be allocated and a slave address that nobody answers.
constexpr uint32_t ST_TIMEOUT = QZHIPM_STATUS_TIMEOUT;
constexpr uint32_t ST_INVALID = QZHIPM_STATUS_CC(0xCC);
constexpr uint32_t ST_NOT_PRESENT = QZHIPM_STATUS_CC(0xCB);
constexpr uint32_t ST_NOT_SUPPORTED = QZHIPM_STATUS_CC(0x80);
constexpr uint32_t ST_RANGE = QZHIPM_STATUS_CC(0xC9);
constexpr uint32_t ST_LENGTH = QZHIPM_STATUS_CC(0xC7);

// Each entry point opens its own Session, so an unusable state would give the same message at each
// call. The static flag keeps it to one line on stderr per process.
void ReportUnusable(const Session &ses) {
    static bool told = false;
    if (!told) {
        told = true;
        fprintf(stderr, "qel-emulator: %s\n", ses.error().c_str());
    }
}

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not take it there on a definition.
std::string Fmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char *fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf cuts at 511 characters and still terminates the text, so a long result is
    // shortened and cannot overrun buf.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string StatusText(uint32_t st) {
    return Fmt("0x%X", st);
}

// A status word from a fault value: a bare completion code becomes 0x1000 + cc.
uint32_t FaultStatus(const Fault &f, uint32_t def) {
    // Zero counts as "no value given" and yields the caller's default, so a status fault cannot
    // force status 0. A value of 0xCB becomes 0x10CB, while 0x10CB is already a full word and
    // passes unchanged.
    if (f.value == 0)
        return def;
    return f.value < 0x100 ? QZHIPM_STATUS_CC(f.value) : f.value;
}

// Makes the heap copy that the caller owns and gives back through FreeGeneric. Data shorter than
// minLen is followed by zeros, longer data is copied whole: 3 bytes with minLen 8 give 8 bytes, 20
// bytes stay 20.
uint8_t *Answer(const Bytes &data, size_t minLen) {
    size_t n = data.size() < minLen ? minLen : data.size();
    // At least one byte is allocated, since calloc(0) may return NULL and the caller would take an
    // empty answer for a failed call. calloc also supplies the zero padding.
    auto *p = static_cast<uint8_t *>(calloc(n ? n : 1, 1));
    if (p && !data.empty())
        memcpy(p, data.data(), data.size());
    return p;
}

// Reading form: a library answer or NULL, and the status through a pointer.
uint8_t *Reading(const char *name, const std::string &args, const std::string &subject, uint32_t *status, size_t minLen,
                 bool showAnswer, const std::function<uint32_t(Store &, Bytes &)> &fn) {
    // The caller may pass no status pointer. Binding st to a local in that case lets the rest of
    // the function write it without further checks.
    uint32_t dummy = 0;
    uint32_t &st = status ? *status : dummy;
    Session ses;
    if (!ses.ok()) {
        ReportUnusable(ses);
        st = ST_TIMEOUT;
        return nullptr;
    }
    Store &s = ses.store();
    Fault f;
    // The fault is taken before fn runs, so a faulted call does none of the call's own work on the
    // state. The kind "null" is the odd case: status 0 together with no answer, which a caller
    // that tests only the status would miss.
    if (TakeFault(s, name, {"timeout", "status", "null"}, subject, f)) {
        st = f.kind == "null" ? 0 : FaultStatus(f, f.kind == "timeout" ? ST_TIMEOUT : ST_INVALID);
        ses.journal(std::string(name) + args + " -> status=" + StatusText(st) + " answer=none fault=" + f.kind);
        return nullptr;
    }
    Bytes data;
    st = fn(s, data);
    // A status other than 0 discards whatever fn has already put into data. Callbacks rely on this
    // and may push a revision byte before they find out that a parameter is missing.
    if (st != 0) {
        ses.journal(std::string(name) + args + " -> status=" + StatusText(st));
        return nullptr;
    }
    uint8_t *p = Answer(data, minLen);
    // This has to come before the journal line, so that a failed allocation is logged with the
    // status the caller really gets.
    if (!p)
        st = ST_TIMEOUT;
    // The hex is taken from data and not from the padded copy, so zeros added for minLen don't
    // show up. With showAnswer false just the byte count is logged, which keeps passwords and keys
    // out of the journal.
    ses.journal(std::string(name) + args + " -> status=" + StatusText(st) +
                (showAnswer ? " answer=" + Hex(data) : " answer=<" + std::to_string(data.size()) + " bytes>"));
    return p;
}

// Writing form: the status word is the result.
uint32_t Writing(const char *name, const std::string &args, const std::string &subject,
                 const std::function<uint32_t(Store &)> &fn) {
    Session ses;
    if (!ses.ok()) {
        ReportUnusable(ses);
        return ST_TIMEOUT;
    }
    Store &s = ses.store();
    Fault f;
    // The kind "null" is not offered here because there is no answer pointer to withhold. As in
    // Reading, the fault comes before fn, so a faulted write leaves the addressed record or
    // parameter alone.
    if (TakeFault(s, name, {"timeout", "status"}, subject, f)) {
        uint32_t st = FaultStatus(f, f.kind == "timeout" ? ST_TIMEOUT : ST_INVALID);
        ses.journal(std::string(name) + args + " -> status=" + StatusText(st) + " fault=" + f.kind);
        return st;
    }
    uint32_t st = fn(s);
    ses.journal(std::string(name) + args + " -> status=" + StatusText(st));
    return st;
}

// Calls without a status word (counts, the slave address, attach and detach).
// A fault answers faultValue(fault) in place of the call's work.
template <typename T>
T Plain(const char *name, const std::string &args, T failValue, const std::function<T(const Fault &)> &faultValue,
        const std::function<T(Store &)> &fn) {
    // There are two separate failure results: failValue when the session can't be opened, and
    // faultValue(f) when a fault was injected. They may differ, as in GetBMCSlaveAddress, where
    // the first is 0x20 and a timeout fault gives 0.
    Session ses;
    if (!ses.ok()) {
        ReportUnusable(ses);
        return failValue;
    }
    Fault f;
    // The subject is empty, since these calls are not about one record or parameter that a fault
    // could single out.
    if (TakeFault(ses.store(), name, {"timeout", "status", "null"}, "", f)) {
        T v = faultValue(f);
        ses.journal(std::string(name) + args + " -> " + std::to_string(static_cast<unsigned long long>(v)) +
                    " fault=" + f.kind);
        return v;
    }
    T v = fn(ses.store());
    ses.journal(std::string(name) + args + " -> " + std::to_string(static_cast<unsigned long long>(v)));
    return v;
}

// A number without a status: a fault gives no answer (timeout, null: 0) or a wrong one (status: V).
template <typename T> T FaultNumber(const Fault &f) {
    // The value is cut to the width of T, so a status fault of 0x1FF on a uint8_t call answers
    // 0xFF. FaultStatus is not used here: the value is the number itself and gets no 0x1000 added.
    return f.kind == "status" ? static_cast<T>(f.value) : T{};
}

// The match of a fault on a call about one record: its index or handle, decimal or 0x-hex.
std::string RecordSubject(unsigned n) {
    // The number is written in decimal even for handles, which the journal shows in hex: handle
    // 0x0010 gives "#16".
    return "#" + std::to_string(n);
}

// Answers without a status (records of the SDR and SEL caches): any fault gives no answer.
// fn gives false when there is no such record.
uint8_t *Answering(const char *name, const std::string &args, const std::string &subject, size_t minLen,
                   const std::function<bool(Store &, Bytes &, std::string &)> &fn) {
    Session ses;
    if (!ses.ok()) {
        ReportUnusable(ses);
        return nullptr;
    }
    Fault f;
    // The three kinds end alike here. The value of a status fault is ignored because the caller
    // has no status to receive it.
    if (TakeFault(ses.store(), name, {"timeout", "status", "null"}, subject, f)) {
        ses.journal(std::string(name) + args + " -> answer=none fault=" + f.kind);
        return nullptr;
    }
    Bytes data;
    std::string shown;
    if (!fn(ses.store(), data, shown)) {
        ses.journal(std::string(name) + args + " -> answer=none");
        return nullptr;
    }
    // fn may supply ready text in shown to save a second hex conversion. If it leaves shown empty,
    // the hex of data is logged, without the zeros that Answer adds afterwards.
    ses.journal(std::string(name) + args + " -> answer=" + (shown.empty() ? Hex(data) : shown));
    return Answer(data, minLen);
}

// Builds the state keys and the argument texts of the journal. The result holds at most 127
// characters and anything longer is cut, so keep new keys and argument lists short.
std::string K(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string K(const char *fmt, ...) {
    char buf[128];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// The medium is the second byte of the channel's info record. With fewer than two bytes the result
// is false and medium keeps its old value, so callers must test the result first.
bool ChannelMedium(const Store &s, uint8_t ch, uint8_t &medium) {
    Bytes info = s.bytes(K("channel.%u.info", ch));
    if (info.size() < 2)
        return false;
    medium = info[1];
    return true;
}

bool IsChannelOf(const Store &s, uint8_t ch, uint8_t wantMedium) {
    uint8_t m = 0;
    return ChannelMedium(s, ch, m) && m == wantMedium;
}

// A negative set means the parameter has no sets and leaves the last part out: ("lan", 1, 4, -1)
// gives "lan.1.4", while ("lan", 1, 18, 2) gives "lan.1.18.2".
std::string ParamKey(const char *kind, uint8_t ch, uint8_t param, int set) {
    return set < 0 ? K("%s.%u.%u", kind, ch, param) : K("%s.%u.%u.%d", kind, ch, param, set);
}

// Parameters that hold one entry per set selector (data byte 0 selects it).
bool HasSets(const char *kind, uint8_t param) {
    // The reading and the writing calls both decide their key through this table. A parameter
    // added here changes from "kind.ch.param" to "kind.ch.param.set" in both directions, so its
    // stored entries must be renamed along with it.
    if (!strcmp(kind, "lan"))
        return param == 18 || param == 19;
    if (!strcmp(kind, "pef"))
        return param == 6 || param == 7 || param == 9 || param == 13;
    return false;
}

uint32_t GetParam(Store &s, const char *kind, uint8_t ch, uint8_t param, uint8_t setSel, uint8_t answerLen,
                  Bytes &out) {
    // For a parameter without sets the caller's setSel is ignored, not refused.
    std::string key = ParamKey(kind, ch, param, HasSets(kind, param) ? setSel : -1);
    // Set 1 serves as the probe for "this parameter exists at all". If lan.1.18.9 is missing but
    // lan.1.18.1 is there, the selector is out of range; if both are missing, the parameter is not
    // supported.
    if (!s.has(key))
        return HasSets(kind, param) && s.has(ParamKey(kind, ch, param, 1)) ? ST_RANGE : ST_NOT_SUPPORTED;
    out.push_back(0x11); // parameter revision
    Bytes v = s.bytes(key);
    out.insert(out.end(), v.begin(), v.end());
    // This can lengthen the answer but not shorten it: a value longer than answerLen goes back
    // whole. Since the zeros are added to out itself, they do appear in the journal, unlike the
    // padding done by Answer.
    if (answerLen > out.size())
        out.resize(answerLen, 0);
    return 0;
}

uint32_t SetParam(Store &s, const char *kind, uint8_t ch, uint8_t param, const uint8_t *data, uint8_t len) {
    // This check must stay first, because the key below is built from data[0].
    if (!data || len == 0)
        return ST_LENGTH;
    bool sets = HasSets(kind, param);
    // The selector byte both picks the key and stays in the stored value. Writing lan parameter 18
    // on channel 1 with first byte 2 replaces lan.1.18.2, whose value then starts with 2, and
    // GetParam hands that byte back after the revision.
    std::string key = ParamKey(kind, ch, param, sets ? data[0] : -1);
    if (!s.has(key))
        return sets ? ST_RANGE : ST_NOT_SUPPORTED;
    // The stored value fixes the length. Writes can therefore neither create a parameter nor
    // change its size; both are decided by the initial state.
    Bytes old = s.bytes(key);
    if (old.size() != len)
        return ST_LENGTH;
    // Just the low four bits are tested: 0x14 passes with low bits 4, 0x05 is refused. The test
    // comes before setBytes, so a refused write leaves the old value.
    if (!strcmp(kind, "lan") && param == 4 && (data[0] & 0x0F) > 4)
        return ST_INVALID;
    s.setBytes(key, Bytes(data, data + len));
    return 0;
}

// The null test protects Hex, as this text is built before the entry point has checked its
// arguments. The caller must really own len readable bytes whenever data is not null.
std::string DataArg(const uint8_t *data, size_t len) {
    return data ? " data=" + Hex(data, len) : " data=null";
}

// User 0 is refused, and the upper limit 16 matches the user count and the loop in
// GetUserAccessInfo. Change them together.
bool ValidUser(uint8_t uid) {
    return uid >= 1 && uid <= 16;
}

// Channel 0x0E means "the channel this request came in on", which the emulator takes to be channel
// 1. The upper four bits are dropped, so a byte that carries flags can be passed directly: 0x8E
// gives 1 and 0x82 gives 2.
uint8_t ChannelOrCurrent(uint8_t ch) {
    return (ch & 0x0F) == 0x0E ? 1 : static_cast<uint8_t>(ch & 0x0F);
}

} // namespace

// ---- answers and raw requests ----

void FreeGeneric(void *answer) {
    // Must stay the counterpart of the calloc in Answer. A null pointer is fine, as free ignores
    // it, so callers may pass on the result of a failed call.
    free(answer);
}

// The last two arguments are accepted and ignored. Apart from the name handed to RawCommand, the
// call behaves like Command; a result of 0 is what the caller sees when the state is unusable.
uint16_t CommandRetry(RawIpmiCommand *req, RawIpmiCommand *rsp, uint32_t, uint32_t) {
    Session ses;
    if (!ses.ok()) {
        ReportUnusable(ses);
        return 0;
    }
    return RawCommand(ses, "QZHIPMCommandRetry", req, rsp);
}

uint16_t Command(RawIpmiCommand *req, RawIpmiCommand *rsp) {
    Session ses;
    if (!ses.ok()) {
        ReportUnusable(ses);
        return 0;
    }
    return RawCommand(ses, "QZHIPMCommand", req, rsp);
}

// ---- BMC, watchdog, device ----

uint8_t *GetWatchdogTimer(uint8_t rsv, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetWatchdogTimer", K(" rsv=%u", rsv), "", status, 8, true, [](Store &s, Bytes &out) {
        out = s.bytes("watchdog");
        // The resize works both ways: a short or absent value is filled with zeros and a longer
        // one is cut to 8 bytes. It happens on out, so the journal shows the answer exactly as
        // delivered. Other fixed-size answers below follow the same pattern.
        out.resize(8, 0);
        return 0u;
    });
}

// The same 0x20 is used when no session opens and when bmc.slave is not set. The calls below that
// take a slave address compare it with this stored number, so changing bmc.slave moves the
// controller for all of them.
uint8_t GetBMCSlaveAddress() {
    return Plain<uint8_t>("QZHIPMGetBMCSlaveAddress", "", 0x20, FaultNumber<uint8_t>,
                          [](Store &s) { return static_cast<uint8_t>(s.num("bmc.slave", 0x20)); });
}

uint8_t *GetIPMIVersion(uint8_t rsv, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetIPMIVersion", K(" rsv=%u", rsv), "", status, 1, true, [](Store &s, Bytes &out) {
        out = s.bytes("ipmi.version");
        out.resize(1, 0);
        return 0u;
    });
}

uint8_t *GetDeviceID(uint8_t slave, uint8_t lun, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetDeviceID", K(" slave=0x%02X lun=%u", slave, lun), "", status, 15, true,
                   [slave](Store &s, Bytes &out) {
                       if (slave != s.num("bmc.slave", 0x20))
                           return ST_TIMEOUT; // nobody answers at that address
                       out = s.bytes("device.id");
                       out.resize(15, 0);
                       // Written as 0u because the returns of a lambda without a declared result
                       // type must all have one type, and the status constants are unsigned.
                       return 0u;
                   });
}

// ---- SDR and SEL caches ----
//
// An attached cache answers from a snapshot of the records taken at the
// attach, as a host library's cache answers from memory; every call still
// takes its faults and writes its journal line.  Without an attach the calls
// answer from the state as it is.

namespace {

// The id is little-endian in the first two bytes: 0x34 0x12 gives 0x1234. A record too short to
// hold one counts as id 0.
uint16_t RecordId(const Bytes &r) {
    return r.size() >= 2 ? static_cast<uint16_t>(r[0] | r[1] << 8) : 0;
}

// Copies the records in the order RecordKeys gives them, and that order defines the index used by
// the by-index calls. minLen pads short records and leaves longer ones uncut.
std::vector<Bytes> StoredRecords(const Store &s, const char *kind, size_t minLen) {
    std::vector<Bytes> r;
    for (const auto &k : RecordKeys(s, kind)) {
        r.push_back(s.bytes(k));
        if (r.back().size() < minLen)
            r.back().resize(minLen, 0);
    }
    return r;
}

// The layout is a 32-bit count followed by one 16-bit id per record, all little-endian. Two
// records with ids 0x0001 and 0x0102 give 02 00 00 00 01 00 02 01; no records give four zero
// bytes.
Bytes HandleList(const std::vector<Bytes> &recs) {
    Bytes out;
    uint32_t n = static_cast<uint32_t>(recs.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    for (const auto &r : recs) {
        uint16_t id = RecordId(r);
        out.push_back(static_cast<uint8_t>(id));
        out.push_back(static_cast<uint8_t>(id >> 8));
    }
    return out;
}

// The records of one kind and, for SDRs, the handle list (in hex, as the journal shows it).
struct Records {
    std::vector<Bytes> records;
    // Filled for the "sdr" kind; for "sel" it stays empty, and so does the hex text.
    Bytes handles;
    std::string handlesHex;
};

// Holds the snapshot and the live copy in separate members, so a refill from the store can't
// disturb an attached snapshot. The reference that records() returns points into one of them and
// may change at the next records(), attach() or detach(); callers copy what they need before they
// return.
class Cache {
public:
    // The pointer kind is kept as it is and the text is not copied, so it must outlive the cache.
    // A string literal does.
    Cache(const char *kind, size_t minLen) : kind_(kind), minLen_(minLen) {}

    void attach(const Store &s) {
        // Attaching again simply replaces the snapshot. The directory is noted because the process
        // may switch to another state later, and records of the old one must not be served for it.
        fill(s, snapshot_);
        dir_ = StateDir();
        attached_ = true;
    }
    void detach() {
        // Clearing the flag is what ends the use of the snapshot; emptying it releases the memory.
        // dir_ may keep its old text, as it is looked at just while attached_ is true.
        attached_ = false;
        snapshot_ = {};
    }
    // The snapshot while attached (to this state directory), else the stored records now.
    const Records &records(const Store &s) {
        // With another state directory the snapshot is passed over but not dropped, so it applies
        // again once the process returns to the directory of the attach.
        if (attached_ && dir_ == StateDir())
            return snapshot_;
        // Filled into a member and not a local, since the function returns a reference. Without an
        // attach each call reads the store afresh and thus sees changes at once.
        fill(s, current_);
        return current_;
    }

private:
    void fill(const Store &s, Records &r) const {
        r.records = StoredRecords(s, kind_, minLen_);
        // Building the list and its hex together with the records keeps the three in step, and an
        // attached cache does this work once instead of at each handle list request.
        if (!std::strcmp(kind_, "sdr")) {
            r.handles = HandleList(r.records);
            r.handlesHex = Hex(r.handles);
        }
    }

    const char *kind_;
    size_t minLen_;
    bool attached_ = false;
    std::string dir_;
    Records snapshot_, current_;
};

// Only touched inside a Session (its process lock).
Cache g_sdrCache("sdr", 0);
// Event records are padded to 16 bytes already in the cache, so the journal shows them padded.
// Sensor records are cached at their stored length and get their 64 bytes in Answer.
Cache g_selCache("sel", 16);

// A "null" fault reports success although no snapshot was taken. The calls after it then answer
// from the live state, or from an earlier snapshot if one is still attached.
uint32_t AttachFault(const Fault &f) {
    return f.kind == "null" ? 0 : FaultStatus(f, f.kind == "timeout" ? ST_TIMEOUT : ST_INVALID);
}

// The four calls that both caches answer alike.
uint32_t AttachCache(const char *name, Cache &cache) {
    return Plain<uint32_t>(name, "", ST_TIMEOUT, AttachFault, [&cache](Store &s) {
        cache.attach(s);
        return 0u;
    });
}

// The number 0 exists to give Plain something to journal; the caller gets no result. A fault skips
// detach(), so a cache that was attached stays attached.
void DetachCache(const char *name, Cache &cache) {
    Plain<int>(name, "", 0, FaultNumber<int>, [&cache](Store &) {
        cache.detach();
        return 0;
    });
}

// The count is cut to 16 bits, the width of the library's result. While attached it is the count
// at the time of the attach.
uint16_t CountOf(const char *name, Cache &cache) {
    return Plain<uint16_t>(name, "", 0, FaultNumber<uint16_t>,
                           [&cache](Store &s) { return static_cast<uint16_t>(cache.records(s).records.size()); });
}

uint8_t *RecordByIndex(const char *name, Cache &cache, uint16_t index, size_t minLen) {
    return Answering(name, K(" index=%u", index), RecordSubject(index), minLen,
                     [&cache, index](Store &s, Bytes &out, std::string &) {
                         const auto &recs = cache.records(s).records;
                         // Indexes start at 0, so with 3 records index 2 is the last valid one. An
                         // index past the end gives no answer, which also covers the empty cache.
                         if (index >= recs.size())
                             return false;
                         out = recs[index];
                         return true;
                     });
}

} // namespace

uint32_t SDRCacheAttach() {
    return AttachCache("QZHIPMSDRCacheAttach", g_sdrCache);
}

void SDRCacheDetach() {
    DetachCache("QZHIPMSDRCacheDetach", g_sdrCache);
}

// An empty record list is still an answer, a count of zero. Just a fault, an unusable session or a
// failed allocation gives NULL here.
uint8_t *GetSDRHandleList() {
    return Answering("QZHIPMGetSDRHandleList", "", "", 0, [](Store &s, Bytes &out, std::string &shown) {
        const Records &r = g_sdrCache.records(s);
        out = r.handles;
        shown = r.handlesHex;
        return true;
    });
}

uint8_t *GetSDR(uint16_t handle) {
    return Answering("QZHIPMGetSDR", K(" handle=0x%04X", handle), RecordSubject(handle), 64,
                     [handle](Store &s, Bytes &out, std::string &) {
                         // A linear search by the id stored in the record, not by position. If two
                         // records share an id, the first one is returned and the other can be
                         // reached through GetSDRByIndex.
                         for (const auto &r : g_sdrCache.records(s).records) {
                             if (RecordId(r) == handle) {
                                 out = r;
                                 return true;
                             }
                         }
                         return false;
                     });
}

uint16_t GetNumSDREntries() {
    return CountOf("QZHIPMGetNumSDREntries", g_sdrCache);
}

// Takes a position in the cache, unlike GetSDR, which takes the record's id. The two numbers need
// not agree.
uint8_t *GetSDRByIndex(uint16_t index) {
    return RecordByIndex("QZHIPMGetSDRByIndex", g_sdrCache, index, 64);
}

uint32_t SELCacheAttach() {
    return AttachCache("QZHIPMSELCacheAttach", g_selCache);
}

void SELCacheDetach() {
    DetachCache("QZHIPMSELCacheDetach", g_selCache);
}

uint16_t GetNumSELEntries() {
    return CountOf("QZHIPMGetNumSELEntries", g_selCache);
}

uint8_t *GetSELEntryByIndex(uint16_t index) {
    return RecordByIndex("QZHIPMGetSELEntryByIndex", g_selCache, index, 16);
}

uint32_t SetSELTime(uint8_t rsv, uint32_t seconds, uint32_t) {
    return Writing("QZHIPMSetSELTime", K(" rsv=%u seconds=%u", rsv, seconds), "", [seconds](Store &s) {
        // Stores the distance to the present time and not the time itself, so the setting does not
        // freeze the clock. Setting 1000 when NowSeconds() is 1500 stores "-500"; the 64-bit
        // arithmetic keeps that difference from wrapping.
        s.set("sel.time.offset", std::to_string(static_cast<int64_t>(seconds) - static_cast<int64_t>(NowSeconds())));
        return 0u;
    });
}

uint8_t *GetSELTime(uint8_t rsv, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetSELTime", K(" rsv=%u", rsv), "", status, 4, true, [](Store &s, Bytes &out) {
        uint32_t t = ControllerClock(s);
        // Sent least significant byte first: 0x12345678 goes out as 78 56 34 12.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(t >> (8 * i)));
        return 0u;
    });
}

uint32_t ClearSEL(uint8_t confirm, uint8_t *result) {
    // Cleared before Writing, because a fault or an unusable session returns without running the
    // lambda and would leave the caller's byte unset.
    if (result)
        *result = 0;
    return Writing("QZHIPMClearSEL", K(" confirm=0x%02X", confirm), "", [confirm, result](Store &s) {
        // Any confirm byte other than 0xAA is refused before a record is touched. This is the one
        // path that sets *result to 1.
        if (confirm != 0xAA) {
            if (result)
                *result = 1;
            return ST_INVALID;
        }
        // Erases the stored records and leaves the cache alone. If the SEL cache is attached, the
        // count and by-index calls go on answering from the snapshot until a detach or a new
        // attach.
        for (const auto &k : RecordKeys(s, "sel"))
            s.erase(k);
        return 0u;
    });
}

// ---- sensors, chassis, FRU ----

uint8_t *GetSensorReading(uint8_t slave, uint8_t lun, uint8_t sensor, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetSensorReading", K(" slave=0x%02X lun=%u sensor=0x%02X", slave, lun, sensor),
                   std::to_string(sensor), status, 4, true, [slave, sensor](Store &s, Bytes &out) {
                       if (slave != s.num("bmc.slave", 0x20))
                           return ST_TIMEOUT;
                       // Keys carry the sensor number in decimal while the journal shows hex:
                       // sensor 0x70 is stored as sensor.112, and a fault for it must name 112.
                       std::string key = K("sensor.%u", sensor);
                       if (!s.has(key))
                           return ST_NOT_PRESENT;
                       out = s.bytes(key);
                       out.resize(4, 0);
                       // For this sensor the third byte comes from qel.type, whatever the stored
                       // reading holds there. The record sensor.112 must still exist, or the call
                       // has already ended with ST_NOT_PRESENT.
                       if (sensor == 0x70)
                           out[2] = static_cast<uint8_t>(s.num("qel.type", 0x81));
                       return 0u;
                   });
}

uint32_t ChassisControl(uint8_t rsv, uint8_t control, uint32_t) {
    return Writing("QZHIPMChassisControl", K(" rsv=%u control=%u", rsv, control), "", [control](Store &s) {
        // Padded to 4 bytes so that st[0] exists even if no status is stored. The cases change bit
        // 0, the power state, and leave the other bits as they were.
        Bytes st = s.bytes("chassis.status");
        st.resize(4, 0);
        switch (control) {
        case 0:
            st[0] &= 0xFE;
            break;
        case 1:
        // These three all end with the power on; the state does not show a passing power-off. What
        // tells them apart afterwards is chassis.lastcontrol.
        case 2:
        case 3:
            st[0] |= 0x01;
            break;
        case 5: // soft shutdown: the host's operating system turns the power off
            st[0] &= 0xFE;
            break;
        case 4: // diagnostic interrupt: the power stays as it is
            break;
        default:
            // Returns before anything is stored, so an unknown control changes neither the status
            // nor chassis.lastcontrol.
            return ST_INVALID;
        }
        s.setBytes("chassis.status", st);
        s.setNum("chassis.lastcontrol", control);
        return 0u;
    });
}

uint8_t *GetChassisStatus(uint8_t rsv, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetChassisStatus", K(" rsv=%u", rsv), "", status, 4, true, [](Store &s, Bytes &out) {
        out = s.bytes("chassis.status");
        out.resize(4, 0);
        return 0u;
    });
}

uint8_t *ReadFRUData(uint8_t slave, uint8_t channel, uint8_t fruDevice, uint8_t area, uint8_t recordId,
                     uint32_t *status, uint32_t) {
    return Reading("QZHIPMReadFRUData",
                   K(" slave=0x%02X channel=%u fru=%u area=%u record=%u", slave, channel, fruDevice, area, recordId),
                   "", status, 0, true, [=](Store &s, Bytes &out) {
                       // The address is checked before the device and area: a wrong address looks
                       // like silence on the bus, a wrong device like a missing record. channel
                       // and recordId go to the journal and have no influence.
                       if (slave != s.num("bmc.slave", 0x20))
                           return ST_TIMEOUT;
                       if (fruDevice != 0 || area != 4)
                           return ST_NOT_PRESENT;
                       out = s.bytes("fru.product");
                       // An empty product record is reported as not present. Otherwise Answer
                       // would hand out a one-byte block with status 0, which looks like data.
                       return out.empty() ? ST_NOT_PRESENT : 0u;
                   });
}

// ---- serial, LAN, SOL configuration parameters ----

#define GET_PARAM(fn, name, kind, medium)                                                                              \
    uint8_t *fn(uint8_t rsv, uint8_t channel, uint8_t param, uint8_t setSel, uint8_t blockSel, uint32_t *status,       \
                uint8_t answerLen, uint32_t) {                                                                         \
        return Reading(                                                                                                \
            name,                                                                                                      \
            K(" rsv=%u channel=%u param=%u set=%u block=%u len=%u", rsv, channel, param, setSel, blockSel, answerLen), \
            std::to_string(param), status, answerLen, true, [=](Store &s, Bytes &out) {                                \
                uint8_t ch = ChannelOrCurrent(channel);                                                                \
                if (!IsChannelOf(s, ch, medium))                                                                       \
                    return ST_INVALID;                                                                                 \
                return GetParam(s, kind, ch, param, setSel, answerLen, out);                                           \
            });                                                                                                        \
    }
// The channel is resolved before the medium check, so 0x0E works as on reads. The fault subject is
// the parameter number alone, so a fault on parameter 4 matches whichever channel is addressed.
// The lambda copies the data pointer and not the bytes, which is enough because it runs before the
// call returns.
#define SET_PARAM(fn, name, kind, medium)                                                                              \
    uint32_t fn(uint8_t rsv, uint8_t channel, uint8_t param, const uint8_t *data, uint8_t len, uint32_t) {             \
        return Writing(name, K(" rsv=%u channel=%u param=%u len=%u", rsv, channel, param, len) + DataArg(data, len),   \
                       std::to_string(param), [=](Store &s) {                                                          \
                           uint8_t ch = ChannelOrCurrent(channel);                                                     \
                           if (!IsChannelOf(s, ch, medium))                                                            \
                               return ST_INVALID;                                                                      \
                           return SetParam(s, kind, ch, param, data, len);                                             \
                       });                                                                                             \
    }

// The third argument is the first part of the state key and the name HasSets looks up; the fourth
// is the medium the channel must have. The sol and oemsol parameters require 4, as lan does, so
// asking for them on a serial channel gives ST_INVALID.
GET_PARAM(GetSerialConfigurationParameter, "QZHIPMGetSerialConfigurationParameter", "serial", 5)
SET_PARAM(SetSerialConfigurationParameter, "QZHIPMSetSerialConfigurationParameter", "serial", 5)
GET_PARAM(GetLANConfigurationParameter, "QZHIPMGetLANConfigurationParameter", "lan", 4)
SET_PARAM(SetLANConfigurationParameter, "QZHIPMSetLANConfigurationParameter", "lan", 4)
GET_PARAM(GetSOLConfigurationParameter, "QZHIPMGetSOLConfigurationParameter", "sol", 4)
SET_PARAM(SetSOLConfigurationParameter, "QZHIPMSetSOLConfigurationParameter", "sol", 4)
GET_PARAM(GetOEMSOLConfigurationParameter, "QZHIPMGetOEMSOLConfigurationParameter", "oemsol", 4)
SET_PARAM(SetOEMSOLConfigurationParameter, "QZHIPMSetOEMSOLConfigurationParameter", "oemsol", 4)

// ---- users, channels, sessions ----

uint8_t *GetUserName(uint8_t rsv, uint8_t userId, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetUserName", K(" rsv=%u uid=%u", rsv, userId), std::to_string(userId), status, 16, true,
                   [userId](Store &s, Bytes &out) {
                       // The id is tested as a whole byte, so flag bits above it make the call
                       // fail.
                       if (!ValidUser(userId))
                           return ST_INVALID;
                       std::string name = s.text(K("user.%u.name", userId));
                       out.assign(name.begin(), name.end());
                       // A name of the full 16 characters fills the answer and leaves no
                       // terminating zero, so callers must limit their reading to 16 bytes.
                       out.resize(16, 0);
                       return 0u;
                   });
}

uint32_t SetUserName(uint8_t rsv, uint8_t userId, const uint8_t *name16, uint32_t) {
    // The 16 bytes are read here for the journal, before any check, so a non-null name16 must
    // point to all 16 of them even for a short name.
    return Writing("QZHIPMSetUserName", K(" rsv=%u uid=%u", rsv, userId) + DataArg(name16, name16 ? 16 : 0),
                   std::to_string(userId), [userId, name16](Store &s) {
                       if (!ValidUser(userId) || !name16)
                           return ST_INVALID;
                       // Stops at the first zero or after 16 bytes, which makes an unterminated
                       // full-length name valid. A buffer that begins with zero stores an empty
                       // name.
                       size_t n = strnlen(reinterpret_cast<const char *>(name16), 16);
                       s.setText(K("user.%u.name", userId), std::string(reinterpret_cast<const char *>(name16), n));
                       return 0u;
                   });
}

uint32_t SetUserPassword(uint8_t rsv, uint8_t userId, uint8_t op, uint8_t len, const uint8_t *buf, uint32_t) {
    // the password bytes never reach the journal
    return Writing("QZHIPMSetUserPassword",
                   K(" rsv=%u uid=0x%02X op=%u len=%u data=<%s>", rsv, userId, op, len, buf ? "secret" : "null"),
                   std::to_string(userId & 0x3F), [=](Store &s) {
                       // The byte holds the user in its low six bits and the password size in bit
                       // 7: 0x82 means user 2 with the 20-byte form, 0x02 the same user with the
                       // 16-byte form.
                       uint8_t uid = userId & 0x3F;
                       unsigned form = (userId & 0x80) ? 20 : 16;
                       if (!ValidUser(uid) || op > 3)
                           return ST_INVALID;
                       std::string p = K("user.%u", uid);
                       // Operations 0 and 1 disable and enable the user. They return before the
                       // buffer checks since they need no password.
                       if (op == 0 || op == 1) {
                           s.setNum(p + ".enabled", op);
                           return 0u;
                       }
                       // The length must equal the form exactly. A shorter password has to come
                       // padded by the caller; it is not filled up here.
                       if (!buf || len != form)
                           return ST_LENGTH;
                       Bytes pw(buf, buf + len);
                       // the controller keeps the password zero padded in its form
                       if (op == 2) {
                           // Just the result of HashSecret is stored, not the password. The form
                           // is kept beside it so that a later test can tell a wrong size from a
                           // wrong password.
                           s.set(p + ".password", HashSecret(pw));
                           s.setNum(p + ".pwform", form);
                           return 0u;
                       }
                       // Testing against a user without a password gives the same code as a wrong
                       // password. This check precedes the size check, so code 0x81 implies that a
                       // password is stored.
                       std::string stored = s.get(p + ".password");
                       if (stored.empty())
                           return QZHIPM_STATUS_CC(0x80);
                       if (s.num(p + ".pwform", 16) != form)
                           return QZHIPM_STATUS_CC(0x81); // wrong password size
                       return CheckSecret(stored, pw) ? 0u : QZHIPM_STATUS_CC(0x80);
                   });
}

uint8_t *GetUserAccessInfo(uint8_t rsv, uint8_t channel, uint8_t userId, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetUserAccessInfo", K(" rsv=%u channel=%u uid=%u", rsv, channel, userId),
                   std::to_string(userId), status, 4, true, [=](Store &s, Bytes &out) {
                       uint8_t ch = ChannelOrCurrent(channel);
                       if (!ValidUser(userId) || !s.has(K("channel.%u.info", ch)))
                           return ST_INVALID;
                       // Counts the enabled users over all ids, regardless of channel. The maximum
                       // of 16 stays clear of the two flag bits it is combined with.
                       unsigned enabledCount = 0;
                       for (int u = 1; u <= 16; ++u)
                           enabledCount += s.num(K("user.%d.enabled", u)) ? 1 : 0;
                       bool enabled = s.num(K("user.%u.enabled", userId)) != 0;
                       out.push_back(16);
                       // Bit 6 marks the user as enabled and bit 7 as disabled; the low bits carry
                       // the count. With 3 enabled users an enabled one reads 0x43 and a disabled
                       // one 0x83.
                       out.push_back(static_cast<uint8_t>((enabled ? 0x40 : 0x80) | enabledCount));
                       out.push_back(2); // fixed names: users 1 and 2
                       // A user without a stored entry for this channel reads as 0x0F, the same
                       // default SetUserAccessInfo starts from. Bit 7 is masked out of the answer.
                       out.push_back(static_cast<uint8_t>(s.num(K("useraccess.%u.%u", ch, userId), 0x0F) & 0x7F));
                       return 0u;
                   });
}

uint32_t SetUserAccessInfo(uint8_t rsv, uint8_t flagsAndChannel, uint8_t userId, uint8_t limits, uint32_t) {
    return Writing("QZHIPMSetUserAccessInfo",
                   K(" rsv=%u flags=0x%02X uid=%u limits=0x%02X", rsv, flagsAndChannel, userId, limits),
                   std::to_string(userId), [=](Store &s) {
                       uint8_t ch = ChannelOrCurrent(flagsAndChannel);
                       uint8_t uid = userId & 0x3F;
                       if (!ValidUser(uid) || !s.has(K("channel.%u.info", ch)))
                           return ST_INVALID;
                       std::string key = K("useraccess.%u.%u", ch, uid);
                       uint8_t access = static_cast<uint8_t>(s.num(key, 0x0F));
                       // Bit 7 of the flags says whether bits 6-4 are to be taken over; without it
                       // the old ones stay. The limit in the low four bits is replaced either way.
                       // From stored 0x14 with limits 0x03, flags 0xE1 give 0x63 and flags 0x61
                       // give 0x13.
                       if (flagsAndChannel & 0x80)
                           access = static_cast<uint8_t>((access & 0x0F) | (flagsAndChannel & 0x70));
                       access = static_cast<uint8_t>((access & 0x70) | (limits & 0x0F));
                       s.set(key, K("0x%02X", access));
                       return 0u;
                   });
}

uint8_t *GetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t which, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetChannelAccessInfo", K(" rsv=%u channel=%u which=0x%02X", rsv, channel, which),
                   std::to_string(channel), status, 2, true, [=](Store &s, Bytes &out) {
                       uint8_t ch = ChannelOrCurrent(channel);
                       // The top two bits choose the copy: 01 the non-volatile one, 10 the
                       // volatile one. 00 and 11 leave w null and are refused.
                       const char *w = (which & 0xC0) == 0x40 ? "nv" : (which & 0xC0) == 0x80 ? "vol" : nullptr;
                       std::string key = w ? K("chanaccess.%u.%s", ch, w) : "";
                       if (!w || !s.has(key))
                           return ST_INVALID;
                       out = s.bytes(key);
                       out.resize(2, 0);
                       return 0u;
                   });
}

uint8_t *GetChannelInfo(uint8_t rsv, uint8_t channel, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetChannelInfo", K(" rsv=%u channel=%u", rsv, channel), std::to_string(channel), status, 9,
                   true, [=](Store &s, Bytes &out) {
                       std::string key = K("channel.%u.info", ChannelOrCurrent(channel));
                       // The presence of the info record is what makes a channel exist; the user
                       // access calls test the same key.
                       if (!s.has(key))
                           return ST_INVALID;
                       out = s.bytes(key);
                       out.resize(9, 0);
                       return 0u;
                   });
}

uint8_t *GetSystemGUID(uint8_t rsv, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetSystemGUID", K(" rsv=%u", rsv), "", status, 16, true, [](Store &s, Bytes &out) {
        out = s.bytes("guid");
        out.resize(16, 0);
        return 0u;
    });
}

uint32_t SetChannelAccessInfo(uint8_t rsv, uint8_t channel, uint8_t channelData, uint8_t limits, uint32_t) {
    return Writing("QZHIPMSetChannelAccessInfo",
                   K(" rsv=%u channel=%u access=0x%02X limits=0x%02X", rsv, channel, channelData, limits),
                   std::to_string(channel), [=](Store &s) {
                       uint8_t ch = ChannelOrCurrent(channel);
                       // The non-volatile entry stands for both copies here: without it the
                       // channel has no access settings and nothing is written.
                       if (!s.has(K("chanaccess.%u.nv", ch)))
                           return ST_INVALID;
                       // bits 7-6 of each byte: 01 non-volatile, 10 volatile, 00 unchanged
                       for (const char *w : {"nv", "vol"}) {
                           uint8_t sel = !strcmp(w, "nv") ? 0x40 : 0x80;
                           std::string key = K("chanaccess.%u.%s", ch, w);
                           Bytes v = s.bytes(key);
                           v.resize(2, 0);
                           // Each byte picks its target on its own. channelData 0x45 with limits
                           // 0x84 puts 0x05 into byte 0 of the "nv" copy and 0x04 into byte 1 of
                           // the "vol" copy. The pattern 11 matches neither copy and changes
                           // nothing.
                           if ((channelData & 0xC0) == sel)
                               v[0] = channelData & 0x3F;
                           if ((limits & 0xC0) == sel)
                               v[1] = limits & 0x0F;
                           // Runs for both copies, also when neither byte selected this one, so
                           // each is stored with two bytes afterwards.
                           s.setBytes(key, v);
                       }
                       return 0u;
                   });
}

uint8_t *GetSessionInfo(uint8_t rsv, uint8_t sessionIndex, const uint8_t *, uint8_t keyLen, uint32_t *status,
                        uint8_t answerLen, uint32_t) {
    return Reading("QZHIPMGetSessionInfo", K(" rsv=%u index=%u keylen=%u len=%u", rsv, sessionIndex, keyLen, answerLen),
                   "", status, answerLen, true, [](Store &s, Bytes &out) {
                       // These three bytes are the whole data; Answer adds zeros up to answerLen,
                       // and the journal shows three bytes. The session index and key select
                       // nothing. The two counts are limited to six bits each.
                       out.push_back(0);
                       out.push_back(static_cast<uint8_t>(s.num("ipmi.session.max", 4) & 0x3F));
                       out.push_back(static_cast<uint8_t>(s.num("ipmi.session.active", 0) & 0x3F));
                       return 0u;
                   });
}

// ---- PEF ----

uint8_t *GetPEFCapabilities(uint8_t rsv, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetPEFCapabilities", K(" rsv=%u", rsv), "", status, 3, true, [](Store &s, Bytes &out) {
        Bytes n = s.bytes("pef.5");
        // The last byte follows the stored PEF parameter 5, so a change made through
        // SetPEFConfiguration shows up here. Without that parameter it is 0.
        out = {0x51, 0x3F, n.empty() ? uint8_t{0} : n[0]};
        return 0u;
    });
}

uint8_t *GetPEFConfiguration(uint8_t rsv, uint8_t param, uint8_t setSel, uint8_t blockSel, uint32_t *status,
                             uint8_t answerLen, uint32_t) {
    return Reading("QZHIPMGetPEFConfiguration",
                   K(" rsv=%u param=%u set=%u block=%u len=%u", rsv, param, setSel, blockSel, answerLen),
                   std::to_string(param), status, answerLen, true, [=](Store &s, Bytes &out) {
                       // PEF keys have no channel part, which is why GetParam can't serve here:
                       // parameter 9 with set 2 is pef.9.2, parameter 5 is pef.5. An absent set
                       // gives ST_RANGE without the probe for set 1 that GetParam makes.
                       std::string key = HasSets("pef", param) ? K("pef.%u.%u", param, setSel) : K("pef.%u", param);
                       if (!s.has(key))
                           return HasSets("pef", param) ? ST_RANGE : ST_NOT_SUPPORTED;
                       out.push_back(0x11);
                       Bytes v = s.bytes(key);
                       out.insert(out.end(), v.begin(), v.end());
                       return 0u;
                   });
}

uint32_t SetPEFConfiguration(uint8_t rsv, uint8_t param, const uint8_t *data, uint8_t len, uint32_t) {
    return Writing("QZHIPMSetPEFConfiguration", K(" rsv=%u param=%u len=%u", rsv, param, len) + DataArg(data, len),
                   std::to_string(param), [=](Store &s) {
                       // Must precede the key, which reads data[0]. The rules after it match
                       // SetParam: the entry must exist, the length must equal the stored one, and
                       // the selector byte is stored with the value.
                       if (!data || len == 0)
                           return ST_LENGTH;
                       std::string key = HasSets("pef", param) ? K("pef.%u.%u", param, data[0]) : K("pef.%u", param);
                       if (!s.has(key))
                           return HasSets("pef", param) ? ST_RANGE : ST_NOT_SUPPORTED;
                       if (s.bytes(key).size() != len)
                           return ST_LENGTH;
                       s.setBytes(key, Bytes(data, data + len));
                       return 0u;
                   });
}

uint32_t ResetToDefaultConfig(uint8_t rsv, uint32_t) {
    return Writing("QZHIPMResetToDefaultConfig", K(" rsv=%u", rsv), "", [](Store &s) {
        // Just counts the requests, so that a test can see that a reset was asked for. The stored
        // parameters keep their values.
        s.setNum("resettodefault.count", s.num("resettodefault.count") + 1);
        return 0u;
    });
}

// ---- the maker's extended configuration ----

namespace {
// Common checks of an extended-configuration request: the responder must be
// the controller (0x20) and the request must be the maker's (NetFn 0x2E).
uint32_t ExtAddressCheck(const Store &s, uint8_t rsSlaveAddr, uint8_t netFnLun) {
    if (rsSlaveAddr != s.num("bmc.slave", 0x20))
        return ST_TIMEOUT; // nobody answers at that address
    // The network function sits in the upper six bits and the LUN in the lower two, so 0x2E with
    // LUN 0 is 0x2E * 4 = 0xB8. Another LUN is refused too.
    if (netFnLun != 0xB8)
        return QZHIPM_STATUS_CC(0xC1);
    return 0;
}
} // namespace

uint8_t *GetQELExtendedConfigParameter(uint8_t rsv, uint8_t rsSlaveAddr, uint8_t channel, uint8_t netFnLun,
                                       const uint8_t *iana3, uint8_t reservationId, uint8_t token, uint8_t index,
                                       uint16_t offset, uint8_t count, uint32_t *status, uint32_t) {
    // The three bytes behind iana3 are read here, ahead of the checks. The temporary string from
    // Hex lives until the full expression ends, so its c_str() is valid while K formats.
    std::string args = K(" rsv=%u rs=0x%02X channel=%u netfn=0x%02X iana=%s res=%u token=%u index=%u offset=%u "
                         "count=%u",
                         rsv, rsSlaveAddr, channel, netFnLun, iana3 ? Hex(iana3, 3).c_str() : "null", reservationId,
                         token, index, offset, count);
    // the image can hold passwords: only its length goes to the journal
    return Reading("QZHIPMGetQELExtendedConfigParameter", args, K("%u.%u", token, index), status, 1, false,
                   [=](Store &s, Bytes &out) {
                       if (uint32_t st = ExtAddressCheck(s, rsSlaveAddr, netFnLun))
                           return st;
                       if (!iana3 || count > 16)
                           return ST_INVALID;
                       // A stored extstatus entry forces the result for one token on all its
                       // indexes. Text that isn't a number, or 0, has no effect. The number is
                       // used as the full status word; unlike a fault value, a bare completion
                       // code is not raised by 0x1000.
                       std::string forced = s.get(K("extstatus.%u", token));
                       uint64_t fs = 0;
                       if (!forced.empty() && ParseNumber(forced, fs) && fs != 0)
                           return static_cast<uint32_t>(fs);
                       Bytes image;
                       // The image is built anew for each chunk. The last argument marks the first
                       // chunk of a read, so that state which advances once per read does not
                       // advance with each chunk.
                       if (uint32_t st = ExtRead(s, token, index, image, offset == 0))
                           return st;
                       // An offset equal to the size is allowed and yields an empty chunk. A
                       // 40-byte image read with count 16 gives 16, 16 and 8 bytes at offsets 0,
                       // 16 and 32, then 0 bytes at 40 and ST_RANGE at 41. The check also keeps
                       // the subtraction below from wrapping.
                       if (offset > image.size())
                           return ST_RANGE;
                       size_t n = image.size() - offset;
                       if (n > count)
                           n = count;
                       // The answer leads with the number of bytes that follow, at most 16, so the
                       // caller can tell a short last chunk from padding.
                       out.push_back(static_cast<uint8_t>(n));
                       out.insert(out.end(), image.begin() + offset, image.begin() + offset + static_cast<long>(n));
                       return 0u;
                   });
}

// The order of the arguments differs from the reading call: here netFnLun comes before
// rsSlaveAddr, there the address comes first and the channel stands between them.
uint32_t SetQELExtendedConfigParameter(uint8_t rsv, uint8_t channel, uint8_t netFnLun, uint8_t rsSlaveAddr,
                                       const uint8_t *iana3, uint8_t reservationId, uint8_t token, uint8_t index,
                                       uint16_t offset, uint16_t totalLen, uint16_t *unused, uint8_t rsv2,
                                       const uint8_t *image, uint32_t) {
    (void)unused;
    // Spelled out instead of using Writing, because the journal line needs the text that ExtWrite
    // puts into shown, and that is known after the work is done.
    Session ses;
    if (!ses.ok()) {
        ReportUnusable(ses);
        return ST_TIMEOUT;
    }
    Store &s = ses.store();
    std::string line =
        K("QZHIPMSetQELExtendedConfigParameter rsv=%u channel=%u netfn=0x%02X rs=0x%02X iana=%s res=%u token=%u "
          "index=%u offset=%u total=%u rsv2=%u",
          rsv, channel, netFnLun, rsSlaveAddr, iana3 ? Hex(iana3, 3).c_str() : "null", reservationId, token, index,
          offset, totalLen, rsv2);
    Fault f;
    if (TakeFault(s, "QZHIPMSetQELExtendedConfigParameter", {"timeout", "status"}, K("%u.%u", token, index), f)) {
        uint32_t st = FaultStatus(f, f.kind == "timeout" ? ST_TIMEOUT : ST_INVALID);
        ses.journal(line + " -> status=" + StatusText(st) + " fault=" + f.kind);
        return st;
    }
    // Each later step runs only while st is 0, so the first failure is the one reported, and all
    // paths from here meet at the single journal line.
    uint32_t st = ExtAddressCheck(s, rsSlaveAddr, netFnLun);
    std::string shown;
    // Writes come in one piece: a non-zero offset is refused, unlike reads, which go chunk by
    // chunk.
    if (st == 0 && (!iana3 || !image || offset != 0))
        st = ST_INVALID;
    if (st == 0) {
        std::string forced = s.get(K("extstatus.%u", token));
        uint64_t fs = 0;
        if (!forced.empty() && ParseNumber(forced, fs) && fs != 0)
            st = static_cast<uint32_t>(fs);
    }
    // Reached when no check failed and no status was forced, so a forced status leaves the stored
    // configuration untouched.
    if (st == 0)
        st = ExtWrite(s, token, index, image, totalLen, shown);
    // shown is still empty if the request was refused before ExtWrite, and the line then reads
    // "image=" with nothing after it.
    ses.journal(line + " image=" + shown + " -> status=" + StatusText(st));
    return st;
}

// ---- system info parameters ----

namespace {
// These parameters are split into blocks chosen by one set selector. 0xF0 is left out on purpose:
// it has a set and a block selector, and both callers treat it separately.
bool SysInfoHasSets(uint8_t param) {
    return param == 1 || param == 2 || param == 3 || param == 4 || param == 0xD1;
}
} // namespace

uint8_t *GetSystemInfoParameter(uint8_t rsv, uint8_t getRevisionOnly, uint8_t param, uint8_t setSel, uint8_t blockSel,
                                uint8_t len, uint32_t *status, uint32_t) {
    return Reading(
        "QZHIPMGetSystemInfoParameter",
        K(" rsv=%u revonly=%u param=0x%02X set=%u block=%u len=%u", rsv, getRevisionOnly, param, setSel, blockSel, len),
        std::to_string(param), status, len, true, [=](Store &s, Bytes &out) {
            out.push_back(0x11);
            // Bit 7 asks for the revision alone. The data is the single byte 0x11, which Answer
            // still extends with zeros to len.
            if (getRevisionOnly & 0x80)
                return 0u;
            // Selectors that a parameter does not use are forced to 0, so stray values from the
            // caller don't miss the key. Keys are in decimal: parameter 0xF0, set 2, block 1 is
            // sysinfo.240.2.1.
            unsigned set = SysInfoHasSets(param) || param == 0xF0 ? setSel : 0;
            unsigned block = param == 0xF0 ? blockSel : 0;
            std::string key = K("sysinfo.%u.%u.%u", param, set, block);
            if (!s.has(key)) {
                // Needs set 0 to exist, which shows that the text itself is there. The answer is
                // then 18 bytes: the revision, the set number and 16 zeros. A selector of 16 or
                // more falls through to the error.
                if (SysInfoHasSets(param) && s.has(K("sysinfo.%u.0.0", param)) && set < 16) {
                    out.push_back(static_cast<uint8_t>(set)); // an empty block past the text
                    out.resize(18, 0);
                    return 0u;
                }
                return param == 0xF0 ? ST_RANGE : ST_NOT_SUPPORTED;
            }
            Bytes v = s.bytes(key);
            out.insert(out.end(), v.begin(), v.end());
            return 0u;
        });
}

uint32_t SetSystemInfoParameter(uint8_t rsv, uint8_t param, uint8_t len, const uint8_t *data, uint32_t) {
    return Writing("QZHIPMSetSystemInfoParameter",
                   K(" rsv=%u param=0x%02X len=%u", rsv, param, len) + DataArg(data, len), std::to_string(param),
                   [=](Store &s) {
                       if (!data || len == 0)
                           return ST_LENGTH;
                       unsigned set = 0, block = 0;
                       if (SysInfoHasSets(param)) {
                           set = data[0];
                           // 17 bytes are the selector and up to 16 bytes of text. Sets run from 0
                           // to 15, the same bound the reading call uses.
                           if (set > 15 || len > 17)
                               return ST_INVALID;
                       } else if (param == 0xF0) {
                           if (len < 2 || len > 18)
                               return ST_LENGTH;
                           // Two selector bytes lead here, hence the length of 2 to 18: set, block
                           // and up to 16 bytes of text. data[1] may be read because the length
                           // was checked first.
                           set = data[0];
                           block = data[1];
                           if (block < 1 || block > 4 || set > 15)
                               return ST_RANGE;
                           // Set 0 starts a new text, so sets 1 to 15 of the same block number are
                           // erased. Without this a shorter text would keep the tail of the longer
                           // one before it. It also means set 0 must be sent first.
                           if (set == 0) // a new text: its old blocks go
                               for (unsigned k = 1; k < 16; ++k)
                                   s.erase(K("sysinfo.%u.%u.%u", param, k, block));
                       } else if (!s.has(K("sysinfo.%u.0.0", param))) {
                           // Parameters without selectors can be overwritten but not created.
                           // Those with selectors may gain new entries.
                           return ST_NOT_SUPPORTED;
                       }
                       // The selector bytes are stored as part of the value, so the reading call
                       // returns them after the revision byte without adding them itself.
                       s.setBytes(K("sysinfo.%u.%u.%u", param, set, block), Bytes(data, data + len));
                       return 0u;
                   });
}

// ---- keys, payloads, alerts ----

uint8_t *SetChannelSecurityKeys(uint8_t channel, uint8_t op, uint8_t keyId, const uint8_t *key, uint8_t len,
                                uint32_t *status, uint32_t) {
    // the key is a secret: neither the request's nor the answer's key bytes go to the journal
    return Reading("QZHIPMSetChannelSecurityKeys",
                   K(" channel=%u op=%u keyid=%u len=%u key=<%s>", channel, op, keyId, len, key ? "secret" : "null"),
                   std::to_string(channel), status, 0, false, [=](Store &s, Bytes &out) {
                       uint8_t ch = ChannelOrCurrent(channel);
                       std::string k = K("kg.%u", ch);
                       // A channel supports keys if its kg entry exists, and 1 is the one key id
                       // accepted. Both are checked before op, so an unknown op on such a channel
                       // gives the same status.
                       if (!s.has(k) || keyId != 1)
                           return ST_INVALID;
                       // Operation 0 reads: the lock byte followed by the key, padded or cut to 20
                       // bytes, 21 bytes in all. This answer is why the call goes through Reading
                       // although it can also write.
                       if (op == 0) {
                           out.push_back(static_cast<uint8_t>(s.num(k + ".lock")));
                           Bytes v = s.bytes(k);
                           v.resize(20, 0);
                           out.insert(out.end(), v.begin(), v.end());
                           return 0u;
                       }
                       if (op != 1)
                           return ST_INVALID;
                       // The key must be exactly 20 bytes; a shorter one is refused and not
                       // padded. The answer to a write is the lock byte alone.
                       if (!key || len != 20)
                           return ST_LENGTH;
                       s.setBytes(k, Bytes(key, key + 20));
                       out.push_back(static_cast<uint8_t>(s.num(k + ".lock")));
                       return 0u;
                   });
}

uint8_t *GetUserPayloadAccessData(uint8_t channel, uint8_t userId, uint32_t *status, uint32_t) {
    return Reading("QZHIPMGetUserPayloadAccessData", K(" channel=%u uid=%u", channel, userId), std::to_string(userId),
                   status, 4, true, [=](Store &s, Bytes &out) {
                       // The upper two bits of the user byte are dropped, as in the writing call,
                       // where they carry the operation.
                       std::string key = K("payload.%u.%u", ChannelOrCurrent(channel), userId & 0x3F);
                       if (!s.has(key))
                           return ST_INVALID;
                       out = s.bytes(key);
                       out.resize(4, 0);
                       return 0u;
                   });
}

uint32_t SetUserPayloadAccessData(uint8_t channel, uint8_t userByte, const uint8_t *payload4, uint32_t) {
    return Writing("QZHIPMSetUserPayloadAccessData",
                   K(" channel=%u user=0x%02X", channel, userByte) + DataArg(payload4, payload4 ? 4 : 0),
                   std::to_string(userByte & 0x3F), [=](Store &s) {
                       std::string key = K("payload.%u.%u", ChannelOrCurrent(channel), userByte & 0x3F);
                       if (!s.has(key) || !payload4)
                           return ST_INVALID;
                       // The top two bits are the operation and the rest is the user: 0x02 enables
                       // for user 2, 0x42 disables for the same user. Values 2 and 3 are refused.
                       uint8_t op = userByte >> 6;
                       if (op > 1)
                           return ST_INVALID;
                       Bytes v = s.bytes(key);
                       v.resize(4, 0);
                       // The four bytes are masks and not new values, so payloads whose bits are 0
                       // keep their setting. With 0x02 stored and a mask of 0x03, operation 0
                       // gives 0x03 and operation 1 gives 0x00.
                       for (int i = 0; i < 4; ++i)
                           v[i] = op == 0 ? (v[i] | payload4[i]) : (v[i] & ~payload4[i]);
                       s.setBytes(key, v);
                       return 0u;
                   });
}

uint32_t AlertImmediate(uint8_t channel, uint8_t destSelector, uint8_t stringSelector, uint8_t *result, uint32_t) {
    // Cleared ahead of the session and fault checks, so the caller's byte is defined on all paths.
    // Nothing later changes it; a failure shows in the returned status.
    if (result)
        *result = 0;
    return Writing("QZHIPMAlertImmediate", K(" channel=%u dest=%u string=%u", channel, destSelector, stringSelector),
                   std::to_string(channel), [=](Store &s) {
                       uint8_t ch = ChannelOrCurrent(channel);
                       // The destination must exist as a set of lan parameter 19 on this channel.
                       // Its number is the low four bits of the selector, so 0x12 looks for set 2.
                       if (!IsChannelOf(s, ch, 4) || !s.has(K("lan.%u.19.%u", ch, destSelector & 0x0F)))
                           return ST_INVALID;
                       // No alert leaves the emulator. The call is recorded as a running count and
                       // as the last request, with the resolved channel and the two selectors as
                       // they were passed.
                       s.setNum("alert.count", s.num("alert.count") + 1);
                       s.set("alert.last", K("%u %u %u", ch, destSelector, stringSelector));
                       return 0u;
                   });
}

} // namespace qelemu
