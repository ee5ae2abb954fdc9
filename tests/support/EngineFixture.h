// Shared test fixture: a clean engine per test, a fresh writable folder, the
// project's assets, a fixed clock, a seeded random source and fresh game
// singletons (resetGameSingletons).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace fmtest {

constexpr float kFrame = 1.f / 60.f;

// Steps n frames of 1/60 s.
void stepFrames(int n);
// Steps whole frames until at least `seconds` of game time have passed.
void stepSeconds(float seconds);
// A fresh, empty folder under the system temp dir.
std::string makeTempDir();
std::string assetsDir();
// Makes folder an asset folder that links to the project's assets, all but the
// file of one level (every level ships: a missing one has to be made); answers it.
std::string assetsWithoutLevel(const std::string& folder, unsigned level);
// Waits until every store flushed so far is on disk; false when a write failed.
bool saved();
// Every write to disk first waits `ms` (a slow disk), so that a durable point
// shows in what is on disk when it returns. The fixture's tear-down puts the
// real disk back.
void slowDisk(int ms);
// A level file's text up to the goal list ({candyType, candyNum}) closed;
// the caller adds the grids and the closing brace.
std::string levelHead(int mode, int width, int height, int colours, int limit,
                      const std::vector<std::pair<int, int>>& goals);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs an empty scene and answers it (it is running after one frame).
    eng::Scene* runEmptyScene();
    // Level files the test writes go to levelDir_/level, found before the
    // project's; the search paths are the play scene's.
    void useLevelDir();
    // Writes levelDir_/level/levelNNN.txt.
    void writeLevelFile(unsigned number, const std::string& json) const;
    std::string writable_;
    std::string levelDir_;
};

}  // namespace fmtest
