// The boss, the bomb barrel and the hidden bottom pieces.
#include <gtest/gtest.h>

#include "board/BoardGeometry.h"
#include "board/Candy.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Label.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "tests/board/BoardTestSupport.h"

namespace {

using boardtest::Report;

// Fixture for the pieces that take up several cells. The tests hit single cells with clear() and
// watch the shared piece, which they reach through the obstacle part lying on a cell.
class MultiCellTest : public boardtest::BoardTest {
protected:
    // A 3 x 3 board with a 2 x 2 block of the obstacle in its lower-left corner.
    Box* blockBoard(int obstacle, const char* extra = nullptr) {
        boardtest::Level level;
        level.fill("tile_bg", 1).fill("tile_candy", 3).fill("tile_lock", 0);
        // Each of the four cells carries the obstacle code itself and no candy, so the build has
        // to join them into one piece.
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) level.set("tile_lock", c, r, obstacle).set("tile_candy", c, r, 0);
        // The extra text is a raw JSON member of the level, such as the boss's life. Without it a
        // boss starts with a life of 0.
        if (extra) level.extra.push_back(extra);
        useLevel(level);
        return build();
    }
    // Both helpers go through the part on cell (0, 0), so they work only while that part lies
    // there and still knows its piece. Take the pointer before a hit or a belt can change that.
    MonsterBoss* bossOf(Box* box) { return box->getTile(0, 0)->getObstruct()->getMonsterBoss(); }
    ObstructBomb* barrelOf(Box* box) { return box->getTile(0, 0)->getObstruct()->getObstructBomb(); }
};

// The life goes 5, 3, 1, 0: each hit takes two whichever cell it lands on, and the last one stops
// at 0 instead of -1.
TEST_F(MultiCellTest, BossSpansItsBlockAndLosesTwoPerHit) {
    Box* box = blockBoard(kObstructBoss, "\"bloodOfMonster\": 5");
    // The reference keeps the boss alive after it leaves the board, since the test still reads and
    // hits it then.
    eng::Ref<MonsterBoss> boss(bossOf(box));
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->getParts()->count(), 4u);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(box->getTile(c, r)->getObstruct()->getMonsterBoss(), boss.get());
    const BoardGeometry g = BoardGeometry::current();
    // Half a cell right and up from the centre of the lower-left cell is the middle of the 2 x 2
    // block.
    EXPECT_EQ(boss->getPosition(), Box::convertToPosition(0, 0) + eng::Point(g.half(), g.half()));
    EXPECT_FLOAT_EQ(boss->getLifeBar()->getPercentage(), 100.f);

    box->getTile(0, 0)->clear();
    EXPECT_EQ(boss->getLife(), 3);
    EXPECT_TRUE(boss->getIsDamaging());
    // 3 of 5 lives left is 60 percent.
    EXPECT_FLOAT_EQ(boss->getLifeBar()->getPercentage(), 60.f);
    fmtest::stepSeconds(0.3f);
    // The number of running actions stands in for the damage animation: if the next hit started
    // another one, the number would change.
    size_t flashing = boss->getBody()->getNumberOfRunningActions();
    box->getTile(1, 1)->clear();  // within 0.7 s: no new damage animation
    EXPECT_EQ(boss->getLife(), 1);
    EXPECT_EQ(boss->getBody()->getNumberOfRunningActions(), flashing);
    // This makes 0.8 s since the first hit. Had the second hit at 0.3 s restarted the 0.7 s
    // window, the boss would still be damaging until 1.0 s.
    fmtest::stepSeconds(0.5f);
    EXPECT_FALSE(boss->getIsDamaging());
    EXPECT_TRUE(takeReports().empty());

    // Hold the parts before the last hit, because the cells give them up when the boss goes and
    // the test still has to question them.
    std::vector<eng::Ref<Obstruct>> parts;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) parts.emplace_back(box->getTile(c, r)->getObstruct());
    box->getTile(1, 0)->clear();
    EXPECT_EQ(boss->getLife(), 0);
    EXPECT_TRUE(boss->isGone());
    // One report for the whole boss, not one for each of its four cells.
    EXPECT_EQ(takeReports(), (std::vector<Report>{{12, 1}}));
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(box->getTile(c, r)->getObstructType(), kObstructNone);
    for (auto& part : parts) EXPECT_EQ(part->getMonsterBoss(), nullptr);

    // A hit that still reaches the boss after it went counts for nothing.
    boss->damaged(2);
    // This part has already lost its link to the boss, so the hit finds nothing to damage.
    parts[0]->makeDamageToBoss(1);
    EXPECT_TRUE(takeReports().empty());
    // The boss stays on the board for a short while after its life ends, and is off its parent
    // within 0.3 s.
    fmtest::stepSeconds(0.3f);
    EXPECT_EQ(boss->getParent(), nullptr);
}

