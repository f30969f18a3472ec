/*
 * Finds the built programs and libraries and runs those programs with settings that belong to one
 * test. An EmulatedController owns a temporary folder; Env passes the state paths to a child as
 * environment variables, and Export puts them into the test process itself. Tool and Journal both
 * go through Program, which hands the work to RunProgram. The loader needs the library folder from
 * process start, so RestartWithLibraryPath belongs at the beginning of a program.
 */
#include "qeltest/emulator.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace qeltest {

std::string BinPath(const std::string &name) {
    return std::string(QEL_BIN_DIR) + "/" + name;
}

std::string LibDir() {
    return QEL_LIB_DIR;
}

std::string SourcePath(const std::string &relative) {
    return std::string(QEL_SOURCE_DIR) + "/" + relative;
}

bool BuildMakesStandIn() {
    return QEL_BUILDS_STANDIN;
}

bool BuildMakesToskel() {
    return QEL_BUILDS_TOSKEL;
}

std::string StandInLibrary() {
    return LibDir() + "/libqzhipm.so.8";
}

// Joins the absent files with ", "; an empty result means that both are there.
std::string StandInMissing() {
    std::string missing;
    for (const std::string &path : {StandInLibrary(), BinPath("qel-emulator")}) {
        if (access(path.c_str(), F_OK) != 0) {
            missing += (missing.empty() ? "" : ", ") + path;
        }
    }
    return missing;
}

StandInHold::StandInHold() {
    handle_ = dlopen(StandInLibrary().c_str(), RTLD_NOW);
    if (handle_ == nullptr) {
        // dlerror clears the message it returns, so it is asked once and the answer kept.
        const char *why = dlerror();
        error_ = why != nullptr ? why : StandInLibrary() + " does not load";
    }
}

StandInHold::~StandInHold() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

bool RestartWithLibraryPath() {
    const char *ld = std::getenv("LD_LIBRARY_PATH");
    if (ld != nullptr && std::string(ld).find(LibDir()) != std::string::npos) {
        return true;
    }
    // The arguments lie in cmdline with a NUL after each. The bytes "a\0\0b\0" give "a", "" and
    // "b", so empty arguments survive the restart.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) {
            end = all.size();
        }
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    std::string path = LibDir() + (ld != nullptr && *ld ? std::string(":") + ld : std::string());
    // The loader reads this variable when a process starts, so it helps only the program started
    // next. It must be set before execv, which passes on the current environment; the new run then
    // finds LibDir in it and returns true, which ends the restarting.
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    std::vector<char *> argv = Pointers(args);
    execv("/proc/self/exe", argv.data());
    // Reached only when execv failed.
    return false;
}

EmulatedController::EmulatedController(const std::string &prefix) : dir_(prefix) {
    dir_.Mkdir("emu");
    dir_.Mkdir("tmp");
}

std::vector<std::string> EmulatedController::Env(const std::vector<std::string> &extra) const {
    std::vector<std::string> env = {
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=" + Root(),
        "TMPDIR=" + dir_.Sub("tmp"),          "QEL_EMULATOR_STATE=" + State(),
        "TOSKEL_PID_FILE=" + PidFile(),       "TOSKEL_STANDALONE_FILE=" + dir_.Sub("standalone"),
        "LD_LIBRARY_PATH=" + LibDir()};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

void EmulatedController::Export() const {
    setenv("QEL_EMULATOR_STATE", State().c_str(), 1);
    setenv("TOSKEL_PID_FILE", PidFile().c_str(), 1);
    setenv("TOSKEL_STANDALONE_FILE", dir_.Sub("standalone").c_str(), 1);
}

RunResult EmulatedController::Tool(const std::vector<std::string> &words) const {
    return Program("qel-emulator", words);
}

RunResult EmulatedController::Program(const std::string &name, const std::vector<std::string> &words,
                                      const RunOptions &options) const {
    std::vector<std::string> command{BinPath(name)};
    command.insert(command.end(), words.begin(), words.end());
    RunOptions o = options;
    if (o.workDir.empty()) {
        o.workDir = Root();
    }
    return RunProgram(command, Env(), o);
}

std::vector<std::string> EmulatedController::Journal(bool clear) const {
    RunResult r = Tool({"journal"});
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    // Clearing comes after the read, so the returned lines are those from before it.
    if (clear) {
        Tool({"journal", "--clear"});
    }
    return lines;
}

} // namespace qeltest
