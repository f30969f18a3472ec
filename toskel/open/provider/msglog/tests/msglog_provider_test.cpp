/* OEM_ZORV_MessageLog and OEM_ZORV_LogRecord: class tables, counts, Clear and records of the three logs. */
#include <string>

#include <gtest/gtest.h>

#include "log_doubles.h"
#include "me_msglog.h"

namespace {

using log_doubles::LogProviderTest;
using log_doubles::SelEntry;
using log_doubles::state;
using log_doubles::TextRecord;

class MessageLogTest : public LogProviderTest {
protected:
    void SeedSel(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            SelEntry e;
            e.text = "Entry " + std::to_string(i + 1);
            e.stamp = "20210114082536";
            e.severity = 2;
            e.raw[0] = static_cast<uint8_t>(i + 1);
            e.raw[15] = 0xff;
            state.sel.push_back(e);
        }
    }
    uint32_t Clear(const char *path, CIM_STATUS *status, const char *method = "Clear") {
        uint32_t methodStatus = 0xdead;
        *status = om->ObjMgrInvokeMethod(h, path, method, nullptr, 0, nullptr, &methodStatus);
        return methodStatus;
    }
};

TEST_F(MessageLogTest, ClassTables) {
    const struct {
        const char *cls;
        const char *property;
        const char *description;
    } rows[] = {
        {"OEM_ZORV_MessageLog", "Name", "0|Key=1;Read=1;MaxLen=64"},
        {"OEM_ZORV_MessageLog", "NumRecords", "6|Read=1"},
        {"OEM_ZORV_LogRecord", "RecordNum", "6|Key=1;Read=1"},
        {"OEM_ZORV_LogRecord", "LogName", "0|Key=1;Read=1;MaxLen=64"},
        {"OEM_ZORV_LogRecord", "Timestamp", "0|Read=1"},
        {"OEM_ZORV_LogRecord", "Description", "0|Read=1"},
        {"OEM_ZORV_LogRecord", "Severity", "2|Read=1;ValueMap=0,1,2,3;Values=Unknown,Error,Warning,Info"},
        {"OEM_ZORV_LogRecord", "Source", "0|Read=1"},
        {"OEM_ZORV_LogRecord", "LogData", "0|"},
    };
    // Classes are defined on first use.
    CIM_STATUS s = 0;
    Get("OEM_ZORV_MessageLog.Name=SEL", "NumRecords", &s);
    Instance("OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", &s);
    for (const auto &r : rows) {
        EXPECT_EQ(Describe(r.cls, r.property), r.description) << r.cls << " " << r.property;
    }
}

TEST_F(MessageLogTest, NumRecordsComesFromEachLogsCount) {
    SeedSel(42);
    state.qellog.assign(3, TextRecord("Jan 1 00:00:00", "kernel", "255", "x"));
    state.tracelog.assign(7, TextRecord("Jan 1 00:00:00", "kernel", "255", "x"));
    const struct {
        const char *path;
        const char *count;
        const char *call;
    } rows[] = {
        {"OEM_ZORV_MessageLog.Name=SEL", "42", "SelGetNumberOfEntries"},
        {"OEM_ZORV_MessageLog.Name=QELLOG", "3", "QellogGetNumRecords"},
        {"OEM_ZORV_MessageLog.Name=TRACELOG", "7", "TracelogGetNumRecords"},
    };
    for (const auto &r : rows) {
        state.calls.clear();
        CIM_STATUS s = 99;
        EXPECT_EQ(Get(r.path, "NumRecords", &s), r.count) << r.path;
        EXPECT_EQ(s, 0u);
        ASSERT_EQ(state.calls.size(), 1u);
        EXPECT_EQ(state.calls[0], r.call);
        EXPECT_EQ(Get(r.path, "Name", &s), std::string(r.path).substr(25));
        EXPECT_EQ(Instance(r.path, &s), "Name=" + std::string(r.path).substr(25) + ";NumRecords=" + r.count);
    }
}

