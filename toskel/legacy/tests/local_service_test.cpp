// The local-service client (header bytes, connect retries, status and odd
// messages) and the framed requests and TFTP over it, against a scripted
// service on a Unix socket in a private folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "buffer_text.h"
#include "os_common_hook.h"
#include "qelaccess.h"
#include "qeltest/files.h"
#include "random_bytes.h"
#include "spcmpserial.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Header(uint32_t kind, uint32_t length) {
    Bytes b(12);
    QelAccessEncodeHeader(b.data(), kind, length);
    return b;
}

Bytes Data(const Bytes &body) {
    Bytes b = Header(2, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Status(int32_t value) {
    Bytes b = Header(1, 0);
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    return b;
}

unsigned char Sum(const Bytes &b, size_t n) {
    unsigned s = 0;
    for (size_t i = 0; i < n; ++i) {
        s += b[i];
    }
    return static_cast<unsigned char>(0x100 - (s & 0xFF));
}

// A reply frame of the type with the id, status and data.
Bytes Frame(unsigned type, uint8_t id, const Bytes &body) {
    Bytes f = {static_cast<unsigned char>(type << 4), 0, 0, id};
    f.insert(f.end(), body.begin(), body.end());
    const size_t total = f.size() + 1;
    f[1] = static_cast<unsigned char>(total & 0xFF);
    f[2] = static_cast<unsigned char>(total >> 8);
    f.push_back(Sum(f, f.size()));
    return f;
}

// The service: answers each data message it reads through `answer`, which
// returns the raw bytes to send (empty: send nothing), or closes when it
// sets *close. Records every message's body and the raw close notices.
class Service {
public:
    using Answer = std::function<Bytes(const Bytes &body, bool *close)>;

    explicit Service(qeltest::TempDir &dir) {
        path_ = dir.Path() + "/.QelMessageHandlerService";
        setenv("TOSKEL_LEGACY_SERVICE_DIR", dir.Path().c_str(), 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof(a.sun_path), "%s", path_.c_str());
        listening_ = bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == 0 && listen(fd_, 8) == 0;
        thread_ = std::thread([this] { Run(); });
    }
    // False when the socket could not listen (the case asserts it).
    bool Listening() const { return listening_; }
    ~Service() {
        stop_ = true;
        thread_.join();
        close(fd_);
        unlink(path_.c_str());
    }
    void SetAnswer(Answer a) {
        std::lock_guard<std::mutex> l(m_);
        answer_ = std::move(a);
    }
    std::vector<Bytes> Bodies() {
        std::lock_guard<std::mutex> l(m_);
        return bodies_;
    }
    int CloseNotices() { return closes_; }
    int Connections() { return connections_; }

private:
    bool ReadAll(int c, unsigned char *p, size_t n) {
        size_t got = 0;
        while (got < n) {
            struct pollfd pf = {c, POLLIN, 0};
            if (stop_ || poll(&pf, 1, 100) < 0) {
                return false;
            }
            if (!(pf.revents & (POLLIN | POLLHUP))) {
                continue;
            }
            ssize_t r = read(c, p + got, n - got);
            if (r <= 0) {
                return false;
            }
            got += static_cast<size_t>(r);
        }
        return true;
    }
    void Serve(int c) {
        ++connections_;
        for (;;) {
            unsigned char h[12];
            if (!ReadAll(c, h, 12)) {
                return;
            }
            uint32_t sig, kind, length;
            QelAccessDecodeHeader(h, &sig, &kind, &length);
            if (kind == 0) {
                ++closes_;
                EXPECT_EQ(Bytes(h, h + 12), (Bytes{0xA6, 0x15, 0x08, 0x99, 0, 0, 0, 0, 0, 0, 0, 0}));
                return;
            }
            Bytes body(length);
            if (length > 100000 || !ReadAll(c, body.data(), length)) {
                return;
            }
            bool shut = false;
            Bytes reply;
            {
                std::lock_guard<std::mutex> l(m_);
                bodies_.push_back(body);
                if (answer_) {
                    reply = answer_(body, &shut);
                }
            }
            if (!reply.empty() && write(c, reply.data(), reply.size()) < 0) {
                return;
            }
            if (shut) {
                return;
            }
        }
    }
    void Run() {
        while (!stop_) {
            struct pollfd pf = {fd_, POLLIN, 0};
            if (poll(&pf, 1, 50) <= 0) {
                continue;
            }
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) {
                continue;
            }
            Serve(c);
            close(c);
        }
    }

    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> closes_{0};
    std::atomic<int> connections_{0};
    std::mutex m_;
    Answer answer_;
    std::vector<Bytes> bodies_;
};

std::vector<uint32_t> g_sleeps;
void CountSleep(uint32_t ms) {
    g_sleeps.push_back(ms);
}

class LocalService : public ::testing::Test {
protected:
    void SetUp() override {
        g_sleeps.clear();
        OSCommonSetSleepHook(CountSleep);
    }
    void TearDown() override {
        OSCommonSetSleepHook(nullptr);
        unsetenv("TOSKEL_LEGACY_SERVICE_DIR");
    }
    qeltest::TempDir dir_{"qsvc"};
};

TEST(QelAccessHeader, Bytes) {
    EXPECT_EQ(Header(2, 100), (Bytes{0xA6, 0x15, 0x08, 0x99, 2, 0, 0, 0, 0x64, 0, 0, 0}));
    EXPECT_EQ(Header(0, 0), (Bytes{0xA6, 0x15, 0x08, 0x99, 0, 0, 0, 0, 0, 0, 0, 0}));
    uint32_t s, k, l;
    const unsigned char h[12] = {0xA6, 0x15, 0x08, 0x99, 1, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    QelAccessDecodeHeader(h, &s, &k, &l);
    EXPECT_EQ(s, 0x990815A6u);
    EXPECT_EQ(k, 1u);
    EXPECT_EQ(l, 0x01020304u);
}

TEST(QelAccessHeader, RecordFieldsInOrderLittleEndian) {
    // Fields of distinct bytes, the signature included: each lands in its
    // own four bytes, lowest byte first, and comes back from them.
    const QelAccessHeader header = {0x01020304u, 0x05060708u, 0x090A0B0Cu};
    unsigned char bytes[12] = {};
    QelAccessEncodeHeader(header, bytes);
    EXPECT_EQ(Bytes(bytes, bytes + 12), (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 0x0C, 0x0B, 0x0A, 9}));
    const QelAccessHeader back = QelAccessDecodeHeader(bytes);
    EXPECT_EQ(back.signature, header.signature);
    EXPECT_EQ(back.kind, header.kind);
    EXPECT_EQ(back.length, header.length);
}

TEST_F(LocalService, NoServiceTriesTwiceOneSecondApart) {
    setenv("TOSKEL_LEGACY_SERVICE_DIR", dir_.Path().c_str(), 1);
    QelClientConnection c;
    EXPECT_EQ(c.Connect(1000), -2);
    EXPECT_EQ(g_sleeps, (std::vector<uint32_t>{1000}));
    EXPECT_EQ(c.Connect(0), -1);
    EXPECT_EQ(c.Close(), -1);
    // A folder too long for the socket address.
    setenv("TOSKEL_LEGACY_SERVICE_DIR", ("/tmp/" + std::string(120, 'd')).c_str(), 1);
    OSCommonPipe pipe;
    EXPECT_EQ(pipe.Create("QelMessageHandlerService"), -1);
    EXPECT_EQ(pipe.Create(std::string(64, 'n').c_str()), -3);
}

TEST_F(LocalService, MessagesStatusAndOddKinds) {
    Service svc(dir_);
    ASSERT_TRUE(svc.Listening());
    struct Case {
        const char *what;
        Bytes reply;
        int capacity;
        int expected;
    } cases[] = {
        {"data", Data({1, 2, 3}), 16, 3},
        {"status -5", Status(-5), 16, -5},
        {"longer than the capacity", Data(Bytes(20, 7)), 16, 0},
        {"kind 3", Header(3, 0), 16, 12},
        {"bad signature", Bytes{1, 2, 3, 4, 2, 0, 0, 0, 1, 0, 0, 0, 9}, 16, 0},
        {"close within the data", Bytes{0xA6, 0x15, 0x08, 0x99, 2, 0, 0, 0, 9, 0, 0, 0, 1, 2}, 16, -1},
    };
    for (const Case &c : cases) {
        svc.SetAnswer([&](const Bytes &, bool *close) {
            *close = true;
            return c.reply;
        });
        QelClientConnection conn;
        ASSERT_EQ(conn.Connect(0), 0) << c.what;
        const unsigned char data[100] = {};
        EXPECT_EQ(conn.Write(data, 100), 100);
        unsigned char buffer[64];
        EXPECT_EQ(conn.Read(buffer, c.capacity, 2000), c.expected) << c.what;
        conn.Close();
    }
    EXPECT_EQ(svc.Bodies().size(), std::size(cases));
    EXPECT_EQ(svc.Bodies()[0].size(), 100u);
}

TEST_F(LocalService, CloseSendsTheNotice) {
    Service svc(dir_);
    ASSERT_TRUE(svc.Listening());
    {
        QelClientConnection conn;
        ASSERT_EQ(conn.Connect(0), 0);
        EXPECT_EQ(conn.Close(), 0);
    }
    for (int i = 0; i < 100 && svc.CloseNotices() == 0; ++i) {
        usleep(10000);
    }
    EXPECT_EQ(svc.CloseNotices(), 1);
}

// Framed requests: flags, ids, types, short replies, resets.
TEST_F(LocalService, FramedRequests) {
    Service svc(dir_);
    ASSERT_TRUE(svc.Listening());
    spcmpSerialTimeout = SPCMP_SERIAL_READ_TIMEOUT_MS;
    enum Mode { Good, WrongId, WrongType, Short, Reset } mode = Good;
    // The reply of the mode, for any request frame.
    auto answer = [&](const Bytes &frame, bool *) {
        const uint8_t id = frame[3];
        const unsigned type = frame[0] >> 4;
        switch (mode) {
        case WrongId:
            return Data(Frame(type + 1, static_cast<uint8_t>(id + 1), {0, 0, 0, 0, 'x', 0}));
        case WrongType:
            return Data(Frame(type + 2, id, {0, 0, 0, 0, 'x', 0}));
        case Short:
            return Data(Frame(type + 1, id, {0, 0, 0, 0})); // 9 bytes
        case Reset:
            return Status(-10);
        default:
            return Data(Frame(type + 1, id, {0, 0, 0, 0, 'o', 'k', 0}));
        }
    };
    svc.SetAnswer(answer);
    char reply[64];
    int32_t status = -1;
    EXPECT_EQ(spcmpSerialObjectName(3, "getsysinfo", reply, sizeof(reply), &status), 0);
    EXPECT_EQ(legacytest::BufferText(reply), "ok");
    EXPECT_EQ(status, 0);
    Bytes f = svc.Bodies().back();
    EXPECT_EQ(f[0], 0x50);
    EXPECT_EQ(f[1] | (f[2] << 8), static_cast<int>(f.size()));
    EXPECT_EQ(std::string(f.begin() + 4, f.end() - 1), std::string("getsysinfo", 11));
    EXPECT_EQ(Sum(f, f.size() - 1), f.back());
    EXPECT_EQ(spcmpSerialTimeout, 5000u);

    EXPECT_EQ(spcmpSerialObjectName(3, "getevents -n 5", reply, sizeof(reply), &status), 0);
    f = svc.Bodies().back();
    EXPECT_EQ(f[0], 0x58);
    EXPECT_EQ(Sum(f, f.size() - 1), f.back());
    EXPECT_EQ(spcmpSerialTimeout, 60000u);
    spcmpSerialTimeout = SPCMP_SERIAL_READ_TIMEOUT_MS;

    EXPECT_EQ(spcmpSerialObjectIdSet(3, 17, 2, 17, "x", &status), 514);
    EXPECT_EQ(spcmpSerialObjectIdSet(3, 17, 2, 0, "host-a", &status), 0);
    f = svc.Bodies().back();
    EXPECT_EQ(std::string(f.begin() + 4, f.end() - 1), std::string("setoid -G 17 -O 2 \"host-a\"", 27));
    EXPECT_EQ(spcmpSerialObjectIdSet(3, 4, 3, 2, "v", &status), 0);
    f = svc.Bodies().back();
    EXPECT_EQ(std::string(f.begin() + 4, f.end() - 2), "setoid -G 4 -O 3 -i 2 \"v\"");
    const size_t sent = svc.Bodies().size();
    EXPECT_EQ(spcmpSerialObjectIdSet(3, 4, 3, 0, std::string(500, 'v').c_str(), &status), 514);
    EXPECT_EQ(svc.Bodies().size(), sent); // nothing sent

    EXPECT_EQ(spcmpSerialObjectIdGet(3, 4, 3, 1, reply, sizeof(reply), &status), 0);
    f = svc.Bodies().back();
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 8), (Bytes{0x30, 9, 0, f[3], 0x84, 1, 3, 0}));
    // A 15-character value read into 16 bytes fits.
    std::string value = "192.168.100.200";
    svc.SetAnswer([&](const Bytes &frame, bool *) {
        Bytes body = {0, 0, 0, 0};
        body.insert(body.end(), value.begin(), value.end());
        if (value.size() < 16) {
            body.push_back(0);
        }
        return Data(Frame((frame[0] >> 4) + 1, frame[3], body));
    });
    char address[16];
    EXPECT_EQ(spcmpSerialObjectIdGet(3, 16, 2, 0, address, sizeof(address), &status), 0);
    EXPECT_EQ(legacytest::BufferText(address), "192.168.100.200");
    value = "192.168.100.2001"; // 16 characters without their NUL
    EXPECT_EQ(spcmpSerialObjectIdGet(3, 16, 2, 0, address, sizeof(address), &status), 526);

    svc.SetAnswer(answer);
    struct Case {
        Mode mode;
        int32_t expected;
    } cases[] = {{WrongId, 523}, {WrongType, 524}, {Short, 525}, {Reset, 569}};
    for (const Case &c : cases) {
        mode = c.mode;
        EXPECT_EQ(spcmpSerialObjectIdGet(3, 4, 3, 0, reply, sizeof(reply), &status), c.expected) << c.mode;
    }
}

