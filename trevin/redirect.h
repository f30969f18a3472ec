// USB-over-IP redirection of one medium: connection, authentication with the session token, request loop.
#pragma once

#include "IUSBPacket.h"
#include "sslsocket.h"

#include <atomic>
#include <pthread.h>

class CFloppyReader;
class CCDROMReader;

// Flags shared by the main thread, the redirection threads and the eject watcher.
extern std::atomic<int> floppykiller, cdromkiller;
extern std::atomic<int> floppyimage, cdromimage;
extern std::atomic<int> m_HandleEjectCmd;
// Set while a redirection thread of the medium runs (its objects must then stay alive).
extern std::atomic<int> floppythreadrunning, cdromthreadrunning;

extern CFloppyReader *gFloppyReader;
extern CCDROMReader *gCDROMReader;

struct RedirThreadParams {
    std::atomic<int> *connection;
    char path[1024];
    int reserved1;
    int reserved2;
    CSslSocket *sslSocket;
    int tls;
    char token[17];
};

class MediaRedirect {
public:
    MediaRedirect(int tls, const char *path, const char *address, const char *token, int port, int imageFlag);
    virtual ~MediaRedirect();
    virtual int StartRedirection() = 0;
    virtual int StopRedirection() = 0;

protected:
    int Connect();
    void ShutConnection();
    void FillThreadRecord();

    const char *m_path;
    int m_tls;
    std::atomic<int> m_connection{0};
    const char *m_address;
    int m_port;
    CSslSocket m_sslSocket;
    const char *m_token;
    int m_reserved = 0;
    int m_imageFlag;
    RedirThreadParams m_params;
    pthread_t m_thread{};
};

class FDRedirect : public MediaRedirect {
public:
    using MediaRedirect::MediaRedirect;
    int StartRedirection() override;
    int StopRedirection() override;
};

class CDRedirect : public MediaRedirect {
public:
    using MediaRedirect::MediaRedirect;
    int StartRedirection() override;
    int StopRedirection() override;
};

void *CDRedir(void *params);
void *FloppyRedir(void *params);

int SendIusbAuthPacket(int connection, const char *token, int tls, CSslSocket *sock);
int ReceiveIusbPacket(int connection, int tls, uint8_t *buffer, CSslSocket *sock);
void CDProcessiUsbRequests(int connection, int tls, CSslSocket *sock);
void FloppyProcessiUsbRequests(int connection, int tls, CSslSocket *sock);

// Sends every byte (repeating partial sends); the bytes sent, or -1.
long SendAll(int connection, int tls, CSslSocket *sock, const uint8_t *buf, size_t len);
// Response header: request header with direction 0x80, length n + 29 and a fresh checksum.
void BuildResponseHeader(const uint8_t *req, uint8_t *res, uint32_t dataLen);
