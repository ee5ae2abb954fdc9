// The host's scripted player. It plays a level through the real touch path,
// one touch phase per frame: each time the board is still and free it plays
// the move the board's own move search found (its hint). It either starts one
// level directly, or plays the game from launch: it taps the current level's
// button on the map, the goal popup's start, and on each result popup next,
// play on, give up or retry, for a number of levels, then close to end on the
// map. It finds buttons in the scene tree by their tags and names and taps
// their screen positions. The host asks it once per frame through
// fm_game_command and injects the touches it answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"

class Box;
class MyTile;
class PlayScene;

namespace eng {
class Node;
}  // namespace eng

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

    // Plays from the screen now running through `levels` level plays (each
    // ends in a win or a failure), then ends on the map.
    void startFlow(int levels);

    // From launch to the map, then buys one coin pack (good 1 to 5) there
    // through the coin shop, says what the store answered and the coins now,
    // and closes the shop (HostPlayerShop.cpp). The store answers after
    // storeDelayMs of real time; the player waits that long and a little more.
    void startBuy(int good, int storeDelayMs = kStoreDelayMs);

    // The outcome line of a run whose game time ran out, without the time:
    // "outcome: unfinished", with the level it was at when there is one.
    std::string unfinished() const;

    // The Java side's store answers after 300 ms unless told otherwise, at most 600 s.
    static constexpr int kStoreDelayMs = 300;
    static constexpr int kMaxStoreDelayMs = 600000;

    bool isPlaying() const { return state_ != State::Idle && state_ != State::Done; }

    // For programs that link the game (benchmarks, tests): injects the
    // touches of one next() answer into the engine, as the host does through
    // its interface; answers whether the answer says "done".
    static bool injectTouches(const std::string& answer);

    // fm_game_command: "play N", "flow K" and "buy G [MS]" answer "ok" or "error TEXT"; "player" answers
    // next(), "unfinished" unfinished().
    static std::string command(const std::string& cmd);

    // The swap the board's move search found, when a touch may choose both
    // cells: the piece to move and the neighbour it moves onto.
    static bool pickHintSwap(Box* box, MyTile*& from, MyTile*& to);
    // Screen pixels of a cell's centre.
    static bool cellOnScreen(Box* box, MyTile* cell, float& x, float& y);
    // Whether a point in screen pixels lies on the screen.
    static bool onTheScreen(float x, float y);
    // "won with 2 stars", "out of moves", "failed", or "" while the level goes on.
    static std::string outcome(PlayScene* scene);
    // The first node of that name under root, or null.
    static eng::Node* findNamed(eng::Node* root, const std::string& name);
    // Goal pieces still to collect, frozen covers included.
    static int64_t goalsLeft();

private:
    enum class State { Idle, Starting, Waiting, Began, Moved, Missed, Done };

    PlayScene* runningScene() const;
    std::string moveLine(PlayScene* scene) const;
    // One frame of playing the board.
    std::string playStep(PlayScene* scene);
    // One frame of the game flow (HostPlayerFlow.cpp).
    std::string flowStep();
    // Waits for the popup to settle, then taps the named button once.
    std::string tapButton(eng::Node* owner, eng::Node* button, const std::string& line);
    std::string tapNode(eng::Node* node, const std::string& line);
    // The second half of a tap: the finger lifted where it went down.
    std::string finishTap();
    // The popups that open by themselves and stand in the way: the daily gift
    // on the map (claimed) and the first level's help (closed). False when
    // none is up; otherwise the step (possibly a wait) is in `step`.
    bool clearWay(eng::Node* screen, std::string& step);
    // One frame of buying on the map.
    std::string buyStep(eng::Node* map);
    std::string onMap(eng::Node* map);
    std::string tapStart(eng::Node* goal, int level);
    // The buy-lives popup: fill the lives when the coins pay for it, else close.
    std::string onBuyLife(eng::Node* popup, int level);
    std::string onPlayScreen(PlayScene* scene);
    // Ends the run: the player cannot go on, and why.
    std::string stuck(const std::string& why);
    // One swipe of the map that brings the button towards the middle of the
    // screen; "" once it stands there.
    std::string scrollTowards(eng::Node* map, eng::Node* button, int level);
    std::string swipeStep();
    // "1 level", "2 levels".
    static std::string counted(int n, const char* one, const char* many);

    // The game flow.
    bool flow_ = false;
    int levelsToPlay_ = 0;
    int playsEnded_ = 0;
    long frame_ = 0;
    long settleUntil_ = 0;
    eng::Node* screenNode_ = nullptr;  // compared only, never used
    // The popup (or screen) last tapped on, kept alive so that a new popup
    // is never taken for it.
    eng::Ref<eng::Node> popup_;
    int tapsOnPopup_ = 0;
    int startsWithoutPlay_ = 0;
    bool tapPending_ = false;
    float tapX_ = 0, tapY_ = 0;
    // The lives ran out and the player did not buy more.
    bool noLifeBought_ = false;
    // A swipe of the map under way: its touches still to come, one a frame.
    std::vector<std::string> swipeSteps_;
    int scrollingTo_ = 0;   // the level whose button the map is dragged to
    float swipeFromY_ = 0;  // where the map stood before the last swipe
    int swipes_ = 0;

    // Buying one coin pack.
    enum class Buy { None, OpenShop, TapPack, Answer, Close };
    Buy buy_ = Buy::None;
    int buyGood_ = 0;
    int buyPayId_ = -1;  // the pay id the shop's tap takes
    unsigned coinsBefore_ = 0;
    int buyWaitMs_ = 0;        // how long the store may take to answer
    long long buyGiveUp_ = 0;  // steady-clock milliseconds

    State state_ = State::Idle;
    unsigned level_ = 0;
    int moves_ = 0;
    bool moveToReport_ = false;
    int fromX_ = 0, fromY_ = 0, toX_ = 0, toY_ = 0;
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    long framesWithoutMove_ = 0;
};
