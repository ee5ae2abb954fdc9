// Obstacle reactions with a scripted random source: machines, the monster,
// the flower, firecrackers, the bomb barrel, jelly and dirt carried by a
// clearing group, and the bubble machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "tests/board/BombTestSupport.h"

namespace {

using boardtest::CellAt;
using boardtest::Level;
using boardtest::Report;

// The tests build a small board from picture rows, top row first, so that row 0 is the bottom one.
// They then call a single reaction of the box directly instead of playing a turn. Scripted random
// numbers are used up in the order the reaction draws them, so a change in that order changes the
// expected cells. Most reactions change the cells at once and return the seconds to wait. The
// tests therefore check the board first, step the clock, and then check what has landed. Reports
// and log lines are taken when read, so each check sees only what came since the last one.
class Reaction : public boardtest::BlastTest {
protected:
    Obstruct* obstacle(int c, int r) const { return at(c, r)->getObstruct(); }
    // Pieces on the background that no cell holds (thrown pieces still in the air).
    int loosePieces() const {
        // Held pieces are children of the background too, so taking them from all candy children
        // leaves those in flight. With 8 fruit in cells and 11 candy children the result is 3.
        // Obstacles and effects are not candies and do not count.
        int held = 0, all = 0;
        box_->forEachCell([&held](MyTile* cell) { held += cell->getCandy() ? 1 : 0; });
        for (eng::Node* child : box_->getBoxBg()->getChildren()) all += dynamic_cast<Candy*>(child) ? 1 : 0;
        return all - held;
    }
    // Takes the log while searching, so a second call finds only lines written after the first.
    // Lines left from building a board must be taken beforehand, or they could match.
    bool logged(const std::string& text) {
        for (const std::string& line : takeLog())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// ---------------------------------------------------------------- machines

// Cell indices (column + row x 3):   6 7 8 / 3 4 5 / 0 1 2, the machine on 4.
TEST_F(Reaction, AFruitMachineThrowsThreeOfItsFruitOnEveryThirdHit) {
    ASSERT_NE(
        buildPicture({"123", "3.1", "213"}, [](Level& l) { l.set("tile_lock", 1, 1, kObstructMachine3); }),
        nullptr);
    // One set goes to every call, because a cell targeted by one throw must be refused by the
    // next.
    eng::Ref<eng::Set> targeted(eng::Set::create());
    MyTile* machine = at(1, 1);
    // The first two hits only raise the count and return 0, as there is nothing to wait for.
    EXPECT_FLOAT_EQ(box_->machineChanged(kObstructMachine3, machine, targeted.get()), 0.f);
    EXPECT_FLOAT_EQ(box_->machineChanged(kObstructMachine3, machine, targeted.get()), 0.f);
    EXPECT_EQ(obstacle(1, 1)->getInfluencedCount(), 2);
    // Refused: a fruit of the machine's kind (2), the machine (4), a cell
    // already targeted (0); taken: 0, 1 and 6.
    eng::Random::script({2, 4, 0, 0, 1, 6});
    // Draw 2 is (2, 0), already a 3, and 4 is the machine itself. Then 0 is taken, refused when
    // drawn again, and followed by 1 and 6. The three throws thus use six draws.
    EXPECT_FLOAT_EQ(box_->machineChanged(kObstructMachine3, machine, targeted.get()), 1.15f);
    // An empty script shows that every refused draw was followed by another one.
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
    // The count starts again from 0, so the next throw needs three more hits.
    EXPECT_EQ(obstacle(1, 1)->getInfluencedCount(), 0);
    // The kinds change at once, the looks when the fruit land.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"323", "3.1", "333"}));
    EXPECT_EQ(loosePieces(), 3);
    // The flight ends within 1.05 s, before the returned 1.15 s is over, so whoever waits that
    // long finds the fruit landed.
    fmtest::stepSeconds(1.05f);
    EXPECT_EQ(loosePieces(), 0);
    EXPECT_EQ(at(0, 0)->getCandy()->getSpriteFrameName(), "fruit_3_0.png");
}

TEST_F(Reaction, AFruitMachineWithOnlyItsOwnKindAroundThrowsNothing) {
    ASSERT_NE(
        buildPicture({"333", "3.3", "333"}, [](Level& l) { l.set("tile_lock", 1, 1, kObstructMachine3); }),
        nullptr);
    eng::Ref<eng::Set> targeted(eng::Set::create());
    box_->machineChanged(kObstructMachine3, at(1, 1), targeted.get());
    box_->machineChanged(kObstructMachine3, at(1, 1), targeted.get());
    // Read after the first two hits, so the difference belongs to the third hit alone.
    const uint64_t draws = eng::Random::drawCount();
    EXPECT_FLOAT_EQ(box_->machineChanged(kObstructMachine3, at(1, 1), targeted.get()), 0.f);
    // With no cell to accept, each of the three throws gives up after 1001 draws, 3003 in all.
    // Without such a limit the search would never end here.
    EXPECT_EQ(eng::Random::drawCount() - draws, 3u * 1001u);
    EXPECT_EQ(loosePieces(), 0);
}

TEST_F(Reaction, TheIceMachineEmptiesItsTargetAtOnceAndTheOldFruitGoesWhenTheBlockLands) {
    ASSERT_NE(buildPicture({"12", ".3"}, [](Level& l) { l.set("tile_lock", 0, 0, kObstructIceMachine); }),
              nullptr);
    // Keeps the fruit alive after its cell lets go of it, so that its parent can still be read
    // once the block has landed.
    eng::Ref<Candy> old(at(1, 0)->getCandy());
    // Stands in for two earlier hits, so the single call below is the third one and throws.
    obstacle(0, 0)->setInfluencedCount(2);
    // The board is two columns wide, so the index is column + row x 2: 1 is (1, 0), 2 is (0, 1)
    // and 3 is (1, 1). Each is a plain fruit, so no draw is refused.
    eng::Random::script({1, 2, 3});
    eng::Ref<eng::Set> targeted(eng::Set::create());
    EXPECT_FLOAT_EQ(box_->machineChanged(kObstructIceMachine, at(0, 0), targeted.get()), 1.15f);
    EXPECT_EQ(at(1, 0)->getItemType(), kItemEmpty);
    EXPECT_EQ(obstacleAt(1, 0), kObstructIceBlock);
    EXPECT_EQ(obstacleAt(0, 1), kObstructIceBlock);
    EXPECT_EQ(obstacleAt(1, 1), kObstructIceBlock);
    // The cell is already empty, but the old fruit stays visible until the block reaches it.
    EXPECT_NE(old->getParent(), nullptr);
    fmtest::stepSeconds(1.05f);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(obstacle(1, 0)->getPosition(), Box::convertToPosition(1, 0));
}

TEST_F(Reaction, ACageCountsItsHitsAndLaunchesNothing) {
    ASSERT_NE(buildPicture({"12"}, [](Level& l) { l.set("tile_lock", 0, 0, kObstructCage); }), nullptr);
    eng::Ref<eng::Set> targeted(eng::Set::create());
    // Three hits would make a fruit machine throw. Here each call returns 0, the count reads 0
    // afterwards and no piece is in the air.
    for (int hit = 1; hit <= 3; ++hit)
        EXPECT_FLOAT_EQ(box_->machineChanged(kObstructCage, at(0, 0), targeted.get()), 0.f) << hit;
    EXPECT_EQ(obstacle(0, 0)->getInfluencedCount(), 0);
    EXPECT_EQ(loosePieces(), 0);
}

// ---------------------------------------------------------------- flower

TEST_F(Reaction, AFlowerBloomsAtItsFourthHitAndIsCollectedOnce) {
    ASSERT_NE(buildPicture({"1.2"}, [](Level& l) { l.set("tile_lock", 1, 0, kObstructFlower); }), nullptr);
    // The first two hits return 0.15 s and the third 0.5 s. The fourth collects the flower,
    // reports the goal once, clears the cell and returns 0.
    EXPECT_FLOAT_EQ(box_->affectFlower(at(1, 0)), 0.15f);
    EXPECT_FLOAT_EQ(box_->affectFlower(at(1, 0)), 0.15f);
    EXPECT_FLOAT_EQ(box_->affectFlower(at(1, 0)), 0.5f);
    EXPECT_TRUE(takeReports().empty());
    EXPECT_FLOAT_EQ(box_->affectFlower(at(1, 0)), 0.f);
    EXPECT_EQ(takeReports(), (std::vector<Report>{{kGoalFlower, 1}}));
    EXPECT_EQ(obstacleAt(1, 0), kObstructNone);
    // Runs the collecting step again on the cell that has lost its flower. It must report nothing,
    // or one flower would count twice towards the goal.
    box_->onAffectFlower(at(1, 0));
    EXPECT_TRUE(takeReports().empty());
}

// ---------------------------------------------------------------- monster

TEST_F(Reaction, TheMonsterSpreadsOnlyAfterAPlayersTurnInWhichNoneWasDestroyed) {
    // The monster at (0, 0) has a bomb and a caged fruit beside it; the one at
    // (2, 2) has two free neighbours: down (2, 1), then left (1, 2).
    ASSERT_NE(buildPicture({"12.", "231", ".23"},
                           [](Level& l) {
                               l.set("tile_lock", 0, 0, kObstructMonster);
                               l.set("tile_lock", 2, 2, kObstructMonster);
                               l.set("tile_lock", 0, 1, kObstructCage);
                           }),
              nullptr);
    // The bomb makes (1, 0) unusable and the cage does the same for (0, 1), so the monster in the
    // corner has nowhere to go.
    arm(1, 0, kBombRow);
    // Each condition is tried alone: first a turn that is not the player's, then a player's turn
    // in which a monster was killed. Both must leave the board as it was.
    box_->setIsPlayerMove(false);
    EXPECT_FLOAT_EQ(box_->dealWithMonsterGen(), 0.f);
    box_->setIsPlayerMove(true);
    DataManager::getInstance()->setIsMonsterBeKilled(true);
    EXPECT_FLOAT_EQ(box_->dealWithMonsterGen(), 0.f);
    DataManager::getInstance()->setIsMonsterBeKilled(false);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"12.", "231", ".23"}));

