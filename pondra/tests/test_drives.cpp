// Drive kinds: a CD/DVD drive through a stand-in provider (no such hardware here), and block
// devices for real through loop devices where the machine allows them.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>

#include "KlepSession.h"
#include "test_util.h"

using namespace pondra;
using namespace pondra_test;

namespace {

// A CD/DVD drive: capacity, table of contents and the door, without hardware.
struct FakeCdProvider : LinuxVMProvider {
    // out receives the number of blocks and then the block size; 0 reports success.
    int getCdCapacity(LocalDevice &, int out[2]) override {
        out[0] = 250;
        out[1] = 2048;
        return 0;
    }
    int getCdToc(LocalDevice &, unsigned char *b) override {
        // The first two bytes give the length of what follows them, 12 - 2 = 10. The next two are
        // the first and last track, both 1.
        const unsigned char toc[12] = {0x00, 0x0A, 1, 1, 0, 0x14, 1, 0, 0, 0, 0, 0};
        memcpy(b, toc, sizeof toc);
        return 12;
    }
    long openDrive(const std::string &, bool write, bool) override {
        opens += write ? "w" : "r";
        // A made-up handle: closing and the read overridden below ignore its value, so it does not
        // reach the system.
        return 77;
    }
    int closeDrive(long) override {
        ++closes;
        return 0;
    }
    // Fills each block with its own number, so a reader can tell which block it got: blocks 4 and
    // 5 become 2048 bytes of 4 and then 2048 bytes of 5. The using declaration after it keeps the
    // base class's other readDrive overloads visible, which this override would otherwise hide.
    int readDrive(LocalDevice &, long, long block, int blocks, unsigned char *buffer) override {
        for (int i = 0; i < blocks * 2048; ++i)
            buffer[i] = static_cast<unsigned char>(block + i / 2048);
        return blocks * 2048;
    }
    using LinuxVMProvider::readDrive;
    // The door calls append a letter to events, which records their order as well as their number.
    int lockCd(const std::string &) override {
        events += "L";
        return 0;
    }
    int unLockCd(const std::string &) override {
        events += "U";
        return 0;
    }
    int ejectCd(const std::string &) override {
        events += "E";
        return 0;
    }
    // The provider is created inside the device manager's code, through the factory; this pointer
    // is how the test reaches it.
    static FakeCdProvider *last;
    std::string opens, events;
    int closes = 0;
};
FakeCdProvider *FakeCdProvider::last = nullptr;

VMProvider *makeFakeCd() {
    return FakeCdProvider::last = new FakeCdProvider();
}

TEST(PondraDrives, CdDriveThroughTheProviderSeam) {
    // Set before the session exists, so that its device manager gets the fake drive and does not
    // touch hardware.
    DeviceManager::setProviderFactory(&makeFakeCd);
    {
        // The inner block ends the session before the factory is put back.
        KlepSession session;
        DeviceManager &dm = session.getDeviceManager();
        // Announces one remote drive of type 2 with status 0. It must be processed first, because
        // the mapping below dereferences the remote device with id 0.
        MemoryInput in(klep(0x8200, 0, {0, 1, 2, 0, 0, 0}));
        PacketReceiver r;
        std::unique_ptr<KlepPacket> list(r.receive(in));
        session.getRequestProcessor().process(*list);
        LocalDevice cd(dm, 0, TYPE_CD_DVD, "/dev/sr0");
        cd.setPath("/dev/sr0");
        dm.addLocalDevice(cd);
        FakeCdProvider *p = FakeCdProvider::last;
        EXPECT_EQ(cd.getCapacity(), 250);
        EXPECT_FALSE(cd.isWritable());
        testing::internal::CaptureStdout();
        session.sendMapRequest(cd, *dm.getRemoteDeviceForId(0), true);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(p->events, "L") << "the door is locked while mapped";
        // Nothing is connected here, so the packets are taken from the send queue and not from a
        // socket.
        auto sent = session.getSendThread().takeQueued();
        ASSERT_EQ(sent.size(), 1u);
        Bytes payload = sent[0]->encodePayload();
        // 2048-byte blocks, 250 of them, flags 1 for a medium that is not writable, limit 255, and
        // a table of contents of 12 bytes.
        EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 12), (Bytes{0, 0, 8, 0, 0, 0, 0, 250, 1, 255, 0, 12}));
        EXPECT_EQ(Bytes(payload.begin() + 12, payload.begin() + 16), (Bytes{0x00, 0x0A, 1, 1}));

        MemoryInput reads(klep(0x8300, 0, cat({be32(4), be32(2), be32(255)})));
        std::unique_ptr<KlepPacket> rq(r.receive(reads));
        session.getRequestProcessor().process(*rq);
        sent = session.getSendThread().takeQueued();
        ASSERT_EQ(sent.size(), 2u);
        Bytes data = sent[0]->encodePayload();
        // The first block and the block count take eight bytes, so the data starts at offset 8 and
        // the second block 2048 bytes later.
        EXPECT_EQ(data[8], 4);
        EXPECT_EQ(data[8 + 2048], 5);

