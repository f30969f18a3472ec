// Message output at levels: screen and log file chosen by g_verbo and g_log;
// the engine's own files (open with a mode text, write, close) and the log
// file with its banners.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "buffer_text.h"
#include "qeltest/files.h"
#include "spadm.h"

namespace {

struct LevelCase {
    int verbo;
    int log;
    int level;
    bool onScreen;
    bool inLogFile;
};

class SpadmMsgTest : public ::testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override {
        savedVerbo = g_verbo;
        savedLog = g_log;
        savedFp = g_fp;
        g_fp = std::tmpfile();
        ASSERT_NE(g_fp, nullptr);
    }
    void TearDown() override {
        if (g_fp != nullptr) {
            std::fclose(g_fp);
        }
        g_fp = savedFp;
        g_verbo = savedVerbo;
        g_log = savedLog;
    }
    std::string LogFileText() {
        std::fflush(g_fp);
        std::rewind(g_fp);
        std::string text;
        int ch;
        while ((ch = std::fgetc(g_fp)) != EOF) {
            text.push_back(static_cast<char>(ch));
        }
        return text;
    }
    int savedVerbo = 0;
    int savedLog = 0;
    FILE *savedFp = nullptr;
};

TEST_P(SpadmMsgTest, LevelSelectsScreenAndLogFile) {
    const LevelCase &tc = GetParam();
    g_verbo = tc.verbo;
    g_log = tc.log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(spadm_msg(tc.level, "%s %d%%\n", "value", 42), 0);
    std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen, tc.onScreen ? "value 42%\n" : "");
    EXPECT_EQ(LogFileText(), tc.inLogFile ? "value 42%\n" : "");
}

const LevelCase kLevelCases[] = {
    // default screen levels 3: output and errors shown, notes not
    {3, 0, 1, true, false},
    {3, 0, 2, true, false},
    {3, 0, 4, false, false},
    // notes on screen only when asked for
    {7, 0, 4, true, false},
    {4, 0, 2, false, false},
    // the log file gets what g_log selects, independently of the screen
    {0, 2, 2, false, true},
    {1, 6, 4, false, true},
    {3, 1, 2, true, false},
    // a message of several levels passes when any of them is selected
    {1, 0, 3, true, false},
    // silent before the engine sets its levels
    {0, 0, 2, false, false},
};

INSTANTIATE_TEST_SUITE_P(Levels, SpadmMsgTest, ::testing::ValuesIn(kLevelCases));

