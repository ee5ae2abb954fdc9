// Two swapped bombs and the colour bomb: the combination table, the lightning
// chain with its hits, the conversion chain, and the big colour bomb.
#include <gtest/gtest.h>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "tests/board/BombTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using boardtest::CellAt;
using boardtest::Level;

struct ComboCase {
    const char* name;
    BombType first, second;
    float answer;
    BombType firstAfter, secondAfter;
    std::vector<CellAt> removeSet;
    int colourMissions;
};

class ComboTable : public boardtest::BlastTest, public ::testing::WithParamInterface<ComboCase> {};

// The first cell is (0, 0), a fruit of kind 0; the second (1, 0), kind 1,
// the only one of its kind; (0, 0) is the only kind 0.
TEST_P(ComboTable, DecidesWhatTwoSwappedPiecesMake) {
    const ComboCase& k = GetParam();
    ASSERT_NE(buildPicture({"23", "01"}), nullptr);
    if (k.first != kBombNone) arm(0, 0, k.first);
    if (k.second != kBombNone) arm(1, 0, k.second);
    EXPECT_FLOAT_EQ(box_->checkColorBomb(at(0, 0), at(1, 0)), k.answer);
    EXPECT_EQ(bombAt(0, 0), k.firstAfter);
    EXPECT_EQ(bombAt(1, 0), k.secondAfter);
    EXPECT_EQ(sortedRemoveSet(), k.removeSet);
    EXPECT_EQ(missions(kMissionColorBomb), k.colourMissions);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ComboTable,
    ::testing::Values(
        ComboCase{"ColourAndColourMakeTheBigColourBomb",
                  kBombColour,
                  kBombColour,
                  0.1f,
                  kBombNone,
                  kBombBigColour,
                  {{1, 0}},
                  2},
        ComboCase{"RowStripeAndAreaMakeTheBigCross",
                  kBombRow,
                  kBombArea,
                  0.f,
                  kBombNone,
                  kBombBigCross,
                  {{1, 0}},
                  0},
        ComboCase{"AreaAndColumnStripeMakeTheBigCross",
                  kBombArea,
                  kBombColumn,
                  0.f,
                  kBombNone,
                  kBombBigCross,
                  {{1, 0}},
                  0},
        ComboCase{
            "AreaAndAreaMakeTheBigArea", kBombArea, kBombArea, 0.f, kBombNone, kBombBigArea, {{1, 0}}, 0},
        ComboCase{
            "RowAndColumnStripeMakeTheCross", kBombRow, kBombColumn, 0.f, kBombNone, kBombCross, {{1, 0}}, 0},
        ComboCase{"TwoColumnStripesMakeTheCross",
                  kBombColumn,
                  kBombColumn,
                  0.f,
                  kBombNone,
                  kBombCross,
                  {{1, 0}},
                  0},
        // One target (the other fruit): a line to it, then (2 + 1) x 0.1 s.
        ComboCase{"ColourAndPlainFruit", kBombColour, kBombNone, 0.3f, kBombNone, kBombNone, {{0, 0}}, 1},
        ComboCase{"PlainFruitAndColour", kBombNone, kBombColour, 0.3f, kBombNone, kBombNone, {{1, 0}}, 1},
        ComboCase{
            "ColourAndStripeConvert", kBombColour, kBombRow, 0.3f, kBombNone, kBombRow, {{0, 0}, {1, 0}}, 1},
        ComboCase{"StripeAndPlainFruitMakeNothing", kBombRow, kBombNone, 0.f, kBombRow, kBombNone, {}, 0},
        ComboCase{"TwoPlainFruitMakeNothing", kBombNone, kBombNone, 0.f, kBombNone, kBombNone, {}, 0}),
    fmtest::caseName);

using ColourBomb = boardtest::BlastTest;

TEST_F(ColourBomb, AStagedPieceMakesNoCombination) {
    ASSERT_NE(buildPicture({"23", "7."}, [](Level& l) { l.set("tile_candy", 1, 0, kCandyStagedFirst); }),
              nullptr);
    EXPECT_FLOAT_EQ(box_->checkColorBomb(at(0, 0), at(1, 0)), 0.f);
    EXPECT_EQ(bombAt(0, 0), kBombColour);
    EXPECT_TRUE(removeSet().empty());
}

// Five red targets (the swapped one included), one of them caged, and a boss:
// lines at 0, 0.1, ... 0.4 s, the boss last at 0.5 s; (7 + 1) x 0.1 s in all.
TEST_F(ColourBomb, WithAPlainFruitHitsEveryFruitOfItsKindOneLineAtATime) {
    ASSERT_NE(buildPicture({"123..", "312..", "23213", "71213"},
                           [](Level& l) {
                               for (CellAt a : {CellAt{3, 2}, CellAt{4, 2}, CellAt{3, 3}, CellAt{4, 3}})
                                   l.set("tile_lock", a.c, a.r, kObstructBoss);
                               l.set("tile_lock", 3, 1, kObstructCage);
                               l.extra.push_back("\"bloodOfMonster\": 10");
                           }),
              nullptr);
    const std::vector<CellAt> reds{{1, 0}, {3, 0}, {3, 1}, {1, 2}, {0, 3}};
    auto hit = [this, &reds]() {
        int n = 0;
        for (const CellAt& a : reds)
            if (at(a.c, a.r)->getItemType() == kItemEmpty || (a.c == 3 && a.r == 1 && obstacleAt(3, 1) == 0))
                ++n;
        return n;
    };
    MonsterBoss* boss = at(3, 2)->getObstruct()->getMonsterBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(box_->checkColorBomb(at(0, 0), at(1, 0)), 0.8f);
    EXPECT_EQ(missions(kMissionColorBomb), 1);
    for (int step = 1; step <= 5; ++step) {
        fmtest::stepSeconds(step == 1 ? 0.05f : 0.1f);
        EXPECT_EQ(hit(), step) << "at " << step;
    }
    EXPECT_EQ(boss->getLife(), 10);
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(boss->getLife(), 8);
    // The caged fruit stays, only its cage went; the colour bomb waits in the set.
    EXPECT_EQ(at(3, 1)->getItemType(), kItemFruit);
    EXPECT_EQ(sortedRemoveSet(), (std::vector<CellAt>{{0, 0}}));
}

