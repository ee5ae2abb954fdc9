// The level's result popups over a running play scene: the win and its
// bookkeeping, its coin reward and video, next and retry, the offer to play
// on and giving up, the failure and its retry without lives, the advertising
// clock, and the back key under a popup opened above them.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/Box.h"
#include "core/DataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "screens/BuyLife.h"
#include "screens/LevelCompleteLayer.h"
#include "screens/LevelFailedLayer.h"
#include "screens/LevelGoalLayer.h"
#include "screens/LevelProgressLayer.h"
#include "screens/PopupParts.h"
#include "screens/ScreenPopups.h"
#include "services/QBLT_Advertise.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/FakeJava.h"
#include "ui/VQLabelAtlas.h"

namespace {

using screenstest::ScreensTest;

// Each test has the same shape: playEnding starts a level and fixes its score and goal, open or
// openResultPopup puts a popup on scene_, and stepped frames play its animation. Popup and scene
// pointers hold only until the scene is replaced or freshCase tears the engine down, so every case
// of a table fetches them anew.
class ResultPopupsTest : public ScreensTest {
protected:
    DataManager* dm() { return DataManager::getInstance(); }

    // Each case of a table starts from a clean engine and store.
    void freshCase(bool first) {
        // The framework has already run SetUp for the first case. Later cases tear down and set up
        // by hand, and the framework's own TearDown then closes the last of them, so the two calls
        // stay paired.
        if (first) return;
        TearDown();
        SetUp();
    }

    // The play scene of `level`, the farthest level so far, ending with this score.
    PlayScene* playEnding(unsigned level, unsigned score, unsigned goal,
                          const playtest::LevelText& levelText = playtest::LevelText()) {
        writeLevel(level, levelText);
        useLevelText(level, levelText.json());
        dm()->setFarthest(level);
        if (!start()) return nullptr;
        // Set after start(), so that the level ends with these numbers whatever starting it leaves
        // behind. The ratio decides the stars: against a goal of 30, a score of 30 earns one star,
        // 45 two and 60 three, while 0 serves the failures.
        dm()->setCurLevelScore(score);
        dm()->setCurLevelGoal(goal);
        return scene_;
    }

    // A refused opening is recorded with EXPECT, which does not stop the test. Callers that go on
    // to use the popup without a check of their own rely on it having opened.
    template <class T>
    T* open(int tag) {
        EXPECT_TRUE(scene_->openResultPopup(tag));
        return scene_->getChildByTag<T>(tag);
    }

    // The goal popup standing on the play scene (next and retry put it there).
    LevelGoalLayer* goalPopup() {
        // Searches the direct children by type and returns the first hit, so a second goal popup
        // would go unnoticed here. A test that cares about duplicates has to count them itself.
        for (eng::Node* child : scene_->getChildren())
            if (auto* goal = dynamic_cast<LevelGoalLayer*>(child)) return goal;
        return nullptr;
    }

    static std::string levelShown(eng::Node* popup) {
        // named() returns null for a null popup or an absent label, and the cast passes null on.
        // The empty string then fails the caller's comparison instead of crashing the test.
        auto* label = dynamic_cast<eng::LabelProtocol*>(named(popup, "level"));
        return label ? label->getString() : "";
    }
};

// All five popups share one entrance: the panel starts centred half a screen left of the left edge
// and ends in the middle of the screen. Each row takes the duration from the popup's own constant,
// so a changed duration needs no change here.
TEST_F(ResultPopupsTest, EachLevelPopupSlidesItsPanelToTheCentreAndDimsTheScreen) {
    const struct {
        const char* what;
        int tag;  // else the goal popup, as next and retry open it, or buy lives
        float seconds;
    } cases[] = {
        {"out of moves", kTagPlayOn, LevelProgressLayer::kSlideSeconds},
        {"failed", kTagLevelFailed, LevelFailedLayer::kSlideSeconds},
        {"won", kTagLevelComplete, LevelCompleteLayer::kSlideSeconds},
        {"goal", kTagMapLevelGoal, LevelGoalLayer::kSlideSeconds},
        {"buy lives", kTagMapBuyLife, screens::kSlideSeconds},
    };
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(950, 0, 30));
        eng::Node* popup = nullptr;
        // These two are built directly and added to the scene by hand, because here they stand
        // alone and not as the result of a button on another popup. The other three go through
        // openResultPopup.
        if (c.tag == kTagMapLevelGoal || c.tag == kTagMapBuyLife) {
            popup = c.tag == kTagMapLevelGoal ? static_cast<eng::Node*>(LevelGoalLayer::create())
                                              : ScreenPopups::createBuyLife(nullptr, false);
            ASSERT_NE(popup, nullptr);
            scene_->addChild(popup, PlayScene::kZPopup);
        } else {
            ASSERT_TRUE(scene_->openResultPopup(c.tag));
            popup = scene_->getChildByTag(c.tag);
        }
        eng::Node* panel = named(popup, "panel");
        ASSERT_NE(panel, nullptr);
        // Read before any frame is stepped, so this is the true starting position. The extra 0.05
        // s below lets the slide finish despite rounding to whole frames.
        EXPECT_FLOAT_EQ(panel->getPositionX(), -0.5f * win.width);
        fmtest::stepSeconds(c.seconds + 0.05f);
        EXPECT_NEAR(panel->getPositionX(), 0.5f * win.width, 0.01f);
        EXPECT_NEAR(panel->getPositionY(), 0.5f * win.height, 0.01f);
        EXPECT_EQ(popup->getOpacity(), 125);
    }
}

