// Controller identification over the maker's host library and the flash
// sequence over the vendor IPMI library.
#include "fmh.h"
#include "libipmi.h"
#include "qzhipm.h"
#include "vornflash.h"

#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

uint8_t gFlashMajorFirmwareRevision, gFlashMinorFirmwareRevision, gFlashBuildNum;
int32_t gFlashModelNumber, gFlashGeneration;
char gFlashFirmwareVersionString[32];
char gFlashImageVersionString[32];
uint8_t u8HAPIInstall, u8ChangePath;
char currentpath[256];

// Flash parameters exchanged with every vendor flash command.
struct FlashParams {
    uint32_t flashStart, flashSize, usedStart, usedSize, envStart, envSize, eraseBlockSize;
    uint8_t curMajor, curMinor;
    char curName[16];
    uint8_t retainConfig, updateUboot;
};
static FlashParams gFlashParams;

namespace {

constexpr const char *kHostLibrary = "libqzhipm.so.9";
constexpr const char *kScsiDevFile = "scsidev";
constexpr int kRestartWaitSeconds = 240; // the controller restarts on its new firmware

uint32_t Le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void PutLe32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void EncodeFlashParams(const FlashParams &fp, uint8_t *out) {
    std::memset(out, 0, LIBIPMI_FLASH_PARAMS_SIZE);
    PutLe32(out + 0, fp.flashStart);
    PutLe32(out + 4, fp.flashSize);
    PutLe32(out + 8, fp.usedStart);
    PutLe32(out + 12, fp.usedSize);
    PutLe32(out + 16, fp.envStart);
    PutLe32(out + 20, fp.envSize);
    PutLe32(out + 24, fp.eraseBlockSize);
    out[28] = fp.curMajor;
    out[29] = fp.curMinor;
    std::memcpy(out + 30, fp.curName, 16);
    out[46] = fp.retainConfig;
    out[47] = fp.updateUboot;
}

void DecodeFlashParams(const uint8_t *in, FlashParams &fp) {
    fp.flashStart = Le32(in + 0);
    fp.flashSize = Le32(in + 4);
    fp.usedStart = Le32(in + 8);
    fp.usedSize = Le32(in + 12);
    fp.envStart = Le32(in + 16);
    fp.envSize = Le32(in + 20);
    fp.eraseBlockSize = Le32(in + 24);
    fp.curMajor = in[28];
    fp.curMinor = in[29];
    std::memcpy(fp.curName, in + 30, 16);
    fp.retainConfig = in[46];
    fp.updateUboot = in[47];
}

// Loads the host library, installing it from the helper folder when missing.
void *OpenHostLibrary() {
    void *lib = ::dlopen(kHostLibrary, RTLD_NOW);
    if (lib)
        return lib;
    if (ChangeDrive() != 0)
        return nullptr;
    if (InstallFiles("install") != 0) {
        RestorePath();
        return nullptr;
    }
    u8HAPIInstall = 1;
    lib = ::dlopen(kHostLibrary, RTLD_NOW);
    if (lib == nullptr) {
        InstallFiles("uninstall");
        u8HAPIInstall = 0;
        RestorePath();
    }
    return lib;
}

// One raw request: NetFn, command and expected response length in, the
// response record out.  0 on success, 1 otherwise.
int RawRequest(uint8_t netFn, uint8_t cmd, uint32_t respLen, uint8_t *rsp) {
    void *lib = OpenHostLibrary();
    if (lib == nullptr)
        return 1;
    int rc = 1;
    ::dlerror();
    void *slave = ::dlsym(lib, "QZHIPMGetBMCSlaveAddress");
    auto command = reinterpret_cast<PFN_QZHIPMCommand>(::dlsym(lib, "QZHIPMCommand"));
    if (slave != nullptr && command != nullptr) {
        RawIpmiCommand request, response;
        std::memset(&request, 0, sizeof request);
        std::memset(&response, 0, sizeof response);
        auto *q = reinterpret_cast<uint8_t *>(&request);
        PutLe32(q + 16, QZHIPM_RAW_REQUEST_TYPE);
        q[20] = 0x20;
        q[21] = 0;
        q[22] = q[23] = 0;
        PutLe32(q + 24, 2);
        PutLe32(q + 28, respLen);
        q[32] = static_cast<uint8_t>(netFn << 2);
        q[33] = cmd;
        uint16_t sent = command(&request, &response);
        std::memcpy(rsp, &response, sizeof response);
        if (sent != 0 && Le32(rsp + 12) == 0 && rsp[34] == 0)
            rc = 0;
    }
    ::dlclose(lib);
    RestorePath();
    return rc;
}

template <typename F> bool Retry3(F f) {
    for (int i = 0; i < 3; ++i)
        if (f(0) == 0)
            return true;
    return false;
}

uint8_t gSession[LIBIPMI_SESSION_SIZE];
uint8_t gParamBytes[LIBIPMI_FLASH_PARAMS_SIZE];
uint8_t gBlockRecord[LIBIPMI_BLOCK_RECORD_SIZE];

const uint8_t *Params() {
    EncodeFlashParams(gFlashParams, gParamBytes);
    return gParamBytes;
}

// Up to three Reset Card commands, then the session is closed.
void ResetPath() {
    for (int i = 0; i < 3; ++i) {
        uint8_t resp[1] = {0xFF};
        if (IPMICMD_ZylResetCard(gSession, Params(), resp, 5000) == 0 && resp[0] == 0)
            break;
    }
    LIBIPMI_CloseSession(gSession);
}

bool WriteScsiDev(int n) {
    int fd = ::open(kScsiDevFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    char name[4] = {'s', 'g', static_cast<char>('0' + n), '\n'};
    bool ok = ::write(fd, name, sizeof name) == static_cast<ssize_t>(sizeof name);
    ::close(fd);
    return ok;
}

uint16_t CreateSession() {
    uint8_t privilege = 4;
    std::memset(gSession, 0, sizeof gSession);
    return LIBIPMI_Create_IPMI20_Session(gSession, "", 623, nullptr, nullptr, 0, 0, 0, &privilege, 6, 0xC2, 0x20,
                                         nullptr, 0, 3000);
}

} // namespace

uint8_t ToBcd(uint8_t decimal) {
    return static_cast<uint8_t>((decimal / 10) * 16 + decimal % 10);
}

int ChangeDrive() {
    if (::getcwd(currentpath, sizeof currentpath) == nullptr) {
        currentpath[0] = '\0';
        return 1;
    }
    std::string target = HelperDir() + "/hapi";
    if (::chdir(target.c_str()) != 0) {
        if (::chdir(currentpath) != 0) {
        }
        return 1;
    }
    u8ChangePath = 1;
    return 0;
}

void RestorePath() {
    if (u8ChangePath) {
        if (::chdir(currentpath) != 0)
            Trace("Unable to return to %s\n", currentpath);
        u8ChangePath = 0;
    }
}

int InstallFiles(const char *command) {
    std::string script = HelperDir() + "/hapi/tamselinstall.sh";
    return RunProgram(script, command, nullptr, true) != 0 ? 1 : 0;
}

int GetDeviceID_HAPI(int report) {
    uint8_t r[72];
    if (RawRequest(0x06, 0x01, 18, r) != 0) {
        if (report)
            std::printf("Get Device ID failed\n");
        return 1;
    }
    // IPMI response byte n is at record offset 33 + n
    gFlashMajorFirmwareRevision = r[37] & 0x7F;
    gFlashMinorFirmwareRevision = r[38];
    gFlashBuildNum = r[47];
    return 0;
}

int ZorvOEMCmdGetPELMOFeature_HAPI(int report) {
    uint8_t r[72];
    if (RawRequest(0x30, 0xBD, 9, r) != 0) {
        if (report)
            std::printf("Model query failed\n");
        return 1;
    }
    gFlashModelNumber = r[39];
    gFlashGeneration = r[40];
    return 0;
}

int AttachVirtualMedia_HAPI(int report) {
    uint8_t r[72];
    if (RawRequest(0x2E, 0x19, 3, r) != 0) {
        if (report)
            std::printf("Attach virtual media failed\n");
        return 1;
    }
    return 0;
}

int CheckFirmwareVersion() {
    if (!Retry3(GetDeviceID_HAPI))
        return -1;
    if (!Retry3(ZorvOEMCmdGetPELMOFeature_HAPI))
        return -1;
    std::memset(gFlashFirmwareVersionString, 0, sizeof gFlashFirmwareVersionString);
    std::snprintf(gFlashFirmwareVersionString, sizeof gFlashFirmwareVersionString, "%x.%02x",
                  gFlashMajorFirmwareRevision, gFlashMinorFirmwareRevision);
    int rc = GetImageFirmwareInfo(&gImageMajorFirmwareRevision, &gImageMinorFirmwareRevision, &gImageBuildNum,
                                  gInputDataFileName, &gImageModelSupported, &gImageGeneration, 0);
    std::memset(gFlashImageVersionString, 0, sizeof gFlashImageVersionString);
    std::snprintf(gFlashImageVersionString, sizeof gFlashImageVersionString, "%d.%d", gImageMajorFirmwareRevision,
                  gImageMinorFirmwareRevision);
    if (gNoXMLOptionFlag) {
        std::printf("\nPelmo6 Version (current) :\t%s BUILD %d", gFlashFirmwareVersionString, gFlashBuildNum);
        std::printf("\nImage  Version           :\t%s BUILD %d\n", gFlashImageVersionString, gImageBuildNum);
        std::fflush(stdout);
    }
    return rc;
}

namespace {

// Upload of the image; false sends the caller to the reset path.
bool UploadImage() {
    struct stat st;
    if (::stat(gInputDataFileName, &st) != 0)
        return false;
    FILE *f = std::fopen(gInputDataFileName, "rb");
    if (f == nullptr)
        return false;
    std::rewind(f);
    const uint32_t erase = gFlashParams.eraseBlockSize;
    const uint32_t size = static_cast<uint32_t>(st.st_size);
    // an erase block of 0 would never advance, one above 64 KiB would not fit
    // the block record; an empty or over-large image has nothing to upload
    if (erase == 0 || erase > 2 * LIBIPMI_BLOCK_DATA_SIZE || size == 0 || st.st_size > 0xFFFFFFFFll) {
        Trace("Unusable erase block size 0x%08x or image size\n", erase);
        std::fclose(f);
        return false;
    }
    uint32_t h = erase / 2;
    uint64_t offset = 0;
    while (offset < size) {
        int attempt = 0;
        for (;;) {
            std::memset(gBlockRecord, 0, sizeof gBlockRecord);
            PutLe32(gBlockRecord + LIBIPMI_BLOCK_OFFSET_AT, static_cast<uint32_t>(offset));
            Trace("Seeking to offset 0x%lx in the data file\n", static_cast<unsigned long>(offset));
            if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) {
                std::fclose(f);
                return false;
            }
            Trace("Seeking to offset 0x%lx in the data file is successful\n", static_cast<unsigned long>(offset));
            Trace("Reading at offset 0x%lx in the data file of block size 0x%lx\n", static_cast<unsigned long>(offset),
                  static_cast<unsigned long>(h));
            if (std::fread(gBlockRecord + LIBIPMI_BLOCK_DATA_AT, 1, h, f) != h) {
                std::fclose(f);
                return false;
            }
            Trace("Reading at offset 0x%lx in the data file of block size 0x%lx successful\n",
                  static_cast<unsigned long>(offset), static_cast<unsigned long>(h));
            if ((offset + h) % erase == 0) {
                gBlockRecord[LIBIPMI_BLOCK_LAST_AT] = 1;
                Trace("This is the last block of current sector\n");
            }
            PutLe32(gBlockRecord + LIBIPMI_BLOCK_CRC_AT, CalculateChksum(gBlockRecord + LIBIPMI_BLOCK_DATA_AT, h));
            uint32_t pct = static_cast<uint32_t>(static_cast<uint32_t>(offset) * 100u) / size;
            if (gNoXMLOptionFlag) {
                std::printf("Copy File Status : %u Percent   \r", pct);
                std::fflush(stdout);
            }
            TraceStdout("Firmware Upgrade in Progress : %u%% done   \r", pct);
            if (LIBIPMI_HL_ZylUpgradeBlock(gSession, gBlockRecord, 10000) == 0)
                break;
            Trace("Corrupt data error received\n");
            if (++attempt > 3) {
                Trace("\nFlash could not be upgraded\n");
                std::fclose(f);
                return false;
            }
            Trace("Retrying...\n");
        }
        uint64_t next = offset + h;
        if (Le32(gBlockRecord + LIBIPMI_BLOCK_OFFSET_AT) == static_cast<uint32_t>(next))
            next += h;
        offset = next;
    }
    if (gNoXMLOptionFlag)
        std::printf("Copy File Status : %u Percent\n",
                    static_cast<uint32_t>(static_cast<uint32_t>(offset) * 100u) / size);
    std::fclose(f);
    if (gNoXMLOptionFlag)
        std::printf("Uploading Firmware Image OK\n\n");
    std::fflush(stdout);
    Trace("Image Transfer...Done\n");
    Trace("Image Uploading Successful\n");
    return true;
}

} // namespace

