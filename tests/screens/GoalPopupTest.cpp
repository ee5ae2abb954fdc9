// The level-goal popup: stars already earned, the goals of the level file,
// start (one life, one play scene) and close, a level that cannot be played,
// its place kept when it is made afresh, the counters it refreshes for the
// buy-lives popup, and a buy-lives popup that outlives it.
#include <algorithm>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SpriteFrameCache.h"
#include "screens/BuyLife.h"
#include "screens/LevelGoalLayer.h"
#include "screens/PopupParts.h"
#include "tests/screens/ScreensTestSupport.h"
#include "ui/VQLabelAtlas.h"

namespace {

using screenstest::ScreensTest;

// A goal popup that notes each delegate call it gets from the buy-lives
// popup, and its end. The notes live outside it: it may be gone by then.
std::vector<std::string> g_delegateCalls;
// Raised by the popup's destructor and set back to zero at the start of each case of the outliving
// test, where 0 means the popup still exists and 1 that it is gone.
int g_goalsFreed = 0;
// Each override notes the call first and then runs the real LevelGoalLayer code, so the popup
// behaves as in the game. The order matters for onBuyLifeClosed(), which swaps the popup for a
// fresh one: a note taken afterwards could run on an object that is already gone.
class NotingGoalLayer : public LevelGoalLayer {
public:
    ~NotingGoalLayer() override { ++g_goalsFreed; }
    void onBuyLifeClosed() override {
        note("closed");
        LevelGoalLayer::onBuyLifeClosed();
    }
    void updateCoin() override {
        note("coin");
        LevelGoalLayer::updateCoin();
    }
    void updateLife() override {
        note("life");
        LevelGoalLayer::updateLife();
    }

private:
    static void note(const char* what) { g_delegateCalls.push_back(what); }
};

// What one goal picture shows. The number is empty when its label is missing or hidden, and
// checkShown has a meaning only where hasCheck is true.
struct Cell {
    std::string frame;
    std::string number;
    bool hasCheck, checkShown;
};

// Builds goal popups on a running map and reads them back through their sprites. openOnMap()
// stores the map in map_, which the tests then search by tag for the popup that is up at that
// moment.
class GoalPopupTest : public ScreensTest {
protected:
    DataManager* dm() { return DataManager::getInstance(); }

    // The goal popup of level `number` on a running map.
    LevelGoalLayer* openOnMap(unsigned number) {
        // A new map runs for each call, so a test that loops gets a popup without neighbours from
        // the case before. create() takes no level number, so the current level has to be stored
        // before it is called.
        map_ = runMap();
        dm()->setCurLevel(number);
        LevelGoalLayer* goal = LevelGoalLayer::create();
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_NE(goal, nullptr);
        map_->addChild(goal, 0, kTagMapLevelGoal);
        fmtest::stepSeconds(0.5f);
        return goal;
    }

    // The goal pictures in the row, left to right.
    static std::vector<Cell> row(eng::Node* popup) {
        // The cells come in the order of the walk through the popup's nodes; no positions are
        // compared. A picture is recognised by its frame name alone, so a goal drawn with another
        // frame has to be added to the filter below or it is silently left out.
        std::vector<Cell> cells;
        popup->walk([&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            if (!s) return;
            const std::string& f = s->getSpriteFrameName();
            // rfind with position 0 is a prefix test: "fruit_3_0.png" gives 0 and is kept. The
            // flower and ice pictures have to match in full.
            if (f.rfind("fruit_", 0) != 0 && f != "flw12.png" && f != "cover_ice.png") return;
            Cell c{f, "", false, false};
            // The cast to LabelProtocol accepts any kind of label, and the second cast gets back
            // to the node to ask for its visibility. A hidden number thus reads as "", the same as
            // no number at all.
            if (auto* number = dynamic_cast<eng::LabelProtocol*>(s->getChildByTag(screens::kTagGoalNumber)))
                c.number = dynamic_cast<eng::Node*>(number)->isVisible() ? number->getString() : "";
            if (eng::Node* check = s->getChildByTag(screens::kTagGoalCheck)) {
                c.hasCheck = true;
                c.checkShown = check->isVisible();
            }
            cells.push_back(c);
        });
        return cells;
    }

