// The device interface: driver request records, result rules and the NVMe admin procedures,
// against the emulated drives behind the stand-in management interface.
#include "EmuFixture.h"

#include "DeviceInterface/NVMeInterface.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

// Drives CNVMeInterface directly and judges it from two sides: the result it returns and the
// requests the emulator logged. Open writes a one-drive configuration, lists the adapters, opens
// the handle and empties the log, so the log then holds just what the tested call sent. Settings
// in the configuration shape the drive's identify data or inject a fault into a chosen request,
// and table-driven tests reopen the drive for each row. In log lines, req is the kind of driver
// request and opc the NVMe opcode.
class NvmeInterfaceTest : public EmuFixture {
protected:
    // Opens vmhba1 of a one-drive host described by `extra`.
    void Open(const std::string &extra = "") {
        WriteConf(Drive("vmhba1", "0000:03:00.0", extra));
        // The names have to be listed before InitHandle, which looks its argument up among them.
        ASSERT_EQ(dev_.InitDevNames(), 0u);
        ASSERT_EQ(dev_.InitHandle("vmhba1"), 0u);
        ClearLog();
    }
    void TearDown() override {
        // Runs also after tests that closed dev_ themselves or never opened it, so DeInit has to
        // bear a repeated or early call. It comes before the base TearDown, while the emulator
        // variables are still set.
        dev_.DeInit();
        EmuFixture::TearDown();
    }
    CNVMeInterface dev_;
};

TEST(NvmeRecords, LayoutsOnThisBuild) {
    // The callback pointer is the last member, at offset 72, so the size is 80 with 8-byte
    // pointers and 76 with 4-byte ones.
    EXPECT_EQ(sizeof(vmkmgmt_signature), 72 + sizeof(void *));
    EXPECT_EQ(offsetof(vmkmgmt_signature, numCallbacks), 68u);
    EXPECT_EQ(offsetof(vmkmgmt_signature, callbacks), 72u);
    EXPECT_EQ(sizeof(vmkmgmt_callback_desc), 52u);
    EXPECT_EQ(offsetof(_NVME_ZORV_DEVICE_DISCOVERY_DATA, bdf), 8u);
    EXPECT_EQ(offsetof(_NVME_ZORV_DEVICE_DISCOVERY_DATA, present), 12u);
    EXPECT_EQ(offsetof(_NVME_ZORV_DEVICE_DISCOVERY_DATA, pcieDevCap), 20u);
    // The model number takes 40 bytes, so the serial number follows at 24 + 40 = 64.
    EXPECT_EQ(offsetof(_NVME_ZORV_DEVICE_DISCOVERY_DATA, modelNumber), 24u);
    EXPECT_EQ(offsetof(_NVME_ZORV_DEVICE_DISCOVERY_DATA, serialNumber), 64u);
    EXPECT_EQ(offsetof(_NVME_ZORV_DEVICE_INVENTORY_DATA, totalSize), 8u);
    EXPECT_EQ(offsetof(_NVME_ZORV_DEVICE_INVENTORY_DATA, formFactor), 32u);
    EXPECT_EQ(offsetof(_NVME_ZORV_DRIVERINFO, driverVersion), 256u);
    EXPECT_EQ(globalCallbacks[0].words[4], 5120u);
    EXPECT_EQ(nvmeCallbacks[1].words[11], 17u);
}

