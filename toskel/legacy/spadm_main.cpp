// Command front end of the legacy engine: options, credentials, the session
// record, the transport, generation detection and dispatch.
#include "spadm.h"
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "spcmp_md5.h"
#include "libqel_transport.h"
#include "spcmptcp.h"

uint32_t card_type = 0;
int g_bRemote = 0;
uint32_t g_spadmTransportType = 0;
int32_t g_kvoType = 3;

namespace {

bool g_transportLoaded = false;

const char kNoController[] = "ERROR: Unable to communicate with QEL controller. Please make sure that a QEL\n"
                             "controller is present in the server and appropriate software is installed.\n";
const size_t kDetectBuffer = 40;
const size_t kLogNameMax = SPADM_LOGFILE_SIZE - 1;

struct Credentials {
    bool user = false, password = false, interactive = false;
};

// Reads "-r" host[:port] into the record; 0 or 255 after the message.
int ReadRemote(const char *value, TIRN_TRANSPORT_INFO *info) {
    if (std::strlen(value) >= sizeof(info->host)) {
        spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -r argument too long\n", SPADM_PROGRAM);
        return 255;
    }
    std::strcpy(info->host, value);
    if (char *colon = std::strchr(info->host, ':')) {
        *colon = '\0';
        const char *port = colon + 1;
        long number = std::strtol(port, nullptr, 10);
        if (*port == '\0' || number < 0 || number > 65535) {
            spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -r port number invalid\n", SPADM_PROGRAM);
            return 255;
        }
        info->i32Port = static_cast<int32_t>(number);
    }
    return 0;
}

// Asks for the user and the password; 0 or 255 after the message.
int AskCredentials(TIRN_TRANSPORT_INFO *info) {
    std::fputs("username: ", stdout);
    std::fflush(stdout);
    char line[SPADM_PASSWORD_SIZE + 1] = "";
    size_t used = 0;
    bool tooLong = false;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
        if (used < SPADM_PASSWORD_SIZE - 1) {
            line[used++] = static_cast<char>(c);
        } else {
            tooLong = true;
        }
    }
    if (tooLong) {
        spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -u argument too long\n", SPADM_PROGRAM);
        return 255;
    }
    line[used] = '\0';
    std::strcpy(info->user, line);
    std::fputs("password: ", stdout);
    std::fflush(stdout);
    if (getPasswordFromUser(info->password) != 0) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: Getting password. \n");
        return 255;
    }
    return 0;
}

// Reads the generation objects into card_type; 0 or 255 after the message.
int DetectGeneration() {
    card_type = 0;
    char text[kDetectBuffer] = "";
    int32_t status = 0;
    int code = pLibqel->spcmpObjectIdGet(g_kvoType, 1, 2, 0, text, sizeof(text), &status);
    if (code != 0) {
        spadm_msg(SPADM_MSG_ERROR, "%s",
                  code == LIBQEL_STATUS_QEL_RESETTING ? "The QEL is currently being reset.  Please retry "
                                                        "again later.\n"
                                                      : kNoController);
        return 255;
    }
    if (status != 0) {
        return 0;
    }
    unsigned long kind = std::strtoul(text, nullptr, 16);
    if (kind == 5) {
        card_type = CARD_TIRN4;
        return 0;
    }
    if (kind == 3) {
        card_type = CARD_TIRN3;
        return 0;
    }
    if (kind == 4) {
        card_type = CARD_BRAV_MC;
        char model[kDetectBuffer] = "";
        status = 0;
        code = pLibqel->spcmpObjectIdGet(g_kvoType, 1, 6, 0, model, sizeof(model), &status);
        if (code != 0 || status != 0) {
            return 0;
        }
        const char *equals = std::strchr(model, '=');
        const char *name = equals != nullptr ? equals + 1 : model;
        struct Model {
            const char *text;
            uint32_t bit;
        };
        const Model kModels[] = {
            {"TIRN III/XT", CARD_TIRN3_XT}, {"BRAV/O", CARD_BRAV_O}, {"BRAV/MC", CARD_BRAV_MC}, {"BRAV", CARD_BRAV}};
        card_type = 0;
        for (const Model &m : kModels) {
            if (std::strstr(name, m.text) != nullptr) {
                card_type = m.bit;
                return 0;
            }
        }
    }
    char platform[kDetectBuffer] = "";
    status = 0;
    code = pLibqel->spcmpObjectIdGet(g_kvoType, 17, 7, 0, platform, sizeof(platform), &status);
    if (code != 0 || status != 0) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: Unable to get TIRN platform type\n", g_hdr);
        return 255;
    }
    long number = std::strtol(platform, nullptr, 0);
    const uint32_t kPlatforms[] = {0, CARD_TIRN3, CARD_BRAV_O, CARD_BRAV, CARD_BRAV_MC, CARD_TIRN4};
    if (number < 1 || number > 5) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: Unknown QEL platform: %d\n", static_cast<int>(number));
        return 255;
    }
    card_type = kPlatforms[number];
    return 0;
}

