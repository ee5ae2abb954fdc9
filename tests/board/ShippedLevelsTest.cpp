// The shipped level files, 1 to 1200: every number has its file, each one
// loads and builds its board without a warning line, is well formed, asks only
// for goals its board can produce, and together they use every kind of cell,
// piece, cover, obstacle, board size and game mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/LevelData.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "core/GameRules.h"
#include "core/JSONConverter.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "tests/board/BoardTestSupport.h"

namespace {

// The first test also checks that no file follows this number, so adding or dropping a level file
// means changing it too.
constexpr unsigned kLevels = 1200;

// The number is padded to at least three digits and never cut: 7 gives /level/level007.txt and
// 1200 gives /level/level1200.txt. The leading slash joins the name to the assets directory.
std::string levelPath(unsigned n) {
    char name[64];
    std::snprintf(name, sizeof name, "/level/level%03u.txt", n);
    return fmtest::assetsDir() + name;
}

// Font files are not shipped with the assets; their misses are expected.
std::vector<std::string> warningsSince(size_t seen) {
    // The caller passes the number of warnings it saw earlier, so what comes back is only what was
    // logged after that moment.
    const auto& all = eng::LogRecorder::warnings();
    std::vector<std::string> out;
    // The minimum keeps the start inside the list when it is now shorter than it was at the
    // earlier count; the result is then empty.
    for (size_t i = std::min(seen, all.size()); i < all.size(); ++i)
        if (all[i].find(".ttf") == std::string::npos) out.push_back(all[i]);
    return out;
}

class ShippedLevelsTest : public boardtest::BoardTest {
protected:
    // Makes level n the current one and hands its goal list to the data manager, which has to
    // happen before build() so that the board meets the goals of its own level. Gives null when
    // the level has no config, and the goals of the level before then stay set.
    eng::Dictionary* load(unsigned n) {
        DataManager::getInstance()->setCurLevel(n);
        eng::Dictionary* config = DataManager::getInstance()->getCurLevelConfig();
        if (config) DataManager::getInstance()->setCandyTarget(config->get<eng::Array>("candyTarget"));
        return config;
    }
};

TEST_F(ShippedLevelsTest, EveryLevelFromOneTo1200HasItsFile) {
    // All missing numbers are collected first, so one failure reports how many there are. The
    // message reads missing.front() only when the check fails, which is when the list has an
    // entry.
    std::vector<unsigned> missing;
    for (unsigned n = 1; n <= kLevels; ++n)
        if (!std::filesystem::exists(levelPath(n))) missing.push_back(n);
    EXPECT_TRUE(missing.empty()) << missing.size() << " levels have no file, the first is "
                                 << missing.front();
    EXPECT_FALSE(std::filesystem::exists(levelPath(kLevels + 1)));
}

// What a built board holds, cell by cell.
struct Contents {
    // Each map goes from a type code to the number of cells holding it. Obstacles and covers are
    // counted for every cell, so the code for "none" has an entry as well.
    std::map<int, int> pieces, obstacles, covers;
    int exits = 0, bubbles = 0, bosses = 0, bottoms = 0;
};

Contents contentsOf(Box* box) {
    Contents in;
    // A piece counts only when the item type and the piece pointer both say that the cell holds
    // one.
    box->forEachCell([&in](MyTile* cell) {
        if (cell->getTileType() == kTileExit) ++in.exits;
        if (cell->getItemType() != kItemEmpty && cell->getCandy()) {
            ++in.pieces[cell->getCandy()->getCandyType()];
            if (cell->getCandy()->getCandyState() == kCandyStateBubble) ++in.bubbles;
        }
        ++in.obstacles[cell->getObstructType()];
        ++in.covers[cell->getCoverType()];
    });
    // Bosses and bottom pieces are counted as nodes under the board's background, not by cell. A
    // boss covers 2 x 2 cells, so one boss would add four to the obstacle count.
    in.bosses = static_cast<int>(box->getBoxBg()->findAll<MonsterBoss>().size());
    in.bottoms = static_cast<int>(box->getBoxBg()->findAll<BottomTile>().size());
    return in;
}

// Why the board cannot produce count pieces of the goal code, or "".
std::string unproducible(int code, int count, const Contents& in, int colours) {
    // A type that is not on the board counts as 0; the lookup is guarded because at() throws for a
    // missing key.
    auto has = [](const std::map<int, int>& m, int k) { return m.count(k) ? m.at(k) : 0; };
    if (count <= 0) return "a count below 1";
    // New fruit is drawn from the kinds 0 to colours - 1, so with 5 colours a goal for kind 4
    // passes and one for kind 5 does not. The count does not matter, since refills keep bringing
    // these kinds.
    if (code >= 0 && code <= 5) return code < colours ? "" : "a fruit kind beyond the colours";
    switch (code) {
        case 6:  // no entrance brings it: a machine throws it, or the level places it
            // The condition groups as "a machine, or enough placed pieces": one machine is enough
            // for any count, while without it 3 placed pieces allow a goal of 3 at most.
            return has(in.obstacles, kObstructMachine6) || has(in.pieces, 6) >= count ? "" : "no kind 6";
        case kCandyAnimal:
            // Animals drop in from above during play, so only the exit is required and the count
            // is not compared.
            return in.exits ? "" : "no exit";
        case kCandyBasket:
        case kCandyLauncher:
            return in.exits && has(in.pieces, code) ? "" : "no such animal or no exit";
        case kCandyStagedLast:
            // A first-stage piece turns into a last-stage one when hit, so it serves both goals.
            // With 3 first-stage and 2 last-stage pieces on the board, a last-stage goal may ask
            // for 5, but a first-stage goal for 3 at most.
            return has(in.pieces, kCandyStagedFirst) + has(in.pieces, kCandyStagedLast) >= count
                       ? ""
                       : "too few staged pieces";
        case kCandyStagedFirst:
            return has(in.pieces, kCandyStagedFirst) >= count ? "" : "too few staged pieces";
        case kGoalFlower:
            return has(in.obstacles, kObstructFlower) >= count ? "" : "too few flowers";
        case kGoalBoss:
            return in.bosses >= count ? "" : "too few bosses";
        case kGoalSodaCan:
            // A soda can stays after a hit and reports each one, so a single can serves any count.
            return has(in.obstacles, kObstructSodaCan) ? "" : "no soda can";
        case kGoalBubble:
            // Without a bubble machine the bubbles placed at the start are all there are, so they
            // must cover the count.
            return in.bubbles >= count || has(in.obstacles, kObstructBubbleMachine) ? "" : "too few bubbles";
        case kGoalJelly:
            // Jelly can land on further cells during play, so one covered cell is enough to start
            // from.
            return has(in.covers, kCoverJelly) ? "" : "no jelly";
        case kGoalBottomPanel:
            return in.bottoms >= count ? "" : "too few hidden pieces";
        case kCandyFirecracker:
            // A firecracker stays on the board and reports every hit, so one is enough.
            return has(in.pieces, kCandyFirecracker) ? "" : "no firecracker";
        default:
            return "not a goal a level can list";
    }
}

TEST_F(ShippedLevelsTest, EveryLevelBuildsWithoutAWarningAndAsksOnlyForWhatItsBoardMakes) {
    for (unsigned n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        // Taken before the config is loaded, so that warnings from reading the file count as well
        // as those from building the board.
        const size_t seen = eng::LogRecorder::warnings().size();
        eng::Dictionary* config = load(n);
        // A fatal check ends the whole test here, so the levels after this one are not tried; the
        // checks with EXPECT let the loop go on.
        ASSERT_NE(config, nullptr);
        Box* box = build();
        ASSERT_NE(box, nullptr);
        // Running two frames before the warnings are read also catches those raised by the board's
        // first updates.
        fmtest::stepFrames(2);
        for (const std::string& line : warningsSince(seen)) ADD_FAILURE() << line;
        EXPECT_TRUE(eng::messageBoxRecords().empty());
        // The records outlive the level. Without this, one message box would fail every level
        // after it too.
        eng::messageBoxRecords().clear();
        box->forEachCell([box](MyTile* cell) {
            // A cell with a belt direction must lead to another cell; null would mean that the
            // belt runs off the board.
            if (cell->checkHasDirection()) {
                EXPECT_NE(box->getNextTileByDirection(cell), nullptr)
                    << "belt " << cell->getX() << "," << cell->getY();
            }
        });

        const Contents in = contentsOf(box);
        const int colours = level::readInt(config, "numberOfColours");
        for (eng::Object* o : *config->get<eng::Array>("candyTarget")) {
            auto* goal = static_cast<eng::Dictionary*>(o);
            // A goal without a type reads as -1, which no case accepts, so it fails with the
            // message for an unlistable goal.
            const int code = level::readInt(goal, "candyType", -1);
            const std::string why = unproducible(code, level::readInt(goal, "candyNum"), in, colours);
            EXPECT_EQ(why, "") << "goal " << code;
        }
        // The goal of these modes is a number kept by the data manager, read here after the build,
        // apart from the goal list checked above.
        if (hasFrozenCoverGoal(static_cast<GameMode>(level::readInt(config, "gameModeName")))) {
            EXPECT_GT(DataManager::getInstance()->getJerryGoal(), 0u) << "a frozen-cover level without ice";
        }
        // The board and its background are taken out separately, and both calls go through box_,
        // so the reference is dropped last. The extra frame then runs before the next level is
        // loaded, so that boards do not pile up over 1200 rounds.
        box_->removeFromParent();
        box_->getBoxBg()->removeFromParent();
        box_.reset();
        fmtest::stepFrames(1);
    }
}

// What the levels use, for the coverage test.
struct Usage {
    // The sets filled from grids leave out the code 0. Modes, bombs, goals and colours are stored
    // as read.
    std::set<int> modes, bg, candy, covers, locks, bottoms, buffs, belts, bombs, goals, colours;
    // Width first, then height.
    std::set<std::pair<int, int>> sizes;
    bool portals = false, beltJumps = false, boss = false, exitsWithAnimals = false;
};

// Checks one level's config without building a board and adds what it uses to the tally. A fatal
// check returns from this function only, so the test goes on with the next level, though the tally
// then lacks the rest of this one.
void checkLevel(unsigned n, eng::Dictionary* config, Usage& use) {
    SCOPED_TRACE("level " + std::to_string(n));
    const int w = level::readInt(config, "boxWidth"), h = level::readInt(config, "boxHeight");
    // The size is settled with fatal checks because all the grid loops below take their bounds
    // from it.
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 9);
    ASSERT_GE(h, 1);
    ASSERT_LE(h, 9);
    use.sizes.insert({w, h});
    const int mode = level::readInt(config, "gameModeName", -1);
    EXPECT_GE(mode, 0);
    EXPECT_LE(mode, 5);
    use.modes.insert(mode);
    const int colours = level::readInt(config, "numberOfColours");
    EXPECT_GE(colours, 3);
    EXPECT_LE(colours, 7);
    use.colours.insert(colours);
    EXPECT_GT(level::readInt(config, "Limit"), 0);

