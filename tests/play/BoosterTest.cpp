// Boosters: prices and the shop when coins are short, what arming shows and
// stops, the preview under the finger, paying on lift-off, the wait before the
// clear, and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Platform.h"
#include "play/PlayRules.h"
#include "services/QBLT_Analytics.h"
#include "services/UsageStats.h"
#include "tests/play/PlayTestSupport.h"
#include "tests/support/ServicesAccess.h"

namespace {

using eng::TouchPhase;
using playtest::LevelText;

class BoosterTest : public playtest::PlayTest {
protected:
    // Sets an exact balance by emptying the purse first, so coins left from an earlier round don't
    // add up.
    void setCoins(unsigned n) {
        DataManager* dm = DataManager::getInstance();
        dm->takeCurCoins(dm->getCurCoins());
        dm->giveCurCoins(n);
    }
    eng::MenuItem* button(int kind) {
        return dynamic_cast<eng::MenuItem*>(scene_->getItemMenu()->getChildByTag(kind));
    }
    // Calls the scene's handler straight, without a touch on the menu, so this helper doesn't look
    // at whether the button is enabled.
    void press(int kind) { scene_->useItem(button(kind)); }
    // Keeps the order of the scene's own list. The expected lists are compared element by element,
    // so they must be in that order too.
    std::vector<std::pair<int, int>> preview() {
        std::vector<std::pair<int, int>> out;
        for (eng::Object* o : *scene_->getPreviewTiles()) {
            auto* t = static_cast<MyTile*>(o);
            out.push_back({t->getX(), t->getY()});
        }
        return out;
    }
    // Reads the fruit of the cell, so the cell must hold one.
    bool shining(int c, int r) { return cell(c, r)->getCandy()->getActionByTag(Candy::kTagHint) != nullptr; }
};

TEST_F(BoosterTest, EachBoosterChargesItsPriceAndClearsWhenItsEffectIsOver) {
    // The standard board is 5 x 5: a row or column sweep reaches its last cell
    // 0.4 + 4 * 0.4 / 5 s in, and the clear waits 1.2 times the effect.
    const struct {
        // The waits come to 0.6 s for kind 1, (0.4 + 0.32 + 0.15) * 1.2 = 1.044 s for kinds 2 and
        // 3, and 0.24 s for kind 4. Each is checked from both sides: 0.04 s before it the clear is
        // still scheduled, 0.04 s after it no longer.
        int kind, price;
        float wait;
    } cases[] = {
        {1, 16, 0.5f * 1.2f},
        {2, 24, (0.4f + 4 * 0.4f / 5 + 0.15f) * 1.2f},
        {3, 24, (0.4f + 4 * 0.4f / 5 + 0.15f) * 1.2f},
        {4, 32, 0.2f * 1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(play(), nullptr);
        setCoins(100);
        press(c.kind);
        // Kept only to compare addresses after the clear; the fruit may be gone by then, so it
        // must not be read through this pointer.
        const Candy* touched = cell(1, 1)->getCandy();
        tap(1, 1);
        EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 100u - static_cast<unsigned>(c.price));
        fmtest::stepSeconds(c.wait - 0.04f);
        EXPECT_TRUE(scene_->isScheduled(&PlayScene::clearBox));
        fmtest::stepSeconds(0.08f);
        EXPECT_FALSE(scene_->isScheduled(&PlayScene::clearBox));
        // The touched fruit is gone, the board refilled and free again.
        fmtest::stepSeconds(5.f);
        EXPECT_NE(cell(1, 1)->getCandy(), touched);
        EXPECT_FALSE(scene_->getBox()->getIsLocked());
        // Ends this round's scene, so the next row starts on a new board.
        eng::Director::getInstance()->reset();
    }
    // Lessons give every booster away.
    ASSERT_NE(play(), nullptr);
    // With no coins, kind 4 at 32 would normally open the shop. In a lesson it arms instead.
    setCoins(0);
    scene_->getBox()->setIsTeaching(true);
    press(4);
    EXPECT_TRUE(scene_->getIsItemMode());
    EXPECT_EQ(scene_->getChildByTag(kTagShop), nullptr);
}

TEST_F(BoosterTest, TooFewCoinsOpenTheShopAndEnoughArmAndChargeOnLiftOff) {
    ASSERT_NE(play(), nullptr);
    // 20 lies between the two prices used here: too little for kind 2 at 24, enough for kind 1 at
    // 16.
    setCoins(20);
    press(2);  // 24
    EXPECT_FALSE(scene_->getIsItemMode());
    ASSERT_NE(scene_->getChildByTag(kTagShop), nullptr);
    EXPECT_EQ(scene_->getChildByTag(kTagShop)->getLocalZOrder(), 50);
    ASSERT_EQ(eng::messageBoxRecords().size(), 1u);
    EXPECT_EQ(eng::messageBoxRecords()[0].title, "You don't have enough coins. You can get coins here!");
    EXPECT_EQ(eng::messageBoxRecords()[0].text, "");
    scene_->removeChildByTag(kTagShop);

    press(1);  // 16: armed, nothing paid yet
    EXPECT_TRUE(scene_->getIsItemMode());
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 20u);
    // While one booster is armed, all four booster buttons are off, its own included, and so are
    // pause and help. The coin button stays on, which keeps the shop within reach.
    for (int kind = 1; kind <= 4; ++kind) EXPECT_FALSE(button(kind)->isEnabled()) << kind;
    EXPECT_FALSE(scene_->getPauseButton()->isEnabled());
    EXPECT_FALSE(scene_->getHelpButton()->isEnabled());
    EXPECT_TRUE(scene_->getCoinButton()->isEnabled());
    // Coins spent meanwhile: lifting charges and takes nothing, the booster stays armed.
    DataManager::getInstance()->takeCurCoins(10);
    // The price is checked again on lift-off: 10 coins don't cover 16. After 10 more are given,
    // the same tap goes through and leaves 20 - 16 = 4.
    tap(1, 1);
    EXPECT_TRUE(scene_->getIsItemMode());
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 10u);
    EXPECT_FALSE(scene_->getBox()->getIsLocked());
    DataManager::getInstance()->giveCurCoins(10);
    tap(1, 1);
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 4u);
    EXPECT_FALSE(scene_->getIsItemMode());
    EXPECT_TRUE(scene_->getBox()->getIsLocked());
    for (int kind = 1; kind <= 4; ++kind) EXPECT_TRUE(button(kind)->isEnabled()) << kind;
}

