// Legacy controller commands: alert tests, resets, local authentication, host
// facts, crash screen and core dump, the status dump, sensors, time, server
// actions and the version banner.
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <strings.h>

namespace {

const char kVersion[] = "7.1.0";
const size_t kTextSize = SPADM_CMDCAT_BUDGET + 2;

// The prefix and the words after the command word, within one 255-character
// budget (the prefix counted as the first word).
int SendPrefixed(const char *prefix, int argc, char **argv) {
    std::string first(prefix);
    while (!first.empty() && first.back() == ' ') {
        first.pop_back();
    }
    std::unique_ptr<char *[]> words(new (std::nothrow) char *[static_cast<size_t>(argc) + 1]);
    if (!words) {
        return 255;
    }
    words[0] = first.data();
    for (int i = 1; i < argc; ++i) {
        words[i] = argv[i];
    }
    char text[kTextSize];
    spadm_cmdcat(argc < 1 ? 1 : argc, words.get(), text);
    return spadmSendAndShow(text);
}

int WordsAfter(const char *prefix, int argc, char **argv) {
    return SendPrefixed(prefix, argc, argv);
}

} // namespace

int spadm_cmd_version(int, char **) {
    spadm_msg(SPADM_MSG_OUTPUT, "\nTOSKEL version %s \n", kVersion);
    spadm_msg(SPADM_MSG_OUTPUT, "Copyright (c) the toskel authors. All rights reserved.\n\n");
    return 0;
}

int spadm_cmd_testemail(int argc, char **argv) {
    return WordsAfter("testalert -e ", argc, argv);
}

int spadm_cmd_testalphapage(int argc, char **argv) {
    return WordsAfter("testalert -a ", argc, argv);
}

int spadm_cmd_testnumpage(int argc, char **argv) {
    return WordsAfter("testalert -n ", argc, argv);
}

int spadm_cmd_getsensors(int argc, char **argv) {
    return WordsAfter("getw3sensors ", argc, argv);
}

int spadm_cmd_getqeltime(int argc, char **argv) {
    return WordsAfter("getgmt ", argc, argv);
}

int spadm_cmd_kvolresetcfg(int, char **) {
    return spadmSendAndShow("kvolresetcfg ");
}

int spadm_cmd_testtrap(int argc, char **argv) {
    int index = 0;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "i:")) != -1) {
        if (c != 'i') {
            return 255;
        }
        index = std::atoi(w3::optarg);
        if (index < 1 || index > 16) {
            spadm_msg(SPADM_MSG_ERROR, "ERROR: invalid index specified. Index must be 1-16\n");
            return 255;
        }
    }
    if (index == 0) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: testrap requires an index parameter: testtrap -i <1-16>\n");
        return 255;
    }
    char enable[256] = "", destination[256] = "";
    int32_t status = 0;
    int code = pLibqel->spcmpObjectIdGet(g_kvoType, 9, 4, index, enable, sizeof(enable), &status);
    if (code == 0) {
        code = pLibqel->spcmpObjectIdGet(g_kvoType, 9, 3, index, destination, sizeof(destination), &status);
    }
    if (code != 0) {
        return spadm_tp_err_msg(code);
    }
    if (std::strchr(enable, '1') == nullptr || destination[0] == '\0') {
        spadm_msg(SPADM_MSG_OUTPUT,
                  "ERROR: trap with index %d is not configured properly.\nPlease make sure the specified trap is "
                  "configured and enabled\n",
                  index);
        return 255;
    }
    return WordsAfter("testalert -t ", argc, argv);
}

