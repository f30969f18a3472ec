/*
 * Local side of a file fetch of the legacy transports: the fetched bytes
 * replace the local file only once they are all there (the suite's safe
 * write: temp + rename, links only when owned by the caller or root, a device
 * or FIFO written in place).
 */
#ifndef TIRN_FETCH_H
#define TIRN_FETCH_H

#include <stdint.h>
#include <stdio.h>

#include "safewrite.h"

#define TIRN_FETCH_OPEN_FAILED 538
#define TIRN_FETCH_WRITE_FAILED 534

/* Runs fetch(stream) into the local file; commits it on 0, else drops it.
 * 538 when the path cannot be opened (errno kept), 534 when the commit fails,
 * else the fetch's own result. */
template <typename Fetch> int32_t tirnFetchToLocalFile(const char *localPath, Fetch fetch) {
    SafeWriteFile *file = SafeWriteOpen(localPath, 0);
    if (file == nullptr) {
        return TIRN_FETCH_OPEN_FAILED;
    }
    int32_t rc = fetch(SafeWriteStream(file));
    if (rc != 0) {
        SafeWriteAbort(file);
        return rc;
    }
    return SafeWriteCommit(file) == 0 ? 0 : TIRN_FETCH_WRITE_FAILED;
}

#endif
