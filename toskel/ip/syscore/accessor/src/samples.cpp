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
};
