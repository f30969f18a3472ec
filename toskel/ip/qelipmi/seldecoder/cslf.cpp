// SEL record-to-text decoder: time text, message and severity of one SEL
// record, with the name of the sensor found in the SDR repository through
// the attached iterator.  All SDRs are read through bounded 64-byte copies
// (see seldecoder_internal.h); every buffer is fixed and on the stack.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "calendar.h"
#include "cslf.h"
#include "seldecoder.h"
#include "seldecoder_internal.h"

// Turns one raw SEL record into a time text, a message and a severity, and can rewrite that time
// text as a readable date. CSLFSELEntryToStr calls TimeText and DecodeMessage; the latter walks
// the attached SDR iterator for the sensor, picks a template from the message tables and fills it
// with the name from BuildSensorName. Two globals steer the result: the callbacks set by
// CSLFAttach and the decoding method, which switches the maker-specific location texts. Both
// belong in place before decoding starts. An unknown event still yields a message and return code
// 0.
const char *const g_OemEventRecord = "This is an OEM record.";
const char *const g_oemEvent = "An OEM diagnostic event has occurred.";
// Serves as time text for stamps without a date. CSLFSELUnixToCTime hands it back unchanged
// because it does not begin with fourteen digits.
const char *const g_systemboot = "System Boot";

