// Engine utilities of the legacy engine: the log file, the transport and
// firmware texts, the object-name request and pass-through, file transfer,
// transport set-up, the platform and firmware-version checks, the password
// prompt and small text helpers.
#include "spadm.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "os_common_svc.h"
#include "safewrite.h"
#include "spcmp_md5.h"

namespace {

const size_t kErrorTextSize = 256;
const size_t kTpErrorLineMax = 75;

void LogBanner(const char *what) {
    time_t now = time(nullptr);
    char when[64] = "";
    struct tm local = {};
    if (localtime_r(&now, &local) != nullptr) {
        strftime(when, sizeof(when), "%a %b %e %H:%M:%S %Y\n", &local);
    }
    char banner[256];
    int length = std::snprintf(banner, sizeof(banner),
                               "%s*******************************************************\n* toskel log file %s at  "
                               "%s*******************************************************\n",
                               std::strcmp(what, "opened") == 0 ? "\n\n" : "\n", what, when);
    if (length > 0) {
        spadm_write(g_fp, banner, std::min(static_cast<size_t>(length), sizeof(banner) - 1));
    }
}

} // namespace

FILE *spadm_open(const char *name, const char *mode) {
    if (name == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    int flags = 0;
    switch (mode[0]) {
    case 'r':
        flags = O_RDONLY;
        break;
    case 'w':
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    if (std::strchr(mode, '+') != nullptr) {
        flags = (flags & ~O_ACCMODE) | O_RDWR;
    }
    int fd = -1;
    if ((flags & O_CREAT) != 0) {
        // A file the engine may make (its log) is its own: private to the
        // caller, never written through a link, never another user's file or
        // FIFO in a shared folder, and judged before any open may wait.
        unsigned how = SAFEWRITE_NO_LINKS | ((flags & O_APPEND) != 0 ? SAFEWRITE_APPEND : 0u);
        fd = SafeWriteOpenInPlaceFd(name, how, flags & O_ACCMODE, 0600);
    } else {
        fd = open(name, flags | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        return nullptr;
    }
    FILE *fp = fdopen(fd, mode);
    if (fp == nullptr) {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return fp;
}

int spadm_close(FILE *fp) {
    return fp != nullptr ? std::fclose(fp) : EOF;
}

size_t spadm_write(FILE *fp, const void *data, size_t count) {
    return (fp != nullptr && data != nullptr) ? std::fwrite(data, 1, count, fp) : 0;
}

int spadm_start_log(void) {
    if (g_log == 0) {
        return 0;
    }
    FILE *fp = spadm_open(g_logfile, "a");
    if (fp == nullptr) {
        spadm_msg(SPADM_MSG_ERROR, "spadm: cannot open log file \"%s\"\n", g_logfile);
        return 255;
    }
    g_fp = fp;
    LogBanner("opened");
    return 0;
}

int spadm_stop_log(void) {
    if (g_fp != nullptr) {
        LogBanner("closed");
        spadm_close(g_fp);
        g_fp = nullptr;
    }
    return 0;
}

int check_msg_level(const char *text, int *level) {
    if (text == nullptr || *text == '\0') {
        return 255;
    }
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 16);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 7) {
        return 255;
    }
    *level = static_cast<int>(value);
    return 0;
}

int send_rec_cmd(const char *command, char *answer, int32_t *status) {
    if (pLibqel == nullptr) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    return pLibqel->spcmpObjectName(g_kvoType, command, answer, SPADM_ANSWER_SIZE, status);
}

int spadm_cmdcat(int argc, char **argv, char *text) {
    text[0] = '\0';
    int used = 0;
    bool over = false;
    for (int i = 0; i < argc; ++i) {
        if (over) {
            continue;
        }
        const int length = static_cast<int>(std::strlen(argv[i]));
        used += length + 1;
        if (used > SPADM_CMDCAT_BUDGET) {
            std::strcpy(text, "!?");
            over = true;
            continue;
        }
        std::strcat(text, argv[i]);
        std::strcat(text, " ");
    }
    return 0;
}

int spadm_cmd_exit_msg(int status, const char *answer) {
    if (status == 0) {
        spadm_msg_text(SPADM_MSG_OUTPUT, answer);
    } else {
        spadm_msg(SPADM_MSG_ERROR, "%s Firmware: ", g_hdr);
        spadm_msg_text(SPADM_MSG_ERROR, answer);
    }
    return status;
}

int spadm_tp_err_dflt(int code) {
    spadm_msg(SPADM_MSG_OUTPUT, "%s Transport: ERROR: (RC=%d)\n", g_hdr, code);
    return code;
}

int spadm_tp_err_msg(int code) {
    char text[kErrorTextSize] = "";
    if (pLibqel == nullptr || pLibqel->tirnGetErrorMessage(code, text, sizeof(text)) != 0 || text[0] == '\0') {
        return spadm_tp_err_dflt(code);
    }
    char line[kErrorTextSize + SPADM_HDR_SIZE + 16];
    int length = std::snprintf(line, sizeof(line), "%s ERROR - %s\n", g_hdr, text);
    if (length > static_cast<int>(kTpErrorLineMax)) {
        std::snprintf(line, sizeof(line), "%s ERROR \n%s\n", g_hdr, text);
    }
    spadm_msg(SPADM_MSG_ERROR, "%s", line);
    return code;
}

std::unique_ptr<char[]> spadmNewAnswer() {
    return std::unique_ptr<char[]>(new (std::nothrow) char[SPADM_ANSWER_SIZE]());
}

int spadmSendAndShow(const char *command) {
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    int32_t status = 0;
    int code = send_rec_cmd(command, answer.get(), &status);
    if (code != 0) {
        return spadm_tp_err_msg(code);
    }
    return spadm_cmd_exit_msg(status, answer.get());
}

int spadm_sendcommand(int argc, char **argv) {
    char command[SPADM_CMDCAT_BUDGET + 2];
    spadm_cmdcat(argc, argv, command);
    return spadmSendAndShow(command);
}

int spadm_getfile(const char *localName, const char *controllerName) {
    if (pLibqel == nullptr) {
        return 255;
    }
    int code = pLibqel->tirnGetFile(g_kvoType, localName, controllerName);
    return code == 0 ? 0 : spadm_tp_err_msg(code);
}

int spadm_putfile(const char *localName, const char *controllerName) {
    if (pLibqel == nullptr) {
        return 255;
    }
    int code = pLibqel->tirnPutFile(g_kvoType, localName, controllerName);
    return code == 0 ? 0 : spadm_tp_err_msg(code);
}

int spadm_tp_init(const TIRN_TRANSPORT_INFO *sessionInfo) {
    pLibqel = libqelGetInterface(static_cast<int32_t>(LIBQEL_USER_SIGNATURE));
    if (pLibqel == nullptr) {
        return LIBQEL_STATUS_UNKNOWN_FAILURE;
    }
    if (sessionInfo != nullptr && (sessionInfo->u32TransportType == TIRN_TRANSPORT_TYPE_SPCMP_TCP ||
                                   sessionInfo->u32TransportType == TIRN_TRANSPORT_TYPE_XML)) {
        int code = pLibqel->tirnSetTransportSessionInfo(sessionInfo);
        if (code != 0) {
            return code;
        }
    }
    return pLibqel->libqelInit();
}

int spadm_tp_close(void) {
    if (pLibqel != nullptr) {
        pLibqel->libqelUninit();
    }
    return 0;
}

int GetQelPFType(uint32_t *platformType) {
    char text[80] = "";
    int32_t status = 0;
    int code = pLibqel != nullptr ? pLibqel->spcmpObjectIdGet(g_kvoType, 1, 2, 0, text, sizeof(text), &status)
                                  : LIBQEL_STATUS_UNKNOWN_FAILURE;
    if (code != 0 || status != 0) {
        // the firmware status means nothing when the call itself failed
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: objectIdGet failure for pfTypeStr RC = %d\n", g_hdr,
                  code != 0 ? code : static_cast<int>(status));
        return 255;
    }
    *platformType = static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
    return 0;
}

int spadmFirmwareVersion(char *answer, const char *missingText, const char **version) {
    int32_t status = 0;
    int code = send_rec_cmd("w3debug propget FIRMWARE_REVISION", answer, &status);
    if (code != 0) {
        return spadm_tp_err_msg(code);
    }
    if (status != 0 && answer[0] == '\0') {
        return spadm_cmd_exit_msg(status, missingText);
    }
    const char *equals = std::strchr(answer, '=');
    if (equals == nullptr) {
        spadm_msg(SPADM_MSG_ERROR, "%s\n", missingText);
        return 255;
    }
    *version = equals + 1;
    return 0;
}

int verifyQelFwVer(const char *minimum) {
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    const char *version = nullptr;
    int result = spadmFirmwareVersion(answer.get(), "ERROR: Could not return target firmware version.", &version);
    if (result != 0) {
        return result;
    }
    if (std::strcmp(version, minimum) < 0) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: This command is only supported on QEL firmware version %s or later.\n",
                  minimum);
        return 255;
    }
    return 0;
}

