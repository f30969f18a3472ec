// Environment copies and the reuse of XML buffers.
#include <cstdlib>

#include "qzsupt.h"

extern "C" {

// Null stands for both a null name and an unset variable; a variable set to empty text is still
// copied.
char *SMEnvDup(const char *name) {
    if (name == nullptr)
        return nullptr;
    const char *value = std::getenv(name);
    return value != nullptr ? SMUTF8Strdup(value) : nullptr;
}

s32 SMXGBufReset(SMXGBuf *buffer, u32 size) {
    if (buffer == nullptr || buffer->pStr == nullptr)
        return SM_STATUS_BAD_VALUE;
    if (buffer->capacity < size) {
        char *grown = static_cast<char *>(SMReAllocMem(buffer->pStr, size));
        // The fields change only after the allocation succeeds, so on failure `pStr`, `capacity`
        // and `length` keep their values.
        if (grown == nullptr)
            return SM_STATUS_NO_MEMORY;
        buffer->pStr = grown;
        buffer->capacity = size;
    }
    buffer->pStr[0] = '\0';
    buffer->length = 0;
    return 0;
}

} // extern "C"
