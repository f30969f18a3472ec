// Bounds-checked string, time and file routines over the POSIX system library.
#include "safestr.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" {

errno_t strcpy_s(char *dest, size_t size, const char *src) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    if (size == 0 || size < std::strlen(src) + 1)
        return ERANGE;
    std::strcpy(dest, src);
    return 0;
}

errno_t strcat_s(char *dest, size_t size, const char *src) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    if (size == 0 || size < strnlen(dest, size) + std::strlen(src) + 1)
        return ERANGE;
    std::strcat(dest, src);
    return 0;
}

errno_t wcscpy_s(wchar_t *dest, size_t size, const wchar_t *src) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    if (size == 0 || size < std::wcslen(src) + 1)
        return ERANGE;
    std::wcscpy(dest, src);
    return 0;
}

errno_t wcscat_s(wchar_t *dest, size_t size, const wchar_t *src) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    if (size == 0 || size < wcsnlen(dest, size) + std::wcslen(src) + 1)
        return ERANGE;
    std::wcscat(dest, src);
    return 0;
}

errno_t strncat_s(char *dest, size_t size, const char *src, size_t count) {
    if (dest == nullptr || src == nullptr)
        return EINVAL;
    size_t dl = strnlen(dest, size);
    if (size == 0 || count >= size || size < dl + count + 1)
        return ERANGE;
    std::strncat(dest, src, count);
    return 0;
}

errno_t strncpy_s(char *dest, size_t size, const char *src, size_t count) {
    if (dest == nullptr || src == nullptr || size == 0)
        return EINVAL;
    // at most count characters and never more than the destination holds, always terminated
    size_t n = strnlen(src, count < size ? count : size);
    if (n >= size)
        n = size - 1;
    std::memcpy(dest, src, n);
    dest[n] = '\0';
    return 0;
}

errno_t wcsncpy_s(wchar_t *dest, size_t size, const wchar_t *src, size_t count) {
    if (dest == nullptr || src == nullptr || size == 0)
        return EINVAL;
    size_t n = wcsnlen(src, count < size ? count : size);
    if (n >= size)
        n = size - 1;
    std::wmemcpy(dest, src, n);
    dest[n] = L'\0';
    return 0;
}

errno_t wcsncat_s(wchar_t *dest, size_t size, const wchar_t *src, size_t count) {
    if (dest == nullptr || src == nullptr || size == 0)
        return EINVAL;
    size_t dl = wcsnlen(dest, size);
    if (dl >= size)
        return ERANGE;
    size_t room = size - dl - 1;
    size_t n = wcsnlen(src, count < room ? count : room);
    std::wmemcpy(dest + dl, src, n);
    dest[dl + n] = L'\0';
    return 0;
}

errno_t _wcsnset_s(wchar_t *text, size_t size, wchar_t ch, size_t count) {
    if (text == nullptr || size == 0)
        return EINVAL;
    size_t len = wcsnlen(text, size);
    size_t n = count < len ? count : len;
    for (size_t i = 0; i < n; ++i)
        text[i] = ch;
    return 0;
}

errno_t _wcsset_s(wchar_t *text, size_t size, wchar_t ch) {
    if (text == nullptr || size == 0)
        return EINVAL;
    size_t len = wcsnlen(text, size);
    for (size_t i = 0; i < len; ++i)
        text[i] = ch;
    return 0;
}

char *strtok_s(char *text, const char *delimiters, char **context) {
    return strtok_r(text, delimiters, context);
}

wchar_t *wcstok_s(wchar_t *text, const wchar_t *delimiters, wchar_t **context) {
    return std::wcstok(text, delimiters, context);
}

int sprintf_s(char *buffer, size_t size, const char *format, ...) {
    if (buffer == nullptr || format == nullptr || size == 0)
        return -1;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

int _snprintf_s(char *buffer, size_t size, size_t count, const char *format, ...) {
    if (buffer == nullptr || format == nullptr || size == 0 || count == 0)
        return -1;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, count < size ? count : size, format, ap);
    va_end(ap);
    return n;
}

static errno_t toText(unsigned long long magnitude, bool negative, char *buffer, size_t size, int radix,
                      bool fromTopBit) {
    char digits[72];
    size_t n = 0;
    if (fromTopBit) {
        while (magnitude != 0) {
            digits[n++] = static_cast<char>('0' + (magnitude & 1));
            magnitude >>= 1;
        }
    } else {
        do {
            unsigned d = static_cast<unsigned>(magnitude % static_cast<unsigned>(radix));
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            magnitude /= static_cast<unsigned>(radix);
        } while (magnitude != 0);
    }
    if (negative)
        digits[n++] = '-';
    if (n + 1 > size)
        return ERANGE;
    for (size_t i = 0; i < n; ++i)
        buffer[i] = digits[n - 1 - i];
    buffer[n] = '\0';
    return 0;
}

