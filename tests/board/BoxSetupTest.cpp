// Building a board from its level: the fill rule, pieces and their checks,
// lists, belts, the animals still to drop, start values and the lock.
#include <gtest/gtest.h>

#include "board/BoardGeometry.h"
#include "board/Candy.h"
#include "board/ConveyerBelt.h"
#include "board/CoverItem.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/support/TeachingSwitch.h"

namespace {

// Fixture for the tests that turn a level into a board and read the result back. Each test fills a
// Level, hands it to useLevel, then calls build, so level data, scripted draws and host values
// have to be in place before build runs. The helpers cover one-column boards, reading a kind, and
// counting log lines.
class BoxSetupTest : public boardtest::BoardTest {
protected:
    // A level of one column (bottom first in `bottomUp`) of candy codes.
    Box* column(const std::vector<int>& bottomUp, int colours = 5) {
        // Cells not set below would stay 0, which leaves a cell without a piece. Code 1 asks for a
        // random fruit, and codes such as 3 or 4 fix the kind.
        boardtest::Level level;
        level.width = 1;
        level.height = static_cast<int>(bottomUp.size());
        level.colours = colours;
        level.fill("tile_bg", 1).fill("tile_candy", 0);
        for (int r = 0; r < level.height; ++r)
            level.set("tile_candy", 0, r, bottomUp[static_cast<size_t>(r)]);
        // Each call takes a new level number, 900, then 901 and so on, so the boards built by one
        // test never share a number.
        useLevel(level, next_++);
        return build();
    }
    // Answers -1 for a cell with no candy, which no real kind equals. The cell must lie inside the
    // board, because the tile is used without a null check.
    int kindAt(Box* box, int c, int r) {
        Candy* candy = box->getTile(c, r)->getCandy();
        return candy ? candy->getCandyType() : -1;
    }
    // Counts lines, not occurrences: a line that holds the needle twice adds one. It takes the
    // log, so call it once per build and keep the number.
    size_t logged(const std::string& needle) {
        size_t n = 0;
        for (const std::string& line : takeLog()) n += line.find(needle) != std::string::npos;
        return n;
    }
    unsigned next_ = 900;
};

// The top cell is a random fruit, and a drawn kind is refused when the two cells below would let
// it line up. In the first case the draw 3 meets an empty cell with a 3 under it, so it is refused
// and the next draw, 1, stays. In the last case the 3 lies three cells down and no longer matters.
TEST_F(BoxSetupTest, FillRuleRedrawsAKindThatWouldLineUp) {
    struct Case {
        const char* name;
        std::vector<int> cells;  // bottom up; the last is the random fruit
        std::vector<uint32_t> draws;
        int kind;
        size_t used;
    } cases[] = {
        {"TwoBelowThroughAnEmptyCell", {3, 0, 1}, {3, 1}, 1, 2},
        {"TwoBelowThroughAnAnimal", {3, 2, 1}, {8, 6}, 1, 2},  // 8 % 5 = 3
        {"TwoBelowThroughALikeFruit", {3, 3, 1}, {3, 4}, 4, 2},
        {"OtherKindBetweenStopsTheTest", {3, 4, 1}, {3}, 3, 1},
        {"OnlyTheTwoCellsBelowCount", {3, 0, 4, 1}, {3}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws left over from one case would otherwise feed the next board.
        eng::Random::clearScript();
        eng::Random::script(c.draws);
        Box* box = column(c.cells);
        EXPECT_EQ(kindAt(box, 0, static_cast<int>(c.cells.size()) - 1), c.kind);
        // The kind alone would not show a needless redraw; the number of unused draws does.
        EXPECT_EQ(eng::Random::scriptedLeft(), c.draws.size() - c.used);
    }
}

// With one colour each draw gives kind 0, so the third cell can never satisfy the fill rule. The
// redraw has to give up: the first two cells take one draw each, the third takes 51 and keeps kind
// 0, which makes 53. Without that limit the build would never end.
TEST_F(BoxSetupTest, OneColourStillFillsAfterFiftyOneDraws) {
    uint64_t before = eng::Random::drawCount();
    Box* box = column({1, 1, 1}, 1);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(kindAt(box, 0, r), 0);
    EXPECT_EQ(eng::Random::drawCount() - before, 1u + 1u + 51u);
}

// A random fruit takes one draw for its kind and, unless that is kind 6, a second one for dirt, so
// the script's order matters. For the second cell 8 % 7 = 1 gives the kind, and 9 then decides
// against dirt. The last script value must stay unused; an extra draw would eat it.
TEST_F(BoxSetupTest, DirtModeDirtiesOneRandomFruitInEightButNeverFixedOrKindSix) {
    boardtest::Level level;
    level.width = 4;
    level.height = 1;
    level.mode = 5;
    level.colours = 7;
    level.fill("tile_bg", 1).fill("tile_candy", 1).set("tile_candy", 3, 0, 5);
    useLevel(level);
    // cell 0: kind 6, no dirt draw; cell 1: kind 1, 9 & 7 != 0; cell 2: kind 2, 16 & 7 == 0.
    eng::Random::script({6, 8, 9, 2, 16, 777});
    Box* box = build();
    EXPECT_EQ(kindAt(box, 0, 0), 6);
    EXPECT_EQ(kindAt(box, 1, 0), 1);
    EXPECT_EQ(kindAt(box, 2, 0), 2);
    EXPECT_FALSE(box->getTile(0, 0)->getCandy()->getIsDirty());
    EXPECT_FALSE(box->getTile(1, 0)->getCandy()->getIsDirty());
    EXPECT_TRUE(box->getTile(2, 0)->getCandy()->getIsDirty());
    // The flag is not enough: the fruit must also have switched to its dirty picture.
    EXPECT_EQ(box->getTile(2, 0)->getCandy()->getSpriteFrameName(), "fruit_2_8.png");
    EXPECT_FALSE(box->getTile(3, 0)->getCandy()->getIsDirty());
    EXPECT_EQ(eng::Random::scriptedLeft(), 1u);  // the fixed piece draws nothing
}

// The level asks for an animal on the hole and a random fruit on the air cell, so the cell kind
// has to win over the piece code.
TEST_F(BoxSetupTest, HolesAndAirNeverHoldAPiece) {
    boardtest::Level level;
    level.fill("tile_bg", 1).fill("tile_candy", 1).set("tile_bg", 0, 0, 0).set("tile_bg", 1, 1, 4);
    level.set("tile_candy", 0, 0, 2).set("tile_candy", 1, 1, 1);
    useLevel(level);
    Box* box = build();
    for (auto [c, r] : {std::pair{0, 0}, std::pair{1, 1}}) {
        EXPECT_EQ(box->getTile(c, r)->getItemType(), kItemEmpty);
        EXPECT_EQ(box->getTile(c, r)->getCandy(), nullptr);
    }
    // The board is three by three, and 9 - 2 = 7. Searching the node tree also catches a sprite
    // that was created but belongs to no tile.
    EXPECT_EQ(box->getBoxBg()->findAll<Candy>().size(), 7u);
}

// Seven values are out of range here, the colour count of 12 among them, and each costs one log
// line. The build goes on regardless: the count is cut to 7 and the other bad codes leave their
// cell plain, empty or a hole.
TEST_F(BoxSetupTest, BadCodesAreLoggedAndLeftOut) {
    boardtest::Level level;
    level.colours = 12;
    level.fill("tile_bg", 1).fill("tile_candy", 0);
    level.set("tile_candy", 0, 0, 11);  // no such piece
    level.set("tile_jelly", 1, 0, 9);   // no such cover
    level.set("tile_lock", 2, 0, 30);   // no such obstacle
    level.set("tile_bg", 2, 2, 9);      // no such cell kind
    level.set("tile_buff", 1, 1, 3).set("tile_candy", 1, 1, 3);
    level.set("tile_special", 0, 2, 7);
    useLevel(level);
    // Throws away what was logged so far, so the count below covers this build alone.
    takeLog();
    Box* box = build();
    EXPECT_EQ(box->getNumberOfColours(), 7);
    EXPECT_EQ(box->getTile(0, 0)->getItemType(), kItemEmpty);
    EXPECT_EQ(box->getTile(0, 0)->getCandy(), nullptr);
    EXPECT_EQ(box->getTile(1, 0)->getCoverType(), kCoverNone);
    EXPECT_EQ(box->getTile(2, 0)->getObstructType(), kObstructNone);
    EXPECT_EQ(box->getTile(2, 2)->getTileType(), kTileHole);
    EXPECT_EQ(box->getTile(1, 1)->getCandy()->getCandyState(), kCandyStateNormal);
    EXPECT_EQ(box->getTile(0, 2)->getTileState(), kTileStateNone);
    auto lines = takeLog();
    size_t boxLines = 0;
    // Matches the prefix at position 0, so a line that mentions Box: further on is not counted.
    for (const auto& l : lines) boxLines += l.rfind("Box:", 0) == 0;
    EXPECT_EQ(boxLines, 7u);

    // The lower end is held too: 0 colours become 1, as a draw is reduced modulo this number.
    level.colours = 0;
    useLevel(level, 901);
    EXPECT_EQ(build()->getNumberOfColours(), 1);
}

TEST_F(BoxSetupTest, MissingGridEntriesReadAsZero) {
    boardtest::Level level;
    level.fill("tile_bg", 1).fill("tile_candy", 3);
    // The grids list the top row first, so index 0 is row 2 of this board. After the cut (1, 2)
    // has no entry and reads as 0, a hole.
    level.grids["tile_bg"][0].resize(1);  // top row: one entry for three columns
    level.grids["tile_candy"].resize(1);  // only the top row
    useLevel(level);
    Box* box = build();
    EXPECT_EQ(box->getTile(0, 2)->getTileType(), kTileNormal);
    EXPECT_EQ(box->getTile(1, 2)->getTileType(), kTileHole);
    EXPECT_EQ(box->getTile(0, 2)->getCandy()->getCandyType(), 3);
    // The cell itself is normal, but its candy row is gone, so it reads 0 and stays empty.
    EXPECT_EQ(box->getTile(0, 0)->getItemType(), kItemEmpty);
}

// The level number is set directly, without useLevel, so no level data stands behind it. Build
// must still return a board, with width 0 and no tiles, and the frames stepped at the end show
// that its updates cope with having no cells.
TEST_F(BoxSetupTest, MissingLevelGivesAnEmptyBoard) {
    // Every level of the map ships: the one past its end has no file.
    DataManager::getInstance()->setCurLevel(kMaxLevel + 1);
    Box* box = build();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getWidth(), 0);
    EXPECT_EQ(box->getTile(0, 0), nullptr);
    fmtest::stepFrames(5);
}

// Each entry is column, row, type. Cell 4 gets two entries, types 6 and 0, both outside 1 to 4, so
// it keeps no bomb.
TEST_F(BoxSetupTest, StartBombsAcceptOnlyTypesOneToFourOnMatchableFruitInside) {
    boardtest::Level level;
    level.width = 6;
    level.height = 1;
    level.fill("tile_bg", 1).fill("tile_candy", 3).set("tile_candy", 5, 0, 9);
    level.extra.push_back(
        "\"bomb\": [[0, 0, 1], [1, 0, 2], [2, 0, 3], [3, 0, 4], [4, 0, 6], [4, 0, 0], "
        "[5, 0, 1], [7, 0, 1], [0]]");
    useLevel(level);
    takeLog();
    Box* box = build();
    // Indexed by column. Cell 4 is 0 because of its bad types, cell 5 because its piece, code 9,
    // cannot be matched; that refusal is not among the skipped lines counted below.
    const int bombs[] = {1, 2, 3, 4, 0, 0};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(box->getTile(c, 0)->getCandy()->getBombType(), bombs[c]) << c;
    // Type 4 changes the kind as well as the bomb, so this piece no longer counts as a fruit of
    // kind 3.
    EXPECT_EQ(box->getTile(3, 0)->getCandy()->getCandyType(), kCandyColourBomb);
    EXPECT_EQ(box->getTile(0, 0)->getCandy()->getSpriteFrameName(), "fruit_3_b_1.png");
    EXPECT_EQ(logged("skipped"), 4u);  // two bad types, one outside, one malformed
}

// Three entrances and two exits leave two pairs, and (2, 3) has no partner. The second pair starts
// at column 9 of a four-column board and is dropped whole, so one pair remains. Entrance and exit
// must share an index in the two arrays, as the index is what links them.
TEST_F(BoxSetupTest, PortalsPairByPositionUpToTheShorterList) {
    boardtest::Level level;
    level.width = 4;
    level.height = 4;
    level.fill("tile_bg", 1).fill("tile_candy", 1);
    level.extra.push_back("\"portalsIn\": [[0, 3], [9, 3], [2, 3]]");
    level.extra.push_back("\"portalsOut\": [[0, 0], [1, 0]]");
    useLevel(level);
    takeLog();
    Box* box = build();
    ASSERT_EQ(box->getPortalInArray()->count(), 1u);
    EXPECT_EQ(box->getPortalInArray()->at<MyTile>(0), box->getTile(0, 3));
    EXPECT_EQ(box->getPortalOutArray()->at<MyTile>(0), box->getTile(0, 0));
    EXPECT_EQ(logged("Box:"), 2u);  // the unequal lists, the pair outside the board
    // Markers sit on the entrance's bottom edge and the exit's top edge.
    const BoardGeometry g = BoardGeometry::current();
    // Collected in child order, which puts the entrance's marker before the exit's.
    std::vector<eng::Point> markers;
    for (eng::Node* n : box->getBoxBg()->getChildren())
        if (n->getLocalZOrder() == Box::kZPortal) markers.push_back(n->getPosition());
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0], Box::convertToPosition(0, 3) - eng::Point(0, g.half()));
    EXPECT_EQ(markers[1], Box::convertToPosition(0, 0) + eng::Point(0, g.half()));
}

