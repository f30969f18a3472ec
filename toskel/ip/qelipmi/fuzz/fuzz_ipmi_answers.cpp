// Feeds arbitrary bytes as the controller's answers to the typed IPMI
// operations the settings accessors use: byte 0 picks the operation (and bit 7
// whether channel discovery runs first, on the channel-info answers), byte 1
// is its argument (user, filter, destination, key), the rest the answers (see
// fuzz_answers.h).  Every answer handed out must be released again.
#include <cstdint>
#include <cstring>

#include "fuzz_answers.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "qelipmi_slot_ops.h"

// Drives one typed IPMI operation per input against a scripted controller and aborts when a
// library answer was not released. LLVMFuzzerTestOneInput resets g_layer, has Install point the
// function table at the entry points here, optionally runs channel discovery, and lets Run call
// the chosen operation. The entry points ignore the request's values, apart from a length, and
// take their results in call order from g_answers. Reads consume a header byte and its data,
// writes a single status byte, so a change in the calls an operation makes shifts the meaning of
// the bytes after it.
FuzzAnswers g_answers;

namespace {

// Kept across inputs and set up again by Reset for each one; its table and private data point into
// the object itself.
FuzzLayer g_layer;

// Reading-form entry points: the next answer, at least the size the library
// hands out for the request.
uint8_t *LanParam(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *status, uint8_t len, uint32_t) {
    return FuzzRead(status, len);
}
uint8_t *PefParam(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *status, uint8_t len, uint32_t) {
    return FuzzRead(status, len);
}
uint8_t *SysInfo(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t len, uint32_t *status, uint32_t) {
    return FuzzRead(status, len);
}
uint8_t *ChannelAccess(uint8_t, uint8_t, uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 2);
}
uint8_t *ChannelInfo(uint8_t, uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 9);
}
uint8_t *UserAccess(uint8_t, uint8_t, uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 4);
}
uint8_t *UserName(uint8_t, uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 16);
}
uint8_t *Payload(uint8_t, uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 4);
}
uint8_t *Session(uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t *status, uint8_t len, uint32_t) {
    return FuzzRead(status, len);
}
// A set request that answers with data, so it takes a full answer instead of going through
// WriteStatus.
uint8_t *Keys(uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 21);
}
// Serves both the watchdog and the chassis status entries, so the 16 bytes have to cover the
// larger of the two.
uint8_t *Fixed(uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 16);
}
uint8_t *DeviceId(uint8_t, uint8_t, uint32_t *status, uint32_t) {
    return FuzzRead(status, 15);
}
// The product area answer holds the whole area its length byte claims.
uint8_t *Fru(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t *status, uint32_t) {
    std::vector<uint8_t> bytes;
    bool buffer = false;
    g_answers.Next(&bytes, status, &buffer);
    if (!buffer) {
        return nullptr;
    }
    // Byte 1 counts units of 8 bytes, so up to 2040 bytes can be claimed while one answer carries
    // at most 63. With 0x0A the area is 80 bytes, and at least 17 zeros follow the input's bytes.
    const size_t area = bytes.size() > 1 ? bytes[1] * 8u : 0;
    // Only grows the answer. Without the padding, a reader that goes by the length byte would run
    // past the buffer.
    bytes.resize(bytes.size() < area ? area : bytes.size(), 0);
    return FakeAnswer(bytes);
}

// Writing-form entry points: a status from the input.
uint32_t WriteStatus() {
    uint8_t b = 0;
    if (!g_answers.Byte(&b)) {
        return QZHIPM_STATUS_CC(0xCB);
    }
    return (b & 0x80) != 0 ? QZHIPM_STATUS_CC(b) : 0;
}
uint32_t SetParam(uint8_t, uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t) {
    return WriteStatus();
}
uint32_t SetPef(uint8_t, uint8_t, const uint8_t *, uint8_t, uint32_t) {
    return WriteStatus();
}
// Installed for both channel access and user access, which take the same argument types.
uint32_t SetAccess(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t) {
    return WriteStatus();
}
uint32_t SetPassword(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t *, uint32_t) {
    return WriteStatus();
}
uint32_t SetName(uint8_t, uint8_t, const uint8_t *, uint32_t) {
    return WriteStatus();
}
uint32_t SetPayload(uint8_t, uint8_t, const uint8_t *, uint32_t) {
    return WriteStatus();
}

// Must follow Reset, which passes the same table to FakeHapiReset.
void Install(HapiFunctionTable *h) {
    h->QZHIPMGetLANConfigurationParameter = LanParam;
    h->QZHIPMSetLANConfigurationParameter = SetParam;
    h->QZHIPMGetPEFConfiguration = PefParam;
    h->QZHIPMSetPEFConfiguration = SetPef;
    h->QZHIPMGetSystemInfoParameter = SysInfo;
    h->QZHIPMGetChannelAccessInfo = ChannelAccess;
    h->QZHIPMSetChannelAccessInfo = SetAccess;
    h->QZHIPMGetChannelInfo = ChannelInfo;
    h->QZHIPMGetUserAccessInfo = UserAccess;
    h->QZHIPMSetUserAccessInfo = SetAccess;
    h->QZHIPMGetUserName = UserName;
    h->QZHIPMSetUserName = SetName;
    h->QZHIPMSetUserPassword = SetPassword;
    h->QZHIPMGetUserPayloadAccessData = Payload;
    h->QZHIPMSetUserPayloadAccessData = SetPayload;
    h->QZHIPMGetSessionInfo = Session;
    h->QZHIPMSetChannelSecurityKeys = Keys;
    h->QZHIPMGetWatchdogTimer = Fixed;
    h->QZHIPMGetChassisStatus = Fixed;
    h->QZHIPMGetDeviceID = DeviceId;
    h->QZHIPMReadFRUData = Fru;
}