int spadm_cmd_kvolreset(int argc, char **argv) {
    std::string text = "tir3reset ";
    if (argc >= 2) {
        const char *kind = argv[1];
        if (std::strcmp(kind, "soft") == 0) {
            text += "1 ";
        } else if (std::strcmp(kind, "graceful") == 0) {
            text += "2 ";
        } else if (std::strcmp(kind, "hard") == 0) {
            spadm_msg(SPADM_MSG_OUTPUT,
                      "\nWarning: Hard reset will destroy the PCI configuration space in the QEL.\n         A server "
                      "reboot will be required in order to reconfigure this space\n         to allow normal "
                      "activity.\n         Are you sure you want to proceed?  (Yes/No) = ");
            char reply[11] = "";
            size_t used = 0;
            for (int ch = std::getchar(); ch != EOF && ch != '\n'; ch = std::getchar()) {
                if (used < sizeof(reply) - 1) {
                    reply[used++] = static_cast<char>(ch);
                }
            }
            if (strcasecmp(reply, "Yes") != 0) {
                spadm_msg(SPADM_MSG_OUTPUT, "\nHard Reset aborted.\n");
                return 0;
            }
            text += "0 ";
        } else {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: invalid reset type, \"%s\".\n", g_hdr, kind);
            return 255;
        }
        if (argc >= 3) {
            text += argv[2];
        }
    }
    return spadmSendAndShow(text.c_str());
}

int spadm_cmd_clearasrscreen(int, char **) {
    char id[64];
    spadm_getuid(id);
    std::string text = std::string("clearasr ") + " -i " + id;
    return spadmSendAndShow(text.c_str());
}

int spadm_cmd_setqeltime(int argc, char **argv) {
    uint32_t platform = 0;
    if (GetQelPFType(&platform) != 0) {
        return 255;
    }
    bool fromHost = false, given = false;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "su:d:o:")) != -1) {
        if (c == 's') {
            fromHost = true;
        } else if (c == 'u' || c == 'd' || c == 'o') {
            given = true;
        } else {
            return 255;
        }
    }
    if (fromHost == given) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: only one option allowed to set -s | -u | -d\n", g_hdr);
        return 255;
    }
    char text[kTextSize + 8];
    if (fromHost) {
        uint32_t utc = 0;
        int32_t offset = 0;
        int code = pLibqel->tirnGetOsTime(&utc, &offset);
        if (code != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: getting time from OS RC=%d\n", g_hdr, code);
            return 255;
        }
        std::snprintf(text, sizeof(text), platform == 4 ? "setgmt -u %d -o %d" : "setgmt -R -u %d -o %d",
                      static_cast<int>(utc), static_cast<int>(offset));
    } else {
        std::string word = "setgmt";
        char *saved = argv[0];
        argv[0] = word.data();
        spadm_cmdcat(argc, argv, text);
        argv[0] = saved;
        if (platform != 4) {
            std::strcat(text, " -R");
        }
    }
    return spadmSendAndShow(text);
}

int spadm_cmd_coredump(int, char **) {
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    unsigned part = 0;
    for (;;) {
        char text[32];
        std::snprintf(text, sizeof(text), "coredump  0x%x ", part);
        std::memset(answer.get(), 0, SPADM_ANSWER_SIZE);
        int32_t status = 0;
        int code = send_rec_cmd(text, answer.get(), &status);
        if (code != 0) {
            return spadm_tp_err_msg(code);
        }
        if (status != 0) {
            return spadm_cmd_exit_msg(status, answer.get());
        }
        char *marker = std::strstr(answer.get(), "NEXTRECORD=");
        if (marker == nullptr) {
            return spadm_cmd_exit_msg(status, answer.get());
        }
        *marker = '\0';
        spadm_msg_text(SPADM_MSG_OUTPUT, answer.get());
        part = static_cast<unsigned>(std::strtoul(marker + std::strlen("NEXTRECORD="), nullptr, 16));
        if (part == 0) {
            return status;
        }
    }
}

