#include <gtest/gtest.h>

#include <set>

#include "board/Box.h"
#include "board/BoxRepairPart.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "tests/board/TurnTestSupport.h"

namespace {

using boardtest::Level;

// Seconds of the fall the refill started on the piece (its path without the landing bounce).
float fallTime(Candy* candy) {
    float total = 0.f;
    for (eng::Action* a : eng::Director::getInstance()->getActionManager().actionsOfTarget(candy)) {
        if (a->getTag() != eng::Action::kInvalidTag) continue;
        if (auto* timed = dynamic_cast<eng::FiniteTimeAction*>(a)) total += timed->getDuration();
    }
    return total;
}

class Refill : public boardtest::PictureTest {
protected:
    BoxRepairPart* refill() { return box_->getRepairPart(); }
    // Lets every fall and landing finish.
    void settle() { fmtest::stepSeconds(1.f); }
    void expectOnCell(int c, int r) {
        Candy* candy = at(c, r)->getCandy();
        ASSERT_NE(candy, nullptr);
        eng::Point want = Box::convertToPosition(c, r);
        EXPECT_NEAR(candy->getPositionX(), want.x, 0.01f) << c << ", " << r;
        EXPECT_NEAR(candy->getPositionY(), want.y, 0.01f) << c << ", " << r;
        EXPECT_FLOAT_EQ(candy->getScale(), 1.f);
    }
};

TEST_F(Refill, OneHoleUnderAFullColumnMovesEachPieceOnceAndTheEntranceTakesOne) {
    buildPicture({"1", "2", "3", "."}, [](Level& l) { l.set("tile_bg", 0, 3, kTileEntrance); });
    Candy* top = at(0, 3)->getCandy();
    refill()->newRepair();
    EXPECT_EQ(refill()->getLastTickCount(), 1);
    EXPECT_EQ(at(0, 2)->getCandy(), top);
    EXPECT_EQ(kinds().back(), "3");
    ASSERT_NE(at(0, 3)->getCandy(), nullptr);
    Candy* entered = at(0, 3)->getCandy();
    EXPECT_NE(entered, top);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(fallTime(at(0, r)->getCandy()), 0.0625f, 1e-5f) << r;
    // A wait of 0.00625 s, then scale in and move down, one tick each.
    EXPECT_NEAR(fallTime(entered), 0.00625f + 0.125f, 1e-5f);
    EXPECT_EQ(entered->getScale(), 0.f);
    settle();
    for (int r = 0; r < 4; ++r) expectOnCell(0, r);
}

TEST_F(Refill, APieceOnAPortalGoesToItsExitEvenWhenTheCellBelowIsFree) {
    buildPicture({"1..", "...", "..."}, [](Level& l) {
        l.set("tile_bg", 0, 2, kTilePortalIn).set("tile_bg", 2, 1, kTilePortalOut);
        l.extra.push_back("\"portalsIn\": [[0, 2]], \"portalsOut\": [[2, 1]]");
    });
    refill()->newRepair();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"...", "...", "..1"}));
    settle();
    expectOnCell(2, 0);
}

TEST_F(Refill, APieceOnAnExitNeitherFallsNorSlidesButHoldsTheColumnAbove) {
    // The exit piece has a firm column and a free corner below; it stays. The
    // piece above it slides off it, since its column is firm.
    buildPicture({".2.", ".1.", ".3."}, [](Level& l) { l.set("tile_bg", 1, 1, kTileExit); });
    refill()->newRepair();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"...", ".1.", "23."}));
    settle();
    expectOnCell(0, 0);
    expectOnCell(1, 1);
}

TEST_F(Refill, AirIsCrossedOnlyWhenThereIsRoomBelowIt) {
    buildPicture({"1", ".", "2"}, [](Level& l) { l.set("tile_bg", 0, 1, kTileAir); });
    refill()->newRepair();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"1", ".", "2"}));

    buildPicture({"1", ".", "."}, [](Level& l) { l.set("tile_bg", 0, 1, kTileAir); });
    refill()->newRepair();
    EXPECT_EQ(refill()->getLastTickCount(), 2);
    EXPECT_EQ(kinds(), (std::vector<std::string>{".", ".", "1"}));
    settle();
    expectOnCell(0, 0);
}

