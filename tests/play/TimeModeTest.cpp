// Levels that count seconds: the countdown starts with the level, swaps take
// no move, and the end comes when the seconds run out, also on a board held
// only by flights.
#include <gtest/gtest.h>

#include "board/BoardTypes.h"
#include "board/Box.h"
#include "board/MyTile.h"
#include "engine/Director.h"
#include "tests/play/PlayTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using playtest::LevelText;

// Plays levels whose limit is a number of seconds and checks how the countdown meets the banner,
// swaps, flights, the help popup and the end of the level. The tests seldom wait out a full limit:
// they set one second left and step just past it. A board that is locked at that moment delays the
// failed popup, so several tests hold the lock on purpose, with report() or a running turn, and
// then look at the game state and the popup separately.
class TimeModeTest : public playtest::PlayTest {
protected:
    LevelText timed(int seconds) {
        LevelText levelText;
        levelText.mode = 2;
        levelText.limit = seconds;
        return levelText;
    }
};

TEST_F(TimeModeTest, TheSecondsRunFromTheBannerAndSwapsTakeNoMove) {
    useLevel(timed(60));
    ASSERT_NE(start(), nullptr);
    fmtest::stepSeconds(3.5f);
    EXPECT_EQ(scene_->getTimeLimit(), 60);
    // 3.5 + 2.3 = 5.8 s, which is 2.2 s after the banner went. Two whole seconds have been
    // counted, so 60 becomes 58.
    fmtest::stepSeconds(2.3f);  // the banner went at 3.6 s
    EXPECT_EQ(scene_->getTimeLimit(), 58);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "58");
    ASSERT_FALSE(scene_->getBox()->getIsLocked());

    drag(2, 2, 3, 2);
    fmtest::stepFrames(2);
    // Moves stay at 0 in this mode. The moves label shows the seconds instead, which is why it
    // still reads 58 after the swap.
    EXPECT_EQ(scene_->getMoveLimit(), 0);
    EXPECT_EQ(scene_->getBox()->getGameState(), kGameStatePlaying);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "58");
}

TEST_F(TimeModeTest, TimeUpOnAFreeBoardEndsTheLevel) {
    ASSERT_NE(play(timed(60)), nullptr);
    scene_->setTimeLimit(1);
    // A little over one second, so the tick that takes the limit from 1 to 0 has surely run.
    fmtest::stepSeconds(1.05f);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "0");
    EXPECT_FALSE(scene_->isScheduled(&PlayScene::updateTime));
    fmtest::stepSeconds(2.f);
    EXPECT_NE(scene_->getChildByTag(kTagLevelFailed), nullptr);
}

TEST_F(TimeModeTest, AnAddMovePieceGivesNothingAndTheLevelStillEndsWhenTheTimeIsUp) {
    ASSERT_NE(play(timed(60)), nullptr);
    const int seconds = scene_->getTimeLimit();
    report(kGoalAddMove, 1);
    // Neither counter may gain from the piece, and the board must not stay locked, or the end
    // below would never come.
    EXPECT_EQ(scene_->getMoveLimit(), 0);
    EXPECT_EQ(scene_->getTimeLimit(), seconds);
    EXPECT_FALSE(scene_->getBox()->getIsLocked());
    scene_->setTimeLimit(1);
    fmtest::stepSeconds(4.f);
    EXPECT_EQ(scene_->getBox()->getGameState(), kGameStateFinished);
    EXPECT_NE(scene_->getChildByTag(kTagLevelFailed), nullptr);
}

TEST_F(TimeModeTest, TimeUpWhileFlightsHoldTheBoardEndsItOnceTheyLand) {
    ASSERT_NE(play(timed(60)), nullptr);
    report(3, 1);  // holds the board for 1.6 s
    scene_->setTimeLimit(1);
    fmtest::stepSeconds(1.05f);
    Box* box = scene_->getBox();
    EXPECT_TRUE(box->getIsLocked());
    EXPECT_EQ(box->getGameState(), kGameStateLimitReached);
    // 1.05 + 0.4 = 1.45 s, still inside the 1.6 s hold: the limit is reached but the failed popup
    // has to wait.
    fmtest::stepSeconds(0.4f);
    EXPECT_EQ(scene_->getChildByTag(kTagLevelFailed), nullptr);
    fmtest::stepSeconds(2.f);
    EXPECT_NE(scene_->getChildByTag(kTagLevelFailed), nullptr);
}

