// SEL-logging settings (the SEL's OEM event filter and circular logging):
// the controller firmware holds them, so each accessor runs one getconfig or
// config command line through the firmware command service.
#include <cstdio>
#include <cstring>

#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_alerts.h"

namespace {

constexpr size_t kCommandSize = 512; // the command line and its terminator
constexpr size_t kReplySize = 512;
constexpr char kGroup[] = "cfgLogging";
constexpr char kObjectOef[] = "cfgLoggingSELOEMEventFilterEnable";
constexpr char kObjectCircular[] = "cfgLoggingSELCircularLogging";

// Runs one command line; the reply is always terminated inside its buffer.
SyscoreStatus RunCommand(const char *command, char *reply) {
    std::memset(reply, 0, kReplySize);
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::KcsPtQelProcessCmd, command, reply,
                    static_cast<uint32_t>(kReplySize - 1)) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    reply[kReplySize - 1] = '\0';
    return SYSCORE_SUCCESS;
}

// A value travels as one double-quoted argument: nothing in it may end the
// quotes early, escape the closing quote or break the command line.
bool QuotableValue(const char *value) {
    for (const char *p = value; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

SyscoreStatus GetObject(const char *object, char *buffer, uint16_t length) {
    if (buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char command[kCommandSize];
    std::snprintf(command, sizeof(command), "toskel getconfig -g %s -o %s", kGroup, object);
    char reply[kReplySize];
    const SyscoreStatus status = RunCommand(command, reply);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    // The reply is the value and a two-character line end.
    const size_t n = std::strlen(reply);
    const SyscoreStatus copied = SyscoreCopyText(buffer, length, reply, n >= 2 ? n - 2 : 0);
    return copied == SYSCORE_SUCCESS ? copied : SYSCORE_FAIL(copied);
}

SyscoreStatus SetObject(const char *object, const char *value) {
    if (value == nullptr || !QuotableValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char command[kCommandSize];
    const int n = std::snprintf(command, sizeof(command), "toskel config -g %s -o %s \"%s\"", kGroup, object, value);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(command)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char reply[kReplySize];
    const SyscoreStatus status = RunCommand(command, reply);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (std::strstr(reply, "ERROR: ") != nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT); // the firmware refused the value
    }
    return SYSCORE_SUCCESS;
}

} // namespace

SyscoreStatus LoggingSELOEFEnabled(char *buffer, uint16_t length) {
    return GetObject(kObjectOef, buffer, length);
}
SyscoreStatus LoggingSELOEFEnable(const char *value) {
    return SetObject(kObjectOef, value);
}
SyscoreStatus LoggingSELSLEnabled(char *buffer, uint16_t length) {
    return GetObject(kObjectCircular, buffer, length);
}
SyscoreStatus LoggingSELSLEnable(const char *value) {
    return SetObject(kObjectCircular, value);
}
