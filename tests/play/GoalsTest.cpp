// Collected pieces: their flights to the goal icons and its stagger, the
// score bar and its stars, the check mark, the add-move piece, bottom pieces
// and fruit that is no goal, and the gathered counts each start begins anew.
#include <gtest/gtest.h>

#include "board/Box.h"
#include "board/MultiCellPieces.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "tests/play/PlayTestSupport.h"

namespace {

using playtest::LevelText;

// Reports collected pieces to a running scene and checks the two halves of the answer: the counts
// in DataManager, which change at once, and the goal panel, which changes when the flying sprite
// lands. Tests therefore look before and after a stepped wait. The helpers find flights by their
// sprite frame among the scene's children and find icons by goal code in the panel. Tests that
// need a second level reset the Director before they call play again.
class GoalsTest : public playtest::PlayTest {
protected:
    // The scene's own sprites showing a frame (flights are children of the scene).
    std::vector<eng::Sprite*> sprites(const std::string& frame) {
        // The order of the children is kept, so the stagger test can match an index to a report.
        // The pointers are plain ones, good only while the sprites are still on the scene.
        std::vector<eng::Sprite*> out;
        for (eng::Node* n : scene_->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getSpriteFrameName() == frame)
                out.push_back(s);
        return out;
    }
    // The code has to be a goal of the running level: the two helpers below use the icon without a
    // null check.
    eng::Node* icon(int code) { return scene_->getGoalPanel()->getChildByTag(code); }
    eng::Node* check(int code) { return icon(code)->getChildByTag(PlayScene::kTagGoalCheck); }
    eng::LabelAtlas* label(int code) {
        return dynamic_cast<eng::LabelAtlas*>(icon(code)->getChildByTag(PlayScene::kTagGoalLabel));
    }
    static constexpr float kLanding = 1.6f;  // a flight from mid-screen with its stagger and bumps
};

TEST_F(GoalsTest, FlightsOfOneCascadeStartATenthApartAndTheFifthAtOnce) {
    ASSERT_NE(play(), nullptr);
    DailyMissionManager::getInstance()->setTodayCandy(3);
    const eng::Point from(426.f, 500.f);
    for (int i = 0; i < 5; ++i) report(3, 1, from);
    // Today's fruit counts for the daily missions.
    EXPECT_EQ(DailyMissionManager::getInstance()->getEventHappenedTimes(kMissionTodayCandy), 5);
    std::vector<eng::Sprite*> flights = sprites("fruit_3_0.png");
    ASSERT_EQ(flights.size(), 5u);
    auto moved = [&] {
        std::vector<bool> out;
        for (eng::Sprite* s : flights) out.push_back(s->getPosition() != from);
        return out;
    };
    fmtest::stepSeconds(0.05f);
    EXPECT_EQ(moved(), (std::vector<bool>{true, false, false, false, true}));
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(moved(), (std::vector<bool>{true, true, false, false, true}));
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(moved(), (std::vector<bool>{true, true, true, false, true}));
    fmtest::stepSeconds(0.1f);
    EXPECT_EQ(moved(), (std::vector<bool>(5, true)));
    EXPECT_EQ(scene_->getFlightStagger(), 1);
}

TEST_F(GoalsTest, ACommittedSwapStartsTheStaggerAgain) {
    ASSERT_NE(play(), nullptr);
    report(3, 1);
    report(3, 1);
    // The counter must be away from zero here, or the reset after the swap could not be seen.
    ASSERT_EQ(scene_->getFlightStagger(), 2);
    fmtest::stepSeconds(2.f);  // the flights land and the board is free again
    drag(2, 2, 3, 2);
    fmtest::stepFrames(1);
    EXPECT_EQ(scene_->getFlightStagger(), 0);
}

TEST_F(GoalsTest, TheScoreBarRisesToTwiceTheGoalAndLightsEveryStarItPasses) {
    struct Case {
        const char* what;
        std::vector<int> counts;  // reports, one after the other
        float percent;
        std::vector<int> stars;  // tags of stars 1..3
    } cases[] = {
        {"at the goal", {10}, 47, {1, 0, 0}},
        {"one and a half", {10, 5}, 72, {1, 1, 0}},
        {"twice", {10, 5, 5}, 97, {1, 1, 1}},
        {"past twice: full", {21}, 100, {1, 1, 1}},
        {"a jump past all three", {5, 15}, 97, {1, 1, 1}},
        {"below the first star", {9}, 42, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelText levelText;
        levelText.goals = {{3, 10}};
        ASSERT_NE(play(levelText), nullptr);
        ASSERT_EQ(DataManager::getInstance()->getCurLevelGoal(), 10u);
        for (int n : c.counts) {
            report(3, n);
            fmtest::stepSeconds(0.3f);
        }
        EXPECT_FLOAT_EQ(scene_->getScoreBar()->getPercentage(), c.percent);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(scene_->getStar(i + 1)->getTag(), c.stars[static_cast<size_t>(i)]) << i;
        eng::Director::getInstance()->reset();
    }
}

TEST_F(GoalsTest, TheSecondCoverFlightLandsOnIconFiftyAndShowsTheCoversLeft) {
    LevelText levelText;
    levelText.mode = 3;
    levelText.extra = R"("tile_jelly": [[1,1,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0]])";
    ASSERT_NE(play(levelText), nullptr);
    DataManager* dm = DataManager::getInstance();
    ASSERT_EQ(dm->getCurJerryGoal(), 2u);
    auto coverReport = [] {
        auto* d = eng::Dictionary::create();
        d->setObject(eng::String::create("1"), "coverType");
        d->setObject(eng::String::create("426.0"), "coverPositionX");
        d->setObject(eng::String::create("500.0"), "coverPositionY");
        return d;
    };
    // Only an icon tagged 50 receives the flight; the ice goal's icon is 51.
    scene_->updateCoverSum(coverReport());
    EXPECT_TRUE(sprites("cover_ice.png").empty());

    icon(kGoalIce)->setTag(PlayScene::kTagCoverIcon);
    auto* coverIcon = scene_->getGoalPanel()->getChildByTag(PlayScene::kTagCoverIcon);
    auto* coverLabel = dynamic_cast<eng::LabelAtlas*>(coverIcon->getChildByTag(PlayScene::kTagGoalLabel));
    eng::Node* coverCheck = coverIcon->getChildByTag(PlayScene::kTagGoalCheck);
    dm->setCurJerryClear(1);
    scene_->updateCoverSum(coverReport());
    ASSERT_EQ(sprites("cover_ice.png").size(), 1u);
    fmtest::stepSeconds(kLanding);
    EXPECT_TRUE(sprites("cover_ice.png").empty());
    EXPECT_EQ(coverLabel->getString(), "1");
    EXPECT_FALSE(coverCheck->isVisible());

    // The last cover with the fruit goal met completes the level's goals.
    dm->setCandyGather(30, 3);
    dm->setCurJerryClear(2);
    EXPECT_FALSE(scene_->getBox()->getIsTargetComplete());
    scene_->updateCoverSum(coverReport());
    EXPECT_TRUE(scene_->getBox()->getIsTargetComplete());
    fmtest::stepSeconds(kLanding);
    EXPECT_FALSE(coverLabel->isVisible());
    EXPECT_TRUE(coverCheck->isVisible());
}

TEST_F(GoalsTest, AGoalMetInFlightShowsItsCheckMarkWhenThePieceLands) {
    LevelText levelText;
    levelText.goals = {{3, 2}, {4, 5}};
    ASSERT_NE(play(levelText), nullptr);
    report(3, 3);
    // Counted at once, shown on landing.
    EXPECT_EQ(DataManager::getInstance()->getCandyGatherNum(3), 3);
    EXPECT_TRUE(scene_->getBox()->getIsTargetComplete() == false);
    EXPECT_EQ(label(3)->getString(), "2");
    EXPECT_FALSE(check(3)->isVisible());
    fmtest::stepSeconds(kLanding);
    EXPECT_TRUE(check(3)->isVisible());
    EXPECT_FALSE(label(3)->isVisible());

    report(3, 1);
    fmtest::stepSeconds(kLanding);
    EXPECT_EQ(DataManager::getInstance()->getCandyGatherNum(3), 4);
    EXPECT_TRUE(check(3)->isVisible());
    EXPECT_FALSE(label(3)->isVisible());

    report(4, 2);
    fmtest::stepSeconds(kLanding);
    EXPECT_EQ(label(4)->getString(), "3");
    EXPECT_FALSE(check(4)->isVisible());
    report(4, 3);
    EXPECT_TRUE(scene_->getBox()->getIsTargetComplete());
}

TEST_F(GoalsTest, TheAddMovePieceAddsThreeMovesAtOnceAndShowsThemWhenItLands) {
    ASSERT_NE(play(), nullptr);
    const unsigned score = DataManager::getInstance()->getCurLevelScore();
    report(kGoalAddMove, 1);
    // The limit is already 25 + 3 while the label still shows the old 25. The board stays locked
    // until the two agree, somewhere between 1.5 and 1.7 s.
    EXPECT_EQ(scene_->getMoveLimit(), 28);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "25");
    EXPECT_TRUE(scene_->getBox()->getIsLocked());
    fmtest::stepSeconds(1.5f);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "25");
    EXPECT_TRUE(scene_->getBox()->getIsLocked());
    fmtest::stepSeconds(0.2f);
    EXPECT_EQ(scene_->getMovesLabel()->getString(), "28");
    EXPECT_FALSE(scene_->getBox()->getIsLocked());
    EXPECT_EQ(DataManager::getInstance()->getCurLevelScore(), score);
    EXPECT_TRUE(sprites("play_add_move_label.png").empty());
}

