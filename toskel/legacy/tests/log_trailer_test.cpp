// The controller log's trailer (next record, records returned) read from
// answers a scripted transport serves: a hostile count must not overflow
// the total shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "libqel.h"
#include "spadm.h"
#include "spadm_cmdtable.h"

namespace {

std::vector<std::string> g_answers;
size_t g_served = 0;

// The 55-byte trailer the controller puts after the records.
std::string Trailer(unsigned long next, const std::string &returned) {
    char head[32], tail[40];
    std::snprintf(head, sizeof(head), "NEXTRECORD=0x%08lx\r\n  ", next);
    std::snprintf(tail, sizeof(tail), "%-28.28s\r\n", (returned + " records returned.").c_str());
    return std::string(head) + tail;
}

int32_t Serve(int32_t, const char *, char *reply, int32_t replyLength, int32_t *status) {
    *status = 0;
    if (g_served >= g_answers.size()) {
        return LIBQEL_STATUS_READ_FAILED;
    }
    std::snprintf(reply, static_cast<size_t>(replyLength), "%s", g_answers[g_served++].c_str());
    return 0;
}

int32_t Platform(int32_t, int32_t, int32_t, int32_t, char *value, int32_t, int32_t *status) {
    *status = 0;
    std::strcpy(value, "2");
    return 0;
}

TEST(LogTrailerTest, TotalOfHostileCountsStaysInRange) {
    static libqelInterface fake;
    fake.version = 4;
    fake.size = sizeof(fake);
    fake.spcmpObjectName = Serve;
    fake.spcmpObjectIdGet = Platform;
    const libqelInterface *saved = pLibqel;
    const int savedVerbo = g_verbo;
    pLibqel = &fake;
    g_verbo = SPADM_MSG_OUTPUT;
    g_answers = {"QEL log record 1\n" + Trailer(1, "1"), "QEL log record 2\n" + Trailer(0, "99999999999999999999")};
    g_served = 0;
    char word0[] = "getqellog", word1[] = "-v";
    char *argv[] = {word0, word1, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(spadm_cmd_getqellog(2, argv), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    pLibqel = saved;
    g_verbo = savedVerbo;
    EXPECT_EQ(g_served, 2u);
    EXPECT_NE(out.find("QEL log record 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\n9223372036854775807 records returned.\r\n"), std::string::npos) << out;
}

} // namespace
