/*
 * Provider of OEM_ZORV_RemoteSyslog.
 */
#include "base_provider.h"
#include "me_remotesyslog.h"
#include "provider_registration.h"
#include "syscore_netsvc.h"

namespace {
constexpr const char *kModule = "remotesyslog_provider";
constexpr const char *kClassName = "OEM_ZORV_RemoteSyslog";
} // namespace

const PropertyMapRow oemRemoteSyslogPropertyTable[] = {
    {"Enabled", RemoteSysLogGetEnable, RemoteSysLogSetEnable},
    {"Port", RemoteSysLogGetPortNumber, RemoteSysLogSetPortNumber},
    {"Server 1", RemoteSysLogGetServer1, RemoteSysLogSetServer1},
    {"Server 2", RemoteSysLogGetServer2, RemoteSysLogSetServer2},
    {"Server 3", RemoteSysLogGetServer3, RemoteSysLogSetServer3},
    {nullptr, nullptr, nullptr},
};

CIM_STATUS MeRemoteSyslogInit(void) {
    ProviderRecord record{};
    record.map = oemRemoteSyslogPropertyTable;
    record.GetProperty = MeGetProperty;
    record.SetProperty = MeSetProperty;
    record.InvokeMethod = MeInvokeMethod;
    return MeRegisterProviderRecord(kClassName, record, kModule);
}

CIM_STATUS MeRemoteSyslogUninit(void) {
    return MeUnregisterProviderRecord(kClassName, kModule);
}
