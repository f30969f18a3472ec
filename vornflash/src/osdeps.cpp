// Pauses, output helpers and the outside programs of the flasher.
#include "vornflash.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void VPrint(FILE *out, const char *fmt, va_list ap) {
    std::vfprintf(out, fmt, ap);
    std::fflush(out);
}

} // namespace

void Trace(const char *fmt, ...) {
    if (!gZorvDebugONFlag)
        return;
    va_list ap;
    va_start(ap, fmt);
    VPrint(stdout, fmt, ap);
    va_end(ap);
    if (gLogFilePtr) {
        va_start(ap, fmt);
        VPrint(gLogFilePtr, fmt, ap);
        va_end(ap);
    }
}

void TraceStdout(const char *fmt, ...) {
    if (!gZorvDebugONFlag)
        return;
    va_list ap;
    va_start(ap, fmt);
    VPrint(stdout, fmt, ap);
    va_end(ap);
}

void PrintBoth(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    VPrint(stdout, fmt, ap);
    va_end(ap);
    if (gLogFilePtr) {
        va_start(ap, fmt);
        VPrint(gLogFilePtr, fmt, ap);
        va_end(ap);
    }
}

void FlasherSleepMs(unsigned ms) {
    static unsigned divisor = [] {
        const char *env = std::getenv("VORNFLASH_SLEEP_DIVISOR");
        if (env == nullptr || *env == '\0')
            return 1u;
        char *end = nullptr;
        unsigned long v = std::strtoul(env, &end, 10);
        return (*end == '\0' && v >= 1 && v <= 1000000) ? static_cast<unsigned>(v) : 1u;
    }();
    unsigned long long ns = static_cast<unsigned long long>(ms) * 1000000ull / divisor;
    timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

std::string HelperDir() {
    const char *env = std::getenv("VORNFLASH_HELPER_DIR");
    if (env && *env)
        return env;
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = '\0';
    std::string exe(buf);
    auto slash = exe.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string ModprobePath() {
    const char *env = std::getenv("VORNFLASH_MODPROBE");
    return env && *env ? env : "/sbin/modprobe";
}

static bool SafeOwner(const struct stat &st) {
    return (st.st_uid == 0 || st.st_uid == ::geteuid()) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool TrustedScript(const std::string &path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !SafeOwner(st))
        return false;
    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat ds;
    return ::stat(dir.c_str(), &ds) == 0 && S_ISDIR(ds.st_mode) && SafeOwner(ds);
}

int RunProgram(const std::string &path, const char *arg1, const char *arg2, bool checkOwner) {
    struct stat st;
    if (checkOwner && ::stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "Cannot run %s: %s\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    if (checkOwner && !TrustedScript(path)) {
        std::fprintf(stderr,
                     "Refusing to run %s: it or its folder is not owned by root or this user, or others "
                     "may change it\n",
                     path.c_str());
        return -1;
    }
    std::fflush(stdout);
    if (gLogFilePtr)
        std::fflush(gLogFilePtr);
    pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        char *argv[4] = {const_cast<char *>(path.c_str()), const_cast<char *>(arg1), const_cast<char *>(arg2), nullptr};
        ::execv(path.c_str(), argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return -1;
}
