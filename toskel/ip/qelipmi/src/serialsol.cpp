// The serial channel (privilege limit, connection mode, flow control, bit
// rate, terminal-mode options) and the serial-over-LAN parameters of the LAN
// channel.  Every operation is one read, or one read followed by one or two
// writes, of a single parameter; nothing is cached.
#include <cstring>

#include "qelipmi.h"
#include "qelipmi_internal.h"
#include "qelipmi_ops.h"
#include "lanchan.h"

namespace {

// Serial/Modem configuration parameters.
constexpr uint8_t kSerialConnectionMode = 3;
constexpr uint8_t kSerialCommSettings = 7;
constexpr uint8_t kSerialTerminalMode = 29;

// SOL configuration parameters.
constexpr uint8_t kSolEnable = 1;
constexpr uint8_t kSolPrivilege = 2;
constexpr uint8_t kSolCharacter = 3;
constexpr uint8_t kSolRateNonVolatile = 5;
constexpr uint8_t kSolRateVolatile = 6;

// Terminal-mode byte 1: bit 6 marks the first of the two writes.
constexpr uint8_t kTerminalFirstWrite = 0x40;

struct RateCode {
    uint32_t rate;
    uint8_t code;
};
constexpr RateCode kRates[] = {{9600, 6}, {19200, 7}, {38400, 8}, {57600, 9}, {115200, 10}};

bool RateToCode(uint32_t rate, uint8_t *code) {
    for (const RateCode &r : kRates) {
        if (r.rate == rate) {
            *code = r.code;
            return true;
        }
    }
    return false;
}

bool CodeToRate(uint8_t code, uint32_t *rate) {
    for (const RateCode &r : kRates) {
        if (r.code == code) {
            *rate = r.rate;
            return true;
        }
    }
    return false;
}

HapiFunctionTable *HapiOf(QelIpmiPrivateData *priv) {
    return priv != nullptr ? priv->pHapi : nullptr;
}

using ChanFn = QelIpmiStatus (*)(QelIpmiPrivateData *, uint8_t *);

// The front of a parameter transfer: the controller's functions and the
// channel the parameter belongs to.
QelIpmiStatus OpenChannel(const char *name, ChanFn chanOf, QelIpmiPrivateData *priv, bool bufferOk,
                          HapiFunctionTable **hapi, uint8_t *chan) {
    QEL_DEBUG("\n%s:\n\n", name);
    *hapi = HapiOf(priv);
    const QelIpmiStatus status = *hapi != nullptr && bufferOk ? chanOf(priv, chan) : QELIPMI_INVALID_PARAM;
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

// The shared read of a serial or SOL parameter: exactly dataLength bytes
// after the revision byte.
QelIpmiStatus ReadParam(const char *name, const char *entry, ChanFn chanOf, QelIpmiPrivateData *priv, uint8_t param,
                        uint8_t setSelector, uint8_t blockSelector, uint8_t dataLength, uint8_t *destination) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = OpenChannel(name, chanOf, priv, destination != nullptr, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    const uint8_t answerLength = static_cast<uint8_t>(dataLength + 1);
    QEL_DEBUG("%s\n Channel: %02x\n Parameter: %02x\n Set selector: %02x\n Block selector: %02x\n Length: %02x\n",
              entry, chan, param, setSelector, blockSelector, answerLength);
    const bool serial = chanOf == getSerialChanNumb;
    uint8_t *answer = nullptr;
    status = QelIpmiReadWithRetry(
        hapi, entry,
        [&](uint32_t *st) {
            return serial ? hapi->QZHIPMGetSerialConfigurationParameter(0, chan, param, setSelector, blockSelector, st,
                                                                        answerLength, QZHIPM_TIMEOUT)
                          : hapi->QZHIPMGetSOLConfigurationParameter(0, chan, param, setSelector, blockSelector, st,
                                                                     answerLength, QZHIPM_TIMEOUT);
        },
        &answer);
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
        return status;
    }
    TraceHexDump(TRACE_DEBUG, "Returned data:\n", answer, answerLength);
    std::memcpy(destination, answer + 1, dataLength);
    hapi->QZHIPMIFreeGeneric(answer);
    return QELIPMI_SUCCESS;
}

QelIpmiStatus WriteParam(const char *name, const char *entry, ChanFn chanOf, QelIpmiPrivateData *priv, uint8_t param,
                         uint8_t dataLength, const uint8_t *data) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    QelIpmiStatus status = OpenChannel(name, chanOf, priv, data != nullptr, &hapi, &chan);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    QEL_DEBUG("%s\n Channel: %02x\n Parameter: %02x\n Length: %02x\n", entry, chan, param, dataLength);
    TraceHexDump(TRACE_DEBUG, "ParameterData:\n", data, dataLength);
    const bool serial = chanOf == getSerialChanNumb;
    status = QelIpmiWriteWithRetry(entry, [&] {
        return serial ? hapi->QZHIPMSetSerialConfigurationParameter(0, chan, param, data, dataLength, QZHIPM_TIMEOUT)
                      : hapi->QZHIPMSetSOLConfigurationParameter(0, chan, param, data, dataLength, QZHIPM_TIMEOUT);
    });
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

// Front of every operation: the start line and the table and out pointer.
bool Front(const char *name, QelIpmiInterface *table, bool argOk) {
    QEL_TRACE_START(name);
    if (table == nullptr || !argOk) {
        QEL_TRACE_RC(name, QELIPMI_INVALID_PARAM);
        return false;
    }
    return true;
}

QelIpmiStatus Closing(const char *name, QelIpmiStatus status) {
    if (status != QELIPMI_SUCCESS) {
        QEL_TRACE_RC(name, status);
    }
    return status;
}

// Which configuration a parameter belongs to.
enum class Config { Serial, Sol };

QelIpmiStatus Read(Config config, QelIpmiInterface *table, uint8_t param, uint8_t length, uint8_t *data) {
    return config == Config::Serial ? getSerialCfgParam(QelIpmiPrivate(table), param, 0, 0, length, data)
                                    : getSolCfgParam(QelIpmiPrivate(table), param, 0, 0, length, data);
}

QelIpmiStatus Write(Config config, QelIpmiInterface *table, uint8_t param, uint8_t length, const uint8_t *data) {
    return config == Config::Serial ? setSerialCfgParam(QelIpmiPrivate(table), param, length, data)
                                    : setSolCfgParam(QelIpmiPrivate(table), param, length, data);
}

// A getter: reads the parameter (at most 2 bytes) and lets extract() turn
// its bytes into the value, or refuse them with a status.
template <typename Out, typename Extract>
QelIpmiStatus GetField(const char *name, QelIpmiInterface *table, Config config, uint8_t param, uint8_t length,
                       Out *out, Extract extract) {
    if (!Front(name, table, out != nullptr)) {
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t data[2] = {0, 0};
    QelIpmiStatus status = Read(config, table, param, length, data);
    if (status == QELIPMI_SUCCESS) {
        status = extract(data, out);
    }
    return Closing(name, status);
}

// A setter: reads the parameter, lets change() rework its bytes (or refuse
// with a status, and then nothing is written) and writes it back whole.
template <typename Change>
QelIpmiStatus ChangeField(const char *name, QelIpmiInterface *table, Config config, uint8_t param, uint8_t length,
                          Change change) {
    if (!Front(name, table, true)) {
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t data[2] = {0, 0};
    QelIpmiStatus status = Read(config, table, param, length, data);
    if (status == QELIPMI_SUCCESS) {
        status = change(data);
    }
    if (status == QELIPMI_SUCCESS) {
        status = Write(config, table, param, length, data);
    }
    return Closing(name, status);
}

// A value that extraction always accepts.
template <typename Fn> auto Always(Fn fn) {
    return [fn](const uint8_t *d, auto *out) {
        *out = fn(d);
        return QELIPMI_SUCCESS;
    };
}

// A getter of one terminal-mode field of parameter 29.
template <typename Fn> QelIpmiStatus GetTerminal(const char *name, QelIpmiInterface *table, uint32_t *out, Fn fn) {
    return GetField(name, table, Config::Serial, kSerialTerminalMode, 2, out, Always(fn));
}

// A bit field of terminal-mode byte 1: cleared, set again for state 1, and
// written twice (bit 6 set, then clear).
QelIpmiStatus SetTerminalBits(const char *name, QelIpmiInterface *table, uint8_t clearMask, uint8_t setBits,
                              uint32_t state) {
    if (!Front(name, table, true)) {
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t data[2] = {0, 0};
    QelIpmiStatus status = Read(Config::Serial, table, kSerialTerminalMode, 2, data);
    if (status != QELIPMI_SUCCESS) {
        return Closing(name, status);
    }
    data[0] = static_cast<uint8_t>(data[0] & clearMask);
    if (state == 1) {
        data[0] = static_cast<uint8_t>(data[0] | setBits);
    }
    data[0] = static_cast<uint8_t>(data[0] | kTerminalFirstWrite);
    status = Write(Config::Serial, table, kSerialTerminalMode, 2, data);
    if (status == QELIPMI_SUCCESS) {
        data[0] = static_cast<uint8_t>(data[0] & ~kTerminalFirstWrite);
        status = Write(Config::Serial, table, kSerialTerminalMode, 2, data);
    }
    return Closing(name, status);
}

// Replaces byte 2 of parameter 29 with combine(byte 2).
template <typename Combine> QelIpmiStatus SetTerminalByte2(const char *name, QelIpmiInterface *table, Combine combine) {
    return ChangeField(name, table, Config::Serial, kSerialTerminalMode, 2, [&](uint8_t *d) {
        QEL_DEBUG("New-line byte read: 0x%02x\n", d[1]);
        d[1] = combine(d[1]);
        QEL_DEBUG("New-line byte written: 0x%02x\n", d[1]);
        return QELIPMI_SUCCESS;
    });
}

// Replaces one byte of SOL parameter 3 (0 interval, 1 threshold); 0 is
// refused before any request.
QelIpmiStatus SetSolCharacterByte(const char *name, QelIpmiInterface *table, unsigned which, uint8_t value) {
    if (table != nullptr && value == 0) {
        QEL_TRACE_START(name);
        return Closing(name, QELIPMI_INVALID_PARAM);
    }
    return ChangeField(name, table, Config::Sol, kSolCharacter, 2, [&](uint8_t *d) {
        d[which] = value;
        return QELIPMI_SUCCESS;
    });
}

QelIpmiStatus GetSolCharacterByte(const char *name, QelIpmiInterface *table, unsigned which, uint8_t *out) {
    return GetField(name, table, Config::Sol, kSolCharacter, 2, out,
                    Always([which](const uint8_t *d) { return d[which]; }));
}

} // namespace

// ---------------------------------------------------------------- parameter transport

QelIpmiStatus getSerialCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t setSelector, uint8_t blockSelector,
                                uint8_t dataLength, uint8_t *destination) {
    return ReadParam("getSerialCfgParam", "QZHIPMGetSerialConfigurationParameter", getSerialChanNumb, priv, param,
                     setSelector, blockSelector, dataLength, destination);
}

QelIpmiStatus setSerialCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, const uint8_t *data) {
    return WriteParam("setSerialCfgParam", "QZHIPMSetSerialConfigurationParameter", getSerialChanNumb, priv, param,
                      dataLength, data);
}

QelIpmiStatus getSolCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t setSelector, uint8_t blockSelector,
                             uint8_t dataLength, uint8_t *destination) {
    return ReadParam("getSolCfgParam", "QZHIPMGetSOLConfigurationParameter", getLanChanNumb, priv, param, setSelector,
                     blockSelector, dataLength, destination);
}

