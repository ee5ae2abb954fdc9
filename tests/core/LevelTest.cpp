// Level files: names, the byte-order mark, the per-level cache, broken files
// and the readers of the level configuration.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/JSONConverter.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/core/CoreFixture.h"

namespace {

// Writes small level files into a temporary asset folder, selects a level on DataManager and
// checks what the configuration readers answer. A level number leads to a file name, the file to a
// parsed dictionary, and that dictionary is kept until the level changes. A file must therefore be
// in place before its level is first read. The last test turns to the game's own sample levels and
// checks that their grids, goals and sizes agree with each other.
class LevelTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the paths below are built on writable_.
        coretest::CoreTest::SetUp();
        root_ = writable_ + "/assets";
        std::filesystem::create_directories(root_ + "/level");
        eng::FileUtils::getInstance()->setAssetRoots({root_});
        // Together with the root this resolves a bare file name to the level folder in which
        // putLevel writes.
        eng::FileUtils::getInstance()->setSearchPaths({"level"});
    }
    void putLevel(const std::string& name, const std::string& content) {
        coretest::writeFile(root_ + "/level/" + name, content);
    }
    DataManager* atLevel(unsigned n) {
        DataManager* d = DataManager::getInstance();
        d->setCurLevel(n);
        return d;
    }
    std::string root_;
};

const char* kSmall =
    "{\"gameModeName\": 3, \"boxWidth\": 3, \"boxHeight\": 2,"
    " \"tile_bg\": [[1, 1, 0], [2, 1, 1]], \"tile_jelly\": [[5, 0, 1], [2, 3, 0]]}";

TEST_F(LevelTest, FileNamesHaveAtLeastThreeDigits) {
    putLevel("level007.txt", "{\"boxWidth\": 7}");
    // A decoy: a name built without zero padding would open this file and answer 70 instead of 7.
    putLevel("level7.txt", "{\"boxWidth\": 70}");
    // Three digits are the least, not the most, so 1000 keeps all four.
    putLevel("level1000.txt", "{\"boxWidth\": 1000}");
    EXPECT_EQ(atLevel(7)->getBoxWidth(), 7);
    EXPECT_EQ(atLevel(1000)->getBoxWidth(), 1000);
}

TEST_F(LevelTest, ByteOrderMarkIsDropped) {
    putLevel("level001.txt", std::string("\xEF\xBB\xBF") + kSmall);
    putLevel("level002.txt", kSmall);
    DataManager* d = atLevel(1);
    std::string withMark = JSONConverter::sharedConverter()->strFrom(d->getCurLevelConfig());
    d->setCurLevel(2);
    EXPECT_EQ(JSONConverter::sharedConverter()->strFrom(d->getCurLevelConfig()), withMark);
    // Shows that the configuration was really parsed. Comparing the two printed texts alone would
    // also pass if both levels had failed in the same way.
    EXPECT_EQ(d->getGameMode(), 3);
}

TEST_F(LevelTest, FileIsReadOncePerLevelChange) {
    putLevel("level001.txt", "{\"boxWidth\": 1}");
    putLevel("level002.txt", "{\"boxWidth\": 2}");
    DataManager* d = atLevel(1);
    // The reference held here keeps the dictionary alive after DataManager lets go of it, so its
    // count can still be read further down.
    eng::Ref<eng::Dictionary> first = d->getCurLevelConfig();
    ASSERT_TRUE(first);
    unsigned before = first->getReferenceCount();
    // Changes the file while its level is current. The same dictionary and the width of 1 must
    // still be answered, and the new 11 shows up only after going to level 2 and back.
    putLevel("level001.txt", "{\"boxWidth\": 11}");
    EXPECT_EQ(d->getCurLevelConfig(), first.get());
    EXPECT_EQ(d->getBoxWidth(), 1);

    d->setCurLevel(2);
    EXPECT_EQ(d->getBoxWidth(), 2);
    EXPECT_EQ(first->getReferenceCount(), before - 1) << "the old configuration is released";
    d->setCurLevel(1);
    EXPECT_EQ(d->getBoxWidth(), 11);
}

