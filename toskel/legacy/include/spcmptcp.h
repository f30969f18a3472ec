/*
 * Framed requests over TCP: the transport probe that tells a controller that
 * speaks framed requests (it answers the authentication-protocol request with
 * a challenge) from one that speaks XML over HTTPS (it answers with its
 * banner).
 */
#ifndef SPCMPTCP_H
#define SPCMPTCP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SPCMP_TCP_PORT 5869u
#define SPCMP_TCP_CONNECT_TIMEOUT_MS 1000u
#define SPCMP_TCP_ANSWER_TIMEOUT_MS 5000u
#define SPCMP_CHAP_BUFFER_SIZE 1024
/* The last eight bytes of the XML controller's banner. */
#define SPCMP_XML_BANNER_TAIL "TIRN4_01"
/* Shortest and longest host text the probe accepts. */
#define SPCMP_PROBE_HOST_MIN 7
#define SPCMP_PROBE_HOST_MAX 21

/*
 * Probes the host (a colon and port after it are ignored) on TCP port 5869:
 * sends the five-byte authentication-protocol request and reads the answer.
 * The type becomes 4 when the answer ends with the XML banner, else 3.
 * Returns 0, 514 (host not 7 to 21 characters or no type pointer), 520 (no
 * connection within 1,000 ms), 522 (short write) or 521 (4 bytes or fewer in
 * 5,000 ms).
 */
int32_t spcmpTcpGetSupportedTransport(const char *host, uint32_t *transportType);

/* The five-byte authentication-protocol request (asks for CHAP with MD5). */
extern const unsigned char spcmpChapAuthRequest[5];

/* Buffer of the challenge exchange, shared by the requests and the probe. */
extern unsigned char chapBuffer[SPCMP_CHAP_BUFFER_SIZE];

#ifdef __cplusplus
}
#endif

#endif