    // Counts by frame name over the whole popup, wherever the stars hang. A test that cares which
    // place is filled has to look at the star nodes themselves.
    static int goldStars(eng::Node* popup) {
        int n = 0;
        popup->walk([&](eng::Node* node) {
            auto* s = dynamic_cast<eng::Sprite*>(node);
            if (s && s->getSpriteFrameName() == "complete_star_center.png") ++n;
        });
        return n;
    }

    MapScene* map_ = nullptr;
};

TEST_F(GoalPopupTest, ItShowsTheStarsOfTheStoredState) {
    // Indexed by the stored state: 0 and 1 both show no star, and from 2 on the count is the state
    // less one, so state 4 shows three.
    const int stars[] = {0, 0, 1, 2, 3};
    for (int state = 0; state <= 4; ++state) {
        SCOPED_TRACE(state);
        writeLevel(960, playtest::LevelText());
        // setCurLevelState() names no level, so the current level is chosen first for the state to
        // land on level 960.
        dm()->setCurLevel(960);
        dm()->setCurLevelState(state);
        LevelGoalLayer* goal = openOnMap(960);
        EXPECT_EQ(goldStars(goal), stars[state]);
        if (state == kLevelTwoStars) {
            // Stars fill from the left: with two earned, the left and middle places each hold one
            // child and the right place stays bare.
            EXPECT_EQ(named(goal, "starLeft")->getChildrenCount(), 1u);
            EXPECT_EQ(named(goal, "starMiddle")->getChildrenCount(), 1u);
            EXPECT_EQ(named(goal, "starRight")->getChildrenCount(), 0u);
        }
    }
}

TEST_F(GoalPopupTest, ItPublishesAndShowsTheGoalsOfTheLevelFile) {
    playtest::LevelText flowers;
    // Pairs of goal kind and count. Kind 3 is drawn as fruit_3_0.png, while kind 11 is a flower
    // and uses flw12.png; the published count is still looked up under 11.
    flowers.goals = {{3, 12}, {11, 4}};
    writeLevel(961, flowers);
    LevelGoalLayer* goal = openOnMap(961);
    const std::vector<Cell> cells = row(goal);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].frame, "fruit_3_0.png");
    EXPECT_EQ(cells[0].number, "12");
    EXPECT_EQ(cells[1].frame, "flw12.png");  // a flower goal
    EXPECT_EQ(cells[1].number, "4");
    // The required counts, without check marks.
    for (const Cell& c : cells) EXPECT_FALSE(c.hasCheck) << c.frame;
    // Opening the popup also publishes the goals in DataManager, so the store is checked as well
    // as the drawing.
    ASSERT_NE(dm()->getCandyTarget(), nullptr);
    EXPECT_EQ(dm()->getCandyTarget()->count(), 2u);
    EXPECT_EQ(dm()->getCandyTargetNum(11), 4);
}

TEST_F(GoalPopupTest, TheFrozenCoverGoalIsSetOnlyInItsModes) {
    // Three tiles are not zero (1, 2 and 5), and the expected goal is 3: covered tiles are
    // counted, whatever their value, and not summed, which would give 8.
    const std::string jelly =
        "\"tile_jelly\": [[1, 2, 0, 0, 0], [0, 0, 0, 0, 0], [0, 0, 5, 0, 0], [0, 0, 0, 0, 0], [0, 0, 0, 0, "
        "0]]";
    const struct {
        int mode;
        bool covers;
        unsigned jerryGoal;
        size_t cells;  // drawn: a mode 3 level without covers leaves its ice cell empty
    } cases[] = {{4, true, 3, 2}, {3, true, 3, 2}, {1, true, 0, 1}, {3, false, 0, 1}};
    unsigned number = 980;  // one file per case: a level's file is read once
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.covers ? "" : " without covers"));
        playtest::LevelText levelText;
        levelText.mode = c.mode;
        if (c.covers) levelText.extra = jelly;
        writeLevel(++number, levelText);
        // Both counters start with stale values so that an expected 0 proves a reset. In the mode
        // 1 case the goal must drop from 7 to 0 even though the file has covers.
        dm()->setCurJerryGoal(7);  // left over from an earlier level
        dm()->setCurJerryClear(2);
        LevelGoalLayer* goal = openOnMap(number);
        EXPECT_EQ(dm()->getCurJerryGoal(), c.jerryGoal);
        EXPECT_EQ(dm()->getCurJerryClear(), 0u);
        const std::vector<Cell> cells = row(goal);
        ASSERT_EQ(cells.size(), c.cells);
        if (c.jerryGoal) {
            // The ice cell comes after the goals of the file, so it is the last one, and its
            // number is the count of covered tiles.
            EXPECT_EQ(cells.back().frame, "cover_ice.png");
            EXPECT_EQ(cells.back().number, "3");
        }
    }
}

