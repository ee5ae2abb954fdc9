// The daily missions panel over the map (nothing in the game opens it): its
// rows and points bar, the three treasure boxes and their popup, the
// countdown to the next mission day, and where each go button leads.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "screens/DailyMissionLayer.h"
#include "screens/LevelGoalLayer.h"
#include "screens/ScreenPopups.h"
#include "tests/screens/ScreensTestSupport.h"
#include "ui/IntroAtlases.h"

namespace {

// Opens the daily missions panel through the map's onDaily and checks what it shows against
// DailyMissionManager, which holds the counters, the points and the state of the treasure boxes.
// Tests set the counters first and open the panel afterwards, then claim boxes in the popup or
// follow a go button out to another popup. The clock is fixed at a chosen distance from midnight,
// since both the countdown and the change of day depend on it. After each opening or closing the
// tests step time so that the slide can finish.
constexpr int64_t kDay = 86'400;
// A mission day of its own, far from the fixture's clock.
constexpr int64_t kToday = 20'800;

class DailyMissionTest : public screenstest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        preloadIntroAtlases();
        // The clock must stand on kToday before checkResetState(), so that the manager settles on
        // that day and the counters a test sets belong to it.
        secondsBeforeMidnight(40'000);
        missions()->checkResetState();
    }

    static DailyMissionManager* missions() { return DailyMissionManager::getInstance(); }

    // (kToday + 1) * kDay is the midnight that ends the day, in seconds. With t = 3 the clock
    // reads 3 s before it; the factor 1000 gives milliseconds.
    static void secondsBeforeMidnight(int64_t t) { eng::Clock::setFixedMs(((kToday + 1) * kDay - t) * 1000); }

    // The map with the panel opened over it, slid in.
    DailyMissionLayer* openPanel() {
        // Replaces map_ on each call, so popup() and the searches in the tests look at the newest
        // map.
        map_ = runMap();
        if (!map_) return nullptr;
        map_->onDaily(nullptr);
        auto panels = map_->findAll<DailyMissionLayer>();
        if (panels.size() != 1) return nullptr;
        // While the panel slides in, its close button does nothing but click, so the tests get it
        // after it has settled.
        fmtest::stepSeconds(0.5f);
        return panels.front();
    }

    // Needs map_, so openPanel() or runMap() has to come first. Null means that no popup is open.
    DailyMissionPopLayer* popup() const {
        auto found = map_->findAll<DailyMissionPopLayer>();
        return found.empty() ? nullptr : found.front();
    }

    static std::string rowText(DailyMissionLayer* panel, int row) {
        auto* label = panel->getRow(row)->getChildByTag<eng::Label>(DailyMissionLayer::kTagRowCount);
        return label ? label->getString() : "";
    }

    // The state image of the box that is shown (-1 for none or several).
    static int shownState(DailyMissionLayer* panel, int box) {
        // The first visible image gives its index. A second one turns the result into -2, and it
        // stays there, so two images shown at once can never pass for a valid state.
        int shown = -1;
        for (int j = 0; j < DailyMissionLayer::kBoxStates; ++j)
            if (panel->getBoxItem(box, j)->isVisible()) shown = shown == -1 ? j : -2;
        return shown;
    }

    MapScene* map_ = nullptr;
};

TEST_F(DailyMissionTest, TheRowsAndTheBarShowTheDaysCounters) {
    missions()->setEventHappenedTimes(kMissionTodayCandy, 250);  // complete: 20 points
    missions()->setEventHappenedTimes(kMissionStripeBomb, 5);
    DailyMissionLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // A row's count stops at its goal: 250 fruits read 200/200. The bar is the share of that goal,
    // so 5/10 gives 50. The done mark and the go button are never shown together.
    const struct {
        int row;
        const char* count;
        bool done;
        float bar;
    } rows[] = {{0, "0/1", false, 0.f},
                {2, "200/200", true, 100.f},
                {3, "5/10", false, 50.f},
                {7, "0/20", false, 0.f}};
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        EXPECT_EQ(rowText(panel, r.row), r.count);
        EXPECT_EQ(panel->getRow(r.row)->getChildByTag(DailyMissionLayer::kTagRowDone)->isVisible(), r.done);
        EXPECT_EQ(panel->getGoButton(r.row)->isVisible(), !r.done);
        EXPECT_FLOAT_EQ(panel->getRow(r.row)
                            ->getChildByTag<eng::ProgressTimer>(DailyMissionLayer::kTagRowBar)
                            ->getPercentage(),
                        r.bar);
    }
    // Row 2 shows today's fruit, and row 0 stands at the top of the list.
    auto* icon = dynamic_cast<eng::Sprite*>(panel->getRow(2)->getChildren().front());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSpriteFrameName(),
              "daily_icon_collect_" + std::to_string(missions()->getTodayCandy()) + ".png");
    EXPECT_GT(panel->getRow(0)->getPositionY(), panel->getRow(7)->getPositionY());
    // Only row 2 is complete. The 5 of 10 in row 3 earn no part of their points.
    EXPECT_EQ(panel->getPointsLabel()->getString(), "x20");
    // The bar is full at 220 points, so 20 points fill about 9.09 percent.
    EXPECT_NEAR(panel->getTreasureBar()->getPercentage(), 20.f / 220.f * 100.f, 0.01f);
    // State 0 is a box not reached yet, 1 is reached and 2 is claimed.
    for (int box = 0; box < 3; ++box) EXPECT_EQ(shownState(panel, box), 0) << box;
}

