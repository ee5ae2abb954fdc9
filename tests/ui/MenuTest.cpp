/*
 * Drives two kinds of menu and a breathing sprite by injected touches and stepped frames, then
 * checks which buttons fired and what state is left behind. The buttons append their name to a log
 * owned by the fixture, so a test reads clicks from that log and not from the widgets. A touch is
 * injected and one frame is run before the next line, so its effects can be checked at once. The
 * fixtures stack: the base makes the empty scene, and the derived set-ups call it first because
 * they hang their nodes on that scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/EngineFixture.h"
#include "ui/RadioMenu.h"
#include "ui/VQMenu.h"
#include "ui/ZRAnimSprite.h"

namespace {

using eng::Point;
using eng::TouchPhase;

// The callback keeps the raw pointer to the log, so the log has to outlive the item; here it is a
// member of the fixture.
eng::MenuItem* makeItem(const Point& pos, std::vector<std::string>* fired, const std::string& name) {
    auto* item = eng::MenuItem::create([fired, name](eng::Object*) { fired->push_back(name); });
    item->setContentSize(eng::Size(100, 50));
    // With the anchor in the middle, the item reaches 50 to either side of pos and 25 above and
    // below: one at (300, 100) covers x 250 to 350 and y 75 to 125.
    item->setAnchorPoint(Point(0.5f, 0.5f));
    item->setPosition(pos);
    return item;
}

class MenuTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runEmptyScene();
    }
    // The id tells fingers apart. Calls that leave it out belong to finger 1, so a Began, a Moved
    // and an Ended in a row form one gesture.
    void touch(TouchPhase phase, const Point& p, int id = 1) {
        eng::Director::getInstance()->injectTouchDesign(phase, id, p);
        fmtest::stepFrames(1);
    }
    eng::Scene* scene = nullptr;
    std::vector<std::string> fired;
};

// A list of two buttons in a vertical scroll view of 400 x 300 at (100, 100);
// the container is scrolled so that the upper button is in view at world
// (300, 250) and the lower one lies below the view at world (300, -100).
class VQMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        view = eng::ScrollView::create(eng::Size(400, 300));
        view->setPosition(100, 100);
        view->setDirection(eng::ScrollView::Direction::Vertical);
        view->setBounceable(false);
        view->setContentSize(eng::Size(400, 900));
        // World position is view position plus offset plus item position: the upper button lands
        // at y 100 - 300 + 450 = 250, the lower one at 100 - 300 + 100 = -100. With 900 of content
        // in a view of 300 the offset can run from -600 to 0, so -300 leaves room to drag both
        // ways.
        view->setContentOffset(Point(0, -300));
        scene->addChild(view);
        menu = VQMenu::create(makeItem({200, 450}, &fired, "shown"), makeItem({200, 100}, &fired, "hidden"),
                              nullptr);
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a
        // null menu.
        ASSERT_NE(menu, nullptr);
        // At the origin of the container, the items' own positions are also their positions in the
        // list.
        menu->setPosition(0, 0);
        view->addChild(menu);
        fmtest::stepFrames(1);
    }
    eng::ScrollView* view = nullptr;
    VQMenu* menu = nullptr;
};

TEST_F(VQMenuTest, StartsWithTheToleranceAndNoParentCheck) {
    EXPECT_FLOAT_EQ(menu->getTolerance(), 2.f);
    EXPECT_FALSE(menu->getCheckOutOfParent());
    // The view puts its children into an inner container, so it is the menu's grandparent. The
    // check against the view depends on this nesting.
    EXPECT_EQ(menu->getParent()->getParent(), view);
    EXPECT_EQ(menu->getChildrenCount(), 2u);
}

TEST_F(VQMenuTest, TapFiresAndTheScrollViewSeesTheSameTouch) {
    touch(TouchPhase::Began, {300, 250});
    // The menu takes the touch without keeping it from the view; otherwise a list could not be
    // dragged by a finger that starts on a button.
    EXPECT_TRUE(view->isDragging());
    touch(TouchPhase::Ended, {300, 250});
    EXPECT_EQ(fired, std::vector<std::string>{"shown"});
    EXPECT_EQ(menu->getState(), eng::Menu::State::Waiting);
}

TEST_F(VQMenuTest, DragOfTheListFiresOnlyWithinTheTolerance) {
    // The list moves along with the finger, so the button is still under it after 40 units and a
    // hit test alone would fire. Only the tolerance of 2 tells a tap from a drag: exactly 2 still
    // fires, and 3 is too far in either direction.
    struct Case {
        float dy;
        bool fires;
    } cases[] = {{1.f, true}, {2.f, true}, {3.f, false}, {-3.f, false}, {40.f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        fired.clear();
        // The case before has moved the list by its dy. Without this the press would start from
        // another offset and the sum checked below would be wrong.
        view->setContentOffset(Point(0, -300));
        touch(TouchPhase::Began, {300, 250});
        touch(TouchPhase::Moved, {300, 250 + c.dy});
        EXPECT_FLOAT_EQ(view->getContentOffset().y, -300 + c.dy);  // the scroll view moved the list
        touch(TouchPhase::Ended, {300, 250 + c.dy});
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        // A refused click also has to bring the menu back to waiting, or the next press would not
        // be taken.
        EXPECT_EQ(menu->getState(), eng::Menu::State::Waiting);
    }
}

TEST_F(VQMenuTest, TouchOutsideTheViewIsRefusedOnlyWhenChecked) {
    struct Case {
        const char* name;
        // Without the check a button can be tapped although it is scrolled out of the view.
        bool check;
        float offsetY;
        Point at;
        size_t fires;
    } cases[] = {
        {"scrolled out, unchecked", false, -300, {300, -100}, 1u},
        {"scrolled out, checked", true, -300, {300, -100}, 0u},
        {"in view, checked", true, -300, {300, 250}, 1u},
        // The upper button straddles the top edge of the view at y 400.
        {"on the edge, checked", true, -150, {300, 400}, 1u},
        {"just past the edge, checked", true, -150, {300, 401}, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        // At offset -150 the upper button is centred on 100 - 150 + 450 = 400 and covers y 375 to
        // 425, while the view ends at 400. A touch at 401 is therefore on the button but outside
        // the view, and the edge itself counts as inside.
        view->setContentOffset(Point(0, c.offsetY));
        menu->setCheckOutOfParent(c.check);
        touch(TouchPhase::Began, c.at);
        touch(TouchPhase::Ended, c.at);
        EXPECT_EQ(fired.size(), c.fires);
    }
}

TEST_F(VQMenuTest, OutsideCheckNeedsAScrollViewGrandparent) {
    // The position lies clear of the view, which covers x 100 to 500, so only this menu is under
    // the finger.
    auto* loose = VQMenu::createWithItem(makeItem({700, 50}, &fired, "loose"));
    loose->setPosition(0, 0);
    // The parent here is the scene and there is no grandparent to give a view rectangle, so the
    // touch goes through although the check is on.
    loose->setCheckOutOfParent(true);
    scene->addChild(loose);
    fmtest::stepFrames(1);
    touch(TouchPhase::Began, {700, 50});
    touch(TouchPhase::Ended, {700, 50});
    EXPECT_EQ(fired, std::vector<std::string>{"loose"});
}

TEST_F(VQMenuTest, ButtonThatRemovesItsMenuIsSafe) {
    auto* item = static_cast<eng::MenuItem*>(menu->getChildren().front());
    // This replaces the callback from makeItem, so the tap is not logged. The removal runs inside
    // the menu's own handling of the release, when the container may hold the last reference to
    // the menu.
    item->setCallback([this](eng::Object*) { menu->removeFromParent(); });
    touch(TouchPhase::Began, {300, 250});
    touch(TouchPhase::Ended, {300, 250});
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);
    // Further frames bring out anything that still refers to the removed menu.
    fmtest::stepFrames(2);
}

// Three buttons A, B, C side by side; A is the current one.
class RadioMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        a = makeItem({100, 100}, &fired, "A");
        b = makeItem({300, 100}, &fired, "B");
        c = makeItem({500, 100}, &fired, "C");
        menu = new RadioMenu();
        ASSERT_TRUE(menu->initWithArray(std::vector<eng::MenuItem*>{a, b, c}));
        // The reference from new passes to the pool. The scene takes its own in addChild, before a
        // frame can drain the pool.
        menu->autorelease();
        // setDefaultItemByIndex looks items up by tag and not by position, so the tags must be set
        // before it is called below: 1 finds A, not B.
        a->setTag(1);
        b->setTag(2);
        c->setTag(3);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        menu->setDefaultItemByIndex(1);
        fmtest::stepFrames(1);
    }
    // Lists the selected items in a fixed order, so two at once would give "AB" and none an empty
    // string. Comparing with one letter also proves that the others are not selected.
    std::string shown() const {
        std::string s;
        for (auto* i : {a, b, c})
            if (i->isSelected()) s += (i == a ? "A" : i == b ? "B" : "C");
        return s;
    }
    RadioMenu* menu = nullptr;
    eng::MenuItem *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(RadioMenuTest, PressShowsThePressedItemAlone) {
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(menu->getCurrentItem(), a);
    // The press alone moves the selected look from A to B; which item becomes current is settled
    // on release.
    touch(TouchPhase::Began, {300, 100});
    EXPECT_EQ(shown(), "B");
    EXPECT_EQ(menu->getPressedItem(), b);
}

TEST_F(RadioMenuTest, ReleaseDecidesTheCurrentItem) {
    // Press B and release at (300, 600), over no item: B becomes current and fires. Release at
    // (500, 100) instead: C lies there but was never pressed, since no Moved came between, so A is
    // selected again and nothing fires.
    struct Case {
        const char* name;
        Point press, release;
        const char* shown;
        std::vector<std::string> fired;
    } cases[] = {
        {"over another restores", {300, 100}, {500, 100}, "A", {}},
        {"over the pressed one takes it", {300, 100}, {300, 100}, "B", {"B"}},
        {"over no item takes it", {300, 100}, {300, 600}, "B", {"B"}},
        {"current pressed, released elsewhere", {100, 100}, {500, 100}, "A", {}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // An earlier case may have left B current. The log is cleared after the reset so that it
        // holds only what this gesture fires.
        menu->setDefaultItemByIndex(1);
        fired.clear();
        touch(TouchPhase::Began, cs.press);
        touch(TouchPhase::Ended, cs.release);
        EXPECT_EQ(shown(), cs.shown);
        EXPECT_EQ(fired, cs.fired);
        EXPECT_EQ(menu->getPressedItem(), nullptr);
        EXPECT_EQ(menu->getState(), eng::Menu::State::Waiting);
    }
}

TEST_F(RadioMenuTest, MovingCarriesThePressAndCancelRestores) {
    touch(TouchPhase::Began, {300, 100});
    // A Moved over another item hands the press to it, unlike a release there without a move.
    touch(TouchPhase::Moved, {500, 100});
    EXPECT_EQ(shown(), "C");
    touch(TouchPhase::Moved, {500, 600});  // over nothing: no change
    EXPECT_EQ(menu->getPressedItem(), c);
    // Cancelling goes back to the current item A, not to B where the finger came down.
    touch(TouchPhase::Cancelled, {500, 600});
    EXPECT_EQ(shown(), "A");
    EXPECT_TRUE(fired.empty());

    // C holds the press by the time of the release, so it alone fires; B was only passed over.
    touch(TouchPhase::Began, {300, 100});
    touch(TouchPhase::Moved, {500, 100});
    touch(TouchPhase::Ended, {500, 100});
    EXPECT_EQ(shown(), "C");
    EXPECT_EQ(menu->getCurrentItem(), c);
    EXPECT_EQ(fired, std::vector<std::string>{"C"});
}

TEST_F(RadioMenuTest, RefusesASecondTouchAndEmptySpace) {
    // A press that hits no item is not taken, so the menu stays free for the next one.
    touch(TouchPhase::Began, {300, 600});
    EXPECT_EQ(menu->getState(), eng::Menu::State::Waiting);
    touch(TouchPhase::Began, {300, 100}, 1);
    touch(TouchPhase::Began, {500, 100}, 2);
    EXPECT_EQ(menu->getPressedItem(), b);
    // The second finger was refused while the first held B, so lifting it over C must neither fire
    // C nor end the press on B.
    touch(TouchPhase::Ended, {500, 100}, 2);
    EXPECT_TRUE(fired.empty());
    touch(TouchPhase::Ended, {300, 100}, 1);
    EXPECT_EQ(fired, std::vector<std::string>{"B"});
}

TEST_F(RadioMenuTest, PressCutShortKeepsTheCurrentItem) {
    struct Case {
        const char* name;
        bool removePressed;  // else the menu leaves the stage
    } cases[] = {{"pressed item removed", true}, {"menu leaves the stage", false}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Removal drops the reference held by the parent. These two keep the menu and the button
        // alive, because both are read and put back afterwards.
        eng::Ref<RadioMenu> keep(menu);
        eng::Ref<eng::MenuItem> keepB(b);
        touch(TouchPhase::Began, {300, 100});
        ASSERT_EQ(menu->getPressedItem(), b);
        if (cs.removePressed) {
            b->removeFromParent();
        } else {
            menu->removeFromParent();
        }
        EXPECT_EQ(menu->getPressedItem(), nullptr);
        EXPECT_EQ(menu->getState(), eng::Menu::State::Waiting);
        EXPECT_EQ(menu->getCurrentItem(), a);
        EXPECT_TRUE(a->isSelected());
        // The release arrives after the press has been dropped and must not fire B late.
        touch(TouchPhase::Ended, {300, 100});
        EXPECT_TRUE(fired.empty());
        // Put the menu back as it was for the next case.
        if (cs.removePressed) {
            menu->addChild(b);
            // B was pressed when it was taken out; this clears its selected look, so the next case
            // begins with A alone.
            b->unselected();
        } else {
            scene->addChild(menu);
        }
        fmtest::stepFrames(1);
    }
}

TEST_F(RadioMenuTest, DefaultItemMovesTheSelection) {
    menu->setDefaultItemByIndex(3);
    EXPECT_EQ(shown(), "C");
    menu->setDefaultItemByIndex(99);  // unknown tag: logged, nothing changes
    EXPECT_EQ(shown(), "C");
    EXPECT_EQ(menu->getCurrentItem(), c);
}

class ZRAnimSpriteTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The frame is cached under a name that differs from its image file, so a lookup by that
        // name can only succeed through the cache.
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create("test_breath.png", eng::Rect(0, 0, 80, 60)), "test_breath_frame.png");
    }
    // The cache is a singleton and outlives the test, so the frame would otherwise stay there for
    // later tests.
    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("test_breath_frame.png");
        MenuTest::TearDown();
    }
};

TEST_F(ZRAnimSpriteTest, MissingPictureGivesNull) {
    // An unknown name gives null for either value of the flag, and callers have to check for it.
    EXPECT_EQ(ZRAnimSprite::createZRAnimSprite("no_such_frame.png", false), nullptr);
    EXPECT_EQ(ZRAnimSprite::createZRAnimSprite("no_such_image.png", true), nullptr);
    auto* s = ZRAnimSprite::createZRAnimSprite("test_breath_frame.png", false);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->getIsCenter());
    EXPECT_FALSE(s->isBreathing());
}

TEST_F(ZRAnimSpriteTest, BreathesWhileOnStage) {
    auto* s = ZRAnimSprite::createZRAnimSprite("test_breath_frame.png", false);
    scene->addChild(s);
    EXPECT_TRUE(s->isBreathing());
    // A step of 0 applies the scale for time 0: x is 1 + 0.05 * (sin 0 + 1) = 1.05 and y is 1 +
    // 0.05 * (cos 0 + 1) = 1.1.
    s->update(0.f);
    EXPECT_NEAR(s->getScaleX(), 1.05f, 1e-6);
    EXPECT_NEAR(s->getScaleY(), 1.1f, 1e-6);

    fmtest::stepFrames(30);
    // The frame times add up to only about 0.5, so the expected scales use the measured time; a
    // fixed 0.5 might miss the tight tolerance. Near 0.5 they are about 1.080 and 1.010.
    double e = s->getElapsed();
    EXPECT_NEAR(e, 0.5, 1e-3);
    EXPECT_NEAR(s->getScaleX(), 1.0 + 0.05 * (std::sin(5 * e) + 1), 1e-6);
    EXPECT_NEAR(s->getScaleY(), 1.0 + 0.05 * (std::cos(5 * e) + 1), 1e-6);

    // Off stage it holds still; back on stage it starts over.
    eng::Ref<ZRAnimSprite> keep(s);
    // The reference above keeps the sprite alive once the scene has let it go.
    s->removeFromParentAndCleanup(false);
    float held = s->getScaleX();
    fmtest::stepFrames(10);
    EXPECT_EQ(s->getScaleX(), held);
    scene->addChild(s);
    // Read before a frame has run, so the time is reset on entering the stage and not by the next
    // update.
    EXPECT_EQ(s->getElapsed(), 0.f);
    fmtest::stepFrames(1);
    // Exactly one frame has been counted, so coming back did not leave two updates running.
    EXPECT_NEAR(s->getElapsed(), fmtest::kFrame, 1e-6);
}

TEST_F(ZRAnimSpriteTest, CentredAnchorFollowsThePreviousScaleAndTimeWraps) {
    auto* s = ZRAnimSprite::createZRAnimSprite("test_breath_frame.png", false);
    scene->addChild(s);
    s->setIsCenter(true);
    s->update(0.f);  // scale (1.05, 1.1)
    // The anchor is half of what the scale before this step had above 1: 0.05 / 2 = 0.025 and 0.1
    // / 2 = 0.05. The new scale, about (1.074, 1.094), would give 0.037 and 0.047.
    s->update(0.1f);
    EXPECT_NEAR(s->getAnchorPoint().x, 0.025f, 1e-6);
    EXPECT_NEAR(s->getAnchorPoint().y, 0.05f, 1e-6);
    // The time would be 0.1 + 31.5 = 31.6, which is past the point where it starts over. It
    // restarts at exactly 0 and the surplus is dropped.
    s->update(31.5f);
    EXPECT_EQ(s->getElapsed(), 0.f);
}

}  // namespace
