#include <gtest/gtest.h>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/JSONConverter.h"
#include "engine/Log.h"
#include "tests/board/TurnTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using boardtest::CellAt;
using boardtest::QueuedBomb;

// ---- swap analysis ----

struct SwapCase {
    const char* name;
    std::vector<std::string> picture;
    CellAt a, b;
    bool clears;
    std::vector<CellAt> removed;  // sorted by row, then column
    std::vector<QueuedBomb> bombs;
};

class SwapAnalysis : public boardtest::PictureTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapAnalysis, FillsTheRemoveSetAndQueuesTheBomb) {
    const SwapCase& c = GetParam();
    buildPicture(c.picture);
    MyTile* a = at(c.a.c, c.a.r);
    MyTile* b = at(c.b.c, c.b.r);
    a->trade(b);
    EXPECT_EQ(box_->analyzeMatched(a, b), c.clears);
    EXPECT_EQ(sortedRemoveSet(), c.removed);
    EXPECT_EQ(bombQueue(), c.bombs);
}

const SwapCase kSwaps[] = {
    // The moved fruit joins the two to its right; a third beyond them stays.
    {"ThreeAlongToTheRight",
     {"454545", "545454", "121114"},
     {0, 0},
     {1, 0},
     true,
     {{1, 0}, {2, 0}, {3, 0}},
     {}},
    {"ThreeAlongToTheLeft",
     {"454545", "545454", "411121"},
     {4, 0},
     {5, 0},
     true,
     {{2, 0}, {3, 0}, {4, 0}},
     {}},
    {"ThreeAlongUpward",
     {"414", "515", "424", "515", "454"},
     {1, 1},
     {1, 2},
     true,
     {{1, 2}, {1, 3}, {1, 4}},
     {}},
    // A line of four made across the swap: along a row it clears its column (2), along a column its row (1).
    {"VerticalSwapRowOfFour",
     {"45454", "41211", "54154"},
     {2, 0},
     {2, 1},
     true,
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}},
     {{2, 1, kBombColumn, 1}}},
    {"HorizontalSwapColumnOfFour",
     {"415", "514", "125", "415", "544"},
     {0, 2},
     {1, 2},
     true,
     {{1, 1}, {1, 2}, {1, 3}, {1, 4}},
     {{1, 2, kBombRow, 1}}},
    // Three along and three or four across: an area bomb; five across: a colour bomb.
    {"ThreeAlongThreeAcross",
     {"45454", "51545", "12114", "41454", "54545"},
     {0, 2},
     {1, 2},
     true,
     {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}},
     {{1, 2, kBombArea, 1}}},
    {"ThreeAlongFourAcross",
     {"41454", "51545", "12114", "41454", "54545"},
     {0, 2},
     {1, 2},
     true,
     {{1, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {1, 4}},
     {{1, 2, kBombArea, 1}}},
    {"ThreeAlongFiveAcross",
     {"41454", "51545", "12114", "41454", "51545"},
     {0, 2},
     {1, 2},
     true,
     {{1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {1, 4}},
     {{1, 2, kBombColour, 1}}},
    {"FiveAcrossAlone",
     {"45454", "11211", "54154"},
     {2, 0},
     {2, 1},
     true,
     {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}},
     {{2, 1, kBombColour, 1}}},
    {"NothingLinesUp", {"454", "545", "454"}, {0, 0}, {1, 0}, false, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Match, SwapAnalysis, ::testing::ValuesIn(kSwaps), fmtest::caseName);

class Probe : public boardtest::PictureTest {};

TEST_F(Probe, AnswersWithoutQueueingAndTheResolutionQueuesOnce) {
    buildPicture({"45454", "41211", "54154"});
    MyTile* a = at(2, 0);
    MyTile* b = at(2, 1);
    // A bomb already waiting for the next clear must survive the probe.
    box_->addReadyToGenBomb(at(0, 2), kBombArea, static_cast<CandyType>(4));
    a->trade(b);
    EXPECT_TRUE(box_->analyzeMatchedAfterSwitchTile(a, b));
    EXPECT_TRUE(box_->getReadyToRemoveTiles()->empty());
    EXPECT_TRUE(box_->getSurroundingSet()->empty());
    EXPECT_EQ(bombQueue(), (std::vector<QueuedBomb>{{0, 2, kBombArea, 4}}));
    EXPECT_TRUE(box_->getIsLocked());

    EXPECT_TRUE(box_->analyzeMatched(a, b));
    EXPECT_EQ(bombQueue(), (std::vector<QueuedBomb>{{0, 2, kBombArea, 4}, {2, 1, kBombColumn, 1}}));
}

TEST_F(Probe, ARefusedSwapAnswersFalseAndClearsTheHintGroup) {
    buildPicture({"454", "545", "454"});
    box_->getReadyToRemoveTiles()->addObject(at(2, 2));
    at(0, 0)->trade(at(1, 0));
    EXPECT_FALSE(box_->analyzeMatchedAfterSwitchTile(at(0, 0), at(1, 0)));
    EXPECT_TRUE(box_->getReadyToRemoveTiles()->empty());
}

// ---- cascade scan and its bombs ----

struct ScanCase {
    const char* name;
    std::vector<std::string> picture;
    std::vector<CellAt> caged;
    std::vector<CellAt> removed;  // sorted
    std::vector<QueuedBomb> bombs;
};

class CascadeScan : public boardtest::PictureTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(CascadeScan, MarksRunsAndPlacesOneBombPerShape) {
    const ScanCase& c = GetParam();
    buildPicture(c.picture, [&c](boardtest::Level& level) {
        for (const CellAt& cell : c.caged) level.set("tile_lock", cell.c, cell.r, kObstructCage);
    });
    box_->resetMatchCount();
    box_->checkRowMatchCount();
    box_->checkColMatchCount();
    box_->checkAndGenBomb();
    EXPECT_EQ(sortedRemoveSet(), c.removed);
    EXPECT_EQ(bombQueue(), c.bombs);
}

const ScanCase kScans[] = {
    {"TwoRunsSideBySide",
     {"545454", "454545", "111222"},
     {},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
     {}},
    {"ColourFacesNeverRun", {"545", "454", "777"}, {}, {}, {}},
    {"RowOfFiveMiddle",
     {"45454", "54545", "11111"},
     {},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
     {{2, 0, 4, 1}}},
    {"RowOfSixFourthCell",
     {"454545", "545454", "111111"},
     {},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
     {{3, 0, 4, 1}}},
    {"RowOfSevenFourthCell",
     {"4545454", "5454545", "1111111"},
     {},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
     {{3, 0, 4, 1}}},
    {"RowOfFiveCagedMiddle",
     {"45454", "54545", "11111"},
     {{2, 0}},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
     {{1, 0, 4, 1}}},
    {"RowOfFiveCagedMiddleAndSecond",
     {"45454", "54545", "11111"},
     {{1, 0}, {2, 0}},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
     {{0, 0, 4, 1}}},
    {"ColumnOfFive",
     {"145", "154", "145", "154", "145"},
     {},
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},
     {{0, 2, 4, 1}}},
    {"LShapeCorner",
     {"45454", "54545", "15454", "14545", "11145"},
     {},
     {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}},
     {{0, 0, 3, 1}}},
    {"TShapeCrossing",
     {"45454", "54545", "41454", "51545", "11145"},
     {},
     {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}},
     {{1, 0, 3, 1}}},
    // A caged crossing keeps its fruit through the clear: the area bomb goes to
    // the like fruit beside it, left first, then down, up and right.
    {"TShapeCagedCrossing",
     {"45454", "54545", "41454", "51545", "11145"},
     {{1, 0}},
     {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}},
     {{0, 0, 3, 1}}},
    {"TShapeCagedCrossingAndLeft",
     {"45454", "54545", "41454", "51545", "11145"},
     {{1, 0}, {0, 0}},
     {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}},
     {{1, 1, 3, 1}}},
    // With the whole shape caged no like fruit is free: the bomb stays on the crossing.
    {"TShapeCagedThroughout",
     {"45454", "54545", "41454", "51545", "11145"},
     {{1, 0}, {0, 0}, {2, 0}, {1, 1}, {1, 2}},
     {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}},
     {{1, 0, 3, 1}}},
    {"RowOfFour", {"45454", "54545", "11114"}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{2, 0, 2, 1}}},
    {"RowOfFourCagedTarget",
     {"45454", "54545", "11114"},
     {{2, 0}},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
     {{1, 0, 2, 1}}},
    {"ColumnOfFour",
     {"454", "145", "154", "145", "154"},
     {},
     {{0, 0}, {0, 1}, {0, 2}, {0, 3}},
     {{0, 2, 1, 1}}},
    // A row of five crossed by a column of three yields its colour bomb only.
    {"FiveCrossedByThree",
     {"45454", "54145", "11111", "45154", "54545"},
     {},
     {{2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 3}},
     {{2, 2, 4, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Match, CascadeScan, ::testing::ValuesIn(kScans), fmtest::caseName);

class BombQueue : public boardtest::PictureTest {};

TEST_F(BombQueue, KindsAboveFiveAreDroppedAndAFilledCellPlacesNothing) {
    buildPicture({"...", "123"});
    box_->addReadyToGenBomb(at(0, 1), kBombRow, kCandyFruit6);
    EXPECT_TRUE(bombQueue().empty());

    box_->addReadyToGenBomb(at(0, 1), kBombColour, static_cast<CandyType>(2));  // empty: placed
    box_->addReadyToGenBomb(at(1, 0), kBombRow, static_cast<CandyType>(2));  // still holds a fruit: dropped
    box_->addGenBomb();
    EXPECT_TRUE(bombQueue().empty());
    ASSERT_EQ(at(0, 1)->getItemType(), kItemFruit);
    EXPECT_EQ(at(0, 1)->getCandy()->getBombType(), kBombColour);
    EXPECT_EQ(at(0, 1)->getCandy()->getCandyType(), kCandyColourBomb);
    EXPECT_EQ(at(1, 0)->getCandy()->getBombType(), kBombNone);
    // The piece's own sound, and the board's for the first bomb it placed.
    EXPECT_EQ(effectsPlayed(),
              (std::vector<std::string>{"colour_bomb_created.mp3", "color_bomb_create.mp3"}));
}

// ---- like groups ----

TEST_F(BombQueue, LikeGroupsGrowOnlyThroughTheRemoveSet) {
    buildPicture({"111", "121", "111"});
    for (int c = 0; c < 3; ++c) box_->getReadyToRemoveTiles()->addObject(at(c, 0));
    box_->getReadyToRemoveTiles()->addObject(at(0, 1));
    eng::Set* group = box_->getMatchedTileByTile(at(1, 0));
    std::vector<CellAt> cells;
    for (eng::Object* o : *group)
        cells.push_back({static_cast<MyTile*>(o)->getX(), static_cast<MyTile*>(o)->getY()});
    // Left first, depth first: (0,0), then up to (0,1); right last.
    EXPECT_EQ(cells, (std::vector<CellAt>{{1, 0}, {0, 0}, {0, 1}, {2, 0}}));
}

// ---- move search ----

class MoveSearch : public boardtest::PictureTest {};

TEST_F(MoveSearch, BombPairsComeBeforeTrialSwaps) {
    buildPicture({"11..", "....", "1211"},
                 [](boardtest::Level& level) { level.extra.push_back("\"bomb\": [[0, 2, 1], [1, 2, 2]]"); });
    EXPECT_TRUE(box_->isHaveAnyMatched(0.f));
    EXPECT_EQ(sortedRemoveSet(), (std::vector<CellAt>{{0, 2}, {1, 2}}));
    EXPECT_FALSE(box_->getIsLocked());
}

TEST_F(MoveSearch, TheHintShowsThePieceToMoveWithThePiecesItJoins) {
    buildPicture({"11..", "....", "1211"});
    EXPECT_TRUE(box_->isHaveAnyMatched(0.f));
    EXPECT_EQ(sortedRemoveSet(), (std::vector<CellAt>{{0, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(kinds(), (std::vector<std::string>{"11..", "....", "1211"}));  // trial swaps are undone
}

// The swap the search hands out (the host's player plays it): the piece to move
// first, then the cell it moves onto, and the swap clears.
TEST_F(MoveSearch, TheHintSwapNamesThePieceToMoveAndItsTarget) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        const char* bombs;
        bool found;
        CellAt from, to;
    } cases[] = {
        {"line where the right piece arrives", {"11..", "....", "1211"}, nullptr, true, {0, 0}, {1, 0}},
        {"line where the left piece arrives", {"1..", "1..", "21."}, nullptr, true, {1, 0}, {0, 0}},
        {"bomb pair", {"11..", "....", "1211"}, "\"bomb\": [[0, 2, 1], [1, 2, 2]]", true, {0, 2}, {1, 2}},
        {"no move", {"12", "21"}, nullptr, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildPicture(c.picture, [&c](boardtest::Level& level) {
            if (c.bombs) level.extra.push_back(c.bombs);
        });
        EXPECT_EQ(box_->isHaveAnyMatched(0.f), c.found);
        MyTile* from = nullptr;
        MyTile* to = nullptr;
        ASSERT_EQ(box_->getHintSwap(from, to), c.found);
        if (!c.found) continue;
        EXPECT_EQ((CellAt{from->getX(), from->getY()}), c.from);
        EXPECT_EQ((CellAt{to->getX(), to->getY()}), c.to);
        EXPECT_TRUE(playSwap(from, to));
    }
}

TEST_F(MoveSearch, AFruitSwappedWithAnAnimalIsAMove) {
    buildPicture({"1...", "A11."});
    EXPECT_TRUE(box_->isHaveAnyMatched(0.f));
    EXPECT_EQ(sortedRemoveSet(), (std::vector<CellAt>{{1, 0}, {2, 0}, {0, 1}}));
}

// A colour bomb beside a piece that no swap takes (an animal, a staged piece, a
// firecracker) is no move: the board with nothing else to play shuffles.
struct NoSwapPartner {
    const char* name;
    int code;  // tile_candy of the two cells beside the colour bomb
};

class ColourBombBeside : public MoveSearch, public ::testing::WithParamInterface<NoSwapPartner> {};

TEST_P(ColourBombBeside, APieceNoSwapTakesIsNoMove) {
    buildPicture({"1.2", "A7A", "2.1"}, [](boardtest::Level& level) {
        level.set("tile_candy", 0, 1, GetParam().code);
        level.set("tile_candy", 2, 1, GetParam().code);
    });
    EXPECT_FALSE(box_->isHaveAnyMatched(0.f));
    EXPECT_TRUE(box_->getIsLocked());
}

INSTANTIATE_TEST_SUITE_P(Match, ColourBombBeside,
                         ::testing::Values(NoSwapPartner{"Animal", 2},
                                           NoSwapPartner{"StagedPiece", kCandyStagedFirst},
                                           NoSwapPartner{"Firecracker", kCandyFirecracker}),
                         fmtest::caseName);

TEST_F(MoveSearch, AReadyLineIsAMatchButABombPairIsNot) {
    buildPicture({"...", "77.", "121"});
    EXPECT_FALSE(box_->isMatchedAtCurBox());
    at(1, 0)->getCandy()->setCandyType(static_cast<CandyType>(1));
    EXPECT_TRUE(box_->isMatchedAtCurBox());
}

// A line already on the board, which a shuffle can leave through caged fruit
// that it does not move: a swap that does not reach the line is no move, and
// the shuffle's check sees the line even where no two free fruit meet.
TEST_F(MoveSearch, ALineAlreadyOnTheBoardIsNoMoveOfASwapThatDoesNotReachIt) {
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        bool found;
    } cases[] = {
        {"a like fruit comes into the row away from the line", {"212330", "000121"}, false},
        {"a like fruit lengthens the line", {"212030", "000121"}, true},
        {"two fruit of one kind change places in a line", {"121212", "000333"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildPicture(c.picture, [](boardtest::Level& level) {
            level.set("tile_lock", 0, 0, kObstructCage).set("tile_lock", 2, 0, kObstructCage);
        });
        EXPECT_TRUE(box_->isMatchedAtCurBox());
        EXPECT_EQ(box_->isHaveAnyMatched(0.f), c.found);
        MyTile* from = nullptr;
        MyTile* to = nullptr;
        if (box_->getHintSwap(from, to)) {
            from->trade(to);
            EXPECT_TRUE(box_->analyzeMatchedAfterSwitchTile(from, to)) << "the hint makes nothing";
            from->trade(to);
        }
    }
    buildPicture({"1#1", "000"}, [](boardtest::Level& level) {
        level.set("tile_lock", 0, 0, kObstructCage).set("tile_lock", 2, 0, kObstructCage);
    });
    EXPECT_TRUE(box_->isMatchedAtCurBox());
}

TEST_F(MoveSearch, NoMoveShowsTheTipAndShufflesAfterTwoAndAHalfSeconds) {
    buildPicture({"12", "21"});
    EXPECT_FALSE(box_->isHaveAnyMatched(0.f));
    EXPECT_TRUE(box_->getIsLocked());
    ASSERT_EQ(host_.layer->getChildrenCount() > 0, true);
    auto countTips = [this]() {
        int n = 0;
        for (eng::Node* child : host_.layer->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getSpriteFrameName() == "shuffle.png")
                ++n;
        return n;
    };
    EXPECT_EQ(countTips(), 1);
    fmtest::stepSeconds(2.4f);
    EXPECT_TRUE(host_.popups.empty());
    // A 2 x 2 board never lines up: every shuffle fails and the level is lost, even counting moves.
    fmtest::stepSeconds(0.2f);
    EXPECT_EQ(host_.popups, std::vector<int>{kTagLevelFailed});
    EXPECT_EQ(box_->getShuffleTries(), 1001);

    // After that a search that finds nothing neither shows the tip nor shuffles.
    EXPECT_FALSE(box_->isHaveAnyMatched(0.f));
    EXPECT_EQ(countTips(), 1);
    fmtest::stepSeconds(3.f);
    EXPECT_EQ(host_.popups.size(), 1u);
}

}  // namespace