        testing::internal::CaptureStdout();
        MemoryInput rel(klep(0x8240, 0, {}));
        std::unique_ptr<KlepPacket> release(r.receive(rel));
        session.getRequestProcessor().process(*release);
        testing::internal::GetCapturedStdout();
        // The string covers the whole life of the mapping: L came from mapping, and U must precede
        // E because a locked door cannot open.
        EXPECT_EQ(p->events, "LUE") << "a release by the controller unlocks and ejects";
        EXPECT_TRUE(session.isSessionStopped());
    }
    // The factory is shared by the whole process; left in place, it would give later tests the
    // fake drive.
    DeviceManager::setProviderFactory(nullptr);
}

// A loop device over a small file, or nothing where the machine has none to give.
class LoopDevice {
public:
    // losetup picks a free device, attaches the file and prints the device's path. When that fails
    // nothing is printed and path_ stays empty, which callers must check.
    explicit LoopDevice(const std::string &file, bool readOnly = false) {
        std::string cmd = "losetup -f --show " + std::string(readOnly ? "-r " : "") + file + " 2>/dev/null";
        FILE *p = popen(cmd.c_str(), "r");
        char buf[64] = {};
        if (p && fgets(buf, sizeof buf, p))
            path_ = std::string(buf, strcspn(buf, "\n"));
        if (p)
            pclose(p);
    }
    // Detaches the device, if one was attached; the kernel would otherwise keep it after the
    // process ends.
    ~LoopDevice() {
        if (!path_.empty() && system(("losetup -d " + path_).c_str()) != 0) {
        }
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

TEST(PondraDrives, BlockDeviceQueriesOnALoopDevice) {
    TempDir dir;
    Bytes img(2048 * 512, 0);
    img[0] = 0xFA;
    // one partition: start 63, 1000 blocks, ending at head 15, sector 63
    img[446 + 5] = 15;
    // The low six bits of this byte are the ending sector, which counts from 1, while heads count
    // from 0. Head 15 and sector 63 therefore mean 16 heads and 63 sectors per track.
    img[446 + 6] = 63;
    img[446 + 8] = 63;
    // Little-endian: 0xE8 + 0x03 * 256 = 1000.
    img[446 + 12] = 0xE8;
    img[446 + 13] = 0x03;
    writeFile(dir.Sub("usb.img"), img);
    LoopDevice loop(dir.Sub("usb.img"));
    // Attaching a loop device usually needs root, so its absence skips the test and does not fail
    // it.
    if (loop.path().empty())
        GTEST_SKIP() << "no loop device available";
    LinuxVMProvider p;
    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    LocalDevice asCd(dm, 0, TYPE_CD_DVD, loop.path());
    int out[2] = {0, 0};
    ASSERT_EQ(p.getCdCapacity(asCd, out), 0);
    EXPECT_EQ(out[0], 512) << "2048 sectors of 512 bytes are 512 CD blocks";
    EXPECT_EQ(out[1], 512);
    LocalDevice usb(dm, 1, TYPE_FLOPPY, loop.path());
    dm.addLocalDevice(usb);
    EXPECT_EQ(usb.getBlockSize(), 512);
    EXPECT_TRUE(usb.isWritable());
    EXPECT_EQ(usb.getCapacity(), 2048);
    // Floppy mode presents the partition and not the whole device: the capacity falls from 2048 to
    // 1000 blocks, counted from block 63.
    usb.setFloppyMode(true);
    EXPECT_EQ(usb.getCapacity(), 1000);
    EXPECT_EQ(usb.getLBAStart(), 63);
    EXPECT_EQ(usb.getHeads(), 16);
    EXPECT_EQ(usb.getSectors(), 63);
    // The end of the partition, 63 + 1000 = 1063, divided by heads and then sectors: 1063 / 16 =
    // 66 and 66 / 63 = 1 in whole numbers.
    EXPECT_EQ(usb.getCylinders(), 1063 / 16 / 63);

    long a = p.openDrive(loop.path(), false, true);
    ASSERT_GT(a, 0);
    // The first handle must still be open here; closing it earlier would let this open succeed.
    EXPECT_EQ(p.openDrive(loop.path(), false, true), -1) << "an exclusive open refuses a second one";
    p.closeDrive(a);

    LoopDevice ro(dir.Sub("usb.img"), true);
    if (!ro.path().empty()) {
        p.setType(TYPE_FLOPPY);
        EXPECT_EQ(p.openDrive(ro.path(), true, true), -1) << "a read-only block device is not opened for writing";
        // Opening for reading works on the same device, and the provider then reports it as not
        // writable.
        long fd = p.openDrive(ro.path(), false, false);
        ASSERT_GT(fd, 0);
        EXPECT_FALSE(p.isFloppyWritable(fd));
        p.closeDrive(fd);
    }
}

} // namespace
