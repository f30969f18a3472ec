// Memory, text, growable strings, name=value parameters and typed-value conversion.
#include "qzsupt.h"
#include "qzsupt_ucs2.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {

void *SMAllocMem(size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void *SMReAllocMem(void *ptr, size_t size) {
    return std::realloc(ptr, size == 0 ? 1 : size);
}

void SMFreeMem(void *ptr) {
    std::free(ptr);
}

void SMFreeGeneric(void *ptr) {
    std::free(ptr);
}

char *SMUTF8Strdup(const char *text) {
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char *p = static_cast<char *>(SMAllocMem(n));
    if (p != nullptr)
        std::memcpy(p, text, n);
    return p;
}

int SMvsnprintf(char *buffer, size_t size, const char *format, va_list args) {
    if (format == nullptr || (buffer == nullptr && size != 0))
        return -1;
    return std::vsnprintf(buffer, size, format, args);
}

int SMsnprintf(char *buffer, size_t size, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = SMvsnprintf(buffer, size, format, ap);
    va_end(ap);
    return n;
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

char *SMUTF8ConvertXSVToYSV(const char *text, u32 fromSep, u32 toSep, u32, u32) {
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text);
    char *out = static_cast<char *>(SMAllocMem(n + 2));
    if (out == nullptr)
        return nullptr;
    for (size_t i = 0; i < n; ++i)
        out[i] = (static_cast<unsigned char>(text[i]) == fromSep) ? static_cast<char>(toSep) : text[i];
    out[n] = '\0';
    out[n + 1] = '\0';
    return out;
}

char *SMUTF8StrUpperCase(char *text) {
    if (text != nullptr)
        for (char *p = text; *p != '\0'; ++p)
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return text;
}

char *SMUTF8StrLowerCase(char *text) {
    if (text != nullptr)
        for (char *p = text; *p != '\0'; ++p)
            *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return text;
}

s32 SMSSUTF8StrAlloc(SMSSUTF8Str *string, u32 initialSize) {
    if (string == nullptr)
        return 0;
    u32 cap = initialSize == 0 ? 1 : initialSize;
    string->pStr = static_cast<char *>(SMAllocMem(cap));
    if (string->pStr == nullptr) {
        string->capacity = string->length = 0;
        return 0;
    }
    string->pStr[0] = '\0';
    string->capacity = cap;
    string->length = 0;
    return 1;
}

s32 SMSSUTF8StrNCatUTF8Str(SMSSUTF8Str *string, const char *text, u32 bytes) {
    if (string == nullptr || string->pStr == nullptr || (text == nullptr && bytes != 0))
        return 0;
    // keep one spare byte so the text stays terminated after the last appended byte
    uint64_t need = static_cast<uint64_t>(string->length) + bytes + 1;
    if (need > UINT32_MAX)
        return 0;
    if (need > string->capacity) {
        uint64_t cap = string->capacity;
        while (cap < need)
            cap *= 2;
        if (cap > UINT32_MAX)
            cap = need;
        char *p = static_cast<char *>(SMReAllocMem(string->pStr, cap));
        if (p == nullptr)
            return 0;
        string->pStr = p;
        string->capacity = static_cast<u32>(cap);
    }
    if (bytes != 0)
        std::memcpy(string->pStr + string->length, text, bytes);
    string->length += bytes;
    string->pStr[string->length] = '\0';
    return 1;
}

void SMSSUTF8StrFree(SMSSUTF8Str *string) {
    if (string == nullptr)
        return;
    SMFreeMem(string->pStr);
    string->pStr = nullptr;
    string->capacity = string->length = 0;
}

static bool nameMatches(const char *arg, const char *name, size_t len, bool ci) {
    if (ci)
        return strncasecmp(arg, name, len) == 0 && arg[len] == '=';
    return std::strncmp(arg, name, len) == 0 && arg[len] == '=';
}

const char *SMNVPGetUTF8ParamValueByUTF8Name(s32 count, char **args, const char *name, s32 caseInsensitive) {
    if (args == nullptr || name == nullptr || count <= 0)
        return nullptr;
    size_t len = std::strlen(name);
    for (s32 i = 0; i < count; ++i) {
        if (args[i] != nullptr && nameMatches(args[i], name, len, caseInsensitive != 0))
            return args[i] + len + 1;
    }
    return nullptr;
}

s32 SMNVPUTF8ToTypeValue(s32 count, char **args, const char *name, s32 caseInsensitive, void *value, u32 size,
                         u32 type) {
    const char *text = SMNVPGetUTF8ParamValueByUTF8Name(count, args, name, caseInsensitive);
    if (text == nullptr)
        return SM_STATUS_DATA_NOT_FOUND;
    if (value == nullptr || size == 0)
        return SM_STATUS_BAD_VALUE;
    // convert into scratch space so that a failed conversion leaves the caller's value untouched
    std::string scratch(size, '\0');
    u32 sz = size;
    if (SMXLTUTF8ToTypeValue(text, scratch.data(), &sz, type) != 0)
        return SM_STATUS_BAD_VALUE;
    std::memcpy(value, scratch.data(), sz < size ? sz : size);
    return 0;
}

u32 SMNVPGetEnums32Value(s32 count, char **args, const char *name, s32 caseInsensitive, const SMEnum32Row *table,
                         u32 rows, s32 caseInsensitiveValues) {
    auto rowValue = [&](const char *item, size_t len, bool *found) -> u32 {
        for (u32 r = 0; r < rows; ++r) {
            const char *rn = table[r].name;
            if (rn == nullptr || std::strlen(rn) != len)
                continue;
            bool eq = caseInsensitiveValues ? strncasecmp(rn, item, len) == 0 : std::strncmp(rn, item, len) == 0;
            if (eq) {
                *found = true;
                return table[r].value;
            }
        }
        *found = false;
        return 0;
    };
    if (table == nullptr)
        return 0;
    bool found = false;
    const char *text = SMNVPGetUTF8ParamValueByUTF8Name(count, args, name, caseInsensitive);
    if (text == nullptr)
        return rowValue("default", 7, &found);
    u32 mask = 0;
    const char *p = text;
    while (true) {
        const char *end = std::strchr(p, ',');
        size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len != 0) {
            u32 v = rowValue(p, len, &found);
            if (!found)
                return rowValue("invalid", 7, &found);
            mask |= v;
        }
        if (end == nullptr)
            break;
        p = end + 1;
    }
    return mask;
}

