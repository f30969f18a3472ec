// FTP client of the framed-request transport: the controller's own FTP
// server on its in-band address + 1, active mode, binary type.
#include "tirn_os.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "libqel.h"
#include "libqel_transport.h"
#include "os_common_svc.h"
#include "osservices.h"
#include "safewrite.h"
#include "spcmp_md5.h"

namespace {

const int kFtpPort = 21;
const int kPiece = 4096;
const int kLineSize = 4096;
const int kConnectWaitMs = 10000;
// Longest wait for a whole control reply (all its lines), for the data
// connection, for each piece of data (4096 bytes, or the end of the data) and
// for each send.
const uint32_t kWaitMs = 60000;
// Most bytes of one control reply, all its lines together.
const size_t kReplyLimit = 16 * kLineSize;
// Most bytes of a fetched file: the files fetched, certificates and signing
// requests, never need more.
const size_t kFetchLimit = 1024 * 1024;
const int kLingerSeconds = 120;
const int kReplyNoNumber = 500;
const int kReplyLost = 421;

struct FtpSessionRecord {
    char address[16];
    char user[256];
    char password[256];
    int localFile;
    int controlSocket;
    int listenSocket;
    int dataSocket;
};

#define FTP_TRACE(fmt, ...) OSC_TRACE_ERROR(OSC_COMPONENT_UNKNOWN, OSC_TAG_UNKNOWN, fmt __VA_OPT__(, ) __VA_ARGS__)

// The FTP port: 21, or TOSKEL_LEGACY_FTP_PORT (1 to 65535) for tests.
int FtpPort() {
    return static_cast<int>(tirnOsPortSetting("TOSKEL_LEGACY_FTP_PORT", kFtpPort));
}

// Waits for the events until `limitMs` after `start` (a tick count); false
// when that time has passed first or the wait fails.
bool WaitWithin(int fd, short events, uint32_t start, uint32_t limitMs) {
    for (;;) {
        const uint32_t spent = OSCommonGetTickCount() - start;
        if (spent >= limitMs) {
            return false;
        }
        struct pollfd p = {fd, events, 0};
        int rc = poll(&p, 1, static_cast<int>(limitMs - spent));
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        return rc > 0;
    }
}

// Sends all `length` bytes within one wait of 60 s; false when the peer
// stops taking them or takes too long.
bool SendAll(int fd, const char *data, size_t length) {
    const uint32_t start = OSCommonGetTickCount();
    size_t done = 0;
    while (done < length) {
        if (!WaitWithin(fd, POLLOUT, start, kWaitMs)) {
            return false;
        }
        ssize_t n = send(fd, data + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SendText(int fd, const char *text) {
    return SendAll(fd, text, std::strlen(text));
}

void ShutClose(int *fd) {
    if (*fd >= 0) {
        shutdown(*fd, SHUT_RDWR);
        close(*fd);
        *fd = -1;
    }
}

// What one control reply may still take: its start (a tick count) and the
// bytes read so far.
struct ReplyBound {
    uint32_t start;
    size_t used;
};

// One line up to the line feed (replaced by a NUL) within the reply's bound;
// 1, or 0 when the stream ends or fails, the bound is reached, or the line
// overflows the buffer.
int ReadLine(int sock, char *buffer, int capacity, ReplyBound *bound) {
    int used = 0;
    bool overflow = false;
    for (;;) {
        if (bound->used >= kReplyLimit || !WaitWithin(sock, POLLIN, bound->start, kWaitMs)) {
            return 0;
        }
        char c;
        ssize_t n = recv(sock, &c, 1, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return 0;
        }
        ++bound->used;
        if (c == '\n') {
            buffer[used < capacity ? used : capacity - 1] = '\0';
            if (overflow) {
                FTP_TRACE("%s: buffer overflow", "sockReadln");
                return 0;
            }
            return 1;
        }
        if (used < capacity - 1) {
            buffer[used++] = c;
        } else {
            overflow = true;
        }
    }
}

} // namespace

// One line as one reply's worth: at most 60 s and 64 KiB.
int sockReadln(int sock, char *buffer, int capacity) {
    ReplyBound bound = {OSCommonGetTickCount(), 0};
    return ReadLine(sock, buffer, capacity, &bound);
}

// One reply (several lines when the fourth character is '-'); its code. The
// whole reply, skipped lines of code 0 included, must come within 60 s and
// 64 KiB, else it counts as a failed line read (421).
int sockGetReply(int sock) {
    ReplyBound bound = {OSCommonGetTickCount(), 0};
    char line[kLineSize];
    for (;;) {
        if (ReadLine(sock, line, sizeof(line), &bound) == 0) {
            return kReplyLost;
        }
        if (line[0] < '0' || line[0] > '9') {
            return kReplyNoNumber;
        }
        int code = std::atoi(line);
        if (std::strlen(line) > 3 && line[3] == '-') {
            char end[8];
            std::snprintf(end, sizeof(end), "%d ", code);
            do {
                if (ReadLine(sock, line, sizeof(line), &bound) == 0) {
                    return kReplyLost;
                }
            } while (std::strncmp(line, end, std::strlen(end)) != 0);
            return code;
        }
        if (code != 0) {
            return code;
        }
    }
}

// The PORT command for the address (network order) and port (host order).
void ftpPortText(uint32_t address, uint16_t port, char *text, size_t size) {
    const unsigned char *a = reinterpret_cast<const unsigned char *>(&address);
    std::snprintf(text, size, "PORT %u,%u,%u,%u,%u,%u\r\n", a[0], a[1], a[2], a[3], (port >> 8) & 0xFFu, port & 0xFFu);
}

// A preliminary reply of STOR or RETR: 125 or 150 (RFC 959).
int ftpPreliminaryOk(int code) {
    return code == 125 || code == 150;
}

// The FTP server from the in-band address base: its last number + 1.
int ftpServerAddress(char *address, size_t size) {
    char *dot = std::strrchr(address, '.');
    if (dot == nullptr) {
        return -1;
    }
    char *end = nullptr;
    long last = std::strtol(dot + 1, &end, 10);
    if (end == dot + 1 || last < 1 || last > 253) {
        return -1;
    }
    std::snprintf(dot + 1, size - static_cast<size_t>(dot + 1 - address), "%ld", last + 1);
    return 0;
}

// A cleared record with no descriptors.
static void ftpClear(FtpSessionRecord *record) {
    spcmpWipe(record, sizeof(*record));
    record->localFile = record->controlSocket = record->listenSocket = record->dataSocket = -1;
}

static int ftpPrep(int32_t kvoType, const char *localPath, FtpSessionRecord *record) {
    if ((kvoType & 0xFF) != 3 || record == nullptr) {
        FTP_TRACE("%s: KVOtype=%d is not supported", "ftpPrep", kvoType);
        return -1;
    }
    if (localPath != nullptr) {
        record->localFile = OSOpenRegularFile(localPath);
        if (record->localFile < 0) {
            FTP_TRACE("%s: bad input file", "ftpPrep");
            return -1;
        }
    }
    const libqelInterface *lib = libqelGetInterface(static_cast<int32_t>(LIBQEL_USER_SIGNATURE));
    char passwordType[256] = "";
    struct Read {
        int32_t object;
        char *buffer;
        int32_t length;
    } reads[] = {
        {6, record->user, sizeof(record->user)},
        {7, passwordType, sizeof(passwordType)},
        {8, record->password, sizeof(record->password)},
        {2, record->address, sizeof(record->address)},
    };
    for (const Read &r : reads) {
        int32_t status = 0;
        int32_t code = lib->spcmpObjectIdGet(kvoType, 16, r.object, 0, r.buffer, r.length, &status);
        if (code != 0) {
            return code; // the library failed: the preparation ends
        }
        if (status != 0) {
            FTP_TRACE("%s: get FTP object %d failed, rc=%d", "ftpPrep", r.object, status);
            return status;
        }
    }
    if (ftpServerAddress(record->address, sizeof(record->address)) != 0) {
        FTP_TRACE("%s: bad configured IP address (%s)", "ftpPrep", record->address);
        return -1;
    }
    return 0;
}

static int ftpLogin(FtpSessionRecord *record) {
    struct sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(FtpPort()));
    if (inet_pton(AF_INET, record->address, &server.sin_addr) != 1) {
        return 1;
    }
    record->controlSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (record->controlSocket < 0) {
        return 1;
    }
    int flags = fcntl(record->controlSocket, F_GETFL, 0);
    fcntl(record->controlSocket, F_SETFL, flags | O_NONBLOCK);
    if (connect(record->controlSocket, reinterpret_cast<struct sockaddr *>(&server), sizeof(server)) != 0) {
        if (errno != EINPROGRESS) {
            return 1;
        }
        struct pollfd p = {record->controlSocket, POLLOUT, 0};
        int pending = 0;
        socklen_t size = sizeof(pending);
        if (poll(&p, 1, kConnectWaitMs) <= 0 ||
            getsockopt(record->controlSocket, SOL_SOCKET, SO_ERROR, &pending, &size) != 0 || pending != 0) {
            return 1;
        }
    }
    fcntl(record->controlSocket, F_SETFL, flags & ~O_NONBLOCK);
    int code = sockGetReply(record->controlSocket);
    if (code != 220) {
        FTP_TRACE("%s: error -- expected %d, got %d", "ftpLogin", 220, code);
        return 1;
    }
    char line[300];
    std::snprintf(line, sizeof(line), "USER %s\r\n", record->user);
    if (!SendText(record->controlSocket, line)) {
        FTP_TRACE("%s: send(USER) failed", "ftpLogin");
        return 1;
    }
    code = sockGetReply(record->controlSocket);
    if (code != 331) {
        FTP_TRACE("%s: error -- expected %d, got %d", "ftpLogin", 331, code);
        return 1;
    }
    std::snprintf(line, sizeof(line), "PASS %s\r\n", record->password);
    bool sent = SendText(record->controlSocket, line);
    spcmpWipe(line, sizeof(line));
    if (!sent) {
        FTP_TRACE("%s: send(PASS) failed", "ftpLogin");
        return 1;
    }
    code = sockGetReply(record->controlSocket);
    if (code != 230) {
        FTP_TRACE("%s: error -- expected %d, got %d", "ftpLogin", 230, code);
        return 1;
    }
    // Binary type, so that CR and LF bytes travel unchanged; the reply's code
    // does not matter (a server without TYPE goes on as before).
    if (!SendText(record->controlSocket, "TYPE I\r\n")) {
        return 1;
    }
    sockGetReply(record->controlSocket);
    return 0;
}

static int ftpOpenDataConn(FtpSessionRecord *record) {
    struct sockaddr_in local = {};
    socklen_t size = sizeof(local);
    if (getsockname(record->controlSocket, reinterpret_cast<struct sockaddr *>(&local), &size) != 0) {
        return -1;
    }
    // The listener takes the control connection's local address, the one
    // that PORT announces.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        FTP_TRACE("%s: socket() returned %d, errno=%d", "ftpOpenDataConn", listener, errno);
        return -1;
    }
    struct sockaddr_in bound = local;
    bound.sin_port = 0;
    if (bind(listener, reinterpret_cast<struct sockaddr *>(&bound), sizeof(bound)) != 0 || listen(listener, 1) != 0) {
        FTP_TRACE("%s: bind() error, errno=%d", "ftpOpenDataConn", errno);
        ShutClose(&listener);
        return -1;
    }
    size = sizeof(bound);
    getsockname(listener, reinterpret_cast<struct sockaddr *>(&bound), &size);
    char text[64];
    ftpPortText(local.sin_addr.s_addr, ntohs(bound.sin_port), text, sizeof(text));
    if (!SendText(record->controlSocket, text)) {
        FTP_TRACE("%s: send() returned errno = %d", "ftpOpenDataConn", errno);
        ShutClose(&listener);
        return -1;
    }
    int code = sockGetReply(record->controlSocket);
    if (code < 200 || code > 299) {
        FTP_TRACE("%s: sockGetReply() returned value = %d", "ftpOpenDataConn", code);
        ShutClose(&listener);
        return -1;
    }
    return listener;
}

// Accepts the server's data connection from the control peer's address only.
static int ftpAcceptData(FtpSessionRecord *record) {
    struct sockaddr_in peer = {};
    socklen_t size = sizeof(peer);
    if (getpeername(record->controlSocket, reinterpret_cast<struct sockaddr *>(&peer), &size) != 0) {
        return -1;
    }
    const uint32_t start = OSCommonGetTickCount();
    for (;;) {
        if (!WaitWithin(record->listenSocket, POLLIN, start, kWaitMs)) {
            return -1;
        }
        struct sockaddr_in from = {};
        size = sizeof(from);
        int fd = accept4(record->listenSocket, reinterpret_cast<struct sockaddr *>(&from), &size, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (from.sin_family == AF_INET && from.sin_addr.s_addr == peer.sin_addr.s_addr) {
            ShutClose(&record->listenSocket);
            struct linger keep = {1, kLingerSeconds};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &keep, sizeof(keep));
            return fd;
        }
        close(fd); // not the server: the wait goes on
    }
}

static void ftpLogoff(FtpSessionRecord *record) {
    if (SendText(record->controlSocket, "QUIT\r\n")) {
        sockGetReply(record->controlSocket);
    }
}

static void ftpCleanup(FtpSessionRecord *record) {
    ShutClose(&record->dataSocket);
    ShutClose(&record->listenSocket);
    ShutClose(&record->controlSocket);
    if (record->localFile >= 0) {
        close(record->localFile);
        record->localFile = -1;
    }
    spcmpWipe(record->user, sizeof(record->user));
    spcmpWipe(record->password, sizeof(record->password));
}

// Login, data listener and the STOR or RETR command; 0 when the data
// connection is open.
static int ftpStart(FtpSessionRecord *record, const char *verb, const char *remoteName) {
    if (ftpLogin(record) != 0) {
        return -1;
    }
    record->listenSocket = ftpOpenDataConn(record);
    if (record->listenSocket < 0) {
        return -1;
    }
    char line[300];
    std::snprintf(line, sizeof(line), "%s %s\r\n", verb, remoteName);
    if (!SendText(record->controlSocket, line) || !ftpPreliminaryOk(sockGetReply(record->controlSocket))) {
        return -1;
    }
    record->dataSocket = ftpAcceptData(record);
    return record->dataSocket >= 0 ? 0 : -1;
}

// Shuts the data connection and reads the final reply; 0 after 226.
static int ftpFinish(FtpSessionRecord *record) {
    ShutClose(&record->dataSocket);
    int code = sockGetReply(record->controlSocket);
    if (code != 226) {
        FTP_TRACE("%s: sockGetReply() error=%d", "ftpFinish", code);
        return -1;
    }
    ftpLogoff(record);
    return 0;
}

int32_t tirnOsTcpPutFile(int32_t kvoType, const char *, const char *, const char *, const char *localPath,
                         const char *remoteName) {
    FtpSessionRecord record;
    ftpClear(&record);
    int result = -1;
    if (localPath != nullptr && remoteName != nullptr && ftpPrep(kvoType, localPath, &record) == 0 &&
        ftpStart(&record, "STOR", remoteName) == 0) {
        char piece[kPiece];
        bool ok = true;
        for (;;) {
            ssize_t got = read(record.localFile, piece, sizeof(piece));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) {
                break;
            }
            if (!SendAll(record.dataSocket, piece, static_cast<size_t>(got))) {
                ok = false;
                break;
            }
        }
        close(record.localFile);
        record.localFile = -1;
        if (!ok) {
            // A send that failed or stalled: the data connection is dropped
            // at once, not lingered over data the server does not take.
            struct linger drop = {1, 0};
            setsockopt(record.dataSocket, SOL_SOCKET, SO_LINGER, &drop, sizeof(drop));
        }
        result = (ok && ftpFinish(&record) == 0) ? 0 : -1;
    }
    ftpCleanup(&record);
    return result == 0 ? 0 : LIBQEL_STATUS_FTP_PUT_FAILED;
}

