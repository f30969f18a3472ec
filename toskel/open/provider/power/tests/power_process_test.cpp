/*
 * toskel getconfig / config of cfgServerPower and cfgServerPowerSupply, as a
 * user runs them, against the emulated controller of both types.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qeltest/emulator.h"
#include "qeltest/standin.h"

namespace {

struct Outcome {
    int rc = -1;
    std::string out;
};

constexpr const char *kModified = "Object value modified successfully";
constexpr const char *kSetFailed =
    "Failed to set the object value. \nPossible reason may be that Local Configuration using TOSKEL is disabled.";
constexpr const char *kReadOnly = "The specified object is READ ONLY and cannot be modified.";
constexpr const char *kFileDone = "QEL configuration from file completed successfully";

class PowerProcess : public ::testing::Test {
protected:
    qeltest::EmulatedController emu{"power-proc"};

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs the super-user";
        }
        ASSERT_TRUE(emu.Dir().Valid());
        ASSERT_EQ(Emulator("reset").rc, 0);
    }

    /* Runs a command line of this test (fixed texts only) with the test's state and pid file. */
    Outcome Shell(const std::string &command) {
        qeltest::RunOptions options;
        options.timeoutMs = 120000;
        const qeltest::RunResult r =
            qeltest::RunProgram({"/bin/sh", "-c", command + " 2>&1"}, emu.Env({"TOSKEL_SLEEP_DIVISOR=1000"}), options);
        EXPECT_FALSE(r.timedOut) << command;
        return {r.exitCode, r.out};
    }
    Outcome Toskel(const std::string &args) { return Shell(qeltest::BinPath("toskel") + " " + args); }
    Outcome Emulator(const std::string &args) { return Shell(qeltest::BinPath("qel-emulator") + " " + args); }
    void Emu(const std::string &args) { ASSERT_EQ(Emulator(args).rc, 0) << args; }
    Outcome Set(const std::string &object, const std::string &value) {
        return Toskel("config -g cfgServerPower -o " + object + " '" + value + "'");
    }
    std::string Get(const std::string &object) {
        const Outcome r = Toskel("getconfig -g cfgServerPower -o " + object);
        EXPECT_EQ(r.rc, 0) << object << ": " << r.out;
        return r.out;
    }
    std::string Value(const std::string &key) {
        const Outcome r = Emulator("get " + key);
        return r.rc == 0 ? r.out : "(none)";
    }
    /* Journal lines of raw requests that begin with the hex prefix. */
    size_t Sent(const std::string &prefix) {
        size_t n = 0;
        for (const std::string &line : emu.Journal()) {
            n += line.find("QZHIPMCommand req=" + prefix) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::string Path(const char *name) { return emu.Dir().Sub(name); }
    static std::string Read(const std::string &path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string &path, const std::string &text) { std::ofstream(path) << text; }
    /* The lines of a section of an exported file, from its header to the next blank line. */
    static std::string Section(const std::string &file, const std::string &header, size_t from = 0) {
        const size_t at = file.find(header + "\n", from);
        if (at == std::string::npos) {
            return "";
        }
        const size_t end = file.find("\n\n", at);
        return file.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
};

TEST_F(PowerProcess, ModularGroupDisplayInTableOrder) {
    // Readings chosen for the known conversions: 100 W everywhere, 12.3 A, time 0.
    ASSERT_NO_FATAL_FAILURE(Emu("set power.cap.min 100"));
    ASSERT_NO_FATAL_FAILURE(Emu("set power.cap.max 100"));
    ASSERT_NO_FATAL_FAILURE(Emu("set power.stats.1 " + std::string(44, '0') + "6400" + "0000"));
    const Outcome r = Toskel("getconfig -g cfgServerPower");
    EXPECT_EQ(r.rc, 0) << r.out;
    const std::string expected = "# cfgServerPowerStatus=1\n"
                                 "# cfgServerPowerAllocation=750 AC W | 2560 Btu/hr\n"
                                 "# cfgServerActualPowerConsumption=100 AC W | 341 Btu/hr\n"
                                 "# cfgServerMinPowerCapacity=100 AC W | 340 Btu/hr\n"
                                 "# cfgServerMaxPowerCapacity=100 AC W | 343 Btu/hr\n"
                                 "# cfgServerPeakPowerConsumption=100 AC W | 341 Btu/hr\n"
                                 "# cfgServerPeakPowerConsumptionTimestamp=Thu Jan  1 00:00:00 1970\n"
                                 "# cfgServerPowerConsumptionClear=******** (Write-Only)\n"
                                 "# cfgServerPowerCapWatts=400 AC W\n"
                                 "# cfgServerPowerCapBtuhr=1365 Btu/hr\n"
                                 "# cfgServerPowerCapPercent=0\n"
                                 "# cfgServerPowerLastMinAvg=95 AC W | 324 Btu/hr\n"
                                 "# cfgServerPowerLastHourAvg=98 AC W | 334 Btu/hr\n"
                                 "# cfgServerPowerLastDayAvg=101 AC W | 345 Btu/hr\n"
                                 "# cfgServerPowerLastWeekAvg=99 AC W | 338 Btu/hr\n"
                                 "# cfgServerPowerLastHourMinPower=60 AC W | 205 Btu/hr\n"
                                 "# cfgServerPowerLastHourMinTime=Tue Nov 14 22:46:40 2023\n"
                                 "# cfgServerPowerLastHourMaxPower=140 AC W | 478 Btu/hr\n"
                                 "# cfgServerPowerLastHourMaxTime=Tue Nov 14 22:30:00 2023\n"
                                 "# cfgServerPowerLastDayMinPower=55 AC W | 188 Btu/hr\n"
                                 "# cfgServerPowerLastDayMinTime=Tue Nov 14 22:46:41 2023\n"
                                 "# cfgServerPowerLastDayMaxPower=160 AC W | 546 Btu/hr\n"
                                 "# cfgServerPowerLastDayMaxTime=Tue Nov 14 22:30:01 2023\n"
                                 "# cfgServerPowerLastWeekMinPower=50 AC W | 171 Btu/hr\n"
                                 "# cfgServerPowerLastWeekMinTime=Tue Nov 14 22:46:42 2023\n"
                                 "# cfgServerPowerLastWeekMaxPower=180 AC W | 614 Btu/hr\n"
                                 "# cfgServerPowerLastWeekMaxTime=Tue Nov 14 22:30:02 2023\n"
                                 "# cfgServerActualAmperageConsumption=12.30 Amps\n"
                                 "# cfgServerPeakAmperage=0.00 Amps\n"
                                 "# cfgServerPeakAmperageTimeStamp=Thu Jan  1 00:00:00 1970\n"
                                 "# cfgServerCumulativePowerConsumption=0 AC W | 0 Btu/hr\n"
                                 "# cfgServerCumulativePowerConsumptionTimeStamp=Thu Jan  1 00:00:00 1970\n"
                                 "# cfgServerCumulativePowerClear=******** (Write-Only)\n"
                                 "# cfgServerPeakPowerClear=******** (Write-Only)\n"
                                 "cfgServerPowerPCIeAllocation=0 W AC\n";
    EXPECT_EQ(r.out, expected);
    // The caps are read only on this type.
    EXPECT_EQ(Set("cfgServerPowerCapWatts", "300").rc, 2);
    // With the firmware's command service, the allocation is the firmware's value.
    ASSERT_NO_FATAL_FAILURE(Emu("service on"));
    ASSERT_NO_FATAL_FAILURE(Emu("set pt.cfgServerPower.cfgServerPowerPCIeAllocation 120"));
    EXPECT_EQ(Get("cfgServerPowerPCIeAllocation"), "120\n");
}

TEST_F(PowerProcess, MonolithicCapsAndSwitches) {
    ASSERT_NO_FATAL_FAILURE(Emu("type 0x07"));
    Outcome r = Set("cfgServerPowerCapWatts", "300");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find(kModified), std::string::npos) << r.out;
    EXPECT_EQ(Get("cfgServerPowerCapWatts"), "300 AC W\n");
    EXPECT_EQ(Get("cfgServerPowerCapBtuhr"), "1024 Btu/hr\n");
    EXPECT_EQ(Get("cfgServerPowerCapPercent"), "10\n");

    const struct {
        const char *object, *value, *cap;
    } views[] = {{"cfgServerPowerCapPercent", "50", "500\n"},
                 {"cfgServerPowerCapBtuhr", "1000", "293\n"},
                 {"cfgServerPowerCapWatts", "300 AC W", "300\n"}};
    for (const auto &v : views) {
        r = Set(v.object, v.value);
        EXPECT_EQ(r.rc, 0) << v.object << ": " << r.out;
        EXPECT_EQ(Value("power.cap"), v.cap) << v.object << "=" << v.value;
    }

    r = Set("cfgServerPowerCapEnable", "1");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(Value("power.capping"), "1\n");
    EXPECT_EQ(Get("cfgServerPowerCapEnable"), "1\n");
    r = Set("cfgServerPowerCapEnable", "yes");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.out.find("The specified object value is not valid."), std::string::npos) << r.out;

    emu.Journal(true);
    const struct {
        const char *object, *value;
    } refused[] = {
        {"cfgServerPowerCapWatts", "abc"},
        {"cfgServerPowerCapWatts", "70000"},
        {"cfgServerPowerCapWatts", "0"},
        // never read by its leading digits (1 W, or the minimum)
        {"cfgServerPowerCapWatts", "1e3"},
        {"cfgServerPowerCapBtuhr", "1e3"},
        {"cfgServerPowerCapPercent", "0x190"},
    };
    for (const auto &c : refused) {
        r = Set(c.object, c.value);
        EXPECT_EQ(r.rc, 1) << c.object << "=" << c.value << ": " << r.out;
        EXPECT_NE(r.out.find(kSetFailed), std::string::npos) << r.out;
    }
    EXPECT_EQ(Sent("1858ea"), 0u) << "a refused cap sends nothing";
    EXPECT_EQ(Value("power.cap"), "300\n");

    r = Set("cfgServerPowerStatus", "1");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.out.find(kReadOnly), std::string::npos) << r.out;

    // Clear switches: 0 changes nothing, 1 clears.
    EXPECT_EQ(Get("cfgServerPeakPowerConsumption"), "180 AC W | 614 Btu/hr\n");
    EXPECT_EQ(Set("cfgServerPeakPowerClear", "0").rc, 0);
    EXPECT_EQ(Get("cfgServerPeakPowerConsumption"), "180 AC W | 614 Btu/hr\n");
    EXPECT_EQ(Set("cfgServerPeakPowerClear", "1").rc, 0);
    EXPECT_EQ(Get("cfgServerPeakPowerConsumption"), "0 AC W | 0 Btu/hr\n");
    EXPECT_EQ(Get("cfgServerPeakPowerConsumptionTimestamp"), "Thu Jan  1 00:00:00 1970\n");
    EXPECT_EQ(Get("cfgServerCumulativePowerConsumption"), "12345 AC W | 42133 Btu/hr\n");
    EXPECT_EQ(Set("cfgServerCumulativePowerClear", "yes").rc, 1);
    EXPECT_EQ(Set("cfgServerCumulativePowerClear", "1").rc, 0);
    EXPECT_EQ(Get("cfgServerCumulativePowerConsumption"), "0 AC W | 0 Btu/hr\n");
}