namespace {

// Enterprise number of the system maker whose decoding rules apply (a
// constant of the build).
constexpr uint32_t kMakerEnterprise = 0x07A1C3;

// The enterprise number sits low byte first in bytes 7 to 9: 0x07A1C3 gives 0xC3, 0xA1, 0x07. With
// these defaults MakerRules holds and PlatformCode is 2, so both groups of location texts are on.
constexpr CslfDecodingMethod InitialMethod() {
    CslfDecodingMethod m{};
    m.bytes[1] = 0x20;
    m.bytes[5] = 0x02;
    m.bytes[7] = static_cast<uint8_t>(kMakerEnterprise);
    m.bytes[8] = static_cast<uint8_t>(kMakerEnterprise >> 8);
    m.bytes[9] = static_cast<uint8_t>(kMakerEnterprise >> 16);
    m.bytes[10] = 0x01;
    return m;
}

CslfSdrCallbacks g_cslfCallbacks = {nullptr, nullptr, nullptr};
CslfDecodingMethod g_decodingMethod = InitialMethod();

// Compares the low 16 bits of the enterprise number. When another number is installed, the PCI and
// memory location texts come out empty and names use the other parts of their rule.
bool MakerRules() {
    return g_decodingMethod.bytes[7] == static_cast<uint8_t>(kMakerEnterprise) &&
           g_decodingMethod.bytes[8] == static_cast<uint8_t>(kMakerEnterprise >> 8);
}

uint8_t PlatformCode() {
    return g_decodingMethod.bytes[5];
}

// The fields of a SEL record the decoder works with.
struct SelFields {
    uint8_t recordType;
    uint8_t generator;
    uint8_t sensorType;
    uint8_t sensorNumber;
    bool deassertion;
    // Seven bits only, so the lookup can use 0xF1, 0xF2, 0xF3 and 0xF6 as internal types that no
    // record can carry.
    uint8_t readingType;
    // Low nibble of ed1, hence 0 to 15. ed1 itself keeps its upper bits, which tell how ed2 and
    // ed3 are to be read.
    uint8_t offset;
    uint8_t ed1, ed2, ed3;
};

// Needs 16 readable bytes. Byte 12 joins direction and reading type: 0xEF gives a deassertion of
// type 0x6F.
SelFields Fields(const uint8_t *r) {
    return SelFields{r[2],
                     r[7],
                     r[10],
                     r[11],
                     (r[12] & 0x80) != 0,
                     static_cast<uint8_t>(r[12] & 0x7F),
                     static_cast<uint8_t>(r[13] & 0x0F),
                     r[13],
                     r[14],
                     r[15]};
}

std::string Num(unsigned v) {
    return std::to_string(v);
}

// ------------------------------------------------------------ time text

void CalendarText(uint32_t t, char *out, size_t size) {
    // Example t = 1000000000: 11574 whole days and 6400 seconds, so the clock shows 01:46:40 and
    // the text becomes 20010909014640.000000.
    const uint32_t second = t % 60;
    const uint32_t minute = (t / 60) % 60;
    const uint32_t hour = (t / 3600) % 24;
    const uint32_t days = t / (24u * 3600u);
    // The Gregorian calendar from the day count (March-based years, 400-year eras): stamps run
    // to 2106, and 2100 is no leap year.
    const uint32_t z = days + 719468u; // days since 0000-03-01
    // An era is 400 years, 146097 days with the leap days. In the example z is 731042, the era 5
    // and doe 557.
    const uint32_t era = z / 146097u;
    const uint32_t doe = z - era * 146097u;                                         // day of the era
    // The corrections take out leap days so that dividing by 365 gives whole years. The last one
    // keeps the final day of an era, doe 146096, in year 399. doe 557 gives year 1.
    const uint32_t yoe = (doe - doe / 1460u + doe / 36524u - doe / 146096u) / 365u; // year of the era
    const uint32_t doy = doe - (365u * yoe + yoe / 4u - yoe / 100u);                // day of the March-based year
    // Months counted from March repeat every 153 days per five months. doy 192 gives mp 6, day 192
    // - 184 + 1 = 9 and month 8, which is September counted from 0.
    const uint32_t mp = (5u * doy + 2u) / 153u;
    const uint32_t day = doy - (153u * mp + 2u) / 5u + 1u;
    const uint32_t month = mp < 10u ? mp + 2u : mp - 10u; // counted from 0 (January)
    // January and February close the March-based year, so their calendar year is one higher.
    const uint32_t year = yoe + era * 400u + (month < 2u ? 1u : 0u);
    // YYYYMMDDhhmmss.000000 (the year has four digits over the whole range)
    char text[22];
    const uint32_t parts[6] = {year / 100u, year % 100u, month + 1u, day, hour, minute};
    for (unsigned i = 0; i < 6; ++i) {
        text[2 * i] = static_cast<char>('0' + parts[i] / 10u);
        text[2 * i + 1] = static_cast<char>('0' + parts[i] % 10u);
    }
    text[12] = static_cast<char>('0' + second / 10u);
    text[13] = static_cast<char>('0' + second % 10u);
    // Eight bytes take the terminating zero along and fill text to its 22 bytes.
    std::memcpy(text + 14, ".000000", 8);
    const size_t n = size < sizeof(text) ? size : sizeof(text); // cut to the buffer like a formatted write
    // With a size of 0, n - 1 would wrap to a huge length.
    if (n > 0) {
        std::memcpy(out, text, n - 1);
        out[n - 1] = '\0';
    }
}

void TimeText(const uint8_t *record, char *out, size_t size) {
    // Record types from 0xE0 up have no time stamp in the IPMI layout; bytes 3 to 6 hold other
    // data there.
    if (record[2] >= 0xE0) {
        std::snprintf(out, size, "%s", "Not Applicable");
        return;
    }
    // The stamp is stored low byte first. The casts precede the shifts so that a high byte of 0x80
    // or more never reaches the sign bit of an int.
    const uint32_t t = static_cast<uint32_t>(record[3]) | (static_cast<uint32_t>(record[4]) << 8) |
                       (static_cast<uint32_t>(record[5]) << 16) | (static_cast<uint32_t>(record[6]) << 24);
    // An unsigned count of seconds that runs to 2106; only the stamps since controller start-up
    // (up to 0x20000000) and the unspecified 0xFFFFFFFF have no date.
    if (t > 0x20000000u && t != 0xFFFFFFFFu) {
        CalendarText(t, out, size);
    } else {
        std::snprintf(out, size, "%s", g_systemboot);
    }
}

// ------------------------------------------------------------ location texts

// PCI location of an event from its event data bytes (the offset is the low nibble of ed1).
std::string CSLFFormatPciLocation(uint8_t ed1, uint8_t ed2, uint8_t ed3) {
    if (!MakerRules()) {
        return {};
    }
    const unsigned offset = ed1 & 0x0Fu;
    // An upper nibble of 0xA says that ed2 and ed3 both carry extra codes. Offset 4 passes with
    // bit 7 alone: 0xA5 and 0x84 are accepted, 0x85 is not.
    if (!((ed1 & 0xF0) == 0xA0 || ((ed1 & 0x80) != 0 && offset == 4))) {
        return {};
    }
    // Bit 7 of ed3 selects the slot form, so 0x85 gives "slot 5". Otherwise ed2 packs device and
    // function: ed2 0x1A with ed3 0x03 gives "bus 3 device 3 function 2".
    if ((ed3 & 0x80) != 0) {
        return "slot " + Num(ed3 & 0x7Fu);
    }
    return "bus " + Num(ed3 & 0x7Fu) + " device " + Num(ed2 >> 3) + " function " + Num(ed2 & 7u);
}

// Memory board and DIMM location of an event from its event data bytes.
std::string CSLFFormatMemoryLocation(uint8_t ed1, uint8_t ed2, uint8_t ed3) {
    if (!MakerRules()) {
        return {};
    }
    std::string text;
    unsigned base = 0;
    const unsigned card = ed2 >> 4;
    const unsigned bank = ed2 & 0x0Fu;
    // ed2 supplies a board letter and a bank only when bits 7 and 6 of ed1 are 10. Bank 0x0F means
    // none and leaves the numbering at its start.
    if ((ed1 & 0xC0) == 0x80) {
        if (card <= 7) {
            text = "Memory Board ";
            text += static_cast<char>('A' + card);
        }
        if (bank != 0x0F) {
            base = bank * 8;
        }
    }
    // Unless bits 5 and 4 are 10, ed3 is no DIMM bitmap and the board text, possibly empty, is the
    // whole answer.
    if ((ed1 & 0x30) != 0x20) {
        return text;
    }
    // Plain numbering: ed1 0xA0, ed2 0x11, ed3 0x05 means board B and base 8, giving "Memory Board
    // B DIMM9,DIMM11".
    if (card <= 7 || card == 0x0F) {
        // The space is set only when a DIMM follows, so a board alone has no trailing blank.
        if (ed3 != 0 && !text.empty()) {
            text += ' ';
        }
        bool first = true;
        for (unsigned i = 0; i < 8; ++i) {
            if ((ed3 & (1u << i)) != 0) {
                text += first ? "" : ",";
                text += "DIMM" + Num(base + i + 1);
                first = false;
            }
        }
        return text;
    }
    // These cards choose how many DIMMs share a letter. Card 9 with bank 1 has base 8 and count 6,
    // so bit 0 gives letter 8 / 6 = 1 and digit 8 % 6 + 1 = 3: "DIMM_B3".
    unsigned count = 4; // cards 8, 0x0C, 0x0D, 0x0E
    if (card == 9) {
        count = 6;
    } else if (card == 0x0A) {
        count = 8;
    } else if (card == 0x0B) {
        count = 9;
    }
    bool first = true;
    for (unsigned i = 0; i < 8; ++i) {
        if ((ed3 & (1u << i)) != 0) {
            text += first ? "" : ",";
            text += "DIMM_";
            text += static_cast<char>('A' + (base + i) / count);
            text += static_cast<char>('0' + (base + i) % count + 1);
            first = false;
        }
    }
    return text;
}

// One component of a version-change text; false when its kind is unknown.
bool VersionComponent(uint8_t b, bool second, std::string *out) {
    // The top three bits are the kind and the low five the slot, 0x1F meaning no slot: 0x02 gives
    // "system BIOS in slot 2", 0x44 gives "Pelmo in slot 4".
    const unsigned kind = b >> 5;
    const unsigned slot = b & 0x1Fu;
    const bool noSlot = slot == 0x1F;
    switch (kind) {
    case 0:
        *out = "system BIOS " + (noSlot ? std::string() : "in slot " + Num(slot));
        return true;
    case 1:
        *out = (second ? "BMC" : "BMC ") + (noSlot ? std::string() : Num(slot));
        return true;
    case 2:
        *out = "Pelmo " + (noSlot ? std::string() : "in slot " + Num(slot));
        return true;
    case 3:
        *out = (second ? "QVT" : "QVT ") + (noSlot ? std::string() : Num(slot));
        return true;
    case 4:
        *out = "NIC " + (noSlot ? std::string() : Num(slot));
        return true;
    default:
        return false;
    }
}

std::string VersionChangeLocation(const SelFields &f) {
    if (PlatformCode() != 2) {
        return {};
    }
    if (f.offset == 3 && (f.ed1 & 0xF0) == 0xA0) {
        std::string first;
        std::string second;
        // One unknown kind voids the pair, and the name then comes from the other parts of the
        // rule, if it has any.
        if (!VersionComponent(f.ed2, false, &first) || !VersionComponent(f.ed3, true, &second)) {
            return {};
        }
        std::string text = "between " + first;
        if (!first.empty()) {
            text += " and " + second;
        }
        return text;
    }
    // Must precede the firmware case below, because ed1 0xA6 can satisfy both; bit 7 of ed3
    // decides for the slot.
    if ((f.ed1 & 0x3F) == 0x26 && (f.ed3 & 0x80) != 0) {
        return "device slot " + Num(f.ed3 & 0x7Fu);
    }
    if ((f.ed1 & 0xF0) == 0xA0 && (f.ed2 & 0x0F) == 2) {
        std::string text = "between BMC Firmware ";
        if ((f.ed3 & 0x0F) == 0) {
            text += "and other hardware mismatch";
        } else if ((f.ed3 & 0x0F) == 1) {
            text += "and CPU mismatch";
        }
        return text;
    }
    return {};
}

std::string LinkTuningLocation(const SelFields &f) {
    if ((f.ed1 & 0xF0) != 0xA0) {
        return {};
    }
    // There is no slot form here: bit 7 of ed3 is masked off and the bus address is printed
    // regardless.
    if (f.offset == 1) {
        return "bus " + Num(f.ed3 & 0x7Fu) + " device " + Num(f.ed2 >> 3) + " function " + Num(f.ed2 & 7u);
    }
    if (f.offset == 2) {
        if ((f.ed3 & 0x80) == 0) {
            return "embedded";
        }
        std::string text = "mezzanine card ";
        text += (f.ed3 & 0x01) != 0 ? 'B' : 'C';
        // ed2 0x80 gives width 2 and divisor 4; ed3 0x85 gives index 4, so the digit is 1 + 4 / 4
        // = 2 and the text "mezzanine card B2".
        const unsigned width = f.ed2 >> 6;
        if (width == 1 || width == 2) {
            const unsigned divisor = width == 1 ? 2 : 4;
            const unsigned index = static_cast<uint8_t>((f.ed3 & 0x7F) - 1);
            text += static_cast<char>('1' + index / divisor);
        }
        return text;
    }
    return {};
}

std::string ProcessorLocation(const SelFields &f, const char *probeName) {
    // ed2 is a processor bitmap. Rejecting 0 also guarantees that the search below finds a bit and
    // ends.
    if ((f.ed1 & 0x80) == 0 || f.ed2 == 0) {
        return {};
    }
    // The lowest set bit wins: 0x0C gives k = 2, processor 3.
    unsigned k = 0;
    while ((f.ed2 & (1u << k)) == 0) {
        ++k;
    }
    const std::string number = Num(k + 1);
    // The number goes behind the first "CPU" of the probe name: "CPU Status" with processor 2
    // becomes "CPU 2 Status".
    if (f.readingType == 0x07) {
        const char *cpu = std::strstr(probeName, "CPU");
        return "CPU " + number + (cpu != nullptr ? cpu + 3 : probeName);
    }
    if (f.readingType == 0x6F) {
        return number;
    }
    return {};
}

// The sensor type decides how the event data bytes are laid out. An empty result means no location
// and sends BuildSensorName on to the other name parts.
std::string LocationText(const SelFields &f, const char *probeName, uint8_t entityInstance) {
    switch (f.sensorType) {
    case 0x07:
        return ProcessorLocation(f, probeName);
    case 0x0C:
        return CSLFFormatMemoryLocation(f.ed1, f.ed2, f.ed3);
    case 0x10:
        // Of this type's messages only the one for offset 0 mentions a memory device.
        return f.offset == 0 ? CSLFFormatMemoryLocation(f.ed1, f.ed2, f.ed3) : std::string();
    case 0xC2:
        return f.offset != 2 ? CSLFFormatPciLocation(f.ed1, f.ed2, f.ed3) : std::string();
    case 0x13:
    case 0xC3:
        return CSLFFormatPciLocation(f.ed1, f.ed2, f.ed3);
    case 0x2B:
        return VersionChangeLocation(f);
    case 0xC1:
        return LinkTuningLocation(f);
    case 0x08: {
        // The instance comes from the SDR, so this text needs a matching sensor record.
        if (f.offset != 6 || entityInstance == 0) {
            return {};
        }
        std::string rating;
        if (f.ed1 == 0xA6 && (f.ed3 & 0x0F) == 3) {
            // Watts take twelve bits: ed2 0x2E and ed3 0xE3 give 46 * 16 + 14 = 750.
            rating = Num(f.ed2 * 16u + (f.ed3 >> 4));
        }
        return "Power Supply " + Num(entityInstance) + " is rated for " + rating + " watts.";
    }
    case 0xC6: {
        // ed2 is the high byte, so 0x01 and 0x02 mean member 258. Member 0 counts as no number.
        const unsigned member = f.ed2 * 256u + f.ed3;
        return member > 0 ? Num(member) : std::string();
    }
    default:
        return {};
    }
}

// Appends a part to a bounded name, after one space when text precedes it.
void AppendPart(char *out, uint32_t size, const char *part) {
    if (part == nullptr || *part == '\0' || size == 0) {
        return;
    }
    size_t used = std::strlen(out);
    // out must already be terminated within size. In a full buffer the space is dropped and the
    // part is cut to nothing.
    if (used != 0 && used + 1 < size) {
        out[used++] = ' ';
        out[used] = '\0';
    }
    const size_t room = size - 1 - used;
    const size_t n = std::min(room, std::strlen(part));
    std::memcpy(out + used, part, n);
    out[used + n] = '\0';
}

// ------------------------------------------------------------ message lookup

// Lookup on a bounded SDR copy (null: no SDR).
int LookupEventMessage(const uint8_t *record, const uint8_t *sdr, CslfLookupResult *result) {
    const SelFields f = Fields(record);
    uint8_t s = f.sensorType;
    uint8_t t = f.readingType;
    uint32_t o = f.offset;

    // Memory redundancy events are split by kind before the search. Spare is tested before RAID
    // and RAID before mirror, so ed2 0x06 counts as spare.
    if (s == 0x0C && t == 0x0B) {
        char probe[CSLF_SDR_SIZE] = "";
        if (sdr != nullptr && CslfProbeNameOfCopy(sdr, probe, sizeof(probe)) != 0) {
            probe[0] = '\0';
        }
        const bool oem = o == 0 && (f.ed1 & 0x80) != 0;
        if ((oem && (f.ed2 & 0x04) != 0) || std::strstr(probe, "Spared") != nullptr) {
            t = 0xF1;
        } else if ((oem && (f.ed2 & 0x02) != 0) || std::strstr(probe, "RAID") != nullptr) {
            t = 0xF3;
        } else if ((oem && (f.ed2 & 0x01) != 0) || std::strstr(probe, "Mirrored") != nullptr) {
            t = 0xF2;
        }
    } else if (s == 0x08 && t == 0x6F) {
        if ((f.ed1 & 0xF0) == 0x80 && o == 1) {
            t = 0xF1;
            // ed2 takes the place of the offset: ed1 0x81 with ed2 0x02 reads entry 2 of
            // PowerSupplyOffset1.
            o = f.ed2;
        } else if (o == 6) {
            t = 0xF6;
            o = 0;
        }
    } else if (s == 0x05 && o == 0 && (f.ed1 & 0xC0) == 0x80) {
        t = 0xF1;
    } else if (s == 0x20 && t == 0x6F && (f.ed1 & 0xF0) == 0xA0) {
        t = 0xF1;
        o = f.ed3;
    }

    // Stays 0 without an SDR; a threshold deassertion at offset 2 or 9 then reads as back in
    // range.
    uint8_t mask = 0;
    if (sdr != nullptr) {
        const int entity = CslfAttribute(sdr, CSS_SDR_ENTITY_ID);
        if (t == 0x01) {
            mask = static_cast<uint8_t>(CslfAttribute(sdr, CSS_SDR_THRESHOLD_MASK));
            // Entity 0x03 is a processor in IPMI, so its temperature thresholds use the messages
            // of sensor type 0x07.
            if (s == 0x01 && entity == 0x03) {
                s = 0x07;
            }
        } else if (s == 0x08 && t == 0x6F && entity == 0x03) {
            t = 0xF2;
        }
    }

    // The first match wins, and an offset at or past entryCount is no match. Memory with reading
    // type 0x07 and offset 7 misses its seven entries and lands in the general table.
    const CslfLookupRow *row = nullptr;
    for (uint32_t i = 0; i < g_SpecificTableSize && row == nullptr; ++i) {
        const CslfLookupRow &r = g_SpecificTable[i];
        if (r.readingType == t && r.sensorType == s && r.entryCount > o) {
            row = &r;
        }
    }
    for (uint32_t i = 0; i < g_GeneralTableSize && row == nullptr; ++i) {
        const CslfLookupRow &r = g_GeneralTable[i];
        if (r.readingType == t && r.entryCount > o) {
            row = &r;
        }
    }

    // An unknown event is an ordinary result with return code 0.
    if (row == nullptr) {
        std::snprintf(result->tmpl, sizeof(result->tmpl), "%s: unknown event", CSSGetSensorTypeStr(s, t));
        result->severity = CSLF_SEV_NORMAL;
        result->nameRule = 0;
        return 0;
    }
    result->nameRule = row->nameRule;
    uint32_t index = o;
    // Leaving a critical range ends in the warning range only if the sensor has a warning
    // threshold. Mask bit 3 stands for the upper one (offset 9), bit 0 for the lower one (offset
    // 2); without it entry 0 reports the allowable range.
    if (t == 0x01 && f.deassertion) {
        if (o == 9) {
            index = (mask & 0x08) != 0 ? 9 : 0;
        } else if (o == 2) {
            index = (mask & 0x01) != 0 ? 2 : 0;
        }
    }
    const CslfMessageEntry &entry = row->messages[index];
    const char *text = f.deassertion ? entry.deassertText : entry.assertText;
    const uint32_t severity = f.deassertion ? entry.deassertSeverity : entry.assertSeverity;
    if (std::strlen(text) + 1 >= sizeof(result->tmpl)) {
        return 2;
    }
    std::memcpy(result->tmpl, text, std::strlen(text) + 1);
    result->severity = static_cast<uint8_t>(severity);
    return 0;
}

void BuildSensorName(const SelFields &f, const char *probeName, uint8_t shareIndex, const char *entityName,
                     uint8_t entityInstance, uint8_t nameRule, char *out, uint32_t outSize) {
    if (outSize == 0) {
        return;
    }
    out[0] = '\0';
    // A location replaces all other parts; they are joined only when none was found.
    if ((nameRule & CSLF_NAME_LOCATION) != 0) {
        const std::string location = LocationText(f, probeName, entityInstance);
        if (!location.empty()) {
            AppendPart(out, outSize, location.c_str());
            return;
        }
    }
    if ((nameRule & CSLF_NAME_ENTITY) != 0) {
        AppendPart(out, outSize, entityName);
    }
    if ((nameRule & CSLF_NAME_INSTANCE) != 0 && entityInstance != 0) {
        AppendPart(out, outSize, Num(entityInstance).c_str());
    }
    if ((nameRule & CSLF_NAME_PROBE) != 0) {
        AppendPart(out, outSize, probeName);
    }
    if ((nameRule & CSLF_NAME_SHARE_INDEX) != 0 && shareIndex != 255) {
        AppendPart(out, outSize, Num(shareIndex).c_str());
    }
}

// Whether a bounded sensor SDR describes the event's sensor.
// Byte i of an SDR as its bounded copy holds it (0 behind the record's end).
uint8_t HeaderByte(const uint8_t *sdr, unsigned i) {
    return i < CslfSdrBound(sdr) ? sdr[i] : 0;
}

// SensorMatches on an SDR as it comes (no conversion), read within its bound
// as its copy would be: false only when the copy cannot match either.
bool MayMatchSensor(const uint8_t *sdr, const SelFields &f) {
    const uint8_t type = sdr[3];
    if ((type != 1 && type != 2) || HeaderByte(sdr, 5) != f.generator) {
        return false;
    }
    // A type 2 record can cover several consecutive sensor numbers: base 0x30 with share 4 matches
    // 0x30 to 0x33, and share 0 matches none.
    const unsigned share = type == 2 ? (HeaderByte(sdr, 23) & 0x0Fu) : 1u;
    const unsigned base = HeaderByte(sdr, 7);
    return base <= f.sensorNumber && f.sensorNumber < base + share;
}

bool SensorMatches(const uint8_t *sdr, const SelFields &f, unsigned *base, unsigned *share) {
    const uint8_t type = sdr[3];
    if (type != 1 && type != 2) {
        return false;
    }
    *share = static_cast<unsigned>(CslfAttribute(sdr, CSS_SDR_SHARE_COUNT));
    *base = sdr[7];
    return sdr[5] == f.generator && *base <= f.sensorNumber && f.sensorNumber < *base + *share;
}

int FormatMessage(char *message, uint16_t size, const CslfLookupResult &lookup, const char *name) {
    return CSSFormatString(message, size, lookup.tmpl, name) == 0 ? 2 : 0;
}

int DecodeMessage(const uint8_t *record, char *message, uint16_t size, uint32_t context, uint8_t *severity) {
    const SelFields f = Fields(record);
    if (f.recordType != 0x02 || f.readingType == 0x7E) {
        const char *text = f.recordType != 0x02 ? g_OemEventRecord : g_oemEvent;
        // One byte beyond text and terminator must be free: the 22 characters of g_OemEventRecord
        // need a size of 24.
        if (std::strlen(text) + 1 >= size) {
            return 2;
        }
        std::memcpy(message, text, std::strlen(text) + 1);
        *severity = CSLF_SEV_NORMAL;
        return 0;
    }
    // ed2 is a POST code here, with a text and severity of its own, and the message tables are
    // bypassed.
    if (f.sensorType == 0x0F && f.offset == 0x0F) {
        uint32_t postSeverity = CSLF_SEV_NORMAL;
        const char *text = CSSGetPostCodeString(f.ed2, &postSeverity);
        if (std::strlen(text) + 1 >= size) {
            return 2;
        }
        std::memcpy(message, text, std::strlen(text) + 1);
        *severity = f.deassertion ? static_cast<uint8_t>(CSLF_SEV_NORMAL) : static_cast<uint8_t>(postSeverity);
        return 0;
    }

    // With either iterator function missing, the record is decoded without an SDR.
    const CslfSdrCallbacks cb = g_cslfCallbacks;
    if (cb.firstSdr != nullptr && cb.nextSdr != nullptr) {
        uint8_t sensor[CSLF_SDR_SIZE];
        bool found = false;
        unsigned base = 0;
        unsigned share = 0;
        for (const uint8_t *rec = cb.firstSdr(context); rec != nullptr; rec = cb.nextSdr(rec, context)) {
            // Without a conversion the header tells most records apart before any copy.
            if (cb.convertSdr == nullptr && !MayMatchSensor(rec, f)) {
                continue;
            }
            // Fields are read from the copy, while the walk goes on from rec, the pointer the
            // iterator handed out.
            CslfBoundedCopy(rec, cb.convertSdr, sensor);
            if (SensorMatches(sensor, f, &base, &share)) {
                found = true;
                break;
            }
        }
        if (found) {
            CslfLookupResult lookup{};
            int rc = LookupEventMessage(record, sensor, &lookup);
            if (rc != 0) {
                return rc;
            }
            char probe[CSLF_SDR_SIZE];
            rc = CslfProbeNameOfCopy(sensor, probe, sizeof(probe));
            if (rc != 0) {
                return rc;
            }
            // Position within the shared record: sensor 0x32 in a group from 0x30 has index 2. 255
            // tells BuildSensorName to print none.
            const uint8_t shareIndex = share > 1 ? static_cast<uint8_t>(f.sensorNumber - base) : 255;
            const uint8_t entityId = sensor[8];
            const uint8_t rawInstance = sensor[9];
            // These entities show no instance number, but the FRU search below still has to
            // compare the stored byte.
            const uint8_t instance = (entityId == 0x07 || entityId == 0x08 || entityId == 0x10) ? 0 : rawInstance;

            char entity[CSLF_SDR_SIZE] = "";
            bool haveFru = false;
            // Second walk, now for a type 0x11 record with the same entity and instance, whose
            // name is preferred to the generic entity name.
            for (const uint8_t *rec = cb.firstSdr(context); rec != nullptr; rec = cb.nextSdr(rec, context)) {
                if (cb.convertSdr == nullptr &&
                    (rec[3] != 0x11 || HeaderByte(rec, 12) != entityId || HeaderByte(rec, 13) != rawInstance)) {
                    continue;
                }
                uint8_t fru[CSLF_SDR_SIZE];
                CslfBoundedCopy(rec, cb.convertSdr, fru);
                if (fru[3] == 0x11 && CslfAttribute(fru, CSS_SDR_ENTITY_ID) == entityId &&
                    CslfAttribute(fru, CSS_SDR_ENTITY_INSTANCE) == rawInstance) {
                    rc = CslfProbeNameOfCopy(fru, entity, sizeof(entity));
                    if (rc != 0) {
                        return rc;
                    }
                    haveFru = true;
                    break;
                }
            }
            if (!haveFru) {
                const char *name = g_EntityTable[entityId < g_EntityTableSize ? entityId : 0];
                if (std::strlen(name) > 62) {
                    return 2;
                }
                std::memcpy(entity, name, std::strlen(name) + 1);
            }
            char sensorName[128];
            BuildSensorName(f, probe, shareIndex, entity, instance, lookup.nameRule, sensorName, sizeof(sensorName));
            rc = FormatMessage(message, size, lookup, sensorName);
            if (rc != 0) {
                return rc;
            }
            *severity = lookup.severity;
            return 0;
        }
    }

    // No SDR matched. Locations that rest on the event data alone still appear, while probe and
    // entity names are empty.
    CslfLookupResult lookup{};
    const int rc = LookupEventMessage(record, nullptr, &lookup);
    if (rc != 0) {
        return rc;
    }
    char sensorName[128];
    BuildSensorName(f, "", 0, "", 0, lookup.nameRule, sensorName, sizeof(sensorName));
    if (FormatMessage(message, size, lookup, sensorName) != 0) {
        return 2;
    }
    *severity = lookup.severity;
    return 0;
}

} // namespace

