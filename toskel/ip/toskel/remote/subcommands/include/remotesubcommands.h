/*
 * Remote handlers of toskel: subcommands that need more than passing their
 * line to the controller.
 *
 * A handler takes the place that holds the logged-in session, the argument
 * count and the vector from the subcommand word on (argument 0 is the
 * subcommand).  It returns REMOTE_TOSKEL_DECLINED when it does not take the
 * line (the next handler is tried, and at the end the whole line goes to the
 * controller); any other value is the exit status.
 */
#ifndef REMOTESUBCOMMANDS_H
#define REMOTESUBCOMMANDS_H

#include <stddef.h>
#include <stdio.h>
#include <stdint.h>

#include "inifile.h"
#include "xmlhttp.h"

#ifdef __cplusplus
extern "C" {
#endif

#define REMOTE_TOSKEL_DECLINED 19

/* Re-quoted command line buffer and pass-through output buffer sizes. */
#define REMOTE_TOSKEL_CMDLINE_SIZE 32768
#define REMOTE_TOSKEL_OUTPUT_SIZE 65536

typedef int (*RemoteToskelCommandFn)(XmlHttpSession **ppSession, int argc, char **argv);

/* The 17 handlers in dispatch order, then NULL. */
extern const RemoteToskelCommandFn remoteToskelCommandTable[];

/* Endpoint type text of the discover reply; set after a successful discover. */
extern const char *remoteEndpoint;

/* Configuration files */
int RemoteToskelGetconfig(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelConfig(XmlHttpSession **ppSession, int argc, char **argv);
int configSection(XmlHttpSession **ppSession, IniSection *section, int apply);
int RemoteToskelIniFileOpen(const char *path, IniFile **out);
void RemoteinifileTrimLeft(char *text);

/* Log paging */
int RemoteToskelGetsel(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelGetqellog(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelGettracelog(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelGetlog(XmlHttpSession **ppSession, int argc, char **argv);

/* File uploads */
int RemoteToskelSslcertupload(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelSslkeyupload(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelEdid(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelBootblock(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelUsercertupload(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelKrbkeytabupload(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelPKSSHAuthKeyFileUpload(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelDiscoverEp(XmlHttpSession *session, int *type);

/* Certificate and controller operations */
int RemoteToskelSslcertdownload(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelSslcsrgen(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelFwupdate(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelTestKmsConnectivity(XmlHttpSession **ppSession, int argc, char **argv);
int RemoteToskelSslCertReset(XmlHttpSession **ppSession, int argc, char **argv);

/* --- shared by the entry and the handlers --- */

/*
 * Joins the arguments with one blank: an argument holding a blank goes in
 * double quotes, an empty one becomes "".  Before each argument the text so
 * far, the argument and four more characters must fit in capacity; when they
 * do not, "Command line too long" is reported and the text built so far
 * stands.  Returns 0, or 1 when the line was cut.
 */
int RemoteToskelQuoteArguments(int argc, char **argv, char *out, size_t capacity);

/* Carriage return, 77 blanks, carriage return, without a line end, only when
 * standard output is a terminal. */
void RemoteToskelClearLine(void);

/* A controller command that came back with a non-zero return code: its
 * output as text when there is any, else "Firmware failed request rc = %08x". */
void RemoteToskelReportCommandFailure(const char *output, uint32_t returnCode);

#ifdef __cplusplus
}
#endif

#endif /* REMOTESUBCOMMANDS_H */