// The jump lists hold three and two entries. Unequal lists are dropped entirely, not cut to the
// shorter one as portals are, so the ring is shaped by its directions alone.
TEST_F(BoxSetupTest, BeltsGetCornersAndJumpsOnlyFromEqualLists) {
    boardtest::Level level;
    level.width = 4;
    level.height = 4;
    level.fill("tile_bg", 1).fill("tile_candy", 1);
    // A ring: (1,1) right, (2,1) up, (2,2) left, (1,2) down.
    level.set("tile_special", 1, 1, 4)
        .set("tile_special", 2, 1, 1)
        .set("tile_special", 2, 2, 3)
        .set("tile_special", 1, 2, 2);
    level.extra.push_back("\"conveyorBeltsIn\": [[1, 1], [2, 1], [2, 2]]");
    level.extra.push_back("\"conveyorBeltsOut\": [[2, 1], [2, 2]]");
    useLevel(level);
    Box* box = build();
    EXPECT_EQ(box->getBeltSprites()->count(), 4u);
    // Had the first two jumps been kept, this list would not be empty.
    EXPECT_TRUE(box->getBeltIn()->empty());
    struct Corner {
        int c, r;
        float rotation;
        // In travel order the rotation falls by 90 at each corner, from 180 through 90 and 0 to
        // 270, and all four pieces are mirrored.
        bool flipped;
    } corners[] = {{2, 1, 180, true}, {2, 2, 90, true}, {1, 2, 0, true}, {1, 1, 270, true}};
    for (const Corner& k : corners) {
        ConveyerBelt* belt = box->getTile(k.c, k.r)->getConveyerBelt();
        ASSERT_NE(belt, nullptr);
        EXPECT_EQ(belt->getSpriteFrameName(), "conveyer_belt_angle.png") << k.c << "," << k.r;
        EXPECT_FLOAT_EQ(belt->getRotation(), k.rotation) << k.c << "," << k.r;
        EXPECT_EQ(belt->isFlippedX(), k.flipped) << k.c << "," << k.r;
    }
}

