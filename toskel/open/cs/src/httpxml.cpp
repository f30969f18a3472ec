// Entity escaping of XML special characters and simple tag extraction.
#include "httpxml.h"
#include "tracelog.h"

#include <cstdio>
#include <cstring>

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
constexpr size_t kTagWorkSize = 255;

} // namespace

extern "C" int HttpEncodeSpecialCharacters(const char *text, char *out, uint32_t outputLength) {
    if (text == nullptr || out == nullptr || outputLength < strlen(text)) {
        TRACE_ASSERT("http");
        return 0;
    }
    memset(out, 0, outputLength);
    size_t used = 0;
    for (const char *p = text; *p; ++p) {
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
        out[used++] = *p++;
    }
    out[used] = '\0';
    return 1;
}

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
    const char *end = strstr(value, endTag);
    if (end == nullptr) {
        TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: Failed to find XML end tag: %s : %s\n", "xml", __LINE__, tag,
                        xml);
        return 0;
    }
    size_t length = static_cast<size_t>(end - value);
    if (outputLength < length + 1) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: buffer for XML data is too small to hold XML data value!\n",
                        "xml", __LINE__);
        return 0;
    }
    memset(out, 0, outputLength);
    memcpy(out, value, length);
    return 1;
}
