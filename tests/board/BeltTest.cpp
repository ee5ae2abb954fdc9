// Conveyor belts: one step after a player's turn moves every piece, cover and
// obstacle of a chain one cell along, or, on a broken chain, nothing at all.
#include <gtest/gtest.h>

#include <map>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/CoverItem.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "engine/Platform.h"
#include "tests/board/BombTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using boardtest::CellAt;
using boardtest::Level;

// One expected shift of the belt step: whatever cell from held before the step must be found in
// cell to after it.
struct Move {
    CellAt from, to;
    bool jump;  // not to the neighbour ahead: the piece shrinks on its way
};

// One belt layout with the result expected of it. buildBelts reads only board, belts and extra;
// the other fields are expectations. belts needs at least two entries, because its first two cells
// also get a cage and an ice cover.
struct BeltCase {
    const char* name;
    // Rows run from the top down, so the last string is row 0: in {"34", "12"} cell (0, 0) holds
    // the 1.
    std::vector<std::string> board;
    std::vector<std::pair<CellAt, TileState>> belts;
    std::vector<std::string> extra;
    std::vector<Move> moves;  // every other cell keeps what it had
    // What checkConveyerBelt must return: 0.5 in the cases where a chain moves, 0 where nothing
    // does.
    float answer;
    // True when the step must raise exactly one message box. It can go together with moves, as
    // when one of two chains is sound.
    bool configError;
};

// What a cell holds, by type and by pointer. Comparing pointers makes the test demand the very
// same objects in the new cell, not equal copies of them.
struct Contents {
    ItemType item;
    Candy* candy;
    CoverType cover;
    CoverItem* coverItem;
    ObstructType obstacle;
    Obstruct* obstacleItem;
    bool operator==(const Contents& o) const {
        return item == o.item && candy == o.candy && cover == o.cover && coverItem == o.coverItem &&
               obstacle == o.obstacle && obstacleItem == o.obstacleItem;
    }
};

// Carries a parameter for the TEST_P cases, but the TEST_F at the end shares it, so the helpers
// take their case as an argument instead of calling GetParam, which has no value there.
class Belts : public boardtest::BlastTest, public ::testing::WithParamInterface<BeltCase> {
protected:
    // Snapshot of the board keyed by position. The pointers are borrowed from the cells, so a
    // snapshot stays usable only while the pieces it names are alive.
    std::map<CellAt, Contents> contents() const {
        std::map<CellAt, Contents> out;
        box_->forEachCell([&out](MyTile* t) {
            out[{t->getX(), t->getY()}] = {t->getItemType(),  t->getCandy(),        t->getCoverType(),
                                           t->getCoverItem(), t->getObstructType(), t->getObstruct()};
        });
        return out;
    }
    Box* buildBelts(const BeltCase& k) {
        return buildPicture(k.board, [&k](Level& l) {
            for (const auto& [cell, direction] : k.belts) l.set("tile_special", cell.c, cell.r, direction);
            // A cage and an ice cover ride with the first two belt cells.
            l.set("tile_lock", k.belts[0].first.c, k.belts[0].first.r, kObstructCage);
            // With the cage on the first belt cell and the ice on the second, a case checks
            // obstacles and covers as well as fruit.
            l.set("tile_jelly", k.belts[1].first.c, k.belts[1].first.r, kCoverIce2);
            for (const std::string& e : k.extra) l.extra.push_back(e);
        });
    }
};

// Checks the step in two stages: the cells' contents straight after the call, then the sprites,
// which take about half a second to catch up.
TEST_P(Belts, MoveEveryPieceCoverAndObstacleOneCellOrNothing) {
    const BeltCase& k = GetParam();
    ASSERT_NE(buildBelts(k), nullptr);
    const auto before = contents();
    // Counted after the build, so that only boxes raised by the step itself enter the difference.
    const size_t boxes = eng::messageBoxRecords().size();
    // Without a player's move first, checkConveyerBelt answers 0 and moves nothing, even on a
    // sound loop.
    box_->playerMove();
    EXPECT_FLOAT_EQ(box_->checkConveyerBelt(), k.answer);
    // The step is used up even when a broken chain kept everything still.
    EXPECT_FALSE(box_->getBeltsDue());
    EXPECT_EQ(eng::messageBoxRecords().size() - boxes, k.configError ? 1u : 0u);

    auto want = before;
    // Reads from before and not from want, since the moves of a chain overlap: in the loop (0, 0)
    // overwrites (1, 0), whose old contents are still needed for (1, 1).
    for (const Move& m : k.moves) want[m.to] = before.at(m.from);
    // No frame has run yet, so this proves that the cells change hands at once and not when the
    // animation ends.
    const auto after = contents();
    for (const auto& [cell, c] : want)
        EXPECT_TRUE(after.at(cell) == c) << "cell (" << cell.c << ", " << cell.r << ")";

    // Halfway through the 0.5 s move, where a jumping piece is at half scale and a piece going to
    // its neighbour at full scale.
    fmtest::stepSeconds(0.25f);
    for (const Move& m : k.moves) {
        if (Candy* piece = before.at(m.from).candy) {
            EXPECT_NEAR(piece->getScale(), m.jump ? 0.5f : 1.f, 0.05f) << m.from.c << ", " << m.from.r;
        }
    }
    // Brings the total to 0.55 s, just past the end of the move.
    fmtest::stepSeconds(0.3f);
    for (const Move& m : k.moves) {
        const eng::Point centre = Box::convertToPosition(m.to.c, m.to.r);
        for (eng::Node* sprite : {static_cast<eng::Node*>(before.at(m.from).candy),
                                  static_cast<eng::Node*>(before.at(m.from).coverItem),
                                  static_cast<eng::Node*>(before.at(m.from).obstacleItem)}) {
            // Most cells have no cover or obstacle, and a moved cell need not have a piece.
            if (!sprite) continue;
            EXPECT_NEAR(sprite->getPositionX(), centre.x, 0.05f) << m.to.c << ", " << m.to.r;
            EXPECT_NEAR(sprite->getPositionY(), centre.y, 0.05f) << m.to.c << ", " << m.to.r;
            // Tighter than the check halfway: a piece that jumped must be back at full size, not
            // merely close to it.
            EXPECT_NEAR(sprite->getScale(), 1.f, 1e-4f);
        }
    }
}