TEST(NvmeRecords, DriverRequestIsEncodedLittleEndian) {
    usr_io io;
    io.clear();
    io.setOpcode(0x02);
    // Four different bytes per value reveal a swapped byte order as well as a wrong offset.
    io.setNsid(0x11223344);
    io.setCdw10(0xA1B2C3D4);
    io.setCdw11(0x01020304);
    // The low byte of the namespace has its own place at byte 80, apart from the full number at
    // byte 4; both have to be set.
    io.setNsidLow(0x44);
    io.setDirection(1);
    io.setLength(0x1000);
    io.setTimeout(2000000);
    uint8_t data[4];
    io.setData(data);
    const uint8_t *r = io.raw;
    EXPECT_EQ(r[0], 0x02);
    EXPECT_EQ(std::memcmp(r + 4, "\x44\x33\x22\x11", 4), 0);
    EXPECT_EQ(std::memcmp(r + 40, "\xD4\xC3\xB2\xA1", 4), 0);
    EXPECT_EQ(std::memcmp(r + 44, "\x04\x03\x02\x01", 4), 0);
    EXPECT_EQ(r[80], 0x44);
    EXPECT_EQ(r[81], 1);
    EXPECT_EQ(std::memcmp(r + 88, "\x00\x10\x00\x00", 4), 0);
    // 2000000 is 0x1E8480, stored lowest byte first in an eight-byte field.
    EXPECT_EQ(std::memcmp(r + 96, "\x80\x84\x1E\x00\x00\x00\x00\x00", 8), 0);
    uint64_t addr = 0;
    // Rebuilds the address from its highest byte down. The field is eight bytes wide on every
    // build, so a shorter pointer has to be followed by zeros.
    for (int i = 7; i >= 0; i--)
        addr = addr << 8 | r[104 + i];
    EXPECT_EQ(addr, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data)));
}

TEST_F(NvmeInterfaceTest, RequestResultRules) {
    // A fault reads as request kind, opcode, sort of failure and value. The result of a refused
    // command is the status type shifted left by eight plus the status code, with the phase bit
    // removed: type 1 and code 0x0B give 0x10B = 267. Driver errors and failed calls leave no
    // completion status, so they come back as the general failure and not as success.
    struct Case {
        const char *fault;
        uint32_t result;
    } cases[] = {
        {"", 0},                                             // success, phase bit set by the drive
        {"fault=1:0x06:sc:0x10B\n", 267},                    // command-specific status 0x0B
        {"fault=1:0x06:sc:0x002\n", 0x002},                  // generic invalid field
        {"fault=1:0x06:sc:0x7FF\n", 0x7FF},                  // widest status type and code
        {"fault=1:0x06:drv:5\n", NVME_ZORV_GENERAL_FAILURE}, // driver error, completion clear
        {"fault=1:*:ret:3\n", NVME_ZORV_GENERAL_FAILURE},    // call failed, completion clear
    };
    for (const Case &c : cases) {
        // An ASSERT inside Open leaves just Open; this wrapper makes the test stop too, so it does
        // not go on with an unopened drive.
        ASSERT_NO_FATAL_FAILURE(Open(c.fault));
        uint8_t data[4096];
        EXPECT_EQ(dev_.ExecuteNVMeIDRequest(1, data, 0), c.result) << c.fault;
        dev_.DeInit();
    }
}

TEST_F(NvmeInterfaceTest, HandlesAndAdapterNames) {
    std::string conf;
    // Eleven drives, one more than the interface keeps. The address uses i % 10 to stay at two
    // digits, so vmhba10 repeats the address of vmhba0; the lookups here go by name.
    for (int i = 0; i < 11; i++)
        conf +=
            Drive("vmhba" + std::to_string(i), "0000:0" + std::to_string(i % 10) + ":00.0", i == 3 ? "status=0\n" : "");
    WriteConf(conf);
    CNVMeInterface dev;
    ASSERT_EQ(dev.InitDevNames(), 0u);
    EXPECT_EQ(dev.GetDeviceCount(), 10);
    std::vector<char *> names;
    int n = 0;
    dev.ExportDeviceList(names, &n);
    // ASSERT, because names[9] is read next.
    ASSERT_EQ(n, 10);
    EXPECT_STREQ(names[9], "vmhba9");
    // Each exported name is an array of its own that belongs to the caller.
    for (char *p : names)
        delete[] p;
    // vmhba10 is configured but was cut from the list, so it cannot be opened.
    EXPECT_EQ(dev.InitHandle("vmhba10"), NVME_ZORV_NO_ADAPTER_NAME);
    EXPECT_EQ(dev.InitHandle(""), NVME_ZORV_NO_ADAPTER_NAME);
    EXPECT_EQ(dev.GetNvmeDeviceSts("vmhba3"), 0u);
    EXPECT_EQ(dev.GetNvmeDeviceSts("vmhba4"), 1u);
    EXPECT_EQ(dev.GetNvmeDeviceSts("nope"), NVME_ZORV_GENERAL_FAILURE);
    EXPECT_EQ(dev.GetNvmeDeviceSts(nullptr), NVME_ZORV_GENERAL_FAILURE);
    ASSERT_EQ(dev.InitHandle("vmhba4"), 0u);
    dev.DeInit();

    uint8_t regs[NVME_REGISTER_DUMP_LEN];
    uint32_t len = 0;
    // The handle was closed just above, so there is no drive to read registers from.
    EXPECT_EQ(dev.ReadNVMeDeviceRegs(regs, &len), NVME_ZORV_GENERAL_FAILURE);

    // The setting stands before the first section because it concerns the whole host and not one
    // drive.
    WriteConf("listfail=7\n" + Drive("vmhba1", "0000:03:00.0"));
    EXPECT_EQ(dev.InitDevNames(), NVME_ZORV_NO_ADAPTER_LIST);
    // A failed listing has to clear the ten names found earlier; stale ones could otherwise still
    // be opened.
    EXPECT_EQ(dev.GetDeviceCount(), 0);
}

