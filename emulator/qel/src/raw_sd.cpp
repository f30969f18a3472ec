// The SD card behind NetFn 0x30 command 0xA4 (sub-command in data byte 0), as
// state: the card (present, write-protected, enabled, initialized, health,
// size), its sixteen partition places, the jobs of its operations, and its
// boot partition, whose label must be one of the partitions'.
#include "qel_emulator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qelemu {

namespace {

constexpr uint8_t CC_OK = 0x00;
constexpr uint8_t CC_LENGTH = 0xC7;

// Status bytes (answer byte 0).
constexpr uint8_t SD_OK = 0;
constexpr uint8_t SD_ABSENT = 1; // also the answer of a write-protected card to a write
constexpr uint8_t SD_NO_PARTITION = 8;
constexpr uint8_t SD_NO_SPACE = 9;
constexpr uint8_t SD_DUPLICATE_LABEL = 14;
constexpr uint8_t SD_INDEX_IN_USE = 17;
constexpr uint8_t SD_ATTACHED = 18;
constexpr uint8_t SD_PENDING = 26;
constexpr uint8_t SD_DETACHED = 32;

// Operation codes of the jobs.
constexpr uint8_t OP_INITIALIZE = 0x01;
constexpr uint8_t OP_ATTACH = 0x12;
constexpr uint8_t OP_DETACH = 0x13;
constexpr uint8_t OP_CREATE = 0x20;
constexpr uint8_t OP_DELETE = 0x23;

constexpr size_t kLabelSize = 6;
// Places count from 1 to 16, one for each bit of the 16-bit partition masks, so more places would
// not fit the masks of MaskOf and sub-command 0x10.
constexpr unsigned kPlaces = 16;

const char kBootLabelKey[] = "sd.boot.label"; // absent: no boot partition
const char kBootOnceKey[] = "sd.boot.once";

// One partition place: "sd.part.N.label|emulation|access|attach|size|format".
struct Partition {
    std::string label;
    uint32_t emulation = 1, access = 0, attach = 0, size = 0, format = 0;
};

std::string PartKey(unsigned n, const char *field) {
    return "sd.part." + std::to_string(n) + "." + field;
}

// The label key alone decides whether a place is taken; the other five fields play no part. The
// range test comes first, so an index straight from a request byte, such as 0 or 200, simply reads
// as no partition.
bool Exists(const Store &s, unsigned n) {
    return n >= 1 && n <= kPlaces && s.has(PartKey(n, "label"));
}

Partition Load(const Store &s, unsigned n) {
    Partition p;
    p.label = s.text(PartKey(n, "label"));
    p.emulation = s.num(PartKey(n, "emulation"));
    p.access = s.num(PartKey(n, "access"));
    p.attach = s.num(PartKey(n, "attach"));
    p.size = s.num(PartKey(n, "size"));
    p.format = s.num(PartKey(n, "format"));
    return p;
}

void Save(Store &s, unsigned n, const Partition &p) {
    s.setText(PartKey(n, "label"), p.label);
    s.setNum(PartKey(n, "emulation"), p.emulation);
    s.setNum(PartKey(n, "access"), p.access);
    s.setNum(PartKey(n, "attach"), p.attach);
    s.setNum(PartKey(n, "size"), p.size);
    s.setNum(PartKey(n, "format"), p.format);
}

// The dot at the end of the prefix matters: without it, removing partition 1 would take the keys
// of 10 to 16 with it. The job record lives under "sd.job." and stays, so the job of a deletion
// can still be polled.
void Remove(Store &s, unsigned n) {
    s.erasePrefix("sd.part." + std::to_string(n) + ".");
}

uint32_t UsedSpace(const Store &s) {
    uint32_t used = 0;
    for (unsigned n = 1; n <= kPlaces; ++n)
        if (Exists(s, n))
            used += s.num(PartKey(n, "size"));
    return used;
}

// Used space can exceed the card when the tool lowers sd.size. With 256 used and a size of 100 the
// answer is 0; a plain unsigned subtraction would wrap to 4294967140 and let Create accept nearly
// any size.
uint32_t FreeSpace(const Store &s) {
    const uint32_t size = s.num("sd.size");
    const uint32_t used = UsedSpace(s);
    return used < size ? size - used : 0;
}

// A label as the card keeps it: 1 to 6 printable characters, no comma.
bool ValidLabel(const std::string &label) {
    if (label.empty() || label.size() > kLabelSize)
        return false;
    for (char ch : label)
        if (ch <= ' ' || ch > '~' || ch == ',')
            return false;
    return true;
}

// The 6 label bytes of a request without the NUL padding.
std::string LabelOf(const Bytes &d, size_t at) {
    // The caller must have checked that d holds at + 6 bytes: Create asks for 13, SetBootPartition
    // for 9. Only NULs at the end go, so "AB" with four NULs becomes "AB" and six NULs become an
    // empty label, which ValidLabel refuses.
    std::string label(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + kLabelSize));
    while (!label.empty() && label.back() == '\0')
        label.pop_back();
    return label;
}

