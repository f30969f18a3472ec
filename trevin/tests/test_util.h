// Helpers of the trevin tests: temporary folders, test certificates, small images, packets and free loopback ports.
#pragma once

#include "IUSBPacket.h"
#include "qeltest/certs.h"
#include "qeltest/files.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tt {

// A private folder removed at the end; `dir / "name"` is a path inside.
struct TempDir {
    qeltest::TempDir dir{"trevin-test"};
    std::string path = dir.Path();
    std::string operator/(const std::string &name) const { return path + "/" + name; }
};

inline void WriteFile(const std::string &path, const std::vector<uint8_t> &data) {
    qeltest::WriteFile(path, std::string(data.begin(), data.end()));
}

inline std::vector<uint8_t> ReadFile(const std::string &path) {
    const std::string bytes = qeltest::ReadFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline std::string ReadText(const std::string &path) {
    return qeltest::ReadFile(path);
}

// The test CA and certificates of the shared test support, made in a private folder.
struct Certs {
    TempDir dir;
    qeltest::TestCerts files;
    std::string error;
    bool ok = qeltest::MakeTestCerts(dir.path, &files, &error);
};

inline std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto &b : v) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return v;
}

// An ISO 9660 image of the given number of 2048-byte blocks (volume descriptor in sector 16).
inline std::vector<uint8_t> MakeIso(uint32_t blocks, uint32_t seed = 1) {
    auto v = Pattern(size_t(blocks) * 2048, seed);
    const uint8_t vd[] = {1, 'C', 'D', '0', '0', '1', 1};
    memcpy(v.data() + 32768, vd, sizeof vd);
    return v;
}

// A 1.44 MB floppy image with a FAT boot sector (media descriptor 0xF0, 2880 sectors, 18 per track, 2 heads).
inline std::vector<uint8_t> MakeFloppy(uint32_t seed = 2) {
    auto v = Pattern(1474560, seed);
    v[11] = 0x00, v[12] = 0x02; // 512 bytes per sector
    v[19] = 0x40, v[20] = 0x0B; // 2880 sectors
    v[21] = 0xF0;
    v[24] = 18, v[25] = 0;
    v[26] = 2, v[27] = 0;
    v[38] = 0x29; // FAT12/16 extended boot signature
    v[66] = 0;
    return v;
}

// A request packet with the given command block and data.
inline std::unique_ptr<IUSB_SCSI_PACKET> Request(const std::vector<uint8_t> &cdb,
                                                 const std::vector<uint8_t> &data = {}) {
    auto p = std::make_unique<IUSB_SCSI_PACKET>();
    memset(p->raw, 0, sizeof p->raw);
    memcpy(p->raw, "IUSB    ", 8);
    memcpy(p->raw + 41, cdb.data(), cdb.size());
    if (!data.empty())
        memcpy(p->raw + 61, data.data(), data.size());
    iusb_put_le32(p->raw + 12, uint32_t(29 + data.size()));
    iusb_put_le32(p->raw + 57, uint32_t(data.size()));
    return p;
}

inline std::vector<uint8_t> Cdb10(uint8_t op, uint32_t lba, uint16_t count, uint8_t b1 = 0, uint8_t b6 = 0) {
    return {op,
            b1,
            uint8_t(lba >> 24),
            uint8_t(lba >> 16),
            uint8_t(lba >> 8),
            uint8_t(lba),
            b6,
            uint8_t(count >> 8),
            uint8_t(count),
            0,
            0,
            0};
}

struct Sense {
    int status, key, asc, ascq;
    bool operator==(const Sense &o) const {
        return status == o.status && key == o.key && asc == o.asc && ascq == o.ascq;
    }
};
inline Sense SenseOf(const IUSB_SCSI_PACKET &res) {
    return {res.raw[53], res.raw[54], res.raw[55], res.raw[56]};
}
inline void PrintTo(const Sense &s, std::ostream *os) {
    *os << s.status << " " << s.key << "/0x" << std::hex << s.asc << "/" << s.ascq << std::dec;
}

inline uint32_t Be32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace tt
