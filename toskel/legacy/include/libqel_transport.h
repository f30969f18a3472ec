/*
 * Inside of the transport library: the operation set of one transport, the
 * library's transport choice, the error tables and the OS start-up.
 *
 * Transport numbers: 0 framed requests over the local service (start-up
 * value), 1 framed requests over TCP with files by FTP, 2 XML over HTTPS.
 * Each transport provides one LibqelTransportOps; libqelSetTransport copies
 * the chosen set into the library's slots.
 */
#ifndef LIBQEL_TRANSPORT_H
#define LIBQEL_TRANSPORT_H

#include <stdint.h>

#include "libqel.h"

#define LIBQEL_STATUS_NOT_INITIALIZED 513
#define LIBQEL_STATUS_INVALID_TRANSPORT 517
#define LIBQEL_STATUS_NO_MEMORY 519
#define LIBQEL_STATUS_INVALID_MESSAGE_ID 523
#define LIBQEL_STATUS_INVALID_MESSAGE_TYPE 524
#define LIBQEL_STATUS_BUFFER_TOO_SMALL 526
#define LIBQEL_STATUS_AUTH_FAILED 527
#define LIBQEL_STATUS_CHAP_PROTOCOL 528
#define LIBQEL_STATUS_CHAP_BUFFER 529
#define LIBQEL_STATUS_FTP_GET_FAILED 553
#define LIBQEL_STATUS_FTP_PUT_FAILED 554
#define LIBQEL_STATUS_QEL_RESETTING 569

#define LIBQEL_TRANSPORT_LOCAL_SERVICE 0u
#define LIBQEL_TRANSPORT_SPCMP_TCP 1u
#define LIBQEL_TRANSPORT_XML 2u
#define LIBQEL_TRANSPORT_COUNT 3u

/* Object type every engine request passes (the front end's g_kvoType). */
#define LIBQEL_KVO_TYPE 3

typedef int32_t (*libqelTransportInitFn)(void);
typedef int32_t (*libqelTransportUninitFn)(void);
typedef int32_t (*libqelTransportSessionFn)(const TIRN_TRANSPORT_INFO *sessionInfo);
typedef int32_t (*libqelTransportAnswerCutFn)(void);

/* The seven operations of one transport, the copy of the session record
 * into it (used by tirnSetTransportSessionInfo), and, optional, whether the
 * last failed object operation had its request go out whole and then its
 * answer cut at the deadline, or its connection lost and not made again
 * (non-zero): the object operations do not try such a request again. The
 * framed transports leave it empty. */
typedef struct LibqelTransportOps {
    libqelTransportInitFn init;
    libqelTransportUninitFn uninit;
    spcmpObjectNameFn objectName;
    spcmpObjectIdGetFn objectIdGet;
    spcmpObjectIdSetFn objectIdSet;
    tirnGetFileFn getFile;
    tirnPutFileFn putFile;
    libqelTransportSessionFn setSessionInfo;
    libqelTransportAnswerCutFn answerCut;
} LibqelTransportOps;

/* The transport sets, by number. */
extern const LibqelTransportOps spcmpLocalTransportOps; /* 0 */
extern const LibqelTransportOps spcmpTcpTransportOps;   /* 1 */
extern const LibqelTransportOps xmlTcpTransportOps;     /* 2 */

/* Fills the slots with transport n's set and makes n current; 0, or 517
 * with the slots unchanged for an unknown number. */
int32_t libqelSetTransport(uint32_t n);

typedef struct LibqelErrorRow {
    int32_t code;
    const char *text;
} LibqelErrorRow;

/* A row of the controller's command-shell codes. */
typedef LibqelErrorRow CMD_SHELL_ERROR_TYPE;

/* Library codes and their texts, then the controller's command-shell codes;
 * each ends with the row {-1, NULL}. */
extern const LibqelErrorRow libqelErrorTable[];
extern const CMD_SHELL_ERROR_TYPE err_list[];

/* Text of the first err_list row with the code, else "UNTRANSLATED ERROR\n". */
const char *GetFirmwareErrorString(int32_t code);

/* Non-zero (the start value 1): the XML transport prints its progress. */
extern int32_t libqelOutputEnable;

/* OS start-up (installs the SIGPIPE handler) and shutdown; both 0. */
int32_t libqelOsInit(void);
int32_t libqelOsUninit(void);

#endif
