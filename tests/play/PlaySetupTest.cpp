// Building the play scene: the board's side and the counters per frame and
// game mode, the layout over a banner, the music and the daily missions'
// count, levels that cannot be played, the help popup of level 1 and the
// sparkle.
#include <gtest/gtest.h>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Particle.h"
#include "engine/Platform.h"
#include "engine/SpriteFrameCache.h"
#include "play/PlayRules.h"
#include "tests/play/PlayTestSupport.h"
#include "tests/support/FakeJava.h"

namespace {

using playtest::LevelText;

class PlaySetupTest : public playtest::PlayTest {};

// LevelText::json() takes the level's width and height from these rows, so board(7, 9) gives nine
// strings of seven digits and with them a level 7 wide and 9 high.
std::vector<std::string> board(int columns, int rows) {
    return std::vector<std::string>(static_cast<size_t>(rows),
                                    std::string(static_cast<size_t>(columns), '1'));
}

// The cell size follows from the frame, and the rectangle is that size times the columns and rows.
// On a 768 x 1024 frame the 9 x 7 board keeps cells of 82, so it is 738 wide and 7 * 82 = 574
// high.
TEST_F(PlaySetupTest, BoardSideFollowsTheFrameAndTheBoardShape) {
    struct Case {
        float frameW, frameH;
        int columns, rows;
        float width, height;
    } cases[] = {
        {720, 1280, 9, 9, 630, 630},       // narrow frame: cells of 70
        {768, 1024, 9, 9, 738, 738},       // wider than 2:3, at most 768: 82
        {1536, 2048, 9, 9, 733.5, 733.5},  // wider than 2:3 and than 768: 81.5
        {640, 960, 9, 9, 630, 630},        // exactly 2:3 counts as narrow, as on the board
        {768, 1024, 9, 7, 738, 738 * 7 / 9.f},
        {768, 1024, 7, 9, 738 * 7 / 9.f, 738},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frameW << "x" << c.frameH << " board " << c.columns << "x" << c.rows);
        setFrame(c.frameW, c.frameH);
        LevelText levelText;
        levelText.candy = board(c.columns, c.rows);
        useLevel(levelText);
        ASSERT_NE(start(), nullptr);
        const eng::Rect r = scene_->getBox()->getRect();
        EXPECT_FLOAT_EQ(r.size.width, c.width);
        EXPECT_FLOAT_EQ(r.size.height, c.height);
        // The board's own cells, scaled, fill the rectangle exactly.
        const float pitch = PlayScene::geometry().cell * scene_->getBox()->getBoxScale();
        EXPECT_FLOAT_EQ(pitch * static_cast<float>(c.columns), c.width);
        // Drops the running scene, so scene_ must not be used again until the next start() sets
        // it.
        eng::Director::getInstance()->reset();
    }
}

