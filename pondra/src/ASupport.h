// Support classes of pondra: trace file, logs, threads and monitors.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <list>
#include <mutex>
#include <string>

namespace pondra {

// Every sleep of the program goes through here, so tests can shorten waits.
void sleepMillis(long ms);
// The program's clock for deadlines: milliseconds of the system's monotonic clock.
long long nowMillis();
using SleepHook = std::function<void(long)>;
void setSleepHook(SleepHook hook);

class AComponentLog;

class ALog {
public:
    static constexpr int INFO = 1, WARNING = 2, ERROR = 3, TRACE = 4;
    ALog(const char *name, FILE *file);
    explicit ALog(const char *name);
    virtual ~ALog();
    int setOutputFile(const char *path);
    void vprint(int level, const char *format, va_list args);
    void print(int level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void print(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void flush();
    void setShowTimestamp(bool on) { showTimestamp_ = on; }
    bool getShowTimestamp() const { return showTimestamp_; }
    void setEchoToConsole(bool on) { echo_ = on; }
    bool getEchoToConsole() const { return echo_; }

private:
    FILE *file_ = nullptr;
    bool ownFile_ = false;
    bool enabled_;
    bool showTimestamp_ = true;
    bool echo_ = false;
    std::string name_;
    std::recursive_mutex lock_;
    std::string buffer_;
    size_t bufferSize_;
};

class AComponentLog {
public:
    static constexpr int INFO = 1, WARNING = 2, ERROR = 3, TRACE = 4;
    explicit AComponentLog(const char *name = nullptr);
    AComponentLog(const char *name, ALog *base);
    virtual ~AComponentLog() = default;
    void setBaseLog(ALog *log);
    ALog *getParentLog() const { return base_; }
    void addChildLog(AComponentLog *child);
    void removeChildLog(AComponentLog *child);
    void vprint(int level, const char *format, va_list args);
    void print(int level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void logInfo(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void logWarning(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void logError(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void logTrace(const char *format, ...) __attribute__((format(printf, 2, 3)));
    void flush();
    void setEnabled(bool on) { enabled_ = on; }

private:
    std::string name_;
    ALog *base_ = nullptr;
    bool enabled_ = true;
    std::list<AComponentLog *> children_;
};

class MonitorLock;

// A recursive POSIX mutex with a POSIX condition variable: a waiter is woken straight on the
// condition, without a second lock to take on the way back.
class Monitor {
public:
    Monitor();
    virtual ~Monitor();
    Monitor(const Monitor &) = delete;
    Monitor &operator=(const Monitor &) = delete;
    MonitorLock acquireLock();
    void fastLock() { pthread_mutex_lock(&mutex_); }
    void releaseLock() { pthread_mutex_unlock(&mutex_); }
    // Caller holds the lock exactly once.
    void wait();
    // Waits at most ms milliseconds; used where a bounded wait is wanted.
    void waitFor(long ms);
    void notify() { pthread_cond_signal(&cond_); }
    void notifyAll() { pthread_cond_broadcast(&cond_); }
    void setLog(ALog *log) { log_.setBaseLog(log); }

private:
    pthread_mutex_t mutex_;
    pthread_cond_t cond_;
    AComponentLog log_{"Monitor"};
};

class MonitorLock {
public:
    explicit MonitorLock(Monitor &m) : monitor_(&m) { m.fastLock(); }
    MonitorLock(MonitorLock &&o) noexcept : monitor_(o.monitor_), released_(o.released_) { o.released_ = true; }
    MonitorLock(const MonitorLock &) = delete;
    MonitorLock &operator=(const MonitorLock &) = delete;
    virtual ~MonitorLock() { releaseLock(); }
    void releaseLock() {
        if (!released_) {
            released_ = true;
            monitor_->releaseLock();
        }
    }

private:
    Monitor *monitor_;
    bool released_ = false;
};

class ATrace {
public:
    ATrace() = default;
    virtual ~ATrace();
    void Init(unsigned level, const char *path);
    void TraceLog(unsigned level, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void Close();

private:
    bool disabled_ = true;
    std::string path_;
    FILE *file_ = nullptr;
    unsigned level_ = 0;
    bool truncateOnFirstOpen_ = true;
    Monitor monitor_;
};

extern ATrace *gTrace;

#define PTRACE(level, ...)                                                                                             \
    do {                                                                                                               \
        if (::pondra::gTrace)                                                                                          \
            ::pondra::gTrace->TraceLog(level, __VA_ARGS__);                                                            \
    } while (0)

class AThread {
public:
    AThread() = default;
    AThread(const AThread &) = delete;
    AThread &operator=(const AThread &) = delete;
    virtual ~AThread();
    virtual void start();
    virtual void run() = 0;
    virtual void stopThread() { stop_ = true; }
    void join();
    bool isRunning() const { return running_; }
    bool isStopRequested() const { return stop_; }
    bool isCurrentThread() const;

protected:
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};

private:
    static void *entry(void *self);
    pthread_t handle_{};
    pthread_attr_t attr_{};
    std::atomic<bool> started_{false};
    std::mutex joinLock_;
};

} // namespace pondra