// The next cell comes from a jump if there is one, otherwise from the belt's direction, and at the
// end of a straight line from that line's first cell.
TEST_F(BoxSetupTest, BeltRouteFollowsDirectionsJumpsAndWraps) {
    boardtest::Level level;
    level.width = 5;
    level.height = 5;
    level.fill("tile_bg", 1).fill("tile_candy", 1);
    // The board has five columns, so (4, 0) is a cell without a belt: the line ends there and not
    // at the board's edge.
    for (int c = 0; c < 4; ++c) level.set("tile_special", c, 0, 4);   // a line that wraps
    level.set("tile_special", 0, 4, 4).set("tile_special", 1, 4, 4);  // jumps to (3, 3)
    level.set("tile_special", 3, 3, 2).set("tile_special", 3, 2, 2);  // down, then wraps to (3, 3)
    level.set("tile_special", 0, 2, 4).set("tile_special", 1, 2, 1);  // an open L: right then up
    level.extra.push_back("\"conveyorBeltsIn\": [[1, 4]]");
    level.extra.push_back("\"conveyorBeltsOut\": [[3, 3]]");
    useLevel(level);
    Box* box = build();
    auto next = [box](int c, int r) { return box->getNextTileByDirection(box->getTile(c, r)); };
    EXPECT_EQ(next(0, 0), box->getTile(1, 0));
    EXPECT_EQ(next(3, 0), box->getTile(0, 0));
    // The cell to the right, (2, 4), has no belt, yet the listed jump is followed instead of a
    // wrap to (0, 4).
    EXPECT_EQ(next(1, 4), box->getTile(3, 3));
    EXPECT_EQ(next(3, 2), box->getTile(3, 3));
    EXPECT_EQ(next(0, 2), box->getTile(1, 2));
    EXPECT_EQ(next(1, 2), nullptr);  // the open L has no first cell to wrap to
    EXPECT_EQ(next(4, 4), nullptr);  // no direction
    // The jump's target keeps its straight piece.
    EXPECT_EQ(box->getTile(3, 3)->getConveyerBelt()->getSpriteFrameName(), "conveyer_belt_0.png");
}

