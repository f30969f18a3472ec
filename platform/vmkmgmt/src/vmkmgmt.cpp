// Stand-in of the hypervisor's user-space management interface. Sessions are opened on the
// NVMe driver's global channel ("nvmeMgmt") or on an adapter's own channel; callbacks are
// found by identifier in the signature's callback descriptions and answered by the emulated
// drives.
#include "vmkmgmt.h"

#include "nvmeemu.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Callback identifiers that vmk_MgmtUserCallbackInvokeInt answers: 16 on the global channel, 17 on
// an adapter's own channel.
constexpr uint64_t kListAdapters = 16;
constexpr uint64_t kDriverRequest = 17;
// Bounds the table that a session copies: 16 descriptions of 52 bytes are at most 832 bytes.
constexpr uint32_t kMaxCallbacks = 16;

struct Session {
    bool global = false;
    std::string channel;
    std::vector<vmkmgmt_callback_desc> callbacks;
};

// Guards both g_sessions and g_next.
std::mutex g_lock;
std::map<uint32_t, Session> g_sessions;
uint32_t g_next = 1;

// A name may fill all 32 bytes without a terminator, so the length is bounded by the field.
std::string fieldText(const char *f) {
    return std::string(f, strnlen(f, VMKMGMT_NAME_LEN));
}

uint64_t callbackId(const vmkmgmt_callback_desc &d) {
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Words 17 and 0 give identifier 17; words 0 and 1 give 0x100000000.
    return uint64_t(d.words[11]) | uint64_t(d.words[12]) << 32;
}

} // namespace

extern "C" int vmk_MgmtUserInit(vmkmgmt_signature *signature, uint64_t, uint32_t, uint32_t *handle) {
    if (!signature || !handle || signature->version != VMKMGMT_SIGNATURE_VERSION)
        return VMKMGMT_ERR_BAD_ARGUMENT;
    if (signature->numCallbacks == 0 || signature->numCallbacks > kMaxCallbacks || !signature->callbacks)
        return VMKMGMT_ERR_BAD_ARGUMENT;
    if (fieldText(signature->vendor) != "VMware")
        return VMKMGMT_ERR_NOT_FOUND;
    Session s;
    s.channel = fieldText(signature->name);
    s.global = s.channel == "nvmeMgmt";
    if (!s.global && !nvmeemu_has_signature(s.channel.c_str()))
        return VMKMGMT_ERR_NOT_FOUND;
    // The table is copied, so the caller may release its own once this returns.
    s.callbacks.assign(signature->callbacks, signature->callbacks + signature->numCallbacks);
    std::lock_guard<std::mutex> g(g_lock);
    uint32_t h = g_next++;
    g_sessions[h] = std::move(s);
    *handle = h;
    return 0;
}

extern "C" int vmk_MgmtUserCallbackInvokeInt(uint32_t handle, uint64_t instanceId, uint64_t cbId, uint32_t argCount,
                                             void *arg1, void *arg2) {
    // Working on a copy keeps the lock free while the emulator answers, and a concurrent
    // vmk_MgmtUserDestroy cannot pull the descriptions away.
    Session s;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_sessions.find(handle);
        if (it == g_sessions.end())
            return VMKMGMT_ERR_NO_HANDLE;
        s = it->second;
    }
    if (instanceId != 0 || argCount != 2 || !arg1 || !arg2)
        return VMKMGMT_ERR_BAD_ARGUMENT;
    const vmkmgmt_callback_desc *desc = nullptr;
    // The search does not stop at a match, so with duplicate identifiers the last description
    // counts.
    for (const auto &d : s.callbacks)
        if (callbackId(d) == cbId)
            desc = &d;
    if (!desc)
        return VMKMGMT_ERR_NO_CALLBACK;
    // The sizes come from the signature given at init, so the buffers passed here must be at least
    // that large.
    size_t size1 = desc->words[3], size2 = desc->words[4];
    auto *p1 = static_cast<uint8_t *>(arg1);
    auto *p2 = static_cast<uint8_t *>(arg2);
    if (s.global && cbId == kListAdapters)
        return nvmeemu_list_adapters(p1, size1, p2, size2);
    if (!s.global && cbId == kDriverRequest && size1 >= 4) {
        // The request code is little-endian in the first four bytes, hence the size check: 02 01
        // 00 00 gives 0x102.
        uint32_t code = uint32_t(p1[0]) | uint32_t(p1[1]) << 8 | uint32_t(p1[2]) << 16 | uint32_t(p1[3]) << 24;
        return nvmeemu_driver_request(s.channel.c_str(), code, p2, size2);
    }
    return VMKMGMT_ERR_NO_CALLBACK;
}

extern "C" int vmk_MgmtUserDestroy(uint32_t handle) {
    std::lock_guard<std::mutex> g(g_lock);
    // erase returns the number removed, so destroying a handle twice reports
    // VMKMGMT_ERR_NO_HANDLE.
    return g_sessions.erase(handle) ? 0 : VMKMGMT_ERR_NO_HANDLE;
}
