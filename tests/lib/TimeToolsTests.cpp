/*
 * Checks a calendar type that converts between 64-bit milliseconds since 1970 and separate date
 * fields, and a static clock that adds a learned difference to the device time. Results are held
 * against fixed timestamps and against a second calendar worked out here in integer arithmetic.
 * The later tests pass hand-built HTTP responses to the handler that reads the Date line, then
 * look at both the callback and the stored difference. That difference, the callback and the fixed
 * device clock are static state, so they outlive a single test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/network/HttpClient.h"
#include "lib/Lib_TimeTools.h"

using Pelorin::Lib_MyTime;
using Pelorin::Lib_TimeTools;

namespace {

// Stores the fields as given, without range checks, so tests can also pass month 13 or day 0.
Lib_MyTime makeTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    Lib_MyTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s, t.millisecond = ms;
    return t;
}

void expectFields(const Lib_MyTime& t, const Lib_MyTime& e) {
    EXPECT_EQ(t.year, e.year);
    EXPECT_EQ(t.month, e.month);
    EXPECT_EQ(t.day, e.day);
    EXPECT_EQ(t.hour, e.hour);
    EXPECT_EQ(t.minute, e.minute);
    EXPECT_EQ(t.second, e.second);
    EXPECT_EQ(t.millisecond, e.millisecond);
}

// The reference calendar: days since 1970 to a civil date through eras of 400
// years that start on 1 March, in 64-bit arithmetic, so it does not depend on
// the width of the C library's time_t.
Lib_MyTime referenceTime(long long ms) {
    const long long kDay = 86400000LL;
    // Division truncates toward zero, so a negative remainder needs one day less: -1 ms gives 0 -
    // 1 = day -1, not day 0.
    long long z = ms / kDay - (ms % kDay < 0 ? 1 : 0);
    // Taken from the remainder alone, because z * kDay would overflow near the smallest 64-bit
    // value. For -1 ms it is 86399999, that is 23:59:59.999.
    const long long rest = (ms % kDay + kDay) % kDay;
    z += 719468;  // days from 0000-03-01 to 1970-01-01
    // Subtracting 146096 makes the division round down for negative z: -1 becomes -146097 / 146097
    // = -1, which leaves doe at 146096, the last day of an era.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on the final day
    // of an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // March to July has 153 days, as has August to December, so this turns the day of a
    // March-based year into a month from 0 (March) to 11 (February). Day 306 gives 1532 / 153 =
    // 10, January.
    const long long mp = (5 * doy + 2) / 153;
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February end the March-based year, so they belong to the next civil one.
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return makeTime(static_cast<int>(year), month, static_cast<int>(doy - (153 * mp + 2) / 5 + 1),
                    static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                    static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
}

}  // namespace

TEST(CalendarTime, TimestampsBothWays) {
    struct Case {
        Lib_MyTime time;
        long long ms;
    } cases[] = {
        {makeTime(2026, 12, 21, 1, 33, 48), 1797816828000LL},
        {makeTime(2025, 1, 1), 1735689600000LL},
        {makeTime(1970, 1, 1), 0},
        {makeTime(2000, 3, 1), 951868800000LL},
        {makeTime(2000, 2, 29), 951782400000LL},
        {makeTime(2024, 2, 29, 12), 1709208000000LL},
        {makeTime(2100, 3, 1), 4107542400000LL},  // 2100 is no leap year
        {makeTime(2023, 1, 15, 6, 7, 8, 999), 1673762828999LL},
        {makeTime(1972, 12, 31, 23, 59, 59), 94694399000LL},
        // Past the ends of a 32-bit time_t, signed and unsigned.
        {makeTime(2038, 1, 19, 3, 14, 8), 2147483648000LL},
        {makeTime(2106, 2, 7, 6, 28, 16), 4294967296000LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.VELDRAN_toKjhgfdString());
        EXPECT_EQ(c.time.VELDRAN_toKjhgfdTimestamp(), c.ms);
        expectFields(Lib_MyTime(c.ms), c.time);
    }
}

TEST(CalendarTime, EveryDayRoundTripsAndMatchesTheReference) {
    // Seven hours and a bit past midnight, to exercise every field.
    const long long offset = 7 * 3600000LL + 12 * 60000 + 34 * 1000 + 567;
    for (long long day = -800; day < 160000; ++day) {  // 1967 to 2408
        const long long ms = day * 86400000LL + offset;
        Lib_MyTime t(ms);
        // Only days from 1970 on are turned back, since earlier times give the timestamp 0; for
        // those days just the split into fields is compared.
        if (day >= 0) {
            ASSERT_EQ(t.VELDRAN_toKjhgfdTimestamp(), ms) << day;
        }
        const Lib_MyTime e = referenceTime(ms);
        ASSERT_EQ(t.year, e.year) << day;
        ASSERT_EQ(t.month, e.month) << day;
        ASSERT_EQ(t.day, e.day) << day;
    }
}

TEST(CalendarTime, ExtremeMillisecondsSplitLikeTheReference) {
    const long long kMin = std::numeric_limits<long long>::min();
    const long long kMax = std::numeric_limits<long long>::max();
    // The day that holds the smallest value begins below the 64-bit range, so a split that
    // computes the start of that day would overflow.
    for (long long ms : {kMin, kMin + 1, kMin + 86'399'999, kMax, kMax - 86'399'999, -1LL}) {
        SCOPED_TRACE(ms);
        expectFields(Lib_MyTime(ms), referenceTime(ms));
    }
}

TEST(CalendarTime, OutOfRangeFieldsAddIn) {
    // This is 3600000 ms before 1970, yet the result stops at 0. The constructor has no such
    // floor: -1 still splits into the last millisecond of 1969.
    EXPECT_EQ(makeTime(1969, 12, 31, 23).VELDRAN_toKjhgfdTimestamp(), 0);
    EXPECT_EQ(makeTime(2025, 1, 0).VELDRAN_toKjhgfdTimestamp(),
              makeTime(2024, 12, 31).VELDRAN_toKjhgfdTimestamp());
    EXPECT_EQ(makeTime(2024, 13, 1).VELDRAN_toKjhgfdTimestamp(),
              makeTime(2025, 1, 1).VELDRAN_toKjhgfdTimestamp());
    EXPECT_EQ(makeTime(2025, 0, 1).VELDRAN_toKjhgfdTimestamp(),
              makeTime(2024, 12, 1).VELDRAN_toKjhgfdTimestamp());
    EXPECT_EQ(makeTime(2025, 1, 1, 25).VELDRAN_toKjhgfdTimestamp(),
              makeTime(2025, 1, 2, 1).VELDRAN_toKjhgfdTimestamp());
    // Huge years saturate instead of overflowing.
    EXPECT_EQ(makeTime(2147483647, 12, 31).VELDRAN_toKjhgfdTimestamp(), 9223372036854775807LL);
    expectFields(Lib_MyTime(-1), makeTime(1969, 12, 31, 23, 59, 59, 999));
}

TEST(CalendarTime, TextForm) {
    EXPECT_EQ(makeTime(2026, 12, 21, 1, 33, 48).VELDRAN_toKjhgfdString(), "2026-12-21 1:33:48:0");
    struct Case {
        std::string text;
        Lib_MyTime expected;
    } cases[] = {
        {"2026-12-21 1:33:48:5", makeTime(2026, 12, 21, 1, 33, 48, 5)},
        {"2026-12 1:33:48:5", makeTime(-1, -1, -1, -1, -1, -1, -1)},
        {"2026-12-21 1:33", makeTime(2026, 12, 21, -1, -1, -1, -1)},
        {"x 1:2:3:4 2026-1-2", makeTime(2026, 1, 2, 1, 2, 3, 4)},
        {"", makeTime(-1, -1, -1, -1, -1, -1, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // -1 marks a field the parser left alone. A date needs its three parts and a clock time
        // its four: "2026-12" leaves even the complete time after it unread, and "2026-12-21 1:33"
        // sets the date only.
        Lib_MyTime t = makeTime(-1, -1, -1, -1, -1, -1, -1);
        t.VELDRAN_setKjhgfdTime(c.text);
        expectFields(t, c.expected);
    }
}

TEST(CalendarTime, DeviceTimeFollowsTheClockPlusTheLearnedDifference) {
    eng::Clock::setFixedMs(1797816828123LL);
    expectFields(Lib_TimeTools::VELDRAN_getKjhgfdLocalTimes(), makeTime(2026, 12, 21, 1, 33, 48, 123));
    EXPECT_EQ(Lib_TimeTools::VELDRAN_getKjhgfdTimestamp(), 1797816828123LL);
    // The difference is added to the device clock: 1797816828123 - 3000 = 1797816825123. It is
    // static, so it goes back to 0 below.
    Lib_TimeTools::g_nTimeDiffent = -3000;
    EXPECT_EQ(Lib_TimeTools::VELDRAN_getKjhgfdTimestamp(), 1797816825123LL);
    expectFields(Lib_TimeTools::VELDRAN_getKjhgfdNowTime(), makeTime(2026, 12, 21, 1, 33, 45, 123));
    Lib_TimeTools::g_nTimeDiffent = 0;

    // Where a 32-bit time_t wraps to 1901.
    eng::Clock::setFixedMs(2147483648000LL);
    expectFields(Lib_TimeTools::VELDRAN_getKjhgfdLocalTimes(), makeTime(2038, 1, 19, 3, 14, 8, 0));
    EXPECT_EQ(Lib_TimeTools::VELDRAN_getKjhgfdLocalTimestamp(), 2147483648000LL);
}

// The answer handler fed with hand-made responses. The request's address is
// the secondary one, so a failure ends the chain at once, without traffic.
class DateHeader : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Clock::setFixedMs(1790000000000LL);
        Lib_TimeTools::VELDRAN_setKjhgfdTimeServers("", "");
        // A value no row produces as a result, so a failed answer can be seen to leave it
        // untouched.
        Lib_TimeTools::g_nTimeDiffent = 777;
        Lib_TimeTools::g_pGetNetCallback = [this](bool answered, long long diff) {
            calls.push_back({answered, diff});
        };
    }
    void TearDown() override {
        // The callback captures this, so it must be gone before the fixture is destroyed.
        Lib_TimeTools::g_pGetNetCallback = nullptr;
        Lib_TimeTools::g_nTimeDiffent = 0;
        eng::AutoreleasePool::instance().drain();
    }
    // Calls the handler directly, as if a request had just finished. The header goes in as bare
    // characters with no closing zero.
    void answer(long code, const std::string& header, bool succeed = true) {
        auto* request = eng::HttpRequest::create();
        auto* response = eng::HttpResponse::create(request);
        response->setSucceed(succeed);
        response->setResponseCode(code);
        response->setResponseHeader(std::vector<char>(header.begin(), header.end()));
        Lib_TimeTools::VELDRAN_getKjhgfdNetTimeCallback(nullptr, response);
    }
    struct Call {
        bool answered;
        long long diff;
    };
    std::vector<Call> calls;
};

TEST_F(DateHeader, Cases) {
    const long long local = 1790000000000LL;
    const long long network = 1797816828000LL;
    // The rows fix what counts as a Date line: the name in any case but with the colon right after
    // it, the weekday and zone optional, the month spelled exactly as in "Dec", a year from 1970
    // on, and a time with seconds. Of two such lines the later one is used.
    struct Case {
        const char* name;
        long code;
        std::string header;
        bool answered;
    } cases[] = {
        {"plain", 200, "HTTP/1.1 200 OK\r\nServer: x\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\n\r\n", true},
        {"lower-case name", 200, "HTTP/2 200\r\ndate: Mon, 21 Dec 2026 01:33:48 GMT\r\n\r\n", true},
        {"upper-case name", 200, "HTTP/1.1 200 OK\r\nDATE: Mon, 21 Dec 2026 01:33:48 GMT\r\n", true},
        {"no weekday", 200, "HTTP/1.1 200 OK\nDate: 21 Dec 2026 01:33:48 GMT\n", true},
        {"later line wins", 200,
         "HTTP/1.1 200 OK\r\nDate: Sun, 20 Dec 2026 01:33:48 GMT\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\n",
         true},
        {"no zone", 200, "Date: Mon, 21 Dec 2026 01:33:48\r\n", true},
        {"not 200", 404, "HTTP/1.1 404 Not Found\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\n", false},
        {"transfer failed", 200, "HTTP/1.1 200 OK\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\n", false},
        {"no Date", 200, "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", false},
        {"three pieces", 200, "Date: Mon, 21 Dec 2026\r\n", false},
        {"unknown month", 200, "Date: Mon, 21 Foo 2026 01:33:48 GMT\r\n", false},
        {"month in lower case", 200, "Date: Mon, 21 dec 2026 01:33:48 GMT\r\n", false},
        {"short time", 200, "Date: Mon, 21 Dec 2026 01:33 GMT\r\n", false},
        {"year before 1970", 200, "Date: Mon, 21 Dec 1969 01:33:48 GMT\r\n", false},
        {"name with a blank", 200, "Date : Mon, 21 Dec 2026 01:33:48 GMT\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Lib_TimeTools::g_nTimeDiffent = 777;
        // The failed transfer is picked out by the row's name, so renaming that row would turn it
        // into a successful one and break its expectation.
        answer(c.code, c.header, std::string(c.name) != "transfer failed");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].answered, c.answered);
        // A good answer stores 1797816828000 - 1790000000000 = 7816828000. A refused one reports
        // the old 777 along with false.
        const long long expected = c.answered ? network - local : 777;
        EXPECT_EQ(calls[0].diff, expected);
        EXPECT_EQ(Lib_TimeTools::g_nTimeDiffent.load(), expected);
    }
}

TEST_F(DateHeader, OutsideNumbersDoNotOverflow) {
    answer(200, "Date: Mon, 99999999999999 Dec 99999999999999 99999999999:99999999999:9999999999 GMT\r\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].answered);
    // Local clock plus difference has to stop at the largest 64-bit value instead of wrapping to a
    // negative time.
    EXPECT_EQ(Lib_TimeTools::VELDRAN_getKjhgfdTimestamp(), 9223372036854775807LL);
}