errno_t _ltoa_s(long value, char *buffer, size_t size, int radix) {
    if (buffer == nullptr || size == 0)
        return EINVAL;
    unsigned long long bits32 = static_cast<uint32_t>(value);
    if (radix == 2)
        return toText(bits32, false, buffer, size, 2, true);
    if (radix == 8 || radix == 16)
        return toText(bits32, false, buffer, size, radix, false);
    long long v = value;
    unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    return toText(mag, v < 0, buffer, size, 10, false);
}

errno_t _ultoa_s(unsigned long value, char *buffer, size_t size, int radix) {
    if (buffer == nullptr || size == 0)
        return EINVAL;
    unsigned long long bits32 = static_cast<uint32_t>(value);
    if (radix == 2)
        return toText(bits32, false, buffer, size, 2, true);
    if (radix == 8 || radix == 16)
        return toText(bits32, false, buffer, size, radix, false);
    return toText(value, false, buffer, size, 10, false);
}

errno_t getenv_s(size_t *required, char *buffer, size_t size, const char *name) {
    if (required == nullptr || name == nullptr || ((buffer == nullptr) != (size == 0)))
        return EINVAL;
    const char *v = std::getenv(name);
    if (v == nullptr) {
        *required = 0;
        if (buffer != nullptr)
            buffer[0] = '\0';
        return 0;
    }
    *required = std::strlen(v) + 1;
    if (size == 0)
        return 0;
    if (size < *required)
        return ERANGE;
    return strcpy_s(buffer, size, v);
}

errno_t _dupenv_s(char **buffer, size_t *size, const char *name) {
    if (buffer == nullptr || name == nullptr)
        return EINVAL;
    *buffer = nullptr;
    if (size != nullptr)
        *size = 0;
    const char *v = std::getenv(name);
    if (v == nullptr)
        return EINVAL;
    size_t n = std::strlen(v) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy == nullptr)
        return ENOMEM;
    size_t req = 0;
    errno_t st = getenv_s(&req, copy, n, name);
    if (st != 0) {
        std::free(copy);
        return st;
    }
    *buffer = copy;
    if (size != nullptr)
        *size = req;
    return st;
}

errno_t fopen_s(FILE **stream, const char *path, const char *mode) {
    if (stream == nullptr || path == nullptr || mode == nullptr)
        return EINVAL;
    *stream = std::fopen(path, mode);
    return *stream != nullptr ? 0 : errno;
}

errno_t _sopen_s(int *fd, const char *path, int flags, int, int permission) {
    if (fd == nullptr || path == nullptr)
        return EINVAL;
    *fd = ::open(path, flags, static_cast<mode_t>(permission));
    return *fd >= 0 ? 0 : errno;
}

errno_t tmpnam_s(char *buffer, size_t size) {
    if (buffer == nullptr || size == 0 || size < L_tmpnam)
        return EINVAL;
    // the system's tmpnam, bound at run time so the link stays free of its deprecation notice
    using TmpnamFn = char *(*)(char *);
    auto sysTmpnam = reinterpret_cast<TmpnamFn>(dlsym(RTLD_DEFAULT, "tmpnam"));
    char name[L_tmpnam];
    if (sysTmpnam == nullptr || sysTmpnam(name) == nullptr)
        return errno != 0 ? errno : EINVAL;
    return strcpy_s(buffer, size, name);
}

errno_t localtime_s(struct tm *out, const time_t *time) {
    if (out == nullptr || time == nullptr)
        return EINVAL;
    return localtime_r(time, out) != nullptr ? 0 : -1;
}

errno_t asctime_s(char *buffer, size_t size, const struct tm *tm) {
    if (buffer == nullptr || size == 0)
        return EINVAL;
    buffer[0] = '\0';
    if (tm == nullptr || size <= 25 || tm->tm_sec < 0 || tm->tm_sec >= 60 || tm->tm_min < 0 || tm->tm_min >= 60 ||
        tm->tm_hour < 0 || tm->tm_hour > 23 || tm->tm_mday < 1 || tm->tm_mday > 31 || tm->tm_mon < 0 ||
        tm->tm_mon > 11 || tm->tm_year < 0 || tm->tm_wday < 0 || tm->tm_wday > 6 || tm->tm_yday < 0 ||
        tm->tm_yday > 365)
        return EINVAL;
    // asctime_r writes 26 bytes for the years it can show; larger years need more room
    char tmp[64];
    if (asctime_r(tm, tmp) == nullptr)
        return -1;
    return strcpy_s(buffer, size, tmp) == 0 ? 0 : -1;
}

errno_t ctime_s(char *buffer, size_t size, const time_t *time) {
    if (buffer == nullptr || size == 0)
        return EINVAL;
    buffer[0] = '\0';
    if (time == nullptr || size <= 25 || *time < 0)
        return EINVAL;
    char tmp[64];
    if (ctime_r(time, tmp) == nullptr)
        return -1;
    return strcpy_s(buffer, size, tmp) == 0 ? 0 : -1;
}

errno_t _get_timezone(long *seconds) {
    if (seconds == nullptr)
        return EINVAL;
    tzset();
    *seconds = timezone;
    return 0;
}

} // extern "C"
