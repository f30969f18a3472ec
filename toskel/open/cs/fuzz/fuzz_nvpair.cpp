// Name=value list readers: arbitrary lists, names, indices and buffer sizes.
#include "objpath.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) {
        return 0;
    }
    uint8_t bufLen = data[0];
    uint16_t index = data[1];
    // The name is the text up to the first NUL, the list is the rest.
    std::string rest(reinterpret_cast<const char *>(data + 2), size - 2);
    size_t split = rest.find('\0');
    std::string name = split == std::string::npos ? rest.substr(0, rest.size() / 4) : rest.substr(0, split);
    std::string list = split == std::string::npos ? rest : rest.substr(split + 1);

    // Exactly sized heap buffers so that the sanitizer sees any overrun.
    std::vector<char> buf(bufLen == 0 ? 1 : bufLen);
    uint32_t status = NvPairListGetValue(list.c_str(), name.c_str(), bufLen, buf.data());
    if (bufLen > 0 && (status == 0 || status == 3) && strnlen(buf.data(), bufLen) >= bufLen) {
        __builtin_trap(); // not terminated inside the buffer
    }
    NvPairListGetLongValue(list.c_str(), name.c_str(), bufLen, buf.data());
    NvPairListGetName(list.c_str(), index, bufLen, buf.data());
    if (bufLen > 0 && strnlen(buf.data(), bufLen) >= bufLen) {
        __builtin_trap();
    }
    return 0;
}
