#include "PondraAPP.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pondra {

std::atomic<PondraAPP *> gApp{nullptr};
std::atomic<int> signalOnce{0};
std::atomic<bool> gEchoOff{false};

namespace {
const char *envOr(const char *name, const char *fallback) {
    const char *v = getenv(name);
    return (v && *v) ? v : fallback;
}

void readLine(char *buf, int size) {
    if (!fgets(buf, size, stdin)) {
        buf[0] = 0;
        return;
    }
    buf[strcspn(buf, "\r\n")] = 0;
}

const char *const kSwitches[] = {"-r", "-u", "-p", "-S", "-f", "-c", "-i", "-v", "-h"};
} // namespace

int secureGets(char *buffer, int size) {
    bool tty = isatty(STDIN_FILENO);
    if (tty) {
        gEchoOff = true;
        if (system("stty -echo") != 0) {
        }
    }
    char *r = fgets(buffer, size, stdin);
    if (tty) {
        if (system("stty echo") != 0) {
        }
        gEchoOff = false;
    }
    if (!r) {
        buffer[0] = 0;
        return 0;
    }
    int len = static_cast<int>(strlen(buffer));
    buffer[strcspn(buffer, "\r\n")] = 0;
    return len;
}

// ---------------------------------------------------------------- listeners

void PondraAPPVMListener::loginResponse(int status) {
    app_.handleLoginResponse(status);
}
void PondraAPPVMListener::vdiskListUpdate() {
    app_.MapDrive();
}

void VMAPPDeviceManagerListener::remoteDeviceListChanged(DeviceManager &, std::vector<RemoteDevice> &,
                                                         std::vector<RemoteDevice> &) {
    app_.fireRemoteDeviceListChanged();
}

// ---------------------------------------------------------------- construction and command line

PondraAPP::PondraAPP(int argc, const char *const *argv) : vmListener_(*this), dmListener_(*this) {
    if (argc < 2) {
        printf("Required arguments are missing!\n\n");
        PrintHelp(1);
        ExitClean(0);
    }
    if (commandLine_.SplitLine(argc, argv) == 0) {
        printf("Invalid command arguments!\n\n");
        PrintHelp(1);
        ExitClean(0);
    }
    try {
        ValidateOptions(argc, argv);
        ValidateCommandLine();
    } catch (...) {
        printf("Invalid command arguments!");
        fflush(stdout);
    }
}

PondraAPP::~PondraAPP() {
    delete provider_;
    delete floppy_;
    delete cd_;
}

void PondraAPP::ValidateOptions(int argc, const char *const *argv) {
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (!a || a[0] != '-' || (a[1] >= '0' && a[1] <= '9'))
            continue;
        bool known = false;
        for (const char *s : kSwitches)
            if (strcmp(a, s) == 0)
                known = true;
        if (!known) {
            printf("Un-supported options %s provided.\n", a);
            ExitClean(1);
        }
    }
}

