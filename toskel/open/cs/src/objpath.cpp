// Object paths and name=value lists.
#include "objpath.h"
#include "tracelog.h"

#include <cstring>

namespace {

constexpr const char *kModule = "objpath";

// Bump allocator over the caller's buffer behind the ObjectPath header.
class Storage {
public:
    Storage(char *begin, char *end) : next_(begin), end_(end) {}

    char *CopyText(const char *text, size_t length) {
        if (static_cast<size_t>(end_ - next_) < length + 1) {
            return nullptr;
        }
        char *copy = next_;
        memcpy(copy, text, length);
        copy[length] = '\0';
        next_ += length + 1;
        return copy;
    }

    ObjectPathKey *Keys(size_t count) {
        uintptr_t at = reinterpret_cast<uintptr_t>(next_);
        uintptr_t aligned = (at + alignof(ObjectPathKey) - 1) / alignof(ObjectPathKey) * alignof(ObjectPathKey);
        size_t room = static_cast<size_t>(end_ - next_);
        size_t padding = static_cast<size_t>(aligned - at);
        if (room < padding || (room - padding) / sizeof(ObjectPathKey) < count) {
            return nullptr;
        }
        next_ += padding;
        auto *keys = reinterpret_cast<ObjectPathKey *>(next_);
        next_ += count * sizeof(ObjectPathKey);
        return keys;
    }

private:
    char *next_;
    char *end_;
};

// The first "root" that starts before `limit`, or NULL.
const char *FindRoot(const char *text, const char *limit) {
    const char *root = strstr(text, "root");
    return (root != nullptr && root < limit) ? root : nullptr;
}

} // namespace

extern "C" CIM_STATUS ObjectPathInit(ObjectPath *buf, uint16_t size, const char *text) {
    if (buf == nullptr || text == nullptr || size == 0) {
        return CIM_STATUS_INVALID_PARAMETER;
    }
    if (reinterpret_cast<uintptr_t>(buf) % alignof(ObjectPath) != 0) {
        // The caller's buffer must be an ObjectPathBuffer (or aligned like one).
        TRACE_ASSERT(kModule);
        return CIM_STATUS_INVALID_PARAMETER;
    }
    memset(buf, 0, size);
    if (size <= sizeof(ObjectPath)) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }
    char *bytes = reinterpret_cast<char *>(buf);
    char *empty = bytes + sizeof(ObjectPath);
    buf->host = empty;
    buf->nameSpace = empty;
    buf->className = empty;
    Storage storage(empty + 1, bytes + size);

    const char *lastColon = strrchr(text, ':');
    const char *classPart = lastColon ? lastColon + 1 : text;
    const char *dot = strchr(classPart, '.');
    if (dot == nullptr) {
        return CIM_STATUS_INVALID_PARAMETER;
    }

    const char *root = lastColon ? FindRoot(text, lastColon) : nullptr;
    const char *hostText = "";
    size_t hostLength = 0;
    const char *nsText = OBJECTPATH_DEFAULT_NAMESPACE;
    size_t nsLength = strlen(OBJECTPATH_DEFAULT_NAMESPACE);
    if (root != nullptr) {
        nsText = root;
        nsLength = static_cast<size_t>(lastColon - root);
        if (root != text) {
            // The host ends one separating character before the namespace.
            hostText = text;
            hostLength = static_cast<size_t>(root - text) - 1;
        }
    }
    if (hostLength > 0) {
        const char *host = storage.CopyText(hostText, hostLength);
        if (host == nullptr) {
            return CIM_STATUS_BUFFER_TOO_SMALL;
        }
        buf->host = host;
    }
    const char *ns = storage.CopyText(nsText, nsLength);
    const char *className = ns ? storage.CopyText(classPart, static_cast<size_t>(dot - classPart)) : nullptr;
    if (ns == nullptr || className == nullptr) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }
    buf->nameSpace = ns;
    buf->className = className;

    const char *keyText = dot + 1;
    size_t count = 0;
    for (const char *p = keyText; *p; ++p) {
        count += *p == '=' ? 1 : 0;
    }
    if (count > 0xFFFF) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }
    ObjectPathKey *keys = storage.Keys(count);
    if (keys == nullptr) {
        return CIM_STATUS_BUFFER_TOO_SMALL;
    }
    const char *p = keyText;
    for (size_t k = 0; k < count; ++k) {
        const char *equals = strchr(p, '=');
        if (equals == nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        const char *valueEnd = strchr(equals + 1, ',');
        if (valueEnd == nullptr) {
            valueEnd = equals + 1 + strlen(equals + 1);
        }
        if (memchr(p, ' ', static_cast<size_t>(equals - p)) != nullptr ||
            memchr(equals + 1, '=', static_cast<size_t>(valueEnd - equals - 1)) != nullptr) {
            return CIM_STATUS_INVALID_PARAMETER;
        }
        keys[k].name = storage.CopyText(p, static_cast<size_t>(equals - p));
        keys[k].value =
            keys[k].name ? storage.CopyText(equals + 1, static_cast<size_t>(valueEnd - equals - 1)) : nullptr;
        if (keys[k].value == nullptr) {
            return CIM_STATUS_BUFFER_TOO_SMALL;
        }
        p = *valueEnd == ',' ? valueEnd + 1 : valueEnd;
    }
    buf->keyCount = static_cast<uint16_t>(count);
    buf->keys = keys;
    buf->magic = OBJECTPATH_MAGIC;
    return CIM_STATUS_SUCCESS;
}

