// Raw requests through QZHIPMCommand: the maker's OEM requests, a few standard
// ones, and the firmware's command service (NetFn 0x30, command 0xD2).
#include "qel_emulator.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace qelemu {

namespace {

// Two levels of result are kept apart. These completion codes end up in byte 2 of the answer,
// while the PT_ values below are the first data byte of a command-service answer. A refused
// exchange step therefore returns CC_OK with PT_ERROR in the data.
constexpr uint8_t CC_OK = 0x00;
constexpr uint8_t CC_NOT_SUPPORTED = 0x80;
constexpr uint8_t CC_INVALID_CMD = 0xC1;
constexpr uint8_t CC_LENGTH = 0xC7;
constexpr uint8_t CC_NOT_PRESENT = 0xCB;
constexpr uint8_t CC_INVALID = 0xCC;

constexpr uint8_t PT_OK = 0x00;
constexpr uint8_t PT_WORKING = 0x7E;
constexpr uint8_t PT_ERROR = 0x01;

// A command and a file use the fields differently. For a command, data is sized to total at the
// start and received counts how much of it is filled. A file sent by the host grows data instead,
// so its size is the count and total and received stay 0.
struct Exchange {
    bool file = false;
    bool toController = true;
    uint8_t type = 0;
    size_t total = 0;
    Bytes data; // command text or file bytes from the host
    size_t received = 0;
    size_t lastLen = 0; // length of the host's last data request
    bool done = false;  // command run (a command) or file complete
    bool lost = false;  // the reply is never handed out: its reads get no answer
    Bytes reply;        // reply text or the file for the host, with its terminator
};

// Exchanges live in the controller's memory for one operation of one process.
std::map<uint8_t, Exchange> g_exchanges;

// Appends the low byte first and keeps just the low 16 bits: 300 (0x012C) is written as 2C 01.
void Le16(Bytes &b, size_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Reads a low-byte-first pair, so 2C 01 gives 300. A pair that runs past the end reads as 0, which
// callers can't tell from a real 0 unless they check the size first.
size_t Get16(const Bytes &d, size_t i) {
    return i + 1 < d.size() ? static_cast<size_t>(d[i] | d[i + 1] << 8) : 0;
}

// Hands out ids 1 to 255 from a counter kept in the state; 0 is left out because it marks a start
// request. After 255 the counter goes back to 1.
uint8_t NewExchangeId(Store &s) {
    uint32_t id = s.num("service.nextid", 1);
    if (id < 1 || id > 255)
        id = 1;
    s.setNum("service.nextid", id == 255 ? 1 : id + 1);
    // The id may still belong to an earlier exchange. Erasing that entry makes the caller's
    // g_exchanges[id] begin with default fields instead of old data.
    g_exchanges.erase(static_cast<uint8_t>(id));
    // Bounds the memory held by unfinished exchanges. The map is ordered by id, so begin() is the
    // lowest id. The caller then adds its own entry, for at most 17.
    while (g_exchanges.size() > 16)
        g_exchanges.erase(g_exchanges.begin());
    return static_cast<uint8_t>(id);
}

// Runs the command text that arrived; the reply is counted with its
// terminating NUL (an empty reply has length 0).
void RunExchange(Store &s, Exchange &x, std::string &note) {
    std::string shown;
    // A poll can run a command before all of it has arrived. Cutting at received keeps the zero
    // filler at the end of data out of the command text.
    size_t n = x.received < x.total ? x.received : x.total;
    std::string reply =
        RunServiceCommand(s, std::string(x.data.begin(), x.data.begin() + static_cast<long>(n)), shown, x.lost);
    // The length is reported in 16 bits: 65534 characters plus the NUL make 65535, the largest
    // value that fits.
    if (reply.size() > 65534)
        reply.resize(65534);
    x.reply.assign(reply.begin(), reply.end());
    if (!x.reply.empty())
        x.reply.push_back(0);
    // Keeps the command from running twice: later chunks are refused and later polls just report
    // the length.
    x.done = true;
    note = "# command service ran: " + shown + (x.lost ? " (reply lost)" : "");
}

// Carries one request through the handlers. RawCommand fills in the fault before dispatch and
// reads noAnswer afterwards. d is a reference, so the request data must outlive this object.
struct PtContext {
    Session &ses;
    const Bytes &d; // request data after the command byte
    Fault fault;
    bool haveFault = false;
    bool noAnswer = false; // the request gets no answer at all (QZHIPMCommand result 0)
};

// The status byte a fault forces at the start of an exchange (0: none).
bool StartFault(const PtContext &c, uint8_t &status) {
    if (!c.haveFault)
        return false;
    // "noid" looks like success, but the callers still answer with id 0, so the host has no
    // exchange to continue. Other kinds use the fault's own value, or 0xC0 if that is 0.
    status = c.fault.kind == "noid"      ? PT_OK
             : c.fault.kind == "working" ? PT_WORKING
                                         : static_cast<uint8_t>(c.fault.value ? c.fault.value : 0xC0);
    return true;
}

// Sub-command 0: the command text, a start request and then chunks in order.
uint8_t CommandText(PtContext &c, Bytes &out, std::string &note) {
    Store &s = c.ses.store();
    const Bytes &d = c.d;
    if (d.size() < 6)
        return CC_LENGTH;
    // The request is sub-command, length (2 bytes), offset (2 bytes), id, then text. In a start
    // request the length is that of the whole command; in a chunk it is that of the chunk.
    size_t len = Get16(d, 1), off = Get16(d, 3);
    uint8_t id = d[5];
    if (id == 0) {
        uint8_t forced = 0;
        if (d.size() != 6 || off != 0) {
            out = {PT_ERROR, d[1], d[2], d[3], d[4], 0};
        } else if (StartFault(c, forced)) {
            out = {forced, d[1], d[2], d[3], d[4], 0};
        } else {
            id = NewExchangeId(s);
            Exchange &x = g_exchanges[id];
            x.total = len;
            // Full size from the outset, so that chunks can be copied into place. A length of 0
            // doesn't run here; an empty chunk or the first poll runs it.
            x.data.assign(len, 0);
            out = {PT_OK, d[1], d[2], d[3], d[4], id};
        }
        return CC_OK;
    }
    auto it = g_exchanges.find(id);
    // chunks come in order, each at the offset of the bytes sent so far
    if (it == g_exchanges.end() || it->second.file || it->second.done || d.size() != 6 + len || len > 32 ||
        off != it->second.received || off + len > it->second.total) {
        // The exchange is left as it was, so the host can still send the chunk that was expected.
        out = {PT_ERROR, d[1], d[2], d[3], d[4], id};
        return CC_OK;
    }
    Exchange &x = it->second;
    std::copy(d.begin() + 6, d.end(), x.data.begin() + static_cast<long>(off));
    x.received += len;
    // A 40-byte command comes as 32 bytes at offset 0 and 8 at offset 32. The second chunk brings
    // received to 40 and the command runs within that request.
    if (x.received == x.total)
        RunExchange(s, x, note);
    // The chunk has already been stored and counted when a fault changes the status, and the
    // command may have run. Sending the same bytes again at the old offset is then refused.
    out = {c.haveFault ? c.fault.kind == "working" ? PT_WORKING : static_cast<uint8_t>(c.fault.value) : PT_OK,
           d[1],
           d[2],
           d[3],
           d[4],
           id};
    return CC_OK;
}

// Sub-command 1: polls (no count, no offset), then reads from exactly the offset asked.
uint8_t CommandReply(PtContext &c, Bytes &out, std::string &note) {
    Store &s = c.ses.store();
    const Bytes &d = c.d;
    if (d.size() != 6)
        return CC_LENGTH;
    size_t cnt = Get16(d, 1), off = Get16(d, 3);
    uint8_t id = d[5];
    auto it = g_exchanges.find(id);
    if (it == g_exchanges.end() || it->second.file) {
        out = {PT_ERROR, 0, 0, 0, 0, id};
        return CC_OK;
    }
    Exchange &x = it->second;
    // Count and offset both 0 mean a poll; anything else is a read.
    if (cnt == 0 && off == 0) {
        // This comes before the run below, so a poll answered by a fault doesn't start a command
        // that is still incomplete.
        if (c.haveFault) {
            out = {c.fault.kind == "working" ? PT_WORKING : static_cast<uint8_t>(c.fault.value), 0, 0, 0, 0, id};
            return CC_OK;
        }
        if (!x.done) // the host stopped sending after a "still working" answer: run what arrived
            RunExchange(s, x, note);
        out = {PT_OK};
        // The length includes the terminating NUL, so a 40-character reply is reported as 41 and
        // an empty one as 0.
        Le16(out, x.reply.size());
        out.insert(out.end(), {0, 0, id});
        return CC_OK;
    }
    // Reads aren't shortened to fit. With a 41-byte reply, 30 bytes at offset 0 and then 11 at
    // offset 30 work, while 30 at offset 30 is refused.
    if (!x.done || cnt > 30 || off + cnt > x.reply.size()) {
        out = {PT_ERROR, 0, 0, d[3], d[4], id};
        return CC_OK;
    }
    // The loss shows up in reads alone: a poll has already reported the length as usual. noAnswer
    // makes RawCommand return 0 without touching the response record.
    if (x.lost) {
        c.noAnswer = true;
        return CC_OK;
    }
    // Reading doesn't use up the reply, so the same range can be asked for again until the
    // exchange is dropped for a newer one.
    out = {PT_OK, static_cast<uint8_t>(cnt), 0, d[3], d[4], id};
    out.insert(out.end(), x.reply.begin() + static_cast<long>(off), x.reply.begin() + static_cast<long>(off + cnt));
    return CC_OK;
}

// Sub-command 2: a file to the controller (start with the first bytes, data
// requests, end request) or from it (start, chunks, end request).
uint8_t FileTransfer(PtContext &c, Bytes &out, std::string &note) {
    Store &s = c.ses.store();
    const Bytes &d = c.d;
    if (d.size() < 7)
        return CC_LENGTH;
    uint8_t id = d[1], flags = d[2];
    size_t cnt = Get16(d, 3), off = Get16(d, 5);
    // The flags byte holds the direction in bit 0, the phase in bits 1-2 (0 start, 4 data, 6 end)
    // and the file type above them. For example, 0x1D is type 3, data phase, from the controller.
    uint8_t type = flags >> 3;
    bool fromController = flags & 1;
    uint8_t phase = flags & 6;
    Bytes payload(d.begin() + 7, d.end());
    // Refusals echo the request's header as it came. It is built here because id is overwritten
    // when a start succeeds.
    Bytes refused = {PT_ERROR, id, flags, d[3], d[4], d[5], d[6]};
    if (phase == 0) {
        uint8_t forced = 0;
        // A start must carry id 0 and offset 0, and its count must match the bytes present. A
        // fetch brings no bytes; a send may bring up to 31.
        if (id != 0 || off != 0 || payload.size() != cnt || (fromController ? cnt != 0 : cnt > 31)) {
            out = refused;
        } else if (StartFault(c, forced)) {
            out = {forced, 0, flags, d[3], d[4], d[5], d[6]};
        } else {
            id = NewExchangeId(s);
            Exchange &x = g_exchanges[id];
            x.file = true;
            x.type = type;
            x.toController = !fromController;
            if (fromController) {
                // The file is fetched once, at the start. All its chunks are cut from this stored
                // copy, so they agree with each other and with the size reported below.
                x.reply = ServiceFileForHost(s, type);
                out = {PT_OK, id, flags};
                Le16(out, x.reply.size());
                out.insert(out.end(), {0, 0});
            } else {
                x.data = payload;
                // The bytes in the start request count as a data request, so a file that fits in
                // it can be ended at once by naming this length.
                x.lastLen = cnt;
                out = {PT_OK, id, flags, d[3], d[4], d[5], d[6]};
            }
        }
        return CC_OK;
    }
    auto it = g_exchanges.find(id);
    // Later requests must repeat the direction and type given at the start. Phase 2 has no meaning
    // here and is refused.
    if (phase == 2 || it == g_exchanges.end() || !it->second.file || it->second.toController == fromController ||
        it->second.type != type || it->second.done) {
        out = refused;
        return CC_OK;
    }
    Exchange &x = it->second;
    if (phase == 4) {
        if (fromController) {
            // The limit is one less than for a command reply because the file header is one byte
            // longer: 7 + 29 and 6 + 30 both make 36 bytes.
            if (!payload.empty() || cnt > 29 || off + cnt > x.reply.size()) {
                out = refused;
                return CC_OK;
            }
            out = {PT_OK, id, flags, static_cast<uint8_t>(cnt), 0, d[5], d[6]};
            out.insert(out.end(), x.reply.begin() + static_cast<long>(off),
                       x.reply.begin() + static_cast<long>(off + cnt));
            return CC_OK;
        }
        // data requests follow on from the bytes sent so far
        if (payload.size() != cnt || cnt > 31 || off != (x.data.size() & 0xFFFF) || x.data.size() + cnt > 65536) {
            out = refused;
            return CC_OK;
        }
        // A 70-byte file arrives as 31 bytes in the start, 31 at offset 31 and 8 at offset 62; the
        // end request then names count 8 and offset 70. Offsets are compared modulo 65536, so a
        // full 65536-byte file ends with offset 0.
        x.data.insert(x.data.end(), payload.begin(), payload.end());
        x.lastLen = cnt;
        // The bytes are kept even when a fault answers "working", so the next data request must go
        // on after them.
        out = {c.haveFault ? PT_WORKING : PT_OK, id, flags, d[3], d[4], d[5], d[6]};
        return CC_OK;
    }
    // end request: no data; a send names the last data request's length and the bytes sent
    if (!payload.empty() || (!fromController && (cnt != x.lastLen || off != (x.data.size() & 0xFFFF)))) {
        out = refused;
        return CC_OK;
    }
    // The file is passed on only here, so a transfer that is given up halfway leaves no partial
    // file behind.
    if (!fromController) {
        ServiceFileFromHost(s, x.type, x.data);
        note = "# command service took file type " + std::to_string(x.type) + ", " + std::to_string(x.data.size()) +
               " bytes";
    }
    // This ends the life of x, so everything needed from it must be used before this line.
    g_exchanges.erase(it);
    out = {PT_OK, id, flags, d[3], d[4], d[5], d[6]};
    return CC_OK;
}

// The command service; d = request data, out = response data after the cc.
uint8_t PassThrough(PtContext &c, Bytes &out, std::string &note) {
    Store &s = c.ses.store();
    const Bytes &d = c.d;
    if (d.empty())
        return CC_LENGTH;
    uint8_t sub = d[0];
    // Answered before the enabled check, so that the host can ask about the service while it is
    // off. The second byte is 1 only if the service is enabled and the request names 2.
    if (sub == 3) {
        if (d.size() != 2)
            return CC_LENGTH;
        out = {PT_OK, static_cast<uint8_t>(s.num("service.enabled") && d[1] == 2 ? 1 : 0)};
        return CC_OK;
    }
    // While the service is off, the other sub-commands look like a command the controller doesn't
    // know.
    if (!s.num("service.enabled"))
        return CC_INVALID_CMD;
    switch (sub) {
    case 0:
        return CommandText(c, out, note);
    case 1:
        return CommandReply(c, out, note);
    case 2:
        return FileTransfer(c, out, note);
    default:
        return CC_INVALID;
    }
}

uint8_t SystemInfoGet(Store &s, const Bytes &d, Bytes &out) {
    if (d.size() < 4)
        return CC_LENGTH;
    uint8_t param = d[1];
    // Each answer begins with this byte, and it is already in out when 0xFF is returned below;
    // Dispatch clears it then.
    out.push_back(0x11);
    if (param == 0xDA) { // list of the host's MAC addresses
        Bytes list = s.bytes("mac.list");
        size_t off = d.size() > 4 ? d[4] : 0, cnt = d.size() > 5 ? d[5] : 0;
        // A count of 0 asks for the list's length, which the host needs before it can read the
        // parts.
        if (cnt == 0) {
            out.push_back(static_cast<uint8_t>(list.size()));
            return CC_OK;
        }
        // A part is 16 bytes whatever was asked, with zeros past the count or the list's end.
        // Offset 16 in a 20-byte list gives four list bytes and twelve zeros.
        for (size_t i = 0; i < 16; ++i)
            out.push_back(off + i < list.size() && i < cnt ? list[off + i] : 0);
        return CC_OK;
    }
    if (param == 0xFE) { // sensor redundancy: capabilities and policy
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(s.num("redundancy.cap")));
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(s.num("redundancy.policy")));
        out.push_back(0);
        return CC_OK;
    }
    if (param == 0xEA) { // power cap: cap, allowed maximum, minimum
        Le16(out, s.num("power.cap"));
        out.push_back(0);
        Le16(out, s.num("power.cap.max"));
        Le16(out, s.num("power.cap.min"));
        return CC_OK;
    }
    // Only parameter 0xF0 uses the fourth request byte. With bytes 1 and 2 after it the key is
    // "sysinfo.240.1.2"; other parameters end in ".0".
    std::string key = "sysinfo." + std::to_string(param) + "." + std::to_string(d[2]) + "." +
                      std::to_string(param == 0xF0 ? d[3] : 0);
    if (!s.has(key))
        return 0xFF; // not handled here
    Bytes v = s.bytes(key);
    out.insert(out.end(), v.begin(), v.end());
    return CC_OK;
}

