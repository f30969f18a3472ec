/*
 * Support of the SEL decoder: names of severities, sensor types and
 * entities, the BIOS POST code table, the SDR field reader, the "%s"
 * substitution, probe names, and the event message tables.
 */
#ifndef SELDECODER_H
#define SELDECODER_H

#include <cstdint>

#include "cslf.h"

/* ---- names ---- */
extern const char *const g_StatusTable[6];       /* severity 0-5 */
extern const char *const g_SensorTypesTable[45]; /* sensor types 0x00-0x2C */
extern const char *const g_FanReduntant;         /* "Fan Redundancy" */
extern const char *const g_PSReduntant;          /* "PS Redundancy" */
extern const char *const g_EntityTable[67];      /* entity IDs 0x00-0x42 */
extern const uint32_t g_EntityTableSize;

/* ---- BIOS POST codes ---- */
struct CssPostMessage {
    uint32_t code;
    const char *text;
    uint32_t severity;
};
extern const CssPostMessage g_PostMessages[40];
extern const uint32_t g_PostMessagesSize;
extern const char *const g_defaultPostError; /* "POST fatal error detected." */

/* ---- probe-name cleaning ---- */
struct CssReplaceText {
    const char *from;
    const char *to;
};
extern const char *const badStrings[31];
extern const CssReplaceText replaceText[33];

/* ---- event message tables ---- */
struct CslfMessageEntry {
    uint32_t assertSeverity;
    const char *assertText;
    uint32_t deassertSeverity;
    const char *deassertText;
};

/* Name rule bits of a lookup row: how the name for "%s" is built. */
constexpr uint8_t CSLF_NAME_ENTITY = 0x01;
constexpr uint8_t CSLF_NAME_PROBE = 0x02;
constexpr uint8_t CSLF_NAME_INSTANCE = 0x04;
constexpr uint8_t CSLF_NAME_SHARE_INDEX = 0x08;
constexpr uint8_t CSLF_NAME_LOCATION = 0x10;

struct CslfLookupRow {
    uint8_t nameRule;
    uint8_t reserved;
    uint8_t sensorType; /* 0 in the general rows, not compared there */
    uint8_t readingType;
    uint32_t entryCount;
    const CslfMessageEntry *messages;
};
extern const CslfLookupRow g_SpecificTable[];
extern const uint32_t g_SpecificTableSize; /* 70 */
extern const CslfLookupRow g_GeneralTable[];
extern const uint32_t g_GeneralTableSize; /* 10 */

/* Every message table by name, for checks of the tables themselves. */
struct CslfNamedTable {
    const char *name;
    const CslfMessageEntry *messages;
    uint32_t entryCount;
};
extern const CslfNamedTable g_CslfMessageTables[];
extern const uint32_t g_CslfMessageTablesSize; /* 76 */

/* Fixed texts of the decoder. */
extern const char *const g_OemEventRecord; /* "This is an OEM record." */
extern const char *const g_oemEvent;       /* "An OEM diagnostic event has occurred." */
extern const char *const g_systemboot;     /* "System Boot" */

/* ---- routines ---- */
struct CssDivResult {
    int32_t quotient;
    int32_t remainder;
};

/* First occurrence of needle in text, or null; an empty needle gives text. */
const char *FindSubString(const char *text, const char *needle);
/* Signed division truncated toward zero (b must not be 0). */
CssDivResult CSSLongDiv(int32_t a, int32_t b);
/* Value in base 2-36 (lower-case digits), "-" first when negative is set;
 * out needs room for 33 characters and the terminator.  Returns the count
 * written without the terminator. */
int CSSlongToAscii(uint32_t value, char *out, uint32_t base, int negative);
/* Leading spaces, optional sign, decimal digits; none gives 0. */
int32_t CSSAsciiToLong(const char *text);

const char *CSSGetSensorTypeStr(uint8_t sensorType, uint8_t readingType);

/* Attribute numbers of CSSSDRGetAttribute. */
enum CssSdrAttribute {
    CSS_SDR_RECORD_TYPE = 0,
    CSS_SDR_ENTITY_ID = 6,
    CSS_SDR_ENTITY_INSTANCE = 7,
    CSS_SDR_READING_TYPE = 8,
    CSS_SDR_SENSOR_TYPE = 9,
    CSS_SDR_SHARE_COUNT = 10,
    CSS_SDR_OWNER_ID = 11,
    CSS_SDR_THRESHOLD_MASK = 12,
    CSS_SDR_READING_MASK_HIGH = 13,
    CSS_SDR_OEM = 14,
    CSS_SDR_SENSOR_NUMBER = 15,
};

typedef int (*CssSdrConvertFn)(const uint8_t *sdr, uint8_t *destination64);

/* One field of a 64-byte SDR buffer (bytes past 5 + the length byte read as
 * 0); with a conversion, the converted copy is read. */
int CSSSDRGetAttribute(const uint8_t *sdr, int attribute, CssSdrConvertFn convert);

/* First FRU device locator of the repository on the entity of sdr. */
const uint8_t *CSSFindEntitySDRRecord(uint8_t *(*first)(uint32_t), uint8_t *(*next)(const uint8_t *, uint32_t),
                                      CssSdrConvertFn convert, const uint8_t *sdr, uint32_t context);

const char *CSSGetPostCodeString(uint32_t code, uint32_t *severity);

/* Puts name into each "%s" of tmpl; returns what is left of the size
 * budget (0: the text was cut). */
uint16_t CSSFormatString(char *out, uint16_t size, const char *tmpl, const char *name);

/* Cleaned ID string of an SDR: 0, 1 (no record, no buffer, no name in this
 * record type) or 2 (does not fit / cannot be cleaned within size). */
int CSSGetProbeName(const uint8_t *sdr, uint32_t reserved, char *out, uint32_t size, CssSdrConvertFn convert);

/* ---- decoder steps (exposed for tests) ---- */
struct CslfLookupResult {
    char tmpl[256];
    uint8_t severity;
    uint8_t nameRule;
};
/* Template, severity and name rule of a SEL record (sdr may be null). */
int CSLFLookupEventMessage(const uint8_t *record, const uint8_t *sdr, CslfLookupResult *result);
/* Name that replaces "%s" (out: 128 bytes). */
void CSLFBuildSensorName(const uint8_t *record, const char *probeName, uint8_t shareIndex, const char *entityName,
                         uint8_t entityInstance, uint8_t nameRule, char *out, uint32_t outSize);

#endif /* SELDECODER_H */