// The goal asks for 3 animals and one of the goal's kind already lies on the board, so 3 - 1 = 2
// are still to come. The other animals do not lower the number.
TEST_F(BoxSetupTest, AnimalsToDropCountOnlyTheGoalKind) {
    boardtest::Level level;
    level.width = 4;
    level.fill("tile_bg", 1).fill("tile_candy", 1).set("tile_candy", 0, 2, 2).set("tile_candy", 1, 2, 13);
    level.set("tile_candy", 2, 2, 14);
    level.goals = {{8, 3}, {2, 10}};
    useLevel(level);
    // Set before build, because the drop interval is worked out from the moves: 25 / 3 gives 8 in
    // whole numbers.
    host_.moves = 25;
    Box* box = build();
    EXPECT_EQ(box->getAnimalsToDrop(), 2);
    EXPECT_EQ(box->getDropInterval(), 8);
    EXPECT_TRUE(box->getIsAnimalAdded());
    EXPECT_TRUE(box->getIsBasketLevel());
    EXPECT_EQ(box->getTile(1, 2)->getItemType(), kItemAnimal);

    // With no animal among the goals nothing is left to drop, although the same animals still lie
    // on the board.
    level.goals = {{2, 10}};
    useLevel(level, 901);
    box = build();
    EXPECT_EQ(box->getAnimalsToDrop(), 0);
    EXPECT_FALSE(box->getIsAnimalAdded());
}

