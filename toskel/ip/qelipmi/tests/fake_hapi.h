// A scriptable host library for unit tests: every entry point the layer
// uses is a test function over one global state.
#ifndef FAKE_HAPI_H
#define FAKE_HAPI_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qelipmi.h"

struct ExtReadCall {
    uint8_t rssa;
    uint8_t netFnLun;
    uint8_t token;
    uint8_t index;
    uint16_t offset;
    uint8_t count;
};

struct ExtWriteCall {
    uint8_t rssa;
    uint8_t netFnLun;
    uint8_t token;
    uint8_t index;
    uint16_t offset;
    uint16_t totalLen;
    std::vector<uint8_t> image;
};

struct FakeState {
    // answers handed out and not yet released
    std::set<void *> outstanding;
    int freeOfUnknown = 0;

    // statuses to hand out before the normal answer, one per call
    std::deque<uint32_t> sensorStatuses;
    bool sensorNullAnswer = false;
    uint8_t sensorTypeByte = 0x81;
    int sensorCalls = 0;

    // extended configuration
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> images; // image incl. header
    std::deque<uint32_t> extReadStatuses;
    std::function<int(uint16_t offset, uint8_t count)> extChunkLength; // bytes to return; default: count
    std::vector<ExtReadCall> extReads;
    std::deque<uint32_t> extWriteStatuses;
    std::vector<ExtWriteCall> extWrites;

    // SEL / SDR
    std::vector<std::vector<uint8_t>> sel;
    std::vector<std::vector<uint8_t>> sdr; // handle = 0x100 + position
    int selAttach = 0, selDetach = 0, sdrAttach = 0, sdrDetach = 0;
    std::deque<uint32_t> selTimeStatuses;
    uint32_t selTime = 0x11223344;
    uint32_t clearStatus = 0;
    uint8_t clearResult = 0;

    // channel info: channel -> (status, medium)
    std::map<uint8_t, std::pair<uint32_t, uint8_t>> channels;
    int channelInfoCalls = 0;

    // raw requests
    std::function<uint16_t(RawIpmiCommand *, RawIpmiCommand *)> command;
    std::vector<std::vector<uint8_t>> rawRequests; // ReqRspBuffer[0 .. RequestLength)

    // generic typed call used by the retry tests
    std::deque<uint32_t> genericStatuses;
    bool genericNull = false;
    int genericCalls = 0;
};

extern FakeState g_fake;

// Resets the state and fills a binding table with the fake entry points.
void FakeHapiReset(HapiFunctionTable *hapi);
// Allocates an answer the way the library would.
uint8_t *FakeAnswer(const std::vector<uint8_t> &bytes);
// A generic reading-form call driven by genericStatuses.
uint8_t *FakeGenericRead(uint32_t *status);

#endif