TEST_F(NvmeInterfaceTest, HandleFailsWhenSignatureIsNotPublished) {
    WriteConf(Drive("vmhba1", "0000:03:00.0"));
    CNVMeInterface dev;
    ASSERT_EQ(dev.InitDevNames(), 0u);
    // the drive goes away between listing and opening
    WriteConf(Drive("vmhba1", "0000:03:00.0", "sig=other\n"));
    // The name is still in the list read earlier, so the lookup passes and the failure comes from
    // opening the handle.
    EXPECT_EQ(dev.InitHandle("vmhba1"), NVME_ZORV_GENERAL_FAILURE);
}

TEST_F(NvmeInterfaceTest, CommandCodesOutsideTheHandledSet) {
    ASSERT_NO_FATAL_FAILURE(Open());
    for (uint32_t code : {0u, 3u, 5u, 7u, 13u, 99u}) {
        _OSV_NVME_COMMAND_SMART_VEC cmd{};
        cmd.commandCode = code;
        EXPECT_EQ(dev_.ExecuteCommand(&cmd), NVME_ZORV_GENERAL_FAILURE) << code;
    }
    _OSV_NVME_COMMAND_SMART_VEC flush{};
    flush.commandCode = NVME_CMD_FLUSH;
    EXPECT_EQ(dev_.ExecuteCommand(&flush), 0u);
    // Covers the rejected codes as well as the flush: the flush reports success without sending
    // anything to the drive.
    EXPECT_TRUE(Log().empty());
}

TEST_F(NvmeInterfaceTest, DiscoveryDataAndVersion) {
    // The minor number joins the digits of the second and third parts: 1.2.1 gives 21. A third
    // part of zero adds no digit, so 1.3.0 gives 3 and not 30, and 1.12.34 is cut after three
    // digits to 123.
    struct Case {
        const char *vs;
        uint16_t major, minor;
    } cases[] = {{"1.2.1", 1, 21}, {"1.3.0", 1, 3}, {"1.12.34", 1, 123}, {"2.0.0", 2, 0}};
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open(std::string("vid=0x144d\nssvid=0x1028\nserial=S1\nmodel=M1\nvs=") + c.vs + "\n"));
        _NVME_ZORV_DEVICE_DISCOVERY_DATA d{};
        ASSERT_EQ(dev_.ExecuteGetDevDiscoveryData(&d), 0u);
        EXPECT_EQ(d.versionMajor, c.major) << c.vs;
        EXPECT_EQ(d.versionMinor, c.minor) << c.vs;
        EXPECT_EQ(d.vendorId, 0x144d);
        EXPECT_EQ(d.subSystemVendorId, 0x1028);
        // The field is padded with spaces and has no terminator, so the string is built with an
        // explicit length.
        EXPECT_EQ(std::string(d.serialNumber, 20), "S1" + std::string(18, ' '));
        EXPECT_EQ(std::string(d.modelNumber, 2), "M1");
        dev_.DeInit();
    }
    // Request kind 8 fails while the identify commands, kind 1, still work; discovery has to fail
    // as a whole and not return partly filled data as success.
    ASSERT_NO_FATAL_FAILURE(Open("fault=8:*:drv:1\n"));
    _NVME_ZORV_DEVICE_DISCOVERY_DATA d{};
    EXPECT_EQ(dev_.ExecuteGetDevDiscoveryData(&d), NVME_ZORV_GENERAL_FAILURE);
}

