// Guide mode on the sample levels 1 to 8: each step's shade has its holes
// over the cells or the booster it names, the bubble and the finger come in
// after the first step's wait, the finger loops, and the steps end as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Box.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "play/PlayParts.h"
#include "play/ShadowLayer.h"
#include "play/Teaching.h"
#include "tests/play/PlayTestSupport.h"
#include "ui/IntroAtlases.h"

namespace {

using eng::TouchPhase;

struct Cell {
    int c, r;
};

class GuideTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        preloadIntroAtlases();
    }

    // The holes of the shade on the scene, in world space.
    std::vector<eng::Rect> holes() const {
        std::vector<eng::Rect> out;
        auto* shade = scene_->getChildByTag<ShadowLayer>(kTagGuideShade);
        if (!shade) return out;
        for (auto* clip : shade->findAll<eng::ClippingNode>())
            for (eng::Node* hole : clip->getStencil()->getChildren()) out.push_back(hole->getBoundingBox());
        return out;
    }

    bool holeOver(const eng::Point& p) const {
        for (const eng::Rect& r : holes())
            if (r.containsPoint(p)) return true;
        return false;
    }

    eng::Point buttonAt(int kind) const {
        return play::worldPosition(scene_->getItemMenu()->getChildByTag(kind));
    }

    void expectStepShown(const std::vector<Cell>& covered, int booster) {
        ASSERT_NE(scene_->getChildByTag<ShadowLayer>(kTagGuideShade), nullptr);
        EXPECT_TRUE(scene_->getChildByTag(kTagGuideBubble)->isVisible());
        for (const Cell& c : covered)
            EXPECT_TRUE(holeOver(cellPoint(c.c, c.r))) << "no hole over (" << c.c << ", " << c.r << ")";
        if (booster != 0) {
            EXPECT_TRUE(holeOver(buttonAt(booster))) << "no hole over booster " << booster;
        }
        // The board around the holes stays dark.
        EXPECT_FALSE(holeOver(cellPoint(0, 6)));
    }
};

TEST_F(GuideTest, WithTheGuideOffNothingIsAdded) {
    ASSERT_NE(playNumber(1), nullptr);
    const size_t children = scene_->getChildrenCount();
    scene_->setGuideAction();
    scene_->setGuideSecondAction();
    fmtest::stepSeconds(5.f);
    EXPECT_EQ(scene_->getChildrenCount(), children);
    EXPECT_EQ(scene_->getChildByTag(kTagTeach), nullptr);
    EXPECT_EQ(scene_->getShadowNodes()->count(), 0u);
    EXPECT_EQ(scene_->getSecondShadowNodes()->count(), 0u);
    EXPECT_FALSE(scene_->getBox()->getIsGuideMode());
}