// The finger goes down on a fruit before the time is up or in the frame the
// board comes free after it, and crosses to its neighbour in that frame.
struct LateSwipe {
    const char* name;
    bool downBefore;
};

class TimeUpSwipe : public TimeModeTest, public ::testing::WithParamInterface<LateSwipe> {};

TEST_P(TimeUpSwipe, StartsNoSwap) {
    ASSERT_NE(play(timed(60)), nullptr);
    auto* director = eng::Director::getInstance();
    // Here the finger goes down while the board is still free, so a tile may already be picked
    // when the time runs out.
    if (GetParam().downBefore) touch(eng::TouchPhase::Began, cellPoint(2, 2));
    report(3, 1);  // holds the board past the last second
    scene_->setTimeLimit(1);
    fmtest::stepSeconds(1.05f);
    Box* box = scene_->getBox();
    ASSERT_EQ(box->getGameState(), kGameStateLimitReached);
    // Steps single frames to stop at the very first one with a free board. The cap of 300 keeps a
    // lock that never opens from hanging the test.
    for (int n = 0; n < 300 && box->getIsLocked(); ++n) fmtest::stepFrames(1);
    ASSERT_FALSE(box->getIsLocked());
    // Kept to compare by identity: the same candy must still be in the cell at the end.
    Candy* before = cell(2, 2)->getCandy();
    if (!GetParam().downBefore) director->injectTouchDesign(eng::TouchPhase::Began, 1, cellPoint(2, 2));
    // No frame is stepped between Began and Moved, so the whole swipe falls into the frame in
    // which the board came free.
    director->injectTouchDesign(eng::TouchPhase::Moved, 1, cellPoint(3, 2));
    fmtest::stepFrames(1);
    EXPECT_FALSE(scene_->getIsSwapping());
    fmtest::stepSeconds(3.f);
    EXPECT_NE(scene_->getChildByTag(kTagLevelFailed), nullptr);
    EXPECT_EQ(cell(2, 2)->getCandy(), before) << "the swap went through at 0 seconds";
}

INSTANTIATE_TEST_SUITE_P(TimeModeTest, TimeUpSwipe,
                         ::testing::Values(LateSwipe{"FingerDownAfter", false},
                                           LateSwipe{"FingerDownBefore", true}),
                         fmtest::caseName);

TEST_F(TimeModeTest, TimeUpDuringATurnEndsTheLevelOnce) {
    ASSERT_NE(play(timed(60)), nullptr);
    scene_->setTimeLimit(1);
    drag(2, 2, 3, 2);  // the turn still runs when the second is up
    fmtest::stepSeconds(0.9f);
    // Makes sure the turn is really running when the last second ends; on a free board this would
    // repeat an earlier test.
    ASSERT_TRUE(scene_->getBox()->getIsLocked());
    fmtest::stepSeconds(6.f);
    size_t failed = 0;
    // Each matching request adds 1. Counting requests finds a second popup that a lookup by tag
    // would miss.
    for (const auto& r : StandInPlayPopups::instance().requests()) failed += r.tag == kTagLevelFailed;
    EXPECT_EQ(failed, 1u);
}

TEST_F(TimeModeTest, HelpStopsTheSecondsUntilItCloses) {
    ASSERT_NE(play(timed(60)), nullptr);
    scene_->onHelp(nullptr);
    ASSERT_NE(scene_->getChildByTag(kTagHelp), nullptr);
    EXPECT_TRUE(StandInPlayPopups::instance().requests().back().withHelpDelegate);
    const int seconds = scene_->getTimeLimit();
    // Three ticks' worth of time passes under the help without a change; after closing, 1.05 s
    // takes exactly one second off.
    fmtest::stepSeconds(3.f);
    EXPECT_EQ(scene_->getTimeLimit(), seconds);
    scene_->onHelpLayerClosed();
    fmtest::stepSeconds(1.05f);
    EXPECT_EQ(scene_->getTimeLimit(), seconds - 1);
}

}  // namespace
