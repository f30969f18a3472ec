// Feeds arbitrary bytes as the SDR repository behind the layer's SDR walk:
// bytes 0-15 are one SEL record, the rest records of the repository, each a
// length byte and that many bytes (the library pads every record answer to at
// least 64 bytes).  The SEL record is converted to text through slot 13 (the
// decoder walks the repository through the layer's iterator), then the
// repository is read record by record as slot 8 hands it out.
#include <cstdint>
#include <cstring>
#include <vector>

#include "cslf.h"
#include "fuzz_answers.h"
#include "qelipmi.h"
#include "qelipmi_slot_ops.h"

FuzzAnswers g_answers;

namespace {
FuzzLayer g_layer;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 16 || size > 8192) {
        return 0;
    }
    g_layer.Reset(nullptr, 0);
    g_pPrivateData = &g_layer.priv;
    g_sdrIndexSel = 0;
    for (size_t at = 16; at < size && g_fake.sdr.size() < 256;) {
        const size_t n = data[at] < size - at - 1 ? data[at] : size - at - 1;
        g_fake.sdr.emplace_back(data + at + 1, data + at + 1 + n);
        at += 1 + n;
    }
    static const CslfSdrCallbacks callbacks = {getFirstSDR, getNextSDR, nullptr};
    CSLFAttach(&callbacks);

    char message[256];
    char timeText[64];
    uint8_t severity = 0;
    convertSelToString(&g_layer.table, data, message, sizeof(message), timeText, sizeof(timeText), &severity);

    uint16_t count = 0;
    uint16_t index = 0;
    if (getNumbOfSdrEntries(&g_layer.table, &count) == QELIPMI_SUCCESS &&
        getFirstSdrRecordNum(&g_layer.table, &index) == QELIPMI_SUCCESS) {
        uint8_t record[QEL_SDR_RECORD_SIZE];
        for (unsigned n = 0; n <= count; ++n) {
            uint16_t next = 0;
            if (getSdr(&g_layer.table, index, record, &next) != QELIPMI_SUCCESS) {
                break;
            }
            index = next;
        }
    }
    CSLFDetach();
    detachSdrCache(&g_layer.priv);
    g_pPrivateData = nullptr;
    FuzzCheckReleased();
    return 0;
}
