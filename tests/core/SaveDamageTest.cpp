// Store files damaged from outside, for both stores: the damaged file is set
// aside before anything replaces it, the previous generation loads where
// there is one, and only with neither does a store start fresh (the encrypted
// one as on a fresh install, with full lives).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/UserDefault.h"
#include "tests/core/CoreFixture.h"

namespace fs = std::filesystem;
using coretest::readFile;
using coretest::writeFile;

namespace {

// What a launch finds.
struct Progress {
    unsigned farthest, curLevel;
    LevelState level3, level6;
    unsigned coins, lives;
};

bool operator==(const Progress& a, const Progress& b) {
    return a.farthest == b.farthest && a.curLevel == b.curLevel && a.level3 == b.level3 &&
           a.level6 == b.level6 && a.coins == b.coins && a.lives == b.lives;
}

std::ostream& operator<<(std::ostream& o, const Progress& p) {
    return o << "{farthest " << p.farthest << ", level " << p.curLevel << ", states " << p.level3 << "/"
             << p.level6 << ", coins " << p.coins << ", lives " << p.lives << "}";
}

// Generation A: farthest 5, level 3 won with two stars, 40 coins, a life
// taken (its refill running). Generation B adds level 6 and 10 coins.
const Progress kA{5, 3, kLevelTwoStars, kLevelLocked, 40, 4};
const Progress kB{6, 3, kLevelTwoStars, kLevelOpen, 50, 4};
const Progress kFresh{1, 1, kLevelLocked, kLevelLocked, 0, 5};

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    const char* line;  // what the load says of the file
};

std::string randomBytes(size_t n) {
    std::mt19937 random(7);
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>(random() & 0xff);
    return out;
}

const Damage kDamages[] = {
    {"truncated", [](const std::string& p) { writeFile(p, readFile(p).substr(0, readFile(p).size() / 2)); },
     " is damaged ("},
    {"random bytes", [](const std::string& p) { writeFile(p, randomBytes(300)); }, " is damaged ("},
    {"empty", [](const std::string& p) { writeFile(p, ""); }, " is empty"},
    {"a folder in its place",
     [](const std::string& p) {
         fs::remove(p);
         fs::create_directories(p);
         writeFile(p + "/inside", "kept");
     },
     " is a folder"},
    // Otherwise whole: trailing line breaks read the same in both files.
    {"over the size cap",
     [](const std::string& p) { writeFile(p, readFile(p) + std::string(4u << 20, '\n')); }, " is over 4 MB"},
};

class SaveDamageTest : public coretest::CoreTest {
protected:
    DataManager* dm() { return DataManager::getInstance(); }
    std::string settingsPath() const { return writable_ + "/" + eng::UserDefault::fileName(); }

    // Forgets everything in memory and launches again from the files.
    void relaunch() {
        fmtest::resetGameSingletons();
        eng::UserDefault::getInstance()->reload();
        eng::LogRecorder::clear();
        dm();
    }

    Progress progress() {
        return Progress{dm()->getFarthest(),    dm()->getCurLevel(), dm()->getLevelState(3),
                        dm()->getLevelState(6), dm()->getCurCoins(), dm()->getLifeCount()};
    }

    // Both stores hold B, their previous generations A.
    void makeGenerations() {
        dm()->setFarthest(5);
        dm()->setCurLevel(3);
        dm()->setCurLevelState(kLevelTwoStars);
        dm()->giveCurCoins(40);
        dm()->takeLife(1);
        ASSERT_TRUE(fmtest::saved());
        ASSERT_EQ(progress(), kA);
        // One write of each store.
        dm()->setFarthest(6);
        dm()->giveCurCoins(10);
        ASSERT_TRUE(fmtest::saved());
        relaunch();
        ASSERT_EQ(progress(), kB);
    }

    // Every write lands, so that a damaged file is set aside.
    void saveEverything() {
        eng::UserDefault::getInstance()->flush();
        DataSaver::getInstance()->flush();
        ASSERT_TRUE(fmtest::saved());
    }

