// Bomb blasts: the cells each kind takes, the bombs it hands on, jelly carried
// along a blast, the firing passes and the board-wide wave.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "tests/board/BombTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using boardtest::CellAt;
using boardtest::Level;

// A bomb to be put on the piece at (c, r) once the board is built.
struct Armed {
    int c, r;
    BombType bomb;
};

// The cover and obstacle expected on one cell after the blast, for changes that the picture of
// pieces cannot show.
struct CellCheck {
    int c, r, cover, obstacle;
};

// One board, the bombs on it and everything a single clearBomb call must leave behind. The rows of
// board and after run from the top down, so the last string is row 0.
struct ShapeCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<Armed> bombs;  // the first one fires
    // Changes the level before the board is built; left empty when the picture alone is enough.
    std::function<void(Level&)> tune;
    // What clearBomb must return: 0.125 for stripes and the area bomb, 0.25 for both crosses and a
    // kind without a blast, 0.5 for the big area.
    float answer;
    std::vector<std::string> after;  // the pieces once the blast's hits are done
    std::vector<CellAt> toFire;      // the remove set after the blast, sorted
    std::vector<CellCheck> cells;
};

class BlastShape : public boardtest::BlastTest, public ::testing::WithParamInterface<ShapeCase> {};

// Calls clearBomb directly instead of going through clearBombs, so no firing pass follows. Bombs
// that the blast reaches therefore stay in the remove set, where they can be checked, and do not
// go off during the second that is stepped.
TEST_P(BlastShape, TakesItsCellsAndHandsOnTheBombsItReaches) {
    const ShapeCase& k = GetParam();
    ASSERT_NE(buildPicture(k.board, k.tune), nullptr);
    for (const Armed& b : k.bombs) arm(b.c, b.r, b.bomb);
    EXPECT_FLOAT_EQ(box_->clearBomb(at(k.bombs[0].c, k.bombs[0].r)), k.answer);
    // Read before any frame runs, so it shows what the blast itself put in the set. It is sorted,
    // so toFire has to be listed in sorted order too.
    EXPECT_EQ(sortedRemoveSet(), k.toFire);
    // Hits land after a delay; one second is longer than the largest answer in the table, 0.5.
    fmtest::stepSeconds(1.f);
    EXPECT_EQ(kinds(), k.after);
    for (const CellCheck& cell : k.cells) {
        EXPECT_EQ(coverAt(cell.c, cell.r), cell.cover) << cell.c << ", " << cell.r;
        EXPECT_EQ(obstacleAt(cell.c, cell.r), cell.obstacle) << cell.c << ", " << cell.r;
    }
}

// Builds a tune function that lays two-layer ice on the given cells. One hit leaves kCoverIce and
// two leave nothing, so the cover left tells how often a cell was hit.
const auto doubleIce = [](std::initializer_list<CellAt> cells) {
    // The cells are copied into a vector because an initializer_list does not own its elements:
    // its array is gone by the time the test calls the lambda.
    return [cells = std::vector<CellAt>(cells)](Level& l) {
        for (const CellAt& a : cells) l.set("tile_jelly", a.c, a.r, kCoverIce2);
    };
};

