/*
 * Keeps the counters of the daily missions, the states of the treasure boxes and the day of the
 * last reset in UserDefault. Points are not stored: getMissionPoints adds them up from the
 * counters and, on the way, raises the state of the boxes they have reached. checkResetState
 * compares the stored day with the clock and clears the day's progress when they differ, so it has
 * to run before values are read that should belong to today.
 */
#include "core/DailyMissionManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/GameUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserDefault.h"

namespace {
DailyMissionManager* g_missions = nullptr;
constexpr int64_t kDaySeconds = 86'400;

struct MissionRule {
    int needed;
    int points;
};
// By MissionType 0 to 8.
constexpr MissionRule kRules[] = {{1, 90},  {1, 40},  {200, 20}, {10, 20}, {10, 20},
                                  {10, 30}, {10, 30}, {20, 30},  {20, 30}};
constexpr int kRuleCount = sizeof kRules / sizeof kRules[0];
// The missions of the day; type 8 is counted but takes no part.
constexpr int kDailyMissions = 8;

struct Box {
    // Points the day's sum must reach for this box, and the coins it holds.
    int points;
    int coins;
};
constexpr Box kBoxes[] = {{50, 100}, {150, 100}, {200, 200}};
constexpr int kBoxCount = 3;

eng::UserDefault* ud() {
    return eng::UserDefault::getInstance();
}

// Fills in the number: "missionTreasure%d" with 2 gives "missionTreasure2". The buffer keeps at
// most 47 characters.
std::string key(const char* fmt, int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}
}  // namespace

int64_t NetTimeHelper::getNetTime() {
    return eng::Clock::nowMs() / 1000;
}

DailyMissionManager* DailyMissionManager::getInstance() {
    if (!g_missions) g_missions = new DailyMissionManager();
    return g_missions;
}

void DailyMissionManager::purgeInstance() {
    delete g_missions;
    g_missions = nullptr;
}

void DailyMissionManager::triggerEvent(MissionType t, int n) {
    // The store holds ints: a counter stops at the end of their range instead of wrapping.
    setEventHappenedTimes(t, addSaturating(getEventHappenedTimes(t), n));
}

int DailyMissionManager::getEventHappenedTimes(int t) {
    return ud()->getIntegerForKey(key("missionHappendTimes%d", t).c_str(), 0);
}

void DailyMissionManager::setEventHappenedTimes(int t, int n) {
    // The spelling of the key is part of the saved data; the getter must match it, and changing it
    // would lose stored counters.
    ud()->setIntegerForKey(key("missionHappendTimes%d", t).c_str(), n);
    ud()->flush();
}

int DailyMissionManager::getEventCompleteTimes(int t) const {
    // An unknown type needs one event but is worth 0 points.
    return t >= 0 && t < kRuleCount ? kRules[t].needed : 1;
}

int DailyMissionManager::getMissionPointsByType(int t) const {
    return t >= 0 && t < kRuleCount ? kRules[t].points : 0;
}

int DailyMissionManager::getTodayCandy() {
    // A negative value means not read yet; after that the cached kind is used.
    if (todayCandy_ < 0) todayCandy_ = ud()->getIntegerForKey("missionTodayCandy", 0);
    return todayCandy_;
}

void DailyMissionManager::setTodayCandy(int kind) {
    todayCandy_ = kind;
    ud()->setIntegerForKey("missionTodayCandy", kind);
    ud()->flush();
}

void DailyMissionManager::collectCandy(int kind, int count) {
    if (kind == getTodayCandy()) triggerEvent(kMissionTodayCandy, count);
}

int DailyMissionManager::getTreasureState(int box) {
    return ud()->getIntegerForKey(key("missionTreasure%d", box).c_str(), 0);
}

void DailyMissionManager::setTreasureState(int box, int state) {
    ud()->setIntegerForKey(key("missionTreasure%d", box).c_str(), state);
    ud()->flush();
}

int DailyMissionManager::getTreasurePoint(int box) const {
    return box >= 0 && box < kBoxCount ? kBoxes[box].points : 0;
}

int DailyMissionManager::getBonusCoin(int box) const {
    return box >= 0 && box < kBoxCount ? kBoxes[box].coins : 0;
}

// With missions 0 and 1 done the sum is 130, so box 0 (50 points) goes from state 0 to 1 and box 1
// (150) stays. A box in any other state is left alone, so repeated calls do not set it back. All
// eight missions give 280, enough for the last box.
int DailyMissionManager::getMissionPoints() {
    int sum = 0;
    for (int t = 0; t < kDailyMissions; ++t)
        if (getEventHappenedTimes(t) >= getEventCompleteTimes(t)) sum += getMissionPointsByType(t);
    for (int b = 0; b < kBoxCount; ++b)
        if (sum >= getTreasurePoint(b) && getTreasureState(b) == 0) setTreasureState(b, 1);
    return sum;
}

int64_t DailyMissionManager::getNowDay() {
    const double day = ud()->getDoubleForKey("missionDay", 0);
    // A damaged value (not a number, or beyond any date) reads as "never reset".
    if (!std::isfinite(day) || day < 0 || day > 1e12) return 0;
    return static_cast<int64_t>(day);
}

void DailyMissionManager::setNowDay(int64_t day) {
    ud()->setDoubleForKey("missionDay", static_cast<double>(day));
    ud()->flush();
}

void DailyMissionManager::resetAll() {
    // Covers types 0 to 7; the counter of type 8 runs on across days.
    for (int t = 0; t < kDailyMissions; ++t) setEventHappenedTimes(t, 0);
    for (int b = 0; b < kBoxCount; ++b) setTreasureState(b, 0);
    setTodayCandy(static_cast<int>(eng::Random::next() % 6));
}

void DailyMissionManager::checkResetState() {
    const int64_t stored = getNowDay();
    const int64_t t = NetTimeHelper::getNetTime();
    // -1 stands for no known time: nothing is reset and the remaining time becomes -1 too.
    if (t == -1) {
        secondsToNextDay_ = -1;
        return;
    }
    const int64_t day = t / kDaySeconds;
    eng::logDebug("now Day %lld,last Daly %lld", static_cast<long long>(stored), static_cast<long long>(day));
    if (day != stored) {
        // The day is stored after the reset, so if the reset is cut short, the next check runs it
        // again.
        resetAll();
        setNowDay(day);
    }
    // For t = 86,500 the day is 1 and 172,800 - 86,500 = 86,300 seconds remain. Exactly at a day's
    // start the answer is 86,400, not 0.
    secondsToNextDay_ = kDaySeconds * (day + 1) - t;
}

int64_t DailyMissionManager::getTimeToNextDay() {
    // Asking for the time can therefore also reset the missions.
    checkResetState();
    return secondsToNextDay_;
}
