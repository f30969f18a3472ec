// An outside host process loads libnvmedrive.so by name and runs its operations.
#include "EmuFixture.h"

#include <dlfcn.h>
#include <sstream>
#include <vector>

#include "qeltest/process.h"

namespace {

// Checks the shared library from outside, first by looking up its symbols and then by running the
// nvmehost program once per operation. Host starts a fresh process in the fixture's environment,
// keeps its exit status and standard error in the members and returns the printed text, which the
// tests search for pieces. No process memory survives between two runs, so whatever a later step
// sees of an earlier one has passed through the fixture's folder.
class NvmeHostTest : public EmuFixture {
protected:
    // Runs nvmehost with the arguments (separated by spaces) in this test's
    // environment; returns its standard output (its standard error in err_).
    std::string Host(const std::string &args) {
        std::vector<std::string> command{std::string(QEL_BIN_DIR) + "/nvmehost"};
        // Splitting at white space means that no single argument, such as an image path, may
        // contain a space.
        std::istringstream words(args);
        for (std::string w; words >> w;)
            command.push_back(w);
        qeltest::RunResult r = qeltest::RunProgram(command, qeltest::EnvironmentWith({}));
        // Other nonzero statuses pass here, because several tests expect a failing operation and
        // check the status themselves.
        EXPECT_NE(r.exitCode, -1) << r.err;
        status_ = r.exitCode;
        err_ = r.err;
        return r.out;
    }
    // The same run; returns its standard error.
    std::string HostErr(const std::string &args) {
        // The printed text is dropped; the call is made for its effect on err_ and status_.
        Host(args);
        return err_;
    }
    static bool Has(const std::string &out, const std::string &piece) { return out.find(piece) != std::string::npos; }
    // The exit status of the last run.
    int Exit() const { return status_; }
    int status_ = 0;
    std::string err_;
};

TEST(NvmeExports, OnlyTheTenFunctions) {
    // RTLD_NOW resolves undefined functions at load, so a missing dependency fails here and not at
    // the first call.
    void *lib = dlopen(QEL_LIB_DIR "/libnvmedrive.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char *name :
         {"NVMEDiscoverDrives", "NVMEDeleteDrives", "NVMEGetDriverInfo", "NVMEGetLogPage", "NVMEDeleteLogPage",
          "NVMEGetDriveInfo", "NVMEGetDriveDeviceName", "NVMEEraseDrive", "NVMEShutdownDrive", "NVMEUpdateFirmware"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The last entry is the mangled C++ form of Nvme_Ioctl; the plain name alone would miss an
    // exported C++ function.
    for (const char *name : {"adapterList", "globalSignature", "globalCallbacks", "nvmeCallbacks", "Nvme_Ioctl",
                             "_Z10Nvme_IoctlP11nvme_handlejP6usr_io"})
        EXPECT_EQ(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

TEST_F(NvmeHostTest, DriveLifecycle) {
    WriteConf(Drive("vmhba1", "0000:03:00.0",
                    "vid=0x8086\ndid=0x0953\nssid=0x1F05\nserial=CVMD0001\nmodel=Host Drive\nfr=FW000001\n"
                    "frmw=0x07\nslot1=FW000001\nafi=1\nnn=1\nnssize=781422768\nfna=0x04\n") +
              Drive("vmhba2", "0000:04:00.0", "serial=CVMD0002\n"));

    std::string out = Host("discover");
    EXPECT_EQ(status_, 0);
    EXPECT_TRUE(Has(out, "result=0x00000000 count=2")) << out;
    EXPECT_TRUE(Has(out, "drive bdf=03:00.0 vid=8086 did=0953 ssvid=8086 ssid=1f05 present=1 version=1.21 "
                         "devcap=0x10008fc2 model='Host Drive"))
        << out;
    // The serial number keeps its fixed width of 20: eight characters and twelve spaces.
    EXPECT_TRUE(Has(out, "serial='CVMD0001            '")) << out;
    EXPECT_TRUE(Has(out, "deleted=0x00000000 list=null")) << out;

    out = Host("info 03:00.0");
    EXPECT_TRUE(Has(out, "result=0x00000000 fr='FW000001' size=781422768 linkspeed=3 maxwidth=4 curspeed=3 width=4 "
                         "formfactor=1"))
        << out;
    EXPECT_TRUE(Has(Host("name 04:00.0"), "result=0x00000000 name='vmhba2'"));
    EXPECT_TRUE(Has(Host("driver 03:00.0"), "result=0x00000000 driver='nvme' version='1.2.2.28-1vmw.600.0.0.2494585"));

    out = Host("log 03:00.0 2");
    EXPECT_TRUE(Has(out, "result=0x00000000 length=512 page=set")) << out;
    // The temperature is little-endian: bytes 36 01 are 0x0136 = 310. Then 0x64 is 100 percent
    // spare, 0x0a a threshold of 10, and 03 the percentage used.
    EXPECT_TRUE(Has(out, "data=003601640a03")) << out; // warning, 310 K, spare, threshold, used
    EXPECT_TRUE(Has(out, "deleted=0x00000000 page=null"));
    EXPECT_TRUE(Has(Host("log 03:00.0 1"), "length=256 page=set"));
    // Byte 0 names slot 1 as active; byte 8 starts the revision of slot 1, here the ASCII codes of
    // FW000001.
    EXPECT_TRUE(Has(Host("log 03:00.0 3"), "data=0100000000000000"
                                           "4657303030303031"));
    EXPECT_EQ(Exit(), 0);
    EXPECT_TRUE(Has(Host("log 03:00.0 5"), "result=0x20000000 length=0 page=null"));
    EXPECT_EQ(Exit(), 1) << "a failed call is not a success";

    EXPECT_TRUE(Has(Host("erase 03:00.0 0"), "result=0x00000000"));
    EXPECT_EQ(Exit(), 0);
    // Argument 0 arrives as erase setting 2, the cryptographic erase: 2 << 9 = 0x400. This needs
    // the fna=0x04 given to the drive above.
    EXPECT_EQ(LogWith({"vmhba1 req=1 opc=0x80", "cdw10=0x00000400"}).size(), 1u);
    EXPECT_TRUE(Has(Host("erase 03:00.0 2"), "result=0x00000001"));
    EXPECT_EQ(Exit(), 1);

    std::string image = dir_ + "/image.bin";
    // 8 + 4088 = 4096 bytes, which makes the 16 download requests of 256 bytes counted below.
    WriteFile(image, "FW000002" + std::string(4088, '\x5a'));
    EXPECT_TRUE(Has(Host("update 03:00.0 " + image), "result=0x0000010B"));
    EXPECT_EQ(Exit(), 0) << "committed, the drive needs a reset";
    EXPECT_EQ(LogWith({"vmhba1 req=1 opc=0x11"}).size(), 16u);
    // Slot 2 in the low bits and commit action 1 in bits 3 to 5 give 2 + 8 = 0x0a. Slot 1 is
    // read-only under frmw=0x07.
    EXPECT_EQ(LogWith({"vmhba1 req=1 opc=0x10 nsid=0x0 cdw10=0x0000000a"}).size(), 1u);
    EXPECT_TRUE(Has(Host("log 03:00.0 3"), "4657303030303032")) << "slot 2 holds the new revision";
    // 1002 is not a multiple of four, and the download command counts in dwords.
    WriteFile(dir_ + "/odd.bin", std::string(1002, '\x5a'));
    EXPECT_TRUE(Has(Host("update 03:00.0 " + dir_ + "/odd.bin"), "result=0x0FFFFFFF"));
    EXPECT_EQ(Exit(), 1);

    EXPECT_TRUE(Has(Host("shutdown 04:00.0"), "result=0x00000000"));
    EXPECT_TRUE(Has(Host("discover"), "result=0x00000000 count=1"));
    EXPECT_TRUE(Has(Host("name 09:00.0"), "result=0x2FFFFFFF name=''"));
    EXPECT_EQ(Exit(), 1);
    EXPECT_TRUE(Has(Host("info 09:00.0"), "result=0x20000001"));
    EXPECT_EQ(Exit(), 1);
    // the failing call and its result on standard error
    EXPECT_EQ(HostErr("shutdown 09:00.0"), "nvmehost: NVMEShutdownDrive failed: result=0x20000001\n");
    EXPECT_EQ(Exit(), 1);
}

// A download that was not committed is still known to the next process: the drive's state kept
// in memory is written when the process ends.
TEST_F(NvmeHostTest, DownloadProgressOutlivesTheProcess) {
    // The fault hits opcode 0x10, the commit, so the download before it completes.
    WriteConf(Drive("vmhba1", "0000:03:00.0", "frmw=0x07\nslot1=FW000001\nafi=1\nfault=1:0x10:sc:0x107\n"));
    std::string image = dir_ + "/image.bin";
    WriteFile(image, "FW000004" + std::string(1016, '\x5a'));
    EXPECT_TRUE(Has(Host("update 03:00.0 " + image), "result=0x00000107"));
    EXPECT_EQ(Exit(), 1);
    // 8 + 1016 = 1024 bytes were downloaded, and the refused commit leaves the count standing.
    EXPECT_NE(Conf().find("fwbytes=1024\n"), std::string::npos) << Conf();
}

TEST_F(NvmeHostTest, HostWithoutDrives) {
    WriteConf("");
    std::string out = Host("discover");
    EXPECT_TRUE(Has(out, "result=0x00000000 count=0")) << out;
    // With no drives found, the host prints no line about deleting the list.
    EXPECT_FALSE(Has(out, "deleted="));
}

} // namespace
