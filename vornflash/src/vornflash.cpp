// Entry of the flasher: options, modes, result texts, XML documents, exit codes.
#include "fmh.h"
#include "vornflash.h"

#include <cstring>
#include <strings.h>

int gForceFlag, gHelpFlag, gInputFlag, gRevisionFlag, gVersionFlag, gNoPresConfigFlag, gPromptFlag, gSysIdFlag,
    gTLoopFlag, gUpUbootFlag;
int gNoXMLOptionFlag, gXMLOptionFlag, gQuietModeFlag, gAdvHelpFlag, gLogFileFlag, gZorvDebugONFlag;
char gInputDataFileName[512] = "firmimg.nuv";
char gLogFileName[32];
char gSysIdText[32];
FILE *gLogFilePtr;

uint8_t gImageMajorFirmwareRevision, gImageMinorFirmwareRevision, gImageBuildNum;
int32_t gImageModelSupported, gImageGeneration;

namespace {

constexpr const char *kFlasherVersion = "4.6";
constexpr const char *kPackageVersion = "4.01";
// component identifier of the controller firmware in the update framework's documents
constexpr unsigned kControllerComponentId = 20137;

const char *const gXMLErrorMessages[16] = {
    "Update Successful",
    "Target System ID not Supported",
    "Data File does not contain image for the target system",
    "Update completed, but Revision check failed",
    "Update Failure, Error while updating",
    "Data File not recognized",
    "Failed to load Data File",
    "Out of Memory",
    "Data File Version not Supported",
    "No Devices Found",
    "vMedia attach Failed on KCS Interface",
    "Log File Creation Failed",
    "Invalid Command Line Options",
    "Inventory Revision Check Failed",
    "Invalid Image: Generation or Platform Mismatch",
    "The hardware configuration requires a current version of Pelmo6 firmware. Firmware update is aborted !",
};

uint8_t gErrorCode;
char gErrorMessage[104];
char gXMLBuf[1000];

void SetResult(uint8_t code) {
    gErrorCode = code;
    std::snprintf(gErrorMessage, sizeof gErrorMessage, "%s", gXMLErrorMessages[code]);
}

// ---- usage screens ----
const char kSeparator[] = "---------------------------------------------------------------------------------------\n";
const char kStdHeaderScreen[] =
    "    Option 1              |                         Description                        \n";
const char kStdHeaderLog[] =
    "    Option                |                         Description                        \n";
const char kStdInputScreen[] =
    "    -i, -input=argument   |        Argument is the name of alternate data file to use. \n";
const char kStdInputLog[] = "    -i=argument           |        Argument is the name of alternate data file to use. \n";
const char *const kStdRowsBefore[] = {
    "    -f,-force             |        ForceFlash                                          \n",
    "    -h,-help              |        Show command line options with descriptions.        \n",
};
const char *const kStdRowsAfter[] = {
    "    -l, -logfile=argument |        Log all messages to file specified by argument.     \n",
    "    -q, -quiet            |        Quiet mode. No Prompts. Display error messages ONLY.\n",
    "    -r, -revision         |        Display firmware and data file revisions then exit. \n",
    "    -version              |        Display version of this flash program.              \n",
    "    -nopresconfig         |        This Option doesn't preserve config data in Flash   \n",
    "    -noxml                |        Text output instead of the XML document.            \n",
};
const char *const kAdvRows[] = {
    "    -advhelp              |        Display advanced options help.                      \n",
    "    -zorvdebug            |        Enable extra Zorv debug messages.                   \n",
    "    -prompt               |        Prompt user before flashing each device.            \n",
    "    -sysid=argument       |        Use specified system ID. Argument is a hex number.  \n",
    "    -xml                  |        Produce inventory output in XML format.             \n",
    "    -tloop                |        Loop flashing forever.                              \n",
    "    -upuboot              |        Update Uboot \t\t                                  \n",
};

void WriteStandardScreen(FILE *out, const char *header, const char *inputRow) {
    std::fputs("\n", out);
    std::fputs(kSeparator, out);
    auto row = [&](const char *r) {
        std::fputs(r, out);
        std::fputs(kSeparator, out);
    };
    row(header);
    for (const char *r : kStdRowsBefore)
        row(r);
    row(inputRow);
    for (const char *r : kStdRowsAfter)
        row(r);
    std::fflush(out);
}

void WriteAdvancedScreen(FILE *out) {
    std::fputs("\n", out);
    std::fputs(kSeparator, out);
    std::fputs(kStdHeaderLog, out);
    std::fputs(kSeparator, out);
    for (const char *r : kAdvRows) {
        std::fputs(r, out);
        std::fputs(kSeparator, out);
    }
    std::fflush(out);
}

// ---- XML documents ----
void EmitXml() {
    if (!gQuietModeFlag) {
        std::fputs(gXMLBuf, stdout);
        std::fflush(stdout);
    }
    if (gLogFilePtr) {
        std::fputs(gXMLBuf, gLogFilePtr);
        std::fflush(gLogFilePtr);
    }
}

void ExecutionDocument(bool success) {
    std::snprintf(gXMLBuf, sizeof gXMLBuf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<PlvExecution lang=\"en\">\n"
                  "<Device componentID=\"%u\" display=\"Pelmo\">\n"
                  "\t<Application componentType=\"FRMW\" version=\"%s\" display=\"Pelmo\">\n"
                  "<Package version=\"%s\"/>\n"
                  "\t<SPStatus result=\"%s\">\n"
                  "\t<Message id=\"%u\">%s</Message>\n"
                  "</SPStatus>\n"
                  "</Application>\n"
                  "</Device>\n"
                  "<RebootRequired>0</RebootRequired>\n"
                  "</PlvExecution>\n",
                  kControllerComponentId, gFlashFirmwareVersionString, kPackageVersion, success ? "true" : "false",
                  static_cast<unsigned>(gErrorCode), gErrorMessage);
    EmitXml();
}

} // namespace