TEST_F(GuideTest, EachLevelsGuideShowsItsStepsOverItsCellsAndEnds) {
    struct Step {
        Cell from, to;  // the finger's cells (a tap: the same cell)
        std::vector<Cell> covered;
        int booster;  // a tap on the booster button of that kind
    };
    const struct {
        unsigned level;
        Step first;
        bool second;
        Step next;
    } levels[] = {
        {1, {{5, 2}, {4, 2}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}, 0}, false, {}},
        {2,
         {{3, 3}, {2, 3}, {{2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 3}}, 0},
         true,
         {{2, 2}, {3, 2}, {{2, 2}, {3, 2}, {4, 2}}, 0}},
        {3, {{4, 2}, {3, 2}, {{3, 0}, {3, 2}, {3, 4}, {4, 2}}, 0}, true, {{3, 0}, {4, 0}, {{3, 0}}, 0}},
        {4, {{3, 2}, {2, 2}, {{2, 2}, {3, 2}}, 0}, false, {}},
        {5, {{}, {}, {}, 1}, true, {{2, 0}, {2, 0}, {{2, 0}}, 0}},
        {6, {{}, {}, {}, 2}, true, {{3, 0}, {3, 0}, {{3, 0}}, 0}},
        {7, {{}, {}, {}, 3}, true, {{4, 0}, {4, 0}, {{4, 0}}, 0}},
        {8, {{}, {}, {}, 4}, true, {{5, 0}, {5, 0}, {{5, 0}}, 0}},
    };
    for (const auto& l : levels) {
        SCOPED_TRACE("level " + std::to_string(l.level));
        ASSERT_NE(playNumber(l.level), nullptr);
        DataManager::getInstance()->giveCurCoins(100);
        Box* box = scene_->getBox();
        scene_->setIsGuideMode(true);
        scene_->setGuideAction();
        EXPECT_TRUE(box->getIsGuideMode());
        if (l.first.booster == 0) {
            EXPECT_EQ(scene_->getGuideCell1(), cell(l.first.from.c, l.first.from.r));
            EXPECT_EQ(scene_->getGuideCell2(), cell(l.first.to.c, l.first.to.r));
        }
        // The finger and the bubble wait hidden; the shade comes after 4 s.
        eng::Sprite* finger = scene_->getGuideFinger();
        ASSERT_NE(finger, nullptr);
        EXPECT_FALSE(finger->isVisible());
        EXPECT_FALSE(scene_->getChildByTag(kTagGuideBubble)->isVisible());
        fmtest::stepSeconds(3.9f);
        EXPECT_EQ(scene_->getChildByTag(kTagGuideShade), nullptr);
        fmtest::stepSeconds(0.2f);
        expectStepShown(l.first.covered, l.first.booster);
        EXPECT_TRUE(finger->isVisible());
        // The loop began at 4 s: a swipe rests on its end from 1.5 s to 2 s, a
        // tap is back where it began every second.
        const bool swipe = l.first.booster == 0;
        fmtest::stepSeconds(swipe ? 1.55f : 1.9f);
        const eng::Point end = swipe ? scene_->getFingerEnd() : scene_->getFingerStart();
        EXPECT_NEAR(finger->getPositionX(), end.x, 2.f);
        EXPECT_NEAR(finger->getPositionY(), end.y, 2.f);

        if (l.first.booster != 0) {
            // The tap it shows: the booster through its button.
            touch(TouchPhase::Began, buttonAt(l.first.booster));
            touch(TouchPhase::Ended, buttonAt(l.first.booster));
            EXPECT_TRUE(scene_->getIsItemMode());
        } else {
            scene_->exitGuideMode();
        }
        if (l.second) {
            EXPECT_EQ(scene_->getGuideStep(), 1);
            fmtest::stepSeconds(0.6f);  // a swipe level's shade waits for a still board
            expectStepShown(l.next.covered, 0);
            EXPECT_EQ(scene_->getGuideCell1(), cell(l.next.from.c, l.next.from.r));
            ASSERT_NE(scene_->getGuideFinger(), nullptr);
            EXPECT_TRUE(scene_->getGuideFinger()->isVisible());
            scene_->exitGuideMode();
        }
        EXPECT_FALSE(scene_->getIsGuideMode());
        EXPECT_FALSE(box->getIsGuideMode());
        for (int tag : {int{kTagTeach}, int{kTagGuideShade}, int{kTagGuideBubble}})
            EXPECT_EQ(scene_->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(scene_->getGuideBoosterKind(), PlayScene::kNoGuideBooster);
        // Nothing scheduled brings a shade back.
        fmtest::stepSeconds(5.f);
        EXPECT_EQ(scene_->getChildByTag(kTagGuideShade), nullptr);
        eng::Director::getInstance()->reset();
    }
}

TEST_F(GuideTest, InGuideModeOnlyTheGuidesOwnBoosterIsTaken) {
    ASSERT_NE(playNumber(6), nullptr);
    DataManager::getInstance()->giveCurCoins(100);
    scene_->setIsGuideMode(true);
    scene_->setGuideAction();
    fmtest::stepSeconds(4.2f);
    for (int kind : {1, 3, 4}) {
        touch(TouchPhase::Began, buttonAt(kind));
        touch(TouchPhase::Ended, buttonAt(kind));
        EXPECT_FALSE(scene_->getIsItemMode()) << kind;
        EXPECT_EQ(scene_->getGuideStep(), 0);
    }
    touch(TouchPhase::Began, buttonAt(2));
    touch(TouchPhase::Ended, buttonAt(2));
    EXPECT_TRUE(scene_->getIsItemMode());
    EXPECT_EQ(scene_->getGuideStep(), 1);
}

TEST_F(GuideTest, ALessonUnderTheFingersTagIsNotUsedAsTheFinger) {
    ASSERT_NE(playNumber(2), nullptr);
    scene_->setIsGuideMode(true);
    scene_->setGuideAction();
    scene_->exitGuideMode();  // the second step waits for a still board
    ASSERT_TRUE(scene_->isScheduled(&PlayScene::checkCanMove));
    scene_->getGuideFinger()->removeFromParent();
    Teaching* other = TeachingCreater::createTeaching(2);
    scene_->addChild(other, 0, kTagTeach);
    const eng::Point before = other->getPosition();
    eng::LogRecorder::clear();
    fmtest::stepSeconds(0.6f);
    EXPECT_TRUE(eng::LogRecorder::contains("is not the guide's finger"));
    EXPECT_EQ(other->getPosition().x, before.x);
    EXPECT_EQ(other->getPosition().y, before.y);
    // Ending the guide leaves it where it is.
    scene_->exitGuideMode();
    EXPECT_EQ(scene_->getChildByTag(kTagTeach), other);
}

}  // namespace
