// Support routines of the SEL decoder: name tables, POST codes, the SDR field
// reader, "%s" substitution and the building and cleaning of probe names.
// Every SDR is read through a bounded 64-byte copy: bytes at or past
// min(64, 5 + the record's length byte) read as 0.
#include <cstdint>
#include <cstring>

#include "seldecoder.h"
#include "seldecoder_internal.h"

const char *const g_StatusTable[6] = {"Unknown", "Informational", "Normal", "Warning", "Critical", "Non-Recoverable"};

const char *const g_SensorTypesTable[45] = {
    "Unknown",
    "Temperature",
    "Voltage",
    "Current",
    "Fan",
    "Intrusion",
    "Secure Mode",
    "Processor",
    "Power Supply",
    "Power Unit",
    "Cooling Unit",
    "Other Units",
    "Memory",
    "Drive Slot",
    "Memory Resize",
    "Post",
    "Event Log",
    "Watchdog",
    "System Event",
    "Critical Event",
    "Button",
    "Module",
    "Micro Controller",
    "Add-in Card",
    "Chassis",
    "Chip Set",
    "Other FRU",
    "Cable",
    "Terminator",
    "System Boot",
    "Boot Error",
    "OS Event",
    "OS Stop",
    "Slot ",
    "ACPI",
    "Watchdog",
    "Platform",
    "Presence",
    "ASIC Monitor",
    "LAN",
    "Health",
    "Battery",
    "Session Audit",
    "Version Change",
    "FRU",
};
const char *const g_FanReduntant = "Fan Redundancy";
const char *const g_PSReduntant = "PS Redundancy";

const char *const g_EntityTable[67] = {
    "unspecified",
    "other",
    "unspecified",
    "processor",
    "disk area",
    "peripheral bay",
    "system management module",
    "system board",
    "memory area",
    "processor module",
    "power supply",
    "add-in card",
    "front panel",
    "back panel",
    "power system",
    "drive backplane",
    "internal expansion",
    "other system board",
    "processor board",
    "power unit",
    "power module",
    "power management",
    "chassis back panel",
    "chassis",
    "sub-chassis",
    "chassis board",
    "disk drive bay",
    "peripheral bay",
    "device bay",
    "fan",
    "cooling unit",
    "cable",
    "memory device",
    "system management software",
    "system firmware",
    "operating system",
    "system bus",
    "group",
    "out-of-band",
    "external environment",
    "battery",
    "server",
    "connectivity switch",
    "processor/memory module",
    "I/O module",
    "processor I/O module",
    "management controller firmware",
    "IPMI channel",
    "PCI bus",
    "PCIe bus",
    "SCSI bus",
    "SATA/SAS bus",
    "processor bus",
    "real time clock",
    "system firmware",
    "air inlet",
    "reserved", /* 0x38 */
    "reserved",
    "reserved",
    "reserved",
    "reserved",
    "reserved",
    "reserved",
    "reserved", /* 0x3F */
    "air inlet",
    "processor",
    "baseboard",
};
const uint32_t g_EntityTableSize = sizeof(g_EntityTable) / sizeof(g_EntityTable[0]);

