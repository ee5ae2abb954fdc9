// Daily-mission counters, their points and boxes, and the day turn at UTC midnight.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Platform.h"
#include "engine/UserDefault.h"
#include "tests/core/CoreFixture.h"

namespace {

// 2024-03-05 23:59:30 UTC.
constexpr int64_t kBeforeMidnightMs = 1'709'683'170'000;

// Drives the shared DailyMissionManager under a fixed clock and scripted random draws. Each test
// puts counters, the day or the fruit into a known state through the setters, then reads back what
// the manager derives from them: resets, points, box states.
class MissionTest : public coretest::CoreTest {
protected:
    DailyMissionManager* m() { return DailyMissionManager::getInstance(); }
};

TEST_F(MissionTest, DayTurnsAtUtcMidnight) {
    eng::Clock::setFixedMs(kBeforeMidnightMs);
    // The raw draw 9 comes out as fruit 3, while the 4 scripted later stays 4, so the fruit is
    // derived from the draw and is not the draw itself.
    eng::Random::script({9});
    m()->checkResetState();  // a fresh install resets and draws the fruit
    EXPECT_EQ(m()->getNowDay(), kBeforeMidnightMs / 1000 / 86400);
    EXPECT_EQ(m()->getTodayCandy(), 3);

    // Counts 10 to 18 are all different and non-zero, so a reset or a mixed-up type shows: type 3
    // holds 13, type 8 holds 18.
    for (int t = 0; t <= 8; ++t) m()->triggerEvent(t, 10 + t);
    m()->setTreasureState(1, 2);
    eng::Clock::advanceMs(29'000);
    EXPECT_EQ(m()->getTimeToNextDay(), 1);
    EXPECT_EQ(m()->getEventHappenedTimes(3), 13) << "same day: nothing reset";

    eng::Clock::advanceMs(1'000);
    // Must be queued before the first read past midnight. No checkResetState follows, so the reads
    // themselves have to turn the day and draw the new fruit.
    eng::Random::script({4});
    EXPECT_EQ(m()->getTimeToNextDay(), 86400);
    for (int t = 0; t <= 7; ++t) EXPECT_EQ(m()->getEventHappenedTimes(t), 0) << t;
    // Type 8 alone outlives the day turn and keeps its 18.
    EXPECT_EQ(m()->getEventHappenedTimes(8), 18);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(m()->getTreasureState(b), 0);
    EXPECT_EQ(m()->getTodayCandy(), 4);
    eng::UserDefault::getInstance()->reload();
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("missionTodayCandy", -1), 4);
}

TEST_F(MissionTest, DamagedDayNumberResetsToToday) {
    for (const char* stored : {"nan", "1e300", "-1e300", "inf", "tuesday"}) {
        SCOPED_TRACE(stored);
        eng::Clock::setFixedMs(kBeforeMidnightMs);
        auto* ud = eng::UserDefault::getInstance();
        ud->setStringForKey("missionDay", stored);
        // The counter is made non-zero after the bad day is stored, so the 0 below can only come
        // from the reset in checkResetState.
        m()->setEventHappenedTimes(3, 4);
        m()->checkResetState();
        EXPECT_EQ(m()->getNowDay(), kBeforeMidnightMs / 1000 / 86400);
        EXPECT_EQ(m()->getEventHappenedTimes(3), 0);
    }
}

TEST_F(MissionTest, SecondsToTheNextDay) {
    eng::Clock::setFixedMs(kBeforeMidnightMs);
    EXPECT_EQ(m()->getTimeToNextDay(), 30);
}

TEST_F(MissionTest, OnlyTodaysFruitCounts) {
    m()->setTodayCandy(2);
    m()->collectCandy(1, 5);
    EXPECT_EQ(m()->getEventHappenedTimes(kMissionTodayCandy), 0);
    m()->collectCandy(2, 5);
    m()->collectCandy(2, 5);
    EXPECT_EQ(m()->getEventHappenedTimes(kMissionTodayCandy), 10);
}

TEST_F(MissionTest, CountersSaturateAtTheStoredRange) {
    struct Case {
        int stored, event, expected;
    };
    // A sum beyond int stops at the limit instead of wrapping: INT_MAX - 2 plus 5 stays INT_MAX.
    // The last case, 7 + 3, shows that ordinary sums are untouched.
    for (Case c : {Case{INT_MAX, 1, INT_MAX}, Case{INT_MAX - 2, 5, INT_MAX}, Case{INT_MIN, -1, INT_MIN},
                   Case{7, 3, 10}}) {
        m()->setEventHappenedTimes(3, c.stored);
        m()->triggerEvent(3, c.event);
        EXPECT_EQ(m()->getEventHappenedTimes(3), c.expected) << c.stored << " + " << c.event;
    }
    m()->setTodayCandy(1);
    m()->setEventHappenedTimes(kMissionTodayCandy, INT_MAX - 1);
    m()->collectCandy(1, 1000);
    EXPECT_EQ(m()->getEventHappenedTimes(kMissionTodayCandy), INT_MAX);
}

TEST_F(MissionTest, PointsOpenBoxesAtTheirThresholds) {
    m()->setEventHappenedTimes(3, 10);
    m()->setEventHappenedTimes(4, 10);
    m()->setEventHappenedTimes(6, 10);
    m()->setEventHappenedTimes(8, 100);  // not one of the day's missions
    m()->setTreasureState(2, 2);
    // Types 3, 4 and 6 together give 70. Type 8 has passed its 20 and is worth 30 in the table, so
    // counting it would give 100.
    EXPECT_EQ(m()->getMissionPoints(), 70);
    EXPECT_EQ(m()->getTreasureState(0), 1);
    EXPECT_EQ(m()->getTreasureState(1), 0);
    EXPECT_EQ(m()->getTreasureState(2), 2) << "claimed stays claimed";

    m()->setEventHappenedTimes(2, 200);
    m()->setEventHappenedTimes(0, 1);
    m()->setEventHappenedTimes(1, 1);
    m()->setEventHappenedTimes(5, 10);
    m()->setEventHappenedTimes(7, 20);
    // The added terms follow the order of the setters above, types 2, 0, 1, 5 and 7, for 280 in
    // all.
    EXPECT_EQ(m()->getMissionPoints(), 70 + 20 + 90 + 40 + 30 + 30);
    EXPECT_EQ(m()->getTreasureState(1), 1);
}

TEST_F(MissionTest, TablesAnswerZeroOrOneOutsideTheirRange) {
    struct Case {
        int type, needed, points;
    };
    // Types 9 and -1 lie outside the table: they need 1 event, not 0, and bring no points.
    for (Case c : {Case{0, 1, 90}, Case{2, 200, 20}, Case{8, 20, 30}, Case{9, 1, 0}, Case{-1, 1, 0}}) {
        EXPECT_EQ(m()->getEventCompleteTimes(c.type), c.needed) << c.type;
        EXPECT_EQ(m()->getMissionPointsByType(c.type), c.points) << c.type;
    }
    EXPECT_EQ(m()->getTreasurePoint(2), 200);
    EXPECT_EQ(m()->getBonusCoin(2), 200);
    EXPECT_EQ(m()->getTreasurePoint(3), 0);
    EXPECT_EQ(m()->getBonusCoin(-1), 0);
    EXPECT_EQ(m()->getTotalTreasurePoint(), 220);
}

}  // namespace
