// Object-path parser: arbitrary text and buffer sizes; the buffer must never
// be written past its size and a parsed path must be self-consistent.
#include "objpath.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    uint16_t bufferSize = static_cast<uint16_t>((data[0] | (data[1] << 8)) % 1024);
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);

    constexpr size_t kRoom = 1024 + 64;
    alignas(ObjectPath) static unsigned char raw[kRoom];
    memset(raw, 0xA5, sizeof(raw));
    auto *path = reinterpret_cast<ObjectPath *>(raw);
    CIM_STATUS status = ObjectPathInit(path, bufferSize, text.c_str());
    for (size_t i = bufferSize; i < kRoom; ++i) {
        if (raw[i] != 0xA5) {
            __builtin_trap(); // written past the buffer
        }
    }
    if (status == 0) {
        if (path->magic != OBJECTPATH_MAGIC || strlen(path->className) > text.size()) {
            __builtin_trap();
        }
        for (uint16_t k = 0; k < path->keyCount; ++k) {
            const char *value = ObjectPathGetPropertyValue(path, path->keys[k].name);
            if (value == nullptr || strchr(path->keys[k].value, '=') != nullptr) {
                __builtin_trap();
            }
        }
    } else if (bufferSize >= sizeof(ObjectPath) && path->magic == OBJECTPATH_MAGIC) {
        __builtin_trap(); // a failed parse leaves no magic
    }
    ObjectPathGetPropertyValue(path, "Index");
    return 0;
}
