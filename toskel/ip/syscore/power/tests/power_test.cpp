// Power accessors: the unit handling by tables of known readings, and the
// accessors over the power operations against the emulated controller, with
// the requests counted in its journal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "syscore_power.h"
#include "syscore_standin_fixture.h"

namespace {

// ---- unit handling ----

TEST(PowerUnits, WattsAndBtuBothWays) {
    const struct {
        float watts;
        int64_t btu;
    } toBtu[] = {{0, 0}, {1, 3}, {100, 341}, {300, 1024}, {1000, 3413}, {65535, 223671}};
    for (const auto &c : toBtu) {
        EXPECT_EQ(Watt2Btu(c.watts), c.btu) << c.watts;
    }
    const struct {
        float btu;
        uint32_t watts;
    } toWatts[] = {{0, 0}, {1000, 293}, {1024, 300}, {3413, 1000}};
    for (const auto &c : toWatts) {
        EXPECT_EQ(Btu2Watt(c.btu), c.watts) << c.btu;
    }
}

TEST(PowerUnits, RemainingRoundsDownAndMaximumUp) {
    const struct {
        uint16_t watts, lower, upper;
    } cases[] = {{0, 0, 0}, {1, 2, 5}, {100, 340, 343}, {1000, 3412, 3414}};
    for (const auto &c : cases) {
        EXPECT_EQ(PowerBtuLower(c.watts), c.lower) << c.watts;
        EXPECT_EQ(PowerBtuUpper(c.watts), c.upper) << c.watts;
        EXPECT_LE(PowerBtuLower(c.watts), Watt2Btu(c.watts));
        EXPECT_GE(PowerBtuUpper(c.watts), Watt2Btu(c.watts));
    }
}

TEST(PowerUnits, PercentOfTheRangeBothWays) {
    const struct {
        uint16_t cap, min, max;
        int32_t percent;
    } toPercent[] = {// truncation toward zero: -50 + 0.5 reads -49
                     {300, 200, 400, 50},  {300, 250, 750, 10}, {500, 250, 750, 50},
                     {100, 200, 400, -49}, {300, 300, 300, 0},  {400, 200, 400, 100}};
    for (const auto &c : toPercent) {
        EXPECT_EQ(PowerCapToPercent(c.cap, c.min, c.max), c.percent) << c.cap << " in " << c.min << "-" << c.max;
    }
    const struct {
        uint32_t percent;
        uint16_t min, max;
        int64_t cap;
    } toCap[] = {{50, 200, 400, 300},  {0, 200, 400, 200},  {150, 200, 400, 500},
                 {200, 200, 400, 600}, {50, 250, 750, 500}, {10, 250, 750, 300}};
    for (const auto &c : toCap) {
        EXPECT_EQ(PowerPercentToCap(c.percent, c.min, c.max), c.cap) << c.percent << "% of " << c.min << "-" << c.max;
    }
}

TEST(PowerUnits, CurrentsInTenthsOfAnAmpere) {
    const struct {
        uint16_t tenths;
        const char *text;
    } cases[] = {{0, "0.00 Amps"}, {5, "0.50 Amps"}, {24, "2.40 Amps"}, {123, "12.30 Amps"}, {65535, "6553.50 Amps"}};
    for (const auto &c : cases) {
        char text[32];
        ASSERT_EQ(PowerCurrentText(text, sizeof(text), c.tenths), 0u);
        EXPECT_STREQ(text, c.text);
    }
    char small[8];
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(PowerCurrentText(small, sizeof(small), 123), 10u) << "12.30 Amps does not fit 8 bytes";
    EXPECT_EQ(small[0], 'x');
}

// ---- against the emulated controller ----

class PowerAccessors : public SyscoreStandInTest {
protected:
    PowerAccessors() : SyscoreStandInTest("syscore-power") {}
    void Emu(const std::vector<std::string> &words) const { ASSERT_EQ(Tool(words), 0); }
    // Faults every request that begins with the hex prefix, count times (0: always).
    void FailRequests(const std::string &prefix, int count, const char *cc = "0xCB") const {
        ASSERT_NO_FATAL_FAILURE(Emu({"fault", "add", "QZHIPMCommand", "status", "--value", cc, "--match", prefix,
                                     "--count", std::to_string(count)}));
    }
    void ClearJournal() const { Journal(true); }
    // The raw requests sent since the journal was cleared that begin with the hex prefix.
    std::vector<std::string> Requests(const std::string &prefix) const {
        std::vector<std::string> found;
        const std::string mark = "QZHIPMCommand req=";
        for (const std::string &line : Journal()) {
            const size_t at = line.find(mark);
            if (at != std::string::npos && line.compare(at + mark.size(), prefix.size(), prefix) == 0) {
                const size_t end = line.find(' ', at + mark.size());
                found.push_back(line.substr(at + mark.size(), end - at - mark.size()));
            }
        }
        return found;
    }
    std::string Read(SyscoreGetFn getter, SyscoreStatus expected = SYSCORE_SUCCESS) const {
        char text[128] = {};
        EXPECT_EQ(getter(text, sizeof(text)), expected);
        return text;
    }
    std::string ReadUnit(SyscoreIndexedGetFn getter, uint32_t unit, SyscoreStatus expected = SYSCORE_SUCCESS) const {
        char text[160] = {};
        EXPECT_EQ(getter(unit, text, sizeof(text)), expected);
        return text;
    }
};

TEST_F(PowerAccessors, ReadingsInTheirForms) {
    EXPECT_EQ(Read(PowerConsumption), "100 AC W | 341 Btu/hr");
    EXPECT_EQ(Read(PowerGetActualAmperage), "12.30 Amps");
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.cap.min", "100"}));
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.cap.max", "100"}));
    EXPECT_EQ(Read(PowerRemaining), "100 AC W | 340 Btu/hr");
    EXPECT_EQ(Read(PowerDrawMax), "100 AC W | 343 Btu/hr");
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.cap.min", "0"}));
    EXPECT_EQ(Read(PowerRemaining), "0 AC W | 0 Btu/hr");
    // Time stamps: second 1 of the cumulative reading; 300 W of last hour's maximum.
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.stats.1",
                                 "01000000"
                                 "39300000"
                                 "00000000"
                                 "00000000"
                                 "0000"
                                 "00000000"
                                 "0000"
                                 "0000"}));
    EXPECT_EQ(Read(PowerGetCumulativePowerTimeStamp), "Thu Jan  1 00:00:01 1970");
    EXPECT_EQ(Read(PowerGetCumulativePower), "12345 AC W | 42133 Btu/hr");
    EXPECT_EQ(Read(PowerConsumptionPeakTimestamp), "Thu Jan  1 00:00:00 1970");
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.maxima",
                                 "0000"
                                 "2C01"
                                 "0000"
                                 "0000"
                                 "00000000"
                                 "00000000"
                                 "00000000"
                                 "00000000"}));
    EXPECT_EQ(Read(PowerGetLastHourMaxPower), "300 AC W | 1024 Btu/hr");
    EXPECT_EQ(Read(PowerStatus), "1");
}