TEST_F(DailyMissionTest, WhileItSlidesInTheCloseButtonOnlyClicks) {
    map_ = runMap();
    map_->onDaily(nullptr);
    ASSERT_EQ(map_->findAll<DailyMissionLayer>().size(), 1u);
    DailyMissionLayer* panel = map_->findAll<DailyMissionLayer>().front();
    // Forgets the sounds made while opening, so the list below holds what the early close played.
    eng::Audio::getInstance()->records().clear();
    panel->onClose(nullptr);
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(map_->findAll<DailyMissionLayer>().size(), 1u);
    EXPECT_EQ(eng::Audio::getInstance()->effectsPlayed(), std::vector<std::string>{"click.mp3"});
    // The same call now closes the panel, because the slide was over by then.
    panel->onClose(nullptr);
    fmtest::stepSeconds(0.5f);
    EXPECT_TRUE(map_->findAll<DailyMissionLayer>().empty());
    // The map opens no panel while its daily gift is up.
    map_->addChild(eng::Node::create(), 0, kTagMapDailyGift);
    // A plain node with the gift's tag is enough to hold the panel back; the map goes by the tag.
    map_->onDaily(nullptr);
    EXPECT_TRUE(map_->findAll<DailyMissionLayer>().empty());
}

TEST_F(DailyMissionTest, ReachedBoxesOpenAClaimablePopupThatPaysOnce) {
    // 90 + 40 + 20 = 150 points: boxes 0 and 1 are reached, box 2 (200) is not.
    for (int t : {0, 1}) missions()->setEventHappenedTimes(t, 1);
    missions()->setEventHappenedTimes(kMissionTodayCandy, 200);
    DataManager* dm = DataManager::getInstance();
    // Brings the coins to 0, so the 100 found after the claim are exactly what box 1 paid.
    dm->takeCurCoins(dm->getCurCoins());
    DailyMissionLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shownState(panel, 0), 1);
    EXPECT_EQ(shownState(panel, 1), 1);
    EXPECT_EQ(shownState(panel, 2), 0);

    // A box that is not reached can still be opened, but its claim button is disabled.
    tapNode(panel->getBoxItem(2, 0));
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(popup()->getClaimItem()->isEnabled());
    popup()->onClose(nullptr);
    fmtest::stepSeconds(0.3f);
    // popup() returns the first one it finds, so the old popup must be gone before the next is
    // opened.
    ASSERT_EQ(popup(), nullptr);

    // A box has one item for each state. The tap has to go to the visible one, here state 1.
    tapNode(panel->getBoxItem(1, 1));
    DailyMissionPopLayer* pop = popup();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getLocalZOrder(), panel->getLocalZOrder() + 1);
    EXPECT_TRUE(pop->getClaimItem()->isEnabled());
    fmtest::stepSeconds(0.3f);
    tapNode(pop->getClaimItem());
    EXPECT_EQ(dm->getCurCoins(), 100u);
    // The manager records the claim at once, while the panel's own image is checked after the
    // popup has left.
    EXPECT_EQ(missions()->getTreasureState(1), 2);
    fmtest::stepSeconds(0.3f);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(shownState(panel, 1), 2);
    // A claimed box opens with its claim disabled.
    tapNode(panel->getBoxItem(1, 2));
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(popup()->getClaimItem()->isEnabled());
}