QelIpmiStatus setSolCfgParam(QelIpmiPrivateData *priv, uint8_t param, uint8_t dataLength, const uint8_t *data) {
    return WriteParam("setSolCfgParam", "QZHIPMSetSOLConfigurationParameter", getLanChanNumb, priv, param, dataLength,
                      data);
}

// ---------------------------------------------------------------- serial channel privilege limit

namespace {

// The non-volatile channel access of the serial channel: the front of both
// privilege-limit operations.
QelIpmiStatus ReadSerialAccess(const char *name, QelIpmiInterface *table, bool argOk, HapiFunctionTable **hapi,
                               uint8_t *chan, uint8_t access[2]) {
    if (!Front(name, table, argOk)) {
        return QELIPMI_INVALID_PARAM;
    }
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    *hapi = HapiOf(priv);
    if (*hapi == nullptr) {
        return Closing(name, QELIPMI_INVALID_PARAM);
    }
    QelIpmiStatus status = getSerialChanNumb(priv, chan);
    if (status == QELIPMI_SUCCESS) {
        status = QelIpmiReadChannelAccess(*hapi, *chan, access);
    }
    return Closing(name, status);
}

} // namespace

QelIpmiStatus getSerialChanPrivLimit(QelIpmiInterface *table, uint32_t *privLimit) {
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    uint8_t access[2] = {0, 0};
    const QelIpmiStatus status =
        ReadSerialAccess("getSerialChanPrivLimit", table, privLimit != nullptr, &hapi, &chan, access);
    if (status == QELIPMI_SUCCESS) {
        *privLimit = access[1] & 0x0F;
    }
    return status;
}

