// Log paging in remote mode: the count query, the page requests, the options
// passed on, the checks, and the --more screen.
#include "conflog_fixture.h"

#include <cstdio>

namespace {

// A controller log of `records` records; a page answers "<word> record N"
// lines, or `lines(first, count)` when given.
struct LogController {
    int records = 0;
    std::string countReply; // default: "Number of records: <records>"
    std::function<std::string(int, int)> lines;

    FakeCommandReply operator()(const std::string &command) const {
        if (command.find(" -i") != std::string::npos) {
            return Ok(countReply.empty() ? "Number of records: " + std::to_string(records) + "\r\n" : countReply);
        }
        const size_t at = command.find(" -c ");
        int count = 0;
        int first = 0;
        if (at == std::string::npos || std::sscanf(command.c_str() + at, " -c %d -s %d", &count, &first) != 2) {
            return Refused(1, "ERROR: bad page request\r\n");
        }
        if (lines) {
            return Ok(lines(first, count));
        }
        std::string text;
        for (int i = first; i < first + count; ++i) {
            text += "record " + std::to_string(i) + "\r\n";
        }
        return Ok(text);
    }
};

// The records as the controller sends them (CR LF), or as they are printed
// (LF alone).
std::string Records(int first, int last, const char *lineEnd = "\r\n") {
    std::string text;
    for (int i = first; i <= last; ++i) {
        text += "record " + std::to_string(i) + lineEnd;
    }
    return text;
}

std::string Printed(int first, int last) {
    return Records(first, last, "\n");
}

using RemoteLogTest = ConflogTest;

TEST_F(RemoteLogTest, PagesOfTenFromTheFirstRecordToTheLast) {
    struct Row {
        const char *name;
        std::vector<std::string> words;
        int records;
        std::vector<std::string> sent;
        std::string out;
    };
    const std::vector<Row> rows = {
        {"whole log",
         {"getsel"},
         25,
         {"toskel getsel -i", "toskel getsel -c 10 -s 1", "toskel getsel -c 10 -s 11", "toskel getsel -c 5 -s 21"},
         Printed(1, 25)},
        {"count and start inside the log",
         {"getqellog", "-c", "5", "-s", "8"},
         10,
         {"toskel getqellog -i", "toskel getqellog -c 3 -s 8"},
         Printed(8, 10)},
        {"long options",
         {"gettracelog", "--count=12", "--start", "2"},
         30,
         {"toskel gettracelog -i", "toskel gettracelog -c 10 -s 2", "toskel gettracelog -c 2 -s 12"},
         Printed(2, 13)},
        {"start at the last record",
         {"getsel", "-s", "25"},
         25,
         {"toskel getsel -i", "toskel getsel -c 1 -s 25"},
         Printed(25, 25)},
        {"server module on every request",
         {"gettracelog", "-m", "server-2"},
         12,
         {"toskel gettracelog -i -m server-2", "toskel gettracelog -c 10 -s 1 -m server-2",
          "toskel gettracelog -c 2 -s 11 -m server-2"},
         Printed(1, 12)},
        {"options passed on in their order",
         {"getsel", "-o", "-R", "-m", "server-1", "-E", "-d", "5", "-A", "-c", "3"},
         25,
         {"toskel getsel -i -m server-1", "toskel getsel -c 3 -s 1 -A -d 5 -E -R -o -m server-1"},
         Printed(1, 3)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        Answer(LogController{row.records, "", nullptr});
        const RemoteToskelCommandFn handler = row.words[0] == "getsel"      ? RemoteToskelGetsel
                                              : row.words[0] == "getqellog" ? RemoteToskelGetqellog
                                                                            : RemoteToskelGettracelog;
        const Outcome run = Call(handler, row.words);
        EXPECT_EQ(run.rc, 0);
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(RemoteLogTest, CountQueryOutcomes) {
    struct Row {
        const char *name;
        std::vector<std::string> words;
        LogController log;
        int rc;
        std::vector<std::string> sent;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"start beyond the count",
         {"getsel", "-s", "30"},
         {25, "", nullptr},
         1,
         {"toskel getsel -i"},
         "ERROR: Number of records specified exceeds number of records available.\n"},
        {"no records",
         {"getsel"},
         {0, "", nullptr},
         0,
         {"toskel getsel -i"},
         "ERROR: There are no records available to display.\n"},
        {"count without a colon",
         {"getqellog"},
         {3, "3\r\n", nullptr},
         0,
         {"toskel getqellog -i", "toskel getqellog -c 3 -s 1"},
         ""},
        {"count only", {"getsel", "-i"}, {25, "", nullptr}, REMOTE_TOSKEL_DECLINED, {"toskel getsel -i"}, ""},
        {"count only with -A",
         {"getsel", "-A", "-i"},
         {25, "", nullptr},
         REMOTE_TOSKEL_DECLINED,
         {"toskel getsel -i"},
         ""},
        {"count only with a module and more options",
         {"getsel", "-i", "-c", "2", "-m", "server-3"},
         {25, "", nullptr},
         REMOTE_TOSKEL_DECLINED,
         {"toskel getsel -i -m server-3"},
         ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        Answer(row.log);
        const Outcome run = Call(RemoteToskelGetlog, row.words);
        EXPECT_EQ(run.rc, row.rc);
        EXPECT_EQ(Sent(), row.sent);
        EXPECT_EQ(run.err, row.err);
        if (row.rc != 0) {
            EXPECT_EQ(run.out, "");
        }
    }
}

TEST_F(RemoteLogTest, OptionErrorsSendNothing) {
    const std::string syntax = "ERROR: The syntax of the command specified is not correct.\n";
    const std::string module = "ERROR: Invalid -m option. Try --more or refer help for proper usage\n";
    struct Row {
        std::vector<std::string> words;
        std::string err;
    };
    const std::vector<Row> rows = {
        {{"getsel", "-x"}, syntax},
        {{"getsel", "extra"}, syntax},
        {{"getsel", "-c", "many"}, syntax},
        {{"getsel", "-c"}, syntax},
        {{"getsel", "-c", "0"}, "ERROR: The number of records to display must be greater than zero.\n"},
        {{"getsel", "-c", "-4"}, "ERROR: The number of records to display must be greater than zero.\n"},
        {{"getsel", "-s", "0"}, "ERROR: The starting record must be greater than zero.\n"},
        {{"getsel", "-i", "-c", "5"}, syntax},
        {{"getsel", "-i", "--more"}, syntax},
        {{"getsel", "-i", "-o"}, syntax},
        {{"getsel", "-i", "-A", "-E"}, syntax},
        {{"gettracelog", "-m", "blade-2"}, module},
        {{"gettracelog", "-m", "Server-2"}, module},
        {{"gettracelog", "-m", "server-99999999999"}, module},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.words));
        FakeReset();
        const Outcome run = Call(RemoteToskelGetlog, row.words);
        EXPECT_EQ(run.rc, 2);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, row.err);
    }
}

TEST_F(RemoteLogTest, ControllerFailuresEndWithOne) {
    struct Row {
        const char *name;
        std::function<FakeCommandReply(const std::string &)> answer;
        size_t sent;
        std::string out;
    };
    const LogController log{25, "", nullptr};
    const std::vector<Row> rows = {
        {"count not sent", [](const std::string &) { return NotSent(); }, 1, ""},
        {"count refused", [](const std::string &) { return Refused(3, "ERROR: no log\r\n"); }, 1, "ERROR: no log\n\n"},
        {"count refused without output", [](const std::string &) { return Refused(3); }, 1, ""},
        {"second page not sent",
         [log](const std::string &c) { return c.find("-s 11") != std::string::npos ? NotSent() : log(c); }, 3,
         Printed(1, 10)},
        {"second page refused",
         [log](const std::string &c) {
             return c.find("-s 11") != std::string::npos ? Refused(9, "ERROR: page lost\r\n") : log(c);
         },
         3, Printed(1, 10) + "ERROR: page lost\n\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        Answer(row.answer);
        const Outcome run = Call(RemoteToskelGetsel, {"getsel"});
        EXPECT_EQ(run.rc, 1);
        EXPECT_EQ(Sent().size(), row.sent);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(RemoteLogTest, EachDispatcherTakesOnlyItsOwnWord) {
    const std::vector<std::pair<RemoteToskelCommandFn, std::string>> handlers = {
        {RemoteToskelGetsel, "getsel"}, {RemoteToskelGetqellog, "getqellog"}, {RemoteToskelGettracelog, "gettracelog"}};
    for (const auto &[handler, word] : handlers) {
        for (const auto &[other, otherWord] : handlers) {
            SCOPED_TRACE(word + " given " + otherWord);
            FakeReset();
            Answer(LogController{1, "", nullptr});
            const Outcome run = Call(handler, {otherWord});
            if (other == handler) {
                EXPECT_EQ(run.rc, 0);
                EXPECT_EQ(Sent(),
                          (std::vector<std::string>{"toskel " + word + " -i", "toskel " + word + " -c 1 -s 1"}));
            } else {
                EXPECT_EQ(run.rc, REMOTE_TOSKEL_DECLINED);
                EXPECT_TRUE(Sent().empty());
            }
        }
        XmlHttpSession *place = &session_;
        EXPECT_EQ(handler(&place, 0, nullptr), REMOTE_TOSKEL_DECLINED);
        std::string upper = word;
        upper[0] = 'G';
        EXPECT_EQ(Call(handler, {upper}).rc, REMOTE_TOSKEL_DECLINED);
    }
    char word[] = "getsel";
    char *argv[] = {word, nullptr};
    EXPECT_EQ(RemoteToskelGetlog(nullptr, 1, argv), 2);
}

// ---- --more -----------------------------------------------------------------

std::string Lines(int first, int last, size_t width = 0) {
    std::string text;
    for (int i = first; i <= last; ++i) {
        std::string line = "line " + std::to_string(i);
        if (line.size() < width) {
            line += std::string(width - line.size(), '.');
        }
        text += line + "\r\n";
    }
    return text;
}

// Page replies of a log of one page: the whole text below.
LogController OnePage(const std::string &text, int records = 3) {
    return LogController{records, "", [text](int, int) { return text; }};
}

// Printed lines are the reply's lines (without the CR of their CR LF), each
// with the line end of ToskelPrint.
std::string Shown(const std::string &text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out += line + "\n";
        at = lf == std::string::npos ? text.size() : lf + 1;
    }
    return out;
}

const std::string kMore = "[more]";

TEST_F(RemoteLogTest, MoreShowsAScreenfulThenWaitsForAKey) {
    ASSERT_NO_FATAL_FAILURE(Keys(" "));
    Answer(OnePage(Lines(1, 30)));
    const Outcome run = Call(RemoteToskelGetsel, {"getsel", "--more"});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.out, Shown(Lines(1, 23)) + kMore + Clear() + Shown(Lines(24, 30)));
}

TEST_F(RemoteLogTest, QAtThePromptEndsWithZero) {
    for (const std::string key : {"q", "Q"}) {
        SCOPED_TRACE(key);
        FakeReset();
        ASSERT_NO_FATAL_FAILURE(Keys(key));
        // Two pages; the second is never asked for.
        Answer(LogController{13, "", [](int first, int) { return first == 1 ? Lines(1, 30) : Lines(31, 33); }});
        const Outcome run = Call(RemoteToskelGetsel, {"getsel", "--more"});
        EXPECT_EQ(run.rc, 0);
        EXPECT_EQ(run.out, Shown(Lines(1, 23)) + kMore + Clear());
        EXPECT_EQ(Sent(), (std::vector<std::string>{"toskel getsel -i", "toskel getsel -c 10 -s 1"}));
    }
}

TEST_F(RemoteLogTest, MoreCountsWideLinesTwiceAndRunsOnAcrossPages) {
    struct Row {
        const char *name;
        LogController log;
        std::string keys;
        std::string out;
    };
    const std::string wide = Lines(1, 12, 80);
    const std::string narrow = Lines(1, 23, 79); // 79 columns and CR LF: one unit each
    const std::vector<Row> rows = {
        {"lines of 80 characters", OnePage(wide), " ",
         Shown(Lines(1, 11, 80)) + kMore + Clear() + Shown(Lines(12, 12, 80))},
        {"lines of 79 characters", OnePage(narrow), "", Shown(narrow)},
        {"across pages",
         LogController{20, "", [](int first, int) { return first == 1 ? Lines(1, 15) : Lines(16, 30); }}, "xy",
         Shown(Lines(1, 23)) + kMore + Clear() + Shown(Lines(24, 30))},
        {"two prompts, end of input answers the second", OnePage(Lines(1, 50)), "x",
         Shown(Lines(1, 23)) + kMore + Clear() + Shown(Lines(24, 47)) + kMore + Clear() + Shown(Lines(48, 50))},
        {"text after the last line feed", OnePage("a\r\nb\r\ntail"), "", "a\nb\ntail\n"},
        {"a carriage return of its own stays", OnePage("a\rb\r\n"), "", "a\rb\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeReset();
        ASSERT_NO_FATAL_FAILURE(Keys(row.keys));
        Answer(row.log);
        const Outcome run = Call(RemoteToskelGetqellog, {"getqellog", "--more"});
        EXPECT_EQ(run.rc, 0);
        EXPECT_EQ(run.out, row.out);
    }
}

// Without --more the pages are printed as they came, their CR LF as LF alone.
TEST_F(RemoteLogTest, WithoutMorePagesArePrintedAsTheyCame) {
    Answer(OnePage("a\r\nb\rc\r\ntail", 12));
    const Outcome run = Call(RemoteToskelGetsel, {"getsel"});
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.out, "a\nb\rc\ntaila\nb\rc\ntail");
}

} // namespace
