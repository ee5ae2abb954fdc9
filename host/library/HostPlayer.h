// The host's scripted player: starts a level directly and, each time the board
// is still and free, plays the move the board's own move search found (its
// hint) through the real touch path, one touch phase per frame. The host asks
// it once per frame through fm_game_command and injects the touches it answers.
#pragma once

#include <cstdint>
#include <string>

class Box;
class MyTile;
class PlayScene;

class HostPlayer {
public:
    static HostPlayer& instance();

    // Loads the intro's atlases, starts level n (play::startLevel) and replaces
    // the running scene by its play scene. Answers "" or why the level cannot
    // be started.
    std::string start(unsigned level);

    // The host's next step, one line each: "say TEXT" to print, then at most
    // one of "touch began|moved|ended X Y" (screen pixels), "done" (the level
    // ended) or "stuck" (the player cannot go on). An empty answer means wait
    // for the next frame.
    std::string next();

    bool isPlaying() const { return state_ != State::Idle && state_ != State::Done; }

    // For programs that link the game (benchmarks, tests): injects the
    // touches of one next() answer into the engine, as the host does through
    // its interface; answers whether the answer says "done".
    static bool injectTouches(const std::string& answer);

    // fm_game_command: "play N" answers "ok" or "error TEXT"; "player" answers next().
    static std::string command(const std::string& cmd);

    // The swap the board's move search found, when a touch may choose both
    // cells: the piece to move and the neighbour it moves onto.
    static bool pickHintSwap(Box* box, MyTile*& from, MyTile*& to);
    // Screen pixels of a cell's centre.
    static bool cellOnScreen(Box* box, MyTile* cell, float& x, float& y);
    // "won with 2 stars", "out of moves", "failed", or "" while the level goes on.
    static std::string outcome(PlayScene* scene);
    // Goal pieces still to collect, frozen covers included.
    static int64_t goalsLeft();

private:
    enum class State { Idle, Starting, Waiting, Began, Moved, Missed, Done };

    PlayScene* runningScene() const;
    std::string moveLine(PlayScene* scene) const;

    State state_ = State::Idle;
    unsigned level_ = 0;
    int moves_ = 0;
    bool moveToReport_ = false;
    int fromX_ = 0, fromY_ = 0, toX_ = 0, toY_ = 0;
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    long framesWithoutMove_ = 0;
};