// The non-volatile limit first, then the volatile one; the access bits
// travel as read with bits 7-6 clear (no change).
QelIpmiStatus setSerialChanPrivLimit(QelIpmiInterface *table, uint32_t privLimit) {
    const char *name = "setSerialChanPrivLimit";
    HapiFunctionTable *hapi = nullptr;
    uint8_t chan = 0;
    uint8_t access[2] = {0, 0};
    QelIpmiStatus status = ReadSerialAccess(name, table, privLimit != 0, &hapi, &chan, access);
    if (status != QELIPMI_SUCCESS) {
        return status;
    }
    const uint8_t data = static_cast<uint8_t>(access[0] & 0x3F);
    status = QelIpmiWriteChannelAccessTwice(hapi, chan, data, static_cast<uint8_t>(privLimit | 0x40), data,
                                            static_cast<uint8_t>(privLimit | 0x80));
    return Closing(name, status);
}

// ---------------------------------------------------------------- terminal mode

QelIpmiStatus getSerialEchoCtrlState(QelIpmiInterface *table, uint32_t *state) {
    return GetTerminal("getSerialEchoCtrlState", table, state,
                       [](const uint8_t *d) { return static_cast<uint32_t>((d[0] >> 1) & 1); });
}
QelIpmiStatus setSerialEchoCtrlState(QelIpmiInterface *table, uint32_t state) {
    return SetTerminalBits("setSerialEchoCtrlState", table, 0xFD, 0x02, state);
}
QelIpmiStatus getSerialHandshakeState(QelIpmiInterface *table, uint32_t *state) {
    return GetTerminal("getSerialHandshakeState", table, state,
                       [](const uint8_t *d) { return static_cast<uint32_t>(d[0] & 1); });
}
QelIpmiStatus setSerialHandshakeState(QelIpmiInterface *table, uint32_t state) {
    return SetTerminalBits("setSerialHandshakeState", table, 0xFE, 0x01, state);
}
QelIpmiStatus getSerialLineEditState(QelIpmiInterface *table, uint32_t *state) {
    return GetTerminal("getSerialLineEditState", table, state,
                       [](const uint8_t *d) { return static_cast<uint32_t>((d[0] >> 5) & 1); });
}
QelIpmiStatus setSerialLineEditState(QelIpmiInterface *table, uint32_t state) {
    return SetTerminalBits("setSerialLineEditState", table, 0xDF, 0x20, state);
}
QelIpmiStatus getSerialDelBkspState(QelIpmiInterface *table, uint32_t *state) {
    return GetTerminal("getSerialDelBkspState", table, state,
                       [](const uint8_t *d) { return static_cast<uint32_t>((d[0] & 0x0C) == 0x04 ? 1 : 0); });
}
QelIpmiStatus setSerialDelBkspState(QelIpmiInterface *table, uint32_t state) {
    return SetTerminalBits("setSerialDelBkspState", table, 0xF3, 0x04, state);
}
QelIpmiStatus getSerialNewLineSeq(QelIpmiInterface *table, uint32_t *code) {
    return GetTerminal("getSerialNewLineSeq", table, code, [](const uint8_t *d) {
        const uint32_t value = (d[1] >> 4) & 0x0F;
        QEL_DEBUG("New-line byte 0x%02x, shifted 0x%02x, value %u\n", d[1], d[1] >> 4, value);
        return value;
    });
}
QelIpmiStatus setSerialNewLineSeq(QelIpmiInterface *table, uint32_t code) {
    return SetTerminalByte2("setSerialNewLineSeq", table,
                            [code](uint8_t b) { return static_cast<uint8_t>((code << 4) | (b & 0x0F)); });
}
QelIpmiStatus getSerialInputNewLineSeq(QelIpmiInterface *table, uint32_t *code) {
    return GetTerminal("getSerialInputNewLineSeq", table, code, [](const uint8_t *d) {
        const uint32_t value = d[1] & 0x0F;
        QEL_DEBUG("New-line byte 0x%02x, value %u\n", d[1], value);
        return value;
    });
}
QelIpmiStatus setSerialInputNewLineSeq(QelIpmiInterface *table, uint32_t code) {
    return SetTerminalByte2("setSerialInputNewLineSeq", table,
                            [code](uint8_t b) { return static_cast<uint8_t>((b & 0xF0) | code); });
}

