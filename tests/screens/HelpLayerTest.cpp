// The help popup: pages turn both ways with wrap-around, and its closing
// restarts the countdown of a timed level once.
#include <gtest/gtest.h>

#include <string>

#include "engine/Label.h"
#include "screens/HelpLayer.h"
#include "tests/screens/SidePopupsTestSupport.h"

namespace {

// Opens the help popup on a host scene or over a running level, taps its menu items by position
// and checks pages, sounds and the close. The popup starts on page 1 of 4 and shows one page with
// its counter at a time. Closing takes a slide, and the delegate hears of it only when that is
// over, so the tests step time to just before and just after that moment. Over a timed level that
// call is what restarts the countdown.
class HelpLayerTest : public sidetest::SidePopupsTest {
protected:
    // The menu's items in order: close, previous, next.
    static eng::MenuItem* button(HelpLayer* help, int index) {
        // The first menu found decides the result, and at() throws if the index is past its items.
        for (eng::Node* child : help->getLayerBG()->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child))
                return dynamic_cast<eng::MenuItem*>(menu->getChildren().at(static_cast<size_t>(index)));
        return nullptr;
    }
};

// Counts the closes, so that a second call shows up as 2.
struct CountingDelegate : HelpLayerDelegate {
    void onHelpLayerClosed() override { ++closed; }
    int closed = 0;
};

struct PageCase {
    const char* taps;  // n next, p previous
    int page;
};

TEST_F(HelpLayerTest, PagesWrapBothWaysAndOnlyTheCurrentPageAndCounterShow) {
    // Each case opens a new popup on page 1. "p" wraps back to 4, and "nnnnn" goes 2, 3, 4, 1, 2.
    const PageCase cases[] = {{"", 1}, {"nnnn", 1}, {"p", 4}, {"nn", 3}, {"pp", 3}, {"nnnnn", 2}, {"np", 1}};
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::string("taps \"") + c.taps + "\"");
        openHost();
        auto* help = show(eng::createObject<HelpLayer>());
        ASSERT_NE(help, nullptr);
        for (const char* t = c.taps; *t; ++t) tapNode(button(help, *t == 'n' ? 2 : 1));
        EXPECT_EQ(help->getCurrentPage(), c.page);
        eng::Node* bg = help->getLayerBG();
        for (int p = 1; p <= 4; ++p) {
            ASSERT_NE(bg->getChildByTag(p), nullptr);
            // Pages carry the tags 1 to 4 and their counters 11 to 14, so page 3 goes with tag 13.
            auto* counter = dynamic_cast<eng::LabelAtlas*>(bg->getChildByTag(p + 10));
            ASSERT_NE(counter, nullptr);
            EXPECT_EQ(counter->getString(), std::to_string(p) + "/4");
            EXPECT_EQ(bg->getChildByTag(p)->isVisible(), p == c.page) << "page " << p;
            EXPECT_EQ(counter->isVisible(), p == c.page) << "counter " << p;
        }
    }
}

TEST_F(HelpLayerTest, PreviousIsTheNextPictureMirrored) {
    openHost();
    auto* help = show(eng::createObject<HelpLayer>());
    ASSERT_NE(help, nullptr);
    auto* prev = dynamic_cast<eng::MenuItemSprite*>(button(help, 1));
    auto* next = dynamic_cast<eng::MenuItemSprite*>(button(help, 2));
    ASSERT_TRUE(prev && next);
    EXPECT_EQ(frameOf(prev), "manual_next.png");
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(prev->getNormalImage())->isFlippedX());
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(prev->getSelectedImage())->isFlippedX());
    EXPECT_FALSE(dynamic_cast<eng::Sprite*>(next->getNormalImage())->isFlippedX());
    EXPECT_LT(prev->getPositionX(), next->getPositionX());
}

TEST_F(HelpLayerTest, CloseTappedAgainDuringTheSlideTellsTheDelegateOnce) {
    openHost();
    CountingDelegate delegate;
    auto* help = show(eng::createObject<HelpLayer>());
    ASSERT_NE(help, nullptr);
    help->setDelegate(&delegate);
    // The popup is still asked for its parent after it has left the host; this reference keeps it
    // alive until then.
    eng::Ref<HelpLayer> keep(help);
    // Empties the recorded sounds, so the next call returns only those of the close.
    takeEffects();
    tapNode(button(help, 0));
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    fmtest::stepSeconds(0.1f);
    tapNode(button(help, 0));
    pressBack();
    help->onClose(nullptr);
    EXPECT_TRUE(takeEffects().empty());
    EXPECT_EQ(delegate.closed, 0);
    // With the 0.1 s above this makes 0.45 s, enough for the slide to end.
    fmtest::stepSeconds(0.35f);
    EXPECT_EQ(delegate.closed, 1);
    EXPECT_EQ(help->getParent(), nullptr);
    fmtest::stepSeconds(1.f);
    EXPECT_EQ(delegate.closed, 1);
}

TEST_F(HelpLayerTest, ClosingHelpInATimedLevelRestartsTheCountdownAfterTheSlide) {
    playtest::LevelText levelText;
    levelText.mode = 2;
    levelText.limit = 60;
    ASSERT_NE(play(levelText), nullptr);
    const int before = scene_->getTimeLimit();
    scene_->onHelp(nullptr);
    auto* help = dynamic_cast<HelpLayer*>(scene_->getChildByTag(kTagHelp));
    ASSERT_NE(help, nullptr);
    // Three seconds under the open popup cost no time, so the countdown stands still.
    fmtest::stepSeconds(3.f);
    EXPECT_EQ(scene_->getTimeLimit(), before);

    pressBack();
    // The second press falls into the slide and must not start the countdown twice.
    pressBack();
    fmtest::stepSeconds(0.3f);
    EXPECT_FALSE(scene_->isScheduled(&PlayScene::updateTime));
    fmtest::stepSeconds(0.15f);
    EXPECT_EQ(scene_->getChildByTag(kTagHelp), nullptr);
    EXPECT_TRUE(scene_->isScheduled(&PlayScene::updateTime));
    // Room for three ticks of one second, the spare 0.05 s keeping the third off the edge.
    fmtest::stepSeconds(3.05f);
    EXPECT_EQ(scene_->getTimeLimit(), before - 3);
}

TEST_F(HelpLayerTest, ClosingHelpInAMoveLevelTellsNobody) {
    ASSERT_NE(play(), nullptr);
    scene_->onHelp(nullptr);
    ASSERT_NE(dynamic_cast<HelpLayer*>(scene_->getChildByTag(kTagHelp)), nullptr);
    pressBack();
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(scene_->getChildByTag(kTagHelp), nullptr);
    EXPECT_FALSE(scene_->isScheduled(&PlayScene::updateTime));
}

}  // namespace
