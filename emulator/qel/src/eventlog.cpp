// The controller's event log: a sample sensor repository with the events it
// logged, and the controller and trace log texts read through token 21.
#include "qel_emulator.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace qelemu {

namespace {

constexpr uint8_t kOwner = 0x20;      // sensors owned by the controller itself
constexpr uint8_t kBiosGen = 0x01;    // software ID of the system BIOS (bit 0 set)
constexpr uint8_t kSdrVersion = 0x51; // IPMI 1.5 / 2.0 repository records

// ---- SDR records, byte by byte in the IPMI layout ----

void Header(Bytes &r, uint8_t type) {
    r = {0x00, 0x00, kSdrVersion, type, 0x00}; // the record ID is assigned on storing
}

void IdString(Bytes &r, const char *name) {
    std::string n(name);
    if (n.size() > 16)
        n.resize(16);
    r.push_back(static_cast<uint8_t>(0xC0 | n.size())); // 8-bit ASCII + Latin-1
    r.insert(r.end(), n.begin(), n.end());
    r[4] = static_cast<uint8_t>(r.size() - 5);
}

// Event masks of a threshold sensor from its readable thresholds (bit 0 LNC,
// 1 LC, 2 LNR, 3 UNC, 4 UC, 5 UNR): going-low events for the lower ones,
// going-high events for the upper ones.
uint16_t ThresholdEvents(uint8_t readable) {
    uint16_t m = 0;
    const int lowBit[3] = {0, 2, 4};   // LNC, LC, LNR going low
    const int highBit[3] = {7, 9, 11}; // UNC, UC, UNR going high
    for (int i = 0; i < 3; ++i) {
        if (readable & (1u << i))
            m = static_cast<uint16_t>(m | 1u << lowBit[i]);
        if (readable & (1u << (i + 3)))
            m = static_cast<uint16_t>(m | 1u << highBit[i]);
    }
    return m;
}

struct Analog {
    uint8_t baseUnit; // 1 degrees C, 4 volts, 5 amps, 18 RPM
    uint8_t m;        // reading = m * raw * 10^rExp
    int8_t rExp;
    uint8_t nominal;
    uint8_t thresholds[6]; // UNR, UC, UNC, LNR, LC, LNC (raw)
};

// Full sensor record (type 0x01) of a threshold sensor.
Bytes FullSensor(uint8_t number, uint8_t entity, uint8_t instance, uint8_t sensorType, uint8_t readable,
                 const Analog &a, const char *name) {
    Bytes r;
    Header(r, 0x01);
    uint16_t events = ThresholdEvents(readable);
    uint16_t lowerMask = static_cast<uint16_t>(events | (readable & 0x07) << 12);
    uint16_t upperMask = static_cast<uint16_t>(events | (readable >> 3 & 0x07) << 12);
    Bytes body = {kOwner,
                  0x00, // LUN 0
                  number,
                  entity,
                  instance,
                  0x7F, // initialisation: scanning and events on
                  0x68, // capabilities: thresholds readable and settable, per-threshold events
                  sensorType,
                  0x01, // threshold reading type
                  static_cast<uint8_t>(lowerMask),
                  static_cast<uint8_t>(lowerMask >> 8),
                  static_cast<uint8_t>(upperMask),
                  static_cast<uint8_t>(upperMask >> 8),
                  readable, // readable thresholds
                  readable, // settable thresholds
                  0x00,     // units 1: unsigned, no rate
                  a.baseUnit,
                  0x00, // modifier unit
                  0x00, // linear
                  a.m,
                  0x00,                                       // M high bits, tolerance
                  0x00,                                       // B
                  0x00,                                       // B high bits, accuracy
                  0x00,                                       // accuracy, exponent, direction
                  static_cast<uint8_t>((a.rExp & 0x0F) << 4), // R exponent, B exponent 0
                  0x01,                                       // nominal reading given
                  a.nominal,
                  0x00, // normal maximum
                  0x00, // normal minimum
                  0xFF, // sensor maximum
                  0x00, // sensor minimum
                  a.thresholds[0],
                  a.thresholds[1],
                  a.thresholds[2],
                  a.thresholds[3],
                  a.thresholds[4],
                  a.thresholds[5],
                  0x01, // positive-going hysteresis
                  0x01, // negative-going hysteresis
                  0x00,
                  0x00,  // reserved
                  0x00}; // OEM
    r.insert(r.end(), body.begin(), body.end());
    IdString(r, name);
    return r;
}

// Compact sensor record (type 0x02) of a discrete sensor; share > 1 makes
// one record stand for that many sensors from number on.
Bytes CompactSensor(uint8_t number, uint8_t entity, uint8_t instance, uint8_t sensorType, uint8_t readingType,
                    uint16_t offsets, uint8_t share, const char *name) {
    Bytes r;
    Header(r, 0x02);
    Bytes body = {kOwner,
                  0x00,
                  number,
                  entity,
                  instance,
                  0x63, // initialisation: scanning and events on, defaults
                  0x40, // capabilities: no thresholds, events per state
                  sensorType,
                  readingType,
                  static_cast<uint8_t>(offsets),
                  static_cast<uint8_t>(offsets >> 8),
                  static_cast<uint8_t>(offsets),
                  static_cast<uint8_t>(offsets >> 8),
                  static_cast<uint8_t>(offsets),
                  static_cast<uint8_t>(offsets >> 8),
                  0xC0, // units 1: no analog reading
                  0x00,
                  0x00,
                  static_cast<uint8_t>(share & 0x0F),            // numeric instance modifier, share count
                  static_cast<uint8_t>(share > 1 ? 0x81 : 0x00), // instance increments, modifier from 1
                  0x00,
                  0x00, // hysteresis
                  0x00,
                  0x00,
                  0x00,  // reserved
                  0x00}; // OEM
    r.insert(r.end(), body.begin(), body.end());
    IdString(r, name);
    return r;
}

// FRU device locator (type 0x11): a logical FRU device behind the controller.
Bytes FruLocator(uint8_t fruId, uint8_t entity, uint8_t instance, const char *name) {
    Bytes r;
    Header(r, 0x11);
    Bytes body = {kOwner,   fruId, 0x80 /* logical device */, 0x00, 0x00, 0x10 /* FRU inventory device */, 0x00, entity,
                  instance, 0x00};
    r.insert(r.end(), body.begin(), body.end());
    IdString(r, name);
    return r;
}

// Management controller device locator (type 0x12): the controller itself.
Bytes McLocator(const char *name) {
    Bytes r;
    Header(r, 0x12);
    Bytes body = {kOwner, 0x00, 0x00, 0xBF /* device capabilities */, 0x00, 0x00, 0x00, 0x2E, 0x01, 0x00};
    r.insert(r.end(), body.begin(), body.end());
    IdString(r, name);
    return r;
}

// Entity association (type 0x08): a container and up to four contained entities.
Bytes EntityAssociation(uint8_t entity, uint8_t instance, std::initializer_list<std::pair<uint8_t, uint8_t>> parts) {
    Bytes r;
    Header(r, 0x08);
    r.push_back(entity);
    r.push_back(instance);
    r.push_back(0x00); // list of entities, no more records
    for (const auto &[e, i] : parts) {
        r.push_back(e);
        r.push_back(i);
    }
    while (r.size() < 16)
        r.push_back(0x00);
    r[4] = static_cast<uint8_t>(r.size() - 5);
    return r;
}

// ---- SEL records ----

void PutTime(Bytes &r, uint32_t t) {
    for (int i = 0; i < 4; ++i)
        r.push_back(static_cast<uint8_t>(t >> (8 * i)));
}

// A system event record (type 0x02).
Bytes Event(uint32_t t, uint8_t generator, uint8_t sensorType, uint8_t sensor, uint8_t dirType, uint8_t ed1,
            uint8_t ed2 = 0xFF, uint8_t ed3 = 0xFF) {
    Bytes r = {0x00, 0x00, 0x02};
    PutTime(r, t);
    Bytes rest = {generator, 0x00, 0x04 /* event message revision */, sensorType, sensor, dirType, ed1, ed2, ed3};
    r.insert(r.end(), rest.begin(), rest.end());
    return r;
}

// An OEM record: types 0xC0-0xDF carry a time stamp and a manufacturer ID,
// 0xE0-0xFF thirteen bytes of the maker's own.
Bytes OemRecord(uint8_t type, uint32_t t, Bytes data) {
    Bytes r = {0x00, 0x00, type};
    if (type < 0xE0)
        PutTime(r, t);
    r.insert(r.end(), data.begin(), data.end());
    r.resize(16, 0x00);
    return r;
}

void StoreRecords(Store &s, const char *kind, const std::vector<Bytes> &records) {
    for (const auto &k : RecordKeys(s, kind))
        s.erase(k);
    uint32_t id = 1;
    for (Bytes r : records) {
        r[0] = static_cast<uint8_t>(id);
        r[1] = static_cast<uint8_t>(id >> 8);
        char key[32];
        snprintf(key, sizeof key, "%s.%05u", kind, id);
        s.setBytes(key, r);
        ++id;
    }
    s.setNum(std::string(kind) + ".nextid", id);
}

const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// ---- the sample repository and its events ----

std::vector<Bytes> SampleSdrRecords() {
    const Analog inlet{1, 1, 0, 24, {0, 42, 38, 0, 3, 8}};
    const Analog board{1, 1, 0, 35, {0, 75, 0, 0, 3, 0}};
    const Analog cpu{1, 1, 0, 45, {0, 95, 0, 0, 0, 0}};
    const Analog v12{4, 6, -2, 200, {0, 220, 210, 0, 180, 190}}; // 0.06 V per count
    const Analog v33{4, 2, -2, 165, {0, 182, 0, 0, 148, 0}};     // 0.02 V per count
    const Analog fan{18, 60, 0, 90, {0, 0, 0, 0, 10, 15}};       // 60 RPM per count
    const Analog amps{5, 2, -1, 30, {0, 100, 90, 0, 0, 0}};      // 0.2 A per count
    return {
        // threshold sensors
        FullSensor(0x30, 0x40, 1, 0x01, 0x1B, inlet, "Inlet Temp"),
        FullSensor(0x31, 0x07, 1, 0x01, 0x12, board, "Planar Temp"),
        FullSensor(0x32, 0x03, 1, 0x01, 0x10, cpu, "CPU1 Temp"),
        FullSensor(0x33, 0x03, 2, 0x01, 0x10, cpu, "CPU2 Temp"),
        FullSensor(0x20, 0x07, 1, 0x02, 0x1B, v12, "Planar 12V"),
        FullSensor(0x21, 0x07, 1, 0x02, 0x12, v33, "Planar 3.3V"),
        FullSensor(0x40, 0x1D, 1, 0x04, 0x03, fan, "FAN 1 RPM"),
        FullSensor(0x41, 0x1D, 2, 0x04, 0x03, fan, "FAN 2 RPM"),
        FullSensor(0x50, 0x0A, 1, 0x03, 0x18, amps, "PS1 Current"),
        // discrete sensors
        CompactSensor(0x42, 0x1E, 1, 0x04, 0x0B, 0x003F, 1, "Fan Redundancy"),
        CompactSensor(0x60, 0x03, 1, 0x07, 0x6F, 0x04FF, 2, "CPU Status"),
        CompactSensor(0x62, 0x03, 1, 0x07, 0x07, 0x01FF, 1, "CPU Machine Chk"),
        CompactSensor(0x80, 0x20, 1, 0x0C, 0x6F, 0x003F, 1, "ECC Corr Err"),
        CompactSensor(0x81, 0x20, 1, 0x0C, 0x6F, 0x003F, 1, "ECC Uncorr Err"),
        CompactSensor(0x82, 0x20, 1, 0x0C, 0x0B, 0x003F, 1, "Memory Mirrored"),
        CompactSensor(0x83, 0x20, 2, 0x0C, 0x0B, 0x003F, 1, "Memory Spared"),
        CompactSensor(0x90, 0x0A, 1, 0x08, 0x6F, 0x007F, 1, "PS1 Status"),
        CompactSensor(0x91, 0x0A, 2, 0x08, 0x6F, 0x007F, 1, "PS2 Status"),
        CompactSensor(0x92, 0x13, 1, 0x08, 0x0B, 0x003F, 1, "PS Redundancy"),
        CompactSensor(0x93, 0x03, 1, 0x08, 0x6F, 0x007F, 1, "CPU1 VR"),
        CompactSensor(0xA0, 0x07, 1, 0x23, 0x6F, 0x010F, 1, "OS Watchdog"),
        CompactSensor(0xA1, 0x17, 1, 0x05, 0x6F, 0x0001, 1, "Intrusion"),
        CompactSensor(0xA2, 0x07, 1, 0x10, 0x6F, 0x003F, 1, "SEL"),
        CompactSensor(0xA3, 0x22, 1, 0x0F, 0x6F, 0x0007, 1, "POST Err"),
        // where the sensors sit
        FruLocator(0, 0x07, 1, "System Board"),
        FruLocator(1, 0x0A, 1, "PS1"),
        FruLocator(2, 0x0A, 2, "PS2"),
        FruLocator(3, 0x0F, 1, "Backplane"),
        McLocator("BMC"),
        EntityAssociation(0x17, 1, {{0x0A, 1}, {0x0A, 2}, {0x07, 1}}),
    };
}

std::vector<Bytes> SampleSelRecords() {
    const uint32_t day = 1797237000; // 2026-12-14 08:30:00 UTC
    return {
        // before the clock is set: time stamps count from controller start
        Event(0x00000012, kOwner, 0x10, 0xA2, 0x6F, 0x02),               // log area cleared
        Event(0x0000003C, kBiosGen, 0x0F, 0x01, 0x6F, 0x8F, 0x8E),       // POST code: MRC fatal error
        Event(0x00000041, kBiosGen, 0x0F, 0x01, 0x6F, 0x8F, 0x7F),       // POST code: control to the OS
        Event(day, kOwner, 0x01, 0x30, 0x01, 0x59, 0x2C, 0x2A),          // inlet above upper critical
        Event(day + 120, kOwner, 0x01, 0x30, 0x81, 0x59, 0x29, 0x2A),    // ... back below
        Event(day + 300, kOwner, 0x01, 0x31, 0x81, 0x59, 0x40, 0x4B),    // planar: no warning threshold
        Event(day + 420, kOwner, 0x01, 0x32, 0x01, 0x59, 0x60, 0x5F),    // processor temperature
        Event(day + 600, kOwner, 0x02, 0x20, 0x01, 0x52, 0xB2, 0xB4),    // 12V below lower critical
        Event(day + 660, kOwner, 0x04, 0x40, 0x01, 0x52, 0x08, 0x0A),    // fan 1 below lower critical
        Event(day + 661, kOwner, 0x04, 0x42, 0x0B, 0x01),                // fan redundancy lost
        Event(day + 900, kOwner, 0x07, 0x61, 0x6F, 0x81, 0x02),          // CPU 2 thermal trip (shared record)
        Event(day + 960, kOwner, 0x07, 0x62, 0x07, 0x81, 0x02),          // machine check on CPU 2
        Event(day + 1200, kOwner, 0x0C, 0x80, 0x6F, 0xA0, 0x12, 0x05),   // correctable ECC, board B
        Event(day + 1260, kOwner, 0x0C, 0x81, 0x6F, 0xA1, 0xA1, 0x05),   // uncorrectable ECC
        Event(day + 1261, kOwner, 0x0C, 0x82, 0x0B, 0xA1, 0x00, 0x03),   // mirror lost, board A DIMM1-2
        Event(day + 1500, kOwner, 0x08, 0x91, 0x6F, 0x01),               // PS 2 failure
        Event(day + 1501, kOwner, 0x08, 0x91, 0x6F, 0xA6, 0x2E, 0xE3),   // PS 2 rated for 750 W
        Event(day + 1502, kOwner, 0x08, 0x92, 0x0B, 0x01),               // PS redundancy lost
        Event(day + 1503, kOwner, 0x08, 0x93, 0x6F, 0x01),               // voltage regulator failure
        Event(day + 1800, kOwner, 0x23, 0xA0, 0x6F, 0xC1, 0x04),         // watchdog hard reset
        Event(day + 2100, kOwner, 0x05, 0xA1, 0x6F, 0x80, 0x01),         // chassis opened, power on
        Event(day + 2160, kOwner, 0x05, 0xA1, 0xEF, 0x00),               // ... closed
        Event(day + 2400, kBiosGen, 0x0C, 0x08, 0x6F, 0xA0, 0x01, 0x02), // BIOS: ECC, no repository record
        Event(day + 2460, kOwner, 0xC0, 0x99, 0x7E, 0x00, 0x12, 0x34),   // OEM reading type
        OemRecord(0xC1, day + 2700, {0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}),
        OemRecord(0xE0, 0, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0}),
    };
}

