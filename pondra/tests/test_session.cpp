#include <gtest/gtest.h>

#include <memory>

#include "KlepSession.h"
#include "test_util.h"

using namespace pondra;
using namespace pondra_test;

namespace {

struct Sent {
    int type, id;
    Bytes payload;
};

std::vector<Sent> drain(KlepSession &s) {
    std::vector<Sent> out;
    for (auto &p : s.getSendThread().takeQueued()) {
        Bytes h = p->encodeHeader();
        Bytes pl = p->encodePayload();
        out.push_back({(h[8] << 8) | h[9], (h[10] << 8) | h[11], pl});
    }
    return out;
}

int statusOf(const Sent &s) {
    return int((uint32_t(s.payload[0]) << 24) | (s.payload[1] << 16) | (s.payload[2] << 8) | s.payload[3]);
}

// Feeds one controller packet through the receiver and the processor, as the receive thread does.
void feed(KlepSession &s, const Bytes &packet) {
    MemoryInput in(packet);
    PacketReceiver r;
    std::unique_ptr<KlepPacket> p(r.receive(in));
    ASSERT_TRUE(p);
    s.getRequestProcessor().process(*p);
}

Bytes readRequest(int id, int first, int count, int maxBlocks) {
    return klep(0x8300, id, cat({be32(first), be32(count), be32(maxBlocks)}));
}

Bytes writeRequest(int id, int first, int count, const Bytes &data) {
    return klep(0x8310, id, cat({be32(first), be32(count), data}));
}

class PondraSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        iso = pattern(64 * 2048, 1);
        writeFile(dir.Sub("cd.iso"), iso);
        floppy = pattern(2880 * 512, 2);
        floppy[0] = 0xEB;
        floppy[24] = 18;
        floppy[25] = 0;
        floppy[26] = 2;
        floppy[27] = 0;
        writeFile(dir.Sub("fd.img"), floppy);
        // disks: 0 CD/DVD, 1 floppy, 2 CD/DVD, 3 skipped, 4 generic block
        ASSERT_NO_FATAL_FAILURE(
            feed(session, klep(0x8200, 0, {0, 5, 2, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0})));
    }
    void mapIso(int remote = 0) {
        DeviceManager &dm = session.getDeviceManager();
        cd = std::make_unique<LocalDevice>(dm, dm.getNextLocalDeviceId(), TYPE_ISO_IMAGE, dir.Sub("cd.iso"));
        cd->setPath(dir.Sub("cd.iso"));
        dm.addLocalDevice(*cd);
        session.sendMapRequest(*cd, *dm.getRemoteDeviceForId(remote), true);
    }
    void mapFloppy(int remote = 1) {
        DeviceManager &dm = session.getDeviceManager();
        fd = std::make_unique<LocalDevice>(dm, dm.getNextLocalDeviceId(), TYPE_FLOPPY_IMAGE, dir.Sub("fd.img"));
        fd->setPath(dir.Sub("fd.img"));
        dm.addLocalDevice(*fd);
        session.sendMapRequest2(*fd, *dm.getRemoteDeviceForId(remote), true);
    }
    TempDir dir;
    Bytes iso, floppy;
    KlepSession session;
    std::unique_ptr<LocalDevice> cd, fd;
};

TEST_F(PondraSessionTest, DiskListNamesAndIds) {
    DeviceManager &dm = session.getDeviceManager();
    const struct {
        int id, type;
        const char *name;
    } want[] = {
        {0, 201, "CD/DVD (0)"}, {1, 203, "Floppy (0)"}, {2, 201, "CD/DVD (1)"}, {4, 202, "Generic Block Device (0)"}};
    ASSERT_EQ(dm.getRemoteDeviceCount(), 4);
    for (const auto &w : want) {
        RemoteDevice *r = dm.getRemoteDeviceForId(w.id);
        ASSERT_TRUE(r) << w.id;
        EXPECT_EQ(r->getType(), w.type);
        EXPECT_EQ(r->getDisplayableType(), w.name);
    }
    EXPECT_EQ(dm.getRemoteDeviceForId(3), nullptr);
}