uint8_t SystemInfoSet(Store &s, const Bytes &d) {
    if (d.empty())
        return CC_LENGTH;
    // The parameter is the first byte here, whereas in a read it is the second.
    if (d[0] == 0xFE) {
        if (d.size() < 3)
            return CC_LENGTH;
        s.setNum("redundancy.policy", d[2]);
        return CC_OK;
    }
    if (d[0] == 0xEA) {
        if (d.size() < 3)
            return CC_LENGTH;
        // Low byte first: EA 2C 01 sets the cap to 300.
        s.setNum("power.cap", static_cast<uint32_t>(d[1] | d[2] << 8));
        return CC_OK;
    }
    // Dispatch takes this code as "not handled" and goes on to the fixed answers.
    return CC_NOT_SUPPORTED;
}

// Fixed answers: "raw.<hex prefix of the request>" = completion code + data;
// the longest prefix wins.
bool TableAnswer(Store &s, const std::string &reqHex, uint8_t &cc, Bytes &out) {
    // Drops one byte (two hex digits) at a time and stops at NetFn and command. A request 18 59 00
    // tries "raw.185900" and then "raw.1859".
    for (size_t n = reqHex.size(); n >= 4; n -= 2) {
        std::string key = "raw." + reqHex.substr(0, n);
        if (s.has(key)) {
            Bytes v = s.bytes(key);
            // An empty entry ends the search, so it hides the answers of shorter prefixes.
            if (v.empty())
                return false;
            cc = v[0];
            out.assign(v.begin() + 1, v.end());
            return true;
        }
    }
    return false;
}