// A three-star win on level 950 must leave the same stored state whichever way the popup goes
// away: the stars, level 951 as current and farthest, and three coins. The ways differ only in the
// screen they lead to.
TEST_F(ResultPopupsTest, TheWinIsKeptHoweverEarlyThePopupIsLeft) {
    enum class Leave { Button, BackKey, Wait, SceneReplaced };
    const struct {
        const char* how;
        Leave leave;
        const char* button;
        bool toMap;
    } cases[] = {
        {"the close button", Leave::Button, "close", true},
        {"the back key", Leave::BackKey, nullptr, true},
        {"next", Leave::Button, "next", false},
        {"retry", Leave::Button, "retry", false},
        {"the video button", Leave::Button, "video", false},
        {"waiting", Leave::Wait, nullptr, false},
        {"the scene replaced under it", Leave::SceneReplaced, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(950, 60, 30));
        auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
        ASSERT_NE(win, nullptr);
        // The popup has not settled right after opening, so every way of leaving below begins
        // before that point and has to bring the bookkeeping about itself or leave it to run once.
        EXPECT_FALSE(win->isSettled());
        if (c.leave == Leave::BackKey) {
            pressBack();
        } else if (c.leave == Leave::Button) {
            // Pressed at once, long before the 0.5 s slide-in ends.
            eng::Node* button = named(win, c.button);
            ASSERT_NE(button, nullptr);
            // The handler is called directly, because the panel still stands off the left side of
            // the screen at this moment and a finger could not reach the button.
            dynamic_cast<eng::MenuItem*>(button)->activate();
        } else if (c.leave == Leave::SceneReplaced) {
            eng::Director::getInstance()->replaceScene(eng::Scene::create());
        }
        // Long enough for the slide-in and the star sequence to have run where the popup survives.
        // A reward paid once on leaving and again by the animation would show as six coins instead
        // of three.
        fmtest::stepSeconds(1.5f);
        EXPECT_EQ(dm()->getLevelState(950), kLevelThreeStars);
        EXPECT_EQ(dm()->getCurLevel(), 951u);
        EXPECT_EQ(dm()->getFarthest(), 951u);
        // Paid once: three new stars.
        EXPECT_EQ(dm()->getCurCoins(), 3u);
        // The scene put in place of the play scene is empty, so screen() is null in that case. The
        // cast of null stays null and counts as not being the map.
        EXPECT_EQ(dynamic_cast<MapScene*>(screen()) != nullptr, c.toMap);
        if (c.leave == Leave::Button &&
            (std::string(c.button) == "next" || std::string(c.button) == "retry")) {
            // The goal popup of the level advanced to, and only one however often it is pressed.
            ASSERT_NE(goalPopup(), nullptr);
            EXPECT_EQ(levelShown(goalPopup()), "951");
        }
    }
}

// Three taps over two buttons must yield a single popup, so the guard has to be shared by next and
// retry and not kept per button.
TEST_F(ResultPopupsTest, NextAndRetryOpenOneGoalPopupBetweenThem) {
    ASSERT_TRUE(playEnding(950, 60, 30));
    writeLevel(951, playtest::LevelText());
    auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
    fmtest::stepSeconds(0.6f);
    tapNamed(win, "next");
    tapNamed(win, "retry");
    tapNamed(win, "next");
    fmtest::stepSeconds(1.f);
    int goals = 0;
    // Counted over all children, since goalPopup() stops at the first one and would hide a second.
    for (eng::Node* child : scene_->getChildren()) goals += dynamic_cast<LevelGoalLayer*>(child) != nullptr;
    EXPECT_EQ(goals, 1);
}