int32_t tirnOsTcpGetFile(int32_t kvoType, const char *, const char *, const char *, const char *localPath,
                         const char *remoteName) {
    FtpSessionRecord record;
    ftpClear(&record);
    if (localPath == nullptr || remoteName == nullptr || ftpPrep(kvoType, nullptr, &record) != 0) {
        ftpCleanup(&record);
        return LIBQEL_STATUS_FTP_GET_FAILED;
    }
    // The file is replaced only when the whole transfer succeeded.
    SafeWriteFile *file = SafeWriteOpen(localPath, 0);
    int result = -1;
    if (file != nullptr && ftpStart(&record, "RETR", remoteName) == 0) {
        FILE *out = SafeWriteStream(file);
        // Each piece of 4096 bytes, or the end of the data, must come within
        // 60 s (a trickle of bytes does not keep the transfer alive), and the
        // whole file within the fetch limit.
        char piece[kPiece];
        size_t filled = 0, total = 0;
        uint32_t pieceStart = OSCommonGetTickCount();
        bool ok = true;
        for (;;) {
            if (!WaitWithin(record.dataSocket, POLLIN, pieceStart, kWaitMs)) {
                ok = false;
                break;
            }
            ssize_t got = recv(record.dataSocket, piece + filled, sizeof(piece) - filled, 0);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) {
                break;
            }
            filled += static_cast<size_t>(got);
            total += static_cast<size_t>(got);
            if (total > kFetchLimit) {
                FTP_TRACE("%s: file larger than %zu bytes", "tirnOsTcpGetFile", kFetchLimit);
                ok = false;
                break;
            }
            if (filled == sizeof(piece)) {
                if (std::fwrite(piece, 1, filled, out) != filled) {
                    ok = false;
                    break;
                }
                filled = 0;
                pieceStart = OSCommonGetTickCount();
            }
        }
        if (ok && filled > 0 && std::fwrite(piece, 1, filled, out) != filled) {
            ok = false;
        }
        result = (ok && ftpFinish(&record) == 0) ? 0 : -1;
    }
    ftpCleanup(&record);
    if (file != nullptr) {
        if (result == 0) {
            result = SafeWriteCommit(file) == 0 ? 0 : -1;
        } else {
            SafeWriteAbort(file);
        }
    }
    return result == 0 ? 0 : LIBQEL_STATUS_FTP_GET_FAILED;
}
