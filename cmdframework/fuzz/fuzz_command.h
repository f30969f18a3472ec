// Support of the fuzz targets that run a utility's commands in their own process on a file the
// input fills: a scratch copy of the product tree (QZSUPT_INSTALL_ROOT), the utility's command
// table, its output sent to /dev/null, and one command line run at a time.
#ifndef FUZZ_COMMAND_H
#define FUZZ_COMMAND_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vncmd.h"

// Copies the product tree to a new scratch folder and points the product paths at it; returns
// the folder (empty on failure).
inline std::string FuzzCommandInit(const char *fixtureRoot) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return {};
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qel-fuzz-root.XXXXXX";
    if (mkdtemp(dir.data()) == nullptr)
        return {};
    std::error_code ec;
    std::filesystem::copy(fixtureRoot, dir, std::filesystem::copy_options::recursive, ec);
    if (ec)
        return {};
    setenv("QZSUPT_INSTALL_ROOT", dir.c_str(), 1);
    VnCmdSortCmdDispatchTable();
    return dir;
}

// Replaces a file's contents with the input's bytes.
inline bool FuzzWriteFile(const std::string &path, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// Runs a whole command line, the program name first.
inline s32 FuzzRunArgv(std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    static CmdControl control;
    std::memset(&control, 0, sizeof control);
    return module_main_helper(static_cast<s32>(args.size()), argv.data(), &control);
}

// Runs one command line ("command=NAME", "name=value"...) of the utility.
inline s32 FuzzRunCommand(std::vector<std::string> args) {
    args.insert(args.begin(), "fuzzprog");
    return FuzzRunArgv(args);
}

#endif
