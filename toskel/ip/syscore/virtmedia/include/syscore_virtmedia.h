/*
 * Settings accessors of virtual media (attach mode, sessions, ports, image,
 * boot-once, floppy emulation, the key kept on the SD card, the embedded
 * configurator drive), of its remote file share, and the operations that the
 * virtual-media provider invokes as methods.  Forms and status codes as in
 * fwcore.h; 26 is the key setter's "card absent or write-protected".
 */
#ifndef SYSCORE_VIRTMEDIA_H
#define SYSCORE_VIRTMEDIA_H

#include <cstdint>

#include "fwcore.h"

SyscoreStatus VirtMedAttached(char *buffer, uint16_t length);
SyscoreStatus VirtMedAttach(const char *value);
SyscoreStatus VirtMedGetMaxConnections(char *buffer, uint16_t length);
SyscoreStatus VirtMedSetMaxConnections(const char *value);
SyscoreStatus VirtMedGetActiveConnections(char *buffer, uint16_t length);
SyscoreStatus VirtMedGetPortNumber(char *buffer, uint16_t length);
SyscoreStatus VirtMedSetPortNumber(const char *value);
SyscoreStatus VirtMediaGetSslPortNumber(char *buffer, uint16_t length);
SyscoreStatus VirtMediaSetSslPortNumber(const char *value);
SyscoreStatus VirtMedEncryptionEnabled(char *buffer, uint16_t length);
SyscoreStatus VirtMedEncryptionEnable(const char *value);
SyscoreStatus VirtMedKeyEnabled(char *buffer, uint16_t length);
SyscoreStatus VirtMedKeyEnable(const char *value);
SyscoreStatus VirtMedGetImagePath(char *buffer, uint16_t length);
SyscoreStatus VirtMedSetImagePath(const char *value);
SyscoreStatus VirtMedGetImageFileName(char *buffer, uint16_t length);
SyscoreStatus VirtMedSetImageFileName(const char *value);
SyscoreStatus VirtMedGetImageType(char *buffer, uint16_t length);
SyscoreStatus VirtMedSetImageType(const char *value);
SyscoreStatus VirtMedBootOnceEnabled(char *buffer, uint16_t length);
SyscoreStatus VirtMedBootOnceEnable(const char *value);
SyscoreStatus VirtMedFloppyEmulEnabled(char *buffer, uint16_t length);
SyscoreStatus VirtMedFloppyEmulEnable(const char *value);
SyscoreStatus VirtMedSDCardRWStatus(char *buffer, uint16_t length);
SyscoreStatus JqDriveEnabled(char *buffer, uint16_t length);
SyscoreStatus JqDriveEnable(const char *value);

/* Remote file share.  The password can be set, never read back. */
SyscoreStatus VMediaSharingGetEnable(char *buffer, uint16_t length);
SyscoreStatus VMediaSharingSetEnable(const char *value);
SyscoreStatus VMediaSharingGetUserName(char *buffer, uint16_t length);
SyscoreStatus VMediaSharingSetUserName(const char *value);
SyscoreStatus VMediaSharingSetPassword(const char *value);
SyscoreStatus VMediaSharingGetShareName(char *buffer, uint16_t length);
SyscoreStatus VMediaSharingSetShareName(const char *value);

/* Operations behind the provider's methods. */
SyscoreStatus VirtMedImageServerConnect(void);    /* nothing to do: 1 */
SyscoreStatus VirtMedImageServerDisconnect(void); /* nothing to do: 1 */
SyscoreStatus VirtMedDisconnectDevices(void);     /* 0, or 11 */
/* Initializes the SD card (enable request with the value 2); the card's
 * operation status goes to *opStatus.  0, or 11. */
SyscoreStatus VirtMedResetKey(uint32_t *opStatus);

/* The provider's lock pair: it holds nothing and always answers 0. */
SyscoreStatus VirtMedAcquireLock(void);
SyscoreStatus VirtMedReleaseLock(void);

#endif /* SYSCORE_VIRTMEDIA_H */
