// Accessors over a whole settings group: a getter reads the group and
// formats one field, a setter sends a zeroed record carrying one field under
// its mask bit.  Each record type names its two table slots in a
// specialisation of SyscoreGroup:
//
//   template <> struct SyscoreGroup<QelLDAPCfg> {
//       static constexpr auto get = &QelIpmiInterface::getQelLDAPCfg;
//       static constexpr auto set = &QelIpmiInterface::setQelLDAPCfg;
//   };
#ifndef SYSCORE_GROUP_H
#define SYSCORE_GROUP_H

#include <cstdint>
#include <string.h>

#include "fwcore.h"
#include "qelipmi.h"
#include "syscore_accessor.h"

template <typename R> struct SyscoreGroup;

// Reads the group of R and lets show() format one field into the caller's buffer.
template <typename R, typename Show>
SyscoreStatus SyscoreGetField(char *buffer, uint16_t length, uint16_t minimum, Show show) {
    if (buffer == nullptr || length < minimum) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    if (QelIpmiCall(g_pQelIpmi, SyscoreGroup<R>::get, rec.get()) != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    const SyscoreStatus status = show(static_cast<const R &>(*rec));
    if (status != SYSCORE_SUCCESS) {
        return SYSCORE_FAIL(status);
    }
    return SYSCORE_SUCCESS;
}

// Sends a zeroed record that fill() puts one field in, under mask.  The
// record may hold a password, so it is wiped before it is released.
template <typename R, typename Fill> SyscoreStatus SyscoreSetField(uint16_t mask, Fill fill) {
    auto rec = SyscoreNewRecord<R>();
    if (!rec) {
        return SYSCORE_FAIL(SYSCORE_NO_MEMORY);
    }
    fill(*rec);
    const QelIpmiStatus status = QelIpmiCall(g_pQelIpmi, SyscoreGroup<R>::set, mask, static_cast<const R *>(rec.get()));
    explicit_bzero(rec.get(), sizeof(R));
    if (status != QELIPMI_SUCCESS) {
        return SYSCORE_FAIL(SYSCORE_CONTROLLER_FAILED);
    }
    return SYSCORE_SUCCESS;
}

// A one-byte flag of the group as "1"/"0".
template <typename R> SyscoreStatus SyscoreGetFlag(char *buffer, uint16_t length, uint8_t R::*field) {
    return SyscoreGetField<R>(buffer, length, 2, [&](const R &rec) {
        SyscoreWriteBool(buffer, rec.*field == 1);
        return SYSCORE_SUCCESS;
    });
}

// A numeric field of the group as "%u".
template <typename R, typename T>
SyscoreStatus SyscoreGetNumber(char *buffer, uint16_t length, uint16_t minimum, T R::*field) {
    return SyscoreGetField<R>(buffer, length, minimum, [&](const R &rec) {
        return SyscoreFormat(buffer, length, "%u", static_cast<unsigned>(rec.*field));
    });
}

// A text field of the group.
template <typename R, typename F>
SyscoreStatus SyscoreGetText(char *buffer, uint16_t length, uint16_t minimum, F R::*field) {
    return SyscoreGetField<R>(buffer, length, minimum,
                              [&](const R &rec) { return SyscoreCopyField(buffer, length, rec.*field); });
}

// Sets a one-byte flag from exactly "0" or "1".
template <typename R> SyscoreStatus SyscoreSetFlag(const char *value, uint8_t R::*field, uint16_t mask) {
    if (!ValidateBooleanValue(value)) {
        return SYSCORE_FAIL(SYSCORE_BAD_ARGUMENT);
    }
    const uint8_t on = value[0] == '1' ? 1 : 0;
    return SyscoreSetField<R>(mask, [&](R &rec) { rec.*field = on; });
}

#endif // SYSCORE_GROUP_H
