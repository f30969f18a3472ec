// Arbitrary bytes as the local service's answers to the framed requests:
// the TFTP packets of a file fetch and a file send (the transfer loops with
// their acknowledgements, read through tftpSpcmpSerialTransaction) and the
// reply of one command. A thread plays the service on a real Unix socket.
//
// Input: one mode byte (bits 0-1: 0 or 3 fetch, 1 send, 2 command; bits 2-4:
// the size of the file sent), then answers, each a control byte, a two-byte
// little-endian length (modulo 2100) and that many bytes. A control byte with
// bit 0 clear wraps the bytes in a frame of the expected type and message id
// (as the service sends them); with bit 0 set they go out as they are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "fuzz_peer.h"
#include "os_common_hook.h"
#include "qelaccess.h"
#include "spcmpserial.h"

namespace {

const size_t kSendSizes[8] = {0, 1, 300, 2047, 2048, 5000, 3 * 2048 + 1, 12 * 2048};

void NoSleep(uint32_t) {}

void PutU32(std::string &out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

// The service's messages for the input after the mode byte.
std::string Messages(const uint8_t *data, size_t size, unsigned type, uint8_t id) {
    std::string out;
    while (size >= 3) {
        const uint8_t control = data[0];
        size_t n = static_cast<size_t>(data[1] | (data[2] << 8)) % 2100;
        data += 3;
        size -= 3;
        if (n > size) {
            n = size;
        }
        std::string body(reinterpret_cast<const char *>(data), n);
        data += n;
        size -= n;
        if ((control & 1) == 0) {
            const size_t total = body.size() + 5;
            std::string frame;
            frame += static_cast<char>(type << 4);
            frame += static_cast<char>(total & 0xFFu);
            frame += static_cast<char>((total >> 8) & 0xFFu);
            frame += static_cast<char>(id);
            frame += body;
            unsigned sum = 0;
            for (unsigned char c : frame) {
                sum += c;
            }
            frame += static_cast<char>(sum & 0xFFu);
            body = frame;
        }
        PutU32(out, QELACCESS_SIGNATURE);
        PutU32(out, QELACCESS_KIND_DATA);
        PutU32(out, static_cast<uint32_t>(body.size()));
        out += body;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int listener = -1;
    static std::string folder;
    if (listener < 0) {
        // The files sent lie beside the socket.
        folder = ListenAsLocalService("fzqsXXXXXX", &listener);
        if (folder.empty()) {
            return 0;
        }
        for (size_t i = 0; i < 8; ++i) {
            FILE *f = std::fopen((folder + "/send" + std::to_string(i)).c_str(), "wb");
            if (f == nullptr) {
                std::abort();
            }
            for (size_t k = 0; k < kSendSizes[i]; ++k) {
                std::fputc(static_cast<int>(k * 7u & 0xFFu), f);
            }
            std::fclose(f);
        }
        OSCommonSetSleepHook(NoSleep);
    }
    if (size < 1 || size > 32768) {
        return 0;
    }
    const unsigned mode = data[0] & 3u;
    const std::string sent = folder + "/send" + std::to_string((data[0] >> 2) & 7u);
    const std::string fetched = folder + "/fetched";
    unsigned type = SPCMP_MSG_TFTP;
    uint8_t id = mode == 1 ? tftpSerialPutId : tftpSerialGetId;
    if (mode == 2) {
        type = 2; // the reply to a command (type 1)
        id = spcmpSerialMessageId;
    }
    const std::string answers = Messages(data + 1, size - 1, type, id);
    std::thread service(ServeOnce, listener, answers.data(), answers.size());
    if (mode == 1) {
        tirnSpcmpPutFile(3, sent.c_str(), "sslcert");
    } else if (mode == 2) {
        char reply[256];
        int32_t status = 0;
        spcmpSerialObjectName(3, "getsysinfo", reply, sizeof(reply), &status);
    } else {
        tirnSpcmpGetFile(3, fetched.c_str(), "sslcert");
    }
    service.join();
    std::remove(fetched.c_str());
    return 0;
}
