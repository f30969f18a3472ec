// Whole runs of the flasher against the emulated flash controller, in a
// private working folder with the stand-in helper scripts.
#include "flash_image_builder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int exit = -1;
    std::string out;
    std::string err; // with splitErr only; otherwise standard error is in out
};

class Flasher : public ::testing::Test {
protected:
    fs::path root, work, helpers, state, libdir;
    bool withLibrary = true;
    bool splitErr = false; // standard error to its own file instead of into out
    std::vector<std::pair<std::string, std::string>> extraEnv;

    void SetUp() override {
        char tmpl[] = "/tmp/vornflash-run-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        work = root / "work";
        helpers = root / "helpers";
        state = root / "state";
        libdir = root / "lib";
        for (const auto &d : {work, helpers, helpers / "hapi", state, libdir}) {
            fs::create_directories(d);
            chmod(d.c_str(), 0755);
        }
        fs::path bin = fs::path(QEL_SOURCE_DIR) / "emulator/flash/bin";
        for (const char *f : {"finddev.sh", "modprobe", "hapi/tamselinstall.sh"}) {
            fs::copy_file(bin / f, helpers / f, fs::copy_options::overwrite_existing);
            chmod((helpers / f).c_str(), 0755);
        }
        Image(ImageSpec{});
    }

    void TearDown() override { fs::remove_all(root); }

    void Image(const ImageSpec &s) { WriteFile((work / "firmimg.img").string(), BuildImage(s)); }

    void Config(const std::string &lines) { std::ofstream(state / "config", std::ios::trunc) << lines; }

    std::string Journal() { return ReadText(state / "journal"); }

    Outcome Start(const std::vector<std::string> &args, const std::string &input = "") {
        int out[2], in[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(in), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            if (splitErr) {
                int fd = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0)
                    _exit(126);
                dup2(fd, 2);
            } else {
                dup2(out[1], 2);
            }
            dup2(in[0], 0);
            close(out[0]);
            close(in[1]);
            if (chdir(work.c_str()) != 0)
                _exit(126);
            setenv("FLASH_EMULATOR_STATE", state.c_str(), 1);
            setenv("VORNFLASH_HELPER_DIR", helpers.c_str(), 1);
            setenv("VORNFLASH_MODPROBE", (helpers / "modprobe").c_str(), 1);
            setenv("VORNFLASH_SLEEP_DIVISOR", "2000", 1);
            setenv("FLASH_HAPI_LIB", QEL_LIB_DIR "/qzhipm9/libqzhipm.so.9", 1);
            setenv("FLASH_HAPI_DEST", libdir.c_str(), 1);
            std::string ld = withLibrary ? std::string(QEL_LIB_DIR "/qzhipm9") : libdir.string();
            setenv("LD_LIBRARY_PATH", ld.c_str(), 1);
            for (auto &[k, v] : extraEnv)
                setenv(k.c_str(), v.c_str(), 1);
            std::vector<char *> argv;
            std::string prog = QEL_BIN_DIR "/vornflash";
            argv.push_back(prog.data());
            std::vector<std::string> copy = args;
            for (auto &a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(prog.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        if (!input.empty()) {
            EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        }
        close(in[1]);
        Outcome r;
        char buf[4096];
        for (int waited = 0; waited < 60000;) {
            pollfd p{out[0], POLLIN, 0};
            int n = poll(&p, 1, 100);
            if (n == 0) {
                waited += 100;
                continue;
            }
            ssize_t got = read(out[0], buf, sizeof buf);
            if (got <= 0)
                break;
            r.out.append(buf, static_cast<size_t>(got));
        }
        close(out[0]);
        int st = 0;
        pid_t done = 0;
        for (int i = 0; i < 1000 && (done = waitpid(pid, &st, WNOHANG)) == 0; ++i)
            usleep(10000);
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            ADD_FAILURE() << "flasher did not finish";
        }
        r.exit = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        if (splitErr)
            r.err = ReadText(root / "stderr");
        return r;
    }
};

const char kUsageFirstRow[] =
    "    Option 1              |                         Description                        \n";

} // namespace

