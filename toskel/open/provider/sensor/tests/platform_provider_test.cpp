/* OEM_ZORV_Sensor over a double of SensorGetNumSensors/SensorGetInfo; OEM_ZORV_BMC, OEM_ZORV_Watchdog and
 * OEM_ZORV_SensorRedundancy through the object manager over an in-test controller-access table. */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fwcore.h"
#include "me_bmc.h"
#include "me_sensor.h"
#include "objmgr.h"
#include "objmgr_test_support.h"
#include "oem_classes.h"
#include "oem_platform_defs.h"
#include "qelipmi.h"
#include "qelipmi_ops.h"
#include "syscore_bmc.h"

const ClassRegistryEntry ClassRegistry[] = {
    {"OEM_ZORV_BMC", OemBmcInit, OemBmcUninit, MeBmcInit, MeBmcUninit},
    {"OEM_ZORV_Sensor", OemSensorInit, OemSensorUninit, MeSensorInit, MeSensorUninit},
    {"OEM_ZORV_Watchdog", OemWatchdogInit, OemWatchdogUninit, MeWatchdogInit, MeWatchdogUninit},
    {"OEM_ZORV_SensorRedundancy", OemSensorRedundancyInit, OemSensorRedundancyUninit, MeSensorRedundancyInit,
     MeSensorRedundancyUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

struct SensorDouble {
    uint16_t count = 0;
    SyscoreStatus countStatus = 0;
    std::vector<SensorInfo> sensors; // index 1 first
    SyscoreStatus infoStatus = 0;
};
SensorDouble sensors;

} // namespace

/* The test's own sensor functions in place of the stubs. */
SyscoreStatus SensorGetNumSensors(uint16_t *count) {
    *count = sensors.count;
    return sensors.countStatus;
}
SyscoreStatus SensorGetInfo(uint16_t index, SensorInfo *info) {
    if (sensors.infoStatus != 0 || index == 0 || index > sensors.sensors.size()) {
        return sensors.infoStatus != 0 ? sensors.infoStatus : SYSCORE_BAD_ARGUMENT;
    }
    *info = sensors.sensors[index - 1];
    return SYSCORE_SUCCESS;
}

namespace {

template <size_t N> void Put(char (&field)[N], const char *text) {
    std::strncpy(field, text, N);
}

SensorInfo Threshold() {
    SensorInfo s{};
    s.status = 1;
    s.type = 1;
    s.format = SENSOR_FORMAT_THRESHOLD;
    s.entityId = 3;
    Put(s.name, "CPU1 Temp");
    Put(s.typeText, "Temperature");
    Put(s.statusText, "Ok");
    Put(s.value.reading, "45 C");
    Put(s.units, "degrees C");
    Put(s.warningMin, "5");
    Put(s.warningMax, "85");
    Put(s.failMin, "0");
    Put(s.failMax, "95");
    Put(s.nonRecoverableMin, "-5");
    Put(s.nonRecoverableMax, "100");
    return s;
}

SensorInfo Discrete() {
    SensorInfo s{};
    s.type = 0x08;
    s.format = 2;
    Put(s.name, "PS1 Status");
    Put(s.typeText, "Power Supply");
    Put(s.statusText, "Ok");
    s.value.discrete.stateValue[0] = 0x01;
    s.value.discrete.stateValue[1] = 0x02; // 0x0201, little-endian
    Put(s.value.discrete.stateText, "Presence detected");
    return s;
}

struct Controller {
    WatchdogTimerInfo watchdog{};
    uint32_t sessions = 4;
    uint32_t lan = 1;
    std::vector<uint32_t> lanWrites;
    uint8_t policy = 1;
    std::vector<uint8_t> policyWrites;
};
Controller *ctl = nullptr;

class PlatformProviderTest : public objmgr_test::ObjectModelTest {
protected:
    void SetUp() override {
        sensors = SensorDouble{};
        state_ = Controller{};
        ctl = &state_;
        table_ = std::make_unique<QelIpmiInterface>();
        std::memset(static_cast<void *>(table_.get()), 0, sizeof(QelIpmiInterface));
        table_->getWatchdogTimer = [](QelIpmiInterface *, WatchdogTimerInfo *w) -> QelIpmiStatus {
            *w = ctl->watchdog;
            return QELIPMI_SUCCESS;
        };
        table_->getMaxActiveSessions = [](QelIpmiInterface *, uint32_t *n) -> QelIpmiStatus {
            *n = ctl->sessions;
            return QELIPMI_SUCCESS;
        };
        table_->getLanChanState = [](QelIpmiInterface *, uint32_t *s) -> QelIpmiStatus {
            *s = ctl->lan;
            return QELIPMI_SUCCESS;
        };
        table_->setLanChanState = [](QelIpmiInterface *, uint32_t s) -> QelIpmiStatus {
            ctl->lanWrites.push_back(s);
            return QELIPMI_SUCCESS;
        };
        table_->getQelSensorRedundancyPolicy = [](QelIpmiInterface *, uint32_t, uint8_t *p) -> QelIpmiStatus {
            *p = ctl->policy;
            return QELIPMI_SUCCESS;
        };
        table_->setQelSensorRedundancyPolicy = [](QelIpmiInterface *, uint32_t, uint8_t p) -> QelIpmiStatus {
            ctl->policyWrites.push_back(p);
            return QELIPMI_SUCCESS;
        };
        saved_ = g_pQelIpmi;
        g_pQelIpmi = table_.get();
        ASSERT_NO_FATAL_FAILURE(ObjectModelTest::SetUp());
        om = ObjMgrGetInterface();
        ASSERT_EQ(om->ObjMgrOpen(&h), 0u);
    }
    void TearDown() override {
        if (h != nullptr) {
            om->ObjMgrClose(h);
        }
        ObjectModelTest::TearDown();
        g_pQelIpmi = saved_;
        ctl = nullptr;
    }
    std::string Get(const char *path, const char *property, CIM_STATUS *status, uint16_t len = 256) {
        std::string buf(len, '\0');
        *status = om->ObjMgrGetProperty(h, path, property, len, buf.data());
        return std::string(buf.c_str());
    }
    // The instance as "name=value" lines.
    std::string Instance(const char *path, CIM_STATUS *status) {
        alignas(InstanceBuffer) char buf[4096];
        InstanceBuffer *inst = om->ObjMgrInitInstance(buf, sizeof(buf));
        *status = om->ObjMgrGetInstance(h, path, nullptr, inst);
        std::string out;
        for (uint32_t i = 0; *status == 0 && i < inst->count; ++i) {
            out += std::string(inst->entries[i]->name) + "=" + inst->entries[i]->value + "\n";
        }
        return out;
    }

    ObjMgrClientInterface *om = nullptr;
    ObjMgrHandle *h = nullptr;
    Controller state_;
    std::unique_ptr<QelIpmiInterface> table_;
    QelIpmiInterface *saved_ = nullptr;
};

TEST_F(PlatformProviderTest, SensorRecords) {
    sensors.count = 2;
    sensors.sensors = {Threshold(), Discrete()};
    CIM_STATUS s = 99;
    EXPECT_EQ(Instance("OEM_ZORV_Sensor.Index=1", &s),
              "Index=1\nName=CPU1 Temp\nType=1\nFormat=1\nEntityID=3\n"
              "Status=1\nStatusText=Ok\nTypeText=Temperature\nReading=45 C\n"
              "Units=degrees C\nWarningThresholdMin=5\nWarningThresholdMax=85\n"
              "FailThresholdMin=0\nFailThresholdMax=95\n"
              "Non-RecoverableThresholdMax=100\nNon-RecoverableThresholdMin=-5\n");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Instance("OEM_ZORV_Sensor.Index=02", &s), "Index=02\nName=PS1 Status\nType=8\nFormat=2\nEntityID=0\n"
                                                        "Status=0\nStatusText=Ok\nTypeText=Power Supply\n"
                                                        "State=Presence detected\nStateValue=513\n");
    EXPECT_EQ(Get("OEM_ZORV_Sensor.Index=2", "StateValue", &s), "513");
    EXPECT_EQ(s, 0u);
    Get("OEM_ZORV_Sensor.Index=2", "Reading", &s);
    EXPECT_EQ(s, CIM_STATUS_NOT_FOUND) << "a discrete sensor has no reading";
    EXPECT_EQ(Get("OEM_ZORV_Sensor.Index=1", "Reading", &s), "45 C");
    Get("OEM_ZORV_Sensor.Index=1", "Reading", &s, 4);
    EXPECT_EQ(s, CIM_STATUS_BUFFER_TOO_SMALL);

    // a record without terminators is cut at each field's end
    SensorInfo full = Threshold();
    std::memset(full.name, 'N', sizeof(full.name));
    std::memset(full.typeText, 'T', sizeof(full.typeText));
    sensors.sensors[0] = full;
    EXPECT_EQ(Get("OEM_ZORV_Sensor.Index=1", "Name", &s), std::string(64, 'N'));
    EXPECT_EQ(Get("OEM_ZORV_Sensor.Index=1", "TypeText", &s), std::string(64, 'T'));

    // an unknown format ends the instance after TypeText
    SensorInfo odd = Threshold();
    odd.format = 7;
    sensors.sensors[0] = odd;
    const std::string inst = Instance("OEM_ZORV_Sensor.Index=1", &s);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(inst.substr(inst.size() - std::strlen("TypeText=Temperature\n")), "TypeText=Temperature\n");
}

TEST_F(PlatformProviderTest, SensorKeyErrors) {
    sensors.count = 1;
    sensors.sensors = {Threshold()};
    struct Case {
        const char *path;
        CIM_STATUS want;
    };
    const Case cases[] = {
        {"OEM_ZORV_Sensor.Index=abc", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Sensor.Idx=1", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Sensor.Index=1,Other=2", CIM_STATUS_INVALID_PARAMETER},
        {"OEM_ZORV_Sensor.Index=0", CIM_STATUS_NOT_FOUND},
        {"OEM_ZORV_Sensor.Index=2", CIM_STATUS_NOT_FOUND},
    };
    for (const Case &c : cases) {
        CIM_STATUS s = 99;
        Instance(c.path, &s);
        EXPECT_EQ(s, c.want) << c.path;
        Get(c.path, "Name", &s);
        EXPECT_EQ(s, c.want) << c.path;
    }
    CIM_STATUS s = 99;
    sensors.infoStatus = SYSCORE_CONTROLLER_FAILED;
    Get("OEM_ZORV_Sensor.Index=1", "Name", &s);
    EXPECT_EQ(s, CIM_STATUS_FAILED);
    // the system's own stubs deliver no sensor: a failing count is 6
    sensors.countStatus = SYSCORE_BAD_ARGUMENT;
    Get("OEM_ZORV_Sensor.Index=1", "Name", &s);
    EXPECT_EQ(s, CIM_STATUS_NOT_FOUND);
}

TEST_F(PlatformProviderTest, BmcAndWatchdogThroughTheObjectManager) {
    CIM_STATUS s = 99;
    EXPECT_EQ(Get("OEM_ZORV_BMC", "LanEnabled", &s), "1");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_BMC", "LanEnabled", "0"), 0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_BMC", "LanEnabled", "true"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(state_.lanWrites, std::vector<uint32_t>({0}));

    EXPECT_EQ(Get("OEM_ZORV_BMC", "MaxSessions", &s), "4");
    // writable by its qualifiers, but no setter: 1..4 reach the map (7), others are refused first (4)
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_BMC", "MaxSessions", "3"), CIM_STATUS_NOT_SUPPORTED);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_BMC", "MaxSessions", "5"), CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_BMC", "Name", "x"), CIM_STATUS_NOT_SUPPORTED) << "no setter";
    EXPECT_EQ(Get("OEM_ZORV_BMC", "Name", &s), "Baseboard Management Controller");

    state_.watchdog.timerActions = 3;
    state_.watchdog.initialCountdown[0] = 200;
    EXPECT_EQ(Get("OEM_ZORV_Watchdog", "RecoveryAction", &s), "Power Cycle");
    EXPECT_EQ(Get("OEM_ZORV_Watchdog", "InitialCountdown", &s), "20");
    // pre-timeout bits: an empty text with status 0
    state_.watchdog.timerActions = 0x12;
    EXPECT_EQ(Get("OEM_ZORV_Watchdog", "RecoveryAction", &s), "");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_Watchdog", "RecoveryAction", "None"), CIM_STATUS_NOT_SUPPORTED);
}