TEST_F(Refill, AColumnStillFallingIsNotFirmAndTrailingWaitsAreDropped) {
    // The piece on the portal entrance (0,1) drops into the exit (1,1) in tick
    // 0; the piece above that exit may not slide off it while the column below
    // is still falling, so it waits and falls in tick 1. Column 3 falls for
    // five ticks; the others' waits after their last move are dropped.
    buildPicture({"###1", "###.", "###.", "#1#.", "2.#.", "#.#."}, [](Level& l) {
        l.set("tile_bg", 0, 1, kTilePortalIn).set("tile_bg", 1, 1, kTilePortalOut);
        l.extra.push_back("\"portalsIn\": [[0, 1]], \"portalsOut\": [[1, 1]]");
    });
    Candy* waiting = at(1, 2)->getCandy();
    Candy* ported = at(0, 1)->getCandy();
    Candy* far = at(3, 5)->getCandy();
    refill()->newRepair();
    EXPECT_EQ(refill()->getLastTickCount(), 5);
    EXPECT_EQ(at(1, 1)->getCandy(), waiting);
    EXPECT_EQ(at(1, 0)->getCandy(), ported);
    EXPECT_EQ(at(3, 0)->getCandy(), far);
    EXPECT_NEAR(fallTime(waiting), 0.125f, 1e-5f);  // wait, move
    EXPECT_NEAR(fallTime(ported), 0.125f, 1e-5f);   // through the portal, move
    EXPECT_NEAR(fallTime(far), 0.3125f, 1e-5f);
    settle();
    expectOnCell(1, 1);
    expectOnCell(1, 0);
}

TEST_F(Refill, ADiagonalSlideTriesLeftFirst) {
    buildPicture({"#1#", ".2."});
    refill()->newRepair();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"#.#", "12."}));
}

TEST_F(Refill, EntrancesTakePiecesOnlyWhenNothingCanReachThem) {
    // Column 0: an entrance with a piece. Column 1: an entrance under air that
    // nothing feeds. Column 2: an entrance under air that a piece is crossing.
    buildPicture({"..2", "1..", "3.."}, [](Level& l) {
        l.set("tile_bg", 0, 1, kTileEntrance)
            .set("tile_bg", 1, 2, kTileAir)
            .set("tile_bg", 1, 1, kTileEntrance);
        l.set("tile_bg", 2, 1, kTileAir).set("tile_bg", 2, 0, kTileEntrance);
    });
    Candy* held = at(0, 1)->getCandy();
    Candy* crossing = at(2, 2)->getCandy();
    refill()->newRepair();
    EXPECT_EQ(at(0, 1)->getCandy(), held);
    // Under unfed air new pieces enter and fall on.
    EXPECT_NE(at(1, 0)->getCandy(), nullptr);
    EXPECT_NE(at(1, 1)->getCandy(), nullptr);
    EXPECT_EQ(at(1, 2)->getItemType(), kItemEmpty);
    // The crossing piece reaches the entrance; nothing is left in the air.
    EXPECT_EQ(at(2, 0)->getCandy(), crossing);
    EXPECT_EQ(at(2, 1)->getItemType(), kItemEmpty);
    EXPECT_EQ(at(2, 2)->getItemType(), kItemEmpty);
}

TEST_F(Refill, AGoalFruitLandingOnGrassGainsAPointPerRefillItMovedIn) {
    buildPicture({"1.2.", ".1.1"}, [](Level& l) {
        for (int c = 0; c < 3; ++c) l.set("tile_jelly", c, 0, kCoverGrass);
        l.goals = {{1, 99}};
    });
    box_->repair();
    ASSERT_TRUE(runUntilStill(5.f));
    EXPECT_EQ(at(0, 0)->getCandy()->getCandyAdd(), 1);  // fell onto grass
    EXPECT_EQ(at(1, 0)->getCandy()->getCandyAdd(), 0);  // was there already
    EXPECT_EQ(at(2, 0)->getCandy()->getCandyAdd(), 0);  // not a goal
    box_->repair();
    ASSERT_TRUE(runUntilStill(5.f));
    EXPECT_EQ(at(0, 0)->getCandy()->getCandyAdd(), 1);
}

TEST_F(Refill, APortalCycleStopsAtTheTickCapWithoutLosingAPiece) {
    buildPicture({".", "1", "2"}, [](Level& l) {
        l.set("tile_bg", 0, 0, kTilePortalIn).set("tile_bg", 0, 2, kTilePortalOut);
        l.extra.push_back("\"portalsIn\": [[0, 0]], \"portalsOut\": [[0, 2]]");
    });
    takeLog();
    refill()->newRepair();
    EXPECT_EQ(refill()->getLastTickCount(), refill()->tickCap());
    EXPECT_EQ(refill()->tickCap(), 12);
    const auto log = takeLog();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.find("refill stopped") != std::string::npos; }),
        1);
    std::set<Candy*> pieces;
    int held = 0;
    for (int r = 0; r < 3; ++r) {
        if (Candy* c = at(0, r)->getCandy()) {
            pieces.insert(c);
            ++held;
        }
    }
    EXPECT_EQ(held, 2);
    EXPECT_EQ(pieces.size(), 2u);
}

}  // namespace