void SeedEventLog(Store &s) {
    StoreRecords(s, "sdr", SampleSdrRecords());
    StoreRecords(s, "sel", SampleSelRecords());
}

// ---- controller and trace logs ----

std::string LogKey(uint8_t index) {
    return "blob.21." + std::to_string(index);
}

uint32_t ControllerClock(const Store &s) {
    int64_t off = strtoll(s.get("sel.time.offset", "0").c_str(), nullptr, 10);
    return static_cast<uint32_t>(static_cast<int64_t>(NowSeconds()) + off);
}

std::string LogLine(uint8_t index, uint32_t seconds, const std::string &host, const std::string &source,
                    const std::string &message) {
    time_t t = static_cast<time_t>(seconds);
    struct tm tm {};
    gmtime_r(&t, &tm);
    char stamp[48];
    snprintf(stamp, sizeof stamp, "%s %2d %02d:%02d:%02d", kMonths[tm.tm_mon % 12], tm.tm_mday, tm.tm_hour, tm.tm_min,
             tm.tm_sec);
    std::string line = std::string(stamp) + " " + host + " " + source + ": ";
    if (index == kControllerLog) // the controller log carries the year (1970 until the clock is set)
        line += std::to_string(tm.tm_year + 1900) + " ";
    return line + message + "\n";
}

bool AppendLogLine(Store &s, uint8_t index, std::string line) {
    if (line.empty() || line.back() != '\n')
        line += '\n';
    if (line.size() > kLogMaxBytes)
        return false;
    std::string text = s.text(LogKey(index));
    text += line;
    size_t drop = 0;
    while (text.size() - drop > kLogMaxBytes) { // the oldest lines make room
        size_t nl = text.find('\n', drop);
        drop = nl == std::string::npos ? text.size() : nl + 1;
    }
    s.setText(LogKey(index), text.substr(drop));
    return true;
}

} // namespace qelemu
