// Test fixtures for the controller-access layer over the scripted host
// library of the tests.
#ifndef QELEXT_FAKE_TABLE_H
#define QELEXT_FAKE_TABLE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fake_hapi.h"
#include "ostime_hook.h"
#include "qelext.h"
#include "tracelog.h"

// A controller detection whose flags lack the ready bit.
inline QelIpmiStatus NotReadyDetection(QelIpmiInterface *, uint32_t *flags) {
    *flags = QEL_FLAG_PRESENT | QEL_FLAG_IPMI_READY;
    return QELIPMI_SUCCESS;
}

// A zeroed controller-access table over the scripted host library.
class FakeHapiTableTest : public ::testing::Test {
protected:
    HapiFunctionTable hapi{};
    std::unique_ptr<QelIpmiPrivateData> priv = std::make_unique<QelIpmiPrivateData>();
    QelIpmiInterface table{};

    // Resets the scripted library and points the table at it, with the group slots filled.
    void InstallTable() {
        FakeHapiReset(&hapi);
        priv->pHapi = &hapi;
        std::memset(static_cast<void *>(&table), 0, sizeof(table));
        table.pPrivateData = priv.get();
        table.getQelStatus = getQelStatus;
        QelExtFillSlots(&table);
    }
};

// Group operations over the scripted host library, with sleeps skipped.
class QelExtGroupTest : public FakeHapiTableTest {
protected:
    void SetUp() override {
        InstallTable();
        OSSetSleepHook([](unsigned) {});
    }
    void TearDown() override {
        OSSetSleepHook(nullptr);
        TraceLogSetLevel(0);
        EXPECT_TRUE(g_fake.outstanding.empty()) << "library answers not released";
    }

    // Header requests made for a token (one per group read).
    int ReadsOf(uint8_t token, int index = -1) const {
        int n = 0;
        for (const ExtReadCall &c : g_fake.extReads) {
            if (c.token == token && c.offset == 0 && (index < 0 || c.index == index)) {
                ++n;
            }
        }
        return n;
    }
    std::vector<uint8_t> LastPayload() const {
        const std::vector<uint8_t> &image = g_fake.extWrites.back().image;
        return std::vector<uint8_t>(image.begin() + 5, image.end());
    }
    uint16_t LastMask() const {
        const std::vector<uint8_t> &image = g_fake.extWrites.back().image;
        return static_cast<uint16_t>(image[3] | (image[4] << 8));
    }
};

#endif
