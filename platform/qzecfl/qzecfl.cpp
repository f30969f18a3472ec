// Stand-in of the event-configuration library: answers from a fixture file and records each call.
#include "qzecfl.h"

#include "cfl_fixture.h"

#include <string>

namespace {

long fixture(const char *key, long fallback) {
    return cfl_standin::fixture(QZECFL_FIXTURE_ENV, key, fallback);
}

void record(const std::string &text) {
    cfl_standin::record(QZECFL_LOG_ENV, text);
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
