// The piece: its value board, bombs, dirt, stages, explosion looks, the fall
// queue and the hint pulse.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Candy.h"
#include "core/DailyMissionManager.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "tests/board/BoardTestSupport.h"

namespace {

// Checks a single piece through its public calls, with no board around it: the test changes the
// piece, then reads back its frame name, flags, children, running actions and the sounds played.
// The fixture puts a fresh parent node on the host layer before each test and hangs pieces on it,
// so effects that a piece adds beside itself can be counted there. Timed results need the clock
// moved by hand with the step helpers. State that changes at once is therefore checked before a
// step, and looks or removals that take time after it.
class CandyTest : public boardtest::BoardTest {
protected:
    // Returns null when the piece can't be created, so nothing is placed or added in that case.
    // The parent holds the piece, and the pointer is only good while something keeps it. The fixed
    // start at (100, 100) is what the landing height in the fall test is worked out from.
    Candy* piece(CandyType kind, BombType bomb = kBombNone, bool dirty = false) {
        Candy* c = Candy::create(kind, bomb, dirty);
        if (c) {
            c->setPosition(100, 100);
            parent_->addChild(c);
        }
        return c;
    }
    void SetUp() override {
        // The base set-up has to run first, because the next lines use the layer of the host.
        BoardTest::SetUp();
        parent_ = eng::Node::create();
        host_.layer->addChild(parent_.get());
    }
    // Counts exact name matches among the effects played so far, so a test that repeats a sound
    // must reset the audio or expect the running total.
    size_t played(const std::string& name) const {
        auto all = effectsPlayed();
        return static_cast<size_t>(std::count(all.begin(), all.end(), name));
    }
    eng::Ref<eng::Node> parent_;
};

TEST_F(CandyTest, NewPieceLooksAndDefaults) {
    Candy* fruit = piece(static_cast<CandyType>(3));
    EXPECT_EQ(fruit->getSpriteFrameName(), "fruit_3_0.png");
    EXPECT_EQ(fruit->getCandyAdd(), 0);
    EXPECT_FALSE(fruit->getValueBoard()->isVisible());
    EXPECT_TRUE(fruit->getIsFallCompleted());
    EXPECT_TRUE(fruit->getIsReadyToClear());
    EXPECT_TRUE(fruit->getIsMatchable());
    // The number after the kind selects the look: 0 is the clean fruit and 8 the dirty one.
    EXPECT_EQ(piece(static_cast<CandyType>(2), kBombNone, true)->getSpriteFrameName(), "fruit_2_8.png");
    // These kinds refuse matches and can't be cleared yet, but a hit still affects them.
    for (CandyType k : {kCandyStagedFirst, kCandyFirecracker}) {
        Candy* special = piece(k);
        EXPECT_FALSE(special->getIsReadyToClear());
        EXPECT_FALSE(special->getIsMatchable());
        EXPECT_TRUE(special->isAffectable());
    }
    EXPECT_FALSE(piece(kCandyStagedLast)->getIsMatchable());
    EXPECT_TRUE(piece(kCandyAnimal)->getIsMatchable());
    EXPECT_EQ(Candy::create(static_cast<CandyType>(11), kBombNone, false), nullptr);  // no such frame
}

TEST_F(CandyTest, ValueBoardShowsOnlyChanges) {
    Candy* fruit = piece(static_cast<CandyType>(1));
    fruit->setCandyAdd(2);
    EXPECT_EQ(fruit->getCandyAdd(), 2);
    EXPECT_TRUE(fruit->getValueBoard()->isVisible());
    EXPECT_EQ(played("addition.mp3"), 1u);
    // Taken while the flash of the first change is still a child, so the later count must be
    // exactly one lower.
    size_t children = fruit->getChildrenCount();
    fmtest::stepSeconds(0.5f);
    fruit->setCandyAdd(2);  // unchanged: no sound, no flash
    EXPECT_EQ(played("addition.mp3"), 1u);
    EXPECT_EQ(fruit->getChildrenCount(), children - 1);  // the first flash is gone, no new one
    // Going back to zero hides the board, but its label is still updated to "0" rather than
    // keeping the old 2.
    fruit->setCandyAdd(0);
    EXPECT_FALSE(fruit->getValueBoard()->isVisible());
    EXPECT_EQ(fruit->getValueBoard()->getChildByTag<eng::Label>(Candy::kTagValueLabel)->getString(), "0");
}

TEST_F(CandyTest, BombsChangeTheLookAndEndTheDirt) {
    Candy* colour = piece(static_cast<CandyType>(2));
    // The second argument decides whether the creation sound plays; false keeps the change silent.
    colour->changeToBomb(kBombColour, false);
    EXPECT_EQ(colour->getCandyType(), kCandyColourBomb);
    EXPECT_EQ(colour->getSpriteFrameName(), "fruit_7_0.png");
    EXPECT_EQ(played("colour_bomb_created.mp3"), 0u);

    Candy* dirty = piece(static_cast<CandyType>(4));
    EXPECT_FLOAT_EQ(dirty->dirtyFruit(), 0.16f);
    EXPECT_NE(dirty->getActionByTag(Candy::kTagDirt), nullptr);
    // The dirt action is still running here. The change must stop it as well as clear the flag, or
    // it could later put the dirty frame over the bomb's look.
    dirty->changeToBomb(kBombColumn, true);
    EXPECT_FALSE(dirty->getIsDirty());
    EXPECT_EQ(dirty->getActionByTag(Candy::kTagDirt), nullptr);
    EXPECT_EQ(dirty->getSpriteFrameName(), "fruit_4_b_2.png");
    EXPECT_EQ(played("stripe_create.mp3"), 1u);

    Candy* area = piece(static_cast<CandyType>(0));
    area->changeToBomb(kBombArea, true);
    EXPECT_EQ(area->getSpriteFrameName(), "fruit_0_b_0.png");
    EXPECT_EQ(played("bomb_create.mp3"), 1u);
    area->changeToBombInner(kBombCross);  // not a face of its own
    EXPECT_EQ(area->getSpriteFrameName(), "fruit_0_b_0.png");
}

TEST_F(CandyTest, DirtAndCleaning) {
    // This kind and bombs can't get dirty: the call returns 0 and leaves the flag unset.
    EXPECT_FLOAT_EQ(piece(kCandyFruit6)->dirtyFruit(), 0.f);
    EXPECT_FALSE(piece(kCandyFruit6)->getIsDirty());
    Candy* bomb = piece(static_cast<CandyType>(1), kBombRow);
    EXPECT_FLOAT_EQ(bomb->dirtyFruit(), 0.f);
    EXPECT_FALSE(bomb->getIsDirty());

    eng::Random::script({2});  // the third of the three sad sounds
    Candy* fruit = piece(static_cast<CandyType>(5));
    EXPECT_FLOAT_EQ(fruit->dirtyFruit(), 0.16f);
    EXPECT_EQ(played("sad_03.mp3"), 1u);
    fmtest::stepSeconds(0.25f);
    EXPECT_EQ(fruit->getSpriteFrameName(), "fruit_5_8.png");
    // The flag drops at once, while the clean frame only shows after the time has been stepped.
    EXPECT_FLOAT_EQ(fruit->cleanFruit(), 0.16f);
    EXPECT_FALSE(fruit->getIsDirty());
    fmtest::stepSeconds(0.25f);
    EXPECT_EQ(fruit->getSpriteFrameName(), "fruit_5_0.png");
}

TEST_F(CandyTest, StagedPiecesAndFirecrackersStayUntilReady) {
    Candy* staged = piece(kCandyStagedFirst);
    // For a staged piece this moves it to its last stage instead of removing it, and only then is
    // it ready to clear.
    staged->disappear();
    EXPECT_EQ(staged->getCandyType(), kCandyStagedLast);
    EXPECT_EQ(staged->getSpriteFrameName(), "fruit_9_0.png");
    EXPECT_TRUE(staged->getIsReadyToClear());

    // The extra reference keeps the firecracker alive after it leaves its parent, so its parent
    // can still be read at the end.
    eng::Ref<Candy> cracker(piece(kCandyFirecracker));
    // Four hits give a count of 3, so the counter stops there, and the frame number follows it.
    for (int i = 0; i < 4; ++i) cracker->disappear();
    EXPECT_EQ(cracker->getSpecialCount(), 3);
    EXPECT_EQ(cracker->getSpriteFrameName(), "fruit_19_3.png");
    fmtest::stepSeconds(0.2f);
    EXPECT_EQ(cracker->getParent(), parent_.get());
    // Hits alone never make it ready; once the flag is set from outside, the next call removes it
    // within the 0.2 s step.
    cracker->setIsReadyToClear(true);
    cracker->disappear();
    fmtest::stepSeconds(0.2f);
    EXPECT_EQ(cracker->getParent(), nullptr);
}

TEST_F(CandyTest, ExplosionsByBomb) {
    struct Case {
        BombType bomb;
        const char* sound;
        size_t effects;  // sprites left on the parent besides the shrinking piece and its burst
        // Zero means the bomb has no burst of this sort, and the look checks in the loop are
        // skipped.
        float burstScale;
        // Only single stripes and the plain area bomb count for a mission; the larger and combined
        // bombs expect 0.
        int stripeMissions, areaMissions;
    } cases[] = {
        {kBombRow, "stripe_active.mp3", 3, 0, 1, 0},         {kBombColumn, "stripe_active.mp3", 3, 0, 1, 0},
        {kBombArea, "bomb_active.mp3", 1, 2.f, 0, 1},        {kBombBigArea, "bomb_active.mp3", 1, 4.f, 0, 0},
        {kBombColour, "colorful_destroy.mp3", 1, 2.f, 0, 0}, {kBombCross, "stripe_active.mp3", 6, 0, 0, 0},
        {kBombBigCross, "stripe_active.mp3", 18, 0, 0, 0},
    };
    auto* missions = DailyMissionManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bomb);
        parent_->removeAllChildren();
        // Several cases share a sound, so without the reset the expected count of 1 would fail
        // from the second stripe case on.
        eng::Audio::getInstance()->reset();
        // The mission manager is shared by all the cases, so only the difference from these
        // starting values is compared.
        int stripes = missions->getEventHappenedTimes(kMissionStripeBomb);
        int areas = missions->getEventHappenedTimes(kMissionAreaBomb);
        Candy* bomb = piece(static_cast<CandyType>(1));
        bomb->setBombType(c.bomb);
        bomb->explode();
        EXPECT_EQ(bomb->getBombType(), kBombNone);
        EXPECT_EQ(played(c.sound), 1u);
        size_t effects = 0;
        for (eng::Node* n : parent_->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            // The exploding piece is still on the parent at this point and must not be counted. A
            // row leaves 3 sprites, a cross 2 x 3 = 6 and a big cross 6 x 3 = 18.
            if (!s || s == bomb || s->getSpriteFrameName() == "explode0.png") continue;
            ++effects;
            if (c.burstScale > 0) {
                EXPECT_EQ(s->getSpriteFrameName(), "x_explode0.png");
                EXPECT_FLOAT_EQ(s->getScale(), c.burstScale);
                EXPECT_EQ(s->getLocalZOrder(), 6);
            }
        }
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(missions->getEventHappenedTimes(kMissionStripeBomb) - stripes, c.stripeMissions);
        EXPECT_EQ(missions->getEventHappenedTimes(kMissionAreaBomb) - areas, c.areaMissions);
        fmtest::stepSeconds(1.5f);  // every effect removes itself
        EXPECT_EQ(parent_->getChildrenCount(), 0u);
    }
}