TEST_F(ResultPopupsTest, TheStarsComeAfterTheSlideInAndTheRewardCountsUp) {
    ASSERT_TRUE(playEnding(950, 45, 30));
    // Set by hand so that the check after opening means something: opening the win popup has to
    // clear it.
    dm()->VELDRAN_setKjhgfdIsPlayRewardView(true);     // an earlier play-on video
    // Lives must be below the limit, or the life given back by the win could not be seen in the
    // last check.
    dm()->takeLife(dm()->getLifeCount() > 0 ? 1 : 0);  // the level's start took one
    ASSERT_EQ(dm()->getLifeCount(), dm()->getLifeLimit() - 1);
    auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
    EXPECT_FALSE(dm()->VELDRAN_getKjhgfdIsPlayRewardView());
    EXPECT_EQ(levelShown(win), "950");
    // The first look comes at 0.4 s, before the 0.5 s slide-in has ended, when no star exists yet.
    // The second comes at 0.6 s, just after it.
    fmtest::stepSeconds(0.4f);
    EXPECT_EQ(named(win, "starLeft"), nullptr);
    fmtest::stepSeconds(0.2f);
    ASSERT_NE(named(win, "starLeft"), nullptr);
    EXPECT_EQ(win->getEarnedState(), kLevelTwoStars);
    // A star's child is its gold face. A score of 45 against 30 earns two stars, so left and
    // middle have one and the right star stays without.
    EXPECT_EQ(named(win, "starLeft")->getChildrenCount(), 1u);
    EXPECT_EQ(named(win, "starMiddle")->getChildrenCount(), 1u);
    EXPECT_EQ(named(win, "starRight")->getChildrenCount(), 0u);
    // The gold stars show one after the other, 0.25 s apart, and shrink into place.
    eng::Node* left = named(win, "starLeft")->getChildren().front();
    eng::Node* middle = named(win, "starMiddle")->getChildren().front();
    // At 0.6 s only the first gold star has had its turn, as the second follows 0.25 s later.
    // After the further 0.5 s both are shown at full size and the label has counted up to 2.
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(middle->isVisible());
    ASSERT_NE(win->getBonusLabel(), nullptr);
    EXPECT_EQ(win->getBonusLabel()->getTargetNumber(), 2);
    fmtest::stepSeconds(0.5f);
    EXPECT_TRUE(middle->isVisible());
    EXPECT_FLOAT_EQ(left->getScale(), 1.f);
    EXPECT_FLOAT_EQ(middle->getScale(), 1.f);
    EXPECT_EQ(win->getBonusLabel()->getString(), "2");
    // A win gives a life back.
    EXPECT_EQ(dm()->getLifeCount(), dm()->getLifeLimit());
}

// Coins are the stars gained over the stored state plus one for each gathered piece of kind 6. A
// first one-star win with 7 such pieces pays 1 + 7 = 8, and a replay that gains no star still pays
// for its 5 pieces. Pieces of kind 3 pay nothing, even 40 of them.
TEST_F(ResultPopupsTest, TheRewardAddsTheGatheredKindSixPiecesToTheNewStars) {
    playtest::LevelText levelText;
    levelText.goals = {{3, 30}, {6, 10}};
    const struct {
        const char* what;
        int stored;
        unsigned score;  // against a goal of 30
        int gathered3, gathered6;
        unsigned coins;
    } cases[] = {
        {"a first one-star win", kLevelOpen, 30, 30, 7, 1 + 7},
        {"a replay of a three-star win", kLevelThreeStars, 60, 30, 5, 5},
        {"only other kinds gathered", kLevelOpen, 45, 40, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(950, c.score, 30, levelText));
        // The stored state and the gathered counts must be in place before the popup opens,
        // because the reward is worked out from them. The count comes first in setCandyGather and
        // the kind second, which the check below confirms for kind 6.
        dm()->setCurLevelState(c.stored);
        dm()->setCandyGather(c.gathered3, 3);
        dm()->setCandyGather(c.gathered6, 6);
        ASSERT_EQ(dm()->getCandyGatherNum(6), c.gathered6);
        auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
        fmtest::stepSeconds(0.6f);
        EXPECT_EQ(dm()->getCurCoins(), c.coins);
        EXPECT_EQ(win->getBonusLabel()->getTargetNumber(), static_cast<int>(c.coins));
    }
}

