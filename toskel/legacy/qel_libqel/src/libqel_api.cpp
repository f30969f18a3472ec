// Transport library interface: the interface object and its lookup.
#include "libqel.h"

#include "os_common_svc.h"
#include "spcmptcp.h"

// Initialization count of the library and the lock around it.
uint32_t u32InitializeCount = 0;
OSCommonCriticalSection refCountLock;

// Only the transport probe is available in this version; the other operations
// stay empty until the legacy transports are in.
static const libqelInterface g_libqelInterface = {
    LIBQEL_INTERFACE_VERSION,
    0,
    sizeof(libqelInterface),
    nullptr, // libqelInit
    nullptr, // libqelUninit
    nullptr, // spcmpObjectName
    nullptr, // spcmpObjectIdGet
    nullptr, // spcmpObjectIdSet
    nullptr, // tirnSetTimeOnQel
    nullptr, // tirnSetHostnameOnQel
    nullptr, // tirnSetOsNameOnQel
    nullptr, // tirnSetOsTypeOnQel
    nullptr, // tirnGetInBandIpAddress
    nullptr, // tirnGetOsTime
    nullptr, // tirnGetOsHostname
    nullptr, // tirnGetOsName
    nullptr, // tirnGetOsType
    nullptr, // tirnGetFile
    nullptr, // tirnPutFile
    nullptr, // tirnFwUpdate
    nullptr, // tirnGetQelStatus
    nullptr, // tirnSetTransportSessionInfo
    nullptr, // tirnGetErrorMessage
    spcmpTcpGetSupportedTransport,
    nullptr, // libqelEnableTracelogDebugMessages
    nullptr, // libqelSetOutputEnable
};

const libqelInterface *libqelGetInterface(int32_t signature) {
    if (static_cast<uint32_t>(signature) != LIBQEL_USER_SIGNATURE) {
        OSC_TRACE_ERROR(OSC_COMPONENT_LIBQEL, OSC_TAG_LIBQEL, "Invalid Libqel user signature");
        return nullptr;
    }
    return &g_libqelInterface;
}
