/*
 * Parses the host's commands and turns the board's own hint into a swipe, one touch phase per
 * frame. command() starts a run or asks next(), which drives the state machine in state_:
 * Starting, Waiting, Began, Moved, then Waiting again or Missed, with Done at the end. The cells
 * and screen points of a swipe stay in members from the frame that presses to the frames that move
 * and lift, so the three phases agree. A flow run goes through flowStep() instead and comes back
 * to playStep() while the board is in play.
 */
#include "host/library/HostPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "board/Box.h"
#include "board/LevelData.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "play/LevelStart.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"
#include "screens/FlowRules.h"
#include "ui/IntroAtlases.h"

namespace {

// The touch id of the player's touches.
constexpr int kTouchId = 9;

// Frames the board may stay free without showing a move before the player gives up.
constexpr long kMaxFramesWithoutMove = 60 * 30;

// fmt must take exactly two doubles; a result longer than 63 characters is cut.
std::string format(const char* fmt, double a, double b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

}  // namespace

HostPlayer& HostPlayer::instance() {
    static HostPlayer player;
    return player;
}

std::string HostPlayer::command(const std::string& cmd) {
    HostPlayer& player = instance();
    // rfind from position 0 can only match at the start, so this is a prefix test. "player" does
    // not match because of the space and reaches its own branch below.
    if (cmd.rfind("play ", 0) == 0) {
        char* end = nullptr;
        long n = std::strtol(cmd.c_str() + 5, &end, 10);
        // strtol stops at the first character it cannot use, so "12x" leaves *end at 'x' and is
        // refused. An empty number reads as 0 and fails the lower bound.
        if (!end || *end != '\0' || n < 1 || n > static_cast<long>(kMaxLevel))
            return "error level must be a number from 1 to " + std::to_string(kMaxLevel);
        std::string why = player.start(static_cast<unsigned>(n));
        return why.empty() ? "ok" : "error " + why;
    }
    if (cmd.rfind("flow ", 0) == 0) {
        char* end = nullptr;
        long k = std::strtol(cmd.c_str() + 5, &end, 10);
        if (!end || *end != '\0' || k < 1 || k > 10000)
            return "error the number of levels must be 1 to 10000";
        player.startFlow(static_cast<int>(k));
        return "ok";
    }
    if (cmd.rfind("buy ", 0) == 0) {
        char* end = nullptr;
        long g = std::strtol(cmd.c_str() + 4, &end, 10);
        // The number may end at a space, because a delay can follow: "buy 3" keeps the default of
        // 300 ms, "buy 3 1500" waits 1500.
        if (!end || (*end != '\0' && *end != ' ') || g < 1 || g > 5)
            return "error the good must be a number from 1 to 5";
        long delayMs = kStoreDelayMs;
        if (*end == ' ') {
            char* last = nullptr;
            delayMs = std::strtol(end + 1, &last, 10);
            if (!last || *last != '\0' || delayMs < 0 || delayMs > kMaxStoreDelayMs)
                return "error the store's delay must be 0 to " + std::to_string(kMaxStoreDelayMs) + " ms";
        }
        player.startBuy(static_cast<int>(g), static_cast<int>(delayMs));
        return "ok";
    }
    if (cmd == "player") return player.next();
    if (cmd == "unfinished") return player.unfinished();
    return "unknown";
}

std::string HostPlayer::start(unsigned level) {
    // The intro is skipped: its atlases are loaded here, and its smaller board of tall screens set.
    preloadIntroAtlases();
    const flow::LaunchImage launch = flow::launchImageFor(eng::Director::getInstance()->getVisibleSize());
    if (launch.boardScale > 0.f) DataManager::getInstance()->setTheBoxScaleNum(launch.boardScale);
    eng::Scene* scene = play::startLevel(level);
    if (!scene) {
        // With Done set, later next() calls answer "done" instead of waiting for a play scene that
        // never comes. An empty answer from checkLevelConfig means the configuration was not the
        // reason.
        state_ = State::Done;
        const std::string why = play::checkLevelConfig(DataManager::getInstance()->getCurLevelConfig());
        return why.empty() ? "its board could not be built" : why;
    }
    eng::Director::getInstance()->replaceScene(scene);
    level_ = level;
    moves_ = 0;
    moveToReport_ = false;
    framesWithoutMove_ = 0;
    state_ = State::Starting;
    return "";
}

// Lines other than "touch" are passed over, and a phase other than began or moved counts as ended.
// A "stuck" answer gives false, but next() says "done" from the following call on, so a loop on
// this result still ends.
bool HostPlayer::injectTouches(const std::string& answer) {
    std::istringstream lines(answer);
    bool done = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "done") done = true;
        std::istringstream in(line);
        std::string word, phase;
        float x = 0, y = 0;
        in >> word >> phase >> x >> y;
        if (word != "touch") continue;
        const eng::TouchPhase p = phase == "began"   ? eng::TouchPhase::Began
                                  : phase == "moved" ? eng::TouchPhase::Moved
                                                     : eng::TouchPhase::Ended;
        eng::Director::getInstance()->injectTouch(p, kTouchId, {x, y});
    }
    return done;
}

