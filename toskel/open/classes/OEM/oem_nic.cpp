/*
 * OEM_ZORV_NIC: the controller's own IPv4 network interface.  A modular
 * controller gets the table without the NIC selection and LOM rows, and with
 * the VLAN settings read-only (the chassis owns them).
 */
#include "oem_class_defs.h"
#include "qelipmi.h"

namespace {

constexpr const char *kModule = "oem_nic";
constexpr const char *kClassName = "OEM_ZORV_NIC";

#define QROW(name, type, value)                                                                                        \
    { name, type, value, 0, 0 }
#define QEND                                                                                                           \
    { nullptr, 0, nullptr, 0, 0 }

const QualifierRow kReadOnly[] = {QROW("Read", 6, ""), QEND};
const QualifierRow kSpeed[] = {QROW("Min", 6, "0"), QROW("Max", 6, "1"), QEND};
const QualifierRow kMtu[] = {QROW("Min", 6, "576"), QROW("Max", 6, "1500"), QEND};
const QualifierRow kRetransmitMin[] = {QROW("Min", 6, "2"), QROW("Max", 6, "1024"), QEND};
const QualifierRow kRetransmitMax[] = {QROW("Min", 6, "8"), QROW("Max", 6, "1024"), QEND};
const QualifierRow k0To200[] = {QROW("Min", 6, "0"), QROW("Max", 6, "200"), QEND};
const QualifierRow kTtl[] = {QROW("Min", 6, "1"), QROW("Max", 6, "255"), QEND};
const QualifierRow kSrttBase[] = {QROW("Min", 6, "0"), QROW("Max", 6, "256"), QEND};
const QualifierRow kSrttDefault[] = {QROW("Min", 6, "6"), QROW("Max", 6, "384"), QEND};
const QualifierRow kVLanId[] = {QROW("Min", 6, "1"), QROW("Max", 6, "4094"), QEND};
const QualifierRow kVLanPriority[] = {QROW("Min", 6, "0"), QROW("Max", 6, "7"), QEND};
const QualifierRow kVLanEnabledRo[] = {QROW("Read", 6, "1"), QEND};
const QualifierRow kVLanIdRo[] = {QROW("Read", 6, "1"), QROW("Min", 6, "1"), QROW("Max", 6, "4094"), QEND};
const QualifierRow kVLanPriorityRo[] = {QROW("Read", 6, "1"), QROW("Min", 6, "0"), QROW("Max", 6, "7"), QEND};
const QualifierRow kMode[] = {
    QROW("ValueMap", 0, "0,1,2,3"),
    QROW("Values", 0, "Shared NIC,Shared NIC with Teaming-LOM2,QEL Dedicated NIC,Shared NIC with Teaming-All LOMs"),
    QEND};
const QualifierRow kTeamingMode[] = {
    QROW("ValueMap", 0, "0,1,2,3,4,5,6"),
    QROW("Values", 0, "Balance-RR,Active-Backup,Balance XOR,Broadcast,802.3ad,Balance-TLB,Balance-ALB"), QEND};
const QualifierRow kTeamingPollMode[] = {QROW("ValueMap", 0, "0,1"), QROW("Values", 0, "Link Status,ARP"), QEND};
const QualifierRow kArpInterval[] = {QROW("Min", 6, "500"), QROW("Max", 6, "65535"), QEND};
const QualifierRow kArpTarget[] = {QROW("MaxLen", 6, "255"), QEND};
const QualifierRow kLacpRate[] = {QROW("ValueMap", 0, "0,1"), QROW("Values", 0, "Slow,Fast"), QEND};
const QualifierRow k0To65535[] = {QROW("Min", 6, "0"), QROW("Max", 6, "65535"), QEND};
const QualifierRow kMiiMon[] = {QROW("Min", 6, "100"), QROW("Max", 6, "65535"), QEND};
const QualifierRow kPrimary[] = {QROW("ValueMap", 0, "0,1,2"), QROW("Values", 0, "None,1,2"), QEND};

#undef QROW
#undef QEND

} // namespace