// Which bombs are handed on depends on the line that reaches them. In the row stripe case the row
// bomb at (2, 0) is simply cleared, while the column bomb at (3, 0) keeps its piece and enters the
// set. The cross does this on both its lines: the row bomb at (3, 1) and the column bomb at (1, 0)
// are cleared, and only the row bomb at (1, 3), met by the vertical line, is handed on.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BlastShape,
    ::testing::Values(ShapeCase{"RowStripeInTheCornerWalksRight",
                                {"123", "231", "312"},
                                {{0, 0, kBombRow}},
                                {},
                                0.125f,
                                {"123", "231", "..."},
                                {},
                                {}},
                      ShapeCase{"OnAOneColumnBoardOnlyItsOwnCell",
                                {"1", "2", "3"},
                                {{0, 1, kBombRow}},
                                {},
                                0.125f,
                                {"1", ".", "3"},
                                {},
                                {}},
                      ShapeCase{"ColumnStripeSkipsTheAnimalAndGoesOn",
                                {"123", "2A1", "312"},
                                {{1, 0, kBombColumn}},
                                {},
                                0.125f,
                                {"1.3", "2A1", "3.2"},
                                {},
                                {}},
                      ShapeCase{"RowStripeHitsARowStripeAndHandsOnAColumnStripe",
                                {"1234", "2341"},
                                {{0, 0, kBombRow}, {2, 0, kBombRow}, {3, 0, kBombColumn}},
                                {},
                                0.125f,
                                {"1234", "...1"},
                                {{3, 0}},
                                {}},
                      // The own cell still carries its bomb inside the square: back into the
                      // set, so its ice loses a layer now and one more at the clear step.
                      ShapeCase{"AreaBombAtTheEdgeOnIce",
                                {"1234", "2341", "3412"},
                                {{0, 1, kBombArea}},
                                [](Level& l) {
                                    // Two layers on the bomb's own cell, so that one is left to
                                    // see after this call.
                                    l.set("tile_jelly", 0, 1, kCoverIce2);
                                    // A single layer on a neighbour, which one hit removes
                                    // together with the fruit.
                                    l.set("tile_jelly", 1, 1, kCoverIce);
                                },
                                0.125f,
                                {"..34", "..41", "..12"},
                                {{0, 1}},
                                {{0, 1, kCoverIce, 0}, {1, 1, 0, 0}}},
                      ShapeCase{"AreaBlastBreaksACageAndKeepsItsFruit",
                                {"123", "231", "312"},
                                {{1, 1, kBombArea}},
                                [](Level& l) { l.set("tile_lock", 0, 0, kObstructCage); },
                                0.125f,
                                {"...", "...", "3.."},
                                {{1, 1}},
                                {{0, 0, 0, 0}}},
                      ShapeCase{"CrossLeavesItsOwnKindOnEachLineUnfired",
                                {"1234", "2341", "3412", "4123"},
                                {{1, 1, kBombCross}, {3, 1, kBombRow}, {1, 3, kBombRow}, {1, 0, kBombColumn}},
                                {},
                                0.25f,
                                {"1234", "2.41", "....", "4.23"},
                                {{1, 3}},
                                {}},
                      ShapeCase{
                          "BigCrossHitsTheFourDiagonalsTwice",
                          {"12312", "23123", "31231", "12312", "23123"},
                          {{2, 2, kBombBigCross}},
                          doubleIce({{1, 1}, {3, 1}, {1, 3}, {3, 3}, {2, 1}}),
                          0.25f,
                          {"1...2", ".....", ".....", ".....", "2...3"},
                          {},
                          {{1, 1, 0, 0}, {3, 1, 0, 0}, {1, 3, 0, 0}, {3, 3, 0, 0}, {2, 1, kCoverIce, 0}}},
                      ShapeCase{"BigAreaGathersEveryBombOfItsSquare",
                                {"12312", "23123", "31231", "12312", "23123"},
                                {{2, 2, kBombBigArea}, {0, 0, kBombRow}, {4, 4, kBombArea}},
                                {},
                                0.5f,
                                {"....2", ".....", ".....", ".....", "2...."},
                                {{0, 0}, {2, 2}, {4, 4}},
                                {}},
                      ShapeCase{"AKindWithoutABlastIsOnlyHit",
                                {"12", "21"},
                                {{0, 0, static_cast<BombType>(5)}},
                                {},
                                0.25f,
                                {"12", ".1"},
                                {},
                                {}}),
    fmtest::caseName);

// ---------------------------------------------------------------- jelly carried by a blast

struct JellyCase {
    const char* name;
    std::vector<std::string> board;
    std::function<void(Level&)> tune;
    // Listed in ascending order, because the test collects the columns from the left.
    std::vector<int> jellyAfter;  // columns of row 0 covered with jelly afterwards
};

// Each board is a single row with an ordinary fruit in column 0, where the test puts the row
// stripe.
class BlastJelly : public boardtest::BlastTest, public ::testing::WithParamInterface<JellyCase> {};

// The blast runs to the right from column 0, and the jelly may only spread in that direction, from
// the first jelly cell it meets.
TEST_P(BlastJelly, IsCarriedToTheNextCellThatCannotTakeIt) {
    const JellyCase& k = GetParam();
    ASSERT_NE(buildPicture(k.board, k.tune), nullptr);
    arm(0, 0, kBombRow);
    box_->clearBomb(at(0, 0));
    fmtest::stepSeconds(0.5f);
    std::vector<int> jelly;
    for (int c = 0; c < box_->getWidth(); ++c)
        if (coverAt(c, 0) == kCoverJelly) jelly.push_back(c);
    EXPECT_EQ(jelly, k.jellyAfter);
}

