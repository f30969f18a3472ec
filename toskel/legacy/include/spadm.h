/*
 * Engine-wide state and message output of the legacy controller engine.
 *
 * All output of the engine goes through spadm_msg with a message level:
 * 1 ordinary output, 2 error text, 4 notes. g_verbo selects the levels that
 * reach standard output, g_log those that reach the open log file.
 */
#ifndef SPADM_H
#define SPADM_H

#include <stdint.h>
#include <stdio.h>

#include <memory>

#include "libqel.h"

#define SPADM_MSG_OUTPUT 1
#define SPADM_MSG_ERROR 2
#define SPADM_MSG_NOTE 4

/* Levels the engine's front end starts a run with. */
#define SPADM_DEFAULT_VERBO 3
#define SPADM_DEFAULT_LOG 0
#define SPADM_DEFAULT_LOGFILE "toskel.log"
#define SPADM_LOGFILE_SIZE 160
#define SPADM_HDR_SIZE 80

/* Screen and log-file message levels. Both are 0 at process start, so the
 * hand-off parse shows nothing; the engine's front end sets its start levels. */
extern int g_verbo;
extern int g_log;
/* Log file name and the log file while it is open (else NULL). */
extern char g_logfile[SPADM_LOGFILE_SIZE];
extern FILE *g_fp;

/* Message header: empty until a command row is matched. */
extern char g_hdr_str[SPADM_HDR_SIZE];
extern char *g_hdr;

/* The transport library's interface, fetched with libqelGetInterface. */
extern const libqelInterface *pLibqel;

/* Writes the formatted text to standard output when the level shares a bit
 * with g_verbo (flushed at once) and to the log file when it shares a bit with
 * g_log and the log file is open. Returns 0. */
int spadm_msg(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
/* The controller's text at a message level, as spadm_msg writes "%s": on
 * standard output every CR LF pair of it is LF alone (a lone CR stays), the
 * log file gets it as it came. Returns 0. */
int spadm_msg_text(int level, const char *text);

/* Program word of the messages, and the firmware answer buffer's size. */
#define SPADM_PROGRAM "toskel"
#define SPADM_ANSWER_SIZE 4096
#define SPADM_CMDCAT_BUDGET 255
#define SPADM_PASSWORD_SIZE 256

/* Engine-wide state of a run (the front end sets it, the handlers read it). */
extern uint32_t card_type;
extern int g_bRemote;
extern uint32_t g_spadmTransportType;
extern int32_t g_kvoType;

/* Generation bits of card_type and of the command rows. */
#define CARD_BRAV_O 0x01u
#define CARD_BRAV 0x02u
#define CARD_BRAV_MC 0x04u
#define CARD_TIRN3 0x08u
#define CARD_TIRN3_XT 0x10u
#define CARD_TIRN4 0x40u

/* Handler of a command row: the count of words and the words, the command
 * word first; returns the command's status. */
typedef int (*spadmCmdFn)(int argc, char **argv);

/* --- engine utilities --- */
/* The engine's own files. spadm_open opens the file with the mode text as
 * fopen reads it ("r", "w" or "a", with or without "+"); in the modes that
 * may make the file ("w", "a") it is made 0600, is not reached through a
 * symbolic link, and is opened by the safe-write routine's rules for a file
 * written in place (no file or FIFO of another user in a shared folder, no
 * open that waits before the file is judged). NULL with errno set on
 * failure. spadm_close closes it: 0,
 * or EOF (also for NULL). spadm_write writes count bytes and returns the
 * number written. */
FILE *spadm_open(const char *name, const char *mode);
int spadm_close(FILE *fp);
size_t spadm_write(FILE *fp, const void *data, size_t count);
/* The log file g_logfile, opened for appending when g_log is not 0, with its
 * opening and closing banners: 0, or 255 after the message. */
int spadm_start_log(void);
int spadm_stop_log(void);
int check_msg_level(const char *text, int *level);
int send_rec_cmd(const char *command, char *answer, int32_t *status);
int spadm_sendcommand(int argc, char **argv);
int spadm_cmdcat(int argc, char **argv, char *text);
int spadm_cmd_exit_msg(int status, const char *answer);
int spadm_tp_err_msg(int code);
int spadm_tp_err_dflt(int code);
int spadm_getfile(const char *localName, const char *controllerName);
int spadm_putfile(const char *localName, const char *controllerName);
int spadm_tp_init(const TIRN_TRANSPORT_INFO *sessionInfo);
int spadm_tp_close(void);
int GetQelPFType(uint32_t *platformType);
int verifyQelFwVer(const char *minimum);
/* The firmware revision query: 0 with the version (the text after "="), else
 * the result after its message (the missing text when there is no version). */
int spadmFirmwareVersion(char *answer, const char *missingText, const char **version);
int getPasswordFromUser(char *buffer);
int spadm_checkprivileges(void);
int spadm_delay(int seconds);
int spadm_getuid(char *buffer);
int bin2hex(const unsigned char *bytes, int count, char *text);
int md5_encrypt(const char *text, unsigned char digest[16]);
const char *strsearch(const char *text, const char *pattern);

/* A cleared firmware answer buffer (4096 characters), empty when no memory. */
std::unique_ptr<char[]> spadmNewAnswer();
/* Sends the command text: the transport error text and its code, or the
 * exit message of the answer and the firmware status. */
int spadmSendAndShow(const char *command);

/* --- front end --- */
int spadm_main(int argc, char **argv);
int setTransport(const TIRN_TRANSPORT_INFO *sessionInfo);
int spadmCheckFirmwarePublicCommand(const char *command);

#endif
