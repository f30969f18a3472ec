/*
 * Class definitions of the server platform's classes: the baseboard
 * management controller, the watchdog timer, the sensors and the sensor
 * redundancy group.  The class registry binds them to their class names.
 */
#ifndef OEM_PLATFORM_DEFS_H
#define OEM_PLATFORM_DEFS_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

CIM_STATUS OemBmcInit(void);
CIM_STATUS OemBmcUninit(void);
CIM_STATUS OemWatchdogInit(void);
CIM_STATUS OemWatchdogUninit(void);
CIM_STATUS OemSensorInit(void);
CIM_STATUS OemSensorUninit(void);
CIM_STATUS OemSensorRedundancyInit(void);
CIM_STATUS OemSensorRedundancyUninit(void);

extern const QualifierRow oemBmcClassQualifierTable[];
extern const ClassPropertyRow oemBmcClassPropertyTable[];
extern const QualifierRow oemWatchdogClassPropQualifierTable[];
extern const ClassPropertyRow oemWatchdogClassPropertyTable[];
extern const QualifierRow oemSensorClassPropQualifierTable[];
extern const ClassPropertyRow oemSensorClassPropertyTable[];
extern const QualifierRow oemSensorRedundancyClassPropQualifierTable[];
extern const ClassPropertyRow oemSensorRedundancyClassPropertyTable[];

#ifdef __cplusplus
}
#endif

#endif /* OEM_PLATFORM_DEFS_H */
