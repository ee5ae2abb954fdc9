// Touches on the board: the cell under a point, choosing by tap and by drag,
// a rejected swap, a committed one and the last move.
#include <gtest/gtest.h>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "tests/play/PlayTestSupport.h"

namespace {

using eng::TouchPhase;
using playtest::LevelText;

class SwapInputTest : public playtest::PlayTest {
protected:
    bool shining(int c, int r) { return cell(c, r)->getCandy()->getActionByTag(Candy::kTagHint) != nullptr; }
    int kindAt(int c, int r) { return cell(c, r)->getCandy()->getCandyType(); }
};

LevelText nineByNine() {
    LevelText levelText;
    levelText.candy = std::vector<std::string>(9, std::string(9, '1'));
    return levelText;
}

TEST_F(SwapInputTest, ThePointFindsItsCellOrAHalfCellProbe) {
    setFrame(768.f, 1024.f);  // cells of 82
    ASSERT_NE(play(nineByNine()), nullptr);
    const eng::Rect r = scene_->getBox()->getRect();
    const float w = r.size.width, h = r.size.height, x0 = r.origin.x, y0 = r.origin.y;
    struct Case {
        const char* what;
        float x, y;
        int c, r;  // -1: no cell
    } cases[] = {
        {"inside", x0 + 4 * 82 + 1, y0 + 6 * 82 + 81, 4, 6},
        {"10 left of column 0: the right probe", x0 - 10, y0 + 3.5f * 82, 0, 3},
        {"10 right of the last column: the left probe", x0 + w + 10, y0 + 3.5f * 82, 8, 3},
        {"10 below row 0: the up probe", x0 + 4.5f * 82, y0 - 10, 4, 0},
        {"10 above the top row: the down probe", x0 + 4.5f * 82, y0 + h + 10, 4, 8},
        {"off a corner", x0 - 10, y0 - 10, -1, -1},
        {"more than half a cell off", x0 - 42, y0 + 3.5f * 82, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyTile* found = scene_->tileFromLocation({c.x, c.y});
        if (c.c < 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getX(), c.c);
        EXPECT_EQ(found->getY(), c.r);
    }
}

TEST_F(SwapInputTest, CellsOf81AndAHalfKeepTheirHalfUnit) {
    setFrame(1536.f, 2048.f);
    ASSERT_NE(play(nineByNine()), nullptr);
    const eng::Rect r = scene_->getBox()->getRect();
    // 650 is inside column 7 (which ends at 652); a whole-unit pitch of 81 would say column 8.
    EXPECT_EQ(scene_->tileFromLocation({r.origin.x + 650.f, r.origin.y + 40.f})->getX(), 7);
    EXPECT_EQ(scene_->tileFromLocation({r.origin.x + 653.f, r.origin.y + 40.f})->getX(), 8);
}

TEST_F(SwapInputTest, TapsChooseMoveAndDropTheChoice) {
    ASSERT_NE(play(), nullptr);
    tap(0, 0);
    EXPECT_EQ(scene_->getFirstTile(), cell(0, 0));
    EXPECT_TRUE(shining(0, 0));

    tap(0, 0);  // the chosen fruit again: no choice
    EXPECT_EQ(scene_->getFirstTile(), nullptr);
    EXPECT_FALSE(shining(0, 0));

    tap(0, 0);
    tap(2, 0);  // two cells away: the choice moves
    EXPECT_EQ(scene_->getFirstTile(), cell(2, 0));
    EXPECT_FALSE(shining(0, 0));
    EXPECT_TRUE(shining(2, 0));
    EXPECT_FALSE(scene_->getIsSwapping());
}

TEST_F(SwapInputTest, TappingANeighbourOfTheChosenFruitSwapsThem) {
    ASSERT_NE(play(), nullptr);
    const int a = kindAt(2, 2), b = kindAt(3, 2);
    tap(2, 2);
    touch(TouchPhase::Began, cellPoint(3, 2));  // the swap matches: resolved at once
    EXPECT_EQ(scene_->getMoveLimit(), 24);
    EXPECT_EQ(kindAt(2, 2), b);
    EXPECT_EQ(kindAt(3, 2), a);
    EXPECT_EQ(scene_->getFirstTile(), nullptr);
    // The turn is the player's: monsters and belts act on it.
    EXPECT_TRUE(scene_->getBox()->getIsPlayerMove());
    EXPECT_TRUE(scene_->getBox()->getBeltsDue());
    touch(TouchPhase::Ended, cellPoint(3, 2));
}

TEST_F(SwapInputTest, HolesEmptyCellsAndCagedFruitCannotBeChosen) {
    LevelText levelText;
    levelText.candy = {"00563", "45634", "33435", "56345", "63450"};  // (0,4) and (1,4) empty
    levelText.bg = {"11111", "11111", "11111", "11111", "11110"};     // (4,0) a hole
    levelText.extra = R"("tile_lock": [[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,1,0,0,0],[0,0,0,0,0]])";
    ASSERT_NE(play(levelText), nullptr);
    ASSERT_NE(cell(1, 1)->getObstructType(), kObstructNone);
    const struct {
        const char* what;
        int c, r;
    } cases[] = {{"hole", 4, 0}, {"empty", 0, 4}, {"caged", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tap(c.c, c.r);
        EXPECT_EQ(scene_->getFirstTile(), nullptr);
    }
    // A caged neighbour of the chosen fruit neither swaps nor takes the choice.
    tap(0, 1);
    tap(1, 1);
    EXPECT_EQ(scene_->getFirstTile(), cell(0, 1));
    EXPECT_FALSE(scene_->getIsSwapping());
}

TEST_F(SwapInputTest, DraggingOntoANeighbourSwapsAtOnceAndOffTheBoardLetsGo) {
    ASSERT_NE(play(), nullptr);
    drag(2, 2, 3, 2);  // the finger is still down
    EXPECT_EQ(scene_->getMoveLimit(), 24);
    touch(TouchPhase::Ended, cellPoint(3, 2));
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "24");
    EXPECT_EQ(scene_->getFirstTile(), nullptr);
    EXPECT_FALSE(scene_->getIsSwapping());

    fmtest::stepSeconds(5.f);
    ASSERT_FALSE(scene_->getBox()->getIsLocked());
    touch(TouchPhase::Began, cellPoint(0, 0));
    EXPECT_EQ(scene_->getFirstTile(), cell(0, 0));
    touch(TouchPhase::Moved, {10.f, 10.f});
    EXPECT_EQ(scene_->getFirstTile(), nullptr);
    EXPECT_FALSE(shining(0, 0));
    touch(TouchPhase::Ended, {10.f, 10.f});
}

TEST_F(SwapInputTest, ADragWithNothingChosenIsIgnored) {
    ASSERT_NE(play(), nullptr);
    tap(0, 0);
    // The second touch on the chosen fruit lets it go; the drag that follows chooses nothing.
    touch(TouchPhase::Began, cellPoint(0, 0));
    ASSERT_EQ(scene_->getFirstTile(), nullptr);
    touch(TouchPhase::Moved, cellPoint(1, 0));
    touch(TouchPhase::Moved, {10.f, 10.f});
    touch(TouchPhase::Ended, {10.f, 10.f});
    EXPECT_EQ(scene_->getFirstTile(), nullptr);
    EXPECT_FALSE(scene_->getIsSwapping());
}

TEST_F(SwapInputTest, ARejectedSwapGoesBackCostsNoMoveAndHoldsTouchesFor0_3425s) {
    ASSERT_NE(play(), nullptr);
    const int a = kindAt(0, 0), b = kindAt(1, 0);
    const Candy* left = cell(0, 0)->getCandy();
    const Candy* right = cell(1, 0)->getCandy();
    drag(0, 0, 1, 0);  // the swap starts in this frame
    ASSERT_TRUE(scene_->getIsSwapping());
    // Both fruit cross over on screen in 0.125 s.
    fmtest::stepFrames(8);
    EXPECT_NEAR(left->getPositionX(), Box::convertToPosition(1, 0).x, 0.5f);
    EXPECT_NEAR(right->getPositionX(), Box::convertToPosition(0, 0).x, 0.5f);
    // 0.155 s to the resolution, then 0.3425 s of swap back: about 0.5 s in all.
    fmtest::stepFrames(18);  // 26 frames from the start
    // Back in place 0.155 + 0.125 s in, and still refusing touches.
    EXPECT_EQ(cell(0, 0)->getCandy()->getPosition(), Box::convertToPosition(0, 0));
    EXPECT_EQ(kindAt(0, 0), a);
    EXPECT_TRUE(scene_->getIsSwapping());
    touch(TouchPhase::Began, cellPoint(4, 4));
    EXPECT_EQ(scene_->getFirstTile(), cell(0, 0));  // the swap's own cells, nothing new
    touch(TouchPhase::Ended, cellPoint(4, 4));
    fmtest::stepFrames(6);
    EXPECT_FALSE(scene_->getIsSwapping());
    EXPECT_EQ(kindAt(0, 0), a);
    EXPECT_EQ(kindAt(1, 0), b);
    EXPECT_EQ(scene_->getMoveLimit(), 25);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "25");
    // Nothing of the swap stays chosen: its neighbour is a new choice, and the
    // next neighbour swaps with that.
    tap(1, 0);
    EXPECT_EQ(scene_->getFirstTile(), cell(1, 0));
    EXPECT_FALSE(scene_->getIsSwapping());
    touch(TouchPhase::Began, cellPoint(1, 1));
    EXPECT_TRUE(scene_->getIsSwapping());
}

TEST_F(SwapInputTest, TheLastMoveShowsZeroAndReachesTheLimit) {
    ASSERT_NE(play(), nullptr);
    scene_->setMoveLimit(1);  // one move left
    ASSERT_EQ(scene_->getMoveLimit(), 1);
    drag(2, 2, 3, 2);
    fmtest::stepFrames(2);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "0");
    EXPECT_EQ(scene_->getBox()->getGameState(), kGameStateLimitReached);
}

TEST_F(SwapInputTest, TwoSwappedBombsCountAsAMove) {
    LevelText levelText;
    levelText.extra = R"("bomb": [[0, 0, 1], [1, 0, 2]])";
    ASSERT_NE(play(levelText), nullptr);
    drag(0, 0, 1, 0);
    fmtest::stepSeconds(0.2f);  // no line: the probe says wait 0.155 s
    EXPECT_EQ(scene_->getMoveLimit(), 24);
}

}  // namespace
