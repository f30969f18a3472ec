// Helpers shared by the settings accessors: IPv4 text, booleans, tokens.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fwcore.h"
#include "tracelog.h"

namespace {

// Reads one unsigned decimal number the way "%u" does (leading blanks, an
// optional sign), saturating instead of overflowing.  false when no digit.
bool ScanUnsigned(const char *&p, unsigned long long &value) {
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        return false;
    }
    value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (value < 1000000) {
            value = value * 10 + static_cast<unsigned>(*p - '0');
        }
        ++p;
    }
    if (negative && value != 0) {
        value = 1000000; // a negative number never is an address byte
    }
    return true;
}

} // namespace

SyscoreStatus SscanfIPaddress(const char *text, uint8_t *address) {
    if (text == nullptr || address == nullptr) {
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_BAD_ARGUMENT;
    }
    unsigned long long parts[4] = {0, 0, 0, 0};
    const char *p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.') {
                TRACE_ASSERT(__FILE_NAME__);
                return SYSCORE_FORMAT_ERROR;
            }
            ++p;
        }
        if (!ScanUnsigned(p, parts[i])) {
            TRACE_ASSERT(__FILE_NAME__);
            return SYSCORE_FORMAT_ERROR;
        }
    }
    for (unsigned long long part : parts) {
        if (part > 255) {
            TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid IP address specified: %s\n", __FILE_NAME__, __LINE__,
                            text);
            return SYSCORE_BAD_ARGUMENT;
        }
    }
    for (int i = 0; i < 4; ++i) {
        address[i] = static_cast<uint8_t>(parts[i]);
    }
    return SYSCORE_SUCCESS;
}

SyscoreStatus SprintfIPaddress(char *buffer, const uint8_t *address) {
    if (buffer == nullptr || address == nullptr) {
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_FORMAT_ERROR;
    }
    const int n = std::snprintf(buffer, 16, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    if (n < 0 || n >= 16) {
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_FORMAT_ERROR;
    }
    return SYSCORE_SUCCESS;
}

bool ValidateBooleanValue(const char *text) {
    return text != nullptr && (std::strcmp(text, "0") == 0 || std::strcmp(text, "1") == 0);
}

SyscoreStatus TokenizeString(const char *text, char separator, TokenList *list) {
    if (text == nullptr || separator == '\0' || list == nullptr) {
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_BAD_ARGUMENT;
    }
    list->count = 0;
    list->tokens = nullptr;

    // Count the tokens: an empty run (two separators in a row, or one
    // first) ends the list.
    uint32_t count = 0;
    for (const char *p = text; *p != '\0';) {
        const char *end = std::strchr(p, separator);
        const size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len == 0) {
            break;
        }
        ++count;
        p += len;
        if (*p == separator) {
            ++p;
        }
    }

    list->tokens = static_cast<char **>(std::calloc(count > 0 ? count : 1, sizeof(char *)));
    if (list->tokens == nullptr) {
        TRACE_ASSERT(__FILE_NAME__);
        return SYSCORE_NO_MEMORY;
    }
    const char *p = text;
    for (uint32_t i = 0; i < count; ++i) {
        const char *end = std::strchr(p, separator);
        const size_t len = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        char *token = static_cast<char *>(std::calloc(len + 1, 1));
        if (token == nullptr) {
            TRACE_ASSERT(__FILE_NAME__);
            return SYSCORE_NO_MEMORY; // the tokens made so far stay for FreeTokens
        }
        std::memcpy(token, p, len);
        list->tokens[i] = token;
        list->count = i + 1;
        p += len;
        if (*p == separator) {
            ++p;
        }
    }
    return SYSCORE_SUCCESS;
}

void FreeTokens(TokenList *list) {
    if (list == nullptr || list->tokens == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        std::free(list->tokens[i]);
    }
    std::free(list->tokens);
    list->tokens = nullptr;
    list->count = 0;
}