// Looks only at the scene's direct children; null means that another screen is up.
PlayScene* HostPlayer::runningScene() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

int64_t HostPlayer::goalsLeft() {
    DataManager* dm = DataManager::getInstance();
    int64_t left = 0;
    if (eng::Array* goals = dm->getCandyTarget())
        for (eng::Object* o : *goals) {
            auto* goal = dynamic_cast<eng::Dictionary*>(o);
            if (!goal) continue;
            const int code = level::readInt(goal, "candyType", -1);
            // Each goal is held at zero by itself, so a surplus of one kind cannot hide what
            // another still lacks: goals of 20 and 10 with 25 and 4 gathered leave 0 + 6 = 6.
            left += std::max<int64_t>(
                int64_t(level::readInt(goal, "candyNum")) - std::max(dm->getCandyGatherNum(code), 0), 0);
        }
    const int64_t ice = int64_t(dm->getCurJerryGoal()) - int64_t(dm->getCurJerryClear());
    return left + std::max<int64_t>(ice, 0);
}

// The result is read from the popup that stands on the scene, so it stays "" until that popup has
// been added.
std::string HostPlayer::outcome(PlayScene* scene) {
    if (!scene) return "";
    if (scene->getChildByTag(kTagLevelComplete)) {
        DataManager* dm = DataManager::getInstance();
        int stars = play::starsForScore(dm->getCurLevelScore(), dm->getCurLevelGoal());
        return "won with " + std::to_string(stars) + (stars == 1 ? " star" : " stars");
    }
    if (scene->getChildByTag(kTagPlayOn)) return "out of moves";
    if (scene->getChildByTag(kTagLevelFailed)) return "failed";
    return "";
}

// The counters are read at the time of the call, while the cells come from the swipe as it was
// planned. Call it once the board has settled, or the line misses part of what the move did.
std::string HostPlayer::moveLine(PlayScene* scene) const {
    DataManager* dm = DataManager::getInstance();
    const bool timed = isTimeMode(scene->getGameMode());
    char line[160];
    std::snprintf(line, sizeof line, "move %d: (%d,%d) -> (%d,%d), %s left %d, goals left %lld, score %u",
                  moves_, fromX_, fromY_, toX_, toY_, timed ? "seconds" : "moves",
                  timed ? scene->getTimeLimit() : scene->getMoveLimit(), static_cast<long long>(goalsLeft()),
                  dm->getCurLevelScore());
    return line;
}

// Use from and to only when the answer is true: a hint with a cell that cannot be chosen answers
// false but may leave both set.
bool HostPlayer::pickHintSwap(Box* box, MyTile*& from, MyTile*& to) {
    from = to = nullptr;
    if (!box || !box->getHintSwap(from, to)) return false;
    return PlayScene::isChoosable(from) && PlayScene::isChoosable(to);
}

bool HostPlayer::cellOnScreen(Box* box, MyTile* cell, float& x, float& y) {
    if (!box || !cell || !box->getBoxBg()) return false;
    eng::Point world =
        box->getBoxBg()->convertToWorldSpace(Box::convertToPosition(cell->getX(), cell->getY()));
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    // Without a view the height is turned by hand, since design space counts y upwards and touches
    // count it downwards: in a window 960 high, y 900 becomes 60.
    eng::Point screen =
        view ? view->designToScreen(world)
             : eng::Point(world.x, eng::Director::getInstance()->getWinSize().height - world.y);
    x = screen.x;
    y = screen.y;
    return true;
}

bool HostPlayer::onTheScreen(float x, float y) {
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    if (!view) return true;
    const eng::Size frame = view->getFrameSize();
    return x >= 0.f && y >= 0.f && x <= frame.width && y <= frame.height;
}

