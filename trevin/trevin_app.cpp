// trevin's entry: options or dialogue, web login, the start of the
// redirections, then the stop menu.  The parts are listed in
// trevin_internal.h.
#include "trevin_internal.h"

#include "redirect.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace trevin;

namespace {
void RealSleep(unsigned seconds) {
    unsigned left = seconds;
    while (left > 0)
        left = sleep(left);
}
} // namespace

void (*g_trevinSleep)(unsigned seconds) = RealSleep;
void TrevinSleep(unsigned seconds) {
    g_trevinSleep(seconds);
}

TrevinState trevin::g_trevin;

int TrevinMain(int argc, char **argv) {
    signal(SIGPIPE, SIG_IGN);
    umask(077);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    TrevinSettings &s = g_trevin.settings;
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionAction action;
    TrevinError e = ParseOptions(args, s, action);
    if (e)
        PrintErr(e.code, e.text.c_str());
    switch (action) {
    case OptionAction::Version:
        PrintVersion();
        return 0;
    case OptionAction::Usage:
        PrintUsuage();
        return 0;
    case OptionAction::Manual:
        if (system("man trevin ") != 0) {
        }
        return 0;
    case OptionAction::Interactive:
        PrintVersion();
        PrintInteractionUsage(s);
        if (isatty(STDIN_FILENO))
            tcflush(STDIN_FILENO, TCIFLUSH);
        break;
    case OptionAction::Run:
        PrintVersion();
        break;
    }

    WebLogin(s);

    if (s.m_redirectCd) {
        g_trevin.pCdRedir =
            new CDRedirect(s.encryption, s.CdImgIso, s.m_ipaddr, s.m_session_token, s.m_CDPortNum, s.IsCDImg);
        g_trevin.pCdRedir->StartRedirection();
    } else {
        cdromkiller = 1;
    }
    if (s.m_redirectFloppy) {
        g_trevin.pFdRedir =
            new FDRedirect(s.encryption, s.FdImgIso, s.m_ipaddr, s.m_session_token, s.m_FDPortNum, s.IsFloppyImg);
        g_trevin.pFdRedir->StartRedirection();
    } else {
        floppykiller = 1;
    }
    if (s.m_redirectCd || s.m_redirectFloppy)
        TrevinSleep(3);
    EndProgram(StopMenu());
}