    eng::Random::script({0, 1});  // the only monster that can spread; its second free neighbour
    EXPECT_FLOAT_EQ(box_->dealWithMonsterGen(), 1.f);
    // Draw 1 picks the left neighbour (1, 2). Its fruit leaves the cell at once, while the new
    // monster needs about a second to arrive.
    EXPECT_EQ(obstacleAt(1, 2), kObstructMonster);
    EXPECT_EQ(at(1, 2)->getItemType(), kItemEmpty);
    EXPECT_EQ(obstacleAt(2, 1), kObstructNone);
    fmtest::stepSeconds(1.05f);
    EXPECT_EQ(obstacle(1, 2)->getPosition(), Box::convertToPosition(1, 2));
}

TEST_F(Reaction, ABoardWithoutMonstersStopsLookingForThem) {
    ASSERT_NE(buildPicture({"12", "21"}), nullptr);
    box_->setIsPlayerMove(true);
    // This call finds no monster, and the box remembers that for the second call below.
    EXPECT_FLOAT_EQ(box_->dealWithMonsterGen(), 0.f);
    // A monster that turns up later (a thrown one, say) no longer spreads.
    Obstruct* monster = Obstruct::create(kObstructMonster);
    // Places a monster by hand. The fruit is taken off the background and the cell emptied before
    // the cell gets the obstacle's type and its piece. Two plain fruit lie beside it, so a lack of
    // room is not what stops it.
    box_->getBoxBg()->addChild(monster, Box::kZObstruct);
    at(0, 0)->getCandy()->removeFromParent();
    at(0, 0)->setItemType(kItemEmpty);
    at(0, 0)->setObstructType(kObstructMonster);
    at(0, 0)->setObstruct(monster);
    EXPECT_FLOAT_EQ(box_->dealWithMonsterGen(), 0.f);
}

