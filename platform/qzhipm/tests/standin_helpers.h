// Test helpers: the stand-in loaded with dlopen the way the product loads it,
// a fresh state directory per test, and the qel-emulator tool.
#ifndef STANDIN_HELPERS_H
#define STANDIN_HELPERS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qzhipm.h"

using Bytes = std::vector<uint8_t>;

// The 54 names in the order the product binds them.
inline const std::vector<std::string> &BindingOrder() {
    static const std::vector<std::string> names = {"QZHIPMSetChannelSecurityKeys",
                                                   "QZHIPMAlertImmediate",
                                                   "QZHIPMSetUserPayloadAccessData",
                                                   "QZHIPMSetQELExtendedConfigParameter",
                                                   "QZHIPMSELCacheDetach",
                                                   "QZHIPMSELCacheAttach",
                                                   "QZHIPMSDRCacheDetach",
                                                   "QZHIPMSDRCacheAttach",
                                                   "QZHIPMReadFRUData",
                                                   "QZHIPMGetWatchdogTimer",
                                                   "QZHIPMGetUserPayloadAccessData",
                                                   "QZHIPMGetSystemInfoParameter",
                                                   "QZHIPMSetSystemInfoParameter",
                                                   "QZHIPMGetSensorReading",
                                                   "QZHIPMGetSELTime",
                                                   "QZHIPMGetSELEntryByIndex",
                                                   "QZHIPMGetSDRByIndex",
                                                   "QZHIPMGetSDRHandleList",
                                                   "QZHIPMGetSDR",
                                                   "QZHIPMGetQELExtendedConfigParameter",
                                                   "QZHIPMGetNumSDREntries",
                                                   "QZHIPMGetDeviceID",
                                                   "QZHIPMGetChassisStatus",
                                                   "QZHIPMChassisControl",
                                                   "QZHIPMGetBMCSlaveAddress",
                                                   "QZHIPMGetIPMIVersion",
                                                   "QZHIPMGetSessionInfo",
                                                   "QZHIPMGetSystemGUID",
                                                   "QZHIPMGetChannelInfo",
                                                   "QZHIPMGetChannelAccessInfo",
                                                   "QZHIPMSetChannelAccessInfo",
                                                   "QZHIPMGetUserName",
                                                   "QZHIPMSetUserName",
                                                   "QZHIPMSetUserPassword",
                                                   "QZHIPMGetUserAccessInfo",
                                                   "QZHIPMSetUserAccessInfo",
                                                   "QZHIPMGetSerialConfigurationParameter",
                                                   "QZHIPMSetSerialConfigurationParameter",
                                                   "QZHIPMGetLANConfigurationParameter",
                                                   "QZHIPMSetLANConfigurationParameter",
                                                   "QZHIPMGetPEFCapabilities",
                                                   "QZHIPMGetPEFConfiguration",
                                                   "QZHIPMSetPEFConfiguration",
                                                   "QZHIPMGetSOLConfigurationParameter",
                                                   "QZHIPMSetSOLConfigurationParameter",
                                                   "QZHIPMGetOEMSOLConfigurationParameter",
                                                   "QZHIPMSetOEMSOLConfigurationParameter",
                                                   "QZHIPMResetToDefaultConfig",
                                                   "QZHIPMIFreeGeneric",
                                                   "QZHIPMClearSEL",
                                                   "QZHIPMSetSELTime",
                                                   "QZHIPMGetNumSELEntries",
                                                   "QZHIPMCommand",
                                                   "QZHIPMCommandRetry"};
    return names;
}

// Runs the tool with the test's state directory (the words of `args` go to a
// shell); returns the exit status and standard output.
inline int Tool(const std::string &args, std::string *out = nullptr) {
    const qeltest::RunResult r =
        qeltest::RunProgram({"/bin/sh", "-c", qeltest::BinPath("qel-emulator") + " " + args + " 2>/dev/null"},
                            qeltest::EnvironmentWith({}));
    if (out)
        *out = r.out;
    return r.exitCode;
}

