// File transfer over the XML transport: TFTP packets in octet mode (16-bit
// fields little-endian, 2048-byte blocks, a trailing checksum), each one the
// body of a POST to "/cgi/tftp_process", the controller's packet the answer.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "os_common_svc.h"
#include "osservices.h"
#include "tirn_fetch.h"
#include "xmltcp.h"

#define XML_TAG "LibqelXmlTcpXport"
#define XML_ERROR(fmt, ...) OSC_TRACE_ERROR(OSC_COMPONENT_XMLTCP, XML_TAG, fmt __VA_OPT__(, ) __VA_ARGS__)

namespace qellegacy {

namespace {

constexpr int32_t kInvalid = 514;
constexpr int32_t kWriteTransfer = 532;
constexpr int32_t kReadTransfer = 533;
constexpr int32_t kLocalWrite = 534;
constexpr int32_t kLocalRead = 535;
constexpr int32_t kOpenFailed = 538;
constexpr int32_t kNoMemoryRead = 553;
constexpr int32_t kNoMemoryWrite = 554;

constexpr int32_t kPacketSize = XMLTCP_TFTP_BLOCK + 5; // requests, data, responses of a read
constexpr int32_t kWriteResponseSize = XMLTCP_TFTP_BLOCK + 4;
constexpr int kMaxRepeats = 3;
constexpr uint16_t kOpRead = 1, kOpWrite = 2, kOpData = 3, kOpAck = 4, kOpError = 5;

void PutU16(unsigned char *at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value & 0xFFu);
    at[1] = static_cast<unsigned char>(value >> 8);
}

unsigned char Checksum(const unsigned char *bytes, int32_t length) {
    return static_cast<unsigned char>(OSCommonGetChecksum(bytes, length));
}

uint16_t GetU16(const unsigned char *at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

int32_t Exchange(const unsigned char *packet, int32_t length, unsigned char *response, int32_t capacity,
                 int32_t *responseLength) {
    *responseLength = capacity;
    return xmlTcpSendMessage(3, "POST", "/cgi/tftp_process", szLocalSid, packet, length, response, responseLength);
}

// The text of an error packet, NUL-terminated within its length.
std::string ErrorText(const unsigned char *response, int32_t length) {
    if (length <= 4) {
        return std::string();
    }
    const char *text = reinterpret_cast<const char *>(response + 4);
    return std::string(text, strnlen(text, static_cast<size_t>(length - 4)));
}

int32_t Fetch(FILE *out, const char *remoteName, unsigned char *packet, unsigned char *response) {
    int32_t length = xmlTftpRequest(packet, kPacketSize, kOpRead, remoteName);
    if (length <= 0) {
        return kInvalid;
    }
    int32_t got = 0;
    int32_t rc = Exchange(packet, length, response, kPacketSize, &got);
    if (rc != 0) {
        return rc;
    }
    uint16_t opcode = 0, number = 0;
    bool checksumOk = false;
    if (!xmlTftpParse(response, got, &opcode, &number, &checksumOk) || !checksumOk || got < 5 || opcode != kOpData ||
        number != 1) {
        XML_ERROR("TFTP read file request error: opcode = %d, number = %d, %s", opcode, number,
                  ErrorText(response, got).c_str());
        return kReadTransfer;
    }
    size_t size = static_cast<size_t>(got - 5);
    if (size > 0 && std::fwrite(response + 4, 1, size, out) != size) {
        XML_ERROR("Write local file failure");
        return kLocalWrite;
    }
    uint16_t current = 1;
    int repeats = 0;
    size_t lastSize = size;
    for (;;) {
        length = xmlTftpAck(packet, current);
        rc = Exchange(packet, length, response, kPacketSize, &got);
        if (rc != 0) {
            return rc;
        }
        if (!xmlTftpParse(response, got, &opcode, &number, &checksumOk) || !checksumOk) {
            XML_ERROR("TFTP read block error, opcode = %d, number = %d, data = %s", opcode, number, "bad checksum");
            return kReadTransfer;
        }
        if (lastSize < XMLTCP_TFTP_BLOCK) {
            // The file is complete: this was the final acknowledgement.
            if (opcode == kOpData && number == current) {
                if (++repeats > kMaxRepeats) {
                    return kReadTransfer;
                }
                continue;
            }
            if (opcode == kOpData) {
                XML_ERROR("Received unexpected data block [%d], expected [%d]", number, current);
                return kReadTransfer;
            }
            if (opcode == 0 && number == 5) {
                return 0;
            }
        }
        if (opcode == kOpError) {
            std::string text = ErrorText(response, got);
            if (number == 0 && text.find("ACK End of transfer") != std::string::npos) {
                return 0;
            }
            XML_ERROR("TFTP read block error, opcode = %d, number = %d, data = %s", opcode, number, text.c_str());
            return kReadTransfer;
        }
        if (opcode != kOpData) {
            XML_ERROR("TFTP read block error, opcode = %d, number = %d, data = %s", opcode, number, "");
            return kReadTransfer;
        }
        if (number == current) {
            if (++repeats > kMaxRepeats) {
                XML_ERROR("TFTP read block error");
                return kReadTransfer;
            }
            continue;
        }
        if (current == 0xFFFFu || number != current + 1) {
            // Block numbers never wrap.
            XML_ERROR("TFTP read block error");
            return kReadTransfer;
        }
        size = got >= 5 ? static_cast<size_t>(got - 5) : 0;
        if (size == 0) {
            return 0;
        }
        if (std::fwrite(response + 4, 1, size, out) != size) {
            XML_ERROR("Write local file failure");
            return kLocalWrite;
        }
        current = number;
        repeats = 0;
        lastSize = size;
    }
}

int32_t Send(FILE *in, const char *remoteName, unsigned char *packet, unsigned char *response) {
    int32_t length = xmlTftpRequest(packet, kPacketSize, kOpWrite, remoteName);
    if (length <= 0) {
        return kInvalid;
    }
    int32_t got = 0;
    int32_t rc = Exchange(packet, length, response, kWriteResponseSize, &got);
    if (rc != 0) {
        return rc;
    }
    uint16_t opcode = 0, number = 0;
    bool checksumOk = false;
    if (!xmlTftpParse(response, got, &opcode, &number, &checksumOk) || opcode != kOpAck || number != 0) {
        XML_ERROR("TFTP write file request error");
        return kWriteTransfer;
    }
    unsigned char data[XMLTCP_TFTP_BLOCK];
    for (uint32_t block = 1;; ++block) {
        if (block > 0xFFFFu) {
            // Block numbers never wrap.
            XML_ERROR("TFTP write block error, opcode = %d, rspNumber = %d", opcode, number);
            return kWriteTransfer;
        }
        size_t size = std::fread(data, 1, sizeof(data), in);
        if (std::ferror(in)) {
            XML_ERROR("Read local file failure");
            return kLocalRead;
        }
        length = xmlTftpData(packet, static_cast<uint16_t>(block), data, static_cast<int32_t>(size));
        for (int tries = 1;; ++tries) {
            rc = Exchange(packet, length, response, kWriteResponseSize, &got);
            if (rc != 0) {
                return rc;
            }
            if (!xmlTftpParse(response, got, &opcode, &number, &checksumOk) || opcode != kOpAck) {
                XML_ERROR("TFTP write block error, opcode = %d, rspNumber = %d", opcode, number);
                return kWriteTransfer;
            }
            if (number != static_cast<uint16_t>(block - 1)) {
                break;
            }
            // The block was not taken: the same packet again.
            if (tries >= XMLTCP_TFTP_SEND_TRIES) {
                XML_ERROR("TFTP write block error, opcode = %d, rspNumber = %d", opcode, number);
                return kWriteTransfer;
            }
        }
        if (size < XMLTCP_TFTP_BLOCK) {
            return 0;
        }
    }
}

} // namespace

int32_t xmlTftpRequest(unsigned char *packet, int32_t capacity, uint16_t opcode, const char *name) {
    const size_t n = std::strlen(name);
    if (n + 10 > static_cast<size_t>(capacity)) {
        return 0;
    }
    PutU16(packet, opcode);
    std::memcpy(packet + 2, name, n);
    packet[2 + n] = 0;
    std::memcpy(packet + 3 + n, "octet", 5);
    packet[8 + n] = 0;
    packet[9 + n] = Checksum(packet, static_cast<int32_t>(n + 9));
    return static_cast<int32_t>(n + 10);
}

int32_t xmlTftpData(unsigned char *packet, uint16_t block, const unsigned char *data, int32_t length) {
    PutU16(packet, kOpData);
    PutU16(packet + 2, block);
    if (length > 0) {
        std::memcpy(packet + 4, data, static_cast<size_t>(length));
    }
    packet[4 + length] = Checksum(packet, 4 + length);
    return length + 5;
}

int32_t xmlTftpAck(unsigned char *packet, uint16_t block) {
    PutU16(packet, kOpAck);
    PutU16(packet + 2, block);
    packet[4] = Checksum(packet, 4);
    return 5;
}

bool xmlTftpParse(const unsigned char *packet, int32_t length, uint16_t *opcode, uint16_t *number, bool *checksumOk) {
    *opcode = 0;
    *number = 0;
    *checksumOk = false;
    if (packet == nullptr || length < 4) {
        return false;
    }
    *opcode = GetU16(packet);
    *number = GetU16(packet + 2);
    *checksumOk = length >= 5 && Checksum(packet, length - 1) == packet[length - 1];
    return true;
}

int32_t xmlTcpGetFile(int32_t, const char *localPath, const char *remoteName) {
    if (localPath == nullptr || remoteName == nullptr || *localPath == '\0' || *remoteName == '\0') {
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    std::unique_ptr<unsigned char[]> packet(new (std::nothrow) unsigned char[kPacketSize]);
    std::unique_ptr<unsigned char[]> response(new (std::nothrow) unsigned char[kPacketSize]);
    if (!packet || !response) {
        XML_ERROR("Failed to allocate memory");
        return kNoMemoryRead;
    }
    int32_t rc = tirnFetchToLocalFile(localPath,
                                      [&](FILE *out) { return Fetch(out, remoteName, packet.get(), response.get()); });
    if (rc == TIRN_FETCH_OPEN_FAILED) {
        XML_ERROR("kvoGetFile: open() returned errno = %d", errno);
    }
    return rc;
}

int32_t xmlTcpPutFile(int32_t, const char *localPath, const char *remoteName) {
    if (localPath == nullptr || remoteName == nullptr || *localPath == '\0' || *remoteName == '\0') {
        XML_ERROR("Invalid parameters");
        return kInvalid;
    }
    std::unique_ptr<unsigned char[]> packet(new (std::nothrow) unsigned char[kPacketSize]);
    std::unique_ptr<unsigned char[]> response(new (std::nothrow) unsigned char[kPacketSize]);
    if (!packet || !response) {
        XML_ERROR("Failed to allocate memory!");
        return kNoMemoryWrite;
    }
    FILE *in = OSOpenRegularStream(localPath);
    if (in == nullptr) {
        XML_ERROR("tirnPutFile: open() returned error, errno = %d", errno);
        return kOpenFailed;
    }
    int32_t rc = Send(in, remoteName, packet.get(), response.get());
    std::fclose(in);
    return rc;
}

} // namespace qellegacy
