// PCI information through the host's listing programs and the prepared-file fallback.
#include "EmuFixture.h"

#include "OSAL/HostCommand.h"
#include "OSAL/VMwareOSAL.h"

#include <cstring>
#include <fcntl.h>

namespace {

class NvmeOsalTest : public EmuFixture {
protected:
    void TearDown() override {
        nvmeosal::SetProgramRunner(nullptr);
        nvmeosal::SetSleeper(nullptr);
        EmuFixture::TearDown();
    }
};

TEST(NvmeHex2Int, ConvertsHexTextAndSkipsOtherCharacters) {
    struct Case {
        const char *text;
        int value;
    } cases[] = {{"1f", 31},       {"1F", 31},       {"g1", 1}, {"", 0},    {"0953", 0x953},
                 {"3702", 0x3702}, {"ffff", 0xFFFF}, {"z", 0},  {"1z", 16}, {"7ffffff", 0x7FFFFFF}};
    for (const Case &c : cases)
        EXPECT_EQ(CVMwareOSAL::hex2int(c.text), c.value) << c.text;
    EXPECT_EQ(CVMwareOSAL::hex2int(nullptr), 0);
}

TEST_F(NvmeOsalTest, ListingLineGivesAddressIdsAndDriver) {
    WriteConf(Drive("vmhba1", "0000:03:00.0", "ssid=0x3702\n"));
    CVMwareOSAL osal;
    ASSERT_TRUE(osal.IsTableValid());
    _NVME_ZORV_BDF bdf{};
    ASSERT_EQ(osal.FindBDF("vmhba1", &bdf), 0u);
    EXPECT_EQ(bdf.bus, 3);
    EXPECT_EQ(bdf.device, 0);
    EXPECT_EQ(bdf.function, 0);
    char dev[NVME_ID_TEXT_LEN] = {}, sub[NVME_ID_TEXT_LEN] = {};
    ASSERT_EQ(osal.GetDeviceID("vmhba1", dev, sub), 0u);
    EXPECT_STREQ(dev, "0953");
    EXPECT_STREQ(sub, "3702");
    _NVME_ZORV_DRIVERINFO info{};
    ASSERT_EQ(osal.GetDriverInfo("vmhba1", &info), 0u);
    EXPECT_STREQ(info.driverName, "nvme");
    // 31 bytes from the version column on, the blanks that follow included
    EXPECT_EQ(std::string(info.driverVersion, 31), "1.2.2.28-1vmw.600.0.0.2494585  ");
    char name[NVME_ZORV_DEVICE_NAME_LEN] = {};
    EXPECT_EQ(osal.GetDeviceName(&bdf, name), 0u);
    EXPECT_STREQ(name, "vmhba1");
    _NVME_ZORV_BDF other{9, 0, 0};
    EXPECT_EQ(osal.GetDeviceName(&other, name), NVME_ZORV_NO_ADAPTER_NAME);
}

TEST_F(NvmeOsalTest, AdapterAndDriverNamesMatchWholeFieldsOnly) {
    // vmhba10 is listed before vmhba1, and the package "nvme-pcie" before "nvme".
    WriteConf(Drive("vmhba10", "0000:05:00.0", "did=0x0a54\n") + Drive("vmhba1", "0000:03:00.0") +
              Drive("vmhba2", "0000:06:00.0", "driver=nvme-pcie\n"));
    CVMwareOSAL osal;
    _NVME_ZORV_BDF bdf{};
    ASSERT_EQ(osal.FindBDF("vmhba1", &bdf), 0u);
    EXPECT_EQ(bdf.bus, 3);
    char dev[NVME_ID_TEXT_LEN] = {}, sub[NVME_ID_TEXT_LEN] = {};
    ASSERT_EQ(osal.GetDeviceID("vmhba10", dev, sub), 0u);
    EXPECT_STREQ(dev, "0a54");
    _NVME_ZORV_DRIVERINFO info{};
    ASSERT_EQ(osal.GetDriverInfo("vmhba1", &info), 0u);
    EXPECT_EQ(std::string(info.driverVersion, 8), "1.2.2.28");
    ASSERT_EQ(osal.GetDriverInfo("vmhba2", &info), 0u);
    EXPECT_STREQ(info.driverName, "nvme-pcie");
    EXPECT_EQ(std::string(info.driverVersion, 8), "1.2.3.11");
}

TEST_F(NvmeOsalTest, LongListingIsFilteredBeforeTheCap) {
    std::string conf;
    for (int i = 0; i < 40; i++) {
        char bdf[16];
        std::snprintf(bdf, sizeof bdf, "0000:%02x:00.0", i + 1);
        conf += Drive("vmhba" + std::to_string(i), bdf);
    }
    WriteConf(conf);
    CVMwareOSAL osal;
    _NVME_ZORV_BDF bdf{};
    ASSERT_EQ(osal.FindBDF("vmhba39", &bdf), 0u);
    EXPECT_EQ(bdf.bus, 0x28);
}

TEST_F(NvmeOsalTest, NamesFromOutsideNeverReachAShell) {
    WriteConf(Drive("vmhba1", "0000:03:00.0"));
    CVMwareOSAL osal;
    std::string marker = dir_ + "/touched";
    char dev[NVME_ID_TEXT_LEN] = {}, sub[NVME_ID_TEXT_LEN] = {};
    std::string evil = "x\"; touch " + marker + "; \"";
    EXPECT_EQ(osal.GetDeviceID(evil.c_str(), dev, sub), NVME_ZORV_GENERAL_FAILURE);
    _NVME_ZORV_DRIVERINFO info{};
    EXPECT_EQ(osal.GetDriverInfo(("$(touch " + marker + ")").c_str(), &info), NVME_ZORV_GENERAL_FAILURE);
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists("Tmp.txt"));
}