bool HoldsLabel(const Store &s, const std::string &label) {
    if (!ValidLabel(label))
        return false;
    for (const std::string &l : SdCardLabels(s))
        if (l == label)
            return true;
    return false;
}

// To be called after partitions are removed, as HoldsLabel looks at what is left. The boot label
// and the boot-once value go together; a label still held leaves both alone.
void ForgetBootPartitionIfGone(Store &s) {
    if (s.has(kBootLabelKey) && !HoldsLabel(s, s.text(kBootLabelKey))) {
        s.erase(kBootLabelKey);
        s.erase(kBootOnceKey);
    }
}

// ---- jobs: "sd.job.N" = "OP PERCENT" (N 0 the card, 1-16 a partition) ----

std::string JobKey(unsigned n) {
    return "sd.job." + std::to_string(n);
}

// Replaces the previous job of the same place, finished or not. The code is stored in decimal: a
// creation, 0x20, becomes "32 0".
void StartJob(Store &s, unsigned n, uint8_t op) {
    s.set(JobKey(n), std::to_string(op) + " 0");
}

// A record counts as running while it reads as two numbers with a percentage below 100, so a
// finished job stays recorded without counting. Place 0, the card's own job, is included.
bool JobRunning(const Store &s) {
    for (unsigned n = 0; n <= kPlaces; ++n) {
        unsigned op = 0, percent = 0;
        if (s.has(JobKey(n)) && sscanf(s.get(JobKey(n)).c_str(), "%u %u", &op, &percent) == 2 && percent < 100)
            return true;
    }
    return false;
}

// Sub-command 0x25: a status read advances the job by the step (unless held).
void JobStatus(Store &s, unsigned n, Bytes &out) {
    out.assign(8, 0);
    out[7] = static_cast<uint8_t>(n);
    unsigned op = 0, percent = 0;
    if (!s.has(JobKey(n)) || sscanf(s.get(JobKey(n)).c_str(), "%u %u", &op, &percent) != 2) {
        out[0] = SD_NO_PARTITION; // nothing recorded
        return;
    }
    const bool held = s.num("sd.job.hold") != 0;
    // The step is added before the answer is built. With a step of 50 the first read reports 50
    // percent as pending and the second reports 100 with the configured result. This write makes
    // the store dirty, so even a status read can lead to a new state file.
    if (!held && percent < 100) {
        percent = std::min(100u, percent + s.num("sd.job.step", 50));
        s.set(JobKey(n), std::to_string(op) + " " + std::to_string(percent));
    }
    out[0] = percent < 100 ? SD_PENDING : static_cast<uint8_t>(s.num("sd.job.result"));
    out[1] = static_cast<uint8_t>(percent);
    out[6] = static_cast<uint8_t>(op);
}

// ---- the sub-commands ----

// Answer bytes of each sub-command (a refusal carries as many, zeroed).
size_t AnswerSize(uint8_t sub) {
    switch (sub) {
    case 0x00:
        return 12;
    case 0x10:
        return 3;
    case 0x11:
        return 14;
    case 0x15:
        return 2 + kLabelSize;
    case 0x25:
        return 8;
    default:
        return 1;
    }
}

// Must name the sub-commands that SdCardRequest hands to Write. One left out would go through on a
// write-protected card. The job status, 0x25, is not listed, so jobs can be polled on a protected
// card, although polling moves the stored percentage.
bool IsWrite(uint8_t sub) {
    return sub == 0x01 || sub == 0x12 || sub == 0x13 || sub == 0x14 || sub == 0x20 || sub == 0x22 || sub == 0x23;
}