TEST_F(PowerAccessors, HeadroomTriesEightTimes) {
    ASSERT_NO_FATAL_FAILURE(FailRequests("c0bb", 7));
    ClearJournal();
    EXPECT_EQ(Read(PowerGetInstHeadroom), "120 AC W | 410 Btu/hr") << "the eighth attempt answers";
    EXPECT_EQ(Requests("c0bb").size(), 8u);
    ASSERT_NO_FATAL_FAILURE(FailRequests("c0bb", 0));
    ClearJournal();
    EXPECT_EQ(Read(PowerGetPeakHeadroom), "0 AC W | 0 Btu/hr");
    EXPECT_EQ(Requests("c0bb").size(), 8u);
}

TEST_F(PowerAccessors, InstanceWalksStopAtTheFirstAnswer) {
    // Consumption: instances 0 to 8.
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.consumption.0", "3200"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerConsumption), "50 AC W | 171 Btu/hr");
    EXPECT_EQ(Requests("c0b30a").size(), 1u);
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.consumption.0"}));
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.consumption.1"}));
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.consumption.8", "00000500"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerGetActualAmperage), "0.50 Amps");
    const std::vector<std::string> walk = Requests("c0b30a");
    ASSERT_EQ(walk.size(), 9u);
    EXPECT_EQ(walk.front(), "c0b30a00");
    EXPECT_EQ(walk.back(), "c0b30a08");
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.consumption.8"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerConsumption), "0 AC W | 0 Btu/hr");
    EXPECT_EQ(Requests("c0b30a").size(), 9u);

    // Statistics: instances 1 to 8.
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.stats.1"}));
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.stats.2",
                                 "00000000"
                                 "00000000"
                                 "00000000"
                                 "00000000"
                                 "1E00"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerGetPeakAmperage), "3.00 Amps");
    EXPECT_EQ(Requests("c09c0a").size(), 2u);
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.stats.2"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerGetPeakAmperage), "0.00 Amps");
    EXPECT_EQ(Read(PowerGetPeakAmperageTimeStamp), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(Requests("c09c0a").size(), 16u);

    // Available power: the first supply that answers, 1 to 8.
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.psu.1"}));
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.psu.2"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerAvailable), "1100 AC W | 3754 Btu/hr");
    EXPECT_EQ(Requests("c0b00a").size(), 3u);
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.psu.3"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerAvailable), "0 AC W | 0 Btu/hr") << "starts at 0 when no supply answers";
    EXPECT_EQ(Requests("c0b00a").size(), 8u);
}

