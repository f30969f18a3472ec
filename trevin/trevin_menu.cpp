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

void *HandleEjectCommand(void *) {
    for (;;) {
        if (!floppyimage && !cdromimage) {
            if (floppykiller && cdromkiller)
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
        if (floppykiller && cdromkiller)
            EndProgram(1);
        PrintMenu("%d.Floppy/USB \n");
    }
    g_trevin.ejectWatcherRunning = 0;
    return nullptr;
}

} // namespace

int trevin::StopMenu() {
    for (;;) {
        if (floppykiller && cdromkiller) {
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
        if (c == g_trevin.m_stopfd && !floppykiller)
            g_trevin.pFdRedir->StopRedirection();
        else if (c == g_trevin.m_stopcd && !cdromkiller)
            g_trevin.pCdRedir->StopRedirection();
        else
            printf("Invalid choice\n");
        if (floppykiller && cdromkiller)
            return 0;
    }
}
