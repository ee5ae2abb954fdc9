// The daily gift pays once per day, the video gift remembers an unclaimed
// video across a restart, and neither pays twice or leaves under a pending
// video.
#include <gtest/gtest.h>

#include <string>

#include "core/DataManager.h"
#include "engine/Label.h"
#include "engine/UserDefault.h"
#include "screens/DailyLayer.h"
#include "screens/GiftLayer.h"
#include "tests/screens/SidePopupsTestSupport.h"

namespace {

class GiftPopupsTest : public sidetest::SidePopupsTest {
protected:
    DailyLayer* openDaily() {
        openHost();
        return show(eng::createObject<DailyLayer>(), nullptr, 107);
    }
    GiftLayer* openGift() {
        openHost();
        return show(eng::createObject<GiftLayer>(), nullptr, 104);
    }
    static eng::MenuItem* watchButton(GiftLayer* g) {
        for (eng::Node* child : g->getLayerBG()->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child))
                if (auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(GiftLayer::kWatchTag)))
                    return item;
        return nullptr;
    }
    // Which of the claim face, go face, label 5 and label 6 show.
    static std::vector<bool> faces(GiftLayer* g) {
        eng::Node* labels = g->getLabelContainer();
        return {g->getClaimFace()->isVisible(), g->getGoFace()->isVisible(),
                labels->getChildByTag(GiftLayer::kClaimLabelTag)->isVisible(),
                labels->getChildByTag(GiftLayer::kGoLabelTag)->isVisible()};
    }
    static DataManager* dm() { return DataManager::getInstance(); }
    void outcome(bool watched) {
        videoEnds(watched);
        fmtest::stepFrames(1);
    }
};

TEST_F(GiftPopupsTest, DailyGiftTextNamesTheDaysCoins) {
    DailyLayer* d = openDaily();
    ASSERT_NE(d, nullptr);
    bool found = false;
    for (eng::Node* child : d->getLayerBG()->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child))
            found = found || label->getString() == "Daily bonus of \n10 free coins!\n";
    EXPECT_TRUE(found);
    EXPECT_EQ(findItem(d, "button_close.png"), nullptr);
}

