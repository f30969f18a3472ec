#include "redirect.h"

#include "LIBCDROM/src/Common/imagereader.h"
#include "LIBCDROM/src/Linux/LinuxMediaReader.h"
#include "LIBFLOPPY/src/Common/floppyimagereader.h"
#include "LIBFLOPPY/src/Linux/LinuxFloppyReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<int> floppykiller{0}, cdromkiller{0};
std::atomic<int> floppyimage{0}, cdromimage{0};
std::atomic<int> m_HandleEjectCmd{0};
std::atomic<int> floppythreadrunning{0}, cdromthreadrunning{0};

CFloppyReader *gFloppyReader = nullptr;
CCDROMReader *gCDROMReader = nullptr;

namespace {
IUSB_SCSI_PACKET CDReqBuffer, CDResBuffer, FDReqBuffer, FDResBuffer;
IUSB_SCSI_PACKET *const CDReqPkt = &CDReqBuffer;
IUSB_SCSI_PACKET *const CDResPkt = &CDResBuffer;
IUSB_SCSI_PACKET *const FDReqPkt = &FDReqBuffer;
IUSB_SCSI_PACKET *const FDResPkt = &FDResBuffer;

// What differs between the two media.
struct Medium {
    bool floppy;
    std::atomic<int> &killer;
    std::atomic<int> &image;
    std::atomic<int> &running;
    IUSB_SCSI_PACKET *req;
    IUSB_SCSI_PACKET *res;
};
Medium g_cd{false, cdromkiller, cdromimage, cdromthreadrunning, CDReqPkt, CDResPkt};
Medium g_fd{true, floppykiller, floppyimage, floppythreadrunning, FDReqPkt, FDResPkt};

void Print2(const char *a, const char *b) {
    printf("%s %s \n", a, b);
}

long RecvSome(int connection, int tls, CSslSocket *sock, uint8_t *buf, size_t len) {
    if (tls)
        return sock->Receive(buf, len, 0);
    for (;;) {
        ssize_t n = recv(connection, buf, len, 0);
        if (n < 0 && errno == EINTR)
            continue;
        return long(n);
    }
}

bool RecvExactly(int connection, int tls, CSslSocket *sock, uint8_t *buf, size_t len) {
    size_t done = 0;
    while (done < len) {
        long n = RecvSome(connection, tls, sock, buf + done, len - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

int ExecuteOn(const Medium &m, uint32_t *dataLen) {
    if (m.floppy)
        return gFloppyReader ? gFloppyReader->ExecuteSCSICmd(m.req, m.res, dataLen) : -5;
    return gCDROMReader ? gCDROMReader->ExecuteSCSICmd(m.req, m.res, dataLen) : -5;
}

void ProcessRequests(const Medium &m, int connection, int tls, CSslSocket *sock) {
    for (;;) {
        memset(m.req->raw, ' ', IUSB_SIG_LEN);
        if (ReceiveIusbPacket(connection, tls, m.req->raw, sock) != 0)
            return;
        if (m.killer)
            return;
        uint32_t n = 0;
        ExecuteOn(m, &n);
        if (n > IUSB_DATA_AREA)
            n = IUSB_DATA_AREA;
        const uint8_t *cdb = m.req->raw + IUSB_CDB_OFF;
        if (m.image && cdb[0] == 0x1B && cdb[2] == 0 && cdb[3] == 0 && cdb[4] == 0x02 && cdb[5] == 0) {
            printf(m.floppy ? "Floppy Eject command issued. Closing the Floppy Image Redirection \n"
                            : "CD Eject command issued. Closing the CDROM Image Redirection \n");
            m_HandleEjectCmd = 1;
            m.killer = 1;
        }
        BuildResponseHeader(m.req->raw, m.res->raw, n);
        if (SendAll(connection, tls, sock, m.res->raw, size_t(n) + IUSB_DATA_OFF) < 0) {
            if (m.killer)
                return;
            if (m.floppy)
                Print2("Floppy Redirecton", " Error in sending data");
            else
                Print2("CDROM Redirecton", "Error sending data");
            return;
        }
    }
}

void PrintAuthStatus(bool floppy, uint8_t status, const uint8_t *reply) {
    switch (status) {
    case 2: {
        // The address text of the other client; the whole line is cut to 511 characters.
        size_t len = strnlen(reinterpret_cast<const char *>(reply + IUSB_AUTH_TOKEN_OFF), 511);
        std::string text =
            floppy ? "Floppy Redirection is already in use. If the client that is doing Floppy redirection has "
                     "lost connectivity to the card, it may take upto 3 minutes for the card to discard the old "
                     "connection and accept a new connection.Floppy redirection is on from client with IP  :  "
                   : "CDROM Redirection is already in use. If the client that is doing CDROM redirection has "
                     "lost connectivity to the card, it may take upto 3 minutes for the card to discard the old "
                     "connection and accept a new connection.CDROM redirection is on from client with IP  :  ";
        text += ' ';
        text.append(reinterpret_cast<const char *>(reply + IUSB_AUTH_TOKEN_OFF), len);
        if (text.size() > 511)
            text.resize(511);
        Print2(text.c_str(), "");
        break;
    }
    case 3:
        Print2("Authentication failed.", floppy ? "USB Key/Floppy Redirection" : "CDROM Redirection");
        break;
    case 4:
        Print2("Virtual Media is already in use .", "Authentication failed");
        break;
    case 6:
        Print2(" Authentication failed", "Authentication failed");
        break;
    default:
        break;
    }
}

void ReleaseReader(bool floppy) {
    if (floppy) {
        delete gFloppyReader;
        gFloppyReader = nullptr;
    } else {
        delete gCDROMReader;
        gCDROMReader = nullptr;
    }
}

void RunThread(Medium &m, RedirThreadParams *p) {
    const int connection = p->connection->load();
    const char *errName = m.floppy ? "Floppy Redirection Error" : "CDROM Redirection Error";
    bool releaseReader = !(m.floppy && p->path[0] == '\0');
    // A medium stopped before its thread ran has no plain connection left to use.
    const bool usable = p->tls || connection > 0;
    if (!usable || SendIusbAuthPacket(connection, p->token, p->tls, p->sslSocket) != 0) {
        if (m.floppy)
            Print2("Error while sending Authentication packet to the card. Aborting USB Key redirection",
                   "FDROM Redirection Error");
        else
            Print2("Error while sending Authentication packet to the card. Aborting CDROM redirection", "");
        m.killer = 1;
    } else {
        memset(m.req->raw, ' ', IUSB_SIG_LEN);
        if (ReceiveIusbPacket(connection, p->tls, m.req->raw, p->sslSocket) != 0 ||
            m.req->raw[IUSB_CDB_OFF] != IUSB_OP_AUTH_REPLY) {
            Print2(errName, "Error receiving ACK Packet");
            m.killer = 1;
        } else {
            const uint8_t status = m.req->raw[IUSB_AUTH_STATUS_OFF];
            if (status == 1 && m.floppy && p->path[0] == '\0') {
                // nothing to serve
            } else if (status == 1) {
                int rc = m.floppy ? (gFloppyReader ? gFloppyReader->OpenDevice(p->path, 0) : -5)
                                  : (gCDROMReader ? gCDROMReader->OpenDevice(p->path, 0) : -5);
                if (rc != 0) {
                    Print2(errName, rc == -10
                                        ? "Image file path too long"
                                        : (m.floppy ? "Unable to open Floppy device" : "Unable to open CDROM device"));
                    m.killer = 1;
                } else {
                    ProcessRequests(m, connection, p->tls, p->sslSocket);
                    if (m.floppy)
                        gFloppyReader->CloseDevice();
                    else
                        gCDROMReader->CloseDevice();
                }
            } else {
                PrintAuthStatus(m.floppy, status, m.req->raw);
                m.killer = 1;
            }
        }
    }
    if (releaseReader)
        ReleaseReader(m.floppy);
    if (!p->tls && connection > 0)
        close(connection); // a stop only shut it down, so that this thread never reads a reused descriptor
    fflush(stdout);
    m.running = 0;
}
} // namespace

long SendAll(int connection, int tls, CSslSocket *sock, const uint8_t *buf, size_t len) {
    size_t done = 0;
    while (done < len) {
        long n;
        if (tls) {
            n = sock->Send(buf + done, len - done, 0);
        } else {
            n = long(send(connection, buf + done, len - done, MSG_NOSIGNAL));
            if (n < 0 && errno == EINTR)
                continue;
        }
        if (n <= 0)
            return -1;
        done += size_t(n);
    }
    return long(done);
}

void BuildResponseHeader(const uint8_t *req, uint8_t *res, uint32_t dataLen) {
    memcpy(res, req, IUSB_HEADER_LEN);
    res[IUSB_DIRECTION_OFF] = IUSB_DIR_TO_CONTROLLER;
    iusb_put_le32(res + IUSB_LENGTH_OFF, dataLen + uint32_t(IUSB_DATA_OFF - IUSB_HEADER_LEN));
    res[IUSB_CHECKSUM_OFF] = 0;
    uint8_t sum = 0;
    for (size_t i = 0; i < IUSB_HEADER_LEN; ++i)
        sum = uint8_t(sum + res[i]);
    res[IUSB_CHECKSUM_OFF] = uint8_t(-sum);
}

int SendIusbAuthPacket(int connection, const char *token, int tls, CSslSocket *sock) {
    uint8_t pkt[IUSB_AUTH_PKT_LEN] = {};
    memcpy(pkt, IUSB_SIGNATURE, IUSB_SIG_LEN);
    iusb_put_le32(pkt + IUSB_LENGTH_OFF, IUSB_AUTH_PKT_LEN - IUSB_HEADER_LEN);
    pkt[IUSB_CDB_OFF] = IUSB_OP_AUTH;
    strncpy(reinterpret_cast<char *>(pkt + IUSB_AUTH_TOKEN_OFF), token, 16);
    pkt[IUSB_AUTH_TOKEN_OFF + 16] = 0;
    return SendAll(connection, tls, sock, pkt, sizeof pkt) < 0 ? -1 : 0;
}

int ReceiveIusbPacket(int connection, int tls, uint8_t *buffer, CSslSocket *sock) {
    if (!RecvExactly(connection, tls, sock, buffer, IUSB_HEADER_LEN))
        return 1;
    if (memcmp(buffer, IUSB_SIGNATURE, IUSB_SIG_LEN) != 0) {
        printf("%s %s \n", "Wrong Signature received", "");
        return 1;
    }
    const uint32_t len = iusb_get_le32(buffer + IUSB_LENGTH_OFF);
    if (len > IUSB_MAX_AFTER_HEADER)
        return 1;
    // Bytes a short packet does not carry must not keep an earlier request's values.
    if (len < IUSB_DATA_OFF - IUSB_HEADER_LEN)
        memset(buffer + IUSB_HEADER_LEN + len, 0, IUSB_DATA_OFF - IUSB_HEADER_LEN - len);
    if (len == 0)
        return 0;
    return RecvExactly(connection, tls, sock, buffer + IUSB_HEADER_LEN, len) ? 0 : 1;
}

void CDProcessiUsbRequests(int connection, int tls, CSslSocket *sock) {
    ProcessRequests(g_cd, connection, tls, sock);
}
void FloppyProcessiUsbRequests(int connection, int tls, CSslSocket *sock) {
    ProcessRequests(g_fd, connection, tls, sock);
}

void *CDRedir(void *params) {
    RunThread(g_cd, static_cast<RedirThreadParams *>(params));
    return nullptr;
}

void *FloppyRedir(void *params) {
    RunThread(g_fd, static_cast<RedirThreadParams *>(params));
    return nullptr;
}

MediaRedirect::MediaRedirect(int tls, const char *path, const char *address, const char *token, int port, int imageFlag)
    : m_path(path), m_tls(tls), m_address(address), m_port(port), m_token(token), m_imageFlag(imageFlag) {
    memset(&m_params, 0, sizeof m_params);
}

MediaRedirect::~MediaRedirect() = default;

int MediaRedirect::Connect() {
    if (m_tls) {
        int rc = SSL_InitializeClient(&m_sslSocket, m_address, uint16_t(m_port));
        m_connection = rc == 1 ? 1 : 0;
        return rc == 1 ? 0 : -1;
    }
    int fd = InitializeClient(m_address, uint16_t(m_port), 0);
    m_connection = fd > 0 ? fd : 0;
    return fd > 0 ? 0 : -1;
}

void MediaRedirect::ShutConnection() {
    int c = m_connection.exchange(0);
    if (c == 0)
        return;
    if (m_tls)
        SSL_ShutDownClient(&m_sslSocket, c);
    else
        shutdown(c, SHUT_RDWR);
}

void MediaRedirect::FillThreadRecord() {
    m_params.connection = &m_connection;
    snprintf(m_params.path, sizeof m_params.path, "%s", m_path ? m_path : "");
    m_params.reserved1 = m_params.reserved2 = 0;
    m_params.sslSocket = &m_sslSocket;
    m_params.tls = m_tls;
    snprintf(m_params.token, sizeof m_params.token, "%s", m_token ? m_token : "");
}

int FDRedirect::StartRedirection() {
    floppyimage = 0;
    if (gFloppyReader) {
        gFloppyReader->CloseDevice();
        ReleaseReader(true);
    }
    if (m_imageFlag) {
        printf("Redirecting Image... %s \n", m_path);
        gFloppyReader = new CFloppyImgFileReader();
        floppyimage = 1;
    } else {
        printf("Redirecting Floppy/USB drive.. %s \n", m_path);
        gFloppyReader = new CLinuxFloppyReader();
    }
    if (Connect() != 0) {
        floppykiller = 1;
        printf("Floppy Redirection:Unable to connect to Floppy Server\n");
        ShutConnection();
        return 1;
    }
    FillThreadRecord();
    floppythreadrunning = 1;
    if (pthread_create(&m_thread, nullptr, FloppyRedir, &m_params) != 0) {
        printf("Error creating thread\n");
        floppythreadrunning = 0;
        floppykiller = 1;
        int c = m_connection.exchange(0);
        if (!m_tls && c > 0)
            ShutDownClient(c);
        return 1;
    }
    pthread_detach(m_thread);
    return 0;
}

int FDRedirect::StopRedirection() {
    printf("Stop Floppy/USB Redirection received \n");
    floppykiller = 1;
    floppyimage = 0;
    ShutConnection();
    return 0;
}

int CDRedirect::StartRedirection() {
    cdromimage = 0;
    if (gCDROMReader) {
        gCDROMReader->CloseDevice();
        ReleaseReader(false);
    }
    if (m_imageFlag) {
        printf("Redirecting Image... %s \n", m_path);
        gCDROMReader = new CCDROMImgFileReader();
        cdromimage = 1;
    } else {
        printf("Redirecting CD/DVD Drive.. %s \n", m_path);
        gCDROMReader = new CLinuxMediaReader();
    }
    if (Connect() != 0) {
        cdromkiller = 1;
        printf("CDROM Redirection:Unable to connect to CDROM Server\n");
        ShutConnection();
        ReleaseReader(false);
        return 1;
    }
    FillThreadRecord();
    cdromthreadrunning = 1;
    if (pthread_create(&m_thread, nullptr, CDRedir, &m_params) != 0) {
        printf("Error creating thread\n");
        cdromthreadrunning = 0;
        cdromkiller = 1;
        int c = m_connection.exchange(0);
        if (!m_tls && c > 0)
            ShutDownClient(c);
        ReleaseReader(false);
        return 1;
    }
    pthread_detach(m_thread);
    return 0;
}

int CDRedirect::StopRedirection() {
    printf("Stop CD/DVD Redirection received... \n");
    cdromkiller = 1;
    cdromimage = 0;
    ShutConnection();
    return 0;
}
