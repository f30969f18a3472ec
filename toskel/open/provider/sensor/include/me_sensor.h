/*
 * Providers of OEM_ZORV_Sensor (one instance per sensor, key Index, read
 * from SensorGetNumSensors and SensorGetInfo) and OEM_ZORV_SensorRedundancy
 * (the power-supply redundancy group, through the base provider).
 */
#ifndef ME_SENSOR_H
#define ME_SENSOR_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const PropertyMapRow oemSensorRedundancyPropertyTable[];

CIM_STATUS MeSensorInit(void);
CIM_STATUS MeSensorUninit(void);
CIM_STATUS MeSensorRedundancyInit(void);
CIM_STATUS MeSensorRedundancyUninit(void);

/* The instance of the sensor that the path's one key Index names: 4 for a
 * bad path, 6 for an index out of range or no sensors, 1 when the sensor
 * cannot be read, 503 when the path does not parse.  The filter is unused. */
CIM_STATUS MeSensorGetInstance(ProviderRecord *record, const char *objectPath, const char *propertyFilter,
                               InstanceBuffer *inst);
/* One property of that instance: 6 when the sensor has no such property,
 * 504 when the value does not fit. */
CIM_STATUS MeSensorGetProperty(ProviderRecord *record, const char *objectPath, const char *propertyName,
                               uint16_t bufLen, char *buf);
/* RedundancyPolicy: a number below 16, a policy name or "N/A" (any case);
 * 4 otherwise.  Other properties pass. */
CIM_STATUS MeSensorRedundancyPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                              const char *value, const PropertyMapRow *map);

#ifdef __cplusplus
}
#endif

#endif /* ME_SENSOR_H */