int ExecuteFlashUpdate() {
    // The version the controller reported before this update, for the check after the restart.
    const uint8_t beforeMajor = gFlashMajorFirmwareRevision, beforeMinor = gFlashMinorFirmwareRevision,
                  beforeBuild = gFlashBuildNum;
    if (!Retry3(AttachVirtualMedia_HAPI))
        return -5;
    FlasherSleepMs(20000);
    RunProgram(ModprobePath(), "sg", nullptr, false);
    FlasherSleepMs(20000);
    RunProgram(HelperDir() + "/finddev.sh", "-q", kScsiDevFile, true);

    if (gPromptFlag) {
        std::printf("Hit Enter Key to start the Flash Update\n");
        std::fflush(stdout);
        (void)std::getchar();
    }
    if (gNoXMLOptionFlag) {
        std::printf("\nDetecting USB Device ... ");
        std::fflush(stdout);
    }
    Trace("Before Creating IPMI Session on USB\n");
    if (CreateSession() != 0) {
        bool open = false;
        for (int n = 0; n <= 9 && !open; ++n) {
            if (!WriteScsiDev(n)) {
                std::printf("File %s could not be opened\n", kScsiDevFile);
                return -1;
            }
            open = CreateSession() == 0;
        }
        if (!open)
            return -1;
        TraceStdout("established USB Session successfully\n");
    }
    if (gNoXMLOptionFlag) {
        std::printf("\rDetecting USB Device ... OK\n");
        std::fflush(stdout);
    }
    Trace("IPMI Session on USB is created successfully\n");

    gFlashParams.retainConfig = gNoPresConfigFlag ? 0 : 1;
    Trace(gNoPresConfigFlag ? "No Preserve Config Option is Selected\n" : "Preserve Config Option is Selected\n");
    gFlashParams.updateUboot = gUpUbootFlag ? 1 : 0;
    Trace(gUpUbootFlag ? "Update Uboot Option is Selected\n" : "Don't Update Uboot Option is Selected\n");

    Trace("Before Init Flash Command is Issued\n");
    uint8_t init[LIBIPMI_INIT_FLASH_RESPONSE_SIZE];
    std::memset(init, 0, sizeof init);
    if (IPMICMD_ZylInitFlash(gSession, Params(), init, 100000) != 0 || init[0] != 0) {
        Trace("Error: Zyl Init Flash Command Failed...\n");
        ResetPath();
        return -2;
    }
    DecodeFlashParams(init + 1, gFlashParams);
    char name[17];
    std::memcpy(name, gFlashParams.curName, 16);
    name[16] = '\0';
    Trace("Init Flash Command is Successful\n");
    Trace("Flash Start address     = 0x%08x\n", gFlashParams.flashStart);
    Trace("Flash Size              = 0x%08x\n", gFlashParams.flashSize);
    Trace("Used Flash Start address= 0x%08x\n", gFlashParams.usedStart);
    Trace("Used Flash Size         = 0x%08x\n", gFlashParams.usedSize);
    Trace("Env Start address       = 0x%08x\n", gFlashParams.envStart);
    Trace("Env Size                = 0x%08x\n", gFlashParams.envSize);
    Trace("Erase Block Size        = 0x%08x\n", gFlashParams.eraseBlockSize);
    Trace("Current Image Major     = 0x%02x\n", gFlashParams.curMajor);
    Trace("Current Image Minor     = 0x%02x\n", gFlashParams.curMinor);
    Trace("Current Image Name      = %s\n", name);
    Trace("Retain Config           = 0x%02x\n", gFlashParams.retainConfig);
    Trace("UpdateUboot             = 0x%02x\n", gFlashParams.updateUboot);
    gFlashParams.envStart -= gFlashParams.usedStart;

    Trace("Start Uploading Firmware Image...\n");
    if (!UploadImage()) {
        ResetPath();
        return -2;
    }

    Trace("Before Exit Upload Image command is issued\n");
    uint8_t resp[1] = {0};
    if (IPMICMD_ZylExitFlash(gSession, Params(), resp, 20000) != 0 || resp[0] != 0) {
        bool hw = resp[0] == 0xD6;
        if (hw)
            Trace("Error: The hardware configuration requires a current version of Pelmo6 firmware. Firmware "
                  "update is aborted !");
        else
            Trace("Error: Zyl Exit Flash Command Failed\n");
        ResetPath();
        return hw ? -6 : -2;
    }
    Trace("Exit Upload Image command is Successful. That means Uploaded image is good\n");
    Trace("Before Start Firmware Update command is issued\n");
    resp[0] = 0;
    if (IPMICMD_ZylStartFirmwareUpdate(gSession, Params(), resp, 3000) != 0 || resp[0] != 0) {
        Trace("Error: Zyl Start Firmware Updare Command Failed\n");
        LIBIPMI_CloseSession(gSession);
        return -2;
    }

    bool complete = false;
    for (int poll = 0; poll < 180; ++poll) {
        uint8_t status[LIBIPMI_FW_STATUS_SIZE];
        std::memset(status, 0, sizeof status);
        Trace("Before Get Firmware Update Status command is issued\n");
        if (IPMICMD_ZylGetFirmwareUpdateStatus(gSession, Params(), status, 3000) != 0 || status[0] != 0) {
            Trace("Error: Zyl Get Firmware Update Status command Failed and retrying\n");
            FlasherSleepMs(500);
            continue;
        }
        Trace("Get Firmware Update command is successful\n");
        if (Le32(status + 91) == LIBIPMI_FW_STATE_COMPLETE) {
            complete = true;
            break;
        }
        char text1[61], text2[31];
        std::memcpy(text1, status + 1, 60);
        text1[60] = '\0';
        std::memcpy(text2, status + 61, 30);
        text2[30] = '\0';
        if (gNoXMLOptionFlag) {
            std::printf("Firmware Update Status : %s\r", text2);
            std::fflush(stdout);
        }
        TraceStdout("%s %s\r", text1, text2);
        FlasherSleepMs(1000);
    }
    if (complete) {
        Trace("\nFlash Update Completed\n");
        if (gNoXMLOptionFlag)
            std::printf("Firmware Update Status : 100 Percent\n");
    } else {
        Trace("Error: Firmware Update is going on for more than 5 minutes.\n");
    }
    if (gNoXMLOptionFlag) {
        std::printf("\nChecking New Firmware Version\n");
        std::fflush(stdout);
    }
    LIBIPMI_CloseSession(gSession);
    if (gNoXMLOptionFlag) {
        std::printf("Waiting %d seconds for the controller to restart\n", kRestartWaitSeconds);
        std::fflush(stdout);
    }
    for (int i = 0; i < kRestartWaitSeconds; ++i)
        FlasherSleepMs(1000);
    int rc = CheckFirmwareVersion();
    uint8_t imageMinor = ToBcd(gImageMinorFirmwareRevision);
    bool majorDiffers = gFlashMajorFirmwareRevision != gImageMajorFirmwareRevision;
    bool minorDiffers = gFlashMinorFirmwareRevision != imageMinor;
    bool buildDiffers = gFlashBuildNum != gImageBuildNum;
    if (complete) {
        if (rc != 0)
            return rc;
        return majorDiffers && minorDiffers ? -4 : 0;
    }
    if (rc != 0)
        return -2;
    // No poll saw the update complete, and the controller still runs exactly the version it ran
    // before while the image holds another one: nothing was updated.
    bool unchanged = gFlashMajorFirmwareRevision == beforeMajor && gFlashMinorFirmwareRevision == beforeMinor &&
                     gFlashBuildNum == beforeBuild;
    if (unchanged && (majorDiffers || minorDiffers || buildDiffers))
        return -2;
    return majorDiffers && minorDiffers && buildDiffers ? -2 : 0;
}
