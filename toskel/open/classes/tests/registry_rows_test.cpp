// The class registry's rows: the 53 classes, in registry order.  Until the
// last classes are built the registry is shorter and the test says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oem_classes.h"

namespace {

// Holds the linked ClassRegistry table to a fixed list of names. The test copies the table's names
// up to the row with a null className, then matches them against the list in two stages: first
// that they form an ordered subset of it, then that nothing is absent. A partly filled table thus
// passes the first stage and stops at the count, while a misplaced, repeated or unknown name is
// reported by name.
const char *const kRegistryOrder[] = {
    "OEM_ZORV_QEL",
    "OEM_ZORV_System",
    "OEM_ZORV_NIC",
    "OEM_ZORV_DNS",
    "OEM_ZORV_ActiveDirectory",
    "OEM_ZORV_LDAP",
    "OEM_ZORV_LDAP_ROLE",
    "OEM_ZORV_SSAD",
    "OEM_ZORV_Alert",
    "OEM_ZORV_BMC",
    "OEM_ZORV_ConsoleRedirection",
    "OEM_ZORV_CSR",
    "OEM_ZORV_CSRData",
    "OEM_ZORV_Certificate",
    "OEM_ZORV_PEF",
    "OEM_ZORV_PET",
    "OEM_ZORV_Toskel",
    "OEM_ZORV_Security",
    "OEM_ZORV_Sensor",
    "OEM_ZORV_Serial",
    "OEM_ZORV_SMCLP",
    "OEM_ZORV_SMTP",
    "OEM_ZORV_SNMP",
    "OEM_ZORV_SOL",
    "OEM_ZORV_SSH",
    "OEM_ZORV_Telnet",
    "OEM_ZORV_User",
    "OEM_ZORV_VirtualMedia",
    "OEM_ZORV_Watchdog",
    "OEM_ZORV_Webserver",
    "OEM_ZORV_IPMISerial",
    "OEM_ZORV_IPMILan",
    "OEM_ZORV_MessageLog",
    "OEM_ZORV_LogRecord",
    "OEM_ZORV_PowerSupply",
    "OEM_ZORV_IPv6LanNetworking",
    "OEM_ZORV_IPSec",
    "OEM_ZORV_Ike",
    "OEM_ZORV_IPv6URL",
    "OEM_ZORV_UserDomain",
    "OEM_ZORV_POWER",
    "OEM_ZORV_SmartCard",
    "OEM_ZORV_PETIpv6",
    "OEM_ZORV_RemoteImage",
    "OEM_ZORV_RemoteSyslog",
    "OEM_ZORV_LocalConfig",
    "OEM_ZORV_ServerInfo",
    "OEM_ZORV_PKSSH",
    "OEM_ZORV_SensorRedundancy",
    "OEM_ZORV_MirrinSD",
    "OEM_ZORV_MirrinPartition",
    "OEM_ZORV_KMS_Profile",
    "OEM_ZORV_SELLogging",
};

TEST(RegistryRows, TheFiftyThreeClassesInRegistryOrder) {
    std::vector<std::string> rows;
    for (const ClassRegistryEntry *row = ClassRegistry; row->className != nullptr; ++row) {
        rows.push_back(row->className);
    }
    constexpr size_t kRows = sizeof(kRegistryOrder) / sizeof(kRegistryOrder[0]);
    // Ties the list to its expected length at compile time, so a name added or dropped here breaks
    // the build.
    static_assert(kRows == 53, "the registry has 53 classes");
    // Every row there is stands in registry order, and all 53 are there.
    size_t next = 0;
    // Next only moves forward, and gaps are allowed. For rows QEL, NIC it goes 0 to 1, skips
    // System, matches NIC at 2 and ends at 3; a second QEL would then run to 53 and fail.
    for (const std::string &row : rows) {
        while (next < kRows && row != kRegistryOrder[next])
            ++next;
        ASSERT_LT(next, kRows) << row << " is out of registry order or not a registry class";
        ++next;
    }
    ASSERT_EQ(rows.size(), kRows);
    for (size_t i = 0; i < kRows; ++i) {
        EXPECT_EQ(rows[i], kRegistryOrder[i]) << "row " << i + 1;
    }
}

} // namespace