TEST_F(BoosterTest, ArmingDimsTheScreenStopsTheHintAndSlidesUpItsTipUntilDisarmed) {
    ASSERT_NE(play(), nullptr);
    setCoins(500);
    Box* box = scene_->getBox();
    ASSERT_TRUE(box->isScheduled(&Box::onTimerTick));
    eng::LayerColor* dim = scene_->getDimLayer();
    eng::MenuItem* close = scene_->getCloseTipButton();
    const float closeY = close->getPositionY();
    float restY = 0.f;
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        press(kind);
        eng::Sprite* tip = scene_->getBoosterTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getSpriteFrameName(), "tool_tips_" + std::to_string(kind) + ".png");
        // Read right after the first press, before any time has passed, so the tip still stands at
        // its resting height. The later kinds are measured against the same height, so each round
        // has to bring the tip all the way back.
        if (kind == 1) restY = tip->getPositionY();
        EXPECT_FALSE(box->isScheduled(&Box::onTimerTick));
        fmtest::stepSeconds(0.5f);
        EXPECT_EQ(dim->getOpacity(), 200);
        // Tip and close button travel the same distance, 2.1 times the height of the tip, and half
        // a second is enough for the slide either way.
        const float rise = tip->getContentSize().height * 2.1f;
        EXPECT_NEAR(tip->getPositionY(), restY + rise, 0.01f);
        EXPECT_NEAR(close->getPositionY(), closeY + rise, 0.01f);
        EXPECT_TRUE(close->isEnabled());

        // Disarms without applying the booster: the hint timer runs again at once, while the slide
        // and the dimming need the next step to finish.
        scene_->onBoosterTips(nullptr);
        EXPECT_TRUE(box->isScheduled(&Box::onTimerTick));
        fmtest::stepSeconds(0.5f);
        EXPECT_EQ(dim->getOpacity(), 50);
        EXPECT_NEAR(tip->getPositionY(), restY, 0.01f);
        EXPECT_NEAR(close->getPositionY(), closeY, 0.01f);
        EXPECT_FALSE(close->isEnabled());
        EXPECT_TRUE(scene_->getPauseButton()->isEnabled());
        EXPECT_TRUE(scene_->getHelpButton()->isEnabled());
    }
    // Applied, the booster puts its tip away too.
    press(1);
    fmtest::stepSeconds(0.5f);
    tap(1, 1);
    fmtest::stepSeconds(0.5f);
    EXPECT_NEAR(scene_->getBoosterTip()->getPositionY(), restY, 0.01f);
    EXPECT_NEAR(close->getPositionY(), closeY, 0.01f);
    EXPECT_EQ(dim->getOpacity(), 50);
}

