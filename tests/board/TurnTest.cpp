#include <gtest/gtest.h>

#include <algorithm>

#include "board/Box.h"
#include "board/BoxRepairPart.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "tests/board/TurnTestSupport.h"
#include "tests/support/ParamCase.h"

namespace {

using fmtest::operator<<;

using boardtest::Level;
using boardtest::Report;

constexpr double kFrame = 1.0 / 60.0;

class Turn : public boardtest::PictureTest {
protected:
    std::vector<std::string> effectsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : effectsPlayed())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    bool refillStarted() {
        for (const std::string& line : takeLog())
            if (line.find("BoxRepairPart::lock") != std::string::npos) return true;
        return false;
    }
    int tipsNamed(const char* frame) const {
        int n = 0;
        for (eng::Node* child : host_.layer->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getSpriteFrameName() == frame) ++n;
        return n;
    }
};

TEST_F(Turn, CascadesPlayTheirMatchSoundsUpToSixAndTheCounterEndsAtOne) {
    // Each cascade clears the top row; three like fruit entering make the next one.
    buildPicture({"211", "145", "454", "545"}, [](Level& l) {
        for (int c = 0; c < 3; ++c) l.set("tile_bg", c, 3, kTileEntrance);
    });
    eng::Random::script({1, 1, 1, 3, 3, 3, 1, 1, 1, 3, 3, 3, 1, 1, 1, 3, 3, 3, 2, 3, 2});
    ASSERT_TRUE(playSwap(at(0, 3), at(0, 2)));
    ASSERT_TRUE(runUntilStill());
    EXPECT_EQ(
        effectsStartingWith("gem_match"),
        (std::vector<std::string>{"gem_match1.mp3", "gem_match2.mp3", "gem_match3.mp3", "gem_match4.mp3",
                                  "gem_match5.mp3", "gem_match6.mp3", "gem_match6.mp3"}));
    EXPECT_EQ(box_->getCascadeCount(), 1);
}

struct ChainCase {
    const char* name;
    int neighbourCode;  // tile_candy beside the line; 10 is a staged piece that reacts
    double refillAfter;
};