// Steps 3 to 12 of a run; the caller closes the log file and the transport.
int Run(int argc, char **argv, TIRN_TRANSPORT_INFO *info) {
    Credentials given;
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "v:Sl:L:t:iu:p:r:db")) != -1) {
        switch (c) {
        case 'v':
            if (check_msg_level(w3::optarg, &g_verbo) != 0) {
                spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -v opt argument.\n", SPADM_PROGRAM);
                return 255;
            }
            break;
        case 'l':
            if (check_msg_level(w3::optarg, &g_log) != 0) {
                spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: Invalid argument.Valid logging levels are from 1 to 7 \n",
                          SPADM_PROGRAM);
                return 255;
            }
            break;
        case 'L':
            if (w3::optind >= argc) {
                spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: missing filename\n", SPADM_PROGRAM);
                return 255;
            }
            if (std::strlen(w3::optarg) > kLogNameMax) {
                spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -L argument too long\n", SPADM_PROGRAM);
                return 255;
            }
            std::strcpy(g_logfile, w3::optarg);
            break;
        case 't': {
            char *end = nullptr;
            std::strtoul(w3::optarg, &end, 16);
            if (end == w3::optarg || *end != '\0') {
                spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -t opt argument.\n", SPADM_PROGRAM);
                return 255;
            }
            break;
        }
        case 'i':
            given.interactive = true;
            break;
        case 'u':
            if (std::strlen(w3::optarg) >= sizeof(info->user)) {
                spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -u argument too long\n", SPADM_PROGRAM);
                return 255;
            }
            std::strcpy(info->user, w3::optarg);
            given.user = true;
            break;
        case 'p':
            if (std::strlen(w3::optarg) >= sizeof(info->password)) {
                spadm_msg(SPADM_MSG_ERROR, "%s:ERROR: -p argument too long\n", SPADM_PROGRAM);
                return 255;
            }
            std::strcpy(info->password, w3::optarg);
            given.password = true;
            break;
        case 'r':
            if (ReadRemote(w3::optarg, info) != 0) {
                return 255;
            }
            g_bRemote = 1;
            break;
        case 'S':
            info->u32CertificateFlag = 1;
            break;
        case 'd':
            break;
        default: // 'b' and every error of the parser
            return 255;
        }
    }
    const int nargs = argc - w3::optind;
    char **words = argv + w3::optind;

    if (g_bRemote) {
        if (!given.interactive && !(given.user && given.password)) {
            spadm_msg(SPADM_MSG_ERROR, "ERROR: -r option requires -u and either -p or -i to be specified\n");
            return 255;
        }
        info->u32TransportType = TIRN_TRANSPORT_TYPE_SPCMP_TCP;
        if (given.user && given.password && !given.interactive) {
            info->u32SessionType = 3;
        } else if (given.interactive && !given.user && !given.password) {
            info->u32SessionType = 3;
            if (AskCredentials(info) != 0) {
                return 255;
            }
        } else if (given.user && given.interactive && !given.password) {
            spadm_msg(SPADM_MSG_ERROR, "ERROR: -u requires either -p or -i to be specified\n");
            return 255;
        } else {
            spadm_msg(SPADM_MSG_ERROR, "ERROR: only one of the two is allowed, -p | -i\n");
            return 255;
        }
    } else {
        if (!spadm_checkprivileges()) {
            spadm_msg(SPADM_MSG_ERROR, "ERROR: Insufficient privilege level - You do not have\nthe required "
                                       "privileges to run this application locally\n");
            return 255;
        }
        if (given.user || given.password || given.interactive) {
            spadm_msg(SPADM_MSG_ERROR, "ERROR: -u, -p, -i opts without -r opts\n");
            return 255;
        }
        // The record keeps transport type 1: the library starts its own
        // default transport, the host's local service.
    }

    int code = setTransport(info);
    if (code != 0) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: loading transport libary (RC=%d)\n", code);
        return code;
    }
    g_spadmTransportType = 0;
    if (g_bRemote) {
        code = pLibqel->spcmpTcpGetSupportedTransport(info->host, &g_spadmTransportType);
    }
    if (code != 0) {
        char text[256] = "";
        pLibqel->tirnGetErrorMessage(code, text, sizeof(text));
        spadm_msg(SPADM_MSG_ERROR, "%s", text);
        spadm_msg(SPADM_MSG_ERROR, "\n");
        return 255;
    }
    if (g_spadmTransportType == TIRN_TRANSPORT_TYPE_XML) {
        // The TCP transport is closed and the XML one loaded: it connects and
        // logs in. Any user name is the controller's to judge.
        info->u32TransportType = TIRN_TRANSPORT_TYPE_XML;
        code = setTransport(info);
        if (code != 0) {
            char text[256] = "";
            pLibqel->tirnGetErrorMessage(code, text, sizeof(text));
            spadm_msg(SPADM_MSG_ERROR, "%s", text[0] != '\0' ? text : "ERROR: Failed to initialize transport");
            spadm_msg(SPADM_MSG_ERROR, "\n");
            return 255;
        }
    } else if (g_bRemote && std::strcmp(info->user, "root") != 0 && std::strcmp(info->user, "toskeluser") != 0) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: User authentication failed\n");
        return 255;
    }
    if (nargs <= 0) {
        spadm_cmd_help(0, nullptr);
        return 0;
    }
    if (DetectGeneration() != 0) {
        return 255;
    }
    if (spadm_start_log() != 0) {
        return 255;
    }
    for (int i = 0; i < SPADM_CMDTABLE_ROWS && spadm_cmdtable[i].name != nullptr; ++i) {
        const spadmCmdRow &row = spadm_cmdtable[i];
        if (strcasecmp(row.name, words[0]) != 0) {
            continue;
        }
        if (!spadmOffered(row.mask)) {
            spadm_msg(SPADM_MSG_ERROR, "ERROR: command is not supported on the target QEL\n");
            return 255;
        }
        // the word keeps its length: only the letters' case changes
        std::memcpy(words[0], row.name, std::strlen(row.name));
        std::snprintf(g_hdr_str, sizeof(g_hdr_str), "%s %s:", SPADM_PROGRAM, row.name);
        if (row.options[0].option == nullptr && nargs >= 2) {
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: The specified subcommand does not accept options\n", g_hdr);
            return 255;
        }
        return row.handler(nargs, words);
    }
    if (spadmCheckFirmwarePublicCommand(words[0])) {
        return spadm_sendcommand(nargs, words);
    }
    spadm_msg(SPADM_MSG_ERROR, "ERROR: the command that was entered is not valid\n");
    return 255;
}

} // namespace