TEST_F(Flasher, TextFlashUploadsExactlyTheImage) {
    Outcome r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0) << r.out;
    EXPECT_NE(r.out.find("Pelmo6 Firmware Upgrade Utility\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nPelmo6 Version (current) :\t1.30 BUILD 5"), std::string::npos);
    EXPECT_NE(r.out.find("\nImage  Version           :\t1.50 BUILD 3\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nForce Flash Pelmo6 ...."), std::string::npos);
    EXPECT_NE(r.out.find("\rDetecting USB Device ... OK\n"), std::string::npos);
    EXPECT_NE(r.out.find("Copy File Status : 75 Percent   \r"), std::string::npos);
    EXPECT_NE(r.out.find("Copy File Status : 100 Percent\nUploading Firmware Image OK\n\n"), std::string::npos);
    EXPECT_NE(r.out.find("Firmware Update Status : 100 Percent\n\nChecking New Firmware Version\n"
                         "Waiting 240 seconds for the controller to restart\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nFirmware Updated Successfully\n"), std::string::npos);

    // the controller received exactly the file, each block with a good CRC,
    // every second block closing its erase block
    EXPECT_EQ(ReadText(state / "image.bin"), ReadText(work / "firmimg.img"));
    std::istringstream blocks(ReadText(state / "blocks"));
    unsigned long off, len;
    int crcOk, last, n = 0;
    while (blocks >> off >> len >> crcOk >> last) {
        EXPECT_EQ(off, static_cast<unsigned long>(n) * 32768u);
        EXPECT_EQ(len, 32768u);
        EXPECT_EQ(crcOk, 1);
        EXPECT_EQ(last, n % 2);
        ++n;
    }
    EXPECT_EQ(n, 4);
    // order of the sequence, the session arguments and the helpers
    std::string j = Journal();
    const char *order[] = {
        "raw netfn=0x06", "raw netfn=0x30",
        "raw netfn=0x2e", "modprobe sg",
        "finddev sg0",    "create host=\"\" port=623 user=null password=null privilege=4 timeout=3000",
        "init",           "exit",
        "start",          "status",
        "close",          "raw netfn=0x06"};
    size_t at = 0;
    for (const char *step : order) {
        size_t f = j.find(step, at);
        ASSERT_NE(f, std::string::npos) << step << "\n" << j;
        at = f;
    }
}

