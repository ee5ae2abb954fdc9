// The side popups on the map: its life, coin, settings and gift buttons open
// them and the back key closes them; the daily gift comes with the map only
// while the day's gift is due; a level started without lives sells them and
// gives the goal popup back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/DataManager.h"
#include "screens/BuyLife.h"
#include "screens/DailyLayer.h"
#include "screens/GiftLayer.h"
#include "screens/LevelGoalLayer.h"
#include "screens/PurchaseLayer.h"
#include "screens/SettingLayer.h"
#include "tests/screens/SidePopupsTestSupport.h"

namespace {

class MapSidePopupsTest : public sidetest::SidePopupsTest {
protected:
    static DataManager* dm() { return DataManager::getInstance(); }
};

TEST_F(MapSidePopupsTest, EachBarButtonOpensItsPopupAndTheBackKeyClosesIt) {
    struct Case {
        const char* button;
        int tag;
        // Checks the type behind the tag, so another layer opened under the right tag does not
        // pass.
        std::function<bool(eng::Node*)> isIt;
    };
    const Case cases[] = {
        {"life", kTagMapBuyLife, [](eng::Node* n) { return dynamic_cast<BuyLife*>(n) != nullptr; }},
        {"coins", kTagMapShop, [](eng::Node* n) { return dynamic_cast<PurchaseLayer*>(n) != nullptr; }},
        {"settings", kTagMapSettings, [](eng::Node* n) { return dynamic_cast<SettingLayer*>(n) != nullptr; }},
        {"gift", kTagMapGift, [](eng::Node* n) { return dynamic_cast<GiftLayer*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each popup gets a map of its own, so nothing left over from the previous one can take
        // the tap or the back key.
        MapScene* map = runMap();
        ASSERT_NE(map, nullptr);
        tapNamed(map, c.button);
        eng::Node* popup = map->getChildByTag(c.tag);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(c.isIt(popup));
        // The waits let the popup finish sliding in before the back key and finish sliding out
        // before it is looked for; it stays a child of the map while it moves.
        fmtest::stepSeconds(0.5f);
        pressBack();
        fmtest::stepSeconds(0.5f);
        EXPECT_EQ(map->getChildByTag(c.tag), nullptr);
        // The popup used up the back press, so the map is still the running scene.
        EXPECT_EQ(screen(), map);
    }
}

TEST_F(MapSidePopupsTest, TheDailyGiftComesWithTheMapOnlyWhileTheDaysGiftIsDue) {
    MapScene* map = runMap(true);
    ASSERT_NE(map, nullptr);
    auto* gift = dynamic_cast<DailyLayer*>(map->getChildByTag(kTagMapDailyGift));
    ASSERT_NE(gift, nullptr);
    fmtest::stepSeconds(0.5f);
    // Under it the map's buttons do nothing.
    tapNamed(map, "settings");
    EXPECT_EQ(map->getChildByTag(kTagMapSettings), nullptr);
    // Claiming pays 10 coins and also marks the day as served, which is why the second map below
    // comes without the gift.
    tapNamed(gift, "claim");
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(map->getChildByTag(kTagMapDailyGift), nullptr);
    EXPECT_EQ(dm()->getCurCoins(), 10u);

    map = runMap(true);
    EXPECT_EQ(map->getChildByTag(kTagMapDailyGift), nullptr);
}

TEST_F(MapSidePopupsTest, AStartWithoutLivesSellsThemAndGivesTheGoalPopupBack) {
    writeLevel(1, playtest::LevelText());
    MapScene* map = runMap();
    ASSERT_NE(map, nullptr);
    // The lives go after the map is built. The goal popup still opens without any; the lack of
    // lives matters when its start button is tapped.
    dm()->takeLife(dm()->getLifeCount());
    setCoins(40);
    tapNode(map->getLevelButton(1));
    fmtest::stepSeconds(0.5f);
    auto* goal = map->getChildByTag<LevelGoalLayer>(kTagMapLevelGoal);
    ASSERT_NE(goal, nullptr);
    tapNamed(goal, "start");
    fmtest::stepSeconds(1.5f);
    auto* buy = map->getChildByTag<BuyLife>(kTagMapBuyLife);
    ASSERT_NE(buy, nullptr);

    // Filling up costs 32, so 40 coins leave 8, and all missing lives come back in one go. The
    // map's counter shows the new sum at once.
    tapNamed(buy, "fill");
    EXPECT_EQ(dm()->getCurCoins(), 8u);
    EXPECT_EQ(dm()->getLifeCount(), dm()->getLifeLimit());
    EXPECT_EQ(map->getCoinLabel()->getString(), "8");
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(map->getChildByTag(kTagMapBuyLife), nullptr);
    auto* fresh = map->getChildByTag<LevelGoalLayer>(kTagMapLevelGoal);
    ASSERT_NE(fresh, nullptr);
    // The popup given back is a new object, so a pointer kept from before the sale must not be
    // used for it.
    EXPECT_NE(fresh, goal);
}

}  // namespace