inline std::string ToolOut(const std::string &args) {
    std::string out;
    Tool(args, &out);
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

inline std::string HexOf(const uint8_t *p, size_t n) {
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        emu_ = std::make_unique<qeltest::EmulatedController>("qel-emu-test");
        ASSERT_TRUE(emu_->Dir().Valid());
        dir_ = emu_->State();
        emu_->Export();
        // by name, through the run path, as the product loads it
        lib_ = dlopen(QZHIPM_SONAME, RTLD_NOW);
#if defined(__SANITIZE_ADDRESS__)
        // the sanitizer's dlopen interceptor is the caller then, and it has
        // no run path: fall back to the build's library folder
        if (!lib_)
            lib_ = dlopen((std::string(QEL_LIB_DIR) + "/" QZHIPM_SONAME).c_str(), RTLD_NOW);
#endif
        ASSERT_NE(lib_, nullptr) << dlerror();
    }
    void TearDown() override {
        if (lib_)
            dlclose(lib_);
        emu_.reset();
    }
    template <typename F> F Sym(const char *name) {
        void *p = dlsym(lib_, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }
    void Free(void *p) {
        Sym<PFN_QZHIPMIFreeGeneric>("QZHIPMIFreeGeneric")(p);
    }

    // One raw request through QZHIPMCommand; returns the result, fills the response.
    uint16_t Raw(uint8_t netFnLun, uint8_t cmd, const Bytes &data, uint32_t room, RawIpmiCommand &rsp) {
        RawIpmiCommand req{};
        req.RequestType = QZHIPM_RAW_REQUEST_TYPE;
        req.RsSlaveAddr = 0x20;
        req.RequestLength = static_cast<uint32_t>(2 + data.size());
        req.ResponseLength = room;
        req.Parameters.IRREx.ReqRspBuffer[0] = netFnLun;
        req.Parameters.IRREx.ReqRspBuffer[1] = cmd;
        if (!data.empty())
            memcpy(req.Parameters.IRREx.ReqRspBuffer + 2, data.data(), data.size());
        rsp = RawIpmiCommand{}; // the room travels in the request record
        return Sym<PFN_QZHIPMCommand>("QZHIPMCommand")(&req, &rsp);
    }
    // response data byte k (after the completion code)
    static uint8_t D(const RawIpmiCommand &r, size_t k) {
        return r.Parameters.IRREx.ReqRspBuffer[3 + k];
    }
    static uint8_t Cc(const RawIpmiCommand &r) {
        return r.Parameters.IRREx.ReqRspBuffer[2];
    }

    // Extended configuration, as the product calls it.
    uint8_t *ExtGet(uint8_t token, uint8_t index, uint16_t offset, uint8_t count, uint32_t &status, uint8_t rs = 0x20) {
        static const uint8_t iana[3] = {0xA2, 0x02, 0x00};
        return Sym<PFN_QZHIPMGetQELExtendedConfigParameter>("QZHIPMGetQELExtendedConfigParameter")(
            0, rs, 0, 0xB8, iana, 0, token, index, offset, count, &status, QZHIPM_TIMEOUT);
    }
    // Reads a whole group the way the transport does: header, then chunks of 16.
    bool ExtReadAll(uint8_t token, uint8_t index, Bytes &payload, uint32_t &status) {
        payload.clear();
        uint8_t *h = ExtGet(token, index, 0, 5, status);
        if (!h || status != 0) {
            if (h)
                Free(h);
            return false;
        }
        size_t total = static_cast<size_t>(h[1] | h[2] << 8);
        size_t remaining = total - h[0];
        Free(h);
        uint16_t off = 5;
        while (remaining > 0) {
            uint8_t want = static_cast<uint8_t>(remaining < 16 ? remaining : 16);
            uint8_t *a = ExtGet(token, index, off, want, status);
            if (!a || status != 0 || a[0] == 0 || a[0] > want) {
                if (a)
                    Free(a);
                return false;
            }
            payload.insert(payload.end(), a + 1, a + 1 + a[0]);
            off = static_cast<uint16_t>(off + a[0]);
            remaining -= a[0];
            Free(a);
        }
        return true;
    }
    uint32_t ExtSet(uint8_t token, uint8_t index, uint16_t mask, const Bytes &payload, uint8_t rs = 0x20) {
        static const uint8_t iana[3] = {0xA2, 0x02, 0x00};
        Bytes image{static_cast<uint8_t>(payload.size() + 5), static_cast<uint8_t>((payload.size() + 5) >> 8), 1,
                    static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8)};
        image.insert(image.end(), payload.begin(), payload.end());
        uint16_t unused = 0;
        return Sym<PFN_QZHIPMSetQELExtendedConfigParameter>("QZHIPMSetQELExtendedConfigParameter")(
            0, 0, 0xB8, rs, iana, 0, token, index, 0, static_cast<uint16_t>(image.size()), &unused, 0, image.data(),
            QZHIPM_TIMEOUT);
    }

    std::unique_ptr<qeltest::EmulatedController> emu_;
    std::string dir_;
    void *lib_ = nullptr;
};

#endif
