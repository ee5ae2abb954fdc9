// One hit on a cell (MyTile::clear) against its obstacle, cover, piece, jelly
// and bottom piece, over one-cell fixtures in the middle of a 3 x 3 board.
#include <gtest/gtest.h>

#include <functional>

#include "board/Candy.h"
#include "board/CandySum.h"
#include "board/ConveyerBelt.h"
#include "board/CoverItem.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Notification.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using boardtest::Report;

// The codes in bg, candy, cover and lock are those of the level file, while the "after" fields
// hold what the built cell reports. They can differ: piece code 2 becomes an animal of kind 8.
struct ClearCase {
    const char* name;
    int bg, candy, cover, lock;
    std::function<void(MyTile*)> before;  // may be null
    // The number of clear() calls made in a row, with no frame run between them.
    int hits;
    // Each entry is a goal code and a count, in the order in which they are posted.
    std::vector<Report> reports;
    ItemType item;
    int cover_after, lock_after;
    int kind_after;  // -1: no piece
};

class TileClearTest : public boardtest::BoardTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(TileClearTest, OneHitResolvesAsTabled) {
    const ClearCase& k = GetParam();
    boardtest::Level level;
    // Every other cell is plain and empty, so whatever is reported comes from the cell in the
    // middle.
    level.fill("tile_bg", 1).fill("tile_candy", 0);
    level.set("tile_bg", 1, 1, k.bg).set("tile_candy", 1, 1, k.candy);
    level.set("tile_jelly", 1, 1, k.cover).set("tile_lock", 1, 1, k.lock);
    useLevel(level);
    Box* box = build();
    MyTile* cell = box->getTile(1, 1);
    // The hook sets states that the level grids here do not describe, so it needs the finished
    // board.
    if (k.before) k.before(cell);
    // Throws away whatever building the board and the hook have reported, so the comparison below
    // sees the hits alone.
    takeReports();
    for (int i = 0; i < k.hits; ++i) cell->clear();

    // The vectors are compared in order, so ice before fruit is part of the result: {51, 1} has to
    // come before {3, 1}.
    EXPECT_EQ(takeReports(), k.reports);
    EXPECT_EQ(cell->getItemType(), k.item);
    EXPECT_EQ(cell->getCoverType(), k.cover_after);
    EXPECT_EQ(cell->getObstructType(), k.lock_after);
    if (k.kind_after < 0) {
        EXPECT_EQ(cell->getCandy(), nullptr);
    } else {
        // Fatal, because the next line goes through the pointer.
        ASSERT_NE(cell->getCandy(), nullptr);
        EXPECT_EQ(cell->getCandy()->getCandyType(), k.kind_after);
    }
    // A kind of 0 never leaves a pointer behind.
    EXPECT_EQ(cell->getCoverItem() == nullptr, cell->getCoverType() == kCoverNone);
    // Type and pointer have to change together; one without the other would leave a sprite without
    // a kind or a kind without a sprite.
    EXPECT_EQ(cell->getObstruct() == nullptr, cell->getObstructType() == kObstructNone);
    fmtest::stepSeconds(1.f);  // removed sprites finish their effects
}

