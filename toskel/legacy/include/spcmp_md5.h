/*
 * MD5 message digest (RFC 1321) of the legacy engine: the challenge login's
 * response and the hashed passwords. The product links no crypto library.
 */
#ifndef SPCMP_MD5_H
#define SPCMP_MD5_H

#include <stddef.h>
#include <stdint.h>

#define SPCMP_MD5_DIGEST_SIZE 16

typedef struct SpcmpMd5Context {
    uint32_t state[4];
    uint64_t bitCount;
    unsigned char block[64];
    size_t used;
} SpcmpMd5Context;

void spcmpMd5Init(SpcmpMd5Context *context);
void spcmpMd5Update(SpcmpMd5Context *context, const void *data, size_t length);
/* Writes the digest and wipes the context. */
void spcmpMd5Final(SpcmpMd5Context *context, unsigned char digest[SPCMP_MD5_DIGEST_SIZE]);
void spcmpMd5(const void *data, size_t length, unsigned char digest[SPCMP_MD5_DIGEST_SIZE]);

/* Overwrites the bytes in a way the compiler keeps. */
void spcmpWipe(void *data, size_t length);

#endif
