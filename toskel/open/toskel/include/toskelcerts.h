/*
 * Certificate, key, keytab, signing-request and SSH-key commands:
 * sslcertupload, sslkeyupload, sslcertdownload, sslcertview, sslcsrgen,
 * usercertupload, usercertview, krbkeytabupload and sshpkauth.  They invoke
 * the methods of OEM_ZORV_Certificate, OEM_ZORV_CSR and OEM_ZORV_PKSSH; the
 * certificate class's provider reads and writes the named files itself.
 */
#ifndef TOSKELCERTS_H
#define TOSKELCERTS_H

#include "toskel.h"

/* The firmware update folder, where the file commands of interface number 2
 * keep their files under fixed names. */
#define TOSKEL_FWUPD_DIR_ENV "TOSKEL_FWUPD_DIR"
#define TOSKEL_FWUPD_DIR_DEFAULT "/fwupd"

#ifdef __cplusplus
extern "C" {
#endif

int ToskelSslcertupload(ExecutionContext *ctx, int argc, char **argv);
int ToskelSslkeyupload(ExecutionContext *ctx, int argc, char **argv);
int ToskelSslcertdownload(ExecutionContext *ctx, int argc, char **argv);
int ToskelSslcertview(ExecutionContext *ctx, int argc, char **argv);
int ToskelSslcsrgen(ExecutionContext *ctx, int argc, char **argv);
/* Option tables, built at the start of every call and freed on every way
 * out; sslkeyupload shares the table of sslcertupload. */
void **ToskelSslcertuploadInit(void);
void ToskelSslcertuploadUninit(void **table);
void **ToskelSslcertdownloadInit(void);
void ToskelSslcertdownloadUninit(void **table);
void **ToskelSslcertviewInit(void);
void ToskelSslcertviewUninit(void **table);
void **ToskelSslcsrgenInit(void);
void ToskelSslcsrgenUninit(void **table);
int ToskelSslcertuploadHelp(ExecutionContext *ctx);
int ToskelSslkeyuploadHelp(ExecutionContext *ctx);
int ToskelSslcertdownloadHelp(ExecutionContext *ctx);
int ToskelSslcertviewHelp(ExecutionContext *ctx);
int ToskelSslcsrgenHelp(ExecutionContext *ctx);

int ToskelUsercertupload(ExecutionContext *ctx, int argc, char **argv);
int ToskelUsercertview(ExecutionContext *ctx, int argc, char **argv);
int ToskelKrbkeytabupload(ExecutionContext *ctx, int argc, char **argv);
int ToskelSSHPKAuth(ExecutionContext *ctx, int argc, char **argv);
void **ToskelUsercertuploadInit(void);
void ToskelUsercertuploadUninit(void **table);
void **ToskelUsercertviewInit(void);
void ToskelUsercertviewUninit(void **table);
void **ToskelKrbkeytabuploadInit(void);
void ToskelKrbkeytabuploadUninit(void **table);
void **ToskelSSHPKAuthInit(void);
void ToskelSSHPKAuthUninit(void **table);
int ToskelUsercertuploadHelp(ExecutionContext *ctx);
int ToskelUsercertviewHelp(ExecutionContext *ctx);
int ToskelKrbkeytabuploadHelp(ExecutionContext *ctx);
int ToskelSSHPKAuthHelp(ExecutionContext *ctx);

#ifdef __cplusplus
}
#endif

#endif /* TOSKELCERTS_H */