// The rows show how far one hit reaches. An obstacle takes it whole: under a cage, 1, the fruit
// and the ice both stay and nothing is reported. Layers come off one at a time, so stone 21 is 20
// after one hit and gone after five, and the double cage 22 becomes the plain cage 1. Without an
// obstacle, ice and fruit go in the same hit, while a staged piece keeps the ice under it whole. A
// piece that stays, such as the soda can's fruit, still has its kind in the last column.
const ClearCase kCases[] = {
    {"CageGoesFruitAndCoverStay", 1, 3, 1, 1, nullptr, 1, {}, kItemFruit, 1, 0, 3},
    {"DoubleCageTakesTwoHits", 1, 3, 0, 22, nullptr, 1, {}, kItemFruit, 0, 1, 3},
    {"FiveLayerStoneLosesOneLayer", 1, 0, 0, 21, nullptr, 1, {}, kItemEmpty, 0, 20, -1},
    {"FiveLayerStoneGoneAfterFiveHits", 1, 0, 0, 21, nullptr, 5, {}, kItemEmpty, 0, 0, -1},
    {"ReinforcedStoneTakesTwoHits", 1, 0, 0, 18, nullptr, 2, {}, kItemEmpty, 0, 0, -1},
    {"AnimalOnANormalCellIsLeftAlone", 1, 2, 0, 0, nullptr, 1, {}, kItemAnimal, 0, 0, 8},
    {"AnimalDoesNotShieldTheIceUnderIt", 1, 2, 1, 0, nullptr, 1, {{51, 1}}, kItemAnimal, 0, 0, 8},
    {"AnimalOnAnExitIsCollected", 3, 2, 0, 0, nullptr, 1, {{8, 1}}, kItemEmpty, 0, 0, -1},
    {"StagedPieceAdvancesAndStays", 1, 10, 0, 0, nullptr, 1, {{10, 1}}, kItemFruit, 0, 0, 9},
    {"StagedPieceGoesAtTheSecondHit", 1, 10, 0, 0, nullptr, 2, {{10, 1}, {9, 1}}, kItemEmpty, 0, 0, -1},
    {"IceBreaksAndTheFruitClearsInOneHit", 1, 3, 1, 0, nullptr, 1, {{51, 1}, {3, 1}}, kItemEmpty, 0, 0, -1},
    {"StagedPieceShieldsTheIceUnderIt", 1, 9, 1, 0, nullptr, 1, {{9, 1}}, kItemEmpty, 1, 0, -1},
    {"DirtyFruitInABubbleReportsOnlyTheBubble",
     1,
     3,
     0,
     0,
     [](MyTile* t) {
         // The piece is both dirty and in a bubble, and would have more than one thing to report.
         // Only the bubble, 16, is posted, yet the piece itself goes too.
         t->getCandy()->setIsDirty(true);
         t->getCandy()->setCandyState(kCandyStateBubble);
     },
     1,
     {{16, 1}},
     kItemEmpty,
     0,
     0,
     -1},
    {"ValueBoardTwoCountsThree",
     1,
     4,
     0,
     0,
     [](MyTile* t) { t->getCandy()->setCandyAdd(2); },
     1,
     {{4, 3}},
     kItemEmpty,
     0,
     0,
     -1},
    {"SodaCanReportsAndStays", 1, 3, 0, 15, nullptr, 2, {{15, 1}, {15, 1}}, kItemFruit, 0, 15, 3},
    {"AddMoveGoesAtTheThirdHit", 1, 0, 0, 13, nullptr, 3, {{50, 1}}, kItemEmpty, 0, 0, -1},
    {"HardMachineIgnoresTheHit", 1, 0, 0, 3, nullptr, 1, {}, kItemEmpty, 0, 3, -1},
    {"DueJellyLandsOnTheClearedCell",
     1,
     3,
     0,
     0,
     [](MyTile* t) { t->setIsJellyCrease(true); },
     1,
     {{3, 1}, {17, 1}},
     kItemEmpty,
     6,
     0,
     -1},
    {"DueJellySkipsACoveredCell",
     1,
     3,
     3,
     0,
     [](MyTile* t) { t->setIsJellyCrease(true); },
     1,
     {{3, 1}},
     kItemEmpty,
     3,
     0,
     -1},
    {"DueJellySkipsAnAirCell",
     4,
     0,
     0,
     0,
     [](MyTile* t) { t->setIsJellyCrease(true); },
     1,
     {},
     kItemEmpty,
     0,
     0,
     -1},
    {"FirecrackerGrowsAndStays", 1, 19, 0, 0, nullptr, 2, {{19, 1}, {19, 1}}, kItemFruit, 0, 0, 19},
    {"SodUnderFruitLosesALayer", 1, 3, 8, 0, nullptr, 1, {{3, 1}}, kItemEmpty, 7, 0, -1},
};

// The name of each row becomes part of the test name, and googletest requires these to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cells, TileClearTest, ::testing::ValuesIn(kCases), fmtest::caseName);

class TileTest : public boardtest::BoardTest {
protected:
    // Fruit 3 lies at 0,0 and fruit 4 beside it at 1,0. All other cells are plain and empty, and
    // the tests rely on that for their free cells.
    Box* board() {
        boardtest::Level level;
        level.fill("tile_bg", 1).fill("tile_candy", 0).set("tile_candy", 0, 0, 3).set("tile_candy", 1, 0, 4);
        useLevel(level);
        return build();
    }
};