TEST_F(CandyTest, FallQueueDropsTrailingWaitsAndBouncesOnLanding) {
    Candy* fruit = piece(static_cast<CandyType>(2));
    fruit->addAction(eng::MoveBy::create(0.0625f, {0.f, -70.f}));
    fruit->addAction(eng::DelayTime::create(0.0625f));
    fruit->addAction(eng::DelayTime::create(0.0625f));
    fruit->setWaitingTime(2);
    fruit->setIsFalling(true);
    // Trailing waits are cut until a real move is last: three queued actions become one, and the
    // waiting time goes from 2 to 0.
    fruit->removeEmptyAction(0.f);
    EXPECT_EQ(fruit->getActionsCount(), 1u);
    EXPECT_EQ(fruit->getWaitingTime(), 0);
    // Starting the fall empties the queue and clears the falling flag at once, but the fall counts
    // as completed only on landing.
    fruit->fall();
    EXPECT_EQ(fruit->getActionsCount(), 0u);
    EXPECT_FALSE(fruit->getIsFalling());
    EXPECT_FALSE(fruit->getIsFallCompleted());
    // Five frames at 60 a second are about 0.083 s, enough for the 0.0625 s move. With both waits
    // kept, the queue would take 0.1875 s and not have landed.
    fmtest::stepFrames(5);
    EXPECT_TRUE(fruit->getIsFallCompleted());
    EXPECT_NE(fruit->getActionByTag(Candy::kTagLand), nullptr);
    EXPECT_EQ(played("fruit_land.mp3"), 1u);
    fmtest::stepSeconds(0.25f);
    // The start at 100 less the 70 fallen gives 30, so the landing bounce must leave no offset
    // behind.
    EXPECT_NEAR(fruit->getPositionY(), 30.f, 1e-3);
    fruit->fall();  // an empty queue does nothing
    EXPECT_TRUE(fruit->getIsFallCompleted());
}

