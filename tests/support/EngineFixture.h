// Shared test fixture: a clean engine per test, a fresh writable folder, the
// project's assets, a fixed clock, a seeded random source and fresh game
// singletons (resetGameSingletons).
#pragma once

#include <gtest/gtest.h>

#include <string>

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
// Waits until every store flushed so far is on disk; false when a write failed.
bool saved();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs an empty scene and answers it (it is running after one frame).
    eng::Scene* runEmptyScene();
    std::string writable_;
};

}  // namespace fmtest
