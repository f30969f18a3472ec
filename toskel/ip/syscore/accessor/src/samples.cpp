// Typical property values that bound the getters' caller buffers.
#include "syscore_accessor.h"

const SyscoreSampleValues syscoreSampleValues = {
    "192.168.100.151",   // szNicIpAddress
    "255.255.255.0",     // szNicSubnetMask
    "192.168.100.1",     // szNicGatewayAddress
    "02:00:00:00:00:01", // szNicMacAddress
    "192.168.0.5",       // szDnsPrimaryServerAddress
    "192.168.0.5",       // szDnsSecondaryServerAddress
    "MYDOMAIN",          // szDnsDomainName
    "4",                 // szWebserverMaxConnections
    "0",                 // szWebserverActiveConnections
    "60",                // szWebserverIdleTimeout
    "80",                // szWebserverHttpPortNumber
    "443",               // szWebserverHttpsPortNumber
    "4",                 // szTelnetMaxConnections
    "0",                 // szTelnetActiveConnections
    "60",                // szTelnetIdleTimeout
    "23",                // szTelnetPortNumber
    "4",                 // szSshMaxConnections
    "0",                 // szSshActiveConnections
    "60",                // szSshIdleTimeout
    "22",                // szSshPortNumber
    "4",                 // szToskelMaxConnections
    "60",                // szToskelIdleTimeout
    "4",                 // szSmclpMaxConnections
    "0",                 // szSmclpActiveConnections
    "60",                // szSmclpIdleTimeout
};