// The high byte comes first: 00 05 gives 0x0005, partitions 1 and 3, since partition n has bit n -
// 1. Reads up to d[2], so the caller needs at least three bytes.
uint16_t MaskOf(const Bytes &d) {
    return static_cast<uint16_t>(d[1] << 8 | d[2]);
}

void CardInfo(const Store &s, Bytes &out) {
    out.assign(AnswerSize(0x00), 0);
    // Bits 0-1 carry the health, the others one switch each. With the default state, present,
    // enabled and initialized give 0x04 + 0x10 + 0x80 = 0x94.
    const uint32_t flags = (s.num("sd.health") & 3) | (s.num("sd.present") ? 0x04 : 0) |
                           (s.num("sd.writeprotect") ? 0x08 : 0) | (s.num("sd.enabled") ? 0x10 : 0) |
                           (s.num("sd.initialized") ? 0x80 : 0);
    out[0] = s.num("sd.pending") && JobRunning(s) ? SD_PENDING : SD_OK;
    out[1] = static_cast<uint8_t>(flags);
    // Both numbers go out low byte first. The default size 8192 is 00 20 00 00, and the 7936 left
    // beside the 256 MB partition is 00 1F 00 00.
    const uint32_t size = s.num("sd.size"), free = FreeSpace(s);
    for (unsigned i = 0; i < 4; ++i) {
        out[2 + i] = static_cast<uint8_t>(size >> (8 * i));
        out[6 + i] = static_cast<uint8_t>(free >> (8 * i));
    }
}

void PartitionInfo(const Store &s, unsigned n, Bytes &out) {
    out.assign(AnswerSize(0x11), 0);
    if (!Exists(s, n)) {
        out[0] = SD_NO_PARTITION;
        return;
    }
    const Partition p = Load(s, n);
    for (size_t i = 0; i < p.label.size() && i < kLabelSize; ++i)
        out[1 + i] = static_cast<uint8_t>(p.label[i]);
    // Packs emulation into bits 0-2, access into 3-4 and attach into 6-7. Emulation 1, access 1,
    // attached gives 0x01 + 0x08 + 0x40 = 0x49. The masks keep an oversized stored value out of
    // the neighbouring fields.
    out[7] = static_cast<uint8_t>((p.emulation & 7) | (p.access & 3) << 3 | (p.attach & 3) << 6);
    for (unsigned i = 0; i < 4; ++i)
        out[8 + i] = static_cast<uint8_t>(p.size >> (8 * i));
    out[12] = static_cast<uint8_t>((p.format & 7) << 5);
}

uint8_t Create(Store &s, const Bytes &d) {
    // 0xFF is no status here: Write turns it into the length completion code. Thirteen bytes are
    // the sub-command, the index, six of label, one of flags and four of size.
    if (d.size() < 13)
        return 0xFF;
    const unsigned n = d[1];
    Partition p;
    p.label = LabelOf(d, 2);
    // The flag byte is laid out unlike the one PartitionInfo answers: emulation in bits 0-2,
    // format in 3-5, access in 7. So 0x89 means emulation 1, format 1, access 1. Attach is not in
    // the request and keeps 0, so a new partition starts detached.
    p.emulation = d[8] & 7;
    p.format = (d[8] >> 3) & 7;
    p.access = (d[8] >> 7) & 1;
    p.size = static_cast<uint32_t>(d[9] | d[10] << 8 | d[11] << 16 | static_cast<uint32_t>(d[12]) << 24);
    // The order of the checks picks the answer: a taken place is reported before a duplicate
    // label, and that before lack of space. All of them run before Save, so a refusal leaves the
    // state as it was.
    if (n < 1 || n > kPlaces || !ValidLabel(p.label))
        return SD_NO_PARTITION;
    if (Exists(s, n))
        return SD_INDEX_IN_USE;
    if (HoldsLabel(s, p.label))
        return SD_DUPLICATE_LABEL;
    if (p.size > FreeSpace(s))
        return SD_NO_SPACE;
    Save(s, n, p);
    StartJob(s, n, OP_CREATE);
    return SD_OK;
}

