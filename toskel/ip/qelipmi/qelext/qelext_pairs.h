// The getter/setter pair of a settings group, one pair a group: the record
// passes through qelext::Get/qelext::Set and the group's cache in the store.
#ifndef QELEXT_PAIRS_H
#define QELEXT_PAIRS_H

#include "qelext_access.h"

// A group with index 0 and one cache.
#define QEL_EXT_CACHED_PAIR(getName, setName, Rec, layout, member)                                                     \
    QelIpmiStatus getName(QelIpmiInterface *table, Rec *rec) {                                                         \
        QelExtCacheStore *s = qelext::Store(table);                                                                    \
        return qelext::Get(table, #getName, layout, 0, s != nullptr ? &s->member : nullptr, rec);                      \
    }                                                                                                                  \
    QelIpmiStatus setName(QelIpmiInterface *table, uint16_t mask, const Rec *rec) {                                    \
        QelExtCacheStore *s = qelext::Store(table);                                                                    \
        return qelext::Set(table, #setName, layout, 0, mask, rec, s != nullptr ? &s->member : nullptr);                \
    }

// A group with one cache per index 1..count; the index is tested before the
// readiness gate.
#define QEL_EXT_INDEXED_PAIR(getName, setName, Rec, layout, member, count)                                             \
    QelIpmiStatus getName(QelIpmiInterface *table, uint8_t index, Rec *rec) {                                          \
        if (table == nullptr || rec == nullptr || index == 0 || index > (count)) {                                     \
            return qelext::Failed(#getName, QELIPMI_INVALID_PARAM);                                                    \
        }                                                                                                              \
        QelExtCacheStore *s = qelext::Store(table);                                                                    \
        return qelext::Get(table, #getName, layout, index, s != nullptr ? &s->member[index - 1] : nullptr, rec);       \
    }                                                                                                                  \
    QelIpmiStatus setName(QelIpmiInterface *table, uint8_t index, uint16_t mask, const Rec *rec) {                     \
        if (table == nullptr || rec == nullptr || index == 0 || index > (count)) {                                     \
            return qelext::Failed(#setName, QELIPMI_INVALID_PARAM);                                                    \
        }                                                                                                              \
        QelExtCacheStore *s = qelext::Store(table);                                                                    \
        return qelext::Set(table, #setName, layout, index, mask, rec, s != nullptr ? &s->member[index - 1] : nullptr); \
    }

#endif // QELEXT_PAIRS_H
