// The debug scene, made directly (nothing in the game opens it): one text
// button that leads to the map.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Label.h"
#include "screens/TestScene.h"
#include "tests/screens/ScreensTestSupport.h"

namespace {

// Checks the scene's only child and the caption, place and colour of its one text button, then
// follows that button to the map. The looks are read straight after creation, before the scene
// runs. The tap comes once the scene is running and a frame has passed, and one more frame brings
// up the map.
class DebugSceneTest : public screenstest::ScreensTest {};

TEST_F(DebugSceneTest, ItsOneButtonLeadsToTheMap) {
    setFrame(frame_.width, frame_.height);
    eng::Scene* scene = TestScene::createScene();
    ASSERT_EQ(scene->getChildren().size(), 1u);
    auto* layer = dynamic_cast<TestScene*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    auto items = layer->findAll<eng::MenuItemLabel>();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->getString(), "hahahaha");
    EXPECT_EQ(items[0]->getPosition().x, 500.f);
    EXPECT_EQ(items[0]->getPosition().y, 500.f);
    EXPECT_EQ(items[0]->getLabel()->getColor(), eng::RGBA(255, 0, 0));

    eng::Director::getInstance()->runWithScene(scene);
    fmtest::stepFrames(1);
    tapNode(items[0]);
    fmtest::stepFrames(1);
    EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
}

}  // namespace