TEST_F(NvmeInterfaceTest, InventorySumsNamespaceSizes) {
    ASSERT_NO_FATAL_FAILURE(Open("fr=FW123456\nnn=3\nnssize=100,200,300\n"));
    _NVME_ZORV_DEVICE_INVENTORY_DATA inv{};
    ASSERT_EQ(dev_.ExecuteGetDriveInfo(&inv), 0u);
    EXPECT_EQ(std::string(inv.firmwareRevision, 8), "FW123456");
    // 100 + 200 + 300, the plain sum of the namespace sizes with no conversion to bytes.
    EXPECT_EQ(inv.totalSize, 600u);
    // A zero cdw10 selects the namespace form of Identify, so the controller identify, which uses
    // 1, is not counted.
    EXPECT_EQ(LogWith({"opc=0x06", "cdw10=0x00000000"}).size(), 3u);
}

// A namespace count above what any drive holds (1024) is refused before the first namespace
// request: a corrupt count of up to 2^32 would otherwise keep the walk going for days.
TEST_F(NvmeInterfaceTest, InventoryRefusesAnImpossibleNamespaceCount) {
    for (const char *count : {"1025", "4294967295"}) {
        ASSERT_NO_FATAL_FAILURE(Open(std::string("nn=") + count + "\n"));
        _NVME_ZORV_DEVICE_INVENTORY_DATA inv{};
        EXPECT_EQ(dev_.ExecuteGetDriveInfo(&inv), NVME_ZORV_NOT_POSSIBLE) << count;
        EXPECT_EQ(inv.totalSize, 0u) << count;
        EXPECT_TRUE(LogWith({"opc=0x06", "cdw10=0x00000000"}).empty()) << count;
        dev_.DeInit();
    }
    // The limit itself is still accepted. Without an nssize setting each emulated namespace
    // reports 0x100000 blocks.
    ASSERT_NO_FATAL_FAILURE(Open("nn=1024\n"));
    _NVME_ZORV_DEVICE_INVENTORY_DATA inv{};
    ASSERT_EQ(dev_.ExecuteGetDriveInfo(&inv), 0u);
    EXPECT_EQ(inv.totalSize, 1024u * 0x100000u);
}

TEST_F(NvmeInterfaceTest, LogPageSizesAndNamespace) {
    // The upper half of cdw10 holds the number of dwords less one, the low byte the page. elpe=63
    // means 64 error entries of 64 bytes: 4096 bytes, 1024 dwords, 0x3ff. elpe=0 still means one
    // entry: 16 dwords, 0x0f. For page 2, lpa bit 0 decides the namespace: clear sends 0xffffffff,
    // set passes the caller's value, which is 0 here.
    struct Case {
        uint32_t lid;
        const char *extra;
        uint32_t result, length;
        const char *expect; // piece of the Get Log Page request
    } cases[] = {
        {1, "elpe=63\n", 0, 4096, "cdw10=0x03ff0001"}, {1, "elpe=0\n", 0, 64, "cdw10=0x000f0001"},
        {2, "lpa=0\n", 0, 512, "nsid=0xffffffff"},     {2, "lpa=1\n", 0, 512, "nsid=0x0 cdw10=0x007f0002"},
        {3, "", 0, 512, "cdw10=0x007f0003"},           {2, "fault=1:0x02:sc:0x109\n", 0x109, 512, "opc=0x02"},
        {5, "", NVME_ZORV_NOT_POSSIBLE, 0, nullptr},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open(c.extra));
        _OSV_NVME_COMMAND_SMART_VEC cmd{};
        cmd.commandCode = NVME_CMD_GET_LOG_PAGE;
        cmd.logPageId = c.lid;
        // A leftover value that the command has to replace, also with 0 for an unknown page.
        cmd.logPageLength = 77;
        EXPECT_EQ(dev_.ExecuteCommand(&cmd), c.result) << c.lid << c.extra;
        EXPECT_EQ(cmd.logPageLength, c.length) << c.lid << c.extra;
        // A page is handed out on success only, although a command the drive refused still reports
        // the length asked for.
        EXPECT_EQ(cmd.logPageData != nullptr, c.result == 0);
        if (c.expect) {
            EXPECT_EQ(LogWith({"opc=0x02", c.expect}).size(), 1u) << c.expect;
        } else {
            EXPECT_TRUE(LogWith({"opc=0x02"}).empty());
        }
        // The buffer passes to the caller; after a failure the pointer is null and delete[] does
        // nothing.
        delete[] cmd.logPageData;
        dev_.DeInit();
    }
}