TEST_F(LocalService, NoServiceAndTooLongPacket) {
    setenv("TOSKEL_LEGACY_SERVICE_DIR", dir_.Path().c_str(), 1);
    char reply[16];
    int32_t status;
    EXPECT_EQ(spcmpSerialObjectName(3, "getsysinfo", reply, sizeof(reply), &status), 520);
    QelClientConnection conn;
    unsigned char packet[2053] = {};
    unsigned char out[16];
    int32_t length = sizeof(out);
    EXPECT_EQ(tftpSpcmpSerialTransaction(&conn, packet, 2053, out, &length, 0, 0), 512);
    EXPECT_EQ(tftpSpcmpSerialTransaction(&conn, packet, 10, out, &length, 0, -1), 512);
}

// A TFTP peer: stores a sent file, serves a fetched one, with faults.
struct TftpPeer {
    Bytes stored;
    Bytes served;
    std::vector<std::string> log; // "rrq", "wrq", "data N len", "ack N"
    int lagAt = 0;                // acknowledge block lagAt - 2 once when it arrives
    bool lagged = false;
    bool breakFetch = false; // answer block 2 of a fetch with an acknowledgement
    uint16_t lastSent = 0;
    uint16_t highest = 0; // highest data block seen

    Bytes Packet(uint16_t op, uint16_t n, const Bytes &data = {}) {
        Bytes p = {static_cast<unsigned char>(op), 0, static_cast<unsigned char>(n & 0xFF),
                   static_cast<unsigned char>(n >> 8)};
        p.insert(p.end(), data.begin(), data.end());
        return p;
    }
    Bytes Block(uint16_t n) {
        size_t from = static_cast<size_t>(n - 1) * 2048;
        size_t to = std::min(served.size(), from + 2048);
        return Packet(3, n,
                      from < to
                          ? Bytes(served.begin() + static_cast<long>(from), served.begin() + static_cast<long>(to))
                          : Bytes{});
    }
    Bytes Answer(const Bytes &frame) {
        EXPECT_EQ(frame[0], 0x70);
        EXPECT_EQ(frame[1] | (frame[2] << 8), static_cast<int>(frame.size()));
        EXPECT_EQ(Sum(frame, frame.size() - 1), frame.back());
        Bytes p(frame.begin() + 4, frame.end() - 1);
        const uint16_t op = static_cast<uint16_t>(p[0] | (p[1] << 8));
        const uint16_t n = p.size() >= 4 ? static_cast<uint16_t>(p[2] | (p[3] << 8)) : 0;
        Bytes reply;
        if (op == 1 || op == 2) {
            std::string rest(p.begin() + 2, p.end());
            EXPECT_EQ(rest.substr(rest.find('\0') + 1), std::string("octet\0", 6));
            log.push_back(op == 1 ? "rrq" : "wrq");
            reply = op == 1 ? Block(1) : Packet(4, 0);
            lastSent = 1;
        } else if (op == 3) {
            log.push_back("data " + std::to_string(n) + " " + std::to_string(p.size() - 4));
            const bool again = n <= highest;
            highest = std::max(highest, n);
            if (lagAt != 0 && n == lagAt && !lagged) {
                lagged = true;
                reply = Packet(4, static_cast<uint16_t>(n - 2));
            } else {
                if (static_cast<size_t>(n - 1) * 2048 == stored.size()) {
                    stored.insert(stored.end(), p.begin() + 4, p.end());
                }
                reply = Packet(4, n);
                if (again) {
                    // The late acknowledgement of the first copy follows.
                    Bytes both = Data(Frame(7, frame[3], reply));
                    Bytes late = Data(Frame(7, frame[3], reply));
                    both.insert(both.end(), late.begin(), late.end());
                    return both;
                }
            }
        } else if (op == 4) {
            log.push_back("ack " + std::to_string(n));
            if (breakFetch && n == 1) {
                reply = Packet(4, 1);
            } else if (static_cast<size_t>(n) * 2048 > served.size()) {
                reply = Packet(6, 0); // not data: the fetch ends at once
            } else {
                reply = Block(static_cast<uint16_t>(n + 1));
            }
        }
        return Data(Frame(7, frame[3], reply));
    }
};

