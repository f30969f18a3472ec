// Entry points of the instrumentation library "libqzship.so", loaded at run time.
#ifndef QZSHIP_H
#define QZSHIP_H

#include <stdint.h>

#include "qzsgen.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*HIPSetObjMemDevFailModeClearFn)(const ObjID *oid, uint32_t mask);
int32_t HIPSetObjMemDevFailModeClear(const ObjID *oid, uint32_t mask);

// The stand-in answers with the fixture's "clearstatus" for the object (0 otherwise) and appends
// "HIPSetObjMemDevFailModeClear oid=N mask=M" to the file named by QZINSTR_LOG.

#ifdef __cplusplus
}
#endif

#endif
