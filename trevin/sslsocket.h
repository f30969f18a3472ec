// Plain and TLS client sockets of the redirection connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <openssl/ssl.h>
#include <string>
#include <vector>

// How the controller's certificate is checked on a TLS redirection connection.
struct TlsPeerCheck {
    enum Mode {
        SystemStoreAddress, // default trust store (SSL_CERT_FILE), the address against the certificate's IP names
        CaFileName,         // the given CA file, the host name against the certificate's names
        PinnedKey,          // the public key the user accepted during the web login
    };
    Mode mode = SystemStoreAddress;
    std::string caFile;
    std::string expectedName;
    std::vector<uint8_t> pinnedKeySha256;
};
void SetTlsPeerCheck(const TlsPeerCheck &check);
TlsPeerCheck GetTlsPeerCheck();

class CBasicSocket {
public:
    virtual ~CBasicSocket() = default;
    virtual int Accept() = 0;
    virtual void Close() = 0;
};

class CSslSocket : public CBasicSocket {
public:
    CSslSocket();
    ~CSslSocket() override;
    CSslSocket(const CSslSocket &) = delete;
    CSslSocket &operator=(const CSslSocket &) = delete;

    int Accept() override { return 1; }
    void Close() override;

    int Create(int unused1 = 0, int unused2 = 0);
    int Connect(const char *host, int port);
    int Send(const void *buf, size_t len, int flags);
    int Receive(void *buf, size_t len, int flags);

private:
    void Release();
    // After the handshake: the chain's verification result, and the peer's certificate (the caller frees it;
    // null, with the line saying so, when the peer sent none).
    X509 *getPeerCert(long *verifyResult);

    int m_connected = 0;
    BIO *m_bio = nullptr;
    SSL *m_ssl = nullptr;
    SSL_CTX *m_ctx = nullptr;
};

// 1 when the certificate's names match the expected host name (case-insensitive), 0 when not, -1 when an argument
// is missing.
int verifycert(X509 *cert, const char *expectedName);

int SSL_InitializeClient(CSslSocket *sock, const char *host, uint16_t port);
void SSL_ShutDownClient(CSslSocket *sock, int connection);
int InitializeClient(const char *host, uint16_t port, int unused);
void ShutDownClient(int fd);

// SHA-256 of the DER form of a certificate's public key.
std::vector<uint8_t> PublicKeySha256(X509 *cert);

// Connects once without checking the chain and returns the SHA-256 of the controller's public key (empty on
// failure); used to pin the key the user accepted.
std::vector<uint8_t> FetchPeerKeySha256(const char *host, int port);

// True when a TLS handshake with the controller fails because no protocol version is acceptable to both sides.
bool TlsVersionRefused(const char *host, int port);
