// XML buffers and the XML log. Every attribute and node value is escaped, so what the buffers build is
// well-formed whatever the values; names must be XML names.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "qzsupt.h"
#include "qzsupt_clock.h"

namespace {

// Only ASCII letters pass, so names with bytes from 0x80 up are refused although XML itself allows
// many such letters.
bool nameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool xmlName(const char *name) {
    // An empty name fails here because its terminator is no start character; the loop below can
    // therefore begin at name + 1 without passing the end.
    if (name == nullptr || !nameStart(static_cast<unsigned char>(*name)))
        return false;
    for (const char *p = name + 1; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (!nameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Length of the valid UTF-8 sequence at p (0 when it is not one).
size_t utf8Sequence(const unsigned char *p, const unsigned char *end) {
    if (*p < 0x80)
        return 1;
    // The lead byte alone gives the length, and a stray continuation byte gives 0. The length is
    // then checked against end before any further byte is read, because the text need not have a
    // terminator at end.
    size_t n = (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : (*p & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || static_cast<size_t>(end - p) < n)
        return 0;
    // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    u32 c = *p & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // Besides overlong forms, surrogates and values above U+10FFFF, this refuses U+FFFE and
    // U+FFFF, which are valid code points but not XML characters.
    if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
        return 0;
    return n;
}

// Text as XML character data: markup characters as entities; what XML cannot hold as U+FFFD.
std::string escape(const char *text, size_t len) {
    std::string out;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text), *end = p + len;
    while (p < end) {
        switch (*p) {
        case '&':
            out += "&amp;";
            ++p;
            continue;
        case '<':
            out += "&lt;";
            ++p;
            continue;
        case '>':
            out += "&gt;";
            ++p;
            continue;
        case '"':
            out += "&quot;";
            ++p;
            continue;
        case '\'':
            out += "&apos;";
            ++p;
            continue;
        default:
            break;
        }
        // XML 1.0 has no way to write these control characters, not even as character references,
        // so they are replaced rather than escaped.
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') {
            out += "\xEF\xBF\xBD";
            ++p;
            continue;
        }
        size_t n = utf8Sequence(p, end);
        // Moving on by a single byte finds the next good character again: E2 82 41 gives two
        // replacement characters and then "A".
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char *>(p), n);
        p += n;
    }
    return out;
}

// A typed value as text: types 0 to 9 in binary form written in decimal, 13 as text.
bool valueText(const void *value, u32 size, u32 type, std::string &out) {
    // Only the low byte selects the type; higher bits of the argument are ignored.
    u32 base = type & 0xFF;
    if (base == SM_VT_STRING) {
        if (value == nullptr)
            return false;
        const char *t = static_cast<const char *>(value);
        // A size of 0 means the string ends at its terminator. Any other size is an upper limit,
        // so an unterminated field of that size can be passed.
        size_t n = size == 0 ? std::strlen(t) : strnlen(t, size);
        out = escape(t, n);
        return true;
    }
    if (base > SM_VT_D64 || value == nullptr)
        return false;
    // Indexed by the type number, so the order must follow the type constants and there must be an
    // entry for each type up to SM_VT_D64. A size of 0 takes the entry; any other size must equal
    // it.
    static const u32 kSizes[] = {2, 1, 2, 4, 8, 1, 2, 4, 8, 8};
    if (size == 0)
        size = kSizes[base];
    if (size != kSizes[base])
        return false;
    // The number is written as stored, so 5 gives "5" and not "1" or "true". The copy avoids
    // relying on the alignment of value.
    if (base == SM_VT_BOOLN) {
        u16 b;
        std::memcpy(&b, value, 2);
        out = std::to_string(b);
        return true;
    }
    char text[64];
    u32 ts = sizeof text;
    if (SMXLTTypeValueToUTF8(value, size, text, &ts, base) != 0)
        return false;
    out = text;
    return true;
}

// Length, capacity and content change only once the space is there, so a failed append leaves the
// earlier text usable. The needed size counts the terminator, while length does not.
bool append(SMXGBuf *b, const std::string &text) {
    if (b == nullptr)
        return false;
    size_t need = static_cast<size_t>(b->length) + text.size() + 1;
    if (need > 0xFFFFFFFFu)
        return false;
    if (need > b->capacity) {
        size_t cap = b->capacity == 0 ? 64 : b->capacity;
        while (cap < need)
            cap *= 2;
        char *grown = static_cast<char *>(SMReAllocMem(b->pStr, cap));
        if (grown == nullptr)
            return false;
        b->pStr = grown;
        b->capacity = static_cast<u32>(cap);
    }
    std::memcpy(b->pStr + b->length, text.data(), text.size());
    b->length += static_cast<u32>(text.size());
    b->pStr[b->length] = '\0';
    return true;
}

// The attribute text goes in as it stands because SMXGBufCatAttribute has already escaped the
// values; a second pass would turn "&lt;" into "&amp;lt;". A null buffer simply means no
// attributes.
std::string attributesOf(const SMXGBuf *attrs) {
    return attrs != nullptr && attrs->pStr != nullptr ? std::string(attrs->pStr, attrs->length) : std::string();
}

} // namespace

extern "C" {

// At least 16 bytes are reserved, so there is room for the terminator even when 0 is asked for.
// The caller owns the result and gives it back with SMXGBufFree, which releases both blocks.
SMXGBuf *SMXGBufAlloc(u32 initialSize, u32 flags) {
    auto *b = static_cast<SMXGBuf *>(SMAllocMem(sizeof(SMXGBuf)));
    if (b == nullptr)
        return nullptr;
    u32 cap = initialSize < 16 ? 16 : initialSize;
    b->pStr = static_cast<char *>(SMAllocMem(cap));
    if (b->pStr == nullptr) {
        SMFreeMem(b);
        return nullptr;
    }
    b->pStr[0] = '\0';
    b->length = 0;
    b->capacity = cap;
    b->flags = flags;
    return b;
}

void SMXGBufFree(SMXGBuf *buffer) {
    if (buffer == nullptr)
        return;
    SMFreeMem(buffer->pStr);
    SMFreeMem(buffer);
}

// Each attribute brings its own leading space, as in ' id="7"', so attributes can be joined to
// each other and put straight after a node name. The value is converted before anything is
// appended, so a bad one leaves the buffer as it was. The options argument is ignored.
s32 SMXGBufCatAttribute(SMXGBuf *buffer, const char *name, const void *value, u32 size, u32 type, const SMXGValOpts *) {
    std::string text;
    if (buffer == nullptr || !xmlName(name) || !valueText(value, size, type, text))
        return SM_STATUS_BAD_VALUE;
    return append(buffer, std::string(" ") + name + "=\"" + text + "\"") ? 0 : SM_STATUS_NO_MEMORY;
}

// The buffer keeps no record of open nodes; the caller must close each one with SMXGBufCatEndNode
// under the same name and in the right order.
s32 SMXGBufCatBeginNode(SMXGBuf *buffer, const char *name, const SMXGBuf *attributes) {
    if (buffer == nullptr || !xmlName(name))
        return SM_STATUS_BAD_VALUE;
    return append(buffer, std::string("<") + name + attributesOf(attributes) + ">") ? 0 : SM_STATUS_NO_MEMORY;
}

s32 SMXGBufCatNodeValue(SMXGBuf *buffer, const void *value, u32 size, u32 type, u32) {
    std::string text;
    if (buffer == nullptr || !valueText(value, size, type, text))
        return SM_STATUS_BAD_VALUE;
    return append(buffer, text) ? 0 : SM_STATUS_NO_MEMORY;
}

s32 SMXGBufCatEndNode(SMXGBuf *buffer, const char *name) {
    if (buffer == nullptr || !xmlName(name))
        return SM_STATUS_BAD_VALUE;
    return append(buffer, std::string("</") + name + ">") ? 0 : SM_STATUS_NO_MEMORY;
}

// The complete node is built first and added by one append, so running out of memory never leaves
// a start tag without its end.
s32 SMXGBufCatNode(SMXGBuf *buffer, const char *name, const SMXGBuf *attributes, const void *value, u32 size, u32 type,
                   u32) {
    std::string text;
    if (buffer == nullptr || !xmlName(name) || !valueText(value, size, type, text))
        return SM_STATUS_BAD_VALUE;
    return append(buffer, std::string("<") + name + attributesOf(attributes) + ">" + text + "</" + name + ">")
               ? 0
               : SM_STATUS_NO_MEMORY;
}

s32 SMXGBufCatEmptyNode(SMXGBuf *buffer, const char *name, const SMXGBuf *attributes) {
    if (buffer == nullptr || !xmlName(name))
        return SM_STATUS_BAD_VALUE;
    return append(buffer, std::string("<") + name + attributesOf(attributes) + "/>") ? 0 : SM_STATUS_NO_MEMORY;
}

s32 SMAppendToXMLLog(const char *logName, u32 category, u32 type, u32 id, const char *user, const char *text1,
                     const char *text2, u32 reserved, const void *data, u32 dataSize, u32 flags) {
    if (logName == nullptr || *logName == '\0' || (data == nullptr && dataSize != 0))
        return SM_STATUS_BAD_VALUE;
    char *made = nullptr;
    std::string path = logName;
    // A name with a slash is used as a path as it is; a plain name is looked up in the
    // installation's log folder.
    if (std::strchr(logName, '/') == nullptr) {
        made = SMMakePathFileNameByPIDAndType(34, SM_PATH_TYPE_INST, "log", logName);
        if (made == nullptr)
            return SM_STATUS_FAILED;
        path = made;
        SMFreeGeneric(made);
    }
    std::string hex;
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    // Two digits per byte, high half first: 0x3F becomes "3F". No data gives an empty Data node of
    // size 0.
    for (u32 i = 0; i < dataSize; ++i) {
        hex += kHex[bytes[i] >> 4];
        hex += kHex[bytes[i] & 15];
    }
    // A null text leaves its attribute out, while an empty one is written as an empty attribute,
    // so readers can tell them apart.
    auto attr = [](const char *name, const char *v) {
        return v == nullptr ? std::string() : std::string(" ") + name + "=\"" + escape(v, std::strlen(v)) + "\"";
    };
    std::string record = "<LogRecord category=\"" + std::to_string(category) + "\" type=\"" + std::to_string(type) +
                         "\" id=\"" + std::to_string(id) + "\" time=\"" +
                         std::to_string(static_cast<long long>(qzsuptCalendarSeconds())) + "\" reserved=\"" +
                         std::to_string(reserved) + "\" flags=\"" + std::to_string(flags) + "\"" + attr("user", user) +
                         attr("text1", text1) + attr("text2", text2) + "><Data size=\"" + std::to_string(dataSize) +
                         "\">" + hex + "</Data></LogRecord>\n";
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The mode
    // counts only when the file is created and gives access to its owner alone.
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EACCES ? SM_STATUS_NO_RIGHTS : SM_STATUS_FAILED;
    s32 st = 0;
    // The lock is advisory: it holds back other writers that also call flock, and waits for them
    // without a limit.
    if (flock(fd, LOCK_EX) != 0) {
        st = SM_STATUS_FAILED;
    } else {
        ssize_t w = write(fd, record.data(), record.size()); // one append: records never interleave
        if (w != static_cast<ssize_t>(record.size()))
            st = SM_STATUS_FAILED;
        flock(fd, LOCK_UN);
    }
    // Some write errors are reported only at close, so its result decides the status too.
    if (close(fd) != 0)
        st = SM_STATUS_FAILED;
    return st;
}

} // extern "C"
