// Message output of the legacy engine at message levels.
#include "spadm.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "toskelout.h"

int g_verbo = 0;
int g_log = 0;
char g_logfile[SPADM_LOGFILE_SIZE] = SPADM_DEFAULT_LOGFILE;
FILE *g_fp = nullptr;

int spadm_msg(int level, const char *format, ...) {
    if (format == nullptr) {
        return 0;
    }
    if ((level & g_verbo) != 0) {
        va_list args;
        va_start(args, format);
        vfprintf(stdout, format, args);
        va_end(args);
        fflush(stdout);
    }
    if ((level & g_log) != 0 && g_fp != nullptr) {
        va_list args;
        va_start(args, format);
        vfprintf(g_fp, format, args);
        va_end(args);
    }
    return 0;
}

int spadm_msg_text(int level, const char *text) {
    if (text == nullptr) {
        return 0;
    }
    if ((level & g_verbo) != 0) {
        std::string shown(text);
        fputs(ToskelCrLfToLf(shown.data()), stdout);
        fflush(stdout);
    }
    if ((level & g_log) != 0 && g_fp != nullptr) {
        spadm_write(g_fp, text, strlen(text));
    }
    return 0;
}
