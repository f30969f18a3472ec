// The legacy engine's option parser: clusters, values, the end of the options
// and the error messages at level 2.
#include <gtest/gtest.h>

#include "argv_words.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "spadm.h"
#include "w3getopt.h"

namespace {

struct Step {
    int c;              // expected result
    const char *optarg; // expected value, nullptr for none (checked for value options only)
    int optind;         // expected position after the call
    int optopt;         // expected option character, 0 = not checked
};

struct ParseCase {
    const char *name;
    std::vector<std::string> words;
    const char *options;
    int verbo;
    std::vector<Step> steps; // up to and including the -1
    const char *output;
};

void PrintTo(const ParseCase &c, std::ostream *os) {
    *os << c.name;
}

class W3getoptTest : public ::testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override {
        savedVerbo = g_verbo;
        savedLog = g_log;
        g_log = 0;
    }
    void TearDown() override {
        g_verbo = savedVerbo;
        g_log = savedLog;
        g_hdr_str[0] = '\0';
    }
    int savedVerbo = 0;
    int savedLog = 0;
};

TEST_P(W3getoptTest, ParsesAsTheClassicParser) {
    const ParseCase &tc = GetParam();
    Argv args(tc.words);
    g_verbo = tc.verbo;
    w3::optind = 1;
    testing::internal::CaptureStdout();
    for (size_t i = 0; i < tc.steps.size(); ++i) {
        const Step &want = tc.steps[i];
        int c = w3getopt(args.argc(), args.argv(), tc.options);
        EXPECT_EQ(c, want.c) << "step " << i;
        EXPECT_EQ(w3::optind, want.optind) << "step " << i;
        if (want.optopt != 0) {
            EXPECT_EQ(w3::optopt, want.optopt) << "step " << i;
        }
        if (c > 0 && c != '?') {
            const char *spot = std::strchr(tc.options, c);
            if (spot != nullptr && spot[1] == ':') {
                ASSERT_NE(w3::optarg, nullptr) << "step " << i;
                EXPECT_STREQ(w3::optarg, want.optarg) << "step " << i;
            } else {
                EXPECT_EQ(w3::optarg, nullptr) << "step " << i;
            }
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), tc.output);
}

const ParseCase kParseCases[] = {
    {"Cluster",
     {"p", "-ab", "-c", "word"},
     "abc",
     3,
     {{'a', nullptr, 1, 'a'}, {'b', nullptr, 2, 'b'}, {'c', nullptr, 3, 'c'}, {-1, nullptr, 3, 0}},
     ""},
    {"ValueInSameWord", {"p", "-rhost", "x"}, "r:", 3, {{'r', "host", 2, 'r'}, {-1, nullptr, 2, 0}}, ""},
    {"ValueInNextWord",
     {"p", "-r", "host", "-u"},
     "r:u",
     3,
     {{'r', "host", 3, 'r'}, {'u', nullptr, 4, 'u'}, {-1, nullptr, 4, 0}},
     ""},
    {"ValueOptionEndsCluster",
     {"p", "-ar", "h", "cmd"},
     "ar:",
     3,
     {{'a', nullptr, 1, 'a'}, {'r', "h", 3, 'r'}, {-1, nullptr, 3, 0}},
     ""},
    {"ValueThatLooksLikeAnOption", {"p", "-r", "-u", "x"}, "r:u", 3, {{'r', "-u", 3, 'r'}, {-1, nullptr, 3, 0}}, ""},
    {"DoubleDashEndsAndIsPassed", {"p", "-a", "--", "-b"}, "ab", 3, {{'a', nullptr, 2, 'a'}, {-1, nullptr, 3, 0}}, ""},
    {"SingleDashEnds", {"p", "-", "-a"}, "a", 3, {{-1, nullptr, 1, 0}}, ""},
    {"EmptyWordEnds", {"p", "", "-a"}, "a", 3, {{-1, nullptr, 1, 0}}, ""},
    {"NoWords", {"p"}, "a", 3, {{-1, nullptr, 1, 0}}, ""},
    {"MissingValueAtTheEnd",
     {"p", "-a", "-r"},
     "ar:",
     3,
     {{'a', nullptr, 2, 'a'}, {'?', nullptr, 3, 'r'}, {-1, nullptr, 3, 0}},
     " ERROR: option requires an argument -- r\n"},
    {"MissingValueInCluster",
     {"p", "-ar"},
     "ar:",
     3,
     {{'a', nullptr, 1, 'a'}, {'?', nullptr, 2, 'r'}, {-1, nullptr, 2, 0}},
     " ERROR: option requires an argument -- r\n"},
    {"IllegalOptionShown",
     {"p", "-xa", "cmd"},
     "a",
     3,
     {{'?', nullptr, 1, 'x'}, {'a', nullptr, 2, 'a'}, {-1, nullptr, 2, 0}},
     " ERROR: illegal option -- x\n"},
    {"ColonIsIllegal",
     {"p", "-:"},
     "a:",
     2,
     {{'?', nullptr, 2, ':'}, {-1, nullptr, 2, 0}},
     " ERROR: illegal option -- :\n"},
    {"IllegalHiddenWithoutLevel2",
     {"p", "-x", "-r"},
     "r:",
     1,
     {{'?', nullptr, 2, 'x'}, {'?', nullptr, 3, 'r'}, {-1, nullptr, 3, 0}},
     ""},
    {"IllegalHiddenAtLevel0",
     {"p", "-u", "root", "-r", "h"},
     "r:",
     0,
     {{'?', nullptr, 2, 'u'}, {-1, nullptr, 2, 0}},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Words, W3getoptTest, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST(W3getopt, MessagesCarryTheHeader) {
    int savedVerbo = g_verbo;
    g_verbo = 3;
    std::strcpy(g_hdr_str, "toskel getsysinfo:");
    Argv args({"p", "-x"});
    w3::optind = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(w3getopt(args.argc(), args.argv(), "a"), '?');
    EXPECT_EQ(w3getopt(args.argc(), args.argv(), "a"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "toskel getsysinfo: ERROR: illegal option -- x\n");
    g_hdr_str[0] = '\0';
    g_verbo = savedVerbo;
}

// A caller that abandons a parse inside a cluster and starts again must get
// the new first word from its first letter, not from the old position.
TEST(W3getopt, RestartAfterAbandonedClusterStartsAtFirstLetter) {
    int savedVerbo = g_verbo;
    g_verbo = 0;
    Argv first({"p", "-abc"});
    w3::optind = 1;
    ASSERT_EQ(w3getopt(first.argc(), first.argv(), "abc"), 'a');
    Argv second({"p", "-x", "cmd"});
    w3::optind = 1;
    EXPECT_EQ(w3getopt(second.argc(), second.argv(), "x"), 'x');
    EXPECT_EQ(w3::optind, 2);
    EXPECT_EQ(w3getopt(second.argc(), second.argv(), "x"), -1);
    g_verbo = savedVerbo;
}

} // namespace
