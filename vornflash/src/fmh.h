// Firmware image format: module header scan, header sums, CRC-32 and the image
// validation that yields the image's version, supported models and generation.
#ifndef VORNFLASH_FMH_H
#define VORNFLASH_FMH_H

#include <cstdint>

constexpr int kImageBlockSize = 65536; // the image is read in blocks of this size
constexpr int kFmhSize = 64;
constexpr int kAltFmhSize = 16;
constexpr int kFmhLocationAt = 36;
constexpr int kFmhCrcAt = 50;
constexpr int kFmhEndSignatureAt = 62;

extern uint8_t gTempBuf[kImageBlockSize];
extern const uint32_t CrcLookUpTable[256];

void BeginCRC32(uint32_t *reg);
void DoCRC32(uint32_t *reg, uint8_t byte);
void EndCRC32(uint32_t *reg);
// The CRC-32 of a range continued from a finished value (0 to start).
uint32_t ContinueCRC32(uint32_t crc, const uint8_t *data, uint32_t length);
uint32_t CalculateChksum(const uint8_t *data, uint32_t length);

uint8_t ValidateModule100(const uint8_t *data, uint32_t length);
const uint8_t *CheckForNormalFMH(const uint8_t *p);
// p points at the 16-byte trailer; returns the header offset from the window start, or -1.
long CheckForAlternateFMH(const uint8_t *p);
const uint8_t *ScanforFMH(const uint8_t *window, int length);

// 0 valid, -2 the file cannot be opened, positioned or read, -3 no header or CRC mismatch.
int GetImageFirmwareInfo(uint8_t *major, uint8_t *minor, uint8_t *build, const char *path, int32_t *modelMask,
                         int32_t *generation, int report);

#endif
