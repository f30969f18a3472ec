// Arbitrary bytes as the body of an XML answer: the tag extraction, the
// entity decoding, the getoid value and the two encodings.
#include <cstdint>
#include <string>
#include <vector>

#include "xmltcp.h"

// Feeds one input through extraction, decoding and value lookup in turn, then escapes the same
// text into a roomy and a cramped buffer.
int32_t libqelOutputEnable = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    // The copy adds a terminator; helpers see only the bytes before the first NUL.
    const char *body = text.c_str();
    char small[64];
    std::vector<char> big(8192);
    qellegacy::xmlTcpExtractXmlData(body, small, sizeof(small), "<RC>", "</RC>");
    qellegacy::xmlTcpExtractXmlData(body, small, sizeof(small), "<SID>", "</SID>");
    if (qellegacy::xmlTcpExtractXmlData(body, big.data(), static_cast<int32_t>(big.size()), "<CMDOUTPUT>",
                                        "</CMDOUTPUT>") == 0) {
        // The decoder takes no capacity, so its output gets the source's size: an entity only
        // shrinks when decoded.
        std::vector<char> decoded(big.size());
        qellegacy::xmlTcpCleanupSpecialCharacters(big.data(), decoded.data());
        char value[16];
        qellegacy::xmlTcpGetoidValue(decoded.data(), value, sizeof(value));
    }
    // A quote escapes to six characters, so ten quotes need 60 of the 68 bytes.
    std::vector<char> escaped(text.size() * 6 + 8);
    qellegacy::xmlTcpConvertSpecialCharacters(body, escaped.data(), static_cast<int32_t>(escaped.size()));
    qellegacy::xmlTcpConvertSpecialCharacters(body, small, sizeof(small));
    qellegacy::xmlTcpConvertEncodedCharacters(body, small, sizeof(small));
    return 0;
}