// ---------------------------------------------------------------- connection mode, flow control, bit rate

QelIpmiStatus getSerialConnectMode(QelIpmiInterface *table, uint32_t *mode) {
    return GetField("getSerialConnectMode", table, Config::Serial, kSerialConnectionMode, 1, mode,
                    [](const uint8_t *d, uint32_t *out) {
                        const uint8_t code = d[0] & 0x07;
                        if (code != 1 && code != 4) {
                            return QELIPMI_UNKNOWN_VALUE;
                        }
                        *out = code;
                        return QELIPMI_SUCCESS;
                    });
}

QelIpmiStatus setSerialConnectMode(QelIpmiInterface *table, uint32_t mode) {
    return ChangeField("setSerialConnectMode", table, Config::Serial, kSerialConnectionMode, 1, [mode](uint8_t *d) {
        d[0] = static_cast<uint8_t>((d[0] & 0xF8) | mode);
        return QELIPMI_SUCCESS;
    });
}

QelIpmiStatus getSerialFlowCtrl(QelIpmiInterface *table, uint32_t *flow) {
    return GetField("getSerialFlowCtrl", table, Config::Serial, kSerialCommSettings, 2, flow,
                    Always([](const uint8_t *d) { return static_cast<uint32_t>(d[0] & 0xC0); }));
}

