/*
 * Checks the byte layout of KLEP packets in both directions, and the socket primitives beneath
 * them. Outgoing packets are built with setters, encoded, and compared with literal bytes.
 * Incoming ones are built by a helper, put into an in-memory stream and read back through the
 * receiver, which yields a packet, yields null for an unknown type, or throws a text or an int.
 * The last test damages valid packets at random and accepts any of those outcomes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "KlepPacket.h"
#include "test_util.h"

using namespace pondra;
using namespace pondra_test;

namespace {

Bytes wire(const KlepPacket &p) {
    Bytes h = p.encodeHeader();
    Bytes pl = p.encodePayload();
    h.insert(h.end(), pl.begin(), pl.end());
    return h;
}

// Joins an ASocket to a plain descriptor, so a test can see or supply raw bytes without passing
// them through the codec under test at both ends.
struct SocketPair {
    SocketPair() {
        int sv[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        a = std::make_unique<ASocket>(sv[0], nullptr);
        peer = sv[1];
    }
    ~SocketPair() {
        a->close();
        // A test that closes the peer itself sets it to -1; otherwise the number would be closed
        // twice, and by then it might belong to another file.
        if (peer >= 0)
            ::close(peer);
    }
    std::unique_ptr<ASocket> a;
    int peer;
};

TEST(PondraCodecs, BigEndianOnTheWire) {
    SocketPair sp;
    sp.a->writeInt(53);
    sp.a->writeShort(0x8100);
    // A byte write keeps the low eight bits: 0x1FF goes out as 0xFF. With the int and the short
    // that makes 4 + 2 + 1 = 7 bytes.
    sp.a->writeByte(0x1FF);
    unsigned char got[7];
    ASSERT_EQ(::read(sp.peer, got, 7), 7);
    EXPECT_EQ(Bytes(got, got + 7), (Bytes{0, 0, 0, 0x35, 0x81, 0x00, 0xFF}));
    unsigned char in[] = {0x81, 0x00, 0xFF, 0xFF, 0xFF, 0xFE};
    ASSERT_EQ(::write(sp.peer, in, sizeof in), 6);
    short s;
    int i;
    ASSERT_EQ(sp.a->readShort(s), 2);
    // Shorts are signed: 0x8100 is 33024, and 33024 - 65536 = -32512.
    EXPECT_EQ(s, -32512);
    ASSERT_EQ(sp.a->readInt(i), 4);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(AInteger::parseInt("0x1F"), 31);
    // A leading 0 selects octal: 1 * 8 + 7 = 15.
    EXPECT_EQ(AInteger::parseInt("017"), 15);
    EXPECT_THROW(AInteger::parseInt("abc"), NumberFormatException);
}

TEST(PondraCodecs, ReadFullyAtEndOfStream) {
    SocketPair sp;
    unsigned char five[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(::write(sp.peer, five, 5), 5);
    ::close(sp.peer);
    sp.peer = -1;
    unsigned char buf[12];
    // Five of the twelve bytes do arrive, yet the result is -1 and not 5: a short read at the end
    // of the stream counts as failure, and so does the next call.
    EXPECT_EQ(sp.a->readFully(buf, 0, 12), -1);
    EXPECT_EQ(sp.a->getSocketState(), ASocket::STATE_PEER_CLOSED);
    EXPECT_EQ(sp.a->readFully(buf, 0, 1), -1);
}

TEST(PondraCodecs, UnresolvableHostThrows) {
    // The lambda turns the thrown text into a return value so that the wording can be compared; an
    // empty result would mean that nothing was thrown. Names under .invalid are reserved and never
    // resolve.
    EXPECT_STREQ(
        [] {
            try {
                ASocket s("no-such-host.invalid", 80, true);
            } catch (const char *e) {
                return e;
            }
            return "";
        }(),
        "Cannot resolve address");
}

TEST(PondraPackets, GoldenEncodings) {
    // The header is the magic, a four-byte length that includes the header itself (0x0C = 12), a
    // two-byte type and a two-byte disk id, all big-endian. This request carries 0xFFFF as its id,
    // the heartbeat 0.
    EXPECT_EQ(wire(GetVDiskInfo()), (Bytes{'K', 'L', 'E', 'P', 0, 0, 0, 0x0C, 0x02, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(wire(Heartbeat()), (Bytes{'K', 'L', 'E', 'P', 0, 0, 0, 0x0C, 0x04, 0x00, 0x00, 0x00}));
    ClientStatusMessage cs(3, -1);
    EXPECT_EQ(wire(cs), cat({klep(0x0410, 3, {0xFF, 0xFF, 0xFF, 0xFF})}));
    VDiskRelease rel;
    rel.setRemoteDiskId(2);
    EXPECT_EQ(wire(rel), klep(0x0220, 2, {}));

    VDiskRequest2 fd;
    fd.setRemoteDiskId(1);
    fd.setBlockSize(512);
    fd.setCapacity(2880);
    fd.setCylinders(80);
    fd.setHeads(2);
    fd.setSectors(18);
    fd.setDriveFlags(0);
    fd.setRequestBlockLimit(255);
    // Block size 512 is 00 00 02 00 and capacity 2880 is 00 00 0B 40. Then come the flags, the
    // block limit 255, cylinders 80 in two bytes, and heads and sectors in one byte each.
    EXPECT_EQ(wire(fd), klep(0x0211, 1, {0, 0, 2, 0, 0, 0, 0x0B, 0x40, 0, 0xFF, 0, 0x50, 2, 0x12}));

    VDiskRequest cd;
    unsigned char toc[3] = {9, 8, 7};
    cd.setRemoteDiskId(4);
    cd.setBlockSize(2048);
    cd.setCapacity(5);
    cd.setDriveFlags(1);
    // Offset 1 and length 2 pick the bytes 8 and 7. The payload states that length in two bytes
    // before them, and its block limit is 0xFF although it is not set here.
    cd.setTOC(toc, 1, 2);
    EXPECT_EQ(wire(cd), klep(0x0210, 4, {0, 0, 8, 0, 0, 0, 0, 5, 1, 0xFF, 0, 2, 8, 7}));

    ReadResponse rr;
    unsigned char data[4] = {1, 2, 3, 4};
    rr.setRemoteDiskId(7);
    rr.setFirstBlock(9);
    rr.setBlockCount(1);
    // Takes two bytes from offset 2, so 3 and 4 go out and the first half of the buffer does not.
    rr.setData(data, 2, 2);
    EXPECT_EQ(wire(rr), klep(0x0300, 7, {0, 0, 0, 9, 0, 0, 0, 1, 3, 4}));
}

TEST(PondraPackets, LoginLayout) {
    // The payload starts with a zero byte and the name follows. For the names shorter than three
    // characters byte 3 holds the length, 2 for "ab" and 1 for "a"; in "root" a letter takes that
    // place.
    const struct {
        const char *name;
        Bytes head;
    } cases[] = {
        {"ab", {0x00, 0x61, 0x62, 0x02, 0x00}},
        {"root", {0x00, 0x72, 0x6F, 0x6F, 0x74}},
        {"a", {0x00, 0x61, 0x00, 0x01, 0x00}},
    };
    for (const auto &c : cases) {
        LoginMessage m;
        unsigned char auth[40];
        for (int i = 0; i < 40; ++i)
            auth[i] = static_cast<unsigned char>(i + 1);
        m.setCredentials(c.name, auth, 40);
        Bytes w = wire(m);
        // 12 bytes of header and 141 of payload, whatever the name's length.
        ASSERT_EQ(w.size(), 153u);
        EXPECT_EQ(Bytes(w.begin(), w.begin() + 12), klep(0x0100, 0, {}, 153));
        Bytes p(w.begin() + 12, w.end());
        EXPECT_EQ(Bytes(p.begin(), p.begin() + 5), c.head) << c.name;
        for (int i = 5; i < 97; ++i)
            ASSERT_EQ(p[i], 0) << c.name << " byte " << i;
        // The authentication field is 32 bytes at offset 97: 40 bytes are cut to fit, and the
        // three-byte one below is filled up with 29 zeros.
        EXPECT_EQ(Bytes(p.begin() + 97, p.begin() + 129), Bytes(auth, auth + 32));
        EXPECT_EQ(Bytes(p.begin() + 129, p.end()), Bytes(12, 0));
    }
    LoginMessage shortAuth;
    unsigned char pw[3] = {'p', 'w', '!'};
    shortAuth.setCredentials("u", pw, 3);
    Bytes w = wire(shortAuth);
    EXPECT_EQ(Bytes(w.begin() + 12 + 97, w.begin() + 12 + 129), cat({Bytes{'p', 'w', '!'}, Bytes(29, 0)}));

    LoginMessage tooLong;
    tooLong.setUserName(std::string(96, 'x'));
    // The length is checked when encoding, not in the setter. 95 characters is the longest name
    // accepted.
    EXPECT_THROW(tooLong.encodePayload(), const char *);
    tooLong.setUserName(std::string(95, 'x'));
    EXPECT_NO_THROW(tooLong.encodePayload());
}

// Folds the possible outcomes of one receive into a string, so that a table can list them side by
// side. An int thrown by the receiver is the length it refused.
std::string receiveError(const Bytes &stream) {
    MemoryInput in(stream);
    PacketReceiver r;
    try {
        std::unique_ptr<KlepPacket> p(r.receive(in));
        return p ? "packet" : "null";
    } catch (const char *e) {
        return e;
    } catch (int len) {
        return "int " + std::to_string(len);
    }
}

TEST(PondraReceiver, DecodesControllerPackets) {
    // One receiver reads six packets from one stream, so the checks below must keep this order.
    // The disk list holds a two-byte count and then four-byte records: 2,1,0,0 reads as type 2
    // with status 1.
    MemoryInput in(
        cat({klep(0x8200, 0, {0, 2, 2, 1, 0, 0, 4, 0, 0, 1}), klep(0x8300, 3, cat({be32(5), be32(64), be32(16)})),
             klep(0x8100, 0, {8, 1, 2, 'a', 'b'}), klep(0x8310, 1, cat({be32(2), be32(1), Bytes(512, 0xAB)})),
             klep(0x8410, 6, be32(8)), klep(0x8240, 9, {})}));
    PacketReceiver r;
    std::unique_ptr<KlepPacket> p(r.receive(in));
    auto *info = dynamic_cast<VDiskInfo *>(p.get());
    ASSERT_TRUE(info);
    ASSERT_EQ(info->getCount(), 2);
    EXPECT_EQ(info->getRecord(0).type, 2);
    EXPECT_EQ(info->getRecord(0).status, 1);
    EXPECT_EQ(info->getRecord(1).type, 4);
    EXPECT_EQ(info->getRecord(1).status, 0);
    EXPECT_EQ(info->getRecord(1).capabilities, 1);
    // Resetting deletes the previous packet, so info must not be used from here on.
    p.reset(r.receive(in));
    auto *rq = dynamic_cast<ReadRequest *>(p.get());
    ASSERT_TRUE(rq);
    EXPECT_EQ(rq->getRemoteDiskId(), 3);
    EXPECT_EQ(rq->getFirstBlock(), 5);
    EXPECT_EQ(rq->getBlockCount(), 64);
    EXPECT_EQ(rq->getMaxBlocks(), 16);
    p.reset(r.receive(in));
    ASSERT_TRUE(dynamic_cast<LoginResponse *>(p.get()));
    EXPECT_EQ(static_cast<LoginResponse *>(p.get())->getLoginStatus(), 8);
    p.reset(r.receive(in));
    auto *w = dynamic_cast<VDiskWrite *>(p.get());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->getDataLength(), 512);
    unsigned char buf[1024];
    EXPECT_TRUE(w->getData(buf, 512));
    EXPECT_EQ(buf[511], 0xAB);
    // The packet carries 512 bytes of data; asking for more is refused with false.
    EXPECT_FALSE(w->getData(buf, 1024));
    p.reset(r.receive(in));
    ASSERT_TRUE(dynamic_cast<DeviceStatus *>(p.get()));
    EXPECT_EQ(static_cast<DeviceStatus *>(p.get())->getStatus(), 8);
    EXPECT_EQ(static_cast<DeviceStatus *>(p.get())->getRemoteDiskId(), 6);
    p.reset(r.receive(in));
    ASSERT_TRUE(dynamic_cast<VDiskRelease *>(p.get()));
    // The controller's release, type 0x8240, decodes to the same class that the client sends as
    // 0x0220.
    EXPECT_EQ(static_cast<VDiskRelease *>(p.get())->getRemoteDiskId(), 9);
    EXPECT_EQ(receiveError({}), "Socket Closed by peer.");
}

TEST(PondraReceiver, RefusesMalformedPackets) {
    Bytes badMagic = klep(0x8300, 0, cat({be32(0), be32(1), be32(1)}));
    badMagic[3] = 'Q';
    // The last argument of klep states a length other than the real one, here 11 or -5. The
    // longest total accepted is 32779 bytes: 12 of header, 8 of block fields and 32759 of data.
    // One byte more throws the length itself as an int, not KLEP_BAD_LENGTH.
    const struct {
        const char *what;
        Bytes stream;
        std::string result;
    } cases[] = {
        {"bad magic", badMagic, "Bad magic string while reading KLEP packet."},
        {"length below header", klep(0x8300, 0, {}, 11), KLEP_BAD_LENGTH},
        {"negative length", klep(0x8300, 0, {}, -5), KLEP_BAD_LENGTH},
        {"short read request", klep(0x8300, 0, Bytes(11, 0)), KLEP_BAD_LENGTH},
        {"disk list count past data", klep(0x8200, 0, {0, 3, 2, 0, 0, 0}), KLEP_BAD_LENGTH},
        {"empty disk list payload", klep(0x8200, 0, {}), KLEP_BAD_LENGTH},
        {"short write", klep(0x8310, 0, Bytes(7, 0)), KLEP_BAD_LENGTH},
        {"short device status", klep(0x8410, 0, Bytes(3, 0)), KLEP_BAD_LENGTH},
        {"short login response", klep(0x8100, 0, Bytes(1, 0)), KLEP_BAD_LENGTH},
        {"longest accepted", klep(0x8310, 0, cat({be32(0), be32(0), Bytes(32779 - 20, 1)})), "packet"},
        {"one byte too long", klep(0x8310, 0, cat({be32(0), be32(0), Bytes(32780 - 20, 1)})), "int 32780"},
        {"payload cut short", dropLast(klep(0x8300, 0, Bytes(12, 0)), 1), "Socket Closed by peer."},
        {"unknown type", klep(0x8400, 0, Bytes(3, 0)), "null"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(receiveError(c.stream), c.result) << c.what;
}

TEST(PondraReceiver, BadMagicReadsNoPayloadAndUnknownTypeIsConsumed) {
    Bytes bad = klep(0x8300, 0, Bytes(12, 0));
    bad[0] = 'X';
    MemoryInput in(bad);
    PacketReceiver r;
    EXPECT_THROW(r.receive(in), const char *);
    // Reading stops after the 12-byte header, so the payload is still in the stream.
    EXPECT_EQ(in.position(), 12u);

    MemoryInput in2(cat({klep(0x8400, 0, Bytes(7, 0)), klep(0x8240, 1, {})}));
    // Null means the packet was skipped: its seven payload bytes are consumed, or the next call
    // would take them for a header.
    EXPECT_EQ(r.receive(in2), nullptr);
    std::unique_ptr<KlepPacket> next(r.receive(in2));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getPacketType(), 0x8240);
}

// Random damage to valid packets must end in a packet, null or one of the receiver's errors.
TEST(PondraReceiver, SurvivesDamagedInput) {
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    const Bytes seeds[] = {klep(0x8200, 0, {0, 2, 2, 1, 0, 0, 4, 0, 0, 1}),
                           klep(0x8300, 3, cat({be32(5), be32(64), be32(16)})), klep(0x8100, 0, {0, 1, 2, 'a', 'b'}),
                           klep(0x8310, 1, cat({be32(2), be32(1), Bytes(64, 0xAB)})), klep(0x8410, 6, be32(8))};
    for (int round = 0; round < 20000; ++round) {
        Bytes b = seeds[rng() % 5];
        int edits = 1 + rng() % 4;
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 3) {
            case 0:
                b[rng() % b.size()] = static_cast<unsigned char>(rng());
                break;
            case 1:
                // The new size runs from 0 to the present one, so this can empty the buffer.
                b.resize(rng() % (b.size() + 1));
                break;
            default:
                b.push_back(static_cast<unsigned char>(rng()));
                break;
            }
            // A further edit could compute rng() % b.size() with a size of zero.
            if (b.empty())
                break;
        }
        MemoryInput in(b);
        PacketReceiver r;
        try {
            // A changed length can leave bytes that read as another packet, hence several
            // receives. A throw ends the round, and an exception of another kind fails the test.
            for (int k = 0; k < 3; ++k)
                delete r.receive(in);
        } catch (const char *) {
        } catch (int) {
        }
    }
}

} // namespace
