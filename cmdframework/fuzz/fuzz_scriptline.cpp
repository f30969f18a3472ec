// Fuzzes the script-line splitter: the argument block must hold argc texts and a closing null.
#include <cstdlib>
#include <cstring>
#include <string>

#include "vncmd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // the first byte picks a program name, the rest is the line
    static const char *const names[] = {"prog", "/usr/bin/ambrel", "my prog", "quo\"te", ""};
    const char *name = names[size ? data[0] % 5 : 0];
    std::string line(reinterpret_cast<const char *>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    line = line.c_str(); // a script line ends at its first NUL
    s32 argc = 0;
    char **argv = nullptr;
    if (CmdScriptParseLine(name, line.c_str(), &argc, &argv) != 0)
        return 0;
    if (argc < 1 || argv[argc] != nullptr)
        std::abort();
    size_t total = 0;
    for (s32 i = 0; i < argc; ++i)
        total += std::strlen(argv[i]);
    if (total > line.size() + std::strlen(name))
        std::abort();
    SMFreeMem(argv);
    return 0;
}