TEST_F(ResultPopupsTest, AVideoWatchedToTheEndPaysFiveCoinsOnceAndPutsItsButtonAway) {
    ASSERT_TRUE(playEnding(950, 30, 30));
    // The score earns one star and one is already stored, so no star is new and the balance stays
    // at 0 until the video pays.
    dm()->setCurLevelState(kLevelOneStar);  // no star coins: only the video pays
    auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
    fmtest::stepSeconds(0.6f);
    ASSERT_EQ(dm()->getCurCoins(), 0u);
    eng::MenuItem* video = win->getVideoButton();
    ASSERT_EQ(video, named(win, "video"));
    // Counts the "+5" labels anywhere below the popup. It must be 1 right after the payment and 0
    // once the animation has removed its coin.
    auto plusFive = [&] {
        int n = 0;
        win->walk([&](eng::Node* node) {
            auto* label = dynamic_cast<eng::Label*>(node);
            n += label && label->getString() == "+5";
        });
        return n;
    };

    // Put in place only after the popup has opened and settled, so the one call counted below
    // belongs to the tap.
    fmtest::FakeJava java;
    tapNode(video);
    EXPECT_EQ(java.count("runOnUIMainThread"), 1u) << "a rewarded video asked for";
    // The test plays the end of the video itself by calling the completion with its result. False
    // means it was not watched to the end: nothing is paid and the button stays usable for another
    // try.
    QBLT_Advertise::WOLM_showRewardVideoComplete(false);
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_TRUE(video->isVisible());
    EXPECT_TRUE(video->isEnabled());

    tapNode(video);
    QBLT_Advertise::WOLM_showRewardVideoComplete(true);
    EXPECT_EQ(dm()->getCurCoins(), 5u);
    EXPECT_FALSE(video->isVisible());
    EXPECT_FALSE(video->isEnabled());
    EXPECT_EQ(plusFive(), 1);
    // The coin rises, fades and goes; the hidden button takes no tap.
    fmtest::stepSeconds(2.f);
    EXPECT_EQ(plusFive(), 0);
    // A tap on the spot where the button was must not start another video or pay again, so the
    // balance stays at 5.
    tapNode(video);
    fmtest::stepFrames(1);
    EXPECT_EQ(dm()->getCurCoins(), 5u);
}

// Level 1200 is the end of the game. Winning 1199 must lead on to it without any message, while
// next after winning 1200 shows the closing message, keeps 1200 as the current level and goes to
// the map.
TEST_F(ResultPopupsTest, NextAfterLevel1199OpensLevel1200AndOnlyTheLastWinEndsTheGame) {
    ASSERT_TRUE(playEnding(1199, 60, 30));
    writeLevel(1200, playtest::LevelText());
    auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
    fmtest::stepSeconds(0.6f);
    tapNamed(win, "next");
    fmtest::stepSeconds(0.6f);
    ASSERT_NE(goalPopup(), nullptr);
    EXPECT_EQ(levelShown(goalPopup()), "1200");
    EXPECT_TRUE(eng::messageBoxRecords().empty());

    // The second half needs a fresh engine and store. The earlier win pointer dies here, which is
    // why it is assigned again below.
    TearDown();
    SetUp();
    ASSERT_TRUE(playEnding(1200, 60, 30));
    win = open<LevelCompleteLayer>(kTagLevelComplete);
    fmtest::stepSeconds(0.6f);
    tapNamed(win, "next");
    ASSERT_EQ(eng::messageBoxRecords().size(), 1u);
    EXPECT_EQ(eng::messageBoxRecords()[0].title, "You Win");
    EXPECT_EQ(dm()->getCurLevel(), 1200u);
    fmtest::stepFrames(1);
    EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
}

// Wins on levels 20, 30 and 45 ask for nothing, while 15 and 21 do, so being a multiple of 5 is
// not enough to leave the request out. Level 20 appears again as a failure to show that the
// exception is for wins alone.
TEST_F(ResultPopupsTest, WinsAskForAnInterstitialExceptOnRateLevelsAndEveryFailureDoes) {
    const struct {
        unsigned level;
        int tag;
        size_t requests;
    } cases[] = {
        {15, kTagLevelComplete, 1}, {20, kTagLevelComplete, 0}, {21, kTagLevelComplete, 1},
        {30, kTagLevelComplete, 0}, {45, kTagLevelComplete, 0}, {20, kTagLevelFailed, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.tag == kTagLevelFailed ? " failed" : " won"));
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(c.level, 30, 30));
        // In place before the opening, because the request is made while the popup opens. No frame
        // is stepped between that and the count.
        fmtest::FakeJava java;
        ASSERT_TRUE(scene_->openResultPopup(c.tag));
        EXPECT_EQ(java.count("runOnUIMainThread"), c.requests);
    }
}

