// The library's operations through its exported functions, against the emulated drives.
#include "EmuFixture.h"

#include "NVMeLibrary.h"
#include "NVMeZorv.h"

#include <cstring>
#include <sys/stat.h>

namespace {

using NvmeLibraryTest = EmuFixture;

struct Discovery {
    uint32_t result = 0;
    uint32_t count = 0;
    _NVME_ZORV_DEVICE_DISCOVERY_DATA **list = nullptr;
    ~Discovery() { NVMEDeleteDrives(count, &list); }
};

TEST_F(NvmeLibraryTest, DiscoveryFillsRecordsOfOnlineDrives) {
    WriteConf(Drive("vmhba1", "0000:03:00.0",
                    "vid=0x144d\ndid=0xa808\nssvid=0x1028\nssid=0x1f02\nserial=SER1\nmodel=MOD1\nvs=1.2.1\n"
                    "devcap=0x10008fc2\n") +
              Drive("vmhba2", "0000:04:00.0", "status=0\n"));
    Discovery d;
    d.result = NVMEDiscoverDrives(&d.count, &d.list);
    ASSERT_EQ(d.result, 0u);
    ASSERT_EQ(d.count, 1u);
    const _NVME_ZORV_DEVICE_DISCOVERY_DATA &r = *d.list[0];
    EXPECT_EQ(r.vendorId, 0x144d);
    EXPECT_EQ(r.deviceId, 0xa808);
    EXPECT_EQ(r.subSystemVendorId, 0x1028);
    EXPECT_EQ(r.subSystemDeviceId, 0x1f02);
    EXPECT_EQ(r.bdf.bus, 3);
    EXPECT_EQ(r.reserved, 0);
    EXPECT_EQ(r.present, 1u);
    EXPECT_EQ(r.versionMajor, 1);
    EXPECT_EQ(r.versionMinor, 21);
    EXPECT_EQ(r.pcieDevCap, 0x10008fc2u);
    EXPECT_EQ(std::string(r.serialNumber, 4), "SER1");
    EXPECT_EQ(std::string(r.modelNumber, 5), "MOD1 ");
    // the offline drive is not asked for its data
    EXPECT_TRUE(LogWith({"vmhba2 req=1"}).empty());

    EXPECT_EQ(NVMEDeleteDrives(d.count, &d.list), 0u);
    EXPECT_EQ(d.list, nullptr);
    EXPECT_EQ(NVMEDeleteDrives(d.count, &d.list), 0u);
}

TEST_F(NvmeLibraryTest, DiscoveryWalksFromTheLastAdapter) {
    WriteConf(Drive("vmhba1", "0000:03:00.0") + Drive("vmhba2", "0000:04:00.0") + Drive("vmhba3", "0000:05:00.0"));
    Discovery d;
    ASSERT_EQ(NVMEDiscoverDrives(&d.count, &d.list), 0u);
    ASSERT_EQ(d.count, 3u);
    EXPECT_EQ(d.list[0]->bdf.bus, 5);
    EXPECT_EQ(d.list[1]->bdf.bus, 4);
    EXPECT_EQ(d.list[2]->bdf.bus, 3);
}

TEST_F(NvmeLibraryTest, DiscoveryFailureReleasesEverything) {
    // the walk reaches vmhba2 second
    WriteConf(Drive("vmhba1", "0000:03:00.0") + Drive("vmhba2", "0000:04:00.0", "fault=1:0x06:sc:0x004\n") +
              Drive("vmhba3", "0000:05:00.0"));
    Discovery d;
    d.count = 9;
    EXPECT_EQ(NVMEDiscoverDrives(&d.count, &d.list), 0x004u);
    EXPECT_EQ(d.list, nullptr);
    EXPECT_EQ(d.count, 0u);
    EXPECT_TRUE(LogWith({"vmhba1 req=1"}).empty());

    WriteConf(Drive("vmhba1", "0000:03:00.0") + Drive("vmhba2", "0000:04:00.0", "fault=8:*:ret:4\n"));
    EXPECT_EQ(NVMEDiscoverDrives(&d.count, &d.list), NVME_ZORV_GENERAL_FAILURE);
    EXPECT_EQ(d.list, nullptr);
}

TEST_F(NvmeLibraryTest, DiscoveryWithoutDrivesOrAdapterList) {
    auto *sentinel = reinterpret_cast<_NVME_ZORV_DEVICE_DISCOVERY_DATA **>(uintptr_t(0x1000));
    struct Case {
        std::string conf;
        uint32_t result;
    } cases[] = {{"", 0},
                 {Drive("vmhba1", "0000:00:00.0"), 0},
                 {"listfail=1\n" + Drive("vmhba1", "0000:03:00.0"), NVME_ZORV_NO_ADAPTER_LIST}};
    for (const Case &c : cases) {
        WriteConf(c.conf);
        uint32_t count = 5;
        _NVME_ZORV_DEVICE_DISCOVERY_DATA **list = sentinel;
        EXPECT_EQ(NVMEDiscoverDrives(&count, &list), c.result) << c.conf;
        EXPECT_EQ(list, sentinel);
        if (c.result == 0) {
            EXPECT_EQ(count, 0u);
        }
    }
}

TEST_F(NvmeLibraryTest, DiscoveryDoesNotCarryCapabilityOfThePreviousDrive) {
    // vmhba2 is walked first; vmhba1's PCI Express capability is out of reach
    WriteConf(Drive("vmhba1", "0000:03:00.0", "capsteps=7\n") + Drive("vmhba2", "0000:04:00.0", "devcap=0x12345678\n"));
    Discovery d;
    ASSERT_EQ(NVMEDiscoverDrives(&d.count, &d.list), 0u);
    ASSERT_EQ(d.count, 2u);
    EXPECT_EQ(d.list[0]->pcieDevCap, 0x12345678u);
    EXPECT_EQ(d.list[1]->pcieDevCap, 0u);
}

TEST_F(NvmeLibraryTest, LogPages) {
    WriteConf(Drive("vmhba1", "0000:03:00.0", "elpe=63\nafi=2\nslot2=ACTIVE02\n"));
    _NVME_ZORV_BDF bdf{3, 0, 0};
    struct Case {
        uint16_t lid;
        uint32_t result, length;
    } cases[] = {
        {1, 0, 4096}, {2, 0, 512}, {3, 0, 512}, {5, NVME_ZORV_NOT_POSSIBLE, 0}, {0, NVME_ZORV_NOT_POSSIBLE, 0}};
    for (const Case &c : cases) {
        _NVME_ZORV_LOG_PAGE_BUF page{};
        uint32_t length = 99;
        EXPECT_EQ(NVMEGetLogPage(&bdf, c.lid, &page, &length), c.result) << c.lid;
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(page.pLogPage != nullptr, c.result == 0);
        if (c.lid == 3) {
            EXPECT_EQ(page.pLogPage[0], 2);
            EXPECT_EQ(std::memcmp(page.pLogPage + 16, "ACTIVE02", 8), 0);
        }
        EXPECT_EQ(NVMEDeleteLogPage(&page), 0u);
        EXPECT_EQ(page.pLogPage, nullptr);
    }
    EXPECT_EQ(NVMEDeleteLogPage(nullptr), 0u);
    _NVME_ZORV_BDF unknown{7, 0, 0};
    _NVME_ZORV_LOG_PAGE_BUF page{};
    uint32_t length = 0;
    EXPECT_EQ(NVMEGetLogPage(&unknown, 2, &page, &length), NVME_ZORV_HANDLE_OR_ARGUMENT);
    EXPECT_EQ(page.pLogPage, nullptr);
}

TEST_F(NvmeLibraryTest, InventoryLinkStateAndFormFactor) {
    struct Case {
        const char *extra;
        uint32_t result;
        uint32_t formFactor, speed, width, curSpeed, curWidth;
    } cases[] = {
        {"ssid=0x1F02\nlinkcap=0x43\nlinksta=0x21\n", 0, 1, 3, 4, 1, 2},
        {"ssid=0x2F03\n", 0, 2, 3, 4, 3, 4},
        {"ssid=0x3702\n", 0, 77, 3, 4, 3, 4},                                     // not a known model: left untouched
        {"ssid=0x1F02\ncapsteps=6\n", NVME_ZORV_NOT_POSSIBLE, 1, 77, 77, 77, 77}, // no PCI Express capability
        {"fault=1:0x06:sc:0x002\n", 0x002, 77, 77, 77, 77, 77},
    };
    for (const Case &c : cases) {
        WriteConf(Drive("vmhba1", "0000:03:00.0", std::string("fr=FWREV001\nnn=2\nnssize=10,20\n") + c.extra));
        _NVME_ZORV_BDF bdf{3, 0, 0};
        _NVME_ZORV_DEVICE_INVENTORY_DATA inv;
        inv.supportedLinkSpeed = inv.maxLinkWidth = inv.currentLinkSpeed = inv.negotiatedLinkWidth = 77;
        inv.formFactor = 77;
        inv.totalSize = 0;
        EXPECT_EQ(NVMEGetDriveInfo(&bdf, &inv), c.result) << c.extra;
        EXPECT_EQ(inv.formFactor, c.formFactor) << c.extra;
        EXPECT_EQ(inv.supportedLinkSpeed, c.speed) << c.extra;
        EXPECT_EQ(inv.maxLinkWidth, c.width) << c.extra;
        EXPECT_EQ(inv.currentLinkSpeed, c.curSpeed) << c.extra;
        EXPECT_EQ(inv.negotiatedLinkWidth, c.curWidth) << c.extra;
        if (c.result == 0 || c.result == NVME_ZORV_NOT_POSSIBLE) {
            EXPECT_EQ(std::string(inv.firmwareRevision, 8), "FWREV001");
            EXPECT_EQ(inv.totalSize, 30u);
        }
    }
}

TEST_F(NvmeLibraryTest, FormFactorTable) {
    int ones = 0, twos = 0;
    for (uint32_t id = 0; id <= 0xFFFF; id++) {
        _NVME_ZORV_DRIVE_FORM_FACTOR ff = 0;
        uint16_t sub = uint16_t(id);
        if (CNVMeLibrary::MapSubDevIdToFormFactor(sub, ff) == 0) {
            ones += ff == 1;
            twos += ff == 2;
        } else {
            EXPECT_EQ(ff, 0u);
        }
    }
    EXPECT_EQ(ones, 8);
    EXPECT_EQ(twos, 3);
}

TEST_F(NvmeLibraryTest, NamesAndDriverInfo) {
    WriteConf(Drive("vmhba1", "0000:03:00.0") + Drive("vmhba10", "0000:0b:00.0", "driver=nvme-pcie\n"));
    _NVME_ZORV_BDF bdf{0x0b, 0, 0}, unknown{0x0c, 0, 0};
    _NVME_ZORV_DEVICE_NAME name;
    std::memset(&name, 'x', sizeof name);
    EXPECT_EQ(NVMEGetDriveDeviceName(&bdf, &name), 0u);
    EXPECT_STREQ(name.deviceName, "vmhba10");
    EXPECT_EQ(NVMEGetDriveDeviceName(&unknown, &name), NVME_ZORV_NO_ADAPTER_NAME);
    EXPECT_STREQ(name.deviceName, "");

    _NVME_ZORV_DRIVERINFO info{};
    EXPECT_EQ(NVMEGetDriverInfo(&bdf, &info), 0u);
    EXPECT_STREQ(info.driverName, "nvme-pcie");
    EXPECT_EQ(std::string(info.driverVersion, 9), "1.2.3.11-");
    EXPECT_EQ(NVMEGetDriverInfo(&unknown, &info), NVME_ZORV_HANDLE_OR_ARGUMENT);
}

TEST_F(NvmeLibraryTest, EraseTypes) {
    struct Case {
        uint32_t type;
        const char *extra;
        uint32_t result;
        const char *format; // piece of the Format NVM request, or none sent
    } cases[] = {
        {0, "fna=0x04\n", 0, "cdw10=0x00000400"},           {1, "", 0, "cdw10=0x00000200"},
        {0, "", NVME_ZORV_NOT_POSSIBLE, nullptr},           {2, "", NVME_ZORV_ERASE_REFUSED, nullptr},
        {0xFFFFFFFF, "", NVME_ZORV_ERASE_REFUSED, nullptr},
    };
    for (const Case &c : cases) {
        WriteConf(Drive("vmhba1", "0000:03:00.0", c.extra));
        _NVME_ZORV_BDF bdf{3, 0, 0};
        EXPECT_EQ(NVMEEraseDrive(&bdf, c.type), c.result) << c.type;
        EXPECT_EQ(LogWith({"opc=0x80"}).size(), c.format ? 1u : 0u);
        if (c.format) {
            EXPECT_EQ(LogWith({"opc=0x80", c.format}).size(), 1u);
        }
        if (c.type > 1) {
            EXPECT_TRUE(Log().empty());
        }
    }
    _NVME_ZORV_BDF unknown{9, 0, 0};
    EXPECT_EQ(NVMEEraseDrive(&unknown, 1), NVME_ZORV_ERASE_REFUSED);
    EXPECT_EQ(NVMEEraseDrive(nullptr, 1), NVME_ZORV_ERASE_REFUSED);
}

TEST_F(NvmeLibraryTest, ShutdownSetsControllerOffline) {
    WriteConf(Drive("vmhba1", "0000:03:00.0") + Drive("vmhba2", "0000:04:00.0"));
    _NVME_ZORV_BDF bdf{4, 0, 0};
    EXPECT_EQ(NVMEShutdownDrive(&bdf), 0u);
    EXPECT_EQ(LogWith({"vmhba2 req=10"}).size(), 1u);
    Discovery d;
    ASSERT_EQ(NVMEDiscoverDrives(&d.count, &d.list), 0u);
    ASSERT_EQ(d.count, 1u);
    EXPECT_EQ(d.list[0]->bdf.bus, 3);
    _NVME_ZORV_BDF unknown{9, 0, 0};
    EXPECT_EQ(NVMEShutdownDrive(&unknown), NVME_ZORV_HANDLE_OR_ARGUMENT);
    WriteConf(Drive("vmhba1", "0000:03:00.0", "fault=10:*:drv:16\n"));
    bdf = {3, 0, 0};
    EXPECT_EQ(NVMEShutdownDrive(&bdf), NVME_ZORV_GENERAL_FAILURE);
}

TEST_F(NvmeLibraryTest, FirmwareUpdate) {
    WriteConf(Drive("vmhba1", "0000:03:00.0", "frmw=0x07\nslot1=ROM00001\nafi=1\n"));
    _NVME_ZORV_BDF bdf{3, 0, 0};
    std::string image = dir_ + "/fw.bin";
    WriteFile(image, "FWNEW002" + std::string(992, 'z'));
    EXPECT_EQ(NVMEUpdateFirmware(&bdf, image.data()), NVME_ZORV_FW_NEEDS_RESET);
    EXPECT_EQ(LogWith({"opc=0x11"}).size(), 4u);
    EXPECT_NE(Conf().find("slot2=FWNEW002"), std::string::npos);

    ClearLog();
    std::string longPath(1024, 'a');
    EXPECT_EQ(NVMEUpdateFirmware(&bdf, longPath.data()), NVME_ZORV_HANDLE_OR_ARGUMENT);
    EXPECT_EQ(NVMEUpdateFirmware(&bdf, nullptr), NVME_ZORV_HANDLE_OR_ARGUMENT);
    EXPECT_EQ(NVMEUpdateFirmware(nullptr, image.data()), NVME_ZORV_HANDLE_OR_ARGUMENT);
    EXPECT_TRUE(Log().empty());
    std::string missing = dir_ + "/missing.bin";
    EXPECT_EQ(NVMEUpdateFirmware(&bdf, missing.data()), NVME_ZORV_HANDLE_OR_ARGUMENT);
    EXPECT_TRUE(LogWith({"opc=0x11"}).empty());
    _NVME_ZORV_BDF unknown{9, 0, 0};
    EXPECT_EQ(NVMEUpdateFirmware(&unknown, image.data()), NVME_ZORV_HANDLE_OR_ARGUMENT);
}

// The emulated drive keeps its state in memory: the download pieces are logged one by one
// but leave drives.conf as it is; the commit writes it, and a file rewritten meanwhile is read
// again.
TEST_F(NvmeLibraryTest, DownloadPiecesDoNotRewriteTheDriveFile) {
    WriteConf(Drive("vmhba1", "0000:03:00.0", "frmw=0x07\nslot1=ROM00001\nafi=1\nfault=1:0x10:sc:0x107\n"));
    const std::string before = Conf();
    struct stat st {};
    ASSERT_EQ(stat((dir_ + "/drives.conf").c_str(), &st), 0);
    const ino_t inode = st.st_ino;
    _NVME_ZORV_BDF bdf{3, 0, 0};
    std::string image = dir_ + "/fw.bin";
    WriteFile(image, "FWNEW003" + std::string(1016, 'z'));
    EXPECT_NE(NVMEUpdateFirmware(&bdf, image.data()), 0u) << "the commit is refused";
    EXPECT_EQ(LogWith({"vmhba1 req=1 opc=0x11"}).size(), 4u);
    EXPECT_EQ(LogWith({"vmhba1 req=1 opc=0x10"}).size(), 1u);
    ASSERT_EQ(stat((dir_ + "/drives.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode) << "drives.conf was written again";
    EXPECT_EQ(Conf(), before);

    WriteConf(Drive("vmhba1", "0000:03:00.0", "frmw=0x07\nslot1=ROM00001\nafi=1\n"));
    EXPECT_EQ(NVMEUpdateFirmware(&bdf, image.data()), NVME_ZORV_FW_NEEDS_RESET);
    EXPECT_EQ(LogWith({"vmhba1 req=1 opc=0x11"}).size(), 4u);
    EXPECT_NE(Conf().find("slot2=FWNEW003"), std::string::npos) << Conf();
    EXPECT_EQ(Conf().find("fault"), std::string::npos) << "the rewritten file was read again";
}

TEST_F(NvmeLibraryTest, NullArgumentsAreRefused) {
    WriteConf(Drive("vmhba1", "0000:03:00.0"));
    _NVME_ZORV_BDF bdf{3, 0, 0};
    uint32_t count = 0, length = 0;
    _NVME_ZORV_DEVICE_DISCOVERY_DATA **list = nullptr;
    _NVME_ZORV_LOG_PAGE_BUF page{};
    _NVME_ZORV_DEVICE_INVENTORY_DATA inv{};
    _NVME_ZORV_DEVICE_NAME name{};
    _NVME_ZORV_DRIVERINFO info{};
    const uint32_t bad = NVME_ZORV_HANDLE_OR_ARGUMENT;
    EXPECT_EQ(NVMEDiscoverDrives(nullptr, &list), bad);
    EXPECT_EQ(NVMEDiscoverDrives(&count, nullptr), bad);
    EXPECT_EQ(NVMEDeleteDrives(3, nullptr), 0u);
    EXPECT_EQ(NVMEGetDriverInfo(nullptr, &info), bad);
    EXPECT_EQ(NVMEGetDriverInfo(&bdf, nullptr), bad);
    EXPECT_EQ(NVMEGetLogPage(nullptr, 2, &page, &length), bad);
    EXPECT_EQ(NVMEGetLogPage(&bdf, 2, nullptr, &length), bad);
    EXPECT_EQ(NVMEGetLogPage(&bdf, 2, &page, nullptr), bad);
    EXPECT_EQ(NVMEGetDriveInfo(nullptr, &inv), bad);
    EXPECT_EQ(NVMEGetDriveInfo(&bdf, nullptr), bad);
    EXPECT_EQ(NVMEGetDriveDeviceName(nullptr, &name), bad);
    EXPECT_EQ(NVMEGetDriveDeviceName(&bdf, nullptr), bad);
    EXPECT_EQ(NVMEShutdownDrive(nullptr), bad);
    EXPECT_TRUE(Log().empty());
}

} // namespace
