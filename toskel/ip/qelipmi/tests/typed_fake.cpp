#include "typed_fake.h"

TypedFake g_typed;

namespace {

// Pops the scripted reply of an entry point, if any.
bool Scripted(const std::string &entry, TypedReply *reply) {
    auto it = g_typed.replies.find(entry);
    if (it == g_typed.replies.end() || it->second.empty()) {
        return false;
    }
    *reply = it->second.front();
    it->second.pop_front();
    return true;
}

// Answer of a reading-form call: a scripted reply, else the given bytes.
uint8_t *Read(const std::string &entry, const std::vector<uint8_t> &stored, uint32_t *status) {
    TypedReply reply;
    if (Scripted(entry, &reply)) {
        *status = reply.status;
        if (!reply.answer) {
            return nullptr;
        }
        return FakeAnswer(reply.bytes.empty() ? stored : reply.bytes);
    }
    *status = 0;
    return FakeAnswer(stored);
}

// Status of a writing-form call.
uint32_t Write(const std::string &entry) {
    TypedReply reply;
    return Scripted(entry, &reply) ? reply.status : 0;
}

void Record(const std::string &entry, std::vector<unsigned> args, const uint8_t *data = nullptr, size_t len = 0,
            bool dataArg = false) {
    TypedCall call;
    call.entry = entry;
    call.args = std::move(args);
    if (data != nullptr) {
        call.data.assign(data, data + len);
    }
    call.nullData = dataArg && data == nullptr;
    g_typed.calls.push_back(std::move(call));
}

std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n < bytes.size() ? bytes.size() : n, 0);
    return bytes;
}

uint8_t *GetLan(uint8_t rsv, uint8_t ch, uint8_t param, uint8_t set, uint8_t block, uint32_t *status, uint8_t len,
                uint32_t timeout) {
    Record("GetLANConfigurationParameter", {rsv, ch, param, set, block, len, timeout});
    std::vector<uint8_t> answer = {0x11}; // parameter revision
    auto it = g_typed.lan.find({param, set});
    if (it != g_typed.lan.end()) {
        answer.insert(answer.end(), it->second.begin(), it->second.end());
    }
    return Read("GetLANConfigurationParameter", Padded(answer, len), status);
}

uint32_t SetLan(uint8_t rsv, uint8_t ch, uint8_t param, const uint8_t *data, uint8_t len, uint32_t timeout) {
    Record("SetLANConfigurationParameter", {rsv, ch, param, len, timeout}, data, len, true);
    const uint32_t status = Write("SetLANConfigurationParameter");
    if (status == 0 && data != nullptr) {
        uint8_t set = 0;
        if (param == 19 && len > 0) {
            set = data[0];
        }
        g_typed.lan[{param, set}] = std::vector<uint8_t>(data, data + len);
    }
    return status;
}

uint8_t *GetAccess(uint8_t rsv, uint8_t ch, uint8_t which, uint32_t *status, uint32_t timeout) {
    Record("GetChannelAccessInfo", {rsv, ch, which, timeout});
    return Read("GetChannelAccessInfo", {g_typed.access[0], g_typed.access[1]}, status);
}

uint32_t SetAccess(uint8_t rsv, uint8_t ch, uint8_t data, uint8_t limits, uint32_t timeout) {
    Record("SetChannelAccessInfo", {rsv, ch, data, limits, timeout});
    return Write("SetChannelAccessInfo");
}

uint8_t *Keys(uint8_t ch, uint8_t op, uint8_t id, const uint8_t *key, uint8_t len, uint32_t *status, uint32_t timeout) {
    Record("SetChannelSecurityKeys", {ch, op, id, len, timeout}, key, key != nullptr ? len : 0, true);
    if (op == 1 && key != nullptr) {
        uint32_t st = 0;
        TypedReply reply;
        if (Scripted("SetChannelSecurityKeys", &reply)) {
            st = reply.status;
        }
        *status = st;
        if (st == 0) {
            g_typed.key.assign(1, 0);
            g_typed.key.insert(g_typed.key.end(), key, key + len);
        }
        return FakeAnswer({0x00}); // an answer also comes with a set
    }
    return Read("SetChannelSecurityKeys", g_typed.key, status);
}

uint8_t *GetPef(uint8_t rsv, uint8_t param, uint8_t set, uint8_t block, uint32_t *status, uint8_t len,
                uint32_t timeout) {
    Record("GetPEFConfiguration", {rsv, param, set, block, len, timeout});
    std::vector<uint8_t> answer = {0x11, set};
    auto it = g_typed.pef.find({param, set});
    if (it != g_typed.pef.end()) {
        answer.insert(answer.end(), it->second.begin(), it->second.end());
    }
    return Read("GetPEFConfiguration", Padded(answer, len), status);
}