TEST_F(MessageLogTest, RefusedPathsPropertiesAndRights) {
    SeedSel(12);
    const struct {
        const char *path;
        const char *property;
        uint16_t len;
        CIM_STATUS expected;
    } rows[] = {
        {"OEM_ZORV_MessageLog.Name=sel", "NumRecords", 256, 1}, // names are case-sensitive
        {"OEM_ZORV_MessageLog.Name=SYSLOG", "NumRecords", 256, 1},
        {"OEM_ZORV_MessageLog.Log=SEL", "NumRecords", 256, 4},
        {"OEM_ZORV_MessageLog.Name=SEL,Other=1", "NumRecords", 256, 4},
        {"OEM_ZORV_MessageLog.Name=SEL", "Records", 256, 6},
        {"OEM_ZORV_MessageLog.Name=SEL", "NumRecords", 2, 504}, // "12" and its NUL need 3
        {"OEM_ZORV_MessageLog.Name=SEL", "NumRecords", 3, 0},
    };
    for (const auto &r : rows) {
        CIM_STATUS s = 99;
        Get(r.path, r.property, &s, r.len);
        EXPECT_EQ(s, r.expected) << r.path << " " << r.property << " " << r.len;
    }
    state.failing["SelGetNumberOfEntries"] = 11;
    CIM_STATUS s = 99;
    Get("OEM_ZORV_MessageLog.Name=SEL", "NumRecords", &s);
    EXPECT_EQ(s, 1u);

    auth.rights = AUTH_RIGHT_WRITE;
    Get("OEM_ZORV_MessageLog.Name=QELLOG", "NumRecords", &s);
    EXPECT_EQ(s, 2u);
    Instance("OEM_ZORV_LogRecord.LogName=QELLOG,RecordNum=1", &s);
    EXPECT_EQ(s, 2u);
}

TEST_F(MessageLogTest, ClearRunsTheLogsOwnClearAndPassesItsStatus) {
    const struct {
        const char *path;
        const char *call;
    } rows[] = {
        {"OEM_ZORV_MessageLog.Name=SEL", "SelClear"},
        {"OEM_ZORV_MessageLog.Name=QELLOG", "QellogClear"},
        {"OEM_ZORV_MessageLog.Name=TRACELOG", "TracelogClear"},
    };
    for (const auto &r : rows) {
        state.calls.clear();
        CIM_STATUS s = 99;
        EXPECT_EQ(Clear(r.path, &s), 0u);
        EXPECT_EQ(s, 0u);
        EXPECT_EQ(state.calls, std::vector<std::string>{r.call});
        state.failing[r.call] = 11;
        EXPECT_EQ(Clear(r.path, &s), 11u) << r.path;
        EXPECT_EQ(s, 0u);
    }
}

TEST_F(MessageLogTest, ClearRefusals) {
    CIM_STATUS s = 99;
    Clear("OEM_ZORV_MessageLog.Name=SEL", &s, "clear");
    EXPECT_EQ(s, 4u);
    Clear("OEM_ZORV_MessageLog.Name=sel", &s);
    EXPECT_EQ(s, 4u);
    Clear("OEM_ZORV_MessageLog.Type=SEL", &s);
    EXPECT_EQ(s, 4u);
    EXPECT_TRUE(state.calls.empty());

    // Read and write rights are not enough: clearing needs its own bit.
    auth.rights = AUTH_RIGHT_READ | AUTH_RIGHT_WRITE;
    Clear("OEM_ZORV_MessageLog.Name=TRACELOG", &s);
    EXPECT_EQ(s, 2u);
    EXPECT_TRUE(state.calls.empty());
    auth.rights = MSGLOG_RIGHT_CLEAR;
    EXPECT_EQ(Clear("OEM_ZORV_MessageLog.Name=TRACELOG", &s), 0u);
    EXPECT_EQ(s, 0u);
}

TEST_F(MessageLogTest, SelRecordInstance) {
    SeedSel(2);
    state.sel[1].text = "Temperature above the upper warning threshold.";
    state.sel[1].severity = 3;
    CIM_STATUS s = 99;
    EXPECT_EQ(Instance("OEM_ZORV_LogRecord.LogName=SEL,RecordNum=2", &s),
              "LogName=SEL;RecordNum=2;Timestamp=01/14/2021 08:25:36;Source=system;Severity=3;"
              "Description=Temperature above the upper warning threshold.;"
              "LogData=0x02 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0xff");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(state.calls.back(), "SelGetTextByIndex 2");
}

