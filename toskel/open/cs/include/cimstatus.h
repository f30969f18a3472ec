/*
 * Status codes of the object manager.  Every client operation of the object
 * manager and every provider operation returns one of these; the common
 * services use them where they answer in object-manager terms (object paths).
 */
#ifndef CIMSTATUS_H
#define CIMSTATUS_H

#include <stdint.h>

typedef uint32_t CIM_STATUS;

enum {
    CIM_STATUS_SUCCESS = 0,
    CIM_STATUS_FAILED = 1,
    CIM_STATUS_ACCESS_DENIED = 2,
    CIM_STATUS_INVALID_PARAMETER = 4,
    CIM_STATUS_NO_PROVIDER = 5,
    CIM_STATUS_NOT_FOUND = 6,
    CIM_STATUS_NOT_SUPPORTED = 7,
    CIM_STATUS_ALREADY_EXISTS = 11,
    CIM_STATUS_BAD_RECORD = 502, /* bad record at teardown */
    CIM_STATUS_NO_MEMORY = 503,  /* no pool element left */
    CIM_STATUS_BUFFER_TOO_SMALL = 504,
    CIM_STATUS_PROVIDER_ALREADY_REGISTERED = 505,
    CIM_STATUS_PROVIDER_NOT_REGISTERED = 506,
    CIM_STATUS_VMEDIA_LOCK_FAILED = 507, /* virtual-media lock not obtained */
    CIM_STATUS_ALREADY_REPORTED = 1000,  /* the provider printed the reason itself */
    CIM_STATUS_NO_MEMORY_MANAGER = 12300 /* memory manager / instance buffer not set up */
};

#endif
