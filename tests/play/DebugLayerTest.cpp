// The debug overlay of the play screen, made directly (the play scene's hook
// makes none): its two buttons, a restart of the level, and the board-wide
// wave only on a board that is not busy.
#include <gtest/gtest.h>

#include "board/Box.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "play/TestGameLayer.h"
#include "tests/play/PlayTestSupport.h"

namespace {

class DebugLayerTest : public playtest::PlayTest {};

TEST_F(DebugLayerTest, ThePlaySceneMakesNoOverlayAndOneMadeDirectlyHasItsTwoButtons) {
    ASSERT_NE(play(), nullptr);
    EXPECT_TRUE(scene_->findAll<TestGameLayer>().empty());
    TestGameLayer* layer = TestGameLayer::create(scene_, scene_->getBox());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getScene(), scene_);
    EXPECT_EQ(layer->getBoard(), scene_->getBox());
    std::vector<eng::MenuItemLabel*> items = layer->findAll<eng::MenuItemLabel>();
    ASSERT_EQ(items.size(), 2u);
    const eng::Point vis = eng::Director::getInstance()->getVisibleOrigin();
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // Retry at the right edge, Clear at the left, both 100 above the banner.
    const struct {
        const char* text;
        bool right;
    } buttons[] = {{"Retry", true}, {"Clear", false}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(buttons[i].text);
        EXPECT_EQ(items[i]->getString(), buttons[i].text);
        const float half = items[i]->getLabel()->getContentSize().width * 0.5f;
        EXPECT_FLOAT_EQ(items[i]->getPositionX(),
                        buttons[i].right ? vis.x + size.width - half : vis.x + half);
        EXPECT_FLOAT_EQ(items[i]->getPositionY(),
                        vis.y + DataManager::getInstance()->getBannerHeight() + 100.f);
        EXPECT_EQ(items[i]->getLabel()->getColor(), eng::RGBA(255, 0, 0));
    }
}

TEST_F(DebugLayerTest, ClearRunsTheWaveOnlyWhenTheBoardIsStill) {
    // Under the goal banner the board is locked; after it the board is still.
    for (bool waitForBanner : {false, true}) {
        SCOPED_TRACE(waitForBanner ? "still" : "locked");
        useLevel(playtest::LevelText());
        ASSERT_NE(start(), nullptr);
        if (waitForBanner) fmtest::stepSeconds(4.5f);
        Box* box = scene_->getBox();
        ASSERT_EQ(box->getIsLocked(), !waitForBanner);
        TestGameLayer* layer = TestGameLayer::create(scene_, box);
        scene_->addChild(layer);
        layer->onClearAll(nullptr);
        EXPECT_EQ(box->getIsRepairPending(), waitForBanner);
        EXPECT_EQ(box->getNumberOfRunningActions() > 0, waitForBanner);
        eng::Director::getInstance()->reset();
    }
}

TEST_F(DebugLayerTest, RetryStartsTheLevelAgainInANewScene) {
    ASSERT_NE(play(), nullptr);
    eng::Scene* before = eng::Director::getInstance()->getRunningScene();
    TestGameLayer* layer = TestGameLayer::create(scene_, scene_->getBox());
    scene_->addChild(layer);
    layer->onRetry(nullptr);
    fmtest::stepFrames(1);
    eng::Scene* after = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(after, before);
    auto* again = dynamic_cast<PlayScene*>(after->getChildren().front());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getChildByTag(kTagTargetTips), nullptr);

    // A level that cannot be played keeps the scene it has.
    useLevelText(950, "{\"boxWidth\": 0}");
    auto* stay = TestGameLayer::create(again, again->getBox());
    again->addChild(stay);
    stay->onRetry(nullptr);
    fmtest::stepFrames(1);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), after);
    EXPECT_TRUE(eng::LogRecorder::contains("cannot be started again"));
}

}  // namespace
