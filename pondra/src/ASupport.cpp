#include "ASupport.h"

#include <ctime>
#include <algorithm>
#include <cstring>

namespace pondra {

ATrace *gTrace = nullptr;

namespace {
std::mutex gSleepLock;
SleepHook gSleepHook;

// The program's one clock read: the real-time clock for time stamps, the monotonic one for deadlines.
struct timespec readClock(clockid_t clock = CLOCK_REALTIME) {
    struct timespec ts {};
    clock_gettime(clock, &ts);
    return ts;
}
} // namespace

long long nowMillis() {
    struct timespec ts = readClock(CLOCK_MONOTONIC);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void setSleepHook(SleepHook hook) {
    std::lock_guard<std::mutex> g(gSleepLock);
    gSleepHook = std::move(hook);
}

void sleepMillis(long ms) {
    SleepHook hook;
    {
        std::lock_guard<std::mutex> g(gSleepLock);
        hook = gSleepHook;
    }
    if (hook) {
        hook(ms);
        return;
    }
    struct timespec ts {
        ms / 1000, (ms % 1000) * 1000000L
    };
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// ---------------------------------------------------------------- ALog

ALog::ALog(const char *name, FILE *file) : file_(file), enabled_(true), name_(name ? name : ""), bufferSize_(1024) {}

ALog::ALog(const char *name) : enabled_(false), name_(name ? name : ""), bufferSize_(4096) {}

ALog::~ALog() {
    if (ownFile_ && file_)
        fclose(file_);
}

int ALog::setOutputFile(const char *path) {
    FILE *f = fopen(path, "w");
    if (!f)
        return -1;
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (ownFile_ && file_)
        fclose(file_);
    file_ = f;
    ownFile_ = true;
    return 0;
}

void ALog::vprint(int, const char *format, va_list args) {
    if (!enabled_)
        return;
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!file_) {
        file_ = fopen("debug.log", "w");
        if (!file_)
            return;
        ownFile_ = true;
    }
    std::string entry;
    if (showTimestamp_) {
        struct timespec ts = readClock();
        struct tm tmv {};
        localtime_r(&ts.tv_sec, &tmv);
        char stamp[64];
        snprintf(stamp, sizeof stamp, "%i/%i/%i %i:%i:%i ", tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_year + 1900,
                 tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
        entry += stamp;
    }
    entry += name_ + " -";
    char msg[4096];
    vsnprintf(msg, sizeof msg, format, args);
    entry += msg;
    if (entry.size() > bufferSize_ - 1)
        entry.resize(bufferSize_ - 1);
    fputs(entry.c_str(), file_);
    if (echo_) {
        fputs(entry.c_str(), stdout);
        fflush(stdout);
    }
}

void ALog::print(int level, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    vprint(level, format, ap);
    va_end(ap);
    flush();
}

void ALog::print(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    vprint(INFO, format, ap);
    va_end(ap);
    flush();
}

void ALog::flush() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (file_)
        fflush(file_);
    if (echo_)
        fflush(stdout);
}

// ---------------------------------------------------------------- AComponentLog

AComponentLog::AComponentLog(const char *name) : name_(name ? name : "") {}
AComponentLog::AComponentLog(const char *name, ALog *base) : name_(name ? name : ""), base_(base) {}

void AComponentLog::setBaseLog(ALog *log) {
    base_ = log;
    for (auto *c : children_)
        c->setBaseLog(log);
}

void AComponentLog::addChildLog(AComponentLog *child) {
    children_.push_back(child);
    if (base_)
        child->setBaseLog(base_);
}

void AComponentLog::removeChildLog(AComponentLog *child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end())
        children_.erase(it);
}

void AComponentLog::vprint(int level, const char *format, va_list args) {
    if (base_ && enabled_)
        base_->vprint(level, format, args);
}

void AComponentLog::print(int level, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    vprint(level, format, ap);
    va_end(ap);
}

#define PONDRA_FORWARD(fn, lvl)                                                                                        \
    void AComponentLog::fn(const char *format, ...) {                                                                  \
        va_list ap;                                                                                                    \
        va_start(ap, format);                                                                                          \
        vprint(lvl, format, ap);                                                                                       \
        va_end(ap);                                                                                                    \
    }
PONDRA_FORWARD(logInfo, INFO)
PONDRA_FORWARD(logWarning, WARNING)
PONDRA_FORWARD(logError, ERROR)
PONDRA_FORWARD(logTrace, TRACE)
#undef PONDRA_FORWARD

void AComponentLog::flush() {
    if (base_ && enabled_)
        base_->flush();
}

// ---------------------------------------------------------------- Monitor

MonitorLock Monitor::acquireLock() {
    return MonitorLock(*this);
}

Monitor::Monitor() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex_, &attr);
    pthread_mutexattr_destroy(&attr);
    pthread_cond_init(&cond_, nullptr);
}