TEST_F(PondraSessionTest, MapRequestsAnnounceAndQueue) {
    testing::internal::CaptureStdout();
    mapIso();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nMapping " + dir.Sub("cd.iso") + " to Remote Device[0] as Read Only. Success.\n");
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x0210);
    EXPECT_EQ(sent[0].payload.size(), 32u);
    EXPECT_EQ(Bytes(sent[0].payload.begin(), sent[0].payload.begin() + 12),
              (Bytes{0, 0, 8, 0, 0, 0, 0, 64, 1, 255, 0, 20}));

    // The floppy goes to disk 4 (list position 3): found by its id.
    mapFloppy(4);
    sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x0211);
    EXPECT_EQ(sent[0].id, 4);
    EXPECT_EQ(sent[0].payload, (Bytes{0, 0, 2, 0, 0, 0, 0x0B, 0x40, 0, 0xFF, 0, 0x50, 2, 0x12}));
    EXPECT_FALSE(fd->isFloppyMode()) << "a generic block disk is no floppy";
    EXPECT_EQ(session.mappedCount(), 2);

    DeviceManager &dm = session.getDeviceManager();
    writeFile(dir.Sub("other.img"), floppy);
    LocalDevice wrong(dm, 9, TYPE_FLOPPY_IMAGE, dir.Sub("other.img"));
    dm.addLocalDevice(wrong);
    EXPECT_THROW(session.sendMapRequest(wrong, *dm.getRemoteDeviceForId(2), true), const char *);
    EXPECT_TRUE(drain(session).empty());
    EXPECT_FALSE(wrong.isFileHandleValid());
}

TEST_F(PondraSessionTest, ReadsServeTheImage) {
    mapIso();
    drain(session);
    ASSERT_NO_FATAL_FAILURE(feed(session, readRequest(0, 8, 32, 16)));
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sent[i].type, 0x0300);
        EXPECT_EQ(statusOf(sent[i]), 8 + 16 * i) << "first block";
        Bytes data(sent[i].payload.begin() + 8, sent[i].payload.end());
        EXPECT_EQ(data, Bytes(iso.begin() + (8 + 16 * i) * 2048, iso.begin() + (24 + 16 * i) * 2048));
    }
    EXPECT_EQ(sent[2].type, 0x0410);
    EXPECT_EQ(statusOf(sent[2]), 0);

    // M of 0 is served one block per packet.
    ASSERT_NO_FATAL_FAILURE(feed(session, readRequest(0, 0, 3, 0)));
    sent = drain(session);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(statusOf(sent[3]), 0);
}

// Long reads are answered in parts of at most 4 MiB, each in packets of at most M blocks, and
// every answer carries the image's own bytes at its first block.
TEST_F(PondraSessionTest, LongReadsKeepTheirAnswerSizes) {
    iso = pattern(2200 * 2048, 5);
    writeFile(dir.Sub("cd.iso"), iso);
    mapIso();
    drain(session);
    const struct {
        int first, count, maxBlocks;
        std::vector<int> sizes;
    } cases[] = {
        {0, 2100, 255, {255, 255, 255, 255, 255, 255, 255, 255, 8, 52}},
        {100, 2049, 4096, {2048, 1}},
        {2199, 1, 255, {1}},
    };
    for (const auto &c : cases) {
        ASSERT_NO_FATAL_FAILURE(feed(session, readRequest(0, c.first, c.count, c.maxBlocks)));
        auto sent = drain(session);
        ASSERT_EQ(sent.size(), c.sizes.size() + 1) << c.count;
        int first = c.first;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(sent[i].type, 0x0300);
            EXPECT_EQ(statusOf(sent[i]), first);
            ASSERT_EQ(sent[i].payload.size(), 8 + size_t(c.sizes[i]) * 2048) << c.count << " part " << i;
            EXPECT_TRUE(std::equal(sent[i].payload.begin() + 8, sent[i].payload.end(), iso.begin() + first * 2048))
                << c.count << " part " << i;
            first += c.sizes[i];
        }
        EXPECT_EQ(statusOf(sent.back()), 0);
    }
}

