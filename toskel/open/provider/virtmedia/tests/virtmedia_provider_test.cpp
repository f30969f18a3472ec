// The virtual-media providers called directly: the method's argument and
// rights checks, and the share password that no read returns.
#include <gtest/gtest.h>

#include "base_provider.h"
#include "me_virtmedia.h"
#include "qelipmi.h"
#include "syscore_test_table.h"

namespace {

int g_disconnects = 0;

class VirtMediaProviderTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_disconnects = 0;
        Table().qelVmDisconnect = [](QelIpmiInterface *) -> QelIpmiStatus {
            ++g_disconnects;
            return QELIPMI_SUCCESS;
        };
        Table().getQelVMediaSharingGroup = [](QelIpmiInterface *, QelVMediaSharingGroup *r) -> QelIpmiStatus {
            std::memcpy(r->Password.text, "S3cret", 6);
            r->Password.length = 6;
            return QELIPMI_SUCCESS;
        };
        rights_.rights = 0xFFFFFFFFu;
        record_.rights = &rights_;
        record_.map = oemVMediaSharingPropertyTable;
    }
    AuthContext rights_{};
    ProviderRecord record_{};
};

TEST_F(VirtMediaProviderTest, DisconnectDevicesChecksItsArgumentsAndRights) {
    uint32_t status = 99;
    char buf[8] = {};
    EXPECT_EQ(MeVirtMedInvokeMethod(&record_, "OEM_ZORV_VirtualMedia", "DisconnectDevices", "x=1", 0, nullptr, &status),
              CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeVirtMedInvokeMethod(&record_, "OEM_ZORV_VirtualMedia", "DisconnectDevices", nullptr, sizeof(buf), buf,
                                    &status),
              CIM_STATUS_INVALID_PARAMETER);
    rights_.rights = 0x3F;
    EXPECT_EQ(
        MeVirtMedInvokeMethod(&record_, "OEM_ZORV_VirtualMedia", "DisconnectDevices", nullptr, 0, nullptr, &status),
        CIM_STATUS_ACCESS_DENIED);
    EXPECT_EQ(g_disconnects, 0);
    rights_.rights = 0x40;
    EXPECT_EQ(
        MeVirtMedInvokeMethod(&record_, "OEM_ZORV_VirtualMedia", "DisconnectDevices", nullptr, 0, nullptr, &status),
        CIM_STATUS_SUCCESS);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(g_disconnects, 1);
    EXPECT_EQ(MeVirtMedInvokeMethod(&record_, "OEM_ZORV_VirtualMedia", "Reboot", nullptr, 0, nullptr, &status),
              CIM_STATUS_NOT_SUPPORTED);
}

TEST_F(VirtMediaProviderTest, SharePasswordCannotBeRead) {
    char buf[64] = {};
    EXPECT_EQ(MeGetProperty(&record_, "OEM_ZORV_RemoteImage", "Password", sizeof(buf), buf), CIM_STATUS_NOT_SUPPORTED);
    EXPECT_STREQ(buf, "");
}

} // namespace