TEST_F(NvmeInterfaceTest, FirmwareImageGoesInPieces) {
    // cdw10 is the dwords of the piece less one, cdw11 its offset in dwords. 1000 bytes make three
    // pieces of 256 and one of 232: 232 / 4 - 1 = 57 = 0x39, at 768 / 4 = 192 = 0xc0. An empty
    // image succeeds without a request.
    struct Case {
        size_t size;
        std::vector<std::string> pieces; // cdw10, cdw11, len of each download request
    } cases[] = {
        {1000,
         {"cdw10=0x0000003f cdw11=0x00000000 len=256", "cdw10=0x0000003f cdw11=0x00000040 len=256",
          "cdw10=0x0000003f cdw11=0x00000080 len=256", "cdw10=0x00000039 cdw11=0x000000c0 len=232"}},
        {512, {"cdw10=0x0000003f cdw11=0x00000000 len=256", "cdw10=0x0000003f cdw11=0x00000040 len=256"}},
        {4, {"cdw10=0x00000000 cdw11=0x00000000 len=4"}},
        {0, {}},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open());
        std::string image = dir_ + "/fw.bin";
        WriteFile(image, std::string(c.size, 'F'));
        EXPECT_EQ(dev_.ExecuteNVMeFWDownloadRequest(image.c_str()), 0u);
        std::vector<std::string> sent = LogWith({"opc=0x11"});
        // The sizes have to agree before the loop uses one index for both lists.
        ASSERT_EQ(sent.size(), c.pieces.size()) << c.size;
        for (size_t i = 0; i < sent.size(); i++) {
            EXPECT_NE(sent[i].find(c.pieces[i]), std::string::npos) << sent[i];
            EXPECT_NE(sent[i].find("dir=0"), std::string::npos);
            EXPECT_NE(sent[i].find("timeout=60000000"), std::string::npos);
        }
        dev_.DeInit();
    }
}

TEST_F(NvmeInterfaceTest, FirmwareDownloadFailures) {
    // The fault is in place from the start, but the first three calls end before any request is
    // sent, so it shows only in the last one.
    ASSERT_NO_FATAL_FAILURE(Open("fault=1:0x11:sc:0x114\n"));
    std::string image = dir_ + "/fw.bin";
    WriteFile(image, std::string(1002, 'F'));
    EXPECT_NE(dev_.ExecuteNVMeFWDownloadRequest(image.c_str()), 0u);
    EXPECT_TRUE(LogWith({"opc=0x11"}).empty());
    // A missing file and a path that is a directory give different results.
    EXPECT_EQ(dev_.ExecuteNVMeFWDownloadRequest((dir_ + "/missing.bin").c_str()), NVME_ZORV_HANDLE_OR_ARGUMENT);
    EXPECT_EQ(dev_.ExecuteNVMeFWDownloadRequest(dir_.c_str()), NVME_ZORV_GENERAL_FAILURE);
    WriteFile(image, std::string(1000, 'F'));
    // 1000 bytes would need four requests; the log shows that the other three are not sent after
    // the refusal.
    EXPECT_EQ(dev_.ExecuteNVMeFWDownloadRequest(image.c_str()), 0x114u);
    EXPECT_EQ(LogWith({"opc=0x11"}).size(), 1u); // the first failing piece ends the download
}

