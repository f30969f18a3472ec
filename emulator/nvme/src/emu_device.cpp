// The emulated drives' answers to driver requests and NVMe admin commands.
#include "nvmeemu.h"

#include "emu_store.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace nvmeemu;

namespace {

constexpr size_t kIoLen = 120;
constexpr size_t kEntryLen = 80;
constexpr size_t kMaxAdapters = 64;

uint32_t rd32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t rd64(const uint8_t *p) {
    return uint64_t(rd32(p)) | uint64_t(rd32(p + 4)) << 32;
}
void wr16(uint8_t *p, uint64_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void wr32(uint8_t *p, uint64_t v) {
    wr16(p, v);
    wr16(p + 2, v >> 16);
}
void wr64(uint8_t *p, uint64_t v) {
    wr32(p, v);
    wr32(p + 4, v >> 32);
}
void padded(uint8_t *p, size_t n, const std::string &s) {
    std::memset(p, ' ', n);
    std::memcpy(p, s.data(), s.size() < n ? s.size() : n);
}

// NVMe status: generic (type 0) and command specific (type 1) codes used here.
constexpr unsigned kScInvalidOpcode = 0x01, kScInvalidField = 0x02, kScInvalidNamespace = 0x0B, kScInvalidFormat = 0x0A;
constexpr unsigned kSctCmd = 1, kScInvalidSlot = 0x06, kScInvalidImage = 0x07, kScNeedsReset = 0x0B,
                   kScInvalidLog = 0x09;

// What a request did to the drive's state: nothing, a change kept in memory until the process
// ends (download progress), or a change of the drive's persistent state written at once.
enum class Change { None, Memory, Persistent };

struct Request {
    Store &store;
    Section &drive;
    uint32_t code;
    uint8_t *io;
    Change change = Change::None;
    uint8_t opcode() const { return io[0]; }
    uint32_t nsid() const { return rd32(io + 4); }
    uint32_t cdw10() const { return rd32(io + 40); }
    uint32_t cdw11() const { return rd32(io + 44); }
    uint32_t length() const { return rd32(io + 88); }
    uint8_t *data() const { return reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(rd64(io + 104))); }
    void status(unsigned sct, unsigned sc) { wr16(io + 78, (sct & 7) << 9 | (sc & 0xFF) << 1 | 1); }
    void driverStatus(uint32_t v) { wr32(io + 84, v); }
};

unsigned slotCount(const Section &d) {
    return (d.num("frmw", 0x06) >> 1) & 7;
}

std::vector<uint64_t> nsSizes(const Section &d) {
    std::vector<uint64_t> out;
    unsigned nn = unsigned(d.num("nn", 1));
    std::vector<std::string> listed = splitList(d.str("nssize"), ',');
    for (unsigned i = 0; i < nn && i < 1024; i++)
        out.push_back(i < listed.size() && !listed[i].empty() ? std::strtoull(listed[i].c_str(), nullptr, 0)
                                                              : 0x100000);
    return out;
}

void identifyController(const Section &d, uint8_t *b) {
    std::memset(b, 0, 4096);
    wr16(b + 0, d.num("vid", 0x8086));
    wr16(b + 2, d.num("ssvid", 0x8086));
    padded(b + 4, 20, d.str("serial", "EMU0000000001"));
    padded(b + 24, 40, d.str("model", "Emulated NVMe Drive"));
    padded(b + 64, 8, d.str("fr", "EMU10001"));
    wr16(b + 256, d.num("oacs", 0x06));
    b[260] = uint8_t(d.num("frmw", 0x06));
    b[261] = uint8_t(d.num("lpa", 0x01));
    b[262] = uint8_t(d.num("elpe", 3));
    wr32(b + 516, d.num("nn", 1));
    b[524] = uint8_t(d.num("fna", 0));
}

bool identifyNamespace(const Section &d, uint32_t nsid, uint8_t *b) {
    std::vector<uint64_t> sizes = nsSizes(d);
    if (nsid == 0 || nsid > sizes.size())
        return false;
    std::memset(b, 0, 4096);
    wr64(b + 0, sizes[nsid - 1]);
    wr64(b + 8, sizes[nsid - 1]);
    wr64(b + 16, sizes[nsid - 1] / 2);
    b[25] = uint8_t(d.num("nlbaf", 0));
    b[26] = uint8_t(d.num("flbas", 0));
    b[27] = uint8_t(d.num("mc", 0));
    b[28] = uint8_t(d.num("dpc", 0));
    b[29] = uint8_t(d.num("dps", 0));
    std::vector<std::string> ms = splitList(d.str("lbafms"), ',');
    for (unsigned n = 0; n < 16; n++) {
        uint64_t m = n < ms.size() ? std::strtoull(ms[n].c_str(), nullptr, 0) : 0;
        wr16(b + 128 + 4 * n, m);
        b[128 + 4 * n + 2] = 9;
    }
    return true;
}

std::vector<uint8_t> logPage(const Section &d, unsigned lid, bool &known) {
    known = true;
    if (lid == 1) {
        std::vector<uint8_t> p((d.num("elpe", 3) + 1) * 64, 0);
        uint64_t errors = d.num("errors", 1);
        for (uint64_t i = 0; i < errors && (i + 1) * 64 <= p.size(); i++) {
            wr64(&p[i * 64], errors - i);  // error count
            wr16(&p[i * 64 + 12], 0x4004); // status field of the failed command
        }
        return p;
    }
    if (lid == 2) {
        std::vector<uint8_t> p(512, 0);
        p[0] = uint8_t(d.num("critical", 0));
        wr16(&p[1], d.num("temperature", 310));
        p[3] = 100;
        p[4] = 10;
        p[5] = uint8_t(d.num("used", 3));
        wr64(&p[32], d.num("unitsread", 123456));
        wr64(&p[128], d.num("poweron", 4242));
        return p;
    }
    if (lid == 3) {
        std::vector<uint8_t> p(512, 0);
        p[0] = uint8_t(d.num("afi", 1) & 7);
        for (unsigned s = 1; s <= 7; s++) {
            std::string rev = d.str("slot" + std::to_string(s));
            if (!rev.empty())
                std::memcpy(&p[8 * s], rev.data(), rev.size() < 8 ? rev.size() : 8);
        }
        return p;
    }
    known = false;
    return {};
}

std::string imagePath(const Store &s, const Section &d) {
    return s.dir + "/" + d.str("name") + ".fwimg";
}

void adminCommand(Request &r) {
    Section &d = r.drive;
    uint8_t *buf = r.data();
    uint32_t len = r.length();
    bool fromDrive = r.io[81] == 1;
    switch (r.opcode()) {
    case 0x06: { // Identify
        if (!buf || len < 4096 || !fromDrive)
            return r.status(0, kScInvalidField);
        if (r.cdw10() & 1)
            identifyController(d, buf);
        else if (!identifyNamespace(d, r.nsid(), buf))
            return r.status(0, kScInvalidNamespace);
        return r.status(0, 0);
    }
    case 0x02: { // Get Log Page
        unsigned lid = r.cdw10() & 0xFF;
        uint32_t bytes = (((r.cdw10() >> 16) & 0xFFF) + 1) * 4;
        if (!buf || len != bytes || !fromDrive)
            return r.status(0, kScInvalidField);
        bool known = false;
        std::vector<uint8_t> page = logPage(d, lid, known);
        if (!known)
            return r.status(kSctCmd, kScInvalidLog);
        std::memset(buf, 0, len);
        std::memcpy(buf, page.data(), page.size() < len ? page.size() : len);
        return r.status(0, 0);
    }
    case 0x11: { // Firmware Image Download
        if (!(d.num("oacs", 0x06) & 4))
            return r.status(0, kScInvalidOpcode);
        uint64_t bytes = (uint64_t(r.cdw10()) + 1) * 4;
        uint64_t offset = uint64_t(r.cdw11()) * 4;
        if (!buf || len != bytes || fromDrive)
            return r.status(0, kScInvalidField);
        r.store.writeImage(imagePath(r.store, d), offset, buf, len);
        if (offset + len > d.num("fwbytes", 0)) {
            d.set("fwbytes", std::to_string(offset + len));
            r.change = Change::Memory;
        }
        return r.status(0, 0);
    }
    case 0x10: { // Firmware Commit
        if (!(d.num("oacs", 0x06) & 4))
            return r.status(0, kScInvalidOpcode);
        unsigned slot = r.cdw10() & 7, action = (r.cdw10() >> 3) & 3;
        bool slot1ReadOnly = d.num("frmw", 0x06) & 1;
        if (slot == 0 || slot > slotCount(d) || (slot == 1 && slot1ReadOnly && action != 2))
            return r.status(kSctCmd, kScInvalidSlot);
        if (action == 2) {
            d.set("afi", std::to_string(slot));
            r.change = Change::Persistent;
            return r.status(0, 0);
        }
        if (d.num("fwbytes", 0) == 0)
            return r.status(kSctCmd, kScInvalidImage);
        std::string rev = "NEWFW001";
        r.store.closeImage();
        std::ifstream img(imagePath(r.store, d), std::ios::binary);
        char head[8] = {};
        if (img.read(head, 8) && head[0] > ' ' && head[0] < 0x7F)
            rev.assign(head, strnlen(head, 8));
        img.close();
        std::remove(imagePath(r.store, d).c_str());
        d.set("fwbytes", "0");
        d.set("slot" + std::to_string(slot), rev);
        d.set("pendingslot", std::to_string(slot));
        r.change = Change::Persistent;
        if (d.num("commitreset", 1))
            return r.status(kSctCmd, kScNeedsReset);
        return r.status(0, 0);
    }
    case 0x80: { // Format NVM
        if (!(d.num("oacs", 0x06) & 2))
            return r.status(0, kScInvalidOpcode);
        uint32_t nsid = r.nsid();
        if (nsid != 0xFFFFFFFF && (nsid == 0 || nsid > d.num("nn", 1)))
            return r.status(0, kScInvalidNamespace);
        unsigned lbaf = r.cdw10() & 0xF, ses = (r.cdw10() >> 9) & 7;
        if (lbaf > d.num("nlbaf", 0))
            return r.status(0, kScInvalidFormat);
        if (ses > 2 || (ses == 2 && !(d.num("fna", 0) & 4)))
            return r.status(0, kScInvalidField);
        d.set("formats", std::to_string(d.num("formats", 0) + 1));
        r.change = Change::Persistent;
        return r.status(0, 0);
    }
    default:
        return r.status(0, kScInvalidOpcode);
    }
}

// A configured fault "REQ:OPC:KIND:VALUE" (OPC "*" for any) that matches this request.
bool injectFault(Request &r, int &ret) {
    for (const std::string &f : r.drive.all("fault")) {
        std::vector<std::string> p = splitList(f, ':');
        if (p.size() < 4)
            continue;
        if (std::strtoul(p[0].c_str(), nullptr, 0) != r.code)
            continue;
        if (p[1] != "*" && std::strtoul(p[1].c_str(), nullptr, 0) != r.opcode())
            continue;
        uint32_t v = uint32_t(std::strtoul(p[3].c_str(), nullptr, 0));
        if (p[2] == "sc")
            r.status(v >> 8, v & 0xFF);
        else if (p[2] == "drv")
            r.driverStatus(v);
        else if (p[2] == "ret")
            ret = int(v);
        else
            continue;
        return true;
    }
    return false;
}

} // namespace

