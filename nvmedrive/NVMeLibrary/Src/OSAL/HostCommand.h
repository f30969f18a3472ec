// Host listing programs ("lspci", "esxcli") run without a shell, the prepared-file fallback
// used when no process can be created, and the library's single wait function.
#pragma once

#include <string>
#include <vector>

namespace nvmeosal {

constexpr int kRunOk = 0;
constexpr int kRunNoProcess = -1;

// Runs argv[0] (found through PATH) with the arguments and collects its standard output.
// kRunNoProcess when no process could be created; a program that cannot be executed gives
// kRunOk with empty output.
int RunProgram(const std::vector<std::string> &argv, std::string &out);

// Replaceable in unit tests; nullptr restores the default.
using ProgramRunner = int (*)(const std::vector<std::string> &argv, std::string &out);
void SetProgramRunner(ProgramRunner runner);
int RunListingProgram(const std::vector<std::string> &argv, std::string &out);

using Sleeper = void (*)(unsigned seconds);
void SetSleeper(Sleeper sleeper);
void Sleep(unsigned seconds);

// Folder of the prepared files and the lock file: NVMEDRIVE_PCICONFIG_DIR, default
// "/opt/zorv/pciconfig".
std::string PciConfigDir();

// Splits text into lines (without their line ends).
std::vector<std::string> Lines(const std::string &text);
std::string FirstField(const std::string &line);
std::string LastField(const std::string &line);

} // namespace nvmeosal