uint8_t Dispatch(PtContext &c, uint8_t netFnLun, uint8_t cmd, const std::string &reqHex, Bytes &out,
                 std::string &note) {
    Store &s = c.ses.store();
    const Bytes &d = c.d;
    // Power requests come first, so neither the cases below nor a fixed answer can replace what
    // PowerRequest handles.
    if (uint8_t cc = 0; PowerRequest(s, netFnLun, cmd, d, out, cc))
        return cc;
    // A case that returns has settled the request. One that breaks out falls through to the fixed
    // answers at the end.
    switch (netFnLun) {
    case 0xC0:
        switch (cmd) {
        case 0xD2:
            return PassThrough(c, out, note);
        case 0xA4:
            if (uint8_t cc = 0; SdCardRequest(s, d, cc, out))
                return cc;
            break;
        case 0xC9: {
            if (d.empty() || d[0] != 1)
                return CC_INVALID;
            Bytes mac = s.bytes("mac.chassis");
            // Cut or padded to six bytes, so the answer keeps its size even if the stored address
            // is missing or has another length.
            mac.resize(6, 0);
            out = {0x00, 0x00};
            out.insert(out.end(), mac.begin(), mac.end());
            return CC_OK;
        }
        case 0x25:
            out = {static_cast<uint8_t>(s.num("nic.selection"))};
            return CC_OK;
        case 0xC1:
            out = s.bytes("lom.status");
            out.resize(2, 0);
            return CC_OK;
        case 0xBA:
            if (d.size() >= 2 && d[0] == 0x01) {
                out = {static_cast<uint8_t>(s.num("power.capping") & 1)};
                return CC_OK;
            }
            if (d.size() >= 2 && d[0] == 0x00) {
                // Any non-zero value is stored as 1, which fits the single bit that the read above
                // returns.
                s.setNum("power.capping", d[1] ? 1 : 0);
                return CC_OK;
            }
            return CC_INVALID;
        default:
            break;
        }
        break;
    case 0x18:
        if (cmd == 0x59) {
            uint8_t cc = SystemInfoGet(s, d, out);
            if (cc != 0xFF)
                return cc;
            out.clear();
        } else if (cmd == 0x58) {
            uint8_t cc = SystemInfoSet(s, d);
            if (cc != CC_NOT_SUPPORTED)
                return cc;
        }
        break;
    case 0x00:
        if (cmd == 0x01) {
            out = s.bytes("chassis.status");
            out.resize(4, 0);
            return CC_OK;
        }
        if (cmd == 0x08 && !d.empty()) {
            // The top bit isn't part of the parameter number, so 0x85 selects parameter 5 as well.
            uint8_t param = d[0] & 0x7F;
            if (param == 5 && d.size() >= 6) {
                // These five bytes come back in the same order from command 0x09, after its two
                // leading bytes.
                s.setBytes("boot.flags", Bytes(d.begin() + 1, d.begin() + 6));
                return CC_OK;
            }
            if (param == 3 && d.size() >= 2) {
                s.setNum("boot.param3", d[1]);
                return CC_OK;
            }
            return CC_NOT_SUPPORTED;
        }
        if (cmd == 0x09 && !d.empty()) {
            uint8_t param = d[0] & 0x7F;
            out = {0x01, param};
            if (param == 5) {
                Bytes f = s.bytes("boot.flags");
                f.resize(5, 0);
                out.insert(out.end(), f.begin(), f.end());
                return CC_OK;
            }
            if (param == 3) {
                out.push_back(static_cast<uint8_t>(s.num("boot.param3")));
                return CC_OK;
            }
            out.clear();
            return CC_NOT_SUPPORTED;
        }
        break;
    case 0x10:
        if (cmd == 0x2D && !d.empty()) {
            std::string key = "sensor." + std::to_string(d[0]);
            if (!s.has(key))
                return CC_NOT_PRESENT;
            out = s.bytes(key);
            out.resize(4, 0);
            // For this sensor the third byte comes from its own state value, so a change to
            // "qel.type" shows up without rewriting the sensor's entry.
            if (d[0] == 0x70)
                out[2] = static_cast<uint8_t>(s.num("qel.type", 0x81));
            return CC_OK;
        }
        break;
    default:
        break;
    }
    uint8_t cc = CC_INVALID_CMD;
    if (TableAnswer(s, reqHex, cc, out))
        return cc;
    // Removes anything a handler left in out before the request fell through, so the error carries
    // no data.
    out.clear();
    return CC_INVALID_CMD;
}