TEST_F(GiftPopupsTest, DailyGiftPaysOnceAndMarksTheDay) {
    struct Case {
        const char* name;
        bool claim;         // claim at once, else the double button
        int watched;        // the video's outcome: 1 watched, -1 not, 0 no video asked
        unsigned coins;     // paid
        bool marked, open;  // the day marked, the popup still there afterwards
    };
    const Case cases[] = {
        {"claim", true, 0, 10, true, false},
        {"watched video", false, 1, 20, true, false},
        {"skipped video", false, -1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshInstall();
        ASSERT_TRUE(dm()->isSendCoins());
        const int videosBefore = videoRequests();
        DailyLayer* d = openDaily();
        ASSERT_NE(d, nullptr);
        tapNode(findItem(d, c.claim ? "claim_button.png" : "double_button.png"));
        if (c.watched) outcome(c.watched > 0);
        // Everything tapped again during the slide or after the outcome.
        fmtest::stepSeconds(0.1f);
        d->onGiveFreeCoin(nullptr);
        d->watchMovie(nullptr);
        if (c.watched) outcome(true);
        fmtest::stepSeconds(0.5f);
        EXPECT_EQ(dm()->getCurCoins(), c.coins);
        EXPECT_EQ(dm()->isSendCoins(), !c.marked);
        EXPECT_EQ(host_->getChildByTag(107) != nullptr, c.open);
        EXPECT_EQ(videoRequests() - videosBefore, c.watched ? 1 : 0);
    }
}

TEST_F(GiftPopupsTest, BackingOutOfTheDailyGiftPaysNothingAndLeavesTheDayOpen) {
    DailyLayer* d = openDaily();
    ASSERT_NE(d, nullptr);
    pressBack();
    fmtest::stepSeconds(0.1f);
    d->onGiveFreeCoin(nullptr);
    fmtest::stepSeconds(0.4f);
    EXPECT_EQ(host_->getChildByTag(107), nullptr);
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_TRUE(dm()->isSendCoins());
}

TEST_F(GiftPopupsTest, WhileTheDailyVideoIsPendingNothingClaimsOrCloses) {
    DailyLayer* d = openDaily();
    ASSERT_NE(d, nullptr);
    tapNode(findItem(d, "double_button.png"));
    ASSERT_TRUE(d->isVideoPending());
    tapNode(findItem(d, "claim_button.png"));
    d->watchMovie(nullptr);
    pressBack();
    d->onClose(nullptr);
    fmtest::stepSeconds(1.f);
    EXPECT_EQ(host_->getChildByTag(107), d);
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_EQ(videoRequests(), 1);

    // A skipped video leaves the popup open; its buttons wait 1 s.
    outcome(false);
    tapNode(findItem(d, "claim_button.png"));
    pressBack();
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_EQ(host_->getChildByTag(107), d);
    fmtest::stepSeconds(1.f);
    tapNode(findItem(d, "claim_button.png"));
    EXPECT_EQ(dm()->getCurCoins(), 10u);
}

TEST_F(GiftPopupsTest, AnOutcomeAfterTheDailyGiftLeftOrThatItDidNotAskForPaysNothing) {
    DailyLayer* d = openDaily();
    ASSERT_NE(d, nullptr);
    // Another screen's video ends while the gift is up.
    outcome(true);
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    fmtest::stepSeconds(1.1f);
    tapNode(findItem(d, "double_button.png"));
    outcome(true);
    EXPECT_EQ(dm()->getCurCoins(), 20u);
    fmtest::stepSeconds(0.5f);
    ASSERT_EQ(host_->getChildByTag(107), nullptr);
    outcome(true);
    EXPECT_EQ(dm()->getCurCoins(), 20u);
}

TEST_F(GiftPopupsTest, VideoGiftFacesFollowTheMovieState) {
    struct Case {
        int state;
        std::vector<bool> shown;  // claim face, go face, label 5, label 6
    };
    const Case cases[] = {
        {0, {false, true, false, true}}, {1, {true, false, true, false}}, {2, {true, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        dm()->setMovieState(c.state);
        GiftLayer* g = openGift();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(faces(g), c.shown);
        // A tap in an unknown state does nothing.
        if (c.state == 2) {
            tapNode(watchButton(g));
            EXPECT_EQ(videoRequests(), 0);
            EXPECT_EQ(dm()->getCurCoins(), 0u);
        }
    }
}

TEST_F(GiftPopupsTest, VideoGiftWatchThenClaimThreeCoinsWithTheOneSecondGuard) {
    GiftLayer* g = openGift();
    ASSERT_NE(g, nullptr);
    eng::MenuItem* button = watchButton(g);
    ASSERT_NE(button, nullptr);

    // Another screen's video ends while the gift is up: it is not this one's.
    outcome(true);
    EXPECT_EQ(dm()->getMovieState(), 0);
    fmtest::stepSeconds(1.f);

    // No video available: nothing changes.
    tapNode(button);
    EXPECT_EQ(videoRequests(), 1);
    outcome(false);
    EXPECT_EQ(dm()->getMovieState(), 0);
    EXPECT_EQ(faces(g), (std::vector<bool>{false, true, false, true}));
    tapNode(button);  // within 1 s of the outcome
    EXPECT_EQ(videoRequests(), 1);

    fmtest::stepSeconds(1.f);
    tapNode(button);
    EXPECT_EQ(videoRequests(), 2);
    pressBack();  // refused while the video is pending
    g->onClose(nullptr);
    outcome(true);
    EXPECT_EQ(host_->getChildByTag(104), g);
    EXPECT_EQ(dm()->getMovieState(), 1);
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_EQ(faces(g), (std::vector<bool>{true, false, true, false}));

    tapNode(button);  // the tap that closed the video
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    fmtest::stepSeconds(1.f);
    tapNode(button);
    EXPECT_EQ(dm()->getCurCoins(), 3u);
    EXPECT_EQ(dm()->getMovieState(), 0);
    EXPECT_EQ(faces(g), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(host_->getChildByTag(104), g);
}

TEST_F(GiftPopupsTest, AnUnclaimedVideoSurvivesClosingAndARestart) {
    GiftLayer* g = openGift();
    ASSERT_NE(g, nullptr);
    tapNode(watchButton(g));
    outcome(true);
    fmtest::stepSeconds(1.f);
    pressBack();
    fmtest::stepSeconds(0.5f);
    ASSERT_EQ(host_->getChildByTag(104), nullptr);

    // A restart: the game data and the user defaults are read again from disk.
    DataManager::purgeInstance();
    eng::UserDefault::getInstance()->reload();
    g = openGift();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(faces(g), (std::vector<bool>{true, false, true, false}));
    tapNode(watchButton(g));
    EXPECT_EQ(dm()->getCurCoins(), 3u);
}

}  // namespace