TEST_F(TileTest, ClearAfterJellyFlagLeavesTheFlagCleared) {
    Box* box = board();
    MyTile* air = box->getTile(2, 2);
    // The cell becomes air after the build, and air takes no jelly. The flag must still drop, or
    // the cell would stay marked for jelly it can never get.
    air->setTileType(kTileAir);
    air->setIsJellyCrease(true);
    air->checkAddJelly();
    EXPECT_FALSE(air->getIsJellyCrease());
    EXPECT_EQ(air->getCoverType(), kCoverNone);
}

TEST_F(TileTest, TradeSwapsPiecesOnlyWhenBothCellsHoldOne) {
    Box* box = board();
    MyTile* a = box->getTile(0, 0);
    MyTile* b = box->getTile(1, 0);
    MyTile* empty = box->getTile(2, 0);
    Candy* pa = a->getCandy();
    Candy* pb = b->getCandy();
    // With one side empty the trade does nothing: the piece does not move over, and the empty cell
    // keeps both its null pointer and its empty type.
    a->trade(empty);
    EXPECT_EQ(a->getCandy(), pa);
    EXPECT_EQ(empty->getCandy(), nullptr);
    EXPECT_EQ(empty->getItemType(), kItemEmpty);
    a->trade(b);
    EXPECT_EQ(a->getCandy(), pb);
    EXPECT_EQ(b->getCandy(), pa);
}

TEST_F(TileTest, NeighboursShareARowOrAColumnOneApart) {
    Box* box = board();
    MyTile* c = box->getTile(1, 1);
    EXPECT_TRUE(c->isNearTile(box->getTile(1, 2)));
    EXPECT_TRUE(c->isNearTile(box->getTile(0, 1)));
    // A diagonal neighbour differs in both row and column and so does not count. Neither does the
    // cell itself, at distance 0, and null gives false.
    EXPECT_FALSE(c->isNearTile(box->getTile(2, 2)));
    EXPECT_FALSE(c->isNearTile(c));
    EXPECT_FALSE(c->isNearTile(nullptr));
}

TEST_F(TileTest, BeltSpriteOnlyForACellWithADirection) {
    Box* box = board();
    MyTile* cell = box->getTile(1, 1);
    EXPECT_EQ(cell->getTileSpecialSprite(), nullptr);
    EXPECT_EQ(cell->getConveyerBelt(), nullptr);
    // The picture points right when it is not turned, and the angles run clockwise: 90 is down,
    // 180 left and 270 up.
    const std::pair<TileState, float> turns[] = {
        {kTileStateUp, 270.f}, {kTileStateDown, 90.f}, {kTileStateLeft, 180.f}, {kTileStateRight, 0.f}};
    for (auto [state, degrees] : turns) {
        // The same cell goes through all four directions, so the angle has to follow each change
        // and cannot be fixed when the belt is first made.
        cell->setTileState(state);
        ConveyerBelt* belt = cell->getTileSpecialSprite();
        ASSERT_NE(belt, nullptr);
        EXPECT_FLOAT_EQ(belt->getRotation(), degrees);
        EXPECT_EQ(belt->getSpriteFrameName(), "conveyer_belt_0.png");
        EXPECT_EQ(cell->getConveyerBelt(), belt);
    }
}

TEST_F(TileTest, GenBombBreaksTheObstacleReportsAndPopsTheBubbleOnce) {
    Box* box = board();
    MyTile* cell = box->getTile(0, 0);
    Obstruct* cage = Obstruct::create(kObstructCage);
    // The obstacle is put in by hand: the sprite joins the board, then the cell gets both the type
    // and the pointer, which must agree.
    box->getBoxBg()->addChild(cage);
    cell->setObstructType(kObstructCage);
    cell->setObstruct(cage);
    cell->getCandy()->setCandyState(kCandyStateBubble);
    takeReports();
    cell->genBomb(kBombArea);
    EXPECT_EQ(cell->getObstructType(), kObstructNone);
    // The bubble is reported before the fruit, and each just once. The piece then stays in the
    // cell as a bomb, with its kind 3 still in the frame name.
    EXPECT_EQ(takeReports(), (std::vector<Report>{{16, 1}, {3, 1}}));
    EXPECT_EQ(cell->getCandy()->getCandyState(), kCandyStateNormal);
    EXPECT_EQ(cell->getCandy()->getBombType(), kBombArea);
    EXPECT_EQ(cell->getCandy()->getSpriteFrameName(), "fruit_3_b_0.png");
}

