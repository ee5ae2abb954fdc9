// Per-day counters of player events, their points and three treasure boxes.
// Everything lives in the user-default store and is reset when a new UTC day
// begins.
#pragma once

#include <cstdint>

#include "core/GameRules.h"

class NetTimeHelper {
public:
    // Seconds since 1970 from the device clock; -1 would mean no time is known.
    static int64_t getNetTime();
};

class DailyMissionManager {
public:
    static DailyMissionManager* getInstance();
    // Drops the singleton (tests).
    static void purgeInstance();

    void triggerEvent(MissionType t, int n);
    int getEventHappenedTimes(int t);
    void setEventHappenedTimes(int t, int n);
    int getEventCompleteTimes(int t) const;
    int getMissionPointsByType(int t) const;

    int getTodayCandy();
    void setTodayCandy(int kind);
    // Counts a collected goal group when it is today's fruit.
    void collectCandy(int kind, int count);

    int getTreasureState(int box);
    void setTreasureState(int box, int state);
    int getTreasurePoint(int box) const;
    int getBonusCoin(int box) const;
    int getTotalTreasurePoint() const { return 220; }
    // The day's points; boxes whose threshold is reached become 1.
    int getMissionPoints();

    int64_t getNowDay();
    void setNowDay(int64_t day);
    void resetAll();
    // Resets the day's missions when the UTC day has changed.
    void checkResetState();
    int64_t getTimeToNextDay();

private:
    DailyMissionManager() = default;
    int todayCandy_ = -1;
    int64_t secondsToNextDay_ = 0;
};