// ------------------------------------------------------------ interface

void CSLFAttach(const CslfSdrCallbacks *callbacks) {
    if (callbacks == nullptr) {
        g_cslfCallbacks = CslfSdrCallbacks{nullptr, nullptr, nullptr};
        return;
    }
    g_cslfCallbacks = *callbacks;
}

void CSLFDetach(void) {
    // The iterator reads the layer's private data, which is released at
    // teardown: nothing may call it afterwards.
    g_cslfCallbacks = CslfSdrCallbacks{nullptr, nullptr, nullptr};
}

const CslfSdrCallbacks *CSLFGetAttached(void) {
    // Points at the live global, so later attaches and detaches show through it.
    return &g_cslfCallbacks;
}

int CSLFSetDecodingMethod(const CslfDecodingMethod *method) {
    if (method == nullptr) {
        return 1;
    }
    g_decodingMethod = *method;
    return 0;
}

int CSLFGetDecodingMethod(CslfDecodingMethod *method) {
    if (method == nullptr) {
        return 1;
    }
    *method = g_decodingMethod;
    return 0;
}

int CSLFLookupEventMessage(const uint8_t *record, const uint8_t *sdr, CslfLookupResult *result) {
    if (record == nullptr || result == nullptr) {
        return 1;
    }
    if (sdr == nullptr) {
        return LookupEventMessage(record, nullptr, result);
    }
    uint8_t copy[CSLF_SDR_SIZE];
    // The lookup reads fixed positions, so the caller's SDR is first brought into a full-size
    // copy, with the attached conversion.
    CslfBoundedCopy(sdr, g_cslfCallbacks.convertSdr, copy);
    return LookupEventMessage(record, copy, result);
}

