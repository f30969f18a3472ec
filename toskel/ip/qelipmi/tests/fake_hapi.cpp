#include "fake_hapi.h"

#include <cstdlib>
#include <cstring>

FakeState g_fake;

uint8_t *FakeAnswer(const std::vector<uint8_t> &bytes) {
    // never smaller than 64 bytes, as the library pads its records
    const size_t size = bytes.size() < 64 ? 64 : bytes.size();
    auto *p = static_cast<uint8_t *>(std::calloc(1, size));
    if (!bytes.empty()) {
        std::memcpy(p, bytes.data(), bytes.size());
    }
    g_fake.outstanding.insert(p);
    return p;
}

namespace {

uint32_t Pop(std::deque<uint32_t> &q) {
    if (q.empty()) {
        return 0;
    }
    const uint32_t v = q.front();
    q.pop_front();
    return v;
}

void FakeFree(void *p) {
    if (g_fake.outstanding.erase(p) == 0) {
        ++g_fake.freeOfUnknown;
        return;
    }
    std::free(p);
}

uint8_t FakeSlave() {
    return 0x20;
}

uint8_t *FakeSensor(uint8_t, uint8_t, uint8_t sensor, uint32_t *status, uint32_t) {
    ++g_fake.sensorCalls;
    *status = Pop(g_fake.sensorStatuses);
    if (*status != 0 || g_fake.sensorNullAnswer || sensor != 0x70) {
        return nullptr;
    }
    return FakeAnswer({0x00, 0x00, g_fake.sensorTypeByte, 0x00});
}

uint8_t *FakeExtRead(uint8_t, uint8_t rssa, uint8_t, uint8_t netFnLun, const uint8_t *, uint8_t, uint8_t token,
                     uint8_t index, uint16_t offset, uint8_t count, uint32_t *status, uint32_t) {
    g_fake.extReads.push_back({rssa, netFnLun, token, index, offset, count});
    *status = Pop(g_fake.extReadStatuses);
    if (*status != 0) {
        return nullptr;
    }
    auto it = g_fake.images.find({token, index});
    if (it == g_fake.images.end()) {
        *status = QZHIPM_STATUS_CC(0xCB);
        return nullptr;
    }
    const std::vector<uint8_t> &image = it->second;
    int n = g_fake.extChunkLength ? g_fake.extChunkLength(offset, count) : count;
    if (offset + static_cast<size_t>(n) > image.size() && n <= count) {
        n = offset < image.size() ? static_cast<int>(image.size() - offset) : 0;
    }
    std::vector<uint8_t> answer(1 + static_cast<size_t>(n), 0);
    answer[0] = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i);
        answer[1 + i] = at < image.size() ? image[at] : 0xEE;
    }
    return FakeAnswer(answer);
}

uint32_t FakeExtWrite(uint8_t, uint8_t, uint8_t netFnLun, uint8_t rssa, const uint8_t *, uint8_t, uint8_t token,
                      uint8_t index, uint16_t offset, uint16_t totalLen, uint16_t *, uint8_t, const uint8_t *image,
                      uint32_t) {
    g_fake.extWrites.push_back(
        {rssa, netFnLun, token, index, offset, totalLen, std::vector<uint8_t>(image, image + totalLen)});
    return Pop(g_fake.extWriteStatuses);
}