TEST_F(PowerAccessors, ClearsTryInstancesOneToEight) {
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.stats.1"}));
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.stats.2",
                                 "01000000"
                                 "02000000"
                                 "00000000"
                                 "03000000"
                                 "0400"
                                 "05000000"
                                 "0600"
                                 "0000"}));
    ClearJournal();
    EXPECT_EQ(PowerSetPeakPowerClear("1"), 0u);
    EXPECT_EQ(Requests("c09d0a").size(), 2u);
    EXPECT_EQ(Read(PowerConsumptionPeak), "0 AC W | 0 Btu/hr");
    EXPECT_EQ(Read(PowerGetPeakAmperage), "0.00 Amps");
    EXPECT_EQ(Read(PowerGetCumulativePower), "2 AC W | 7 Btu/hr") << "the cumulative reading stays";
    EXPECT_EQ(PowerSetCumulativePowerClear("1"), 0u);
    EXPECT_EQ(Read(PowerGetCumulativePower), "0 AC W | 0 Btu/hr");
    EXPECT_EQ(PowerConsumptionClear("1"), 0u);
    EXPECT_EQ(Read(PowerGetLastWeekAvg), "0 AC W | 0 Btu/hr");

    ClearJournal();
    EXPECT_EQ(PowerConsumptionClear("0"), 0u);
    EXPECT_EQ(PowerConsumptionClear("yes"), 2u);
    EXPECT_TRUE(Requests("c09d").empty()) << "0 clears nothing";
    ASSERT_NO_FATAL_FAILURE(Emu({"unset", "power.stats.2"}));
    EXPECT_EQ(PowerSetPeakPowerClear("1"), 11u) << "no instance accepts";
    EXPECT_EQ(Requests("c09d0a").size(), 8u);
}