void CSLFBuildSensorName(const uint8_t *record, const char *probeName, uint8_t shareIndex, const char *entityName,
                         uint8_t entityInstance, uint8_t nameRule, char *out, uint32_t outSize) {
    if (record == nullptr || out == nullptr) {
        return;
    }
    BuildSensorName(Fields(record), probeName != nullptr ? probeName : "", shareIndex,
                    entityName != nullptr ? entityName : "", entityInstance, nameRule, out, outSize);
}

int CSLFSELEntryToStr(const uint8_t *record, uint32_t /*reserved*/, char *timeText, const uint16_t *timeSize,
                      char *message, const uint16_t *messageSize, uint8_t *severity, uint32_t context) {
    uint8_t sev = CSLF_SEV_NORMAL;
    // Without a record the text buffers stay untouched and the call succeeds with normal severity.
    if (record == nullptr) {
        if (severity != nullptr) {
            *severity = sev;
        }
        return 0;
    }
    if (timeText != nullptr && timeSize != nullptr) {
        if (*timeSize < 32) {
            return 2;
        }
        TimeText(record, timeText, *timeSize);
    }
    if (message != nullptr && messageSize != nullptr) {
        if (*messageSize == 0) {
            return 2;
        }
        // On failure the time text may already be written, but the caller's severity is not.
        const int rc = DecodeMessage(record, message, *messageSize, context, &sev);
        if (rc != 0) {
            return rc;
        }
    }
    if (severity != nullptr) {
        *severity = sev;
    }
    return 0;
}

