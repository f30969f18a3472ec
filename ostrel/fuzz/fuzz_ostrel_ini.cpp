// Feeds arbitrary bytes as the local response action INI the instrumentation configuration
// utility reads, then runs one of its commands on it: byte 0 picks the command, the rest is the
// file.  The commands add (allocating a list ordinal) and remove response and protect
// configurations, reading the lists and the sections they name.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_command.h"

namespace {

std::string g_root;

const std::vector<std::vector<std::string>> kCommands = {
    {"command=addlrarespconfig", "type=1", "settings=3", "epfname=/opt/x", "update=true"},
    {"command=addlrarespconfig", "type=7", "settings=1", "epfname=/opt/y", "update=false"},
    {"command=removelrarespconfig", "type=1"},
    {"command=addlraprotconfig", "type=2", "activatetimeout=5", "rechecktimeout=9", "condition=1", "canbeforced=true",
     "update=false"},
    {"command=addlraprotconfig", "type=1", "activatetimeout=5", "rechecktimeout=9", "condition=1", "canbeforced=false",
     "update=true"},
    {"command=removelraprotconfig", "type=2"},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    g_root = FuzzCommandInit(FUZZ_FIXTURE_ROOT);
    if (g_root.empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 65536)
        return 0;
    if (!FuzzWriteFile(g_root + "/instrumentation/ini/qzlrdy32.ini", data + 1, size - 1))
        return 0;
    FuzzRunCommand(kCommands[data[0] % kCommands.size()]);
    return 0;
}