void GenerateGenericXMLOutput() {
    ExecutionDocument(true);
}
void GenerateGenericXMLOutput_Failure() {
    ExecutionDocument(false);
}
void GenerateXMLFlashUpdateSuccess() {
    GenerateGenericXMLOutput();
}
void GenerateXMLFlashUpdateFailure() {
    GenerateGenericXMLOutput_Failure();
}
void GenerateXMLVirtualMediaAttachFailed() {
    GenerateGenericXMLOutput_Failure();
}
void GenerateXMLDataFileNotRecognized() {
    GenerateGenericXMLOutput_Failure();
}
void GenerateXMLFailedLoadingDataFile() {
    GenerateGenericXMLOutput_Failure();
}

void GenerateXMLNuvVersion() {
    std::snprintf(gXMLBuf, sizeof gXMLBuf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<PlvInventory lang=\"en\">\n"
                  "<Device componentID=\"%u\" display=\"Pelmo\">\n"
                  "\t<Application componentType=\"FRMW\" version=\"%s\" display=\"Pelmo\"/>\n"
                  "\t</Device>\n"
                  "</PlvInventory>\n",
                  kControllerComponentId, gFlashFirmwareVersionString);
    EmitXml();
}

void GenerateXMLNuvNotFound() {
    std::snprintf(gXMLBuf, sizeof gXMLBuf,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<PlvInventory lang=\"en\">\n"
                  "\t<SPStatus result=\"false\">\n"
                  "\t\t<Message>Device Not Found.</Message>\n"
                  "\t</SPStatus>\n"
                  "</PlvInventory>\n");
    EmitXml();
}

void DisplayStandardUsage() {
    WriteStandardScreen(stdout, kStdHeaderScreen, kStdInputScreen);
    if (gLogFilePtr)
        WriteStandardScreen(gLogFilePtr, kStdHeaderLog, kStdInputLog);
}