TEST_F(BoosterTest, ThePreviewCoversWhatTheBoosterTakesAndFollowsTheFinger) {
    ASSERT_NE(play(), nullptr);
    setCoins(500);
    // Kind 3 and kind 5 fruit on the standard board, column by column from the left.
    const std::vector<std::pair<int, int>> threes = {{0, 2}, {0, 4}, {1, 0}, {1, 2},
                                                     {2, 1}, {3, 2}, {3, 3}, {4, 4}};
    const std::vector<std::pair<int, int>> fives = {{0, 1}, {1, 3}, {2, 4}, {3, 0}, {4, 1}, {4, 2}};
    // The finger goes down on (c1, r1) and moves to (c2, r2); first and second are the cells
    // expected at each place. Kind 1 takes the cell, kind 2 its row, kind 3 its column, and kind 4
    // every fruit of the touched colour.
    struct Case {
        int kind;
        int c1, r1, c2, r2;
        std::vector<std::pair<int, int>> first, second;
    } cases[] = {
        {1, 1, 1, 4, 0, {{1, 1}}, {{4, 0}}},
        {2, 0, 3, 2, 1, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {3, 2, 0, 4, 0, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {4, 1, 0, 0, 1, threes, fives},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        press(c.kind);
        ASSERT_TRUE(scene_->getIsItemMode());
        touch(TouchPhase::Began, cellPoint(c.c1, c.r1));
        EXPECT_EQ(preview(), c.first);
        for (auto [x, y] : c.first) EXPECT_TRUE(shining(x, y)) << x << "," << y;
        touch(TouchPhase::Moved, cellPoint(c.c2, c.r2));
        EXPECT_EQ(preview(), c.second);
        // A cell in both previews would rightly go on shining, so it is left out. The rows above
        // have no such overlap; the test is there for rows that do.
        for (auto [x, y] : c.first)
            if (std::find(c.second.begin(), c.second.end(), std::make_pair(x, y)) == c.second.end()) {
                EXPECT_FALSE(shining(x, y)) << x << "," << y << " left behind";
            }
        // Off the board the preview goes and stops shining; it comes back only
        // with a new touch, and lifting charges nothing.
        touch(TouchPhase::Moved, {5.f, 5.f});
        EXPECT_TRUE(preview().empty());
        for (auto [x, y] : c.second) EXPECT_FALSE(shining(x, y)) << x << "," << y;
        touch(TouchPhase::Moved, cellPoint(c.c1, c.r1));
        EXPECT_TRUE(preview().empty());
        touch(TouchPhase::Ended, cellPoint(c.c1, c.r1));
        EXPECT_TRUE(scene_->getIsItemMode());
        EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 500u);
        // Nothing was charged or cleared, so one board and one balance serve all rows; only the
        // armed state has to be undone before the next kind.
        scene_->onBoosterTips(nullptr);
        EXPECT_FALSE(scene_->getIsItemMode());
    }
}

TEST_F(BoosterTest, LiftingOverAnEmptyCellKeepsTheBoosterArmed) {
    LevelText levelText;
    // Rows are written from the top down while r counts from the bottom, so the 0 at the end of
    // the last string is column 4, row 0.
    levelText.candy = {"34563", "45634", "33435", "56345", "63450"};  // (4, 0) is empty
    ASSERT_NE(play(levelText), nullptr);
    setCoins(100);
    press(4);
    touch(TouchPhase::Began, cellPoint(3, 0));
    touch(TouchPhase::Moved, cellPoint(4, 0));
    touch(TouchPhase::Ended, cellPoint(4, 0));
    EXPECT_TRUE(scene_->getIsItemMode());
    // 100 coins would cover the 32, so it is the empty cell and not the price that stops the
    // booster.
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 100u);
    EXPECT_EQ(scene_->getPreviewTile(), nullptr);
}

