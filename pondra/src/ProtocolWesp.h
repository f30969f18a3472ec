// Wesp connection set-up: offer connection kinds, learn the grant, switch port and TLS.
#pragma once
#include <string>

#include "ASocket.h"

namespace pondra {

extern const char *const WESP_BAD_LENGTH;

class ProtocolWesp {
public:
    static constexpr int CAP_PLAIN = 1;
    static constexpr int CAP_TLS = 4;

    ProtocolWesp(const std::string &host, int port);
    virtual ~ProtocolWesp();
    virtual void setConnectionCapabilities(int caps) { capabilities_ = caps; }
    virtual void sendSessionRequest(int kind, const unsigned char *random, int length);
    // The connection to use from now on, or null when nothing usable was granted.
    virtual ASocket *receiveSessionSetup();
    virtual void closeConnection();
    virtual void generateRandomBytes(unsigned char *buffer, int length);

    ASocket *getSocket(int kind, int unused = 0);
    void setSilent(bool s) { silent_ = s; }
    // Deadline (a time of nowMillis, 0 for none) of the connections the exchange opens; they keep it.
    void setDeadline(long long deadline) { deadline_ = deadline; }
    int getRandomDataLength() const { return randomLength_; }
    const unsigned char *getRandomData() const { return random_; }
    // Capabilities the controller granted, limited to those offered.
    int getGrantedCapabilities() const { return granted_; }
    void init() {}
    // Lets tests run the exchange on a connection they made.
    void setConnection(ASocket *s) { socket_ = s; }

private:
    char magic_[4] = {'W', 'E', 'S', 'P'};
    std::string host_;
    unsigned short port_;
    unsigned char field1_ = 0, field2_ = 0;
    int capabilities_ = 5;
    int offered_ = 5;
    int granted_ = 0;
    unsigned char *random_ = nullptr;
    int randomLength_ = 0;
    ASocket *socket_ = nullptr;
    bool silent_ = false;
    long long deadline_ = 0;
};

} // namespace pondra