TEST_F(NvmeOsalTest, TableDropsUnaddressedAndUnknownAdapters) {
    WriteConf(Drive("vmhba1", "0000:03:00.0") + Drive("vmhba2", "0000:00:00.0") + Drive("unknown0", "0000:07:00.0") +
              Drive("vmhba3", "0000:08:00.0", "unlisted=1\n") + Drive("vmhba4", "0000:09:01.2"));
    CVMwareOSAL osal;
    ASSERT_TRUE(osal.IsTableValid());
    EXPECT_EQ(osal.GetAdapterCount(), 2);
    std::vector<_NVME_ZORV_BDF> all;
    ASSERT_EQ(osal.GetAllConnectedNVMeDevices(all), 2);
    ASSERT_EQ(all.size(), 2u);
    // from the last entry to the first
    EXPECT_EQ(all[0].bus, 9);
    EXPECT_EQ(all[0].device, 1);
    EXPECT_EQ(all[0].function, 2);
    EXPECT_EQ(all[1].bus, 3);
}

TEST_F(NvmeOsalTest, NoAdaptersLeavesTableInvalid) {
    WriteConf("");
    CVMwareOSAL osal;
    EXPECT_FALSE(osal.IsTableValid());
    _NVME_ZORV_BDF bdf{3, 0, 0};
    char name[NVME_ZORV_DEVICE_NAME_LEN] = {};
    EXPECT_EQ(osal.GetDeviceName(&bdf, name), NVME_ZORV_NO_ADAPTER_NAME);
    EXPECT_EQ(osal.getPCIeCapabilityBuffer("vmhba1"), NVME_ZORV_NOT_POSSIBLE);
}