TEST_F(ColourBomb, WithAStripeTurnsEveryFruitOfItsKindIntoABombThatFires) {
    ASSERT_NE(buildPicture({"2312", "1231", "7213"}), nullptr);
    arm(1, 0, kBombColumn);
    arm(3, 2, kBombArea);  // keeps its own bomb
    // The shuffle keeps cell order (r mod n = n - 1); then the two plain
    // targets draw their stripes: 0 -> row, 1 -> column.
    eng::Random::script({3, 2, 1, 0, 1});
    const float d = box_->checkColorBomb(at(0, 0), at(1, 0));
    EXPECT_FLOAT_EQ(d, 0.6f);
    EXPECT_EQ(sortedRemoveSet(), (std::vector<CellAt>{{0, 0}, {1, 0}, {1, 1}, {0, 2}, {3, 2}}));
    fmtest::stepSeconds(0.35f);
    EXPECT_EQ(bombAt(1, 0), kBombColumn);
    EXPECT_EQ(bombAt(1, 1), kBombRow);
    EXPECT_EQ(bombAt(0, 2), kBombColumn);
    EXPECT_EQ(bombAt(3, 2), kBombArea);
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
    box_->clearBombs();
    fmtest::stepSeconds(1.f);
    EXPECT_EQ(missions(kMissionStripeBomb), 3);
    EXPECT_EQ(missions(kMissionAreaBomb), 1);
}

TEST_F(ColourBomb, OnJellyLaysJellyUnderEveryUnobstructedTarget) {
    ASSERT_NE(buildPicture({"123", "231", "712"},
                           [](Level& l) {
                               l.set("tile_jelly", 0, 0, kCoverJelly);
                               l.set("tile_lock", 2, 1, kObstructCage);
                           }),
              nullptr);
    box_->checkColorBomb(at(0, 0), at(1, 0));
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(coverAt(1, 0), kCoverJelly);
    EXPECT_EQ(coverAt(0, 2), kCoverJelly);
    EXPECT_EQ(coverAt(2, 1), kCoverNone);  // caged: its cage was hit, no jelly
    EXPECT_EQ(coverAt(2, 2), kCoverNone);  // not a target
}

TEST_F(ColourBomb, FiredByABlastTakesTheKindOfARandomNormalFruit) {
    // Normal fruit in cell order: (1, 0) kind 2, (0, 1) kind 3, (1, 1) kind 2.
    ASSERT_NE(buildPicture({"32", "72"}), nullptr);
    arm(0, 0, kBombColour);
    eng::Random::script({1});  // kind 3; one target needs no shuffle
    EXPECT_FLOAT_EQ(box_->clearBomb(at(0, 0)), 0.f);
    fmtest::stepSeconds(0.3f);
    EXPECT_EQ(kinds(), (std::vector<std::string>{".2", ".2"}));
    EXPECT_EQ(missions(kMissionColorBomb), 1);
}

TEST_F(ColourBomb, TwoColourBombsClearTheWholeBoardWithTheWave) {
    ASSERT_NE(buildPicture({"123", "231", "773"}), nullptr);
    EXPECT_FLOAT_EQ(box_->checkColorBomb(at(0, 0), at(1, 0)), 0.1f);
    EXPECT_EQ(missions(kMissionColorBomb), 2);
    fmtest::stepSeconds(0.1f);
    box_->clearBombs();
    fmtest::stepSeconds(0.75f);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"...", "...", "..."}));
    bool veil = false;
    for (eng::Node* child : host_.layer->getChildren()) veil = veil || dynamic_cast<eng::LayerColor*>(child);
    EXPECT_TRUE(veil);
}

// A colour line that reaches a bomb after the passes have ended still gets
// the bombs that bomb reaches fired.
TEST_F(ColourBomb, ALateLineHitHandsItsBombsOnToNewPasses) {
    ASSERT_NE(buildPicture({"1332", "3333", "7111"}), nullptr);
    arm(0, 0, kBombColour);
    arm(0, 2, kBombRow);     // the last target, hit at 0.3 s
    arm(3, 2, kBombColumn);  // on the stripe's row, not a target
    box_->getReadyToRemoveTiles()->addObject(at(0, 0));
    // Kind of (1, 0); the shuffle keeps cell order.
    eng::Random::script({0, 3, 2, 1});
    const double start = now();
    box_->clearBombs();
    EXPECT_NEAR(untilEmpty(3, 1) - start, 0.525, 1.5 / 60.0);
}

}  // namespace