void Run(QelIpmiInterface *t, uint8_t op, uint8_t arg) {
    // One operation runs per call, so the outputs can share storage, at least 512 bytes of it. It
    // is cleared so that each operation starts from the same contents.
    union {
        uint8_t bytes[512];
        SysInfoRecord sysInfo;
        BmcDeviceInfo bmc;
        WatchdogTimerInfo watchdog;
        ChassisStatusInfo chassis;
        PefFilterEntry filter;
        char text[512];
    } out;
    std::memset(&out, 0, sizeof(out));
    uint32_t word = 0;
    int32_t sword = 0;
    uint16_t half = 0;
    uint8_t byte = 0;
    // op arrives as 0 to 127, so several values pick the same operation: 5, 45 and 85 all give
    // getWatchdogTimer. Results are dropped, since failure is an ordinary outcome for arbitrary
    // answers.
    switch (op % 40) {
    case 0:
        getSysInfo(t, &out.sysInfo);
        break;
    case 1:
        getBiosVersion(t, &word, out.text);
        break;
    case 2:
        getHostname(t, &word, out.text);
        break;
    case 3:
        getOsName(t, &word, out.text);
        break;
    case 4:
        getBmcInfo(t, &out.bmc);
        break;
    case 5:
        getWatchdogTimer(t, &out.watchdog);
        break;
    case 6:
        getChassisStatus(t, &out.chassis);
        break;
    case 7:
        getLanChanState(t, &word);
        break;
    case 8:
        getLanChanPrivLimit(t, &word);
        break;
    case 9:
        getPetState(t, &sword);
        break;
    case 10:
        // arg is passed unchecked here and in the user and destination cases, so indexes such as 0
        // and 255 reach the operations too.
        getPefTblEntry(t, arg, &out.filter);
        break;
    case 11:
        getPefTblEntryAction(t, arg, &sword);
        break;
    case 12:
        getPefTblEntryState(t, arg, &sword);
        break;
    case 13:
        getPefAlertPolicyTblEntryState(t, arg, &sword);
        break;
    case 14:
        getUserIpmiLanState(t, arg, &word);
        break;
    case 15:
        getUserIpmiLanPriv(t, arg, &word);
        break;
    case 16:
        getUserIpmiSerialPriv(t, arg, &word);
        break;
    case 17:
        getUsername(t, arg, out.bytes);
        break;
    case 18:
        getUserState(t, arg, &word);
        break;
    case 19:
        getUserIpmiSolState(t, arg, &word);
        break;
    case 20:
        getMaxActiveSessions(t, &word);
        break;
    case 21:
        getNumbActiveSessions(t, &word);
        break;
    case 22:
        getLanPetCommunityName(t, out.text);
        break;
    case 23:
        getPetAlertDest(t, arg, out.bytes);
        break;
    case 24:
        getNicGateway(t, out.bytes);
        break;
    case 25:
        getNicIpAddr(t, out.bytes);
        break;
    case 26:
        getNicMacAddr(t, out.bytes);
        break;
    case 27:
        getNicSubnetMask(t, out.bytes);
        break;
    case 28:
        getNicUseDhcpState(t, &word);
        break;
    case 29:
        getNicVlanState(t, &word);
        break;
    case 30:
        getNicVlanID(t, &half);
        break;
    case 31:
        getNicVlanPriority(t, &byte);
        break;
    case 32:
        getChanSecurityKey(t, arg, out.bytes);
        break;
    case 33:
        validateUser(t, arg, "operator", "pass-phrase");
        break;
    case 34:
        setUserIpmiLanState(t, arg, 1);
        break;
    case 35:
        setUserIpmiSolState(t, arg, 1);
        break;
    case 36:
        // The ID is fixed because arg, a single byte, could not cover the 12 bits of a VLAN ID.
        setNicVlanID(t, 0x123);
        break;
    case 37:
        setLanChanState(t, arg & 1);
        break;
    case 38:
        setPefTblEntryState(t, arg, 1);
        break;
    // Reached only by remainder 39. arg goes in whole, so values above 7, the largest 802.1Q
    // priority, are tried as well.
    default:
        setNicVlanPriority(t, arg);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Bytes 0 and 1 are read below without further checks. An input of exactly 2 bytes is accepted
    // and leaves no answers, so the entry points here report failure from the first call.
    if (size < 2 || size > 4096) {
        return 0;
    }
    g_layer.Reset(data + 2, size - 2);
    Install(&g_layer.hapi);
    if ((data[0] & 0x80) != 0) {
        // Reset presets LAN channel 2 and serial channel 3 as loaded; the flag is cleared so that
        // discovery runs, using up part of the answers before Run.
        g_layer.priv.chanNumbersLoaded = 0;
        if (loadChanNumbers(&g_layer.priv) != QELIPMI_SUCCESS) {
            // Answers taken during a failed discovery must be released too, so the check precedes
            // the early return.
            FuzzCheckReleased();
            return 0;
        }
    }
    // Bit 7 has to be masked off, because 128 is no multiple of 40: 0x81 would pick operation 9
    // instead of 1.
    Run(&g_layer.table, data[0] & 0x7F, data[1]);
    FuzzCheckReleased();
    return 0;
}
