// The local-service face of the emulated old controller: a Unix stream
// listener that speaks the 12-byte message header and answers each data
// message (one framed request) with one framed reply, or with the status the
// tests chose. Files travel as TFTP packets inside frames of type 7.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "faces.h"

namespace {

const uint32_t kSignature = 0x990815A6u;
const int kWaitMs = 30000;
const size_t kBlock = 2048;

struct Link {
    int fd = -1;
    FaceState *state = nullptr;
    FILE *journal = nullptr;
    volatile int *stop = nullptr;
    // The file transfer of this connection.
    std::string name;
    std::string data;
    bool writing = false;
    bool complete = false;
    uint16_t block = 0;
    bool lagDone = false;
    bool dupDone = false;
};

void Journal(Link &l, const std::string &line) {
    if (l.journal != nullptr) {
        std::fprintf(l.journal, "%s\n", line.c_str());
    }
}

bool ReadExact(Link &l, unsigned char *p, size_t n) {
    size_t got = 0;
    int waited = 0;
    while (got < n) {
        struct pollfd pf = {l.fd, POLLIN, 0};
        int rc = poll(&pf, 1, 200);
        if (rc < 0 || *l.stop) {
            return false;
        }
        if (rc == 0) {
            if ((waited += 200) >= kWaitMs) {
                return false;
            }
            continue;
        }
        ssize_t r = recv(l.fd, p + got, n - got, 0);
        if (r <= 0) {
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

void PutU32(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

uint32_t U32(const unsigned char *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

unsigned char Sum(const std::string &bytes) {
    unsigned total = 0;
    for (unsigned char c : bytes) {
        total += c;
    }
    return static_cast<unsigned char>(0x100 - (total & 0xFF));
}

bool Send(Link &l, const std::string &bytes) {
    return send(l.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool SendMessage(Link &l, const std::string &frame) {
    std::string m;
    PutU32(m, kSignature);
    PutU32(m, 2);
    PutU32(m, static_cast<uint32_t>(frame.size()));
    return Send(l, m + frame);
}

bool SendStatus(Link &l, int32_t status) {
    std::string m;
    PutU32(m, kSignature);
    PutU32(m, 1);
    PutU32(m, 0);
    PutU32(m, static_cast<uint32_t>(status));
    return Send(l, m);
}

// A reply frame: type, length, id, then the body, then the checksum.
std::string Frame(unsigned type, unsigned char id, const std::string &body) {
    std::string f;
    f += static_cast<char>(type << 4);
    const size_t total = body.size() + 5;
    f += static_cast<char>(total & 0xFF);
    f += static_cast<char>(total >> 8);
    f += static_cast<char>(id);
    f += body;
    f += static_cast<char>(Sum(f));
    return f;
}

// The body of a command or object reply: status at offset 4, data from 8.
std::string ReplyBody(unsigned status, const std::string &data) {
    std::string b;
    b += static_cast<char>(status & 0xFF);
    b += std::string(3, '\0');
    b += data;
    b += '\0';
    return b;
}

std::string Packet(uint16_t op, uint16_t n, const std::string &data = "") {
    std::string p;
    p += static_cast<char>(op & 0xFF);
    p += static_cast<char>(op >> 8);
    p += static_cast<char>(n & 0xFF);
    p += static_cast<char>(n >> 8);
    return p + data;
}

std::string FilePath(Link &l) {
    return l.state->filesDir + "/" + l.name;
}

void Store(Link &l) {
    std::ofstream out(FilePath(l), std::ios::binary | std::ios::trunc);
    out << l.data;
    l.complete = true;
    Journal(l, "tftp stored " + l.name + " " + std::to_string(l.data.size()));
}

std::string Block(Link &l, uint16_t n) {
    size_t from = static_cast<size_t>(n - 1) * kBlock;
    return Packet(3, n, from < l.data.size() ? l.data.substr(from, kBlock) : std::string());
}

// The answer packet of one TFTP packet, or "" for silence.
std::string Tftp(Link &l, const std::string &p) {
    if (p.size() < 4) {
        Journal(l, "tftp short");
        return Packet(5, 4);
    }
    const uint16_t op =
        static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
    const uint16_t n =
        static_cast<uint16_t>(static_cast<unsigned char>(p[2]) | (static_cast<unsigned char>(p[3]) << 8));
    if (op == 1 || op == 2) {
        const std::string rest = p.substr(2);
        size_t nul = rest.find('\0');
        if (nul == std::string::npos || rest.substr(nul + 1) != std::string("octet", 5) + '\0') {
            Journal(l, "tftp bad-request");
            return Packet(5, 4);
        }
        l.name = rest.substr(0, nul);
        l.block = 0;
        if (op == 2) {
            l.writing = true;
            l.data.clear();
            Journal(l, "tftp wrq " + l.name);
            return Packet(4, 0);
        }
        l.writing = false;
        Journal(l, "tftp rrq " + l.name);
        std::ifstream in(FilePath(l), std::ios::binary);
        if (!in) {
            return Packet(5, 1);
        }
        std::stringstream bytes;
        bytes << in.rdbuf();
        l.data = bytes.str();
        l.block = 1;
        return Block(l, 1);
    }
    if (op == 3 && l.writing) {
        const std::string data = p.substr(4);
        Journal(l, "tftp data " + std::to_string(n) + " " + std::to_string(data.size()));
        if (l.state->Has("lagack") && n == 3 && !l.lagDone) {
            l.lagDone = true;
            return Packet(4, 1);
        }
        if (n == l.block + 1) {
            l.data += data;
            l.block = n;
            if (data.size() < kBlock) {
                Store(l);
            }
        }
        return Packet(4, n);
    }
    if (op == 4 && !l.writing) {
        Journal(l, "tftp ack " + std::to_string(n));
        if (static_cast<size_t>(n) * kBlock > l.data.size()) {
            // The final acknowledgement.
            if (l.state->Has("silent-final")) {
                return "";
            }
            return Packet(6, 0);
        }
        if (l.state->Has("dupblock") && n == 1 && !l.dupDone) {
            l.dupDone = true;
            return Block(l, 1);
        }
        if (l.state->Has("breakfetch") && n == 1) {
            return Packet(4, 1);
        }
        return Block(l, static_cast<uint16_t>(n + 1));
    }
    Journal(l, "tftp unexpected " + std::to_string(op));
    return Packet(5, 4);
}

// Answers one frame; false when the connection ends.
bool Answer(Link &l, const std::string &frame) {
    if (frame.size() < 5 || (static_cast<unsigned char>(frame[1]) | (static_cast<unsigned char>(frame[2]) << 8)) !=
                                static_cast<int>(frame.size())) {
        Journal(l, "service bad-length");
        return false;
    }
    if (Sum(frame.substr(0, frame.size() - 1)) != static_cast<unsigned char>(frame.back())) {
        Journal(l, "service bad-checksum");
        return false;
    }
    const unsigned char head = static_cast<unsigned char>(frame[0]);
    const unsigned type = head >> 4;
    unsigned char id = static_cast<unsigned char>(frame[3]);
    const std::string payload = frame.substr(4, frame.size() - 5);
    Journal(l, "service frame type " + std::to_string(type) + " flags " + std::to_string(head & 0x0F) + " id " +
                   std::to_string(id) + " length " + std::to_string(frame.size()));
    const bool events = type == 5 && payload.compare(0, 9, "getevents") == 0;
    if ((type != 3 && type != 5 && type != 7) || ((head & 0x08) != 0) != events || (head & 0x07) != 0) {
        Journal(l, "service bad-type-or-flags");
        return false;
    }
    if (l.state->Has("service-status")) {
        return SendStatus(l, std::atoi(l.state->Value("service-status").c_str()));
    }
    if (l.state->Has("silence")) {
        return true;
    }
    if (l.state->Has("closemid")) {
        std::string m;
        PutU32(m, kSignature);
        PutU32(m, 2);
        PutU32(m, 40);
        Send(l, m + "abc");
        return false;
    }
    unsigned replyType = type == 7 ? 7 : type + 1;
    if (l.state->Has("wrongid")) {
        id = static_cast<unsigned char>(id + 1);
    }
    if (l.state->Has("wrongtype")) {
        replyType = 9;
    }
    if (l.state->Has("short")) {
        return SendMessage(l, Frame(replyType, id, std::string(4, '\0')));
    }
    if (type == 7) {
        std::string packet = Tftp(l, payload);
        return packet.empty() ? true : SendMessage(l, Frame(7, id, packet));
    }
    if (type == 3) {
        if (payload.size() < 4) {
            return SendMessage(l, Frame(replyType, id, ReplyBody(3, "")));
        }
        const int group = static_cast<unsigned char>(payload[0]) & 0x7F;
        const int index = static_cast<unsigned char>(payload[1]);
        const int object = static_cast<unsigned char>(payload[2]);
        const std::string key = std::to_string(group) + "/" + std::to_string(object) + "/" + std::to_string(index);
        Journal(l, "service object " + key);
        std::string value;
        if (!l.state->ObjectValue(group, object, index, &value)) {
            return SendMessage(l, Frame(replyType, id, ReplyBody(4, "")));
        }
        return SendMessage(l, Frame(replyType, id, ReplyBody(0, value)));
    }
    const std::string command = payload.substr(0, payload.find('\0'));
    Journal(l, "service command " + command);
    FaceState::Answer answer = l.state->Run(command);
    return SendMessage(l, Frame(replyType, id, ReplyBody(answer.rc, answer.text)));
}

void Serve(Link &l) {
    for (;;) {
        unsigned char header[12];
        if (!ReadExact(l, header, sizeof(header))) {
            return;
        }
        if (U32(header) != kSignature) {
            Journal(l, "service bad-signature");
            return;
        }
        const uint32_t kind = U32(header + 4);
        const uint32_t length = U32(header + 8);
        if (kind == 0) {
            Journal(l, length == 0 ? "close-notice" : "close-notice bad-length");
            // A send that ended on a full block is complete now.
            if (l.writing && !l.complete) {
                Store(l);
            }
            return;
        }
        if (kind != 2 || length > 65536) {
            Journal(l, "service bad-kind");
            return;
        }
        std::string frame(length, '\0');
        if (!ReadExact(l, reinterpret_cast<unsigned char *>(&frame[0]), length) || !Answer(l, frame)) {
            return;
        }
    }
}

} // namespace

void ServeService(int listener, FaceState &state, FILE *journal, volatile int *stop) {
    while (!*stop) {
        struct pollfd p = {listener, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) {
            continue;
        }
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        Link l;
        l.fd = fd;
        l.state = &state;
        l.journal = journal;
        l.stop = stop;
        Serve(l);
        close(fd);
    }
}