TEST_F(CandyTest, HintPulse) {
    Candy* forever = piece(static_cast<CandyType>(2));
    // A count of 0 pulses until it is stopped.
    forever->shine(0);
    fmtest::stepSeconds(5.f);
    EXPECT_NE(forever->getActionByTag(Candy::kTagHint), nullptr);
    // The tagged action goes at once, and the scale then gets a short time to settle back to 1.
    forever->stopAnimation();
    EXPECT_EQ(forever->getActionByTag(Candy::kTagHint), nullptr);
    fmtest::stepSeconds(0.15f);
    EXPECT_FLOAT_EQ(forever->getScale(), 1.f);

    Candy* three = piece(static_cast<CandyType>(3));
    three->shine(3);
    // The two checks, at 2.35 s and 2.45 s, bracket the end of three pulses, about 0.8 s each.
    fmtest::stepSeconds(2.35f);
    EXPECT_NE(three->getActionByTag(Candy::kTagHint), nullptr);
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(three->getActionByTag(Candy::kTagHint), nullptr);

    // The shakes run under the same tag as the pulse, so the same lookup shows when they end.
    three->jump();  // three shakes of 0.5 s
    fmtest::stepSeconds(1.45f);
    EXPECT_NE(three->getActionByTag(Candy::kTagHint), nullptr);
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(three->getActionByTag(Candy::kTagHint), nullptr);
}

TEST_F(CandyTest, BubbleOverlayComesAndGoesWithTheState) {
    Candy* fruit = piece(static_cast<CandyType>(3));
    fruit->setCandyState(kCandyStateBubble);
    ASSERT_NE(fruit->getBubble(), nullptr);
    EXPECT_EQ(fruit->getBubble()->getCandyType(), kCandyBubble);
    EXPECT_EQ(fruit->getBubble()->getParent(), fruit);
    // Setting the same state again must not stack a second bubble: the search counts the fruit
    // itself plus one overlay, hence 2.
    fruit->setCandyState(kCandyStateBubble);
    EXPECT_EQ(fruit->findAll<Candy>().size(), 2u);
    fruit->setCandyState(kCandyStateNormal);
    EXPECT_EQ(fruit->getBubble(), nullptr);
    EXPECT_EQ(fruit->findAll<Candy>().size(), 1u);
}

}  // namespace
