/*
 * Entry points of the controller firmware vendor's IPMI library (libipmi.so.1),
 * as the flasher links them.  This header is the one contract between the
 * flasher and the stand-in library under platform/ipmi; names and argument
 * order are fixed, the C types are ours.
 *
 * Every call returns a 16-bit status, 0 on success.  For the IPMICMD_* calls
 * the first byte of the response is the IPMI completion code (0 = success).
 * Records cross this interface as byte areas of the sizes below, little-endian:
 *
 *  Flash parameters (48 bytes): u32 flash start @0, flash size @4, used flash
 *  start @8, used flash size @12, environment start @16, environment size @20,
 *  erase block size @24; u8 current major @28, current minor @29; char[16]
 *  current image name @30; u8 retain configuration @46, update boot loader @47.
 *
 *  Block record (32,777 bytes): u32 file offset @0, 32,768 data bytes @4,
 *  u32 CRC-32 of the data bytes used @32,772, u8 last block of an erase block
 *  @32,776.  The call may rewrite the offset field.
 *
 *  Firmware update status (95 bytes): completion code @0, text[60] @1,
 *  text[30] @61, u32 state @91 (2 = update complete).
 *
 *  Session: a 32-byte area owned by the caller, filled by the library.
 */
#ifndef LIBIPMI_H
#define LIBIPMI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LIBIPMI_SESSION_SIZE 32u
#define LIBIPMI_FLASH_PARAMS_SIZE 48u
#define LIBIPMI_INIT_FLASH_RESPONSE_SIZE (1u + LIBIPMI_FLASH_PARAMS_SIZE)
#define LIBIPMI_BLOCK_DATA_SIZE 32768u
#define LIBIPMI_BLOCK_RECORD_SIZE 32777u
#define LIBIPMI_BLOCK_OFFSET_AT 0u
#define LIBIPMI_BLOCK_DATA_AT 4u
#define LIBIPMI_BLOCK_CRC_AT 32772u
#define LIBIPMI_BLOCK_LAST_AT 32776u
#define LIBIPMI_FW_STATUS_SIZE 95u
#define LIBIPMI_FW_STATE_COMPLETE 2u

uint16_t LIBIPMI_Create_IPMI20_Session(uint8_t *session, const char *host, int port, const char *user,
                                       const char *password, int authType, int integrity, int confidentiality,
                                       uint8_t *privilege, int retries, int rsAddr, int slaveAddr, uint8_t *key,
                                       int keyLength, int timeoutMs);
uint16_t LIBIPMI_CloseSession(uint8_t *session);

uint16_t IPMICMD_ZylInitFlash(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int timeoutMs);
uint16_t LIBIPMI_HL_ZylUpgradeBlock(uint8_t *session, uint8_t *blockRecord, int timeoutMs);
uint16_t IPMICMD_ZylExitFlash(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int timeoutMs);
uint16_t IPMICMD_ZylStartFirmwareUpdate(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int timeoutMs);
uint16_t IPMICMD_ZylGetFirmwareUpdateStatus(uint8_t *session, const uint8_t *flashParams, uint8_t *status,
                                            int timeoutMs);
uint16_t IPMICMD_ZylResetCard(uint8_t *session, const uint8_t *flashParams, uint8_t *response, int timeoutMs);

#ifdef __cplusplus
}
#endif

#endif