// A single life meets a hit of two: the life must read 0, and the end must be reported once.
TEST_F(MultiCellTest, DamageBeyondTheLifeEndsTheBossOnce) {
    Box* box = blockBoard(kObstructBoss, "\"bloodOfMonster\": 1");
    MonsterBoss* boss = bossOf(box);
    box->getTile(0, 1)->clear();
    EXPECT_EQ(boss->getLife(), 0);
    EXPECT_EQ(takeReports(), (std::vector<Report>{{12, 1}}));
    // The boss's end is the last notification posted, and its payload carries the target flag as
    // the string "1".
    auto& posts = eng::NotificationCenter::getInstance()->posts();
    auto* payload = dynamic_cast<eng::Dictionary*>(posts.back().object.get());
    EXPECT_EQ(payload->valueForKey("isTarget"), "1");
}

// With a maximum life of 0 the bar must show 0, where a plain division of 0 by 0 would give no
// number at all.
TEST_F(MultiCellTest, BossWithoutLifeShowsAnEmptyBar) {
    Box* box = blockBoard(kObstructBoss);
    MonsterBoss* boss = bossOf(box);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getMaxLife(), 0);
    EXPECT_FLOAT_EQ(boss->getLifeBar()->getPercentage(), 0.f);
    EXPECT_EQ(boss->getLifeLabel()->getString(), "0");
}

// A charge closes the barrel to further hits until setCanBeAffact(true) opens it again, which
// stands for a new turn here.
TEST_F(MultiCellTest, BarrelTakesOneChargePerTurnAndAtMostEight) {
    Box* box = blockBoard(kObstructBarrel);
    eng::Ref<ObstructBomb> barrel(barrelOf(box));
    ASSERT_TRUE(barrel);
    box->getTile(0, 0)->clear();
    box->getTile(1, 1)->clear();  // the same turn
    EXPECT_EQ(barrel->getCount(), 1);
    // One segment lights up per charge, from index 0 on.
    EXPECT_TRUE(barrel->getSegments()->at<eng::Node>(0)->isVisible());
    EXPECT_FALSE(barrel->getSegments()->at<eng::Node>(1)->isVisible());
    // Nine more turns on top of the first charge would make ten, so this runs past the limit of
    // eight. The hits alternate between cells (0, 0) and (1, 0) to show that either part charges
    // the same barrel.
    for (int turn = 0; turn < 9; ++turn) {
        barrel->setCanBeAffact(true);
        box->getTile(turn % 2, 0)->clear();
    }
    EXPECT_EQ(barrel->getCount(), 8);
    EXPECT_EQ(barrel->getCountLabel()->getString(), "8");
    EXPECT_TRUE(barrel->isReadyToCollect());
    // A full barrel keeps its cells blocked until disappear() is called.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(box->getTile(c, r)->getObstructType(), kObstructBarrel);

    std::vector<eng::Ref<Obstruct>> parts;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) parts.emplace_back(box->getTile(c, r)->getObstruct());
    // disappear() returns 0.8 s, yet it cuts the parts loose at once: they are soft and ownerless
    // before any time has passed. The barrel itself leaves its parent later.
    EXPECT_FLOAT_EQ(barrel->disappear(), 0.8f);
    EXPECT_FALSE(barrel->isReadyToCollect());
    for (auto& part : parts) {
        EXPECT_FALSE(part->getIsHard());
        EXPECT_EQ(part->getObstructBomb(), nullptr);
    }
    fmtest::stepSeconds(1.45f);
    EXPECT_EQ(barrel->getParent(), nullptr);
    box->getTile(0, 0)->clear();  // the part now goes like a soft obstacle
    EXPECT_EQ(box->getTile(0, 0)->getObstructType(), kObstructNone);
}