TEST_F(MessageLogTest, SelTimestampForms) {
    const struct {
        const char *stamp;
        const char *path;
        const char *expected; // nullptr: the read fails with 1
    } rows[] = {
        {"20210114082536", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", "01/14/2021 08:25:36"},
        {"20210114082536", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1,TimestampFormat=YYYYMMDDHHMMSS",
         "20210114082536"},
        {"19700101000012", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", "<System Boot>"},
        {"System Boot", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", "<System Boot>"},
        // a record without a time stamp: the decoder's text as it stands
        {"Not Applicable", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", "Not Applicable"},
        {"21000301000000.000000", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", "03/01/2100 00:00:00"},
        {"2021011408253699", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", "01/14/2021 08:25:36"},
        {"2021", "OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", nullptr},
    };
    for (const auto &r : rows) {
        state = {};
        SeedSel(1);
        state.sel[0].stamp = r.stamp;
        CIM_STATUS s = 99;
        std::string inst = Instance(r.path, &s);
        if (r.expected == nullptr) {
            EXPECT_EQ(s, 1u) << r.stamp;
            continue;
        }
        EXPECT_EQ(s, 0u) << r.stamp;
        EXPECT_NE(inst.find(std::string(";Timestamp=") + r.expected + ";"), std::string::npos)
            << r.stamp << ": " << inst;
    }
}

TEST_F(MessageLogTest, RecordNumbersAndPathsRefused) {
    SeedSel(3);
    state.qellog.assign(2, TextRecord("Jan 1 00:00:00", "kernel", "255", "x"));
    const struct {
        const char *path;
        CIM_STATUS expected;
    } rows[] = {
        {"OEM_ZORV_LogRecord.LogName=SEL,RecordNum=4", 4}, // one above the count
        {"OEM_ZORV_LogRecord.LogName=SEL,RecordNum=0", 4},
        {"OEM_ZORV_LogRecord.LogName=QELLOG,RecordNum=3", 4},
        {"OEM_ZORV_LogRecord.LogName=SEL", 4},
        {"OEM_ZORV_LogRecord.LogName=SEL,Record=1", 4},
        {"OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1,A=1,B=2", 4},
        {"OEM_ZORV_LogRecord.LogName=sel,RecordNum=1", 1},
        {"OEM_ZORV_LogRecord.LogName=SEL,RecordNum=3,Extra=1", 0},
    };
    for (const auto &r : rows) {
        CIM_STATUS s = 99;
        Instance(r.path, &s);
        EXPECT_EQ(s, r.expected) << r.path;
    }
    // Failures of the log operations.
    for (const char *op : {"SelGetNumberOfEntries", "SelGetTextByIndex"}) {
        state.failing = {{op, 11}};
        CIM_STATUS s = 99;
        Instance("OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", &s);
        EXPECT_EQ(s, 1u) << op;
    }
    for (const char *op : {"QellogGetNumRecords", "QellogGetRecords"}) {
        state.failing = {{op, 11}};
        CIM_STATUS s = 99;
        Instance("OEM_ZORV_LogRecord.LogName=QELLOG,RecordNum=1", &s);
        EXPECT_EQ(s, 1u) << op;
    }
}

TEST_F(MessageLogTest, TextLogRecordsCarryTheParsedFieldsAndNoLogData) {
    state.qellog = {TextRecord("Jan 14 08:25:36", "login[812]", "255", "session opened for root"),
                    TextRecord("Jan 14 08:26:01", "logger", "255", "last message repeated 2 times")};
    state.tracelog = {TextRecord("System Boot 00:00:12", "kernel", "255", "eth0 link up")};
    CIM_STATUS s = 99;
    EXPECT_EQ(Instance("OEM_ZORV_LogRecord.LogName=QELLOG,RecordNum=2", &s),
              "LogName=QELLOG;RecordNum=2;Timestamp=Jan 14 08:26:01;Source=logger;Severity=255;"
              "Description=last message repeated 2 times");
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(state.calls.back(), "QellogGetRecords 2 1");
    EXPECT_EQ(Instance("OEM_ZORV_LogRecord.LogName=TRACELOG,RecordNum=1", &s),
              "LogName=TRACELOG;RecordNum=1;Timestamp=System Boot 00:00:12;Source=kernel;Severity=255;"
              "Description=eth0 link up");
    EXPECT_EQ(s, 0u);
}

TEST_F(MessageLogTest, LogRecordHasNoSingleProperty) {
    SeedSel(1);
    CIM_STATUS s = 99;
    Get("OEM_ZORV_LogRecord.LogName=SEL,RecordNum=1", "Description", &s);
    EXPECT_EQ(s, 7u);
}

} // namespace