int CSLFSELUnixToCTime(const char *text, char *out) {
    if (text == nullptr || out == nullptr) {
        return 1;
    }
    bool digits = true;
    // Stops at the first character that is no digit, so a short text is not read past its end.
    for (int i = 0; i < 14 && digits; ++i) {
        digits = text[i] >= '0' && text[i] <= '9';
    }
    auto two = [text](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int month = digits ? two(4) : 0;
    if (!digits || month < 1 || month > 12) {
        // not a time text of the expected form: handed back as it is
        std::memmove(out, text, std::strlen(text) + 1);
        return 0;
    }
    // Month terms of a weekday formula in which January and February count with the year before.
    // For 2001-09-09 the sum is 2001 + 500 - 20 + 5 + 4 + 9 = 2499, and 2499 % 7 = 0 is Sunday.
    static const int kT[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int year = two(0) * 100 + two(2);
    const int day = two(6);
    const int y = month < 3 ? year - 1 : year;
    std::tm parts{};
    parts.tm_wday = (((y + y / 4 - y / 100 + y / 400 + kT[month - 1] + day) % 7) + 7) % 7;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_year = year - 1900;
    parts.tm_hour = two(8);
    parts.tm_min = two(10);
    parts.tm_sec = two(12);
    char result[CALENDAR_TEXT_SIZE];
    if (!CalendarFormat(parts, CALENDAR_DATE_FIRST, result, sizeof(result))) {
        return 1;
    }
    // The size of out is not passed in; the caller must provide CALENDAR_TEXT_SIZE bytes.
    std::memcpy(out, result, std::strlen(result) + 1);
    return 0;
}