// A belt under the block's bottom row carries two parts along, and the cell
// the belt wraps to gets the fruit of the belt's last cell. When the piece
// goes, every part goes with it wherever it is; the fruit stays.
TEST_F(MultiCellTest, PartsThatABeltCarriedOffGoWithTheirPiece) {
    // Both kinds run through the same belt, but they end differently: the boss by a hit, the
    // barrel by charging and disappear().
    for (int kind : {kObstructBoss, kObstructBarrel}) {
        SCOPED_TRACE(kind);
        boardtest::Level level;
        level.width = 4;
        level.fill("tile_bg", 1).fill("tile_candy", 3).fill("tile_lock", 0).fill("tile_special", 0);
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) level.set("tile_lock", c, r, kind).set("tile_candy", c, r, 0);
        for (int c = 0; c < 4; ++c) level.set("tile_special", c, 0, kTileStateRight);
        // A life of 2 lets one hit finish the boss.
        level.extra.push_back("\"bloodOfMonster\": 2");
        useLevel(level);
        Box* box = build();
        // Filled column by column, so the index is 2 * c + r: parts[2] is the lower right part,
        // from cell (1, 0).
        std::vector<eng::Ref<Obstruct>> parts;
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 2; ++r) parts.emplace_back(box->getTile(c, r)->getObstruct());
        eng::Ref<Candy> lastOnBelt(box->getTile(3, 0)->getCandy());
        box->playerMove();
        // The belt moves row 0 one cell to the right: the part from (0, 0) goes to (1, 0), the
        // part from (1, 0) to (2, 0), and the fruit from (3, 0) wraps round to (0, 0).
        ASSERT_GT(box->checkConveyerBelt(), 0.f);
        ASSERT_EQ(box->getTile(2, 0)->getObstruct(), parts[2].get());  // carried off the block
        ASSERT_EQ(box->getTile(0, 0)->getCandy(), lastOnBelt.get());

        if (kind == kObstructBoss) {
            // Cell (0, 1) lies above the belt, so its part has not moved and still leads to the
            // boss.
            box->getTile(0, 1)->clear();
            ASSERT_TRUE(parts[0]->getMonsterBoss() == nullptr);
        } else {
            // Asked through the part, because cell (0, 0) now holds the wrapped fruit.
            ObstructBomb* barrel = parts[0]->getObstructBomb();
            for (int i = 0; i < ObstructBomb::kCharges; ++i) {
                // Without opening the barrel again on each pass, only the first charge would
                // count.
                barrel->setCanBeAffact(true);
                barrel->affect();
            }
            barrel->disappear();
        }
        for (auto& part : parts) {
            EXPECT_FALSE(part->getIsHard());
            EXPECT_EQ(part->getMonsterBoss(), nullptr);
            EXPECT_EQ(part->getObstructBomb(), nullptr);
        }
        // Only the boss empties the cells of its parts when it goes, and these are the four cells
        // where the parts lie after the belt moved. The barrel's parts stay as soft obstacles
        // until they are hit.
        if (kind == kObstructBoss) {
            for (auto [c, r] : {std::pair{0, 1}, {1, 1}, {1, 0}, {2, 0}})
                EXPECT_EQ(box->getTile(c, r)->getObstructType(), kObstructNone) << c << "," << r;
            EXPECT_EQ(box->getTile(0, 0)->getCandy(), lastOnBelt.get());
        }
        fmtest::stepSeconds(1.5f);  // the piece has left the board and is freed
        // A later hit on a carried part reaches no piece: it goes as a soft obstacle.
        box->getTile(2, 0)->clear();
        EXPECT_EQ(box->getTile(2, 0)->getObstructType(), kObstructNone);
        // Take down this board and its level data so that the next kind is built from its own
        // level.
        box_->getBoxBg()->removeFromParent();
        box_.reset();
        DataManager::purgeInstance();
    }
}

