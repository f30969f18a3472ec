// Arbitrary bytes as a controller's or FTP server's answers: the challenge
// reader, the reply-frame reader, the FTP reply reader, the firmware list,
// number and value parsers, and the controller log's answers with their
// trailer (next record, records returned). The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "os_common_hook.h"
#include "libqel.h"
#include "spadm.h"
#include "spadm_cfg.h"
#include "spadm_cmdtable.h"
#include "spcmptcp.h"
#include "sslsocket.h"
#include "tirn_os.h"

int spadm_util_find_num(char *text, long *number);

namespace {

// A socket whose peer already sent the bytes and closed.
class FedSocket : public CSocket {
public:
    FedSocket(const uint8_t *data, size_t size) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
            return;
        }
        size_t done = 0;
        while (done < size) {
            ssize_t n = write(pair[1], data + done, size - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        close(pair[1]);
        m_socket = pair[0];
    }
    int fd() const { return m_socket; }
};

void NoSleep(uint32_t) {}

// The controller log's answers: each a two-byte little-endian length (modulo
// the answer size) and that many bytes, served in turn to the log command.
const uint8_t *g_answers = nullptr;
size_t g_answersLeft = 0;

int32_t ServeAnswer(int32_t, const char *, char *reply, int32_t replyLength, int32_t *status) {
    *status = 0;
    if (g_answersLeft < 2 || replyLength <= 0) {
        return LIBQEL_STATUS_READ_FAILED;
    }
    size_t n = static_cast<size_t>(g_answers[0] | (g_answers[1] << 8)) % static_cast<size_t>(replyLength);
    g_answers += 2;
    g_answersLeft -= 2;
    if (n > g_answersLeft) {
        n = g_answersLeft;
    }
    std::memcpy(reply, g_answers, n);
    reply[n] = '\0';
    g_answers += n;
    g_answersLeft -= n;
    return 0;
}

// The platform type object: the first answer byte picks 4 or 2.
bool g_platform4 = false;
int32_t ServePlatform(int32_t, int32_t, int32_t, int32_t, char *value, int32_t, int32_t *status) {
    *status = 0;
    std::strcpy(value, g_platform4 ? "4" : "2");
    return 0;
}

// The end of the answers shows as a transport error without a text.
int32_t NoErrorText(int32_t, char *, uint32_t) {
    return 1;
}

void LogAnswers(const uint8_t *data, size_t size) {
    if (size < 1) {
        return;
    }
    static libqelInterface fake;
    fake.version = 4;
    fake.size = sizeof(fake);
    fake.spcmpObjectName = ServeAnswer;
    fake.spcmpObjectIdGet = ServePlatform;
    fake.tirnGetErrorMessage = NoErrorText;
    const libqelInterface *saved = pLibqel;
    const int savedVerbo = g_verbo;
    pLibqel = &fake;
    g_verbo = 0;
    g_platform4 = (data[0] & 1) != 0;
    g_answers = data + 1;
    g_answersLeft = size - 1;
    char words[4][10] = {"getqellog", "-v", "-c", "30"};
    char *argv[] = {words[0], words[1], words[2], words[3], nullptr};
    spadm_cmd_getqellog((data[0] & 2) != 0 ? 4 : 2, argv);
    pLibqel = saved;
    g_verbo = savedVerbo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 60000) {
        return 0;
    }
    OSCommonSetSleepHook(NoSleep);
    const uint8_t pick = data[0] % 6;
    ++data;
    --size;
    switch (pick) {
    case 0: {
        FedSocket sock(data, size);
        spcmpTcpAuthenticate(&sock, "root", "password");
        break;
    }
    case 1: {
        FedSocket sock(data, size);
        unsigned char buffer[4105];
        spcmpTcpReadReply(&sock, buffer, sizeof(buffer), 50);
        break;
    }
    case 2: {
        FedSocket sock(data, size);
        sockGetReply(sock.fd());
        break;
    }
    case 5:
        LogAnswers(data, size);
        break;
    default: {
        std::string text(reinterpret_cast<const char *>(data), size);
        text = text.substr(0, text.find('\0'));
        char name[SPADM_FW_NAME_SIZE], description[SPADM_FW_DESC_SIZE];
        for (const char *p = text.c_str(); *p != '\0';) {
            const char *next = cmdtableParseCommandAndDesc(p, name, description);
            if (next == nullptr || next == p) {
                break;
            }
            p = next;
        }
        long number = 0;
        std::string copy = text;
        spadm_util_find_num(copy.data(), &number);
        char message[CFG_MSG_SIZE];
        for (uint32_t type = 0; type <= 0xF0; type += 0x10) {
            verifyDataSize(type, text.c_str(), message);
        }
        char address[16] = {};
        std::memcpy(address, text.data(), text.size() < 15 ? text.size() : 15);
        ftpServerAddress(address, sizeof(address));
        break;
    }
    }
    return 0;
}