uint32_t SetPef(uint8_t rsv, uint8_t param, const uint8_t *data, uint8_t len, uint32_t timeout) {
    Record("SetPEFConfiguration", {rsv, param, len, timeout}, data, len, true);
    const uint32_t status = Write("SetPEFConfiguration");
    if (status == 0 && data != nullptr && len > 0) {
        g_typed.pef[{param, data[0]}] = std::vector<uint8_t>(data + 1, data + len);
    }
    return status;
}

uint32_t AlertImmediate(uint8_t ch, uint8_t dest, uint8_t str, uint8_t *result, uint32_t timeout) {
    Record("AlertImmediate", {ch, dest, str, result != nullptr ? 1u : 0u, timeout});
    if (result != nullptr) {
        *result = 0;
    }
    return Write("AlertImmediate");
}

uint8_t *Watchdog(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    Record("GetWatchdogTimer", {rsv, timeout});
    return Read("GetWatchdogTimer", g_typed.watchdog, status);
}

uint8_t *ChassisStatus(uint8_t rsv, uint32_t *status, uint32_t timeout) {
    Record("GetChassisStatus", {rsv, timeout});
    return Read("GetChassisStatus", g_typed.chassis, status);
}

uint32_t ChassisControl(uint8_t rsv, uint8_t control, uint32_t timeout) {
    Record("ChassisControl", {rsv, control, timeout});
    return Write("ChassisControl");
}

uint8_t Slave() {
    ++g_typed.slaveCalls;
    return 0x22;
}

uint8_t *DeviceId(uint8_t slave, uint8_t lun, uint32_t *status, uint32_t timeout) {
    Record("GetDeviceID", {slave, lun, timeout});
    return Read("GetDeviceID", g_typed.deviceId, status);
}

uint8_t *Fru(uint8_t slave, uint8_t ch, uint8_t dev, uint8_t area, uint8_t record, uint32_t *status, uint32_t timeout) {
    Record("ReadFRUData", {slave, ch, dev, area, record, timeout});
    return Read("ReadFRUData", g_typed.fru, status);
}

uint8_t *SysInfo(uint8_t rsv, uint8_t revOnly, uint8_t param, uint8_t set, uint8_t block, uint8_t len, uint32_t *status,
                 uint32_t timeout) {
    Record("GetSystemInfoParameter", {rsv, revOnly, param, set, block, len, timeout});
    auto it = g_typed.sysinfo.find({param, set});
    if (it == g_typed.sysinfo.end()) {
        TypedReply reply;
        if (Scripted("GetSystemInfoParameter", &reply)) {
            *status = reply.status;
            return reply.answer ? FakeAnswer(reply.bytes) : nullptr;
        }
        *status = QZHIPM_STATUS_CC(0x80); // parameter not supported
        return nullptr;
    }
    std::vector<uint8_t> answer = {0x11};
    answer.insert(answer.end(), it->second.begin(), it->second.end());
    return Read("GetSystemInfoParameter", Padded(answer, len), status);
}

} // namespace

void TypedFakeInstall(HapiFunctionTable *hapi) {
    g_typed = TypedFake{};
    hapi->QZHIPMGetLANConfigurationParameter = GetLan;
    hapi->QZHIPMSetLANConfigurationParameter = SetLan;
    hapi->QZHIPMGetChannelAccessInfo = GetAccess;
    hapi->QZHIPMSetChannelAccessInfo = SetAccess;
    hapi->QZHIPMSetChannelSecurityKeys = Keys;
    hapi->QZHIPMGetPEFConfiguration = GetPef;
    hapi->QZHIPMSetPEFConfiguration = SetPef;
    hapi->QZHIPMAlertImmediate = AlertImmediate;
    hapi->QZHIPMGetWatchdogTimer = Watchdog;
    hapi->QZHIPMGetChassisStatus = ChassisStatus;
    hapi->QZHIPMChassisControl = ChassisControl;
    hapi->QZHIPMGetBMCSlaveAddress = Slave;
    hapi->QZHIPMGetDeviceID = DeviceId;
    hapi->QZHIPMReadFRUData = Fru;
    hapi->QZHIPMGetSystemInfoParameter = SysInfo;
}

std::vector<TypedCall> CallsOf(const std::string &entry) {
    std::vector<TypedCall> out;
    for (const TypedCall &c : g_typed.calls) {
        if (c.entry == entry) {
            out.push_back(c);
        }
    }
    return out;
}
