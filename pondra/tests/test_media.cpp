#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "BootSector.h"
#include "Devices.h"
#include "KlepSession.h"
#include "test_util.h"

using namespace pondra;
using namespace pondra_test;

namespace {

void le16(Bytes &b, int off, int v) {
    b[off] = uint8_t(v);
    b[off + 1] = uint8_t(v >> 8);
}
void le32(Bytes &b, int off, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[off + i] = uint8_t(v >> (8 * i));
}

Bytes bpbImage(long blocks, int spt, int heads) {
    Bytes img(size_t(blocks) * 512, 0);
    img[0] = 0xEB;
    le16(img, 24, spt);
    le16(img, 26, heads);
    return img;
}

// An MBR sector with one entry per tuple: (slot, lba start, size, end head, end sector).
Bytes mbrImage(long blocks, std::initializer_list<std::tuple<int, uint32_t, uint32_t, int, int>> entries) {
    Bytes img(size_t(blocks) * 512, 0);
    img[0] = 0xFA;
    for (auto [slot, start, size, endHead, endSector] : entries) {
        int off = 446 + 16 * slot;
        img[off + 5] = uint8_t(endHead);
        img[off + 6] = uint8_t(endSector & 0x3F);
        le32(img, off + 8, start);
        le32(img, off + 12, size);
    }
    img[510] = 0x55;
    img[511] = 0xAA;
    return img;
}

struct Geometry {
    std::string kind;
    long blocks;
    int c, h, s, lba;
};

Geometry geometryOf(const Bytes &img, long blocks) {
    TempDir dir;
    writeFile(dir.Sub("m.img"), img);
    int fd = open(dir.Sub("m.img").c_str(), O_RDONLY);
    BootSector b(fd, 103);
    int out[4] = {-1, -1, -1, -1};
    b.getCHS(blocks, out);
    close(fd);
    return {b.getKind(), blocks, out[0], out[1], out[2], out[3]};
}

TEST(PondraBootSector, Geometries) {
    const struct {
        const char *what;
        Bytes img;
        long blocks;
        Geometry want;
    } cases[] = {
        {"1.44 MB floppy", bpbImage(2880, 18, 2), 2880, {"BPB", 2880, 80, 2, 18, 0}},
        {"BPB without heads", bpbImage(4, 18, 0), 2880, {"BPB", 2880, 0, 0, 18, 0}},
        {"USB key MBR", mbrImage(2, {{0, 63, 1000000, 254, 63}}), 1000064, {"MBR", 1000000, 62, 255, 63, 63}},
        {"large partition",
         mbrImage(2, {{0, 2048, 16514065u, 254, 63}}),
         20000000,
         {"MBR", 16514065, 16383, 16, 63, 2048}},
        {"empty and negative entries skipped",
         mbrImage(2, {{0, 0, 100, 1, 1}, {1, 0x80000000u, 5, 1, 1}, {2, 32, 64, 1, 16}}),
         200,
         {"MBR", 64, 3, 2, 16, 32}},
        {"end sector 0", mbrImage(2, {{0, 10, 100, 3, 0}}), 200, {"MBR", 100, 0, 4, 0, 10}},
        {"MBR without entries", mbrImage(2, {}), 500, {"MBR", 500, 0, 0, 0, 0}},
        {"no boot record", Bytes(1024, 0), 2, {"NOG", 2, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        Geometry g = geometryOf(c.img, c.blocks);
        EXPECT_EQ(g.kind, c.want.kind) << c.what;
        EXPECT_EQ(g.blocks, c.want.blocks) << c.what;
        EXPECT_EQ(g.c, c.want.c) << c.what;
        EXPECT_EQ(g.h, c.want.h) << c.what;
        EXPECT_EQ(g.s, c.want.s) << c.what;
        EXPECT_EQ(g.lba, c.want.lba) << c.what;
    }
}

TEST(PondraBootSector, ShortMediumIsNotAvailable) {
    TempDir dir;
    writeFile(dir.Sub("s.img"), Bytes(100, 0xEB));
    int fd = open(dir.Sub("s.img").c_str(), O_RDONLY);
    try {
        BootSector b(fd, 103);
        ADD_FAILURE() << "no exception";
    } catch (const char *e) {
        EXPECT_STREQ(e, "Drive is not available.");
    }
    close(fd);
}

TEST(PondraProvider, OpenRules) {
    TempDir dir;
    writeFile(dir.Sub("cd.iso"), Bytes(4096, 1));
    writeFile(dir.Sub("fd.img"), bpbImage(8, 18, 2));
    LinuxVMProvider p;
    p.setType(TYPE_ISO_IMAGE);
    EXPECT_EQ(p.openDrive(dir.Sub("cd.iso"), true, true), -1);
    long fd = p.openDrive(dir.Sub("cd.iso"), false, false);
    EXPECT_GT(fd, 0);
    p.closeDrive(fd);

    p.setType(TYPE_FLOPPY_IMAGE);
    fd = p.openDrive(dir.Sub("fd.img"), true, true);
    EXPECT_GT(fd, 0);
    p.closeDrive(fd);
    chmod(dir.Sub("fd.img").c_str(), 0444);
    if (geteuid() == 0) {
        // root opens the file anyway; the owner-write bit still refuses it
    }
    EXPECT_EQ(p.openDrive(dir.Sub("fd.img"), true, true), -1);
    EXPECT_EQ(p.openDrive(dir.Sub("missing.img"), false, false), -1);

    // A regular file given as a drive has no read-only flag: writable.
    p.setType(TYPE_FLOPPY);
    chmod(dir.Sub("fd.img").c_str(), 0644);
    fd = p.openDrive(dir.Sub("fd.img"), true, false);
    EXPECT_GT(fd, 0);
    EXPECT_TRUE(p.isFloppyWritable(fd));
    p.closeDrive(fd);
}

TEST(PondraProvider, SizesAndInitialize) {
    TempDir dir;
    writeFile(dir.Sub("cd.iso"), Bytes(10000000, 0));
    LinuxVMProvider p;
    EXPECT_EQ(p.getFileSize(dir.Sub("cd.iso"), 2048), 4882);
    try {
        p.getFileSize(dir.Sub("none"), 512);
        ADD_FAILURE();
    } catch (const std::string &e) {
        EXPECT_EQ(e, dir.Sub("none"));
    }

    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    LocalDevice iso(dm, 0, TYPE_ISO_IMAGE, dir.Sub("cd.iso"));
    dm.addLocalDevice(iso);
    EXPECT_EQ(iso.getBlockSize(), 2048);
    EXPECT_EQ(iso.getCapacity(), 4882);
    int len = 0;
    const unsigned char *toc = iso.getTOC(len);
    ASSERT_EQ(len, 20);
    EXPECT_EQ(Bytes(toc, toc + 4), (Bytes{0x00, 0x12, 0x01, 0x01}));
    EXPECT_EQ(Bytes(toc + 16, toc + 20), (Bytes{0x00, 0x11, 0x76, 0xE0}));

    writeFile(dir.Sub("fd.img"), bpbImage(2880, 18, 2));
    chmod(dir.Sub("fd.img").c_str(), 0444);
    LocalDevice fd(dm, 1, TYPE_FLOPPY_IMAGE, dir.Sub("fd.img"));
    EXPECT_TRUE(fd.isWritable());
    dm.addLocalDevice(fd);
    EXPECT_FALSE(fd.isWritable()) << "read-only image falls back to read-only";
    EXPECT_EQ(fd.getCylinders(), 80);
    EXPECT_EQ(fd.getHeads(), 2);
    EXPECT_EQ(fd.getSectors(), 18);
    EXPECT_EQ(fd.getCapacity(), 2880);
    fd.setFloppyMode(true);
    EXPECT_EQ(fd.getCapacity(), 2880);
    EXPECT_EQ(fd.getLBAStart(), 0) << "images never take a partition start";

    LocalDevice missing(dm, 2, TYPE_FLOPPY_IMAGE, dir.Sub("nothing.img"));
    EXPECT_THROW(dm.addLocalDevice(missing), std::string);
}

// A floppy or USB medium exposes at most the blocks it holds, whatever its partition entry claims.
TEST(PondraProvider, PartitionWindowEndsWithTheMedium) {
    const struct {
        const char *what;
        Bytes img;
        int type;
        long blocks, lba;
    } cases[] = {
        {"image claiming 4,000,000 blocks", mbrImage(2880, {{0, 63, 4000000, 254, 63}}), TYPE_FLOPPY_IMAGE, 2880, 0},
        {"drive claiming 4,000,000 blocks", mbrImage(2880, {{0, 63, 4000000, 254, 63}}), TYPE_FLOPPY, 2817, 63},
        {"drive whose partition starts past its end", mbrImage(2880, {{0, 5000, 100, 254, 63}}), TYPE_FLOPPY, 0, 5000},
        {"partition within the image", mbrImage(2880, {{0, 63, 1000, 254, 63}}), TYPE_FLOPPY_IMAGE, 1000, 0},
    };
    for (const auto &c : cases) {
        TempDir dir;
        writeFile(dir.Sub("m.img"), c.img);
        KlepSession session;
        DeviceManager &dm = session.getDeviceManager();
        LocalDevice d(dm, 0, c.type, dir.Sub("m.img"));
        dm.addLocalDevice(d);
        d.setFloppyMode(true);
        EXPECT_EQ(d.getCapacity(), c.blocks) << c.what;
        EXPECT_EQ(d.getLBAStart(), c.lba) << c.what;
    }
}

struct RecordingListener : DeviceManagerListener {
    void localDeviceListChanged(DeviceManager &) override {}
    void localDeviceAdded(DeviceManager &, std::list<LocalDevice> &) override {}
    void remoteDeviceListChanged(DeviceManager &, std::vector<RemoteDevice> &a, std::vector<RemoteDevice> &r) override {
        ++calls;
        added = a.size();
        removed = r.size();
    }
    void deviceMapped(DeviceManager &, RemoteDevice &) override {}
    void deviceUnmapped(DeviceManager &, LocalDevice &, RemoteDevice &) override {}
    int calls = 0;
    size_t added = 0, removed = 0;
};

TEST(PondraDeviceManager, MergesListsAndMapsById) {
    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    RecordingListener l;
    dm.addListener(&l);
    std::vector<RemoteDevice> list{RemoteDevice(dm, 0, REMOTE_CD_DVD, 0, "CD/DVD (0)"),
                                   RemoteDevice(dm, 2, REMOTE_FLOPPY, 0, "Floppy (0)"),
                                   RemoteDevice(dm, 3, REMOTE_BLOCK, 0, "Generic Block Device (0)")};
    dm.updateRemoteDeviceList(list);
    EXPECT_EQ(l.added, 3u);
    auto same = list;
    dm.updateRemoteDeviceList(same);
    EXPECT_EQ(l.calls, 2);
    EXPECT_EQ(l.added, 0u);
    EXPECT_EQ(l.removed, 0u);

    auto block = dm.getMatchingRemoteDevices(TYPE_BLOCK);
    ASSERT_EQ(block.size(), 2u);
    EXPECT_EQ(block[0]->getId(), 2);
    EXPECT_EQ(block[1]->getId(), 3);
    ASSERT_EQ(dm.getMatchingRemoteDevices(TYPE_CD_DVD).size(), 1u);
    EXPECT_EQ(dm.getMatchingRemoteDevices(TYPE_FLOPPY_IMAGE).size(), 1u);

    // Two local devices get distinct ids; the one mapped to disk 2 (list position 1) is found by id.
    LocalDevice fd(dm, dm.getNextLocalDeviceId(), TYPE_BLOCK, "/dev/null");
    dm.getLocalDeviceMap()[fd.getId()] = &fd;
    LocalDevice cd(dm, dm.getNextLocalDeviceId(), TYPE_BLOCK, "/dev/zero");
    EXPECT_NE(fd.getId(), cd.getId());
    RemoteDevice *floppy = dm.getRemoteDeviceForId(2);
    ASSERT_TRUE(floppy);
    EXPECT_NO_THROW(dm.map(fd, *floppy));
    EXPECT_EQ(dm.getRemoteDeviceForId(2)->getLocalDevice(), &fd);
    EXPECT_EQ(floppy->getDeviceStatus(), 1);

    // A list without disk 2 unmaps the local device and drops the disk.
    std::vector<RemoteDevice> fewer{RemoteDevice(dm, 0, REMOTE_CD_DVD, 0, "CD/DVD (0)")};
    dm.updateRemoteDeviceList(fewer);
    EXPECT_EQ(l.removed, 2u);
    EXPECT_FALSE(fd.isMapped());
    EXPECT_EQ(dm.getRemoteDeviceForId(2), nullptr);
    EXPECT_EQ(dm.getRemoteDeviceCount(), 1);
    EXPECT_THROW(dm.getLocalDeviceAt(5), const char *);
}

TEST(PondraDeviceManager, CapacityReadsGeometryOnce) {
    struct CountingProvider : LinuxVMProvider {
        void initialize(LocalDevice &d) override {
            ++calls;
            d.setCapacity(100);
            d.setPartitionBlks(40);
            d.setLBAStart(7);
        }
        int calls = 0;
    } provider;
    KlepSession session;
    DeviceManager &dm = session.getDeviceManager();
    dm.setVMProvider(&provider);
    LocalDevice d(dm, 0, TYPE_FLOPPY, "/dev/null");
    EXPECT_EQ(d.getCapacity(), 100);
    EXPECT_EQ(d.getCapacity(), 100);
    EXPECT_EQ(provider.calls, 1);
    EXPECT_EQ(d.getLBAStart(), 0);
    d.setFloppyMode(true);
    EXPECT_EQ(d.getCapacity(), 40);
    EXPECT_EQ(d.getLBAStart(), 7);
    LocalDevice asked(dm, 1, TYPE_FLOPPY, "/dev/null");
    asked.getBlockSize();
    asked.getCapacity();
    EXPECT_EQ(provider.calls, 1) << "asking the block size marks the geometry known";
}

} // namespace