TEST_F(PowerProcess, PcieAllocationThroughTheFirmware) {
    const std::string key = "pt.cfgServerPower.cfgServerPowerPCIeAllocation";
    // Without the command service: what the getter shows is accepted and changes nothing.
    Outcome r = Set("cfgServerPowerPCIeAllocation", "0");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(Set("cfgServerPowerPCIeAllocation", "0 W AC").rc, 0);
    r = Set("cfgServerPowerPCIeAllocation", "75");
    EXPECT_EQ(r.rc, 1) << "not dropped while success is reported: " << r.out;
    EXPECT_EQ(Value(key), "0\n");
    // With it: the digits go unquoted, and the firmware's answer reads back.
    ASSERT_NO_FATAL_FAILURE(Emu("service on"));
    r = Set("cfgServerPowerPCIeAllocation", "75W");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(Value(key), "75\n");
    EXPECT_EQ(Get("cfgServerPowerPCIeAllocation"), "75\n");
    ASSERT_NO_FATAL_FAILURE(Emu("set " + key + " ERROR:%20not%20available"));
    EXPECT_EQ(Get("cfgServerPowerPCIeAllocation"), "ERROR: not available\n") << "the reply is the value";
}

TEST_F(PowerProcess, PowerSuppliesOnTheMonolithicType) {
    Outcome r = Toskel("getconfig -g cfgServerPowerSupply -i 1");
    EXPECT_EQ(r.rc, 11) << r.out;
    // The group display prints nothing; the dispatcher's note on an 11 of the modular type follows.
    EXPECT_EQ(r.out.find("cfgServerPowerSupply"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NOTE: The specified subcommand is not supported"), std::string::npos) << r.out;

    ASSERT_NO_FATAL_FAILURE(Emu("type 0x07"));
    // Unit 2 fails its exchange, units 4-8 answer a completion code.
    ASSERT_NO_FATAL_FAILURE(Emu("fault add QZHIPMCommand notdone --match c0b00a02 --count 0"));
    const std::string absent = "Absent|0 W|0 W||0.00 Amps|AC";
    const std::vector<std::string> units = {"",     "Present|750 W|700 W|01.02.03|2.40 Amps|AC",
                                            absent, "Present|PSU failure|1100 W|1000 W|00.09.12|0.00 Amps|DC",
                                            absent, absent,
                                            absent, absent,
                                            absent};
    for (int unit = 1; unit <= 8; ++unit) {
        r = Toskel("getconfig -g cfgServerPowerSupply -i " + std::to_string(unit));
        EXPECT_EQ(r.rc, 0) << r.out;
        const std::string &u = units[static_cast<size_t>(unit)];
        // status (which may hold bars), then the five values after it
        std::vector<std::string> parts;
        std::stringstream in(u);
        for (std::string part; std::getline(in, part, '|');) {
            parts.push_back(part);
        }
        const size_t tail = parts.size() - 5;
        std::string status;
        for (size_t i = 0; i < tail; ++i) {
            status += (i ? "|" : "") + parts[i];
        }
        const std::string expected = "# cfgServerPowerSupplyIndex=" + std::to_string(unit) +
                                     "\n# cfgServerPowerSupplyMaxInputPower=" + parts[tail] +
                                     "\n# cfgServerPowerSupplyMaxOutputPower=" + parts[tail + 1] +
                                     "\n# cfgServerPowerSupplyOnlineStatus=" + status +
                                     "\n# cfgServerPowerSupplyFwVer=" + parts[tail + 2] +
                                     "\n# cfgServerPowerSupplyCurrentDraw=" + parts[tail + 3] +
                                     "\n# cfgServerPowerSupplyType=" + parts[tail + 4] + "\n";
        EXPECT_EQ(r.out, expected) << "unit " << unit;
    }
    r = Toskel("getconfig -g cfgServerPowerSupply -i 9");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.out.find("Invalid index value. Only index values 1 - 8 are permitted."), std::string::npos) << r.out;
    for (const char *object :
         {"cfgServerPowerSupplyIndex", "cfgServerPowerSupplyMaxInputPower", "cfgServerPowerSupplyMaxOutputPower",
          "cfgServerPowerSupplyOnlineStatus", "cfgServerPowerSupplyFwVer", "cfgServerPowerSupplyCurrentDraw",
          "cfgServerPowerSupplyType"}) {
        r = Toskel(std::string("config -g cfgServerPowerSupply -i 1 -o ") + object + " 1");
        EXPECT_EQ(r.rc, 2) << object;
        EXPECT_NE(r.out.find(kReadOnly), std::string::npos) << object << ": " << r.out;
    }
}

TEST_F(PowerProcess, FaultedRequests) {
    ASSERT_NO_FATAL_FAILURE(Emu("type 0x07"));
    ASSERT_NO_FATAL_FAILURE(Emu("fault add QZHIPMCommand status --value 0xC1 --match 185900ea --count 1"));
    Outcome r = Toskel("getconfig -g cfgServerPower -o cfgServerPowerCapWatts");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "ERROR: Failed to get object value.\n");

    // Statistics, headroom, history, averages and consumption read as 0.
    for (const char *prefix : {"c09c", "c0bb", "185900ec", "185900eb", "c0b3"}) {
        ASSERT_NO_FATAL_FAILURE(
            Emu(std::string("fault add QZHIPMCommand status --value 0xC1 --match ") + prefix + " --count 0"));
    }
    const struct {
        const char *object, *value;
    } zeros[] = {{"cfgServerPeakPowerConsumption", "0 AC W | 0 Btu/hr"},
                 {"cfgServerPeakAmperage", "0.00 Amps"},
                 {"cfgServerCumulativePowerConsumptionTimeStamp", "Thu Jan  1 00:00:00 1970"},
                 {"cfgServerPowerInstHeadroom", "0 AC W | 0 Btu/hr"},
                 {"cfgServerPowerLastWeekMaxPower", "0 AC W | 0 Btu/hr"},
                 {"cfgServerPowerLastDayMaxTime", "Thu Jan  1 00:00:00 1970"},
                 {"cfgServerPowerLastHourAvg", "0 AC W | 0 Btu/hr"},
                 {"cfgServerActualPowerConsumption", "0 AC W | 0 Btu/hr"},
                 {"cfgServerActualAmperageConsumption", "0.00 Amps"}};
    for (const auto &z : zeros) {
        EXPECT_EQ(Get(z.object), std::string(z.value) + "\n") << z.object;
    }
    emu.Journal(true);
    EXPECT_EQ(Get("cfgServerPowerPeakHeadroom"), "0 AC W | 0 Btu/hr\n");
    EXPECT_EQ(Sent("c0bb"), 8u);
}