TEST_F(PondraSessionTest, RequestsOutsideTheMediumOrForNoDisk) {
    mapIso();
    mapFloppy();
    drain(session);
    const struct {
        const char *what;
        Bytes packet;
        int id, status;
    } cases[] = {
        {"unknown disk", readRequest(5, 0, 1, 1), 5, 7},
        {"listed but unmapped disk", readRequest(2, 0, 1, 1), 2, 7},
        {"past the end", readRequest(0, 63, 2, 16), 0, 2},
        {"negative first block", readRequest(0, -1, 1, 16), 0, 2},
        {"zero blocks", readRequest(0, 0, 0, 16), 0, 2},
        {"huge count", readRequest(0, 0, 0x7FFFFFFF, 16), 0, 2},
        {"write to read-only image", writeRequest(0, 0, 1, Bytes(2048, 1)), 0, 7},
        {"write past the end", writeRequest(1, 2880, 1, Bytes(512, 1)), 1, 3},
        {"write with too little data", writeRequest(1, 0, 2, Bytes(512, 1)), 1, 3},
        {"write with a negative count", writeRequest(1, 0, -1, Bytes(512, 1)), 1, 3},
        {"write to unknown disk", writeRequest(7, 0, 1, Bytes(512, 1)), 7, 7},
        {"release of unknown disk", klep(0x8240, 2, {}), 2, 7},
    };
    for (const auto &c : cases) {
        ASSERT_NO_FATAL_FAILURE(feed(session, c.packet));
        auto sent = drain(session);
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].type, 0x0410) << c.what;
        EXPECT_EQ(sent[0].id, c.id) << c.what;
        EXPECT_EQ(statusOf(sent[0]), c.status) << c.what;
    }
    EXPECT_EQ(readFile(dir.Sub("cd.iso")), iso);
    EXPECT_EQ(readFile(dir.Sub("fd.img")), floppy);
}

TEST_F(PondraSessionTest, WritesLandInTheImage) {
    mapFloppy();
    drain(session);
    Bytes data = pattern(2 * 512 + 100, 9);
    ASSERT_NO_FATAL_FAILURE(feed(session, writeRequest(1, 5, 2, data)));
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(statusOf(sent[0]), 0);
    Bytes now = readFile(dir.Sub("fd.img"));
    Bytes expect = floppy;
    std::copy(data.begin(), data.begin() + 1024, expect.begin() + 5 * 512);
    EXPECT_EQ(now, expect) << "only count x block size bytes are written";
}

// An image whose partition entry claims 4,000,000 blocks is served as the 2880 blocks it holds:
// reads past its end answer 2, writes 3, and the file never grows.
TEST_F(PondraSessionTest, AClaimedPartitionEndsWithTheImage) {
    floppy[0] = 0xFA; // no BPB: an MBR whose first entry starts at 63 and claims 4,000,000 blocks
    const unsigned char entry[16] = {0, 0, 0, 0, 0, 254, 63, 0, 63, 0, 0, 0, 0x00, 0x09, 0x3D, 0x00};
    std::copy(entry, entry + 16, floppy.begin() + 446);
    writeFile(dir.Sub("fd.img"), floppy);
    mapFloppy();
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Bytes(sent[0].payload.begin() + 4, sent[0].payload.begin() + 8), be32(2880)) << "capacity announced";

    Bytes last = pattern(512, 8);
    const struct {
        const char *what;
        Bytes packet;
        size_t answers; // packets before the client status
        int status;
    } cases[] = {
        {"write just past the end", writeRequest(1, 2880, 1, Bytes(512, 1)), 0, 3},
        {"write far past the end", writeRequest(1, 100000, 1, Bytes(512, 1)), 0, 3},
        {"write at the claimed partition's end", writeRequest(1, 3999999, 1, Bytes(512, 1)), 0, 3},
        {"write across the end", writeRequest(1, 2879, 2, Bytes(1024, 1)), 0, 3},
        {"read across the end", readRequest(1, 2879, 2, 16), 0, 2},
        {"read past the end", readRequest(1, 2880, 1, 16), 0, 2},
        {"write of the last block", writeRequest(1, 2879, 1, last), 0, 0},
        {"read of the last block", readRequest(1, 2879, 1, 16), 1, 0},
    };
    for (const auto &c : cases) {
        feed(session, c.packet);
        sent = drain(session);
        ASSERT_EQ(sent.size(), c.answers + 1) << c.what;
        EXPECT_EQ(sent.back().type, 0x0410) << c.what;
        EXPECT_EQ(statusOf(sent.back()), c.status) << c.what;
    }
    EXPECT_EQ(Bytes(sent[0].payload.begin() + 8, sent[0].payload.end()), last);
    std::copy(last.begin(), last.end(), floppy.end() - 512);
    EXPECT_EQ(readFile(dir.Sub("fd.img")), floppy);

    // A file cut short while mapped is not grown back by a write past its new end.
    ASSERT_EQ(truncate(dir.Sub("fd.img").c_str(), 2000 * 512), 0);
    feed(session, writeRequest(1, 2500, 1, Bytes(512, 1)));
    sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(statusOf(sent[0]), 3);
    EXPECT_EQ(readFile(dir.Sub("fd.img")).size(), 2000u * 512);
}