extern "C" int nvmeemu_list_adapters(uint8_t *count, size_t countLen, uint8_t *entries, size_t entriesLen) {
    if (!count || countLen < 4 || !entries)
        return 1;
    std::memset(count, 0, 4);
    std::memset(entries, 0, entriesLen);
    const Store *s = Store::current();
    if (!s)
        return 0;
    if (int fail = int(s->global.num("listfail", 0)))
        return fail;
    size_t n = 0;
    for (const Section &d : s->drives) {
        if (n >= kMaxAdapters || (n + 1) * kEntryLen > entriesLen)
            break;
        uint8_t *e = entries + n * kEntryLen;
        std::string name = d.str("name"), sig = signatureOf(d);
        std::memcpy(e, name.data(), name.size() < 31 ? name.size() : 31);
        std::memcpy(e + 32, sig.data(), sig.size() < 31 ? sig.size() : 31);
        wr32(e + 64, d.num("status", 1));
        n++;
    }
    wr32(count, n);
    return 0;
}

extern "C" int nvmeemu_has_signature(const char *signatureName) {
    Store *s = Store::current();
    return signatureName && s && s->bySignature(signatureName) ? 1 : 0;
}

extern "C" int nvmeemu_driver_request(const char *signatureName, uint32_t code, uint8_t *io, size_t ioLen) {
    if (!signatureName || !io || ioLen < kIoLen)
        return 1;
    Store *s = Store::current();
    if (!s)
        return 2;
    Section *d = s->bySignature(signatureName);
    if (!d)
        return 2;
    Request r{*s, *d, code, io};
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s req=%u opc=0x%02x nsid=0x%x cdw10=0x%08x cdw11=0x%08x len=%u dir=%u ns80=%u timeout=%llu",
                  d->str("name").c_str(), code, r.opcode(), r.nsid(), r.cdw10(), r.cdw11(), r.length(), io[81], io[80],
                  static_cast<unsigned long long>(rd64(io + 96)));
    s->log(line);
    std::memset(io + 64, 0, 16);
    r.driverStatus(0);
    int ret = 0;
    if (injectFault(r, ret))
        return ret;
    switch (code) {
    case 1:
        adminCommand(r);
        break;
    case 8: { // controller registers
        uint8_t *buf = r.data();
        if (!buf || r.length() < 8192) {
            r.driverStatus(22);
            break;
        }
        std::memset(buf, 0, 8192);
        wr64(buf, 0x0020'0000'3C03'3FFFull);
        unsigned major = 1, minor = 2, ter = 1;
        std::sscanf(d->str("vs", "1.2.1").c_str(), "%u.%u.%u", &major, &minor, &ter);
        buf[8] = uint8_t(ter);
        buf[9] = uint8_t(minor);
        wr16(buf + 10, major);
        break;
    }
    case 9:
    case 10:
        d->set("status", code == 9 ? "1" : "0");
        r.change = Change::Persistent;
        break;
    case 12:
    case 14:
        if (io[80] == 0 || io[80] > d->num("nn", 1))
            r.driverStatus(22);
        break;
    default:
        r.driverStatus(22);
        break;
    }
    if (r.change == Change::Persistent)
        s->save();
    else if (r.change == Change::Memory)
        s->dirty = true;
    return 0;
}
