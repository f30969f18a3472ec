#include "idbg.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <syslog.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_dbgInitialised{false};
const char *const kLevelNames[8] = {"EMERGENCY", "ALERT", "CRITICAL", "ERROR", "WARNING", "NOTICE", "INFO", "DEBUG"};
} // namespace

void IDBG_LINUXAPP_DbgInit() {
    bool expected = false;
    if (!g_dbgInitialised.compare_exchange_strong(expected, true))
        return;
    openlog(nullptr, LOG_PID, LOG_LOCAL0);
    setlogmask(LOG_UPTO(LOG_DEBUG));
}

void IDBG_LINUXAPP_DbgOut(int priority, const char *format, ...) {
    IDBG_LINUXAPP_DbgInit();
    char line[2048];
    int used = snprintf(line, sizeof line, "[%d %s]", int(getpid()), kLevelNames[priority & 7]);
    if (used < 0)
        used = 0;
    if (size_t(used) < sizeof line) {
        va_list ap;
        va_start(ap, format);
        vsnprintf(line + used, sizeof line - size_t(used), format, ap);
        va_end(ap);
    }
    fprintf(stderr, "%s\n", line);
    syslog(priority, "%s", line);
}

void IDBG_LINUXAPP_DbgEnd() {
    g_dbgInitialised = false;
}