Bytes RandomBytes(size_t n, unsigned seed) {
    const std::string bytes = legacytest::RandomBytes(n, seed);
    return Bytes(bytes.begin(), bytes.end());
}

TEST_F(LocalService, FilesInFrames) {
    Service svc(dir_);
    ASSERT_TRUE(svc.Listening());
    TftpPeer peer;
    svc.SetAnswer([&](const Bytes &frame, bool *) { return peer.Answer(frame); });
    const std::string local = dir_.Sub("local.bin");
    const std::string got = dir_.Sub("got.bin");
    for (size_t size : {size_t{0}, size_t{1}, size_t{2047}, size_t{2048}, size_t{2049}, size_t{4096}, size_t{5000}}) {
        Bytes bytes = RandomBytes(size, static_cast<unsigned>(size) + 1);
        ASSERT_TRUE(qeltest::WriteFile(local, std::string(bytes.begin(), bytes.end())));
        peer = TftpPeer();
        EXPECT_EQ(tirnSpcmpPutFile(3, local.c_str(), "firmimg"), 0) << size;
        EXPECT_EQ(peer.stored, bytes) << size;
        // A multiple of 2048 ends without an empty block.
        EXPECT_EQ(peer.log.back().rfind("data", 0) == 0 && peer.log.back().substr(peer.log.back().size() - 2) == " 0",
                  false)
            << size;

        peer = TftpPeer();
        peer.served = bytes;
        if (size == 0) {
            continue;
        }
        EXPECT_EQ(tirnSpcmpGetFile(3, got.c_str(), "sslcert"), 0) << size;
        std::string fetched = qeltest::ReadFile(got);
        EXPECT_EQ(Bytes(fetched.begin(), fetched.end()), bytes) << size;
    }
    // 5000 bytes: read request, blocks 1 to 3, acknowledgements 1 to 3.
    EXPECT_EQ(peer.log, (std::vector<std::string>{"rrq", "ack 1", "ack 2", "ack 3"}));
}