TEST_F(NvmeInterfaceTest, TargetFirmwareSlot) {
    // frmw bit 0 marks slot 1 read-only and bits 1 to 3 hold the slot count: 0x07 is three slots
    // with the first read-only, 0x06 three writable ones. The choice is the first empty writable
    // slot, else the one after the active slot, wrapping to the first writable one. With slot 3
    // active and all filled, 0x07 gives slot 2 and 0x06 gives slot 1.
    struct Case {
        const char *name;
        uint8_t frmw;
        // Indexed by slot number, so element 0 is not used.
        bool filled[4];
        uint8_t active;
        uint32_t result, slot;
    } cases[] = {
        {"first empty slot", 0x07, {false, true, true, false}, 1, 0, 3},
        {"all filled, slot 2 active", 0x07, {false, true, true, true}, 2, 0, 3},
        {"all filled, last active, slot 1 read-only", 0x07, {false, true, true, true}, 3, 0, 2},
        {"all filled, last active", 0x06, {false, true, true, true}, 3, 0, 1},
        {"slot 1 empty and writable", 0x06, {false, false, true, true}, 2, 0, 1},
        {"one read-only slot", 0x03, {false, true, false, false}, 1, NVME_ZORV_NOT_POSSIBLE, 0},
        {"one writable slot, filled", 0x02, {false, true, false, false}, 1, 0, 1},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open("frmw=" + std::to_string(c.frmw) + "\n"));
        uint8_t page[512] = {};
        // Laid out like the firmware slot log page: the active slot in byte 0, then eight bytes of
        // revision per slot, slot 1 at 8 and slot 3 at 24. A slot left at zeros counts as empty.
        page[0] = c.active;
        for (int s = 1; s <= 3; s++)
            if (c.filled[s])
                std::memcpy(page + 8 * s, "REV00001", 8);
        uint32_t slot = 0;
        EXPECT_EQ(dev_.GetTargetFWSlotNo(page, &slot), c.result) << c.name;
        EXPECT_EQ(slot, c.slot) << c.name;
        dev_.DeInit();
    }
    // Firmware commands are announced by bit 2 of oacs, value 0x04; 0x02 lacks it, so the empty
    // slots in the page do not matter.
    ASSERT_NO_FATAL_FAILURE(Open("oacs=0x02\n"));
    uint8_t page[512] = {};
    uint32_t slot = 0;
    EXPECT_EQ(dev_.GetTargetFWSlotNo(page, &slot), NVME_ZORV_NOT_POSSIBLE);
}

TEST_F(NvmeInterfaceTest, FirmwareUpdateCommitsToChosenSlot) {
    // The slot is chosen before anything is downloaded, so a read-only single slot or a failing
    // log page leaves the drive without any piece of the image. Result 267 still means committed:
    // the new revision takes effect after a reset. A refused commit, 0x106, comes after a complete
    // download.
    struct Case {
        const char *extra;
        uint32_t result;
        bool downloaded;
        const char *commit;
    } cases[] = {
        {"frmw=0x07\nslot1=RO000001\n", 267, true, "cdw10=0x0000000a"},
        {"frmw=0x07\nslot1=RO000001\ncommitreset=0\n", 0, true, "cdw10=0x0000000a"},
        {"frmw=0x03\nslot1=RO000001\n", NVME_ZORV_GENERAL_FAILURE, false, nullptr},
        {"fault=1:0x02:sc:0x109\n", 0x109, false, nullptr},
        {"fault=1:0x10:sc:0x106\n", 0x106, true, "opc=0x10"},
    };
    for (const Case &c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open(c.extra));
        std::string image = dir_ + "/fw.bin";
        // 8 + 248 = 256 bytes, a single piece. The emulator takes the first eight bytes as the
        // revision, which is looked up in slot 2 below.
        WriteFile(image, "NEWREV01" + std::string(248, 'x'));
        _OSV_NVME_COMMAND_SMART_VEC cmd{};
        cmd.commandCode = NVME_CMD_FW_UPDATE;
        std::strcpy(cmd.imagePath, image.c_str());
        EXPECT_EQ(dev_.ExecuteCommand(&cmd), c.result) << c.extra;
        EXPECT_EQ(!LogWith({"opc=0x11"}).empty(), c.downloaded) << c.extra;
        if (c.commit) {
            EXPECT_EQ(LogWith({"opc=0x10", c.commit}).size(), 1u) << c.extra;
        } else {
            EXPECT_TRUE(LogWith({"opc=0x10"}).empty()) << c.extra;
        }
        if (c.result == 0 || c.result == 267) {
            EXPECT_NE(Conf().find("slot2=NEWREV01"), std::string::npos) << c.extra;
        }
        dev_.DeInit();
    }
}

