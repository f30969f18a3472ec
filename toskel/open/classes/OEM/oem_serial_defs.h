/*
 * Class definitions of the serial access paths, the virtual console and the
 * platform event filters and trap destinations.
 */
#ifndef OEM_SERIAL_DEFS_H
#define OEM_SERIAL_DEFS_H

#include "oem_class_defs.h"

#ifdef __cplusplus
extern "C" {
#endif

CIM_STATUS OemSerialInit(void);
CIM_STATUS OemSerialUninit(void);
CIM_STATUS OemIpmiSerialInit(void);
CIM_STATUS OemIpmiSerialUninit(void);
CIM_STATUS OemSolInit(void);
CIM_STATUS OemSolUninit(void);
CIM_STATUS OemConsredInit(void);
CIM_STATUS OemConsredUninit(void);
CIM_STATUS OemPefInit(void);
CIM_STATUS OemPefUninit(void);
CIM_STATUS OemPetInit(void);
CIM_STATUS OemPetUninit(void);
CIM_STATUS OemPetIpv6Init(void);
CIM_STATUS OemPetIpv6Uninit(void);

#ifdef __cplusplus
}
#endif

#endif /* OEM_SERIAL_DEFS_H */