// Runs check() on every partition of the mask, then act() when all passed.
template <typename Check, typename Act> uint8_t ForMask(Store &s, uint16_t mask, uint8_t op, Check check, Act act) {
    if (mask == 0)
        return SD_NO_PARTITION;
    // The first pass only checks and the second only acts, so a refusal for any one partition
    // changes nothing. With mask 0x0005 and partition 3 missing, partition 1 is left alone as
    // well. A nonzero return of check() is the refusal, which relies on SD_OK being 0.
    for (unsigned n = 1; n <= kPlaces; ++n) {
        if ((mask & (1u << (n - 1))) == 0)
            continue;
        if (!Exists(s, n))
            return SD_NO_PARTITION;
        if (uint8_t refused = check(n))
            return refused;
    }
    for (unsigned n = 1; n <= kPlaces; ++n) {
        if ((mask & (1u << (n - 1))) != 0) {
            act(n);
            if (op != 0)
                StartJob(s, n, op);
        }
    }
    return SD_OK;
}

void Initialize(Store &s) {
    for (unsigned n = 1; n <= kPlaces; ++n)
        Remove(s, n);
    // Old jobs must go before StartJob below, or the loop would erase the job of this very
    // initialization, kept at place 0.
    for (unsigned n = 0; n <= kPlaces; ++n)
        s.erase(JobKey(n));
    s.setNum("sd.initialized", 1);
    ForgetBootPartitionIfGone(s);
    StartJob(s, 0, OP_INITIALIZE);
}

// Sub-command 0x14: set the boot partition, or clear it with all data bytes zero.
uint8_t SetBootPartition(Store &s, const Bytes &d, Bytes &out) {
    if (d.size() < 3 + kLabelSize)
        return CC_LENGTH;
    bool allZero = true;
    // Starts at 1, since byte 0 is the sub-command 0x14 and never zero. Any nonzero byte, even
    // beyond the label, makes this a request to set.
    for (size_t i = 1; i < d.size(); ++i)
        allZero = allZero && d[i] == 0;
    if (allZero) {
        s.erase(kBootLabelKey);
        s.erase(kBootOnceKey);
        out = {SD_OK};
        return CC_OK;
    }
    const std::string label = LabelOf(d, 3);
    if (!HoldsLabel(s, label)) {
        out = {SD_NO_PARTITION};
        return CC_OK;
    }
    s.setText(kBootLabelKey, label);
    s.setNum(kBootOnceKey, d[2]);
    out = {SD_OK};
    return CC_OK;
}

// Sub-command 0x15: the boot partition's boot-once value and label.
uint8_t GetBootPartition(const Store &s, Bytes &out) {
    out.assign(2 + kLabelSize, 0);
    if (!s.has(kBootLabelKey)) {
        out[0] = SD_NO_PARTITION;
        return CC_OK;
    }
    const std::string label = s.text(kBootLabelKey);
    out[1] = static_cast<uint8_t>(s.num(kBootOnceKey));
    for (size_t i = 0; i < label.size() && i < kLabelSize; ++i)
        out[2 + i] = static_cast<uint8_t>(label[i]);
    return CC_OK;
}

// The sub-commands that change the card or its partitions (card present, writable).
uint8_t Write(Store &s, const Bytes &d, Bytes &out) {
    const uint8_t sub = d[0];
    uint8_t status = 0xFF; // 0xFF: the request is too short
    switch (sub) {
    case 0x01:
        if (d.size() >= 2) {
            if (d[1] == 2)
                Initialize(s);
            else
                s.setNum("sd.enabled", d[1] == 1 ? 1 : 0);
            status = SD_OK;
        }
        break;
    case 0x12:
        if (d.size() >= 3)
            status = ForMask(
                s, MaskOf(d), OP_ATTACH, [&](unsigned n) { return s.num(PartKey(n, "attach")) ? SD_ATTACHED : SD_OK; },
                [&](unsigned n) { s.setNum(PartKey(n, "attach"), 1); });
        break;
    case 0x13:
        if (d.size() >= 3)
            status = ForMask(
                s, MaskOf(d), OP_DETACH, [&](unsigned n) { return s.num(PartKey(n, "attach")) ? SD_OK : SD_DETACHED; },
                [&](unsigned n) { s.setNum(PartKey(n, "attach"), 0); });
        break;
    case 0x14:
        return SetBootPartition(s, d, out);
    case 0x20:
        status = Create(s, d);
        break;
    case 0x22:
        if (d.size() >= 4)
            status = ForMask(
                s, MaskOf(d), 0, [](unsigned) { return SD_OK; },
                [&](unsigned n) { s.setNum(PartKey(n, "access"), d[3] & 1); });
        break;
    case 0x23:
        if (d.size() >= 3)
            status = ForMask(
                s, MaskOf(d), OP_DELETE, [](unsigned) { return SD_OK; },
                [&](unsigned n) {
                    // Remove comes first, since ForgetBootPartitionIfGone would otherwise still
                    // find the label. ForMask then records the deletion job under the number of a
                    // partition that no longer exists.
                    Remove(s, n);
                    ForgetBootPartitionIfGone(s);
                });
        break;
    default:
        return CC_LENGTH;
    }
    if (status == 0xFF)
        return CC_LENGTH;
    out = {status};
    return CC_OK;
}

} // namespace

