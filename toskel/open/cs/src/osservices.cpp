// Operating-system services: rights, files, time zone, keyboard, commands, locks.
#include "osservices.h"
#include "tracelog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr const char *kModule = "oslib";

// System V key of a lock: the record's address folded to 32 bits (never 0,
// which would mean a private set).
uint32_t LockKey(const OSLock *lock) {
    uintptr_t address = reinterpret_cast<uintptr_t>(lock);
    uint32_t key = static_cast<uint32_t>(address) ^ static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32);
    return key == 0 ? 1u : key;
}

bool LockValid(const OSLock *lock) {
    return lock != nullptr && lock->magic == OSLOCK_MAGIC;
}

int LookUp(const OSLock *lock) {
    return semget(static_cast<key_t>(lock->key), 1, 0);
}

int Operate(OSLock *lock, short delta) {
    int id = LookUp(lock);
    if (id < 0) {
        return -2;
    }
    lock->op.sem_num = 0;
    lock->op.sem_op = delta;
    lock->op.sem_flg = 0;
    return semop(id, &lock->op, 1) == 0 ? 0 : -1;
}

} // namespace

extern "C" int OSIsAdmin(void) {
    return geteuid() == 0 ? 1 : 0;
}

extern "C" int OSFileExists(const char *path) {
    if (path == nullptr) {
        return 0;
    }
    FILE *f = fopen(path, "r");
    if (f == nullptr) {
        return 0;
    }
    fclose(f);
    return 1;
}

extern "C" int OSOpenRegularFile(const char *path) {
    if (path == nullptr) {
        return -1;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    struct stat info;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

extern "C" FILE *OSOpenRegularStream(const char *path) {
    int fd = OSOpenRegularFile(path);
    if (fd < 0) {
        return nullptr;
    }
    FILE *stream = fdopen(fd, "r");
    if (stream == nullptr) {
        close(fd);
    }
    return stream;
}

extern "C" int OSGetDaylightOffset(void) {
    if (timezone == 0) {
        tzset();
    }
    return daylight != 0 ? 60 : 0;
}

extern "C" int OSGetTimezoneOffset(void) {
    if (timezone == 0) {
        tzset();
    }
    return static_cast<int>(-(timezone / 60));
}

extern "C" int getch(void) {
    struct termios saved;
    bool terminal = tcgetattr(0, &saved) == 0;
    if (terminal) {
        struct termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
        tcsetattr(0, TCSANOW, &raw);
    }
    int c = getchar();
    if (terminal) {
        tcsetattr(0, TCSANOW, &saved);
    }
    return c;
}

extern "C" int OSExecuteCommand(const char *command, int wait, char *buffer, int length) {
    if (command == nullptr) {
        return 1;
    }
    if (buffer != nullptr) {
        if (length < 1) {
            TRACE_ASSERT(kModule);
            return 1;
        }
        fflush(nullptr);
        FILE *pipe = popen(command, "r");
        if (pipe == nullptr) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Failed to open redirected pipe for execution\n", kModule,
                            __LINE__);
            return 1;
        }
        memset(buffer, 0, static_cast<size_t>(length));
        int used = 0;
        int c;
        while (used < length - 1 && (c = fgetc(pipe)) != EOF) {
            buffer[used++] = static_cast<char>(c);
        }
        pclose(pipe);
        return 0;
    }

    TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Executing shell command: %s\n", kModule, __LINE__, command);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Failed to fork process!\n", kModule, __LINE__);
        return 1;
    }
    if (pid == 0) {
        char shell[] = "sh";
        char flag[] = "-c";
        char *argv[] = {shell, flag, const_cast<char *>(command), nullptr};
        execve("/bin/sh", argv, environ);
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: execve failed, errno = %d\n", kModule, __LINE__, errno);
        _exit(127);
    }
    if (wait == 0) {
        return 1;
    }
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done < 0) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Error waiting for process to complete, pid = %d\n", kModule,
                        __LINE__, static_cast<int>(pid));
        return 1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Process exited because of uncaught signal\n", kModule, __LINE__);
        return 1;
    }
    if (WIFSTOPPED(status)) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Process not running\n", kModule, __LINE__);
        return 1;
    }
    TRACE_ASSERT(kModule);
    return 1;
}

extern "C" int OSProcessRunning(const char *text) {
    if (text == nullptr) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    constexpr int kSize = 4096;
    char *output = static_cast<char *>(malloc(kSize));
    if (output == nullptr) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    int found = 0;
    if (OSExecuteCommand("/bin/ps", 0, output, kSize) == 0) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", kModule, __LINE__, output);
        found = strstr(output, text) != nullptr ? 1 : 0;
    }
    free(output);
    return found;
}

extern "C" int OSRestartSystem(void) {
    return OSExecuteCommand("shutdown -r now", 1, nullptr, 0) == 0 ? 0 : 1;
}

extern "C" int OSShutdownSystem(void) {
    return OSExecuteCommand("shutdown -h now", 1, nullptr, 0) == 0 ? 0 : 1;
}

extern "C" OSLock *OSLockInit(const char *name) {
    if (name != nullptr && strlen(name) >= OSLOCK_NAME_SIZE) {
        TRACE_ASSERT(kModule);
        return nullptr;
    }
    OSLock *lock = static_cast<OSLock *>(calloc(1, sizeof(OSLock)));
    if (lock == nullptr) {
        TRACE_ASSERT(kModule);
        return nullptr;
    }
    uint32_t key = LockKey(lock);
    // Private to the owning user: other accounts can neither block nor release it.
    int id = semget(static_cast<key_t>(key), 1, IPC_CREAT | 0600);
    if (id < 0) {
        free(lock);
        return nullptr;
    }
    union semun {
        int val;
        struct semid_ds *buf;
        unsigned short *array;
    } arg;
    arg.val = 1;
    if (semctl(id, 0, SETVAL, arg) < 0) {
        semctl(id, 0, IPC_RMID);
        free(lock);
        return nullptr;
    }
    lock->key = key;
    lock->magic = OSLOCK_MAGIC;
    if (name != nullptr) {
        strcpy(lock->name, name);
    }
    return lock;
}

extern "C" int OSLockAcquire(OSLock *lock) {
    if (!LockValid(lock)) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    return Operate(lock, -1) == 0 ? 1 : 0;
}

extern "C" int OSLockRelease(OSLock *lock) {
    if (!LockValid(lock)) {
        TRACE_ASSERT(kModule);
        return 0;
    }
    int rc = Operate(lock, +1);
    if (rc == -2) {
        TRACE_ASSERT(kModule);
    }
    return rc == 0 ? 1 : 0;
}

extern "C" int OSLockUninit(OSLock *lock) {
    if (!LockValid(lock)) {
        return 0;
    }
    int id = LookUp(lock);
    int removed = (id >= 0 && semctl(id, 0, IPC_RMID) == 0) ? 1 : 0;
    lock->magic = 0;
    free(lock);
    return removed;
}