// An animal and a staged piece differ: in "1A2" the jelly skips the animal at column 1 and lands
// on column 2, whereas a staged piece at column 1 ends the walk and column 2 stays bare.
INSTANTIATE_TEST_SUITE_P(Walks, BlastJelly,
                         ::testing::Values(JellyCase{"FromItsOwnCellUpToAStone",
                                                     {"12312"},
                                                     [](Level& l) {
                                                         // Jelly under the bomb itself is carried along:
                                                         // columns 1 and 2 gain it and the stone at 3 stops
                                                         // it.
                                                         l.set("tile_jelly", 0, 0, kCoverJelly);
                                                         l.set("tile_lock", 3, 0, kObstructStone);
                                                     },
                                                     {0, 1, 2}},
                                           JellyCase{"FromAJellyCellOnTheWayAwayFromTheBomb",
                                                     {"123123"},
                                                     [](Level& l) {
                                                         // The blast picks the jelly up only at column 2, so
                                                         // columns 0 and 1, already passed, stay bare and
                                                         // column 3 gains it.
                                                         l.set("tile_jelly", 2, 0, kCoverJelly);
                                                         l.set("tile_lock", 4, 0, kObstructStone);
                                                     },
                                                     {2, 3}},
                                           JellyCase{"PastAnAnimalWithoutJelly",
                                                     {"1A2"},
                                                     [](Level& l) { l.set("tile_jelly", 0, 0, kCoverJelly); },
                                                     {0, 2}},
                                           JellyCase{"NotOntoAStagedPiece",
                                                     {"1.2"},
                                                     [](Level& l) {
                                                         l.set("tile_jelly", 0, 0, kCoverJelly);
                                                         // Fills the cell that the picture leaves empty with
                                                         // '.'.
                                                         l.set("tile_candy", 1, 0, kCandyStagedFirst);
                                                     },
                                                     {0}}),
                         fmtest::caseName);

// ---------------------------------------------------------------- missions

struct MissionCase {
    const char* name;
    BombType bomb;
    // Expected mission counts, in the order in which the test compares them.
    int stripe, area, colour, stripeArea, stripeStripe;
};

class BlastMissions : public boardtest::BlastTest, public ::testing::WithParamInterface<MissionCase> {};

// A 5 by 5 board with the bomb in the middle and no other bomb, so every count comes from this one
// blast.
TEST_P(BlastMissions, AreCountedOncePerBlast) {
    const MissionCase& k = GetParam();
    ASSERT_NE(buildPicture({"12312", "23123", "31231", "12312", "23123"}), nullptr);
    arm(2, 2, k.bomb);
    // A colour bomb is also a candy type of its own, so the bomb type alone is not enough for this
    // case.
    if (k.bomb == kBombColour) at(2, 2)->getCandy()->setCandyType(kCandyColourBomb);
    box_->clearBomb(at(2, 2));
    fmtest::stepSeconds(2.f);
    EXPECT_EQ(missions(kMissionStripeBomb), k.stripe);
    EXPECT_EQ(missions(kMissionAreaBomb), k.area);
    EXPECT_EQ(missions(kMissionColorBomb), k.colour);
    EXPECT_EQ(missions(kMissionStripeArea), k.stripeArea);
    EXPECT_EQ(missions(kMissionStripeStripe), k.stripeStripe);
}

// A combined bomb counts its parts as well as the combination: the cross gives two stripes and one
// stripe with stripe, the big cross one stripe, one area and one stripe with area. The big area
// gives two area bombs and no combination.
INSTANTIATE_TEST_SUITE_P(Kinds, BlastMissions,
                         ::testing::Values(MissionCase{"Row", kBombRow, 1, 0, 0, 0, 0},
                                           MissionCase{"Column", kBombColumn, 1, 0, 0, 0, 0},
                                           MissionCase{"Area", kBombArea, 0, 1, 0, 0, 0},
                                           MissionCase{"Colour", kBombColour, 0, 0, 1, 0, 0},
                                           MissionCase{"Cross", kBombCross, 2, 0, 0, 0, 1},
                                           MissionCase{"BigArea", kBombBigArea, 0, 2, 0, 0, 0},
                                           MissionCase{"BigCross", kBombBigCross, 1, 1, 0, 1, 0},
                                           // Counted when the two colour bombs meet.
                                           MissionCase{"BigColour", kBombBigColour, 0, 0, 0, 0, 0}),
                         fmtest::caseName);

// ---------------------------------------------------------------- firing passes

using BombPasses = boardtest::BlastTest;