TEST_F(TileTest, ReportCarriesWorldPosition) {
    Box* box = board();
    fmtest::stepSeconds(0.5f);  // the board has slid in
    Candy* piece = box->getTile(0, 0)->getCandy();
    // Worked out before the hit, because clearing takes the piece out of the cell and its position
    // could not be read afterwards.
    eng::Point world = piece->getParent()->convertToWorldSpace(piece->getPosition());
    takeReports();
    box->getTile(0, 0)->clear();
    auto& posts = eng::NotificationCenter::getInstance()->posts();
    // The last post is the fruit's report, as this cell has no cover or obstacle that would add
    // another.
    auto* payload = dynamic_cast<eng::Dictionary*>(posts.back().object.get());
    ASSERT_NE(payload, nullptr);
    // The position travels as text with six decimals, so it is compared with a small tolerance.
    EXPECT_NEAR(std::atof(payload->valueForKey("candyPositionX").c_str()), world.x, 1e-3);
    EXPECT_NEAR(std::atof(payload->valueForKey("candyPositionY").c_str()), world.y, 1e-3);
    EXPECT_EQ(payload->valueForKey("candyType"), "3");
    EXPECT_EQ(payload->valueForKey("candySum"), "1");
    // For a piece that is no target the key is absent, not set to "0"; reading it as text gives an
    // empty string.
    EXPECT_EQ(payload->objectForKey("isTarget"), nullptr);
}

// Observers read the texts, the play scene the numbers: both say the same.
TEST_F(TileTest, ReportTextsMatchItsNumbers) {
    // The rows take the limits of the text form. The largest int must print in full, a negative
    // code and position keep their sign, 1136.7f prints as 1136.699951 because that is the nearest
    // float, and 1e-7f prints as 0.000000 while the number itself keeps its value.
    struct Case {
        int code, count;
        eng::Point world;
        bool isTarget;
        const char *sum, *type, *x, *y;
    } cases[] = {
        {3, 1, {426.f, 500.f}, false, "1", "3", "426.000000", "500.000000"},
        {107, 12, {-35.25f, 0.1f}, true, "12", "107", "-35.250000", "0.100000"},
        {-1, 2147483647, {1136.7f, 1e-7f}, false, "2147483647", "-1", "1136.699951", "0.000000"},
    };
    for (const Case& c : cases) {
        CandySumReport* report = CandySumReport::create(c.code, c.count, c.world, c.isTarget);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->valueForKey("candySum"), c.sum);
        EXPECT_EQ(report->valueForKey("candyType"), c.type);
        EXPECT_EQ(report->valueForKey("candyPositionX"), c.x);
        EXPECT_EQ(report->valueForKey("candyPositionY"), c.y);
        EXPECT_EQ(report->valueForKey("isTarget"), c.isTarget ? "1" : "");
        EXPECT_EQ(report->getCode(), c.code);
        EXPECT_EQ(report->getCount(), c.count);
        EXPECT_EQ(report->getWorld(), c.world);
    }
}

TEST_F(TileTest, HittingTheMonsterMarksItKilled) {
    Box* box = board();
    MyTile* cell = box->getTile(2, 2);
    Obstruct* monster = Obstruct::create(kObstructMonster);
    box->getBoxBg()->addChild(monster);
    cell->setObstructType(kObstructMonster);
    cell->setObstruct(monster);
    // The flag is checked before the hit, so that the check after it proves that this hit set it.
    EXPECT_FALSE(DataManager::getInstance()->getIsMonsterBeKilled());
    cell->clear();
    EXPECT_TRUE(DataManager::getInstance()->getIsMonsterBeKilled());
    EXPECT_EQ(cell->getObstructType(), kObstructNone);
}

}  // namespace
