// getsensors over the object model and the sensor class, with a double of
// the sensor functions (SensorGetNumSensors, SensorGetInfo) underneath.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "me_sensor.h"
#include "objmgr.h"
#include "objmgr_test_support.h"
#include "oem_classes.h"
#include "oem_platform_defs.h"
#include "syscore_bmc.h"
#include "toskelsession.h"

const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_Sensor", OemSensorInit, OemSensorUninit, MeSensorInit, MeSensorUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
std::vector<SensorInfo> g_sensors; // index 1 first
} // namespace

SyscoreStatus SensorGetNumSensors(uint16_t *count) {
    *count = static_cast<uint16_t>(g_sensors.size());
    return SYSCORE_SUCCESS;
}
SyscoreStatus SensorGetInfo(uint16_t index, SensorInfo *info) {
    if (index == 0 || index > g_sensors.size()) {
        return SYSCORE_BAD_ARGUMENT;
    }
    *info = g_sensors[index - 1];
    return SYSCORE_SUCCESS;
}

namespace {

template <size_t N> void Put(char (&field)[N], const char *text) {
    std::strncpy(field, text, N - 1);
}

SensorInfo Temperature() {
    SensorInfo s{};
    s.type = 1;
    s.format = 1;
    Put(s.name, "Inlet Temp");
    Put(s.typeText, "Temperature");
    Put(s.statusText, "Ok");
    Put(s.value.reading, "23 C");
    Put(s.warningMin, "3");
    Put(s.warningMax, "42");
    Put(s.failMin, "-7");
    Put(s.failMax, "47");
    return s;
}

SensorInfo PowerSupply() {
    SensorInfo s{};
    s.type = 8;
    s.format = 2;
    Put(s.name, "PS1 Status");
    Put(s.typeText, "Power Supply");
    Put(s.statusText, "Ok");
    Put(s.value.discrete.stateText, "Presence detected");
    return s;
}

class GetsensorsTest : public objmgr_test::ObjectModelTest {
protected:
    void SetUp() override {
        g_sensors.clear();
        ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
        ctx_.iface = ObjMgrGetInterface();
        ASSERT_EQ(ctx_.iface->ObjMgrOpen(&ctx_.handle), 0u);
        ASSERT_EQ(ctx_.iface->ObjMgrSetAuthContext(ctx_.handle, &auth_), 0u);
    }
    void TearDown() override {
        if (ctx_.handle != nullptr) {
            ctx_.iface->ObjMgrClose(ctx_.handle);
        }
        ObjectModelTest::TearDown();
    }
    std::string Run(int *code) {
        char name[] = "getsensors";
        char *argv[] = {name, nullptr};
        testing::internal::CaptureStdout();
        *code = ToskelGetsensors(&ctx_, 1, argv);
        return testing::internal::GetCapturedStdout();
    }
    ExecutionContext ctx_{};
    AuthContext auth_{0xFFFFFFFFu, 0, 1};
};

TEST_F(GetsensorsTest, ListsEverySensorOfTheClass) {
    g_sensors = {Temperature(), PowerSupply()};
    int code = -1;
    EXPECT_EQ(Run(&code),
              "Number             : 1\nName               : Inlet Temp\nType               : Temperature\n"
              "Status             : Ok\nFormat             : Threshold\nReading            : 23 C\n"
              "Warn Threshold Min : 3\nWarn Threshold Max : 42\nFail Threshold Min : -7\n"
              "Fail Threshold Max : 47\n\n"
              "Number             : 2\nName               : PS1 Status\nType               : Power Supply\n"
              "Status             : Ok\nFormat             : Discrete\nState              : Presence detected\n\n");
    EXPECT_EQ(code, 0);
}

TEST_F(GetsensorsTest, NoSensorsPrintNothing) {
    int code = -1;
    EXPECT_EQ(Run(&code), "");
    EXPECT_EQ(code, 0);
}

} // namespace
