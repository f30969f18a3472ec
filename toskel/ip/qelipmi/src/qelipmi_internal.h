// Trace helpers shared by the sources of the IPMI access layer.
#ifndef QELIPMI_INTERNAL_H
#define QELIPMI_INTERNAL_H

#include "tracelog.h"

#define QEL_DEBUG(fmt, ...)                                                                                            \
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: " fmt, __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define QEL_ERROR(fmt, ...)                                                                                            \
    TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: " fmt, __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// Start of an operation: a line of 40 asterisks and the operation's name.
#define QEL_TRACE_START(name) QEL_DEBUG("****************************************\n%s\n", name)

// Closing line of a failed operation: the operation's name after the prefix
// of the part of the layer it traces as (most operations are QelIpmi::, some
// of the SD card's QelExt::).
constexpr const char QEL_PREFIX_IPMI[] = "QelIpmi::";
constexpr const char QEL_PREFIX_EXT[] = "QelExt::";
#define QEL_TRACE_RC_AS(prefix, name, rc)                                                                              \
    QEL_ERROR("\n%s%s Return Code: %u -- %s\n\n", prefix, name, (unsigned)(rc), QelIpmiGetStatusStr(rc))
#define QEL_TRACE_RC(name, rc) QEL_TRACE_RC_AS(QEL_PREFIX_IPMI, name, rc)

// Sleep of the retry rules (1 s for typed calls, 5 s for extended requests).
constexpr unsigned QEL_RETRY_SLEEP_MS = 1000;
constexpr unsigned QEL_EXT_RETRY_SLEEP_MS = 5000;
constexpr int QEL_MAX_CALLS = 4;
constexpr int QEL_EXT_MAX_CALLS = 10;

// Little-endian readers for answers.
inline uint16_t QelGetLe16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t QelGetLe32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

#endif
