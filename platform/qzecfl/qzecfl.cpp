// Stand-in of the event-configuration library: answers from a fixture file and records each call.
#include "qzecfl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Value of "key=value" in the fixture file, or the fallback.
long fixture(const char *key, long fallback) {
    const char *path = std::getenv(QZECFL_FIXTURE_ENV);
    if (path == nullptr)
        return fallback;
    FILE *f = std::fopen(path, "r");
    if (f == nullptr)
        return fallback;
    char line[256];
    long v = fallback;
    size_t kl = std::strlen(key);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, key, kl) == 0 && line[kl] == '=') {
            v = std::strtol(line + kl + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return v;
}

void record(const std::string &text) {
    const char *path = std::getenv(QZECFL_LOG_ENV);
    if (path == nullptr)
        return;
    FILE *f = std::fopen(path, "a");
    if (f == nullptr)
        return;
    std::fprintf(f, "%s\n", text.c_str());
    std::fclose(f);
}

} // namespace

extern "C" {

int32_t ECFLEnableSNMP(uint16_t *report) {
    record("ECFLEnableSNMP");
    if (report != nullptr)
        *report = static_cast<uint16_t>(fixture("report", 1));
    return static_cast<int32_t>(fixture("enablesnmp.status", 0));
}

int32_t ECFLDisableSNMP(uint16_t *report) {
    record("ECFLDisableSNMP");
    if (report != nullptr)
        *report = static_cast<uint16_t>(fixture("report", 1));
    return static_cast<int32_t>(fixture("disablesnmp.status", 0));
}

int32_t ECFLGetSNMPStatus(uint16_t *report, uint16_t *enabled) {
    record("ECFLGetSNMPStatus");
    if (report != nullptr)
        *report = static_cast<uint16_t>(fixture("report", 1));
    if (enabled != nullptr)
        *enabled = static_cast<uint16_t>(fixture("snmp.enabled", 1));
    return static_cast<int32_t>(fixture("getsnmpstatus.status", 0));
}

int32_t ECFLEnableSNMPSets(uint16_t force) {
    record("ECFLEnableSNMPSets force=" + std::to_string(force));
    return static_cast<int32_t>(fixture("enablesnmpsets.status", 0));
}

int32_t ECFLDisableSNMPSets(uint16_t force) {
    record("ECFLDisableSNMPSets force=" + std::to_string(force));
    return static_cast<int32_t>(fixture("disablesnmpsets.status", 0));
}

int32_t ECFLGetSNMPSetsStatus(uint16_t force, uint16_t *enabled) {
    record("ECFLGetSNMPSetsStatus force=" + std::to_string(force));
    if (enabled != nullptr)
        *enabled = static_cast<uint16_t>(fixture("snmpsets.enabled", 0));
    return static_cast<int32_t>(fixture("getsnmpsetsstatus.status", 0));
}

} // extern "C"
