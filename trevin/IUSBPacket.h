// Layout of the USB-over-IP SCSI packet exchanged with the controller, and the byte helpers the readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Offsets inside an IUSB_SCSI_PACKET. Header fields and length fields are little-endian; the command block and
// the SCSI data follow the SCSI byte order (big-endian).
enum : size_t {
    IUSB_SIG_OFF = 0,
    IUSB_SIG_LEN = 8,
    IUSB_CHECKSUM_OFF = 11,
    IUSB_LENGTH_OFF = 12,
    IUSB_DIRECTION_OFF = 19,
    IUSB_HEADER_LEN = 32,
    IUSB_CDB_OFF = 41,
    IUSB_CDB_LEN = 12,
    IUSB_STATUS_OFF = 53,
    IUSB_SENSE_KEY_OFF = 54,
    IUSB_ASC_OFF = 55,
    IUSB_ASCQ_OFF = 56,
    IUSB_DATALEN_OFF = 57,
    IUSB_DATA_OFF = 61,
    IUSB_COPY_LEN = 62,       // bytes of the request copied into every response
    IUSB_DATA_AREA = 262144,  // 256 KiB of SCSI data at most
    IUSB_BUFFER_LEN = 262206, // 61 bytes before the data, the data area and one spare byte
    IUSB_MAX_AFTER_HEADER = IUSB_BUFFER_LEN - IUSB_HEADER_LEN, // 262,174
    IUSB_AUTH_PKT_LEN = 161,
    IUSB_AUTH_STATUS_OFF = 62,
    IUSB_AUTH_TOKEN_OFF = 63,
};

inline constexpr char IUSB_SIGNATURE[] = "IUSB    ";
inline constexpr uint8_t IUSB_DIR_TO_CONTROLLER = 0x80;
inline constexpr uint8_t IUSB_OP_AUTH = 0xF2;
inline constexpr uint8_t IUSB_OP_AUTH_REPLY = 0xF1;

// One packet buffer; accessed byte by byte through the offsets above.
struct IUSB_SCSI_PACKET {
    uint8_t raw[IUSB_BUFFER_LEN];
};

inline uint32_t iusb_get_le32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void iusb_put_le32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline uint32_t iusb_get_be32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t iusb_get_be16(const uint8_t *p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// Numbers in answers: byte order 0 writes them big-endian, any other value in host (little-endian) order.
inline void put_ordered32(uint8_t *p, uint32_t v, int byteOrder) {
    if (byteOrder == 0) {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    } else {
        iusb_put_le32(p, v);
    }
}
inline void put_ordered16(uint8_t *p, uint16_t v, int byteOrder) {
    if (byteOrder == 0) {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    } else {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    }
}
inline uint32_t get_ordered32(const uint8_t *p, int byteOrder) {
    return byteOrder == 0 ? iusb_get_be32(p) : iusb_get_le32(p);
}
inline uint16_t get_ordered16(const uint8_t *p, int byteOrder) {
    return byteOrder == 0 ? iusb_get_be16(p) : uint16_t(p[0] | (p[1] << 8));
}

// Number of data bytes the request actually carries after offset 61 (from its header length field).
inline uint32_t iusb_request_data_bytes(const uint8_t *req) {
    uint32_t len = iusb_get_le32(req + IUSB_LENGTH_OFF);
    if (len > IUSB_MAX_AFTER_HEADER)
        len = IUSB_MAX_AFTER_HEADER;
    return len > (IUSB_DATA_OFF - IUSB_HEADER_LEN) ? len - uint32_t(IUSB_DATA_OFF - IUSB_HEADER_LEN) : 0;
}
