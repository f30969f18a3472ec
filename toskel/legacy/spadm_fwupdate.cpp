// Legacy firmware update: the updater's command line, the image upload or
// TFTP fetch, and the waits on the updater's state.
#include "osservices.h"
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

namespace {

struct FilenameRow {
    uint32_t platform;
    const char *name;
};
const FilenameRow filenameTbl[] = {
    {5, "firmimg.wm1"}, {1, "firmimg.bin"}, {2, "firmimg.rm1"}, {3, "firmimg.bm1"}, {4, "firmimg.cm1"}, {6, ""},
};

const size_t kNameMax = 235;
const size_t kIdentifierMax = 19;
const int kPolls = 61;
const int kPollSeconds = 5;
const int kResetWaitSeconds = 90;
const int kResetWaitPolls = 18;
const char kBlank[] = "\r                                                                           \r";

const char *ImageName(uint32_t platform) {
    for (const FilenameRow &row : filenameTbl) {
        if (row.platform == 6) {
            break;
        }
        if (row.platform == platform) {
            return row.name;
        }
    }
    return nullptr;
}

void Blank() {
    spadm_msg(SPADM_MSG_OUTPUT, "%s", kBlank);
}

// Sends the command text after a progress text: 0, or the code or status
// after the blanking line and the failure's text.
int SendUpdate(const std::string &command, char *answer) {
    int32_t status = 0;
    int code = send_rec_cmd(command.c_str(), answer, &status);
    if (code != 0) {
        Blank();
        return spadm_tp_err_msg(code);
    }
    if (status != 0) {
        Blank();
        return spadm_cmd_exit_msg(status, answer);
    }
    return 0;
}

// One poll of the updater's state after the pause: the library code (the
// answer and status filled when 0).
int Poll(char *answer, int32_t *status) {
    spadm_delay(kPollSeconds);
    std::memset(answer, 0, SPADM_ANSWER_SIZE);
    *status = 0;
    return send_rec_cmd("w_fwupdate -s", answer, status);
}

// The wait of a TFTP fetch (transfer phase first) or of an update alone.
int Wait(bool tftp, bool update, char *answer) {
    bool updatePhase = !tftp;
    bool lastWasFour = false;
    int32_t status = 0;
    for (int poll = 0; poll < kPolls; ++poll) {
        int code = Poll(answer, &status);
        if (code != 0) {
            lastWasFour = false;
            continue;
        }
        if (status != 0) {
            Blank();
            if (status == -1 && lastWasFour) {
                spadm_msg(SPADM_MSG_OUTPUT, "Firmware was updated successfully\n");
                return 0;
            }
            return spadm_cmd_exit_msg(status, answer);
        }
        const char *blank = std::strchr(answer, ' ');
        if (blank == nullptr) {
            if (tftp) {
                lastWasFour = false;
                continue;
            }
            Blank();
            spadm_cmd_exit_msg(0, answer);
            return 0;
        }
        const unsigned long state =
            std::strtoul(std::string(answer, static_cast<size_t>(blank - answer)).c_str(), nullptr, 16);
        lastWasFour = state == 4;
        if (!updatePhase) {
            if (state == 2) {
                continue;
            }
            if (update && (state == 3 || state == 4)) {
                Blank();
                spadm_msg(SPADM_MSG_OUTPUT, "Updating firmware, please wait...");
                updatePhase = true;
                continue;
            }
            if (!update && state == 3) {
                Blank();
                spadm_msg(SPADM_MSG_OUTPUT, "File transferred successfully\n");
                return 0;
            }
        } else if (state == 0) {
            Blank();
            spadm_msg(SPADM_MSG_OUTPUT,
                      tftp ? "Firmware update completed successfully\n" : "Firmware was updated successfully\n");
            return 0;
        } else if (state == 4) {
            if (tftp) {
                continue;
            }
            if (g_bRemote) {
                Blank();
                spadm_msg(SPADM_MSG_OUTPUT, "\nFirmware was updated successfully.  The QEL will now be reset to\n");
                spadm_msg(SPADM_MSG_OUTPUT, "activate the new firmware.  As a result, the QEL will appear\n");
                spadm_msg(SPADM_MSG_OUTPUT, "offline temporarily and will then be available for use.\n");
                return 0;
            }
            spadm_delay(kResetWaitSeconds);
            poll += kResetWaitPolls;
            continue;
        }
        // a state the updater is not known to report
        Blank();
        spadm_cmd_exit_msg(0, answer);
        return 255;
    }
    Blank();
    return spadm_cmd_exit_msg(status, answer);
}

} // namespace