// Cover 3 is grass and cover 4 is dust. The goal is kind 3, so the two grass cells differ in the
// fruit's kind alone, and the third puts a goal kind on dust.
TEST_F(BoxSetupTest, StartValuesOnGrassAndDust) {
    boardtest::Level level;
    level.width = 3;
    level.height = 1;
    level.fill("tile_bg", 1).fill("tile_candy", 3).set("tile_candy", 1, 0, 4);
    level.set("tile_jelly", 0, 0, 3).set("tile_jelly", 1, 0, 3).set("tile_jelly", 2, 0, 4);
    level.goals = {{3, 10}};
    useLevel(level);
    Box* box = build();
    // The start values are given by this separate call, made once the pieces exist.
    box->initCandyValue();
    EXPECT_EQ(box->getTile(0, 0)->getCandy()->getCandyAdd(), 1);  // a goal kind on grass
    EXPECT_EQ(box->getTile(1, 0)->getCandy()->getCandyAdd(), 0);  // not a goal kind
    EXPECT_TRUE(box->getTile(2, 0)->getCandy()->getIsDirty());    // dust
    EXPECT_TRUE(box->getTile(0, 0)->getCandy()->getValueBoard()->isVisible());
}

// The board enters from the left, rests at x = 360 and leaves to the right at one and a half
// window widths, with y unchanged throughout.
TEST_F(BoxSetupTest, LockCountsFlightsAndTheBoardSlidesInAndOut) {
    boardtest::Level level;
    level.fill("tile_bg", 1).fill("tile_candy", 3).set("tile_bg", 1, 0, 3);
    useLevel(level);
    Box* box = build();
    eng::Sprite* bg = box->getBoxBg();
    // The background hangs on the host's layer and not on the box, so removing the box does not
    // take it along.
    EXPECT_EQ(bg->getParent(), host_.layer.get());
    EXPECT_TRUE(bg->isFlippedY());
    EXPECT_EQ(bg->getPosition(), eng::Point(-360.f, 560.f));
    // A little longer than the slide, so the position is read at rest.
    fmtest::stepSeconds(0.45f);
    EXPECT_EQ(bg->getPosition(), eng::Point(360.f, 560.f));

    EXPECT_FALSE(box->getIsLocked());
    box->lockTimes();
    box->lockTimes();
    // Two holds are taken. This releases one after 1.6 s, so the board is still locked right after
    // the call and also at 1.65 s, when the second hold remains. The direct onUnlockTimes call
    // then releases that one at once.
    box->unlockTimes(1.6f);
    EXPECT_TRUE(box->getIsLocked());
    fmtest::stepSeconds(1.65f);
    EXPECT_TRUE(box->getIsLocked());
    box->onUnlockTimes();
    EXPECT_FALSE(box->getIsLocked());
    box->lock();
    EXPECT_TRUE(box->getIsLocked());

    box->moveToOutside();
    fmtest::stepSeconds(0.45f);
    EXPECT_EQ(bg->getPosition(), eng::Point(1.5f * eng::Director::getInstance()->getWinSize().width, 560.f));

    // The exit marker hangs just below its cell and pulses.
    const BoardGeometry g = BoardGeometry::current();
    eng::Sprite* marker = nullptr;
    for (auto* s : bg->findAll<eng::Sprite>())
        if (s->getSpriteFrameName() == "exitIndict.png") marker = s;
    ASSERT_NE(marker, nullptr);
    // From the cell's centre down half a cell to its lower edge, then half the marker's height, so
    // the marker's top touches that edge.
    EXPECT_FLOAT_EQ(marker->getPositionY(),
                    Box::convertToPosition(1, 0).y - g.half() - marker->getContentSize().height / 2.f);
    EXPECT_EQ(marker->getNumberOfRunningActions(), 1u);
}

}  // namespace

