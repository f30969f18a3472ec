// Configuration groups and objects: the group table, the mapping of each
// configuration object onto a class property, the lookups over both, the
// controller-type support tests and the slot chooser of indexed groups.
#include "toskelconfig.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "fwcore.h"
#include "osservices.h"
#include "qelipmi.h"
#include "toskelout.h"
#include "tracelog.h"
#include "toskelconfig_internal.h"

// Groups; indexName and keyName name the same property in every row.
const ConfigGroupEntry toskelConfigGroupTable[] = {
    {"cfgActiveDirectory", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgEmailAlert", "AlertID", "AlertID", "", 4, 0x0FFF},
    {"cfgIpmiLan", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgIpmiPef", "FilterIndex", "FilterIndex", "0", 22, 0x0FFF},
    {"cfgIpmiPet", "EventIndex", "EventIndex", "0.0.0.0", 4, 0x0FFF},
    {"cfgIpmiPetIPv6", "IPv6EventIndex", "IPv6EventIndex", "", 4, 0x0FFF},
    {"cfgIpmiSerial", nullptr, nullptr, nullptr, 0, 0x0001},
    {"cfgIpmiSol", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgIPv6LanNetworking", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgIPv6URL", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgLanNetworking", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgLDAP", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgLdapRoleGroup", "LDAPRoleGroupId", "LDAPRoleGroupId", "", 5, 0x0FFF},
    {"cfgNetTuning", nullptr, nullptr, nullptr, 0, 0x0001},
    {"cfgOobSnmp", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgQelSecurity", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgQelTuning", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgQelVirtual", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgRemoteHosts", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgSensorRedundancy", "RedundancyIndex", "RedundancyIndex", "0", 1, 0x0001},
    {"cfgLogging", nullptr, nullptr, nullptr, 0, 0x8003},
    {"cfgSerial", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgServerInfo", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgServerPower", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgServerPowerSupply", "PowerSupplyIndex", "PowerSupplyIndex", "0", 8, 0x0001},
    {"cfgSessionManagement", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgSmartCard", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"cfgStandardSchema", "RoleGroupId", "RoleGroupId", "", 5, 0x0FFF},
    {"cfgUserAdmin", "UserID", "UserID", "", 16, 0x0FFF},
    {"cfgUserDomain", "UserDomainId", "UserDomainId", "", 40, 0x0FFF},
    {"cfgMirrinPartition", "MirrinPartitionIndex", "MirrinPartitionIndex", "0", 16, 0x0FFF},
    {"cfgMirrinSD", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"idQelInfo", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {"ifcQelManagedNodeOs", nullptr, nullptr, nullptr, 0, 0x0FFF},
    {nullptr, nullptr, nullptr, nullptr, 0, 0},
};

// Objects, group by group; the row order is the order of every listing, and
// an IPv6 address row is followed by the row of its prefix length.
const ConfigMappingEntry toskelConfigMappingTable[] = {
    {"cfgActiveDirectory", "cfgADEnable", "OEM_ZORV_ActiveDirectory", "Enabled", 0x0FFF},
    {"cfgActiveDirectory", "cfgADQelDomain", "OEM_ZORV_ActiveDirectory", "QelDomain", 0x0FFF},
    {"cfgActiveDirectory", "cfgADQelName", "OEM_ZORV_ActiveDirectory", "QelName", 0x0FFF},
    {"cfgActiveDirectory", "cfgADAuthTimeout", "OEM_ZORV_ActiveDirectory", "Timeout", 0x0FFF},
    {"cfgActiveDirectory", "cfgADType", "OEM_ZORV_ActiveDirectory", "Type", 0x0FFF},
    {"cfgActiveDirectory", "cfgADDomainController1", "OEM_ZORV_ActiveDirectory", "DomainController1", 0x0FFF},
    {"cfgActiveDirectory", "cfgADDomainController2", "OEM_ZORV_ActiveDirectory", "DomainController2", 0x0FFF},
    {"cfgActiveDirectory", "cfgADDomainController3", "OEM_ZORV_ActiveDirectory", "DomainController3", 0x0FFF},
    {"cfgActiveDirectory", "cfgADGlobalCatalog1", "OEM_ZORV_ActiveDirectory", "GlobalCatalog1", 0x0FFF},
    {"cfgActiveDirectory", "cfgADGlobalCatalog2", "OEM_ZORV_ActiveDirectory", "GlobalCatalog2", 0x0FFF},
    {"cfgActiveDirectory", "cfgADGlobalCatalog3", "OEM_ZORV_ActiveDirectory", "GlobalCatalog3", 0x0FFF},
    {"cfgActiveDirectory", "cfgADCertValidationEnable", "OEM_ZORV_ActiveDirectory", "CertValidEnabled", 0x0FFF},
    {"cfgActiveDirectory", "cfgADSSOEnable", "OEM_ZORV_ActiveDirectory", "SSOEnabled", 0x0FFF},
    {"cfgActiveDirectory", "cfgADDcSRVLookupEnable", "OEM_ZORV_ActiveDirectory", "ADDSrvLookUpEnabled", 0x0FFF},
    {"cfgActiveDirectory", "cfgADDcSRVLookupbyUserdomain", "OEM_ZORV_ActiveDirectory", "ADDSrvLookUpUserDomain",
     0x0FFF},
    {"cfgActiveDirectory", "cfgADDcSRVLookupDomainName", "OEM_ZORV_ActiveDirectory", "ADDSrvLookUpDomainName", 0x0FFF},
    {"cfgActiveDirectory", "cfgADGcSRVLookupEnable", "OEM_ZORV_ActiveDirectory", "GSrvLookUpEnabled", 0x0FFF},
    {"cfgActiveDirectory", "cfgADGcRootDomain", "OEM_ZORV_ActiveDirectory", "GSrvRootDomainName", 0x0FFF},
    {"cfgEmailAlert", "cfgEmailAlertIndex", "OEM_ZORV_Alert", "AlertID", 0x0FFF},
    {"cfgEmailAlert", "cfgEmailAlertEnable", "OEM_ZORV_Alert", "Enabled", 0x0FFF},
    {"cfgEmailAlert", "cfgEmailAlertAddress", "OEM_ZORV_Alert", "EmailAddress", 0x0FFF},
    {"cfgEmailAlert", "cfgEmailAlertCustomMsg", "OEM_ZORV_Alert", "CustomMessage", 0x0FFF},
    {"cfgIpmiLan", "cfgIpmiLanEnable", "OEM_ZORV_IPMILan", "Enabled", 0x0FFF},
    {"cfgIpmiLan", "cfgIpmiLanPrivilegeLimit", "OEM_ZORV_IPMILan", "MinPrivilege", 0x0FFF},
    {"cfgIpmiLan", "cfgIpmiLanAlertEnable", "OEM_ZORV_IPMILan", "AlertsEnabled", 0x0FFF},
    {"cfgIpmiLan", "cfgIpmiEncryptionKey", "OEM_ZORV_IPMILan", "EncryptionKey", 0x0FFF},
    {"cfgIpmiLan", "cfgIpmiPetCommunityName", "OEM_ZORV_IPMILan", "PetCommunityName", 0x0FFF},
    {"cfgIpmiPef", "cfgIpmiPefIndex", "OEM_ZORV_PEF", "FilterIndex", 0x0FFF},
    {"cfgIpmiPef", "cfgIpmiPefEnable", "OEM_ZORV_PEF", "FilterEnabled", 0x0FFF},
    {"cfgIpmiPef", "cfgIpmiPefName", "OEM_ZORV_PEF", "FilterName", 0x0FFF},
    {"cfgIpmiPef", "cfgIpmiPefAction", "OEM_ZORV_PEF", "FilterAction", 0x0FFF},
    {"cfgIpmiPet", "cfgIpmiPetIndex", "OEM_ZORV_PET", "EventIndex", 0x0FFF},
    {"cfgIpmiPet", "cfgIpmiPetAlertDestIpAddr", "OEM_ZORV_PET", "DestinationAddress", 0x0FFF},
    {"cfgIpmiPet", "cfgIpmiPetAlertEnable", "OEM_ZORV_PET", "Enabled", 0x0FFF},
    {"cfgIpmiPetIPv6", "cfgIpmiPetIPv6Index", "OEM_ZORV_PETIpv6", "IPv6EventIndex", 0x0FFF},
    {"cfgIpmiPetIPv6", "cfgIpmiPetIPv6AlertDestIpAddr", "OEM_ZORV_PETIpv6", "IPv6DestinationAddress", 0x0FFF},
    {"cfgIpmiPetIPv6", "cfgIpmiPetIPv6AlertEnable", "OEM_ZORV_PETIpv6", "IPv6Enabled", 0x0FFF},
    {"cfgIpmiSerial", "cfgIpmiSerialConnectionMode", "OEM_ZORV_IPMISerial", "ConnectionMode", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialBaudRate", "OEM_ZORV_IPMISerial", "BaudRate", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialFlowControl", "OEM_ZORV_IPMISerial", "FlowControl", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialChanPrivLimit", "OEM_ZORV_IPMISerial", "ChannelPrivLimit", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialLineEdit", "OEM_ZORV_IPMISerial", "LineEdit", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialDeleteControl", "OEM_ZORV_IPMISerial", "DeleteControl", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialEchoControl", "OEM_ZORV_IPMISerial", "EchoControl", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialHandshakeControl", "OEM_ZORV_IPMISerial", "HandshakeControl", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialNewLineSequence", "OEM_ZORV_IPMISerial", "NewLineSequence", 0x0001},
    {"cfgIpmiSerial", "cfgIpmiSerialInputNewLineSequence", "OEM_ZORV_IPMISerial", "InputNLSequence", 0x0001},
    {"cfgIpmiSol", "cfgIpmiSolEnable", "OEM_ZORV_SOL", "Enabled", 0x0FFF},
    {"cfgIpmiSol", "cfgIpmiSolBaudRate", "OEM_ZORV_SOL", "BaudRate", 0x0FFF},
    {"cfgIpmiSol", "cfgIpmiSolMinPrivilege", "OEM_ZORV_SOL", "ChannelPrivLimit", 0x0FFF},
    {"cfgIpmiSol", "cfgIpmiSolAccumulateInterval", "OEM_ZORV_SOL", "AccumulateInterval", 0x0FFF},
    {"cfgIpmiSol", "cfgIpmiSolSendThreshold", "OEM_ZORV_SOL", "SendThreshold", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Enable", "OEM_ZORV_IPv6LanNetworking", "Enabled", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address1", "OEM_ZORV_IPv6LanNetworking", "Address", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Gateway", "OEM_ZORV_IPv6LanNetworking", "Gateway", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength", "OEM_ZORV_IPv6LanNetworking", "PrefixLen", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6AutoConfig", "OEM_ZORV_IPv6LanNetworking", "AutoConfig", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6LinkLocalAddress", "OEM_ZORV_IPv6LanNetworking", "LinkLocalAddress", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6LinkLocationPrefixLength", "OEM_ZORV_IPv6LanNetworking", "LinkLocalPrefixLength",
     0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address2", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress2", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength2", "OEM_ZORV_IPv6LanNetworking", "ExtAddr2PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address3", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress3", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength3", "OEM_ZORV_IPv6LanNetworking", "ExtAddr3PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address4", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress4", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength4", "OEM_ZORV_IPv6LanNetworking", "ExtAddr4PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address5", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress5", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength5", "OEM_ZORV_IPv6LanNetworking", "ExtAddr5PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address6", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress6", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength6", "OEM_ZORV_IPv6LanNetworking", "ExtAddr6PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address7", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress7", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength7", "OEM_ZORV_IPv6LanNetworking", "ExtAddr7PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address8", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress8", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength8", "OEM_ZORV_IPv6LanNetworking", "ExtAddr8PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address9", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress9", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength9", "OEM_ZORV_IPv6LanNetworking", "ExtAddr9PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address10", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress10", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength10", "OEM_ZORV_IPv6LanNetworking", "ExtAddr10PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address11", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress11", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength11", "OEM_ZORV_IPv6LanNetworking", "ExtAddr11PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address12", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress12", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength12", "OEM_ZORV_IPv6LanNetworking", "ExtAddr12PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address13", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress13", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength13", "OEM_ZORV_IPv6LanNetworking", "ExtAddr13PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address14", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress14", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength14", "OEM_ZORV_IPv6LanNetworking", "ExtAddr14PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6Address15", "OEM_ZORV_IPv6LanNetworking", "ExtendedAddress15", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6PrefixLength15", "OEM_ZORV_IPv6LanNetworking", "ExtAddr15PrefixLength", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6DNSServersFromDHCP6", "OEM_ZORV_IPv6LanNetworking", "AutoDns", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6DNSServer1", "OEM_ZORV_IPv6LanNetworking", "DnsServer1", 0x0FFF},
    {"cfgIPv6LanNetworking", "cfgIPv6DNSServer2", "OEM_ZORV_IPv6LanNetworking", "DnsServer2", 0x0FFF},
    {"cfgIPv6URL", "cfgIPv6URLString", "OEM_ZORV_IPv6URL", "URL", 0x0FFF},
    {"cfgLanNetworking", "cfgNicEnable", "OEM_ZORV_NIC", "Enabled", 0x0FFF},
    {"cfgLanNetworking", "cfgNicIPv4Enable", "OEM_ZORV_NIC", "IPv4Enabled", 0x0FFF},
    {"cfgLanNetworking", "cfgNicIpAddress", "OEM_ZORV_NIC", "IpAddress", 0x0FFF},
    {"cfgLanNetworking", "cfgNicNetmask", "OEM_ZORV_NIC", "SubnetMask", 0x0FFF},
    {"cfgLanNetworking", "cfgNicGateway", "OEM_ZORV_NIC", "Gateway", 0x0FFF},
    {"cfgLanNetworking", "cfgNicUseDhcp", "OEM_ZORV_NIC", "DhcpEnabled", 0x0FFF},
    {"cfgLanNetworking", "cfgNicMacAddress", "OEM_ZORV_NIC", "MacAddress", 0x0FFF},
    {"cfgLanNetworking", "cfgNicVLanEnable", "OEM_ZORV_NIC", "VLanEnabled", 0x0FFF},
    {"cfgLanNetworking", "cfgNicVLanID", "OEM_ZORV_NIC", "VLanId", 0x0FFF},
    {"cfgLanNetworking", "cfgNicVLanPriority", "OEM_ZORV_NIC", "VLanPriority", 0x0FFF},
    {"cfgLanNetworking", "cfgNicSelection", "OEM_ZORV_NIC", "Mode", 0x0001},
    {"cfgLanNetworking", "cfgDNSServersFromDHCP", "OEM_ZORV_DNS", "DhcpEnabled", 0x0FFF},
    {"cfgLanNetworking", "cfgDNSServer1", "OEM_ZORV_DNS", "Server1", 0x0FFF},
    {"cfgLanNetworking", "cfgDNSServer2", "OEM_ZORV_DNS", "Server2", 0x0FFF},
    {"cfgLanNetworking", "cfgDNSQelName", "OEM_ZORV_DNS", "QelName", 0x0FFF},
    {"cfgLanNetworking", "cfgDNSDomainName", "OEM_ZORV_DNS", "DomainName", 0x0FFF},
    {"cfgLanNetworking", "cfgDNSDomainNameFromDHCP", "OEM_ZORV_DNS", "DomainNameDhcp", 0x0FFF},
    {"cfgLanNetworking", "cfgDNSRegisterQel", "OEM_ZORV_DNS", "Enabled", 0x0FFF},
    {"cfgLDAP", "cfgLdapEnable", "OEM_ZORV_LDAP", "Enabled", 0x0FFF},
    {"cfgLDAP", "cfgLdapServer", "OEM_ZORV_LDAP", "ServerName", 0x0FFF},
    {"cfgLDAP", "cfgLdapPort", "OEM_ZORV_LDAP", "Port", 0x0FFF},
    {"cfgLDAP", "cfgLdapBaseDN", "OEM_ZORV_LDAP", "BaseDN", 0x0FFF},
    {"cfgLDAP", "cfgLdapUserAttribute", "OEM_ZORV_LDAP", "UserAttribute", 0x0FFF},
    {"cfgLDAP", "cfgLdapGroupAttribute", "OEM_ZORV_LDAP", "GroupAttribute", 0x0FFF},
    {"cfgLDAP", "cfgLdapGroupAttributeIsDN", "OEM_ZORV_LDAP", "GroupAttrIsDN", 0x0FFF},
    {"cfgLDAP", "cfgLdapBindDN", "OEM_ZORV_LDAP", "BindDN", 0x0FFF},
    {"cfgLDAP", "cfgLdapBindPassword", "OEM_ZORV_LDAP", "BindPassword", 0x0FFF},
    {"cfgLDAP", "cfgLdapSearchFilter", "OEM_ZORV_LDAP", "SearchFilter", 0x0FFF},
    {"cfgLDAP", "cfgLdapCertValidationEnable", "OEM_ZORV_LDAP", "CertValidationEnabled", 0x0FFF},
    {"cfgLdapRoleGroup", "cfgLdapRoleGroupIndex", "OEM_ZORV_LDAP_ROLE", "LDAPRoleGroupId", 0x0FFF},
    {"cfgLdapRoleGroup", "cfgLdapRoleGroupDN", "OEM_ZORV_LDAP_ROLE", "LDAPRoleGroupDN", 0x0FFF},
    {"cfgLdapRoleGroup", "cfgLdapRoleGroupPrivilege", "OEM_ZORV_LDAP_ROLE", "LDAPRoleGroupPrivilege", 0x0FFF},
    {"cfgLogging", "cfgLoggingSELOEMEventFilterEnable", "OEM_ZORV_SELLogging", "EventFilter", 0x0FFF},
    {"cfgNetTuning", "cfgNetTuningNic100MB", "OEM_ZORV_NIC", "Speed", 0x0001},
    {"cfgNetTuning", "cfgNetTuningNicFullDuplex", "OEM_ZORV_NIC", "Duplex", 0x0001},
    {"cfgNetTuning", "cfgNetTuningNicMtu", "OEM_ZORV_NIC", "MTU", 0x0001},
    {"cfgNetTuning", "cfgNetTuningNicAutoneg", "OEM_ZORV_NIC", "AutoNegotiation", 0x0001},
    {"cfgOobSnmp", "cfgOobSnmpAgentEnable", "OEM_ZORV_SNMP", "Enabled", 0x0FFF},
    {"cfgOobSnmp", "cfgOobSnmpAgentCommunity", "OEM_ZORV_SNMP", "CommunityName", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrKeySize", "OEM_ZORV_CSR", "KeySize", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrCommonName", "OEM_ZORV_CSR", "CommonName", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrOrganizationName", "OEM_ZORV_CSR", "OrgName", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrOrganizationUnit", "OEM_ZORV_CSR", "OrgUnit", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrLocalityName", "OEM_ZORV_CSR", "Locality", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrStateName", "OEM_ZORV_CSR", "StateName", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrCountryCode", "OEM_ZORV_CSR", "CountryCode", 0x0FFF},
    {"cfgQelSecurity", "cfgQelSecCsrEmailAddr", "OEM_ZORV_CSR", "Email", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneRemoteToskelEnable", "OEM_ZORV_Toskel", "Enabled", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneWebserverEnable", "OEM_ZORV_Webserver", "Enabled", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneHttpPort", "OEM_ZORV_Webserver", "HttpPortNumber", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneHttpsPort", "OEM_ZORV_Webserver", "HttpsPortNumber", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneTelnetPort", "OEM_ZORV_Telnet", "PortNumber", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneSshPort", "OEM_ZORV_SSH", "PortNumber", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneConRedirEnable", "OEM_ZORV_ConsoleRedirection", "Enabled", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneConRedirPort", "OEM_ZORV_ConsoleRedirection", "KMPortNumber", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneConRedirVideoPort", "OEM_ZORV_ConsoleRedirection", "VideoPortNumber", 0x0002},
    {"cfgQelTuning", "cfgQelTuneConRedirEncryptEnable", "OEM_ZORV_ConsoleRedirection", "EncryptionEnabled", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneLocalServerVideo", "OEM_ZORV_ConsoleRedirection", "LocalServerVideo", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneIpRangeEnable", "OEM_ZORV_Security", "IpRangeEnabled", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneIpRangeAddr", "OEM_ZORV_Security", "IpRangeAddress", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneIpRangeMask", "OEM_ZORV_Security", "IpRangeMask", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneIpBlkEnable", "OEM_ZORV_Security", "IpBlockEnabled", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneIpBlkFailCount", "OEM_ZORV_Security", "IpBlockFailCount", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneIpBlkFailWindow", "OEM_ZORV_Security", "IpBlockFailWindow", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneIpBlkPenaltyTime", "OEM_ZORV_Security", "IpBlockPenaltyTime", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneTimezoneOffset", "OEM_ZORV_QEL", "TimezoneOffset", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneDaylightOffset", "OEM_ZORV_QEL", "DaylightOffset", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneAsrEnable", "OEM_ZORV_QEL", "AsrEnabled", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneCtrlEConfigDisable", "OEM_ZORV_LocalConfig", "bbb_conf_Disable", 0x0001},
    {"cfgQelTuning", "cfgQelTuneLocalConfigDisable", "OEM_ZORV_LocalConfig", "local_cfg_disable", 0x0FFF},
    {"cfgQelTuning", "cfgQelTunePluginType", "OEM_ZORV_ConsoleRedirection", "IEConsoleRedirectUsesJava", 0x0FFF},
    {"cfgQelTuning", "cfgQelTuneVirtualConsoleAuthorizeMultipleSessions", "OEM_ZORV_ConsoleRedirection",
     "AccessPrivilege", 0x0001},
    {"cfgQelVirtual", "cfgVirMediaAttached", "OEM_ZORV_VirtualMedia", "Attached", 0x0FFF},
    {"cfgQelVirtual", "cfgVirtualBootOnce", "OEM_ZORV_VirtualMedia", "BootOnceEnabled", 0x0FFF},
    {"cfgQelVirtual", "cfgVirMediaKeyEnable", "OEM_ZORV_VirtualMedia", "KeyEnabled", 0x1000},
    {"cfgQelVirtual", "cfgVirMediaFloppyEmulation", "OEM_ZORV_VirtualMedia", "FloppyEmulation", 0x0FFF},
    {"cfgQelVirtual", "cfgSDWriteProtect", "OEM_ZORV_VirtualMedia", "SDCardReadWriteStatus", 0x1000},
    {"cfgQelVirtual", "cfgJqdriveEnable", "OEM_ZORV_VirtualMedia", "JqdriveEnable", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsSyslogEnable", "OEM_ZORV_RemoteSyslog", "Enabled", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsSyslogPort", "OEM_ZORV_RemoteSyslog", "Port", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsSyslogServer1", "OEM_ZORV_RemoteSyslog", "Server 1", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsSyslogServer2", "OEM_ZORV_RemoteSyslog", "Server 2", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsSyslogServer3", "OEM_ZORV_RemoteSyslog", "Server 3", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsFwUpdateTftpEnable", "OEM_ZORV_QEL", "TftpEnabled", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsFwUpdateIpAddr", "OEM_ZORV_QEL", "TftpIpAddress", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsFwUpdatePath", "OEM_ZORV_QEL", "TftpPath", 0x0FFF},
    {"cfgRemoteHosts", "cfgRhostsSmtpServerIpAddr", "OEM_ZORV_SMTP", "ServerIpAddress", 0x0FFF},
    {"cfgSensorRedundancy", "cfgSensorRedundancyIndex", "OEM_ZORV_SensorRedundancy", "RedundancyIndex", 0x0001},
    {"cfgSensorRedundancy", "cfgSensorRedundancyPolicy", "OEM_ZORV_SensorRedundancy", "RedundancyPolicy", 0x0001},
    {"cfgSensorRedundancy", "cfgSensorRedundancyCapabilities", "OEM_ZORV_SensorRedundancy", "RedundancyCapabilities",
     0x0001},
    {"cfgSensorRedundancy", "cfgSensorRedundancyStatus", "OEM_ZORV_SensorRedundancy", "RedundancyStatus", 0x0001},
    {"cfgSerial", "cfgSerialBaudRate", "OEM_ZORV_Serial", "BaudRate", 0x0001},
    {"cfgSerial", "cfgSerialConsoleEnable", "OEM_ZORV_Serial", "Enabled", 0x0001},
    {"cfgSerial", "cfgSerialConsoleQuitKey", "OEM_ZORV_Serial", "EscapeKey", 0x0001},
    {"cfgSerial", "cfgSerialConsoleIdleTimeout", "OEM_ZORV_Serial", "IdleTimeout", 0x0001},
    {"cfgSerial", "cfgSerialConsoleNoAuth", "OEM_ZORV_Serial", "AuthDisabled", 0x0001},
    {"cfgSerial", "cfgSerialConsoleCommand", "OEM_ZORV_Serial", "LoginCommand", 0x0001},
    {"cfgSerial", "cfgSerialHistorySize", "OEM_ZORV_Serial", "HistBufSize", 0x0001},
    {"cfgSerial", "cfgSerialCom2RedirEnable", "OEM_ZORV_Serial", "RedirectEnabled", 0x0001},
    {"cfgSerial", "cfgSerialTelnetEnable", "OEM_ZORV_Telnet", "Enabled", 0x0FFF},
    {"cfgSerial", "cfgSerialSshEnable", "OEM_ZORV_SSH", "Enabled", 0x0FFF},
    {"cfgServerInfo", "cfgServerBootOnce", "OEM_ZORV_ServerInfo", "ServerBootOnce", 0x0FFF},
    {"cfgServerInfo", "cfgServerFirstBootDevice", "OEM_ZORV_ServerInfo", "ServerBootDevice", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerStatus", "OEM_ZORV_POWER", "Status", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerAllocation", "OEM_ZORV_POWER", "Available", 0x0FFF},
    {"cfgServerPower", "cfgServerActualPowerConsumption", "OEM_ZORV_POWER", "Consumption", 0x0FFF},
    {"cfgServerPower", "cfgServerMinPowerCapacity", "OEM_ZORV_POWER", "Remaining", 0x0FFF},
    {"cfgServerPower", "cfgServerMaxPowerCapacity", "OEM_ZORV_POWER", "MaxDraw", 0x0FFF},
    {"cfgServerPower", "cfgServerPeakPowerConsumption", "OEM_ZORV_POWER", "PeakConsumption", 0x0FFF},
    {"cfgServerPower", "cfgServerPeakPowerConsumptionTimestamp", "OEM_ZORV_POWER", "PeakConsumptionTimestamp", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerConsumptionClear", "OEM_ZORV_POWER", "Clear", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerCapWatts", "OEM_ZORV_POWER", "CapWatts", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerCapBtuhr", "OEM_ZORV_POWER", "CapBtu", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerCapPercent", "OEM_ZORV_POWER", "CapPercent", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerCapEnable", "OEM_ZORV_POWER", "CapEnable", 0x0001},
    {"cfgServerPower", "cfgServerPowerLastMinAvg", "OEM_ZORV_POWER", "LastMinAvg", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastHourAvg", "OEM_ZORV_POWER", "LastHourAvg", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastDayAvg", "OEM_ZORV_POWER", "LastDayAvg", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastWeekAvg", "OEM_ZORV_POWER", "LastWeekAvg", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastHourMinPower", "OEM_ZORV_POWER", "LastHourMinPower", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastHourMinTime", "OEM_ZORV_POWER", "LastHourMinTime", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastHourMaxPower", "OEM_ZORV_POWER", "LastHourMaxPower", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastHourMaxTime", "OEM_ZORV_POWER", "LastHourMaxTime", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastDayMinPower", "OEM_ZORV_POWER", "LastDayMinPower", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastDayMinTime", "OEM_ZORV_POWER", "LastDayMinTime", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastDayMaxPower", "OEM_ZORV_POWER", "LastDayMaxPower", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastDayMaxTime", "OEM_ZORV_POWER", "LastDayMaxTime", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastWeekMinPower", "OEM_ZORV_POWER", "LastWeekMinPower", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastWeekMinTime", "OEM_ZORV_POWER", "LastWeekMinTime", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastWeekMaxPower", "OEM_ZORV_POWER", "LastWeekMaxPower", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerLastWeekMaxTime", "OEM_ZORV_POWER", "LastWeekMaxTime", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerInstHeadroom", "OEM_ZORV_POWER", "InstHeadroom", 0x0001},
    {"cfgServerPower", "cfgServerPowerPeakHeadroom", "OEM_ZORV_POWER", "PeakHeadroom", 0x0001},
    {"cfgServerPower", "cfgServerActualAmperageConsumption", "OEM_ZORV_POWER", "ActualAmpere", 0x0FFF},
    {"cfgServerPower", "cfgServerPeakAmperage", "OEM_ZORV_POWER", "PeakAmp", 0x0FFF},
    {"cfgServerPower", "cfgServerPeakAmperageTimeStamp", "OEM_ZORV_POWER", "PeakAmpTime", 0x0FFF},
    {"cfgServerPower", "cfgServerCumulativePowerConsumption", "OEM_ZORV_POWER", "CumlPower", 0x0FFF},
    {"cfgServerPower", "cfgServerCumulativePowerConsumptionTimeStamp", "OEM_ZORV_POWER", "CumlPowerTime", 0x0FFF},
    {"cfgServerPower", "cfgServerCumulativePowerClear", "OEM_ZORV_POWER", "CumlPowerClear", 0x0FFF},
    {"cfgServerPower", "cfgServerPeakPowerClear", "OEM_ZORV_POWER", "PeakPowerClear", 0x0FFF},
    {"cfgServerPower", "cfgServerPowerPCIeAllocation", "OEM_ZORV_POWER", "PCIeAllocation", 0x0002},
    {"cfgServerPowerSupply", "cfgServerPowerSupplyIndex", "OEM_ZORV_PowerSupply", "PowerSupplyIndex", 0x0FFF},
    {"cfgServerPowerSupply", "cfgServerPowerSupplyMaxInputPower", "OEM_ZORV_PowerSupply", "PowerSupplyIpPower", 0x0FFF},
    {"cfgServerPowerSupply", "cfgServerPowerSupplyMaxOutputPower", "OEM_ZORV_PowerSupply", "PowerSupplyOpPower",
     0x0FFF},
    {"cfgServerPowerSupply", "cfgServerPowerSupplyOnlineStatus", "OEM_ZORV_PowerSupply", "PowerSupplyStatus", 0x0FFF},
    {"cfgServerPowerSupply", "cfgServerPowerSupplyFwVer", "OEM_ZORV_PowerSupply", "PowerSupplyFwVer", 0x0FFF},
    {"cfgServerPowerSupply", "cfgServerPowerSupplyCurrentDraw", "OEM_ZORV_PowerSupply", "PowerSupplyCurrDraw", 0x0FFF},
    {"cfgServerPowerSupply", "cfgServerPowerSupplyType", "OEM_ZORV_PowerSupply", "PowerSupplyType", 0x0FFF},
    {"cfgSessionManagement", "cfgSsnMgtWebserverTimeout", "OEM_ZORV_Webserver", "IdleTimeout", 0x0FFF},
    {"cfgSessionManagement", "cfgSsnMgtTelnetIdleTimeout", "OEM_ZORV_Telnet", "IdleTimeout", 0x0FFF},
    {"cfgSessionManagement", "cfgSsnMgtSshIdleTimeout", "OEM_ZORV_SSH", "IdleTimeout", 0x0FFF},
    {"cfgSessionManagement", "cfgSsnMgtToskelTimeout", "OEM_ZORV_Toskel", "IdleTimeout", 0x0001},
    {"cfgSessionManagement", "cfgSsnMgtConsRedirMaxSessions", "OEM_ZORV_ConsoleRedirection", "MaxSessions", 0x0FFF},
    {"cfgSmartCard", "cfgSmartCardLogonEnable", "OEM_ZORV_SmartCard", "SCLEnabled", 0x0FFF},
    {"cfgSmartCard", "cfgSmartCardCRLEnable", "OEM_ZORV_SmartCard", "CRLEnabled", 0x0001},
    {"cfgStandardSchema", "cfgSSADRoleGroupIndex", "OEM_ZORV_SSAD", "RoleGroupId", 0x0FFF},
    {"cfgStandardSchema", "cfgSSADRoleGroupName", "OEM_ZORV_SSAD", "RoleGroupName", 0x0FFF},
    {"cfgStandardSchema", "cfgSSADRoleGroupDomain", "OEM_ZORV_SSAD", "RoleGroupDomain", 0x0FFF},
    {"cfgStandardSchema", "cfgSSADRoleGroupPrivilege", "OEM_ZORV_SSAD", "RoleGroupPrivilge", 0x0FFF},
    {"cfgUserAdmin", "cfgUserAdminIndex", "OEM_ZORV_User", "UserID", 0x0FFF},
    {"cfgUserAdmin", "cfgUserAdminUserName", "OEM_ZORV_User", "UserName", 0x0FFF},
    {"cfgUserAdmin", "cfgUserAdminPassword", "OEM_ZORV_User", "Password", 0x0FFF},
    {"cfgUserAdmin", "cfgUserAdminEnable", "OEM_ZORV_User", "Enabled", 0x0FFF},
    {"cfgUserAdmin", "cfgUserAdminPrivilege", "OEM_ZORV_User", "QelPrivilege", 0x0FFF},
    {"cfgUserAdmin", "cfgUserAdminIpmiLanPrivilege", "OEM_ZORV_User", "LanPrivilege", 0x0FFF},
    {"cfgUserAdmin", "cfgUserAdminIpmiSerialPrivilege", "OEM_ZORV_User", "SerialPrivilege", 0x0001},
    {"cfgUserAdmin", "cfgUserAdminSolEnable", "OEM_ZORV_User", "SOLEnabled", 0x0FFF},
    {"cfgUserDomain", "cfgUserDomainIndex", "OEM_ZORV_UserDomain", "UserDomainId", 0x0FFF},
    {"cfgUserDomain", "cfgUserDomainName", "OEM_ZORV_UserDomain", "UserDomainName", 0x0FFF},
    {"cfgMirrinPartition", "cfgMirrinPartitionIndex", "OEM_ZORV_MirrinPartition", "MirrinPartitionIndex", 0x0FFF},
    {"cfgMirrinPartition", "cfgMirrinPartitionSize", "OEM_ZORV_MirrinPartition", "MirrinPartitionSize", 0x0FFF},
    {"cfgMirrinPartition", "cfgMirrinPartitionFlashOSVolLabel", "OEM_ZORV_MirrinPartition",
     "MirrinPartitionFlashOSVolLabel", 0x0FFF},
    {"cfgMirrinPartition", "cfgMirrinPartitionFormatType", "OEM_ZORV_MirrinPartition", "MirrinPartitionFormatType",
     0x0FFF},
    {"cfgMirrinPartition", "cfgMirrinPartitionEmulationType", "OEM_ZORV_MirrinPartition", "MirrinEmulationType",
     0x0FFF},
    {"cfgMirrinPartition", "cfgMirrinPartitionAccessType", "OEM_ZORV_MirrinPartition", "MirrinPartitionAccessType",
     0x0FFF},
    {"cfgMirrinPartition", "cfgMirrinPartitionAttachState", "OEM_ZORV_MirrinPartition", "MirrinPartitionAttachState",
     0x0FFF},
    {"cfgMirrinSD", "cfgMirrinSDSize", "OEM_ZORV_MirrinSD", "MirrinSDSize", 0x0FFF},
    {"cfgMirrinSD", "cfgMirrinSDAvailableSize", "OEM_ZORV_MirrinSD", "MirrinSDAvailableSize", 0x0FFF},
    {"cfgMirrinSD", "cfgMirrinSDHealth", "OEM_ZORV_MirrinSD", "MirrinSDHealth", 0x0FFF},
    {"cfgMirrinSD", "cfgMirrinSDWriteProtect", "OEM_ZORV_MirrinSD", "MirrinSDWriteLatch", 0x0FFF},
    {"cfgMirrinSD", "cfgMirrinSDEnable", "OEM_ZORV_MirrinSD", "MirrinSDEnable", 0x0FFF},
    {"idQelInfo", "idQelType", "OEM_ZORV_QEL", "QelType", 0x0FFF},
    {"idQelInfo", "idQelProductInfo", "OEM_ZORV_QEL", "ProductInfo", 0x0FFF},
    {"idQelInfo", "idQelDescriptionInfo", "OEM_ZORV_QEL", "Description", 0x0FFF},
    {"idQelInfo", "idQelVersionInfo", "OEM_ZORV_QEL", "FirmwareVersion", 0x0FFF},
    {"idQelInfo", "idQelBuildInfo", "OEM_ZORV_QEL", "BuildVersion", 0x0FFF},
    {"idQelInfo", "idQelName", "OEM_ZORV_QEL", "Name", 0x0FFF},
    {"ifcQelManagedNodeOs", "ifcQelMnOsHostname", "OEM_ZORV_System", "HostName", 0x0FFF},
    {"ifcQelManagedNodeOs", "ifcQelMnOsOsName", "OEM_ZORV_System", "OSName", 0x0FFF},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

uint8_t file_flag = 0;
uint8_t file_flag_getconfig = 0;

namespace {

const char kModule[] = "toskelconfigtable";

bool Same(const char *a, const char *b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

} // namespace

// ---- helpers ----

const ConfigGroupEntry *ToskelCfgFindGroup(const char *group) {
    if (group == nullptr) {
        return nullptr;
    }
    for (const ConfigGroupEntry *row = toskelConfigGroupTable; row->group != nullptr; ++row) {
        if (SameNoCase(row->group, group)) {
            return row;
        }
    }
    return nullptr;
}

const ConfigMappingEntry *ToskelCfgFindFirstRow(const char *group) {
    if (group == nullptr) {
        return nullptr;
    }
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        if (SameNoCase(row->group, group)) {
            return row;
        }
    }
    return nullptr;
}

const ConfigMappingEntry *ToskelCfgFindRow(const char *group, const char *object) {
    if (group == nullptr || object == nullptr) {
        return nullptr;
    }
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        if (SameNoCase(row->group, group) && SameNoCase(row->object, object)) {
            return row;
        }
    }
    return nullptr;
}

CIM_STATUS ToskelCfgGetProperty(ExecutionContext *ctx, const char *path, const char *property, uint16_t len,
                                char *buf) {
    if (ctx == nullptr || ctx->iface == nullptr || ctx->iface->ObjMgrGetProperty == nullptr || buf == nullptr ||
        len == 0) {
        return CIM_STATUS_FAILED;
    }
    std::memset(buf, 0, len);
    CIM_STATUS status = ctx->iface->ObjMgrGetProperty(ctx->handle, path, property, len, buf);
    buf[len - 1] = '\0';
    return status;
}

int ToskelCfgHasQualifier(ExecutionContext *ctx, const char *className, const char *property, const char *qualifier) {
    if (ctx == nullptr || ctx->iface == nullptr || ctx->iface->ObjMgrGetQualifier == nullptr) {
        return 0;
    }
    return ctx->iface->ObjMgrGetQualifier(className, property, qualifier) != nullptr ? 1 : 0;
}

void ToskelCfgIndexedPath(char *out, size_t size, const char *className, const char *indexName, unsigned index) {
    std::snprintf(out, size, "%s.%s=%d", className, indexName, static_cast<int>(index));
}

void ToskelCfgClearLine(void) {
    ToskelPrintClearLine(1);
}

// ---- lookups ----

const char *ToskelObjTableGetClassNameFromGroupName(const char *group) {
    if (group == nullptr) {
        return nullptr;
    }
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        if (Same(row->group, group)) {
            return row->className;
        }
    }
    return nullptr;
}

const char *ToskelObjTableGetObjectNameFromPropertyName(const char *group, const char *classProperty) {
    if (group == nullptr || classProperty == nullptr) {
        return nullptr;
    }
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        if (Same(row->group, group) && Same(row->classProperty, classProperty)) {
            return row->object;
        }
    }
    return nullptr;
}

uint16_t ToskelObjTableGetMaxGroupIndex(const char *group) {
    const ConfigGroupEntry *row = ToskelCfgFindGroup(group);
    return row != nullptr ? row->maxIndex : 0;
}

const char *ToskelGetConfigGetIndexName(const char *group) {
    const ConfigGroupEntry *row = ToskelCfgFindGroup(group);
    return row != nullptr ? row->indexName : nullptr;
}

const char *ToskelGetConfigGetKeyName(const char *group) {
    const ConfigGroupEntry *row = ToskelCfgFindGroup(group);
    return row != nullptr ? row->keyName : nullptr;
}

const char *ToskelGetConfigGetEmptyValue(const char *group) {
    const ConfigGroupEntry *row = ToskelCfgFindGroup(group);
    return row != nullptr ? row->emptyValue : nullptr;
}

uint16_t ToskelGetGroupSupportMask(const char *group) {
    const ConfigGroupEntry *row = ToskelCfgFindGroup(group);
    return row != nullptr ? row->supportMask : 0xFFFF;
}

uint16_t ToskelGetConfigGetSupportMask(const char *group, const char *object) {
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    return row != nullptr ? row->supportMask : 0xFFFF;
}

const char *ToskelGetConfigGetClassName(const char *group, const char *object) {
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    return row != nullptr ? row->className : nullptr;
}

const char *ToskelGetConfigGetPropertyName(const char *group, const char *object) {
    const ConfigMappingEntry *row = ToskelCfgFindRow(group, object);
    return row != nullptr ? row->classProperty : nullptr;
}

// ---- support tests ----

int ToskelConfigGroupSupported(const ExecutionContext *ctx, uint16_t groupMask) {
    if (ctx == nullptr || ctx->interfaceMask != TOSKEL_INTERFACE_LOCAL) {
        return 1;
    }
    if (getQelType() == 1) {
        return (groupMask & TOSKEL_CFG_MASK_MODULAR) != 0;
    }
    return groupMask != TOSKEL_CFG_MASK_MODULAR;
}

int ToskelConfigRowListed(const ExecutionContext *ctx, uint16_t rowMask) {
    if (ctx == nullptr || ctx->interfaceMask != TOSKEL_INTERFACE_LOCAL) {
        return 1;
    }
    if (rowMask == TOSKEL_CFG_MASK_NOT_LISTED) {
        return 0;
    }
    if (getQelType() == 1) {
        return (rowMask & TOSKEL_CFG_MASK_MODULAR) != 0;
    }
    return rowMask != TOSKEL_CFG_MASK_MODULAR;
}

int ToskelConfigObjectSupported(const ExecutionContext *ctx, uint16_t rowMask) {
    if (ctx == nullptr || ctx->interfaceMask != TOSKEL_INTERFACE_LOCAL) {
        return 1;
    }
    if (getQelType() == 1) {
        return rowMask == TOSKEL_CFG_MASK_MODULAR || rowMask == TOSKEL_CFG_MASK_ALL ||
               rowMask == TOSKEL_CFG_MASK_NOT_LISTED;
    }
    return rowMask != TOSKEL_CFG_MASK_MODULAR;
}

int ToskelConfigMiddlewareOk(uint16_t groupMask) {
    if ((groupMask & TOSKEL_CFG_MASK_MIDDLEWARE) == 0) {
        return 1;
    }
    return QelMwCheckAvail() == 0 ? 1 : 0;
}

// ---- index slot of a file section ----

uint16_t ToskelConfigGetIndexEx(ExecutionContext *ctx, const char *group, const char *object, const char *keyValue,
                                uint32_t *failed) {
    if (failed != nullptr) {
        *failed = 0;
    }
    if (ctx == nullptr || group == nullptr || object == nullptr || keyValue == nullptr) {
        return 0;
    }
    const char *className = ToskelGetConfigGetClassName(group, object);
    const char *indexName = ToskelGetConfigGetIndexName(group);
    const char *keyName = ToskelGetConfigGetKeyName(group);
    const char *emptyValue = ToskelGetConfigGetEmptyValue(group);
    const char *property = ToskelGetConfigGetPropertyName(group, object);
    if (className == nullptr || indexName == nullptr || keyName == nullptr || emptyValue == nullptr ||
        property == nullptr) {
        return 0;
    }
    uint16_t maxIndex = ToskelObjTableGetMaxGroupIndex(group);
    if (maxIndex == 0) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    uint16_t firstFree = 0;
    for (unsigned i = 1; i <= maxIndex; ++i) {
        if (i == 1 && SameNoCase(group, "cfgUserAdmin")) {
            continue;
        }
        char path[TOSKEL_CFG_PROBE_SIZE];
        ToskelCfgIndexedPath(path, sizeof(path), className, indexName, i);
        char value[TOSKEL_CFG_PROBE_SIZE];
        CIM_STATUS status = ToskelCfgGetProperty(ctx, path, keyName, sizeof(value), value);
        if (status == CIM_STATUS_NOT_FOUND) {
            // Beyond the entries the controller holds: the slot is not used.
            std::snprintf(value, sizeof(value), "%s", emptyValue);
        } else if (status != CIM_STATUS_SUCCESS) {
            // A failed read must not make a used slot look free.
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: read of %s at %s failed: %u\n", kModule, __LINE__, keyName,
                            path, status);
            if (failed != nullptr) {
                *failed = status;
            }
            return 0;
        }
        if (strcasecmp(value, emptyValue) == 0) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: index %u of %s is free\n", kModule, __LINE__, i, group);
            if (firstFree == 0) {
                firstFree = static_cast<uint16_t>(i);
            }
            continue;
        }
        if (strcasecmp(value, keyValue) == 0) {
            TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: index %u of %s holds key %s\n", kModule, __LINE__, i, group,
                            keyValue);
            return static_cast<uint16_t>(i);
        }
    }
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: first free index of %s: %u\n", kModule, __LINE__, group, firstFree);
    return firstFree != 0 ? firstFree : 0xFFFF;
}

uint16_t ToskelConfigGetIndex(ExecutionContext *ctx, const char *group, const char *object, const char *keyValue) {
    return ToskelConfigGetIndexEx(ctx, group, object, keyValue, nullptr);
}