// The labels come in order of place with the empty places skipped, so a position in the list is
// not a partition number: with places 1 and 3 taken, the second label belongs to partition 3.
std::vector<std::string> SdCardLabels(const Store &s) {
    std::vector<std::string> labels;
    for (unsigned n = 1; n <= kPlaces; ++n)
        if (Exists(s, n))
            labels.push_back(s.text(PartKey(n, "label")));
    return labels;
}

// Fills the map directly, past Store::setText, so each value must already be in the stored
// notation; a label with a percent sign would have to be escaped here.
void SdCardDefaults(std::map<std::string, std::string> &kv) {
    kv["sd.present"] = "1";
    kv["sd.writeprotect"] = "0";
    kv["sd.enabled"] = "1";
    kv["sd.initialized"] = "1";
    kv["sd.health"] = "0";
    kv["sd.size"] = "8192";
    kv["sd.job.step"] = "50";
    kv["sd.job.hold"] = "0";
    kv["sd.job.result"] = "0";
    kv["sd.pending"] = "0";
    // one partition: VMED01, 256 MB, hard disk, read-only, detached, raw
    kv["sd.part.1.label"] = "VMED01";
    kv["sd.part.1.emulation"] = "1";
    kv["sd.part.1.access"] = "0";
    kv["sd.part.1.attach"] = "0";
    kv["sd.part.1.size"] = "256";
    kv["sd.part.1.format"] = "0";
}

// True means the request was answered, with cc and out telling how; a bad length still counts as
// answered. False, for an empty request or an unknown sub-command, leaves cc and out untouched.
bool SdCardRequest(Store &s, const Bytes &d, uint8_t &cc, Bytes &out) {
    if (d.empty())
        return false;
    const uint8_t sub = d[0];
    const bool known = sub == 0x00 || sub == 0x01 || sub == 0x10 || sub == 0x11 || sub == 0x12 || sub == 0x13 ||
                       sub == 0x14 || sub == 0x15 || sub == 0x20 || sub == 0x22 || sub == 0x23 || sub == 0x25;
    if (!known)
        return false;
    cc = CC_OK;
    // Tested before any length, so a short request to an absent card gets SD_ABSENT in a zeroed
    // answer of the usual size, not a length code. Reads go on working on a protected card.
    if (!s.num("sd.present") || (s.num("sd.writeprotect") && IsWrite(sub))) {
        out.assign(AnswerSize(sub), 0);
        out[0] = SD_ABSENT;
        return true;
    }
    switch (sub) {
    case 0x00:
        CardInfo(s, out);
        return true;
    case 0x10:
        out.assign(AnswerSize(sub), 0);
        if (d.size() >= 2 && d[1] != 0) {
            out[0] = Exists(s, d[1]) ? SD_OK : SD_NO_PARTITION;
            return true;
        }
        {
            uint16_t mask = 0;
            for (unsigned n = 1; n <= kPlaces; ++n)
                mask = static_cast<uint16_t>(mask | (Exists(s, n) ? 1u << (n - 1) : 0u));
            out[1] = static_cast<uint8_t>(mask >> 8);
            out[2] = static_cast<uint8_t>(mask);
        }
        return true;
    case 0x11:
        if (d.size() < 2) {
            cc = CC_LENGTH;
            return true;
        }
        PartitionInfo(s, d[1], out);
        return true;
    case 0x15:
        cc = GetBootPartition(s, out);
        return true;
    case 0x25:
        if (d.size() < 2) {
            cc = CC_LENGTH;
            return true;
        }
        JobStatus(s, d[1], out);
        return true;
    default:
        cc = Write(s, d, out);
        return true;
    }
}

