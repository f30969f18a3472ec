// INI files: readers, model and writer.
#include "inifile.h"
#include "qeltest/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class CsIni : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.Valid());
        dir_ = tmp_.Path();
    }
    std::string Write(const std::string &content, const char *name = "in.ini") {
        std::string path = dir_ + "/" + name;
        qeltest::WriteFile(path, content);
        return path;
    }
    std::string Read(const std::string &path) { return qeltest::ReadFile(path); }
    qeltest::TempDir tmp_{"cs_ini"};
    std::string dir_;
};

using Model = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

Model Dump(IniFile *file) {
    Model model;
    for (int s = 0; IniSection *section = inifileGetSection(file, s); ++s) {
        model.push_back({inifileGetSectionName(section), {}});
        for (int k = 0; IniKey *key = inifileGetKey(section, k); ++k) {
            model.back().second.push_back({inifileGetKeyName(key), inifileGetKeyValue(key)});
        }
    }
    return model;
}

using Opener = int (*)(const char *, IniFile **);

Model Open(const std::string &path, Opener opener = inifileOpen) {
    IniFile *file = nullptr;
    EXPECT_EQ(opener(path.c_str(), &file), 0);
    if (file == nullptr) {
        return {};
    }
    Model model = Dump(file);
    EXPECT_EQ(inifileClose(file), 0);
    return model;
}

TEST_F(CsIni, GeneralReaderLineRules) {
    std::string path = Write("orphan=lost\n"
                             "[  Main  ]\n"
                             "# comment=no\n"
                             "   ; comment=no\n"
                             "a = 1\n"
                             "b=x=y\n"
                             "c=value ; trailing comment\n"
                             "d=ta\tb\r\n"
                             "no equals sign\n"
                             "e= spaced value \n"
                             "[]\n"
                             "f=in empty\n"
                             "[Main]\n"
                             "g=second\n");
    Model expected = {
        {"Main", {{"a", "1"}, {"b", "x=y"}, {"c", "value"}, {"d", "tab"}, {"e", "spaced value"}}},
        {"", {{"f", "in empty"}}},
        {"Main", {{"g", "second"}}},
    };
    EXPECT_EQ(Open(path), expected);

    IniFile *file = nullptr;
    ASSERT_EQ(inifileOpen(path.c_str(), &file), 0);
    EXPECT_EQ(file->sectionCount, 3u);
    EXPECT_STREQ(file->path, path.c_str());
    IniSection *main = inifileGetSectionByName(file, "Main");
    EXPECT_EQ(main, inifileGetSection(file, 0)); // the first of two
    EXPECT_EQ(inifileGetSectionLineNumber(main), 2);
    EXPECT_EQ(inifileGetKeyLineNumber(inifileGetKeyByName(main, "a")), 5);
    EXPECT_EQ(inifileGetNumKeys(main), 5u);
    EXPECT_STREQ(inifileGetKeyValueByName(file, "Main", "c"), "value");
    EXPECT_EQ(inifileGetKeyValueByName(file, "Main", "g"), nullptr);
    EXPECT_EQ(inifileGetKeyValueByName(file, "Nope", "a"), nullptr);
    EXPECT_EQ(inifileGetSection(file, 3), nullptr);
    EXPECT_EQ(inifileGetSection(file, -1), nullptr);
    inifileClose(file);
}

TEST_F(CsIni, LongLinesAreReadWhole) {
    std::string server(512, 's');
    std::string ldap(1024, 'l');
    std::string longKey(300, 'k');
    std::string path = Write("[cfgRemoteHosts]\ncfgRhostsSyslogServer1=" + server +
                             "\n[cfgLdap]\ncfgLdapServer=" + ldap + "\n" + longKey + "=v\nafter=1\n");
    Model expected = {
        {"cfgRemoteHosts", {{"cfgRhostsSyslogServer1", server}}},
        {"cfgLdap", {{"cfgLdapServer", ldap}, {longKey, "v"}, {"after", "1"}}},
    };
    EXPECT_EQ(Open(path), expected);
    EXPECT_EQ(Open(path, ToskelIniFileOpen), expected);
    EXPECT_EQ(Open(path, KcsPtIniFileOpen), expected);

    // Line numbers count physical lines, however long.
    IniFile *file = nullptr;
    ASSERT_EQ(inifileOpen(path.c_str(), &file), 0);
    EXPECT_EQ(inifileGetKeyLineNumber(inifileGetKeyByName(inifileGetSection(file, 1), "after")), 6);
    inifileClose(file);
}