// The pause is 240,000 ms and counts as reached at exactly that value, while 239,000 ms is too
// short. With coins bought the clock is left alone even after 300,000 ms. Wins and failures follow
// the same rule.
TEST_F(ResultPopupsTest, AWinOrAFailureRestartsTheAdvertisingClockOnlyAfterItsPause) {
    const struct {
        int tag;
        int64_t ranMs;  // since the clock started
        int boughtCoins;
        bool restarted;
    } cases[] = {
        {kTagLevelComplete, 240'000, 0, true},  {kTagLevelComplete, 239'000, 0, false},
        {kTagLevelComplete, 300'000, 1, false}, {kTagLevelFailed, 240'000, 0, true},
        {kTagLevelFailed, 239'000, 0, false},   {kTagLevelFailed, 300'000, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.tag == kTagLevelFailed ? "failed" : "won") << " after "
                                        << c.ranMs << " ms" << (c.boughtCoins ? ", coins bought" : ""));
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(950, 30, 30));
        // Cleared and then started again, so that the time measured begins here and not at the
        // level's start. The value must not be 0, because 0 is what a restarted clock reads in the
        // last check.
        dm()->resetLastPlayTime();
        dm()->setLastPlayTime();
        const uint64_t started = dm()->getLastPlayTime();
        ASSERT_NE(started, 0u);
        eng::Clock::advanceMs(c.ranMs);
        dm()->setIsBuyAnyCoin(static_cast<unsigned>(c.boughtCoins));
        ASSERT_TRUE(scene_->openResultPopup(c.tag));
        EXPECT_EQ(dm()->getLastPlayTime(), c.restarted ? 0u : started);
    }
}

// The win has already moved the current level from 950 to 951 when retry is tapped, so retry
// offers 951 and not the level just won.
TEST_F(ResultPopupsTest, RetryAfterAStarredWinOpensTheGoalOfTheLevelNowCurrent) {
    ASSERT_TRUE(playEnding(950, 30, 30));
    writeLevel(951, playtest::LevelText());
    auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
    fmtest::stepSeconds(0.6f);
    tapNamed(win, "retry");
    fmtest::stepSeconds(0.6f);
    ASSERT_NE(goalPopup(), nullptr);
    EXPECT_EQ(levelShown(goalPopup()), "951");
    // Its close leads to the map.
    tapNamed(goalPopup(), "close");
    fmtest::stepSeconds(0.6f);
    EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
}

// Follows a chain of popups: win, goal, buy lives, then a new goal popup. The last one must still
// know that it came from a win, so that closing it leads to the map and does not leave the player
// on a finished board.
TEST_F(ResultPopupsTest, WithoutLivesTheWinsGoalPopupSellsThemAboveTheWinAndStillClosesToTheMap) {
    ASSERT_TRUE(playEnding(950, 30, 30));
    writeLevel(951, playtest::LevelText());
    auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
    fmtest::stepSeconds(0.6f);
    tapNamed(win, "retry");
    fmtest::stepSeconds(0.6f);
    ASSERT_NE(goalPopup(), nullptr);
    // Emptied only now, after the win has settled. Done earlier, the life given back by the win
    // would let the level start and buy lives would not open.
    dm()->takeLife(dm()->getLifeCount());  // the win gave one back
    dm()->giveCurCoins(32);
    tapNamed(goalPopup(), "start");
    fmtest::stepSeconds(0.9f);
    auto* buyLife = scene_->getChildByTag<BuyLife>(kTagMapBuyLife);
    ASSERT_NE(buyLife, nullptr);
    EXPECT_EQ(buyLife->getLocalZOrder(), kPopupZ);
    // It takes the finger, not the win popup beneath.
    tapNamed(buyLife, "fill");
    fmtest::stepSeconds(0.6f);
    EXPECT_EQ(dm()->getLifeCount(), dm()->getLifeLimit());
    // Filling the lives brings up a goal popup again. It is looked up anew, because the one whose
    // start button was tapped must not be relied on any more.
    LevelGoalLayer* fresh = goalPopup();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getLocalZOrder(), kPopupZ);
    // The fresh popup closes as the first one would: to the map.
    fmtest::stepSeconds(0.5f);
    tapNamed(fresh, "close");
    fmtest::stepSeconds(0.6f);
    EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
}