// Two uses in one: with a value it sets the emulation and leaves text alone, with a null value it
// puts the current one into text. False means an empty place or an unknown word, and then nothing
// is changed.
bool SdPartitionEmulation(Store &s, unsigned index, const std::string *value, std::string &text) {
    if (!Exists(s, index))
        return false;
    static const struct {
        const char *word;
        uint32_t code;
    } kWords[] = {{"floppy", 2}, {"hdd", 1}, {"cd-dvd", 0}, {"cddvd", 0}};
    static const char *const kTexts[] = {"CD-DVD", "HDD", "Floppy"};
    if (value != nullptr) {
        std::string lower = *value;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const auto &w : kWords) {
            if (lower == w.word) {
                s.setNum(PartKey(index, "emulation"), w.code);
                return true;
            }
        }
        return false;
    }
    const uint32_t code = s.num(PartKey(index, "emulation"));
    // Create can store codes up to 7 but only 0 to 2 have a name; the others give an empty text,
    // and the test also keeps the index inside kTexts.
    text = code < 3 ? kTexts[code] : "";
    return true;
}

std::string SdCardShow(const Store &s) {
    char line[160];
    std::string out;
    snprintf(line, sizeof line,
             "card: present=%u writeprotect=%u enabled=%u initialized=%u health=%u size=%u free=%u\n",
             s.num("sd.present"), s.num("sd.writeprotect"), s.num("sd.enabled"), s.num("sd.initialized"),
             s.num("sd.health"), s.num("sd.size"), FreeSpace(s));
    out += line;
    for (unsigned n = 1; n <= kPlaces; ++n) {
        if (!Exists(s, n))
            continue;
        const Partition p = Load(s, n);
        snprintf(line, sizeof line, "partition %u: label=%s emulation=%u access=%u attach=%u size=%u format=%u\n", n,
                 p.label.c_str(), p.emulation, p.access, p.attach, p.size, p.format);
        out += line;
    }
    for (unsigned n = 0; n <= kPlaces; ++n)
        if (s.has(JobKey(n)))
            out += "job " + std::to_string(n) + ": " + s.get(JobKey(n)) + "\n";
    snprintf(line, sizeof line, "jobs: step=%u hold=%u result=%u pending=%u\n", s.num("sd.job.step", 50),
             s.num("sd.job.hold"), s.num("sd.job.result"), s.num("sd.pending"));
    out += line;
    out += "boot: " +
           (s.has(kBootLabelKey) ? s.text(kBootLabelKey) + " once=" + std::to_string(s.num(kBootOnceKey))
                                 : std::string("none")) +
           "\n";
    return out;
}

