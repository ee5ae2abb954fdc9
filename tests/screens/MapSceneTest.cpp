// The level map: pages, buttons, stars and marker, the level opened on entry,
// what entering resets (the daily missions on a new day among it), the layout
// file, touches, scrolling and gliding, the banner's room, culling, the life
// countdown, the coin counter, the daily gift's block and the back key down to
// the Java side.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserDefault.h"
#include "screens/LevelGoalLayer.h"
#include "services/PayAndroid.h"
#include "tests/screens/ScreensTestSupport.h"
#include "tests/services/StoreTestSupport.h"
#include "tests/support/FakeJava.h"

namespace {

using screenstest::ScreensTest;

class MapSceneTest : public ScreensTest {
protected:
    DataManager* dm() { return DataManager::getInstance(); }

    // A touch off every button, in the middle of the screen.
    static eng::Point emptySpot(float dy = 0.f) { return {120.f, 600.f + dy}; }

    // The offset is counted from the fixed empty spot, not from the previous touch, so Moved calls
    // with -10, -20 and -30 are three steps of 10 each.
    void pressTouch(eng::TouchPhase phase, float dy) { touch(phase, emptySpot(dy)); }

    // A sprite of the map layer itself showing that frame, or null.
    static eng::Sprite* layerSprite(MapScene* map, const std::string& frame) {
        // Looks at direct children only, so a sprite inside the scrolled container or inside a
        // button is not found. With several sprites of one frame the first child wins.
        for (eng::Node* child : map->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getSpriteFrameName() == frame) return s;
        return nullptr;
    }
};

TEST_F(MapSceneTest, PagesAndButtonsStackFromTheLayout) {
    MapScene* map = runMap();
    ASSERT_NE(map, nullptr);
    EXPECT_GT(map->getPeriodHeight(), 0.f);
    // 135 pages of the four images in turn, the lowest added last, each on
    // top of the one below and as wide as the screen.
    std::vector<eng::Sprite*> pages;
    // Inserting at the front reverses the child order, so pages[0] is the lowest page and the
    // checks below can walk upwards. The marker is left out because it is a sprite too and would
    // count as a page.
    for (eng::Node* child : map->getContainer()->getChildren())
        if (auto* page = dynamic_cast<eng::Sprite*>(child); page && page != map->getMarker())
            pages.insert(pages.begin(), page);
    // The count has to hold before the loop, since the rule for each page is worked out from its
    // index.
    ASSERT_EQ(pages.size(), 135u);
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // The images repeat every four pages: index 0 shows map_bg_1.jpg, index 5 map_bg_2.jpg and
        // the last, index 134, map_bg_3.jpg.
        const std::string image = "map_bg_" + std::to_string(i % 4 + 1) + ".jpg";
        ASSERT_NE(pages[i]->getTextureFileName().find(image), std::string::npos)
            << pages[i]->getTextureFileName();
        ASSERT_FLOAT_EQ(pages[i]->getContentSize().width * pages[i]->getScale(), visibleWidth);
        // A page's y is its lower edge, so the next page must begin at that y plus the scaled
        // height. The lowest page has nothing under it and begins at 0.
        const float below = i ? pages[i - 1]->getPositionY() +
                                    pages[i - 1]->getContentSize().height * pages[i - 1]->getScale()
                              : 0.f;
        ASSERT_NEAR(pages[i]->getPositionY(), below, 0.05f);
    }
    const float scale = map->getMapScale();
    // 134 pages below the top of the last one.
    EXPECT_FLOAT_EQ(map->getTotalHeight(), 134.f * map->getPeriodHeight() / 4.f * scale);
    // Levels run from 1 to 1200. Asking for a number past the end gives null, which a later test
    // relies on when the last level has no successor.
    eng::MenuItem* first = map->getLevelButton(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(map->getLevelButton(1200), nullptr);
    EXPECT_EQ(map->getLevelButton(1201), nullptr);
    // The period is the unscaled height of four pages and has to be multiplied by the map scale
    // before it is compared with button positions.
    const float period = map->getPeriodHeight() * scale;
    // The layout has 36 spots and is repeated upwards. Level 37 is 1 + 36, so it takes spot 1 one
    // period higher; 73 is 1 + 2 * 36; 1200 is 12 + 33 * 36, so it takes spot 12 thirty-three
    // periods higher.
    const struct { int level, sameSpotAs, periodsUp; } cases[] = {{37, 1, 1}, {1200, 12, 33}, {73, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        eng::MenuItem* b = map->getLevelButton(c.level);
        eng::MenuItem* base = map->getLevelButton(c.sameSpotAs);
        EXPECT_FLOAT_EQ(b->getPositionX(), base->getPositionX());
        EXPECT_NEAR(b->getPositionY(), base->getPositionY() + c.periodsUp * period, 0.05f);
        // The tag carries the level number, even where the spot is shared with a level of another
        // period.
        EXPECT_EQ(b->getTag(), c.level);
    }
}

TEST_F(MapSceneTest, EachButtonShowsItsStateAndTheMarkerStandsOnTheFarthest) {
    // One level for each state. Level 6 gets 7, a value outside the named states used here: its
    // button can still be pressed but shows neither number nor stars, unlike a locked one, which
    // is disabled as well.
    const struct {
        int level, state;
        bool enabled, number;
        int stars;
    } cases[] = {
        {1, kLevelThreeStars, true, true, 3}, {2, kLevelTwoStars, true, true, 2},
        {3, kLevelOneStar, true, true, 1},    {4, kLevelOpen, true, true, 0},
        {5, kLevelLocked, false, false, 0},   {6, 7, true, false, 0},
    };
    for (const auto& c : cases) {
        // The state is written to whichever level is current, so the level has to be chosen before
        // its state is set.
        dm()->setCurLevel(static_cast<unsigned>(c.level));
        dm()->setCurLevelState(c.state);
    }
    // Set before the map is built, because the marker gets its place on entry.
    dm()->setFarthest(4);
    MapScene* map = runMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        eng::MenuItem* b = map->getLevelButton(c.level);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->getChildByTag(MapScene::kTagNumber) != nullptr, c.number);
        int stars = 0;
        for (int tag : {MapScene::kTagStarLeft, MapScene::kTagStarMiddle, MapScene::kTagStarRight})
            if (b->getChildByTag(tag)) ++stars;
        EXPECT_EQ(stars, c.stars);
        // The count alone would also accept a single star in the middle or on the right; one star
        // has to be the left one.
        if (c.stars == 1) {
            EXPECT_NE(b->getChildByTag(MapScene::kTagStarLeft), nullptr);
        }
    }
    // Here the marker need only share the button's x and stand higher. The exact lift depends on
    // whether a level was just opened and is checked in the test of the entry.
    EXPECT_FLOAT_EQ(map->getMarker()->getPositionX(), map->getLevelButton(4)->getPositionX());
    EXPECT_GT(map->getMarker()->getPositionY(), map->getLevelButton(4)->getPositionY());
}

