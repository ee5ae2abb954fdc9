/*
 * Plays random legal swaps on sample levels 1 to 20 and checks, after each swap that has settled,
 * that the cells and the drawn pieces still agree. Each level is built by buildSample and brought
 * to rest; then legalSwaps lists the candidates, the seeded generator picks one, playSwap and
 * runUntilStill carry it out, and expectSound audits the board. All levels go through the same
 * box_ and host_, so the old board is taken down before the next is built. A popup or a board
 * without a legal swap ends a level early.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "tests/board/TurnTestSupport.h"

namespace {

class Soak : public boardtest::PictureTest {
protected:
    // Builds sample level n with moves and seconds to spare.
    void buildSample(unsigned n) {
        // The background is reached through the box, so both are detached while box_ still holds
        // it.
        if (box_) {
            if (box_->getBoxBg()) box_->getBoxBg()->removeFromParent();
            box_->removeFromParent();
            box_.reset();
        }
        auto* data = DataManager::getInstance();
        data->setCurLevel(n);
        eng::Dictionary* config = data->getCurLevelConfig();
        ASSERT_NE(config, nullptr) << n;
        auto* goals = config->get<eng::Array>("candyTarget");
        // A level without targets gets an empty array, so the previous level's targets do not
        // carry over.
        data->setCandyTarget(goals ? goals : eng::Array::create());
        host_.moves = 1000;
        host_.seconds = 1000;
        host_.popups.clear();
        ASSERT_NE(build(), nullptr) << n;
    }

    // The swaps the probe accepts, in board order.
    std::vector<std::pair<MyTile*, MyTile*>> legalSwaps() {
        std::vector<std::pair<MyTile*, MyTile*>> out;
        for (int r = 0; r < box_->getHeight(); ++r) {
            for (int c = 0; c < box_->getWidth(); ++c) {
                // Trying only the next column and the next row meets each neighbouring pair once:
                // (0, 0) with (1, 0) comes up from (0, 0) and not again from (1, 0).
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    MyTile* a = at(c, r);
                    MyTile* b = box_->getTile(c + dc, r + dr);
                    if (!b || !a->getCandy() || !b->getCandy()) continue;
                    if (a->getObstructType() != kObstructNone || b->getObstructType() != kObstructNone)
                        continue;
                    // The probe judges the board as it stands, so the pieces are traded first and
                    // traded back whatever the answer; otherwise later pairs would be probed on a
                    // changed board.
                    a->trade(b);
                    if (box_->analyzeMatchedAfterSwitchTile(a, b)) out.emplace_back(a, b);
                    a->trade(b);
                }
            }
        }
        return out;
    }

    // Checks both ways: from each cell to its piece, then from the background's children back to
    // the pieces found, which catches a piece still drawn that no cell holds.
    void expectSound(unsigned level, int swap) {
        eng::Node* bg = box_->getBoxBg();
        std::set<Candy*> held;
        box_->forEachCell([&](MyTile* cell) {
            const auto where = ::testing::Message() << "level " << level << " swap " << swap << " cell ("
                                                    << cell->getX() << ", " << cell->getY() << ")";
            Candy* candy = cell->getCandy();
            if (cell->getTileType() == kTileHole || cell->getTileType() == kTileAir) {
                EXPECT_EQ(cell->getItemType(), kItemEmpty) << where;
            }
            // This return and the fatal assertion below leave only the lambda, so the scan goes on
            // with the next cell.
            if (cell->getItemType() == kItemEmpty) return;
            ASSERT_NE(candy, nullptr) << where;
            EXPECT_TRUE(held.insert(candy).second) << where << ": a piece on two cells";
            EXPECT_EQ(cell->getItemType() == kItemAnimal, Box::isAniamalType(candy->getCandyType())) << where;
            EXPECT_EQ(candy->getParent(), bg) << where;
            const eng::Point want = Box::convertToPosition(cell->getX(), cell->getY());
            EXPECT_NEAR(candy->getPositionX(), want.x, 0.05f) << where;
            EXPECT_NEAR(candy->getPositionY(), want.y, 0.05f) << where;
            EXPECT_NEAR(candy->getScale(), 1.f, 1e-4f) << where;
        });
        for (eng::Node* child : bg->getChildren()) {
            if (auto* candy = dynamic_cast<Candy*>(child)) {
                EXPECT_TRUE(held.count(candy))
                    << "level " << level << " swap " << swap << ": orphan piece at (" << candy->getPositionX()
                    << ", " << candy->getPositionY() << ")";
            }
        }
    }
};

TEST_F(Soak, HundredsOfSwapsOverTheSampleLevelsKeepEveryPieceOnOneCell) {
    eng::LogRecorder::setEcho(false);
    eng::Random::seed(20240611);
    int swaps = 0;
    for (unsigned level = 1; level <= 20; ++level) {
        buildSample(level);
        box_->initCandyValue();
        ASSERT_TRUE(runUntilStill(120.f)) << "level " << level;
        for (int k = 0; k < 16 && host_.popups.empty(); ++k) {
            auto swapsNow = legalSwaps();
            if (swapsNow.empty()) break;
            auto [a, b] = swapsNow[eng::Random::next() % swapsNow.size()];
            ASSERT_TRUE(playSwap(a, b)) << "level " << level;
            ASSERT_TRUE(runUntilStill(120.f)) << "level " << level << " swap " << k;
            // A swap that ends the level is neither audited nor counted.
            if (!host_.popups.empty()) break;
            fmtest::stepSeconds(0.3f);  // the landing bounce
            expectSound(level, k);
            // Expectations do not stop a test by themselves; returning at the first unsound board
            // keeps later swaps from burying the cause.
            if (::testing::Test::HasFailure()) return;
            ++swaps;
        }
    }
    // Twenty levels of at most 16 swaps give at most 320; the floor keeps the test from passing
    // when many levels end early.
    EXPECT_GE(swaps, 250);
    eng::LogRecorder::setEcho(true);
}

}  // namespace
