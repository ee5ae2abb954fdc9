// The play scene under test: levels written for one test, the running scene,
// and touches at cells.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Types.h"
#include "play/PlayScene.h"
#include "tests/support/EngineFixture.h"

namespace playtest {

// A 5 x 5 board of fixed fruit without a line: swapping (2,2) with (3,2) makes
// a row of three 3s; swapping (0,0) with (1,0) makes nothing.
extern const std::vector<std::string> kStandardBoard;

struct LevelText {
    int mode = 1;
    int limit = 20;
    int colours = 4;
    std::vector<std::pair<int, int>> goals{{3, 30}};
    // "tile_candy" rows, top row first, one digit a cell (1 random fruit, 3..6 that fruit).
    std::vector<std::string> candy = kStandardBoard;
    // "tile_bg" rows in the same form; empty: every cell normal.
    std::vector<std::string> bg;
    // Further top-level members as JSON text.
    std::string extra;
    std::string json() const;
};

class PlayTest : public fmtest::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Frame in pixels, design 852 x 1136 with no border, as the game sets it.
    void setFrame(float width, float height);
    // Writes the level under a new number and makes it current with its
    // goals published, as the level-goal popup leaves it.
    unsigned useLevel(const LevelText& levelText);
    void useLevelText(unsigned number, const std::string& json);
    // Level n made current with its goals published.
    void makeCurrent(unsigned number);
    // The play scene of the current level, running; null when it cannot be made.
    PlayScene* start();
    // start(), then the banner goes and the board settles.
    PlayScene* play(const LevelText& levelText = LevelText());
    // Level n made current with its goals published (a sample level unless a
    // file was written under its number), then played as play() does.
    PlayScene* playNumber(unsigned n);

    // Centre of a cell in design coordinates, from the board rectangle.
    eng::Point cellPoint(int c, int r) const;
    // One touch phase, dispatched in the next frame.
    void touch(eng::TouchPhase phase, const eng::Point& at);
    void tap(int c, int r);
    // Finger down on one cell and over to another, not lifted.
    void drag(int c1, int r1, int c2, int r2);
    // A "CandySumChanged" report as the board posts it.
    void report(int code, int count, const eng::Point& at = {426.f, 500.f});
    void pressBack();
    MyTile* cell(int c, int r) const;

    PlayScene* scene_ = nullptr;
    eng::Size frame_{720.f, 1280.f};
    unsigned nextLevel_ = 900;
};

}  // namespace playtest
