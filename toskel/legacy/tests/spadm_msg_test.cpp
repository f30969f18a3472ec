// Message output at levels: screen and log file chosen by g_verbo and g_log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "buffer_text.h"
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

} // namespace