// ---------------------------------------------------------------- firecracker

TEST_F(Reaction, RipeFirecrackersPreferStonesFlowersIceAndUnripeFirecrackers) {
    // Ripe firecrackers at (0, 0) and (4, 0); a stone (2, 0), a flower (1, 1),
    // an unripe firecracker (3, 1) and a fruit on ice (0, 2).
    ASSERT_NE(buildPicture({"12312", "2.3.1", ".2.3."},
                           [](Level& l) {
                               l.set("tile_candy", 0, 0, kCandyFirecracker);
                               l.set("tile_candy", 4, 0, kCandyFirecracker);
                               l.set("tile_candy", 3, 1, kCandyFirecracker);
                               l.set("tile_lock", 2, 0, kObstructStone);
                               l.set("tile_lock", 1, 1, kObstructFlower);
                               l.set("tile_jelly", 0, 2, kCoverIce);
                           }),
              nullptr);
    // A firecracker is ripe at a count of 3. The one at (3, 1) stays at 1, which makes it a target
    // and not a launcher.
    at(0, 0)->getCandy()->setSpecialCount(3);
    at(4, 0)->getCandy()->setSpecialCount(3);
    at(3, 1)->getCandy()->setSpecialCount(1);
    const float d = box_->checkFirecrack();
    EXPECT_GT(d, 0.1f);
    int rockets = 0;
    for (eng::Node* child : box_->getBoxBg()->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(child);
            s && s->getSpriteFrameName() == "effect_firework.png")
            ++rockets;
    // Each of the two ripe firecrackers sends three rockets. Both have left their cells by the
    // time the call returns.
    EXPECT_EQ(rockets, 6);
    EXPECT_EQ(at(0, 0)->getItemType(), kItemEmpty);
    EXPECT_EQ(at(4, 0)->getItemType(), kItemEmpty);
    // Steps exactly the returned time, so every hit must have taken effect when it is over.
    fmtest::stepSeconds(d);
    EXPECT_EQ(obstacleAt(2, 0), kObstructNone);
    EXPECT_EQ(obstacle(1, 1)->getInfluencedCount(), 1);
    EXPECT_EQ(at(3, 1)->getCandy()->getSpecialCount(), 2);
    EXPECT_EQ(coverAt(0, 2), kCoverNone);
    // Six rockets, six targets: the four preferred ones and two ordinary fruit.
    int ordinaryHit = 0;
    // These are the nine plain fruit: 15 cells less the two launchers, the stone, the flower, the
    // unripe firecracker and the fruit on ice.
    for (CellAt a : {CellAt{1, 0}, CellAt{3, 0}, CellAt{0, 1}, CellAt{2, 1}, CellAt{4, 1}, CellAt{1, 2},
                     CellAt{2, 2}, CellAt{3, 2}, CellAt{4, 2}})
        ordinaryHit += at(a.c, a.r)->getItemType() == kItemEmpty ? 1 : 0;
    // Four of the six rockets go to preferred targets, which leaves two. Fewer empty cells would
    // mean that two rockets shared a target.
    EXPECT_EQ(ordinaryHit, 2);
}

