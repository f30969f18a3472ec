/*
 * Virtual-media commands: remoteimage (the remote file share of
 * OEM_ZORV_RemoteImage: configure, disable, show) and vmdisconnect (the
 * DisconnectDevices method of OEM_ZORV_VirtualMedia).  vmimage (connect or
 * disconnect the image server) is built in but listed by no command table.
 */
#ifndef TOSKELVMEDIA_H
#define TOSKELVMEDIA_H

#include "toskel.h"

#ifdef __cplusplus
extern "C" {
#endif

int ToskelRemoteImage(ExecutionContext *ctx, int argc, char **argv);
void **ToskelRemoteImageInit(void);
void ToskelRemoteImageUninit(void **table);
int ToskelRemoteImageHelp(ExecutionContext *ctx);

int ToskelVmdisconnect(ExecutionContext *ctx, int argc, char **argv);
int ToskelVmdisconnectHelp(ExecutionContext *ctx);

int ToskelVmimage(ExecutionContext *ctx, int argc, char **argv);
void **ToskelVmimageInit(void);
void ToskelVmimageUninit(void **table);
int ToskelVmimageHelp(ExecutionContext *ctx);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELVMEDIA_H */
