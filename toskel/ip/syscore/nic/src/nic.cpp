// Settings accessors of the controller NIC and its IPv4 stack.
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "syscore_accessor.h"
#include "syscore_nic.h"

namespace {

constexpr uint16_t kBoolMin = 2;
constexpr uint16_t kNumberMin = 11; // a 32-bit number in decimal and its terminator
constexpr uint16_t kVlanIdMin = 6;
constexpr uint16_t kVlanPriorityMin = 4;
constexpr uint16_t kStatusTextMin = 2;

// Link settings masks.
constexpr uint16_t kLinkDuplex = 0x01;
constexpr uint16_t kLinkAutoNeg = 0x02;
constexpr uint16_t kLinkSpeed = 0x04;
constexpr uint16_t kLinkMode = 0x08;
constexpr uint16_t kLinkEnabled = 0x10;
constexpr uint16_t kLinkIPv4 = 0x20;

// LAN tuning masks.
constexpr uint16_t kTuneRetransmitMin = 0x01;
constexpr uint16_t kTuneRetransmitMax = 0x02;
constexpr uint16_t kTuneMsl = 0x04;
constexpr uint16_t kTuneMtu = 0x08;
constexpr uint16_t kTuneIpTtl = 0x10;
constexpr uint16_t kTuneReassTtl = 0x20;
constexpr uint16_t kTuneSrttBase = 0x40;
constexpr uint16_t kTuneSrttDefault = 0x80;
constexpr uint16_t kTuneSubnetsLocal = 0x100;

constexpr uint8_t kLomActive = 0;
constexpr uint8_t kLomLink = 1;
constexpr uint8_t kLomSpeedDuplex = 2;

constexpr uint32_t kControllerModular = 1;

using LinkField = uint8_t QelNicLinkSetGroup::*;
using TuneField = uint32_t QelLanTuneGroup::*;

// ---- link settings group ------------------------------------------------

SyscoreStatus ReadLink(QelNicLinkSetGroup *rec) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelNicLinkSetGroup, rec) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus LinkGetBool(char *buffer, uint16_t length, LinkField field) {
    if (buffer == nullptr || length < kBoolMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelNicLinkSetGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    const SyscoreStatus status = ReadLink(rec.get());
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    SyscoreWriteBool(buffer, (*rec).*field == 1);
    return SYSCORE_SUCCESS;
}

SyscoreStatus LinkSet(LinkField field, uint16_t mask, uint8_t value) {
    auto rec = SyscoreNewRecord<QelNicLinkSetGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    (*rec).*field = value;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelNicLinkSetGroup, mask,
                    static_cast<const QelNicLinkSetGroup *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus LinkSetBool(const char *value, LinkField field, uint16_t mask) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return LinkSet(field, mask, value[0] == '1' ? 1 : 0);
}

// ---- LAN tuning group ---------------------------------------------------

SyscoreStatus TuneGet(char *buffer, uint16_t length, TuneField field) {
    if (buffer == nullptr || length < kNumberMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelLanTuneGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelLanTuneGroup, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", (*rec).*field);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus TuneSetValue(TuneField field, uint16_t mask, uint32_t value) {
    auto rec = SyscoreNewRecord<QelLanTuneGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    (*rec).*field = value;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelLanTuneGroup, mask,
                    static_cast<const QelLanTuneGroup *>(rec.get())) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// The tuning values: a number that is not a 32-bit unsigned number is a
// conversion error (14).
SyscoreStatus TuneSet(const char *value, TuneField field, uint16_t mask) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t number = 0;
    if (!SyscoreParseUnsigned(value, UINT32_MAX, &number)) {
        return SYSCORE_FAIL(SYSCORE_FORMAT_ERROR);
    }
    return TuneSetValue(field, mask, number);
}

// ---- IPv4 values over the LAN channel ------------------------------------

template <typename Getter>
SyscoreStatus GetIpv4(char *buffer, uint16_t length, size_t minimum, Getter QelIpmiInterface::*slot) {
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t address[4] = {0, 0, 0, 0};
    if (QelIpmiCall(g_pQelIpmi, slot, address) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    char text[16];
    SyscoreStatus status = SprintfIPaddress(text, address);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    status = SyscoreCopyText(buffer, length, text, std::strlen(text));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

template <typename Setter> SyscoreStatus SetIpv4(const char *value, Setter QelIpmiInterface::*slot) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t address[4] = {0, 0, 0, 0};
    if (SscanfIPaddress(value, address) != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, slot, static_cast<const uint8_t *>(address)) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// ---- flags over the LAN channel ------------------------------------------

template <typename Getter> SyscoreStatus GetChanFlag(char *buffer, uint16_t length, Getter QelIpmiInterface::*slot) {
    if (buffer == nullptr || length < kBoolMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint32_t state = 0;
    if (QelIpmiCall(g_pQelIpmi, slot, &state) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    SyscoreWriteBool(buffer, state == 1);
    return SYSCORE_SUCCESS;
}

template <typename Setter> SyscoreStatus SetChanFlag(const char *value, Setter QelIpmiInterface::*slot) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t state = value[0] == '1' ? 1 : 0;
    if (QelIpmiCall(g_pQelIpmi, slot, state) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// ---- status texts ----------------------------------------------------------

const char *const kUnknown = "Unknown";

const char *NicSelectionText(uint8_t answer) {
    switch (answer) {
    case 0:
        return "Shared";
    case 1:
        return "Shared with failover (LOM2)";
    case 2:
        return "Dedicated";
    case 3:
        return "Shared with failover - All LOMs";
    default:
        return kUnknown;
    }
}

// Writes "Unknown" when it fits (after a failed request).
void WriteUnknown(char *buffer, uint16_t length) {
    (void)SyscoreCopyText(buffer, length, kUnknown, std::strlen(kUnknown));
}

SyscoreStatus WriteStatusText(char *buffer, uint16_t length, const char *text) {
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Status text: %s\n", __FILE_NAME__, __LINE__, text);
    const SyscoreStatus status = SyscoreCopyText(buffer, length, text, std::strlen(text));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// One LOM status request; the selector travels in the answer byte.
SyscoreStatus AskLom(char *buffer, uint16_t length, uint8_t selector, uint8_t *answer) {
    if (buffer == nullptr || length < kStatusTextMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    *answer = selector;
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Requesting LOM status, selector %u\n", __FILE_NAME__, __LINE__,
                    selector);
    const QelIpmiStatus status = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getLOMStatus, answer);
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: LOM status request returned %u, answer 0x%02x\n", __FILE_NAME__,
                    __LINE__, status, *answer);
    if (status != QELIPMI_SUCCESS) {
        WriteUnknown(buffer, length);
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

// ---- link settings ---------------------------------------------------------

SyscoreStatus NicIsEnabled(char *buffer, uint16_t length) {
    return LinkGetBool(buffer, length, &QelNicLinkSetGroup::Enabled);
}
SyscoreStatus NicEnable(const char *value) {
    return LinkSetBool(value, &QelNicLinkSetGroup::Enabled, kLinkEnabled);
}
SyscoreStatus IPv4IsEnabled(char *buffer, uint16_t length) {
    return LinkGetBool(buffer, length, &QelNicLinkSetGroup::IPv4Enabled);
}
SyscoreStatus IPv4Enable(const char *value) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const bool on = value[0] == '1';
    TraceLogMessage(TRACE_DEBUG, on ? "DEBUG: %s [%d]: Enabling...\n" : "DEBUG: %s [%d]: Disabling...\n", __FILE_NAME__,
                    __LINE__);
    const SyscoreStatus status = LinkSet(&QelNicLinkSetGroup::IPv4Enabled, kLinkIPv4, on ? 1 : 0);
    if (status == SYSCORE_CONTROLLER_FAILED) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: ERROR from IPMI\n", __FILE_NAME__, __LINE__);
    }
    return status;
}
SyscoreStatus NicGetSpeed(char *buffer, uint16_t length) {
    return LinkGetBool(buffer, length, &QelNicLinkSetGroup::Speed);
}
SyscoreStatus NicSetSpeed(const char *value) {
    return LinkSetBool(value, &QelNicLinkSetGroup::Speed, kLinkSpeed);
}
SyscoreStatus NicGetDuplex(char *buffer, uint16_t length) {
    return LinkGetBool(buffer, length, &QelNicLinkSetGroup::Duplex);
}
SyscoreStatus NicSetDuplex(const char *value) {
    return LinkSetBool(value, &QelNicLinkSetGroup::Duplex, kLinkDuplex);
}
SyscoreStatus NicGetAutoNeg(char *buffer, uint16_t length) {
    return LinkGetBool(buffer, length, &QelNicLinkSetGroup::AutoNegotiation);
}
SyscoreStatus NicSetAutoNeg(const char *value) {
    return LinkSetBool(value, &QelNicLinkSetGroup::AutoNegotiation, kLinkAutoNeg);
}

SyscoreStatus NicGetOperatingMode(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kBoolMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<QelNicLinkSetGroup>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    SyscoreStatus status = ReadLink(rec.get());
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = SyscoreFormat(buffer, length, "%u", rec->Mode);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus NicSetOperatingMode(const char *value) {
    if (value == nullptr || value[0] < '0' || value[0] > '3' || value[1] != '\0') {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return LinkSet(&QelNicLinkSetGroup::Mode, kLinkMode, static_cast<uint8_t>(value[0] - '0'));
}

// ---- IPv4 address, mask, gateway, MAC ----------------------------------------

SyscoreStatus NicGetIpAddress(char *buffer, uint16_t length) {
    return GetIpv4(buffer, length, SyscoreSampleMin(syscoreSampleValues.szNicIpAddress),
                   &QelIpmiInterface::getNicIpAddr);
}
SyscoreStatus NicSetIpAddress(const char *value) {
    return SetIpv4(value, &QelIpmiInterface::setNicIpAddr);
}
SyscoreStatus NicGetSubnetMask(char *buffer, uint16_t length) {
    return GetIpv4(buffer, length, SyscoreSampleMin(syscoreSampleValues.szNicSubnetMask),
                   &QelIpmiInterface::getNicSubnetMask);
}
SyscoreStatus NicSetSubnetMask(const char *value) {
    if (value == nullptr || SyscoreBoundedLength(value, 32) >= 32) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetIpv4(value, &QelIpmiInterface::setNicSubnetMask);
}
SyscoreStatus NicGetGatewayAddress(char *buffer, uint16_t length) {
    return GetIpv4(buffer, length, SyscoreSampleMin(syscoreSampleValues.szNicGatewayAddress),
                   &QelIpmiInterface::getNicGateway);
}
SyscoreStatus NicSetGatewayAddress(const char *value) {
    return SetIpv4(value, &QelIpmiInterface::setNicGateway);
}

SyscoreStatus NicGetMacAddress(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < SyscoreSampleMin(syscoreSampleValues.szNicMacAddress)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t mac[QEL_MAC_SIZE] = {0, 0, 0, 0, 0, 0};
    bool haveMac = false;
    if (static_cast<uint32_t>(getQelType()) == kControllerModular) {
        // A chassis may assign the controller its address; none assigned
        // (all zero) means the LAN channel's own address counts.
        if (getChassisAssignedMACAddress(g_pQelIpmi, mac) != QELIPMI_SUCCESS) {
            return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
        }
        for (uint8_t b : mac) {
            haveMac = haveMac || b != 0;
        }
    }
    if (!haveMac && QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getNicMacAddr, mac) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status =
        SyscoreFormat(buffer, length, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// ---- DHCP and VLAN -----------------------------------------------------------

SyscoreStatus NicIsDhcpEnabled(char *buffer, uint16_t length) {
    return GetChanFlag(buffer, length, &QelIpmiInterface::getNicUseDhcpState);
}
SyscoreStatus NicEnableDhcp(const char *value) {
    return SetChanFlag(value, &QelIpmiInterface::setNicUseDhcpState);
}
SyscoreStatus NicVLanEnabled(char *buffer, uint16_t length) {
    return GetChanFlag(buffer, length, &QelIpmiInterface::getNicVlanState);
}
SyscoreStatus NicVLanEnable(const char *value) {
    return SetChanFlag(value, &QelIpmiInterface::setNicVlanState);
}

SyscoreStatus NicGetVLanId(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kVlanIdMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint16_t id = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getNicVlanID, &id) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", id);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus NicSetVLanId(const char *value) {
    uint32_t id = 0;
    if (!SyscoreParseUnsigned(value, 65535, &id)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setNicVlanID, static_cast<uint16_t>(id)) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus NicGetVLanPriority(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kVlanPriorityMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t priority = 0;
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getNicVlanPriority, &priority) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = SyscoreFormat(buffer, length, "%u", priority);
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus NicSetVLanPriority(const char *value) {
    // An 8-bit value: a wider number is refused rather than cut to its low bits.
    uint32_t priority = 0;
    if (!SyscoreParseUnsigned(value, 255, &priority)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setNicVlanPriority, priority) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// ---- LAN tuning ----------------------------------------------------------------

SyscoreStatus NicGetMtu(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::MTU);
}
SyscoreStatus NicSetMtu(const char *value) {
    uint32_t mtu = 0;
    if (!SyscoreParseUnsigned(value, UINT32_MAX, &mtu)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return TuneSetValue(&QelLanTuneGroup::MTU, kTuneMtu, mtu);
}
SyscoreStatus NicGetTcpRetransmitMin(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::TcpRetransmitMin);
}
SyscoreStatus NicSetTcpRetransmitMin(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::TcpRetransmitMin, kTuneRetransmitMin);
}
SyscoreStatus NicGetTcpRetransmitMax(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::TcpRetransmitMax);
}
SyscoreStatus NicSetTcpRetransmitMax(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::TcpRetransmitMax, kTuneRetransmitMax);
}
SyscoreStatus NicGetTcpMsl(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::TcpMsl);
}
SyscoreStatus NicSetTcpMsl(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::TcpMsl, kTuneMsl);
}
SyscoreStatus NicGetIpTtl(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::IpTtl);
}
SyscoreStatus NicSetIpTtl(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::IpTtl, kTuneIpTtl);
}
SyscoreStatus NicGetIpReassTtl(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::ReassTtl);
}
SyscoreStatus NicSetIpReassTtl(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::ReassTtl, kTuneReassTtl);
}
SyscoreStatus NicGetTcpSrttBase(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::SrttBase);
}
SyscoreStatus NicSetTcpSrttBase(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::SrttBase, kTuneSrttBase);
}
SyscoreStatus NicGetTcpSrttDefault(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::SrttDefault);
}
SyscoreStatus NicSetTcpSrttDefault(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::SrttDefault, kTuneSrttDefault);
}
SyscoreStatus NicGetIpLocalSubnets(char *buffer, uint16_t length) {
    return TuneGet(buffer, length, &QelLanTuneGroup::IpSubnetsLocal);
}
SyscoreStatus NicSetIpLocalSubnets(const char *value) {
    return TuneSet(value, &QelLanTuneGroup::IpSubnetsLocal, kTuneSubnetsLocal);
}