int setTransport(const TIRN_TRANSPORT_INFO *sessionInfo) {
    if (g_transportLoaded) {
        spadm_tp_close();
        g_transportLoaded = false;
    }
    int code = spadm_tp_init(sessionInfo);
    if (code != 0) {
        return code;
    }
    g_transportLoaded = true;
    return 0;
}

int spadmCheckFirmwarePublicCommand(const char *command) {
    if (command == nullptr || *command == '\0') {
        return 0;
    }
    std::unique_ptr<char[]> answer(new (std::nothrow) char[SPADM_ANSWER_SIZE]());
    if (!answer) {
        return 0;
    }
    int32_t status = 0;
    if (send_rec_cmd("w3debug gethelp", answer.get(), &status) != 0 || status != 0) {
        return 0;
    }
    const size_t wordLength = std::strlen(command);
    const char *text = answer.get();
    const size_t textLength = strnlen(text, SPADM_ANSWER_SIZE);
    for (const char *at = std::strstr(text, command); at != nullptr; at = std::strstr(at + 1, command)) {
        const size_t end = static_cast<size_t>(at - text) + wordLength + 1;
        if (end < textLength && text[end] == '\n') {
            return 1;
        }
    }
    return 0;
}

int spadm_main(int argc, char **argv) {
    g_bRemote = 0;
    g_verbo = SPADM_DEFAULT_VERBO;
    g_log = SPADM_DEFAULT_LOG;
    g_fp = nullptr;
    std::strcpy(g_logfile, SPADM_DEFAULT_LOGFILE);
    card_type = 0;
    g_hdr_str[0] = '\0';
    TIRN_TRANSPORT_INFO info = {};
    info.u32SessionKind = 3;
    info.u32TransportType = TIRN_TRANSPORT_TYPE_NONE;
    info.u32SessionType = 1;
    std::strcpy(info.user, "toskeluser");
    info.i32Port = -1;

    int result;
    if (pLibqel == nullptr) {
        pLibqel = libqelGetInterface(static_cast<int32_t>(LIBQEL_USER_SIGNATURE));
    }
    if (pLibqel == nullptr) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: Failed to initialize LIBQEL library interface\n");
        result = 255;
    } else {
        result = Run(argc, argv, &info);
    }
    spadm_stop_log();
    if (g_transportLoaded) {
        spadm_tp_close();
        g_transportLoaded = false;
    }
    spcmpWipe(info.password, sizeof(info.password));
    if (result < 0) {
        if ((g_verbo & SPADM_MSG_NOTE) != 0) {
            std::fprintf(stdout, "%s:NOTE: converting negative return of 0x%x to 1.\n", SPADM_PROGRAM,
                         static_cast<unsigned>(result));
        }
        result = 1;
    }
    return result;
}