// Returns 0 when done and 1 with a message in out. a[1] selects the branch; words that no branch
// accepts fall through to the usage text at the end.
int SdCardTool(Store &s, const std::vector<std::string> &a, std::string &out) {
    const char *usage = "usage: sd show | sd labels [LABEL...] | sd boot [clear | LABEL [ONCE]] | "
                        "sd card present|absent|protect|unprotect|enable|disable|uninitialize | "
                        "sd card size|health N | sd partition N LABEL SIZE [EMULATION ACCESS ATTACH FORMAT] | "
                        "sd partition N remove | sd job hold|release|clear | sd job step|result N | "
                        "sd pending on|off";
    std::string sub = a.size() > 1 ? a[1] : "";
    uint64_t number = 0;
    if (sub == "show" && a.size() == 2) {
        out = SdCardShow(s);
        return 0;
    }
    if (sub == "labels") {
        if (a.size() == 2) {
            for (const std::string &l : SdCardLabels(s))
                out += l + "\n";
            return 0;
        }
        if (a.size() - 2 > kPlaces) {
            out = "the card holds at most " + std::to_string(kPlaces) + " partitions";
            return 1;
        }
        // All labels are checked before the first partition is removed, so a bad one leaves the
        // card as it was.
        for (size_t i = 2; i < a.size(); ++i) {
            if (!ValidLabel(a[i])) {
                out = "bad label " + a[i] + " (1 to 6 printable characters, no comma)";
                return 1;
            }
        }
        // the partitions 1.. get these labels (64 MB hard disks each); the others go
        for (unsigned n = 1; n <= kPlaces; ++n)
            Remove(s, n);
        for (size_t i = 2; i < a.size(); ++i) {
            Partition p;
            p.label = a[i];
            p.size = 64;
            Save(s, static_cast<unsigned>(i - 1), p);
        }
        ForgetBootPartitionIfGone(s);
        return 0;
    }
    if (sub == "boot") {
        if (a.size() == 2) {
            out = s.has(kBootLabelKey) ? s.text(kBootLabelKey) + " once=" + std::to_string(s.num(kBootOnceKey)) + "\n"
                                       : "none\n";
            return 0;
        }
        if (a.size() == 3 && a[2] == "clear") {
            s.erase(kBootLabelKey);
            s.erase(kBootOnceKey);
            return 0;
        }
        uint64_t once = 0;
        if (a.size() > 4 || (a.size() == 4 && (!ParseNumber(a[3], once) || once > 0xFF))) {
            out = usage;
            return 1;
        }
        if (!HoldsLabel(s, a[2])) {
            out = "the card holds no partition " + a[2];
            return 1;
        }
        s.setText(kBootLabelKey, a[2]);
        s.setNum(kBootOnceKey, static_cast<uint32_t>(once));
        return 0;
    }
    if (sub == "card" && a.size() == 3) {
        static const struct {
            const char *word;
            const char *key;
            uint32_t value;
        } kSwitches[] = {{"present", "sd.present", 1},         {"absent", "sd.present", 0},
                         {"protect", "sd.writeprotect", 1},    {"unprotect", "sd.writeprotect", 0},
                         {"enable", "sd.enabled", 1},          {"disable", "sd.enabled", 0},
                         {"uninitialize", "sd.initialized", 0}};
        for (const auto &w : kSwitches) {
            if (a[2] == w.word) {
                s.setNum(w.key, w.value);
                return 0;
            }
        }
    }
    if (sub == "card" && a.size() == 4 && (a[2] == "size" || a[2] == "health") && ParseNumber(a[3], number) &&
        number <= (a[2] == "size" ? 0xFFFFFFFFull : 3)) {
        s.setNum(a[2] == "size" ? "sd.size" : "sd.health", static_cast<uint32_t>(number));
        return 0;
    }
    if (sub == "partition" && a.size() >= 4 && ParseNumber(a[2], number) && number >= 1 && number <= kPlaces) {
        const unsigned n = static_cast<unsigned>(number);
        if (a.size() == 4 && a[3] == "remove") {
            Remove(s, n);
            ForgetBootPartitionIfGone(s);
            return 0;
        }
        Partition p;
        p.label = a[3];
        uint64_t v[5] = {0, 1, 0, 0, 0}; // size, emulation, access, attach, format
        const size_t given = a.size() - 4;
        // Either the size alone or all five numbers are taken. "sd partition 2 DATA 512" gives one
        // number, so v becomes 512, 1, 0, 0, 0: a detached hard disk. After the first bad number
        // ok stops the loop.
        bool ok = ValidLabel(p.label) && (given == 1 || given == 5);
        for (size_t i = 0; ok && i < given; ++i)
            ok = ParseNumber(a[4 + i], v[i]) && (i == 0 ? v[i] <= 0xFFFFFFFFull : v[i] <= 7);
        if (!ok) {
            out = usage;
            return 1;
        }
        p.size = static_cast<uint32_t>(v[0]);
        p.emulation = static_cast<uint32_t>(v[1]);
        p.access = static_cast<uint32_t>(v[2]);
        p.attach = static_cast<uint32_t>(v[3]);
        p.format = static_cast<uint32_t>(v[4]);
        Save(s, n, p);
        return 0;
    }
    if (sub == "job" && a.size() == 3 && (a[2] == "hold" || a[2] == "release")) {
        s.setNum("sd.job.hold", a[2] == "hold" ? 1 : 0);
        return 0;
    }
    if (sub == "job" && a.size() == 3 && a[2] == "clear") {
        for (unsigned n = 0; n <= kPlaces; ++n)
            s.erase(JobKey(n));
        return 0;
    }
    // A step of 0 leaves each job at its percentage, as hold does; 100 completes a job on its
    // first status read. The result is limited to the one status byte it is sent in.
    if (sub == "job" && a.size() == 4 && (a[2] == "step" || a[2] == "result") && ParseNumber(a[3], number) &&
        number <= (a[2] == "step" ? 100u : 0xFFu)) {
        s.setNum(a[2] == "step" ? "sd.job.step" : "sd.job.result", static_cast<uint32_t>(number));
        return 0;
    }
    if (sub == "pending" && a.size() == 3 && (a[2] == "on" || a[2] == "off")) {
        s.setNum("sd.pending", a[2] == "on" ? 1 : 0);
        return 0;
    }
    out = usage;
    return 1;
}

} // namespace qelemu
