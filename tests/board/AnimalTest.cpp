// Animals at exit cells: they leave through the remove set, and the launcher
// and basket animals throw pieces onto fruit as they go.
#include <gtest/gtest.h>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Platform.h"
#include "tests/board/BombTestSupport.h"

namespace {

using boardtest::CellAt;
using boardtest::Level;
using boardtest::Report;

class Animals : public boardtest::BlastTest {
protected:
    // An animal of that kind on an exit cell at (c, r) of a '.' in the picture.
    static std::function<void(Level&)> animalOnExit(std::vector<CellAt> cells, int kind) {
        return [cells, kind](Level& l) {
            for (const CellAt& a : cells) {
                l.set("tile_bg", a.c, a.r, kTileExit);
                l.set("tile_candy", a.c, a.r, kind);
            }
        };
    }
    int count(int kind) const {
        int n = 0;
        box_->forEachCell([&n, kind](MyTile* cell) {
            if (cell->getItemType() == kItemFruit && cell->getCandy()->getCandyType() == kind) ++n;
        });
        return n;
    }
    int loosePieces() const {
        int held = 0, all = 0;
        box_->forEachCell([&held](MyTile* cell) { held += cell->getCandy() ? 1 : 0; });
        for (eng::Node* child : box_->getBoxBg()->getChildren()) all += dynamic_cast<Candy*>(child) ? 1 : 0;
        return all - held;
    }
};

TEST_F(Animals, OnlyAnimalsOnExitCellsGoIntoTheRemoveSet) {
    ASSERT_NE(buildPicture({"A1", ".2"}, animalOnExit({{0, 0}}, kCandyAnimal)), nullptr);
    box_->checkAnimalReachedExit();
    EXPECT_EQ(removeSet(), (std::vector<CellAt>{{0, 0}}));
    EXPECT_FLOAT_EQ(box_->checkAnimalAction(), 0.f);
    EXPECT_EQ(at(0, 0)->getItemType(), kItemEmpty);
    EXPECT_EQ(takeReports(), (std::vector<Report>{{kCandyAnimal, 1}}));
}

// Candidates, columns from the left, bottom first: (0, 1) dirty, (0, 2),
// (1, 2), (2, 1); a bomb, a bubble and a caged fruit are left out.
TEST_F(Animals, ALauncherThrowsAStripeOntoEachCleanFruitItCanReach) {
    ASSERT_NE(buildPicture({"123", "231", ".12"},
                           [](Level& l) {
                               animalOnExit({{0, 0}}, kCandyLauncher)(l);
                               l.set("tile_lock", 2, 0, kObstructCage);
                           }),
              nullptr);
    arm(1, 0, kBombArea);
    arm(2, 2, kBombRow);
    at(1, 1)->getCandy()->setCandyState(kCandyStateBubble);
    at(0, 1)->getCandy()->dirtyFruit();
    box_->checkAnimalReachedExit();
    // Each throw: candidate, kind, stripe (r mod 2 + 1); the dirty fruit is
    // passed over without using up a throw.
    eng::Random::script({0, 0, 2, 0, 0, 3, 1, 0, 4, 0});
    EXPECT_FLOAT_EQ(box_->checkAnimalAction(), 1.f);
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
    EXPECT_EQ(at(0, 0)->getItemType(), kItemEmpty);
    fmtest::stepSeconds(1.05f);
    struct Thrown {
        int c, r, kind;
        BombType bomb;
    };
    for (Thrown t : {Thrown{0, 2, 2, kBombRow}, Thrown{1, 2, 3, kBombColumn}, Thrown{2, 1, 4, kBombRow}}) {
        Candy* piece = at(t.c, t.r)->getCandy();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->getCandyType(), t.kind) << t.c << ", " << t.r;
        EXPECT_EQ(piece->getBombType(), t.bomb) << t.c << ", " << t.r;
        EXPECT_EQ(piece->getLocalZOrder(), Box::kZCandy);
    }
    EXPECT_TRUE(at(0, 1)->getCandy()->getIsDirty());
    EXPECT_EQ(bombAt(0, 1), kBombNone);
    EXPECT_EQ(loosePieces(), 0);
}

// However many launchers leave together, one new one is queued, once none is left.
TEST_F(Animals, LeavingLaunchersQueueOneNewLauncher) {
    for (int launchers : {1, 2}) {
        std::vector<CellAt> exits{{0, 0}};
        if (launchers == 2) exits.push_back({2, 0});
        ASSERT_NE(buildPicture({"123", ".2."}, animalOnExit(exits, kCandyLauncher)), nullptr);
        box_->checkAnimalReachedExit();
        box_->checkAnimalAction();
        EXPECT_EQ(box_->getQueuedKinds(), (std::vector<CandyType>{kCandyLauncher})) << launchers;
    }
}

TEST_F(Animals, ABasketTurnsUpToTenFruitIntoKindFiveAndPassesOverThoseAlreadyFive) {
    // 3 fruit of kind 5 and 12 of other kinds.
    ASSERT_NE(buildPicture({"1234", "5123", "4512", ".345"}, animalOnExit({{0, 0}}, kCandyBasket)), nullptr);
    box_->forEachCell([](MyTile* cell) {
        if (cell->getItemType() == kItemFruit)
            cell->getCandy()->changeToOtherCandy(cell->getCandy()->getCandyType());
    });
    box_->checkAnimalReachedExit();
    EXPECT_FLOAT_EQ(box_->checkAnimalAction(), 1.f);
    EXPECT_EQ(count(5), 13);  // at once
    fmtest::stepSeconds(1.05f);
    EXPECT_EQ(loosePieces(), 0);
    int looksFive = 0;
    box_->forEachCell([&looksFive](MyTile* cell) {
        if (cell->getCandy() && cell->getCandy()->getSpriteFrameName() == "fruit_5_0.png") ++looksFive;
    });
    EXPECT_EQ(looksFive, 13);
    EXPECT_EQ(takeReports(), (std::vector<Report>{{kCandyBasket, 1}}));
}

TEST_F(Animals, ABasketWithFewerFruitThanThrowsConvertsThemAll) {
    ASSERT_NE(buildPicture({"512", ".35"}, animalOnExit({{0, 0}}, kCandyBasket)), nullptr);
    box_->checkAnimalReachedExit();
    box_->checkAnimalAction();
    EXPECT_EQ(count(5), 5);
}

}  // namespace
