// The lock waits of the support library's files (internal interface).
#ifndef QZSUPT_FILELOCK_H
#define QZSUPT_FILELOCK_H

// Takes the flock `operation` (LOCK_SH or LOCK_EX) on `fd`, trying again while another holder has it, for at
// most a few seconds on the library's clock. False when the lock stayed taken that long or cannot be taken:
// a holder that never lets go (a stopped process, or anyone who can open the file) cannot make the caller
// wait for ever, and a caller that is asked to end gets back to its own code.
bool qzsuptLockFile(int fd, int operation);

#endif