TEST_F(CsIni, OverlongSectionNameEndsReadingKeepingWhatCame) {
    std::string path = Write("[A]\nx=1\n[" + std::string(256, 'n') + "]\ny=2\n[B]\nz=3\n");
    Model expected = {{"A", {{"x", "1"}}}};
    EXPECT_EQ(Open(path), expected);
}

TEST_F(CsIni, ConfigReaderReadsExportedLines) {
    std::string path = Write("[cfgUserAdmin]\n"
                             "# cfgUserAdminIndex=3\n"
                             "#cfgUserAdminUserName=root\n"
                             "# cfgUserAdminPassword=******** (Write-Only)\n"
                             "; a comment\n"
                             "cfgUserAdminEnable= 1\n"
                             " # # [cfgNext]\n"
                             "k=v\n");
    Model expected = {
        {"cfgUserAdmin", {{"cfgUserAdminIndex", "3"}, {"cfgUserAdminUserName", "root"}, {"cfgUserAdminEnable", "1"}}},
        {"cfgNext", {{"k", "v"}}},
    };
    EXPECT_EQ(Open(path, ToskelIniFileOpen), expected);
    // The general reader skips every '#' line, the section header too.
    Model general = {{"cfgUserAdmin", {{"cfgUserAdminEnable", "1"}, {"k", "v"}}}};
    EXPECT_EQ(Open(path, inifileOpen), general);
}

TEST_F(CsIni, PassThroughReaderKeepsOnlyChosenCommentLines) {
    std::string path = Write("[cfgUserAdmin]\n"
                             "# cfgUserAdminIndex=3\n"
                             "# cfgUserAdminUserName=root\n"
                             "## cfgUserAdminPassword=secret\n"
                             "# cfgLdapBindPassword=******** (Write-Only)\n"
                             "; cfgUserAdminIndex=9\n"
                             "cfgUserAdminEnable=1\n");
    Model expected = {
        {"cfgUserAdmin", {{"cfgUserAdminIndex", "3"}, {"cfgUserAdminPassword", "secret"}, {"cfgUserAdminEnable", "1"}}},
    };
    EXPECT_EQ(Open(path, KcsPtIniFileOpen), expected);
}

TEST_F(CsIni, ReaderErrors) {
    IniFile *file = reinterpret_cast<IniFile *>(0x1);
    EXPECT_EQ(inifileOpen((dir_ + "/missing.ini").c_str(), &file), 1);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(inifileOpen(nullptr, &file), 1);
    EXPECT_EQ(inifileOpen("x", nullptr), 1);
    std::string longPath = "/tmp/" + std::string(251, 'p');
    EXPECT_EQ(ToskelIniFileOpen(longPath.c_str(), &file), 1);
    EXPECT_EQ(KcsPtIniFileOpen(nullptr, &file), 1);
    std::string empty = Write("");
    EXPECT_EQ(Open(empty), Model{});

    // The configuration reader takes only a regular file (/dev/zero would
    // never end); the other readers are unchanged.
    std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {std::string("/dev/null"), std::string("/dev/zero"), dir_, fifo}) {
        file = reinterpret_cast<IniFile *>(0x1);
        EXPECT_EQ(ToskelIniFileOpen(path.c_str(), &file), 1) << path;
        EXPECT_EQ(file, nullptr);
    }
    EXPECT_EQ(Open("/dev/null"), Model{});
    EXPECT_EQ(Open(empty, ToskelIniFileOpen), Model{});
}

TEST_F(CsIni, ManySectionsAndKeysKeepTheirOrder) {
    std::string text;
    for (int s = 0; s < 50; ++s) {
        text += "[S" + std::to_string(s) + "]\n";
        for (int k = 0; k < 200; ++k) {
            text += "k" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\n";
        }
    }
    IniFile *file = nullptr;
    ASSERT_EQ(ToskelIniFileOpen(Write(text).c_str(), &file), 0);
    ASSERT_EQ(file->sectionCount, 50u);
    int s = 0;
    for (IniSection *section = file->firstSection; section != nullptr; section = section->next, ++s) {
        ASSERT_EQ(std::string(inifileGetSectionName(section)), "S" + std::to_string(s));
        ASSERT_EQ(inifileGetNumKeys(section), 200u);
        int k = 0;
        for (IniKey *key = section->firstKey; key != nullptr; key = key->next, ++k) {
            ASSERT_EQ(std::string(inifileGetKeyValue(key)), std::to_string(s * 1000 + k));
            ASSERT_EQ(inifileGetKeyLineNumber(key), s * 201 + k + 2);
        }
        EXPECT_EQ(k, 200);
    }
    EXPECT_EQ(s, 50);
    inifileClose(file);
}

