/*
 * Validator of the service classes: port numbers that must stay distinct
 * between the controller's services, and idle time-outs.
 */
#include <cstring>

#include "base_provider.h"
#include "me_accessors.h"
#include "strlib.h"
#include "tracelog.h"

namespace {
constexpr const char *kModule = "base_provider";
/* Buffer a port getter writes into. */
constexpr uint16_t kPortBuf = 32;

bool Equal(const char *a, const char *b) {
    return std::strcmp(a, b) == 0;
}

// Both class and property must match, because several services share the property name
// "PortNumber". The walk ends at the row with a null class name.
bool InPortTable(const char *className, const char *propertyName) {
    for (const ServicePortRow *row = servicePortTable; row->className != nullptr; ++row) {
        if (Equal(row->className, className) && Equal(row->propertyName, propertyName)) {
            return true;
        }
    }
    return false;
}

/* The port number a text names (decimal, or hexadecimal after "0x"); false when it names none. */
bool PortNumberOf(const char *text, uint32_t *port) {
    // Tested before the conversion, so that *port stays unwritten when the text is not a number.
    if (!StrIsUINT32(text)) {
        return false;
    }
    *port = StrToUINT32(text);
    return true;
}

/*
 * 11 when another service already uses the port that `value` names, else 0.
 * Ports are compared as numbers, so "080" or "0x50" clash with a service on
 * 80; a text that names no number clashes with nothing.  A row whose service
 * is not built into this program (no getter) is skipped.
 */
CIM_STATUS CheckDuplicatePort(const char *className, const char *propertyName, const char *value) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Checking for duplicate ports...\n", kModule, __LINE__);
    uint32_t wanted = 0;
    // The flag is part of the loop condition, so a text that is not a number skips the whole walk
    // and no getter is called.
    const bool numeric = PortNumberOf(value, &wanted);
    for (const ServicePortRow *row = servicePortTable; numeric && row->className != nullptr; ++row) {
        // The service's own row is left out. Otherwise writing back the current port, such as 23
        // to Telnet while it holds 23, would clash with itself.
        if (Equal(row->className, className) && Equal(row->propertyName, propertyName)) {
            continue;
        }
        if (row->getter == nullptr) {
            continue;
        }
        char port[kPortBuf] = {};
        // A failed read ends the walk and accepts the value. Rows before this one have been
        // compared by then, later ones have not, so the table's order matters in this case.
        if (row->getter(port, kPortBuf) != 0) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Unable to get port info!\n", kModule, __LINE__);
            return CIM_STATUS_SUCCESS;
        }
        port[kPortBuf - 1] = '\0';
        uint32_t held = 0;
        // A held text that is not a number is passed over and the walk goes on with the next row.
        if (PortNumberOf(port, &held) && held == wanted) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Duplicate port exists!\n", kModule, __LINE__);
            return CIM_STATUS_ALREADY_EXISTS;
        }
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Duplicate port does not exist, validation OK.\n", kModule, __LINE__);
    return CIM_STATUS_SUCCESS;
}
} // namespace

// Each row names a class, its port property and the getter for the current value. A new service
// port joins the duplicate check by getting a row here. The all-null row must stay last, as both
// walks stop at a null class name.
const ServicePortRow servicePortTable[] = {
    {"OEM_ZORV_Webserver", "HttpPortNumber", WebserverGetHttpPortNumber},
    {"OEM_ZORV_Webserver", "HttpsPortNumber", WebserverGetHttpsPortNumber},
    {"OEM_ZORV_Telnet", "PortNumber", TelnetGetPortNumber},
    {"OEM_ZORV_ConsoleRedirection", "KMPortNumber", ConsredGetKMPortNumber},
    {"OEM_ZORV_ConsoleRedirection", "VideoPortNumber", ConsredGetVideoPortNumber},
    {"OEM_ZORV_SSH", "PortNumber", SshGetPortNumber},
    {"OEM_ZORV_VirtualMedia", "PortNumber", VirtMedGetPortNumber},
    {"OEM_ZORV_VirtualMedia", "SslPortNumber", VirtMediaGetSslPortNumber},
    {nullptr, nullptr, nullptr},
};

// Picks the rule by property name, and for time-outs also by class. The record and the map row are
// not used, so callers may pass null for them.
CIM_STATUS MeCommonPropertyValidate(ProviderRecord *, const char *className, const char *propertyName,
                                    const char *value, const PropertyMapRow *) {
    if (className == nullptr || propertyName == nullptr || value == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    // These two names are handled before the general port branch because they carry an extra range
    // rule: 1 to 65535, checked before the duplicate search.
    if (Equal(propertyName, "HttpPortNumber") || Equal(propertyName, "HttpsPortNumber")) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Checking for valid http and https port numbers...\n", kModule,
                        __LINE__);
        if (!StrIsUINT16(value)) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value not UINT16\n", kModule, __LINE__);
            return CIM_STATUS_INVALID_PARAMETER;
        }
        // 0 fits in 16 bits and passes the test above, so it needs a check of its own.
        if (StrToUINT16(value) == 0) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: HTTP/HTTPS Port number should be in the 1-65535 range\n",
                            kModule, __LINE__);
            return CIM_STATUS_INVALID_PARAMETER;
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: HTTP/HTTPS port number passed validation..\n", kModule, __LINE__);
        return CheckDuplicatePort(className, propertyName, value);
    }
    /* Every other port of the table must stay distinct as well. */
    if (Equal(propertyName, "PortNumber") || InPortTable(className, propertyName)) {
        // "PortNumber" is checked for any class, even one without a table row; its value is then
        // compared with every row that has a getter. No range is tested on this path.
        return CheckDuplicatePort(className, propertyName, value);
    }
    if (Equal(propertyName, "IdleTimeout")) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Checking for port timeout min\n", kModule, __LINE__);
        if (!StrIsUINT32(value)) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value not UINT32\n", kModule, __LINE__);
            return CIM_STATUS_INVALID_PARAMETER;
        }
        uint32_t timeout = StrToUINT32(value);
        // Two rules for time-outs. These two classes refuse 0 but take any other number, so 30
        // passes. Other classes take 0 and refuse 1 to 59, so 30 fails and 60 passes.
        if (Equal(className, "OEM_ZORV_Toskel") || Equal(className, "OEM_ZORV_Webserver")) {
            if (timeout == 0) {
                TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: 0 is not allowed for timeout of specified property\n",
                                kModule, __LINE__);
                return CIM_STATUS_INVALID_PARAMETER;
            }
        } else if (timeout >= 1 && timeout <= 59) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Value out of required range\n", kModule, __LINE__);
            return CIM_STATUS_INVALID_PARAMETER;
        }
    }
    // Properties without a rule here are accepted whatever their value.
    return CIM_STATUS_SUCCESS;
}