int getPasswordFromUser(char *buffer) {
    struct termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        return -1;
    }
    struct termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
        return -1;
    }
    // the whole line, blanks included, at most 255 characters
    size_t used = 0;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
        if (used < SPADM_PASSWORD_SIZE - 1) {
            buffer[used++] = static_cast<char>(c);
        }
    }
    buffer[used] = '\0';
    std::fputs("\n", stdout);
    std::fflush(stdout);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return 0;
}

int spadm_checkprivileges(void) {
    return geteuid() == 0 ? 1 : 0;
}

int spadm_delay(int seconds) {
    if (seconds < 0) {
        return 16;
    }
    OSCommonSleep(static_cast<uint32_t>(seconds) * 1000u);
    return 0;
}

int spadm_getuid(char *buffer) {
    std::sprintf(buffer, "%s_%s", SPADM_PROGRAM, "LINUX");
    return 0;
}

int bin2hex(const unsigned char *bytes, int count, char *text) {
    static const char kDigits[] = "0123456789ABCDEF";
    int used = 0;
    for (int i = 0; i < count; ++i) {
        text[used++] = kDigits[bytes[i] >> 4];
        text[used++] = kDigits[bytes[i] & 0x0F];
    }
    text[used] = '\0';
    return 0;
}

int md5_encrypt(const char *text, unsigned char digest[16]) {
    spcmpMd5(text, std::strlen(text), digest);
    return 0;
}

const char *strsearch(const char *text, const char *pattern) {
    if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0') {
        return nullptr;
    }
    return std::strstr(text, pattern);
}
