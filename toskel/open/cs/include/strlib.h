/*
 * String validators and converters.
 *
 * Results are 1 (true/success) or 0 unless stated otherwise.  NULL arguments
 * are traced as failed checks with the module name "strlib".
 *
 * Numbers: a numeric text is 1 to 10 characters of decimal digits (with an
 * optional leading '-') or "0x" and hexadecimal digits.  Validators and
 * converters read it in the same base: decimal (also with leading zeros, so
 * "010" is ten), hexadecimal only after "0x".  StrValidateType refuses a value
 * that does not fit the type's width; the StrTo* converters trace a failed
 * check for text their StrIs* refuses and still return a value, so callers
 * validate first.
 */
#ifndef STRLIB_H
#define STRLIB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Property type codes understood by StrValidateType. */
enum {
    STR_TYPE_STRING = 0,
    STR_TYPE_UINT8 = 2,
    STR_TYPE_INT8 = 3,
    STR_TYPE_UINT16 = 4,
    STR_TYPE_INT16 = 5,
    STR_TYPE_UINT32 = 6,
    STR_TYPE_INT32 = 7,
    STR_TYPE_UINT64 = 8,
    STR_TYPE_INT64 = 9,
    STR_TYPE_BOOLEAN = 10,
    STR_TYPE_IPV4 = 14
};

/* Comparisons and editing */
uint32_t StrLength(const char *text);
int StrEqual(const char *a, const char *b);
int StrEqualNoCase(const char *a, const char *b);
int StrFind(const char *text, const char *pattern);
int StrIsEmpty(const char *text);
int StrTrimLeft(char *text);
int StrTrimRight(char *text);
int StrToUpper(char *text);
int StrToLower(char *text);

/* Character sets (a leading "0x" of the text is skipped) */
int StrIsInCharacterDomain(const char *text, const char *set);
int StrCharactersExist(const char *text, const char *set); /* 1 when NONE of set occurs */
int StrIsAlphanumericUnderScore(const char *text);
int StrIsAlphanumeric(const char *text);
int StrIsAlphabetic(const char *text);
int StrIsNumeric(const char *text);
int StrIsOctalValue(const char *text);
int StrIsHexValue(const char *text);
int StrIsDomainName(const char *text);

/* Booleans */
int StrIsBoolean(const char *text);
int32_t StrToBoolean(const char *text);

/* Type validation and numbers */
int StrValidateType(const char *text, uint32_t type);

int StrIsUINT8(const char *text);
int StrIsINT8(const char *text);
int StrIsUINT16(const char *text);
int StrIsINT16(const char *text);
int StrIsUINT32(const char *text);
int StrIsINT32(const char *text);
int StrIsUINT64(const char *text);
int StrIsINT64(const char *text);

uint8_t StrToUINT8(const char *text);
int8_t StrToINT8(const char *text);
uint16_t StrToUINT16(const char *text);
int16_t StrToINT16(const char *text);
uint32_t StrToUINT32(const char *text);
int32_t StrToINT32(const char *text);
uint64_t StrToUINT64(const char *text);
int64_t StrToINT64(const char *text);

/* Addresses and names */
int StrIsIpAddress(const char *text);                             /* four non-empty decimal fields 0..255 */
int StrToIpAddress(const char *text, uint8_t *out, uint8_t size); /* size must be 4 */
int StrExtractAddrFields(const char *text, char *out);            /* out: at least 40 bytes */
int StrIsValidIPv6Address(const char *text);
int StrIsValidDomainName(const char *text);
int StrIsValidEmailAddress(const char *text);

/* YYYYMMDDHHMMSS -> "MM/DD/YYYY HH:MM:SS"; outLen at least 20. */
int StrToDisplayTime(const char *stamp, char *out, uint32_t outLen);

#ifdef __cplusplus
}
#endif

#endif
