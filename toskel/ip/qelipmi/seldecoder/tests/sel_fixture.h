// Builders of SEL records and SDRs shared by the decoder's tests and its
// benchmark.  Every SDR is a 64-byte buffer; bytes behind the record are set
// to a filler so that a read past the record's end shows in the result.
#ifndef SEL_FIXTURE_H
#define SEL_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace selfix {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kFiller = 'X';

inline Bytes Blank() {
    return Bytes(64, kFiller);
}

// Fills the record's own part (header and body) with zero, sets its length.
inline void Frame(Bytes &b, uint8_t type, unsigned total) {
    std::memset(b.data(), 0, total);
    b[2] = 0x51;
    b[3] = type;
    b[4] = static_cast<uint8_t>(total - 5);
}

inline void PutName(Bytes &b, unsigned lengthAt, const std::string &name) {
    if (lengthAt + 1 + name.size() > b.size() || name.size() > 31) {
        throw std::length_error("name does not fit the record: " + name);
    }
    b[lengthAt] = static_cast<uint8_t>(0xC0 | (name.size() & 0x1F));
    std::memcpy(b.data() + lengthAt + 1, name.data(), name.size());
}

// Full sensor record (type 1); the name (at most 16 characters) ends it.
inline Bytes Full(uint8_t owner, uint8_t number, uint8_t sensorType, uint8_t readingType, uint8_t entity,
                  uint8_t instance, uint8_t thresholdMask, const std::string &name) {
    Bytes b = Blank();
    Frame(b, 1, 48 + static_cast<unsigned>(name.size()));
    b[5] = owner;
    b[7] = number;
    b[8] = entity;
    b[9] = instance;
    b[12] = sensorType;
    b[13] = readingType;
    b[18] = thresholdMask;
    PutName(b, 47, name);
    return b;
}

// Compact sensor record (type 2) covering share sensor numbers from number.
inline Bytes Compact(uint8_t owner, uint8_t number, uint8_t share, uint8_t sensorType, uint8_t readingType,
                     uint8_t entity, uint8_t instance, const std::string &name) {
    Bytes b = Blank();
    Frame(b, 2, 32 + static_cast<unsigned>(name.size()));
    b[5] = owner;
    b[7] = number;
    b[8] = entity;
    b[9] = instance;
    b[12] = sensorType;
    b[13] = readingType;
    b[23] = share;
    PutName(b, 31, name);
    return b;
}

// FRU device locator (type 0x11).
inline Bytes Fru(uint8_t entity, uint8_t instance, const std::string &name) {
    Bytes b = Blank();
    Frame(b, 0x11, 16 + static_cast<unsigned>(name.size()));
    b[12] = entity;
    b[13] = instance;
    PutName(b, 15, name);
    return b;
}

// SEL system event record.  dirType: bit 7 deassertion, bits 6:0 reading type.
inline Bytes Sel(uint8_t recordType, uint32_t time, uint8_t generator, uint8_t sensorType, uint8_t number,
                 uint8_t dirType, uint8_t ed1, uint8_t ed2 = 0xFF, uint8_t ed3 = 0xFF) {
    return Bytes{0x01,
                 0x00,
                 recordType,
                 static_cast<uint8_t>(time),
                 static_cast<uint8_t>(time >> 8),
                 static_cast<uint8_t>(time >> 16),
                 static_cast<uint8_t>(time >> 24),
                 generator,
                 0x00,
                 0x04,
                 sensorType,
                 number,
                 dirType,
                 ed1,
                 ed2,
                 ed3};
}

} // namespace selfix

#endif