void DisplayAdvancedUsage() {
    WriteAdvancedScreen(stdout);
    if (gLogFilePtr)
        WriteAdvancedScreen(gLogFilePtr);
}

namespace {

// Both queries of the controller; true when the model query answered.
bool QueryController() {
    for (int i = 0; i < 3; ++i)
        if (GetDeviceID_HAPI(0) == 0)
            break;
    bool model = false;
    for (int i = 0; i < 3 && !model; ++i)
        model = ZorvOEMCmdGetPELMOFeature_HAPI(0) == 0;
    if (model) {
        std::memset(gFlashFirmwareVersionString, 0, sizeof gFlashFirmwareVersionString);
        std::snprintf(gFlashFirmwareVersionString, sizeof gFlashFirmwareVersionString, "%x.%02x",
                      gFlashMajorFirmwareRevision, gFlashMinorFirmwareRevision);
    }
    return model;
}

int ReadImage() {
    return GetImageFirmwareInfo(&gImageMajorFirmwareRevision, &gImageMinorFirmwareRevision, &gImageBuildNum,
                                gInputDataFileName, &gImageModelSupported, &gImageGeneration, 0);
}

} // namespace

void ExecuteInventory(int imageFlag) {
    if (QueryController()) {
        PrintBoth("Flash Firmware Major Revision = %02x\n", gFlashMajorFirmwareRevision);
        PrintBoth("Flash Firmware Minor Revision = %02x\n", gFlashMinorFirmwareRevision);
        PrintBoth("Flash Build Number            = %d\n", gFlashBuildNum);
    }
    if (imageFlag && ReadImage() == 0) {
        PrintBoth("Data File Firmware Major Revision = %d\n", gImageMajorFirmwareRevision);
        PrintBoth("Data File Firmware Minor Revision = %d\n", gImageMinorFirmwareRevision);
    }
}

void ExecuteInventoryinXML(int imageFlag) {
    bool model = QueryController();
    int image = imageFlag ? ReadImage() : -2;
    // a controller that did not answer is reported as not found, whatever the image
    (void)image;
    if (model)
        GenerateXMLNuvVersion();
    else
        GenerateXMLNuvNotFound();
}