TEST_F(CsIni, SaveLayout) {
    IniFile *file = inifileCreate();
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->path, "");
    IniSection *a = inifileAddNewSection(file, "A");
    ASSERT_EQ(inifileSetKeyValueByHandle(a, "k1", "v1"), 0);
    ASSERT_EQ(inifileSetKeyValueByHandle(a, "", "hidden"), 0);
    ASSERT_EQ(inifileSetKeyValueByHandle(a, "k2", ""), 0);
    IniSection *blank = inifileAddNewSection(file, "");
    ASSERT_EQ(inifileSetKeyValueByHandle(blank, "lost", "x"), 0);
    ASSERT_EQ(inifileSetKeyValueByName(file, "B", "long", std::string(1024, 'L').c_str()), 0);
    std::string out = dir_ + "/out.ini";
    EXPECT_EQ(inifileSave(file, out.c_str()), 0);
    EXPECT_EQ(Read(out), "[A]\nk1=v1\nk2=\n\n\n[B]\nlong=" + std::string(1024, 'L') + "\n");

    // What was saved reads back the same (less the left-out parts).
    Model expected = {{"A", {{"k1", "v1"}, {"k2", ""}}}, {"B", {{"long", std::string(1024, 'L')}}}};
    EXPECT_EQ(Open(out), expected);

    EXPECT_EQ(inifileSave(file, (dir_ + "/no/such/dir.ini").c_str()), 11);
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(inifileSave(file, "/dev/full"), 11); // a failed write is reported
    }
    EXPECT_EQ(inifileSave(nullptr, out.c_str()), 2);
    EXPECT_EQ(inifileClose(file), 0);
}

TEST_F(CsIni, ModelEditing) {
    IniFile *file = inifileCreate();
    IniSection *s = inifileAddNewSection(file, "S");
    EXPECT_EQ(inifileGetSectionLineNumber(s), 0);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, "a", "1"), 0);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, "b", "2"), 0);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, "c", "3"), 0);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, "a", "replaced"), 0);
    EXPECT_EQ(inifileGetNumKeys(s), 3u); // replacing keeps the count
    EXPECT_STREQ(inifileGetKeyValue(inifileGetKeyByName(s, "a")), "replaced");

    EXPECT_EQ(inifileRemoveKey(s, inifileGetKey(s, 0)), 0); // the first key
    EXPECT_EQ(inifileGetNumKeys(s), 2u);
    EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s, 0)), "b");
    EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s, 1)), "c");

    // The last key removed, then the only one: what is added next still
    // comes last, in order.
    EXPECT_EQ(inifileRemoveKey(s, inifileGetKey(s, 1)), 0);
    EXPECT_NE(inifileAppendKey(s, "e", "5", 0), nullptr);
    EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s, 0)), "b");
    EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s, 1)), "e");
    EXPECT_EQ(inifileRemoveKey(s, inifileGetKey(s, 1)), 0);
    EXPECT_EQ(inifileRemoveKey(s, inifileGetKey(s, 0)), 0);
    EXPECT_EQ(inifileGetNumKeys(s), 0u);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, "b", "2"), 0);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, "c", "3"), 0);
    EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s, 0)), "b");
    EXPECT_STREQ(inifileGetKeyName(inifileGetKey(s, 1)), "c");
    EXPECT_EQ(inifileGetKey(s, 2), nullptr);

    // A key of another section is not removed from this one.
    IniSection *t = inifileAddNewSection(file, "T");
    inifileSetKeyValueByHandle(t, "x", "1");
    EXPECT_EQ(inifileRemoveKey(s, inifileGetKey(t, 0)), 1);
    EXPECT_EQ(inifileGetNumKeys(t), 1u);

    // Same name twice: two sections, the first is found.
    IniSection *s2 = inifileAddNewSection(file, "S");
    EXPECT_NE(s2, s);
    EXPECT_EQ(inifileGetSectionByName(file, "S"), s);
    EXPECT_EQ(file->sectionCount, 3u);
    EXPECT_EQ(inifileSetKeyValueByName(file, "S", "d", "4"), 0); // goes to the first
    EXPECT_EQ(inifileGetNumKeys(s), 3u);
    EXPECT_EQ(inifileGetNumKeys(s2), 0u);
    inifileClose(file);
}