std::string HostPlayer::next() {
    if (state_ == State::Idle) return "";
    if (state_ == State::Done) return "done";
    if (flow_) return flowStep();
    ++frame_;
    // The finger that went down on the last frame is lifted before the scene is looked at, so the
    // tap is completed even if its screen has gone.
    if (tapPending_) return finishTap();
    PlayScene* scene = runningScene();
    if (!scene) return "";  // the play scene comes in at the end of the frame
    return playStep(scene);
}

std::string HostPlayer::playStep(PlayScene* scene) {
    if (state_ == State::Starting) {
        state_ = State::Waiting;
        return "say level " + std::to_string(level_) +
               (isTimeMode(scene->getGameMode()) ? ": time level, " : ": move level, ") +
               std::to_string(goalsLeft()) + " goal pieces";
    }
    if (state_ == State::Began) {
        Box* box = scene->getBox();
        if (!box || box->getIsLocked()) {
            // The board locked itself under the finger (its seconds ran out):
            // no swap can follow, so there is no move to report.
            state_ = State::Waiting;
            moveToReport_ = false;
            // The move was counted when the swipe was planned, so it is taken back here. The
            // finger has not moved yet and lifts where it went down.
            --moves_;
            return "touch ended " + format("%.2f %.2f", x1_, y1_);
        }
        state_ = State::Moved;
        return "touch moved " + format("%.2f %.2f", x2_, y2_);
    }
    if (state_ == State::Moved) {
        // The finger has crossed onto the neighbour: the swap runs by now, or
        // has already handed its turn to the board, unless something else
        // took the touch.
        Box* box = scene->getBox();
        const bool moved = scene->getIsSwapping() || (box && box->getIsLocked());
        // The finger is lifted in both cases; a swipe that did nothing is reported a frame later,
        // from Missed, so that no touch is left down when the run ends.
        state_ = moved ? State::Waiting : State::Missed;
        return "touch ended " + format("%.2f %.2f", x2_, y2_);
    }
    if (state_ == State::Missed) {
        state_ = State::Done;
        moveToReport_ = false;
        --moves_;
        return "say outcome: stuck: the swipe at (" + std::to_string(fromX_) + "," + std::to_string(fromY_) +
               ") did nothing\nstuck";
    }

    Box* box = scene->getBox();
    std::string reply;
    const std::string result = outcome(scene);
    const bool still =
        box && !box->getIsLocked() && !scene->getIsSwapping() && !scene->getChildByTag(kTagTargetTips);
    // The report waits until the board rests or a result shows, so its score and goals include all
    // that the swap set off.
    if (moveToReport_ && (still || !result.empty())) {
        reply += "say " + moveLine(scene) + "\n";
        moveToReport_ = false;
    }
    // Checked before still, as a result ends the run even when the board is locked.
    if (!result.empty()) {
        state_ = State::Done;
        return reply + "say outcome: " + result + "\ndone";
    }
    if (!still) return reply;
    std::string clearing;
    if (clearWay(scene, clearing)) return reply + clearing;

    MyTile* from = nullptr;
    MyTile* to = nullptr;
    if (!pickHintSwap(box, from, to) || !cellOnScreen(box, from, x1_, y1_) ||
        !cellOnScreen(box, to, x2_, y2_)) {
        // Only frames with a free board and no usable swap add to this count. Busy frames neither
        // add nor reset, and a found move sets it back to zero.
        if (++framesWithoutMove_ > kMaxFramesWithoutMove) {
            state_ = State::Done;
            return reply + "say outcome: stuck: the board shows no move\nstuck";
        }
        return reply;
    }
    framesWithoutMove_ = 0;
    // A finger cannot touch what the screen does not show.
    if (!onTheScreen(x1_, y1_) || !onTheScreen(x2_, y2_)) {
        state_ = State::Done;
        return reply + "say outcome: stuck: the cell (" + std::to_string(from->getX()) + "," +
               std::to_string(from->getY()) + ") or its neighbour lies off the screen\nstuck";
    }
    // The cells are copied now because the report comes frames later, when the pieces may have
    // moved or gone.
    ++moves_;
    fromX_ = from->getX();
    fromY_ = from->getY();
    toX_ = to->getX();
    toY_ = to->getY();
    moveToReport_ = true;
    state_ = State::Began;
    return reply + "touch began " + format("%.2f %.2f", x1_, y1_);
}
