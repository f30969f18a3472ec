// Settings the controller firmware keeps itself: one configuration object
// read or written as a getconfig / config command line.
#include "syscore_passthru.h"

#include <cstdio>
#include <cstring>

#include "syscore_accessor.h"

namespace {

// Runs one command line into a cleared reply buffer of
// PT_ACCESSOR_BUFFER_SIZE bytes; the reply stays terminated.
SyscoreStatus RunLine(const char *line, char *reply) {
    std::memset(reply, 0, PT_ACCESSOR_BUFFER_SIZE);
    if (QelMwProcessCmd(line, reply, PT_ACCESSOR_BUFFER_SIZE - 1) != 0) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// "toskel <verb> -g G [-i N] -o O" into `line`; false when it does not fit.
bool BuildLine(char *line, const char *verb, const char *group, uint32_t index, const char *object) {
    int n = 0;
    if (index != 0) {
        n = std::snprintf(line, PT_ACCESSOR_BUFFER_SIZE, "toskel %s -g %s -i %u -o %s", verb, group, index, object);
    } else {
        n = std::snprintf(line, PT_ACCESSOR_BUFFER_SIZE, "toskel %s -g %s -o %s", verb, group, object);
    }
    return n > 0 && static_cast<uint32_t>(n) < PT_ACCESSOR_BUFFER_SIZE;
}

// "toskel config -g G [-i N] -o O" and the value in its form (" \"%s\"" or
// " %s"), run; 2 when it does not fit or the reply holds "ERROR: ".
SyscoreStatus SetLine(const char *group, uint32_t index, const char *object, const char *valueForm, const char *value) {
    char line[PT_ACCESSOR_BUFFER_SIZE];
    if (!BuildLine(line, "config", group, index, object)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const size_t used = std::strlen(line);
    const int n = std::snprintf(line + used, PT_ACCESSOR_BUFFER_SIZE - used, valueForm, value);
    if (n < 0 || used + static_cast<size_t>(n) >= PT_ACCESSOR_BUFFER_SIZE) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char reply[PT_ACCESSOR_BUFFER_SIZE];
    const SyscoreStatus status = RunLine(line, reply);
    std::memset(line, 0, sizeof(line));
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    if (std::strstr(reply, "ERROR: ") != nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

} // namespace

SyscoreStatus PtGetObject(const char *group, uint32_t index, const char *object, char *buffer, uint16_t length) {
    if (group == nullptr || object == nullptr || buffer == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char line[PT_ACCESSOR_BUFFER_SIZE];
    if (!BuildLine(line, "getconfig", group, index, object)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    char reply[PT_ACCESSOR_BUFFER_SIZE];
    const SyscoreStatus status = RunLine(line, reply);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    // The value is followed by a two-character line end.
    const size_t n = std::strlen(reply);
    const SyscoreStatus copied = SyscoreCopyText(buffer, length, reply, n >= 2 ? n - 2 : 0);
    return copied == SYSCORE_SUCCESS ? copied : SYSCORE_FAIL(copied);
}

SyscoreStatus PtSetObject(const char *group, uint32_t index, const char *object, const char *value) {
    if (group == nullptr || object == nullptr || value == nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    // The value travels as one double-quoted argument: nothing in it may end
    // the quotes or the command line.
    if (std::strpbrk(value, "\"\r\n") != nullptr) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetLine(group, index, object, " \"%s\"", value);
}

SyscoreStatus PtSetObjectUnquoted(const char *group, uint32_t index, const char *object, const char *digits) {
    if (group == nullptr || object == nullptr || digits == nullptr ||
        std::strspn(digits, "0123456789") != std::strlen(digits)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SetLine(group, index, object, " %s", digits);
}
