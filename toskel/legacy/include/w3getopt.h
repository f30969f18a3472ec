/*
 * The legacy engine's own option parser: classic getopt with a position
 * inside the current word. Its state lives in namespace w3, apart from the
 * system parser's, so the engine and the rest of toskel never disturb each
 * other.
 */
#ifndef W3GETOPT_H
#define W3GETOPT_H

namespace w3 {
extern int optind;   /* next word to parse, starts at 1 */
extern char *optarg; /* value of the last option that takes one */
extern int optopt;   /* last option character seen */
extern int opterr;   /* kept for callers; messages always go out */
} // namespace w3

/*
 * Returns the next option character, '?' for an unknown option or a missing
 * value (with "%s ERROR: illegal option -- %c\n" or "%s ERROR: option
 * requires an argument -- %c\n" at message level 2), or -1 at the first word
 * that is not an option, at "-" alone, past "--", or at the end.
 */
int w3getopt(int argc, char **argv, const char *options);

#endif