void PondraAPP::ValidateCommandLine() {
    floppyType_ = cdType_ = 0;
    // A switch that is given must carry its argument, or the program ends with the message.
    auto requiredArgument = [this](const char *sw, std::string &out, const char *missing) {
        if (!commandLine_.HasSwitch(sw))
            return;
        out = commandLine_.GetSafeArgument(sw, 0, "");
        if (out.empty()) {
            printf("%s\n", missing);
            ExitClean(1);
        }
    };
    bool v = commandLine_.HasSwitch("-v"), h = commandLine_.HasSwitch("-h");
    if (v)
        PrintVersion();
    if (h)
        PrintHelp(0);
    if (v || h)
        ExitClean(0);
    if (commandLine_.HasSwitch("-i"))
        GetUsrParams();
    if (commandLine_.HasSwitch("-r"))
        address_ = commandLine_.GetSafeArgument("-r", 0, "");
    if (commandLine_.HasSwitch("-r") || commandLine_.HasSwitch("-i")) {
        serverName_ = BrnkCommandLine::GetServerName(address_);
        if (serverName_.empty()) {
            printf("Error: Pelmo server name required, Ex: -r serverName\n");
            ExitClean(1);
        }
        webPort_ = BrnkCommandLine::GetServerPort(address_);
    }
    requiredArgument("-u", user_, "Error: Pelmo user name required");
    requiredArgument("-p", password_, "Error: Password is required");
    requiredArgument("-f", floppyPath_, "Error: missing floppy <device-name> or <image-file> in parameter -f");
    requiredArgument("-c", cdPath_, "Error: missing CD/DVD <device-name> or <image-file> in parameter -c");
    if (!commandLine_.HasSwitch("-i")) {
        if (!commandLine_.HasSwitch("-r")) {
            printf("Error: Pelmo server name required, Ex: -r serverName\n");
            ExitClean(1);
        }
        if (!commandLine_.HasSwitch("-u")) {
            printf("Error: Pelmo user name required\n");
            ExitClean(1);
        }
    }
    if (commandLine_.HasSwitch("-S"))
        stopOnCertErrors_ = true;
    if (floppyPath_.empty() && cdPath_.empty()) {
        printf("Error: -f or -c required in command line!\n");
        ExitClean(1);
    }
    if (password_.empty()) {
        printf("Password: ");
        fflush(stdout);
        char buf[128];
        secureGets(buf, sizeof buf);
        password_ = buf;
        printf("\n");
    }
    provider_ = new LinuxVMProvider();
    // Anything but an image of the drive's own kind is taken as a device (and checked for being mounted);
    // the drive must open, or the program ends. Returns the type the drive is used as.
    auto probe = [this](const std::string &path, int t, int imageType, int deviceType, bool cd, const char *failure) {
        if (t != imageType) {
            t = deviceType;
            isDeviceMounted(cd, path);
        }
        provider_->setType(t);
        long fd = provider_->openDrive(path, false, false);
        if (fd < 1) {
            printf("%s%s\n", failure, path.c_str());
            ExitClean(1);
        }
        provider_->closeDrive(fd);
        return t;
    };
    if (!floppyPath_.empty()) {
        int t = checkForFile(floppyPath_);
        if (t == TYPE_ISO_IMAGE) {
            printf("Error: invalid device/image for parameter -f: %s: iso images not allowed.\n", floppyPath_.c_str());
            ExitClean(1);
        }
        if (t == TYPE_CD_DVD) {
            printf("Error: invalid device/image for parameter -f: %s: cdrom/dvd devices not allowed\n",
                   floppyPath_.c_str());
            ExitClean(1);
        }
        floppyType_ = probe(floppyPath_, t, TYPE_FLOPPY_IMAGE, TYPE_FLOPPY, false,
                            "Error: cannot open device/image for parameter -f: ");
        floppyRequested_ = true;
    }
    if (!cdPath_.empty()) {
        int t = checkForFile(cdPath_);
        if (t == TYPE_FLOPPY_IMAGE) {
            printf("Error: invalid device type for parameter -c: %s: floppy image not allowed.\n", cdPath_.c_str());
            ExitClean(1);
        }
        cdType_ = probe(cdPath_, t, TYPE_ISO_IMAGE, TYPE_CD_DVD, true,
                        "Error: cannot open local device/image for parameter -c: ");
        cdRequested_ = true;
    }
    delete provider_;
    provider_ = nullptr;
}

