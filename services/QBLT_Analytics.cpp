/*
 * Turns the game's enum values and level numbers into the arguments that Analytics_api takes and
 * forwards them. Each report first checks the shared switch and, where it takes an enum, the
 * enum's range; a report that fails the check is dropped without a word. Nothing else is kept
 * between calls, so the reports need no order among themselves.
 */
#include "services/QBLT_Analytics.h"

#include "lib/Lib_StringTools.h"
#include "services/Analytics_api.h"

bool QBLT_Analytics::m_bIsOpenAnalytics = false;

namespace {

// Indexed by tool - 1, so the order must follow ANALYTICS_TOOL: ANALYTICS_TOOL_Retry is 3 and
// picks entry 2, "Tool_Retry".
const char* const kToolNames[] = {"Tool_DigOne",     "Tool_DigRow",     "Tool_Retry",  "Tool_Color_Bombs",
                                  "Tool_Add_5_Step", "Tool_Add_3_Step", "Start_level", "Start_Level_free"};
const char* const kEventNames[] = {"E_LackOfCoins", "E_WatchRewardVideo", "E_FinishAllLevels"};
constexpr int kMilestoneLevel = 15;

std::string levelText(int level) {
    return Pelorin::Lib_StringTools::VELDRAN_toKjhgfdString(level);
}

}  // namespace

void QBLT_Analytics::useATool(ANALYTICS_TOOL tool, int amount) {
    // The range check also guards the array: tool 0 would read entry -1, and tool 9 would read
    // past the eight names.
    if (!m_bIsOpenAnalytics || tool < 1 || tool > 8) return;
    Analytics_api::useATool_Umeng(kToolNames[tool - 1], 1, static_cast<double>(amount));
}

void QBLT_Analytics::triggerAnEvent(ANALYTICS_EVENT event) {
    if (!m_bIsOpenAnalytics || event < 1 || event > 3) return;
    Analytics_api::triggerAnEvent_Umeng(kEventNames[event - 1]);
}

void QBLT_Analytics::startALevel(int level) {
    if (!m_bIsOpenAnalytics) return;
    Analytics_api::startALevel_Umeng(levelText(level));
}

void QBLT_Analytics::finishALevel(int level) {
    if (!m_bIsOpenAnalytics) return;
    Analytics_api::finishALevel_Umeng(levelText(level));
}

void QBLT_Analytics::failALevel(int level) {
    if (!m_bIsOpenAnalytics) return;
    Analytics_api::failALevel_Umeng(levelText(level));
}

void QBLT_Analytics::setLevelOfUser(int level) {
    if (!m_bIsOpenAnalytics) return;
    Analytics_api::setLevelOfUser_Umeng(level);
}

void QBLT_Analytics::getCoinsBonus(int coins, ANALYTICS_BONUS_ID source) {
    if (!m_bIsOpenAnalytics || source < 2 || source > 10) return;
    Analytics_api::getBonus_Umeng(static_cast<double>(coins), source);
}

void QBLT_Analytics::payRealMoney(double cash, int coins) {
    if (!m_bIsOpenAnalytics) return;
    Analytics_api::payRealMoney_Umeng(cash, 1, static_cast<double>(coins));
    Analytics_api::payRealMoney_Appsflyer(cash, 1, static_cast<double>(coins));
}

void QBLT_Analytics::archievedLevel(int level) {
    // Only level 15 passes, so 14 and 16 send nothing; its text "15" is built once for all three
    // services.
    if (!m_bIsOpenAnalytics || level != kMilestoneLevel) return;
    const std::string text = levelText(level);
    Analytics_api::archievedLevel_Facebook(text);
    Analytics_api::archievedLevel_Firebase(text);
    Analytics_api::archievedLevel_Appsflyer(text);
}