namespace {

// A refusal before the flash: the XML document, or in text mode the same
// reason with its detail as one line on standard error; returns the code.
int Refuse(uint8_t code, void (*document)(), const char *detail) {
    SetResult(code);
    if (gNoXMLOptionFlag) {
        std::fflush(stdout);
        std::fprintf(stderr, "Error: %s: %s\n", gErrorMessage, detail);
        std::fflush(stderr);
    } else {
        document();
    }
    return code;
}

// Flash mode; returns the exit status.
int FlashMode() {
    if (gNoXMLOptionFlag) {
        std::printf("\nChecking Firmware Version\n");
        std::fflush(stdout);
    }
    int check = CheckFirmwareVersion();
    uint8_t imageMinor = ToBcd(gImageMinorFirmwareRevision);
    bool xml = !gNoXMLOptionFlag;
    if (check == -1)
        return Refuse(9, GenerateXMLNuvNotFound, "the controller does not answer or its host library cannot be loaded");
    if (check == -2)
        return Refuse(6, GenerateXMLFailedLoadingDataFile, gInputDataFileName);
    if (check != 0)
        return Refuse(5, GenerateXMLDataFileNotRecognized, gInputDataFileName);
    uint32_t modelBit = 1u << (static_cast<uint32_t>(gFlashModelNumber) % 32u);
    if (gFlashGeneration != gImageGeneration || (static_cast<uint32_t>(gImageModelSupported) & modelBit) == 0)
        return Refuse(14, GenerateXMLFlashUpdateFailure, gInputDataFileName);
    bool newer = gImageMajorFirmwareRevision > gFlashMajorFirmwareRevision ||
                 (gImageMajorFirmwareRevision == gFlashMajorFirmwareRevision &&
                  (imageMinor > gFlashMinorFirmwareRevision ||
                   (imageMinor == gFlashMinorFirmwareRevision && gImageBuildNum > gFlashBuildNum)));
    if (!gForceFlag && !newer)
        return Refuse(13, GenerateXMLFlashUpdateFailure,
                      "the data file is not newer than the flashed firmware (-f forces the update)");
    if (gNoXMLOptionFlag && gForceFlag) {
        std::printf("\nForce Flash Pelmo6 ....");
        std::fflush(stdout);
    }
    int status = 0;
    do {
        int rc = ExecuteFlashUpdate();
        if (rc == 0) {
            Trace("Firmware Update Successful\n");
            if (gNoXMLOptionFlag)
                std::printf("\nFirmware Updated Successfully\n");
            SetResult(0);
            if (xml)
                GenerateXMLFlashUpdateSuccess();
        } else {
            Trace("Firmware Update Failed\n");
            if (gNoXMLOptionFlag)
                std::printf("Firmware Update Failed\n");
            const char *line = "Firmware Update Failed\n";
            void (*doc)() = GenerateXMLFlashUpdateFailure;
            switch (rc) {
            case -6:
                SetResult(15);
                line = "Firmware Update Failed due to hardware incompatibility\n";
                break;
            case -5:
                SetResult(10);
                doc = GenerateXMLVirtualMediaAttachFailed;
                line = "Unable to Attach Virtual Media";
                break;
            case -4:
                SetResult(3);
                line = "Revision Check Failed\n";
                break;
            case -3:
                SetResult(5);
                doc = GenerateXMLDataFileNotRecognized;
                line = "Data File Not Recognized\n";
                break;
            case -1:
                SetResult(9);
                line = "No Devices found\n";
                break;
            default:
                SetResult(4);
                break;
            }
            if (gNoXMLOptionFlag)
                std::printf("%s", line);
            if (xml)
                doc();
        }
        std::fflush(stdout);
        // text mode reports a failed attempt in the exit status too; the XML
        // document carries the outcome for the update framework
        status = gNoXMLOptionFlag ? gErrorCode : 0;
    } while (gTLoopFlag);
    return status;
}

struct OptionRow {
    const char *word;
    const char *word2;
    bool prefix;
    int *flag;
    const char *duplicate;
    char *value;
    size_t valueSize;
};

bool MatchWord(const char *arg, const char *word, bool prefix, const char **value) {
    if (word == nullptr)
        return false;
    size_t n = std::strlen(word);
    if (prefix) {
        if (strncasecmp(arg, word, n) != 0)
            return false;
        *value = arg + n;
        return true;
    }
    return strcasecmp(arg, word) == 0;
}

void InvalidOptions() {
    std::printf("Error: Invalid Command Line Options\n");
    DisplayStandardUsage();
}

// 0 when every argument is known and given once, else the exit status 12.
int ParseOptions(int argc, char **argv) {
    const OptionRow rows[] = {
        {"-f", "-force", false, &gForceFlag, "Error: Duplicate Force Update Option", nullptr, 0},
        {"-h", "-help", false, &gHelpFlag, "Error: Duplicate help Option", nullptr, 0},
        {"-i=", "-input=", true, &gInputFlag, "Error: Duplicate Input Data File Option", gInputDataFileName,
         sizeof gInputDataFileName},
        {"-l=", "-logfile=", true, &gLogFileFlag, "Error: Duplicate Log File Option", gLogFileName,
         sizeof gLogFileName},
        {"-q", "-quiet", false, &gQuietModeFlag, "Error: Duplicate quiet Option", nullptr, 0},
        {"-r", "-revision", false, &gRevisionFlag, "Error: Duplicate revision Option", nullptr, 0},
        {"-version", nullptr, false, &gVersionFlag, "Error: Duplicate version Option", nullptr, 0},
        {"-nopresconfig", nullptr, false, &gNoPresConfigFlag, "Error: Duplicate no preserve config Option", nullptr, 0},
        {"-advhelp", nullptr, false, &gAdvHelpFlag, "Error: Duplicate advanced help Option", nullptr, 0},
        {"-zorvdebug", nullptr, false, &gZorvDebugONFlag, "Error: Duplicate zorv debug Option", nullptr, 0},
        {"-prompt", nullptr, false, &gPromptFlag, "Error: Duplicate Prompt Option", nullptr, 0},
        {"-sysid=", nullptr, true, &gSysIdFlag, "Error: Duplicate System ID Option", gSysIdText, sizeof gSysIdText},
        {"-xml", nullptr, false, &gXMLOptionFlag, "Error: Duplicate XML Option", nullptr, 0},
        {"-noxml", nullptr, false, &gNoXMLOptionFlag, "Error: Duplicate XML Option", nullptr, 0},
        {"-tloop", nullptr, false, &gTLoopFlag, "Error: Duplicate loop for ever Option", nullptr, 0},
        {"-upuboot", nullptr, false, &gUpUbootFlag, "Error: Duplicate update uboot  Option", nullptr, 0},
    };
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const OptionRow *hit = nullptr;
        const char *value = nullptr;
        for (const OptionRow &r : rows) {
            if (MatchWord(arg, r.word, r.prefix, &value) || MatchWord(arg, r.word2, r.prefix, &value)) {
                hit = &r;
                break;
            }
        }
        if (hit == nullptr) {
            InvalidOptions();
            return 12;
        }
        // -xml and -noxml exclude each other
        bool taken = *hit->flag != 0 || (hit->flag == &gXMLOptionFlag && gNoXMLOptionFlag) ||
                     (hit->flag == &gNoXMLOptionFlag && gXMLOptionFlag);
        if (taken) {
            std::printf("%s\n", hit->duplicate);
            InvalidOptions();
            return 12;
        }
        if (hit->value != nullptr) {
            if (std::strlen(value) >= hit->valueSize) {
                InvalidOptions();
                return 12;
            }
            std::snprintf(hit->value, hit->valueSize, "%s", value);
        }
        *hit->flag = 1;
    }
    return 0;
}