TEST_F(LocalService, LaggingAcknowledgementResendsFromTheQueue) {
    Service svc(dir_);
    ASSERT_TRUE(svc.Listening());
    TftpPeer peer;
    peer.lagAt = 5;
    svc.SetAnswer([&](const Bytes &frame, bool *) { return peer.Answer(frame); });
    const std::string local = dir_.Sub("local.bin");
    Bytes bytes = RandomBytes(6 * 2048 + 10, 7);
    ASSERT_TRUE(qeltest::WriteFile(local, std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(tirnSpcmpPutFile(3, local.c_str(), "firmimg"), 0);
    EXPECT_EQ(peer.stored, bytes);
    std::vector<std::string> want = {"wrq",         "data 1 2048", "data 2 2048", "data 3 2048", "data 4 2048",
                                     "data 5 2048", "data 4 2048", "data 5 2048", "data 6 2048", "data 7 10"};
    EXPECT_EQ(peer.log, want);
    EXPECT_EQ(std::count(g_sleeps.begin(), g_sleeps.end(), 300u), 2);
}

TEST_F(LocalService, BrokenFetchKeepsTheLocalFile) {
    Service svc(dir_);
    ASSERT_TRUE(svc.Listening());
    TftpPeer peer;
    peer.served = RandomBytes(5000, 3);
    peer.breakFetch = true;
    svc.SetAnswer([&](const Bytes &frame, bool *) { return peer.Answer(frame); });
    const std::string got = dir_.Sub("got.pem");
    ASSERT_TRUE(qeltest::WriteFile(got, "old bytes"));
    EXPECT_EQ(tirnSpcmpGetFile(3, got.c_str(), "sslcert"), 533);
    EXPECT_EQ(qeltest::ReadFile(got), "old bytes");
}

} // namespace
