// Decoding benchmark: 100,000 varied SEL records against an SDR repository
// of a two-socket server (full and compact sensor records, FRU locators),
// walked through an in-memory iterator.  Prints records per second; with
// --dump first every record's time text, severity and message, one line each
// (to compare the decoder's output between two builds).
// Usage: sel_decode_bench [records] [--dump]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cslf.h"
#include "sel_fixture.h"

using namespace selfix;

namespace {

// Times how fast SEL records decode against a fixed SDR repository and can print the decoded text
// for comparison. BuildRepository fills g_repo and BuildRecords makes the records before the clock
// starts; main then attaches First and Next and decodes the records one by one. The decoder
// reaches the repository through those two callbacks, which share the cursor g_at. They hand out
// pointers into g_repo, so it must stay unchanged from CSLFAttach to CSLFDetach. Fixed data and a
// fixed seed give two runs with the same count the same input.
std::vector<Bytes> g_repo;
// Index of the record handed out last, or g_repo.size() once the walk has ended. With one cursor,
// only one walk can be in progress at a time.
size_t g_at = 0;

uint8_t *First(uint32_t) {
    g_at = 0;
    return g_repo.empty() ? nullptr : g_repo[0].data();
}

// Moves by g_at alone and ignores the record passed in, so a walk has to begin with First.
uint8_t *Next(const uint8_t *, uint32_t) {
    if (++g_at >= g_repo.size()) {
        // Pins the cursor at the end, so that further calls keep returning null.
        g_at = g_repo.size();
        return nullptr;
    }
    return g_repo[g_at].data();
}

// The benchmark's one clock read.
double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BuildRepository() {
    g_repo.push_back(Fru(0x07, 1, "System Board"));
    g_repo.push_back(Fru(0x0A, 1, "PSU1"));
    g_repo.push_back(Fru(0x0A, 2, "PSU2"));
    g_repo.push_back(Fru(0x17, 1, "Chassis"));
    g_repo.push_back(Full(0x20, 0x01, 0x01, 0x01, 0x07, 1, 0x3F, "Inlet Temp"));
    g_repo.push_back(Full(0x20, 0x02, 0x01, 0x01, 0x07, 1, 0x36, "Exhaust Temp"));
    g_repo.push_back(Full(0x20, 0x03, 0x01, 0x01, 0x03, 1, 0x3F, "CPU1 Temp"));
    g_repo.push_back(Full(0x20, 0x04, 0x01, 0x01, 0x03, 2, 0x3F, "CPU2 Temp"));
    // Sensor numbers run from 0x10 to 0x1B in the order of names: i = 4 gives 0x14, "12V PG", a
    // number that one of the kinds in BuildRecords uses.
    for (uint8_t i = 0; i < 12; ++i) {
        const char names[][16] = {"CPU1 VCORE", "CPU2 VCORE",  "3.3V PG",     "5V PG",  "12V PG",      "1.05V PG",
                                  "VTT PG",     "MEM012 VDDQ", "MEM345 VDDQ", "PLL PG", "PS1 Voltage", "PS2 Voltage"};
        g_repo.push_back(Full(0x20, static_cast<uint8_t>(0x10 + i), 0x02, 0x01, 0x07, 1, 0x12, names[i]));
    }
    for (uint8_t i = 0; i < 6; ++i) {
        const char names[][16] = {"Fan1 RPM", "Fan2 RPM", "Fan3 RPM", "Fan4 RPM", "Fan5 RPM", "Fan6 RPM"};
        g_repo.push_back(
            Full(0x20, static_cast<uint8_t>(0x30 + i), 0x04, 0x01, 0x1D, static_cast<uint8_t>(i + 1), 0x09, names[i]));
    }
    g_repo.push_back(Full(0x20, 0x40, 0x03, 0x01, 0x0A, 1, 0x10, "Current 1"));
    g_repo.push_back(Full(0x20, 0x41, 0x03, 0x01, 0x0A, 2, 0x10, "Current 2"));
    // Numbers 0x51, 0x61 and 0x86 used in BuildRecords have no entry of their own here; they fall
    // in the ranges that start at 0x50, 0x60 and 0x84 with counts 2, 2 and 8. Changing a start or
    // a count can break that link.
    g_repo.push_back(Compact(0x20, 0x50, 2, 0x08, 0x6F, 0x0A, 1, "PS Status"));
    g_repo.push_back(Compact(0x20, 0x52, 1, 0x08, 0x0B, 0x07, 1, "PS Redundancy"));
    g_repo.push_back(Compact(0x20, 0x53, 1, 0x04, 0x0B, 0x07, 1, "Fan Redundancy"));
    g_repo.push_back(Compact(0x20, 0x60, 2, 0x07, 0x6F, 0x03, 1, "CPU Status"));
    g_repo.push_back(Compact(0x20, 0x62, 1, 0x07, 0x07, 0x03, 1, "CPU Machine Chk"));
    g_repo.push_back(Compact(0x20, 0x70, 1, 0x0C, 0x6F, 0x20, 1, "ECC Corr Err"));
    g_repo.push_back(Compact(0x20, 0x71, 1, 0x0C, 0x0B, 0x20, 1, "Mem Redundancy"));
    g_repo.push_back(Compact(0x20, 0x72, 1, 0x0C, 0x0B, 0x20, 2, "Mem Mirrored"));
    g_repo.push_back(Compact(0x20, 0x80, 1, 0x05, 0x6F, 0x17, 1, "Intrusion"));
    g_repo.push_back(Compact(0x20, 0x81, 1, 0x10, 0x6F, 0x07, 1, "SEL"));
    g_repo.push_back(Compact(0x20, 0x82, 1, 0x13, 0x6F, 0x07, 1, "PCI1"));
    g_repo.push_back(Compact(0x20, 0x83, 1, 0x1D, 0x6F, 0x07, 1, "System Boot"));
    g_repo.push_back(Compact(0x20, 0x84, 8, 0x0D, 0x6F, 0x1A, 1, "Drive"));
    g_repo.push_back(Compact(0x20, 0x90, 1, 0x29, 0x6F, 0x07, 1, "ROMB Battery"));
    g_repo.push_back(Compact(0x20, 0x91, 1, 0x2B, 0x6F, 0x07, 1, "FW Version"));
    g_repo.push_back(Compact(0x20, 0x92, 1, 0xC1, 0x6F, 0x07, 1, "Link Tuning"));
}

std::vector<Bytes> BuildRecords(unsigned count) {
    const Bytes kinds[] = {
        Sel(0x02, 0, 0x20, 0x01, 0x01, 0x01, 0x07),
        Sel(0x02, 0, 0x20, 0x01, 0x03, 0x81, 0x09),
        Sel(0x02, 0, 0x20, 0x02, 0x14, 0x01, 0x02),
        Sel(0x02, 0, 0x20, 0x04, 0x33, 0x01, 0x00),
        Sel(0x02, 0, 0x20, 0x08, 0x51, 0x6F, 0x01),
        Sel(0x02, 0, 0x20, 0x08, 0x50, 0x6F, 0xA6, 0x2E, 0xE3),
        Sel(0x02, 0, 0x20, 0x08, 0x52, 0x0B, 0x01),
        Sel(0x02, 0, 0x20, 0x07, 0x61, 0x6F, 0x80, 0x02),
        Sel(0x02, 0, 0x20, 0x07, 0x62, 0x07, 0x81, 0x01),
        Sel(0x02, 0, 0x20, 0x0C, 0x70, 0x6F, 0xA0, 0x12, 0x05),
        Sel(0x02, 0, 0x20, 0x0C, 0x72, 0x0B, 0x01),
        Sel(0x02, 0, 0x20, 0x05, 0x80, 0x6F, 0x80),
        Sel(0x02, 0, 0x20, 0x10, 0x81, 0x6F, 0x02),
        Sel(0x02, 0, 0x20, 0x13, 0x82, 0x6F, 0xA4, 0x1A, 0x03),
        Sel(0x02, 0, 0x20, 0x1D, 0x83, 0x6F, 0x07),
        Sel(0x02, 0, 0x20, 0x0D, 0x86, 0x6F, 0x01),
        Sel(0x02, 0, 0x20, 0x29, 0x90, 0x6F, 0x00),
        Sel(0x02, 0, 0x20, 0x2B, 0x91, 0x6F, 0xA3, 0x22, 0x3F),
        Sel(0x02, 0, 0x20, 0xC1, 0x92, 0x6F, 0xA2, 0x40, 0x83),
        Sel(0x02, 0, 0x20, 0x0F, 0x01, 0x6F, 0x0F, 0x8E),
        Sel(0x02, 0, 0x22, 0x01, 0x01, 0x01, 0x00),
        Sel(0xE1, 0, 0x20, 0x00, 0x00, 0x00, 0x00),
    };
    std::vector<Bytes> records;
    records.reserve(count);
    uint32_t seed = 12345;
    for (unsigned i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Picks by the upper half, because the low bits of this kind of generator repeat after
        // very few steps.
        Bytes r = kinds[(seed >> 16) % (sizeof(kinds) / sizeof(kinds[0]))];
        // The lowest bit flips at each step, as multiplier and increment are both odd, so the two
        // time ranges alternate. Odd seeds give 0x5F000000 to 0x6EFFFFFF, which fits 32 bits; even
        // ones stay below 0x100000, about twelve days in seconds.
        const uint32_t t = (seed & 1) != 0 ? 0x5F000000u + (seed >> 4) : (seed >> 12);
        r[3] = static_cast<uint8_t>(t);
        r[4] = static_cast<uint8_t>(t >> 8);
        r[5] = static_cast<uint8_t>(t >> 16);
        r[6] = static_cast<uint8_t>(t >> 24);
        // The low two bits cycle 2, 3, 0, 1, so the first two records of every four are flipped.
        // XOR also turns a kind built with 0x81 into 0x01.
        if ((seed & 2) != 0) {
            r[12] ^= 0x80; // deassertion
        }
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace

int main(int argc, char **argv) {
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 100000u;
    const bool dump = argc > 2 && std::strcmp(argv[2], "--dump") == 0;
    BuildRepository();
    const std::vector<Bytes> records = BuildRecords(count);
    const CslfSdrCallbacks cb = {First, Next, nullptr};
    CSLFAttach(&cb);

    char message[256];
    char timeText[64];
    const uint16_t messageSize = sizeof(message);
    const uint16_t timeSize = sizeof(timeText);
    unsigned failures = 0;
    unsigned long checksum = 0;
    const double start = NowSeconds();
    for (const Bytes &r : records) {
        uint8_t severity = 0;
        if (CSLFSELEntryToStr(r.data(), 0, timeText, &timeSize, message, &messageSize, &severity, 0) != 0) {
            ++failures;
        }
        // Folds a little of each result into one number, so two builds can be compared roughly
        // without a dump.
        checksum += static_cast<unsigned char>(message[0]) + severity;
        // Printing falls inside the timed loop, so the rate of a run with --dump includes the
        // output.
        if (dump) {
            std::printf("%s|%u|%s\n", timeText, static_cast<unsigned>(severity), message);
        }
    }
    const double elapsed = NowSeconds() - start;
    CSLFDetach();
    std::printf("records: %u  SDRs: %zu  failures: %u  checksum: %lu\n", count, g_repo.size(), failures, checksum);
    // A run too short for the clock reports a rate of 0 instead of dividing by zero.
    std::printf("elapsed: %.3f s  records per second: %.0f\n", elapsed, elapsed > 0 ? count / elapsed : 0.0);
    return failures == 0 ? 0 : 1;
}
