#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "safestr.h"

TEST(SafeStrings, CopyAndAppendBounds) {
    char buf[4] = "zz";
    EXPECT_EQ(0, strcpy_s(buf, 4, "abc"));
    EXPECT_STREQ("abc", buf);
    std::strcpy(buf, "zz");
    EXPECT_EQ(ERANGE, strcpy_s(buf, 3, "abc"));
    EXPECT_STREQ("zz", buf) << "untouched on failure";
    EXPECT_EQ(EINVAL, strcpy_s(nullptr, 4, "a"));
    EXPECT_EQ(EINVAL, strcpy_s(buf, 4, nullptr));
    EXPECT_EQ(ERANGE, strcpy_s(buf, 0, ""));

    char cat[6] = "ab";
    EXPECT_EQ(ERANGE, strcat_s(cat, 5, "cde"));
    EXPECT_EQ(0, strcat_s(cat, 6, "cde"));
    EXPECT_STREQ("abcde", cat);
    char nc[6] = "ab";
    EXPECT_EQ(ERANGE, strncat_s(nc, 6, "c", 4)) << "the count counts, whatever the source's length";
    EXPECT_EQ(0, strncat_s(nc, 6, "cdef", 3));
    EXPECT_STREQ("abcde", nc);
    char ncp[4];
    EXPECT_EQ(0, strncpy_s(ncp, 4, "abcdef", 10));
    EXPECT_STREQ("abc", ncp);
    EXPECT_EQ(EINVAL, strncpy_s(ncp, 0, "a", 1));

    wchar_t w[4];
    EXPECT_EQ(0, wcscpy_s(w, 4, L"abc"));
    EXPECT_EQ(ERANGE, wcscat_s(w, 4, L"d"));
    EXPECT_EQ(0, _wcsset_s(w, 4, L'x'));
    EXPECT_EQ(0, std::wcscmp(w, L"xxx"));
    EXPECT_EQ(0, _wcsnset_s(w, 4, L'y', 2));
    EXPECT_EQ(0, std::wcscmp(w, L"yyx"));
}

TEST(SafeStrings, Formatting) {
    char buf[4];
    EXPECT_EQ(3, sprintf_s(buf, 4, "%d", 123));
    EXPECT_EQ(-1, sprintf_s(buf, 4, "%d", 1234));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(-1, sprintf_s(buf, 0, "x"));
    char sn[8];
    EXPECT_EQ(5, _snprintf_s(sn, 8, 3, "%s", "hello"));
    EXPECT_STREQ("he", sn);
    EXPECT_EQ(-1, _snprintf_s(sn, 8, 0, "x"));
}

TEST(SafeStrings, NumberToText) {
    struct Case {
        long value;
        int radix;
        const char *text;
    } cases[] = {{-1, 16, "ffffffff"}, {-1, 10, "-1"},  {5, 2, "101"},  {0, 2, ""},
                 {8, 8, "10"},         {255, 16, "ff"}, {-42, 7, "-42"}};
    for (const Case &c : cases) {
        char buf[40];
        EXPECT_EQ(0, _ltoa_s(c.value, buf, sizeof buf, c.radix)) << c.value;
        EXPECT_STREQ(c.text, buf) << c.value << " radix " << c.radix;
    }
    char small[3];
    EXPECT_EQ(ERANGE, _ltoa_s(-10, small, sizeof small, 10));
    EXPECT_EQ(0, _ltoa_s(-1, small, sizeof small, 10));
    char ubuf[16];
    EXPECT_EQ(0, _ultoa_s(4294967295UL, ubuf, sizeof ubuf, 10));
    EXPECT_STREQ("4294967295", ubuf);
    EXPECT_EQ(EINVAL, _ultoa_s(1, nullptr, 4, 10));
}

TEST(SafeStrings, Environment) {
    ::setenv("SAFESTR_TEST_VAR", "value", 1);
    size_t need = 0;
    EXPECT_EQ(0, getenv_s(&need, nullptr, 0, "SAFESTR_TEST_VAR"));
    EXPECT_EQ(6u, need);
    char buf[6];
    EXPECT_EQ(ERANGE, getenv_s(&need, buf, 5, "SAFESTR_TEST_VAR"));
    EXPECT_EQ(0, getenv_s(&need, buf, 6, "SAFESTR_TEST_VAR"));
    EXPECT_STREQ("value", buf);
    EXPECT_EQ(EINVAL, getenv_s(&need, buf, 0, "SAFESTR_TEST_VAR"));
    EXPECT_EQ(0, getenv_s(&need, buf, 6, "SAFESTR_TEST_UNSET"));
    EXPECT_EQ(0u, need);
    EXPECT_STREQ("", buf);
    char *dup = nullptr;
    size_t size = 0;
    EXPECT_EQ(0, _dupenv_s(&dup, &size, "SAFESTR_TEST_VAR"));
    ASSERT_NE(nullptr, dup);
    EXPECT_STREQ("value", dup);
    EXPECT_EQ(6u, size);
    std::free(dup);
    EXPECT_EQ(EINVAL, _dupenv_s(&dup, &size, "SAFESTR_TEST_UNSET"));
    EXPECT_EQ(nullptr, dup);
}

TEST(SafeStrings, TimeAndFiles) {
    char buf[26];
    time_t t = 0;
    EXPECT_EQ(EINVAL, ctime_s(buf, 25, &t));
    EXPECT_STREQ("", buf);
    ::setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(0, ctime_s(buf, 26, &t));
    EXPECT_STREQ("Thu Jan  1 00:00:00 1970\n", buf);
    struct tm tmv {};
    EXPECT_EQ(0, localtime_s(&tmv, &t));
    EXPECT_EQ(0, asctime_s(buf, 26, &tmv));
    tmv.tm_mon = 12;
    EXPECT_EQ(EINVAL, asctime_s(buf, 26, &tmv));
    long tz = 1;
    EXPECT_EQ(0, _get_timezone(&tz));
    EXPECT_EQ(0, tz);
    FILE *f = nullptr;
    EXPECT_EQ(ENOENT, fopen_s(&f, "/nonexistent/dir/file", "r"));
    EXPECT_EQ(nullptr, f);
    char name[L_tmpnam];
    EXPECT_EQ(EINVAL, tmpnam_s(name, 1));
    EXPECT_EQ(0, tmpnam_s(name, sizeof name));
    EXPECT_NE('\0', name[0]);
    char text[] = "a,b";
    char *ctx = nullptr;
    EXPECT_STREQ("a", strtok_s(text, ",", &ctx));
    EXPECT_STREQ("b", strtok_s(nullptr, ",", &ctx));
}