TEST_F(LevelTest, AbsentConfigurationAnswersZeroWithOneLogLine) {
    const struct {
        const char* name;
        const char* content;  // null: no file
    } cases[] = {
        {"missing", nullptr}, {"not JSON", "{\"boxWidth\": 8,"}, {"an array", "[1, 2]"}, {"empty", ""}};
    unsigned level = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char file[32];
        // The number goes up before it is used, so the cases run on levels 11 to 14. A level of
        // its own for each case keeps an earlier cached result from answering for it.
        std::snprintf(file, sizeof file, "level%03u.txt", ++level);
        if (c.content) putLevel(file, c.content);
        eng::LogRecorder::clear();
        DataManager* d = atLevel(level);
        EXPECT_EQ(d->getCurLevelConfig(), nullptr);
        EXPECT_EQ(d->getGameMode(), 0);
        EXPECT_EQ(d->getBoxWidth(), 0);
        EXPECT_EQ(d->getBoxHeight(), 0);
        EXPECT_EQ(d->getJerryGoal(), 0u);
        // Several readers asked for the configuration but one line was logged, so a failed load is
        // remembered like a good one and not tried again on each call.
        EXPECT_EQ(eng::LogRecorder::count(std::string("level file ") + file), 1u);
    }
}

TEST_F(LevelTest, JerryGoalCountsFreezeCoversOnBoardCells) {
    // The ice 3 over a bg 1 cell in the second row is not counted either, which leaves a goal of
    // 2.
    putLevel("level001.txt", kSmall);
    // The grid is what counts, not the sizes it claims.
    putLevel("level002.txt",
             "{\"boxWidth\": 9, \"boxHeight\": 9, \"tile_bg\": [[1, 1], [1]], \"tile_jelly\": [[1, 5, 2], "
             "[2, 2]]}");
    putLevel("level003.txt", "{\"boxWidth\": 1, \"boxHeight\": 1, \"tile_bg\": [[1]]}");
    // Wrong kinds are passed over and do not spoil the rest: "x" is no number and 7 is no row, so
    // just the first cell counts and the goal is 1. Level 3 has no ice grid at all and gives 0.
    putLevel("level004.txt", "{\"tile_bg\": [[1, \"x\"], 7], \"tile_jelly\": [[1, 1], [1]]}");
    struct Case {
        unsigned level;
        unsigned goal;
    };
    // Level 1: (bg 1, ice 5) and (bg 2, ice 2) count; (bg 0, ice 1) does not.
    for (Case c : {Case{1, 2}, Case{2, 3}, Case{3, 0}, Case{4, 1}})
        EXPECT_EQ(atLevel(c.level)->getJerryGoal(), c.goal) << "level " << c.level;
}

TEST_F(LevelTest, ShippedSampleLevelsAreValid) {
    // Replaces the temporary root, while the level search path from the set-up stays in force.
    eng::FileUtils::getInstance()->setAssetRoots({fmtest::assetsDir()});
    const char* grids[] = {"tile_bg",     "tile_candy", "tile_jelly",  "tile_lock",
                           "tile_bottom", "tile_buff",  "tile_special"};
    for (unsigned level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        DataManager* d = atLevel(level);
        eng::Dictionary* config = d->getCurLevelConfig();
        ASSERT_NE(config, nullptr);
        const int w = d->getBoxWidth(), h = d->getBoxHeight();
        EXPECT_TRUE(w >= 1 && w <= 9 && h >= 1 && h <= 9);
        for (const char* key : grids) {
            auto* grid = config->get<eng::Array>(key);
            // A grid may be absent, but one that is present must have boxHeight rows of boxWidth
            // cells. The background and candy grids are required and are checked after the loop.
            if (!grid) continue;
            ASSERT_EQ(grid->count(), size_t(h)) << key;
            for (size_t r = 0; r < grid->count(); ++r)
                ASSERT_EQ(grid->at<eng::Array>(r)->count(), size_t(w)) << key;
        }
        ASSERT_NE(config->get<eng::Array>("tile_bg"), nullptr);
        ASSERT_NE(config->get<eng::Array>("tile_candy"), nullptr);
        EXPECT_GT(config->get<NumberValue>("numberOfColours")->intValue(), 2);
        EXPECT_GT(config->get<NumberValue>("Limit")->intValue(), 0);
        auto* targets = config->get<eng::Array>("candyTarget");
        ASSERT_NE(targets, nullptr);
        std::set<int> codes;
        for (size_t i = 0; i < targets->count(); ++i) {
            auto* t = targets->at<eng::Dictionary>(i);
            ASSERT_NE(t, nullptr);
            // insert reports false in second when the code is already in the set, which exposes
            // two goals for the same candy.
            EXPECT_TRUE(codes.insert(t->get<NumberValue>("candyType")->intValue()).second)
                << "unique goal codes";
            EXPECT_GT(t->get<NumberValue>("candyNum")->intValue(), 0);
        }
        const int mode = d->getGameMode();
        // In these two modes the freeze covers must give a goal above 0, otherwise there would be
        // no cover to clear.
        if (mode == 3 || mode == 4) {
            EXPECT_GT(d->getJerryGoal(), 0u);
        }
    }
}

}  // namespace
