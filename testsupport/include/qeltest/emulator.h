// The emulated controller of a test: its own state folder (QEL_EMULATOR_STATE),
// pid file (TOSKEL_PID_FILE) and standalone marker, the environment a program
// of the build runs with against it, the qel-emulator tool, and its journal.
#ifndef QELTEST_EMULATOR_H
#define QELTEST_EMULATOR_H

#include <string>
#include <vector>

#include "qeltest/files.h"
#include "qeltest/process.h"

namespace qeltest {

// A program, library or source path of this build.
std::string BinPath(const std::string &name);
std::string LibDir();
std::string SourcePath(const std::string &relative);

// Whether this build makes the stand-in host library with the emulated
// controller's tool, and toskel (QEL_COMPONENTS may leave them out).  A test
// that needs one the build makes fails without it.
bool BuildMakesStandIn();
bool BuildMakesToskel();
// The stand-in host library of this build, by its full path.
std::string StandInLibrary();
// What of the stand-in host library and the emulator's tool is not in this
// build's folders; empty when both are there.
std::string StandInMissing();

// Holds the stand-in host library, loaded by its full path.  While it is held,
// a load by its name in this process finds this one, also in a sanitized
// program, whose load by name does not see the run path.  Error() is empty
// when it is loaded.
class StandInHold {
public:
    StandInHold();
    StandInHold(const StandInHold &) = delete;
    StandInHold &operator=(const StandInHold &) = delete;
    ~StandInHold();
    const std::string &Error() const { return error_; }

private:
    void *handle_ = nullptr;
    std::string error_;
};

// For a test that loads the stand-in host library by name in its own process:
// a sanitized program's loader looks for it only on LD_LIBRARY_PATH, so the
// test program restarts itself (same arguments) with LibDir() put first there.
// True when it is there already; does not return otherwise (false if the
// restart failed).  Call it from a namespace-scope initializer.
bool RestartWithLibraryPath();

class EmulatedController {
public:
    explicit EmulatedController(const std::string &prefix = "qel-emu");

    const std::string &Root() const { return dir_.Path(); }
    std::string State() const { return dir_.Sub("emu"); }
    std::string PidFile() const { return dir_.Sub("toskel.pid"); }
    // The environment of a child: PATH, HOME and TMPDIR inside the root, the
    // state, the pid file and the standalone marker, the library folder
    // (a sanitized program's dlopen does not see its run path), and `extra`.
    std::vector<std::string> Env(const std::vector<std::string> &extra = {}) const;
    // Sets the variables of Env() in this process (for in-process stand-in tests).
    void Export() const;

    // qel-emulator with these words (the state of this controller).
    RunResult Tool(const std::vector<std::string> &words) const;
    // A program of the build (name in build/bin) with these words.
    RunResult Program(const std::string &name, const std::vector<std::string> &words,
                      const RunOptions &options = {}) const;
    // The request journal, one line a request, then cleared when `clear`.
    std::vector<std::string> Journal(bool clear = false) const;

    TempDir &Dir() { return dir_; }

private:
    TempDir dir_;
};

} // namespace qeltest

#endif
