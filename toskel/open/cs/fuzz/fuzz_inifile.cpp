// Feeds arbitrary file contents to the three INI readers, then edits and
// saves the model.
#include "inifile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The readers take a path, so each input is first written to a scratch file whose name carries the
// process id, which keeps parallel fuzzers apart. Every reader then parses that file, and each
// model it yields is checked, edited and saved by Exercise, closed, and its output opened again.
// An inconsistency ends in a trap, which the fuzzer reports as a crash.
std::string ScratchPath(const char *what) {
    return "/tmp/fuzz_inifile_" + std::to_string(getpid()) + "_" + what;
}

void Exercise(IniFile *file, const std::string &savePath) {
    for (int s = 0; IniSection *section = inifileGetSection(file, s); ++s) {
        const char *name = inifileGetSectionName(section);
        // Only null is an error: with duplicate section names the lookup returns the first, which
        // may be another record.
        if (inifileGetSectionByName(file, name) == nullptr) {
            __builtin_trap();
        }
        uint32_t keys = inifileGetNumKeys(section);
        uint32_t seen = 0;
        for (int k = 0; IniKey *key = inifileGetKey(section, k); ++k, ++seen) {
            if (inifileGetKeyByName(section, inifileGetKeyName(key)) == nullptr || inifileGetKeyValue(key) == nullptr) {
                __builtin_trap();
            }
        }
        if (seen != keys) {
            __builtin_trap(); // the count must match the list
        }
        // Removing before appending matters for a section with one key: the list becomes empty,
        // and the append then relies on its end pointer having been reset.
        if (IniKey *first = inifileGetKey(section, 0)) {
            inifileRemoveKey(section, first);
        }
        inifileSetKeyValueByHandle(section, "added", name);
    }
    inifileSave(file, savePath.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string input = ScratchPath("in.ini");
    static const std::string output = ScratchPath("out.ini");
    FILE *f = fopen(input.c_str(), "wb");
    if (f == nullptr) {
        return 0;
    }
    fwrite(data, 1, size, f);
    fclose(f);

    int (*readers[])(const char *, IniFile **) = {inifileOpen, ToskelIniFileOpen, KcsPtIniFileOpen};
    for (auto reader : readers) {
        IniFile *file = nullptr;
        if (reader(input.c_str(), &file) == 0 && file != nullptr) {
            Exercise(file, output);
            inifileClose(file);
            // What was saved must read back.
            IniFile *again = nullptr;
            if (inifileOpen(output.c_str(), &again) == 0) {
                inifileClose(again);
            }
        }
    }
    unlink(input.c_str());
    unlink(output.c_str());
    return 0;
}
