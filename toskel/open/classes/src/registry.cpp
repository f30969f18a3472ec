/*
 * Lazy registration of classes and providers from the class registry.
 *
 * A class is defined, and its provider registered, by whichever request
 * names it first: a provider lookup or a class-property lookup.  That is
 * tried once per class and run: a class whose definition failed half-way
 * stays as far as it got, and a class whose provider failed to register
 * stays without a provider (every later lookup then finds no provider).
 *
 * The rows are the program's ClassRegistry, defined above the providers and
 * installed by the layer that defines them (ClassRegistryInstall); until then
 * the registry has no rows.
 */
#include <cstring>
#include <string>

#include "memmgr.h"
#include "oem_classes.h"
#include "tracelog.h"

int bManagedSystemInitialized = 0;

namespace {

constexpr const char *kModule = "oem_classes";
constexpr const char *kClassPrefix = "OEM_ZORV_";

/* Order in which OemClassesInit defines the classes (names without the common prefix). */
constexpr const char *kOemClassOrder[] = {
    "System",       "QEL",
    "NIC",          "BMC",
    "User",         "ActiveDirectory",
    "LDAP",         "LDAP_ROLE",
    "SSAD",         "Serial",
    "SOL",          "DNS",
    "SNMP",         "Alert",
    "CSR",          "CSRData",
    "SSH",          "Telnet",
    "Webserver",    "ConsoleRedirection",
    "VirtualMedia", "Toskel",
    "SMCLP",        "Security",
    "Watchdog",     "SMTP",
    "PET",          "PEF",
    "IPMISerial",   "IPMILan",
    "Certificate",  "PKSSH",
    "MessageLog",   "LogRecord",
    "Sensor",       "PowerSupply",
    "KMS_Profile",  "IPv6LanNetworking",
    "IPSec",        "Ike",
    "IPv6URL",      "UserDomain",
    "POWER",        "SmartCard",
    "PETIpv6",      "RemoteImage",
    "RemoteSyslog", "LocalConfig",
    "ServerInfo",   "SensorRedundancy",
    "MirrinSD",     "MirrinPartition",
    "SELLogging",
};

const ClassRegistryEntry kNoRows[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
const ClassRegistryEntry *gRows = kNoRows;

const ClassRegistryEntry *FindRow(const char *className) {
    if (className == nullptr) {
        return nullptr;
    }
    for (const ClassRegistryEntry *row = gRows; row->className != nullptr; ++row) {
        if (std::strcmp(row->className, className) == 0) {
            return row;
        }
    }
    return nullptr;
}

/* A row function; a row without it is a malformed table. */
CIM_STATUS Call(ClassRegistryFn fn) {
    if (fn == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    return fn();
}

} // namespace

void ClassRegistryInstall(const ClassRegistryEntry *rows) {
    gRows = rows != nullptr ? rows : kNoRows;
}

ProviderRecord *ObjMgrGetProviderObject(const char *className, uint8_t capability) {
    ClassRecord *cls = ObjMgrFindClass(className);
    if (cls != nullptr) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: OUT CLASSNAME: %s\n", kModule, __LINE__, cls->name);
    } else {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: IN CLASSNAME: %s\n", kModule, __LINE__,
                        className != nullptr ? className : "");
        if (ManagedSystemInitClassAndProvider(className) != CIM_STATUS_SUCCESS) {
            return nullptr;
        }
        cls = ObjMgrFindClass(className);
        if (cls == nullptr) {
            return nullptr;
        }
    }
    if (pObjMgr == nullptr) {
        return nullptr;
    }
    ProviderRecord *found = nullptr;
    ListLock(pObjMgr->providers);
    for (ListLink *l = ListGetFirst(pObjMgr->providers); l != nullptr; l = ListGetNext(l)) {
        auto *p = static_cast<ProviderRecord *>(l->object);
        if (p == nullptr) {
            continue;
        }
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Within 1... %d  %d  %s  %s\n", kModule, __LINE__, p->capabilities,
                        capability, cls->name, p->className);
        if ((p->capabilities & capability) != 0 && std::strcmp(p->className, cls->name) == 0) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Within 2\n", kModule, __LINE__);
            found = p;
            break;
        }
    }
    ListUnlock(pObjMgr->providers);
    return found;
}

CIM_STATUS ManagedSystemInitClassAndProvider(const char *className) {
    const ClassRegistryEntry *row = FindRow(className);
    if (row == nullptr) {
        return CIM_STATUS_NOT_FOUND;
    }
    /* A definition that looks its own class up before creating it would come back here. */
    static const ClassRegistryEntry *inProgress = nullptr;
    if (row == inProgress) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    const ClassRegistryEntry *outer = inProgress;
    inProgress = row;
    CIM_STATUS s = Call(row->OemInit);
    if (s == CIM_STATUS_SUCCESS) {
        s = Call(row->MeInit);
    }
    inProgress = outer;
    return s;
}

CIM_STATUS ManagedSystemUninitClassAndProvider(const char *className) {
    const ClassRegistryEntry *row = FindRow(className);
    if (row == nullptr) {
        return CIM_STATUS_NOT_FOUND;
    }
    CIM_STATUS s = Call(row->MeUninit);
    if (s != CIM_STATUS_SUCCESS) {
        return s;
    }
    return Call(row->OemUninit);
}

CIM_STATUS ManagedSystemInit(void) {
    for (const ClassRegistryEntry *row = gRows; row->className != nullptr; ++row) {
        CIM_STATUS s = Call(row->OemInit);
        if (s == CIM_STATUS_SUCCESS) {
            s = Call(row->MeInit);
        }
        if (s != CIM_STATUS_SUCCESS) {
            return s;
        }
    }
    bManagedSystemInitialized = 1;
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS ManagedSystemUninit(void) {
    if (!bManagedSystemInitialized) {
        return CIM_STATUS_SUCCESS;
    }
    for (const ClassRegistryEntry *row = gRows; row->className != nullptr; ++row) {
        Call(row->MeUninit);
        Call(row->OemUninit);
    }
    bManagedSystemInitialized = 0;
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS OemClassesInit(void) {
    const size_t count = sizeof(kOemClassOrder) / sizeof(kOemClassOrder[0]);
    for (size_t i = 0; i < count; ++i) {
        const ClassRegistryEntry *row = FindRow((std::string(kClassPrefix) + kOemClassOrder[i]).c_str());
        if (row == nullptr) {
            /* Every class of the order has a registry row; a missing one is a fault of the build. */
            TRACE_ASSERT(kModule);
            continue;
        }
        /* The last class's result is not looked at. */
        if (Call(row->OemInit) != CIM_STATUS_SUCCESS && i + 1 < count) {
            TRACE_ASSERT(kModule);
        }
    }
    return CIM_STATUS_SUCCESS;
}

CIM_STATUS OemClassesUninit(void) {
    for (const ClassRegistryEntry *row = gRows; row->className != nullptr; ++row) {
        Call(row->OemUninit);
    }
    return CIM_STATUS_SUCCESS;
}