TEST(SpadmMsg, LogLevelWithoutOpenLogFileWritesScreenOnly) {
    int savedVerbo = g_verbo, savedLog = g_log;
    FILE *savedFp = g_fp;
    g_fp = nullptr;
    g_verbo = 2;
    g_log = 7;
    testing::internal::CaptureStdout();
    EXPECT_EQ(spadm_msg(2, "error\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error\n");
    g_fp = savedFp;
    g_verbo = savedVerbo;
    g_log = savedLog;
}

TEST(SpadmMsg, StartState) {
    // The hand-off parse runs before the engine sets its levels: nothing shows.
    // (Other tests restore these values.)
    EXPECT_EQ(g_verbo, 0);
    EXPECT_EQ(g_log, 0);
    EXPECT_EQ(legacytest::BufferText(g_logfile), "toskel.log");
    EXPECT_EQ(g_fp, nullptr);
    EXPECT_STREQ(g_hdr, "");
    EXPECT_EQ(g_hdr, g_hdr_str);
}

TEST(SpadmFiles, ModeTextsWriteAndClose) {
    qeltest::TempDir dir("spfile");
    ASSERT_TRUE(dir.Valid());
    struct ModeCase {
        const char *mode;
        bool opens;
        size_t written; // of "new"
        const char *after;
    } cases[] = {
        {"r", true, 0, "old\n"},    {"rb", true, 0, "old\n"},    {"r+", true, 3, "new\n"}, {"w", true, 3, "new"},
        {"a", true, 3, "old\nnew"}, {"a+", true, 3, "old\nnew"}, {"", false, 0, "old\n"},  {"x", false, 0, "old\n"},
    };
    for (const ModeCase &c : cases) {
        const std::string path = dir.Sub("file");
        ASSERT_TRUE(qeltest::WriteFile(path, "old\n"));
        errno = 0;
        FILE *fp = spadm_open(path.c_str(), c.mode);
        ASSERT_EQ(fp != nullptr, c.opens) << c.mode;
        if (fp != nullptr) {
            EXPECT_EQ(spadm_write(fp, "new", 3), c.written) << c.mode;
            EXPECT_EQ(spadm_close(fp), 0) << c.mode;
        } else {
            EXPECT_EQ(errno, EINVAL) << c.mode;
        }
        EXPECT_EQ(qeltest::ReadFile(path), c.after) << c.mode;
    }

    // A file the engine makes is the caller's alone; a missing one is not
    // made for reading.
    for (const char *mode : {"a", "w"}) {
        const std::string path = dir.Sub(std::string("made.") + mode);
        FILE *fp = spadm_open(path.c_str(), mode);
        ASSERT_NE(fp, nullptr) << mode;
        EXPECT_EQ(spadm_close(fp), 0);
        struct stat st = {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << mode;
    }
    EXPECT_EQ(spadm_open(dir.Sub("missing").c_str(), "r"), nullptr);

    // Written through a link: refused, and the link's target stays as it
    // was; read through one: as any reader.
    const std::string target = dir.Sub("target");
    ASSERT_TRUE(qeltest::WriteFile(target, "kept\n"));
    ASSERT_EQ(symlink(target.c_str(), dir.Sub("link").c_str()), 0);
    for (const char *mode : {"a", "w"}) {
        EXPECT_EQ(spadm_open(dir.Sub("link").c_str(), mode), nullptr) << mode;
    }
    EXPECT_EQ(qeltest::ReadFile(target), "kept\n");
    FILE *fp = spadm_open(dir.Sub("link").c_str(), "r");
    ASSERT_NE(fp, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof(text) - 1, fp), 5u);
    EXPECT_EQ(spadm_close(fp), 0);

    EXPECT_EQ(spadm_close(nullptr), EOF);
    EXPECT_EQ(spadm_write(nullptr, "x", 1), 0u);
    EXPECT_EQ(spadm_open(nullptr, "r"), nullptr);
    EXPECT_EQ(spadm_open(target.c_str(), nullptr), nullptr);
}

class SpadmLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Valid());
        savedVerbo_ = g_verbo;
        savedLog_ = g_log;
    }
    void TearDown() override {
        spadm_stop_log();
        std::snprintf(g_logfile, sizeof(g_logfile), "%s", SPADM_DEFAULT_LOGFILE);
        g_verbo = savedVerbo_;
        g_log = savedLog_;
    }
    void Name(const std::string &path) { std::snprintf(g_logfile, sizeof(g_logfile), "%s", path.c_str()); }
    qeltest::TempDir dir_{"splog"};
    int savedVerbo_ = 0;
    int savedLog_ = 0;
};

TEST_F(SpadmLog, AppendsTheMessagesBetweenItsBanners) {
    const std::string path = dir_.Sub("run.log");
    ASSERT_TRUE(qeltest::WriteFile(path, "before\n"));
    Name(path);
    g_verbo = 0;
    g_log = SPADM_MSG_ERROR;
    ASSERT_EQ(spadm_start_log(), 0);
    ASSERT_NE(g_fp, nullptr);
    spadm_msg(SPADM_MSG_ERROR, "text %d\n", 1);
    spadm_msg(SPADM_MSG_OUTPUT, "not logged\n");
    spadm_msg_text(SPADM_MSG_ERROR, "controller\r\n");
    EXPECT_EQ(spadm_stop_log(), 0);
    EXPECT_EQ(g_fp, nullptr);
    const std::string stars = "\\*{55}\\n";
    const std::string when = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\\n";
    const std::regex expected("before\\n\\n\\n" + stars + "\\* toskel log file opened at  " + when + stars +
                              "text 1\\ncontroller\\r\\n\\n" + stars + "\\* toskel log file closed at  " + when +
                              stars);
    const std::string text = qeltest::ReadFile(path);
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(SpadmLog, OffOrUnopenable) {
    // Without log levels nothing is opened.
    Name(dir_.Sub("unused.log"));
    g_log = 0;
    EXPECT_EQ(spadm_start_log(), 0);
    EXPECT_EQ(g_fp, nullptr);
    EXPECT_NE(access(dir_.Sub("unused.log").c_str(), F_OK), 0);

    // A log file name that is a link, or in no folder: the message and 255.
    ASSERT_TRUE(qeltest::WriteFile(dir_.Sub("target"), ""));
    ASSERT_EQ(symlink(dir_.Sub("target").c_str(), dir_.Sub("link.log").c_str()), 0);
    for (const std::string &path : {dir_.Sub("link.log"), dir_.Sub("none/run.log")}) {
        Name(path);
        g_log = SPADM_MSG_ERROR;
        g_verbo = SPADM_MSG_ERROR;
        testing::internal::CaptureStdout();
        EXPECT_EQ(spadm_start_log(), 255) << path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "spadm: cannot open log file \"" + path + "\"\n");
        EXPECT_EQ(g_fp, nullptr);
    }
    EXPECT_EQ(qeltest::ReadFile(dir_.Sub("target")), "");
}

} // namespace
