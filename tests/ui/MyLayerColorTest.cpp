/*
 * Checks how a layer that fills the window receives input, using a subclass that counts the calls.
 * Input is injected through the director, a frame is run and the counters are read. Touches and
 * keys spread differently: a touch stops at the topmost layer, while the release of a back key
 * reaches both the screen and a popup above it. The layer has to be on the scene before input is
 * injected, which the fixture sees to for the screen.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "tests/support/EngineFixture.h"
#include "ui/MyLayerColor.h"

namespace {

using eng::KeyCode;
using eng::TouchPhase;

// A screen layer that records what reaches it.
class SpyLayer : public MyLayerColor {
public:
    static SpyLayer* create() { return eng::createObject<SpyLayer>(); }
    bool onTouchBegan(eng::Touch* t, eng::Event* e) override {
        ++began;
        // The answer of the base class decides whether the touch is claimed, so it is passed on.
        // The other handlers only count and do not call the base.
        return MyLayerColor::onTouchBegan(t, e);
    }
    void onTouchEnded(eng::Touch*, eng::Event*) override { ++ended; }
    // The spelling has to match the virtual method of the base; with override, any other would not
    // compile.
    void onTouchCanclled(eng::Touch*, eng::Event*) override { ++cancelled; }
    void onKeyBackClicked() override { ++backs; }
    int began = 0, ended = 0, cancelled = 0, backs = 0;
};

class MyLayerColorTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runEmptyScene();
        screen = SpyLayer::create();
        scene->addChild(screen);
        fmtest::stepFrames(1);
    }
    void tap(const eng::Point& p) {
        auto* d = eng::Director::getInstance();
        d->injectTouchDesign(TouchPhase::Began, 1, p);
        d->injectTouchDesign(TouchPhase::Ended, 1, p);
        fmtest::stepFrames(1);
    }
    void release(KeyCode k) {
        // Press and release are sent as a pair because the layer acts on the release.
        eng::Director::getInstance()->injectKey(k, true);
        eng::Director::getInstance()->injectKey(k, false);
        fmtest::stepFrames(1);
    }
    eng::Scene* scene = nullptr;
    SpyLayer* screen = nullptr;
};

TEST_F(MyLayerColorTest, CoversTheWindowTransparentAndClaimsTouches) {
    EXPECT_EQ(screen->getContentSize(), eng::Director::getInstance()->getWinSize());
    EXPECT_EQ(screen->getOpacity(), 0);
    tap({10, 10});
    EXPECT_EQ(screen->began, 1);
    // The end of a touch goes only to a listener that claimed its beginning, so this shows that a
    // fully transparent layer still claims.
    EXPECT_EQ(screen->ended, 1);
}

TEST_F(MyLayerColorTest, TopmostLayerSwallowsTheTouch) {
    // A plain listener under everything: it must not see the touch either.
    int below = 0;
    auto* l = eng::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&below](eng::Touch*, eng::Event*) {
        ++below;
        return true;
    };
    // This listener would claim any touch that got as far as it, so a count above 0 means that a
    // layer let one through.
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(l, 1);

    auto* popup = MyLayerColor::create();
    scene->addChild(popup);
    fmtest::stepFrames(1);
    tap({300, 400});
    EXPECT_EQ(screen->began, 0);
    EXPECT_EQ(below, 0);

    // Once the popup has gone, the screen is touchable again.
    popup->removeFromParent();
    tap({300, 400});
    // The counter runs from the start of the test: the first tap ended at the popup, so this is
    // the first one the screen sees.
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(below, 0);
}

TEST_F(MyLayerColorTest, CancelledTouchReachesTheMisspeltHandler) {
    auto* d = eng::Director::getInstance();
    d->injectTouchDesign(TouchPhase::Began, 3, {5, 5});
    // Needs the Began with the same id before it, as a cancel is delivered to the layer that
    // claimed that finger.
    d->injectTouchDesign(TouchPhase::Cancelled, 3, {5, 5});
    fmtest::stepFrames(1);
    EXPECT_EQ(screen->cancelled, 1);
}

TEST_F(MyLayerColorTest, BackKeyReachesEveryLayerAndOtherKeysNone) {
    auto* popup = SpyLayer::create();
    scene->addChild(popup);
    fmtest::stepFrames(1);

    struct Case {
        KeyCode key;
        int backs;
    } cases[] = {{KeyCode::Escape, 1},
                 {KeyCode::Backspace, 1},
                 {KeyCode::Enter, 0},
                 {KeyCode::Space, 0},
                 {KeyCode::Menu, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // The counters add up over the cases, so both start again from 0.
        screen->backs = popup->backs = 0;
        release(c.key);
        EXPECT_EQ(screen->backs, c.backs);
        EXPECT_EQ(popup->backs, c.backs);
    }
}

TEST_F(MyLayerColorTest, KeyPressAloneDoesNothing) {
    eng::Director::getInstance()->injectKey(KeyCode::Escape, true);
    fmtest::stepFrames(1);
    // Holding a back key down must not go back yet; only letting it go does.
    EXPECT_EQ(screen->backs, 0);
}

TEST_F(MyLayerColorTest, SecondInitDoesNotDoubleTheListeners) {
    auto* layer = SpyLayer::create();
    // create has already initialised the layer, so this is its second initialisation. It still has
    // to apply the new colour, hence the opacity of 125.
    ASSERT_TRUE(layer->initWithColor(eng::RGBA(0, 0, 0, 125)));
    EXPECT_EQ(layer->getOpacity(), 125);
    scene->addChild(layer);
    fmtest::stepFrames(1);
    release(KeyCode::Escape);
    // A second set of listeners would make this 2, and one key press would go back twice.
    EXPECT_EQ(layer->backs, 1);
}

}  // namespace