TEST(PondraProcessor, FloppyModeWindowStartsAtThePartition) {
    TempDir dir;
    writeFile(dir.Sub("usb.bin"), Bytes(2000 * 512, 0));
    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    LinuxVMProvider provider;
    dm.setVMProvider(&provider);
    ASSERT_NO_FATAL_FAILURE(feed(session, klep(0x8200, 0, {0, 1, 4, 0, 0, 0})));
    LocalDevice usb(dm, 0, TYPE_FLOPPY, dir.Sub("usb.bin"));
    usb.setBlockSize(512);
    usb.setCapacity(2000);
    usb.setPartitionBlks(1000);
    usb.setLBAStart(63);
    usb.setGeometryKnown(true);
    usb.setFileHandle(provider.openDrive(dir.Sub("usb.bin"), true, false));
    usb.setFloppyMode(true);
    dm.map(usb, *dm.getRemoteDeviceForId(0));
    Bytes data = pattern(4 * 512, 3);
    ASSERT_NO_FATAL_FAILURE(feed(session, writeRequest(0, 10, 4, data)));
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(statusOf(sent[0]), 0);
    Bytes now = readFile(dir.Sub("usb.bin"));
    EXPECT_EQ(Bytes(now.begin() + 37376, now.begin() + 37376 + 2048), data);
    EXPECT_EQ(now[37375], 0);
    ASSERT_NO_FATAL_FAILURE(feed(session, readRequest(0, 998, 3, 16)));
    sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(statusOf(sent[0]), 2) << "the window ends with the partition";
    provider.closeDrive(usb.getFileHandle());
    usb.setFileHandle(0);
}

TEST(PondraProcessor, ReadFailureAnswersTwo) {
    struct FailingProvider : LinuxVMProvider {
        int readDrive(LocalDevice &, long, long, int, unsigned char *) override { return -1; }
        using LinuxVMProvider::readDrive;
    } provider;
    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    dm.setVMProvider(&provider);
    ASSERT_NO_FATAL_FAILURE(feed(session, klep(0x8200, 0, {0, 1, 2, 0, 0, 0})));
    LocalDevice cd(dm, 0, TYPE_CD_DVD, "/dev/null");
    cd.setBlockSize(2048);
    cd.setCapacity(100);
    cd.setGeometryKnown(true);
    cd.setFileHandle(99);
    dm.map(cd, *dm.getRemoteDeviceForId(0));
    ASSERT_NO_FATAL_FAILURE(feed(session, readRequest(0, 0, 4, 4)));
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x0410);
    EXPECT_EQ(statusOf(sent[0]), 2);
    cd.setFileHandle(0);
}

TEST(PondraProcessor, ResponseDataSplitsByLimit) {
    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    LocalDevice l(dm, 0, TYPE_FLOPPY_IMAGE, "x");
    l.setBlockSize(512);
    RemoteDevice r(dm, 3, REMOTE_FLOPPY, 0, "Floppy (0)");
    Bytes data = pattern(64 * 512, 4);
    session.sendResponseData(r, l, 100, 16, data.data(), long(data.size()));
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].id, 3);
        EXPECT_EQ(statusOf(sent[i]), 100 + 16 * i);
        EXPECT_EQ(Bytes(sent[i].payload.begin() + 8, sent[i].payload.end()),
                  Bytes(data.begin() + i * 16 * 512, data.begin() + (i + 1) * 16 * 512));
    }
}