// ---- typed-value conversion ----

static int typeSize(u32 t) {
    switch (t) {
    case SM_VT_BOOLN:
        return 2;
    case SM_VT_S8:
    case SM_VT_U8:
        return 1;
    case SM_VT_S16:
    case SM_VT_U16:
        return 2;
    case SM_VT_S32:
    case SM_VT_U32:
    case SM_VT_LANGID:
    case SM_VT_TIMET:
        return 4;
    case SM_VT_S64:
    case SM_VT_U64:
    case SM_VT_D64:
        return 8;
    default:
        return 0;
    }
}

static bool isSignedType(u32 t) {
    return t == SM_VT_S8 || t == SM_VT_S16 || t == SM_VT_S32 || t == SM_VT_S64;
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses an integer: hexadecimal after "0x" when hex is set, else decimal (sign only for signed types).
static bool parseInteger(const char *text, bool hex, bool isSigned, int bytes, uint64_t *out) {
    const char *p = text;
    bool neg = false;
    if (hex) {
        if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X'))
            return false;
        p += 2;
        if (*p == '\0')
            return false;
        uint64_t v = 0;
        for (; *p != '\0'; ++p) {
            int d = hexDigit(*p);
            if (d < 0 || v > (UINT64_MAX >> 4))
                return false;
            v = (v << 4) | static_cast<uint64_t>(d);
        }
        if (bytes < 8 && v > ((1ULL << (bytes * 8)) - 1))
            return false;
        *out = v;
        return true;
    }
    if (*p == '-') {
        if (!isSigned)
            return false;
        neg = true;
        ++p;
    }
    if (*p == '\0')
        return false;
    uint64_t v = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        uint64_t d = static_cast<uint64_t>(*p - '0');
        if (v > (UINT64_MAX - d) / 10)
            return false;
        v = v * 10 + d;
    }
    if (isSigned) {
        uint64_t maxPos = bytes == 8 ? static_cast<uint64_t>(INT64_MAX) : ((1ULL << (bytes * 8 - 1)) - 1);
        if (neg ? v > maxPos + 1 : v > maxPos)
            return false;
        *out = neg ? (~v + 1) : v;
        return true;
    }
    if (bytes < 8 && v > ((1ULL << (bytes * 8)) - 1))
        return false;
    *out = v;
    return true;
}