// Two bombs wait in the set, on different rows, so the cell emptied tells which of them went off.
// The checks must stay in order of time, as untilEmpty runs the clock forward.
TEST_F(BombPasses, AKindWithoutABlastIsHitAfterAQuarterSecondLessAndTheNextWaitsForIt) {
    ASSERT_NE(buildPicture({"1231", "2312"}), nullptr);
    arm(0, 0, static_cast<BombType>(5));
    arm(0, 1, kBombRow);
    inRemoveSet({{0, 0}, {0, 1}});
    const double start = now();
    box_->clearBombs();
    // The kind's answer of 0.25 s less 0.1 s gives 0.15 s. The tolerance is one and a half frames
    // at 60 frames a second.
    EXPECT_NEAR(untilEmpty(0, 0) - start, 0.15, 1.5 / 60.0);
    // The row stripe fires in the next pass, 0.25 s on; its row is hit 0.1 s later.
    EXPECT_NEAR(untilEmpty(3, 1) - start, 0.35, 1.5 / 60.0);
}

// Being in the remove set is not enough to fire: the hit is spent on the cage, and the bomb, its
// fruit and the rest of the row stay as they were. No mission is counted either.
TEST_F(BombPasses, ACagedBombDoesNotFireAndTheClearStepBreaksItsCage) {
    ASSERT_NE(buildPicture({"1231"}, [](Level& l) { l.set("tile_lock", 0, 0, kObstructCage); }), nullptr);
    arm(0, 0, kBombRow);
    inRemoveSet({{0, 0}});
    box_->clearBombs();
    fmtest::stepSeconds(0.2f);
    EXPECT_EQ(obstacleAt(0, 0), kObstructNone);
    EXPECT_EQ(bombAt(0, 0), kBombRow);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"1231"}));
    EXPECT_EQ(missions(kMissionStripeBomb), 0);
}

// The blast takes one layer from its own cell and the clear step that follows takes the other, so
// kCoverIce2 ends as kCoverNone. With clearBomb alone, as in the AreaBombAtTheEdgeOnIce case, one
// layer remains.
TEST_F(BombPasses, TheAreaBombsOwnIceLosesTwoLayers) {
    ASSERT_NE(buildPicture({"123", "231", "312"}, [](Level& l) { l.set("tile_jelly", 1, 1, kCoverIce2); }),
              nullptr);
    arm(1, 1, kBombArea);
    inRemoveSet({{1, 1}});
    box_->clearBombs();
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(coverAt(1, 1), kCoverNone);
}

// Nothing is put in the remove set by hand here: clearBombInBox has to find the bombs itself.
TEST_F(BombPasses, TheEndOfLevelClearanceFiresEveryBombOnTheBoard) {
    ASSERT_NE(
        buildPicture({"1231", "2312", "3123"}, [](Level& l) { l.set("tile_lock", 3, 2, kObstructCage); }),
        nullptr);
    arm(0, 0, kBombRow);
    arm(3, 2, kBombArea);                                // caged: in the set, not fired
    box_->getReadyToRemoveTiles()->addObject(at(2, 1));  // a hint group that goes
    box_->clearBombInBox(0.f);
    // Checked before any frame runs, so the state has to change within the call.
    EXPECT_EQ(box_->getGameState(), kGameStateFiringBombs);
    // The stripe fired at once and left the set; the caged bomb waits for the clear step.
    EXPECT_EQ(sortedRemoveSet(), (std::vector<CellAt>{{3, 2}}));
    // Long enough for the stripe's hits at 0.1 s.
    fmtest::stepSeconds(0.12f);
    EXPECT_EQ(missions(kMissionStripeBomb), 1);
    EXPECT_EQ(bombAt(3, 2), kBombArea);
}

// A bomb that a hit outside the passes fires (a rocket, a wave) hands its
// bombs on to passes of their own.
TEST_F(BombPasses, BombsReachedByAHitOutsideThePassesFireToo) {
    // The column stripe stands at the end of the row that the first bomb clears, so it can only be
    // set off by that blast.
    ASSERT_NE(buildPicture({"1231", "2312", "3123"}), nullptr);
    arm(0, 1, kBombRow);
    arm(3, 1, kBombColumn);
    const double start = now();
    // The second argument is the delay of the hit in seconds, which shifts the whole chain: 0.1 +
    // 0.125 + 0.1 = 0.325.
    box_->clearOrExplode(at(0, 1), 0.1f);
    // Row stripe at 0.1 s, its pass 0.125 s later fires the column stripe,
    // whose column is hit 0.1 s after that.
    EXPECT_NEAR(untilEmpty(3, 2) - start, 0.325, 1.5 / 60.0);
    // Row 0, like row 2 above, lies outside the row stripe's line, so only the column blast can
    // have emptied this cell.
    EXPECT_EQ(at(3, 0)->getItemType(), kItemEmpty);
}

