// Arbitrary bytes as a controller's or FTP server's answers: the challenge
// reader, the reply-frame reader, the FTP reply reader, and the firmware
// list, number and value parsers. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "os_common_hook.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 60000) {
        return 0;
    }
    OSCommonSetSleepHook(NoSleep);
    const uint8_t pick = data[0] % 5;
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
