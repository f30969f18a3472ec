/*
 * Safe writing of a file for a user (an export, a rewritten configuration
 * file, a downloaded certificate, signing request or key), and the same
 * checks for a file written in place (an output file read while it grows).
 *
 * The path is looked at with lstat, and then:
 *   - missing, or a regular file: the text goes to a temporary file in the
 *     same folder, which is renamed over the path once it is complete.  An
 *     existing file keeps its mode and owner; a new file is made 0600.  On any
 *     failure the temporary file is removed and the old file stays untouched.
 *   - a symbolic link: followed only when the link belongs to the caller
 *     (the effective user) or to root, and then the rules apply to its
 *     target, in the target's folder; a link of anyone else is refused (EACCES).
 *   - a character or block device or a FIFO (e.g. /dev/stdout): written in
 *     place, unless SAFEWRITE_REGULAR_ONLY is given (then refused, EINVAL).
 *     An open file named by /proc/<pid>/fd (a pipe, a deleted file) is
 *     written in place as well.
 *   - anything else (a directory, a socket): refused.
 * In a shared folder (sticky, and writable by others, as /tmp), an existing
 * regular file or FIFO that belongs neither to the caller nor to the folder's
 * owner is refused (EEXIST) and nothing is written: whoever put it there
 * would get the text.  This is the kernel's own rule for such folders.
 *
 * SafeWriteOpenInPlace follows the same rules for links, devices, FIFOs and
 * shared folders, but writes the file itself instead of replacing it: the
 * path the links lead to is opened without following a further link, and
 * emptied (or appended to) only once what was opened has passed the checks;
 * a missing file is made as fopen makes it (0666 less the umask).
 *
 * No open waits before what it opened is known to be what was looked at: a
 * name that was missing is only made, never opened (O_EXCL); an existing
 * name that is not a FIFO is opened without waiting (O_NONBLOCK), then
 * compared (device and inode) with what was looked at; a FIFO that passed
 * the rules is opened as it is, its open waiting for a reader, and compared
 * after the open.  A name that changed in between (made, removed, replaced)
 * is looked at again, a few times at most; then the open fails.
 *
 * Self-contained (the C library only), so that any program can link it.
 */
#ifndef SAFEWRITE_H
#define SAFEWRITE_H

#include <stddef.h>
#include <stdio.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of SafeWriteOpen. */
#define SAFEWRITE_REGULAR_ONLY 0x1u /* refuse a device or FIFO */
/* Flags of SafeWriteOpenInPlace and SafeWriteOpenInPlaceFd. */
#define SAFEWRITE_APPEND 0x2u   /* append instead of emptying the file */
#define SAFEWRITE_NO_LINKS 0x4u /* refuse a path whose last part is a link (ELOOP) */

/* Results of SafeWriteWhole. */
enum { SAFEWRITE_OK = 0, SAFEWRITE_ERR_OPEN = 1, SAFEWRITE_ERR_WRITE = 2 };

typedef struct SafeWriteFile SafeWriteFile;

/* Opens `path` for writing by the rules above; NULL with errno set when the
 * path is refused or the file cannot be made. */
SafeWriteFile *SafeWriteOpen(const char *path, unsigned flags);
/* The stream to write to. */
FILE *SafeWriteStream(SafeWriteFile *file);
/* The path that the text replaces: `path`, or the target its links lead to. */
const char *SafeWriteTarget(SafeWriteFile *file);
/* Completes the file: flushed, synced and renamed over the target.  0, or -1
 * with errno set (the temporary file removed, the old file untouched).  The
 * handle is freed either way. */
int SafeWriteCommit(SafeWriteFile *file);
/* Gives the file up: the temporary file is removed, the old file stays.  The
 * handle is freed. */
void SafeWriteAbort(SafeWriteFile *file);

/* Writes `size` bytes as the whole file `path` (flags of SafeWriteOpen):
 * SAFEWRITE_OK, SAFEWRITE_ERR_OPEN (refused or not made) or SAFEWRITE_ERR_WRITE. */
int SafeWriteWhole(const char *path, const void *data, size_t size, unsigned flags);

/* Opens `path` to be written in place by the rules above: emptied, or with
 * SAFEWRITE_APPEND appended to; a missing file is made with mode 0666 less
 * the umask.  The stream is the caller's to close; NULL with errno set when
 * the path is refused or cannot be opened. */
FILE *SafeWriteOpenInPlace(const char *path, unsigned flags);

/* The same as a descriptor: opened with `access` (O_WRONLY or O_RDWR), a
 * missing file made with `mode` less the umask; with SAFEWRITE_NO_LINKS a
 * path whose last part is a link is refused.  -1 with errno set. */
int SafeWriteOpenInPlaceFd(const char *path, unsigned flags, int access, mode_t mode);

#ifdef __cplusplus
}
#endif

#endif