int spadm_cmd_kvoldump(int, char **) {
    auto header = [](const char *title) {
        spadm_msg(SPADM_MSG_OUTPUT,
                  "\n/*******************************************************************\n*   %s\n"
                  "********************************************************************/\n",
                  title);
    };
    header("\n*   qeldump command\n*");
    const char *commands[] = {"getsysinfo", "coredump", "memmap", "netstat", "getssninfo", "getw3sensors"};
    const int count = card_type == CARD_TIRN3 ? 6 : 5;
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    int result = 0;
    for (int i = 0; i < count; ++i) {
        header(commands[i]);
        std::memset(answer.get(), 0, SPADM_ANSWER_SIZE);
        int32_t status = 0;
        int code = send_rec_cmd(commands[i], answer.get(), &status);
        if (code != 0) {
            char text[320] = "";
            pLibqel->tirnGetErrorMessage(code, text, sizeof(text));
            spadm_msg(SPADM_MSG_ERROR, "%s", text);
            spadm_msg(SPADM_MSG_ERROR, "\n");
            result = code;
        } else {
            spadm_msg_text(SPADM_MSG_OUTPUT, answer.get());
            result = status;
        }
    }
    return result;
}

int spadm_cmd_serveraction(int argc, char **argv) {
    if ((card_type & CARD_TIRN4) == 0 && card_type != CARD_BRAV_MC && verifyQelFwVer("2.0") != 0) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: This command requires firmware version >= 2.0\n", g_hdr);
        return 255;
    }
    if ((card_type & CARD_TIRN4) != 0) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "gracepowerdown") == 0) {
                spadm_msg(SPADM_MSG_ERROR, "ERROR: 'gracepowerdown' is not valid on the target QEL configuration.\n");
                return 255;
            }
        }
    }
    return spadm_sendcommand(argc, argv);
}

int spadm_cmd_localauthenable(int argc, char **argv) {
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    const char *revision = nullptr;
    int result = spadmFirmwareVersion(answer.get(), "ERROR: Could not determine target firmware version", &revision);
    if (result != 0) {
        return result;
    }
    char version[5] = {};
    std::strncpy(version, revision, 4);
    if (std::memcmp(version, "3.20", 5) >= 0) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: This command is not supported in QEL firmware 3.20 and later\n");
        return 255;
    }
    int32_t status = 0;
    int code;
    if (argc == 1) {
        char setting[10] = "";
        code = pLibqel->spcmpObjectIdGet(g_kvoType, 18, 13, 0, setting, sizeof(setting), &status);
        if (code != 0) {
            return spadm_tp_err_msg(code);
        }
        if (status != 0) {
            spadm_msg(SPADM_MSG_ERROR, "%s FIRMWARE: Failure reading localauthenable internal setting.\n", g_hdr);
            return 255;
        }
        bool on =
            std::strcmp(setting, "TRUE") == 0 || std::strcmp(setting, "1") == 0 || std::strcmp(setting, "true") == 0;
        spadm_msg(SPADM_MSG_OUTPUT, "localauthenable setting is %s\n", on ? "TRUE" : "FALSE");
        return 0;
    }
    const char *value = nullptr;
    if (argc == 2) {
        if (std::strcmp(argv[1], "TRUE") == 0 || std::strcmp(argv[1], "true") == 0) {
            value = "TRUE";
        } else if (std::strcmp(argv[1], "FALSE") == 0 || std::strcmp(argv[1], "false") == 0) {
            value = "FALSE";
        }
    }
    if (value == nullptr) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: Usage: toskel  localauthenable [<TRUE | FALSE>]\n", g_hdr);
        return 255;
    }
    status = 0;
    code = pLibqel->spcmpObjectIdSet(g_kvoType, 18, 13, 0, value, &status);
    if (code != 0) {
        return spadm_tp_err_msg(code);
    }
    if (status != 0) {
        spadm_msg(SPADM_MSG_ERROR, "%s FIRMWARE: Failure writing localauthenable setting.\n", g_hdr);
        return 255;
    }
    return 0;
}

int spadm_cmd_en_dis_rem(int, char **) {
    spadm_msg(SPADM_MSG_ERROR, "%s ERROR: allowEnDisRem is NOT supported on this OS.", g_hdr);
    return 255;
}