s32 SMXLTUTF8ToTypeValue(const char *text, void *value, u32 *valueSize, u32 type) {
    if (text == nullptr || value == nullptr || valueSize == nullptr)
        return SM_STATUS_BAD_VALUE;
    u32 t16 = type & 0xFFFF;
    u32 base = t16 & 0xFF;
    bool hex = (t16 & SM_VT_MOD_HEX) != 0;
    int ts = typeSize(base);
    if (base == SM_VT_BOOLN) {
        if (*valueSize < 2) {
            *valueSize = 2;
            return SM_STATUS_BUF_TOO_SMALL;
        }
        u16 b;
        if (strcasecmp(text, "true") == 0 || std::strcmp(text, "1") == 0)
            b = 1;
        else if (strcasecmp(text, "false") == 0 || std::strcmp(text, "0") == 0)
            b = 0;
        else
            return SM_STATUS_BAD_VALUE;
        std::memcpy(value, &b, 2);
        *valueSize = 2;
        return 0;
    }
    if (base == SM_VT_D64) {
        if (*valueSize < 8) {
            *valueSize = 8;
            return SM_STATUS_BUF_TOO_SMALL;
        }
        char *end = nullptr;
        errno = 0;
        double d = std::strtod(text, &end);
        if (*text == '\0' || end == nullptr || *end != '\0' || errno == ERANGE || !std::isfinite(d))
            return SM_STATUS_BAD_VALUE;
        std::memcpy(value, &d, 8);
        *valueSize = 8;
        return 0;
    }
    if (ts != 0) {
        if (*valueSize < static_cast<u32>(ts)) {
            *valueSize = static_cast<u32>(ts);
            return SM_STATUS_BUF_TOO_SMALL;
        }
        uint64_t v = 0;
        if (!parseInteger(text, hex, isSignedType(base) && !hex, ts, &v))
            return SM_STATUS_BAD_VALUE;
        switch (ts) {
        case 1: {
            u8 x = static_cast<u8>(v);
            std::memcpy(value, &x, 1);
            break;
        }
        case 2: {
            u16 x = static_cast<u16>(v);
            std::memcpy(value, &x, 2);
            break;
        }
        case 4: {
            u32 x = static_cast<u32>(v);
            std::memcpy(value, &x, 4);
            break;
        }
        default:
            std::memcpy(value, &v, 8);
        }
        *valueSize = static_cast<u32>(ts);
        return 0;
    }
    if (base == SM_VT_STRING) {
        size_t n = std::strlen(text) + 1;
        if (*valueSize < n) {
            *valueSize = static_cast<u32>(n);
            return SM_STATUS_BUF_TOO_SMALL;
        }
        std::memcpy(value, text, n);
        *valueSize = static_cast<u32>(n);
        return 0;
    }
    if (base == SM_VT_USTRING) {
        // the size counts bytes, the terminator included
        std::u16string u;
        if (!qzsuptUtf8ToUcs2(text, u))
            return SM_STATUS_BAD_VALUE;
        u32 need = static_cast<u32>((u.size() + 1) * 2);
        if (*valueSize < need) {
            *valueSize = need;
            return SM_STATUS_BUF_TOO_SMALL;
        }
        u.push_back(0);
        std::memcpy(value, u.data(), need);
        *valueSize = need;
        return 0;
    }
    if (base == SM_VT_BINARY && hex) {
        // the list this library prints: comma-separated "0x" bytes
        std::string bytesOut;
        const char *p = text;
        while (*p != '\0') {
            if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X') || hexDigit(p[2]) < 0 || hexDigit(p[3]) < 0)
                return SM_STATUS_BAD_VALUE;
            bytesOut += static_cast<char>(hexDigit(p[2]) << 4 | hexDigit(p[3]));
            p += 4;
            if (*p == ',' && p[1] != '\0')
                ++p;
            else if (*p != '\0')
                return SM_STATUS_BAD_VALUE;
        }
        if (*valueSize < bytesOut.size()) {
            *valueSize = static_cast<u32>(bytesOut.size());
            return SM_STATUS_BUF_TOO_SMALL;
        }
        std::memcpy(value, bytesOut.data(), bytesOut.size());
        *valueSize = static_cast<u32>(bytesOut.size());
        return 0;
    }
    if (base == SM_VT_BINARY) {
        const char *p = text;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
            p += 2;
        size_t n = std::strlen(p);
        if (n % 2 != 0)
            return SM_STATUS_BAD_VALUE;
        if (*valueSize < n / 2) {
            *valueSize = static_cast<u32>(n / 2);
            return SM_STATUS_BUF_TOO_SMALL;
        }
        u8 *out = static_cast<u8 *>(value);
        for (size_t i = 0; i < n; i += 2) {
            int hi = hexDigit(p[i]), lo = hexDigit(p[i + 1]);
            if (hi < 0 || lo < 0)
                return SM_STATUS_BAD_VALUE;
            out[i / 2] = static_cast<u8>(hi << 4 | lo);
        }
        *valueSize = static_cast<u32>(n / 2);
        return 0;
    }
    return SM_STATUS_BAD_VALUE;
}

