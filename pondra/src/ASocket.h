// TCP client connection that can switch to TLS, big-endian codecs and exception classes.
#pragma once
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "ASupport.h"

namespace pondra {

class AOutputStream {
public:
    virtual void write(const void *bytes, int length) = 0;
    virtual void writeInt(int value) = 0;
    virtual void writeString(const char *text) = 0;
    virtual void flush() = 0;
    virtual int close() = 0;

protected:
    ~AOutputStream() = default;
};

class AInputStream {
public:
    virtual int read(void *buffer, int offset, int count) = 0;
    virtual int readInt(int &value) = 0;
    virtual int readShort(short &value) = 0;
    virtual int readByte(char &value) = 0;
    virtual int readFully(void *buffer, int offset, int count) = 0;

protected:
    ~AInputStream() = default;
};

class ASocket : public AOutputStream, public AInputStream {
public:
    enum State { STATE_NEW = 0, STATE_CONNECTED = 1, STATE_PEER_CLOSED = 3, STATE_CONNECTING = 4, STATE_FAILED = 5 };

    ASocket();
    ASocket(const std::string &host, int port);
    ASocket(const std::string &host, int port, bool silent);
    // Connects within the deadline (a time of nowMillis), which then bounds every wait for the peer.
    ASocket(const std::string &host, int port, bool silent, long long deadline);
    // Wraps an already connected descriptor; host names the peer for certificate checks.
    ASocket(int fd, const struct sockaddr_storage *address, const std::string &host = std::string());
    ASocket(const ASocket &) = delete;
    ASocket &operator=(const ASocket &) = delete;

    void write(const void *bytes, int length) override;
    void writeInt(int value) override;
    void writeString(const char *text) override;
    void flush() override;
    int close() override;
    virtual ~ASocket();
    virtual void writeByte(int value);
    virtual void writeShort(int value);
    int read(void *buffer, int offset, int count) override;
    int readInt(int &value) override;
    int readShort(short &value) override;
    int readByte(char &value) override;
    int readFully(void *buffer, int offset, int count) override;

    ASocket &operator<<(const char *text) {
        writeString(text);
        return *this;
    }

    bool isOpen() const { return fd_ != -1; }
    int getSocketState() const { return state_; }
    void setSilent(bool silent) { silent_ = silent; }
    void setSSLConnection(bool on);
    void setLog(ALog *log) { log_.setBaseLog(log); }
    // Ends both directions at once, so a thread blocked in a read returns.
    void shutdownIO();
    // Ends the reading side only: a blocked read returns while queued writes can still go out.
    void shutdownRead();
    // From now on a write that cannot proceed for a few seconds fails instead of waiting, and a
    // TLS read no longer touches the session, so the close notification can still be sent.
    void setClosing();
    // Sends the TLS close notification once (nothing on a plain connection); close does it too.
    void sendCloseNotify();
    // One deadline (a time of nowMillis) for every wait for the peer from now on, the TLS handshake
    // included: once it has passed, a read fails as on a receive error. 0 waits for ever.
    void setDeadline(long long deadline) { deadline_ = deadline; }
    const std::string &getHost() const { return host_; }

    int sslConnect(bool verify);
    static const char *sslGetCertErr();

private:
    void connectTo(const std::string &host, int port);
    SSL_CTX *SSLSetup(bool verify);
    bool waitFd(short events);
    // The connect of one resolved address, within the deadline when one is set.
    bool connectWithin(int fd, const struct sockaddr *address, socklen_t length);
    void fail(const char *what);

    std::atomic<int> fd_{-1};
    bool bigEndian_ = true;
    struct sockaddr_storage address_ {};
    AComponentLog log_{"ASocket"};
    std::atomic<int> state_{STATE_NEW};
    bool silent_ = false;
    std::string host_;
    SSL_CTX *ctx_ = nullptr;
    SSL *ssl_ = nullptr;
    std::atomic<bool> sslEstablished_{false};
    std::atomic<bool> sslInUse_{false};
    std::mutex sslLock_;
    std::atomic<bool> closing_{false};
    bool closeNotifySent_ = false;
    std::atomic<long long> deadline_{0};
};

int GetLastError();
void ShowLastError(const char *text);

class AInteger {
public:
    explicit AInteger(int value = 0) : value_(value) {}
    virtual ~AInteger() = default;
    static short decodeShort(const unsigned char *buffer, int position);
    static int decodeInt(const unsigned char *buffer, int position);
    static void encodeShort(unsigned char *buffer, int position, int value);
    static void encodeInt(unsigned char *buffer, int position, int value);
    int getValue() const { return value_; }
    std::string toString() const { return toString(value_); }
    static std::string toString(int value) { return std::to_string(value); }
    static int parseInt(const char *text);

private:
    int value_;
};

class Exception {
public:
    Exception() = default;
    explicit Exception(const char *format, ...) __attribute__((format(printf, 2, 3)));
    virtual ~Exception() = default;
    const std::string &getMessage() const { return message_; }

private:
    std::string message_;
};

class NumberFormatException : public Exception {
public:
    NumberFormatException() = default;
};

} // namespace pondra
