// Boards drawn as pictures for the match, refill and turn tests, and a frame
// stepper that runs a turn to its end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/Box.h"
#include "tests/board/BoardTestSupport.h"

class MyTile;

namespace boardtest {

// A cell of a remove set or of a bomb queue entry.
struct CellAt {
    int c, r;
    bool operator==(const CellAt& o) const { return c == o.c && r == o.r; }
    bool operator<(const CellAt& o) const { return r != o.r ? r < o.r : c < o.c; }
};

struct QueuedBomb {
    int c, r, bomb, kind;
    bool operator==(const QueuedBomb& o) const {
        return c == o.c && r == o.r && bomb == o.bomb && kind == o.kind;
    }
};

inline void PrintTo(const CellAt& a, std::ostream* os) {
    *os << "(" << a.c << ", " << a.r << ")";
}
inline void PrintTo(const QueuedBomb& b, std::ostream* os) {
    *os << "{(" << b.c << ", " << b.r << ") bomb " << b.bomb << " kind " << b.kind << "}";
}

// Rows top first. '0'..'6' a fruit of that kind, '7' a colour bomb, 'A' an animal (kind 8), '.'
// an empty normal cell, '#' a hole, 'E' an empty entrance, 'X' an empty exit,
// '~' an air cell, 'P' and 'Q' an empty portal entrance and exit.
Level pictureLevel(const std::vector<std::string>& rows);

class PictureTest : public BoardTest {
protected:
    // Builds the board of the picture; `tune` may add covers, obstacles or
    // keys before the level is written. Fruit get the picture's kinds.
    Box* buildPicture(const std::vector<std::string>& rows, const std::function<void(Level&)>& tune = {});
    MyTile* at(int c, int r) const;
    // The kinds as a picture (top row first), in the picture's letters.
    std::vector<std::string> kinds() const;
    std::vector<CellAt> removeSet() const;
    std::vector<CellAt> sortedRemoveSet() const;
    std::vector<QueuedBomb> bombQueue() const;
    // Steps frames until the board is unlocked and still, or a result popup
    // was asked for; false when `seconds` of game time pass first.
    bool runUntilStill(float seconds = 60.f);
    // Game time since the test began, in seconds.
    double now() const;
    // Steps frames until the test holds; answers the game time then, or -1
    // when `seconds` pass first.
    double stepUntil(const std::function<bool()>& test, float seconds = 30.f);
    // Swaps two neighbours the way the play scene does: pieces exchanged on
    // screen and in the cells, probe, then the resolution one frame later;
    // a refused swap goes back. Answers the resolution.
    bool playSwap(MyTile* a, MyTile* b);
    // Plays the play scene's part in the goals: a gathered count per goal,
    // raised by every "CandySumChanged".
    void trackGoals();

    std::vector<std::string> picture_;
    int builds_ = 0;
};

}  // namespace boardtest
