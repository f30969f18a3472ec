// Fuzz target of the SEL decoder: one 16-byte SEL record, a few option
// bytes and an SDR repository made of the rest of the input, 64 bytes per
// record, each in a buffer of exactly 64 bytes.
//
// Input layout: bytes 0-15 SEL record; byte 16 options (bit 0 conversion,
// bit 1 other decoding method, bit 2 platform code 0x51); byte 17 message
// size; byte 18 time size; then the SDRs (a short last one is zero-padded).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cslf.h"
#include "seldecoder.h"

namespace {

std::vector<std::vector<uint8_t>> g_sdrs;
size_t g_at = 0;

uint8_t *First(uint32_t) {
    g_at = 0;
    return g_sdrs.empty() ? nullptr : g_sdrs[0].data();
}

uint8_t *Next(const uint8_t *, uint32_t) {
    if (++g_at >= g_sdrs.size()) {
        g_at = g_sdrs.size();
        return nullptr;
    }
    return g_sdrs[g_at].data();
}

// A conversion that changes bytes the decoder reads.
int Convert(const uint8_t *sdr, uint8_t *out) {
    std::memcpy(out, sdr, 64);
    out[4] = static_cast<uint8_t>(out[4] ^ 0x20);
    out[47] = static_cast<uint8_t>(out[47] + 7);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 16) {
        return 0;
    }
    std::vector<uint8_t> sel(data, data + 16); // exactly 16 bytes
    const uint8_t options = size > 16 ? data[16] : 0;
    const uint16_t messageSize = size > 17 ? static_cast<uint16_t>(data[17] + 1) : 256;
    const uint16_t timeSize = size > 18 ? static_cast<uint16_t>(data[18] % 64 + 1) : 64;
    g_sdrs.clear();
    for (size_t at = 19; at < size && g_sdrs.size() < 64; at += 64) {
        std::vector<uint8_t> sdr(64, 0);
        std::memcpy(sdr.data(), data + at, size - at < 64 ? size - at : 64);
        g_sdrs.push_back(std::move(sdr));
    }

    CslfDecodingMethod saved{};
    CSLFGetDecodingMethod(&saved);
    CslfDecodingMethod method = saved;
    if ((options & 0x02) != 0) {
        method.bytes[7] ^= 0x5A;
    }
    if ((options & 0x04) != 0) {
        method.bytes[5] = 0x51;
    }
    CSLFSetDecodingMethod(&method);
    const CslfSdrCallbacks cb = {First, Next, (options & 0x01) != 0 ? Convert : nullptr};
    CSLFAttach(&cb);

    std::vector<char> message(messageSize);
    std::vector<char> timeText(timeSize);
    uint8_t severity = 0;
    CSLFSELEntryToStr(sel.data(), 0, timeText.data(), &timeSize, message.data(), &messageSize, &severity, 0);

    // the support routines on the same data
    if (!g_sdrs.empty()) {
        char name[64];
        CSSGetProbeName(g_sdrs[0].data(), 0, name, sizeof(name), nullptr);
        for (int attribute = 0; attribute < 20; ++attribute) {
            (void)CSSSDRGetAttribute(g_sdrs[0].data(), attribute, nullptr);
        }
        CslfLookupResult lookup{};
        CSLFLookupEventMessage(sel.data(), g_sdrs[0].data(), &lookup);
    }
    CSLFDetach();
    CSLFSetDecodingMethod(&saved);
    return 0;
}
