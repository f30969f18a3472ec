/*
 * SEL record-to-text decoder.  The decoder turns one 16-byte SEL record into
 * a time text, a one-line message and a severity; it reaches the SDR
 * repository only through the operations attached here and sends no request
 * of its own.
 *
 * SDR buffers: the iterator operations hand out records in buffers of 64
 * bytes, zero-padded behind the record (the iterator owns them; a record
 * stays valid until the next call of an iterator operation).  The decoder
 * reads a record only up to min(64, 5 + its length byte).
 */
#ifndef CSLF_H
#define CSLF_H

#include <cstdint>

/* Size of one SDR buffer handed out by the iterator. */
constexpr unsigned CSLF_SDR_SIZE = 64;
/* Size of one SEL record. */
constexpr unsigned CSLF_SEL_SIZE = 16;

/* Iterator over the SDR repository, in this order: first SDR, next SDR and
 * an optional SDR conversion (absent: the records are read as they are). */
struct CslfSdrCallbacks {
    uint8_t *(*firstSdr)(uint32_t context);
    uint8_t *(*nextSdr)(const uint8_t *current, uint32_t context);
    int (*convertSdr)(const uint8_t *sdr, uint8_t *destination64);
};

/* The decoder's decoding method: byte 5 platform code, bytes 7-8 the low 16
 * bits of the enterprise number whose rules apply (LSB first); the other
 * bytes are carried unchanged. */
struct CslfDecodingMethod {
    uint8_t bytes[16];
};

/* Severity codes written by the decoder (index into g_StatusTable). */
enum CslfSeverity : uint8_t {
    CSLF_SEV_UNKNOWN = 0,
    CSLF_SEV_INFORMATIONAL = 1,
    CSLF_SEV_NORMAL = 2,
    CSLF_SEV_WARNING = 3,
    CSLF_SEV_CRITICAL = 4,
    CSLF_SEV_NON_RECOVERABLE = 5,
};

/* Stores the three operations (a null record clears them). */
void CSLFAttach(const CslfSdrCallbacks *callbacks);
/* Clears the stored operations (the iterator must not be called after the
 * layer behind it is gone). */
void CSLFDetach(void);
/* The operations stored now (all null before the first attach). */
const CslfSdrCallbacks *CSLFGetAttached(void);

/* Copy the decoding method in / out: 1 for a null record, else 0. */
int CSLFSetDecodingMethod(const CslfDecodingMethod *method);
int CSLFGetDecodingMethod(CslfDecodingMethod *method);

/*
 * Decodes one SEL record.  The time part runs when timeText and timeSize are
 * given (timeSize at least 32), the message part when message and
 * messageSize are given.  The severity is written when given and the message
 * part succeeded or was skipped.  Returns 0 on success, 2 when a buffer is
 * too small or a text does not fit, 1 or 2 when a sensor's name cannot be
 * read.  A null record gives 0 with only the severity (2) written.
 */
int CSLFSELEntryToStr(const uint8_t *record, uint32_t reserved, char *timeText, const uint16_t *timeSize, char *message,
                      const uint16_t *messageSize, uint8_t *severity, uint32_t context);

/* "YYYYMMDDhhmmss..." to "Www Mmm dd YYYY hh:mm:ss" (out: at least 25
 * bytes); a text not starting with a digit is copied unchanged.  1 when a
 * pointer is missing, else 0. */
int CSLFSELUnixToCTime(const char *text, char *out);

#endif /* CSLF_H */
