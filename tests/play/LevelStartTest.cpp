// Starting a level as the level-goal popup and the host's player do: the level
// made current, its goals published, a scene holding its play scene.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/DataManager.h"
#include "core/DataSaver.h"
#include "core/Engypter.h"
#include "core/JSONConverter.h"
#include "engine/Scene.h"
#include "play/LevelStart.h"
#include "play/PlayRules.h"
#include "tests/play/PlayTestSupport.h"

namespace {

using playtest::LevelText;

class LevelStartTest : public playtest::PlayTest {};

TEST_F(LevelStartTest, PublishesTheGoalsOfTheLevelItMakesCurrent) {
    // Two frozen covers (1 and 5) and a sod cover, which the goal does not count.
    const char* covers = R"("tile_jelly": [[1,0,0,0,0],[0,5,0,0,0],[0,0,7,0,0],[0,0,0,0,0],[0,0,0,0,0]])";
    struct Case {
        int mode;
        unsigned frozenGoal;
    } cases[] = {{1, 0}, {2, 0}, {3, 2}, {4, 2}, {5, 0}};
    DataManager* dm = DataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LevelText levelText;
        levelText.mode = c.mode;
        levelText.goals = {{3, 12}, {4, 7}};
        levelText.extra = covers;
        const unsigned level = useLevel(levelText);
        // What the last level left behind.
        dm->setCurLevel(1);
        dm->setCurJerryGoal(9);
        dm->setCurJerryClear(4);
        dm->setCandyTarget(nullptr);

        eng::Ref<eng::Scene> scene(play::startLevel(level));
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(dm->getCurLevel(), level);
        EXPECT_EQ(dm->getCurJerryGoal(), c.frozenGoal);
        EXPECT_EQ(dm->getCurJerryClear(), 0u);
        EXPECT_EQ(dm->getCandyTargetNum(3), 12);
        EXPECT_EQ(dm->getCandyTargetNum(4), 7);
        auto* play = dynamic_cast<PlayScene*>(scene->getChildren().front());
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->getGameMode(), c.mode);
    }
}

// The life the goal popup takes just before is on disk when the start returns,
// even on a slow disk: a kill in the level cannot give it back.
TEST_F(LevelStartTest, TheLifeTakenToStartIsOnDiskWhenItReturns) {
    const unsigned level = useLevel(LevelText());
    DataManager* dm = DataManager::getInstance();
    const unsigned lives = dm->getLifeCount();
    ASSERT_TRUE(fmtest::saved());
    fmtest::slowDisk(100);
    dm->takeLife(1);
    eng::Ref<eng::Scene> scene(play::startLevel(level));
    ASSERT_NE(scene, nullptr);

    std::ifstream in(writable_ + "/" + DataSaver::kFileName, std::ios::binary);
    const std::string sealed((std::istreambuf_iterator<char>(in)), {});
    auto* onDisk = JSONConverter::sharedConverter()->dictionaryFrom(Engypter::DecryptionAES(sealed).c_str());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->get<NumberValue>("qvrCurLife")->intValue(), static_cast<int>(lives) - 1);
}

TEST_F(LevelStartTest, ALevelThatCannotBePlayedAnswersNoScene) {
    useLevelText(960, R"({"gameModeName": 1, "boxWidth": 0, "boxHeight": 0, "candyTarget": []})");
    DataManager::getInstance()->setCurLevel(1);
    EXPECT_EQ(play::startLevel(960), nullptr);
    EXPECT_EQ(DataManager::getInstance()->getCurLevel(), 960u);
}

TEST_F(LevelStartTest, EveryShippedLevelPassesThePlaySceneChecks) {
    std::vector<std::string> refused;
    for (unsigned n = 1; n <= kMaxLevel; ++n) {
        DataManager::getInstance()->setCurLevel(n);
        const std::string why = play::checkLevelConfig(DataManager::getInstance()->getCurLevelConfig());
        if (!why.empty()) refused.push_back("level " + std::to_string(n) + ": " + why);
    }
    EXPECT_TRUE(refused.empty()) << refused.size() << " refused, the first " << refused.front();
}

}  // namespace