TEST_F(PowerProcess, ExportAndReapplyOnBothTypes) {
    for (const char *type : {"0x81", "0x07"}) {
        SCOPED_TRACE(type);
        ASSERT_NO_FATAL_FAILURE(Emu(std::string("type ") + type));
        const bool monolithic = std::string(type) == "0x07";
        if (monolithic) {
            // The exported VLAN ID of 0 is refused on this type (a NIC
            // matter), so the export gets a valid one.
            ASSERT_NO_FATAL_FAILURE(Emu("set lan.1.20 0500"));
        }
        ASSERT_NO_FATAL_FAILURE(Emu("set power.cap 301"));
        const std::string file = Path("out.ini");
        Outcome r = Toskel("getconfig -f " + file);
        ASSERT_EQ(r.rc, 0) << r.out;
        const std::string exported = Read(file);
        const std::string power = Section(exported, "[cfgServerPower]");
        ASSERT_NE(power, "") << exported;
        EXPECT_NE(power.find("cfgServerPowerCapWatts=301 AC W\n"), std::string::npos) << power;
        size_t supplies = 0;
        for (size_t at = exported.find("[cfgServerPowerSupply]\n"); at != std::string::npos;
             at = exported.find("[cfgServerPowerSupply]\n", at + 1)) {
            ++supplies;
        }
        EXPECT_EQ(supplies, monolithic ? 8u : 0u);

        emu.Journal(true);
        r = Toskel("config -f " + file);
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find(kFileDone), std::string::npos) << r.out;
        EXPECT_EQ(Value("power.cap"), "301\n") << "an unedited file leaves the cap as it is";
        EXPECT_EQ(Sent("1858ea"), 0u);
        EXPECT_EQ(Sent("c0ba00"), monolithic ? 1u : 0u) << "the capping switch is still written";

        if (monolithic) {
            // Only the watts edited: exactly that cap, not undone by the stale views after it.
            std::string edited = exported;
            const size_t at = edited.find("cfgServerPowerCapWatts=301 AC W");
            ASSERT_NE(at, std::string::npos);
            edited.replace(at, 31, "cfgServerPowerCapWatts=444");
            Write(Path("edited.ini"), edited);
            emu.Journal(true);
            r = Toskel("config -f " + Path("edited.ini"));
            EXPECT_EQ(r.rc, 0) << r.out;
            EXPECT_EQ(Value("power.cap"), "444\n");
            EXPECT_EQ(Sent("1858ea"), 1u);
        }
    }
}