// The journal shows the header bytes of a command-service request and answer,
// never the command text, reply text or file bytes (they carry secrets).
std::string Shown(const uint8_t *buf, size_t n, size_t header) {
    // With a header of 8, a 12-byte request is shown as the hex of its first 8 bytes and "+4".
    if (n <= header)
        return Hex(buf, n);
    return Hex(buf, header) + "+" + std::to_string(n - header);
}

} // namespace

uint16_t RawCommand(Session &ses, const char *entry, RawIpmiCommand *req, RawIpmiCommand *rsp) {
    const std::string name = entry;
    if (!req || !rsp) {
        ses.journal(name + " req=null -> result=0");
        return 0;
    }
    Store &s = ses.store();
    // lengths come from the request record: the room for the answer is the caller's
    uint32_t reqLen = req->RequestLength, room = req->ResponseLength;
    if (req->RequestType != QZHIPM_RAW_REQUEST_TYPE || req->RsSlaveAddr != s.num("bmc.slave", 0x20) || reqLen < 2 ||
        reqLen > QZHIPM_RAW_BUFFER_SIZE || room < 3 || room > QZHIPM_RAW_BUFFER_SIZE) {
        char buf[160];
        snprintf(buf, sizeof buf, "%s type=%u rs=0x%02X reqlen=%u rsplen=%u -> result=0 (malformed)", entry,
                 req->RequestType, req->RsSlaveAddr, reqLen, room);
        ses.journal(buf);
        return 0;
    }
    // The request is copied, and its text for the journal made, before the answer is written. The
    // two records may therefore be the same one.
    const uint8_t *rb = req->Parameters.IRREx.ReqRspBuffer;
    Bytes request(rb, rb + reqLen);
    uint8_t netFnLun = request[0], cmd = request[1];
    Bytes data(request.begin() + 2, request.end());
    std::string reqHex = Hex(request);
    bool pt = netFnLun == 0xC0 && cmd == 0xD2;
    // NetFn and command plus the service's own header: 2 + 6 = 8 for command text and replies, 2 +
    // 7 = 9 for files. Sub-command 3 and requests outside the service are shown whole.
    size_t reqHeader = pt && !data.empty() ? (data[0] == 2 ? 9 : data[0] == 3 ? reqLen : 8) : reqLen;
    std::string reqShown = Shown(rb, reqLen, reqHeader);

    PtContext c{ses, data, {}, false};
    Fault f;
    // Taken before dispatch, so a request that times out has no effect on any exchange. A "status"
    // fault below skips dispatch too, but does give an answer.
    if (TakeFault(s, name, {"timeout", "notdone"}, reqHex, f)) {
        ses.journal(name + " req=" + reqShown + " -> result=0 fault=" + f.kind);
        return 0;
    }
    bool statusFault = TakeFault(s, name, {"status"}, reqHex, f);
    // The size check also guarantees that data[5] can be read.
    if (!statusFault && pt && data.size() >= 6) {
        bool start = (data[0] == 0 && data[5] == 0) || (data[0] == 2 && data[1] == 0);
        bool poll = data[0] == 1 && Get16(data, 1) == 0 && Get16(data, 3) == 0;
        // A fault with its own match text applies wherever it matches. Without one, "working"
        // waits for a poll, and "busy" and "noid" wait for a start.
        c.haveFault = TakeFault(s, name, {"busy", "noid", "working"}, reqHex, c.fault, [&](const Fault &x) {
            if (!x.match.empty())
                return true;
            return x.kind == "working" ? poll : start;
        });
    }

    Bytes out;
    std::string note;
    uint8_t cc = statusFault ? static_cast<uint8_t>(f.value) : Dispatch(c, netFnLun, cmd, reqHex, out, note);
    if (statusFault)
        out.clear();
    if (c.noAnswer) {
        if (!note.empty())
            ses.journal(note);
        ses.journal(name + " req=" + reqShown + " -> result=0 (reply lost)");
        return 0;
    }

    uint8_t *wb = rsp->Parameters.IRREx.ReqRspBuffer;
    memset(wb, 0, QZHIPM_RAW_BUFFER_SIZE);
    // The NetFn sits above two LUN bits, so adding 4 raises it by one and keeps the LUN: 0x18
    // becomes 0x1C.
    wb[0] = static_cast<uint8_t>(netFnLun + 4); // response NetFn
    wb[1] = cmd;
    wb[2] = cc;
    // An answer too long for the caller is cut, not refused: with room for 10 bytes, 36 bytes of
    // data are cut to 7. The earlier check that room is at least 3 keeps the subtraction from
    // wrapping around.
    size_t n = out.size() < room - 3 ? out.size() : room - 3;
    if (n)
        memcpy(wb + 3, out.data(), n);
    // These fields and the result 1 say that an answer arrived. Whether the request succeeded is
    // told by the completion code in wb[2].
    rsp->IoctlStatus = 0;
    rsp->Status = 0;
    rsp->ResponseLength = static_cast<uint32_t>(3 + n);

    size_t rspHeader = 3 + n;
    // A reply read carries reply text after its 3 + 6 header bytes, so just those 9 are shown. A
    // poll holds nothing but the header and is shown whole.
    if (pt && !data.empty() && data[0] == 1 && Get16(data, 1) != 0)
        rspHeader = 9;
    if (pt && !data.empty() && data[0] == 2 && (data[2] & 1))
        rspHeader = 10;
    if (!note.empty())
        ses.journal(note);
    ses.journal(name + " req=" + reqShown + " -> result=1 rsp=" + Shown(wb, 3 + n, rspHeader) +
                (statusFault   ? " fault=status"
                 : c.haveFault ? " fault=" + c.fault.kind
                               : ""));
    return 1;
}

} // namespace qelemu