const CssPostMessage g_PostMessages[40] = {
    {0x00, "No POST Code", 2},
    {0x01, "System Power On", 2},
    {0x02, "CPU Microcode load", 2},
    {0x03, "Chipset Initialization", 2},
    {0x04, "Memory Configuration", 2},
    {0x05, "Shadow BIOS", 2},
    {0x06, "Multiprocessor Initialization", 2},
    {0x07, "POST processing start", 2},
    {0x08, "SMM Mode Initialization", 2},
    {0x09, "PCI Bus Enumeration & Video initialization", 2},
    {0x0A, "BMC is ready", 2},
    {0x0B, "Extended Memory test started", 2},
    {0x0C, "Extended Memory test running \\", 2},
    {0x0D, "Extended Memory test running /", 2},
    {0x0E, "Extended Memory test completed", 2},
    {0x40, "Display sign-on", 2},
    {0x41, "PCI Configuration", 2},
    {0x7F, "Given control to OS", 2},
    {0x80, "No memory is detected.", 4},
    {0x81, "Memory is detected but is not configurable.", 4},
    {0x82, "Memory is configured but not usable.", 4},
    {0x83, "System BIOS shadow failed.", 4},
    {0x84, "CMOS failed.", 4},
    {0x85, "DMA controller failed.", 4},
    {0x86, "Interrupt controller failed.", 4},
    {0x87, "Timer refresh failed.", 4},
    {0x88, "Programmable interval timer error.", 4},
    {0x89, "Parity error.", 4},
    {0x8A, "SIO failed.", 4},
    {0x8B, "Keyboard controller failed.", 4},
    {0x8C, "System management interrupt initialization failed.", 4},
    {0x8D, "QPI RC fatal error.", 4},
    {0x8E, "MRC fatal error.", 4},
    {0x8F, "TxT security violation error.", 4},
    {0xC0, "Shutdown test failed.", 4},
    {0xC1, "BIOS POST memory test failed", 4},
    {0xC2, "Remote access controller configuration failed.", 4},
    {0xC3, "CPU configuration failed.", 4},
    {0xC4, "Incorrect memory configuration.", 4},
    {0xFE, "General failure after video.", 4},
};
const uint32_t g_PostMessagesSize = sizeof(g_PostMessages) / sizeof(g_PostMessages[0]);
const char *const g_defaultPostError = "POST fatal error detected.";

const char *const badStrings[31] = {
    "FAN ",   "FAN",       " Upgrade", " FAIL",   "CMOS ",    "ROMB ",    " Over Volt", " Cable",
    "Cable ", " Presence", "Presence", "_PRES_N", " Battery", "Battery ", "Battery",    "BATTERY",
    " PRES",  " Temp ",    "Temp ",    " Temp",   "Temp",     "TEMP ",    "TEMP ",      " RPM",
    " Pres",  " Cbl",      " Status",  "Status",  " LAN",     "PSU ",     " Gain",
};

const CssReplaceText replaceText[33] = {
    {"Machine", "machine"},
    {"Protocol", "protocol"},
    {"HEATSINK", "heatsink"},
    {"Heatsink", "heatsink"},
    {"HeatSink", "heatsink"},
    {"Planar", "planar"},
    {"Bus ", "bus "},
    {"FailSafe", "fail-safe"},
    {"Fail Safe", "fail-safe"},
    {"Ambient", "ambient"},
    {"System Board", "system board"},
    {" Init", " initialization"},
    {" Redun", " redundancy"},
    {"Redun ", "redundancy "},
    {"Memory", "memory"},
    {"Mem ", "memory "},
    {"MEM ", "memory "},
    {"Adapt", "adaptor"},
    {"Adapt ", "adaptor"},
    {"ADAPT", "adaptor"},
    {"Storage", "storage"},
    {"Stor ", "storage "},
    {"STOR ", "storage "},
    {" Err", " error"},
    {"Err ", "error "},
    {"PERR", "parity error"},
    {"Chk", "check"},
    {"Mezz ", "mezzanine card "},
    {"MEZ ", "mezzanine card "},
    {"MEZZ2_FAB_B", "mezzanine card B1"},
    {"MEZZ4_FAB_B", "mezzanine card B2"},
    {"MEZZ1_FAB_C", "mezzanine card C1"},
    {"MEZZ3_FAB_C", "mezzanine card C2"},
};

// ------------------------------------------------------------ small helpers

const char *FindSubString(const char *text, const char *needle) {
    if (text == nullptr || needle == nullptr) {
        return nullptr;
    }
    if (*needle == '\0') {
        return text;
    }
    if (*text == '\0') {
        return nullptr;
    }
    return std::strstr(text, needle);
}