TEST_F(MapSceneTest, TheMapPlaysItsOwnMusicLooped) {
    auto* audio = eng::Audio::getInstance();
    // Emptied first, so that the records hold nothing but what entering the map asked for.
    audio->records().clear();
    runMap();
    ASSERT_FALSE(audio->records().empty());
    // The last record is taken, so the music has to be the final sound request of the entry; a
    // sound started after it would fail the test.
    const auto& music = audio->records().back();
    EXPECT_EQ(music.kind, "music");
    EXPECT_EQ(music.file, "map_bg.mp3");
    EXPECT_TRUE(music.loop);
}

TEST_F(MapSceneTest, OnEntryAWonFarthestLevelOpensTheNextOne) {
    // The farthest level moves on when it is itself the current one and has been won. Winning
    // level 9 with 10 as the farthest changes nothing, and 1200 has no level after it, so it
    // stays.
    const struct {
        const char* what;
        unsigned current, farthest;
        int state;  // of the current level
        unsigned farthestAfter;
    } cases[] = {
        {"the farthest won", 10, 10, kLevelOneStar, 11},
        {"the farthest only open", 10, 10, kLevelOpen, 10},
        {"a level below the farthest won", 9, 10, kLevelThreeStars, 10},
        {"the last level won", 1200, 1200, kLevelThreeStars, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the SetUp the test framework has already run. Later cases end that
        // state and build a new one by hand, so that a level opened by one case is not stored for
        // the next. The framework's own TearDown then matches the last SetUp.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        // All of this is stored before the map is built, since the decision to open a level falls
        // during entry. The state goes to the current level, so it follows setCurLevel.
        dm()->setFarthest(c.farthest);
        dm()->setCurLevel(c.current);
        dm()->setCurLevelState(c.state);
        auto* audio = eng::Audio::getInstance();
        audio->records().clear();
        MapScene* map = runMap();
        EXPECT_EQ(dm()->getFarthest(), c.farthestAfter);
        // True in the first case alone, where the farthest goes from 10 to 11.
        const bool opened = c.farthestAfter > c.farthest;
        // For the last level this asks for button 1201 and gets null, so the checks of the next
        // button are skipped instead of following a null pointer.
        if (eng::MenuItem* next = map->getLevelButton(static_cast<int>(c.farthest) + 1)) {
            EXPECT_EQ(next->isEnabled(), opened);
            EXPECT_EQ(next->getChildByTag(MapScene::kTagNumber) != nullptr, opened);
            // Checks the stored state as well as the button, so the opened level stays open for
            // maps built later.
            EXPECT_EQ(dm()->getLevelState(static_cast<int>(c.farthest) + 1),
                      opened ? kLevelOpen : kLevelLocked);
        }
        // The marker walks over to the level opened, in 0.5 s.
        fmtest::stepSeconds(0.6f);
        // Reached after the walk has had time to end; read earlier, the marker could still be
        // between the two buttons.
        eng::MenuItem* marked = map->getLevelButton(static_cast<int>(c.farthestAfter));
        eng::Sprite* marker = map->getMarker();
        EXPECT_FLOAT_EQ(marker->getPositionX(), marked->getPositionX());
        // The lift depends on how the marker got there: a full marker height above the button
        // after walking to a newly opened level, a fifth of it when it was placed directly.
        const float lift = opened ? 1.f : 0.2f;
        EXPECT_NEAR(marker->getPositionY(), marked->getPositionY() + lift * marker->getContentSize().height,
                    0.01f);
        const auto played = audio->effectsPlayed();
        // Counted rather than looked up, so the fanfare must sound once for the opened level and
        // stay silent in the other cases.
        EXPECT_EQ(std::count(played.begin(), played.end(), "new_stage.mp3"), opened ? 1 : 0);
    }
}

TEST_F(MapSceneTest, EnteringClearsTheRewardViewFlagAndWithoutLivesRestartsTheAdvertisingClock) {
    for (unsigned lives : {0u, 1u}) {
        SCOPED_TRACE(lives);
        // Taking away as many lives as there are leaves zero, whatever the previous pass left, and
        // the wanted number is then added.
        dm()->takeLife(dm()->getLifeCount());
        dm()->giveLife(lives);
        ASSERT_EQ(dm()->getLifeCount(), lives);
        dm()->resetLastPlayTime();
        dm()->setLastPlayTime();
        const uint64_t started = dm()->getLastPlayTime();
        // Zero is what a restarted clock reads as, so the start time must not be zero already, or
        // the case without lives would pass without any reset.
        ASSERT_NE(started, 0u);
        dm()->VELDRAN_setKjhgfdIsPlayRewardView(true);
        runMap();
        EXPECT_FALSE(dm()->VELDRAN_getKjhgfdIsPlayRewardView());
        // With 0 lives the time is cleared to 0; with 1 life the time noted before entry must come
        // back unchanged.
        EXPECT_EQ(dm()->getLastPlayTime(), lives < 1 ? 0u : started);
    }
}

TEST_F(MapSceneTest, ABrokenLayoutFileIsLoggedAndTheBuiltInLayoutKeepsLevelsReachable) {
    // Two ways to be unusable: a list one entry short of the 36 spots, though its numbers are
    // good, and a list of the right length whose x is a word and whose y is missing.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"35 entries",
         [] {
             std::string b;
             for (int k = 0; k < 35; ++k)
                 b += "<dict><key>xPos</key><string>100</string><key>yPos</key><string>" +
                      std::to_string(100 * k) + "</string></dict>";
             return b;
         }()},
        {"no numbers",
         [] {
             std::string b;
             for (int k = 0; k < 36; ++k) b += "<dict><key>xPos</key><string>left</string></dict>";
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test's own asset folder is searched before the project's.
        std::ofstream(levelDir_ + "/levelConfig.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>" << c.body << "</array></plist>";
        // The path lookup remembers where a file was found, so without this the file just written
        // could be passed over for an earlier result.
        eng::FileUtils::getInstance()->purgeCachedEntries();
        // Emptied for each case, so that the single log line expected below belongs to this file.
        eng::LogRecorder::clear();
        MapScene* map = runMap();
        EXPECT_EQ(eng::LogRecorder::count("levelConfig.plist"), 1u);
        ASSERT_EQ(map->getLayout().size(), 36u);
        // Every level has a spot of its own inside the map.
        for (int level = 2; level <= 1200; ++level) {
            // Each button must be strictly higher than the one before, which rules out two levels
            // on one spot, also across the seam between periods. Starting at 2 gives each level a
            // predecessor.
            const float y = map->getLevelButton(level)->getPositionY();
            ASSERT_GT(y, map->getLevelButton(level - 1)->getPositionY()) << level;
            ASSERT_LT(y, map->getTotalHeight()) << level;
        }
    }
}

TEST_F(MapSceneTest, TheMapOpensOnTheCurrentLevelAndAStoredLevelAbove1200ReadsAs1200) {
    dm()->setCurLevel(600);
    MapScene* map = runMap();
    const float y600 = map->getLevelButton(600)->getPositionY();
    // The level is centred on the 1136 units of screen height, so the container is moved down by
    // what lies below it. A button at y 10000 would put the container at -9432 and appear at 568.
    EXPECT_FLOAT_EQ(map->getContainer()->getPositionY(), 0.5f * 1136.f - y600);

    // Written straight into the store, past setCurLevel, to stand for a saved value that is out of
    // range.
    eng::UserDefault::getInstance()->setIntegerForKey("curLevel", 5000);
    dm()->getCurLevel();
    map = runMap();
    // The position must be that of level 1200. Level 5000 has no button, so without the limit
    // there would be nothing to centre on.
    EXPECT_FLOAT_EQ(map->getContainer()->getPositionY(),
                    0.5f * 1136.f - map->getLevelButton(1200)->getPositionY());
}

TEST_F(MapSceneTest, OnlyTheButtonsInTheVisibleBandAreShown) {
    dm()->setCurLevel(600);
    MapScene* map = runMap();
    fmtest::stepFrames(1);
    int shown = 0;
    for (int level = 1; level <= 1200; ++level) {
        eng::MenuItem* b = map->getLevelButton(level);
        // Compares the flag with the geometry for each level, so a button wrongly hidden inside
        // the band fails as well as one left visible outside it.
        ASSERT_EQ(b->isVisible(), map->isVisibleInWorld(b)) << level;
        if (b->isVisible()) ++shown;
    }
    EXPECT_TRUE(map->getLevelButton(600)->isVisible());
    EXPECT_FALSE(map->getLevelButton(1)->isVisible());
    EXPECT_FALSE(map->getLevelButton(1200)->isVisible());
    // Loose bounds, as the number depends on where the spots fall. They catch a map that shows
    // next to nothing and one that culls nothing.
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 20);
}

TEST_F(MapSceneTest, ACancelledTouchEndsTheDragAndTheMapComesBackInsideItsLimits) {
    const struct {
        const char* what;
        eng::TouchPhase last;
    } cases[] = {{"released", eng::TouchPhase::Ended}, {"cancelled", eng::TouchPhase::Cancelled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Level 1 puts the map at its lower end, where a drag upwards of 30 is enough to leave the
        // allowed range.
        dm()->setCurLevel(1);
        MapScene* map = runMap();
        // At the bottom: a drag upwards of 30 pulls the map past its top limit.
        const float start = map->getContainer()->getPositionY();
        pressTouch(eng::TouchPhase::Began, 0.f);
        pressTouch(eng::TouchPhase::Moved, 30.f);
        // During the drag the map follows the finger one to one, even past the limit; the
        // correction waits until the touch ends.
        EXPECT_TRUE(map->getScroll().dragging);
        EXPECT_FLOAT_EQ(map->getContainer()->getPositionY(), start + 30.f);
        // Both endings must clear the dragging flag. If a cancelled touch left it set, the map
        // would go on acting as if a finger held it and not return.
        pressTouch(c.last, 30.f);
        EXPECT_FALSE(map->getScroll().dragging);
        fmtest::stepSeconds(1.f);
        // The resting place is highest(), which need not be the position at the start: the banner
        // test has the map start 20 below that limit.
        EXPECT_FLOAT_EQ(map->getContainer()->getPositionY(), map->getScroll().highest());
    }
}

TEST_F(MapSceneTest, ADragFollowsTheFingerAndOnlyAQuickReleaseGlidesOn) {
    for (bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick release" : "slow release");
        // Level 600 lies far from both ends, so neither limit can cut the glide short or pull the
        // map back.
        dm()->setCurLevel(600);
        MapScene* map = runMap();
        eng::Node* container = map->getContainer();
        const float start = container->getPositionY();
        pressTouch(eng::TouchPhase::Began, 0.f);
        // The offsets add up, so three steps of 10 end at -30. The clock stands still meanwhile,
        // which makes the release in the quick case follow the last step at once.
        for (int i = 1; i <= 3; ++i) pressTouch(eng::TouchPhase::Moved, -10.f * static_cast<float>(i));
        EXPECT_NEAR(container->getPositionY(), start - 30.f, 0.01f);
        // These 50 ms between the last step and the release are the sole difference between the
        // two cases, and they are enough to count as holding still.
        if (!quick) eng::Clock::advanceMs(50);
        pressTouch(eng::TouchPhase::Ended, -30.f);
        fmtest::stepSeconds(3.f);
        // A glide starts at half the last step and slows by 5 % a frame.
        if (quick) {
            // The last step was 10, so the glide starts at 5 a frame, and 5 + 4.75 + 4.51 and so
            // on approaches 100. Asking for more than 50 leaves room for the point at which the
            // glide is cut off.
            EXPECT_LT(container->getPositionY(), start - 30.f - 50.f);
        } else {
            EXPECT_NEAR(container->getPositionY(), start - 30.f, 0.01f);
        }
        // Holds for both cases: the slow release never glides on, and the quick one has come to
        // rest within the three seconds.
        EXPECT_FALSE(map->getScroll().gliding);
    }
}

TEST_F(MapSceneTest, TheBannerKeepsTheBottomFreeAndMovesTheScrollLimitsUp) {
    auto* director = eng::Director::getInstance();
    // Filled by the pass without a banner and compared against in the pass with one, so 0 has to
    // come first in the list below.
    float barY0 = 0.f, settingsY0 = 0.f, giftY0 = 0.f;
    for (int px : {0, 150}) {
        SCOPED_TRACE(px);
        fmtest::FakeJava java;
        // The answer must be in place before the map is built, which takes the banner's height on
        // entry. The Java side answers in pixels, the map works in design units: 150 * 1136 / 1280
        // is 133.125.
        java.answer("getBannerViewHeight_Google", eng::JavaValue(int32_t{px}));
        // 1280 pixels show the 1136 design units.
        const float banner = static_cast<float>(px) * 1136.f / 1280.f;
        dm()->setCurLevel(1);
        MapScene* map = runMap();
        EXPECT_NEAR(map->getScroll().bannerHeight, banner, 0.01f);

        // Found by frame name among the map's own children. The bar belongs to the map layer and
        // does not scroll with the container.
        eng::Sprite* bar = layerSprite(map, "btnBgOrange.png");
        ASSERT_NE(bar, nullptr);
        eng::Node* settings = named(map, "settings");
        eng::Node* gift = named(map, "gift");
        ASSERT_TRUE(settings && gift);
        eng::Sprite* ad = layerSprite(map, "ad_banner.png");
        if (px == 0) {
            barY0 = bar->getPositionY();
            settingsY0 = settings->getPositionY();
            giftY0 = gift->getPositionY();
            EXPECT_EQ(ad, nullptr) << "no picture without a banner";
        } else {
            // The bottom bar and its buttons stand on the banner.
            EXPECT_NEAR(bar->getPositionY(), barY0 + banner, 0.01f);
            EXPECT_NEAR(settings->getPositionY(), settingsY0 + banner, 0.01f);
            EXPECT_NEAR(gift->getPositionY(), giftY0 + banner, 0.01f);
            // The picture fills the banner's strip across the visible width.
            ASSERT_NE(ad, nullptr);
            // The two scales are checked separately because the picture is stretched to the strip
            // without keeping its proportions. It is placed by its centre, so with a banner of
            // 133.125 its y is 66.5625.
            const eng::Size s = ad->getContentSize();
            const eng::Point vis = director->getVisibleOrigin();
            const eng::Size visSize = director->getVisibleSize();
            EXPECT_NEAR(ad->getPositionX(), vis.x + 0.5f * visSize.width, 0.01f);
            EXPECT_NEAR(ad->getPositionY(), 0.5f * banner, 0.01f);
            EXPECT_NEAR(s.width * ad->getScaleX(), visSize.width, 0.01f);
            EXPECT_NEAR(s.height * ad->getScaleY(), banner, 0.01f);
        }

        // Level 1 sits low: the map starts at its top limit, 40 under the banner.
        EXPECT_NEAR(map->getContainer()->getPositionY(), banner - 40.f, 0.01f);
        // Without a banner this is -40, with the 150 pixel one 93.125; the steps below add to it.
        const float start = map->getContainer()->getPositionY();
        pressTouch(eng::TouchPhase::Began, 0.f);
        pressTouch(eng::TouchPhase::Moved, 30.f);
        EXPECT_NEAR(map->getContainer()->getPositionY(), start + 30.f, 0.01f);
        // A step that would reach the banner's top is refused.
        pressTouch(eng::TouchPhase::Moved, 45.f);
        // Without a banner the step to 45 would give -40 + 45 = 5, above the banner's top at 0, so
        // the map stays at -10. With the banner it would give 138.125 against 133.125, so it stays
        // at 123.125.
        EXPECT_NEAR(map->getContainer()->getPositionY(), start + 30.f, 0.01f);
        pressTouch(eng::TouchPhase::Ended, 45.f);
        fmtest::stepSeconds(1.f);
        // Once released the map settles at its upper limit, 20 below the banner's top: from -10 to
        // -20 without a banner, from 123.125 to 113.125 with one.
        EXPECT_NEAR(map->getContainer()->getPositionY(), banner - 20.f, 0.01f);
    }
}

TEST_F(MapSceneTest, TheBackKeyAsksTheJavaSideToExitTheGame) {
    fmtest::FakeJava java;
    storetest::startStore();
    MapScene* map = runMap();
    ASSERT_NE(map, nullptr);
    // Starting the store and building the map may call Java too. Forgetting those calls leaves the
    // ones made by the back key, so that exactly one can be demanded.
    java.clear();
    pressBack();
    const auto calls = java.calls();
    // The message asks for emptiness first, because a failure with no call at all has no first
    // element to print.
    ASSERT_EQ(calls.size(), 1u) << (calls.empty() ? "" : calls[0].call.method);
    EXPECT_EQ(calls[0].call.className, Pelorin::PayAndroid::kJavaClass);
    EXPECT_EQ(calls[0].call.method, "gameExit");
    // The JNI signature of a method without parameters that returns nothing; Java would not find
    // the method under another one.
    EXPECT_EQ(calls[0].call.signature, "()V");
    EXPECT_TRUE(calls[0].call.args.empty());
}

TEST_F(MapSceneTest, WhileTheDailyGiftIsUpTheMapTakesNoTouchesNorButtonsNorTheBackKey) {
    writeLevel(3, playtest::LevelText());
    MapScene* map = runMap();
    // A bare colour layer will do, because the map recognises the gift by its tag and not by its
    // type.
    auto* gift = MyLayerColor::create();
    map->addChild(gift, 0, kTagMapDailyGift);
    eng::LogRecorder::clear();

    eng::Audio::getInstance()->records().clear();
    // Taken with the gift already attached, so a popup opened by a handler below would raise it by
    // one.
    const size_t children = map->getChildrenCount();
    // The refusal has to come before the touch is looked at, since both arguments are null here.
    EXPECT_FALSE(map->onTouchBegan(nullptr, nullptr));
    // The handlers are called directly, past the menus, so each has to check for the gift itself
    // and not count on the gift swallowing the touch.
    map->onPlay(map->getLevelButton(1));
    map->onBuyLife(nullptr);
    map->onBuyCoin(nullptr);
    map->onSetting(nullptr);
    map->onGift(nullptr);
    map->onDaily(nullptr);
    EXPECT_EQ(map->getChildrenCount(), children) << "a popup opened under the gift";
    // A refused press is silent too: no click may be heard under the gift.
    EXPECT_TRUE(eng::Audio::getInstance()->effectsPlayed().empty());
    pressBack();
    EXPECT_EQ(eng::LogRecorder::count("exit requested"), 0u);

    // Nothing else is reset, so the block has to follow from the presence of the tagged child and
    // end with it.
    gift->removeFromParent();
    map->onPlay(map->getLevelButton(1));
    EXPECT_NE(map->getChildByTag(kTagMapLevelGoal), nullptr);
    EXPECT_EQ(dm()->getCurLevel(), 1u);
    pressBack();  // the goal popup is up: it closes, the map stays
    EXPECT_EQ(eng::LogRecorder::count("exit requested"), 0u);
    // Gives the goal popup time to leave. The next back press is then the map's own and asks for
    // the exit.
    fmtest::stepSeconds(0.6f);
    pressBack();
    EXPECT_EQ(eng::LogRecorder::count("exit requested"), 1u);
}

TEST_F(MapSceneTest, ALevelButtonTapOpensThatLevelsGoalPopup) {
    writeLevel(2, playtest::LevelText());
    dm()->setFarthest(2);
    MapScene* map = runMap();
    // A frame runs before the tap, so the button is hit in the state a running map gives it.
    fmtest::stepFrames(1);
    tapNode(map->getLevelButton(2));
    auto* goal = map->getChildByTag<LevelGoalLayer>(kTagMapLevelGoal);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(dm()->getCurLevel(), 2u);
    // A locked level's button takes no tap.
    goal->removeFromParent();
    // The first popup has been taken away beforehand, so one found now could only come from this
    // tap. Level 3 is locked because the farthest level is 2.
    tapNode(map->getLevelButton(3));
    EXPECT_EQ(map->getChildByTag(kTagMapLevelGoal), nullptr);
}

TEST_F(MapSceneTest, TheLifeClockCountsDownUntilTheLivesAreFull) {
    // A new player has all 5 lives, so there is nothing to count down and the clock does not run.
    MapScene* map = runMap();
    EXPECT_EQ(map->getCountdownLabel()->getString(), "Full");
    EXPECT_FALSE(map->isLifeClockRunning());
    EXPECT_EQ(map->getLifeLabel()->getString(), "5");

    dm()->takeLife(2);
    // The map is built again after the lives are taken, so this covers a clock started on entry: 5
    // - 2 is 3, with the full 30:00 ahead.
    map = runMap();
    EXPECT_EQ(map->getLifeLabel()->getString(), "3");
    EXPECT_EQ(map->getCountdownLabel()->getString(), "30:00");
    EXPECT_TRUE(map->isLifeClockRunning());
    // 61 s on the clock and 1.2 s of frames.
    eng::Clock::advanceMs(61'000);
    // Together 62.2 s have gone, of which 62 whole ones count: 1800 - 62 is 1738 s, shown as
    // 28:58. More than a second of frames is run, so that the label is refreshed at least once.
    fmtest::stepSeconds(1.2f);
    EXPECT_EQ(map->getCountdownLabel()->getString(), "28:58");
    // A full refill period later the lives are full and the clock stops.
    eng::Clock::advanceMs(2 * 1'800'000);
    // An hour has passed, twice the 30:00 the clock began with, for the two lives that were
    // missing.
    fmtest::stepSeconds(1.2f);
    EXPECT_EQ(map->getCountdownLabel()->getString(), "Full");
    EXPECT_FALSE(map->isLifeClockRunning());
}

TEST_F(MapSceneTest, MoreCoinsFlyToTheCounterAndFewerShowAtOnce) {
    MapScene* map = runMap();
    // Counts the coins in flight, which are direct children of the map. The null test comes first
    // because not every child is a sprite, and the truth value adds 0 or 1.
    auto flying = [&] {
        int n = 0;
        for (eng::Node* child : map->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(child);
            n += s && s->getSpriteFrameName() == "map_coin.png";
        }
        return n;
    };
    dm()->giveCurCoinsToDatabase(40);
    // The flight starts in the same call that gives the coins, while the counter still shows the
    // old sum.
    EXPECT_EQ(map->getCoinLabel()->getString(), "0");
    EXPECT_EQ(flying(), 5);
    fmtest::stepSeconds(1.6f);
    EXPECT_EQ(map->getCoinLabel()->getString(), "40");
    EXPECT_EQ(flying(), 0);
    // Spending needs no frame to show and sends no coins: 40 - 15 is 25 at once.
    dm()->takeCurCoins(15);
    EXPECT_EQ(map->getCoinLabel()->getString(), "25");
    EXPECT_EQ(flying(), 0);

    // Coins spent while the counter still rolls up: the roll does not bring them back.
    dm()->giveCurCoinsToDatabase(40);
    fmtest::stepSeconds(0.7f);
    // The sum is 25 + 40 - 60 = 5, while the roll was on its way to 65. The counter has to drop to
    // 5 at once and give up that target.
    dm()->takeCurCoins(60);
    EXPECT_EQ(map->getCoinLabel()->getString(), "5");
    fmtest::stepSeconds(1.5f);
    // Looked at again after the roll would have ended, since a roll left running would overwrite
    // the 5 by now.
    EXPECT_EQ(map->getCoinLabel()->getString(), "5");
}

TEST_F(MapSceneTest, EnteringOnANewDayResetsTheDailyMissionCounters) {
    auto* missions = DailyMissionManager::getInstance();
    // Settles the current day first. Otherwise the first map could take today for a new day and
    // clear the four events before they are checked.
    missions->checkResetState();
    missions->triggerEvent(3, 4);
    runMap();
    EXPECT_EQ(missions->getEventHappenedTimes(3), 4) << "the same day";
    // Exactly 24 hours, so the date changes whatever time of day the clock started at.
    eng::Clock::advanceMs(86'400'000);
    runMap();
    EXPECT_EQ(missions->getEventHappenedTimes(3), 0);
}

}  // namespace
