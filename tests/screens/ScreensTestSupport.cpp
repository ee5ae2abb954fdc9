/*
 * Adds the screens' resources and popups to the play-scene fixture and lets tests find and touch
 * nodes as a player would. SetUp runs the base fixture first, and TearDown uninstalls the popups
 * before the base goes. A tap travels from a name to a node to a world point and is sent as touch
 * events, so hidden or covered buttons react as they would to a finger.
 */
#include "tests/screens/ScreensTestSupport.h"

#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "screens/ScreenPopups.h"
#include "ui/IntroAtlases.h"

namespace screenstest {

void ScreensTest::SetUp() {
    playtest::PlayTest::SetUp();
    eng::FileUtils::getInstance()->setSearchPaths(
        {"level", "xhdpi", "effect", "xhdpi/Animations", "numbers"});
    // Comes after the search paths are set, since the atlas files are found through them.
    preloadIntroAtlases();
    ScreenPopups::install();
}

void ScreensTest::TearDown() {
    PlayPopups::install(nullptr);
    playtest::PlayTest::TearDown();
}

MapScene* ScreensTest::runMap(bool dailyGiftDue) {
    if (!dailyGiftDue) DataManager::getInstance()->resetLastSendDate();
    setFrame(frame_.width, frame_.height);
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = MapScene::createScene();
    // A running scene is replaced only as a frame passes, hence the frame stepped below.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    fmtest::stepFrames(1);
    return dynamic_cast<MapScene*>(screen());
}

eng::Node* ScreensTest::named(eng::Node* root, const std::string& name) {
    eng::Node* found = nullptr;
    if (root)
        root->walk([&](eng::Node* n) {
            // The walk continues after a hit, so this keeps the first match.
            if (!found && n->getName() == name) found = n;
        });
    return found;
}

void ScreensTest::tapNode(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    const eng::Size s = node->getContentSize();
    const eng::Point at = node->convertToWorldSpace(eng::Point(0.5f * s.width, 0.5f * s.height));
    touch(eng::TouchPhase::Began, at);
    touch(eng::TouchPhase::Ended, at);
}

void ScreensTest::tapNamed(eng::Node* root, const std::string& name) {
    eng::Node* node = named(root, name);
    ASSERT_NE(node, nullptr) << name;
    tapNode(node);
}

void ScreensTest::writeLevel(unsigned number, const playtest::LevelText& levelText) {
    writeLevelFile(number, levelText.json());
}

eng::Node* ScreensTest::screen() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // Null without a scene or with an empty one.
    return running && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
}

}  // namespace screenstest
