// The system calls behind the drive readers' default device operations, and the line reader the drive
// listings share.
#pragma once

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace devcalls {

inline int Open(const char *path, int flags) {
    return ::open(path, flags);
}
inline int Close(int fd) {
    return ::close(fd);
}
inline off_t Seek(int fd, off_t o, int w) {
    return ::lseek(fd, o, w);
}
inline ssize_t Read(int fd, void *b, size_t n) {
    return ::read(fd, b, n);
}
inline FILE *Popen(const char *c, const char *m) {
    return ::popen(c, m);
}
inline int Pclose(FILE *f) {
    return ::pclose(f);
}

// Runs a fixed command through openPipe and hands each output line (without its line break, cut to maxLen
// characters, the rest of an overlong line dropped) to onLine; false when the command could not be started.
template <typename F>
bool ForEachLine(FILE *(*openPipe)(const char *, const char *), int (*closePipe)(FILE *), const char *command,
                 size_t maxLen, F &&onLine) {
    FILE *p = openPipe(command, "r");
    if (!p)
        return false;
    char line[512];
    size_t cap = maxLen + 1 < sizeof line ? maxLen + 1 : sizeof line;
    while (fgets(line, int(cap), p)) {
        size_t len = strlen(line);
        if (len > 0 && line[len - 1] == '\n')
            line[--len] = '\0';
        else {
            int c;
            while ((c = fgetc(p)) != EOF && c != '\n') {
            }
        }
        onLine(line, len);
    }
    closePipe(p);
    return true;
}

} // namespace devcalls
