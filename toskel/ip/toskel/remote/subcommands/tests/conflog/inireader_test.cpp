// The remote INI reader: its line rules, long lines, where the reading stops,
// and the records it builds for the INI accessors.
#include "conflog_fixture.h"

#include <utility>

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;
struct Section {
    std::string name;
    int32_t line;
    Keys keys;
    bool operator==(const Section &) const = default;
};

// The file as the INI accessors see it.
std::vector<Section> Sections(IniFile *ini) {
    std::vector<Section> out;
    for (int n = 0; IniSection *s = inifileGetSection(ini, n); ++n) {
        Section section{inifileGetSectionName(s), inifileGetSectionLineNumber(s), {}};
        for (int k = 0; IniKey *key = inifileGetKey(s, k); ++k) {
            section.keys.emplace_back(inifileGetKeyName(key), inifileGetKeyValue(key));
        }
        EXPECT_EQ(inifileGetNumKeys(s), section.keys.size());
        out.push_back(section);
    }
    return out;
}

void PrintTo(const Section &s, std::ostream *os) {
    *os << "[" << s.name << "]@" << s.line << testing::PrintToString(s.keys);
}

class RemoteIniTest : public ConflogTest {
protected:
    std::vector<Section> Open(const std::string &text) {
        IniFile *ini = nullptr;
        EXPECT_EQ(RemoteToskelIniFileOpen(Write("in.cfg", text).c_str(), &ini), 0);
        if (ini == nullptr) {
            return {};
        }
        std::vector<Section> sections = Sections(ini);
        EXPECT_EQ(inifileClose(ini), 0);
        return sections;
    }
};

TEST_F(RemoteIniTest, LineRules) {
    const std::string text = "key=before the first section\r\n"           // 1: dropped
                             "[ cfgUserAdmin ]\r\n"                       // 2
                             "# cfgUserAdminIndex=3\r\n"                  // 3: kept
                             "#cfgUserAdminPassword=se;cret\r\n"          // 4: kept, cut at ';'
                             " # # cfgLdapBindPassword = bind \r\n"       // 5: kept
                             "# cfgUserAdminState=Enabled\r\n"            // 6: comment
                             "; cfgUserAdminIndex=9\r\n"                  // 7: comment
                             "   cfgUserAdminUserName = root ; admin\r\n" // 8
                             "cfgUserAdmin\tPrivilege=\t0x1ff\n"          // 9: tabs removed
                             "cfgUserAdminSecret=******** (Write-Only)\n" // 10: dropped
                             "no equals sign here\n"                      // 11: ignored
                             "cfgUserAdminUserName=second\n"              // 12: duplicate kept
                             "[cfgEmpty]\n"                               // 13
                             "[cfg;Cut]\n"                                // 14: no ']' before the cut
                             "x=\n"                                       // 15
                             "[cfgLast]\n"                                // 16
                             "=no name\n"                                 // 17
                             "last=line without a line end";
    const std::vector<Section> expected = {
        {"cfgUserAdmin",
         2,
         {{"cfgUserAdminIndex", "3"},
          {"cfgUserAdminPassword", "se"},
          {"cfgLdapBindPassword", "bind"},
          {"cfgUserAdminUserName", "root"},
          {"cfgUserAdminPrivilege", "0x1ff"},
          {"cfgUserAdminUserName", "second"}}},
        {"cfgEmpty", 13, {{"x", ""}}},
        {"cfgLast", 16, {{"", "no name"}, {"last", "line without a line end"}}},
    };
    EXPECT_EQ(Open(text), expected);
}

TEST_F(RemoteIniTest, LongLinesAreJudgedWhole) {
    const std::string value255(255, 'v');
    const std::string name255(255, 'n');
    // A comment longer than the read buffer, with '=' in its tail, stays a
    // comment; a line of 255-character name and value is read whole.
    const std::string comment = "# " + std::string(300, '-') + " a=b\n";
    EXPECT_EQ(Open("[cfgA]\n" + comment + name255 + "=" + value255 + "\n" + "after=1\n"),
              (std::vector<Section>{{"cfgA", 1, {{name255, value255}, {"after", "1"}}}}));

    // Past 255 characters a name or a value stops the reading; what was read
    // stays.
    struct Row {
        const char *name;
        std::string line;
    };
    const std::vector<Row> rows = {
        {"value of 256", "k=" + value255 + "w\n"},
        {"name of 256", name255 + "m=1\n"},
        {"section name of 256", "[" + name255 + "s]\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Open("[cfgA]\na=1\n" + row.line + "b=2\n[cfgB]\nc=3\n"),
                  (std::vector<Section>{{"cfgA", 1, {{"a", "1"}}}}));
    }

    // The file may end inside a long line, also right at the end of a piece.
    EXPECT_EQ(Open("[cfgA]\na=1\nk=" + value255 + "w"), (std::vector<Section>{{"cfgA", 1, {{"a", "1"}}}}));
    EXPECT_EQ(Open("[cfgA]\nk=" + std::string(253, 'v')),
              (std::vector<Section>{{"cfgA", 1, {{"k", std::string(253, 'v')}}}}));
    EXPECT_EQ(Open("[cfgA]\nk=" + value255), (std::vector<Section>{{"cfgA", 1, {{"k", value255}}}}));
}

TEST_F(RemoteIniTest, RefusedPaths) {
    IniFile *ini = reinterpret_cast<IniFile *>(0x1);
    EXPECT_EQ(RemoteToskelIniFileOpen(nullptr, &ini), 1);
    EXPECT_EQ(ini, nullptr);
    EXPECT_EQ(RemoteToskelIniFileOpen(Path("missing.cfg").c_str(), &ini), 1);
    EXPECT_EQ(ini, nullptr);
    const std::string existing = Write("in.cfg", "[a]\n");
    EXPECT_EQ(RemoteToskelIniFileOpen(existing.c_str(), nullptr), 1);
    // The record holds the path and its terminator in 256 bytes.
    std::string longPath = existing;
    while (longPath.size() < 256) {
        longPath.insert(0, "/");
    }
    EXPECT_EQ(RemoteToskelIniFileOpen(longPath.c_str(), &ini), 1);
    longPath.erase(0, 1);
    ASSERT_EQ(RemoteToskelIniFileOpen(longPath.c_str(), &ini), 0);
    EXPECT_STREQ(ini->path, longPath.c_str());
    EXPECT_EQ(inifileClose(ini), 0);
}

TEST(RemoteIniTrim, RemovesOnlyLeadingBlanks) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"   a b  ", "a b  "}, {"a", "a"}, {"", ""}, {"    ", ""}, {"\t a", "\t a"}};
    for (const auto &[in, out] : rows) {
        std::string text = in;
        RemoteinifileTrimLeft(text.data());
        EXPECT_STREQ(text.c_str(), out.c_str()) << "[" << in << "]";
    }
    RemoteinifileTrimLeft(nullptr);
}

} // namespace
