/*
 * Transport library interface of the legacy controller engine: the session
 * record, the interface object with its 23 operation slots, and the library
 * status codes.
 *
 * This version fills only the transport probe (slot 21); the other slots are
 * NULL until the legacy transports are in.
 */
#ifndef LIBQEL_H
#define LIBQEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Caller signature shared by the library and the engine's front end. */
#define LIBQEL_USER_SIGNATURE 0x4C51454Cu

#define LIBQEL_INTERFACE_VERSION 4u

/* Library status codes */
#define LIBQEL_STATUS_SUCCESS 0
#define LIBQEL_STATUS_UNKNOWN_FAILURE 512
#define LIBQEL_STATUS_INVALID_PARAMETER 514
#define LIBQEL_STATUS_CONNECT_FAILED 520
#define LIBQEL_STATUS_READ_FAILED 521
#define LIBQEL_STATUS_WRITE_FAILED 522

/* Transport types of the session record and of the probe */
#define TIRN_TRANSPORT_TYPE_NONE 1u
#define TIRN_TRANSPORT_TYPE_SPCMP_TCP 3u /* framed requests over TCP */
#define TIRN_TRANSPORT_TYPE_XML 4u       /* XML over HTTPS */

#define TIRN_HOST_SIZE 22
#define TIRN_USER_SIZE 256
#define TIRN_PASSWORD_SIZE 256

/* Session record that the front end fills and the chosen transport copies. */
typedef struct _TIRN_TRANSPORT_INFO {
    uint32_t u32SessionKind;   /* 3 */
    uint32_t u32TransportType; /* 3 framed over TCP, 4 XML; else no session information */
    uint32_t u32SessionType;   /* 3 or 4: framed requests go to port 5869, else 5860 */
    char host[TIRN_HOST_SIZE]; /* controller address, at most 21 characters */
    char user[TIRN_USER_SIZE]; /* user name */
    char password[TIRN_PASSWORD_SIZE];
    int32_t i32Port;             /* HTTPS port of the XML transport; -1 means 443 */
    uint32_t u32CertificateFlag; /* 1 with -S */
} TIRN_TRANSPORT_INFO, *PTIRN_TRANSPORT_INFO;

/* Operation slots, in table order */
typedef int32_t (*libqelInitFn)(void);
typedef void (*libqelUninitFn)(void);
typedef int32_t (*spcmpObjectNameFn)(int32_t objectType, const char *command, char *reply, int32_t replyLength,
                                     int32_t *controllerStatus);
typedef int32_t (*spcmpObjectIdGetFn)(int32_t objectType, int32_t group, int32_t object, int32_t index, char *value,
                                      int32_t valueLength, int32_t *controllerStatus);
typedef int32_t (*spcmpObjectIdSetFn)(int32_t objectType, int32_t group, int32_t object, int32_t index,
                                      const char *value, int32_t *controllerStatus);
typedef int32_t (*tirnSetTimeOnQelFn)(int32_t objectType, uint32_t time, int32_t offset);
typedef int32_t (*tirnSetHostnameOnQelFn)(int32_t objectType, const char *hostName);
typedef int32_t (*tirnSetOsNameOnQelFn)(int32_t objectType, const char *osName);
typedef int32_t (*tirnSetOsTypeOnQelFn)(int32_t objectType, int32_t osType);
typedef int32_t (*tirnGetInBandIpAddressFn)(uint32_t objectType, char *address32);
typedef int32_t (*tirnGetOsTimeFn)(uint32_t *time, int32_t *offset);
typedef int32_t (*tirnGetOsHostnameFn)(char *hostName);
typedef int32_t (*tirnGetOsNameFn)(char *osName);
typedef int32_t (*tirnGetOsTypeFn)(int32_t *osType);
typedef int32_t (*tirnGetFileFn)(int32_t objectType, const char *localPath, const char *controllerFile);
typedef int32_t (*tirnPutFileFn)(int32_t objectType, const char *localPath, const char *controllerFile);
typedef int32_t (*tirnFwUpdateFn)(uint32_t value, const char *text1, const char *text2, const char *text3);
typedef int32_t (*tirnGetQelStatusFn)(void);
typedef int32_t (*tirnSetTransportSessionInfoFn)(const TIRN_TRANSPORT_INFO *sessionInfo);
typedef int32_t (*tirnGetErrorMessageFn)(int32_t code, char *buffer, uint32_t bufferLength);
typedef int32_t (*spcmpTcpGetSupportedTransportFn)(const char *host, uint32_t *transportType);
typedef int32_t (*libqelEnableTracelogDebugMessagesFn)(int32_t enable);
typedef int32_t (*libqelSetOutputEnableFn)(int32_t enable);

typedef struct libqelInterface {
    uint32_t version;  /* 4 */
    uint32_t reserved; /* 0 */
    uint32_t size;     /* sizeof(libqelInterface) */
    libqelInitFn libqelInit;
    libqelUninitFn libqelUninit;
    spcmpObjectNameFn spcmpObjectName;
    spcmpObjectIdGetFn spcmpObjectIdGet;
    spcmpObjectIdSetFn spcmpObjectIdSet;
    tirnSetTimeOnQelFn tirnSetTimeOnQel;
    tirnSetHostnameOnQelFn tirnSetHostnameOnQel;
    tirnSetOsNameOnQelFn tirnSetOsNameOnQel;
    tirnSetOsTypeOnQelFn tirnSetOsTypeOnQel;
    tirnGetInBandIpAddressFn tirnGetInBandIpAddress;
    tirnGetOsTimeFn tirnGetOsTime;
    tirnGetOsHostnameFn tirnGetOsHostname;
    tirnGetOsNameFn tirnGetOsName;
    tirnGetOsTypeFn tirnGetOsType;
    tirnGetFileFn tirnGetFile;
    tirnPutFileFn tirnPutFile;
    tirnFwUpdateFn tirnFwUpdate;
    tirnGetQelStatusFn tirnGetQelStatus;
    tirnSetTransportSessionInfoFn tirnSetTransportSessionInfo;
    tirnGetErrorMessageFn tirnGetErrorMessage;
    spcmpTcpGetSupportedTransportFn spcmpTcpGetSupportedTransport;
    libqelEnableTracelogDebugMessagesFn libqelEnableTracelogDebugMessages;
    libqelSetOutputEnableFn libqelSetOutputEnable;
} libqelInterface;

/* The interface object when the signature is the library's, else NULL (with
 * the ERROR trace "Invalid Libqel user signature"). */
const libqelInterface *libqelGetInterface(int32_t signature);

#ifdef __cplusplus
}
#endif

#endif
