// The analytics facade: level, item, event, bonus and payment reports, turned
// into names and texts for Analytics_api. Every report returns at once while
// the switch is off, and nothing in the game turns it on. Game thread only.
#pragma once

namespace fmtest {
struct AnalyticsSwitch;
}

// The item of useATool.
enum ANALYTICS_TOOL : int {
    ANALYTICS_TOOL_DigOne = 1,
    ANALYTICS_TOOL_DigRow = 2,
    ANALYTICS_TOOL_Retry = 3,
    ANALYTICS_TOOL_Color_Bombs = 4,
    ANALYTICS_TOOL_Add_5_Step = 5,
    ANALYTICS_TOOL_Add_3_Step = 6,
    ANALYTICS_TOOL_Start_level = 7,
    ANALYTICS_TOOL_Start_Level_free = 8,
};

enum ANALYTICS_EVENT : int {
    ANALYTICS_EVENT_LackOfCoins = 1,
    ANALYTICS_EVENT_WatchRewardVideo = 2,
    ANALYTICS_EVENT_FinishAllLevels = 3,
};

// The source of a coin bonus: 2 to 10 are reported; the game's coin gifts
// are 10.
enum ANALYTICS_BONUS_ID : int {
    ANALYTICS_BONUS_ID_FIRST = 2,
    ANALYTICS_BONUS_ID_COIN_GIFT = 10,
};

class QBLT_Analytics {
public:
    QBLT_Analytics() = delete;

    // Tools outside 1 to 8, events outside 1 to 3, sources outside 2 to 10
    // and levels other than 15 for archievedLevel are dropped.
    static void useATool(ANALYTICS_TOOL tool, int amount);
    static void triggerAnEvent(ANALYTICS_EVENT event);
    static void startALevel(int level);
    static void finishALevel(int level);
    static void failALevel(int level);
    static void setLevelOfUser(int level);
    static void getCoinsBonus(int coins, ANALYTICS_BONUS_ID source);
    static void payRealMoney(double cash, int coins);
    static void archievedLevel(int level);

private:
    // Never set by the game; only the tests turn the reports on
    // (tests/support/ServicesAccess.h).
    static bool m_bIsOpenAnalytics;
    friend struct fmtest::AnalyticsSwitch;
};
