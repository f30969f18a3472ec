#include "ProtocolWesp.h"

#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace pondra {

const char *const WESP_BAD_LENGTH = "Protocol error, bad packet length.";

namespace {
constexpr int WESP_REPLY_MIN = 21;
constexpr int WESP_REPLY_MAX = 65536;
} // namespace

ProtocolWesp::ProtocolWesp(const std::string &host, int port) : host_(host), port_(static_cast<unsigned short>(port)) {
    capabilities_ = 5;
    random_ = new unsigned char[32];
    randomLength_ = 32;
    generateRandomBytes(random_, 32);
}

ProtocolWesp::~ProtocolWesp() {
    delete[] random_;
}

void ProtocolWesp::generateRandomBytes(unsigned char *buffer, int length) {
    if (RAND_bytes(buffer, length) != 1)
        throw "Unable to get random data";
}

void ProtocolWesp::sendSessionRequest(int kind, const unsigned char *random, int length) {
    if (length > 32)
        length = 32;
    offered_ = capabilities_;
    ASocket &s = *socket_;
    s.write(magic_, 4);
    s.writeInt(53);
    s.writeShort(0x0100);
    s.writeShort(0);
    s.writeByte(kind);
    s.writeByte(field1_);
    s.writeByte(field2_);
    s.writeByte(0);
    s.writeInt(capabilities_);
    s.writeByte(length);
    s.write(random, length);
    unsigned char zeros[32] = {};
    if (length < 32)
        s.write(zeros, 32 - length);
}

ASocket *ProtocolWesp::getSocket(int kind, int) {
    unsigned char fresh[32];
    generateRandomBytes(fresh, 32);
    socket_ = new ASocket(host_, port_, silent_, deadline_);
    try {
        sendSessionRequest(kind, fresh, 32);
        return receiveSessionSetup();
    } catch (...) {
        closeConnection();
        delete socket_;
        socket_ = nullptr;
        throw;
    }
}

void ProtocolWesp::closeConnection() {
    if (socket_)
        socket_->close();
}

ASocket *ProtocolWesp::receiveSessionSetup() {
    ASocket &s = *socket_;
    unsigned char head[10];
    if (s.readFully(head, 0, 4) == -1 || memcmp(head, "WESP", 4) != 0)
        throw "Protocol error, bad packet signature.";
    if (s.readFully(head, 4, 6) == -1)
        throw "Protocol error, bad packet signature.";
    int length = AInteger::decodeInt(head, 4);
    int type = static_cast<unsigned short>(AInteger::decodeShort(head, 8));
    if (type != 0x8100)
        throw "Protocol error, expecting packet of with type id 0x8100.";
    if (length < WESP_REPLY_MIN || length > WESP_REPLY_MAX)
        throw WESP_BAD_LENGTH;
    std::unique_ptr<unsigned char[]> body(new unsigned char[length - 10]);
    if (s.readFully(body.get(), 0, length - 10) == -1)
        throw WESP_BAD_LENGTH;
    // Offsets in the reply count from its start; body holds bytes 10 onwards.
    int caps = AInteger::decodeInt(body.get(), 14 - 10);
    int newPort = static_cast<unsigned short>(AInteger::decodeShort(body.get(), 18 - 10));
    int r = body[20 - 10];
    if (WESP_REPLY_MIN + r > length)
        throw WESP_BAD_LENGTH;
    if (r != 0) {
        if (r != randomLength_) {
            delete[] random_;
            random_ = new unsigned char[r];
            randomLength_ = r;
        }
        memcpy(random_, body.get() + (21 - 10), r);
    }
    granted_ = caps & offered_;
    int kind = 0;
    if (granted_ & CAP_PLAIN)
        kind = CAP_PLAIN;
    else if (granted_ & CAP_TLS)
        kind = CAP_TLS;
    if (kind == 0) {
        if (caps != 0)
            PTRACE(1, "%s Unsupported connection type requested. capabilities=%i\n",
                   "ProtocolWesp::receiveSessionSetup", caps);
        closeConnection();
        delete socket_;
        socket_ = nullptr;
        return nullptr;
    }
    if (newPort != 0) {
        ASocket *next = new ASocket(host_, newPort, false, deadline_);
        closeConnection();
        delete socket_;
        socket_ = next;
    }
    if (kind == CAP_TLS) {
        int ok = socket_->sslConnect(true);
        if (!ok) {
            closeConnection();
            delete socket_;
            socket_ = nullptr;
            return nullptr;
        }
        socket_->setSSLConnection(true);
    }
    ASocket *out = socket_;
    socket_ = nullptr;
    return out;
}

} // namespace pondra