// Modes counted in moves start with five more than the level's Limit, 20 giving 25, and leave the
// seconds at 0. Modes 2 and 4 take Limit as seconds unchanged, 60 giving 60, and leave the moves
// at 0.
TEST_F(PlaySetupTest, CountersStartByGameMode) {
    struct Case {
        int mode;
        int limit;
        int moves, seconds;
        const char* label;
    } cases[] = {
        {1, 20, 25, 0, "25"},
        {0, 20, 25, 0, "25"},
        {3, 20, 25, 0, "25"},
        {5, 20, 25, 0, "25"},
        // Time modes show their seconds from the start.
        {2, 60, 0, 60, "60"},
        {4, 90, 0, 90, "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelText levelText;
        levelText.mode = c.mode;
        levelText.limit = c.limit;
        useLevel(levelText);
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(scene_->getMoveLimit(), c.moves);
        EXPECT_EQ(scene_->getTimeLimit(), c.seconds);
        EXPECT_EQ(scene_->getMovesLabel()->getString(), c.label);
        eng::Director::getInstance()->reset();
    }
}

// Calls the layout function directly, without a scene. Across, the board is centred in 852: (852 -
// 630) / 2 = 111. A banner of 50 leaves the space from 50 to 1136, whose middle is 25 higher than
// that of the full height.
TEST_F(PlaySetupTest, ABannerCentresTheBoardInTheSpaceAboveIt) {
    const eng::Size win(852.f, 1136.f);
    const eng::Rect plain = play::boardRect(630.f, 1.f, 9, 9, win, 0.f);
    const eng::Rect raised = play::boardRect(630.f, 1.f, 9, 9, win, 50.f);
    EXPECT_FLOAT_EQ(raised.origin.y, plain.origin.y + 25.f);
    EXPECT_FLOAT_EQ(raised.origin.x, plain.origin.x);
    EXPECT_FLOAT_EQ(plain.origin.x, 111.f);
    EXPECT_FLOAT_EQ(plain.origin.y, 250.f);  // (1136 - 630) / 2 - 3
}

// The pass without a banner must come first: it stores the heights that the pass with 150 pixels
// is measured against. The boosters rise by the whole banner and the board by half, since the
// board is centred in what is left.
TEST_F(PlaySetupTest, ABannerKeepsTheBottomFreeUnderTheBoostersAndTheBoard) {
    float boosterY0 = 0.f, boardY0 = 0.f;
    for (int px : {0, 150}) {
        SCOPED_TRACE(px);
        fmtest::FakeJava java;
        java.answer("getBannerViewHeight_Google", eng::JavaValue(int32_t{px}));
        // SetUp() left a 720 x 1280 frame. Without a border the larger ratio sets the scale, 1280
        // / 1136 against 720 / 852, so 150 pixels are 150 * 1136 / 1280 = 133.125 units.
        const float banner = static_cast<float>(px) * 1136.f / 1280.f;  // design units
        useLevel(LevelText());
        ASSERT_NE(start(), nullptr);
        const float boosterY = scene_->getItemMenu()->getChildByTag(1)->getPositionY();
        const float boardY = scene_->getBox()->getRect().origin.y;
        eng::Sprite* ad = nullptr;
        for (eng::Node* child : scene_->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getSpriteFrameName() == "ad_banner.png")
                ad = s;
        if (px == 0) {
            boosterY0 = boosterY;
            boardY0 = boardY;
            EXPECT_EQ(ad, nullptr);
        } else {
            EXPECT_NEAR(boosterY, boosterY0 + banner, 0.01f);
            EXPECT_NEAR(boardY, boardY0 + 0.5f * banner, 0.01f);
            ASSERT_NE(ad, nullptr);
            // The height on screen is the content height times the scale, 133.125 here. Placed at
            // half of that, a sprite anchored at its middle covers the strip from the bottom edge
            // up.
            EXPECT_NEAR(ad->getContentSize().height * ad->getScaleY(), banner, 0.01f);
            EXPECT_NEAR(ad->getPositionY(), 0.5f * banner, 0.01f);
        }
        eng::Director::getInstance()->reset();
    }
}

TEST_F(PlaySetupTest, ALevelStartPlaysTheLevelMusicAndCountsForTheDailyMissions) {
    auto* audio = eng::Audio::getInstance();
    audio->records().clear();
    // The manager is a singleton and may hold earlier starts, so the test compares the difference
    // and not the count itself.
    const int before = DailyMissionManager::getInstance()->getEventHappenedTimes(kMissionLevelStart);
    useLevel(LevelText());
    ASSERT_NE(start(), nullptr);
    ASSERT_FALSE(audio->records().empty());
    EXPECT_EQ(audio->records().back().kind, "music");
    EXPECT_EQ(audio->records().back().file, "game_bg.mp3");
    EXPECT_TRUE(audio->records().back().loop);
    EXPECT_EQ(DailyMissionManager::getInstance()->getEventHappenedTimes(kMissionLevelStart), before + 1);
}

TEST_F(PlaySetupTest, ALevelThatCannotBePlayedShowsAnErrorAndMakesNoScene) {
    const struct {
        const char* what;
        std::string json;
    } cases[] = {
        {"no level file", ""},
        {"width 0", R"({"gameModeName": 1, "boxWidth": 0, "boxHeight": 5, "Limit": 20, "numberOfColours": 4,
                        "candyTarget": [], "tile_bg": [], "tile_candy": []})"},
        {"height 10",
         R"({"gameModeName": 1, "boxWidth": 5, "boxHeight": 10, "Limit": 20, "numberOfColours": 4,
                         "candyTarget": [], "tile_bg": [], "tile_candy": []})"},
        {"goal listed twice", R"({"gameModeName": 1, "boxWidth": 3, "boxHeight": 3, "Limit": 20,
                                 "numberOfColours": 4, "candyTarget": [{"candyType": 2, "candyNum": 5},
                                 {"candyType": 2, "candyNum": 7}], "tile_bg": [[1,1,1],[1,1,1],[1,1,1]],
                                 "tile_candy": [[1,1,1],[1,1,1],[1,1,1]]})"},
        {"not JSON", "{\"boxWidth\": "},
    };
    unsigned number = 950;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::messageBoxRecords().clear();
        // useLevelText() would write a file, so this case sets the current level directly, and no
        // goals are published for it.
        if (c.json.empty()) {
            // Every level of the map ships: the one past its end has no file.
            DataManager::getInstance()->setCurLevel(kMaxLevel + 1);
            ++number;
        } else {
            useLevelText(number++, c.json);
        }
        EXPECT_EQ(PlayScene::createScene(), nullptr);
        ASSERT_EQ(eng::messageBoxRecords().size(), 1u);
        EXPECT_EQ(eng::messageBoxRecords()[0].title, "error");
    }

    // A good level whose board cannot be drawn: a fruit kind it draws has no picture.
    eng::messageBoxRecords().clear();
    // The level file itself passes; the failure comes when the board is built. With the default of
    // 4 colours the missing picture is that of kind 3, and it has to go before createScene() runs.
    useLevelText(number, LevelText().json());
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName(
        Candy::frameName(LevelText().colours - 1, 0));
    EXPECT_EQ(PlayScene::createScene(), nullptr);
    ASSERT_EQ(eng::messageBoxRecords().size(), 1u);
    EXPECT_NE(eng::messageBoxRecords()[0].text.find("the board cannot be drawn"), std::string::npos)
        << eng::messageBoxRecords()[0].text;
}

