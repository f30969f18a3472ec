/*
 * Test seam of the transport library: replaces the operation set of one
 * transport number, so that unit tests can count and script the calls the
 * library makes. For tests only. Returns the set it replaced.
 */
#ifndef LIBQEL_HOOK_H
#define LIBQEL_HOOK_H

#include "libqel_transport.h"

const LibqelTransportOps *libqelReplaceTransportOps(uint32_t n, const LibqelTransportOps *ops);

/* Initialization count, for tests. */
uint32_t libqelInitializeCount(void);

#endif
