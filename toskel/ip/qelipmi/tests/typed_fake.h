// Scriptable typed entry points (LAN, channel access, channel key, PEF,
// alerts, watchdog, chassis, device ID, FRU, System Info) over the fake
// library of fake_hapi.h: every call is recorded with its arguments, and
// answers come from small stores or from scripted replies.
#ifndef TYPED_FAKE_H
#define TYPED_FAKE_H

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_hapi.h"

struct TypedCall {
    std::string entry;          // entry point without the QZHIPM prefix
    std::vector<unsigned> args; // scalar arguments in call order (the status pointer left out)
    std::vector<uint8_t> data;  // bytes passed in (key, parameter data)
    bool nullData = false;      // the data pointer was null
};

struct TypedReply {
    uint32_t status = 0;
    bool answer = true;         // an answer buffer comes back (also with a failure)
    std::vector<uint8_t> bytes; // answer bytes; empty: from the store
};

struct TypedFake {
    std::vector<TypedCall> calls;
    // scripted replies per entry point, used before the stores
    std::map<std::string, std::deque<TypedReply>> replies;

    // LAN parameters: (param, set selector) -> data (without revision)
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> lan;
    // PEF parameters: (param, set selector) -> data after revision and set selector
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> pef;
    // System Info: (param, set selector) -> data (without revision)
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> sysinfo;
    uint8_t access[2] = {0x22, 0x04}; // non-volatile channel access
    std::vector<uint8_t> key = std::vector<uint8_t>(21, 0);
    std::vector<uint8_t> watchdog, chassis, deviceId, fru;
    int slaveCalls = 0;
};

extern TypedFake g_typed;

// Resets the state and installs the typed entry points into hapi (after
// FakeHapiReset).
void TypedFakeInstall(HapiFunctionTable *hapi);

// Calls recorded for one entry point.
std::vector<TypedCall> CallsOf(const std::string &entry);

#endif
