// The shipped level files: each one builds cleanly, is well formed and
// playable, and together they use every kind of cell, piece, cover, obstacle
// and game mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "board/Box.h"
#include "board/LevelData.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/FileUtils.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "tests/board/BoardTestSupport.h"

namespace {

std::vector<unsigned> sampleLevels() {
    std::vector<unsigned> out;
    for (unsigned n = 1; n < 1000; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/level/level%03u.txt", fmtest::assetsDir().c_str(), n);
        if (!std::filesystem::exists(name)) break;
        out.push_back(n);
    }
    return out;
}

// Font files are not shipped with the assets; their lookups are expected.
bool isErrorLine(std::string line) {
    if (line.find(".ttf") != std::string::npos) return false;
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word :
         {"error", "missing", "not found", "unknown", "skipped", "ignored", "outside", "no frame"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

class SampleLevelsTest : public boardtest::BoardTest {};

TEST_F(SampleLevelsTest, TheLevelsAreNumberedFromOneWithoutGaps) {
    EXPECT_GE(sampleLevels().size(), 20u);
}

TEST_F(SampleLevelsTest, EveryLevelBuildsWithoutAnErrorLine) {
    for (unsigned n : sampleLevels()) {
        DataManager::getInstance()->setCurLevel(n);
        eng::Dictionary* config = DataManager::getInstance()->getCurLevelConfig();
        ASSERT_NE(config, nullptr) << "level " << n;
        DataManager::getInstance()->setCandyTarget(config->get<eng::Array>("candyTarget"));
        takeLog();
        Box* box = build();
        ASSERT_NE(box, nullptr) << "level " << n;
        fmtest::stepFrames(30);
        for (const std::string& line : takeLog())
            EXPECT_FALSE(isErrorLine(line)) << "level " << n << ": " << line;
        EXPECT_TRUE(eng::messageBoxRecords().empty()) << "level " << n;
        EXPECT_EQ(box->getWidth(), DataManager::getInstance()->getBoxWidth());
        for (int c = 0; c < box->getWidth(); ++c) {
            for (int r = 0; r < box->getHeight(); ++r) {
                MyTile* cell = box->getTile(c, r);
                if (cell->checkHasDirection()) {
                    EXPECT_NE(box->getNextTileByDirection(cell), nullptr)
                        << "level " << n << " belt " << c << "," << r;
                }
            }
        }
        box_->removeFromParent();
        box_->getBoxBg()->removeFromParent();
        box_.reset();
        fmtest::stepFrames(1);
    }
}

// What the levels use, for the coverage test.
struct Usage {
    std::set<int> modes, bg, candy, covers, locks, bottoms, buffs, belts, bombs, goals;
    bool portals = false, beltJumps = false, boss = false, exitsWithAnimals = false;
};

void checkLevel(unsigned n, eng::Dictionary* config, Usage& use) {
    SCOPED_TRACE("level " + std::to_string(n));
    const int w = level::readInt(config, "boxWidth"), h = level::readInt(config, "boxHeight");
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 9);
    ASSERT_GE(h, 1);
    ASSERT_LE(h, 9);
    const int mode = level::readInt(config, "gameModeName", -1);
    EXPECT_GE(mode, 0);
    EXPECT_LE(mode, 5);
    use.modes.insert(mode);
    EXPECT_GE(level::readInt(config, "numberOfColours"), 3);
    EXPECT_LE(level::readInt(config, "numberOfColours"), 7);
    EXPECT_GT(level::readInt(config, "Limit"), 0);

    const std::map<std::string, std::set<int>> allowed = {
        {"tile_bg", {0, 1, 2, 3, 4, 5, 6}},
        {"tile_candy", {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14, 19}},
        {"tile_jelly", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"tile_lock", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
        {"tile_bottom", {0, 1, 2, 3, 4, 5, 6}},
        {"tile_buff", {0, 1}},
        {"tile_special", {0, 1, 2, 3, 4}}};
    std::map<std::string, std::set<int>*> sink = {{"tile_bg", &use.bg},          {"tile_candy", &use.candy},
                                                  {"tile_jelly", &use.covers},   {"tile_lock", &use.locks},
                                                  {"tile_bottom", &use.bottoms}, {"tile_buff", &use.buffs},
                                                  {"tile_special", &use.belts}};
    for (const auto& [key, codes] : allowed) {
        auto* rows = config->get<eng::Array>(key);
        if (key == "tile_bg" || key == "tile_candy") {
            ASSERT_NE(rows, nullptr) << key;
        }
        if (!rows) continue;
        ASSERT_EQ(rows->count(), static_cast<size_t>(h)) << key;
        for (size_t r = 0; r < rows->count(); ++r)
            ASSERT_EQ(rows->at<eng::Array>(r)->count(), static_cast<size_t>(w));
        level::Grid grid(config, key.c_str(), h);
        for (int c = 0; c < w; ++c) {
            for (int r = 0; r < h; ++r) {
                int v = grid.at(c, r);
                EXPECT_TRUE(codes.count(v)) << key << " " << v << " at " << c << "," << r;
                if (v) sink[key]->insert(v);
            }
        }
    }
    level::Grid bg(config, "tile_bg", h), candy(config, "tile_candy", h), lock(config, "tile_lock", h);
    bool boss = false;
    for (int c = 0; c < w; ++c) {
        for (int r = 0; r < h; ++r) {
            const int type = bg.at(c, r);
            if (type == 0 || type == 4) {
                EXPECT_EQ(candy.at(c, r), 0) << "piece on a hole at " << c << "," << r;
            }
            if (type == 3 && (candy.at(c, r) == 2 || candy.at(c + 0, r + 1) == 2))
                use.exitsWithAnimals = true;
            if (lock.at(c, r) == 12) boss = true;
            // The top of every column segment is fed: an entrance, a portal exit,
            // or a cell that pieces can slide into from a column beside it.
            const bool top = r == h - 1 || bg.at(c, r + 1) == 0;
            const bool slides =
                r < h - 1 && ((c > 0 && bg.at(c - 1, r + 1) != 0) || (c < w - 1 && bg.at(c + 1, r + 1) != 0));
            if (type != 0 && type != 4 && top) {
                EXPECT_TRUE(type == 2 || type == 6 || slides) << "unfed column top " << c << "," << r;
            }
        }
    }
    for (int kind : {12, 14}) {
        // Multi-cell pieces come in whole 2 x 2 blocks.
        int count = 0;
        for (int c = 0; c < w; ++c)
            for (int r = 0; r < h; ++r) count += lock.at(c, r) == kind;
        EXPECT_EQ(count % 4, 0) << "obstacle " << kind;
    }
    if (boss) {
        EXPECT_TRUE(level::hasKey(config, "bloodOfMonster"));
        use.boss = true;
    }

    auto ins = level::readList(config, "portalsIn", 2), outs = level::readList(config, "portalsOut", 2);
    EXPECT_EQ(ins.size(), outs.size());
    for (size_t i = 0; i < std::min(ins.size(), outs.size()); ++i) {
        EXPECT_EQ(bg.at(ins[i][0], ins[i][1]), 5);
        EXPECT_EQ(bg.at(outs[i][0], outs[i][1]), 6);
        use.portals = true;
    }
    auto beltIn = level::readList(config, "conveyorBeltsIn", 2),
         beltOut = level::readList(config, "conveyorBeltsOut", 2);
    EXPECT_EQ(beltIn.size(), beltOut.size());
    if (!beltIn.empty()) use.beltJumps = true;
    for (const auto& b : level::readList(config, "bomb", 3)) {
        ASSERT_FALSE(b.empty());
        EXPECT_GE(b[2], 1);
        EXPECT_LE(b[2], 4);
        EXPECT_EQ(candy.at(b[0], b[1]) != 0 && candy.at(b[0], b[1]) != 2, true) << "bomb without fruit";
        use.bombs.insert(b[2]);
    }
    std::set<int> goals;
    auto* targets = config->get<eng::Array>("candyTarget");
    ASSERT_NE(targets, nullptr);
    EXPECT_FALSE(targets->empty());
    const std::set<int> goalCodes = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (eng::Object* o : *targets) {
        auto* goal = dynamic_cast<eng::Dictionary*>(o);
        ASSERT_NE(goal, nullptr);
        int code = level::readInt(goal, "candyType", -1);
        EXPECT_TRUE(goalCodes.count(code)) << "goal " << code;
        EXPECT_TRUE(goals.insert(code).second) << "goal " << code << " twice";
        EXPECT_GT(level::readInt(goal, "candyNum"), 0);
        // New fruit come in kinds 0 to colours - 1: a fruit goal beyond them can never be met.
        if (code <= 6) {
            EXPECT_LT(code, level::readInt(config, "numberOfColours")) << "goal " << code;
        }
        use.goals.insert(code);
    }
}

TEST_F(SampleLevelsTest, LevelsAreWellFormedAndTogetherUseEverything) {
    Usage use;
    for (unsigned n : sampleLevels()) {
        DataManager::getInstance()->setCurLevel(n);
        eng::Dictionary* config = DataManager::getInstance()->getCurLevelConfig();
        ASSERT_NE(config, nullptr);
        checkLevel(n, config, use);
    }
    EXPECT_EQ(use.modes, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(use.bg, (std::set<int>{1, 2, 3, 4, 5, 6}));  // 0 is not collected
    EXPECT_EQ(use.covers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::set<int> locks;
    for (int i = 1; i <= 22; ++i) locks.insert(i);
    EXPECT_EQ(use.locks, locks);
    EXPECT_EQ(use.bottoms, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(use.belts, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(use.bombs, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(use.buffs, (std::set<int>{1}));
    for (int code : {1, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14, 19})
        EXPECT_TRUE(use.candy.count(code)) << "candy " << code;
    EXPECT_TRUE(use.portals);
    EXPECT_TRUE(use.beltJumps);
    EXPECT_TRUE(use.boss);
    EXPECT_TRUE(use.goals.count(18));
    EXPECT_TRUE(use.goals.count(8));
}

}  // namespace
