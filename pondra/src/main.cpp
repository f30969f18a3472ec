// pondra: maps local drives and image files to the controller's virtual disks.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "PondraAPP.h"

namespace pondra {
extern std::atomic<bool> gEchoOff;
}

using namespace pondra;

namespace {
// One signal: the first runs the application's terminate on a thread of its own (the application
// thread may be blocked in the login exchange), a second one, or one before the application
// exists, ends the process at once.
void SignalHandler(int /*signal*/) {
    PondraAPP *app = gApp.load();
    if (signalOnce.load() > 0 || !app) {
        if (gEchoOff && system("stty echo") != 0) {
        }
        fflush(nullptr);
        _exit(0);
    }
    signalOnce = 1;
    std::thread([app] {
        app->terminate();
        // Not yet in the wait loop (still logging in): nothing else will end the run.
        if (!app->isWaiting()) {
            printf("\n");
            fflush(nullptr);
            _exit(0);
        }
    }).detach();
}

// Signals are taken here, never in an asynchronous handler: each one is handed to SignalHandler
// on this thread.
void signalLoop(sigset_t set) {
    for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0)
            continue;
        SignalHandler(sig);
    }
}
} // namespace

int main(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGQUIT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signal(SIGPIPE, SIG_IGN);
    std::thread(signalLoop, set).detach();
    gTrace = new ATrace();
    try {
        PondraAPP app(argc, argv);
        gApp = &app;
        app.start();
        app.join();
        gApp = nullptr;
    } catch (const char *e) {
        printf("\nTerminated with Exception: %s\n", e);
        fflush(nullptr);
        _exit(0);
    } catch (...) {
        printf("\nTerminated.");
        fflush(nullptr);
        _exit(0);
    }
    return 0;
}
