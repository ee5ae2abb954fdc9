/*
 * Checks which piece the board hands out for a refill, by asking it directly and not by playing a
 * turn. An animal or basket that is due, or a kind in the queue, comes out without a random draw;
 * otherwise a draw picks the fruit. The tests script these draws, so each expected piece follows
 * from known numbers. Animals also depend on the swaps made so far, which the fixture advances
 * without changing the picture.
 */
#include <gtest/gtest.h>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Platform.h"
#include "tests/board/TurnTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using boardtest::Level;

// A kind of -1 stands for no piece at all.
struct Piece {
    int kind;
    bool dirty;
    bool operator==(const Piece& o) const { return kind == o.kind && dirty == o.dirty; }
};

// Googletest finds this by its name and argument type and uses it to print pieces in failure
// messages.
void PrintTo(const Piece& p, std::ostream* os) {
    *os << p.kind << (p.dirty ? " dirty" : "");
}

class NewPieces : public boardtest::PictureTest {
protected:
    Piece next() {
        // The reference holds the piece just long enough to read it. The piece is never put into a
        // cell, so the board looks the same to the next call.
        eng::Ref<Candy> candy(box_->getNewAddCandy());
        return candy ? Piece{candy->getCandyType(), candy->getIsDirty()} : Piece{-1, false};
    }
    // A committed swap as far as the animal bookkeeping goes; the picture's
    // bottom row "1211" lines up when its first two cells trade.
    void swapOnce() {
        // Trading the first two cells turns "1211" into "2111", a line of three. Trading back
        // afterwards restores the row, so the swap can be repeated any number of times.
        at(0, 0)->trade(at(1, 0));
        ASSERT_TRUE(box_->analyzeMatched(at(0, 0), at(1, 0)));
        at(0, 0)->trade(at(1, 0));
    }
};

TEST_F(NewPieces, AnAnimalDropsOnceASwapHasPassedAndNoneIsOnTheBoard) {
    // Goal 4 animals with 25 moves: one every 6 moves at least.
    buildPicture({"4545", "1211"}, [](Level& l) { l.goals = {{kCandyAnimal, 4}}; });
    eng::Random::script({3});
    EXPECT_EQ(next(), (Piece{3, false}));  // none before the first swap
    swapOnce();
    EXPECT_EQ(next(), (Piece{kCandyAnimal, false}));
    // Four are wanted and one has just been handed out, which leaves 3.
    EXPECT_EQ(box_->getAnimalsToDrop(), 3);
    eng::Random::script({2});
    EXPECT_EQ(next(), (Piece{2, false}));  // one per turn
}

TEST_F(NewPieces, WithAnAnimalOnTheBoardTheNextDropsWhenTheIntervalRunsOut) {
    buildPicture({"A545", "1211"}, [](Level& l) { l.goals = {{kCandyAnimal, 4}}; });
    // 25 moves over 4 animals give 6, rounded down. The animal in the picture counts as one of the
    // four, so 3 are left to drop.
    ASSERT_EQ(box_->getDropInterval(), 6);
    ASSERT_EQ(box_->getAnimalsToDrop(), 3);
    // Five swaps still bring fruit; the sixth fills the interval, and the animal comes although
    // another is on the board.
    for (int swap = 1; swap <= 5; ++swap) {
        swapOnce();
        eng::Random::script({0});
        EXPECT_EQ(next().kind, 0) << swap;
    }
    swapOnce();
    EXPECT_EQ(next().kind, kCandyAnimal);
    EXPECT_EQ(box_->getAnimalsToDrop(), 2);
}

TEST_F(NewPieces, ABasketLevelGetsANewBasketOnceTheBasketHasLeft) {
    buildPicture({"..", "12"}, [](Level& l) { l.set("tile_candy", 0, 1, kCandyBasket); });
    ASSERT_TRUE(box_->getIsBasketLevel());
    eng::Random::script({4});
    EXPECT_EQ(next().kind, 4);
    // Stands in for the basket leaving: both the sprite and the cell's item type have to go, as
    // the type tells whether the cell holds a piece.
    at(0, 1)->getCandy()->removeFromParent();
    at(0, 1)->setItemType(kItemEmpty);
    EXPECT_EQ(next().kind, kCandyBasket);
}

TEST_F(NewPieces, QueuedKindsComeFirstThenRandomFruit) {
    buildPicture({"..", "12"});
    box_->checkAddNextGenType(static_cast<CandyType>(1));  // on the board: not queued
    box_->checkAddNextGenType(kCandyLauncher);
    box_->checkAddNextGenType(static_cast<CandyType>(4));
    EXPECT_EQ(box_->getQueuedKinds(), (std::vector<CandyType>{kCandyLauncher, static_cast<CandyType>(4)}));
    // One draw serves three calls, because the two queued kinds take none. It is still there for
    // the third piece.
    eng::Random::script({7});
    EXPECT_EQ(next().kind, kCandyLauncher);
    EXPECT_EQ(next().kind, 4);
    EXPECT_EQ(next().kind, 2);  // 7 % 5
}

struct DrawCase {
    const char* name;
    int mode, colours;
    // The raw random numbers, in the order in which they are used up.
    std::vector<uint32_t> draws;
    std::vector<Piece> pieces;
};

class RandomFruit : public NewPieces, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(RandomFruit, KindIsTheDrawModuloTheColoursAndDirtIsOneInEight) {
    const DrawCase& c = GetParam();
    buildPicture({"..", ".."}, [&c](Level& l) {
        l.mode = c.mode;
        l.colours = c.colours;
    });
    // In mode 5 a fruit takes two draws, one for the kind and one for the dirt: 7 % 5 is kind 2
    // and 8 % 8 is 0, so it is dirty; then 6 % 5 is kind 1 and 3 leaves it clean. Mode 1 takes one
    // draw a piece, so 7 and 12 both give kind 2.
    eng::Random::script(c.draws);
    for (const Piece& want : c.pieces) EXPECT_EQ(next(), want);
    // No draw may be left over, which shows that each piece took exactly as many as expected.
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    NewPieces, RandomFruit,
    ::testing::Values(DrawCase{"CleanInMoveModes", 1, 5, {7, 12}, {{2, false}, {2, false}}},
                      DrawCase{"DirtyWhenTheLowBitsAreZero", 5, 5, {7, 8, 6, 3}, {{2, true}, {1, false}}},
                      // Kind 6 never gets dirty, so it takes no dirt draw.
                      DrawCase{"KindSixTakesNoDirtDraw", 5, 7, {6, 0, 16}, {{6, false}, {0, true}}}),
    fmtest::caseName);

}  // namespace