Monitor::~Monitor() {
    pthread_cond_destroy(&cond_);
    pthread_mutex_destroy(&mutex_);
}

void Monitor::wait() {
    pthread_cond_wait(&cond_, &mutex_);
}

void Monitor::waitFor(long ms) {
    // The condition variable keeps the system's real-time clock, the one read here.
    struct timespec until = readClock();
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000L;
    }
    pthread_cond_timedwait(&cond_, &mutex_, &until);
}

// ---------------------------------------------------------------- ATrace

ATrace::~ATrace() {
    if (file_)
        fclose(file_);
}

void ATrace::Init(unsigned level, const char *path) {
    level_ = level;
    if (!path) {
        printf("Trace File Name Missing");
        return;
    }
    path_ = path;
    disabled_ = false;
    TraceLog(0, "%s Trace Starting\n", "ATrace::Init:");
}

void ATrace::TraceLog(unsigned level, const char *format, ...) {
    if (disabled_ || path_.empty())
        return;
    if (level > level_ && level != 0)
        return;
    MonitorLock lock = monitor_.acquireLock();
    if (!file_) {
        if (truncateOnFirstOpen_) {
            truncateOnFirstOpen_ = false;
            FILE *f = fopen(path_.c_str(), "w");
            if (f)
                fclose(f);
        }
        file_ = fopen(path_.c_str(), "a");
        if (!file_)
            return;
    }
    struct timespec ts = readClock();
    struct tm tmv {};
    localtime_r(&ts.tv_sec, &tmv);
    fprintf(file_, "%04i/%02i/%02i %02i:%02i:%02i_%03lu ", tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour,
            tmv.tm_min, tmv.tm_sec, static_cast<unsigned long>(ts.tv_nsec / 1000000));
    va_list ap;
    va_start(ap, format);
    vfprintf(file_, format, ap);
    va_end(ap);
    fflush(file_);
}

void ATrace::Close() {
    MonitorLock lock = monitor_.acquireLock();
    if (file_) {
        fclose(file_);
        file_ = nullptr;
    }
}

// ---------------------------------------------------------------- AThread

AThread::~AThread() {
    if (started_)
        pthread_attr_destroy(&attr_);
}

void *AThread::entry(void *self) {
    static_cast<AThread *>(self)->run();
    return nullptr;
}

void AThread::start() {
    std::lock_guard<std::mutex> g(joinLock_);
    if (started_)
        return;
    pthread_attr_init(&attr_);
    pthread_attr_setdetachstate(&attr_, PTHREAD_CREATE_JOINABLE);
    stop_ = false;
    if (pthread_create(&handle_, &attr_, &AThread::entry, this) != 0) {
        pthread_attr_destroy(&attr_);
        throw "Unable to start thread";
    }
    started_ = true;
    running_ = true;
}

bool AThread::isCurrentThread() const {
    return started_ && pthread_equal(handle_, pthread_self());
}

void AThread::join() {
    std::lock_guard<std::mutex> g(joinLock_);
    if (!started_)
        return;
    if (pthread_equal(handle_, pthread_self()))
        return;
    pthread_join(handle_, nullptr);
    pthread_attr_destroy(&attr_);
    started_ = false;
}

} // namespace pondra