TEST_F(NvmeOsalTest, ProgramThatCannotRunGivesEmptyOutput) {
    WriteConf(Drive("vmhba1", "0000:03:00.0"));
    std::filesystem::create_directory(dir_ + "/empty");
    setenv("PATH", (dir_ + "/empty").c_str(), 1);
    CVMwareOSAL osal;
    EXPECT_EQ(osal.GetAdapterCount(), 0);
    char dev[NVME_ID_TEXT_LEN] = {}, sub[NVME_ID_TEXT_LEN] = {};
    EXPECT_EQ(osal.GetDeviceID("vmhba1", dev, sub), NVME_ZORV_GENERAL_FAILURE);
    // a program that exits with 127 counts the same
    WriteFile(dir_ + "/empty/lspci",
              "#!/bin/sh\necho '0000:03:00.0 8086:0953 8086:3702 11/ / A V nvme vmhba1'\nexit 127\n");
    std::filesystem::permissions(dir_ + "/empty/lspci", std::filesystem::perms::owner_all);
    EXPECT_EQ(osal.GetDeviceID("vmhba1", dev, sub), NVME_ZORV_GENERAL_FAILURE);
}

TEST_F(NvmeOsalTest, PciExpressCapabilityAndLinkFields) {
    struct Case {
        int capSteps;
        uint32_t result;
    } cases[] = {{0, 0}, {4, 0}, {5, NVME_ZORV_NOT_POSSIBLE}};
    for (const Case &c : cases) {
        WriteConf(
            Drive("vmhba1", "0000:03:00.0",
                  "devcap=0x12345678\nlinkcap=0x84\nlinksta=0x21\ncapsteps=" + std::to_string(c.capSteps) + "\n"));
        CVMwareOSAL osal;
        uint32_t v = 0;
        ASSERT_EQ(osal.getPCIeCapabilityBuffer("vmhba1"), c.result) << c.capSteps;
        osal.getPCIeCapPCIexpDevCap(v);
        EXPECT_EQ(v, c.result == 0 ? 0x12345678u : 0u);
        if (c.result != 0)
            continue;
        osal.getPCIeCapSupportedLinkSpeed(v);
        EXPECT_EQ(v, 4u);
        osal.getPCIeCapMaxLinkWidth(v);
        EXPECT_EQ(v, 8u);
        osal.getPCIeCapCurrentLinkSpeed(v);
        EXPECT_EQ(v, 1u);
        osal.getPCIeCapNegotiatedLinkWidth(v);
        EXPECT_EQ(v, 2u);
    }
}

TEST_F(NvmeOsalTest, FailedCapabilityRefreshClearsThePreviousDrive) {
    WriteConf(Drive("vmhba1", "0000:03:00.0", "devcap=0x11111111\n") +
              Drive("vmhba2", "0000:04:00.0", "devcap=0x22222222\ncapsteps=6\n"));
    CVMwareOSAL osal;
    uint32_t v = 0;
    ASSERT_EQ(osal.getPCIeCapabilityBuffer("vmhba1"), 0u);
    osal.getPCIeCapPCIexpDevCap(v);
    EXPECT_EQ(v, 0x11111111u);
    EXPECT_EQ(osal.getPCIeCapabilityBuffer("vmhba2"), NVME_ZORV_NOT_POSSIBLE);
    osal.getPCIeCapPCIexpDevCap(v);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(osal.getPCIeCapabilityBuffer("vmhba9"), NVME_ZORV_GENERAL_FAILURE);
}

TEST_F(NvmeOsalTest, ConfigSpaceNeedsSixteenRows) {
    WriteConf(Drive("vmhba1", "0000:03:00.0"));
    std::filesystem::create_directory(dir_ + "/bin");
    std::string rows;
    for (int r = 0; r < 15; r++)
        rows += "echo '" + std::to_string(r) + "0: 86 80 53 09'\n";
    WriteFile(dir_ + "/bin/lspci", "#!/bin/sh\nif [ \"$1\" = -p ]; then echo '0000:03:00.0 8086:0953 8086:3702 11/ / A "
                                   "V nvme vmhba1'; exit 0; fi\necho '0000:03:00.0 vmhba1'\n" +
                                       rows + "echo 'f0:'\n");
    std::filesystem::permissions(dir_ + "/bin/lspci", std::filesystem::perms::owner_all);
    setenv("PATH", (dir_ + "/bin").c_str(), 1);
    CVMwareOSAL osal;
    uint8_t config[NVME_CONFIG_SPACE_LEN] = {};
    EXPECT_EQ(osal.ReadPCIecConfigSpaceRegion("vmhba1", config), NVME_ZORV_GENERAL_FAILURE);
    EXPECT_EQ(config[0], 0x86);
    EXPECT_EQ(config[3], 0x09);
    EXPECT_EQ(osal.ReadPCIecConfigSpaceRegion("vmhba7", config), NVME_ZORV_GENERAL_FAILURE);
}