extern "C" const char *ObjectPathGetPropertyValue(const ObjectPath *path, const char *name) {
    if (path == nullptr || name == nullptr || path->magic != OBJECTPATH_MAGIC) {
        TraceLogMessage(TRACE_ERROR, "ERROR: %s [%d]: Invalid parameter\n", kModule, __LINE__);
        return nullptr;
    }
    for (uint16_t k = 0; k < path->keyCount; ++k) {
        if (strcmp(path->keys[k].name, name) == 0) {
            return path->keys[k].value;
        }
    }
    return nullptr;
}

extern "C" uint32_t NvPairListGetName(const char *list, uint16_t index, uint8_t bufLen, char *buf) {
    if (list == nullptr) {
        return NVPAIR_MALFORMED;
    }
    if (buf == nullptr) {
        return NVPAIR_TOO_LONG;
    }
    memset(buf, 0, bufLen);
    const char *p = list;
    for (uint16_t skipped = 0; skipped < index; ++skipped) {
        p = strchr(p, ',');
        if (p == nullptr) {
            return NVPAIR_NO_ITEM;
        }
        ++p;
    }
    if (*p == '\0') {
        return NVPAIR_EMPTY_ITEM;
    }
    if (bufLen < 2) {
        return NVPAIR_TOO_LONG;
    }
    size_t length = strcspn(p, "=,");
    if (length > static_cast<size_t>(bufLen - 1)) {
        return NVPAIR_TOO_LONG;
    }
    memcpy(buf, p, length);
    return NVPAIR_OK;
}

namespace {

uint32_t GetValue(const char *list, const char *name, uint32_t bufLen, char *buf) {
    if (buf != nullptr && bufLen > 0) {
        memset(buf, 0, bufLen);
    }
    if (list == nullptr || list[0] == '\0' || name == nullptr) {
        return NVPAIR_NOT_FOUND;
    }
    if (buf == nullptr || bufLen == 0) {
        return NVPAIR_TOO_LONG;
    }
    size_t nameLength = strlen(name);
    const char *pairStart = list;
    bool seenEquals = false;
    bool found = false;
    uint32_t used = 0;
    for (const char *p = list; *p; ++p) {
        if (*p == '=') {
            if (seenEquals) {
                return NVPAIR_MALFORMED;
            }
            seenEquals = true;
            // Names match exactly: "User" does not answer "UserName".
            size_t pairNameLength = static_cast<size_t>(p - pairStart);
            found = pairNameLength == nameLength && memcmp(pairStart, name, nameLength) == 0;
        } else if (*p == ',') {
            if (!seenEquals) {
                return NVPAIR_MALFORMED;
            }
            if (found) {
                return NVPAIR_OK;
            }
            pairStart = p + 1;
            seenEquals = false;
        } else if (found) {
            if (used >= bufLen - 1) {
                return NVPAIR_TOO_LONG;
            }
            buf[used++] = *p;
        }
    }
    return found ? NVPAIR_OK : NVPAIR_NOT_FOUND;
}

} // namespace

extern "C" uint32_t NvPairListGetValue(const char *list, const char *name, uint16_t bufLen, char *buf) {
    return GetValue(list, name, bufLen, buf);
}

extern "C" uint32_t NvPairListGetLongValue(const char *list, const char *name, uint32_t bufLen, char *buf) {
    return GetValue(list, name, bufLen, buf);
}
