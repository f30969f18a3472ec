/*
 * Name-service and notification classes: OEM_ZORV_DNS, OEM_ZORV_SNMP,
 * OEM_ZORV_SMTP and OEM_ZORV_RemoteSyslog, each a single instance.
 */
#include "oem_class_defs.h"

namespace {

constexpr const char *kModule = "oem_netsvc";

const QualifierRow kQelNameLen[] = {{"MaxLen", 6, "63", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kDomainNameLen[] = {{"MaxLen", 6, "254", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kCommunityLen[] = {{"MaxLen", 6, "31", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kSmtpServerLen[] = {{"MaxLen", 6, "256", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kSyslogEnabledLen[] = {{"MaxLen", 10, "1", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
/* The port is a string property: these bounds are kept with the class, the setter enforces its own. */
const QualifierRow kSyslogPort[] = {{"Min", 0, "1", 0, 0}, {"Max", 0, "65535", 0, 0}, {nullptr, 0, nullptr, 0, 0}};
const QualifierRow kSyslogServerLen[] = {{"MaxLen", 0, "512", 0, 0}, {nullptr, 0, nullptr, 0, 0}};

} // namespace

const QualifierRow oemDnsClassQualifierTable[] = {
    {"Description", 0, "A class to manage DNS configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemDnsClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},          {"DhcpEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"Server1", "192.168.0.5", PROPERTY_TYPE_IPV4, nullptr},   {"Server2", "192.168.0.6", PROPERTY_TYPE_IPV4, nullptr},
    {"QelName", "0", PROPERTY_TYPE_STRING, kQelNameLen},       {"DomainNameDhcp", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"DomainName", "0", PROPERTY_TYPE_STRING, kDomainNameLen}, {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemSnmpClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage SNMP configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSnmpClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"CommunityName", "tavern", PROPERTY_TYPE_STRING, kCommunityLen},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemSmtpClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage SMTP configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemSmtpClassPropertyTable[] = {
    {"ServerIpAddress", "", PROPERTY_TYPE_STRING, kSmtpServerLen},
    {nullptr, nullptr, 0, nullptr},
};

const QualifierRow oemRemoteSysLogClassPropQualifierTable[] = {
    {"Description", 0, "A class to manage PELMO Remote SysLog Configuration", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

const ClassPropertyRow oemRemoteSysLogClassPropertyTable[] = {
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, kSyslogEnabledLen},
    {"Port", "514", PROPERTY_TYPE_STRING, kSyslogPort},
    {"Server 1", "", PROPERTY_TYPE_STRING, kSyslogServerLen},
    {"Server 2", "", PROPERTY_TYPE_STRING, kSyslogServerLen},
    {"Server 3", "", PROPERTY_TYPE_STRING, kSyslogServerLen},
    {nullptr, nullptr, 0, nullptr},
};

CIM_STATUS OemDnsInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_DNS", oemDnsClassQualifierTable, oemDnsClassPropertyTable, kModule);
}

CIM_STATUS OemDnsUninit(void) {
    return OemDeleteClass("OEM_ZORV_DNS", kModule);
}

CIM_STATUS OemSnmpInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SNMP", oemSnmpClassPropQualifierTable, oemSnmpClassPropertyTable, kModule);
}

CIM_STATUS OemSnmpUninit(void) {
    return OemDeleteClass("OEM_ZORV_SNMP", kModule);
}

CIM_STATUS OemSmtpInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_SMTP", oemSmtpClassPropQualifierTable, oemSmtpClassPropertyTable, kModule);
}

CIM_STATUS OemSmtpUninit(void) {
    return OemDeleteClass("OEM_ZORV_SMTP", kModule);
}

CIM_STATUS OemRemoteSyslogInit(void) {
    return OemCreateAndDefineClass("OEM_ZORV_RemoteSyslog", oemRemoteSysLogClassPropQualifierTable,
                                   oemRemoteSysLogClassPropertyTable, kModule);
}

CIM_STATUS OemRemoteSyslogUninit(void) {
    return OemDeleteClass("OEM_ZORV_RemoteSyslog", kModule);
}
