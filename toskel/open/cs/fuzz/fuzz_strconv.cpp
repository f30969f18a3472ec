// String validators and converters, address checks, display time and the XML
// text helpers on arbitrary text.
#include "httpxml.h"
#include "strlib.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Runs one input through each group of text helpers. Most calls only have to survive it, but where
// a validator and a converter cover the same format their answers are compared and a disagreement
// traps. Read-only helpers share one string, while the in-place ones get their own copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    const char *t = text.c_str();

    for (uint32_t type = 0; type < 16; ++type) {
        StrValidateType(t, type);
    }
    // A value the validator accepts converts without losing its meaning.
    if (StrIsUINT8(t) && StrToUINT16(t) > 255) {
        // The wider conversion exposes a wrong accept: "300" stays 300 here, while eight bits
        // would wrap it to 44.
        __builtin_trap();
    }
    if (StrIsINT16(t)) {
        int16_t v = StrToINT16(t);
        if (StrIsINT8(t) && (v < -128 || v > 127)) {
            __builtin_trap();
        }
    }
    StrToUINT8(t);
    StrToINT8(t);
    StrToUINT32(t);
    StrToINT32(t);
    StrToUINT64(t);
    StrToINT64(t);
    StrToBoolean(t);
    StrIsOctalValue(t);
    StrIsDomainName(t);
    StrIsAlphanumericUnderScore(t);
    StrCharactersExist(t, "@:");

    uint8_t ip[4];
    if (StrIsIpAddress(t) && !StrToIpAddress(t, ip, 4)) {
        __builtin_trap(); // a valid address always converts
    }
    char expanded[40];
    // Eight groups of four digits and seven colons make 39 characters, which with the terminator
    // fill the buffer.
    if (StrExtractAddrFields(t, expanded) && strlen(expanded) != 39) {
        __builtin_trap();
    }
    StrIsValidIPv6Address(t);
    StrIsValidDomainName(t);
    StrIsValidEmailAddress(t);
    char display[20];
    StrToDisplayTime(t, display, sizeof(display));

    std::vector<char> edit(text.begin(), text.end());
    edit.push_back('\0');
    StrTrimLeft(edit.data());
    StrTrimRight(edit.data());
    StrToUpper(edit.data());
    StrToLower(edit.data());

    // Exactly sized outputs, so any overrun is seen.
    std::vector<char> encoded(size * 6 + 8);
    // The longest entities, such as &quot;, have six characters, so this output has room for any
    // text.
    HttpEncodeSpecialCharacters(t, encoded.data(), static_cast<uint32_t>(encoded.size()));
    std::vector<char> small(size + 1);
    // Here escaping can outgrow the buffer: "<" gets two bytes but needs five with its terminator.
    HttpEncodeSpecialCharacters(t, small.data(), static_cast<uint32_t>(small.size()));
    HttpDecodeSpecialCharacters(t, small.data(), static_cast<uint32_t>(small.size()));
    std::vector<char> value(16);
    XmlParseTag("A", t, value.data(), static_cast<uint32_t>(value.size()));
    // Splitting the text lets the input choose both tag and document: "abcdef" searches "def" for
    // tag "abc".
    size_t half = strlen(t) / 2;
    std::string tag(t, half);
    XmlParseTag(tag.c_str(), t + half, value.data(), static_cast<uint32_t>(value.size()));
    return 0;
}