TEST_F(PlatformProviderTest, RedundancyPolicyValidation) {
    struct Case {
        const char *value;
        CIM_STATUS want;
    };
    const Case cases[] = {
        {"2+1redundant", 0},
        {"15", 0},
        {"0x0f", 0},
        {"N/A", 0},
        {"n/a", 0},
        {"16", CIM_STATUS_INVALID_PARAMETER},
        {"xyz", CIM_STATUS_INVALID_PARAMETER},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MeSensorRedundancyPropertyValidate(nullptr, "OEM_ZORV_SensorRedundancy", "RedundancyPolicy", c.value,
                                                     nullptr),
                  c.want)
            << c.value;
    }
    EXPECT_EQ(
        MeSensorRedundancyPropertyValidate(nullptr, "OEM_ZORV_SensorRedundancy", "RedundancyStatus", "x", nullptr), 0u);
    EXPECT_EQ(MeSensorRedundancyPropertyValidate(nullptr, "OEM_ZORV_BMC", "RedundancyPolicy", "1", nullptr),
              CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(MeSensorRedundancyPropertyValidate(nullptr, nullptr, "RedundancyPolicy", "1", nullptr),
              CIM_STATUS_FAILED);

    // through the object manager: the name reaches the setter as its code; N/A changes nothing
    EXPECT_EQ(
        om->ObjMgrSetProperty(h, "OEM_ZORV_SensorRedundancy.RedundancyIndex=1", "RedundancyPolicy", "2+1redundant"),
        0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_SensorRedundancy.RedundancyIndex=1", "RedundancyPolicy", "N/A"), 0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_SensorRedundancy.RedundancyIndex=1", "RedundancyPolicy", "16"),
              CIM_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(state_.policyWrites, std::vector<uint8_t>({4}));
}

} // namespace