TEST_F(Reaction, ARipeFirecrackerUnderAnObstacleDoesNotFire) {
    ASSERT_NE(buildPicture({".12"},
                           [](Level& l) {
                               l.set("tile_candy", 0, 0, kCandyFirecracker);
                               l.set("tile_lock", 0, 0, kObstructCage);
                           }),
              nullptr);
    at(0, 0)->getCandy()->setSpecialCount(3);
    // The count of 3 is enough to fire, so the cage alone holds it back. As it was not used up, no
    // replacement is queued either.
    EXPECT_FLOAT_EQ(box_->checkFirecrack(), 0.f);
    EXPECT_EQ(at(0, 0)->getItemType(), kItemFruit);
    EXPECT_TRUE(box_->getQueuedKinds().empty());
}

TEST_F(Reaction, AUsedFirecrackerIsQueuedAgainWhenNoneIsLeft) {
    ASSERT_NE(buildPicture({".12"}, [](Level& l) { l.set("tile_candy", 0, 0, kCandyFirecracker); }), nullptr);
    at(0, 0)->getCandy()->setSpecialCount(3);
    // The only firecracker on the board is spent here, so one of the same kind goes into the
    // queue.
    box_->checkFirecrack();
    EXPECT_EQ(box_->getQueuedKinds(), (std::vector<CandyType>{kCandyFirecracker}));
}

// ---------------------------------------------------------------- bomb barrel

TEST_F(Reaction, OneChargedBarrelGoesOffPerCheck) {
    ASSERT_NE(buildPicture({"1231", "2312"},
                           [](Level& l) {
                               for (int c = 0; c < 4; ++c)
                                   for (int r = 0; r < 2; ++r) l.set("tile_lock", c, r, kObstructBarrel);
                           }),
              nullptr);
    // Four cells share one barrel. Columns 0 and 1 must lead to one object and columns 2 and 3 to
    // another, or the checks below would look at the same barrel twice.
    ObstructBomb* left = obstacle(0, 0)->getObstructBomb();
    ObstructBomb* right = obstacle(2, 0)->getObstructBomb();
    ASSERT_TRUE(left && right && left != right);
    for (ObstructBomb* barrel : {left, right}) {
        // Eight hits, each followed by the box's reset, make a barrel ready. The last reset must
        // not undo that.
        for (int i = 0; i < 8; ++i) {
            barrel->affect();
            box_->resetObstructBomb();
        }
        ASSERT_TRUE(barrel->isReadyToCollect());
    }
    // From the point between the left barrel's cells; (3, 0) is farthest.
    EXPECT_NEAR(box_->checkObstructBomb(), 0.8 + 0.5 + 0.08 * std::hypot(2.5, 0.5), 1e-4);
    // Both barrels are ready, but one check sets off only the left one. The right one keeps its
    // charge for the next check.
    EXPECT_TRUE(left->getIsCollected());
    EXPECT_TRUE(right->isReadyToCollect());
    // The first blast lasts 0.8 + 0.5 + 0.08 x 2.55, about 1.5 s, so 2 s outlast it.
    fmtest::stepSeconds(2.f);
    EXPECT_GT(box_->checkObstructBomb(), 0.f);
    EXPECT_TRUE(right->getIsCollected());
    EXPECT_FLOAT_EQ(box_->checkObstructBomb(), 0.f);
}