// A block starting at (2, 2) would need column 3 and row 3, which a 3 x 3 board lacks. The cell
// keeps its obstacle part, but no boss is made for it.
TEST_F(MultiCellTest, TwoByTwoBlockThatLeavesTheBoardIsSkipped) {
    boardtest::Level level;
    level.fill("tile_bg", 1).fill("tile_candy", 0).set("tile_lock", 2, 2, 12);
    level.extra.push_back("\"bloodOfMonster\": 4");
    useLevel(level);
    Box* box = build();
    EXPECT_EQ(box->getTile(2, 2)->getObstruct()->getMonsterBoss(), nullptr);
    EXPECT_TRUE(box->getBoxBg()->findAll<MonsterBoss>().empty());
    box->getTile(2, 2)->clear();  // an ownerless part takes no damage
    EXPECT_TRUE(takeReports().empty());
}

// Fixture for pieces lying under the candies, which are found when the covers above them are gone.
class BottomTileTest : public boardtest::BoardTest {
protected:
    // Builds a board four columns wide where only the listed cells have a bottom code or a cover.
    Box* bottomBoard(const std::vector<std::tuple<int, int, int, int>>& cells) {  // c, r, bottom, cover
        boardtest::Level level;
        level.width = 4;
        level.fill("tile_bg", 1).fill("tile_candy", 3).fill("tile_bottom", 0).fill("tile_jelly", 0);
        for (auto [c, r, bottom, cover] : cells)
            level.set("tile_bottom", c, r, bottom).set("tile_jelly", c, r, cover);
        useLevel(level);
        return build();
    }
};

TEST_F(BottomTileTest, CollectedOnlyOnceNoCoverThatAHitRemovesIsLeft) {
    Box* box = bottomBoard({{0, 0, 4, 7}, {1, 0, 4, 0}, {0, 1, 4, 8}, {1, 1, 4, 0}});
    // Held by reference, because collecting the piece takes it off the board and clears it from
    // its cells.
    eng::Ref<BottomTile> piece(box->getTile(0, 0)->getBottomTile());
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->getParts()->count(), 4u);
    EXPECT_EQ(box->getTile(1, 1)->getBottomTile(), piece.get());
    EXPECT_EQ(box->getBoxBg()->findAll<BottomTile>().size(), 1u);

    box->getTile(0, 0)->clear();  // sod 7 goes, the two-layer sod is still there
    box->getTile(1, 0)->clear();
    box->getTile(0, 1)->clear();  // 8 -> 7
    EXPECT_FALSE(piece->getIsCollected());
    // Three hits leave three reports with code 3, and none for the piece, as one layer of sod
    // remains at (0, 1).
    EXPECT_EQ((std::vector<Report>{{3, 1}, {3, 1}, {3, 1}}), takeReports());
    box->getTile(0, 1)->clear();  // the last layer goes and the piece is found
    EXPECT_TRUE(piece->getIsCollected());
    auto reports = takeReports();
    ASSERT_FALSE(reports.empty());
    // The piece is reported last, after whatever else the same hit reports. This piece of code 4
    // reports 55; the single-cell piece of code 1 below reports 52.
    EXPECT_EQ(reports.back(), (Report{55, 1}));
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(box->getTile(c, r)->getBottomType(), kBottomNone);
            EXPECT_EQ(box->getTile(c, r)->getBottomTile(), nullptr);
        }
    }
    EXPECT_EQ(piece->getParent(), nullptr);
    // Another hit on a cell the piece used to cover must not report it a second time.
    box->getTile(1, 1)->clear();
    for (const Report& r : takeReports()) EXPECT_NE(r.code, 55);
}

TEST_F(BottomTileTest, GrassDustAndJellyDoNotHideAPiece) {
    // One hit on the cell is enough to find the piece under each of these covers.
    for (int cover : {3, 4, 6}) {
        Box* box = bottomBoard({{2, 1, 1, cover}});
        box->getTile(2, 1)->clear();
        auto reports = takeReports();
        ASSERT_FALSE(reports.empty()) << cover;
        EXPECT_EQ(reports.back(), (Report{52, 1})) << cover;
        box_->getBoxBg()->removeFromParent();
        DataManager::purgeInstance();
    }
}

