// Option scanner of the remote entry: like the standard scanner, but it never
// reorders the command line, returns unknown letters as they are and stops at
// the first word that is not an option.  A missing option value is reported
// as ':' with the letter in optopt.
#include "remotetoskel.h"

#include <cstring>
#include <unistd.h>

namespace {
// Position of the next letter inside the current word (1 = first letter after '-').
int optpos = 1;
} // namespace

extern "C" void getopt2Reset(void) {
    optind = 1;
    optpos = 1;
}

extern "C" int getopt2(int argc, char **argv, const char *options) {
    if (argv == nullptr || options == nullptr) {
        return -1;
    }
    if (optpos == 1) {
        if (optind < 1 || optind >= argc) {
            return -1;
        }
        const char *word = argv[optind];
        if (word == nullptr || word[0] != '-' || word[1] == '\0') {
            return -1;
        }
        if (std::strcmp(word, "--") == 0) {
            ++optind;
            return -1;
        }
    }
    const char *word = argv[optind];
    unsigned char c = static_cast<unsigned char>(word[optpos]);
    optopt = c;

    const char *optEntry = (c == ':') ? nullptr : std::strchr(options, c);
    bool takesArgument = optEntry != nullptr && optEntry[1] == ':';

    if (takesArgument) {
        if (word[optpos + 1] != '\0') {
            optarg = const_cast<char *>(&word[optpos + 1]);
            ++optind;
        } else if (optind + 1 < argc) {
            optarg = argv[optind + 1];
            optind += 2;
        } else {
            // The value is missing: the word is passed and the caller learns
            // the letter from optopt.
            optarg = nullptr;
            ++optind;
            optpos = 1;
            return ':';
        }
        optpos = 1;
        return c;
    }

    if (optEntry != nullptr) {
        optarg = nullptr;
    }
    // Next letter of the cluster, or the next word.
    if (word[++optpos] == '\0') {
        ++optind;
        optpos = 1;
    }
    return c;
}
