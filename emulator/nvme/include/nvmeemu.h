// Emulated NVMe drives behind the stand-in management interface.
//
// The drives and their state live in the text file "drives.conf" of the folder named by the
// environment setting NVME_EMU_DIR; every driver request is appended to "commands.log" there.
// Without NVME_EMU_DIR the host has no NVMe adapter.
#ifndef NVMEEMU_H
#define NVMEEMU_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Fills the driver's adapter list: a 32-bit count and up to 64 entries of 80 bytes.
// Returns 0, or the failure configured with "listfail=".
int nvmeemu_list_adapters(uint8_t *count, size_t countLen, uint8_t *entries, size_t entriesLen);

// 1 when an adapter publishes the management signature name, else 0.
int nvmeemu_has_signature(const char *signatureName);

// Runs one driver request (code, 120-byte request record) on the adapter with that signature
// name. Returns the management call's result.
int nvmeemu_driver_request(const char *signatureName, uint32_t code, uint8_t *io, size_t ioLen);

#ifdef __cplusplus
}
#endif

#endif