TEST_F(DailyMissionTest, TheOpenPopupSwallowsTouchesMeantForThePanelBeneath) {
    missions()->setEventHappenedTimes(0, 1);  // 90 points: box 0 reached
    DailyMissionLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    tapNode(panel->getBoxItem(0, 1));
    ASSERT_NE(popup(), nullptr);
    fmtest::stepSeconds(0.3f);
    // Row 2's go button and box 2 lie beside the popup's own buttons.
    tapNode(panel->getGoButton(2));
    // Both targets would answer a tap if it got through: the go button would open a goal popup,
    // and the box a second treasure popup.
    tapNode(panel->getBoxItem(2, 0));
    EXPECT_TRUE(map_->findAll<LevelGoalLayer>().empty());
    EXPECT_EQ(map_->findAll<DailyMissionPopLayer>().size(), 1u);
    EXPECT_EQ(map_->findAll<DailyMissionLayer>().size(), 1u);
    // Without the popup the same tap goes through.
    popup()->onClose(nullptr);
    fmtest::stepSeconds(0.3f);
    // Repeating the tap that had no effect shows that the popup stopped it, and not a wrong
    // position.
    tapNode(panel->getGoButton(2));
    EXPECT_EQ(map_->findAll<LevelGoalLayer>().size(), 1u);
}

TEST_F(DailyMissionTest, APopupWhosePanelHasLeftTheStageDoesNotCallIt) {
    missions()->setEventHappenedTimes(0, 1);
    DailyMissionLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    tapNode(panel->getBoxItem(0, 1));
    DailyMissionPopLayer* pop = popup();
    ASSERT_NE(pop, nullptr);
    fmtest::stepSeconds(0.3f);
    // The panel goes (as a go button takes it away); the popup stays.
    eng::Ref<DailyMissionLayer> keep(panel);
    // keep holds the panel after the map has let go of it, because its box images are read at the
    // end.
    panel->removeFromParent();
    fmtest::stepFrames(1);
    // The claim must still be booked with the manager and the popup must still close, though its
    // panel is off the stage. The old panel therefore goes on showing state 1 while the manager
    // says 2.
    pop->onClaim(nullptr);
    fmtest::stepSeconds(0.3f);
    EXPECT_TRUE(map_->findAll<DailyMissionPopLayer>().empty());
    EXPECT_EQ(missions()->getTreasureState(0), 2);
    EXPECT_EQ(shownState(panel, 0), 1) << "the panel off the stage was refreshed";
}

TEST_F(DailyMissionTest, ANewMissionDayShowsTheNewDaysPointsOnTheBar) {
    secondsBeforeMidnight(3);
    missions()->checkResetState();
    // Brings all eight missions exactly to their goals, which makes 280 points together.
    for (int t = 0; t < 8; ++t) missions()->setEventHappenedTimes(t, missions()->getEventCompleteTimes(t));
    DailyMissionLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // 280 of 220 points would be about 127 percent; the bar stops at 100 while the label gives the
    // full number.
    EXPECT_FLOAT_EQ(panel->getTreasureBar()->getPercentage(), 100.f);
    EXPECT_EQ(panel->getPointsLabel()->getString(), "x280");
    // Midnight passes: the countdown goes up and the panel shows the new day.
    eng::Clock::setFixedMs(((kToday + 1) * kDay + 2) * 1000);
    // The clock is now 2 s into the next day. A bit more than a second lets the countdown run
    // once, and that is where the panel notices that the remaining time has grown.
    fmtest::stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(panel->getTreasureBar()->getPercentage(), 0.f);
    EXPECT_EQ(panel->getPointsLabel()->getString(), "x0");
    EXPECT_EQ(rowText(panel, 2), "0/200");
    // Boxes reached on the old day go back to state 0 with the points.
    for (int box = 0; box < 3; ++box) EXPECT_EQ(shownState(panel, box), 0) << box;
}

