// Arbitrary bytes as a response header block of the XML transport: the
// status and Content-Length parse must neither crash nor read past the text.
#include <cstdint>
#include <cstring>
#include <string>

#include "xmltcp.h"

int32_t libqelOutputEnable = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    uint32_t length = 0, status = 0;
    qellegacy::xmlParseHttpHeaders(text.c_str(), &length, &status);
    return 0;
}
