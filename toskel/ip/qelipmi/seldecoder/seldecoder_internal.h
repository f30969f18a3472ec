// Helpers shared by the SEL decoder's sources.
#ifndef SELDECODER_INTERNAL_H
#define SELDECODER_INTERNAL_H

#include <cstdint>

#include "seldecoder.h"

// End of the readable part of a 64-byte SDR buffer: min(64, 5 + length byte).
unsigned CslfSdrBound(const uint8_t *sdr);
// Copies an SDR (converted first when a conversion is given) into out (64
// bytes), zero behind the readable part; false for a null record.
bool CslfBoundedCopy(const uint8_t *sdr, CssSdrConvertFn convert, uint8_t *out);
// One attribute of a bounded copy.
int CslfAttribute(const uint8_t *copy, int attribute);
// Cleaned probe name of a bounded copy (size at least 1).
int CslfProbeNameOfCopy(const uint8_t *copy, char *out, uint32_t size);

#endif
