// Parts of trevin behind its entry (trevin_app.h): the state record of a run
// and the helpers the parts share.  trevin_options.cpp holds the options,
// trevin_prompt.cpp the dialogue, trevin_weblogin.cpp the web login,
// trevin_menu.cpp the stop menu and the eject watcher; trevin_app.cpp the
// entry, TrevinMain.
#pragma once

#include <atomic>
#include <cstddef>

#include "trevin_app.h"

class MediaRedirect;

namespace trevin {

// The program's state: one record for the whole run.
struct TrevinState {
    TrevinSettings settings;                   // written by the options or the dialogue
    std::atomic<int> m_stopfd{0}, m_stopcd{0}; // stop-menu numbers of the media
    std::atomic<int> ejectWatcherRunning{0};
    // Set by the stop menu from just before it stops a medium; cleared again when that stop left
    // the other medium on.  While it is set, the end of the run is the menu's.
    std::atomic<int> menuStopping{0};
    MediaRedirect *pFdRedir = nullptr;
    MediaRedirect *pCdRedir = nullptr;
    // Private folder of the login's reply files; removed on every exit path.
    char workDir[4096] = "";
    char workPaths[8][4200] = {};
    char postFile[4200] = "";
};
extern TrevinState g_trevin;

// Address forms.
bool IsIPv4(const char *t);
bool IsIPv6(const char *t);
// Copies at most maxChars characters of src, cut to fit dst.
void CopyCut(char *dst, size_t dstLen, const char *src, size_t maxChars);

// Input of the dialogue and the menus.
void DiscardLine();
// One whitespace-delimited word of at most maxChars characters; false at end of input.
bool ReadWord(char *out, size_t outLen, size_t maxChars);
int get_choice();
// The interactive dialogue: address, port, user, password, media.
void PrintInteractionUsage(TrevinSettings &s);

// The web login: session token and virtual-media ports into `s`.
void WebLogin(TrevinSettings &s);

// The stop menu (with the eject watcher), and the end of the program.
int StopMenu();
// The eject watcher's thread body; the stop menu starts it while an image is served.
void *HandleEjectCommand(void *);
[[noreturn]] void EndProgram(int status);

} // namespace trevin
