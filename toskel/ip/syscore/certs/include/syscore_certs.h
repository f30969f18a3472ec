/*
 * Settings accessors of the controller's certificates, keys and keytab, its
 * certificate signing request (subject, generation, download), the indexed
 * CSR data and key-management profiles kept by the firmware's command
 * service, and the SSH login keys of its users.
 *
 * The private key and the keytab are secrets: their contents are never
 * traced, and their records are wiped once sent.
 */
#ifndef SYSCORE_CERTS_H
#define SYSCORE_CERTS_H

#include <cstddef>
#include <cstdint>

#include "fwcore.h"

/* Largest file an upload sends: one extended-configuration write carries a
 * 5-byte header and the data behind a u16 total length. */
constexpr uint32_t CERT_UPLOAD_MAX = 65530;
/* Smallest view buffer. */
constexpr uint32_t CERT_VIEW_BUFFER_MIN = 65535;

/* Reads a regular file of at most `limit` bytes whole into dest (which has
 * limit + 1 bytes): 0 with *read; 16 it cannot be examined or is not a
 * regular file; tooBig it is longer; 17 it cannot be opened; 18 nothing read.
 * Its contents are never traced. */
SyscoreStatus CertReadFile(const char *path, void *dest, size_t limit, SyscoreStatus tooBig, size_t *read);

/* Certificates (type 1 server or user, 2 CA or user CA), key and keytab.
 * 0; 2 bad argument; 11 controller; 12 memory; 16 the file cannot be examined,
 * is not a regular file or is longer than CERT_UPLOAD_MAX; 17 open; 18 read. */
SyscoreStatus CertUpload(uint8_t type, const char *path);
SyscoreStatus UserCertUpload(uint8_t type, const char *path, uint8_t index);
SyscoreStatus KeyUpload(uint8_t type, const char *path);
SyscoreStatus KrbKeytabUpload(const char *path);
/* Writes the certificate through the safe-write routine: 0; 2; 11; 12; 17 the
 * file cannot be made; 19 a write or close failed. */
SyscoreStatus CertDownload(uint8_t type, const char *path);
/* The controller's text view: 0; 2; 10; 12; 11; 27 no such certificate. */
SyscoreStatus CertView(char *buffer, uint32_t length, uint8_t type);
SyscoreStatus UserCertView(char *buffer, uint32_t length, uint8_t type, uint8_t index);

/* The certificate subject (type 1 server, 2 CA), answered from the sample
 * cells without a controller request: 0; 2 for a missing buffer, another
 * type, or a length below the cell's text length + 1.  The key-size getter
 * writes nothing; the others copy the sample text. */
SyscoreStatus CertGetKeySize(uint8_t type, char *buffer, uint16_t length);
SyscoreStatus CertGetCommonName(uint8_t type, char *buffer, uint16_t length);
SyscoreStatus CertGetOrgName(uint8_t type, char *buffer, uint16_t length);
SyscoreStatus CertGetOrgUnit(uint8_t type, char *buffer, uint16_t length);
SyscoreStatus CertGetLocality(uint8_t type, char *buffer, uint16_t length);
SyscoreStatus CertGetStateName(uint8_t type, char *buffer, uint16_t length);
SyscoreStatus CertGetCountryCode(uint8_t type, char *buffer, uint16_t length);
SyscoreStatus CertGetEmailAddress(uint8_t type, char *buffer, uint16_t length);

/* The CSR subject (token 9). */
SyscoreStatus CsrGetKeySize(char *buffer, uint16_t length);
SyscoreStatus CsrSetKeySize(const char *value);
SyscoreStatus CsrGetCommonName(char *buffer, uint16_t length);
SyscoreStatus CsrSetCommonName(const char *value);
SyscoreStatus CsrGetOrgName(char *buffer, uint16_t length);
SyscoreStatus CsrSetOrgName(const char *value);
SyscoreStatus CsrGetOrgUnit(char *buffer, uint16_t length);
SyscoreStatus CsrSetOrgUnit(const char *value);
SyscoreStatus CsrGetLocality(char *buffer, uint16_t length);
SyscoreStatus CsrSetLocality(const char *value);
SyscoreStatus CsrGetStateName(char *buffer, uint16_t length);
SyscoreStatus CsrSetStateName(const char *value);
SyscoreStatus CsrGetCountryCode(char *buffer, uint16_t length);
SyscoreStatus CsrSetCountryCode(const char *value);
SyscoreStatus CsrGetEmailAddress(char *buffer, uint16_t length);
SyscoreStatus CsrSetEmailAddress(const char *value);

/* CSR generation. */
SyscoreStatus CsrGenerate(void);
SyscoreStatus CsrGetGenStatus(int32_t *code);
/* The sentence of a status code. */
const char *CsrStatusSentence(int32_t code);
SyscoreStatus CsrGetGenStatusMessage(char *buffer, uint32_t length);
SyscoreStatus CsrDownload(char *buffer, uint32_t *length);

/* Indexed CSR data (group cfgQelSecurityData, index 1 or 2). */
SyscoreStatus CsrDataGetIndex(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataGetKeySize(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetKeySize(uint32_t index, const char *value);
SyscoreStatus CsrDataGetCommonName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetCommonName(uint32_t index, const char *value);
SyscoreStatus CsrDataGetOrgName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetOrgName(uint32_t index, const char *value);
SyscoreStatus CsrDataGetOrgUnit(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetOrgUnit(uint32_t index, const char *value);
SyscoreStatus CsrDataGetLocality(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetLocality(uint32_t index, const char *value);
SyscoreStatus CsrDataGetStateName(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetStateName(uint32_t index, const char *value);
SyscoreStatus CsrDataGetCountryCode(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetCountryCode(uint32_t index, const char *value);
SyscoreStatus CsrDataGetEmailAddress(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus CsrDataSetEmailAddress(uint32_t index, const char *value);

/* Key-management profiles (group cfgKMSProfile, index 1 or 2). */
SyscoreStatus KMSProfileGetIndex(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus KMSProfileGetIPAddress(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus KMSProfileSetIPAddress(uint32_t index, const char *value);
SyscoreStatus KMSProfileGetPortNumber(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus KMSProfileSetPortNumber(uint32_t index, const char *value);
SyscoreStatus KMSProfileGetTimeout(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus KMSProfileSetTimeout(uint32_t index, const char *value);
SyscoreStatus KMSProfileGetDevGroup(uint32_t index, char *buffer, uint16_t length);
SyscoreStatus KMSProfileSetDevGroup(uint32_t index, const char *value);

/* SSH login keys: users 2-16, keys 1-4; *extStatus receives the controller's
 * answer code (0 when it gave none or no request was made).  0; 2; 9 a text
 * or file of more than 1024 characters; 10; 11; 12; 16; 17; 18. */
SyscoreStatus PKSSHKeyDelete(uint8_t userIndex, uint8_t keyIndex, int32_t *extStatus);
SyscoreStatus PKSSHKeyView(char *buffer, uint16_t length, uint8_t userIndex, uint8_t keyIndex, int32_t *extStatus);
SyscoreStatus PKSSHKeyTextUpload(uint8_t userIndex, uint8_t keyIndex, const char *text, int32_t *extStatus);
SyscoreStatus PKSSHKeyFileUpload(uint8_t userIndex, uint8_t keyIndex, const char *path, int32_t *extStatus);

#endif /* SYSCORE_CERTS_H */
