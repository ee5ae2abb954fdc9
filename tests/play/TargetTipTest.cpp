// The goal banner: its 3.6 s, a touch that sends it away, the banner per game
// mode, and no call back once its scene has gone.
#include <gtest/gtest.h>

#include "board/Box.h"
#include "play/PlayRules.h"
#include "play/TargetTipLayer.h"
#include "tests/play/PlayTestSupport.h"

namespace {

using playtest::LevelText;

// Runs the goal banner in two settings: inside a level begun with start(), where it holds the
// board locked, and alone in an empty scene, where Target counts its calls back. The tests move
// time with fmtest's steps, so a deadline is checked by looking just before it and just after it.
// In a level the banner is found by kTagTargetTips, and its absence under that tag means it has
// gone.
class TargetTipTest : public playtest::PlayTest {};

// Counts the banner's call back.
class Target : public eng::Node {
public:
    static Target* create() { return eng::createObject<Target>(); }
    void done() { ++calls; }
    int calls = 0;
};

TargetTipLayer* bannerFor(Target* target) {
    // The cast turns a Target member pointer into the layer's Selector type, which holds as long
    // as the call is made on a Target, as it is here.
    return TargetTipLayer::create(kGoalTypePieces, target,
                                  static_cast<TargetTipLayer::Selector>(&Target::done));
}

TEST_F(TargetTipTest, WithoutATouchTheLevelStarts3_6sAfterTheSceneIsBuilt) {
    useLevel(LevelText());
    ASSERT_NE(start(), nullptr);  // one frame in
    Box* box = scene_->getBox();
    fmtest::stepSeconds(3.5f);
    EXPECT_NE(scene_->getChildByTag(kTagTargetTips), nullptr);
    EXPECT_TRUE(box->getIsLocked());
    // 3.5 + 0.15 = 3.65 s, so the two checks stand on either side of 3.6 s.
    fmtest::stepSeconds(0.15f);
    EXPECT_EQ(scene_->getChildByTag(kTagTargetTips), nullptr);
    fmtest::stepSeconds(0.5f);
    EXPECT_FALSE(box->getIsLocked());
}

TEST_F(TargetTipTest, ATouchEndsTheBanner0_6sLaterAndASecondTouchDoesNothingMore) {
    eng::Scene* scene = runEmptyScene();
    Target* target = Target::create();
    scene->addChild(target);
    TargetTipLayer* tips = bannerFor(target);
    scene->addChild(tips);
    // The banner leaves the tree below and getParent() is still read afterwards, so the test needs
    // a reference of its own.
    eng::Ref<TargetTipLayer> keep(tips);
    fmtest::stepSeconds(1.f);
    touch(eng::TouchPhase::Began, {400.f, 500.f});
    touch(eng::TouchPhase::Ended, {400.f, 500.f});
    EXPECT_TRUE(tips->getIsLeaving());
    touch(eng::TouchPhase::Began, {400.f, 500.f});
    touch(eng::TouchPhase::Ended, {400.f, 500.f});
    // The touch came at 1 s. At 0.5 s after it the banner is still up, and 0.1 s more completes
    // the 0.6 s.
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(target->calls, 0);
    EXPECT_NE(tips->getParent(), nullptr);
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(tips->getParent(), nullptr);
    // Runs well past 3.6 s, when an untouched banner would have ended, so a timer left running or
    // the second touch would show up as a second call.
    fmtest::stepSeconds(4.f);
    EXPECT_EQ(target->calls, 1);
}

TEST_F(TargetTipTest, TheBannerSwallowsEveryTouchWhileItIsUp) {
    useLevel(LevelText());
    ASSERT_NE(start(), nullptr);
    fmtest::stepSeconds(1.f);
    touch(eng::TouchPhase::Began, cellPoint(0, 0));
    // A touch that reached the board would have picked the tile at (0, 0).
    EXPECT_EQ(scene_->getFirstTile(), nullptr);
}

TEST_F(TargetTipTest, NoCallBackWhenTheSceneIsLeftFirst) {
    eng::Scene* scene = runEmptyScene();
    // Held by the test because calls is read after the scene has been replaced.
    eng::Ref<Target> target(Target::create());
    scene->addChild(bannerFor(target.get()));
    fmtest::stepSeconds(1.f);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    fmtest::stepSeconds(5.f);
    EXPECT_EQ(target->calls, 0);
}

TEST_F(TargetTipTest, BannerAndStartByGameMode) {
    const struct {
        int mode;
        GoalType type;
    } cases[] = {{0, kGoalTypePieces},  {1, kGoalTypePieces},  {2, kGoalTypePieces},
                 {3, kGoalTypeWithIce}, {4, kGoalTypeWithIce}, {5, kGoalTypePieces}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelText levelText;
        levelText.mode = c.mode;
        useLevel(levelText);
        ASSERT_NE(start(), nullptr);
        auto* tips = dynamic_cast<TargetTipLayer*>(scene_->getChildByTag(kTagTargetTips));
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->getGoalType(), c.type);
        EXPECT_EQ(tips->getBanner()->getSpriteFrameName(), "goalTip_collect.png");
        EXPECT_EQ(tips->getLocalZOrder(), 50);
        fmtest::stepSeconds(4.f);
        // Both starts release the board; the time modes also count the seconds.
        EXPECT_FALSE(scene_->getBox()->getIsLocked());
        EXPECT_EQ(scene_->isScheduled(&PlayScene::updateTime), isTimeMode(c.mode));
        // Drops this case's scene, so the next mode starts on its own level and banner.
        eng::Director::getInstance()->reset();
    }
}

TEST_F(TargetTipTest, OnLevelOneTheBannerStillLeavesBehindTheHelp) {
    useLevelText(1, LevelText().json());
    ASSERT_NE(start(), nullptr);
    fmtest::stepSeconds(4.f);
    EXPECT_NE(scene_->getChildByTag(kTagHelp), nullptr);
    EXPECT_EQ(scene_->getChildByTag(kTagTargetTips), nullptr);
    EXPECT_FALSE(scene_->getBox()->getIsLocked());
}

}  // namespace
