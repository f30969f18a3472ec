// Entry points of the event-configuration library (libqzecfl.so.8).
#ifndef QZECFL_H
#define QZECFL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ECFL_STATUS_OS_SNMP_NOT_INSTALLED 300
#define ECFL_STATUS_SNMP_NOT_INSTALLED 301

int32_t ECFLEnableSNMP(uint16_t *report);
int32_t ECFLDisableSNMP(uint16_t *report);
int32_t ECFLGetSNMPStatus(uint16_t *report, uint16_t *enabled);
int32_t ECFLEnableSNMPSets(uint16_t force);
int32_t ECFLDisableSNMPSets(uint16_t force);
int32_t ECFLGetSNMPSetsStatus(uint16_t force, uint16_t *enabled);

// The stand-in answers from the key=value file named by QZECFL_FIXTURE ("<call>.status", "report",
// "snmp.enabled", "snmpsets.enabled") and appends one line per call to the file named by QZECFL_LOG.
#define QZECFL_FIXTURE_ENV "QZECFL_FIXTURE"
#define QZECFL_LOG_ENV "QZECFL_LOG"

#ifdef __cplusplus
}
#endif

#endif
