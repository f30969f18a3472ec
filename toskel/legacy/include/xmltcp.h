/*
 * XML over HTTPS, the transport of the controllers that answer the probe with
 * the XML banner: a form login that yields a session ID, controller command
 * texts in a small XML envelope, object reads and writes built on them, file
 * packets over "/cgi/tftp_process" and a logout, all over the one TLS socket
 * sslSocket.
 */
#ifndef XMLTCP_H
#define XMLTCP_H

#include <stdint.h>

#include "libqel.h"

namespace qellegacy {

#define XMLTCP_RESPONSE_SIZE 8192 /* response header block and body */
#define XMLTCP_ADDED_HEADERS_SIZE 1024
#define XMLTCP_COMMAND_MAX 511 /* longest command text */
#define XMLTCP_SID_SIZE 64
#define XMLTCP_FORM_SIZE 1024
#define XMLTCP_SETOID_SIZE 256
#define XMLTCP_GETOID_OUTPUT_SIZE 8192
#define XMLTCP_CONNECT_TIMEOUT_MS 3000u
#define XMLTCP_ATTEMPTS 3
#define XMLTCP_PENDING_STATE 0x140008u
#define XMLTCP_TFTP_BLOCK 2048
#define XMLTCP_TFTP_SEND_TRIES 7 /* one block: the first send and six resends */

/* Transport state, one instance per process. */
extern TIRN_TRANSPORT_INFO xmlTcpSessionInfo;
extern char szLocalSid[XMLTCP_SID_SIZE];
extern uint32_t bSidValid;
extern uint32_t bLoggedOn;

/* Transport operations (the library's transport slots). */
int32_t xmlTcpSetSessionInfo(const TIRN_TRANSPORT_INFO *record);
int32_t xmlTcpInit(void);
int32_t xmlTcpUninit(void);
int32_t xmlTcpObjectName(int32_t kvoType, const char *command, char *output, int32_t outputCapacity,
                         int32_t *commandStatus);
int32_t xmlTcpObjectIdGet(int32_t kvoType, int32_t group, int32_t object, int32_t index, char *value,
                          int32_t valueCapacity, int32_t *commandStatus);
int32_t xmlTcpObjectIdSet(int32_t kvoType, int32_t group, int32_t object, int32_t index, const char *value,
                          int32_t *commandStatus);
int32_t xmlTcpGetFile(int32_t kvoType, const char *localPath, const char *remoteName);
int32_t xmlTcpPutFile(int32_t kvoType, const char *localPath, const char *remoteName);

/* One HTTP exchange, tried up to three times; *responseLength is the
 * response capacity in and the body length out. An attempt without a
 * connection (a connect failed, or the last answer said the connection
 * closes) connects first (CSSLSocket::ConnectIfLost). An answer cut at the
 * socket's answer deadline ends the exchange with that attempt's code (562
 * for the header block, 521 for the body), and a request whose connection
 * was lost before its answer was used and could not be made again ends it
 * with 522: either way the request went out whole and is never sent again.
 * After an answer read whole that says "Connection: close" (or an HTTP/1.0
 * one without keep-alive) the connection is closed. */
int32_t xmlTcpSendMessage(int32_t kvoType, const char *method, const char *path, const char *sid, const void *body,
                          int32_t bodyLength, void *response, int32_t *responseLength);
/* 1 when the last object operation (or exchange) failed with a request
 * that must not go again, so that the library does not try it again: its
 * answer was cut at its deadline, or its connection was lost and not made
 * again; else 0. */
int32_t xmlTcpAnswerCut(void);
int32_t xmlTcpLogin(uint32_t kvoType, const char *user, const char *password, char *sid, int32_t sidCapacity);
int32_t xmlTcpLogout(uint32_t kvoType, const char *sid);

class CSSLSocket;

/* Reads the response header block from the socket into the buffer (capacity
 * bytes: the block, up to and including its blank line, and a NUL after it)
 * and parses it as xmlParseHttpHeaders does: the header length (text length
 * + 1), or 0 when the block cannot be read or parsed; the HTTP status, and
 * for status 200 the Content-Length (both 0 when nothing was read). The
 * time-out is not used: the socket bounds its own reads of the block. */
uint32_t xmlReadHttpHeaders(CSSLSocket *socket, char *buffer, uint32_t capacity, uint32_t *contentLength,
                            uint32_t timeout, uint32_t *status);
/* Parses a response header block: the HTTP status, and for status 200 the
 * Content-Length. The header length (text length + 1), or 0 when the block
 * or its Content-Length cannot be read. */
uint32_t xmlParseHttpHeaders(const char *headers, uint32_t *contentLength, uint32_t *status);

/* Text between the first openTag and the first closeTag after it: 0, or 512
 * when a tag is missing or the text does not fit outCapacity with its NUL. */
int32_t xmlTcpExtractXmlData(const char *text, char *out, int32_t outCapacity, const char *openTag,
                             const char *closeTag);
/* Escapes " & ' < > as entities; 0, or 1 when the output ran out of room
 * (fewer than 7 free bytes before a character) or the arguments are bad. */
int32_t xmlTcpConvertSpecialCharacters(const char *text, char *out, int32_t outCapacity);
/* Decodes the five entities; any other '&' stays. out must hold text. */
void xmlTcpCleanupSpecialCharacters(const char *text, char *out);
/* Doubles every '%' of the login form; 0, or 1 when out was full first. */
int32_t xmlTcpConvertEncodedCharacters(const char *text, char *out, int32_t outCapacity);
/* The value of a getoid output: after its seventh blank, up to the first
 * CR LF. 0; 525 with fewer than seven blanks; 526 when it does not fit. */
int32_t xmlTcpGetoidValue(const char *output, char *value, int32_t valueCapacity);

/* The file packets: read/write request, data, acknowledgement. Each returns
 * the packet length, checksum included. */
int32_t xmlTftpRequest(unsigned char *packet, int32_t capacity, uint16_t opcode, const char *name);
int32_t xmlTftpData(unsigned char *packet, uint16_t block, const unsigned char *data, int32_t length);
int32_t xmlTftpAck(unsigned char *packet, uint16_t block);
/* Reads a response packet: its opcode and second word, and whether its
 * checksum holds (all bytes add up to 0). False when under 4 bytes. */
bool xmlTftpParse(const unsigned char *packet, int32_t length, uint16_t *opcode, uint16_t *number, bool *checksumOk);

} // namespace qellegacy

#endif
