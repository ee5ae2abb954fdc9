/*
 * Checks the static helpers of Lib_StringTools against literal inputs and expected results, mostly
 * with tables of cases walked by a loop. The weight lies on the edges: empty text, empty
 * separators, null pointers, integer limits, embedded zero bytes and broken UTF-8. Cases share no
 * state, so they can run in any order. The loops mostly use EXPECT, so one wrong row doesn't hide
 * the rows after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <deque>
#include <string>

#include "lib/Lib_StringTools.h"

using Pelorin::Lib_StringTools;
using Strings = std::deque<std::string>;

// Empty text gives no pieces at all, not one empty piece, and an empty separator hands back the
// whole text as one piece. Callers can rely on positions: " 21 Dec" has its day at index 1,
// because the leading blank yields an empty piece 0.
TEST(StringTools, SplitKeepsInnerAndLeadingEmptyPiecesButNoTrailingOne) {
    struct Case {
        std::string text, separator;
        Strings expected;
    } cases[] = {
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {" 21 Dec", " ", {"", "21", "Dec"}},
        {"a,b,", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a::b::", "::", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lib_StringTools::VELDRAN_splitKjhgfd(c.text, c.separator), c.expected)
            << "'" << c.text << "'";
}

// Only the space character is stripped. A tab ends the trimming, so "\tx " loses its last space
// but keeps the tab.
TEST(StringTools, TrimOnlyStripsBlanks) {
    std::pair<std::string, std::string> cases[] = {{"  a b  ", "a b"}, {" x", "x"}, {"x", "x"},
                                                   {"   ", ""},        {"", ""},    {"\tx ", "\tx"}};
    for (const auto& c : cases) EXPECT_EQ(Lib_StringTools::VELDRAN_trimKjhgfd(c.first), c.second);
}

// The last argument set to true ignores case.
TEST(StringTools, CompareOrdersBytesUnsignedThenByLength) {
    EXPECT_LT(Lib_StringTools::VELDRAN_compareKjhgfd("ab", "abc", false), 0);
    EXPECT_LT(Lib_StringTools::VELDRAN_compareKjhgfd("AB", "abc", true), 0);
    EXPECT_NE(Lib_StringTools::VELDRAN_compareKjhgfd("ABC", "abc", false), 0);
    EXPECT_TRUE(Lib_StringTools::VELDRAN_isKjhgfdEqual("ABC", "abc", true));
    EXPECT_FALSE(Lib_StringTools::VELDRAN_isKjhgfdEqual("ABC", "abc", false));
    // Byte 0xFF must rank as 255, above 'a' (97); compared as a signed char it would be -1 and
    // sort first.
    EXPECT_GT(Lib_StringTools::VELDRAN_compareKjhgfd("\xff", "a", false), 0);
}

// Accepted text starts with a digit and has at most one dot, which may come last. Signs, blanks
// and exponents are refused, so this is stricter than the integer parser, which reads " -7" as -7.
TEST(StringTools, NumberTest) {
    for (const char* yes : {"12", "1.5", "5.", "0"})
        EXPECT_TRUE(Lib_StringTools::VELDRAN_isKjhgfdCanToNum(yes)) << yes;
    for (const char* no : {"", ".5", "1.2.3", "-5", " 5", "1e3", "5 "})
        EXPECT_FALSE(Lib_StringTools::VELDRAN_isKjhgfdCanToNum(no)) << no;
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is not a
// digit. Text without a number gives 0, so the result can't tell "abc" from "0".
TEST(StringTools, IntegerParsingReadsTheLeadingNumberAndSaturates) {
    std::pair<std::string, int> ints[] = {{"12abc", 12},
                                          {"abc", 0},
                                          {" -7", -7},
                                          {"+5", 5},
                                          {"", 0},
                                          {"2147483647", INT_MAX},
                                          {"-2147483648", INT_MIN},
                                          {"99999999999999999999999", INT_MAX},
                                          {"-99999999999", INT_MIN}};
    for (const auto& c : ints) EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdInt(c.first), c.second) << c.first;
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdLongLong("99999999999999999999"), LLONG_MAX);
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdLongLong("-9223372036854775808"), LLONG_MIN);
    EXPECT_EQ(Lib_StringTools::VELDRAN_splitKjhgfdToIntArray("01:33:48", ":"), (std::deque<int>{1, 33, 48}));
    // Each piece is true when its number is not zero: "x" parses as 0 and is false, "2" is true.
    EXPECT_EQ(Lib_StringTools::VELDRAN_splitKjhgfdToBoolArray("1,0,x,2", ","),
              (std::deque<bool>{true, false, false, true}));
}

TEST(StringTools, FloatParsing) {
    EXPECT_FLOAT_EQ(Lib_StringTools::VELDRAN_toKjhgfdFloat(" 2.5x"), 2.5f);
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdFloat("abc"), 0.f);
    // 1e300 is beyond the range of float and becomes infinity; it does not saturate at the largest
    // float as the integer parsers do at theirs.
    EXPECT_TRUE(std::isinf(Lib_StringTools::VELDRAN_toKjhgfdFloat("1e300")));
    // Only a percent sign causes the division by 100: "50%" gives 0.5, while "12.5" stays 12.5.
    EXPECT_FLOAT_EQ(Lib_StringTools::VELDRAN_stringKjhgfdToPerceFloat("50%"), 0.5f);
    EXPECT_FLOAT_EQ(Lib_StringTools::VELDRAN_stringKjhgfdToPerceFloat("12.5"), 12.5f);
}

// Inserted text is not searched again, otherwise replacing "a" with "aa" would never end. An empty
// search text leaves the input as it is.
TEST(StringTools, ReplaceAndRemoveEveryOccurrence) {
    struct Case {
        std::string text, search, replacement, expected;
    } cases[] = {
        {"aXa", "a", "aa", "aaXaa"},
        {"abcabc", "abc", "x", "xx"},
        {"abc", "", "x", "abc"},
        {"aaa", "a", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lib_StringTools::VELDRAN_replaceKjhgfd(c.text, c.search, c.replacement), c.expected);
    EXPECT_EQ(Lib_StringTools::VELDRAN_removeKjhgfdString("a-b-c", "-"), "abc");
    EXPECT_EQ(Lib_StringTools::VELDRAN_removeKjhgfdString("abcabc", "bc"), "aa");
    EXPECT_EQ(Lib_StringTools::VELDRAN_removeKjhgfdString("abc", ""), "abc");
}

TEST(StringTools, FindWithAndWithoutCase) {
    EXPECT_EQ(Lib_StringTools::VELDRAN_findKjhgfd("Hello", "LL", false), -1);
    EXPECT_EQ(Lib_StringTools::VELDRAN_findKjhgfd("Hello", "LL", true), 2);
    EXPECT_TRUE(Lib_StringTools::VELDRAN_isKjhgfdContain("a-b", "-"));
    // Only ASCII letters change; byte 0xE4 must come through untouched.
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdUpperString("ab\xe4z"), "AB\xe4Z");
}

TEST(StringTools, FormatCutsLongResults) {
    EXPECT_EQ(Lib_StringTools::VELDRAN_formatKjhgfd("%d-%s", 7, "x"), "7-x");
    std::string big(20000, 'q');
    // Overlong output is shortened to 10239 characters without any error being reported.
    EXPECT_EQ(Lib_StringTools::VELDRAN_formatKjhgfd("%s", big.c_str()).size(), 10239u);
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdString(static_cast<const char*>(nullptr), 3), "");
    // The given length decides, not the zero byte. The expected string needs its length too, or it
    // would end at "ab".
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdString("ab\0c", 4), std::string("ab\0c", 4));
}

// Digits past the first decimal are dropped, not rounded: 1999 gives "1.9K", and 999999 stays
// "999.9K" instead of turning into "1000.0K". Values below 1000 in magnitude are printed plain.
TEST(StringTools, ScienceStringCutsToOneDecimal) {
    struct Case {
        long long value;
        std::string expected;
    } cases[] = {
        {999, "999"},   {1000, "1.0K"},    {1500, "1.5K"},          {1999, "1.9K"}, {-2500, "-2.5K"},
        {-999, "-999"}, {1500000, "1.5M"}, {2500000000LL, "2.5KM"}, {0, "0"},       {999999, "999.9K"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(c.value, 1), c.expected);
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(INT_MIN, 1), "-2.1KM");
    // The magnitude of LLONG_MIN does not fit in a long long, so simply negating the value would
    // overflow. KM is the largest unit here, so the number before it just grows.
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(LLONG_MIN, 1), "-9223372036.8KM");
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(LLONG_MAX, 1), "9223372036.8KM");
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(4294967295u, 1), "4.2KM");
}

TEST(StringTools, ScienceStringIsExactAtEveryStepAndPrecision) {
    // Every tenth from 1.0K to 999.9K, as decimal arithmetic gives it.
    for (int m = 1000; m < 1000000; m += 100) {
        const std::string expected = std::to_string(m / 1000) + "." + std::to_string(m / 100 % 10) + "K";
        ASSERT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(m, 1), expected) << m;
        // m + 99 is the last value in the same tenth: 1900 and 1999 must both give "1.9K".
        ASSERT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(m + 99, 1), expected) << m + 99;
    }
    // With no decimals the value is rounded, halves away from zero: 2500 gives "3K" and -2500
    // gives "-3K". Negative precision acts as 0, and 12 yields nine decimals.
    struct Case {
        long long value;
        int decimals;
        std::string expected;
    } cases[] = {
        {1500, 0, "2K"},
        {2500, 0, "3K"},
        {1400, 0, "1K"},
        {-2500, 0, "-3K"},
        {1500, 3, "1.500K"},
        {1500, -1, "2K"},
        {1500, 12, "1.500000000K"},
        {999999999, 1, "999.9M"},
        {1000000, 2, "1.00M"},
        {1000000000, 1, "1.0KM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdScienceString(c.value, c.decimals), c.expected)
            << c.value << " with " << c.decimals;
}

TEST(StringTools, ThousandsSeparators) {
    std::pair<std::string, std::string> texts[] = {
        {"1234567", "1,234,567"}, {"123456", "123,456"}, {"123", "123"}, {"1234", "1,234"}, {"", ""}};
    // The string overload edits its argument in place, so the loop works on a copy of each pair.
    for (auto c : texts) {
        Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(c.first);
        EXPECT_EQ(c.first, c.second);
    }
    // The minus sign must not count as a digit, or six digits would come out as "-,123,456".
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(-123456), "-123,456");
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(LLONG_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdThousandPlaceString(4000000000u), "4,000,000,000");
}

// A ".." removes the part before it. With nothing to remove, a relative path keeps it ("../a")
// while a rooted one drops it ("/../y" gives "/y"). "..b" is an ordinary name.
TEST(StringTools, PathFolding) {
    std::pair<std::string, std::string> cases[] = {
        {"a/b/../c", "a/c"}, {"a/b/..", "a"}, {"a/b/c/../../d", "a/d"}, {"x/../y", "y"}, {"../a", "../a"},
        {"a/..b", "a/..b"},  {"/../y", "/y"}, {"a/b/../", "a/"},        {"", ""},        {"/a/..", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lib_StringTools::VELDRAN_getKjhgfdFilePath(c.first), c.second) << c.first;
}

// The result starts at the last slash or backslash and includes it; without either it is empty,
// not the whole name.
TEST(StringTools, FileNameAndWindowsPath) {
    EXPECT_EQ(Lib_StringTools::VELDRAN_getKjhgfdFileName("a/b.png"), "/b.png");
    EXPECT_EQ(Lib_StringTools::VELDRAN_getKjhgfdFileName("b.png"), "");
    EXPECT_EQ(Lib_StringTools::VELDRAN_getKjhgfdFileName("a\\b/c\\d"), "\\d");
    EXPECT_EQ(Lib_StringTools::VELDRAN_toKjhgfdFilePathString("a/b/c"), "a\\b\\c");
}

// The totals fit a count of the bytes in complete multi-byte characters, with ASCII adding
// nothing: 3 + 3 = 6 in the first text.
TEST(StringTools, ByteCounts) {
    // Two three-byte characters and ASCII.
    EXPECT_EQ(Lib_StringTools::VELDRAN_countKjhgfdUTF8("a\xE4\xB8\xAD"
                                                       "b\xE6\x96\x87"),
              6);
    // A sequence cut off by the end stops the count.
    EXPECT_EQ(Lib_StringTools::VELDRAN_countKjhgfdUTF8("\xC3\xA9"
                                                       "ab\xE4\xB8"),
              2);
    EXPECT_EQ(Lib_StringTools::VELDRAN_countKjhgfdUTF8(nullptr), 0);
    EXPECT_EQ(Lib_StringTools::VELDRAN_countKjhgfdGBK(""), 0);
    // The final 0xC4 lacks its second byte and adds nothing, leaving the 2 bytes of the first
    // character.
    EXPECT_EQ(Lib_StringTools::VELDRAN_countKjhgfdGBK("\xC4\xE3"
                                                      "a\xC4"),
              2);
    EXPECT_EQ(Lib_StringTools::VELDRAN_charKjhgfdToHex(11), 'B');
}

TEST(StringTools, WideStringsAreUtf8AndLeaveTheLocaleAlone) {
    // A null locale only queries the setting. The answer is copied into a string because later
    // setlocale calls may overwrite the returned buffer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const std::string utf8 = "h\xC3\xA9llo \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";
    const std::wstring wide = L"h\u00e9llo \u4e2d\u6587 \U0001F600";
    EXPECT_EQ(Lib_StringTools::VELDRAN_stringKjhgfdToWString(utf8), wide);
    EXPECT_EQ(Lib_StringTools::VELDRAN_wstringKjhgfdToString(wide), utf8);
    // Broken input becomes U+FFFD instead of being cut or read past its end.
    EXPECT_EQ(Lib_StringTools::VELDRAN_stringKjhgfdToWString("a\xFF"
                                                             "b\xE4\xB8"),
              L"a\uFFFDb\uFFFD\uFFFD");
    // 0x110000 is one past the last Unicode code point, so it becomes U+FFFD, written in UTF-8 as
    // EF BF BD.
    EXPECT_EQ(Lib_StringTools::VELDRAN_wstringKjhgfdToString(std::wstring(1, static_cast<wchar_t>(0x110000))),
              "\xEF\xBF\xBD");
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}