// A straight line jumps from its last cell to its first, while the open L-shape is an error. In
// the paired case entry i of conveyorBeltsIn leads to entry i of conveyorBeltsOut: (1, 0) to (2,
// 2) and (0, 2) to (0, 0), which closes the two belts into one ring.
INSTANTIATE_TEST_SUITE_P(
    Chains, Belts,
    ::testing::Values(BeltCase{"AStraightBeltWrapsToItsFirstCell",
                               {"123."},
                               {{{0, 0}, kTileStateRight},
                                {{1, 0}, kTileStateRight},
                                {{2, 0}, kTileStateRight},
                                {{3, 0}, kTileStateRight}},
                               {},
                               {{{0, 0}, {1, 0}, false},
                                {{1, 0}, {2, 0}, false},
                                {{2, 0}, {3, 0}, false},
                                {{3, 0}, {0, 0}, true}},
                               0.5f,
                               false},
                      BeltCase{"ALoopTurnsByOneCell",
                               {"34", "12"},
                               {{{0, 0}, kTileStateRight},
                                {{1, 0}, kTileStateUp},
                                {{1, 1}, kTileStateLeft},
                                {{0, 1}, kTileStateDown}},
                               {},
                               {{{0, 0}, {1, 0}, false},
                                {{1, 0}, {1, 1}, false},
                                {{1, 1}, {0, 1}, false},
                                {{0, 1}, {0, 0}, false}},
                               0.5f,
                               false},
                      BeltCase{
                          "PairedJumpsCarryToTheFarBelt",
                          {"123", "231", "312"},
                          {{{0, 0}, kTileStateRight},
                           {{1, 0}, kTileStateRight},
                           {{2, 2}, kTileStateLeft},
                           {{1, 2}, kTileStateLeft},
                           {{0, 2}, kTileStateLeft}},
                          {"\"conveyorBeltsIn\": [[1, 0], [0, 2]]", "\"conveyorBeltsOut\": [[2, 2], [0, 0]]"},
                          {{{0, 0}, {1, 0}, false},
                           {{1, 0}, {2, 2}, true},
                           {{2, 2}, {1, 2}, false},
                           {{1, 2}, {0, 2}, false},
                           {{0, 2}, {0, 0}, true}},
                          0.5f,
                          false},
                      BeltCase{"ABrokenLShapeMovesNothing",
                               {"123", "231", "312"},
                               {{{0, 0}, kTileStateRight},
                                {{1, 0}, kTileStateRight},
                                {{2, 0}, kTileStateUp},
                                {{2, 1}, kTileStateUp}},
                               {},
                               {},
                               0.f,
                               true},
                      // (2, 1) runs into the loop's cell (1, 1), which (1, 0) already feeds.
                      BeltCase{"TwoChainsFeedingOneCellLeaveTheSecondStill",
                               {"341", "12."},
                               {{{0, 0}, kTileStateRight},
                                {{1, 0}, kTileStateUp},
                                {{1, 1}, kTileStateLeft},
                                {{0, 1}, kTileStateDown},
                                {{2, 1}, kTileStateLeft}},
                               {},
                               {{{0, 0}, {1, 0}, false},
                                {{1, 0}, {1, 1}, false},
                                {{1, 1}, {0, 1}, false},
                                {{0, 1}, {0, 0}, false}},
                               0.5f,
                               true}),
    fmtest::caseName);

// The same loop moves in the ALoopTurnsByOneCell case; only the missing playerMove call differs
// here. The moves, answer and configError of this case are not read.
TEST_F(Belts, ATurnThatDidNotBeginWithAPlayersMoveMovesNothing) {
    const BeltCase loop{"",
                        {"34", "12"},
                        {{{0, 0}, kTileStateRight},
                         {{1, 0}, kTileStateUp},
                         {{1, 1}, kTileStateLeft},
                         {{0, 1}, kTileStateDown}},
                        {},
                        {},
                        0.f,
                        false};
    ASSERT_NE(buildBelts(loop), nullptr);
    const auto before = contents();
    EXPECT_FLOAT_EQ(box_->checkConveyerBelt(), 0.f);
    EXPECT_TRUE(contents() == before);
}

}  // namespace