TEST_F(PowerProcess, UnknownCapLeavesOutItsDerivedViews) {
    for (const char *type : {"0x81", "0x07"}) {
        SCOPED_TRACE(type);
        ASSERT_NO_FATAL_FAILURE(Emu(std::string("type ") + type));
        ASSERT_NO_FATAL_FAILURE(Emu("set power.cap 0xFFFF"));
        Outcome r = Toskel("getconfig -g cfgServerPower");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("cfgServerPowerCapWatts=65535 AC W\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("cfgServerPowerCapBtuhr"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("cfgServerPowerCapPercent"), std::string::npos) << r.out;
        const bool monolithic = std::string(type) == "0x07";
        EXPECT_EQ(r.out.find("\ncfgServerPowerCapEnable=0\n") != std::string::npos, monolithic) << r.out;
        r = Toskel("getconfig -g cfgServerPower -o cfgServerPowerCapBtuhr");
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.out, "The specified option is not supported with the interface being used.\n");

        r = Toskel("getconfig -f " + Path("cap.ini"));
        ASSERT_EQ(r.rc, 0) << r.out;
        const std::string power = Section(Read(Path("cap.ini")), "[cfgServerPower]");
        EXPECT_NE(power.find("cfgServerPowerCapWatts=65535 AC W\n"), std::string::npos) << power;
        EXPECT_EQ(power.find("cfgServerPowerCapBtuhr"), std::string::npos) << power;
        EXPECT_EQ(power.find("cfgServerPowerCapEnable=0\n") != std::string::npos, monolithic) << power;
    }
}

} // namespace
