/*
 * Class definitions of virtual media, its remote file share, the SD card and
 * its partitions (the Oem<X>Init / Oem<X>Uninit pairs of their registry rows).
 */
#ifndef OEM_MEDIA_DEFS_H
#define OEM_MEDIA_DEFS_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

CIM_STATUS OemVirtMedInit(void);
CIM_STATUS OemVirtMedUninit(void);
CIM_STATUS OemRemoteShrInit(void);
CIM_STATUS OemRemoteShrUninit(void);

CIM_STATUS OemMirrinSDInit(void);
CIM_STATUS OemMirrinSDUninit(void);
CIM_STATUS OemMirrinPartitionInit(void);
CIM_STATUS OemMirrinPartitionUninit(void);

extern const QualifierRow oemVmClassPropQualifierTable[];
extern const ClassPropertyRow oemVmClassPropertyTable[];
extern const QualifierRow oemVMediaSharingClassQualifierTable[];
extern const ClassPropertyRow oemVMediaSharingClassPropertyPelmoTable[];
extern const ClassPropertyRow oemVMediaSharingClassPropertyTirn5Table[];
extern const QualifierRow oemMirrinSDClassQualifierTable[];
extern const ClassPropertyRow oemMirrinSDClassPropertyTable[];
extern const QualifierRow oemMirrinPartitionClassQualifierTable[];
extern const ClassPropertyRow oemMirrinPartitionClassPropertyTable_Emu_RO[];
extern const ClassPropertyRow oemMirrinPartitionClassPropertyTable_Emu_RW[];

#ifdef __cplusplus
}
#endif

#endif /* OEM_MEDIA_DEFS_H */
