/*
 * SEL record-to-text decoder: attachment of the SDR iterator.  The decoder
 * reaches the SDR repository only through the operations attached here.
 */
#ifndef CSLF_H
#define CSLF_H

#include <cstdint>

/* Iterator over the SDR repository, in this order: first SDR, next SDR and
 * an optional SDR conversion (absent: the records are read as they are). */
struct CslfSdrCallbacks {
    uint8_t *(*firstSdr)(uint32_t context);
    uint8_t *(*nextSdr)(const uint8_t *current, uint32_t context);
    int (*convertSdr)(const uint8_t *sdr, uint8_t *destination64);
};

/* Stores the three operations (a null record clears them). */
void CSLFAttach(const CslfSdrCallbacks *callbacks);
/* Clears the stored operations. */
void CSLFDetach(void);
/* The operations stored now (all null before the first attach). */
const CslfSdrCallbacks *CSLFGetAttached(void);

#endif /* CSLF_H */
