// The legacy engine's option parser.
#include "w3getopt.h"

#include <cstring>

#include "spadm.h"

namespace w3 {
int optind = 1;
char *optarg = nullptr;
int optopt = 0;
int opterr = 1;
} // namespace w3

int w3getopt(int argc, char **argv, const char *options) {
    // Position inside the current word; 1 at the start of a word.
    static int sp = 1;
    using w3::optarg;
    using w3::optind;

    if (argv == nullptr || options == nullptr) {
        return -1;
    }
    // A caller that restarted the parse in the middle of a cluster leaves a
    // position past the new word: start that word from its first letter.
    if (sp != 1 && (optind < 1 || optind >= argc || argv[optind] == nullptr ||
                    static_cast<size_t>(sp) >= std::strlen(argv[optind]))) {
        sp = 1;
    }
    if (sp == 1) {
        if (optind < 1 || optind >= argc || argv[optind] == nullptr || argv[optind][0] != '-' ||
            argv[optind][1] == '\0') {
            return -1;
        }
        if (std::strcmp(argv[optind], "--") == 0) {
            ++optind;
            return -1;
        }
    }
    char *word = argv[optind];
    int c = static_cast<unsigned char>(word[sp]);
    w3::optopt = c;
    const char *cp = (c == ':') ? nullptr : std::strchr(options, c);
    if (cp == nullptr) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: illegal option -- %c\n", g_hdr, c);
        if (word[++sp] == '\0') {
            ++optind;
            sp = 1;
        }
        return '?';
    }
    if (cp[1] == ':') {
        if (word[sp + 1] != '\0') {
            optarg = &word[sp + 1];
            ++optind;
        } else if (optind + 1 >= argc || argv[optind + 1] == nullptr) {
            ++optind;
            sp = 1;
            spadm_msg(SPADM_MSG_ERROR, "%s ERROR: option requires an argument -- %c\n", g_hdr, c);
            return '?';
        } else {
            optarg = argv[optind + 1];
            optind += 2;
        }
        sp = 1;
    } else {
        optarg = nullptr;
        if (word[++sp] == '\0') {
            sp = 1;
            ++optind;
        }
    }
    return c;
}
