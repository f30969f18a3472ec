// Answers of the scripted host library cut from a fuzzer's input, for the
// targets that drive the layer's operations: each answer is one header byte
// (bits 5-0 the length, bit 6 a time-out status, bit 7 no answer buffer) and
// that many bytes.  An input that runs out answers every further call with a
// failure, so that every loop of the layer ends.
#ifndef FUZZ_ANSWERS_H
#define FUZZ_ANSWERS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fake_hapi.h"
#include "ostime_hook.h"
#include "qelipmi.h"

struct FuzzAnswers {
    const uint8_t *data = nullptr;
    size_t size = 0;

    bool Byte(uint8_t *out) {
        if (size == 0) {
            return false;
        }
        *out = *data++;
        --size;
        return true;
    }
    // The next answer's bytes; false when the input has run out.
    bool Next(std::vector<uint8_t> *bytes, uint32_t *status, bool *buffer) {
        uint8_t h = 0;
        if (!Byte(&h)) {
            *status = QZHIPM_STATUS_CC(0xCB);
            *buffer = false;
            return false;
        }
        const size_t n = (h & 0x3F) < size ? (h & 0x3F) : size;
        bytes->assign(data, data + n);
        data += n;
        size -= n;
        *status = (h & 0x40) != 0 ? QZHIPM_STATUS_CC(0xC3) : 0;
        *buffer = (h & 0x80) == 0;
        return true;
    }
};

extern FuzzAnswers g_answers;

// A reading-form answer of at least `minimum` bytes (the size the library
// hands out for the request), zero behind the input's bytes.
inline uint8_t *FuzzRead(uint32_t *status, size_t minimum) {
    std::vector<uint8_t> bytes;
    bool buffer = false;
    g_answers.Next(&bytes, status, &buffer);
    if (!buffer) {
        return nullptr;
    }
    if (bytes.size() < minimum) {
        bytes.resize(minimum, 0);
    }
    return FakeAnswer(bytes);
}

// Every library answer handed out must be released again.
inline void FuzzCheckReleased() {
    if (!g_fake.outstanding.empty() || g_fake.freeOfUnknown != 0) {
        std::abort();
    }
}

// A layer over the scripted library: LAN channel 2, serial channel 3, a
// ready controller, no waits.
struct FuzzLayer {
    HapiFunctionTable hapi{};
    QelIpmiPrivateData priv{};
    QelIpmiInterface table{};

    static QelIpmiStatus Ready(QelIpmiInterface *, uint32_t *flags) {
        *flags |= 0x0B;
        return QELIPMI_SUCCESS;
    }
    void Reset(const uint8_t *data, size_t size) {
        FakeHapiReset(&hapi);
        priv = QelIpmiPrivateData{};
        priv.pHapi = &hapi;
        priv.chanNumbersLoaded = 1;
        priv.lanChan = 2;
        priv.serialChan = 3;
        priv.presentChan = 0x0E;
        priv.systemChan = 0x0F;
        table = QelIpmiInterface{};
        table.pPrivateData = &priv;
        table.getQelStatus = Ready;
        g_answers.data = data;
        g_answers.size = size;
        OSSetSleepHook([](unsigned) {});
    }
};

#endif