    // The names beside the file that keep its damaged copies.
    std::vector<std::string> damagedCopies(const std::string& path) {
        std::vector<std::string> found;
        const std::string prefix = fs::path(path).filename().string() + ".damaged-";
        for (auto& e : fs::directory_iterator(writable_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path().string());
        return found;
    }

    // Starts the case on a clean folder.
    void clearFolder() {
        fmtest::resetGameSingletons();
        eng::UserDefault::getInstance()->reload();
        fs::remove_all(writable_);
        fs::create_directories(writable_);
    }

    // Each damage of each store's file, on fresh generations; `prepare` runs
    // before the damage, `check` after it.
    void forEachDamage(
        const std::function<void(const std::string& path)>& prepare,
        const std::function<void(bool settings, const Damage&, const std::string& path)>& check) {
        for (bool settings : {true, false}) {
            for (const Damage& d : kDamages) {
                SCOPED_TRACE(std::string(settings ? "settings, " : "store, ") + d.name);
                clearFolder();
                makeGenerations();
                const std::string path = settings ? settingsPath() : storePath();
                prepare(path);
                d.apply(path);
                check(settings, d, path);
            }
        }
    }
};

TEST_F(SaveDamageTest, ADamagedFileIsKeptAsideAndItsPreviousGenerationLoads) {
    forEachDamage(
        [](const std::string&) {},
        [&](bool settings, const Damage& d, const std::string& path) {
            const bool folder = fs::is_directory(path);
            const std::string damaged = folder ? "" : readFile(path);

            relaunch();
            // The damaged store's part from A, the other's from B.
            Progress expected = kB;
            if (settings) {
                expected.farthest = kA.farthest;
                expected.level6 = kA.level6;
            } else {
                expected.coins = kA.coins;
            }
            EXPECT_EQ(progress(), expected);
            EXPECT_EQ(eng::LogRecorder::count(path + d.line), 1u);
            EXPECT_EQ(eng::LogRecorder::count("loaded its previous generation " + path + ".previous"), 1u);

            saveEverything();
            const std::vector<std::string> copies = damagedCopies(path);
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(eng::LogRecorder::count("kept it as " + copies[0]), 1u);
            if (folder)
                EXPECT_EQ(readFile(copies[0] + "/inside"), "kept");
            else
                EXPECT_EQ(readFile(copies[0]), damaged);

            // The next launch loads the file written in its place.
            relaunch();
            EXPECT_EQ(progress(), expected);
            EXPECT_EQ(eng::LogRecorder::count(path), 0u);
        });
}

// Without a previous generation the settings keep the whole entries before
// the damage, and the encrypted store starts as on a fresh install.
TEST_F(SaveDamageTest, WithoutAPreviousGenerationAStoreStartsFresh) {
    forEachDamage([](const std::string& path) { fs::remove(path + ".previous"); },
                  [&](bool settings, const Damage& d, const std::string& path) {
                      relaunch();
                      Progress expected = kB;
                      const bool truncatedSettings = settings && std::string(d.name) == "truncated";
                      if (settings) {
                          // The first half of the file holds the current level and the
                          // farthest one, not the level states nor the refill clock (so
                          // the lives fill up).
                          if (!truncatedSettings) {
                              expected.farthest = kFresh.farthest;
                              expected.curLevel = kFresh.curLevel;
                          }
                          expected.level3 = kFresh.level3;
                          expected.level6 = kFresh.level6;
                          expected.lives = kFresh.lives;
                      } else {
                          expected.coins = kFresh.coins;
                          expected.lives = kFresh.lives;
                      }
                      EXPECT_EQ(progress(), expected);
                      EXPECT_EQ(eng::LogRecorder::count(path + d.line), 1u);
                      EXPECT_EQ(
                          eng::LogRecorder::count(truncatedSettings ? "; starting from the 2 complete entries"
                                                                    : "; starting fresh"),
                          1u);

                      saveEverything();
                      EXPECT_EQ(damagedCopies(path).size(), 1u);
                      relaunch();
                      EXPECT_EQ(progress(), expected);
                  });
}

TEST_F(SaveDamageTest, AMissingStoreStartsWithFullLivesAndSaysSo) {
    makeGenerations();
    // The refill clock of the settings says a life was taken a minute ago.
    eng::Clock::advanceMs(60'000);
    for (const std::string& name : {storePath(), storePath() + ".previous"}) fs::remove(name);
    relaunch();
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_EQ(dm()->getLifeCount(), 5u);
    EXPECT_EQ(dm()->getFarthest(), 6u);
    EXPECT_EQ(eng::LogRecorder::count(storePath() + " is missing"), 1u);

    // Only the file gone: its previous generation loads.
    ASSERT_TRUE(fmtest::saved());
    dm()->giveCurCoins(7);
    ASSERT_TRUE(fmtest::saved());
    fs::remove(storePath());
    relaunch();
    EXPECT_EQ(dm()->getCurCoins(), 0u);
    EXPECT_EQ(eng::LogRecorder::count(storePath() + " is missing; loaded its previous generation"), 1u);

    // Nothing at all is a first launch: full lives, and not a word.
    clearFolder();
    eng::LogRecorder::clear();
    dm();
    EXPECT_EQ(dm()->getLifeCount(), 5u);
    EXPECT_EQ(eng::LogRecorder::count(writable_), 0u);
}

// A few copies at most: each new damage of one file pushes out the oldest,
// also among copies made within one second.
TEST_F(SaveDamageTest, OnlyTheLatestFewDamagedCopiesStay) {
    makeGenerations();
    std::vector<std::string> texts;
    for (int i = 0; i < 12; ++i) {
        texts.push_back("damage " + std::to_string(100 + i));
        writeFile(storePath(), texts.back());
        relaunch();
        if (i == 10) eng::Clock::advanceMs(1000);
        saveEverything();
    }
    const std::vector<std::string> copies = damagedCopies(storePath());
    ASSERT_EQ(copies.size(), eng::FileUtils::kDamagedCopies);
    std::vector<std::string> kept;
    for (const std::string& c : copies) kept.push_back(readFile(c));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, std::vector<std::string>(texts.end() - 3, texts.end()));
    // Each launch loaded the previous generation, the one before the first damage.
    EXPECT_EQ(dm()->getCurCoins(), kA.coins);
}

}  // namespace