TEST_F(GoalsTest, BottomPiecesFlyToTheirOneIconAndLeaveNothingWithoutIt) {
    LevelText levelText;
    ASSERT_NE(play(levelText), nullptr);
    report(kGoalBottomBase + kBottomFour, 1);
    EXPECT_TRUE(scene_->findAll<BottomTile>().empty());
    EXPECT_EQ(DataManager::getInstance()->getCurLevelScore(), 0u);
    eng::Director::getInstance()->reset();

    levelText.goals = {{kGoalBottomPanel, 2}};
    ASSERT_NE(play(levelText), nullptr);
    report(kGoalBottomBase + kBottomFour, 1);
    EXPECT_EQ(scene_->findAll<BottomTile>().size(), 1u);
    EXPECT_EQ(DataManager::getInstance()->getCandyGatherNum(kGoalBottomPanel), 1);
    fmtest::stepSeconds(2.5f);
    EXPECT_TRUE(scene_->findAll<BottomTile>().empty());
    EXPECT_EQ(label(kGoalBottomPanel)->getString(), "1");
}

TEST_F(GoalsTest, FruitThatIsNoGoalFallsOffScreenAndKindSixShowsNothing) {
    ASSERT_NE(play(), nullptr);
    report(2, 1, {426.f, 500.f});
    report(6, 1, {426.f, 500.f});
    ASSERT_EQ(sprites("fruit_2_0.png").size(), 1u);
    EXPECT_TRUE(sprites("fruit_6_0.png").empty());
    EXPECT_EQ(DataManager::getInstance()->getCurLevelScore(), 0u);
    // This pointer may be used while the fruit is still falling, as at 0.7 s. After the next wait
    // the sprite is gone, so the last check searches by frame name instead.
    eng::Sprite* falling = sprites("fruit_2_0.png")[0];
    fmtest::stepSeconds(0.7f);
    EXPECT_LT(falling->getPositionY(), 100.f);
    fmtest::stepSeconds(0.6f);
    EXPECT_TRUE(sprites("fruit_2_0.png").empty());
}

