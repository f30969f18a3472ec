// Fuzzes the command line: options, the command word, parameters and dispatch. Arguments are separated by
// newlines in the input; redirection files are replaced by /dev/null so the run creates no files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_command.h"
#include "vncmd.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // the command output is noise; stderr stays for the fuzzer's own reports
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    VnCmdSortCmdDispatchTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> args = {"fuzzprog"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        char ch = static_cast<char>(data[i]);
        if (ch == '\n') {
            args.push_back(cur);
            cur.clear();
        } else if (ch != '\0') {
            cur += ch;
        }
    }
    if (!cur.empty())
        args.push_back(cur);
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        const std::string &a = args[i];
        if (a.compare(0, 5, "-outc") == 0 || a.compare(0, 5, "-outa") == 0 || a.compare(0, 5, "-errc") == 0 ||
            a.compare(0, 5, "-erra") == 0)
            args[i + 1] = "/dev/null";
    }
    FuzzRunArgv(args);
    return 0;
}
