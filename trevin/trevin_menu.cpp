// trevin's stop menu and eject watcher, and the end of the program.
#include "trevin_internal.h"

#include "redirect.h"

#include <cstdio>
#include <pthread.h>
#include <unistd.h>

using namespace trevin;

[[noreturn]] void trevin::EndProgram(int status) {
    // Redirection objects are released only when their thread has ended.
    if (g_trevin.pFdRedir && !floppythreadrunning)
        delete g_trevin.pFdRedir;
    if (g_trevin.pCdRedir && !cdromthreadrunning)
        delete g_trevin.pCdRedir;
    fflush(stdout);
    _exit(status);
}

namespace {

void PrintMenu(const char *floppyFormat) {
    m_HandleEjectCmd = 0;
    g_trevin.m_stopcd = 0;
    g_trevin.m_stopfd = 0;
    printf("\nEnter the Media to be stopped from redirecting... \n");
    if (floppykiller)
        printf("Floppy/USB is not redirected at this time ..\n");
    if (cdromkiller)
        printf("CD/DVD is not redirected at this time ..\n");
    int n = 1;
    if (!floppykiller) {
        printf(floppyFormat, n);
        g_trevin.m_stopfd = n++;
    }
    if (!cdromkiller) {
        printf("%d.Cdrom/DVD  \n", n);
        g_trevin.m_stopcd = n;
    }
    fflush(stdout);
}

bool BothMediaOff() {
    return floppykiller && cdromkiller;
}

} // namespace

// When it finds both media off, the watcher ends the run with 1, unless the stop menu is stopping a
// medium or has stopped the last one: a medium the menu ended is the menu's to finish, with 0.
void *trevin::HandleEjectCommand(void *) {
    for (;;) {
        if (!floppyimage && !cdromimage) {
            if (BothMediaOff() && !g_trevin.menuStopping)
                EndProgram(1);
            break;
        }
        while (!m_HandleEjectCmd) {
            fflush(stdout);
            TrevinSleep(1);
        }
        if (floppykiller && floppyimage) {
            g_trevin.pFdRedir->StopRedirection();
            floppyimage = 0;
        } else if (cdromkiller && cdromimage) {
            g_trevin.pCdRedir->StopRedirection();
            cdromimage = 0;
        }
        if (BothMediaOff()) {
            if (!g_trevin.menuStopping)
                EndProgram(1);
            break;
        }
        PrintMenu("%d.Floppy/USB \n");
    }
    g_trevin.ejectWatcherRunning = 0;
    return nullptr;
}

int trevin::StopMenu() {
    for (;;) {
        if (BothMediaOff()) {
            printf("No media is redirected...Quiting... \n");
            return 1;
        }
        PrintMenu("%d.Floppy/USB  \n");
        if ((floppyimage || cdromimage) && !g_trevin.ejectWatcherRunning.exchange(1)) {
            pthread_t t;
            if (pthread_create(&t, nullptr, HandleEjectCommand, nullptr) == 0)
                pthread_detach(t);
            else
                g_trevin.ejectWatcherRunning = 0;
        }
        int c = get_choice();
        MediaRedirect *stop = nullptr;
        if (c == g_trevin.m_stopfd && !floppykiller)
            stop = g_trevin.pFdRedir;
        else if (c == g_trevin.m_stopcd && !cdromkiller)
            stop = g_trevin.pCdRedir;
        else
            printf("Invalid choice\n");
        if (stop != nullptr) {
            // Marked before the stop, so that an eject watcher that finds both media off from now
            // on leaves the end of the run to the menu.
            g_trevin.menuStopping = 1;
            stop->StopRedirection();
        }
        if (BothMediaOff())
            return 0;
        g_trevin.menuStopping = 0;
    }
}