TEST_F(BoosterTest, TheColourBoosterCostsThirtyTwoAndClearsAfter0_24s) {
    ASSERT_NE(play(), nullptr);
    setCoins(100);
    press(4);
    // Down on a kind-3 fruit, lifted over a kind-5 one: every kind-5 fruit.
    touch(TouchPhase::Began, cellPoint(1, 0));
    touch(TouchPhase::Moved, cellPoint(0, 1));
    touch(TouchPhase::Ended, cellPoint(0, 1));
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 68u);
    EXPECT_TRUE(scene_->isScheduled(&PlayScene::clearBox));
    Box* box = scene_->getBox();
    // The same six cells as the kind-5 list in the preview test. The kind-3 fruit under the first
    // touch plays no part, since the place of the lift-off decides.
    ASSERT_EQ(box->getReadyToRemoveTiles()->count(), 6u);
    for (eng::Object* o : box->getReadyToRemoveTiles()->objects())
        EXPECT_EQ(static_cast<MyTile*>(o)->getCandy()->getCandyType(), 5);
    // The clear is due after 0.2 * 1.2 = 0.24 s: still waiting at 0.2 s, done at 0.26 s.
    fmtest::stepSeconds(0.2f);
    EXPECT_TRUE(scene_->isScheduled(&PlayScene::clearBox));
    fmtest::stepSeconds(0.06f);
    EXPECT_FALSE(scene_->isScheduled(&PlayScene::clearBox));
}

TEST_F(BoosterTest, TheRowBoosterClearsColumnByColumnAndFiresABombInstead) {
    LevelText levelText;
    levelText.candy = {"345634563", "456345634", "563456345", "634563456", "345634563",
                       "456345634", "563456345", "634563456", "345634563"};
    // Each entry is column, row and a third number for the bomb, so the first one lies in row 4,
    // which is swept below.
    levelText.extra = R"("bomb": [[5, 4, 2], [0, 0, 1], [1, 0, 1]])";  // two bombs side by side: a move
    ASSERT_NE(play(levelText), nullptr);
    setCoins(100);
    press(2);
    tap(0, 4);
    // Column i clears 0.4 + i * 0.4 / 9 s after the lift-off; the bomb waits for the board.
    Box* box = scene_->getBox();
    EXPECT_TRUE(box->getReadyToRemoveTiles()->containsObject(cell(5, 4)));
    // The steps add up to 0.35, 0.45, 0.7 and 0.8 s. Column 0 goes at 0.4 s, between the first
    // two, and column 8 at 0.756 s, between the last two. Longer steps would skip over the moments
    // that show the sweep moving across.
    fmtest::stepSeconds(0.35f);
    EXPECT_NE(cell(0, 4)->getItemType(), kItemEmpty);
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(cell(0, 4)->getItemType(), kItemEmpty);
    EXPECT_NE(cell(8, 4)->getItemType(), kItemEmpty);
    fmtest::stepSeconds(0.25f);
    EXPECT_NE(cell(8, 4)->getItemType(), kItemEmpty);  // 0.4 + 8 * 0.4 / 9 = 0.756 s
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(cell(8, 4)->getItemType(), kItemEmpty);
    // As a plain fruit, column 5 would have gone at 0.4 + 5 * 0.4 / 9 = 0.622 s, so at 0.8 s the
    // bomb has clearly been passed over.
    EXPECT_NE(cell(5, 4)->getItemType(), kItemEmpty);  // the bomb has not fired yet
}