void PondraAPP::GetUsrParams() {
    char line[256];
    for (;;) {
        printf("Please select a choice:\n");
        printf("1. To continue\n2. To quit\n\n");
        printf("Enter the choice: ");
        fflush(stdout);
        readLine(line, sizeof line);
        if (line[0] == '2')
            ExitClean(0);
        if (line[0] == '1')
            break;
        printf("Invalid choice.\n\n");
    }
    printf("\nIP Address: ");
    fflush(stdout);
    readLine(line, sizeof line);
    address_ = line;
    printf("Username: ");
    fflush(stdout);
    readLine(line, sizeof line);
    user_ = line;
    printf("Password: ");
    fflush(stdout);
    secureGets(line, 128);
    password_ = line;
    for (;;) {
        printf("\nSelect the media:\n");
        printf("1. Redirect Floppy/USB key\n2. Redirect CD/DVD\n");
        printf("3. Redirect both Floppy/USB key and CD/DVD\n");
        printf("4. Quit\nEnter the media: ");
        fflush(stdout);
        readLine(line, sizeof line);
        int c = line[0] - '0';
        if (line[0] && c >= 1 && c <= 3) {
            printf("\n");
            if (c != 2) {
                printf("Floppy/USB key path: ");
                fflush(stdout);
                readLine(line, sizeof line);
                floppyPath_ = line;
            }
            if (c != 1) {
                printf("CD/DVD path: ");
                fflush(stdout);
                readLine(line, sizeof line);
                cdPath_ = line;
            }
            break;
        }
        if (line[0] == '4')
            ExitClean(0);
        printf("Invalid choice.\n");
    }
}

void PondraAPP::PrintVersion() {
    printf("Pelmo Virtual Media Command Line Interface. Version: %s\n", VERSION);
    printf("Copyright (c) the manufacturer. All rights reserved.\n");
    printf("This program is provided for use with the manufacturer's systems only.\n");
}

void PondraAPP::PrintHelp(int synopsisOnly) {
    printf("Usage:    -r <Pelmo-IP-address>[:<credentials-port>]\n");
    printf("          -u <Pelmo-user-name> [-p <Pelmo-user-password>]\n");
    printf("         [-S]\n");
    printf("         [-f {<device-name> or <image-file-name>} and/or\n");
    printf("          -c {<device-name> or <image-file-name>}]\n");
    printf("         [-i] [-v] [-h]\n\n");
    if (synopsisOnly)
        return;
    printf("Options:\n");
    printf("-r \t<Pelmo-IP-address> is a valid, unique IP address or the Pelmo Dynamic\n");
    printf("\tDomain Name System (DDNS) name may be used. If <credentials-port> is\n");
    printf("\tomitted, the existing HTTPS port is used.\n");
    printf("-u \tPelmo user name that will run Virtual Media\n");
    printf("-p \tPassword for specified Pelmo user.\n\n");
    printf("-S \tEnd the program when there is an issue with the server certificate.\n");
    printf("-f \t<device-name> is a valid drive letter(for Windows) or valid\n");
    printf("\tdevice file name(for Linux), optionally with a partition number, and\n");
    printf("\t<image-file> is the file name and path of a valid image file.\n");
    printf("\t-f /temp/floppy.img (Linux)\n\n\tFor example, a device is specified as:\n");
    printf("\t-f a:\\ (Windows)\n\t-f /dev/sdb4  4th partition on device /dev/sdb (Linux)\n");
    printf("\tThis option should also be used for USB devices or USB Image files.\n");
    printf("-c \t<device-name> is a valid CD/DVD drive letter(Windows systems) or a\n");
    printf("\tvalid CD/DVD device file name(Linux systems) and <image-file> is the\n");
    printf("\tfile name and path of a valid ISO-9660 image file.\n\n");
    printf("\t-c /temp/cd_dvd.iso (Linux)\n\n");
    printf("\tFor example, a device file is specified as:\n\t-c d:\\ (Windows)\n\t-c /dev/cdrom (Linux)\n");
    printf("-i\tAllows the IP address, user name, password, and media type to be\n");
    printf("\tentered interactively.\n\n");
    printf("-v\tDisplays the program version.\n");
    printf("-h\tDisplays this help information.\n");
}

