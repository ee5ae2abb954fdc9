// Around the end of a level: play-on, the back key and its guard, the
// buttons on a locked board, the popups' places and the coin counter.
#include <gtest/gtest.h>

#include <functional>

#include "board/Box.h"
#include "core/DataManager.h"
#include "engine/Audio.h"
#include "tests/play/PlayTestSupport.h"

namespace {

using playtest::LevelText;

class EndOfLevelTest : public playtest::PlayTest {
protected:
    // Counts the popups ever asked for, including those removed since, so the number only grows
    // within a test. Each match adds true as 1.
    size_t requests(int tag) {
        size_t n = 0;
        for (const auto& r : StandInPlayPopups::instance().requests()) n += r.tag == tag;
        return n;
    }
    size_t clicks() {
        size_t n = 0;
        for (const auto& e : eng::Audio::getInstance()->effectsPlayed())
            n += e.find("click.mp3") != std::string::npos;
        return n;
    }
};

TEST_F(EndOfLevelTest, PlayOnAddsFiveMovesAndPlaysOn) {
    ASSERT_NE(play(), nullptr);
    // The swap below uses up the last move, and two frames later the state has turned. The popup
    // is looked for after 8 s.
    scene_->setMoveLimit(1);  // one move left
    drag(2, 2, 3, 2);
    fmtest::stepFrames(2);
    ASSERT_EQ(scene_->getBox()->getGameState(), kGameStateLimitReached);
    fmtest::stepSeconds(8.f);
    ASSERT_NE(scene_->getChildByTag(kTagPlayOn), nullptr);  // goals unmet, moves gone
    EXPECT_EQ(scene_->getChildByTag(kTagPlayOn)->getLocalZOrder(), 50);
    scene_->removeChildByTag(kTagPlayOn);
    // The popup was removed by hand, so this call alone has to refill the moves and put the state
    // back to playing; the lock is gone within a second.
    scene_->playOnGame();
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "5");
    EXPECT_EQ(scene_->getBox()->getGameState(), kGameStatePlaying);
    fmtest::stepSeconds(1.f);
    EXPECT_FALSE(scene_->getBox()->getIsLocked());
}

TEST_F(EndOfLevelTest, TheBackKeyOpensOneQuitPopupAboveTheBoosterTip) {
    useLevel(LevelText());
    ASSERT_NE(start(), nullptr);
    pressBack();  // under the banner the board is locked
    EXPECT_EQ(requests(kTagQuit), 0u);
    fmtest::stepSeconds(4.5f);

    // Enough for kind 1 at 16, which must be armed for the tip to show.
    DataManager::getInstance()->giveCurCoins(50);
    scene_->useItem(scene_->getItemMenu()->getChildByTag(1));
    ASSERT_TRUE(scene_->getIsItemMode());
    pressBack();
    ASSERT_NE(scene_->getChildByTag(kTagQuit), nullptr);
    EXPECT_GT(scene_->getChildByTag(kTagQuit)->getLocalZOrder(), 6);
    fmtest::stepSeconds(0.5f);
    pressBack();
    EXPECT_EQ(requests(kTagQuit), 1u);

    // The guard alone holds the key for a second after the popup opened.
    scene_->removeChildByTag(kTagQuit);
    pressBack();
    EXPECT_EQ(requests(kTagQuit), 1u);
    // The 0.5 s before the removal and these 0.5 s make up the full second, so the next press gets
    // through. A shorter step would still meet the guard.
    fmtest::stepSeconds(0.5f);
    pressBack();
    EXPECT_EQ(requests(kTagQuit), 2u);
}

TEST_F(EndOfLevelTest, ButtonsOnALockedBoardOpenNothing) {
    ASSERT_NE(play(), nullptr);
    scene_->getBox()->lock();
    // Taken after play(), so clicks made while the level started don't count.
    const size_t before = clicks();
    scene_->onPause(nullptr);
    scene_->onHelp(nullptr);
    scene_->onBuyCoin(nullptr);
    EXPECT_TRUE(StandInPlayPopups::instance().requests().empty());
    // Help and the coin button click all the same; pause stays silent.
    EXPECT_GE(clicks(), before + 1);
}

TEST_F(EndOfLevelTest, PopupsFromTheButtonsTakeTheirTagsAndPlaces) {
    ASSERT_NE(play(), nullptr);
    // The lambdas copy this pointer, which spares them capturing the fixture.
    PlayScene* s = scene_;
    const struct {
        const char* what;
        std::function<void()> open;
        int tag, z;
    } cases[] = {
        {"pause", [s] { s->onPause(nullptr); }, kTagPause, 50},
        {"help", [s] { s->onHelp(nullptr); }, kTagHelp, 50},
        {"coin button: above the booster tip", [s] { s->onBuyCoin(nullptr); }, kTagShop,
         PlayScene::kZOverTip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        eng::Node* popup = scene_->getChildByTag(c.tag);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getLocalZOrder(), c.z);
        EXPECT_EQ(popup->getPosition(), eng::Point(0.f, 0.f));
        scene_->removeChildByTag(c.tag);
    }
    scene_->onPause(nullptr);
    scene_->onPause(nullptr);  // one pause popup at a time
    // One request comes from the table above and one from the two calls here; the second call
    // finds the popup open and asks for nothing.
    EXPECT_EQ(requests(kTagPause), 2u);
    // The same shop, opened this way, lies at 50 and not at kZOverTip as from the coin button.
    scene_->goToCoinPurchase();
    EXPECT_EQ(scene_->getChildByTag(kTagShop)->getLocalZOrder(), 50);
}

TEST_F(EndOfLevelTest, TheCoinCounterDropsAtOnceAndCountsUpAfterAPause) {
    DataManager::getInstance()->giveCurCoins(100);
    ASSERT_NE(play(), nullptr);
    VQLabelAtlas* coins = scene_->getCoinLabel();
    ASSERT_EQ(coins->getString(), "100");
    DataManager::getInstance()->takeCurCoins(10);
    EXPECT_EQ(coins->getString(), "90");

    DataManager::getInstance()->giveCurCoins(10);
    // A gain waits before it rolls: at 0.45 s the label still shows 90, at 1 s it is somewhere
    // between, and at 1.6 s it has reached 100. A loss shows without any step.
    fmtest::stepSeconds(0.45f);
    EXPECT_EQ(coins->getString(), "90");
    fmtest::stepSeconds(0.55f);
    const int mid = std::stoi(coins->getString());
    EXPECT_GT(mid, 90);
    EXPECT_LT(mid, 100);
    fmtest::stepSeconds(0.6f);
    EXPECT_EQ(coins->getString(), "100");
}

TEST_F(EndOfLevelTest, ANewCoinValueStopsARollStillRunning) {
    DataManager::getInstance()->giveCurCoins(90);
    ASSERT_NE(play(), nullptr);
    VQLabelAtlas* coins = scene_->getCoinLabel();
    DataManager::getInstance()->giveCurCoins(10);  // rolls to 100
    // 0.8 s is past the pause but before the end, so the roll is under way when 60 coins go. The
    // label must jump to 100 - 60 = 40, and the 2 s after that would expose an old roll still
    // counting up to 100.
    fmtest::stepSeconds(0.8f);
    DataManager::getInstance()->takeCurCoins(60);
    EXPECT_EQ(coins->getString(), "40");
    fmtest::stepSeconds(2.f);
    EXPECT_EQ(coins->getString(), "40");
}

}  // namespace