// ---- status texts -----------------------------------------------------------------

SyscoreStatus NicGetNicSelection(char *buffer, uint16_t length) {
    if (buffer == nullptr || length < kStatusTextMin) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    uint8_t answer = 0;
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Requesting NIC selection\n", __FILE_NAME__, __LINE__);
    const QelIpmiStatus status = QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getNicSelection, &answer);
    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: NIC selection request returned %u, answer %u\n", __FILE_NAME__,
                    __LINE__, status, answer);
    if (status != QELIPMI_SUCCESS) {
        WriteUnknown(buffer, length);
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return WriteStatusText(buffer, length, NicSelectionText(answer));
}

SyscoreStatus NicGetActiveLOM(char *buffer, uint16_t length) {
    uint8_t answer = 0;
    const SyscoreStatus status = AskLom(buffer, length, kLomActive, &answer);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (answer == 0) {
        return WriteStatusText(buffer, length, "None");
    }
    if (answer == 255) {
        return WriteStatusText(buffer, length, kUnknown);
    }
    char text[8];
    std::snprintf(text, sizeof(text), "NIC%u", answer);
    return WriteStatusText(buffer, length, text);
}

SyscoreStatus NicGetLOMLinkStatus(char *buffer, uint16_t length) {
    uint8_t answer = 0;
    const SyscoreStatus status = AskLom(buffer, length, kLomLink, &answer);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    return WriteStatusText(buffer, length, answer == 0 ? "No" : answer == 1 ? "Yes" : kUnknown);
}