CssDivResult CSSLongDiv(int32_t a, int32_t b) {
    if (b == 0) {
        return {0, 0}; // no quotient; never a trap
    }
    if (b == -1) {
        // INT32_MIN / -1 does not fit: the quotient wraps as in two's complement
        return {static_cast<int32_t>(0u - static_cast<uint32_t>(a)), 0};
    }
    return {a / b, a % b};
}

int CSSlongToAscii(uint32_t value, char *out, uint32_t base, int negative) {
    if (out == nullptr) {
        return 0;
    }
    if (base < 2 || base > 36) {
        base = 10;
    }
    int pos = 0;
    uint32_t magnitude = value;
    if (negative != 0) {
        out[pos++] = '-';
        magnitude = 0u - value;
    }
    char digits[33];
    int n = 0;
    do {
        const uint32_t d = magnitude % base;
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
        magnitude /= base;
    } while (magnitude != 0);
    while (n > 0) {
        out[pos++] = digits[--n];
    }
    out[pos] = '\0';
    return pos;
}

int32_t CSSAsciiToLong(const char *text) {
    if (text == nullptr) {
        return 0;
    }
    while (*text == ' ') {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    uint32_t value = 0; // wraps on overflow instead of being undefined
    while (*text >= '0' && *text <= '9') {
        value = value * 10u + static_cast<uint32_t>(*text - '0');
        ++text;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

const char *CSSGetSensorTypeStr(uint8_t s, uint8_t t) {
    if (s >= 0x01 && s <= 0x2C) {
        if (t == 0x0B && s == 0x04) {
            return g_FanReduntant;
        }
        if (t == 0x0B && s == 0x08) {
            return g_PSReduntant;
        }
        if (t == 0x70) {
            return "Removable Flash Media";
        }
        return g_SensorTypesTable[s];
    }
    switch (s) {
    case 0xC0:
        return "Performance status";
    case 0xC1:
        return t < 0x70 ? "Link Tuning" : "OEM";
    case 0xC2:
        return "Non Fatal IO Group";
    case 0xC3:
        return "Fatal IO Group";
    case 0xC4:
        return "Upgrade";
    case 0xC5:
        return "Key Management";
    case 0xC6:
        return "Chassis Group";
    case 0xC7:
        return "Memory Riser";
    default:
        return t < 0x70 ? "Unknown" : "OEM";
    }
}

// ------------------------------------------------------------ SDR fields

unsigned CslfSdrBound(const uint8_t *sdr) {
    const unsigned end = 5u + sdr[4];
    return end < CSLF_SDR_SIZE ? end : CSLF_SDR_SIZE;
}

bool CslfBoundedCopy(const uint8_t *sdr, CssSdrConvertFn convert, uint8_t *out) {
    if (sdr == nullptr) {
        return false;
    }
    const uint8_t *source = sdr;
    uint8_t converted[CSLF_SDR_SIZE] = {};
    if (convert != nullptr) {
        convert(sdr, converted);
        source = converted;
    }
    const unsigned n = CslfSdrBound(source);
    std::memcpy(out, source, n);
    std::memset(out + n, 0, CSLF_SDR_SIZE - n);
    return true;
}

int CslfAttribute(const uint8_t *b, int attribute) {
    const uint8_t type = b[3];
    const bool sensor = type == 1 || type == 2;
    switch (attribute) {
    case 0:
        return type;
    case 1:
        return b[25];
    case 2:
        return b[27];
    case 3:
        return b[26];
    case 4:
        return b[24];
    case 5:
        return b[29];
    case 6:
        return sensor ? b[8] : type == 8 ? b[5] : type == 0x11 ? b[12] : 0;
    case 7:
        return sensor ? b[9] : type == 8 ? b[6] : type == 0x11 ? b[13] : 0;
    case 8:
        return sensor ? b[13] : 0;
    case 9:
        return sensor ? b[12] : 0;
    case 10:
        return type == 2 ? (b[23] & 0x0F) : 1;
    case 11:
        return sensor ? b[5] : 0;
    case 12:
        return sensor ? b[18] : 0;
    case 13:
        return sensor ? b[19] : 0;
    case 14:
        return type == 1 ? b[46] : type == 2 ? b[30] : 0;
    case 15:
        return sensor ? b[7] : 0;
    case 16:
        return sensor ? b[20] : 0;
    case 17:
        return sensor ? b[21] : 0;
    case 18:
        return sensor ? b[22] : 0;
    default:
        return 0;
    }
}

int CSSSDRGetAttribute(const uint8_t *sdr, int attribute, CssSdrConvertFn convert) {
    uint8_t copy[CSLF_SDR_SIZE];
    if (!CslfBoundedCopy(sdr, convert, copy)) {
        return 0;
    }
    return CslfAttribute(copy, attribute);
}

const uint8_t *CSSFindEntitySDRRecord(uint8_t *(*first)(uint32_t), uint8_t *(*next)(const uint8_t *, uint32_t),
                                      CssSdrConvertFn convert, const uint8_t *sdr, uint32_t context) {
    if (first == nullptr || next == nullptr || sdr == nullptr) {
        return nullptr;
    }
    uint8_t sensor[CSLF_SDR_SIZE];
    CslfBoundedCopy(sdr, convert, sensor);
    const int entity = CslfAttribute(sensor, CSS_SDR_ENTITY_ID);
    const int instance = CslfAttribute(sensor, CSS_SDR_ENTITY_INSTANCE);
    for (const uint8_t *rec = first(context); rec != nullptr; rec = next(rec, context)) {
        uint8_t copy[CSLF_SDR_SIZE];
        CslfBoundedCopy(rec, convert, copy);
        if (CslfAttribute(copy, CSS_SDR_RECORD_TYPE) == 0x11 && CslfAttribute(copy, CSS_SDR_ENTITY_ID) == entity &&
            CslfAttribute(copy, CSS_SDR_ENTITY_INSTANCE) == instance) {
            return rec;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------ texts

const char *CSSGetPostCodeString(uint32_t code, uint32_t *severity) {
    const uint32_t low = code & 0xFFu;
    for (uint32_t i = 0; i < g_PostMessagesSize; ++i) {
        if (g_PostMessages[i].code == low) {
            if (severity != nullptr) {
                *severity = g_PostMessages[i].severity;
            }
            return g_PostMessages[i].text;
        }
    }
    return (code & 0x80u) != 0 ? g_defaultPostError : g_PostMessages[0].text;
}

uint16_t CSSFormatString(char *out, uint16_t size, const char *tmpl, const char *name) {
    if (out == nullptr) {
        return size;
    }
    if (size == 0) {
        return 0; // not even room for the terminator
    }
    if (name == nullptr) {
        name = "";
    }
    uint16_t count = size;
    size_t pos = 0;
    // Spends one unit; false when the budget is used up.
    auto spend = [&count]() { return --count != 0; };
    const char *p = tmpl != nullptr ? tmpl : "";
    while (*p != '\0') {
        if (p[0] == '%' && p[1] == 's') {
            if (!spend()) {
                break;
            }
            p += 2;
            if (*name == '\0') {
                if (*p != '\0') {
                    ++p; // the separator that followed the name goes too
                }
                continue;
            }
            bool cut = false;
            for (const char *n = name; *n != '\0'; ++n) {
                if (!spend()) {
                    cut = true;
                    break;
                }
                out[pos++] = *n;
            }
            if (cut) {
                break;
            }
            continue;
        }
        if (p[0] == '%') {
            ++p; // a lone "%" is dropped, the character after it copied
            if (*p == '\0') {
                break;
            }
        }
        if (!spend()) {
            break;
        }
        out[pos++] = *p++;
    }
    out[pos] = '\0';
    return count;
}

// ------------------------------------------------------------ probe names

namespace {

// The bytes that occur in a name: a pattern with a byte (its first, most
// often) not among them cannot occur in it, and its search is skipped.
// Rebuilt after each change of the name.
class ByteSet {
public:
    explicit ByteSet(const char *text) { rebuild(text); }
    void rebuild(const char *text) {
        bits_[0] = bits_[1] = bits_[2] = bits_[3] = 0;
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
            bits_[*p >> 6] |= uint64_t{1} << (*p & 63u);
        }
    }
    // False only when pattern cannot occur (an empty pattern occurs everywhere).
    bool mayHold(const char *pattern) const {
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(pattern); *p != 0; ++p) {
            if ((bits_[*p >> 6] >> (*p & 63u) & 1u) == 0) {
                return false;
            }
        }
        return true;
    }

private:
    uint64_t bits_[4];
};

int CSSRemoveBadStrings(char *name, uint32_t size) {
    if (size >= 256) {
        return 2;
    }
    if (name[0] == '\0') {
        return 0;
    }
    ByteSet present(name);
    for (const char *bad : badStrings) {
        if (!present.mayHold(bad)) {
            continue;
        }
        char *at = std::strstr(name, bad);
        if (at != nullptr) {
            const size_t cut = std::strlen(bad);
            std::memmove(at, at + cut, std::strlen(at + cut) + 1);
            present.rebuild(name);
        }
    }
    return 0;
}

int CSSReplaceProbeText(char *name, uint32_t size) {
    if (size >= 256) {
        return 2;
    }
    if (name[0] == '\0') {
        return 0;
    }
    int result = 0;
    ByteSet present(name);
    for (const CssReplaceText &pair : replaceText) {
        if (!present.mayHold(pair.from)) {
            continue;
        }
        char *at = std::strstr(name, pair.from);
        if (at == nullptr) {
            continue;
        }
        const size_t fromLen = std::strlen(pair.from);
        const size_t toLen = std::strlen(pair.to);
        const size_t total = std::strlen(name) - fromLen + toLen;
        if (total + 1 > size) {
            result = 2; // left as it was
            continue;
        }
        std::memmove(at + toLen, at + fromLen, std::strlen(at + fromLen) + 1);
        std::memcpy(at, pair.to, toLen);
        present.rebuild(name);
    }
    return result;
}

} // namespace

int CslfProbeNameOfCopy(const uint8_t *b, char *out, uint32_t size) {
    out[0] = '\0';
    const unsigned bound = CslfSdrBound(b);
    unsigned start = 0;
    uint32_t length = 0;
    switch (b[3]) {
    case 0x01:
        length = b[47] & 0x1Fu;
        start = 48;
        break;
    case 0x02:
        length = b[31] & 0x1Fu;
        start = 32;
        break;
    case 0x11:
    case 0x12:
        length = b[15] & 0x1Fu;
        start = 16;
        break;
    case 0xC0:
        // a length byte below 3 gives a 16-bit length that cannot fit
        length = static_cast<uint16_t>(b[4] - 3);
        start = 10;
        break;
    default:
        return 1;
    }
    if (b[3] == 0xC0 && b[4] < 3) {
        return 2;
    }
    {
        // a name that would run past the record is cut at its end
        const uint32_t room = bound > start ? bound - start : 0;
        if (length > room) {
            length = room;
        }
    }
    if (length >= size) {
        return 2;
    }
    std::memcpy(out, b + start, length);
    out[length] = '\0';
    const int removed = CSSRemoveBadStrings(out, size);
    if (removed != 0) {
        return removed;
    }
    return CSSReplaceProbeText(out, size);
}

int CSSGetProbeName(const uint8_t *sdr, uint32_t /*reserved*/, char *out, uint32_t size, CssSdrConvertFn convert) {
    if (sdr == nullptr || out == nullptr) {
        return 1;
    }
    if (size == 0) {
        return 2; // no room for the terminator
    }
    uint8_t copy[CSLF_SDR_SIZE];
    CslfBoundedCopy(sdr, convert, copy);
    return CslfProbeNameOfCopy(copy, out, size);
}