TEST_F(DailyMissionTest, TheCountdownShowsHoursMinutesAndSecondsToTheNextDay) {
    // 3725 = 1 * 3600 + 2 * 60 + 5. The hours wrap at a day: 90000 s are 25 hours and read
    // 01:00:00.
    const struct {
        int64_t t;
        const char* text;
    } cases[] = {
        {3725, "Reset 01:02:05"}, {90000, "Reset 01:00:00"}, {59, "Reset 00:00:59"}, {0, "Reset 00:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(DailyMissionLayer::resetText(c.t), c.text) << c.t;

    secondsBeforeMidnight(3725);
    DailyMissionLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTimeLabel()->getString(), "Reset 01:02:05");
    fmtest::stepSeconds(1.f);  // the clock moves with the frames
    EXPECT_EQ(panel->getTimeLabel()->getString(), "Reset 01:02:04");
}

TEST_F(DailyMissionTest, WithoutATimeTheCountdownSaysSoAndStops) {
    DailyMissionLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // A clock that reads -1 s: the day cannot be told.
    struct Frozen {
        // Without this the clock would move on with the frames and leave -1 s before the countdown
        // reads it. The destructor switches it back on any way out of the test, so later tests
        // find a moving clock.
        Frozen() { eng::Clock::setFollowFrames(false); }
        ~Frozen() { eng::Clock::setFollowFrames(true); }
    } frozen;
    eng::Clock::setFixedMs(-1000);
    fmtest::stepSeconds(1.1f);
    EXPECT_EQ(panel->getTimeLabel()->getString(), "No network");
    // The update takes itself off the schedule, so the text stays as it is. The rows keep the
    // values they had.
    EXPECT_FALSE(panel->isScheduled(&DailyMissionLayer::onUpdateTime));
    EXPECT_EQ(rowText(panel, 0), "0/1");
}

// Rows 0 and 1 lead to the map's coin shop and video gift, made by the map's
// popup factory; while it has none, the panel stays and says so.
TEST_F(DailyMissionTest, TheShopAndVideoRowsOpenTheMapsPopupsOfThoseTags) {
    const struct { int row, tag; } rows[] = {{0, kTagMapShop}, {1, kTagMapGift}};
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        // Asks the factory directly what it makes for this tag. The answer picks the branch below
        // and gives the type to compare with.
        eng::Ref<eng::Node> sample(ScreenPopups::createMapPopup(r.tag));
        DailyMissionLayer* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        const size_t before = map_->getChildrenCount();
        // The message searched for below must come from this tap.
        eng::LogRecorder::clear();
        tapNode(panel->getGoButton(r.row));
        if (!sample) {
            // With nothing to open, the map gets no new child and the panel must not slide away,
            // or the player would be left with neither.
            EXPECT_EQ(map_->getChildrenCount(), before);
            EXPECT_TRUE(eng::LogRecorder::contains("cannot be shown; the panel stays"));
            fmtest::stepSeconds(0.5f);
            EXPECT_EQ(map_->findAll<DailyMissionLayer>().size(), 1u);
        } else {
            // The panel is still sliding out here, so the count goes up by exactly one and the
            // last child is the new popup.
            ASSERT_EQ(map_->getChildrenCount(), before + 1);
            eng::Node* opened = map_->getChildren().back();
            const eng::Node& made = *sample.get();
            // typeid on the objects compares their real types; on the pointers it would compare
            // eng::Node* with itself and always match.
            EXPECT_EQ(typeid(*opened), typeid(made));
            // The popup takes the panel's place in the drawing order and carries no tag, so a
            // lookup by tag does not find it.
            EXPECT_EQ(opened->getLocalZOrder(), panel->getLocalZOrder());
            EXPECT_EQ(opened->getTag(), eng::Node::kInvalidTag);
            fmtest::stepSeconds(0.5f);
            EXPECT_TRUE(map_->findAll<DailyMissionLayer>().empty());
        }
        // Ends this map, and openPanel() builds a new one for the next row.
        eng::Director::getInstance()->reset();
    }
}

TEST_F(DailyMissionTest, EachGoButtonOpensItsPopupInThePanelsPlaceAndThePanelLeaves) {
    // Rows 0 and 1 are left out because they lead to the shop and the video gift, not to a goal
    // popup.
    for (int row = 2; row < 8; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        DailyMissionLayer* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        // Read before the button is used, because the panel is removed once it has slid out.
        const int z = panel->getLocalZOrder();
        // Rows below the fourth are scrolled out of view: the button is called.
        panel->onGo(panel->getGoButton(row));
        auto goals = map_->findAll<LevelGoalLayer>();
        ASSERT_EQ(goals.size(), 1u);
        // The goal popup hangs on the map and not on the panel; as a child of the panel it would
        // go away with it.
        EXPECT_EQ(goals.front()->getParent(), map_);
        EXPECT_EQ(goals.front()->getLocalZOrder(), z);
        EXPECT_EQ(goals.front()->getTag(), eng::Node::kInvalidTag);
        fmtest::stepSeconds(0.5f);
        EXPECT_TRUE(map_->findAll<DailyMissionLayer>().empty());
        eng::Director::getInstance()->reset();
    }
}

}  // namespace
