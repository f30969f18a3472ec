// IPMI serial channel and serial-over-LAN settings: each accessor calls one
// operation of the controller-access table and turns its value into text.
#include <cstring>

#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_serial.h"

namespace {

// Values longer than this are refused where the accessors say so.
constexpr size_t kValueLimit = 64;

// The sample cells bound the getters' buffers (a buffer must be longer than
// its cell's text).  The flow-control cell takes the text of the last
// flow-control setting of the run.
SyscoreSampleValues &S = syscoreSampleValues;

bool TooShort(const char *buffer, uint16_t length, const char *sample) {
    return buffer == nullptr || length <= std::strlen(sample);
}

bool TooLong(const char *value) {
    return value == nullptr || SyscoreBoundedLength(value, kValueLimit) >= kValueLimit;
}

template <typename Value> using GetSlot = QelIpmiStatus (*QelIpmiInterface::*)(QelIpmiInterface *, Value *);
template <typename Value> using SetSlot = QelIpmiStatus (*QelIpmiInterface::*)(QelIpmiInterface *, Value);

// Reads a value through a slot and hands it to show(); 11 when the slot fails.
template <typename Value, typename Show>
SyscoreStatus GetValue(char *buffer, uint16_t length, const char *sample, GetSlot<Value> slot, Show show) {
    if (TooShort(buffer, length, sample)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    Value value{};
    if (QelIpmiCall(g_pQelIpmi, slot, &value) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = show(value);
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

template <typename Value>
SyscoreStatus GetNumber(char *buffer, uint16_t length, const char *sample, GetSlot<Value> slot) {
    return GetValue<Value>(buffer, length, sample, slot,
                           [&](Value v) { return SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(v)); });
}

SyscoreStatus GetFlag(char *buffer, uint16_t length, const char *sample, GetSlot<uint32_t> slot) {
    return GetValue<uint32_t>(buffer, length, sample, slot, [&](uint32_t v) {
        SyscoreWriteBool(buffer, v == 1);
        return SYSCORE_SUCCESS;
    });
}

template <typename Value> SyscoreStatus Send(SetSlot<Value> slot, Value value) {
    if (QelIpmiCall(g_pQelIpmi, slot, value) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SetFlag(const char *value, SetSlot<uint32_t> slot) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(slot, value[0] == '1' ? 1u : 0u);
}

// A number of fewer than 64 characters in [low, high], sent through slot.
SyscoreStatus SetRanged(const char *value, uint32_t low, uint32_t high, SetSlot<uint32_t> slot) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t number = StrToUINT32(value);
    if (number < low || number > high) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(slot, number);
}

} // namespace

// ---------------------------------------------------------------- IPMI serial channel

SyscoreStatus IpmiSerialGetConnectionMode(char *buffer, uint16_t length) {
    return GetValue<uint32_t>(buffer, length, S.szIpmiSerialConnectionMode, &QelIpmiInterface::getSerialConnectMode,
                              [&](uint32_t code) {
                                  SyscoreWriteBool(buffer, code == 1);
                                  return SYSCORE_SUCCESS;
                              });
}

SyscoreStatus IpmiSerialSetConnectionMode(const char *value) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (std::strlen(value) > 3 || StrToUINT32(value) > 2) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid connection mode specified: %s\n", __FILE_NAME__, __LINE__,
                        value);
        return SYSCORE_BAD_ARGUMENT;
    }
    uint32_t code = 0;
    if (std::strcmp(value, "1") == 0) {
        code = 1;
    } else if (std::strcmp(value, "0") == 0) {
        code = 4;
    } else {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(&QelIpmiInterface::setSerialConnectMode, code);
}

SyscoreStatus IpmiSerialGetBaudRate(char *buffer, uint16_t length) {
    return GetNumber<uint32_t>(buffer, length, S.szIpmiSerialBaudRate, &QelIpmiInterface::getSerialBaudRate);
}

SyscoreStatus IpmiSerialSetBaudRate(const char *value) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(&QelIpmiInterface::setSerialBaudRate, StrToUINT32(value));
}

SyscoreStatus IpmiSerialGetFlowControl(char *buffer, uint16_t length) {
    return GetValue<uint32_t>(buffer, length, S.szIpmiSerialFlowControl, &QelIpmiInterface::getSerialFlowCtrl,
                              [&](uint32_t flow) {
                                  int code = 0;
                                  if (flow == 0x40) {
                                      code = 1;
                                  } else if (flow == 0x80) {
                                      code = 2;
                                  } else if (flow != 0x00) {
                                      TRACE_ASSERT(__FILE_NAME__);
                                  }
                                  return SyscoreFormat(buffer, length, "%d", code);
                              });
}

SyscoreStatus IpmiSerialSetFlowControl(const char *value) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    std::memcpy(S.szIpmiSerialFlowControl, value, std::strlen(value) + 1);
    uint32_t flow = 0;
    if (std::strcmp(value, "0") == 0) {
        flow = 0x00;
    } else if (std::strcmp(value, "1") == 0) {
        flow = 0x40;
    } else if (std::strcmp(value, "2") == 0) {
        flow = 0x80;
    } else {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(&QelIpmiInterface::setSerialFlowCtrl, flow);
}

