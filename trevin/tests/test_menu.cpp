// The end of a run: the stop menu and the eject watcher, in the order a test chooses.
#include "redirect.h"
#include "trevin_internal.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

enum Medium { kNone, kFloppy, kCd };

struct Case {
    const char *what;
    bool floppyImage, cdImage; // the media that were redirected, both as images
    const char *menuInput;     // what the user types at the stop menu (then end of input)
    Medium ejected;            // the image the controller ejects while the menu waits for input
    int status;
};

int g_sleepCalls = 0;
Medium g_eject = kNone;

// The menu waits for input at end of input through the program's sleep; the first wait is when the
// controller's eject arrives, and the watcher then runs.  A run that waits on and on is a fault.
void SleepWithEject(unsigned) {
    if (++g_sleepCalls > 1000) {
        fflush(stdout);
        _exit(99);
    }
    if (g_eject == kNone)
        return;
    (g_eject == kFloppy ? floppykiller : cdromkiller) = 1; // as the redirection thread does on an eject
    m_HandleEjectCmd = 1;
    g_eject = kNone;
    trevin::HandleEjectCommand(nullptr);
}

void StdinFrom(const char *text) {
    int fds[2];
    if (pipe(fds) != 0)
        _exit(98);
    const size_t len = strlen(text);
    if (write(fds[1], text, len) != ssize_t(len))
        _exit(98);
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    clearerr(stdin);
}

// One run's end, from the redirection start on; the watcher's first check comes after the menu
// has handled the input.  Ends the process with the run's status.
[[noreturn]] void RunEnd(const Case &c) {
    if (!freopen("/dev/null", "w", stdout))
        _exit(98);
    StdinFrom(c.menuInput);
    g_trevinSleep = SleepWithEject;
    g_eject = c.ejected;
    using trevin::g_trevin;
    floppyimage = c.floppyImage ? 1 : 0;
    floppykiller = c.floppyImage ? 0 : 1;
    cdromimage = c.cdImage ? 1 : 0;
    cdromkiller = c.cdImage ? 0 : 1;
    if (c.floppyImage)
        g_trevin.pFdRedir = new FDRedirect(0, "fd.img", "127.0.0.1", "TOKEN", 5121, 1);
    if (c.cdImage)
        g_trevin.pCdRedir = new CDRedirect(0, "cd.iso", "127.0.0.1", "TOKEN", 5120, 1);
    g_trevin.ejectWatcherRunning = 1; // the menu starts no thread: this test runs the watcher itself
    const int status = trevin::StopMenu();
    trevin::HandleEjectCommand(nullptr);
    trevin::EndProgram(status);
}

TEST(RunEnd, TheStatusFollowsWhoEndedTheLastMedium) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case cases[] = {
        {"the menu stopped the only medium", false, true, "1\n", kNone, 0},
        {"the menu stopped both media", true, true, "1\n1\n", kNone, 0},
        {"the controller ejected the only image", false, true, "", kCd, 1},
        {"the menu stopped the floppy, the controller ejected the CD", true, true, "1\n", kCd, 1},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(RunEnd(c), testing::ExitedWithCode(c.status), "") << c.what;
}

} // namespace
