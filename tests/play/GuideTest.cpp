// Guide mode on the sample levels 1 to 8: each step's shade has its holes
// over the cells or the booster it names, its sentence and where the bubble
// and the finger stand on narrow and wide frames, the bubble and the finger
// come in after the first step's wait, the finger loops, and the steps end as
// written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Box.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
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

TEST_F(GuideTest, EachStepsBubbleSaysItsSentenceAtItsHeightAndTheSwipesTurnTheFinger) {
    struct Bubble {
        float offset;
        const char* text;  // null: no such step
    };
    const struct {
        unsigned level;
        int notMatch;
        Bubble first, second;
    } levels[] = {
        {1,
         0,
         {200.f, "Swipe the strawberry to the left\nto match 3 fruit of the same \n to collect them"},
         {0.f, nullptr}},
        {2,
         3,
         {500.f,
          "Swipe the strawberry to the left\nto match 4 fruit of the same, \nit will make a fruit line "
          "bomb. "},
         {200.f, "Exchange the position of the line bomb \nstrawberry and the pear  to explode the bomb."}},
        {3,
         5,
         {300.f,
          "Swipe the strawberry to the left\nto match 5 fruit of the same, \nit will make a fruit color "
          "bomb."},
         {-100.f, "Mix the color bomb  \nwith any fruit to collect all that color."}},
        {4,
         0,
         {200.f, "Exchange the position of the two fruit bomb, \nit will creat a super fruit bomb."},
         {0.f, nullptr}},
        {5,
         0,
         {-200.f, "Click the watering can\nto pick up it.\n "},
         {0.f, "Click any fruit to  \nuse the watering can."}},
        {6,
         0,
         {-200.f, "Click the horizontal bomb item\nto pick up it."},
         {0.f, "Click any fruit to  \nuse the horizontal bomb item."}},
        {7,
         0,
         {-200.f, "Click the vertical bomb item\nto pick up it."},
         {0.f, "Click any fruit to  \nuse the vertical bomb item."}},
        {8,
         0,
         {-200.f, "Click the color bomb item\nto pick up it."},
         {100.f, "Click any fruit to  \nuse the color bomb item."}},
    };
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    for (const auto& l : levels) {
        SCOPED_TRACE("level " + std::to_string(l.level));
        ASSERT_NE(playNumber(l.level), nullptr);
        scene_->setIsGuideMode(true);
        const float rotation = l.level <= 4 ? 130.f : 0.f;
        for (const Bubble* b : {&l.first, &l.second}) {
            if (!b->text) continue;
            SCOPED_TRACE(b == &l.first ? "first step" : "second step");
            if (b == &l.first)
                scene_->setGuideAction();
            else
                scene_->exitGuideMode();
            eng::Node* bubble = scene_->getChildByTag(kTagGuideBubble);
            ASSERT_NE(bubble, nullptr);
            EXPECT_FLOAT_EQ(bubble->getPositionX(), 0.5f * win.width);
            EXPECT_FLOAT_EQ(bubble->getPositionY(), 0.5f * win.height + b->offset);
            ASSERT_EQ(bubble->getChildrenCount(), 1u);
            auto* words = dynamic_cast<eng::Label*>(bubble->getChildren().front());
            ASSERT_NE(words, nullptr);
            EXPECT_EQ(words->getString(), b->text);
            EXPECT_EQ(words->getFontSize(), 42.f);
            EXPECT_EQ(words->getColor(), eng::RGBA(100, 100, 100));
            ASSERT_NE(scene_->getGuideFinger(), nullptr);
            EXPECT_EQ(scene_->getGuideFinger()->getRotation(), rotation);
        }
        EXPECT_EQ(scene_->getBox()->getNotMatchNum(), l.notMatch);
        eng::Director::getInstance()->reset();
    }
}

TEST_F(GuideTest, OnFramesWiderThanTwoToThreeTheFingerMovesOffItsMarks) {
    const struct {
        float w, h;
        eng::Point swipe, tap;  // the finger's move in the first step
    } frames[] = {
        {720.f, 1280.f, {0.f, 0.f}, {0.f, 0.f}},
        {768.f, 1024.f, {82.f, -91.2f}, {0.f, 167.2f}},
        {1536.f, 2048.f, {81.5f, -90.9f}, {0.f, 166.65f}},
    };
    auto expectAt = [](const eng::Point& got, const eng::Point& want) {
        EXPECT_NEAR(got.x, want.x, 0.01f);
        EXPECT_NEAR(got.y, want.y, 0.01f);
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << f.w << " x " << f.h);
        frame_ = eng::Size(f.w, f.h);
        // A swipe level: both steps move by the swipe's offset.
        ASSERT_NE(playNumber(2), nullptr);
        const float m = PlayScene::geometry().margin;
        auto mark = [&](int c, int r) { return scene_->cellWorldPosition(c, r) + eng::Point(m, m); };
        scene_->setIsGuideMode(true);
        scene_->setGuideAction();
        expectAt(scene_->getFingerStart(), mark(3, 3) + f.swipe);
        expectAt(scene_->getFingerEnd(), mark(2, 3) + f.swipe);
        expectAt(scene_->getGuideFinger()->getPosition(), scene_->getFingerStart());
        scene_->exitGuideMode();
        expectAt(scene_->getFingerStart(), mark(2, 2) + f.swipe);
        expectAt(scene_->getFingerEnd(), mark(3, 2) + f.swipe);
        eng::Director::getInstance()->reset();

        // A tap level: the booster by the tap's offset, then a cell 20 left and a cell up on any frame.
        ASSERT_NE(playNumber(5), nullptr);
        scene_->setIsGuideMode(true);
        scene_->setGuideAction();
        expectAt(scene_->getFingerStart(), buttonAt(1) + f.tap);
        expectAt(scene_->getFingerEnd(), buttonAt(1) + f.tap);
        scene_->exitGuideMode();
        const eng::Point second = mark(2, 0) + eng::Point(-20.f, PlayScene::geometry().cell);
        expectAt(scene_->getFingerStart(), second);
        expectAt(scene_->getFingerEnd(), second);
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
