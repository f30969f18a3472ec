// A whole export and its re-application against a freshly reset emulated
// controller, on the modular type, on a monolithic type and with the
// firmware's command service on.  It runs once every class that the mapping
// table names has its registry row; until then it is skipped and names the
// classes still missing.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "oem_classes.h"
#include "qeltest/emulator.h"
#include "qeltest/standin.h"
#include "qeltest/files.h"
#include "support/bounded_run.h"
#include "toskelconfig.h"

namespace {

const std::string kBinDir = QEL_BIN_DIR;

using qeltest::RunResult;

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The classes of the mapping table that have no registry row.
std::set<std::string> MissingClasses() {
    std::set<std::string> registered;
    for (const ClassRegistryEntry *row = ClassRegistry; row->className != nullptr; ++row) {
        registered.insert(row->className);
    }
    std::set<std::string> missing;
    for (const ConfigMappingEntry *row = toskelConfigMappingTable; row->group != nullptr; ++row) {
        if (registered.count(row->className) == 0) {
            missing.insert(row->className);
        }
    }
    return missing;
}

const ConfigGroupEntry *FindGroup(const std::string &name) {
    for (const ConfigGroupEntry *g = toskelConfigGroupTable; g->group != nullptr; ++g) {
        if (name == g->group) {
            return g;
        }
    }
    return nullptr;
}

struct Setup {
    const char *name;
    std::vector<std::vector<std::string>> prepare; // qel-emulator words after the reset
};

class ExportProcess : public ::testing::TestWithParam<Setup> {
protected:
    qeltest::EmulatedController emu_{"toskel-export"};

    void SetUp() override {
        QELTEST_REQUIRE_STAND_IN();
        std::string missing;
        for (const std::string &m : MissingClasses()) {
            missing += " " + m;
        }
        ASSERT_EQ(missing, "") << "classes of the mapping table without a registry row";
        ASSERT_TRUE(emu_.Dir().Valid());
    }
    RunResult Toskel(const std::vector<std::string> &args) const {
        std::vector<std::string> command = {kBinDir + "/toskel"};
        command.insert(command.end(), args.begin(), args.end());
        return toskel_test::Run(command, emu_.Env({"TOSKEL_SLEEP_DIVISOR=1000"}));
    }
};

TEST_P(ExportProcess, WholeFileHasEveryGroupAndReapplies) {
    ASSERT_EQ(emu_.Tool({"reset"}).exitCode, 0);
    for (const auto &words : GetParam().prepare) {
        ASSERT_EQ(emu_.Tool(words).exitCode, 0);
    }
    const RunResult listed = Toskel({"getconfig", "-h"});
    std::vector<std::string> groups;
    bool started = false;
    for (const std::string &line : Lines(listed.out)) {
        if (FindGroup(line) != nullptr) {
            started = true;
            groups.push_back(line);
        } else if (started && line.empty()) {
            break;
        }
    }
    ASSERT_FALSE(groups.empty()) << listed.out;

    const std::string file = emu_.Root() + "/all.ini";
    RunResult r = Toskel({"getconfig", "-f", file});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("QEL configuration saved to file successfully"), std::string::npos) << r.out;
    for (const char *bad : {"Failed to get object value.", "Invalid object name specified."}) {
        EXPECT_EQ(r.err.find(bad), std::string::npos) << r.err;
    }

    std::map<std::string, int> sections;
    for (const std::string &line : Lines(qeltest::ReadFile(file))) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            ++sections[line.substr(1, line.size() - 2)];
        }
    }
    // What the export passes over: empty slots (users, traps, e-mail
    // alerts), an absent card and unused partitions, and the rules of a
    // controller named "Pelmo".
    const std::set<std::string> mayBeAbsent = {
        "cfgMirrinSD", "cfgMirrinPartition", "cfgIpmiPet",         "cfgEmailAlert",
        "cfgLDAP",     "cfgLdapRoleGroup",   "cfgSensorRedundancy"};
    for (const std::string &g : groups) {
        const ConfigGroupEntry *row = FindGroup(g);
        ASSERT_NE(row, nullptr) << g;
        const int count = sections.count(g) != 0 ? sections[g] : 0;
        if (mayBeAbsent.count(g) == 0) {
            EXPECT_GE(count, 1) << g << " has no section";
        }
        if (row->keyName == nullptr) {
            EXPECT_LE(count, 1) << g;
        } else if (g != "cfgIpmiPef") {
            EXPECT_LE(count, static_cast<int>(row->maxIndex)) << g;
            if (g != "cfgUserAdmin" && mayBeAbsent.count(g) == 0) {
                EXPECT_EQ(count, static_cast<int>(row->maxIndex)) << g << ": one section per index";
            }
        }
    }
    for (const auto &[name, count] : sections) {
        EXPECT_NE(std::find(groups.begin(), groups.end(), name), groups.end()) << name << " is not listed by -h";
    }

    r = Toskel({"config", "-f", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("QEL configuration from file completed successfully"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("was not configured"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Controllers, ExportProcess,
                         ::testing::Values(Setup{"Modular", {}}, Setup{"Monolithic", {{"type", "0x07"}}},
                                           Setup{"CommandService", {{"service", "on"}}}),
                         [](const ::testing::TestParamInfo<Setup> &info) { return std::string(info.param.name); });

} // namespace