// An empty formats list means that the erase has to be refused before any Format NVM reaches the
// drive.
struct EraseCase {
    const char *name;
    const char *drive;
    uint32_t ses;
    uint32_t result;
    std::vector<std::string> formats; // "nsid cdw10" of each Format NVM sent
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of EraseCase;
// failures then show the name and not raw bytes.
void PrintTo(const EraseCase &c, std::ostream *os) {
    *os << c.name;
}

// NvmeInterfaceTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NvmeSecureEraseTest : public NvmeInterfaceTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(NvmeSecureEraseTest, ChecksAndFormats) {
    const EraseCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.drive));
    // cdw10 joins the LBA format in bits 0 to 3, extended metadata in bit 4, the protection type
    // from bit 5, its place in the first bytes in bit 8 and the erase setting from bit 9. For
    // setting 1 with dps=0x0a: 0x200 + 0x100 + (2 << 5) = 0x340. With flbas=0x11: 0x200 + 0x10 + 1
    // = 0x211.
    EXPECT_EQ(dev_.ExecuteSecureErase(c.ses), c.result);
    std::vector<std::string> sent = LogWith({"opc=0x80"});
    ASSERT_EQ(sent.size(), c.formats.size());
    for (size_t i = 0; i < sent.size(); i++) {
        EXPECT_NE(sent[i].find(c.formats[i]), std::string::npos) << sent[i];
        EXPECT_NE(sent[i].find("timeout=600000000"), std::string::npos);
    }
    // After a failure the sequence stops partway, so these counts hold only for a successful
    // erase.
    if (c.result == 0) {
        // every format is followed by the namespace update and the namespace online requests
        EXPECT_EQ(LogWith({"req=14"}).size(), c.formats.size());
        EXPECT_EQ(LogWith({"req=12"}).size(), c.formats.size());
    }
}

