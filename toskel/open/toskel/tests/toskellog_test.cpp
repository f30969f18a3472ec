// The log commands in process, over a double of the object manager's client
// interface: option handling, the record forms and the clear commands.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "objmgr.h"
#include "objmgr_provider.h"
#include "toskellog.h"

namespace {

using Record = std::vector<std::pair<std::string, std::string>>;

struct Fake {
    std::map<std::string, std::vector<Record>> logs; // log name -> records from 1
    CIM_STATUS countStatus = 0;
    std::string countText; // overrides the record count when set
    unsigned failRecord = 0;
    CIM_STATUS failStatus = 1;
    CIM_STATUS invokeStatus = 0;
    uint32_t methodStatus = 0;
    std::vector<std::string> paths; // every path asked for, in order
};
Fake fake;

std::string Between(const std::string &text, const std::string &from, const std::string &to) {
    size_t a = text.find(from);
    if (a == std::string::npos) {
        return "";
    }
    a += from.size();
    size_t b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

CIM_STATUS FakeGetProperty(ObjMgrHandle *, const char *path, const char *name, uint16_t len, char *buf) {
    fake.paths.push_back(std::string(path) + " " + name);
    if (fake.countStatus != 0) {
        return fake.countStatus;
    }
    std::string log = Between(path, "Name=", ",");
    std::string text = fake.countText.empty() ? std::to_string(fake.logs[log].size()) : fake.countText;
    std::snprintf(buf, len, "%s", text.c_str());
    return 0;
}

CIM_STATUS FakeGetInstance(ObjMgrHandle *, const char *path, const char *, InstanceBuffer *inst) {
    fake.paths.push_back(path);
    std::string log = Between(path, "LogName=", ",");
    unsigned n = static_cast<unsigned>(std::stoul(Between(path, "RecordNum=", ",")));
    if (n == fake.failRecord) {
        return fake.failStatus;
    }
    const std::vector<Record> &records = fake.logs[log];
    if (n == 0 || n > records.size()) {
        return 4;
    }
    for (const auto &[name, value] : records[n - 1]) {
        EXPECT_EQ(ObjMgrInstanceAddProperty(inst, name.c_str(), value.c_str()), 0u);
    }
    return 0;
}

CIM_STATUS FakeInvoke(ObjMgrHandle *, const char *path, const char *method, const char *in, uint32_t outLen, char *out,
                      uint32_t *methodStatus) {
    fake.paths.push_back(std::string(path) + " " + method +
                         (in == nullptr && outLen == 0 && out == nullptr ? "" : " +"));
    *methodStatus = fake.methodStatus;
    return fake.invokeStatus;
}

Record SelRecord(unsigned n, const char *severity, const char *description) {
    return {{"LogName", "SEL"},           {"RecordNum", std::to_string(n)}, {"Timestamp", "01/14/2021 08:25:36"},
            {"Source", "system"},         {"Severity", severity},           {"Description", description},
            {"LogData", "0x01 0x00 0x02"}};
}

Record TextRecord(unsigned n, const char *log) {
    return {{"LogName", log},
            {"RecordNum", std::to_string(n)},
            {"Timestamp", "Jan 14 08:25:36"},
            {"Source", "login[812]"},
            {"Severity", "255"},
            {"Description", "session opened"}};
}

struct Output {
    int code;
    std::string out;
    std::string err;
};

class LogCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake = Fake{};
        iface_.ObjMgrGetProperty = FakeGetProperty;
        iface_.ObjMgrGetInstance = FakeGetInstance;
        iface_.ObjMgrInvokeMethod = FakeInvoke;
        iface_.ObjMgrInitInstance = ObjMgrInitInstance;
        iface_.InstanceGetPropertyValue = InstanceGetPropertyValue;
        ctx_.iface = &iface_;
        ctx_.rights = 0xFFFFFFFFu;
        ctx_.mode = 1;
        ctx_.interfaceMask = 1;
        for (unsigned n = 1; n <= 6; ++n) {
            fake.logs["SEL"].push_back(SelRecord(n, "2", "Log cleared."));
        }
    }