SyscoreStatus IpmiSerialGetChannelPrivilegeLimit(char *buffer, uint16_t length) {
    return GetNumber<uint32_t>(buffer, length, S.szIpmiSerialChannelPrivLimit,
                               &QelIpmiInterface::getSerialChanPrivLimit);
}

SyscoreStatus IpmiSerialSetChannelPrivilegeLimit(const char *value) {
    if (value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t level = StrToUINT32(value);
    if (level > 4) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(&QelIpmiInterface::setSerialChanPrivLimit, level);
}

SyscoreStatus IpmiSerialGetLineEditing(char *buffer, uint16_t length) {
    return GetFlag(buffer, length, S.szIpmiSerialLineEdit, &QelIpmiInterface::getSerialLineEditState);
}
SyscoreStatus IpmiSerialSetLineEditing(const char *value) {
    return SetFlag(value, &QelIpmiInterface::setSerialLineEditState);
}
SyscoreStatus IpmiSerialGetDeleteControl(char *buffer, uint16_t length) {
    return GetFlag(buffer, length, S.szIpmiSerialDeleteControl, &QelIpmiInterface::getSerialDelBkspState);
}
SyscoreStatus IpmiSerialSetDeleteControl(const char *value) {
    return SetFlag(value, &QelIpmiInterface::setSerialDelBkspState);
}
SyscoreStatus IpmiSerialGetEchoControl(char *buffer, uint16_t length) {
    return GetFlag(buffer, length, S.szIpmiSerialEchoControl, &QelIpmiInterface::getSerialEchoCtrlState);
}
SyscoreStatus IpmiSerialSetEchoControl(const char *value) {
    return SetFlag(value, &QelIpmiInterface::setSerialEchoCtrlState);
}
SyscoreStatus IpmiSerialGetHandshakeControl(char *buffer, uint16_t length) {
    return GetFlag(buffer, length, S.szIpmiSerialHandshakeControl, &QelIpmiInterface::getSerialHandshakeState);
}
SyscoreStatus IpmiSerialSetHandshakeControl(const char *value) {
    return SetFlag(value, &QelIpmiInterface::setSerialHandshakeState);
}

SyscoreStatus IpmiSerialGetNewlineSequence(char *buffer, uint16_t length) {
    return GetNumber<uint32_t>(buffer, length, S.szIpmiSerialNewLineSequence, &QelIpmiInterface::getSerialNewLineSeq);
}
SyscoreStatus IpmiSerialSetNewlineSequence(const char *value) {
    return SetRanged(value, 0, 5, &QelIpmiInterface::setSerialNewLineSeq);
}
SyscoreStatus IpmiSerialGetInputNLSequence(char *buffer, uint16_t length) {
    return GetNumber<uint32_t>(buffer, length, S.szIpmiSerialInputNLSequence,
                               &QelIpmiInterface::getSerialInputNewLineSeq);
}
SyscoreStatus IpmiSerialSetInputNLSequence(const char *value) {
    return SetRanged(value, 1, 2, &QelIpmiInterface::setSerialInputNewLineSeq);
}

// ---------------------------------------------------------------- serial over LAN

SyscoreStatus SolEnabled(char *buffer, uint16_t length) {
    return GetValue<uint32_t>(buffer, length, S.szSolEnabled, &QelIpmiInterface::getSolState, [&](uint32_t v) {
        SyscoreWriteBool(buffer, v == 1);
        return SYSCORE_SUCCESS;
    });
}
SyscoreStatus SolEnable(const char *value) {
    return SetFlag(value, &QelIpmiInterface::setSolState);
}

SyscoreStatus SolGetBaudRate(char *buffer, uint16_t length) {
    return GetNumber<uint32_t>(buffer, length, S.szSolBaudRate, &QelIpmiInterface::getSolBaudRate);
}
SyscoreStatus SolSetBaudRate(const char *value) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(&QelIpmiInterface::setSolBaudRate, StrToUINT32(value));
}

SyscoreStatus SolGetChannelPrivilegeLimit(char *buffer, uint16_t length) {
    return GetNumber<uint32_t>(buffer, length, S.szSolChannelPrivLimit, &QelIpmiInterface::getSolMinReqPriv);
}
SyscoreStatus SolSetChannelPrivilegeLimit(const char *value) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint32_t level = StrToUINT32(value);
    if (level != 0 && (level < 2 || level > 4)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint32_t>(&QelIpmiInterface::setSolMinReqPriv, level);
}

SyscoreStatus SolGetAccumulateInterval(char *buffer, uint16_t length) {
    return GetNumber<uint8_t>(buffer, length, S.szSolAccumulateInterval, &QelIpmiInterface::getSolAccumInterval);
}
SyscoreStatus SolSetAccumulateInterval(const char *value) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint8_t>(&QelIpmiInterface::setSolAccumInterval, static_cast<uint8_t>(StrToUINT32(value)));
}
SyscoreStatus SolGetSendThreshold(char *buffer, uint16_t length) {
    return GetNumber<uint8_t>(buffer, length, S.szSolSendThreshold, &QelIpmiInterface::getSolSendThld);
}
SyscoreStatus SolSetSendThreshold(const char *value) {
    if (TooLong(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return Send<uint8_t>(&QelIpmiInterface::setSolSendThld, static_cast<uint8_t>(StrToUINT32(value)));
}