uint32_t FakeSelAttach() {
    ++g_fake.selAttach;
    return 0;
}
void FakeSelDetach() {
    ++g_fake.selDetach;
}
uint32_t FakeSdrAttach() {
    ++g_fake.sdrAttach;
    return 0;
}
void FakeSdrDetach() {
    ++g_fake.sdrDetach;
}
uint16_t FakeNumSel() {
    return static_cast<uint16_t>(g_fake.sel.size());
}
uint8_t *FakeSelByIndex(uint16_t index) {
    return index < g_fake.sel.size() ? FakeAnswer(g_fake.sel[index]) : nullptr;
}
uint16_t FakeNumSdr() {
    return static_cast<uint16_t>(g_fake.sdr.size());
}
uint8_t *FakeSdrByIndex(uint16_t index) {
    return index < g_fake.sdr.size() ? FakeAnswer(g_fake.sdr[index]) : nullptr;
}
uint8_t *FakeSdrHandleList() {
    std::vector<uint8_t> list(4, 0xAB); // bytes 0-3 are not read
    for (size_t i = 0; i < g_fake.sdr.size(); ++i) {
        const uint16_t handle = static_cast<uint16_t>(0x100 + i);
        list.push_back(static_cast<uint8_t>(handle & 0xFF));
        list.push_back(static_cast<uint8_t>(handle >> 8));
    }
    return FakeAnswer(list);
}
uint8_t *FakeSdrByHandle(uint16_t handle) {
    const size_t pos = static_cast<size_t>(handle) - 0x100;
    return pos < g_fake.sdr.size() ? FakeAnswer(g_fake.sdr[pos]) : nullptr;
}
uint8_t *FakeSelTime(uint8_t, uint32_t *status, uint32_t) {
    *status = Pop(g_fake.selTimeStatuses);
    if (*status != 0) {
        return nullptr;
    }
    const uint32_t t = g_fake.selTime;
    return FakeAnswer({static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t >> 16),
                       static_cast<uint8_t>(t >> 24)});
}
uint32_t FakeClearSel(uint8_t confirm, uint8_t *result) {
    *result = confirm == 0xAA ? g_fake.clearResult : 0xFF;
    return g_fake.clearStatus;
}
uint8_t *FakeChannelInfo(uint8_t, uint8_t channel, uint32_t *status, uint32_t) {
    ++g_fake.channelInfoCalls;
    auto it = g_fake.channels.find(channel);
    if (it == g_fake.channels.end()) {
        *status = QZHIPM_STATUS_CC(0xCC);
        return nullptr;
    }
    *status = it->second.first;
    if (*status != 0) {
        return nullptr;
    }
    return FakeAnswer({channel, it->second.second, 0, 0, 0, 0, 0, 0, 0});
}
uint16_t FakeCommand(RawIpmiCommand *req, RawIpmiCommand *rsp) {
    g_fake.rawRequests.emplace_back(req->Parameters.IRREx.ReqRspBuffer,
                                    req->Parameters.IRREx.ReqRspBuffer + req->RequestLength);
    return g_fake.command ? g_fake.command(req, rsp) : 0;
}

} // namespace

uint8_t *FakeGenericRead(uint32_t *status) {
    ++g_fake.genericCalls;
    *status = Pop(g_fake.genericStatuses);
    // an answer also comes with some failures, to see that it is released
    if (g_fake.genericNull && *status == 0) {
        return nullptr;
    }
    return FakeAnswer({1, 2, 3, 4});
}

void FakeHapiReset(HapiFunctionTable *hapi) {
    for (void *p : g_fake.outstanding) {
        std::free(p);
    }
    g_fake = FakeState{};
    std::memset(hapi, 0, sizeof(*hapi));
    hapi->QZHIPMIFreeGeneric = FakeFree;
    hapi->QZHIPMGetBMCSlaveAddress = FakeSlave;
    hapi->QZHIPMGetSensorReading = FakeSensor;
    hapi->QZHIPMGetQELExtendedConfigParameter = FakeExtRead;
    hapi->QZHIPMSetQELExtendedConfigParameter = FakeExtWrite;
    hapi->QZHIPMSELCacheAttach = FakeSelAttach;
    hapi->QZHIPMSELCacheDetach = FakeSelDetach;
    hapi->QZHIPMSDRCacheAttach = FakeSdrAttach;
    hapi->QZHIPMSDRCacheDetach = FakeSdrDetach;
    hapi->QZHIPMGetNumSELEntries = FakeNumSel;
    hapi->QZHIPMGetSELEntryByIndex = FakeSelByIndex;
    hapi->QZHIPMGetNumSDREntries = FakeNumSdr;
    hapi->QZHIPMGetSDRByIndex = FakeSdrByIndex;
    hapi->QZHIPMGetSDRHandleList = FakeSdrHandleList;
    hapi->QZHIPMGetSDR = FakeSdrByHandle;
    hapi->QZHIPMGetSELTime = FakeSelTime;
    hapi->QZHIPMClearSEL = FakeClearSel;
    hapi->QZHIPMGetChannelInfo = FakeChannelInfo;
    hapi->QZHIPMCommand = FakeCommand;
}