TEST_F(CsIni, RefusedArgumentsAndRecords) {
    IniFile *file = inifileCreate();
    IniSection *s = inifileAddNewSection(file, "S");
    std::string name255(255, 'n');
    std::string name256(256, 'n');
    EXPECT_NE(inifileAddNewSection(file, name255.c_str()), nullptr);
    EXPECT_EQ(inifileAddNewSection(file, name256.c_str()), nullptr);
    EXPECT_EQ(inifileAddNewSection(nullptr, "x"), nullptr);
    EXPECT_EQ(inifileSetKeyValueByHandle(nullptr, "k", "v"), 4);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, nullptr, "v"), 2);
    EXPECT_EQ(inifileSetKeyValueByHandle(s, "k", nullptr), 2);
    EXPECT_EQ(inifileSetKeyValueByName(nullptr, "S", "k", "v"), 2);
    EXPECT_EQ(inifileSetKeyValueByName(file, name256.c_str(), "k", "v"), 8);
    EXPECT_EQ(inifileRemoveKey(s, nullptr), 1);
    EXPECT_EQ(inifileRemoveKey(nullptr, nullptr), 1);

    // Records with the wrong magic word are refused everywhere.
    IniFile badFile{};
    IniSection badSection{};
    IniKey badKey{};
    EXPECT_EQ(inifileClose(&badFile), 4);
    EXPECT_EQ(inifileClose(nullptr), 2);
    EXPECT_EQ(inifileSave(&badFile, (dir_ + "/x").c_str()), 4);
    EXPECT_EQ(inifileGetSection(&badFile, 0), nullptr);
    EXPECT_EQ(inifileGetSectionByName(&badFile, "S"), nullptr);
    EXPECT_EQ(inifileAddNewSection(&badFile, "S"), nullptr);
    EXPECT_EQ(inifileSetKeyValueByName(&badFile, "S", "k", "v"), 4);
    EXPECT_EQ(inifileGetSectionName(&badSection), nullptr);
    EXPECT_EQ(inifileGetNumKeys(&badSection), 0u);
    EXPECT_EQ(inifileGetSectionLineNumber(&badSection), -1);
    EXPECT_EQ(inifileGetKey(&badSection, 0), nullptr);
    EXPECT_EQ(inifileGetKeyByName(&badSection, "k"), nullptr);
    EXPECT_EQ(inifileSetKeyValueByHandle(&badSection, "k", "v"), 4);
    EXPECT_EQ(inifileRemoveKey(&badSection, &badKey), 1);
    EXPECT_EQ(inifileGetKeyName(&badKey), nullptr);
    EXPECT_EQ(inifileGetKeyValue(&badKey), nullptr);
    EXPECT_EQ(inifileGetKeyLineNumber(&badKey), -1);
    inifileClose(file);
}

TEST(CsIniText, TrimAndStrip) {
    struct Case {
        void (*edit)(char *);
        const char *in, *out;
    } cases[] = {
        {inifileTrimLeft, "  a b ", "a b "},      {inifileTrimLeft, "", ""},
        {inifileTrimRight, " a b  ", " a b"},     {inifileTrimRight, "   ", ""},
        {QelIniFileTrimLeft, " # #a#b", "a#b"},   {QelIniFileTrimLeft, "##", ""},
        {KcsPtinifileTrimLeft, "  # a ", "# a "},
    };
    for (const Case &c : cases) {
        std::string text = c.in;
        c.edit(text.data());
        EXPECT_STREQ(text.c_str(), c.out) << "'" << c.in << "'";
    }
    char text[] = "a\tb\tc";
    inifileStripChar(text, '\t');
    EXPECT_STREQ(text, "abc");
    inifileTrimLeft(nullptr);
    KcsPtinifileTrimLeft(nullptr);
    inifileTrimRight(nullptr);
    inifileStripChar(nullptr, 'x');
}

} // namespace