// Values a level file may not hold: each is refused at load with one line
// naming the file and the field, and the "error" box.
TEST_F(PlaySetupTest, ALevelFileWithABadFieldIsRefusedWithOneLineNamingFileAndField) {
    // Starts from the default level and changes one thing in it, so a refusal can be put down to
    // that change.
    auto with = [](auto&& tune) {
        LevelText levelText;
        tune(levelText);
        return levelText.json();
    };
    // The text to replace must be in the json: when find() returns npos, replace() throws
    // std::out_of_range. Only the first match changes.
    auto replaced = [](std::string json, const std::string& from, const std::string& to) {
        return json.replace(json.find(from), from.size(), to);
    };
    // The default json already holds a candyTarget member, so the cases that set one through extra
    // give the object that key twice, with the one from extra last. They rely on the parser taking
    // the later value.
    const struct {
        const char* what;
        std::string json;
        const char* field;
    } cases[] = {
        {"one colour", with([](LevelText& s) { s.colours = 1; }), "\"numberOfColours\""},
        {"no colours", with([](LevelText& s) { s.colours = 0; }), "\"numberOfColours\""},
        {"negative limit", with([](LevelText& s) { s.limit = -1; }), "\"Limit\""},
        {"limit above 9999", with([](LevelText& s) { s.limit = 10000; }), "\"Limit\""},
        {"limit at the int maximum", with([](LevelText& s) { s.limit = 2147483647; }), "\"Limit\""},
        {"no goal list", replaced(LevelText().json(), "\"candyTarget\"", "\"candyTargets\""),
         "\"candyTarget\""},
        {"goal list not an array", with([](LevelText& s) { s.extra = R"("candyTarget": {"candyType": 3})"; }),
         "\"candyTarget\""},
        {"empty goal list", with([](LevelText& s) { s.goals.clear(); }), "\"candyTarget\""},
        {"goal entry not an object", with([](LevelText& s) { s.extra = R"("candyTarget": [3])"; }),
         "\"candyTarget\""},
        {"negative count", with([](LevelText& s) {
             s.goals = {{3, -1}};
         }),
         "\"candyNum\""},
        {"count not a number",
         with([](LevelText& s) { s.extra = R"("candyTarget": [{"candyType": 3, "candyNum": "ten"}])"; }),
         "\"candyNum\""},
        {"count missing", with([](LevelText& s) { s.extra = R"("candyTarget": [{"candyType": 3}])"; }),
         "\"candyNum\""},
        {"count above the cap", with([](LevelText& s) {
             s.goals = {{3, 10000}};
         }),
         "\"candyNum\""},
        {"counts that overflow a sum", with([](LevelText& s) {
             // 2147483647 + 1 does not fit an int. The first count is over the cap by itself, so
             // checking entry by entry refuses the level before a sum is needed.
             s.goals = {{3, 2147483647}, {4, 1}};
         }),
         "\"candyNum\""},
        {"no playable cell", with([](LevelText& s) { s.bg = std::vector<std::string>(5, "00404"); }),
         "\"tile_bg\""},
    };
    unsigned number = 960;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::messageBoxRecords().clear();
        eng::LogRecorder::clear();
        useLevelText(number, c.json);
        EXPECT_EQ(PlayScene::createScene(), nullptr);
        ASSERT_EQ(eng::messageBoxRecords().size(), 1u);
        EXPECT_EQ(eng::messageBoxRecords()[0].title, "error");
        // The number moves on here, after it has named the file this case wrote; the first case
        // looks for level960.txt.
        const std::string file = "level" + std::to_string(number++) + ".txt";
        std::vector<std::string> refusals;
        // rfind() with position 0 can match only at the start of the line, so this picks the lines
        // beginning with the scene's prefix and passes over what other code logs.
        for (const std::string& line : eng::LogRecorder::lines())
            if (line.rfind("PlayScene:", 0) == 0) refusals.push_back(line);
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_NE(refusals[0].find(file), std::string::npos) << refusals[0];
        EXPECT_NE(refusals[0].find(c.field), std::string::npos) << refusals[0];
    }
    // The edges of the ranges still play.
    for (const std::string& json :
         {with([](LevelText& s) { s.limit = 0; }), with([](LevelText& s) { s.limit = 9999; }),
          with([](LevelText& s) { s.colours = 2; }), with([](LevelText& s) {
              // The cap holds for each goal and not for their sum: 9999 + 9999 = 19998 still
              // plays.
              s.goals = {{3, 9999}, {4, 9999}};
          })}) {
        SCOPED_TRACE(json);
        useLevelText(number++, json);
        EXPECT_NE(PlayScene::createScene(), nullptr);
    }
}