    // The codes each grid may hold. A gap counts: 7, 11 and 12 in tile_candy fail although they
    // lie between accepted codes.
    const std::map<std::string, std::set<int>> allowed = {
        {"tile_bg", {0, 1, 2, 3, 4, 5, 6}},
        {"tile_candy", {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14, 19}},
        {"tile_jelly", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"tile_lock", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
        {"tile_bottom", {0, 1, 2, 3, 4, 5, 6}},
        {"tile_buff", {0, 1}},
        {"tile_special", {0, 1, 2, 3, 4}}};
    // Every key in the table above needs an entry here. The lookup with [] would otherwise create
    // a null pointer, and the insert would go through it.
    std::map<std::string, std::set<int>*> sink = {{"tile_bg", &use.bg},          {"tile_candy", &use.candy},
                                                  {"tile_jelly", &use.covers},   {"tile_lock", &use.locks},
                                                  {"tile_bottom", &use.bottoms}, {"tile_buff", &use.buffs},
                                                  {"tile_special", &use.belts}};
    for (const auto& [key, codes] : allowed) {
        auto* rows = config->get<eng::Array>(key);
        // Only the background and the pieces are required. The other grids may be left out, and
        // are then skipped.
        if (key == "tile_bg" || key == "tile_candy") {
            ASSERT_NE(rows, nullptr) << key;
        }
        if (!rows) continue;
        // The number of rows and the width of each are checked before the grid is read by column
        // and row.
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
            // Both 0 and 4 are cells that hold no piece, so the piece grid has to be 0 there.
            if (type == 0 || type == 4) {
                EXPECT_EQ(candy.at(c, r), 0) << "piece on a hole at " << c << "," << r;
            }
            if (type == 3 && (candy.at(c, r) == 2 || candy.at(c + 0, r + 1) == 2))
                use.exitsWithAnimals = true;
            if (lock.at(c, r) == 12) boss = true;
            // The top of every column segment is fed: an entrance, a portal exit,
            // or a cell that pieces can slide into from a column beside it.
            const bool top = r == h - 1 || bg.at(c, r + 1) == 0;
            // Looks at the two cells one row up, left and right. If the cell at 2,3 has a hole at
            // 2,4 above it, a cell at 1,4 or 3,4 can feed it. The tests on r and c come first so
            // that nothing outside the board is read.
            const bool slides =
                r < h - 1 && ((c > 0 && bg.at(c - 1, r + 1) != 0) || (c < w - 1 && bg.at(c + 1, r + 1) != 0));
            // Only a 0 above ends a column segment. An air cell, 4, does not, so the cell below it
            // needs no feed of its own.
            if (type != 0 && type != 4 && top) {
                EXPECT_TRUE(type == 2 || type == 6 || slides) << "unfed column top " << c << "," << r;
            }
        }
    }
    for (int kind : {12, 14}) {
        // Multi-cell pieces come in whole 2 x 2 blocks.
        for (int c = 0; c < w; ++c) {
            for (int r = 0; r < h; ++r) {
                if (lock.at(c, r) != kind) continue;
                bool whole = false;
                // Tries the four blocks that could contain this cell, by their lower left corner:
                // for 3,3 these are 2,2, 2,3, 3,2 and 3,3. The bounds are tested before the grid
                // is read, so blocks that stick out of the board simply do not count.
                for (int x = c - 1; x <= c; ++x)
                    for (int y = r - 1; y <= r; ++y)
                        whole |= x >= 0 && y >= 0 && x + 1 < w && y + 1 < h && lock.at(x, y) == kind &&
                                 lock.at(x + 1, y) == kind && lock.at(x, y + 1) == kind &&
                                 lock.at(x + 1, y + 1) == kind;
                EXPECT_TRUE(whole) << "obstacle " << kind << " at " << c << "," << r;
            }
        }
    }
    if (boss) {
        // A boss needs its health from the level, so the key must be present.
        EXPECT_TRUE(level::hasKey(config, "bloodOfMonster"));
        use.boss = true;
    }

