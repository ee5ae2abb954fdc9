// Seeded soak over boards with bombs, belts and obstacles: swaps that make
// lines and swaps of two bombs, each followed by the whole turn; after every
// still board each piece, cover and obstacle stands on one cell at its place.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/CoverItem.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "tests/board/BombTestSupport.h"

namespace {

using boardtest::Level;

// A busy 9 x 9 board: start bombs of every kind, a belt loop, cages, stones,
// ice, jelly, machines, a monster and firecrackers, entrances on top.
Level busyLevel() {
    Level l;
    l.width = l.height = 9;
    l.colours = 5;
    l.limit = 1000;
    // A goal of 999 and a limit of 1000 lie far above the thirty swaps play() makes in a round, so
    // a round has room to run before a popup could stop it.
    l.goals = {{kGoalSodaCan, 999}};
    l.fill("tile_bg", kTileNormal).fill("tile_candy", 1);
    for (int c = 0; c < 9; ++c) l.set("tile_bg", c, 8, kTileEntrance);
    for (auto [c, r] : {std::pair{4, 4}, std::pair{2, 6}}) l.set("tile_candy", c, r, kCandyFirecracker);
    // Column, row and code of one cell. The loops below reuse it for covers and belt directions
    // too, so type is read according to the grid it is written to.
    struct Lock {
        int c, r, type;
    };
    for (Lock k :
         {Lock{1, 3, kObstructCage}, Lock{5, 2, kObstructCage2}, Lock{0, 0, kObstructStone2},
          Lock{8, 0, kObstructHardStone}, Lock{0, 4, kObstructMachine3}, Lock{8, 4, kObstructBubbleMachine},
          Lock{4, 0, kObstructMonster}, Lock{2, 2, kObstructIceBlock}, Lock{6, 6, kObstructIceMachine}})
        l.set("tile_lock", k.c, k.r, k.type);
    for (Lock k : {Lock{3, 1, kCoverIce}, Lock{4, 1, kCoverIce2}, Lock{5, 1, kCoverIce3},
                   Lock{1, 6, kCoverJelly}, Lock{7, 5, kCoverDust}, Lock{2, 5, kCoverGrass}})
        l.set("tile_jelly", k.c, k.r, k.type);
    // The four directions close a ring: (6, 1) goes right to (7, 1), up to (7, 2), left to (6, 2)
    // and down to (6, 1) again. Changing one of them opens the loop.
    for (Lock k : {Lock{6, 1, kTileStateRight}, Lock{7, 1, kTileStateUp}, Lock{7, 2, kTileStateLeft},
                   Lock{6, 2, kTileStateDown}})
        l.set("tile_special", k.c, k.r, k.type);
    // Each entry is column, row and bomb type. The seven cells are kept apart from the locks,
    // covers, belts and firecrackers above, so the bombs land on plain fruit.
    l.extra.push_back(
        "\"bomb\": [[1, 1, 1], [3, 3, 2], [5, 5, 3], [7, 7, 4], [2, 7, 3], [6, 3, 1], [3, 5, 4]]");
    return l;
}

class BombSoak : public boardtest::BlastTest {
protected:
    // The background is a child of the host's layer, apart from the box, so it is taken out on its
    // own and while box_ can still name it; dropping just the box would leave the old pieces on
    // the layer.
    void replaceBoard() {
        if (!box_) return;
        if (box_->getBoxBg()) box_->getBoxBg()->removeFromParent();
        box_->removeFromParent();
        box_.reset();
    }
    bool startSample(unsigned n) {
        replaceBoard();
        auto* data = DataManager::getInstance();
        data->setCurLevel(n);
        eng::Dictionary* config = data->getCurLevelConfig();
        if (!config) return false;
        auto* goals = config->get<eng::Array>("candyTarget");
        // A level without goals gets an empty array, so the goals of the level played before do
        // not carry over.
        data->setCandyTarget(goals ? goals : eng::Array::create());
        return build() != nullptr;
    }
    bool startBusy() {
        replaceBoard();
        useLevel(busyLevel(), 990);
        return build() != nullptr;
    }

    // A pair of neighbours that fires a combination, or else a swap that makes a line.
    std::pair<MyTile*, MyTile*> pickSwap() {
        std::vector<std::pair<MyTile*, MyTile*>> pairs, lines;
        box_->forEachCell([&](MyTile* a) {
            // Looking just right and up meets each pair of neighbours once. At the edge getTile()
            // gives null, and the test for it comes first because the later ones use the cell.
            for (MyTile* b :
                 {box_->getTile(a->getX() + 1, a->getY()), box_->getTile(a->getX(), a->getY() + 1)}) {
                if (!b || !box_->checkIsMatchableCandyTile(a) || !box_->checkIsMatchableCandyTile(b))
                    continue;
                if (a->getObstructType() != kObstructNone || b->getObstructType() != kObstructNone) continue;
                const BombType x = a->getCandy()->getBombType(), y = b->getCandy()->getBombType();
                if (x == kBombColour || y == kBombColour || (x != kBombNone && y != kBombNone)) {
                    pairs.emplace_back(a, b);
                    continue;
                }
                // The swap is tried on the board itself: trade, ask whether a line results, trade
                // back. Without the second trade the search would leave the board changed for the
                // pairs that follow.
                a->trade(b);
                if (box_->analyzeMatchedAfterSwitchTile(a, b)) lines.emplace_back(a, b);
                a->trade(b);
            }
        });
        // A combination whenever there is one.
        auto& from = pairs.empty() ? lines : pairs;
        if (from.empty()) return {nullptr, nullptr};
        return from[eng::Random::next() % from.size()];
    }