const QualifierRow oemNicClassQualifierTable[] = {
    {"Description", 0, "A class to manage NIC configurations", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};

/* Rows 1 to 20: the same in both tables. */
#define NIC_COMMON_ROWS                                                                                                \
    {"Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr}, {"IPv4Enabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},            \
        {"IpAddress", "", PROPERTY_TYPE_IPV4, nullptr}, {"SubnetMask", "", PROPERTY_TYPE_IPV4, nullptr},               \
        {"Gateway", "", PROPERTY_TYPE_IPV4, nullptr}, {"MacAddress", "", PROPERTY_TYPE_STRING, kReadOnly},             \
        {"DhcpEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr}, {"Speed", "1", PROPERTY_TYPE_UINT8, kSpeed},             \
        {"Duplex", "1", PROPERTY_TYPE_UINT8, kSpeed}, {"MTU", "1500", PROPERTY_TYPE_UINT16, kMtu},                     \
        {"AutoNegotiation", "1", PROPERTY_TYPE_BOOLEAN, nullptr},                                                      \
        {"TcpRetransmitMin", "6", PROPERTY_TYPE_UINT32, kRetransmitMin},                                               \
        {"TcpRetransmitMax", "128", PROPERTY_TYPE_UINT32, kRetransmitMax},                                             \
        {"TcpMsl", "60", PROPERTY_TYPE_UINT32, k0To200}, {"IpTtl", "64", PROPERTY_TYPE_UINT32, kTtl},                  \
        {"ReassTtl", "60", PROPERTY_TYPE_UINT32, k0To200}, {"SrttBase", "0", PROPERTY_TYPE_UINT32, kSrttBase},         \
        {"SrttDefault", "6", PROPERTY_TYPE_UINT32, kSrttDefault}, {                                                    \
        "IpSubnetsLocal", "1", PROPERTY_TYPE_BOOLEAN, nullptr                                                          \
    }

/* Rows 23 to 32: the same in both tables. */
#define NIC_TEAMING_ROWS                                                                                               \
    {"Mode", "2", PROPERTY_TYPE_UINT8, kMode}, {"TeamingMode", "1", PROPERTY_TYPE_UINT8, kTeamingMode},                \
        {"TeamingPollMode", "0", PROPERTY_TYPE_UINT8, kTeamingPollMode},                                               \
        {"TeamingArpInterval", "1000", PROPERTY_TYPE_UINT32, kArpInterval},                                            \
        {"TeamingArpTarget", "", PROPERTY_TYPE_STRING, kArpTarget},                                                    \
        {"TeamingLacpRate", "0", PROPERTY_TYPE_UINT8, kLacpRate},                                                      \
        {"TeamingDownDelay", "0", PROPERTY_TYPE_UINT32, k0To65535},                                                    \
        {"TeamingUpDelay", "0", PROPERTY_TYPE_UINT32, k0To65535},                                                      \
        {"TeamingMiiMon", "500", PROPERTY_TYPE_UINT32, kMiiMon}, {                                                     \
        "TeamingPrimary", "0", PROPERTY_TYPE_UINT8, kPrimary                                                           \
    }

const ClassPropertyRow oemNicClassPropertyTable[] = {
    NIC_COMMON_ROWS,
    {"VLanEnabled", "0", PROPERTY_TYPE_BOOLEAN, nullptr},
    {"VLanId", "0", PROPERTY_TYPE_UINT16, kVLanId},
    {"VLanPriority", "0", PROPERTY_TYPE_UINT8, kVLanPriority},
    NIC_TEAMING_ROWS,
    {"NicSelection", "", PROPERTY_TYPE_STRING, nullptr},
    {"ActiveLOM", "", PROPERTY_TYPE_STRING, nullptr},
    {"LOMLinkStatus", "", PROPERTY_TYPE_STRING, nullptr},
    {"LOMLinkSpeed", "", PROPERTY_TYPE_STRING, nullptr},
    {"LOMLinkMode", "", PROPERTY_TYPE_STRING, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

const ClassPropertyRow oemNicClassPelmoModPropertyTable[] = {
    NIC_COMMON_ROWS,
    {"VLanEnabled", "0", PROPERTY_TYPE_BOOLEAN, kVLanEnabledRo},
    {"VLanId", "0", PROPERTY_TYPE_UINT16, kVLanIdRo},
    {"VLanPriority", "0", PROPERTY_TYPE_UINT8, kVLanPriorityRo},
    NIC_TEAMING_ROWS,
    {nullptr, nullptr, 0, nullptr},
};

#undef NIC_COMMON_ROWS
#undef NIC_TEAMING_ROWS

CIM_STATUS OemNicInit(void) {
    ObjMgrProviderInterface *pi = ObjMgrGetProviderInterface();
    if (pi == nullptr) {
        TRACE_ASSERT(kModule);
        return CIM_STATUS_FAILED;
    }
    CIM_STATUS s = pi->ObjMgrCreateClass(kClassName, nullptr);
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(kModule);
        return s;
    }
    /* The modular controller shares its NIC with the chassis. */
    const ClassPropertyRow *table = getQelType() == 1 ? oemNicClassPelmoModPropertyTable : oemNicClassPropertyTable;
    s = pi->ObjMgrDefineClass(kClassName, oemNicClassQualifierTable, table);
    if (s != CIM_STATUS_SUCCESS) {
        TRACE_ASSERT(kModule);
    }
    return s;
}

CIM_STATUS OemNicUninit(void) {
    return OemDeleteClass(kClassName, kModule);
}
