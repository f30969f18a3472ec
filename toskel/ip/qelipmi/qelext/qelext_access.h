// The one access pattern of the group operations: readiness gate, per-group
// cache, one extended-configuration read or write through the engine, and
// the closing ERROR trace of a failed operation.
#ifndef QELEXT_ACCESS_H
#define QELEXT_ACCESS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "qelext_engine.h"

namespace qelext {

struct FreeDeleter {
    void operator()(uint8_t *p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

// A zeroed heap buffer of size bytes (at least one); empty when out of memory.
Buffer Zeroed(size_t size);

enum class Gate {
    Ready,      // detection, then the ready bit
    DetectOnly, // detection only (controller information)
    None,       // no request before the operation's own
};

// Detection through slot 150; 8 with the NOT READY trace when the ready bit
// is clear (Gate::Ready).
QelIpmiStatus RunGate(QelIpmiInterface *table, Gate gate);

// The cache store of a table, or NULL.
QelExtCacheStore *Store(QelIpmiInterface *table);

// Traces the failure of an operation and returns its code; the name follows
// the prefix QelIpmi:: unless another prefix is given.
QelIpmiStatus Failed(const char *op, QelIpmiStatus status);
QelIpmiStatus Failed(const char *prefix, const char *op, QelIpmiStatus status);

// Reads a group into a zeroed record of recordSize bytes (through a zeroed
// image buffer of the group's size).  No gate, no trace.
QelIpmiStatus ReadGroup(QelIpmiInterface *table, const QelGroupLayout &layout, uint8_t index, void *record,
                        size_t recordSize);
// Packs the record under the mask and writes it.  No gate, no trace.
QelIpmiStatus WriteGroup(QelIpmiInterface *table, const QelGroupLayout &layout, uint8_t index, uint16_t mask,
                         const void *record);

// Getter of the pattern: arguments, gate, cache (NULL: uncached), read.
QelIpmiStatus GetGroup(QelIpmiInterface *table, const char *op, const QelGroupLayout &layout, uint8_t index,
                       uint32_t *valid, void *cached, void *out, size_t recordSize, Gate gate);
// How a setter reports a failure (the code it returns and traces).
typedef QelIpmiStatus (*FailureMap)(uint16_t mask, QelIpmiStatus status);

// Setter of the pattern: arguments, gate, write, cache cleared on success.
QelIpmiStatus SetGroup(QelIpmiInterface *table, const char *op, const QelGroupLayout &layout, uint8_t index,
                       uint16_t mask, const void *record, uint32_t *valid, Gate gate, FailureMap map = nullptr);

template <typename R>
QelIpmiStatus Get(QelIpmiInterface *table, const char *op, const QelGroupLayout &layout, uint8_t index,
                  QelGroupCache<R> *cache, R *out, Gate gate = Gate::Ready) {
    return GetGroup(table, op, layout, index, cache != nullptr ? &cache->valid : nullptr,
                    cache != nullptr ? &cache->record : nullptr, out, sizeof(R), gate);
}

template <typename R>
QelIpmiStatus Set(QelIpmiInterface *table, const char *op, const QelGroupLayout &layout, uint8_t index, uint16_t mask,
                  const R *rec, QelGroupCache<R> *cache, Gate gate = Gate::Ready, FailureMap map = nullptr) {
    return SetGroup(table, op, layout, index, mask, rec, cache != nullptr ? &cache->valid : nullptr, gate, map);
}

} // namespace qelext

#endif
