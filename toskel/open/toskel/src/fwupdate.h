/*
 * fwupdate: local firmware update (through the flasher program), TFTP update
 * through the controller, update status and rollback.
 */
#ifndef TOSKEL_FWUPDATE_H
#define TOSKEL_FWUPDATE_H

#include <stdint.h>

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FWUPDATE_DESCRIPTION "update the QEL firmware"

/* Option bits of the flags word */
#define FWUPDATE_OPT_P 0x01u
#define FWUPDATE_OPT_U 0x02u
#define FWUPDATE_OPT_D 0x04u
#define FWUPDATE_OPT_G 0x08u
#define FWUPDATE_OPT_A 0x10u
#define FWUPDATE_OPT_S 0x20u
#define FWUPDATE_OPT_R 0x40u

/* Firmware-update status codes of the controller */
enum FwUpdateStatus {
    FWUPDATE_PREPARING = 0,
    FWUPDATE_IN_PROGRESS = 4,
    FWUPDATE_COMPLETED = 5,
    FWUPDATE_FAILED = 6,
    FWUPDATE_NOT_IN_PROGRESS = 7,
    FWUPDATE_RESETTING = 9,
    FWUPDATE_INVALID_IMAGE = 10,
    FWUPDATE_READY = 11,
    FWUPDATE_TFTP_UNREACHABLE = 12,
    FWUPDATE_HW_REFUSED = 13
};

int ToskelFwupdate(ExecutionContext *ctx, int argc, char **argv);
int ToskelFwupdateHelp(ExecutionContext *ctx);
void **ToskelFwupdateInit(void);
void ToskelFwupdateUninit(void **table);
int ToskelFwupdateGetStatus(ExecutionContext *ctx, uint32_t *status, uint32_t *percent, char *text, uint32_t len);
int ToskelFwupdateStatus(ExecutionContext *ctx);
int ToskelFwupdateClientUpdate(ExecutionContext *ctx, const char *folder, uint32_t flags);
int ToskelFwupdateTftpUpdate(ExecutionContext *ctx, const char *address, const char *path);
int ToskelFwupdateRollback(ExecutionContext *ctx);
int ToskelStopZqServices(void);
int ToskelStartZqServices(void);

#ifdef __cplusplus
}
#endif

#endif
