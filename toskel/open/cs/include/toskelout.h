/*
 * Console output of toskel.  Every text shown to the user goes through these
 * functions.  Texts are written unchanged: the formatted text is never used as
 * a format again, so a '%' in received text prints as '%'.
 *
 * By default ToskelPrint writes to standard output, ToskelError writes
 * "ERROR: " and the text to standard error, each followed by LF and a flush.
 * When an output buffer is set, the texts are appended to it instead: lines
 * end with CR LF when the output context is 2 (the start value), else LF.  A
 * message that does not fit (with its line end and the NUL) is dropped whole.
 */
#ifndef TOSKELOUT_H
#define TOSKELOUT_H

#ifdef __cplusplus
extern "C" {
#endif

#define TOSKEL_OUTPUT_SCRATCH_SIZE 65536
#define TOSKEL_OUTPUT_CONTEXT_COLLECT 2

int ToskelPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
int ToskelPrintNoNewline(const char *format, ...) __attribute__((format(printf, 1, 2)));
int ToskelError(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* Carriage return, 77 blanks, carriage return, without a line end: wipes the
 * line a terminal shows.  With terminalOnly it is printed only when standard
 * output is a terminal (into a file or a pipe it would only add bytes a
 * script has to strip); without, always (the wipe of a prompt that was
 * printed). */
void ToskelPrintClearLine(int terminalOnly);

/* The controller's text as it is shown on standard output: a controller
 * ends its lines with CR LF, a script reading the output wants LF alone.
 * ToskelCrLfToLf turns every CR LF pair of the text into LF, in place (a lone
 * CR stays), and returns the text.  ToskelPrintReceived prints a copy so
 * turned, with one line end added (as ToskelPrint) when lineEnd is non-zero,
 * else none (as ToskelPrintNoNewline); the text itself is left as it came,
 * for parsers and files. */
char *ToskelCrLfToLf(char *text);
int ToskelPrintReceived(const char *text, int lineEnd);

/* Sets (or, with NULL, unsets) the output buffer and fills it with zeros. */
void ToskelSetOutputBuffer(char *buffer, int capacity);
/* Writes the buffer to standard output and clears it (not in context 2). */
void ToskelFlushOutputBuffer(void);
/* Sets the output context (the dispatcher passes its interface number). */
int ToskelSetOutputContext(int context);

/* Turns an object-manager status into a message on standard error and an
 * exit status: 0 -> 0; 2 -> privileges message, 9; 4 -> NIC address
 * message, 1; other -> configuration-refused message, 1. */
int ToskelCIMStatus(int status);

#ifdef __cplusplus
}
#endif

#endif