// Both starts use the same level text, so what brings up the help is the number 1. start() runs a
// single frame, which is why the goal banner is still there to be found.
TEST_F(PlaySetupTest, LevelOneOpensTheHelpOverTheBannerAndOthersDoNot) {
    useLevelText(1, LevelText().json());
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(scene_->getChildByTag(kTagHelp), nullptr);
    EXPECT_EQ(scene_->getChildByTag(kTagHelp)->getLocalZOrder(), 50);
    EXPECT_NE(scene_->getChildByTag(kTagTargetTips), nullptr);
    eng::Director::getInstance()->reset();

    useLevel(LevelText());
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(scene_->getChildByTag(kTagHelp), nullptr);
}

TEST_F(PlaySetupTest, TheSparkleFindsOnlyPlainFruitAndWaitsWhileTheBoardIsLocked) {
    // One plain fruit at (2, 0) beside two bombs, a fruit under a cage and empty cells.
    LevelText levelText;
    // The top row is written first, so 343 is row 0 and the 3 in 030 is (1, 1), the cell that
    // tile_lock cages. 3, 4, 3 is no line, so the fruit stays where it was put.
    levelText.candy = {"000", "030", "343"};
    levelText.extra = R"("bomb": [[0, 0, 1], [1, 0, 2]], "tile_lock": [[0,0,0],[0,1,0],[0,0,0]])";
    ASSERT_NE(play(levelText), nullptr);
    // A cell counts when its fruit holds a particle system; cells without fruit are passed over.
    // The list runs by column, then by row.
    auto sparkling = [&] {
        std::vector<std::pair<int, int>> at;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (Candy* fruit = cell(c, r)->getCandy();
                    fruit && !fruit->findAll<eng::ParticleSystem>().empty())
                    at.push_back({c, r});
        return at;
    };
    Box* box = scene_->getBox();
    box->lock();
    fmtest::stepSeconds(1.5f);  // what sparkled before has died out
    // Looks in each frame, since a sparkle could come and go between two samples. The 5 s are
    // longer than the 3 s a sparkle is given after the unlock, so silence here points to the lock.
    for (int i = 0; i < 60 * 5; ++i) {
        fmtest::stepFrames(1);
        ASSERT_TRUE(sparkling().empty());
    }
    box->unlock();
    ASSERT_FALSE(box->getIsLocked());
    for (int i = 0; i < 60 * 3 && sparkling().empty(); ++i) fmtest::stepFrames(1);
    // The whole list is compared, so a sparkle on a bomb or on the caged fruit fails as well.
    EXPECT_EQ(sparkling(), (std::vector<std::pair<int, int>>{{2, 0}}));
}

}  // namespace
