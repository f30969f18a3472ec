// Emulated controller flash.  Config keys (defaults in brackets):
//   major [1] minor [0x30] build [5] model [3] generation [6]  the running firmware
//   devid_fail / model_fail / attach_fail [0]  first k requests answer cc 0xC3
//   silent [0]            1: no raw request reaches the controller
//   session_dev [""]      session opens only when ./scsidev holds this name and a line end
//   init_cc [0]           completion code of Init Flash
//   erase_block [0x10000] erase block size reported by Init Flash
//   block_reject [0]      first k block upgrade calls are refused (status 0x81)
//   offset_shift [0]      1: an accepted block's offset field is set to offset + H
//   exit_cc [0] start_cc [0] reset_cc [0]
//   status_fail [0]       first k status requests answer cc 0xC3
//   status_busy [0]       then n answers "in progress" before state 2 (-1: never complete)
//   new_major / new_minor / new_build [-1]  firmware reported once the update completed
//   update_on_start [0]   1: the update completes when it starts, whatever the status requests answer
#include "flashemu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace flashemu {
namespace {

std::map<std::string, std::string> ReadKv(const std::string &file) {
    std::map<std::string, std::string> kv;
    std::ifstream in(StateDir() + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos || line.empty() || line[0] == '#')
            continue;
        kv[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return kv;
}

void WriteKv(const std::string &file, const std::map<std::string, std::string> &kv) {
    std::string path = StateDir() + "/" + file;
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto &[k, v] : kv)
            out << k << "=" << v << "\n";
    }
    std::rename(tmp.c_str(), path.c_str());
}

void EnsureDir() {
    ::mkdir(StateDir().c_str(), 0755);
}

bool FailFirst(const std::string &key) {
    long k = Setting(key, 0);
    long n = Bump(key + "_seen");
    return n < k;
}

void PutLe32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

} // namespace

std::string StateDir() {
    const char *env = std::getenv("FLASH_EMULATOR_STATE");
    return env && *env ? env : "/var/lib/flash-emulator";
}

long Setting(const std::string &key, long dflt) {
    auto kv = ReadKv("config");
    auto it = kv.find(key);
    if (it == kv.end() || it->second.empty())
        return dflt;
    return std::strtol(it->second.c_str(), nullptr, 0);
}

std::string TextSetting(const std::string &key, const std::string &dflt) {
    auto kv = ReadKv("config");
    auto it = kv.find(key);
    return it == kv.end() ? dflt : it->second;
}

long Counter(const std::string &name) {
    auto kv = ReadKv("counters");
    auto it = kv.find(name);
    return it == kv.end() ? 0 : std::strtol(it->second.c_str(), nullptr, 10);
}

void SetCounter(const std::string &name, long value) {
    EnsureDir();
    auto kv = ReadKv("counters");
    kv[name] = std::to_string(value);
    WriteKv("counters", kv);
}

long Bump(const std::string &name) {
    long v = Counter(name);
    SetCounter(name, v + 1);
    return v;
}

void Journal(const std::string &line) {
    EnsureDir();
    std::ofstream out(StateDir() + "/journal", std::ios::app);
    out << line << "\n";
}

static long Firmware(const char *key, long dflt) {
    if (Counter("updated") != 0) {
        long v = Setting(std::string("new_") + key, -1);
        if (v >= 0)
            return v;
    }
    return Setting(key, dflt);
}

bool RawRequest(uint8_t netFn, uint8_t cmd, uint8_t &cc, std::vector<uint8_t> &data) {
    char line[64];
    std::snprintf(line, sizeof line, "raw netfn=0x%02x cmd=0x%02x", netFn, cmd);
    Journal(line);
    if (Setting("silent", 0) != 0)
        return false;
    data.clear();
    cc = 0;
    if (netFn == 0x06 && cmd == 0x01) {
        if (FailFirst("devid_fail")) {
            cc = 0xC3;
            return true;
        }
        // Get Device ID: device id, revision, fw rev 1, fw rev 2, IPMI version,
        // support, manufacturer (3), product (2), auxiliary revision (4)
        data.assign(15, 0);
        data[0] = 0x20;
        data[1] = 0x81;
        data[2] = static_cast<uint8_t>(Firmware("major", 1) & 0x7F) | 0x80; // bit 7: update mode flag
        data[3] = static_cast<uint8_t>(Firmware("minor", 0x30));
        data[4] = 0x02;
        data[11] = 0x11;
        data[12] = static_cast<uint8_t>(Firmware("build", 5));
        return true;
    }
    if (netFn == 0x30 && cmd == 0xBD) {
        if (FailFirst("model_fail")) {
            cc = 0xC3;
            return true;
        }
        data.assign(8, 0);
        data[4] = static_cast<uint8_t>(Setting("model", 3));
        data[5] = static_cast<uint8_t>(Setting("generation", 6));
        return true;
    }
    if (netFn == 0x2E && cmd == 0x19) {
        if (FailFirst("attach_fail")) {
            cc = 0xC3;
            return true;
        }
        data.assign(2, 0);
        SetCounter("attached", 1);
        return true;
    }
    cc = 0xC1; // invalid command
    return true;
}

