/*
 * Host side of the legacy transport library: the OS start-up, the four host
 * facts, the thin local-file functions and the FTP client that moves files
 * to and from a controller reached by framed requests over TCP.
 */
#ifndef TIRN_OS_H
#define TIRN_OS_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Host facts: 0, or 512 (-1 for the host name) with the buffer unchanged. */
int32_t tirnGetOsTime(uint32_t *utcSeconds, int32_t *offsetSeconds);
int32_t tirnGetOsHostname(char *hostName);
int32_t tirnGetOsName(char *osName);
int32_t tirnGetOsType(int32_t *osType);

/* 1 when the kernel's machine name is exactly "x86_64", else 0. */
int32_t tirnOsIs64Bit(const char *machine);
/* The OS name from the first release file that opens (tests pass their own). */
int32_t tirnOsNameFromFiles(const char *const *paths, char *osName);

FILE *tirnOsOpenFile(const char *path, const char *mode);
size_t tirnOsReadFile(FILE *stream, void *buffer, size_t length);
size_t tirnOsWriteFile(FILE *stream, const void *data, size_t length);
int tirnOsCloseFile(FILE *stream);

/* A TCP port of the legacy roads: the number in the environment variable
 * when it is 1 to 65535, else (unset, empty or anything else) the default. */
uint32_t tirnOsPortSetting(const char *variable, uint32_t defaultPort);

/* FTP send and fetch: 0, or 554 (send) and 553 (fetch). The FTP server, its
 * user and password come from the controller's configuration objects; host,
 * user and password of the session are not used. */
int32_t tirnOsTcpPutFile(int32_t kvoType, const char *host, const char *user, const char *password,
                         const char *localPath, const char *remoteName);
int32_t tirnOsTcpGetFile(int32_t kvoType, const char *host, const char *user, const char *password,
                         const char *localPath, const char *remoteName);

/* Pieces of the FTP client. */
int sockReadln(int sock, char *buffer, int capacity);
int sockGetReply(int sock);
void ftpPortText(uint32_t address, uint16_t port, char *text, size_t size);
int ftpPreliminaryOk(int code);
int ftpServerAddress(char *address, size_t size);

#ifdef __cplusplus
}
#endif

#endif
