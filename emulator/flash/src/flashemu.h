// Emulated controller flash: the controller behind the two stand-in IPMI
// libraries of the flasher.  All state lives in one directory
// (FLASH_EMULATOR_STATE, default /var/lib/flash-emulator):
//   config    key=value lines that script the controller (see flashemu.cpp)
//   counters  key=value call counters, kept across processes and library loads
//   journal   one line per request the controller saw
//   image.bin the bytes received by the block upgrade calls, at their offsets
//   blocks    one line per accepted block: "offset length crc-ok last"
#ifndef FLASHEMU_H
#define FLASHEMU_H

#include <cstdint>
#include <string>
#include <vector>

namespace flashemu {

std::string StateDir();
// Integer setting of the config file (any base strtol accepts), or the default.
long Setting(const std::string &key, long dflt);
std::string TextSetting(const std::string &key, const std::string &dflt);
// Adds one to the named counter and returns its value before the increment.
long Bump(const std::string &name);
void SetCounter(const std::string &name, long value);
long Counter(const std::string &name);
void Journal(const std::string &line);

// Raw requests of the maker's host library: returns false when the request
// does not reach the controller.  On true, cc is the completion code and data
// the response bytes after it.
bool RawRequest(uint8_t netFn, uint8_t cmd, uint8_t &cc, std::vector<uint8_t> &data);

// Vendor library operations, each returning the library status (0 good).
uint16_t CreateSession();
uint16_t CloseSession();
// retain / uboot: the request's retain-configuration and boot-loader bytes.
uint16_t InitFlash(uint8_t &cc, std::vector<uint8_t> &params48, unsigned retain, unsigned uboot);
// data: the block's data field (32,768 bytes); offset may be rewritten.
uint16_t UpgradeBlock(uint32_t &offset, const uint8_t *data, uint32_t crc, uint8_t last);
// envStart: the environment address the flasher sends with Exit Flash.
uint16_t ExitFlash(uint8_t &cc, uint32_t envStart);
uint16_t StartUpdate(uint8_t &cc);
uint16_t UpdateStatus(uint8_t &cc, std::string &text1, std::string &text2, uint32_t &state);
uint16_t ResetCard(uint8_t &cc);

} // namespace flashemu

#endif
