/*
 * Framed requests over TCP: the transport probe that tells a controller that
 * speaks framed requests (it answers the authentication-protocol request with
 * a challenge) from one that speaks XML over HTTPS (it answers with its
 * banner).
 */
#ifndef SPCMPTCP_H
#define SPCMPTCP_H

#include <stdint.h>

#include "libqel.h"

class CSocket;

#ifdef __cplusplus
extern "C" {
#endif

#define SPCMP_TCP_PORT 5869u
/* Port of the framed requests for session types other than 3 and 4. */
#define SPCMP_TCP_OTHER_PORT 5860u
/* Environment settings that move the two ports (1 to 65535; anything else is
 * ignored), for tests: the first for the probe and session types 3 and 4. */
#define SPCMP_TCP_PORT_VARIABLE "TOSKEL_LEGACY_PORT"
#define SPCMP_TCP_OTHER_PORT_VARIABLE "TOSKEL_LEGACY_OTHER_PORT"
#define SPCMP_TCP_LOGIN_TIMEOUT_MS 10000u
/* Message types of the request frames; the reply carries the type + 1. */
#define SPCMP_MSG_OBJECT 3
#define SPCMP_MSG_COMMAND 5
/* Header bytes of a request frame and of a reply frame, and the checksum. */
#define SPCMP_REQUEST_OVERHEAD 5
#define SPCMP_REPLY_HEADER 8
#define SPCMP_REPLY_OVERHEAD 9
#define SPCMP_TCP_CONNECT_TIMEOUT_MS 1000u
#define SPCMP_TCP_ANSWER_TIMEOUT_MS 5000u
#define SPCMP_CHAP_BUFFER_SIZE 1024
/* The last eight bytes of the XML controller's banner. */
#define SPCMP_XML_BANNER_TAIL "TIRN4_01"
/* Shortest and longest host text the probe accepts. */
#define SPCMP_PROBE_HOST_MIN 7
#define SPCMP_PROBE_HOST_MAX 21

/*
 * Probes the host (a colon and port after it are ignored) on TCP port 5869
 * (or TOSKEL_LEGACY_PORT):
 * sends the five-byte authentication-protocol request and reads the answer.
 * The type becomes 4 when the answer ends with the XML banner, else 3.
 * Returns 0, 514 (host not 7 to 21 characters or no type pointer), 520 (no
 * connection within 1,000 ms), 522 (short write) or 521 (4 bytes or fewer in
 * 5,000 ms).
 */
int32_t spcmpTcpGetSupportedTransport(const char *host, uint32_t *transportType);

/*
 * One framed request on a fresh connection with its challenge login: sends
 * the payload as a frame of the message type and reads the reply. The reply
 * data (when a reply buffer is given) are copied terminated; the controller
 * status goes through the status pointer. Library status.
 */
int32_t spcmpTcpSendMessage(int32_t messageType, const unsigned char *payload, int32_t payloadLength, char *reply,
                            int32_t replyLength, int32_t *controllerStatus);

/* The reply read: at least the 9 bytes of header, status and checksum, and
 * whole frames when the length field is usable (9 to the capacity), within
 * one deadline; the bytes read (fewer than 9 when the deadline passed or the
 * peer closed first), 0 or less for none. */
int spcmpTcpReadReply(CSocket *socket, unsigned char *buffer, int capacity, uint32_t timeoutMs);

/* The challenge login on a connected socket: 0, 514, 521, 522, 527, 528, 529. */
int32_t spcmpTcpAuthenticate(CSocket *socket, const char *user, const char *password);

/* Builds a request frame of the type, the message id and the payload into
 * frame (payload length + 5 bytes). */
void spcmpTcpBuildFrame(int32_t messageType, uint8_t messageId, const unsigned char *payload, int32_t payloadLength,
                        unsigned char *frame);

/* The CHAP response value: MD5 over the identifier, the password's MD5 and
 * the challenge value. */
void spcmpTcpChapResponse(uint8_t identifier, const char *password, const unsigned char *challenge,
                          uint32_t challengeLength, unsigned char response[16]);

/* Transport operations of the library's transport 1. */
int32_t spcmpTcpInit(void);
int32_t spcmpTcpUninit(void);
int32_t spcmpTcpObjectName(int32_t objectType, const char *command, char *reply, int32_t replyLength,
                           int32_t *controllerStatus);
int32_t spcmpTcpObjectIdGet(int32_t objectType, int32_t group, int32_t object, int32_t index, char *value,
                            int32_t valueLength, int32_t *controllerStatus);
int32_t spcmpTcpObjectIdSet(int32_t objectType, int32_t group, int32_t object, int32_t index, const char *value,
                            int32_t *controllerStatus);
int32_t spcmpTcpGetFile(int32_t objectType, const char *localPath, const char *controllerFile);
int32_t spcmpTcpPutFile(int32_t objectType, const char *localPath, const char *controllerFile);
int32_t spcmpTcpSetSessionInfo(const TIRN_TRANSPORT_INFO *sessionInfo);

/* Message id of the next request (library state, runs on modulo 256). */
extern uint8_t spcmpTcpMessageId;

/* The five-byte authentication-protocol request (asks for CHAP with MD5). */
extern const unsigned char spcmpChapAuthRequest[5];

/* Buffer of the challenge exchange, shared by the requests and the probe. */
extern unsigned char chapBuffer[SPCMP_CHAP_BUFFER_SIZE];

#ifdef __cplusplus
}
#endif

#endif