TEST_F(BottomTileTest, BlocksThatLeaveTheBoardOrOverlapShowTheErrorPerCell) {
    struct Case {
        std::vector<std::tuple<int, int, int, int>> cells;
        // Counts cells that could not be used, not blocks; a block with such cells still makes its
        // piece, as the next number shows.
        size_t errors;
        size_t pieces;
    } cases[] = {
        {{{2, 0, 5, 7}}, 2, 1},  // 3 x 2 from column 2 of 4: column 4 is missing
        {{{3, 0, 5, 7}}, 4, 1},  // from column 3: two columns missing
        {{{0, 0, 4, 0}, {1, 0, 4, 0}, {0, 1, 4, 0}, {1, 1, 4, 0}}, 0, 1},  // one code per cell, one piece
        {{{1, 0, 6, 0}, {0, 1, 2, 0}}, 1, 2},  // the second block overlaps the first at (1, 1)
    };
    for (const Case& c : cases) {
        // The message records are global, so without this the counts of earlier cases would add
        // up.
        eng::messageBoxRecords().clear();
        Box* box = bottomBoard(c.cells);
        EXPECT_EQ(eng::messageBoxRecords().size(), c.errors);
        for (const auto& m : eng::messageBoxRecords()) {
            EXPECT_EQ(m.text, "Bottom Tile cofig error");
            EXPECT_EQ(m.title, "error");
        }
        EXPECT_EQ(box->getBoxBg()->findAll<BottomTile>().size(), c.pieces);
        box_->getBoxBg()->removeFromParent();
        DataManager::purgeInstance();
    }
}

TEST_F(BottomTileTest, ShapesAndTakeOff) {
    const BoardGeometry g = BoardGeometry::current();
    // The offset runs from the piece's first cell to the middle of its shape, half a cell for each
    // further column or row: three wide and two high gives a whole cell and a half. Wide shapes
    // use the picture of the high ones turned by 90 degrees, and their take-off lasts 1.1 s
    // instead of 0.9 s.
    struct Case {
        BottomType type;
        const char* frame;
        float rotation;
        eng::Point offset;
        float takeOff;
    } cases[] = {
        {kBottomOne, "bottom_tile_one.png", 0, {0, 0}, 0.9f},
        {kBottomTwoWide, "bottom_tile_two.png", 90, {g.half(), 0}, 1.1f},
        {kBottomTwoHigh, "bottom_tile_two.png", 0, {0, g.half()}, 0.9f},
        {kBottomFour, "bottom_tile_four.png", 0, {g.half(), g.half()}, 0.9f},
        {kBottomSixWide, "bottom_tile_six.png", 90, {g.cell, g.half()}, 1.1f},
        {kBottomSixHigh, "bottom_tile_six.png", 0, {g.half(), g.cell}, 0.9f},
    };
    for (const Case& c : cases) {
        eng::Ref<BottomTile> piece(BottomTile::create(c.type));
        EXPECT_EQ(piece->getSprite()->getSpriteFrameName(), c.frame);
        EXPECT_FLOAT_EQ(piece->getSprite()->getRotation(), c.rotation);
        EXPECT_EQ(piece->getSprite()->getPosition(), c.offset);
        host_.layer->addChild(piece.get());
        EXPECT_FLOAT_EQ(piece->showFlyEffect(0.5f), c.takeOff);
        // Runs past the returned take-off time and the 0.5 s passed in, with 0.05 s to spare.
        fmtest::stepSeconds(c.takeOff + 0.55f);
        // Whatever its shape, the picture ends upright and centred horizontally on the piece.
        EXPECT_FLOAT_EQ(piece->getSprite()->getRotation(), 0.f);
        EXPECT_NEAR(piece->getSprite()->getPosition().x, 0.f, 1e-3);
        // The comparison relies on the two six-cell types having the highest values of the enum;
        // they shrink to 0.33, the smaller ones to 0.5.
        EXPECT_NEAR(piece->getSprite()->getScale(), c.type >= kBottomSixWide ? 0.33f : 0.5f, 1e-4);
        piece->removeFromParent();
    }
}

}  // namespace
