// Bounds-checked string, time and file routines with the runtime names the handlers are written against.
#ifndef SAFESTR_H
#define SAFESTR_H

#include <cstddef>
#include <ctime>
#include <cwchar>

#include "qzsupt.h" // sprintf_s

#ifdef __cplusplus
extern "C" {
#endif

// Declares the checked string, number, environment, file and time routines that the command
// handlers call, with C linkage so that C and C++ sources share one set of names. A routine that
// fills a caller's buffer takes the size of that buffer, counted in characters rather than bytes
// for wchar_t text. Those returning errno_t give 0 on success and another value on failure.
typedef int errno_t;

errno_t strcpy_s(char *dest, size_t size, const char *src);
errno_t strcat_s(char *dest, size_t size, const char *src);
errno_t wcscpy_s(wchar_t *dest, size_t size, const wchar_t *src);
errno_t wcscat_s(wchar_t *dest, size_t size, const wchar_t *src);
errno_t strncat_s(char *dest, size_t size, const char *src, size_t count);
errno_t strncpy_s(char *dest, size_t size, const char *src, size_t count);
errno_t wcsncpy_s(wchar_t *dest, size_t size, const wchar_t *src, size_t count);
errno_t wcsncat_s(wchar_t *dest, size_t size, const wchar_t *src, size_t count);
errno_t _wcsnset_s(wchar_t *text, size_t size, wchar_t ch, size_t count);
errno_t _wcsset_s(wchar_t *text, size_t size, wchar_t ch);
char *strtok_s(char *text, const char *delimiters, char **context);
wchar_t *wcstok_s(wchar_t *text, const wchar_t *delimiters, wchar_t **context);
// The attribute lets the compiler check the arguments from the fifth on against the conversions in
// the format, the fourth parameter.
int _snprintf_s(char *buffer, size_t size, size_t count, const char *format, ...) __attribute__((format(printf, 4, 5)));
errno_t _ltoa_s(long value, char *buffer, size_t size, int radix);
errno_t _ultoa_s(unsigned long value, char *buffer, size_t size, int radix);
errno_t getenv_s(size_t *required, char *buffer, size_t size, const char *name);
// On success *buffer is a malloc block that the caller must free; size may be null.
errno_t _dupenv_s(char **buffer, size_t *size, const char *name);
errno_t fopen_s(FILE **stream, const char *path, const char *mode);
errno_t _sopen_s(int *fd, const char *path, int flags, int sharing, int permission);
errno_t tmpnam_s(char *buffer, size_t size);
errno_t localtime_s(struct tm *out, const time_t *time);
errno_t asctime_s(char *buffer, size_t size, const struct tm *tm);
errno_t ctime_s(char *buffer, size_t size, const time_t *time);
errno_t _get_timezone(long *seconds);

#ifdef __cplusplus
}
#endif

#endif