namespace {

// Adds nothing to the shared fixture. Its test builds three boards in one run, so it has to take
// each one down itself.
class LessonBoardTest : public boardtest::BoardTest {};

// Level 1's lesson board: (0,3) 4, (0,2) 0, (1,0) 0, (1,1) 0, (1,2) 1, (1,3) 1, (2,2) 4.
TEST_F(LessonBoardTest, TeachingModePutsTheLessonsPiecesButNeverOnAHole) {
    const struct {
        bool teaching;
        bool holeAt11;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.teaching ? "teaching" : "playing") + (c.holeAt11 ? ", hole" : ""));
        boardtest::Level level;
        level.width = 4;
        level.height = 4;
        // Kind 6 is not among the lesson's kinds 0, 1 and 4, so a cell that still holds 6 was not
        // touched by the lesson.
        level.fill("tile_bg", 1).fill("tile_candy", 6);
        if (c.holeAt11) level.set("tile_bg", 1, 1, 0).set("tile_candy", 1, 1, 0);
        // The lesson belongs to level number 1, so the number matters here, unlike in the tests
        // above.
        useLevel(level, 1);
        // Must come before build, which puts the lesson's pieces down.
        fmtest::TeachingSwitch::set(c.teaching);
        Box* box = build();
        EXPECT_EQ(box->getIsTeaching(), c.teaching);
        const struct {
            // Leaves out (1, 1), which may be a hole and is checked on its own below.
            int col, row, kind;
        } pieces[] = {{0, 3, 4}, {0, 2, 0}, {1, 0, 0}, {1, 2, 1}, {1, 3, 1}, {2, 2, 4}};
        for (const auto& p : pieces)
            EXPECT_EQ(box->getTile(p.col, p.row)->getCandy()->getCandyType(), c.teaching ? p.kind : 6)
                << p.col << "," << p.row;
        MyTile* hole = box->getTile(1, 1);
        if (c.holeAt11) {
            EXPECT_EQ(hole->getCandy(), nullptr);
            EXPECT_EQ(hole->getItemType(), kItemEmpty);
        } else {
            EXPECT_EQ(hole->getCandy()->getCandyType(), c.teaching ? 0 : 6);
        }
        // The background and the box have different parents, so both are detached before the
        // fixture lets go of the box. Purging DataManager then makes the next case start from a
        // new instance.
        box_->getBoxBg()->removeFromParent();
        box_->removeFromParent();
        box_.reset();
        DataManager::purgeInstance();
    }
}

}  // namespace
