/*
 * Providers of the SD card (OEM_ZORV_MirrinSD, a single instance) and of its
 * partitions (OEM_ZORV_MirrinPartition, keyed by MirrinPartitionIndex 1 to
 * 16).  Every accessor below them hands back the card's status word (high
 * half the card's code, low half the card manager's); the providers judge
 * it, print the matching text of the two tables and answer 1000 when the
 * card refused.
 */
#ifndef ME_MIRRIN_H
#define ME_MIRRIN_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The texts of the status word's halves: rows {code, text}, ending with a NULL text. */
typedef struct MirrinErrorRow {
    uint32_t code;
    const char *text;
} MirrinErrorRow;
extern const MirrinErrorRow arrstMirrinPirnError[]; /* low half: the card manager */
extern const MirrinErrorRow arrstMirrinError[];     /* high half: the card */
/* The text of code in table, or NULL. */
const char *MirrinErrorText(const MirrinErrorRow *table, uint32_t code);

/* Accessor forms of the two property maps (the status word comes last). */
typedef uint32_t (*MirrinSDGetter)(char *buf, uint16_t len, uint32_t *sdStatus);
typedef uint32_t (*MirrinSDSetter)(const char *value, uint32_t *sdStatus);
typedef struct MirrinSDPropertyMapRow {
    const char *name;
    MirrinSDGetter getter;
    MirrinSDSetter setter;
} MirrinSDPropertyMapRow;
typedef uint32_t (*MirrinPartitionGetter)(uint32_t index, char *buf, uint16_t len, uint32_t *sdStatus);
typedef uint32_t (*MirrinPartitionSetter)(uint32_t index, const char *value, uint32_t *sdStatus);
typedef struct MirrinPartitionPropertyMapRow {
    const char *name;
    MirrinPartitionGetter getter;
    MirrinPartitionSetter setter;
} MirrinPartitionPropertyMapRow;

extern const MirrinSDPropertyMapRow oemMirrinSDPropertyTable[];
extern const MirrinPartitionPropertyMapRow oemMirrinPartitionPropTable[];

CIM_STATUS MeMirrinSDGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                 uint16_t bufLen, char *buf);
CIM_STATUS MeMirrinSDSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                 const char *value);
CIM_STATUS MeMirrinSDPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                      const char *value, const PropertyMapRow *map);
CIM_STATUS MeMirrinSDInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                  const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

CIM_STATUS MeMirrinPartitionGroupId(const char *objectPath, uint8_t *index);
CIM_STATUS MeMirrinPartitionGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                        uint16_t bufLen, char *buf);
CIM_STATUS MeMirrinPartitionSetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                                        const char *value);
CIM_STATUS MeMirrinPartitionGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                                        InstanceBuffer *inst);
CIM_STATUS MeMirrinPartitionInvokeMethod(ProviderRecord *record, const char *objectPath, const char *methodName,
                                         const char *inParams, uint32_t outLen, char *outBuf, uint32_t *methodStatus);

CIM_STATUS MeMirrinSDInit(void);
CIM_STATUS MeMirrinSDUninit(void);
CIM_STATUS MeMirrinPartitionInit(void);
CIM_STATUS MeMirrinPartitionUninit(void);

#ifdef __cplusplus
}
#endif

#endif /* ME_MIRRIN_H */
