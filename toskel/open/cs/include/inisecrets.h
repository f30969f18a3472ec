/*
 * The removal of the secret lines of a configuration file (config -f -p, in
 * the local, the pass-through and the remote mode).
 *
 * An uncommented line goes when it holds "password" or "Password" before any
 * ';', and a key line goes when the caller's test names its key write-only;
 * comment lines ('#', ';') and section lines stay.  The file is rewritten by
 * the safe-write rule (safewrite.h), and left as it is when nothing goes.
 */
#ifndef INISECRETS_H
#define INISECRETS_H

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when `key` of `section` names a write-only object, else 0. */
typedef int (*ToskelConfigSecretKeyTest)(void *arg, const char *section, const char *key);

/* -p: rewrites the file without its secret lines (safe-write rule; a link of
 * another user, a device or a FIFO is refused).  0, 17 after the message when
 * it cannot be rewritten (silently when it is missing), 2 for NULL.  Another
 * user's file in a shared folder is left as it is: 0, without a message. */
int ToskelConfigRemovePasswordsFromFile(const char *path);
/* The same, with `test` (called with `arg`) asked about each key line that
 * holds no password; NULL asks nothing. */
int ToskelConfigRemovePasswordsFromFileEx(const char *path, ToskelConfigSecretKeyTest test, void *arg);
/* The result of config -f -p: `result` of the file, else 1 when the rewrite
 * (`rewrite`, as returned above) failed. */
int ToskelConfigRewriteResult(int result, int rewrite);

#ifdef __cplusplus
}
#endif

#endif /* INISECRETS_H */