TEST_F(GoalPopupTest, StartTakesOneLifeAndMakesOnePlaySceneHoweverOftenItIsPressed) {
    writeLevel(963, playtest::LevelText());
    LevelGoalLayer* goal = openOnMap(963);
    const unsigned lives = dm()->getLifeCount();
    // Clears the stored time, so the value compared below has to come from onStart().
    dm()->resetLastPlayTime();
    goal->onStart(nullptr);
    // The play scene is only waiting at this point and takes over with the next frame. That leaves
    // room to press start and close again while the popup is still there.
    eng::Scene* next = eng::Director::getInstance()->getNextScene();
    ASSERT_NE(next, nullptr);
    // The start starts the advertising clock.
    EXPECT_EQ(dm()->getLastPlayTime(), static_cast<uint64_t>(eng::Clock::nowMs()));
    goal->onStart(nullptr);  // again while it slides out
    goal->onClose(nullptr);
    // The same pointer shows that the second press made no other scene, and the life count below
    // that it took no second life.
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), next);
    EXPECT_EQ(dm()->getLifeCount(), lives - 1);
    fmtest::stepFrames(1);
    EXPECT_NE(dynamic_cast<PlayScene*>(screen()), nullptr);
}

TEST_F(GoalPopupTest, WithoutLivesStartOpensTheBuyLivesPopupInsteadOfTheLevel) {
    writeLevel(966, playtest::LevelText());
    // Takes every life there is, so the count is 0 whatever a fresh store starts with.
    dm()->takeLife(dm()->getLifeCount());
    LevelGoalLayer* goal = openOnMap(966);
    goal->onStart(nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(dm()->getLifeCount(), 0u);
    EXPECT_EQ(screen(), map_);
    // The buy-lives popup opens over the goal popup, which hears of its close.
    auto* buyLife = map_->getChildByTag<BuyLife>(kTagMapBuyLife);
    ASSERT_NE(buyLife, nullptr);
    // The goal popup stays on the map beneath the buy-lives popup, since it is the one to be told
    // when that closes.
    EXPECT_EQ(map_->getChildByTag(kTagMapLevelGoal), goal);
    fmtest::stepSeconds(0.5f);
    tapNamed(buyLife, "close");
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(map_->getChildByTag(kTagMapBuyLife), nullptr);
    // The close ends in onBuyLifeClosed(), which puts a new goal popup under the same tag. The
    // lookup by tag therefore finds another object than the one opened above.
    auto* fresh = map_->getChildByTag<LevelGoalLayer>(kTagMapLevelGoal);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, goal);
}

TEST_F(GoalPopupTest, WhereBuyLivesCannotBeMadeStartWithoutLivesLeavesThePopup) {
    writeLevel(967, playtest::LevelText());
    dm()->takeLife(dm()->getLifeCount());
    LevelGoalLayer* goal = openOnMap(967);
    // A frame of the buy-lives popup's buttons is gone: it cannot be built.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("get_live_fill.png");
    // Without lives, start turns to the buy-lives popup. As that cannot be made, nothing would
    // ever report a close, so the goal popup has to leave the map by itself.
    goal->onStart(nullptr);
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(map_->getChildByTag(kTagMapBuyLife), nullptr);
    EXPECT_EQ(map_->getChildByTag(kTagMapLevelGoal), nullptr) << "an unseen popup blocks the map";
}