int PondraAPP::checkForFile(const std::string &path) {
    if (path.rfind("/dev/", 0) == 0) {
        std::string name = path.substr(5);
        std::string media = std::string(envOr("PONDRA_PROC_IDE", "/proc/ide")) + "/" + name + "/media";
        struct stat st {};
        if (stat(media.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            FILE *f = fopen(media.c_str(), "r");
            if (f) {
                char line[16] = {};
                if (fgets(line, sizeof line, f)) {
                    fclose(f);
                    if (strncmp(line, "cdrom", 5) == 0)
                        return TYPE_CD_DVD;
                    if (strncmp(line, "disk", 4) == 0)
                        return TYPE_BLOCK;
                } else {
                    fclose(f);
                }
            }
        }
        if (name.rfind("sd", 0) == 0 && name.size() >= 3 && name[2] >= 'a')
            return TYPE_BLOCK;
        if (name.rfind("scd", 0) == 0)
            return TYPE_CD_DVD;
    }
    std::string upper = path;
    for (auto &c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (upper.find(".IMG") != std::string::npos)
        return TYPE_FLOPPY_IMAGE;
    if (upper.find(".ISO") != std::string::npos)
        return TYPE_ISO_IMAGE;
    if (upper.find(".BIN") != std::string::npos)
        return TYPE_FLOPPY_IMAGE;
    return 0;
}

void PondraAPP::isDeviceMounted(bool cd, const std::string &path) {
    FILE *f = fopen(envOr("PONDRA_MTAB", "/etc/mtab"), "r");
    if (!f)
        return;
    char line[256];
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, path.c_str(), path.size()) == 0) {
            if (cd)
                printf("%s is mounted and might not eject.\n", path.c_str());
            else
                printf("%s is mounted and might not be writable.\n", path.c_str());
            break;
        }
    }
    fclose(f);
}

// ---------------------------------------------------------------- session

int PondraAPP::Connect() {
    session_.addListener(&vmListener_);
    session_.getDeviceManager().addListener(&dmListener_);
    try {
        int r = getCredentials();
        if (r != 0)
            return r;
        printf("Connecting to server....");
        fflush(stdout);
        session_.connect(serverName_, vport_);
        if (!tempPassword_.empty())
            session_.sendLoginUser(tempUser_, tempPassword_);
        else
            session_.sendLogin(tempUser_);
    } catch (const char *e) {
        printf("Error: %s\n", e);
        ExitClean(1);
    } catch (const std::string &e) {
        printf("Error: %s\n", e.c_str());
        ExitClean(1);
    } catch (...) {
        ExitClean(1);
    }
    return 0;
}

void PondraAPP::handleLoginResponse(int status) {
    switch (status) {
    case 0:
        printf(" Login success.");
        fflush(stdout);
        requestVDiskInfo();
        return;
    case 1:
        printf(" NOTE:\nThis controller does not support this virtual media client. Please contact the "
               "manufacturer's customer service to upgrade the controller.\n");
        break;
    case 8:
        printf(" Virtual Media redirection is already in use by another user.");
        break;
    case -1:
        printf(" Failed to acquire credentials.");
        break;
    default:
        printf(" Login failed : Check your user name, password and user privileges.\n");
        break;
    }
    loginStatus_ = status;
    loginRefused_ = true;
    endThreads();
    ExitClean(status);
}

void PondraAPP::CreateLocalDevices() {
    if (floppy_ || cd_)
        return;
    DeviceManager &dm = session_.getDeviceManager();
    std::string current;
    try {
        if (floppyRequested_) {
            current = floppyPath_;
            floppy_ = new LocalDevice(dm, dm.getNextLocalDeviceId(), floppyType_, floppyPath_);
            floppy_->setPath(floppyPath_);
            dm.addLocalDevice(*floppy_);
        }
        if (cdRequested_) {
            current = cdPath_;
            cd_ = new LocalDevice(dm, dm.getNextLocalDeviceId(), cdType_, cdPath_);
            cd_->setPath(cdPath_);
            dm.addLocalDevice(*cd_);
        }
    } catch (const char *e) {
        printf("Local device %s error: %s\n", current.c_str(), e);
        ExitClean(1);
    } catch (const std::string &e) {
        printf("Local device %s error: %s\n", current.c_str(), e.c_str());
        ExitClean(1);
    } catch (...) {
        ExitClean(1);
    }
}

bool PondraAPP::mediumMissing() const {
    return (floppyRequested_ && !floppyMapped_) || (cdRequested_ && !cdMapped_);
}

