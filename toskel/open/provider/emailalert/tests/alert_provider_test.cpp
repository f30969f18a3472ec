/* OEM_ZORV_Alert: class table, the indexed map and the address validator. */
#include <string>

#include <gtest/gtest.h>

#include "log_doubles.h"
#include "me_alert.h"

namespace {

using log_doubles::LogProviderTest;
using log_doubles::state;

class AlertTest : public LogProviderTest {};

TEST_F(AlertTest, ClassTable) {
    CIM_STATUS s = 99;
    Get("OEM_ZORV_Alert.AlertID=1", "AlertID", &s);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(Describe("OEM_ZORV_Alert", "AlertID"), "6|Read=1;Key=1;Min=1;Max=4");
    EXPECT_EQ(Describe("OEM_ZORV_Alert", "Enabled"), "10|");
    EXPECT_EQ(Describe("OEM_ZORV_Alert", "EmailAddress"), "0|MaxLen=64");
    EXPECT_EQ(Describe("OEM_ZORV_Alert", "CustomMessage"), "0|MaxLen=32");
}

TEST_F(AlertTest, EntriesAreReadAndWrittenByTheirIndex) {
    state.values["AlertEnabled.3"] = "1";
    state.values["AlertGetEmailAddress.3"] = "ops@example.com";
    state.values["AlertGetCustomMessage.3"] = "rack 7";
    CIM_STATUS s = 99;
    EXPECT_EQ(Get("OEM_ZORV_Alert.AlertID=3", "EmailAddress", &s), "ops@example.com");
    const std::string inst = Instance("OEM_ZORV_Alert.AlertID=3", &s);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(inst.rfind("AlertID=3;", 0), 0u) << inst;
    EXPECT_NE(inst.find("Enabled=1;EmailAddress=ops@example.com;CustomMessage=rack 7"), std::string::npos) << inst;

    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_Alert.AlertID=4", "Enabled", "1"), 0u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_Alert.AlertID=4", "CustomMessage", "hello"), 0u);
    EXPECT_EQ(state.values["AlertEnabled.4"], "1");
    EXPECT_EQ(state.values["AlertGetCustomMessage.4"], "hello");

    state.failing["AlertEnabled"] = 11;
    Get("OEM_ZORV_Alert.AlertID=3", "Enabled", &s);
    EXPECT_EQ(s, 1u);
}

TEST_F(AlertTest, KeyAndReadOnlyRefusals) {
    CIM_STATUS s = 99;
    for (const char *path : {"OEM_ZORV_Alert.AlertID=5", "OEM_ZORV_Alert.AlertID=0", "OEM_ZORV_Alert.AlertId=1",
                             "OEM_ZORV_Alert.AlertID=1x"}) {
        Get(path, "Enabled", &s);
        EXPECT_EQ(s, 4u) << path;
    }
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_Alert.AlertID=2", "AlertID", "3"), 1u);
}

TEST_F(AlertTest, EmailAddressValidation) {
    const std::string longAddress = std::string(53, 'a') + "@example.com"; // 65 characters
    const struct {
        std::string value;
        CIM_STATUS expected;
    } rows[] = {
        {"ops@example.com", 0},     {"", 0}, // clears the destination
        {"ops.example.com", 4},     {"@example.com", 4},
        {longAddress, 4}, // passes the validator, refused by MaxLen
        {longAddress.substr(1), 0},
    };
    for (const auto &r : rows) {
        state.calls.clear();
        EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_Alert.AlertID=1", "EmailAddress", r.value.c_str()), r.expected)
            << r.value;
        EXPECT_EQ(state.calls.size(), r.expected == 0 ? 1u : 0u) << r.value;
        if (r.expected == 0) {
            EXPECT_EQ(state.values["AlertGetEmailAddress.1"], r.value);
        }
    }
    EXPECT_EQ(MeAlertPropertyValidate(nullptr, "OEM_ZORV_Alert", "EmailAddress", longAddress.c_str(), nullptr), 0u);
    EXPECT_EQ(MeAlertPropertyValidate(nullptr, "OEM_ZORV_SMTP", "EmailAddress", "a@b.com", nullptr), 4u);
    EXPECT_EQ(MeAlertPropertyValidate(nullptr, "OEM_ZORV_Alert", "CustomMessage", "no at sign", nullptr), 0u);
    EXPECT_EQ(MeAlertPropertyValidate(nullptr, "OEM_ZORV_Alert", nullptr, "x", nullptr), 1u);
    EXPECT_EQ(om->ObjMgrSetProperty(h, "OEM_ZORV_Alert.AlertID=1", "CustomMessage", std::string(33, 'm').c_str()), 4u);
}

} // namespace