// The same rule as for a caged bomb in the passes, reached here by a direct hit: the cage takes
// the hit, and the bomb stays on its piece.
TEST_F(BombPasses, ABombUnderAnObstacleReachedByTheWaveIsNotFired) {
    ASSERT_NE(buildPicture({"123", "231"}, [](Level& l) { l.set("tile_lock", 0, 1, kObstructCage); }),
              nullptr);
    arm(0, 1, kBombRow);
    box_->clearOrExplode(at(0, 1), 0.f);
    fmtest::stepSeconds(0.3f);
    EXPECT_EQ(obstacleAt(0, 1), kObstructNone);
    EXPECT_EQ(bombAt(0, 1), kBombRow);
    // The first string is the top row, row 1 on this board; a stripe that had fired would have
    // emptied it.
    EXPECT_EQ(kinds()[0], "123");
}

// ---------------------------------------------------------------- board-wide wave

struct WaveCase {
    const char* name;
    // Delay in seconds before the wave begins, added to the time of every hit.
    float start;
    int c, r;
    // Moves the origin half a cell right and up, to the point where four cells meet: (3, 3)
    // becomes (3.5, 3.5), the middle of the 8 by 8 board.
    bool halfCell;
    // Seconds from the call until the farthest cell is hit.
    double last;
};

class Wave : public boardtest::BlastTest, public ::testing::WithParamInterface<WaveCase> {};

// Compares the time that the call returns with the moment the farthest cell really empties, so
// neither the answer nor the scheduled hits can drift alone.
TEST_P(Wave, HitsEachCellHalfASecondOnAndEightHundredthsPerCellOfDistance) {
    const WaveCase& k = GetParam();
    ASSERT_NE(buildPicture(std::vector<std::string>(8, "12312312")), nullptr);
    const double t0 = now();
    const float last = box_->clearAllTileFrom(k.start, at(k.c, k.r), k.halfCell);
    EXPECT_NEAR(last, k.last, 1e-4);
    // The board's repair has to wait until the last hit has landed, with 0.05 s to spare.
    EXPECT_NEAR(box_->getRepairDelay(), last + 0.05f, 1e-4);
    // The far corner goes last.
    const int fc = k.c < 4 ? 7 : 0, fr = k.r < 4 ? 7 : 0;
    // For both origins in the table the corner chosen is (7, 7).
    EXPECT_NEAR(untilEmpty(fc, fr, 3.f) - t0, k.last, 1.5 / 60.0);
}

// From (0, 0) to (7, 7) is the square root of 98, about 9.9 cells, so the last hit comes at 0.5 +
// 0.79 = 1.29 s. From (3.5, 3.5) the corner is 3.5 cells away on each axis, about 4.95 in all,
// which gives 0.8 + 0.5 + 0.4 = 1.7 s.
INSTANTIATE_TEST_SUITE_P(Origins, Wave,
                         ::testing::Values(WaveCase{"FromACorner", 0.f, 0, 0, false,
                                                    0.5 + 0.08 * std::sqrt(98.0)},
                                           WaveCase{"FromBetweenFourCells", 0.8f, 3, 3, true,
                                                    0.8 + 0.5 + 0.08 * std::sqrt(2 * 3.5 * 3.5)}),
                         fmtest::caseName);

// Shares the parameterised fixture but is a plain TEST_F, so it must not call GetParam.
TEST_F(Wave, BeginsWithTheBigBlastOverADarkVeil) {
    ASSERT_NE(buildPicture({"123", "231", "312"}), nullptr);
    box_->clearAllTileFrom(0.f, at(1, 1), false);
    // Recounts the layer's children on each call. Both the type and the z order 50 must match, so
    // that other nodes on the layer are not taken for the veil.
    auto veils = [this]() {
        int n = 0;
        for (eng::Node* child : host_.layer->getChildren())
            if (dynamic_cast<eng::LayerColor*>(child) && child->getLocalZOrder() == 50) ++n;
        return n;
    };
    EXPECT_EQ(veils(), 0);
    // The veil is not there when the call returns, even with a start of 0; it appears within the
    // next two frames.
    fmtest::stepFrames(2);
    EXPECT_EQ(veils(), 1);
    // The veil must also take itself off the layer again, or it would go on darkening the board
    // after the wave.
    fmtest::stepSeconds(2.1f);
    EXPECT_EQ(veils(), 0);
}

}  // namespace