SyscoreStatus NicGetLOMLinkSpeed(char *buffer, uint16_t length) {
    uint8_t answer = 0;
    const SyscoreStatus status = AskLom(buffer, length, kLomSpeedDuplex, &answer);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    static const char *const kSpeeds[] = {"10Mb/s", "100Mb/s", "1Gb/s"};
    const unsigned speed = answer & 0x0F;
    return WriteStatusText(buffer, length, speed < 3 ? kSpeeds[speed] : kUnknown);
}

SyscoreStatus NicGetLOMLinkMode(char *buffer, uint16_t length) {
    uint8_t answer = 0;
    const SyscoreStatus status = AskLom(buffer, length, kLomSpeedDuplex, &answer);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const unsigned mode = answer >> 4;
    return WriteStatusText(buffer, length, mode == 0 ? "Half Duplex" : mode == 1 ? "Full Duplex" : kUnknown);
}

// ---- methods ----------------------------------------------------------------------

SyscoreStatus NicReset(void) {
    SyscoreStatus status = NicEnable("0");
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    status = NicEnable("1");
    return status;
}

SyscoreStatus NicGetTeamInfo(void) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus NicGetNetStat(void) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus NicGetArpInfo(void) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus NicSendPing(void) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
SyscoreStatus NicGetInterfaceInfo(void) {
    return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
}