    // Portals are paired by position in the two lists: entry i of one leads to entry i of the
    // other. The loop stops at the shorter list, so unequal lengths give a failure and not a read
    // past the end.
    auto ins = level::readList(config, "portalsIn", 2), outs = level::readList(config, "portalsOut", 2);
    EXPECT_EQ(ins.size(), outs.size());
    for (size_t i = 0; i < std::min(ins.size(), outs.size()); ++i) {
        // The background must agree with the lists: 5 marks the way in and 6 the way out.
        EXPECT_EQ(bg.at(ins[i][0], ins[i][1]), 5);
        EXPECT_EQ(bg.at(outs[i][0], outs[i][1]), 6);
        use.portals = true;
    }
    auto beltIn = level::readList(config, "conveyorBeltsIn", 2),
         beltOut = level::readList(config, "conveyorBeltsOut", 2);
    EXPECT_EQ(beltIn.size(), beltOut.size());
    if (!beltIn.empty()) use.beltJumps = true;
    // Each entry is column, row and bomb kind. The emptiness check is fatal because the next lines
    // index into the entry.
    for (const auto& b : level::readList(config, "bomb", 3)) {
        ASSERT_FALSE(b.empty());
        EXPECT_GE(b[2], 1);
        EXPECT_LE(b[2], 4);
        // A bomb turns an existing fruit into one, so the cell may be neither empty, 0, nor an
        // animal, 2.
        EXPECT_EQ(candy.at(b[0], b[1]) != 0 && candy.at(b[0], b[1]) != 2, true) << "bomb without fruit";
        use.bombs.insert(b[2]);
    }
    std::set<int> goals;
    auto* targets = config->get<eng::Array>("candyTarget");
    ASSERT_NE(targets, nullptr);
    EXPECT_FALSE(targets->empty());
    for (eng::Object* o : *targets) {
        auto* goal = dynamic_cast<eng::Dictionary*>(o);
        ASSERT_NE(goal, nullptr);
        int code = level::readInt(goal, "candyType", -1);
        // The insert reports false for a code already in the set, which is how a repeated goal is
        // found.
        EXPECT_TRUE(goals.insert(code).second) << "goal " << code << " twice";
        use.goals.insert(code);
    }
}

TEST_F(ShippedLevelsTest, LevelsAreWellFormedAndTogetherUseEverything) {
    Usage use;
    for (unsigned n = 1; n <= kLevels; ++n) {
        eng::Dictionary* config = load(n);
        ASSERT_NE(config, nullptr) << "level " << n;
        checkLevel(n, config, use);
    }
    // Comparing whole sets works both ways: a code that no level uses fails, and so does one
    // outside the list.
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
    for (int code : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_TRUE(use.goals.count(code)) << "goal " << code;
    // Levels may also have 3 or 7 colours, but none has to.
    for (int colours : {4, 5, 6}) EXPECT_TRUE(use.colours.count(colours)) << colours << " colours";
    // All 25 sizes from 5 x 5 to 9 x 9 must occur. Smaller boards are valid but not asked for.
    for (int w = 5; w <= 9; ++w)
        for (int h = 5; h <= 9; ++h) EXPECT_TRUE(use.sizes.count({w, h})) << w << " x " << h;
}

}  // namespace