class SwapToRefill : public Turn, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(SwapToRefill, TheRefillStartsAfterTheChainsDelays) {
    // clearBombs 0.125 s, the clear step's 0.2 s, the countdown's 0.05 s; a
    // reacting neighbour adds 0.15 s first.
    buildPicture({"....", "1211"}, [](Level& l) { l.set("tile_candy", 3, 1, GetParam().neighbourCode); });
    takeLog();
    const double start = now();
    at(0, 0)->trade(at(1, 0));
    ASSERT_TRUE(box_->analyzeMatched(at(0, 0), at(1, 0)));
    const double began = stepUntil([this]() { return refillStarted(); });
    ASSERT_GT(began, 0.0);
    // Each of the chain's four waits ends on a frame; allow for that.
    EXPECT_GE(began - start, GetParam().refillAfter - 0.5 * kFrame);
    EXPECT_LE(began - start, GetParam().refillAfter + 2.5 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Turn, SwapToRefill,
                         ::testing::Values(ChainCase{"NothingReacts", 0, 0.375},
                                           ChainCase{"AStagedNeighbourReacts", 10, 0.525}),
                         fmtest::caseName);

TEST_F(Turn, ADelayedClearHoldsTheRefillUntilFiftyMillisecondsAfterIt) {
    buildPicture({"1.", "23"});
    eng::Ref<Candy> hit(at(1, 0)->getCandy());
    takeLog();
    const double start = now();
    box_->clearTileWithDelay(at(1, 0), 0.4f);
    box_->repair();
    const double began = stepUntil([this]() { return refillStarted(); });
    EXPECT_NEAR(began - start, 0.45, 1.5 * kFrame);
    EXPECT_NE(at(1, 0)->getCandy(), hit.get());

    const double again = now();
    box_->repair();
    EXPECT_NEAR(stepUntil([this]() { return refillStarted(); }) - again, 0.05, 1.5 * kFrame);
}

TEST_F(Turn, MeetingTheGoalsWithTheLastMoveEndsWithTheWinPopupHalfASecondLater) {
    buildPicture({"4545", "5454", "1211"}, [](Level& l) { l.goals = {{1, 3}}; });
    trackGoals();
    host_.moves = 1;
    ASSERT_TRUE(playSwap(at(0, 0), at(1, 0)));
    EXPECT_EQ(box_->getGameState(), kGameStateLimitReached);
    const double finished = stepUntil([this]() { return box_->getGameState() == kGameStateFinished; });
    ASSERT_GT(finished, 0.0);
    const double popup = stepUntil([this]() { return !host_.popups.empty(); });
    EXPECT_NEAR(popup - finished, 0.5, 1.5 * kFrame);
    EXPECT_EQ(host_.popups, std::vector<int>{kTagLevelComplete});
    // No bonus: nothing announced, nothing converted.
    EXPECT_TRUE(effectsStartingWith("win.mp3").empty());
    EXPECT_EQ(tipsNamed("crush_time.png"), 0);
    EXPECT_EQ(box_->getBonusConversions(), 0);

    // The play scene holds the popup under its tag; a second end adds none.
    auto* popupNode = eng::Node::create();
    host_.layer->addChild(popupNode, kPopupZ, kTagLevelComplete);
    box_->completeLevel();
    EXPECT_EQ(host_.popups.size(), 1u);
}

TEST_F(Turn, OutOfMovesWithBombsLeftFiresThemAndOffersToPlayOn) {
    buildPicture({"4545", "5454", "1211"}, [](Level& l) {
        l.extra.push_back("\"bomb\": [[3, 2, 1]]");
        for (int c = 0; c < 4; ++c) l.set("tile_bg", c, 2, kTileEntrance);
    });
    eng::Ref<Candy> bomb(at(3, 2)->getCandy());
    ASSERT_EQ(bomb->getBombType(), kBombRow);
    host_.moves = 1;
    ASSERT_TRUE(playSwap(at(0, 0), at(1, 0)));
    // The turn settles when the refill's poll ends; 0.25 s later the bombs fire.
    ASSERT_GT(stepUntil([this]() { return box_->getRepairPart()->isPolling(); }), 0.0);
    const double settled = stepUntil([this]() { return !box_->getRepairPart()->isPolling(); });
    const double firing = stepUntil([this]() { return box_->getGameState() == kGameStateFiringBombs; });
    EXPECT_NEAR(firing - settled, 0.25, 1.5 * kFrame);
    const double finished = stepUntil([this]() { return box_->getGameState() == kGameStateFinished; });
    ASSERT_GT(finished, 0.0);
    EXPECT_EQ(bomb->getParent(), nullptr);  // fired and gone
    const double popup = stepUntil([this]() { return !host_.popups.empty(); });
    EXPECT_NEAR(popup - finished, 0.5, 1.5 * kFrame);
    EXPECT_EQ(host_.popups, std::vector<int>{kTagPlayOn});
    EXPECT_EQ(effectsStartingWith("fail.mp3").size(), 1u);

    // Play on: moves bought, state 0, the move search; the next turn plays normally.
    host_.popups.clear();
    host_.moves = 5;
    box_->setGameState(kGameStatePlaying);
    box_->isHaveAnyMatched(0.f);
    ASSERT_TRUE(runUntilStill());
    MyTile* a = nullptr;
    MyTile* b = nullptr;
    for (int n = 0; n < 12 && !a; ++n) {
        MyTile* p = at(n % 4, n / 4);
        MyTile* q = box_->getTile(n % 4 + 1, n / 4);
        if (!q) continue;
        p->trade(q);
        if (box_->analyzeMatchedAfterSwitchTile(p, q)) a = p, b = q;
        p->trade(q);
    }
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(playSwap(a, b));
    ASSERT_TRUE(runUntilStill());
    EXPECT_TRUE(host_.popups.empty());
    EXPECT_EQ(box_->getGameState(), kGameStatePlaying);
    EXPECT_EQ(host_.moves, 4);
    EXPECT_FALSE(box_->getIsLocked());
}

// In the time modes the seconds are the limit: moves on the counter (a time
// level's swaps may count them) give no play once the time is up.
TEST_F(Turn, ATimeLevelOutOfTimeWithBombsLeftFiresThemAndEndsFailed) {
    buildPicture({"4545", "5454", "1211"}, [](Level& l) {
        l.mode = 2;
        l.goals = {{1, 50}};
        l.extra.push_back("\"bomb\": [[3, 2, 1]]");
        for (int c = 0; c < 4; ++c) l.set("tile_bg", c, 2, kTileEntrance);
    });
    trackGoals();
    eng::Ref<Candy> bomb(at(3, 2)->getCandy());
    host_.moves = 30;
    host_.seconds = 0;
    box_->setGameState(kGameStateLimitReached);
    box_->haveMore(0.f);
    const double finished = stepUntil([this]() { return box_->getGameState() == kGameStateFinished; });
    ASSERT_GT(finished, 0.0) << "the board went back to play, state " << box_->getGameState();
    EXPECT_EQ(bomb->getParent(), nullptr);  // fired and gone
    const double popup = stepUntil([this]() { return !host_.popups.empty(); });
    EXPECT_NEAR(popup - finished, 0.5, 1.5 * kFrame);
    EXPECT_EQ(host_.popups, std::vector<int>{kTagLevelFailed});
    EXPECT_TRUE(box_->getIsLocked());
}

TEST_F(Turn, ABonusTurnsEachMoveLeftIntoABombThenFiresThemAll) {
    buildPicture({"4545", "5454", "4545", "1211"}, [](Level& l) { l.goals = {{1, 3}}; });
    trackGoals();
    host_.moves = 4;
    ASSERT_TRUE(playSwap(at(0, 0), at(1, 0)));  // three moves left
    // Cells 4, 5 and 6 of the array (row 1), bombs 1, 2 and 3.
    eng::Random::script({4, 0, 5, 1, 6, 2});
    const double announced = stepUntil([this]() { return box_->getGameState() == kGameStateBonus; });
    ASSERT_GT(announced, 0.0);
    EXPECT_EQ(effectsStartingWith("win.mp3").size(), 1u);
    EXPECT_EQ(tipsNamed("crush_time.png"), 1);

    double bombAt[3];
    for (int i = 0; i < 3; ++i) {
        bombAt[i] = stepUntil([this, i]() {
            Candy* c = at(i, 1)->getCandy();
            return c && c->getBombType() != kBombNone;
        });
        ASSERT_GT(bombAt[i], 0.0) << i;
        EXPECT_EQ(at(i, 1)->getCandy()->getBombType(), static_cast<BombType>(i + 1));
    }
    EXPECT_NEAR(bombAt[0] - announced, 2.5 + 0.275, 1.5 * kFrame);
    EXPECT_NEAR(bombAt[1] - bombAt[0], 0.22, 1.5 * kFrame);
    EXPECT_NEAR(bombAt[2] - bombAt[1], 0.22, 1.5 * kFrame);
    EXPECT_EQ(host_.moves, 0);
    // 0.22 s after the third conversion no move is left; 0.33 s later every bomb fires.
    const double firing = stepUntil([this]() { return box_->getGameState() == kGameStateFiringBombs; });
    EXPECT_NEAR(firing - (bombAt[2] - 0.275), 0.22 + 0.33, 1.5 * kFrame);
    const double finished = stepUntil([this]() { return box_->getGameState() == kGameStateFinished; });
    const double popup = stepUntil([this]() { return !host_.popups.empty(); });
    EXPECT_NEAR(popup - finished, 0.5, 1.5 * kFrame);
    EXPECT_EQ(host_.popups, std::vector<int>{kTagLevelComplete});
}

TEST_F(Turn, AWonTimeLevelEndsWithoutABonus) {
    buildPicture({"4545", "5454", "1211"}, [](Level& l) {
        l.mode = 2;
        l.goals = {{1, 3}};
    });
    trackGoals();
    host_.moves = 30;
    host_.seconds = 40;
    ASSERT_TRUE(playSwap(at(0, 0), at(1, 0)));
    const double announced = stepUntil([this]() { return box_->getGameState() == kGameStateBonus; });
    const double popup = stepUntil([this]() { return !host_.popups.empty(); });
    EXPECT_NEAR(popup - announced, 2.5, 1.5 * kFrame);
    EXPECT_EQ(host_.popups, std::vector<int>{kTagLevelComplete});
    EXPECT_EQ(host_.moves, 29);
    EXPECT_EQ(box_->getBonusConversions(), 0);
    box_->forEachCell([](MyTile* cell) {
        if (cell->getCandy()) {
            EXPECT_EQ(cell->getCandy()->getBombType(), kBombNone);
        }
    });
}

// The win popup moves the current level on while the board is still there:
// the board goes on by the level it was built from.
TEST_F(Turn, TheBoardKeepsItsOwnLevelWhenTheCurrentLevelMovesOn) {
    buildPicture({"4545", "5454", "1211"}, [](Level& l) {
        l.mode = 2;
        l.goals = {{1, 50}};
    });
    eng::Ref<eng::Dictionary> built(box_->getLevelConfig());
    Level next;
    next.goals = {{1, 50}};
    useLevel(next, 950);
    ASSERT_NE(DataManager::getInstance()->getCurLevelConfig(), built.get());

    EXPECT_EQ(box_->getLevelConfig(), built.get());
    EXPECT_EQ(box_->getGameMode(), 2);
    box_->completeLevel();
    EXPECT_EQ(host_.popups, std::vector<int>{kTagLevelFailed}) << "a time level ends failed, without play-on";
}

TEST_F(Turn, TheHintShinesAfterFiveSecondsUnlessLockedOrTeaching) {
    buildPicture({"11..", "....", "1211"});
    auto shining = [this]() {
        int n = 0;
        for (const auto& cell : sortedRemoveSet())
            if (at(cell.c, cell.r)->getCandy()->getActionByTag(Candy::kTagHint)) ++n;
        return n;
    };
    ASSERT_TRUE(box_->isHaveAnyMatched(0.f));
    fmtest::stepSeconds(4.9f);
    EXPECT_EQ(shining(), 0);
    fmtest::stepSeconds(0.2f);
    EXPECT_EQ(shining(), 3);

    for (bool teaching : {false, true}) {
        ASSERT_TRUE(box_->isHaveAnyMatched(0.f));
        for (const auto& cell : sortedRemoveSet()) at(cell.c, cell.r)->getCandy()->stopAllActions();
        if (teaching)
            box_->setIsTeaching(true);
        else
            box_->lock();
        fmtest::stepSeconds(5.1f);
        EXPECT_EQ(shining(), 0) << teaching;
        box_->setIsTeaching(false);
    }
}

// Boards of one or two colours line up again after nearly every refill (this
// two-colour board ran on past 100 cascades). Past the cap the turn's new
// pieces are drawn without ready lines; one colour cannot avoid them, and its
// lines are left for the next turn.
struct FewColours {
    const char* name;
    int colours;
    size_t linesLeft;
};

class FewColourTurn : public Turn, public ::testing::WithParamInterface<FewColours> {};

TEST_P(FewColourTurn, ComesToRestWithOneLineAtTheCap) {
    std::vector<std::string> picture = {"EEEEEEEEE"};
    for (int r = 0; r < 7; ++r) picture.push_back(r % 2 ? "101010101" : "010101010");
    picture.push_back("000101010");
    buildPicture(picture, [](Level& l) { l.colours = GetParam().colours; });
    eng::Random::seed(2);
    takeLog();
    box_->initCandyValue();
    ASSERT_TRUE(runUntilStill(900.f)) << "cascade " << box_->getCascadeCount();
    size_t calm = 0, left = 0;
    for (const std::string& line : takeLog()) {
        if (line.find("new pieces of this turn are drawn without ready lines") != std::string::npos) ++calm;
        if (line.find("the lines left stay for the next turn") != std::string::npos) ++left;
    }
    EXPECT_EQ(calm, 1u);
    EXPECT_EQ(left, GetParam().linesLeft);
    EXPECT_EQ(box_->getCascadeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Turn, FewColourTurn,
                         ::testing::Values(FewColours{"OneColour", 1, 1}, FewColours{"TwoColours", 2, 0}),
                         fmtest::caseName);

TEST_F(Turn, ACagedTWhoseCageAStripeBreaksLeavesItsAreaBomb) {
    // Row 0 holds a row stripe on (0, 0); the crossing (1, 0) is caged.
    buildPicture({"45454", "54545", "41454", "51545", "11145"}, [](Level& l) {
        l.set("tile_lock", 1, 0, kObstructCage);
        l.extra.push_back("\"bomb\": [[0, 0, 1]]");
    });
    ASSERT_EQ(at(0, 0)->getCandy()->getBombType(), kBombRow);
    box_->initCandyValue();
    auto areaBomb = [this]() -> MyTile* {
        MyTile* found = nullptr;
        box_->forEachCell([&found](MyTile* cell) {
            if (cell->getCandy() && cell->getCandy()->getBombType() == kBombArea) found = cell;
        });
        return found;
    };
    ASSERT_GT(stepUntil([&areaBomb]() { return areaBomb() != nullptr; }, 5.f), 0.0);
    EXPECT_EQ(areaBomb(), at(0, 0));
    EXPECT_EQ(at(0, 0)->getCandy()->getCandyType(), 1);
    EXPECT_EQ(at(1, 0)->getObstructType(), kObstructNone) << "the stripe broke the cage";
}

TEST_F(Turn, TheCascadeStepLocksTheBoardAtOnce) {
    // The line's clear waits 0.125 s; the board must not take a swap meanwhile.
    buildPicture({"4545", "5454", "1114"});
    ASSERT_FALSE(box_->getIsLocked());
    box_->haveMore(0.f);
    EXPECT_TRUE(box_->getIsLocked());
    fmtest::stepSeconds(0.1f);
    EXPECT_TRUE(box_->getIsLocked());
    EXPECT_TRUE(runUntilStill());
}

struct StuckCase {
    const char* name;
    ObstructType obstacle;
};

class StuckLine : public Turn, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(StuckLine, ALineThatNoClearCanChangeEndsTheTurn) {
    buildPicture({"4545", "5454", "1114"}, [](Level& l) {
        for (int c = 0; c < 3; ++c) l.set("tile_lock", c, 0, GetParam().obstacle);
    });
    box_->haveMore(0.f);
    EXPECT_TRUE(runUntilStill(20.f));
    EXPECT_EQ(kinds().back(), "1114");
    for (int c = 0; c < 3; ++c) EXPECT_EQ(at(c, 0)->getObstructType(), GetParam().obstacle);
}

INSTANTIATE_TEST_SUITE_P(Turn, StuckLine,
                         ::testing::Values(StuckCase{"SodaCans", kObstructSodaCan},
                                           StuckCase{"BubbleMachines", kObstructBubbleMachine},
                                           StuckCase{"FruitMachines", kObstructMachine6}),
                         fmtest::caseName);

struct HitCase {
    const char* name;
    ObstructType obstacle;
    ObstructType after;
    bool fruitStays;
};

class MatchedObstacle : public Turn, public ::testing::WithParamInterface<HitCase> {};

// A matched cell with an obstacle that goes when hit takes a hit from its
// neighbour's reaction and another from the clear: a two-layer stone loses
// both layers and shields its fruit; an ice block is gone before the clear,
// which then takes the fruit. A cage does not react: the clear alone takes one layer.
TEST_P(MatchedObstacle, IsHitByTheReactionAndAgainByTheClear) {
    buildPicture({"4545", "5454", "1114"}, [](Level& l) { l.set("tile_lock", 1, 0, GetParam().obstacle); });
    eng::Ref<Candy> fruit(at(1, 0)->getCandy());
    box_->haveMore(0.f);
    ASSERT_TRUE(runUntilStill());
    EXPECT_EQ(at(1, 0)->getObstructType(), GetParam().after);
    EXPECT_EQ(at(1, 0)->getCandy() == fruit.get(), GetParam().fruitStays);
}

INSTANTIATE_TEST_SUITE_P(Turn, MatchedObstacle,
                         ::testing::Values(HitCase{"TwoLayerStone", kObstructStone2, kObstructNone, true},
                                           HitCase{"IceBlock", kObstructIceBlock, kObstructNone, false},
                                           HitCase{"DoubleCage", kObstructCage2, kObstructCage, true}),
                         fmtest::caseName);

TEST_F(Turn, AShuffleRetriesUntilNoLineAndAMoveAndAnimatesEveryMovedPiece) {
    buildPicture({"233", "112", "112"});
    std::vector<Candy*> before;
    box_->forEachCell([&before](MyTile* cell) { before.push_back(cell->getCandy()); });
    // The first shuffle lines up three; the second has no line and a move.
    eng::Random::script({8, 5, 3, 4, 1, 6, 13, 1, 1, 3, 9, 3, 13, 7, 16, 17, 6, 10});
    ASSERT_FALSE(box_->isHaveAnyMatched(0.f));
    EXPECT_EQ(tipsNamed("shuffle.png"), 1);
    fmtest::stepSeconds(2.5f);
    fmtest::stepFrames(1);
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"113", "212", "321"}));
    EXPECT_EQ(box_->getShuffleTries(), 0);
    EXPECT_TRUE(box_->getIsLocked());
    size_t i = 0;
    box_->forEachCell([&](MyTile* cell) {
        const bool moved = cell->getCandy() != before[i++];
        EXPECT_EQ(cell->getCandy()->getNumberOfRunningActions() > 0, moved)
            << cell->getX() << ", " << cell->getY();
    });
    fmtest::stepSeconds(1.f);
    EXPECT_TRUE(box_->getIsLocked());  // until the move search after the animation
    fmtest::stepSeconds(0.15f);
    EXPECT_FALSE(box_->getIsLocked());
    box_->forEachCell([](MyTile* cell) {
        eng::Point want = Box::convertToPosition(cell->getX(), cell->getY());
        EXPECT_NEAR(cell->getCandy()->getPositionX(), want.x, 0.01f);
        EXPECT_NEAR(cell->getCandy()->getPositionY(), want.y, 0.01f);
        EXPECT_FLOAT_EQ(cell->getCandy()->getScale(), 1.f);
    });
}