TEST_F(GoalsTest, TheFrozenCoverGoalComesLastWithItsCount) {
    LevelText levelText;
    levelText.mode = 3;
    levelText.goals = {{3, 5}};
    levelText.extra = R"("tile_jelly": [[1,1,1,1,1],[1,1,1,1,1],[2,5,0,0,0],[0,0,0,0,0],[0,0,0,0,0]])";
    ASSERT_NE(play(levelText), nullptr);
    const auto& icons = scene_->getGoalPanel()->getChildren();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->getTag(), 3);
    EXPECT_EQ(icons[1]->getTag(), kGoalIce);
    EXPECT_GT(icons[1]->getPositionX(), icons[0]->getPositionX());
    EXPECT_EQ(label(kGoalIce)->getString(), "12");
    // A cleared cover flies to it as an ice picture.
    report(kGoalIce, 1, {426.f, 500.f});
    ASSERT_EQ(sprites("cover_ice.png").size(), 1u);
    fmtest::stepSeconds(kLanding);
    EXPECT_TRUE(sprites("cover_ice.png").empty());
}

TEST_F(GoalsTest, EachStartGathersFromNothingForItsOwnGoals) {
    LevelText levelText;
    levelText.goals = {{3, 30}, {6, 10}};
    ASSERT_NE(play(levelText), nullptr);
    DataManager* dm = DataManager::getInstance();
    dm->setCandyGather(7, 6);
    ASSERT_EQ(dm->getCandyGatherNum(6), 7);
    // The same level again, as a retry starts it.
    eng::Director::getInstance()->reset();
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(dm->getCandyGather(), nullptr);
    EXPECT_EQ(dm->getCandyGather()->count(), 2u);
    EXPECT_EQ(dm->getCandyGatherNum(3), 0);
    EXPECT_EQ(dm->getCandyGatherNum(6), 0);
}

}  // namespace