// fna bit 0 or 1 makes one format cover all namespaces, sent to namespace 1; bit 2 announces the
// cryptographic erase. The limit of 1024 namespaces guards the walk over them, so a count of
// 4294967295 passes when a single format is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, NvmeSecureEraseTest,
    ::testing::Values(
        EraseCase{"user data erase per namespace",
                  "nn=2\n",
                  1,
                  0,
                  {"nsid=0x1 cdw10=0x00000200", "nsid=0x2 cdw10=0x00000200"}},
        EraseCase{"one format for all namespaces", "nn=3\nfna=0x07\n", 2, 0, {"nsid=0x1 cdw10=0x00000400 "}},
        EraseCase{"crypto erase without support", "fna=0x03\n", 2, NVME_ZORV_NOT_POSSIBLE, {}},
        EraseCase{"no Format NVM", "oacs=0x04\n", 1, NVME_ZORV_NOT_POSSIBLE, {}},
        EraseCase{"no metadata, no metadata capability", "flbas=0x01\nnlbaf=1\nmc=0\n", 1, 0, {"cdw10=0x00000201"}},
        EraseCase{
            "metadata in separate buffer", "flbas=0x01\nnlbaf=1\nlbafms=0,8\nmc=0x02\n", 1, 0, {"cdw10=0x00000201"}},
        EraseCase{"separate metadata unsupported",
                  "flbas=0x01\nnlbaf=1\nlbafms=0,8\nmc=0x01\n",
                  1,
                  NVME_ZORV_NOT_POSSIBLE,
                  {}},
        EraseCase{"extended LBA", "flbas=0x11\nnlbaf=1\nlbafms=0,8\nmc=0x01\n", 1, 0, {"cdw10=0x00000211"}},
        EraseCase{
            "extended LBA unsupported", "flbas=0x11\nnlbaf=1\nlbafms=0,8\nmc=0x02\n", 1, NVME_ZORV_NOT_POSSIBLE, {}},
        EraseCase{"protection type 2 supported, first bytes", "dps=0x0a\ndpc=0x0a\n", 1, 0, {"cdw10=0x00000340"}},
        EraseCase{"protection type 2 unsupported", "dps=0x02\ndpc=0x11\n", 1, NVME_ZORV_NOT_POSSIBLE, {}},
        EraseCase{"protection in last bytes unsupported", "dps=0x01\ndpc=0x09\n", 1, NVME_ZORV_NOT_POSSIBLE, {}},
        EraseCase{"namespace count above the limit", "nn=1025\n", 1, NVME_ZORV_NOT_POSSIBLE, {}},
        EraseCase{"one format whatever the count", "nn=4294967295\nfna=0x03\n", 1, 0, {"nsid=0x1 cdw10=0x00000200"}},
        EraseCase{"identify failure", "nn=2\nfault=1:0x06:sc:0x00B\n", 1, 0x00B, {}},
        EraseCase{"format failure", "nn=2\nfault=1:0x80:sc:0x00A\n", 1, 0x00A, {"nsid=0x1"}},
        EraseCase{
            "namespace update reports an error", "fault=14:*:drv:22\n", 1, NVME_ZORV_GENERAL_FAILURE, {"nsid=0x1"}},
        EraseCase{
            "namespace online reports an error", "fault=12:*:drv:22\n", 1, NVME_ZORV_GENERAL_FAILURE, {"nsid=0x1"}}),
    [](const ::testing::TestParamInfo<EraseCase> &i) {
        // GoogleTest accepts letters, digits and underscores in these names and wants them unique,
        // so two cases must not differ in punctuation alone.
        std::string n = i.param.name;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(NvmeInterfaceTest, NamespaceRequestsAfterFormat) {
    ASSERT_NO_FATAL_FAILURE(Open("nn=2\n"));
    ASSERT_EQ(dev_.ExecuteNVMeFormatCmd(2, 1, 0, 0, 0, 0), 0u);
    // ns80 is the low namespace byte at offset 80 of the request; both follow-up requests have to
    // carry the namespace that was formatted, here 2.
    EXPECT_EQ(LogWith({"req=14", "ns80=2"}).size(), 1u);
    EXPECT_EQ(LogWith({"req=12", "ns80=2"}).size(), 1u);
    dev_.DeInit();
    ASSERT_NO_FATAL_FAILURE(Open("fault=14:*:drv:22\n"));
    EXPECT_EQ(dev_.ExecuteNVMeFormatCmd(1, 1, 0, 0, 0, 0), NVME_ZORV_GENERAL_FAILURE);
    // The update (14) comes before the online request (12), and its failure keeps the second from
    // being sent.
    EXPECT_TRUE(LogWith({"req=12"}).empty());
}

// Status 0 goes out as request 10 and status 1 as request 9. The emulator records the state in
// drives.conf, so both the effect and the request are checked.
TEST_F(NvmeInterfaceTest, ControllerStatusRequests) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(dev_.ExecuteChangeDeviceStatus(0), 0u);
    EXPECT_NE(Conf().find("status=0"), std::string::npos);
    EXPECT_EQ(dev_.ExecuteChangeDeviceStatus(1), 0u);
    EXPECT_NE(Conf().find("status=1"), std::string::npos);
    std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("req=10"), std::string::npos);
    EXPECT_NE(log[1].find("req=9"), std::string::npos);
}

} // namespace