uint16_t CreateSession() {
    std::string want = TextSetting("session_dev", "");
    std::string have;
    {
        std::ifstream in("scsidev", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        have = s.str();
    }
    std::string esc;
    for (char c : have)
        esc += c == '\n' ? std::string("\\n") : std::string(1, c);
    Journal("session scsidev=" + esc);
    if (Counter("attached") == 0)
        return 0x01;
    if (want == "none" || (!want.empty() && have != want + "\n"))
        return 0x01;
    SetCounter("session", 1);
    return 0;
}

uint16_t CloseSession() {
    Journal("close");
    SetCounter("session", 0);
    return 0;
}

uint16_t InitFlash(uint8_t &cc, std::vector<uint8_t> &params, unsigned retain, unsigned uboot) {
    Journal("init retain=" + std::to_string(retain) + " uboot=" + std::to_string(uboot));
    if (Counter("session") == 0)
        return 0x02;
    cc = static_cast<uint8_t>(Setting("init_cc", 0));
    params.assign(48, 0);
    PutLe32(params, 0, 0x20000000);
    PutLe32(params, 4, 0x02000000);
    PutLe32(params, 8, 0x20040000);
    PutLe32(params, 12, 0x01000000);
    PutLe32(params, 16, 0x20100000);
    PutLe32(params, 20, 0x00040000);
    PutLe32(params, 24, static_cast<uint32_t>(Setting("erase_block", 0x10000)));
    params[28] = static_cast<uint8_t>(Firmware("major", 1));
    params[29] = static_cast<uint8_t>(Firmware("minor", 0x30));
    std::memcpy(&params[30], "emulated", 8);
    // start afresh: a new upload replaces the kept image
    std::string img = StateDir() + "/image.bin";
    int fd = ::open(img.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
        ::close(fd);
    std::remove((StateDir() + "/blocks").c_str());
    return 0;
}

uint16_t UpgradeBlock(uint32_t &offset, const uint8_t *data, uint32_t crc, uint8_t last) {
    if (Counter("session") == 0)
        return 0x02;
    long erase = Setting("erase_block", 0x10000);
    uint32_t half = static_cast<uint32_t>(erase / 2);
    if (half == 0 || half > 32768)
        return 0x03;
    char line[96];
    if (FailFirst("block_reject")) {
        std::snprintf(line, sizeof line, "block offset=0x%x rejected", offset);
        Journal(line);
        return 0x81;
    }
    bool crcOk = ::crc32(0L, data, half) == crc;
    std::snprintf(line, sizeof line, "block offset=0x%x crc=%s last=%u", offset, crcOk ? "ok" : "bad", last);
    Journal(line);
    std::string img = StateDir() + "/image.bin";
    int fd = ::open(img.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0)
        return 0x04;
    ssize_t w = ::pwrite(fd, data, half, static_cast<off_t>(offset));
    ::close(fd);
    if (w != static_cast<ssize_t>(half))
        return 0x04;
    {
        std::ofstream b(StateDir() + "/blocks", std::ios::app);
        b << offset << " " << half << " " << (crcOk ? 1 : 0) << " " << static_cast<unsigned>(last) << "\n";
    }
    if (Setting("offset_shift", 0) != 0)
        offset += half;
    return 0;
}

uint16_t ExitFlash(uint8_t &cc, uint32_t envStart) {
    char line[48];
    std::snprintf(line, sizeof line, "exit env=0x%08x", envStart);
    Journal(line);
    cc = static_cast<uint8_t>(Setting("exit_cc", 0));
    return 0;
}

uint16_t StartUpdate(uint8_t &cc) {
    Journal("start");
    cc = static_cast<uint8_t>(Setting("start_cc", 0));
    if (cc == 0 && Setting("update_on_start", 0) != 0)
        SetCounter("updated", 1);
    return 0;
}

uint16_t UpdateStatus(uint8_t &cc, std::string &text1, std::string &text2, uint32_t &state) {
    Journal("status");
    if (FailFirst("status_fail")) {
        cc = 0xC3;
        return 0;
    }
    long busy = Setting("status_busy", 0);
    long n = Bump("status_good");
    cc = 0;
    if (busy < 0 || n < busy) {
        long pct = busy > 0 ? (n * 100) / busy : 50;
        text1 = "Flashing";
        text2 = std::to_string(pct) + " Percent";
        state = 1;
    } else {
        text1 = "Done";
        text2 = "100 Percent";
        state = 2;
        SetCounter("updated", 1);
    }
    return 0;
}

uint16_t ResetCard(uint8_t &cc) {
    Journal("reset");
    cc = static_cast<uint8_t>(Setting("reset_cc", 0));
    return 0;
}

} // namespace flashemu