TEST_F(GoalPopupTest, ALevelThatCannotBePlayedShowsNoGoalsAndStartsNothing) {
    const std::string good = playtest::LevelText().json();
    // The cases below keep only a pointer into this string, so it has to live as long as they do.
    const struct {
        const char* what;
        const char* text;  // null: no file
        bool noFruit;      // the fruit atlas did not load: the board cannot be drawn
    } cases[] = {
        {"no file", nullptr, false},
        {"not JSON", "{\"gameModeName\": 1,", false},
        {"a board too big", "{\"gameModeName\": 1, \"boxWidth\": 12, \"boxHeight\": 12, \"Limit\": 9}",
         false},
        {"no fruit pictures", good.c_str(), true},
    };
    // The first case has no text and jumps to kMaxLevel + 1. The later ones count on from there,
    // to kMaxLevel + 2 and beyond, and get their text from useLevelText(). No number is used
    // twice.
    unsigned number = 970;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        // Every level of the map ships: the missing file is one past its end.
        if (!c.text) number = kMaxLevel + 1;
        if (c.text) useLevelText(number, c.text);
        // The frame is not put back within the loop, so this case has to stay the last one.
        if (c.noFruit) eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName("fruit_0_0.png");
        dm()->setCurJerryGoal(5);
        dm()->setCurJerryClear(2);
        // Logs and message boxes pile up across the cases; emptied here, the counts of exactly one
        // below belong to this case.
        eng::LogRecorder::clear();
        eng::messageBoxRecords().clear();
        LevelGoalLayer* goal = openOnMap(number);
        EXPECT_FALSE(goal->getLevelProblem().empty());
        EXPECT_TRUE(row(goal).empty());
        EXPECT_EQ(dm()->getCurJerryGoal(), 0u);
        EXPECT_EQ(dm()->getCurJerryClear(), 0u);
        // A level with a problem publishes an empty goal list and not a null one, so nothing of an
        // earlier level's goals remains.
        ASSERT_NE(dm()->getCandyTarget(), nullptr);
        EXPECT_EQ(dm()->getCandyTarget()->count(), 0u);
        EXPECT_EQ(eng::LogRecorder::count("LevelGoalLayer: level " + std::to_string(number)), 1u);

        const unsigned lives = dm()->getLifeCount();
        // Start answers with one message box and stops there: no life is taken and no scene is
        // waiting.
        goal->onStart(nullptr);
        ASSERT_EQ(eng::messageBoxRecords().size(), 1u);
        EXPECT_EQ(eng::messageBoxRecords()[0].title, "error");
        EXPECT_EQ(dm()->getLifeCount(), lives);
        EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr);
        // It can still be closed.
        goal->onClose(nullptr);
        fmtest::stepSeconds(0.6f);
        EXPECT_EQ(map_->getChildByTag(kTagMapLevelGoal), nullptr);
    }
}

TEST_F(GoalPopupTest, ClosingOnTheMapOnlyRemovesIt) {
    writeLevel(964, playtest::LevelText());
    LevelGoalLayer* goal = openOnMap(964);
    tapNamed(goal, "close");
    fmtest::stepSeconds(0.6f);
    EXPECT_EQ(map_->getChildByTag(kTagMapLevelGoal), nullptr);
    EXPECT_EQ(screen(), map_);
}

TEST_F(GoalPopupTest, AFreshPopupAfterBuyingLivesTakesThePlaceOfTheOldOne) {
    writeLevel(965, playtest::LevelText());
    // On the map: found again by its tag.
    LevelGoalLayer* goal = openOnMap(965);
    // Called directly, as the buy-lives popup would on closing, so no such popup is needed here.
    goal->onBuyLifeClosed();
    auto* fresh = map_->getChildByTag<LevelGoalLayer>(kTagMapLevelGoal);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, goal);
    // All children must number the children that are no goal popup plus one. Had the old popup
    // stayed beside the fresh one, the total would be one higher.
    EXPECT_EQ(map_->getChildrenCount(), static_cast<size_t>(std::count_if(
                                            map_->getChildren().begin(), map_->getChildren().end(),
                                            [](eng::Node* n) { return !dynamic_cast<LevelGoalLayer*>(n); })) +
                                            1);

    // On the play scene: above the win popup, at its z.
    useLevelText(965, playtest::LevelText().json());
    ASSERT_TRUE(start());
    LevelGoalLayer* onPlay = LevelGoalLayer::create();
    ASSERT_NE(onPlay, nullptr);
    // Added without a tag, unlike on the map, so the replacement is searched for by type below.
    scene_->addChild(onPlay, PlayScene::kZPopup);
    onPlay->onBuyLifeClosed();
    LevelGoalLayer* replaced = nullptr;
    for (eng::Node* child : scene_->getChildren())
        if (auto* g = dynamic_cast<LevelGoalLayer*>(child)) replaced = g;
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, onPlay);
    EXPECT_EQ(replaced->getLocalZOrder(), PlayScene::kZPopup);
}