// The button's handler runs inside the scene it wants to leave, so the change is only queued
// there. Saving is different: it has to be finished before the handler returns.
TEST_F(ResultPopupsTest, ClosingTheWinReplacesTheSceneOnlyAtTheEndOfTheFrame) {
    ASSERT_TRUE(playEnding(950, 30, 30));
    auto* win = open<LevelCompleteLayer>(kTagLevelComplete);
    eng::Node* playing = screen();
    // With a slowed disk, a save that was merely handed off would not have reached the file by the
    // time it is read below.
    fmtest::slowDisk(50);
    dynamic_cast<eng::MenuItem*>(named(win, "close"))->activate();
    // The win is on disk when the handler returns, even on a slow disk.
    std::ifstream saved(writable_ + "/UserDefault.xml");
    // The whole file is read at once. If it is absent the text is empty and both searches fail. A
    // win of 30 against 30 is stored as state 2, and the current level has moved on to 951.
    const std::string xml((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(xml.find("key=\"levelState950\" value=\"2\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("key=\"curLevel\" value=\"951\""), std::string::npos);
    // The handler has returned: the play scene still runs, the map waits.
    EXPECT_EQ(screen(), playing);
    EXPECT_EQ(scene_->getChildByTag(kTagLevelComplete), nullptr);
    EXPECT_NE(eng::Director::getInstance()->getNextScene(), nullptr);
    fmtest::stepFrames(1);
    EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
}

// The price is met by exactly 32 coins, which leaves 0 and adds five moves. With 31 nothing is
// taken and no move is added: the offer stays, and the shop opens along with a message.
TEST_F(ResultPopupsTest, PlayOnCostsThirtyTwoCoinsAndOpensTheShopWithFewer) {
    const struct {
        unsigned coins;
        bool playsOn;
    } cases[] = {{32, true}, {31, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(950, 0, 30));
        dm()->giveCurCoinsToDatabase(c.coins);
        // Read before the offer opens, so that the change is measured against the level's own
        // limit.
        const int moves = scene_->getMoveLimit();
        auto* offer = open<LevelProgressLayer>(kTagPlayOn);
        ASSERT_NE(offer, nullptr);
        fmtest::stepSeconds(0.5f);
        tapNamed(offer, "playOn");
        if (c.playsOn) {
            EXPECT_EQ(dm()->getCurCoins(), 0u);
            EXPECT_EQ(scene_->getMoveLimit(), moves + 5);
            EXPECT_EQ(scene_->getChildByTag(kTagPlayOn), nullptr);
            EXPECT_TRUE(eng::messageBoxRecords().empty());
        } else {
            EXPECT_EQ(dm()->getCurCoins(), 31u);
            EXPECT_EQ(scene_->getMoveLimit(), moves);
            EXPECT_NE(scene_->getChildByTag(kTagPlayOn), nullptr);
            EXPECT_NE(scene_->getChildByTag(kTagShop), nullptr);
            ASSERT_EQ(eng::messageBoxRecords().size(), 1u);
            EXPECT_EQ(eng::messageBoxRecords()[0].text,
                      "You don't have enough coins. You can get coins here!");
        }
    }
}

// After the first onGiveUp every other way out must do nothing, including a video result that
// arrives late. The handlers are called directly and in one go, so no frame passes in which the
// popup could disappear first.
TEST_F(ResultPopupsTest, OnceGivingUpHasBegunNeitherCoinsNorAVideoPlayOn) {
    ASSERT_TRUE(playEnding(950, 0, 30));
    // More than the 32 coins that playing on costs, so an unchanged balance proves the refusal and
    // not a lack of money.
    dm()->giveCurCoinsToDatabase(100);
    const int moves = scene_->getMoveLimit();
    auto* offer = open<LevelProgressLayer>(kTagPlayOn);
    fmtest::stepSeconds(0.5f);
    fmtest::FakeJava java;
    offer->onGiveUp(nullptr);
    offer->onPlayOn(nullptr);
    offer->watchMovie(nullptr);
    offer->onReceiveVideoMsg();
    // A second giving up must not start a second exit, which would show as two failed popups in
    // the count at the end.
    offer->onGiveUp(nullptr);
    EXPECT_EQ(java.count("runOnUIMainThread"), 0u) << "no video asked for";
    EXPECT_EQ(dm()->getCurCoins(), 100u);
    EXPECT_EQ(scene_->getMoveLimit(), moves);
    EXPECT_FALSE(dm()->VELDRAN_getKjhgfdIsPlayRewardView());
    fmtest::stepSeconds(0.6f);
    EXPECT_EQ(scene_->getChildByTag(kTagPlayOn), nullptr);
    // The board has slid off to the right.
    EXPECT_FLOAT_EQ(scene_->getBox()->getBoxBgImage()->getPositionX(),
                    1.5f * eng::Director::getInstance()->getWinSize().width);
    // One failed popup follows.
    int failed = 0;
    for (eng::Node* child : scene_->getChildren())
        if (dynamic_cast<LevelFailedLayer*>(child)) ++failed;
    EXPECT_EQ(failed, 1);
}

TEST_F(ResultPopupsTest, AVideoWatchedToTheEndPlaysOn) {
    ASSERT_TRUE(playEnding(950, 0, 30));
    fmtest::FakeJava java;
    const int moves = scene_->getMoveLimit();
    auto* offer = open<LevelProgressLayer>(kTagPlayOn);
    fmtest::stepSeconds(0.5f);
    // Opening the offer may already have made calls, so the tap is measured as a difference and
    // not as a total.
    const size_t asked = java.count("runOnUIMainThread");
    tapNamed(offer, "video");
    EXPECT_EQ(java.count("runOnUIMainThread"), asked + 1) << "a rewarded video asked for";
    // An unfinished video changes nothing and leaves the same offer standing, so a later result
    // can still play on. The finished one adds five moves, sets the flag and removes the offer.
    QBLT_Advertise::WOLM_showRewardVideoComplete(false);
    EXPECT_EQ(scene_->getMoveLimit(), moves);
    EXPECT_EQ(scene_->getChildByTag(kTagPlayOn), offer);
    QBLT_Advertise::WOLM_showRewardVideoComplete(true);
    EXPECT_EQ(scene_->getMoveLimit(), moves + 5);
    EXPECT_TRUE(dm()->VELDRAN_getKjhgfdIsPlayRewardView());
    EXPECT_EQ(scene_->getChildByTag(kTagPlayOn), nullptr);
}

// The upper popup can hang in two places, as a child of the lower one or as a later sibling on the
// scene, and the lower one must hold back in both. A plain layer takes the upper popup's part, so
// it does not handle the key in any special way.
TEST_F(ResultPopupsTest, TheBackKeyWaitsWhileAPopupOpenedAboveIsUp) {
    const struct {
        const char* what;
        int tag;
        bool aboveIsChild;  // else a later sibling on the play scene
    } cases[] = {
        {"out of moves under the coin shop", kTagPlayOn, false},
        {"level failed under buy lives", kTagLevelFailed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(950, 0, 30));
        ASSERT_TRUE(scene_->openResultPopup(c.tag));
        eng::Node* popup = scene_->getChildByTag(c.tag);
        MyLayerColor* above = MyLayerColor::create();
        if (c.aboveIsChild)
            popup->addChild(above);
        else
            scene_->addChild(above, PlayScene::kZPopup, kTagShop);
        fmtest::stepSeconds(0.5f);
        pressBack();
        fmtest::stepSeconds(1.f);
        EXPECT_EQ(scene_->getChildByTag(c.tag), popup);
        EXPECT_EQ(screen(), scene_);
        // With the upper popup gone the key acts again.
        above->removeFromParent();
        pressBack();
        fmtest::stepSeconds(1.f);
        // Giving up put the failure in its place, or closing the failure left for the map.
        if (screen() == scene_) {
            EXPECT_NE(scene_->getChildByTag(c.tag), popup);
        } else {
            EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
        }
    }
}

// Each goal shows what is left: kind 5 has 2 of 8, so "6", and the ice has 1 of 3 cleared, so "2".
// Kind 3 with 10 of 10 and kind 4 with 9 of 5 both get a check mark and no number, so an overshoot
// never shows as -4.
TEST_F(ResultPopupsTest, TheGoalRowShowsWhatIsLeftWithCheckMarksAndTheIceCellLast) {
    playtest::LevelText levelText;
    levelText.mode = 3;
    levelText.goals = {{3, 10}, {4, 5}, {5, 8}};
    writeLevel(955, levelText);
    useLevelText(955, levelText.json());
    ASSERT_TRUE(start());
    dm()->setCandyGather(10, 3);  // met exactly
    dm()->setCandyGather(9, 4);   // overshot
    dm()->setCandyGather(2, 5);   // 6 to go
    dm()->setCurJerryGoal(3);
    dm()->setCurJerryClear(1);
    for (int tag : {int{kTagPlayOn}, int{kTagLevelFailed}}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(scene_->openResultPopup(tag));
        std::vector<std::string> frames, numbers;
        std::vector<bool> checks;
        scene_->getChildByTag(tag)->walk([&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            // A goal cell is recognised by its check-mark child, which exists even while hidden.
            // Other sprites are passed over, and the order of the walk gives the order of the row.
            eng::Node* check = s ? s->getChildByTag(screens::kTagGoalCheck) : nullptr;
            if (!check) return;
            frames.push_back(s->getSpriteFrameName());
            auto* number = s->getChildByTag(screens::kTagGoalNumber);
            // A hidden number is recorded as empty text, so what is compared is what the player
            // sees and not what a hidden label holds.
            numbers.push_back(
                number && number->isVisible() ? dynamic_cast<eng::LabelProtocol*>(number)->getString() : "");
            checks.push_back(check->isVisible());
        });
        EXPECT_EQ(frames, (std::vector<std::string>{"fruit_3_0.png", "fruit_4_0.png", "fruit_5_0.png",
                                                    "cover_ice.png"}));
        EXPECT_EQ(numbers, (std::vector<std::string>{"", "", "6", "2"}));
        EXPECT_EQ(checks, (std::vector<bool>{true, true, false, false}));
        // Removed so that the failure's row is examined without the offer still on the scene.
        scene_->removeChildByTag(tag);
    }
}

// A failure does not advance the level, so retry builds a new play scene for 950 and takes one
// life. That the scene is a different object shows a restart and not a reset of the old one.
TEST_F(ResultPopupsTest, RetryAfterAFailureReplaysTheSameLevelForALife) {
    ASSERT_TRUE(playEnding(950, 0, 30));
    auto* failed = open<LevelFailedLayer>(kTagLevelFailed);
    EXPECT_EQ(levelShown(failed), "950");
    eng::Node* before = screen();
    fmtest::stepSeconds(0.5f);
    tapNamed(failed, "retry");
    fmtest::stepFrames(1);
    auto* again = dynamic_cast<PlayScene*>(screen());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, before);
    EXPECT_EQ(dm()->getCurLevel(), 950u);
    EXPECT_EQ(dm()->getLifeCount(), dm()->getLifeLimit() - 1);
}

TEST_F(ResultPopupsTest, RetryWithoutLivesOpensBuyLivesInsideTheFailure) {
    const struct {
        const char* how;
        bool button;  // else the second retry path
        bool toldToPlayOn;
    } cases[] = {{"the retry button", true, true}, {"the second retry path", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        freshCase(&c == &cases[0]);
        ASSERT_TRUE(playEnding(950, 0, 30));
        // Emptied before the failure opens, so that either way of retrying finds no life to spend.
        dm()->takeLife(dm()->getLifeCount());
        auto* failed = open<LevelFailedLayer>(kTagLevelFailed);
        eng::Node* playing = screen();
        fmtest::stepSeconds(0.5f);
        if (c.button) {
            tapNamed(failed, "retry");
        } else {
            failed->retry();
            // This path opens the popup after a short delay, while the button opens it at once.
            fmtest::stepSeconds(0.15f);
        }
        BuyLife* buyLife = nullptr;
        // Looked for among the failure's own children and not on the scene, since it has to open
        // inside the failure. No scene may be queued meanwhile, and the failure stays up beneath
        // it.
        for (eng::Node* child : failed->getChildren())
            if (auto* b = dynamic_cast<BuyLife*>(child)) buyLife = b;
        ASSERT_NE(buyLife, nullptr);
        EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
        EXPECT_EQ(screen(), playing);
        EXPECT_EQ(scene_->getChildByTag(kTagLevelFailed), failed);
        EXPECT_EQ(dm()->getLifeCount(), 0u);
        // Told to play on, it leaves with the slide-out sound; else silently.
        eng::Audio::getInstance()->records().clear();
        buyLife->checkShouldPlayOn();
        EXPECT_EQ(eng::Audio::getInstance()->effectsPlayed(),
                  c.toldToPlayOn ? std::vector<std::string>{"remind_up.mp3"} : std::vector<std::string>{});
    }
}

// The map follows about half a second after the tap: at 0.4 s the play scene still runs, at 0.6 s
// the map does. Closing costs no life, so the count is still at its limit.
TEST_F(ResultPopupsTest, ClosingAFailureGoesToTheMapAfterItsFade) {
    ASSERT_TRUE(playEnding(950, 0, 30));
    auto* failed = open<LevelFailedLayer>(kTagLevelFailed);
    fmtest::stepSeconds(0.5f);
    auto* audio = eng::Audio::getInstance();
    audio->records().clear();
    tapNamed(failed, "close");
    // Neither a second close nor a retry while it fades changes anything.
    failed->onClose(nullptr);
    tapNamed(failed, "retry");
    // One click and one slide-out sound are all that may be heard. A second close would add
    // another slide-out, and an accepted retry another click.
    EXPECT_EQ(audio->effectsPlayed(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    fmtest::stepSeconds(0.4f);
    EXPECT_NE(dynamic_cast<PlayScene*>(screen()), nullptr);
    // The panel has left to the right.
    eng::Node* panel = named(failed, "panel");
    // The panel ends half its width beyond the right edge, which is just out of sight.
    EXPECT_NEAR(panel->getPositionX(),
                eng::Director::getInstance()->getWinSize().width + 0.5f * panel->getContentSize().width,
                0.01f);
    fmtest::stepSeconds(0.2f);
    EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
    EXPECT_EQ(dm()->getLifeCount(), dm()->getLifeLimit());
}

}  // namespace
