// What each hit does to covers and obstacles, as sequences of answers.
#include <gtest/gtest.h>

#include "board/ConveyerBelt.h"
#include "board/CoverItem.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Audio.h"
#include "tests/board/BoardTestSupport.h"

namespace {

using boardtest::Report;

// The shared parent makes removal visible: a used-up piece detaches itself, so a test can hit it
// and then look at getParent(). The Ref keeps the node alive for the whole test.
class CoverObstacleTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        parent_ = eng::Node::create();
        host_.layer->addChild(parent_.get());
    }
    eng::Ref<eng::Node> parent_;
};

TEST_F(CoverObstacleTest, CoverHitSequences) {
    // The answers are what disappear() returns for successive hits, and 0 means the cover has
    // gone. The list of frames can be one shorter, since the hit that removes a cover leaves no
    // picture to compare: Ice3 answers 2, 1, 0 and shows two frames. Reports and frozenCleared are
    // totals over the sequence, so Ice3 reports {51, 1} once for its three hits, not once per
    // layer.
    struct Case {
        CoverType type;
        std::vector<int> answers;
        std::vector<std::string> frames;  // after each hit while the cover stays
        std::vector<Report> reports;
        unsigned frozenCleared;
    } cases[] = {
        {kCoverIce3, {2, 1, 0}, {"cover_twice_ice.png", "cover_ice.png"}, {{51, 1}}, 1},
        {kCoverIce2, {1, 0}, {"cover_ice.png"}, {{51, 1}}, 1},
        {kCoverSod2, {7, 0}, {"bottom_tile_cover_0.png"}, {}, 0},
        {kCoverGrass, {3, 3}, {"cover_grass.png", "cover_grass.png"}, {}, 0},
        {kCoverDust, {4}, {"cover_dust.png"}, {}, 0},
        {kCoverJelly, {6}, {"cover_jelly.png"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The counter lives in a singleton that the cases share; without this reset the second ice
        // cover would read 2 instead of 1.
        DataManager::getInstance()->setCurJerryClear(0);
        eng::Ref<CoverItem> cover(CoverItem::create(c.type));
        ASSERT_TRUE(cover);
        parent_->addChild(cover.get());
        // Drains whatever creating and attaching the cover reported, so that the later comparison
        // sees the hits alone.
        takeReports();
        for (size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ(cover->disappear(), c.answers[i]) << "hit " << i + 1;
            if (i < c.frames.size()) {
                EXPECT_EQ(cover->getSpriteFrameName(), c.frames[i]);
            }
        }
        EXPECT_EQ(takeReports(), c.reports);
        EXPECT_EQ(DataManager::getInstance()->getCurJerryClear(), c.frozenCleared);
        // Compared in both directions: ice ends on 0 and must have left its parent at once, with
        // no time stepped, while grass answers 3 twice and must still be attached.
        EXPECT_EQ(cover->getParent() == nullptr, c.answers.back() == 0);
        if (cover->getParent()) cover->removeFromParent();
    }
    EXPECT_EQ(CoverItem::create(static_cast<CoverType>(9)), nullptr);
    EXPECT_EQ(CoverItem::create(kCoverNone), nullptr);
}

TEST_F(CoverObstacleTest, ObstacleHitSequences) {
    // The sounds must occur somewhere in the sequence, in no fixed order or number. Frames are
    // left empty where the picture is not compared, as for the soda can, which answers 15 and
    // reports {15, 1} on each of its three hits without wearing out.
    struct Case {
        ObstructType type;
        std::vector<int> answers;
        std::vector<std::string> frames;
        std::vector<Report> reports;
        std::vector<std::string> sounds;
    } cases[] = {
        {kObstructStone5,
         {20, 19, 5, 4, 0},
         {"obstruct_stone_3.png", "obstruct_stone_2.png", "obstruct_stone_1.png", "obstruct_stone_0.png"},
         {},
         {"stone_break.mp3"}},
        {kObstructHardStone2, {17, 0}, {"obstruct_stone_hard_0.png"}, {}, {"stone_break.mp3"}},
        {kObstructCage2, {1, 0}, {"obstruct_cage_0.png"}, {}, {"ice_crush.mp3"}},
        {kObstructIceBlock, {0}, {}, {}, {"ice_crush.mp3"}},
        {kObstructAddMove,
         {13, 13, 0},
         {"obstruct_add_move_1.png", "obstruct_add_move_2.png"},
         {{50, 1}},
         {"add_move_disappear.mp3"}},
        {kObstructSodaCan, {15, 15, 15}, {}, {{15, 1}, {15, 1}, {15, 1}}, {"soda_can.mp3"}},
        {kObstructMonster, {0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Stone and hard stone share stone_break.mp3, so the record is emptied per case; otherwise
        // a sound left from the case before could satisfy the check.
        eng::Audio::getInstance()->reset();
        eng::Ref<Obstruct> ob(Obstruct::create(c.type));
        ASSERT_TRUE(ob);
        EXPECT_FALSE(ob->getIsHard());
        parent_->addChild(ob.get());
        takeReports();
        for (size_t i = 0; i < c.answers.size(); ++i) {
            EXPECT_EQ(ob->disappear(), c.answers[i]) << "hit " << i + 1;
            if (i < c.frames.size()) {
                EXPECT_EQ(ob->getSpriteFrameName(), c.frames[i]);
            }
            fmtest::stepFrames(3);  // past the sound throttle
        }
        EXPECT_EQ(takeReports(), c.reports);
        for (const std::string& s : c.sounds) {
            auto played = effectsPlayed();
            EXPECT_NE(std::find(played.begin(), played.end(), s), played.end()) << s;
        }
        // A gone obstacle shrinks away and leaves its parent; a soda can stays.
        fmtest::stepSeconds(1.2f);
        // Unlike a cover, an obstacle gets time to finish its exit: the answer 0 comes with the
        // hit itself, the detachment by the end of the 1.2 seconds.
        EXPECT_EQ(ob->getParent() == nullptr, c.answers.back() == 0);
        if (ob->getParent()) ob->removeFromParent();
    }
}

TEST_F(CoverObstacleTest, HardnessAndLooksByType) {
    // Types 1 to 22 can all be created, and 23 gives null. A new type has to extend this range
    // and, where it applies, the three conditions below.
    for (int t = 1; t <= 22; ++t) {
        eng::Ref<Obstruct> ob(Obstruct::create(static_cast<ObstructType>(t)));
        ASSERT_TRUE(ob) << t;
        bool hard = t == 3 || (t >= 6 && t <= 9) || t == 11 || t == 12 || t == 14 || t == 16;
        EXPECT_EQ(ob->getIsHard(), hard) << t;
        EXPECT_EQ(ob->isVisible(), t != 12) << t;
        EXPECT_EQ(ob->getArmature() != nullptr, t == 15 || t == 16) << t;
    }
    EXPECT_EQ(Obstruct::create(static_cast<ObstructType>(23)), nullptr);
    EXPECT_EQ(Obstruct::create(kObstructNone), nullptr);
}

TEST_F(CoverObstacleTest, FlowerGrowsThreeTimesThenStops) {
    eng::Ref<Obstruct> flower(Obstruct::create(kObstructFlower));
    parent_->addChild(flower.get());
    // The first three calls answer a nonzero value, later ones 0. The counter goes on past full
    // growth: five calls give 5, so it counts calls and not stages.
    const float answers[] = {0.15f, 0.15f, 0.5f, 0.f, 0.f};
    for (float a : answers) EXPECT_FLOAT_EQ(flower->influencedBySurrounding(), a);
    EXPECT_EQ(flower->getInfluencedCount(), 5);
    fmtest::stepSeconds(1.f);
    EXPECT_EQ(flower->getSpriteFrameName(), "flw12.png");
}

TEST_F(CoverObstacleTest, MachinesShowTheirHitCount) {
    const std::pair<ObstructType, const char*> machines[] = {
        {kObstructMachine6, "obstruct_7_2.png"},
        {kObstructMachine3, "obstruct_4_2.png"},
        {kObstructMachine4, "obstruct_5_2.png"},
        {kObstructMachine5, "obstruct_6_2.png"},
        {kObstructIceMachine, "obstruct_icemachine_2.png"}};
    for (auto [type, frame] : machines) {
        eng::Ref<Obstruct> m(Obstruct::create(type));
        // Presets the count to 2, so that a single call has to show the picture whose name ends in
        // 2.
        m->setInfluencedCount(2);
        EXPECT_FLOAT_EQ(m->influencedBySurrounding(), 0.f);
        EXPECT_EQ(m->getSpriteFrameName(), frame);
        EXPECT_EQ(m->disappear(), kObstructNone) << "a machine that its owner breaks goes";
    }
}

TEST_F(CoverObstacleTest, BeltCornersByDirections) {
    // The outgoing direction fixes the rotation: down 0, left 90, up 180, right 270. The flip
    // gives the sense of the turn: clockwise ones such as right to down are unflipped, the others
    // such as right to up are mirrored. Without an incoming direction the result falls back to 0
    // and unflipped, although up would otherwise mean 180.
    struct Case {
        TileState in, out;
        float rotation;
        bool flipped;
    } cases[] = {
        {kTileStateRight, kTileStateDown, 0, false}, {kTileStateRight, kTileStateUp, 180, true},
        {kTileStateLeft, kTileStateDown, 0, true},   {kTileStateLeft, kTileStateUp, 180, false},
        {kTileStateDown, kTileStateLeft, 90, false}, {kTileStateDown, kTileStateRight, 270, true},
        {kTileStateUp, kTileStateLeft, 90, true},    {kTileStateUp, kTileStateRight, 270, false},
        {kTileStateNone, kTileStateUp, 0, false},
    };
    for (const Case& c : cases) {
        eng::Ref<ConveyerBelt> belt(ConveyerBelt::create());
        // Starting at 45 degrees shows that the angle is set outright: an expected 0 would fail if
        // the old angle were kept or added to.
        belt->setRotation(45.f);
        belt->changeToConner(c.in, c.out);
        EXPECT_EQ(belt->getSpriteFrameName(), "conveyer_belt_angle.png");
        EXPECT_FLOAT_EQ(belt->getRotation(), c.rotation) << c.in << "->" << c.out;
        EXPECT_EQ(belt->isFlippedX(), c.flipped) << c.in << "->" << c.out;
    }
}

}  // namespace
