/*
 * Building blocks shared by the settings accessors: record allocation, the
 * failure trace, and the formatting of one value into the caller's buffer
 * without ever writing past it.
 */
#ifndef SYSCORE_ACCESSOR_H
#define SYSCORE_ACCESSOR_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "fwcore.h"
#include "strlib.h"
#include "tracelog.h"

/* Typical values of the properties, as text.  They serve as size bounds: a
 * getter refuses a caller buffer shorter than its cell's text plus 1. */
struct SyscoreSampleValues {
    char szNicIpAddress[32];
    char szNicSubnetMask[32];
    char szNicGatewayAddress[32];
    char szNicMacAddress[32];
    char szDnsPrimaryServerAddress[32];
    char szDnsSecondaryServerAddress[32];
    char szDnsDomainName[32];
    char szWebserverMaxConnections[64];
    char szWebserverActiveConnections[64];
    char szWebserverIdleTimeout[64];
    char szWebserverHttpPortNumber[64];
    char szWebserverHttpsPortNumber[64];
    char szTelnetMaxConnections[64];
    char szTelnetActiveConnections[64];
    char szTelnetIdleTimeout[64];
    char szTelnetPortNumber[64];
    char szSshMaxConnections[64];
    char szSshActiveConnections[64];
    char szSshIdleTimeout[64];
    char szSshPortNumber[64];
    char szToskelMaxConnections[64];
    char szToskelIdleTimeout[64];
    char szSmclpMaxConnections[64];
    char szSmclpActiveConnections[64];
    char szSmclpIdleTimeout[64];
};
extern const SyscoreSampleValues syscoreSampleValues;

/* Smallest caller buffer for a sample cell. */
inline size_t SyscoreSampleMin(const char *cell) {
    return std::strlen(cell) + 1;
}

/* Writes the failure trace with the caller's file and line, yields status. */
#define SYSCORE_FAIL(status) (TRACE_ASSERT(__FILE_NAME__), static_cast<SyscoreStatus>(status))

/* A zeroed record of a settings group for one call (null when memory runs out). */
template <typename R> std::unique_ptr<R> SyscoreNewRecord() {
    return std::unique_ptr<R>(new (std::nothrow) R{});
}

/* Copies n characters and a terminator: 10 (buffer untouched) when they do
 * not fit in length bytes. */
inline SyscoreStatus SyscoreCopyText(char *buffer, size_t length, const char *text, size_t n) {
    if (n >= length) {
        return SYSCORE_BUFFER_TOO_SMALL;
    }
    if (n > 0) {
        std::memcpy(buffer, text, n);
    }
    buffer[n] = '\0';
    return SYSCORE_SUCCESS;
}

/* Characters of a length-prefixed text field, the stored length cut to the
 * field's own size so that a bad length never reads past the record. */
template <typename T> inline size_t SyscoreFieldLength(const T &field) {
    const size_t n = field.length;
    return n < sizeof(field.text) ? n : sizeof(field.text);
}
template <typename T> inline SyscoreStatus SyscoreCopyField(char *buffer, size_t length, const T &field) {
    return SyscoreCopyText(buffer, length, field.text, SyscoreFieldLength(field));
}
/* Stores a text of at most sizeof(field.text) characters (checked by the caller). */
template <typename T> inline void SyscoreStoreField(T &field, const char *value, size_t n) {
    field.length = static_cast<decltype(field.length)>(n);
    std::memcpy(field.text, value, n);
}

/* "1" when on, else "0" (two bytes; the caller checked length >= 2). */
inline void SyscoreWriteBool(char *buffer, bool on) {
    buffer[0] = on ? '1' : '0';
    buffer[1] = '\0';
}

/* Formats into the caller's buffer: 14 when formatting fails, 10 (buffer
 * untouched) when the text does not fit with its terminator. */
__attribute__((format(printf, 3, 4))) inline SyscoreStatus SyscoreFormat(char *buffer, size_t length,
                                                                         const char *format, ...) {
    char text[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(text)) {
        return SYSCORE_FORMAT_ERROR;
    }
    return SyscoreCopyText(buffer, length, text, static_cast<size_t>(n));
}

/* Length of a text, counting at most limit + 1 characters (enough to tell
 * "too long" without walking an endless text). */
inline size_t SyscoreBoundedLength(const char *text, size_t limit) {
    return strnlen(text, limit + 1);
}

/* An unsigned number as decimal or 0x-hexadecimal text that lies in 0..max:
 * false for anything else (a sign, a text that is no number, a number wider
 * than its field), so a value is never cut to fit. */
inline bool SyscoreParseUnsigned(const char *text, uint32_t max, uint32_t *out) {
    if (text == nullptr || text[0] == '-' || !StrIsUINT32(text)) {
        return false;
    }
    const uint32_t value = StrToUINT32(text);
    if (value > max) {
        return false;
    }
    *out = value;
    return true;
}

#endif /* SYSCORE_ACCESSOR_H */
