// Entity escaping of XML special characters, simple tag extraction, and the
// connection tokens of an HTTP answer.
#include "httpxml.h"
#include "tracelog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

struct Entity {
    char character;
    const char *reference;
};

// Compared in this order when decoding.
constexpr Entity kEntities[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}, {'\'', "&apos;"},
};

// Room an encoder step needs: the longest reference and the terminator.
constexpr size_t kEncodeReserve = 7;
// Also bounds the tag name: "</", ">" and the NUL take 4 bytes, so a name may have at most 251
// characters.
constexpr size_t kTagWorkSize = 255;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// True when the comma-separated list [begin, end) holds the token, case
// ignored, blanks around each entry trimmed.
bool ListHoldsToken(const char *begin, const char *end, const char *token) {
    const size_t tokenLength = strlen(token);
    while (begin < end) {
        const char *comma = static_cast<const char *>(memchr(begin, ',', static_cast<size_t>(end - begin)));
        const char *entryEnd = comma != nullptr ? comma : end;
        const char *first = begin;
        const char *last = entryEnd;
        while (first < last && IsBlank(*first)) {
            ++first;
        }
        while (last > first && IsBlank(last[-1])) {
            --last;
        }
        // Comparing the lengths first makes the match whole: "closed" does not pass for "close",
        // and an empty entry between two commas matches no token that has characters.
        if (static_cast<size_t>(last - first) == tokenLength && strncasecmp(first, token, tokenLength) == 0) {
            return true;
        }
        begin = comma != nullptr ? comma + 1 : end;
    }
    return false;
}

} // namespace

// Copies the text character by character, replacing each one found in kEntities by its reference:
// "a<b" becomes "a&lt;b". The output must not overlap the input, because it is cleared before the
// text is read.
extern "C" int HttpEncodeSpecialCharacters(const char *text, char *out, uint32_t outputLength) {
    if (text == nullptr || out == nullptr || outputLength < strlen(text)) {
        TRACE_ASSERT("http");
        return 0;
    }
    // This fill supplies the terminator; the loop below writes none.
    memset(out, 0, outputLength);
    size_t used = 0;
    for (const char *p = text; *p; ++p) {
        // The longest reference has 6 characters, so a step that starts with 7 bytes left leaves
        // at least one zero byte behind it. That also keeps `used` below outputLength, so the
        // unsigned subtraction cannot wrap, and no reference is ever cut in the middle.
        if (outputLength - used < kEncodeReserve) {
            TRACE_ASSERT("http");
            return 1;
        }
        const char *reference = nullptr;
        for (const Entity &entity : kEntities) {
            if (entity.character == *p) {
                reference = entity.reference;
                break;
            }
        }
        if (reference != nullptr) {
            size_t length = strlen(reference);
            memcpy(out + used, reference, length);
            used += length;
        } else {
            out[used++] = *p;
        }
    }
    return 1;
}

// Decodes in one pass and does not look again at what it wrote: "&amp;lt;" becomes "&lt;", not
// "<". A reference shrinks to one character, so the result is never longer than the input and the
// size check at the top is enough for the whole loop.
extern "C" int HttpDecodeSpecialCharacters(const char *text, char *out, uint32_t outputLength) {
    if (text == nullptr || out == nullptr || outputLength < strlen(text) + 1) {
        TRACE_ASSERT("http");
        return 0;
    }
    size_t used = 0;
    for (const char *p = text; *p;) {
        if (*p == '&') {
            const Entity *match = nullptr;
            for (const Entity &entity : kEntities) {
                if (strncmp(p, entity.reference, strlen(entity.reference)) == 0) {
                    match = &entity;
                    break;
                }
            }
            if (match != nullptr) {
                out[used++] = match->character;
                p += strlen(match->reference);
                continue;
            }
        }
        // An '&' that starts no known reference is copied as it stands; the references are matched
        // with case, so "&LT;" stays too.
        out[used++] = *p++;
    }
    out[used] = '\0';
    return 1;
}

// Takes the text between the first start tag and the first end tag after it, without decoding
// entities. The start tag must match exactly, so one with attributes is not found, and a nested
// element of the same name ends the value early. The output is written only on success.
extern "C" int XmlParseTag(const char *tag, const char *xml, char *out, uint32_t outputLength) {
    if (tag == nullptr || xml == nullptr || out == nullptr || outputLength == 0 || strlen(tag) + 4 > kTagWorkSize) {
        TRACE_ASSERT("xml");
        return 0;
    }
    char startTag[kTagWorkSize];
    char endTag[kTagWorkSize];
    snprintf(startTag, sizeof(startTag), "<%s>", tag);
    snprintf(endTag, sizeof(endTag), "</%s>", tag);

    const char *start = strstr(xml, startTag);
    if (start == nullptr) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Failed to find XML start tag: %s : %s\n", "xml", __LINE__,
                        startTag, xml);
        return 0;
    }
    const char *value = start + strlen(startTag);
    // Searching from the value on skips end tags that stand before the start tag.
    const char *end = strstr(value, endTag);
    if (end == nullptr) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Failed to find XML end tag: %s : %s\n", "xml", __LINE__, tag,
                        xml);
        return 0;
    }
    size_t length = static_cast<size_t>(end - value);
    // For "<A>12</A>" the length is 2, so 3 bytes are needed; the fill below provides the NUL.
    if (outputLength < length + 1) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: buffer for XML data is too small to hold XML data value!\n",
                        "xml", __LINE__);
        return 0;
    }
    memset(out, 0, outputLength);
    memcpy(out, value, length);
    return 1;
}

// Walks the header block line by line, collecting the tokens of every Connection field, and
// decides only at the end because the fields may be repeated. NULL gives 0.
extern "C" int HttpAnswerClosesConnection(const char *headers) {
    if (headers == nullptr) {
        return 0;
    }
    static const char kField[] = "connection";
    const size_t fieldLength = sizeof(kField) - 1;
    bool close = false;
    bool keepAlive = false;
    bool http10 = false;
    bool statusLine = true;
    for (const char *line = headers; *line != '\0';) {
        const char *newline = strchr(line, '\n');
        const char *end = newline != nullptr ? newline : line + strlen(line);
        // Dropping the CR lets lines ending in CR LF and in LF alone be read alike.
        if (end > line && end[-1] == '\r') {
            --end;
        }
        if (end == line) {
            break; // the blank line ends the block
        }
        if (statusLine) {
            // The length test comes first so that line[8] lies within the line; the blank there
            // keeps "HTTP/1.01" from counting as 1.0.
            http10 = static_cast<size_t>(end - line) >= 9 && strncmp(line, "HTTP/1.0", 8) == 0 && IsBlank(line[8]);
            statusLine = false;
        } else {
            const char *colon = static_cast<const char *>(memchr(line, ':', static_cast<size_t>(end - line)));
            // The colon must directly follow the ten letters, so "Connection-X:" is passed over.
            if (colon != nullptr && static_cast<size_t>(colon - line) == fieldLength &&
                strncasecmp(line, kField, fieldLength) == 0) {
                close = close || ListHoldsToken(colon + 1, end, "close");
                keepAlive = keepAlive || ListHoldsToken(colon + 1, end, "keep-alive");
            }
        }
        if (newline == nullptr) {
            break;
        }
        line = newline + 1;
    }
    // "close" wins over "keep-alive" when both occur. Without either token, an HTTP/1.0 answer
    // gives 1 and an HTTP/1.1 answer gives 0.
    return close || (http10 && !keepAlive) ? 1 : 0;
}