int fwupdStatusPoll(void) {
    spadm_msg(SPADM_MSG_ERROR, "%s  fwupdStatusPoll is not implimited for this OS\n", g_hdr);
    return 255;
}

int build_test_file(const char *, int) {
    return 0;
}

int verifyFwupdFilename(const char *path) {
    char text[256] = "";
    int32_t status = 0;
    uint32_t platform = 0;
    int code = pLibqel->spcmpObjectIdGet(g_kvoType, 17, 7, 0, text, 80, &status);
    if (code != 0 || status != 0) {
        std::memset(text, 0, sizeof(text));
        status = 0;
        code = pLibqel->spcmpObjectIdGet(g_kvoType, 1, 2, 0, text, 255, &status);
        if (code != 0 || status != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: objectIdGet platform type check. RC = %d\n", g_hdr,
                      static_cast<int>(status));
            return 255;
        }
        if (std::strcmp(text, "3") != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: idstring platform type check. RC = %d\n", g_hdr,
                      static_cast<int>(status));
            return 255;
        }
        platform = 1;
    } else {
        platform = static_cast<uint32_t>(std::strtol(text, nullptr, 0));
    }
    const char *slash = std::strrchr(path, '/');
    const char *file = slash == nullptr ? path : (slash[1] != '\0' ? slash + 1 : slash);
    const char *name = ImageName(platform);
    if (name == nullptr) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: can't find this platform image filename\n", g_hdr);
        return 255;
    }
    if (std::strcmp(file, name) != 0) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: This platform requires \"%s\" filename.\n", g_hdr, name);
        return 255;
    }
    return 0;
}