    // Checks both ways: from the cells to their sprites, collecting these in held, and then from
    // the background's children back to held, which finds sprites that were left behind when their
    // cell let go of them.
    void expectEverySpriteOnItsCell(const std::string& where) {
        eng::Node* bg = box_->getBoxBg();
        std::set<eng::Node*> held;
        box_->forEachCell([&](MyTile* cell) {
            const ::testing::Message at = ::testing::Message() << where << " cell (" << cell->getX() << ", "
                                                               << cell->getY() << ")";
            const eng::Point centre = Box::convertToPosition(cell->getX(), cell->getY());
            for (eng::Node* sprite :
                 {static_cast<eng::Node*>(cell->getCandy()), static_cast<eng::Node*>(cell->getCoverItem()),
                  static_cast<eng::Node*>(cell->getObstruct())}) {
                if (!sprite) continue;
                EXPECT_TRUE(held.insert(sprite).second) << at << ": one sprite on two cells";
                EXPECT_EQ(sprite->getParent(), bg) << at;
                EXPECT_NEAR(sprite->getPositionX(), centre.x, 0.05f) << at;
                EXPECT_NEAR(sprite->getPositionY(), centre.y, 0.05f) << at;
            }
            if (Candy* piece = cell->getCandy()) {
                EXPECT_NEAR(piece->getScale(), 1.f, 1e-4f) << at;
                // Combination kinds live only while their pair fires.
                EXPECT_LE(piece->getBombType(), kBombColour) << at;
            }
            if (cell->getItemType() != kItemEmpty) {
                EXPECT_NE(cell->getCandy(), nullptr) << at;
            }
        });
        for (eng::Node* child : bg->getChildren()) {
            const bool piece = dynamic_cast<Candy*>(child) || dynamic_cast<CoverItem*>(child) ||
                               dynamic_cast<Obstruct*>(child);
            // Pieces that are going away still play their way out.
            if (piece && !held.count(child) && child->getNumberOfRunningActions() == 0)
                ADD_FAILURE() << where << ": a sprite no cell holds at (" << child->getPositionX() << ", "
                              << child->getPositionY() << ")";
        }
    }

    int swaps_ = 0, combinations_ = 0;

    // An ASSERT here leaves just play(), so the caller has to look at HasFailure() before it goes
    // on. A popup, or a board with no swap left, ends the run early without a failure.
    void play(const std::string& name, int turns) {
        box_->initCandyValue();
        ASSERT_TRUE(runUntilStill(120.f)) << name;
        for (int k = 0; k < turns && host_.popups.empty(); ++k) {
            auto [a, b] = pickSwap();
            if (!a) break;
            // Read before the swap, since afterwards the two pieces may be gone or changed.
            const BombType x = a->getCandy()->getBombType(), y = b->getCandy()->getBombType();
            const bool combination =
                x == kBombColour || y == kBombColour || (x != kBombNone && y != kBombNone);
            ASSERT_TRUE(playSwap(a, b)) << name << " swap " << k;
            ASSERT_TRUE(runUntilStill(120.f)) << name << " swap " << k;
            if (!host_.popups.empty()) break;
            fmtest::stepSeconds(1.2f);  // landing bounces, vanishing monsters
            expectEverySpriteOnItsCell(name + " swap " + std::to_string(k));
            if (::testing::Test::HasFailure()) return;
            ++swaps_;
            combinations_ += combination ? 1 : 0;
        }
    }
};

TEST_F(BombSoak, SwapsAndCombinationsKeepEveryPieceCoverAndObstacleOnItsCell) {
    eng::LogRecorder::setEcho(false);
    // With a fixed seed the fills and the picks of pickSwap() repeat from run to run, so a failing
    // swap number can be played again.
    eng::Random::seed(8080);
    host_.moves = 1000;
    host_.seconds = 1000;
    const size_t boxes = eng::messageBoxRecords().size();
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(startBusy());
        play("busy board " + std::to_string(round), 30);
        if (HasFailure()) return;
    }
    for (unsigned n : {5u, 6u, 11u, 12u, 13u, 14u, 18u, 20u}) {
        ASSERT_TRUE(startSample(n)) << n;
        // A popup left by the level before would keep play() from making a single swap.
        host_.popups.clear();
        play("level " + std::to_string(n), 15);
        if (HasFailure()) return;
    }
    // At most 4 * 30 + 8 * 15 = 240 swaps are possible. The floors make the test fail if early
    // stops leave too little of that played, or if too few bomb pairs fired.
    EXPECT_GE(swaps_, 150);
    EXPECT_GE(combinations_, 10);
    EXPECT_EQ(eng::messageBoxRecords().size(), boxes);
    eng::LogRecorder::setEcho(true);
}

}  // namespace
