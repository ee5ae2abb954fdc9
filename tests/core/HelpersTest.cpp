// String, number and time helpers, the sound throttle and the device classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DeviceManager.h"
#include "core/GameUtils.h"
#include "core/SoundEffectHelper.h"
#include "engine/Platform.h"
#include "tests/core/CoreFixture.h"

namespace {

using Pieces = std::vector<std::string>;

// The number of pieces is one more than the number of separators, so "k::v::" with two separators
// gives "k", "v" and a trailing empty piece. Empty text gives one empty piece rather than none,
// and an empty separator returns the whole text unsplit.
TEST(HelpersTest, SplitStringKeepsEmptyPieces) {
    struct Case {
        const char* text;
        const char* sep;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a,b", ",", {"a", "b"}}, {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},          {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a"}},   {"k::v::", "::", {"k", "v", ""}},
        {"a,b", "", {"a,b"}},     {"", "", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitString(c.text, c.sep), c.pieces) << c.text << " / " << c.sep;
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "17x"
// gives 17. Text with no number gives 0, which a caller cannot tell from a real "0".
TEST(HelpersTest, NumberText) {
    struct Case {
        const char* text;
        uint64_t value;
    };
    const Case cases[] = {{"0", 0},
                          {"", 0},
                          {"abc", 0},
                          {"1790000000123", 1790000000123ULL},
                          {"  42", 42},
                          {"17x", 17},
                          {"18446744073709551615", UINT64_MAX}};
    for (const Case& c : cases) EXPECT_EQ(str2UnsignedLong(c.text), c.value) << c.text;
    EXPECT_EQ(unsignedLong2Str(1790000000123ULL), "1790000000123");
    // The largest 64-bit value survives the round trip only if neither direction passes through a
    // signed or narrower type.
    EXPECT_EQ(str2UnsignedLong(unsignedLong2Str(UINT64_MAX)), UINT64_MAX);
}

// Lines end at the line feed alone, so the carriage return stays in the value, as does the blank
// after the colon. Only the first colon divides name from value, which keeps "10:00:00" whole. A
// repeated name keeps its first value, a line without a colon is stored under itself, and blank
// lines add no entry.
TEST(HelpersTest, ResponseHeaderLines) {
    const std::string raw = "HTTP/1.1 200 OK\r\nDate: Tue, 05 Mar 2024 10:00:00 GMT\r\nX:1\nX:2\n\n";
    auto header = parseResponseHeader(std::vector<char>(raw.begin(), raw.end()));
    EXPECT_EQ(header["Date"], " Tue, 05 Mar 2024 10:00:00 GMT\r");
    EXPECT_EQ(header["X"], "1");
    EXPECT_EQ(header["HTTP/1.1 200 OK\r"], "HTTP/1.1 200 OK\r");
    EXPECT_EQ(header.size(), 3u);
}

class ClockTest : public coretest::CoreTest {};

TEST_F(ClockTest, DateAndMillisecondsFollowTheEngineClock) {
    // Noon UTC, the same calendar day in every time zone from -11 to +11.
    eng::Clock::setFixedMs(1709640000000LL);
    EXPECT_EQ(getCurrentDate(), "2024-03-05");
    EXPECT_EQ(getCurrentTimeMills(), 1709640000000ULL);
}

// At time 0 with an offset of -3600 the local time is negative, 23:00 on the last day of 1969, so
// the day must round down and not towards zero.
TEST_F(ClockTest, TheDateIsTheLocalDayAtTheDevicesOffset) {
    struct Case {
        long long ms;
        int offset;  // seconds east of UTC
        const char* date;
    } cases[] = {
        {1709640000000LL + 8 * 3600000LL, 9 * 3600, "2024-03-06"},    // 20:00 UTC in UTC+9
        {1709640000000LL - 10 * 3600000LL, -5 * 3600, "2024-03-04"},  // 02:00 UTC in UTC-5
        {1709640000000LL, 0, "2024-03-05"},
        {2147483648000LL, 0, "2038-01-19"},  // where a 32-bit time_t wraps to 1901
        {2147483648000LL, -4 * 3600, "2038-01-18"},
        {4294967296000LL, 0, "2106-02-07"},
        {0, -3600, "1969-12-31"},
    };
    for (const Case& c : cases) {
        eng::Clock::setFixedMs(c.ms);
        eng::Clock::setFixedUtcOffsetSeconds(c.offset);
        EXPECT_EQ(getCurrentDate(), c.date) << c.ms << " at " << c.offset;
    }
}

// Each file has its own gap, counted from its last play and not from a refused try: "click.mp3" is
// refused at 10 and 20 but plays at 30. It then waits again: 45 is 15 ms later and refused, 51 is
// 21 ms later and plays.
TEST_F(ClockTest, SoundThrottleGap) {
    auto* sound = SoundEffectHelper::create();
    const int64_t start = eng::Clock::nowMs();
    struct Step {
        int64_t at;  // ms after start
        const char* file;
        bool plays;
    };
    const Step steps[] = {
        {0, "click.mp3", true},   {0, "fruit_land.mp3", true}, {10, "click.mp3", false},
        {20, "click.mp3", false}, {30, "click.mp3", true},     {30, "fruit_land.mp3", true},
        {45, "click.mp3", false}, {51, "click.mp3", true},
    };
    for (const Step& s : steps) {
        eng::Clock::setFixedMs(start + s.at);
        EXPECT_EQ(sound->effectCanPlay(s.file), s.plays) << s.file << " at " << s.at << " ms";
    }
    // A clock set back does not silence the effect.
    eng::Clock::setFixedMs(start - 60000);
    // The last play was at start + 51, so the plain difference is now -60051 ms, which a bare
    // "long enough ago" test would refuse.
    EXPECT_TRUE(sound->effectCanPlay("click.mp3"));
    EXPECT_STREQ(SoundEffectHelper::getSoundNameByType(0), "click.mp3");
    EXPECT_STREQ(SoundEffectHelper::getSoundNameByType(3), "chocolate_removed.mp3");
    // A type without a sound gives a null pointer, not an empty string.
    EXPECT_EQ(SoundEffectHelper::getSoundNameByType(1), nullptr);
}

// Width and height must both match, in that order. Turning 720x1280 round gives 8, and so does
// 852x1136, although it shares its height with class 5 and its proportions with 768x1024.
TEST(DeviceTest, ClassifiesFrameSizesExactly) {
    struct Case {
        float w, h;
        int cls;
    };
    const Case cases[] = {{720, 1280, 3}, {1280, 720, 8},  {640, 1136, 5}, {640, 960, 4},   {1536, 2048, 0},
                          {768, 1024, 1}, {1080, 1920, 2}, {750, 1334, 6}, {1242, 2208, 7}, {852, 1136, 8}};
    for (const Case& c : cases) EXPECT_EQ(DeviceManager::classify(c.w, c.h), c.cls) << c.w << "x" << c.h;
}

}  // namespace