    Output Run(std::vector<std::string> words) {
        std::vector<char *> argv;
        for (auto &w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        const int argc = static_cast<int>(words.size());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = -1;
        const std::string &cmd = words[0];
        if (cmd == "getsel") {
            code = ToskelGetsel(&ctx_, argc, argv.data());
        } else if (cmd == "getqellog") {
            code = ToskelGetqellog(&ctx_, argc, argv.data());
        } else if (cmd == "gettracelog") {
            code = ToskelGettracelog(&ctx_, argc, argv.data());
        } else if (cmd == "clrsel") {
            code = ToskelClrsel(&ctx_, argc, argv.data());
        } else if (cmd == "clrqellog") {
            code = ToskelClrqellog(&ctx_, argc, argv.data());
        }
        Output o{code, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
        return o;
    }

    // The record numbers read, in order.
    static std::vector<unsigned> RecordsRead() {
        std::vector<unsigned> out;
        for (const auto &p : fake.paths) {
            if (p.find("RecordNum=") != std::string::npos) {
                out.push_back(static_cast<unsigned>(std::stoul(Between(p, "RecordNum=", ","))));
            }
        }
        return out;
    }

    ObjMgrClientInterface iface_{};
    ExecutionContext ctx_{};
};

const char kSyntax[] = "ERROR: The syntax of the command specified is not correct.\n";

TEST_F(LogCommandTest, OptionHandling) {
    const struct {
        std::vector<std::string> words;
        int code;
        const char *out; // exact standard output, or nullptr when not checked
        const char *err; // exact standard error
    } rows[] = {
        {{"getsel", "-i"}, 0, "Total Records: 6\n", ""},
        {{"getsel", "-i", "-A"}, 0, "6\n", ""},
        {{"getsel", "-i", "-o"}, 2, "", kSyntax},
        {{"getsel", "-i", "-s", "1"}, 2, "", kSyntax},
        {{"getsel", "-i", "--more"}, 2, "", kSyntax},
        {{"getsel", "-x"}, 2, "", kSyntax},
        {{"getsel", "-c", "abc"}, 2, "", kSyntax},
        {{"getsel", "extra"}, 2, "", kSyntax},
        {{"getsel", "-c", "0"}, 2, "", "ERROR: The number of records to display must be greater than zero.\n"},
        {{"getsel", "-s", "-1"}, 2, "", "ERROR: The starting record must be greater than zero.\n"},
        {{"getsel", "-s", "7"}, 1, "", "ERROR: Starting record specified exceeds number of records available.\n"},
        {{"getqellog", "-E"}, 2, "", "ERROR: The -E option is not valid for the specified log.\n"},
        {{"gettracelog", "-R"}, 2, "", "ERROR: The -R option is not valid for the specified log.\n"},
        {{"getqellog", "-R", "-c", "0"}, 2, "", "ERROR: The -R option is not valid for the specified log.\n"},
        {{"getqellog", "-i"}, 0, "Total Records: 0\n", ""},
        {{"getqellog"}, 0, "There are no records available to display.\n", ""},
    };
    for (const auto &r : rows) {
        std::string line;
        for (const auto &w : r.words) {
            line += w + " ";
        }
        fake.paths.clear();
        Output o = Run(r.words);
        EXPECT_EQ(o.code, r.code) << line;
        if (r.out != nullptr) {
            EXPECT_EQ(o.out, r.out) << line;
        }
        EXPECT_EQ(o.err, r.err) << line;
    }
}

TEST_F(LogCommandTest, RangeOfRecordsShown) {
    const struct {
        std::vector<std::string> words;
        std::vector<unsigned> records;
    } rows[] = {
        {{"getsel"}, {1, 2, 3, 4, 5, 6}},
        {{"getsel", "-s", "5", "-c", "3"}, {5, 6}},
        {{"getsel", "--start=2", "--count=2"}, {2, 3}},
        {{"getsel", "-s", "6"}, {6}},
        {{"getsel", "-c", "1"}, {1}},
        {{"getsel", "-s", "4", "-c", "2147483647"}, {4, 5, 6}}, // no overflow of first + count
    };
    for (const auto &r : rows) {
        fake.paths.clear();
        Output o = Run(r.words);
        EXPECT_EQ(o.code, 0) << r.words.size();
        EXPECT_EQ(RecordsRead(), r.records) << o.err;
        EXPECT_EQ(fake.paths.front(), "OEM_ZORV_MessageLog.Name=SEL NumRecords");
    }
    fake.paths.clear();
    Run({"getsel", "-c", "1"});
    EXPECT_EQ(fake.paths.back(), "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1");
}

TEST_F(LogCommandTest, CountAndRecordFailures) {
    fake.countStatus = 2;
    Output o = Run({"getsel"});
    EXPECT_EQ(o.code, 9);
    EXPECT_EQ(o.err, "ERROR: Insufficient user privileges to perform operation.\n");
    fake.countStatus = 1;
    o = Run({"getsel", "-i"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out + o.err, "");

    // A record that cannot be read ends the listing there.
    fake.countStatus = 0;
    fake.failRecord = 3;
    fake.paths.clear();
    o = Run({"getsel", "-o"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "ERROR: Unable to read available log records.\n");
    EXPECT_EQ(RecordsRead(), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(o.out, "01/14/2021 08:25:36 system Ok Log cleared.\n01/14/2021 08:25:36 system Ok Log cleared.\n");
}

TEST_F(LogCommandTest, RecordForms) {
    fake.logs["SEL"] = {SelRecord(1, "3", "Temperature above the upper warning threshold.")};
    const std::string sep(79, '-');
    const struct {
        std::vector<std::string> words;
        std::string out;
    } rows[] = {
        {{"getsel"},
         "Record:      1\nDate/Time:   01/14/2021 08:25:36\nSource:      system\nSeverity:    Non-Critical\n"
         "Description: Temperature above the upper warning threshold.\n" +
             sep + "\n"},
        {{"getsel", "-E"},
         "Record:      1\nDate/Time:   01/14/2021 08:25:36\nSource:      system\nSeverity:    Non-Critical\n"
         "Log Data:    0x01 0x00 0x02\nDescription: Temperature above the upper warning threshold.\n" +
             sep + "\n"},
        {{"getsel", "-A"},
         "01/14/2021 08:25:36\nsystem\nNon-Critical\nTemperature above the upper warning threshold.\n" + sep + "\n"},
        {{"getsel", "-o"}, "01/14/2021 08:25:36 system Non-Critical Temperature above the upper warning threshold.\n"},
        {{"getsel", "-o", "-E"},
         "01/14/2021 08:25:36 system Non-Critical Temperature above the upper warning threshold.\n0x01 0x00 0x02\n"},
        {{"getsel", "-R"}, "0x01 0x00 0x02\n"},
        {{"getsel", "-R", "-o"}, "0x01 0x00 0x02\n"},
    };
    for (const auto &r : rows) {
        Output o = Run(r.words);
        EXPECT_EQ(o.code, 0);
        EXPECT_EQ(o.out, r.out) << r.words.back();
        EXPECT_EQ(o.err, "");
    }

    // A text-log record: severity 255 shows none; no LogData.
    fake.logs["QELLOG"] = {TextRecord(1, "QELLOG")};
    Output o = Run({"getqellog", "-o"});
    EXPECT_EQ(o.out, "Jan 14 08:25:36 login[812] session opened\n");
    o = Run({"getqellog"});
    EXPECT_EQ(o.out, "Record:      1\nDate/Time:   Jan 14 08:25:36\nSource:      login[812]\nDescription: session "
                     "opened\n" +
                         sep + "\n");
    // Missing properties are left out.
    fake.logs["TRACELOG"] = {{{"Description", "only text"}}};
    o = Run({"gettracelog"});
    EXPECT_EQ(o.out, "Description: only text\n" + sep + "\n");
    // -R on a record without LogData falls back to the labelled form.
    fake.logs["SEL"] = {{{"RecordNum", "1"}, {"Description", "no raw data"}}};
    o = Run({"getsel", "-R"});
    EXPECT_EQ(o.out, "Record:      1\nDescription: no raw data\n" + sep + "\n");
}

TEST_F(LogCommandTest, SeverityWords) {
    const struct {
        const char *severity;
        const char *word; // nullptr: no severity line
    } rows[] = {
        {"0", "Unknown"},         {"1", "Informational"}, {"2", "Ok"},       {"3", "Non-Critical"}, {"4", "Critical"},
        {"5", "Non-Recoverable"}, {"6", "Unknown"},       {"25", "Unknown"}, {"", "Unknown"},       {"255", nullptr},
    };
    for (const auto &r : rows) {
        fake.logs["SEL"] = {SelRecord(1, r.severity, "x")};
        Output o = Run({"getsel"});
        std::string line = Between(o.out, "Severity:    ", "\n");
        if (r.word == nullptr) {
            EXPECT_EQ(o.out.find("Severity:"), std::string::npos) << r.severity;
        } else {
            EXPECT_EQ(line, r.word) << r.severity;
        }
    }
}

TEST_F(LogCommandTest, ClearCommands) {
    const struct {
        const char *cmd;
        CIM_STATUS status;
        uint32_t methodStatus;
        int code;
        const char *out;
        const char *err;
    } rows[] = {
        {"clrsel", 0, 0, 0, "The SEL was cleared successfully\n", ""},
        {"clrsel", 2, 0, 9, "", "ERROR: Insufficient user privileges to perform operation.\n"},
        {"clrsel", 0, 11, 2, "",
         "ERROR: Unable to clear the SEL. \nPossible reason may be that Local Configuration using TOSKEL is "
         "disabled.\n"},
        {"clrsel", 4, 0, 2, "",
         "ERROR: Unable to clear the SEL. \nPossible reason may be that Local Configuration using TOSKEL is "
         "disabled.\n"},
        {"clrqellog", 0, 0, 0, "The QEL log was cleared successfully\n", ""},
        {"clrqellog", 2, 0, 9, "", "ERROR: Insufficient user privileges to perform operation.\n"},
        {"clrqellog", 0, 11, 2,
         "Unable to clear the QEL log. \nPossible reason may be that Local Configuration using TOSKEL is disabled.\n",
         ""},
    };
    for (const auto &r : rows) {
        fake.paths.clear();
        fake.invokeStatus = r.status;
        fake.methodStatus = r.methodStatus;
        Output o = Run({r.cmd});
        EXPECT_EQ(o.code, r.code) << r.cmd << " " << r.status << " " << r.methodStatus;
        EXPECT_EQ(o.out, r.out);
        EXPECT_EQ(o.err, r.err);
        ASSERT_EQ(fake.paths.size(), 1u);
        EXPECT_EQ(fake.paths[0], std::string("OEM_ZORV_MessageLog.Name=") +
                                     (std::strcmp(r.cmd, "clrsel") == 0 ? "SEL" : "QELLOG") + " Clear");
    }
    for (const char *cmd : {"clrsel", "clrqellog"}) {
        fake.paths.clear();
        Output o = Run({cmd, "extra"});
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.err, "ERROR: Invalid syntax. The specified subcommand does not require any options.\n");
        EXPECT_TRUE(fake.paths.empty()) << "nothing may be cleared";
    }
    EXPECT_EQ(ToskelClrsel(nullptr, 1, nullptr), 2);
    EXPECT_EQ(ToskelClrqellog(nullptr, 1, nullptr), 2);
    EXPECT_EQ(ToskelGetlog(nullptr, 1, nullptr, "SEL"), 2);
}

TEST_F(LogCommandTest, HelpTexts) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ToskelGetselHelp(&ctx_), 0);
    std::string sel = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ToskelGetqellogHelp(&ctx_), 0);
    std::string qel = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sel.rfind("\ngetsel -- display records from the System Event Log (SEL)\n\nUsage:\n\n"
                        " toskel getsel [-s <start>] [-c <count>] [-A] [-o] [-E] [-R] [--more]\n"
                        " toskel getsel -i [-A]\n",
                        0),
              0u)
        << sel;
    EXPECT_NE(sel.find(" -R : display only RAW SEL data for each record\n"), std::string::npos);
    EXPECT_NE(sel.find("  toskel getsel -i\n\n"), std::string::npos);
    EXPECT_NE(qel.find(" toskel getqellog [-s <start>] [-c <count>] [--more] [-A] [-o]\n"), std::string::npos);
    EXPECT_EQ(qel.find(" -E :"), std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_EQ(ToskelClrqellogHelp(&ctx_), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "clrqellog -- clear the QEL log\n\nUsage:\n\ntoskel clrqellog\n\n");
}

} // namespace