void PondraAPP::MapDrive() {
    CreateLocalDevices();
    if (!mediumMissing())
        return;
    DeviceManager &dm = session_.getDeviceManager();
    // Sends the map request for the first remote drive of the type that is neither mapped nor taken, and
    // marks it taken; false when there is none.
    auto mapFirstFree = [&dm](int remoteType, auto send) {
        for (RemoteDevice *r : dm.getMatchingRemoteDevices(remoteType)) {
            if (r->isMapped() || r->getDeviceStatus() == 1)
                continue;
            send(*r);
            r->setDeviceStatus(1);
            return true;
        }
        return false;
    };
    try {
        std::list<LocalDevice> devices = dm.getLocalDeviceList();
        for (auto &d : devices) {
            bool isCd = d.getType() == TYPE_CD_DVD || d.getType() == TYPE_ISO_IMAGE;
            if (isCd) {
                if (cdMapped_ || !cd_)
                    continue;
                if (mapFirstFree(TYPE_CD_DVD, [&](RemoteDevice &r) { session_.sendMapRequest(*cd_, r, true); }))
                    cdMapped_ = true;
            } else {
                if (floppyMapped_ || !floppy_)
                    continue;
                if (mapFirstFree(TYPE_BLOCK, [&](RemoteDevice &r) { session_.sendMapRequest2(*floppy_, r, true); }))
                    floppyMapped_ = true;
            }
        }
    } catch (const char *e) {
        printf("Error: %s\n", e);
        ExitClean(1);
    } catch (const std::string &e) {
        printf("Error: %s\n", e.c_str());
        ExitClean(1);
    } catch (...) {
        ExitClean(1);
    }
}

void PondraAPP::endThreads() {
    printf("Terminating");
    fflush(stdout);
    terminating_ = true;
    session_.stopSession();
}

void PondraAPP::terminate() {
    terminating_ = true;
    printf("\nTerminating");
    fflush(stdout);
    session_.stopSession();
}

void PondraAPP::ExitClean(int status) {
    // The first thread to end the run ends it; another one that comes here meanwhile (the wait
    // loop seeing the session stop while the receive thread ends a refused login) waits for the
    // process to go, so nothing is freed twice.
    static std::mutex exiting;
    exiting.lock();
    delete provider_;
    provider_ = nullptr;
    delete floppy_;
    floppy_ = nullptr;
    delete cd_;
    cd_ = nullptr;
    delete gTrace;
    gTrace = nullptr;
    fflush(nullptr);
    // Other threads may still hold the connection; end at once without running destructors.
    _exit(status);
}

void PondraAPP::run() {
    int r = Connect();
    if (r != 0)
        ExitClean(r);
    waiting_ = true;
    // The run failed when the loop ended by itself (not by a signal or the user) while a requested
    // medium was never mapped. Taken as the loop leaves, before its own stop of the session: a
    // mapping or a signal that comes in while the session stops does not change it.
    bool neverMapped = false;
    try {
        int counted = 0;
        while (!stop_) {
            printf(".");
            fflush(stdout);
            for (int i = 0; i < 5; ++i) {
                if (session_.isSessionStopped()) {
                    neverMapped = !terminating_ && mediumMissing();
                    stop_ = true;
                    break;
                }
                sleepMillis(1000);
            }
            if (stop_)
                break;
            if (terminating_)
                continue;
            if (mediumMissing()) {
                if (++counted >= 4) {
                    printf("\nEither Virtual Media is detached or\nVirtual Media redirection for the selected "
                           "virtual disk drive is already in use.");
                    neverMapped = true;
                    stop_ = true;
                    session_.stopSession();
                    break;
                }
            }
        }
    } catch (const char *e) {
        printf("Error: %s\n", e);
        ExitClean(0);
    } catch (...) {
        printf("Exception Caught in CliAPP::Run()");
        ExitClean(0);
    }
    printf("\n");
    ExitClean(loginRefused_ ? loginStatus_.load() : (neverMapped ? 1 : 0));
}

} // namespace pondra
