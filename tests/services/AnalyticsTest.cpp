// The analytics facade: silent while its switch is off; with it on, the names,
// texts and accepted ranges of every report, and the Java milestone calls.
#include <gtest/gtest.h>

#include <functional>

#include "services/QBLT_Analytics.h"
#include "services/UsageStats.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeJava.h"
#include "tests/support/ServicesAccess.h"

namespace {

// Each test gets its own fake Java side, so the milestone calls are recorded beside the reports
// kept by UsageStats.
class AnalyticsTest : public fmtest::EngineTest {
protected:
    fmtest::FakeJava java_;
};

// One facade call and everything it must leave behind: the lines in UsageStats and the Java
// methods, both in order. An empty list is an expectation too, namely that nothing was recorded
// there.
struct Report {
    const char* name;
    std::function<void()> send;
    std::vector<std::string> records;
    std::vector<std::string> javaMethods;
};

// Both tests walk this one table, so a new row is checked with the switch off as well as on. The
// rows just outside each range pin the limits: tools 1 to 8, events 1 to 3 and bonus sources 2 to
// 10 are accepted, and their neighbours leave no record. Level 15 reaches Java but 16 does not. In
// the expected text a bonus gives the coins before the source, so 5 coins from source 10 read
// "bonus 5 10".
const std::vector<Report>& reports() {
    static const std::vector<Report> table = {
        {"tool 1", [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_DigOne, 16); }, {"use Tool_DigOne 1 16"}, {}},
        {"tool 2", [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_DigRow, 24); }, {"use Tool_DigRow 1 24"}, {}},
        {"tool 3", [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_Retry, 24); }, {"use Tool_Retry 1 24"}, {}},
        {"tool 4",
         [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_Color_Bombs, 32); },
         {"use Tool_Color_Bombs 1 32"},
         {}},
        {"tool 5",
         [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_Add_5_Step, 32); },
         {"use Tool_Add_5_Step 1 32"},
         {}},
        {"tool 6",
         [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_Add_3_Step, 500); },
         {"use Tool_Add_3_Step 1 500"},
         {}},
        {"tool 7",
         [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_Start_level, 5); },
         {"use Start_level 1 5"},
         {}},
        {"tool 8",
         [] { QBLT_Analytics::useATool(ANALYTICS_TOOL_Start_Level_free, 0); },
         {"use Start_Level_free 1 0"},
         {}},
        {"tool 0", [] { QBLT_Analytics::useATool(static_cast<ANALYTICS_TOOL>(0), 16); }, {}, {}},
        {"tool 9", [] { QBLT_Analytics::useATool(static_cast<ANALYTICS_TOOL>(9), 16); }, {}, {}},
        {"event 1",
         [] { QBLT_Analytics::triggerAnEvent(ANALYTICS_EVENT_LackOfCoins); },
         {"event E_LackOfCoins"},
         {}},
        {"event 2",
         [] { QBLT_Analytics::triggerAnEvent(ANALYTICS_EVENT_WatchRewardVideo); },
         {"event E_WatchRewardVideo"},
         {}},
        {"event 3",
         [] { QBLT_Analytics::triggerAnEvent(ANALYTICS_EVENT_FinishAllLevels); },
         {"event E_FinishAllLevels"},
         {}},
        {"event 0", [] { QBLT_Analytics::triggerAnEvent(static_cast<ANALYTICS_EVENT>(0)); }, {}, {}},
        {"event 4", [] { QBLT_Analytics::triggerAnEvent(static_cast<ANALYTICS_EVENT>(4)); }, {}, {}},
        {"start", [] { QBLT_Analytics::startALevel(37); }, {"startLevel 37"}, {}},
        {"finish", [] { QBLT_Analytics::finishALevel(1200); }, {"finishLevel 1200"}, {}},
        {"fail", [] { QBLT_Analytics::failALevel(3); }, {"failLevel 3"}, {}},
        {"user level", [] { QBLT_Analytics::setLevelOfUser(12); }, {"setUserLevel 12"}, {}},
        {"bonus from 10",
         [] { QBLT_Analytics::getCoinsBonus(5, ANALYTICS_BONUS_ID_COIN_GIFT); },
         {"bonus 5 10"},
         {}},
        {"bonus from 2",
         [] { QBLT_Analytics::getCoinsBonus(7, ANALYTICS_BONUS_ID_FIRST); },
         {"bonus 7 2"},
         {}},
        {"bonus from 1",
         [] { QBLT_Analytics::getCoinsBonus(5, static_cast<ANALYTICS_BONUS_ID>(1)); },
         {},
         {}},
        {"bonus from 11",
         [] { QBLT_Analytics::getCoinsBonus(5, static_cast<ANALYTICS_BONUS_ID>(11)); },
         {},
         {}},
        {"payment", [] { QBLT_Analytics::payRealMoney(1.99, 100); }, {"pay 1.99 1 100"}, {}},
        {"level 15",
         [] { QBLT_Analytics::archievedLevel(15); },
         {},
         {"archievedLevel_Facebook", "archievedLevel_Firebase", "archievedLevel_Appsflyer"}},
        {"level 16", [] { QBLT_Analytics::archievedLevel(16); }, {}, {}},
    };
    return table;
}

// Never touches the switch, so it also relies on analytics being off when a test starts. All rows
// are sent before the check, because a single record or Java call from any of them is a failure.
TEST_F(AnalyticsTest, NothingIsSentWhileTheSwitchIsOff) {
    for (const Report& r : reports()) r.send();
    EXPECT_TRUE(UsageStats::records().empty());
    EXPECT_TRUE(java_.calls().empty());
}

TEST_F(AnalyticsTest, ReportsWithTheSwitchOn) {
    // Has to come before the first send: with the switch off, the rows that expect nothing would
    // pass without their range checks being tried.
    fmtest::AnalyticsSwitch::set(true);
    for (const Report& r : reports()) {
        SCOPED_TRACE(r.name);
        // Both records are emptied before each row, since the comparisons below take the whole
        // list and would otherwise see the reports of earlier rows.
        UsageStats::clearRecords();
        java_.clear();
        r.send();
        EXPECT_EQ(UsageStats::records(), r.records);
        // Compared for every row, so a report meant only for UsageStats fails if it also calls
        // Java, and the three milestone calls must come in the order listed.
        EXPECT_EQ(java_.methods(), r.javaMethods);
        // Runs only for the level 15 row, the one that expects Java calls, which is why the
        // argument can be fixed. The level crosses to Java as the text "15" and not as a number,
        // matching the String in the signature.
        for (const auto& c : java_.calls()) {
            EXPECT_EQ(c.call.className, "com/vask/analytics/AnalyticsApi");
            EXPECT_EQ(c.call.signature, "(Ljava/lang/String;)V");
            EXPECT_EQ(c.call.args, std::vector<eng::JavaValue>{std::string("15")});
        }
    }
}

}  // namespace
