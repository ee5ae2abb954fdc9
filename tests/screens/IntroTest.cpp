// The intro: the launch image and the board scale by screen shape, the atlas
// loading after 0.1 s, the banner, and the fade into the map 2 s later.
#include <vector>

#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Display.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "screens/IntroLayer.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/support/FakeJava.h"

namespace {

using screenstest::ScreensTest;

// Runs the intro as the first scene on a screen of a chosen size and follows it along its time
// line. The launch image and the board scale are there after one frame, the atlases after 0.1 s,
// and the fade into the map begins shortly after 2 s. Tests set frame_ before runIntro(), which
// applies it before the scene is made.
class IntroTest : public ScreensTest {
protected:
    IntroLayer* runIntro() {
        setFrame(frame_.width, frame_.height);
        eng::Director::getInstance()->runWithScene(IntroLayer::createScene());
        fmtest::stepFrames(1);
        return dynamic_cast<IntroLayer*>(screen());
    }
};

TEST_F(IntroTest, TallScreensGetTheTallImageAndASmallerBoard) {
    const struct {
        float w, h;
        const char* image;
        // For 720 x 1280 the inner division gives 639, 1136 / 639 is about 1.7778, and 1.775 over
        // that is about 0.9984. The wider screen keeps 1.
        float boardScale;
    } cases[] = {
        {720.f, 1280.f, "Default-568h@2x.png", 1.775f / (1136.f / (720.f / (1280.f / 1136.f)))},
        {1280.f, 2048.f, "Default-Portrait.png", 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        // The board scale lives in DataManager, so a new instance keeps the first case's value out
        // of the second.
        DataManager::purgeInstance();
        frame_ = eng::Size(c.w, c.h);
        IntroLayer* intro = runIntro();
        ASSERT_NE(intro, nullptr);
        auto* image = dynamic_cast<eng::Sprite*>(named(intro, "launchImage"));
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->getTextureFileName().find(c.image), std::string::npos)
            << image->getTextureFileName();
        EXPECT_NEAR(DataManager::getInstance()->getTheBoxScaleNum(), c.boardScale, 1e-4f);
        // It covers the visible area.
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Size drawn = image->getContentSize() * image->getScale();
        EXPECT_GE(drawn.width + 0.01f, visible.width);
        EXPECT_GE(drawn.height + 0.01f, visible.height);
        EXPECT_EQ(image->getLocalZOrder(), IntroLayer::kZImage);
    }
}

TEST_F(IntroTest, AtlasesLoadAfterATenthAndTheMapFadesInTwoSecondsLater) {
    // Atlases left by an earlier test would make the loading checks pass without the intro.
    eng::purgeDisplayCaches();
    auto* frames = eng::SpriteFrameCache::getInstance();
    runIntro();
    EXPECT_FALSE(frames->isLoaded("UI2.plist"));
    fmtest::stepSeconds(0.1f);
    for (const char* atlas : {"UI.plist", "UI2.plist", "UI3.plist", "UI4.plist", "fruit3.plist"})
        EXPECT_TRUE(frames->isLoaded(atlas)) << atlas;
    EXPECT_NE(frames->findSpriteFrame("common_bg.png"), nullptr);
    EXPECT_TRUE(eng::TextureCache::getInstance()->hasTexturePackKey());
    // 2.0 s in all: the intro is still the screen. The next 0.2 s bring the fade, and one more
    // second ends it on the map.
    fmtest::stepSeconds(1.9f);
    EXPECT_NE(dynamic_cast<IntroLayer*>(screen()), nullptr);
    fmtest::stepSeconds(0.2f);
    EXPECT_NE(dynamic_cast<eng::TransitionFade*>(eng::Director::getInstance()->getRunningScene()), nullptr);
    fmtest::stepSeconds(1.f);
    EXPECT_NE(dynamic_cast<MapScene*>(screen()), nullptr);
}

TEST_F(IntroTest, TheBannerIsLoadedAtOnceAndShownAsTheMapFadesIn) {
    fmtest::FakeJava java;
    runIntro();
    EXPECT_EQ(java.methods("loadBannerAd_Google").size(), 1u);
    EXPECT_TRUE(java.methods("hideBannerAd_Google").empty());
    fmtest::stepSeconds(2.f);
    EXPECT_TRUE(java.methods("hideBannerAd_Google").empty());
    fmtest::stepSeconds(0.2f);
    const auto calls = java.calls();
    std::vector<eng::JavaValue> shown;
    // Collects the first argument of each call. The Java method is named for hiding, so false is
    // what shows the banner, and exactly one such call is expected.
    for (const auto& c : calls)
        if (c.call.method == "hideBannerAd_Google") shown.push_back(c.call.args.at(0));
    EXPECT_EQ(shown, std::vector<eng::JavaValue>{false});
    EXPECT_EQ(java.methods("loadBannerAd_Google").size(), 1u);
}

}  // namespace