static std::string hexDump(const u8 *p, u32 n) {
    std::string out;
    char line[96];
    for (u32 off = 0; off < n; off += 16) {
        int k = std::snprintf(line, sizeof line, "%08X  ", off);
        std::string s(line, static_cast<size_t>(k));
        std::string ascii;
        for (u32 i = 0; i < 16; ++i) {
            if (off + i < n) {
                std::snprintf(line, sizeof line, "%02X ", p[off + i]);
                s += line;
                unsigned char c = p[off + i];
                ascii += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
            } else {
                s += "   ";
            }
        }
        out += s + " " + ascii + "\r\n";
    }
    return out;
}

s32 SMXLTTypeValueToUTF8(const void *value, u32 valueSize, char *text, u32 *textSize, u32 type) {
    if (textSize == nullptr || (value == nullptr && valueSize != 0))
        return SM_STATUS_BAD_VALUE;
    u32 t16 = type & 0xFFFF;
    u32 base = t16 & 0xFF;
    const u8 *bytes = static_cast<const u8 *>(value);
    std::string s;
    char tmp[64];
    int ts = typeSize(base);
    if ((t16 & SM_VT_MOD_HEXDUMP) && base == SM_VT_BINARY) {
        s = hexDump(bytes, valueSize);
    } else if ((t16 & SM_VT_MOD_HEX) && base == SM_VT_BINARY) {
        for (u32 i = 0; i < valueSize; ++i) {
            std::snprintf(tmp, sizeof tmp, i ? ",0x%02X" : "0x%02X", bytes[i]);
            s += tmp;
        }
    } else if (base == SM_VT_BOOLN) {
        if (valueSize < 2)
            return SM_STATUS_BAD_VALUE;
        u16 b;
        std::memcpy(&b, bytes, 2);
        s = b ? "true" : "false";
    } else if (base == SM_VT_D64) {
        if (valueSize < 8)
            return SM_STATUS_BAD_VALUE;
        double d;
        std::memcpy(&d, bytes, 8);
        std::snprintf(tmp, sizeof tmp, "%g", d);
        s = tmp;
    } else if (ts != 0) {
        if (valueSize < static_cast<u32>(ts))
            return SM_STATUS_BAD_VALUE;
        uint64_t u = 0;
        int64_t v = 0;
        switch (ts) {
        case 1: {
            u8 x;
            std::memcpy(&x, bytes, 1);
            u = x;
            v = static_cast<int8_t>(x);
            break;
        }
        case 2: {
            u16 x;
            std::memcpy(&x, bytes, 2);
            u = x;
            v = static_cast<int16_t>(x);
            break;
        }
        case 4: {
            u32 x;
            std::memcpy(&x, bytes, 4);
            u = x;
            v = static_cast<int32_t>(x);
            break;
        }
        default:
            std::memcpy(&u, bytes, 8);
            v = static_cast<int64_t>(u);
        }
        if (t16 & SM_VT_MOD_HEX)
            std::snprintf(tmp, sizeof tmp, "0x%0*" PRIX64, ts * 2, u);
        else if (isSignedType(base))
            std::snprintf(tmp, sizeof tmp, "%" PRId64, v);
        else
            std::snprintf(tmp, sizeof tmp, "%" PRIu64, u);
        s = tmp;
    } else if (base == SM_VT_STRING) {
        size_t n = 0;
        while (n < valueSize && bytes[n] != 0)
            ++n;
        s.assign(reinterpret_cast<const char *>(bytes), n);
    } else if (base == SM_VT_BINARY) {
        for (u32 i = 0; i < valueSize; ++i) {
            std::snprintf(tmp, sizeof tmp, "%02x", bytes[i]);
            s += tmp;
        }
    } else if (base == SM_VT_USTRING) {
        // the size counts characters; the conversion also stops at a terminator
        if (!qzsuptUcs2ToUtf8(bytes, valueSize, s))
            return SM_STATUS_BAD_VALUE;
    } else {
        return SM_STATUS_BAD_VALUE;
    }
    u32 need = static_cast<u32>(s.size() + 1);
    if (text == nullptr || *textSize < need) {
        *textSize = need;
        return SM_STATUS_BUF_TOO_SMALL;
    }
    std::memcpy(text, s.c_str(), need);
    *textSize = need;
    return 0;
}

} // extern "C"