TEST_F(BoosterTest, ALockedBoardRefusesBoostersAndChoosingOneLetsTheFruitGo) {
    ASSERT_NE(play(), nullptr);
    setCoins(100);
    tap(0, 0);
    ASSERT_EQ(scene_->getFirstTile(), cell(0, 0));
    // The selected fruit has to be let go, or the next touch would meet both a half-made swap and
    // an armed booster.
    press(1);
    EXPECT_TRUE(scene_->getIsItemMode());
    EXPECT_EQ(scene_->getFirstTile(), nullptr);
    EXPECT_FALSE(shining(0, 0));
    scene_->onBoosterTips(nullptr);

    scene_->getBox()->lock();
    // The coins are enough, so the lock alone refuses. The shop stays shut too, as it opens only
    // when coins are short.
    press(1);
    EXPECT_FALSE(scene_->getIsItemMode());
    EXPECT_EQ(scene_->getChildByTag(kTagShop), nullptr);
}

TEST_F(BoosterTest, FiveMoreMovesCostThreeHundredAndAddTwentySecondsInTimeModes) {
    ASSERT_NE(play(), nullptr);
    setCoins(400);
    // The scene tells the boosters apart by the sender's tag, so a bare item with tag 0 stands for
    // the extra moves. These need no arming: 400 - 300 = 100 coins are left right after the call,
    // with no touch on the board.
    eng::MenuItem* extra = eng::MenuItem::create();
    extra->setTag(0);
    scene_->useItem(extra);
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 100u);
    EXPECT_EQ(scene_->getMoveLimit(), 30);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "30");
    eng::Director::getInstance()->reset();

    LevelText timed;
    timed.mode = 2;
    timed.limit = 60;
    ASSERT_NE(play(timed), nullptr);
    setCoins(400);
    // Read just before the purchase rather than taken from the limit of 60, as the countdown may
    // have moved while play() ran.
    const int seconds = scene_->getTimeLimit();
    eng::MenuItem* again = eng::MenuItem::create();
    again->setTag(0);
    scene_->useItem(again);
    EXPECT_EQ(scene_->getTimeLimit(), seconds + 19);  // twenty more, and one countdown step at once
}

TEST_F(BoosterTest, PaidBoostersAreReportedAsToolsWithTheirPrice) {
    fmtest::AnalyticsSwitch::set(true);
    const struct {
        int kind;
        bool teaching;
        // A record holds the tool's name, the number used and the price paid. A booster given away
        // in a lesson leaves none.
        std::vector<std::string> records;
    } cases[] = {
        {1, false, {"use Tool_DigOne 1 16"}},      {2, false, {"use Tool_DigRow 1 24"}},
        {3, false, {"use Tool_Retry 1 24"}},       {4, false, {"use Tool_Color_Bombs 1 32"}},
        {0, false, {"use Tool_Add_5_Step 1 300"}}, {1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_NE(play(), nullptr);
        setCoins(500);
        scene_->getBox()->setIsTeaching(c.teaching);
        // Cleared after the level has started, so that only what the booster itself reports is
        // compared.
        UsageStats::clearRecords();
        eng::MenuItem* item = eng::MenuItem::create();
        item->setTag(c.kind);
        scene_->useItem(item);
        // Kind 0 is paid for in useItem; the others are paid for and reported only when the finger
        // lifts.
        if (c.kind != 0) tap(1, 1);
        EXPECT_EQ(UsageStats::records(), c.records);
        eng::Director::getInstance()->reset();
    }
    // Switch and records are static and would carry over into later tests.
    fmtest::AnalyticsSwitch::set(false);
    UsageStats::clearRecords();
}

}  // namespace