TEST_F(Flasher, XmlFlashWritesTheExecutionDocument) {
    Outcome r = Start({"-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0);
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<PlvExecution lang=\"en\">\n"
                            "<Device componentID=\"20137\" display=\"Pelmo\">\n"
                            "\t<Application componentType=\"FRMW\" version=\"1.30\" display=\"Pelmo\">\n"
                            "<Package version=\"4.01\"/>\n"
                            "\t<SPStatus result=\"true\">\n"
                            "\t<Message id=\"0\">Update Successful</Message>\n"
                            "</SPStatus>\n"
                            "</Application>\n"
                            "</Device>\n"
                            "<RebootRequired>0</RebootRequired>\n"
                            "</PlvExecution>\n";
    EXPECT_EQ(r.out, doc);
}

TEST_F(Flasher, QuietXmlGoesOnlyToTheLog) {
    Outcome r = Start({"-q", "-l=flash.log", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(ReadText(work / "flash.log").find("<Message id=\"0\">Update Successful</Message>"), std::string::npos);
}

TEST_F(Flasher, Inventories) {
    Outcome x = Start({"-xml", "-i=firmimg.img"});
    EXPECT_EQ(x.exit, 0);
    EXPECT_EQ(x.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PlvInventory lang=\"en\">\n"
                     "<Device componentID=\"20137\" display=\"Pelmo\">\n"
                     "\t<Application componentType=\"FRMW\" version=\"1.30\" display=\"Pelmo\"/>\n"
                     "\t</Device>\n</PlvInventory>\n");
    Outcome t = Start({"-r", "-i=firmimg.img"});
    EXPECT_EQ(t.exit, 0);
    EXPECT_EQ(t.out, "Flash Firmware Major Revision = 01\nFlash Firmware Minor Revision = 30\n"
                     "Flash Build Number            = 5\nData File Firmware Major Revision = 1\n"
                     "Data File Firmware Minor Revision = 50\n");
    EXPECT_EQ(Journal().find("netfn=0x2e"), std::string::npos) << "an inventory never attaches or flashes";

    Config("silent=1\n");
    Outcome n = Start({"-xml", "-i=firmimg.img"});
    EXPECT_EQ(n.exit, 0);
    EXPECT_EQ(n.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PlvInventory lang=\"en\">\n"
                     "\t<SPStatus result=\"false\">\n\t\t<Message>Device Not Found.</Message>\n"
                     "\t</SPStatus>\n</PlvInventory>\n");
}

// Failures before and during the flash: text line, XML id, exit codes.
TEST_F(Flasher, FailureTable) {
    struct Case {
        const char *name;
        std::string config;
        ImageSpec image;
        std::vector<std::string> extra; // options besides -i=
        const char *textLine;           // in the -noxml output ("" = none)
        int textExit;
        int xmlId; // -1: the not-found inventory document
        int xmlExit;
    };
    ImageSpec bad;
    bad.breakCrc = true;
    ImageSpec oldImage;
    oldImage.text = "FW_VERSION=1.30.5 FW_SUP_MODEL=8 FW_GENERATION=6";
    ImageSpec otherGen;
    otherGen.text = "FW_VERSION=1.50.3 FW_SUP_MODEL=8 FW_GENERATION=5";
    const char kMismatch[] = "Error: Invalid Image: Generation or Platform Mismatch: firmimg.img\n";
    ImageSpec otherModel;
    otherModel.text = "FW_VERSION=1.50.3 FW_SUP_MODEL=16 FW_GENERATION=6";
    const Case cases[] = {
        {"silent controller",
         "silent=1\n",
         ImageSpec{},
         {"-f"},
         "Error: No Devices Found: the controller does not answer or its host library cannot be loaded\n",
         9,
         -1,
         9},
        {"device id answers on the third try",
         "devid_fail=2\n",
         ImageSpec{},
         {"-f"},
         "Firmware Updated Successfully",
         0,
         0,
         0},
        {"bad CRC", "", bad, {"-f"}, "Error: Data File not recognized: firmimg.img\n", 5, 5, 5},
        {"wrong generation", "", otherGen, {"-f"}, kMismatch, 14, 14, 14},
        {"model not supported", "", otherModel, {"-f"}, kMismatch, 14, 14, 14},
        {"model 33 tests bit 1", "model=33\n", oldImage, {"-f"}, kMismatch, 14, 14, 14},
        {"image not newer",
         "",
         oldImage,
         {},
         "Error: Inventory Revision Check Failed: the data file is not newer than the flashed firmware (-f forces "
         "the update)\n",
         13,
         13,
         13},
        {"attach refused", "attach_fail=3\n", ImageSpec{}, {"-f"}, "Unable to Attach Virtual Media", 10, 10, 0},
        {"no session on any device", "session_dev=none\n", ImageSpec{}, {"-f"}, "No Devices found\n", 9, 9, 0},
        {"init flash refused",
         "init_cc=0xC1\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"erase block 0",
         "erase_block=0\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"erase block above 64 KiB",
         "erase_block=0x20000\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"block refused four times",
         "block_reject=4\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"exit flash hardware refusal",
         "exit_cc=0xD6\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed due to hardware incompatibility\n",
         15,
         15,
         0},
        {"exit flash other failure",
         "exit_cc=0xC0\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"start refused",
         "start_cc=0xC0\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"both versions still differ",
         "new_major=3\nnew_minor=0x20\n",
         ImageSpec{},
         {"-f"},
         "Revision Check Failed\n",
         3,
         3,
         0},
        {"only the major differs",
         "new_major=3\nnew_minor=0x50\n",
         ImageSpec{},
         {"-f"},
         "Firmware Updated Successfully",
         0,
         0,
         0},
        // No poll sees the update complete: a controller still running exactly the version it ran before,
        // while the image holds another one, was not updated; any other outcome keeps the lenient rule.
        {"update never completes, controller unchanged",
         "status_busy=-1\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"status never answered, controller unchanged",
         "status_fail=1000\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
        {"update never completes, running version flashed again",
         "status_busy=-1\n",
         oldImage,
         {"-f"},
         "Firmware Updated Successfully",
         0,
         0,
         0},
        {"update never completes, controller changed",
         "status_busy=-1\nupdate_on_start=1\nnew_minor=0x50\nnew_build=9\n",
         ImageSpec{},
         {"-f"},
         "Firmware Updated Successfully",
         0,
         0,
         0},
        {"update never completes, all three still differ",
         "status_busy=-1\nupdate_on_start=1\nnew_major=2\nnew_minor=0x40\nnew_build=9\n",
         ImageSpec{},
         {"-f"},
         "Firmware Update Failed\nFirmware Update Failed\n",
         4,
         4,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool text : {true, false}) {
            fs::remove(state / "counters");
            fs::remove(state / "journal");
            Config(c.config);
            Image(c.image);
            std::vector<std::string> args = c.extra;
            args.push_back("-i=firmimg.img");
            if (text)
                args.insert(args.begin(), "-noxml");
            Outcome r = Start(args);
            std::string j = Journal();
            size_t opened = 0, closed = 0;
            for (size_t at = j.find("session scsidev"); at != std::string::npos; at = j.find("session scsidev", at + 1))
                ++opened;
            for (size_t at = j.find("close\n"); at != std::string::npos; at = j.find("close\n", at + 1))
                ++closed;
            EXPECT_LE(closed, 1u) << j;
            EXPECT_EQ(closed == 1, opened > 0 && std::string(c.name) != "no session on any device") << j;
            if (text) {
                EXPECT_EQ(r.exit, c.textExit) << r.out;
                if (*c.textLine) {
                    EXPECT_NE(r.out.find(c.textLine), std::string::npos) << r.out;
                }
                EXPECT_EQ(r.out.find("<?xml"), std::string::npos);
            } else {
                EXPECT_EQ(r.exit, c.xmlExit) << r.out;
                if (c.xmlId < 0) {
                    EXPECT_NE(r.out.find("<Message>Device Not Found.</Message>"), std::string::npos) << r.out;
                } else {
                    std::string id = "<Message id=\"" + std::to_string(c.xmlId) + "\">";
                    EXPECT_NE(r.out.find(id), std::string::npos) << r.out;
                    EXPECT_NE(r.out.find(c.xmlId == 0 ? "result=\"true\"" : "result=\"false\""), std::string::npos);
                }
            }
        }
    }
}

// A refusal before the flash says why on standard error in text mode, as one
// line, and adds nothing to standard output's progress lines.
TEST_F(Flasher, TextModeRefusalsGoToStandardError) {
    splitErr = true;
    ImageSpec bad;
    bad.breakCrc = true;
    const struct {
        const char *name;
        std::string config;
        ImageSpec image;
        const char *input;
        int exit;
        const char *line;
    } cases[] = {
        {"silent controller", "silent=1\n", ImageSpec{}, "-i=firmimg.img", 9,
         "Error: No Devices Found: the controller does not answer or its host library cannot be loaded\n"},
        {"unreadable file", "", ImageSpec{}, "-i=missing.img", 6, "Error: Failed to load Data File: missing.img\n"},
        {"bad CRC", "", bad, "-i=firmimg.img", 5, "Error: Data File not recognized: firmimg.img\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Config(c.config);
        Image(c.image);
        Outcome r = Start({"-noxml", "-f", c.input});
        EXPECT_EQ(r.exit, c.exit) << r.out;
        EXPECT_EQ(r.err, c.line);
        EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
        // the XML form keeps its document and standard error stays empty
        Outcome x = Start({"-f", c.input});
        EXPECT_EQ(x.exit, c.exit) << x.out;
        EXPECT_EQ(x.err, "");
        EXPECT_NE(x.out.find("<?xml"), std::string::npos);
    }
}

TEST_F(Flasher, HardwareRefusalCarriesTheWholeText) {
    Config("exit_cc=0xD6\n");
    Outcome r = Start({"-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0);
    EXPECT_NE(r.out.find("<Message id=\"15\">The hardware configuration requires a current version of Pelmo6 "
                         "firmware. Firmware update is aborted !</Message>"),
              std::string::npos);
    std::string j = Journal();
    EXPECT_NE(j.find("exit env=0x000c0000\nreset\nclose\n"), std::string::npos) << j;
    EXPECT_EQ(j.find("start"), std::string::npos);
}

TEST_F(Flasher, BlockRetriesAndResetAttempts) {
    Config("block_reject=3\n");
    Outcome ok = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(ok.exit, 0) << ok.out;
    EXPECT_EQ(ReadText(state / "image.bin"), ReadText(work / "firmimg.img"));

    fs::remove(state / "counters");
    fs::remove(state / "journal");
    Config("block_reject=4\nreset_cc=0xC0\n");
    Outcome bad = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(bad.exit, 4);
    std::string j = Journal();
    EXPECT_NE(j.find("rejected\nreset\nreset\nreset\nclose\n"), std::string::npos) << j;
}

TEST_F(Flasher, SessionRetriesRewriteScsidev) {
    Config("session_dev=sg3\nfinddev=sg7\n");
    Outcome r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0) << r.out;
    EXPECT_EQ(ReadText(work / "scsidev"), "sg3\n");
    std::string j = Journal();
    for (const char *s : {"scsidev=sg7\\n", "scsidev=sg0\\n", "scsidev=sg1\\n", "scsidev=sg2\\n", "scsidev=sg3\\n"})
        EXPECT_NE(j.find(s), std::string::npos) << s;
    EXPECT_EQ(j.find("scsidev=sg4"), std::string::npos);
}

TEST_F(Flasher, ScsidevSymlinkIsNotFollowed) {
    Config("session_dev=sg3\nfinddev=sg7\n");
    // the device finder leaves a link; the flasher's rewrite must not write through it
    std::ofstream(root / "victim") << "keep";
    chmod(helpers.c_str(), 0755);
    std::ofstream(helpers / "finddev.sh", std::ios::trunc)
        << "#!/bin/sh\nln -sf " << (root / "victim").string() << " scsidev\n";
    chmod((helpers / "finddev.sh").c_str(), 0755);
    Outcome r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 9) << r.out;
    EXPECT_NE(r.out.find("File scsidev could not be opened\n"), std::string::npos);
    EXPECT_EQ(ReadText(root / "victim"), "keep");
}

TEST_F(Flasher, OffsetAdvancedByTheLibrarySkipsABlock) {
    Config("offset_shift=1\n");
    Outcome r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0) << r.out;
    std::string j = Journal();
    EXPECT_NE(j.find("block offset=0x0 "), std::string::npos);
    EXPECT_NE(j.find("block offset=0x10000 "), std::string::npos);
    EXPECT_EQ(j.find("block offset=0x8000 "), std::string::npos);
}

TEST_F(Flasher, StatusPollShowsProgressAndSurvivesFailures) {
    Config("status_fail=2\nstatus_busy=3\n");
    Outcome r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0) << r.out;
    EXPECT_NE(r.out.find("Firmware Update Status : 66 Percent\r"), std::string::npos) << r.out;
    std::string j = Journal();
    size_t n = 0;
    for (size_t at = j.find("status"); at != std::string::npos; at = j.find("status", at + 1))
        ++n;
    EXPECT_EQ(n, 6u);
}

TEST_F(Flasher, InstallsAndUninstallsTheHostLibrary) {
    withLibrary = false;
    Outcome r = Start({"-r", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0) << r.out;
    EXPECT_NE(r.out.find("Flash Firmware Minor Revision = 30\n"), std::string::npos) << r.out;
    std::string j = Journal();
    std::string hapi = "cwd=" + (helpers / "hapi").string();
    EXPECT_NE(j.find("tamselinstall install " + hapi), std::string::npos) << j;
    EXPECT_NE(j.find("tamselinstall uninstall " + hapi), std::string::npos) << j;
    EXPECT_EQ(j.find("tamselinstall install", j.find("tamselinstall install") + 1), std::string::npos)
        << "installed once";
    EXPECT_FALSE(fs::exists(libdir / "libqzhipm.so.9"));
}

TEST_F(Flasher, RefusesScriptsOthersCanChange) {
    withLibrary = false;
    chmod((helpers / "hapi/tamselinstall.sh").c_str(), 0775);
    Outcome r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 9);
    EXPECT_NE(r.out.find("Refusing to run " + (helpers / "hapi/tamselinstall.sh").string()), std::string::npos);
    EXPECT_EQ(Journal().find("tamselinstall"), std::string::npos);
    chmod((helpers / "hapi/tamselinstall.sh").c_str(), 0755);
    chmod((helpers / "hapi").c_str(), 0777);
    r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 9);
    EXPECT_EQ(Journal().find("tamselinstall"), std::string::npos);
    // a missing script is reported as missing
    chmod((helpers / "hapi").c_str(), 0755);
    fs::remove(helpers / "hapi/tamselinstall.sh");
    r = Start({"-noxml", "-f", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 9);
    EXPECT_NE(
        r.out.find("Cannot run " + (helpers / "hapi/tamselinstall.sh").string() + ": No such file or directory\n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Refusing to run"), std::string::npos) << r.out;
}

TEST_F(Flasher, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        const char *first; // expected start of the output
        int exit;
        bool usage;
    };
    std::string longPath = "-i=" + std::string(512, 'a');
    std::string okPath = "-i=" + std::string(511, 'a');
    const Case cases[] = {
        {{"-f", "-force"}, "Error: Duplicate Force Update Option\nError: Invalid Command Line Options\n", 12, true},
        {{"-xml", "-noxml"}, "Error: Duplicate XML Option\nError: Invalid Command Line Options\n", 12, true},
        {{"-noxml", "-xml"}, "Error: Duplicate XML Option\nError: Invalid Command Line Options\n", 12, true},
        {{"-upuboot", "-UPUBOOT"}, "Error: Duplicate update uboot  Option\n", 12, true},
        {{"-bogus"}, "Error: Invalid Command Line Options\n", 12, true},
        {{longPath}, "Error: Invalid Command Line Options\n", 12, true},
        {{"-l=" + std::string(32, 'l')}, "Error: Invalid Command Line Options\n", 12, true},
        {{"-sysid=" + std::string(32, '1')}, "Error: Invalid Command Line Options\n", 12, true},
        {{okPath, "-version"}, "\nVersion of Flasher Program is 4.6\n", 0, false},
        {{"-h", "-version"}, "\n---", 0, true},
        {{"-version", "-r"}, "\nVersion of Flasher Program is 4.6\n", 0, false},
        {{"-noxml", "-HELP"}, "Pelmo6 Firmware Upgrade Utility\n\n---", 0, true},
        {{"-advhelp"}, "\n---", 0, false},
        {{"-l=/nonexistent/dir/x.log"}, "Error: Unable to create a log file \"/nonexistent/dir/x.log\"\n", 11, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        Outcome r = Start(c.args);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_EQ(r.out.rfind(c.first, 0), 0u) << r.out;
        EXPECT_EQ(r.out.find(kUsageFirstRow) != std::string::npos, c.usage) << r.out;
    }
    EXPECT_TRUE(fs::is_empty(state)) << "no option error reaches the controller";
}

TEST_F(Flasher, OptionsReachTheControllerAndTracesTheLog) {
    Outcome r = Start({"-noxml", "-f", "-nopresconfig", "-upuboot", "-zorvdebug", "-l=trace.log", "-i=firmimg.img"});
    EXPECT_EQ(r.exit, 0) << r.out;
    EXPECT_NE(Journal().find("init retain=0 uboot=1"), std::string::npos);
    std::string log = ReadText(work / "trace.log");
    for (const char *line : {"No Preserve Config Option is Selected\n", "Update Uboot Option is Selected\n",
                             "Erase Block Size        = 0x00010000\n", "Env Start address       = 0x20100000\n",
                             "This is the last block of current sector\n", "\nFlash Update Completed\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // progress and session lines are for the screen only
    EXPECT_EQ(log.find("Firmware Upgrade in Progress"), std::string::npos);
    EXPECT_NE(r.out.find("Firmware Upgrade in Progress : 75% done   \r"), std::string::npos);
}

TEST_F(Flasher, PromptWaitsForEnter) {
    Outcome r = Start({"-noxml", "-f", "-prompt", "-i=firmimg.img"}, "\n");
    EXPECT_EQ(r.exit, 0);
    EXPECT_NE(r.out.find("Hit Enter Key to start the Flash Update\n\nDetecting USB Device"), std::string::npos);
}

TEST_F(Flasher, UsageScreensHaveFixedRows) {
    Outcome s = Start({"-h"});
    Outcome a = Start({"-advhelp"});
    for (const Outcome &r : {s, a}) {
        std::istringstream in(r.out.substr(1));
        std::string line;
        int rows = 0;
        while (std::getline(in, line)) {
            // the boot-loader row holds two tabs and is three characters shorter
            EXPECT_EQ(line.size(), line.find("-upuboot") != std::string::npos ? 84u : 87u) << line;
            ++rows;
        }
        EXPECT_GT(rows, 10);
    }
    EXPECT_NE(a.out.find("    -upuboot              |        Update Uboot \t\t"), std::string::npos);
    EXPECT_NE(s.out.find("\n    -noxml                |        Text output instead of the XML document."),
              std::string::npos)
        << s.out;
}

TEST_F(Flasher, DuplicateStopsBeforeTheLogIsCreated) {
    Outcome r = Start({"-l=made.log", "-f", "-force"});
    EXPECT_EQ(r.exit, 12);
    EXPECT_FALSE(fs::exists(work / "made.log"));
    Outcome l = Start({"-l=made.log", "-h"});
    EXPECT_EQ(l.exit, 0);
    EXPECT_NE(ReadText(work / "made.log").find("    -i=argument           |"), std::string::npos);
}

TEST_F(Flasher, DefaultImageNameAndUpperCaseOptions) {
    fs::rename(work / "firmimg.img", work / "firmimg.nuv");
    Outcome r = Start({"-NOXML", "-F"});
    EXPECT_EQ(r.exit, 0) << r.out;
    fs::rename(work / "firmimg.nuv", work / "Other.img");
    fs::remove(state / "counters");
    Outcome i = Start({"-noxml", "-R", "-I=Other.img"});
    EXPECT_NE(i.out.find("Data File Firmware Minor Revision = 50\n"), std::string::npos) << i.out;
}

// The emulated flash's image tool (flash-emulator mkimage): what it writes is what the
// flasher takes, and its options reach the image.
TEST_F(Flasher, ImagesOfTheEmulatorsImageTool) {
    auto tool = [&](const std::string &args) {
        std::string cmd = "cd '" + work.string() + "' && " QEL_BIN_DIR "/flash-emulator " + args + " >/dev/null 2>&1";
        int st = system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    ASSERT_EQ(tool("mkimage firmimg.img"), 0);
    EXPECT_EQ(fs::file_size(work / "firmimg.img"), 131072u);
    Outcome r = Start({"-noxml", "-i=firmimg.img"}); // newer than the emulated firmware: no -f needed
    EXPECT_EQ(r.exit, 0) << r.out;
    EXPECT_EQ(ReadText(state / "image.bin"), ReadText(work / "firmimg.img"));
    const struct {
        const char *options;
        int flasherExit; // of "vornflash -noxml" without -f
    } cases[] = {
        {"--version 1.20.0", 13},      // not newer than 1.30.5
        {"--version 1.30.6", 0},       // newer by the build number
        {"--generation 5", 14},        // another controller generation
        {"--model 4", 14},             // another controller model
        {"--size 262144 --seed 9", 0}, // a larger image, other data
    };
    for (const auto &c : cases) {
        fs::remove(state / "counters");
        ASSERT_EQ(tool(std::string("mkimage ") + c.options + " firmimg.img"), 0) << c.options;
        Outcome o = Start({"-noxml", "-i=firmimg.img"});
        EXPECT_EQ(o.exit, c.flasherExit) << c.options << "\n" << o.out;
    }
    EXPECT_EQ(fs::file_size(work / "firmimg.img"), 262144u);
    for (const char *args : {"mkimage", "mkimage --version 1.2 x.img", "mkimage --version 1.2.300 x.img",
                             "mkimage --size 100 x.img", "mkimage --model x x.img", "mkimage a.img b.img", "nosuch"})
        EXPECT_EQ(tool(args), 2) << args;
    EXPECT_FALSE(fs::exists(work / "x.img"));
    EXPECT_EQ(tool("--help"), 0);
    EXPECT_EQ(tool("mkimage no/such/folder/x.img"), 1);
}
