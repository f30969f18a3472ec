/*
 * Provider of OEM_ZORV_ServerInfo: the server's next boot device and the
 * boot-once switch.
 */
#ifndef ME_SERVERINFO_H
#define ME_SERVERINFO_H

#include "objmgr_provider.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A boot device: name and device number. */
typedef struct BootDeviceRow {
    const char *name;
    uint32_t id;
} BootDeviceRow;

/* The boot devices a ServerBootDevice value may name, ending with a NULL name. */
extern const BootDeviceRow sdevmap[];
extern const PropertyMapRow oemServerInfoPropertyTable[];

CIM_STATUS MeServerInfoInit(void);
CIM_STATUS MeServerInfoUninit(void);
/*
 * Boot-device check of the PropertyValidate form: "SD" (any case), a device
 * number of sdevmap or 16, or a device name (any case); 4 otherwise.  No
 * provider record holds it.
 */
CIM_STATUS MeServerInfoPropertyValidate(ProviderRecord *record, const char *className, const char *propertyName,
                                        const char *value);

#ifdef __cplusplus
}
#endif

#endif /* ME_SERVERINFO_H */
