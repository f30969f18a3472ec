/*
 * Subcommands served by the controller firmware's command service: the
 * command line goes to the firmware as text and its reply is printed; the
 * certificate commands move their file through the service first.
 *
 * Exit status: 0 after success and after a refusal that printed a message;
 * the transfer's code (11, 192, 255, ...) when a request failed; 1 when the
 * firmware's reply says "Invalid subcommand specified" or holds "ERROR: ".
 */
#ifndef KCSPT_H
#define KCSPT_H

#include <cstddef>

#include "toskel.h"

/* Command text buffer and reply buffer of every pass-through handler. */
constexpr size_t KCSPT_COMMAND_SIZE = 32768;
constexpr size_t KCSPT_REPLY_SIZE = 65536;

/* "toskel" and the words, one blank apart; a word holding a blank is put in
 * double quotes, an empty word is sent as "".  0; 1 a word holds a double
 * quote, CR or LF; 2 the text does not fit `size`. */
int KcsPtBuildCommandText(int argc, char **argv, char *text, size_t size);

/* Generic rows (getled, getversion, getwovversion, setled, sslcertview,
 * sslencryptionstrength, sslresetcfg) and help texts asked from the firmware. */
int KcsPtGenericHandler(ExecutionContext *ctx, int argc, char **argv);
int KcsPtGenericHelpHandler(const char *subcommand);
int KcsPtGetLedHelp(ExecutionContext *ctx);
int KcsPtSetLedHelp(ExecutionContext *ctx);
int KcsPtGetVersionHelp(ExecutionContext *ctx);
int KcsPtGetWovVersionHelp(ExecutionContext *ctx);
int KcsPtGenSslEncrStrenghtHelp(ExecutionContext *ctx);
int KcsPtSslKeyUploadHelp(ExecutionContext *ctx);
int KcsPtSslResetCfgHelp(ExecutionContext *ctx);
int KcsPtSslCertViewHelp(ExecutionContext *ctx);
int KcsPtSslCertUploadHelp(ExecutionContext *ctx);
int KcsPtTestKmsConnectivityHelp(ExecutionContext *ctx);
int KcsPtGenSelfSignedCertHelp(ExecutionContext *ctx);
int KcsPtSslcsrgenHelp(void);
int KcsPtSslcertdownloadHelp(void);
/* Builds the command text of its words and prints it; sends nothing. */
int KcsPtGenHandler(ExecutionContext *ctx, int argc, char **argv);

/* File commands. */
int KcsPtSslcertupload(ExecutionContext *ctx, int argc, char **argv);
int KcsPtSslkeyupload(ExecutionContext *ctx, int argc, char **argv);
int KcsPtSslcsrgen(ExecutionContext *ctx, int argc, char **argv);
int KcsPtSslcertdownload(ExecutionContext *ctx, int argc, char **argv);
/* Built for firmware rows that no table lists yet. */
int KcsPtKrbkeytabupload(ExecutionContext *ctx, int argc, char **argv);
int KcsPtPKSSHAuthKeyFileUpload(ExecutionContext *ctx, int argc, char **argv);
int KcsPtUsercertupload(ExecutionContext *ctx, int argc, char **argv);
int KcsPtTestKmsConnectivity(ExecutionContext *ctx, int argc, char **argv);
/* Option table of the connectivity test (-p), rebuilt on every call. */
void **KcsPtTestKmsConnectInit(void);
void KcsPtTestKmsConnectUninit(void **table);

/* Log display through the firmware (no table lists it yet): the count from
 * "toskel <subcommand> -i", then the records in requests of at most 10
 * ("toskel <subcommand> -c N -s S" and the display options), each reply
 * printed; -m pages a screen at a time.  Option errors give 0 after their
 * message, a failed request its code. */
int KcsPtGetlog(ExecutionContext *ctx, int argc, char **argv, const char *subcommand);
void **KcsPtGetlogInit(void);
void KcsPtGetlogUninit(void **table);
int KcsPtGetsel(ExecutionContext *ctx, int argc, char **argv);
int KcsPtGetqellog(ExecutionContext *ctx, int argc, char **argv);
int KcsPtGettracelog(ExecutionContext *ctx, int argc, char **argv);

/* Configuration through the firmware: config and getconfig handed to its
 * command service (no table lists them yet). */
struct IniSection;
int KcsPtConfig(ExecutionContext *ctx, int argc, char **argv);
int KcsPtGetconfig(ExecutionContext *ctx, int argc, char **argv);
/* Their option tables, rebuilt on every call: config -f -p -c -g -o -i and a
 * value; getconfig -f. */
void **KcsPtConfigInit(void);
void KcsPtConfigUninit(void **table);
void **KcsPtGetconfigInit(void);
void KcsPtGetconfigUninit(void **table);
/* Verifies (apply 0) or applies (apply 1) one section of a configuration
 * file; the request's code, 1 when the firmware answers "ERROR: ", 2 when
 * the section does not fit the 4,095-byte command. */
int KcsPtConfigSection(ExecutionContext *ctx, IniSection **section, int apply);

#endif /* KCSPT_H */