int spadm_cmd_fwupdate(int argc, char **argv) {
    if (argc <= 1) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: invalid command line, no options/arguments entered.\n", g_hdr);
        return 255;
    }
    std::string command = "w_fwupdate ", file = "firmimg.bin", dir;
    char identifier[64];
    spadm_getuid(identifier);
    bool update = false, tftp = false, upload = false, haveFile = false, haveDir = false, haveAddress = false;
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "usSgpcMDwa:f:i:t:d:")) != -1) {
        switch (c) {
        case 'u':
            command += " -u ";
            update = true;
            break;
        case 's': {
            int32_t status = 0;
            int code = send_rec_cmd("w_fwupdate -s", answer.get(), &status);
            return code != 0 ? spadm_tp_err_msg(code) : spadm_cmd_exit_msg(status, answer.get());
        }
        case 'S':
            return fwupdStatusPoll();
        case 'g':
            command += " -g ";
            tftp = true;
            break;
        case 'p':
            if (g_bRemote && (card_type & CARD_TIRN4) == 0 && g_spadmTransportType != TIRN_TRANSPORT_TYPE_XML) {
                spadm_msg(SPADM_MSG_ERROR, "ERROR: The -p option is not supported remotely with the target \nQEL "
                                           "configuration\n");
                return 255;
            }
            upload = true;
            break;
        case 'c':
            command += " -c ";
            break;
        case 'M':
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: -M option not supported for this OS.\n", g_hdr);
            return 255;
        case 'D':
            command += " -D ";
            break;
        case 'w':
            command += " -w ";
            break;
        case 'a':
            command += std::string(" -a ") + w3::optarg;
            haveAddress = true;
            break;
        case 'f':
            if (std::strlen(w3::optarg) > kNameMax) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: filename too long\n", g_hdr);
                return 255;
            }
            file = w3::optarg;
            haveFile = true;
            break;
        case 'i': {
            size_t keep = kIdentifierMax - std::strlen(identifier) - 1;
            std::string suffix = std::string(w3::optarg).substr(0, keep);
            std::strcat(identifier, "_");
            std::strcat(identifier, suffix.c_str());
            break;
        }
        case 't': {
            char *end = nullptr;
            std::strtoul(w3::optarg, &end, 16);
            if (end == w3::optarg || *end != '\0') {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: -t opt argument.\n", g_hdr);
                return 255;
            }
            return build_test_file(file.c_str(), static_cast<int>(std::strtoul(w3::optarg, nullptr, 16)));
        }
        case 'd':
            if (std::strlen(w3::optarg) > kNameMax) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: dirname too long\n", g_hdr);
                return 255;
            }
            dir = w3::optarg;
            haveDir = true;
            break;
        default:
            return 255;
        }
    }
    if (tftp && upload) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: only one of the three is allowed, -g | -M | -p\n", g_hdr);
        return 255;
    }
    if (haveFile && haveDir) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: only one of the two is allowed, -f | -d\n", g_hdr);
        return 255;
    }
    if (haveAddress && upload) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: cannot specify \"-a <IP>\" along with the -p option.\n", g_hdr);
        return 255;
    }
    if (update) {
        command += std::string(" -i ") + identifier;
    }
    if (upload) {
        std::string path;
        if (haveDir) {
            char text[80] = "";
            int32_t status = 0;
            int code = pLibqel->spcmpObjectIdGet(g_kvoType, 17, 7, 0, text, sizeof(text), &status);
            if (code != 0 || status != 0) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: objectIdGet failure RC = %d\n", g_hdr, static_cast<int>(status));
                return 255;
            }
            const char *name = ImageName(static_cast<uint32_t>(std::strtol(text, nullptr, 0)));
            if (name == nullptr) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: can't find this platform image filename\n", g_hdr);
                return 255;
            }
            path = dir + (dir.empty() || dir.back() != '/' ? "/" : "") + name;
        } else {
            if (verifyFwupdFilename(file.c_str()) != 0) {
                return 255;
            }
            path = file;
        }
        // Only a regular file is sent (not a device, a FIFO or a folder).
        int fd = OSOpenRegularFile(path.c_str());
        if (fd < 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: cannot open FW update image file \"%s\"\n", g_hdr, path.c_str());
            return 255;
        }
        close(fd);
        spadm_msg(SPADM_MSG_OUTPUT, "Transferring file \"%s\" to the QEL, please wait...", path.c_str());
        int code = pLibqel->tirnPutFile(g_kvoType, path.c_str(), "firmimg.bin");
        Blank();
        if (code != 0) {
            return spadm_tp_err_msg(code);
        }
        spadm_msg(SPADM_MSG_OUTPUT, "Firmware image file transferred successfully");
        if (!update) {
            spadm_msg(SPADM_MSG_OUTPUT, "\n");
        }
    }
    if (tftp) {
        if (haveFile) {
            spadm_msg(SPADM_MSG_ERROR,
                      "%s ERROR: please replace the \"-f <filename>\" with the \"-d /path/from/tftp/root/\" option.\n",
                      g_hdr);
            return 255;
        }
        command += " -d ";
        if (haveDir) {
            for (char ch : dir) {
                command += ch;
                if (ch == '\\') {
                    command += ch;
                }
            }
        } else {
            command += "\"\"";
        }
        spadm_msg(SPADM_MSG_OUTPUT, "Loading file from TFTP server. Please wait...");
        int result = SendUpdate(command, answer.get());
        if (result != 0) {
            return result;
        }
        return Wait(true, update, answer.get());
    }
    if (update) {
        Blank();
        spadm_msg(SPADM_MSG_OUTPUT, "Updating firmware, please wait...");
        int result = SendUpdate(command, answer.get());
        if (result != 0) {
            return result;
        }
        return Wait(false, true, answer.get());
    }
    if (command.find('-') == std::string::npos) {
        return 0;
    }
    int32_t status = 0;
    int code = send_rec_cmd(command.c_str(), answer.get(), &status);
    if (code != 0) {
        return spadm_tp_err_msg(code);
    }
    return status == 0 ? 0 : spadm_cmd_exit_msg(status, answer.get());
}