QelIpmiStatus setSerialFlowCtrl(QelIpmiInterface *table, uint32_t flow) {
    return ChangeField("setSerialFlowCtrl", table, Config::Serial, kSerialCommSettings, 2, [flow](uint8_t *d) {
        d[0] = static_cast<uint8_t>((d[0] & 0x3F) | flow);
        return QELIPMI_SUCCESS;
    });
}

QelIpmiStatus getSerialBaudRate(QelIpmiInterface *table, uint32_t *rate) {
    return GetField("getSerialBaudRate", table, Config::Serial, kSerialCommSettings, 2, rate,
                    [](const uint8_t *d, uint32_t *out) {
                        return CodeToRate(d[1] & 0x0F, out) ? QELIPMI_SUCCESS : QELIPMI_BAD_FORMAT;
                    });
}

QelIpmiStatus setSerialBaudRate(QelIpmiInterface *table, uint32_t rate) {
    return ChangeField("setSerialBaudRate", table, Config::Serial, kSerialCommSettings, 2, [rate](uint8_t *d) {
        return RateToCode(rate, &d[1]) ? QELIPMI_SUCCESS : QELIPMI_INVALID_PARAM;
    });
}

// ---------------------------------------------------------------- serial over LAN

QelIpmiStatus getSolState(QelIpmiInterface *table, uint32_t *state) {
    return GetField("getSolState", table, Config::Sol, kSolEnable, 1, state,
                    Always([](const uint8_t *d) { return static_cast<uint32_t>(d[0] & 0x01); }));
}

