/*
 * Checks the popup base layer through TestPopup, a small subclass that can be told to fail at a
 * chosen creation step and that counts its arrivals and closings. The fixture registers a made-up
 * background frame and runs an empty scene. open() then puts a popup on that scene, and the tests
 * step frames through the slide in and the slide out. They compare position, opacity, sounds and
 * counters along the way. The timings rest on a 0.4 s slide, which is 24 frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/EngineFixture.h"
#include "ui/CommonLayer.h"

namespace {

using fmtest::kFrame;

constexpr const char* kFrameName = "test_popup_bg.png";

// Each field breaks one creation step when changed from its default: the background frame, the
// contents or the colour layer. The defaults give a popup that opens.
struct PopupConfig {
    std::string frame = kFrameName;
    bool innerOk = true;
    bool colourOk = true;
};

class TestPopup : public CommonLayer {
public:
    // The opener's two-phase creation: construct, init, pool.
    static TestPopup* make(const PopupConfig& cfg) {
        auto* p = new TestPopup(cfg);
        if (!p->init()) {
            // A popup that failed init has not been given to the pool yet, so it is deleted
            // directly. After autorelease the pool owns that reference, and a caller who wants to
            // keep the popup must hold it or add it to a parent.
            delete p;
            return nullptr;
        }
        p->autorelease();
        return p;
    }
    explicit TestPopup(const PopupConfig& cfg) : cfg_(cfg) {}

    using MyLayerColor::initWithColor;
    bool initWithColor(const eng::RGBA& c) override {
        // The flag is tested first, so a forced failure does not reach the base class. It is read
        // during init, which is why the configuration is passed to the constructor.
        return cfg_.colourOk && MyLayerColor::initWithColor(c);
    }
    bool initInner() override { return cfg_.innerOk; }
    std::string getLayerBGSpriteFrameName() const override { return cfg_.frame; }
    void onAfterMoveToCenter() override { ++centred; }
    void onCloseAnimEnd() override {
        ++closed;
        // Leaving the parent may drop the last reference, so the counter is raised before this and
        // no member is touched after it.
        removeFromParentAndCleanup(true);
    }
    int centred = 0, closed = 0;

private:
    PopupConfig cfg_;
};

class CommonLayerTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registering a frame under the popup's background name spares the tests a real sprite
        // sheet. Its 600 by 400 size matters later, where the closing test uses half the width.
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create("test_popup.png", eng::Rect(0, 0, 600, 400)), kFrameName);
        scene = runEmptyScene();
        win = eng::Director::getInstance()->getWinSize();
    }
    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName(kFrameName);
        EngineTest::TearDown();
    }
    // Opens a popup on the scene; the handle keeps it alive after it removes itself.
    eng::Ref<TestPopup> open() {
        // Clearing the audio record first means effects() afterwards holds just the sounds of this
        // opening.
        eng::Audio::getInstance()->reset();
        eng::Ref<TestPopup> p = TestPopup::make(PopupConfig());
        if (p) scene->addChild(p.get());
        return p;
    }
    static std::vector<std::string> effects() { return eng::Audio::getInstance()->effectsPlayed(); }
    eng::Scene* scene = nullptr;
    eng::Size win;
};

TEST_F(CommonLayerTest, OpeningSlidesInFromTheLeftAndDims) {
    auto popup = open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(effects(), std::vector<std::string>{"remind_down.mp3"});
    eng::Sprite* bg = popup->getLayerBG();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getParent(), popup.get());
    EXPECT_EQ(bg->getPosition(), eng::Point(-win.width / 2, win.height / 2));
    EXPECT_EQ(popup->getOpacity(), 0);

    // Back-out easing overshoots the centre before it settles.
    float maxX = bg->getPositionX();
    int frames = 0;
    // The limit of 60 frames ends the loop even if the popup never arrives; the time check below
    // then fails instead of the test hanging.
    while (popup->centred == 0 && frames < 60) {
        fmtest::stepFrames(1);
        ++frames;
        maxX = std::max(maxX, bg->getPositionX());
        if (popup->centred == 0) {
            EXPECT_LT(popup->getOpacity(), CommonLayer::kDimOpacity);
        }
    }
    // 24 frames make 0.4 s, and the tolerance allows one frame either way.
    EXPECT_NEAR(frames * kFrame, 0.4f, kFrame + 1e-4f);
    EXPECT_GT(maxX, win.width / 2 + 1.f);
    EXPECT_NEAR(bg->getPositionX(), win.width / 2, 1e-3);
    EXPECT_NEAR(bg->getPositionY(), win.height / 2, 1e-3);
    EXPECT_EQ(popup->getOpacity(), 125);
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(popup->centred, 1);
    EXPECT_EQ(popup->getParent(), scene);
}

TEST_F(CommonLayerTest, ClosingSlidesOutToTheRightAndRemovesOnce) {
    auto popup = open();
    ASSERT_TRUE(popup);
    fmtest::stepSeconds(0.5f);
    eng::Audio::getInstance()->reset();
    eng::Sprite* bg = popup->getLayerBG();

    popup->onClose(nullptr);
    EXPECT_EQ(effects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    // Back-in easing pulls back first.
    fmtest::stepFrames(3);
    EXPECT_LT(bg->getPositionX(), win.width / 2);
    EXPECT_LT(popup->getOpacity(), 125);
    // 0.4 s less 4 frames is 20 frames, 23 with the 3 already stepped. That is one short of the 24
    // the slide needs, so the popup must still be there; the two frames after it carry the slide
    // past its end.
    fmtest::stepSeconds(0.4f - 4 * kFrame);
    EXPECT_EQ(popup->closed, 0);
    EXPECT_EQ(popup->getParent(), scene);
    fmtest::stepFrames(2);
    EXPECT_EQ(popup->closed, 1);
    // The handle from open() keeps the popup alive here, so it can still be read after removing
    // itself.
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popup->getOpacity(), 0);
    // The 300 is half the width of the 600 wide test frame, added to the right edge of the window.
    EXPECT_NEAR(bg->getPositionX(), win.width + 300.f, 1.f);
}

TEST_F(CommonLayerTest, SecondCloseDuringTheAnimationRemovesThePopupOnce) {
    auto popup = open();
    ASSERT_TRUE(popup);
    fmtest::stepSeconds(0.5f);
    popup->onClose(nullptr);
    fmtest::stepSeconds(0.2f);
    popup->onClose(nullptr);
    // The first close has run 12 frames when the second comes, and these 13 bring it to 25, just
    // past the slide's 24. Had the second close restarted the slide, it would still be running and
    // closed would be 0.
    fmtest::stepSeconds(0.2f + kFrame);
    EXPECT_EQ(popup->closed, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    // A further second gives a wrongly queued second ending time to show itself.
    fmtest::stepSeconds(1.f);
    EXPECT_EQ(popup->closed, 1);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
}

TEST_F(CommonLayerTest, BackKeyClosesAndTouchesStopAtThePopup) {
    int below = 0;
    auto* l = eng::EventListenerTouchOneByOne::create();
    // Counts the touch and claims it in one expression, since the raised count is above zero. The
    // count stays at 0 as long as the popup stops touches before they get this far.
    l->onTouchBegan = [&below](eng::Touch*, eng::Event*) { return ++below > 0; };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(l, 1);

    auto popup = open();
    ASSERT_TRUE(popup);
    fmtest::stepSeconds(0.5f);
    auto* d = eng::Director::getInstance();
    d->injectTouchDesign(eng::TouchPhase::Began, 1, {10, 10});
    d->injectTouchDesign(eng::TouchPhase::Ended, 1, {10, 10});
    fmtest::stepFrames(1);
    EXPECT_EQ(below, 0);

    d->injectKey(eng::KeyCode::Backspace, false);
    fmtest::stepSeconds(0.4f + kFrame);
    EXPECT_EQ(popup->closed, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(CommonLayerTest, FailedInitGivesNoPopupAndNoSound) {
    struct Case {
        const char* name;
        PopupConfig cfg;
    } cases[] = {{"missing frame", {"no_such_frame.png", true, true}},
                 {"contents fail", {kFrameName, false, true}},
                 {"colour layer fails", {kFrameName, true, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Audio::getInstance()->reset();
        // The live count is taken before the attempt and compared after one frame, so anything a
        // half-built popup left behind shows as a difference.
        long live = eng::Object::liveCount();
        EXPECT_EQ(TestPopup::make(c.cfg), nullptr);
        EXPECT_TRUE(effects().empty());
        fmtest::stepFrames(1);
        EXPECT_EQ(eng::Object::liveCount(), live);
    }
    // The log is not cleared between cases, so the line from the first case is still there.
    EXPECT_TRUE(eng::LogRecorder::contains("no_such_frame.png"));
}

}  // namespace