// ---------------------------------------------------------------- jelly and dirt

TEST_F(Reaction, AMatchWithAFruitOnJellyCoversItsWholeGroup) {
    ASSERT_NE(buildPicture({"1..", "111"}, [](Level& l) { l.set("tile_jelly", 1, 0, kCoverJelly); }),
              nullptr);
    // Only the bottom row is in the match. The like fruit at (0, 1) shows that jelly follows the
    // match and not the kind.
    inRemoveSet({{0, 0}, {1, 0}, {2, 0}});
    box_->checkJellyIncrease(0.f);
    EXPECT_EQ(coverAt(0, 0), kCoverJelly);
    EXPECT_EQ(coverAt(2, 0), kCoverJelly);
    EXPECT_EQ(coverAt(0, 1), kCoverNone);  // like, but not in the match
    // Two cells gain jelly and each is reported. The one at (1, 0) had it already and is not
    // counted again.
    EXPECT_EQ(takeReports(), (std::vector<Report>{{kGoalJelly, 1}, {kGoalJelly, 1}}));
}

TEST_F(Reaction, AMatchWithADirtyFruitDirtiesItsGroupBeforeTheBombsFire) {
    ASSERT_NE(buildPicture({"1..", "111"}), nullptr);
    at(1, 0)->getCandy()->dirtyFruit();
    inRemoveSet({{0, 0}, {1, 0}, {2, 0}});
    // Drops what was logged so far, so that a later find can only come from this check.
    takeLog();
    box_->checkIsDirtyFruit(0.f);
    EXPECT_TRUE(at(0, 0)->getCandy()->getIsDirty());
    EXPECT_TRUE(at(2, 0)->getCandy()->getIsDirty());
    EXPECT_FALSE(at(0, 1)->getCandy()->getIsDirty());
    // The dirt spreads within the call, but the bombs fire between 0.1 s and 0.2 s later, when the
    // whole group is already dirty.
    fmtest::stepSeconds(0.1f);
    EXPECT_FALSE(logged("clearBombs"));
    fmtest::stepSeconds(0.1f);
    EXPECT_TRUE(logged("clearBombs"));
}

// ---------------------------------------------------------------- bubble machine

TEST_F(Reaction, ABubbleMachineHitThreeTimesThrowsThreeBubblesOntoDifferentFruit) {
    ASSERT_NE(buildPicture({"123", "3.1", "213"},
                           [](Level& l) { l.set("tile_lock", 1, 1, kObstructBubbleMachine); }),
              nullptr);
    at(0, 0)->getCandy()->setCandyState(kCandyStateBubble);  // never a candidate
    inRemoveSet({{1, 0}});                                   // nor is this
    // Sets the count directly instead of hitting the machine: 2 is too few to throw, 3 is enough.
    obstacle(1, 1)->setInfluencedCount(2);
    EXPECT_FLOAT_EQ(box_->checkBubbleMachine(), 0.f);
    obstacle(1, 1)->setInfluencedCount(3);
    // Candidates, columns from the left: (0, 1) (0, 2) (1, 2) (2, 0) (2, 1) (2, 2).
    eng::Random::script({0, 0, 3});
    // A chosen cell leaves the list before the next draw. Draw 0 takes (0, 1), the next 0 takes
    // (0, 2), and 3 then picks the last of the four that remain, (2, 2).
    EXPECT_FLOAT_EQ(box_->checkBubbleMachine(), 1.f);
    EXPECT_EQ(obstacle(1, 1)->getInfluencedCount(), 0);
    fmtest::stepSeconds(1.05f);
    std::vector<CellAt> bubbles;
    box_->forEachCell([&bubbles](MyTile* cell) {
        if (cell->getCandy() && cell->getCandy()->getCandyState() == kCandyStateBubble)
            bubbles.push_back({cell->getX(), cell->getY()});
    });
    // Sorted so that the comparison does not depend on the order in which the box visits its
    // cells.
    std::sort(bubbles.begin(), bubbles.end());
    EXPECT_EQ(bubbles, (std::vector<CellAt>{{0, 0}, {0, 1}, {0, 2}, {2, 2}}));
    EXPECT_EQ(loosePieces(), 0);
}

}  // namespace
