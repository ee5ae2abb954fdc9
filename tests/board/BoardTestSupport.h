// Shared pieces of the board tests: the fake play scene, level files written
// for one test, and the reports the board posts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "board/Box.h"
#include "engine/Scene.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeBoxHost.h"

namespace boardtest {

using FakeHost = fmtest::FakeBoxHost;

// A level written for one test. Grids are listed top row first, as in the files.
struct Level {
    int width = 3;
    int height = 3;
    int mode = 1;
    int colours = 5;
    int limit = 20;
    std::map<std::string, std::vector<std::vector<int>>> grids;
    // Further top-level members as JSON text, e.g. "\"bomb\": [[0, 0, 1]]".
    std::vector<std::string> extra;
    // {candyType, candyNum}
    std::vector<std::pair<int, int>> goals;

    // A grid of one value.
    Level& fill(const std::string& key, int value);
    // Sets board cell (c, r), row 0 at the bottom.
    Level& set(const std::string& key, int c, int r, int value);
    std::string json() const;
};

struct Report {
    int code;
    int count;
    bool operator==(const Report& o) const { return code == o.code && count == o.count; }
};

class BoardTest : public fmtest::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the level as level number n and makes it the current level.
    void useLevel(const Level& level, unsigned n = 900);
    // Builds the board of the current level on the fake host.
    Box* build();
    // "CandySumChanged" reports since the last call (or since SetUp).
    std::vector<Report> takeReports();
    // Lines logged since the last call to takeLog (or since SetUp).
    std::vector<std::string> takeLog();
    std::vector<std::string> effectsPlayed() const;
    void setFrame(float width, float height);

    FakeHost host_;
    eng::Ref<Box> box_;
    size_t postsSeen_ = 0;
    size_t logSeen_ = 0;
};

}  // namespace boardtest
