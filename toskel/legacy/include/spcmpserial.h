/*
 * Framed requests over the host's local controller service (transport 0 of
 * the library): the frames of the TCP transport, with no login, through a
 * QelClientConnection per request; files as TFTP packets (little-endian
 * fields, 2048-byte blocks) inside frames of type 7.
 */
#ifndef SPCMPSERIAL_H
#define SPCMPSERIAL_H

#include <stdint.h>

#include "libqel.h"

class QelClientConnection;

#define SPCMP_MSG_TFTP 7
#define SPCMP_FLAG_GETEVENTS 0x08u
#define SPCMP_SERIAL_CONNECT_TIMEOUT_MS 1000
#define SPCMP_SERIAL_READ_TIMEOUT_MS 5000u
#define SPCMP_SERIAL_EVENTS_TIMEOUT_MS 60000u
#define SPCMP_SERIAL_REPLY_MIN 10
#define SPCMP_SERIAL_RECEIVE_EXTRA 9 /* reply header and checksum beside the caller's length */
#define SPCMP_SERIAL_SETOID_SIZE 512
#define SPCMP_SERIAL_SETOID_REPLY 1024
#define SPCMP_SERIAL_INDEX_MAX 16
#define TFTP_SERIAL_BLOCK 2048
#define TFTP_SERIAL_PACKET_MAX 2052
#define TFTP_SERIAL_FRAME_MAX 2057
#define TFTP_SERIAL_BUFFER_SIZE 4104
#define TFTP_SERIAL_READ_TIMEOUT_MS 6000u
#define TFTP_SERIAL_RETRIES 6
#define TFTP_SERIAL_RESEND_WAIT_MS 300u
#define TFTP_SERIAL_QUEUE_SIZE 10
#define TFTP_SERIAL_DISCARD_SIZE 4096

/* One request over the local service: 0 or a library code; the reply data
 * (n-9 bytes from offset 8) go to reply, the status byte to *status. */
int32_t spcmpSerialSendMessage(int32_t type, const unsigned char *payload, int32_t payloadLength, char *reply,
                               int32_t replyLength, int32_t *status);

/* One TFTP exchange in a type-7 frame, tried retries + 1 times; *replyLength
 * is the reply capacity in and the packet length out. */
int32_t tftpSpcmpSerialTransaction(QelClientConnection *connection, const unsigned char *packet, int32_t length,
                                   unsigned char *reply, int32_t *replyLength, uint8_t messageId, int32_t retries);

/* The TFTP packets of this variant (no checksum of their own); each returns
 * the packet length. */
int32_t tftpSerialRequest(unsigned char *packet, int32_t capacity, uint16_t opcode, const char *name);
int32_t tftpSerialData(unsigned char *packet, uint16_t block, const unsigned char *data, int32_t length);
int32_t tftpSerialAck(unsigned char *packet, uint16_t block);

/* Transport operations of the library's transport 0. */
int32_t spcmpSerialInit(void);
int32_t spcmpSerialUninit(void);
int32_t spcmpSerialObjectName(int32_t type, const char *command, char *reply, int32_t replyLength, int32_t *status);
int32_t spcmpSerialObjectIdGet(int32_t type, int32_t group, int32_t object, int32_t index, char *buffer, int32_t length,
                               int32_t *status);
int32_t spcmpSerialObjectIdSet(int32_t type, int32_t group, int32_t object, int32_t index, const char *value,
                               int32_t *status);
int32_t tirnSpcmpGetFile(int32_t type, const char *localPath, const char *controllerFile);
int32_t tirnSpcmpPutFile(int32_t type, const char *localPath, const char *controllerFile);

/* Library state: the three message-id counters and the read time-out. */
extern uint8_t spcmpSerialMessageId;
extern uint8_t tftpSerialGetId;
extern uint8_t tftpSerialPutId;
extern uint32_t spcmpSerialTimeout;

#endif