void CleanUp() {
    if (u8HAPIInstall) {
        bool there = u8ChangePath != 0 || ChangeDrive() == 0;
        if (there)
            InstallFiles("uninstall");
        u8HAPIInstall = 0;
    }
    RestorePath();
}

} // namespace

int VornflashMain(int argc, char **argv) {
    gLogFilePtr = nullptr;
    SetResult(0);
    if (int rc = ParseOptions(argc, argv); rc != 0)
        return rc;
    if (gLogFileFlag) {
        gLogFilePtr = std::fopen(gLogFileName, "w");
        if (gLogFilePtr == nullptr) {
            std::printf("Error: Unable to create a log file \"%s\"\n", gLogFileName);
            return 11;
        }
    }
    if (gNoXMLOptionFlag)
        std::printf("Pelmo6 Firmware Upgrade Utility\n");
    int status = 0;
    if (gHelpFlag) {
        DisplayStandardUsage();
    } else if (gAdvHelpFlag) {
        DisplayAdvancedUsage();
    } else if (gVersionFlag) {
        PrintBoth("\nVersion of Flasher Program is %s\n", kFlasherVersion);
    } else if (gXMLOptionFlag) {
        ExecuteInventoryinXML(1);
        CleanUp();
    } else if (gRevisionFlag) {
        ExecuteInventory(1);
        CleanUp();
    } else {
        status = FlashMode();
        CleanUp();
    }
    std::fflush(stdout);
    if (gLogFilePtr) {
        std::fclose(gLogFilePtr);
        gLogFilePtr = nullptr;
    }
    return status;
}
