// The controller's power requests, answered from the state:
//   power.psu.N          power-supply information of unit N (1-8), 25 bytes;
//                        a unit without a key is absent (completion code 0xCB)
//   power.consumption.N  actual consumption of instance N (0-8), 8 bytes
//   power.stats.N        statistics of instance N (1-8), 26 bytes
//   power.headroom       headroom, 5 bytes
//   power.averages       system-information parameter 0xEB, 12 bytes
//   power.maxima         parameter 0xEC, 24 bytes
//   power.minima         parameter 0xED, 24 bytes
// The statistics clear (0x9D) takes an instance that has statistics and
// zeroes, by selector, 1 the cumulative consumption and its time (bytes
// 0-7), 2 the peak amperage and peak power with their times (bytes 12-23),
// 3 the averages, minima and maxima.
#include "qel_emulator.h"

#include <string>

namespace qelemu {

namespace {

constexpr uint8_t CC_OK = 0x00;
constexpr uint8_t CC_LENGTH = 0xC7;
constexpr uint8_t CC_NOT_PRESENT = 0xCB;
constexpr uint8_t CC_INVALID = 0xCC;
constexpr uint8_t kEntityPowerSupply = 0x0A;

void Put16(Bytes &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(Bytes &b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string Key(const char *kind, unsigned instance) {
    return std::string("power.") + kind + "." + std::to_string(instance);
}

// The stored bytes of a key, cut or padded to the answer's size.
bool Answer(const Store &s, const std::string &key, size_t size, Bytes &out) {
    if (!s.has(key))
        return false;
    out = s.bytes(key);
    out.resize(size, 0);
    return true;
}

uint8_t PerInstance(const Store &s, const Bytes &d, const char *kind, unsigned first, size_t size, Bytes &out) {
    if (d.size() < 2)
        return CC_LENGTH;
    if (d[0] != kEntityPowerSupply || d[1] < first || d[1] > 8)
        return CC_INVALID;
    return Answer(s, Key(kind, d[1]), size, out) ? CC_OK : CC_NOT_PRESENT;
}

uint8_t StatisticsClear(Store &s, const Bytes &d) {
    if (d.size() < 3)
        return CC_LENGTH;
    if (d[0] != kEntityPowerSupply || d[1] < 1 || d[1] > 8 || d[2] < 1 || d[2] > 3)
        return CC_INVALID;
    const std::string key = Key("stats", d[1]);
    Bytes stats;
    if (!Answer(s, key, 26, stats))
        return CC_NOT_PRESENT;
    if (d[2] == 3) {
        s.setBytes("power.averages", Bytes(12, 0));
        s.setBytes("power.maxima", Bytes(24, 0));
        s.setBytes("power.minima", Bytes(24, 0));
        return CC_OK;
    }
    const size_t from = d[2] == 1 ? 0 : 12, to = d[2] == 1 ? 8 : 24;
    for (size_t i = from; i < to; ++i)
        stats[i] = 0;
    s.setBytes(key, stats);
    return CC_OK;
}

uint8_t HistoryParameter(const Store &s, const Bytes &d, Bytes &out) {
    if (d.size() < 4)
        return CC_LENGTH;
    const char *key = d[1] == 0xEB ? "power.averages" : d[1] == 0xEC ? "power.maxima" : "power.minima";
    Bytes data;
    Answer(s, key, d[1] == 0xEB ? 12 : 24, data);
    data.resize(d[1] == 0xEB ? 12 : 24, 0);
    out = {0x11};
    out.insert(out.end(), data.begin(), data.end());
    return CC_OK;
}

// One power supply's answer: input power, current, firmware version, type,
// output power and sensor state.
Bytes Supply(uint32_t inWatts, uint32_t tenthsAmp, const char *version, uint8_t type, uint32_t outWatts,
             uint8_t state) {
    Bytes b(25, 0);
    Put16(b, 0, inWatts);
    Put16(b, 2, tenthsAmp);
    for (size_t i = 0; i < 8 && version[i] != '\0'; ++i)
        b[10 + i] = static_cast<uint8_t>(version[i]);
    b[18] = type;
    Put16(b, 19, outWatts);
    b[21] = state;
    return b;
}

} // namespace

bool PowerRequest(Store &s, uint8_t netFnLun, uint8_t cmd, const Bytes &d, Bytes &out, uint8_t &cc) {
    if (netFnLun == 0x18 && cmd == 0x59 && d.size() >= 2 && d[1] >= 0xEB && d[1] <= 0xED) {
        cc = HistoryParameter(s, d, out);
        return true;
    }
    if (netFnLun != 0xC0)
        return false;
    switch (cmd) {
    case 0xB0:
        cc = PerInstance(s, d, "psu", 1, 25, out);
        return true;
    case 0xB3:
        cc = PerInstance(s, d, "consumption", 0, 8, out);
        return true;
    case 0x9C:
        cc = PerInstance(s, d, "stats", 1, 26, out);
        return true;
    case 0x9D:
        cc = StatisticsClear(s, d);
        return true;
    case 0xBB:
        Answer(s, "power.headroom", 5, out);
        out.resize(5, 0);
        cc = CC_OK;
        return true;
    default:
        return false;
    }
}

void PowerDefaults(std::map<std::string, std::string> &kv) {
    // Two working supplies, a third with a failure, units 4-8 absent.
    kv[Key("psu", 1)] = Hex(Supply(750, 24, "01.02.03", 0, 700, 0x01));
    kv[Key("psu", 2)] = Hex(Supply(750, 23, "01.02.03", 0, 700, 0x01));
    kv[Key("psu", 3)] = Hex(Supply(1100, 0, "00.09.12", 1, 1000, 0x03));
    // Instance 0 does not answer; instance 1 draws 100 W at 12.3 A.
    Bytes consumption(8, 0);
    Put16(consumption, 0, 100);
    Put16(consumption, 2, 123);
    kv[Key("consumption", 1)] = Hex(consumption);
    Bytes stats(26, 0);
    Put32(stats, 0, 1700000000);
    Put32(stats, 4, 12345);
    Put32(stats, 12, 1700000100);
    Put16(stats, 16, 150);
    Put32(stats, 18, 1700000200);
    Put16(stats, 22, 180);
    kv[Key("stats", 1)] = Hex(stats);
    Bytes headroom(5, 0);
    Put16(headroom, 0, 120);
    Put16(headroom, 2, 60);
    kv["power.headroom"] = Hex(headroom);
    Bytes averages(12, 0);
    Put16(averages, 0, 95);
    Put16(averages, 2, 98);
    Put16(averages, 4, 101);
    Put16(averages, 6, 99);
    kv["power.averages"] = Hex(averages);
    Bytes maxima(24, 0), minima(24, 0);
    const uint32_t high[] = {140, 160, 180}, low[] = {60, 55, 50};
    for (size_t i = 0; i < 3; ++i) {
        Put16(maxima, 2 + 2 * i, high[i]);
        Put32(maxima, 12 + 4 * i, 1700001000 + static_cast<uint32_t>(i));
        Put16(minima, 2 + 2 * i, low[i]);
        Put32(minima, 12 + 4 * i, 1700002000 + static_cast<uint32_t>(i));
    }
    kv["power.maxima"] = Hex(maxima);
    kv["power.minima"] = Hex(minima);
}

} // namespace qelemu
