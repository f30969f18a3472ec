// SSH login keys of the controller's users 2-16, four slots each.  Public
// keys are not secret; the text is sent unchanged and the controller judges
// its form (its answer code goes to the caller's extended status).
#include <cstdio>
#include <cstring>

#include "qelext_records.h"
#include "qelipmi.h"
#include "syscore_accessor.h"
#include "syscore_certs.h"

namespace {

constexpr size_t kKeyTextMax = 1024;

SyscoreStatus CheckIndexes(uint8_t userIndex, uint8_t keyIndex) {
    if (userIndex < 2 || userIndex > 16) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid User Index specified, expected 2 -16\n", __FILE_NAME__,
                        __LINE__);
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    if (keyIndex < 1 || keyIndex > QEL_PKSSH_KEY_COUNT) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid Key Index specified, expected 1 -4\n", __FILE_NAME__,
                        __LINE__);
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return SYSCORE_SUCCESS;
}

// The start of every operation: the extended status cleared, then the
// argument checks in order (the buffer, text or path, the user, the key).
SyscoreStatus Start(int32_t *extStatus, bool argumentOk, uint8_t userIndex, uint8_t keyIndex) {
    if (extStatus != nullptr) {
        *extStatus = 0;
    }
    if (!argumentOk) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    return CheckIndexes(userIndex, keyIndex);
}

SyscoreStatus Send(uint8_t userIndex, uint16_t mask, const QelPKSSHKeys *keys, int32_t *extStatus) {
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::setQelPKSSH, userIndex, mask, keys, extStatus) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

uint16_t KeyMask(uint8_t keyIndex) {
    return static_cast<uint16_t>(0x02u << (keyIndex - 1));
}

} // namespace

SyscoreStatus PKSSHKeyDelete(uint8_t userIndex, uint8_t keyIndex, int32_t *extStatus) {
    SyscoreStatus status = Start(extStatus, true, userIndex, keyIndex);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    auto keys = SyscoreNewRecord<QelPKSSHKeys>();
    if (!keys) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    keys->lead = keyIndex;
    return Send(userIndex, 0x01, keys.get(), extStatus);
}

SyscoreStatus PKSSHKeyView(char *buffer, uint16_t length, uint8_t userIndex, uint8_t keyIndex, int32_t *extStatus) {
    SyscoreStatus status = Start(extStatus, buffer != nullptr && length > kKeyTextMax, userIndex, keyIndex);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    auto keys = SyscoreNewRecord<QelPKSSHKeys>();
    if (!keys) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, &QelIpmiInterface::getQelPKSSH, userIndex, keys.get(), extStatus) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const QelPKSSHKey &key = keys->keys[keyIndex - 1];
    const size_t n = key.length < QEL_PKSSH_KEY_MAX ? key.length : QEL_PKSSH_KEY_MAX;
    status = SyscoreCopyText(buffer, length, key.text, n);
    return status == SYSCORE_SUCCESS ? status : SYSCORE_FAIL(status);
}

SyscoreStatus PKSSHKeyTextUpload(uint8_t userIndex, uint8_t keyIndex, const char *text, int32_t *extStatus) {
    SyscoreStatus status = Start(extStatus, text != nullptr, userIndex, keyIndex);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    const size_t n = SyscoreBoundedLength(text, kKeyTextMax);
    if (n > kKeyTextMax) {
        return SYSCORE_FAIL(SYSCORE_TEXT_TOO_LONG);
    }
    auto keys = SyscoreNewRecord<QelPKSSHKeys>();
    if (!keys) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    QelPKSSHKey &key = keys->keys[keyIndex - 1];
    key.length = static_cast<uint16_t>(n);
    std::memcpy(key.text, text, n);
    return Send(userIndex, KeyMask(keyIndex), keys.get(), extStatus);
}

SyscoreStatus PKSSHKeyFileUpload(uint8_t userIndex, uint8_t keyIndex, const char *path, int32_t *extStatus) {
    SyscoreStatus status = Start(extStatus, path != nullptr, userIndex, keyIndex);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    auto keys = SyscoreNewRecord<QelPKSSHKeys>();
    if (!keys) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    QelPKSSHKey &key = keys->keys[keyIndex - 1];
    size_t n = 0;
    status = CertReadFile(path, key.text, kKeyTextMax, SYSCORE_TEXT_TOO_LONG, &n);
    if (status != SYSCORE_SUCCESS) {
        return status;
    }
    key.length = static_cast<uint16_t>(n);
    return Send(userIndex, KeyMask(keyIndex), keys.get(), extStatus);
}