int NoProcess(const std::vector<std::string> &, std::string &) {
    return nvmeosal::kRunNoProcess;
}

unsigned g_slept = 0;
void CountSleep(unsigned s) {
    g_slept += s;
}

TEST_F(NvmeOsalTest, FallbackReadsPreparedFilesUnderTheLock) {
    WriteConf(Drive("vmhba10", "0000:05:00.0") + Drive("vmhba1", "0000:03:00.0"));
    std::string pc = dir_ + "/pciconfig";
    WriteFile(pc + "/Templspcibdf.txt", "0000:05:00.0 8086:0953 8086:3702 11/ / A V nvme vmhba10\n"
                                        "0000:0a:00.1 8086:0a54 8086:1f05 11/ / A V nvme vmhba1\n");
    WriteFile(pc + "/TempDriverVersion.txt", "nvme 1.4.0.1-1vmw.650.0.0.4564106 VMware VMwareCertified 2018-01-01\n");
    std::string dump = "0000:0a:00.1 vmhba1\n";
    for (int r = 0; r < 16; r++) {
        char line[64];
        std::snprintf(line, sizeof line, "%02x: %02x %02x", r * 16, r == 3 ? 0x00 : 0x11, r);
        dump += line;
        dump += "\n";
    }
    WriteFile(pc + "/Templspciconfig.txt", dump);
    nvmeosal::SetProgramRunner(NoProcess);
    g_slept = 0;
    nvmeosal::SetSleeper(CountSleep);

    CVMwareOSAL osal;
    EXPECT_EQ(osal.GetAdapterCount(), 2);
    _NVME_ZORV_BDF bdf{};
    ASSERT_EQ(osal.FindBDF("vmhba1", &bdf), 0u);
    EXPECT_EQ(bdf.bus, 0x0a);
    EXPECT_EQ(bdf.function, 1);
    char dev[NVME_ID_TEXT_LEN] = {}, sub[NVME_ID_TEXT_LEN] = {};
    ASSERT_EQ(osal.GetDeviceID("vmhba1", dev, sub), 0u);
    EXPECT_STREQ(sub, "1f05");
    _NVME_ZORV_DRIVERINFO info{};
    ASSERT_EQ(osal.GetDriverInfo("vmhba1", &info), 0u);
    EXPECT_EQ(std::string(info.driverVersion, 10), "1.4.0.1-1v");
    uint8_t config[NVME_CONFIG_SPACE_LEN] = {};
    ASSERT_EQ(osal.ReadPCIecConfigSpaceRegion("vmhba1", config), 0u);
    // two values a row: each goes to the next byte of the buffer
    EXPECT_EQ(config[2], 0x11);
    EXPECT_EQ(config[3], 0x01);
    EXPECT_EQ(config[6], 0x00);
    EXPECT_EQ(config[31], 0x0f);
    EXPECT_EQ(g_slept, 0u);
    EXPECT_FALSE(std::filesystem::exists(pc + "/zqpci.lck"));

    // missing prepared file
    std::filesystem::remove(pc + "/TempDriverVersion.txt");
    EXPECT_EQ(osal.GetDriverInfo("vmhba1", &info), NVME_ZORV_GENERAL_FAILURE);
    EXPECT_FALSE(std::filesystem::exists(pc + "/zqpci.lck"));

    // a lock held by another process: 15 attempts 3 s apart, then an empty text
    int fd = open((pc + "/zqpci.lck").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(osal.GetDeviceID("vmhba1", dev, sub), NVME_ZORV_GENERAL_FAILURE);
    EXPECT_EQ(g_slept, 45u);
    EXPECT_TRUE(std::filesystem::exists(pc + "/zqpci.lck"));
}

} // namespace