TEST_F(PondraSessionTest, DeviceStatusUnmapsOnlyForItsCodes) {
    mapFloppy();
    drain(session);
    testing::internal::CaptureStdout();
    ASSERT_NO_FATAL_FAILURE(feed(session, klep(0x8410, 1, be32(5))));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(fd->isMapped());
    testing::internal::CaptureStdout();
    ASSERT_NO_FATAL_FAILURE(feed(session, klep(0x8410, 1, be32(8))));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  Attempting to unmap device due to errors.");
    EXPECT_FALSE(fd->isMapped());
    EXPECT_TRUE(fd->isFileHandleValid()) << "the device stays open";
    EXPECT_EQ(session.mappedCount(), 1);
    EXPECT_TRUE(drain(session).empty());
    for (int s : {6, 9})
        EXPECT_TRUE(RequestProcessor::deviceStatusUnmaps(s));
    EXPECT_STREQ(RequestProcessor::deviceStatusText(12), "Unspecified error.");
}

TEST_F(PondraSessionTest, ReleasingTheLastDiskStopsTheSession) {
    mapIso();
    mapFloppy();
    drain(session);
    testing::internal::CaptureStdout();
    ASSERT_NO_FATAL_FAILURE(feed(session, klep(0x8240, 1, {})));
    EXPECT_FALSE(session.isSessionStopped());
    ASSERT_NO_FATAL_FAILURE(feed(session, klep(0x8240, 0, {})));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\n" + dir.Sub("fd.img") + " Released.\n" + dir.Sub("cd.iso") +
                       " Released.\nAll Virtual Media Released.\nTerminating.\n");
    EXPECT_TRUE(session.isSessionStopped());
    EXPECT_FALSE(cd->isFileHandleValid());
    EXPECT_FALSE(fd->isFileHandleValid());
    auto sent = drain(session);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, 0x0220);
    EXPECT_EQ(sent[0].id, 1);
    EXPECT_EQ(sent[1].id, 0);
}

TEST(PondraProcessor, MissingProviderIsAnError) {
    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    ASSERT_NO_FATAL_FAILURE(feed(session, klep(0x8200, 0, {0, 1, 2, 0, 0, 0})));
    LocalDevice cd(dm, 0, TYPE_CD_DVD, "/dev/null");
    cd.setBlockSize(2048);
    cd.setCapacity(100);
    cd.setGeometryKnown(true);
    dm.map(cd, *dm.getRemoteDeviceForId(0));
    MemoryInput in(readRequest(0, 0, 1, 1));
    PacketReceiver r;
    std::unique_ptr<KlepPacket> p(r.receive(in));
    EXPECT_THROW(session.getRequestProcessor().process(*p), const char *);
    EXPECT_TRUE(drain(session).empty());
}

TEST(PondraHeartbeat, TimingAndStop) {
    const struct {
        int stopAtSleep;
        size_t heartbeats;
    } cases[] = {{2, 0}, {13, 1}, {18, 2}, {23, 2}};
    for (const auto &c : cases) {
        KlepSession session;
        HeartBeatThread hb(session);
        std::atomic<int> sleeps{0};
        setSleepHook([&](long ms) {
            EXPECT_EQ(ms, 1000);
            if (++sleeps == c.stopAtSleep)
                hb.stopThread();
        });
        hb.start();
        hb.join();
        setSleepHook(nullptr);
        EXPECT_EQ(drain(session).size(), c.heartbeats) << "stop at sleep " << c.stopAtSleep;
    }
}

TEST(PondraSession, NoConnectionAndShutdown) {
    auto session = std::make_unique<KlepSession>();
    EXPECT_THROW(session->getInputStream(), const char *);
    session->stopSession();
    EXPECT_TRUE(session->isSessionStopped());
    session->sendLogin(std::string(95, 'u'));
    EXPECT_THROW(session->sendLogin(std::string(96, 'u')), const char *);
    EXPECT_EQ(drain(*session).size(), 1u);
}

} // namespace