QelIpmiStatus setSolState(QelIpmiInterface *table, uint32_t state) {
    return ChangeField("setSolState", table, Config::Sol, kSolEnable, 1, [state](uint8_t *d) {
        d[0] = static_cast<uint8_t>((d[0] & 0xFE) | (state == 1 ? 1 : 0));
        return QELIPMI_SUCCESS;
    });
}

QelIpmiStatus getSolMinReqPriv(QelIpmiInterface *table, uint32_t *level) {
    return GetField("getSolMinReqPriv", table, Config::Sol, kSolPrivilege, 1, level,
                    Always([](const uint8_t *d) { return static_cast<uint32_t>(d[0] & 0x0F); }));
}

// The byte read only proves that the controller answers; the level is sent alone.
QelIpmiStatus setSolMinReqPriv(QelIpmiInterface *table, uint32_t level) {
    return ChangeField("setSolMinReqPriv", table, Config::Sol, kSolPrivilege, 1, [level](uint8_t *d) {
        if (level < 2 || level > 4) {
            return QELIPMI_INVALID_PARAM;
        }
        d[0] = static_cast<uint8_t>(level);
        return QELIPMI_SUCCESS;
    });
}

QelIpmiStatus getSolAccumInterval(QelIpmiInterface *table, uint8_t *interval) {
    return GetSolCharacterByte("getSolAccumInterval", table, 0, interval);
}
QelIpmiStatus setSolAccumInterval(QelIpmiInterface *table, uint8_t interval) {
    return SetSolCharacterByte("setSolAccumInterval", table, 0, interval);
}
QelIpmiStatus getSolSendThld(QelIpmiInterface *table, uint8_t *threshold) {
    return GetSolCharacterByte("getSolSendThld", table, 1, threshold);
}
QelIpmiStatus setSolSendThld(QelIpmiInterface *table, uint8_t threshold) {
    return SetSolCharacterByte("setSolSendThld", table, 1, threshold);
}

QelIpmiStatus getSolBaudRate(QelIpmiInterface *table, uint32_t *rate) {
    return GetField("getSolBaudRate", table, Config::Sol, kSolRateNonVolatile, 1, rate,
                    [](const uint8_t *d, uint32_t *out) {
                        if (d[0] == 0) {
                            *out = 0;
                            return QELIPMI_SUCCESS;
                        }
                        return CodeToRate(d[0], out) ? QELIPMI_SUCCESS : QELIPMI_BAD_FORMAT;
                    });
}

QelIpmiStatus setSolBaudRate(QelIpmiInterface *table, uint32_t rate) {
    const char *name = "setSolBaudRate";
    if (!Front(name, table, true)) {
        return QELIPMI_INVALID_PARAM;
    }
    uint8_t code = 0;
    if (rate != 0 && !RateToCode(rate, &code)) {
        return Closing(name, QELIPMI_INVALID_PARAM);
    }
    QelIpmiPrivateData *priv = QelIpmiPrivate(table);
    QelIpmiStatus status = setSolCfgParam(priv, kSolRateNonVolatile, 1, &code);
    if (status == QELIPMI_SUCCESS) {
        status = setSolCfgParam(priv, kSolRateVolatile, 1, &code);
    }
    return Closing(name, status);
}