TEST_F(GoalPopupTest, WhatBuyLivesTellsItRefreshesTheCountersOfTheScreenBeneath) {
    writeLevel(968, playtest::LevelText());
    LevelGoalLayer* goal = openOnMap(968);
    // Counters that show something else than the store: 5 lives, 0 coins.
    eng::Label* lives = map_->getLifeLabel();
    eng::Label* coins = map_->getCoinLabel();
    lives->setString("9");
    coins->setString("999");
    // updateLife() touches the life counter alone: the wrong 999 coins stay.
    goal->updateLife();
    EXPECT_EQ(lives->getString(), "5");
    EXPECT_EQ(coins->getString(), "999");
    lives->setString("9");
    // updateCoin() refreshes both counters on the map, which is why the lives are set wrong again
    // just before and must read 5 afterwards.
    goal->updateCoin();
    EXPECT_EQ(lives->getString(), "5");
    EXPECT_EQ(coins->getString(), "0");

    // Over the play scene only its coin counter.
    useLevelText(968, playtest::LevelText().json());
    ASSERT_TRUE(start());
    LevelGoalLayer* onPlay = LevelGoalLayer::create();
    ASSERT_NE(onPlay, nullptr);
    scene_->addChild(onPlay, PlayScene::kZPopup);
    VQLabelAtlas* playCoins = scene_->getCoinLabel();
    ASSERT_NE(playCoins, nullptr);
    playCoins->setString("999");
    onPlay->updateLife();
    EXPECT_EQ(playCoins->getString(), "999");
    onPlay->updateCoin();
    EXPECT_EQ(playCoins->getString(), "0");
}

TEST_F(GoalPopupTest, ABuyLivesPopupThatOutlivesTheGoalPopupCallsNothingOnIt) {
    std::vector<std::string>& calls = g_delegateCalls;
    // Filling ends with 5 lives and closing leaves 0. The fill row shows that the buy-lives popup
    // still does its own work with no goal popup to tell.
    const struct {
        const char* what;
        void (BuyLife::*act)(eng::Object*);
        unsigned livesAfter;
    } acts[] = {{"fill", &BuyLife::onFillLife, 5}, {"close", &BuyLife::onClose, 0}};
    // Kept alive, a call to it would be noted; freed, as in the game, the
    // address sanitizer would catch one.
    for (bool keep : {true, false})
        for (const auto& a : acts) {
            SCOPED_TRACE(std::string(a.what) + (keep ? ", kept" : ", freed"));
            calls.clear();
            // A kept popup is freed when its case ends, which raises the counter once more.
            // Without this reset the next case would start at 1.
            g_goalsFreed = 0;
            writeLevel(967, playtest::LevelText());
            map_ = runMap();
            dm()->setCurLevel(967);
            dm()->takeLife(dm()->getLifeCount());
            // Gives the price of a fill, so that the fill case can pay for it.
            dm()->giveCurCoinsToDatabase(BuyLife::kFillCoins);
            // create() would make a plain LevelGoalLayer, so the noting popup is built by hand:
            // init() first, then autorelease() to hand over the initial reference.
            auto* goal = new NotingGoalLayer();
            ASSERT_TRUE(goal->init());
            goal->autorelease();
            // Holds an extra reference in the kept cases and nothing in the others, which alone
            // decides whether removal from the map frees the popup.
            eng::Ref<LevelGoalLayer> kept(keep ? goal : nullptr);
            map_->addChild(goal, 0, kTagMapLevelGoal);
            fmtest::stepSeconds(0.5f);
            goal->onStart(nullptr);
            fmtest::stepSeconds(0.5f);
            auto* buyLife = map_->getChildByTag<BuyLife>(kTagMapBuyLife);
            ASSERT_NE(buyLife, nullptr);

            goal->removeFromParent();
            fmtest::stepFrames(1);
            // Makes sure the case is what it claims to be before the buy-lives popup acts: still
            // alive when kept, freed otherwise.
            ASSERT_EQ(g_goalsFreed, keep ? 0 : 1);
            (buyLife->*a.act)(nullptr);
            fmtest::stepSeconds(1.f);
            EXPECT_EQ(map_->getChildByTag(kTagMapBuyLife), nullptr);
            // The text after << is evaluated only on failure, so front() is never called on an
            // empty list.
            EXPECT_TRUE(calls.empty()) << calls.front();
            EXPECT_EQ(map_->getChildByTag(kTagMapLevelGoal), nullptr) << "no fresh goal popup";
            EXPECT_EQ(dm()->getLifeCount(), a.livesAfter);
        }
}

}  // namespace
