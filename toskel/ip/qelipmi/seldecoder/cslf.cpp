// SEL decoder attachment: the SDR iterator the decoder walks.
#include "cslf.h"

namespace {
CslfSdrCallbacks g_cslfCallbacks = {nullptr, nullptr, nullptr};
}

void CSLFAttach(const CslfSdrCallbacks *callbacks) {
    if (callbacks == nullptr) {
        g_cslfCallbacks = CslfSdrCallbacks{nullptr, nullptr, nullptr};
        return;
    }
    g_cslfCallbacks = *callbacks;
}

void CSLFDetach(void) {
    // The iterator reads the layer's private data, which is released at
    // teardown: nothing may call it afterwards.
    g_cslfCallbacks = CslfSdrCallbacks{nullptr, nullptr, nullptr};
}

const CslfSdrCallbacks *CSLFGetAttached(void) {
    return &g_cslfCallbacks;
}
