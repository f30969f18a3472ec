// Event-filter and trap-destination accessors against an in-test
// controller-access table, the filter names and display rule, and the
// filter-list routines over a small callback fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qelipmi_ops.h"
#include "syscore_pef.h"
#include "syscore_test_table.h"

namespace {

struct Controller {
    std::map<uint8_t, PefFilterEntry> filters;
    std::map<uint8_t, int32_t> policy; // alert policy entry -> enabled bit
    std::map<uint8_t, std::string> ipv6;
    uint8_t address[5][4] = {};
    std::vector<std::string> calls;
};
Controller g_ctl;

QelIpmiStatus GetEntry(QelIpmiInterface *, uint8_t filter, PefFilterEntry *entry) {
    g_ctl.calls.push_back("entry " + std::to_string(filter));
    auto it = g_ctl.filters.find(filter);
    if (it == g_ctl.filters.end()) {
        return QELIPMI_CMD_FAILED;
    }
    *entry = it->second;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus GetAction(QelIpmiInterface *, uint8_t filter, int32_t *action) {
    *action = g_ctl.filters[filter].action & 0x7F;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetAction(QelIpmiInterface *, uint8_t filter, uint8_t action) {
    g_ctl.calls.push_back("action " + std::to_string(filter) + " " + std::to_string(action));
    g_ctl.filters[filter].action = action;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus GetPolicy(QelIpmiInterface *, uint8_t entry, int32_t *state) {
    g_ctl.calls.push_back("policy? " + std::to_string(entry));
    *state = g_ctl.policy[entry];
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetPolicy(QelIpmiInterface *, uint8_t entry, int32_t state) {
    g_ctl.calls.push_back("policy " + std::to_string(entry) + " " + std::to_string(state));
    g_ctl.policy[entry] = state;
    return QELIPMI_SUCCESS;
}
QelIpmiStatus GetDest(QelIpmiInterface *, uint8_t dest, uint8_t *ipv4) {
    std::memcpy(ipv4, g_ctl.address[dest], 4);
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetDest(QelIpmiInterface *, uint8_t dest, const uint8_t *ipv4) {
    g_ctl.calls.push_back("dest " + std::to_string(dest));
    std::memcpy(g_ctl.address[dest], ipv4, 4);
    return QELIPMI_SUCCESS;
}
QelIpmiStatus GetIpv6(QelIpmiInterface *, uint8_t dest, char *text) {
    const std::string &t = g_ctl.ipv6[dest];
    std::memcpy(text, t.data(), t.size());
    return QELIPMI_SUCCESS;
}
QelIpmiStatus SetIpv6(QelIpmiInterface *, uint8_t dest, const char *text) {
    g_ctl.calls.push_back("ipv6 " + std::to_string(dest));
    g_ctl.ipv6[dest] = text;
    return QELIPMI_SUCCESS;
}

PefFilterEntry Entry(uint8_t severity, uint8_t sensorType, uint8_t sensorNumber, uint8_t trigger,
                     uint8_t offsetMask = 0) {
    PefFilterEntry e{};
    e.filterConfig = 0x80;
    e.action = 0x01;
    e.severity = severity;
    e.sensorType = sensorType;
    e.sensorNumber = sensorNumber;
    e.eventTrigger = trigger;
    e.eventData1OffsetMask[0] = offsetMask;
    return e;
}

PefFilterRecord Record(const PefFilterEntry &e) {
    PefFilterRecord r{};
    std::memcpy(r.bytes + 1, &e, sizeof(e));
    return r;
}

class PefTest : public AccessorTableTest {
protected:
    void SetUp() override {
        AccessorTableTest::SetUp();
        g_ctl = Controller{};
        Table().getPefTblEntry = GetEntry;
        Table().getPefTblEntryAction = GetAction;
        Table().setPefTblEntryAction = SetAction;
        Table().getPefAlertPolicyTblEntryState = GetPolicy;
        Table().setPefAlertPolicyTblEntryState = SetPolicy;
        Table().getPetAlertDest = GetDest;
        Table().setPetAlertDest = SetDest;
        Table().getPetIpv6AlertDest = GetIpv6;
        Table().setPetIpv6AlertDest = SetIpv6;
    }
};

TEST(PefNames, NamesOfFilterRecords) {
    const struct {
        PefFilterEntry entry;
        const char *name;
    } cases[] = {
        {Entry(0x08, 0x01, 0x0E, 0x01), "Temperature Warning Assert Filter"},
        {Entry(0x10, 0x03, 0x75, 0x01), "System Power Critical Assert Filter"},
        {Entry(0x02, 0x15, 0xA0, 0x70), "Removable Flash Media Absent Informational Assert Filter"},
        {Entry(0x02, 0x15, 0xA0, 0xF0), "Removable Flash Media Absent Informational Assert Filter"},
        {Entry(0x10, 0x07, 0x60, 0xEF), "Processor Absent Critical Assert Filter"},
        {Entry(0x10, 0x08, 0x74, 0x0B, 0x02), "Redundancy Lost Filter"},
        {Entry(0x08, 0x08, 0x74, 0x0B, 0x04), "Redundancy Degraded Filter"},
        {Entry(0x20, 0x02, 0x10, 0x01), "Voltage Non-Recoverable Assert Filter"},
        {Entry(0x04, 0x04, 0x30, 0x01), "Fan Normal Assert Filter"},
        {Entry(0x40, 0x04, 0x30, 0x01), "Fan Unknown Assert Filter"},
        {Entry(0x10, 0x01, 0x00, 0x01), "Unknown"}, // sensor number 0, whatever else
    };
    for (const auto &c : cases) {
        const PefFilterRecord r = Record(c.entry);
        EXPECT_STREQ(CPDCGetPEFName(&r), c.name);
    }
}

TEST(PefNames, DisplayRule) {
    const struct {
        PefFilterEntry entry;
        bool shown;
    } cases[] = {
        {Entry(0x04, 0x01, 0x0E, 0x01), false}, // OK severity
        {Entry(0x02, 0x15, 0xA0, 0xF0), true},  // the SD-card information filter
        {Entry(0x02, 0x01, 0xA0, 0xF0), false}, // information of another sensor
        {Entry(0x02, 0x15, 0xA0, 0x6F), false}, // information with a plain trigger
        {Entry(0x10, 0x07, 0x60, 0xEF), true},  // trigger class: processor
        {Entry(0x10, 0x08, 0x72, 0x80), true},  // trigger class: power supply
        {Entry(0x10, 0x04, 0x30, 0x81), false}, // trigger class of a fan
        {Entry(0x08, 0x04, 0x30, 0x7F), true},  // plain trigger
        {Entry(0x00, 0xFF, 0xFF, 0xFF), false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_EQ(PefRecordDisplayable(Record(cases[i].entry)), cases[i].shown) << i;
    }
}

TEST_F(PefTest, FilterAccessors) {
    g_ctl.filters[1] = Entry(0x02, 0x15, 0xA0, 0xF0);
    g_ctl.filters[2] = Entry(0x02, 0x01, 0xA0, 0xF0);
    g_ctl.filters[0] = Entry(0x08, 0x01, 0x0E, 0x01);
    Buffer b(64);
    EXPECT_EQ(PefGetFilterDisplayable(1, b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "1");
    EXPECT_EQ(PefGetFilterDisplayable(2, b.data(), 2), 0u);
    EXPECT_EQ(b.text(), "0");
    EXPECT_EQ(PefGetFilterDisplayable(0, b.data(), 2), 0u); // filter 0 is asked of the controller
    EXPECT_EQ(g_ctl.calls.back(), "entry 0");
    EXPECT_EQ(PefGetFilterDisplayable(7, b.data(), 2), SYSCORE_PEF_READ_FAILED);
    EXPECT_EQ(PefGetFilterDisplayable(40, b.data(), 2), SYSCORE_BAD_ARGUMENT);

    EXPECT_EQ(PefGetFilterName(1, b.data(), 64), 0u);
    EXPECT_EQ(b.text(), "Removable Flash Media Absent Informational Assert Filter");
    EXPECT_EQ(PefGetFilterName(1, b.data(), 63), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PefGetFilterName(7, b.data(), 64), SYSCORE_PEF_READ_FAILED);

    // Only the low 8 bits are written; the getter shows the action & 0x7F.
    EXPECT_EQ(PefSetEventFilterAction(1, "0x1FF"), 0u);
    EXPECT_EQ(g_ctl.calls.back(), "action 1 255");
    EXPECT_EQ(PefGetEventFilterAction(1, b.data(), 4), 0u);
    EXPECT_EQ(b.text(), "127");
    EXPECT_EQ(PefGetEventFilterAction(1, b.data(), 3), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PefSetEventFilterAction(40, "1"), SYSCORE_BAD_ARGUMENT);

    // The key value holds nothing: 0 and an empty text.
    EXPECT_EQ(PefGetFilterKeyValue(1, b.data(), 64), 0u);
    EXPECT_EQ(b.text(), "");
}

TEST_F(PefTest, TrapDestinations) {
    EXPECT_EQ(PetSetDestinationAddress(1, "010.001.002.003"), 0u);
    Buffer b(40);
    EXPECT_EQ(PetGetDestinationAddress(1, b.data(), 33), 0u);
    EXPECT_EQ(b.text(), "10.1.2.3");
    EXPECT_EQ(PetSetDestinationAddress(2, "10.0.0.300"), 0u); // each number's low 8 bits
    EXPECT_EQ(PetGetDestinationAddress(2, b.data(), 33), 0u);
    EXPECT_EQ(b.text(), "10.0.0.44");
    EXPECT_EQ(PetSetDestinationAddress(2, "10.0.0"), SYSCORE_FORMAT_ERROR);
    EXPECT_EQ(PetSetDestinationAddress(2, std::string(33, '1').c_str()), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PetSetDestinationAddress(5, "1.2.3.4"), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PetGetDestinationAddress(1, b.data(), 16), 0u); // the longest dotted address fits
    EXPECT_EQ(PetGetDestinationAddress(1, b.data(), 15), SYSCORE_BAD_ARGUMENT);

    // IPv4 destination n is alert policy entry n, IPv6 destination n entry n + 4.
    EXPECT_EQ(PetSetAlertEnable(2, "0"), 0u);
    EXPECT_EQ(g_ctl.calls.back(), "policy 2 0");
    EXPECT_EQ(PetIpv6SetAlertEnable(2, "1"), 0u);
    EXPECT_EQ(g_ctl.calls.back(), "policy 6 1");
    EXPECT_EQ(PetIpv6GetAlertEnable(2, b.data(), 2), 0u);
    EXPECT_EQ(g_ctl.calls.back(), "policy? 6");
    EXPECT_EQ(b.text(), "1");
    EXPECT_EQ(PetSetAlertEnable(2, "true"), SYSCORE_BAD_ARGUMENT);

    EXPECT_EQ(PetIpv6SetDestinationAddress(1, std::string(39, 'a').c_str()), 0u);
    EXPECT_EQ(PetIpv6SetDestinationAddress(1, std::string(40, 'a').c_str()), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PetIpv6SetDestinationAddress(0, "fd00::1"), SYSCORE_BAD_ARGUMENT);
    EXPECT_EQ(PetIpv6GetDestinationAddress(1, b.data(), 40), 0u);
    EXPECT_EQ(b.text(), std::string(39, 'a'));
    EXPECT_EQ(PetIpv6GetDestinationAddress(1, b.data(), 39), SYSCORE_BAD_ARGUMENT);
}

// ---------------------------------------------------------------- filter-list routines

struct ListFixture {
    std::vector<PefFilterRecord> filters;
    std::vector<PefFilterRecord> written;
    uint16_t readFailsAt = 0;
};

uint16_t Count(uint8_t *count, void *context) {
    *count = static_cast<uint8_t>(static_cast<ListFixture *>(context)->filters.size());
    return 0;
}
uint16_t Read(uint8_t filter, PefFilterRecord *record, void *context) {
    auto *f = static_cast<ListFixture *>(context);
    if (filter == f->readFailsAt) {
        return 5;
    }
    *record = f->filters.at(filter - 1);
    record->bytes[0] = filter;
    return 0;
}
uint32_t WriteFilter(const PefFilterRecord *record, void *context) {
    static_cast<ListFixture *>(context)->written.push_back(*record);
    return 0;
}

class CpdcTest : public ::testing::Test {
protected:
    void SetUp() override {
        const CpdcCallbacks callbacks = {Count, Read, WriteFilter, nullptr};
        ASSERT_EQ(CPDCAttach(&callbacks), 0u);
        fixture.filters = {Record(Entry(0x08, 0x01, 0x0E, 0x01)), Record(Entry(0x04, 0x01, 0x0E, 0x01)),
                           Record(Entry(0x02, 0x01, 0xA0, 0x6F)), Record(Entry(0x10, 0x04, 0x30, 0x81)),
                           Record(Entry(0x10, 0x07, 0x60, 0xEF))};
    }
    void TearDown() override { EXPECT_EQ(CPDCDetach(), 0u); }
    ListFixture fixture;
};

std::vector<unsigned> Numbers(PefFilterList *list) {
    std::vector<unsigned> n;
    for (uint32_t i = 0; i < list->count; ++i) {
        n.push_back(PefFilterListRecord(list, i)->bytes[0]);
    }
    return n;
}

TEST_F(CpdcTest, ListsTheFiltersToShow) {
    int32_t status = -9;
    PefFilterList *list = CPDCGetPEFListTobeDisplayed(0, &status, &fixture);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(status, 0);
    // OK severity and a fan's trigger-class filter are left out; the list
    // rule does not single out information filters.
    EXPECT_EQ(Numbers(list), (std::vector<unsigned>{1, 3, 5}));
    std::free(list);

    list = CPDCGetPEFListTobeDisplayedOption(0, &status, &fixture, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Numbers(list), (std::vector<unsigned>{1, 2, 3, 4, 5}));
    std::free(list);

    fixture.readFailsAt = 3; // the list so far, and the failing status
    list = CPDCGetPEFListTobeDisplayed(0, &status, &fixture);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(Numbers(list), (std::vector<unsigned>{1}));
    std::free(list);

    EXPECT_EQ(CPDCGetPEFListTobeDisplayed(0, nullptr, &fixture), nullptr);
}

TEST_F(CpdcTest, SetConfigRewritesOneFilter) {
    EXPECT_EQ(CPDCSetPEFConfig(2, 0xC0, 0x05, &fixture), 0u);
    ASSERT_EQ(fixture.written.size(), 1u);
    const PefFilterRecord &w = fixture.written[0];
    EXPECT_EQ(w.bytes[0], 2);
    EXPECT_EQ(w.bytes[1], 0xC0);
    EXPECT_EQ(w.bytes[2], 0x05);
    EXPECT_EQ(w.bytes[4], 0x04); // the rest as read
    fixture.readFailsAt = 2;
    EXPECT_EQ(CPDCSetPEFConfig(2, 0x80, 0x01, &fixture), 5u);
    EXPECT_EQ(fixture.written.size(), 1u);
}

} // namespace