TEST_F(PowerAccessors, FailedReadingsShowAsZero) {
    ASSERT_NO_FATAL_FAILURE(FailRequests("185900ec", 0, "0xC1"));
    ASSERT_NO_FATAL_FAILURE(FailRequests("185900eb", 0, "0xC1"));
    ClearJournal();
    EXPECT_EQ(Read(PowerGetLastHourMaxPower), "0 AC W | 0 Btu/hr");
    EXPECT_EQ(Read(PowerGetLastHourMaxTime), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(Read(PowerGetLastMinAvg), "0 AC W | 0 Btu/hr");
    EXPECT_EQ(Requests("185900ec").size(), 2u) << "one request per reading, none shared";
    // A failed cap or chassis read is a failure.
    ASSERT_NO_FATAL_FAILURE(FailRequests("185900ea", 0, "0xC1"));
    ASSERT_NO_FATAL_FAILURE(FailRequests("0001", 0, "0xC1"));
    EXPECT_EQ(Read(PowerGetCapWatts, 11), "");
    EXPECT_EQ(Read(PowerGetCapPercent, 11), "");
    EXPECT_EQ(Read(PowerStatus, 11), "");
}

TEST_F(PowerAccessors, CapViewsAndTheirSetters) {
    EXPECT_EQ(Read(PowerGetCapWatts), "400 AC W");
    EXPECT_EQ(Read(PowerGetCapBtu), "1365 Btu/hr");
    EXPECT_EQ(Read(PowerGetCapPercent), "30");
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.cap", "0"}));
    ClearJournal();
    EXPECT_EQ(Read(PowerGetCapPercent), "0");
    EXPECT_EQ(Requests("185900ea").size(), 1u) << "cap 0 does not ask for the range";
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.cap", "0xFFFF"}));
    EXPECT_EQ(Read(PowerGetCapWatts), "65535 AC W");
    EXPECT_EQ(Read(PowerGetCapBtu, 1), "");
    EXPECT_EQ(Read(PowerGetCapPercent, 1), "");

    ClearJournal();
    EXPECT_EQ(PowerSetCapWatts("400"), 0u);
    const std::vector<std::string> sent = Requests("1858");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "1858ea9001" + std::string(20, '0'));
    const struct {
        SyscoreSetFn setter;
        const char *value;
        SyscoreStatus status;
        const char *cap; // what the controller holds afterwards
    } writes[] = {
        {PowerSetCapWatts, "300 AC W", 0, "300"}, // the displayed text re-applies
        {PowerSetCapBtu, "1024 Btu/hr", 0, "300"},
        {PowerSetCapBtu, "1000", 0, "293"},
        {PowerSetCapBtu, "3413", 0, "1000"},
        {PowerSetCapPercent, "50", 0, "500"},
        {PowerSetCapPercent, "0", 0, "250"},
        {PowerSetCapPercent, "150", 0, "1000"}, // above 100: the controller decides
        {PowerSetCapWatts, "65535", 0, "65535"},
        {PowerSetCapWatts, "abc", 2, "65535"},
        {PowerSetCapWatts, "", 2, "65535"},
        {PowerSetCapWatts, "0", 2, "65535"},
        {PowerSetCapWatts, "70000", 2, "65535"}, // not wrapped to 4464
        {PowerSetCapBtu, "300000", 2, "65535"},
        {PowerSetCapPercent, "x50", 2, "65535"},
        {PowerSetCapPercent, "99999999", 2, "65535"},
        {PowerSetCapWatts, " 350\t", 0, "350"}, // blanks around the number
        {PowerSetCapBtu, " 1024 Btu/hr ", 0, "300"},
        {PowerSetCapPercent, " 50 ", 0, "500"},
        // a cap is a whole decimal number, never its leading digits
        {PowerSetCapWatts, "1e3", 2, "500"},
        {PowerSetCapWatts, "0x190", 2, "500"},
        {PowerSetCapWatts, "+300", 2, "500"},
        {PowerSetCapWatts, "300 W", 2, "500"},
        {PowerSetCapWatts, "300 Btu/hr", 2, "500"}, // the unit of another view
        {PowerSetCapWatts, "300 AC W x", 2, "500"},
        {PowerSetCapBtu, "1e3", 2, "500"},
        {PowerSetCapBtu, "1024 AC W", 2, "500"},
        {PowerSetCapPercent, "0x190", 2, "500"}, // not the minimum by its leading 0
        {PowerSetCapPercent, "50%", 2, "500"},
        {PowerSetCapPercent, "5 0", 2, "500"},
    };
    for (const auto &w : writes) {
        EXPECT_EQ(w.setter(w.value), w.status) << w.value;
        char cap[32] = {};
        EXPECT_EQ(PowerGetCapWatts(cap, sizeof(cap)), 0u);
        EXPECT_EQ(std::string(cap), std::string(w.cap) + " AC W") << w.value;
    }
    ClearJournal();
    const struct {
        SyscoreSetFn setter;
        const char *value;
    } refused[] = {
        {PowerSetCapWatts, "abc"},   {PowerSetCapWatts, "0"},       {PowerSetCapWatts, "70000"},
        {PowerSetCapWatts, "1e3"},   {PowerSetCapBtu, "12.5"},      {PowerSetCapPercent, "0x190"},
        {PowerSetCapPercent, "1e2"}, {PowerSetCapPercent, nullptr},
    };
    for (const auto &r : refused) {
        EXPECT_EQ(r.setter(r.value), 2u) << (r.value != nullptr ? r.value : "(null)");
    }
    EXPECT_TRUE(Requests("1858").empty()) << "a refused cap sends nothing";
    EXPECT_TRUE(Requests("185900ea").empty()) << "a refused percentage does not ask for the range";

    EXPECT_EQ(PowerSetCapEnable("1"), 0u);
    EXPECT_EQ(Read(PowerGetCapEnabled), "1");
    EXPECT_EQ(PowerSetCapEnable("0"), 0u);
    EXPECT_EQ(Read(PowerGetCapEnabled), "0");
    EXPECT_EQ(PowerSetCapEnable("yes"), 2u);
}

TEST_F(PowerAccessors, TextsThatDoNotFitAreRefused) {
    char text[8];
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(PowerConsumption(text, sizeof(text)), 10u);
    EXPECT_EQ(PowerGetCapWatts(text, 8), 10u) << "400 AC W needs 9 bytes";
    EXPECT_EQ(PowerGetLastHourMinTime(text, sizeof(text)), 10u);
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(PowerGetLastMinAvg(text, 1), 2u);
    EXPECT_EQ(PowerGetLastMinAvg(nullptr, 64), 2u);
    EXPECT_EQ(PowerConsumption(nullptr, 64), 2u);
}