TEST_F(Turn, AShuffleCellThatDrawsOnlyPiecesThatLineUpKeepsItsOwnAfterAThousandDraws) {
    // Column 1, 1, 2, 1 from the bottom: at the third cell the only other
    // piece left to draw, the top 1, would line up with the two below.
    buildPicture({"1", "2", "1", "1"});
    std::vector<uint32_t> draws = {0, 0};  // the two lowest cells draw themselves
    draws.insert(draws.end(), 1000, 1);    // the third keeps drawing the top cell
    draws.push_back(0);                    // the top cell, alone in the pool
    draws.push_back(5);                    // not reached
    eng::Random::script(draws);
    box_->resortTiles(0.f);
    EXPECT_EQ(eng::Random::scriptedLeft(), 1u);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"1", "2", "1", "1"}));
    // No line and a move (the top two trade): accepted.
    EXPECT_EQ(box_->getShuffleTries(), 0);
    EXPECT_TRUE(host_.popups.empty());
    fmtest::stepSeconds(1.2f);
    EXPECT_FALSE(box_->getIsLocked());
}

TEST_F(Turn, APieceInABubbleReportsTheBubbleOnce) {
    buildPicture({"..", ".."}, [](Level& l) {
        l.set("tile_candy", 0, 0, kCandyStagedFirst).set("tile_buff", 0, 0, kCandyStateBubble);
    });
    MyTile* cell = at(0, 0);
    ASSERT_EQ(cell->getCandy()->getCandyState(), kCandyStateBubble);
    cell->clear();
    EXPECT_EQ(takeReports(), (std::vector<Report>{{kGoalBubble, 1}, {kCandyStagedFirst, 1}}));
    EXPECT_EQ(cell->getCandy()->getCandyState(), kCandyStateNormal);
    cell->clear();
    EXPECT_EQ(takeReports(), (std::vector<Report>{{kCandyStagedLast, 1}}));
}

}  // namespace