TEST_F(PowerAccessors, PcieAllocationThroughTheCommandService) {
    // Without the command service.
    EXPECT_EQ(Read(PowerGetPCIeAllocation), "0 W AC");
    EXPECT_EQ(PowerSetPCIeAllocation("0 W AC"), 0u) << "what the getter shows re-applies";
    EXPECT_EQ(PowerSetPCIeAllocation("75"), 7u) << "not dropped while success is reported";
    EXPECT_EQ(PowerSetPCIeAllocation(""), 2u);
    // With it: only the leading digits travel, and the firmware's answer is the value.
    ASSERT_NO_FATAL_FAILURE(Emu({"service", "on"}));
    EXPECT_EQ(PowerSetPCIeAllocation("75W"), 0u);
    EXPECT_EQ(Read(PowerGetPCIeAllocation), "75");
    EXPECT_EQ(PowerSetPCIeAllocation("W75"), 2u) << "an empty value, refused by the firmware";
    EXPECT_EQ(Read(PowerGetPCIeAllocation), "75");
}

TEST_F(PowerAccessors, PowerSupplies) {
    EXPECT_EQ(ReadUnit(PowerSupplyGetIndex, 8), "8");
    EXPECT_EQ(ReadUnit(PowerSupplyGetMaxInPow, 1), "750 W");
    EXPECT_EQ(ReadUnit(PowerSupplyGetMaxOpPow, 1), "700 W");
    EXPECT_EQ(ReadUnit(PowerSupplyGetCurrentDraw, 1), "2.40 Amps");
    EXPECT_EQ(ReadUnit(PowerSupplyGetFwVer, 1), "01.02.03");
    EXPECT_EQ(ReadUnit(PowerSupplyGetType, 1), "AC");
    EXPECT_EQ(ReadUnit(PowerSupplyGetType, 3), "DC");
    // Sensor states: the set bits' texts joined by a bar.
    const struct {
        const char *state;
        const char *text;
    } states[] = {{"01", "Present"},
                  {"03", "Present|PSU failure"},
                  {"80", "Low input voltage"},
                  {"C0", "Configuration error|Low input voltage"},
                  {"FF", "Present|PSU failure|Predictive failure|Input lost|Input lost or out-of-range|"
                         "Input present but out-of-range|Configuration error|Low input voltage"},
                  {"00", "Absent"}};
    for (const auto &s : states) {
        ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.psu.4", std::string(42, '0') + s.state}));
        EXPECT_EQ(ReadUnit(PowerSupplyGetPowStatus, 4), s.text) << s.state;
    }
    // Eight characters of version come back whole; type 2 leaves the buffer alone.
    ASSERT_NO_FATAL_FAILURE(Emu({"set", "power.psu.4", std::string(20, '0') + "3132333435363738" + "02"}));
    EXPECT_EQ(ReadUnit(PowerSupplyGetFwVer, 4), "12345678");
    char text[16] = "as it was";
    EXPECT_EQ(PowerSupplyGetType(4, text, sizeof(text)), 0u);
    EXPECT_STREQ(text, "as it was");
    // An absent unit, or a failed exchange, reads as nothing there.
    for (uint32_t unit : {5u, 1u}) {
        if (unit == 1) {
            ASSERT_NO_FATAL_FAILURE(
                Emu({"fault", "add", "QZHIPMCommand", "notdone", "--match", "c0b00a01", "--count", "0"}));
        }
        EXPECT_EQ(ReadUnit(PowerSupplyGetPowStatus, unit), "Absent") << unit;
        EXPECT_EQ(ReadUnit(PowerSupplyGetMaxInPow, unit), "0 W");
        EXPECT_EQ(ReadUnit(PowerSupplyGetCurrentDraw, unit), "0.00 Amps");
        EXPECT_EQ(ReadUnit(PowerSupplyGetType, unit), "AC");
        EXPECT_EQ(ReadUnit(PowerSupplyGetFwVer, unit), "");
    }
    for (uint32_t unit : {0u, 9u}) {
        EXPECT_EQ(ReadUnit(PowerSupplyGetIndex, unit, 2), "");
        EXPECT_EQ(ReadUnit(PowerSupplyGetMaxInPow, unit, 2), "");
        EXPECT_EQ(ReadUnit(PowerSupplyGetPowStatus, unit, 2), "");
        EXPECT_EQ(ReadUnit(PowerSupplyGetType, unit, 2), "");
    }
    EXPECT_EQ(PowerSupplyGetIndex(1, text, 3), 2u);
}

} // namespace
