#include "host/library/HostPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/LevelData.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"

namespace {

// Frames the board may stay free without showing a move before the player gives up.
constexpr long kMaxFramesWithoutMove = 60 * 30;

// The atlases the intro loads, in its order; a missing one is logged and skipped.
void preloadAtlases() {
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* atlas :
         {"UI", "UI2", "UI3", "UI4", "UI5", "UI6", "shop", "help", "fruit", "fruit2", "fruit3"}) {
        const std::string plist = std::string(atlas) + ".plist";
        if (!frames->isLoaded(plist)) frames->addSpriteFramesWithFile(plist);
    }
}

std::string format(const char* fmt, double a, double b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// What the swap would leave on a cell: the two cells trade their pieces.
struct Swap {
    MyTile* a;
    MyTile* b;
    Candy* pieceAt(MyTile* cell) const {
        MyTile* source = cell == a ? b : cell == b ? a : cell;
        return source && source->getItemType() == kItemFruit ? source->getCandy() : nullptr;
    }
};

// The run of like matchable fruit through (c, r) along one axis after the swap.
std::vector<MyTile*> runThrough(Box* box, const Swap& swap, int c, int r, int dc, int dr) {
    std::vector<MyTile*> run;
    MyTile* centre = box->getTile(c, r);
    Candy* piece = swap.pieceAt(centre);
    if (!piece || !piece->getIsMatchable()) return run;
    const int kind = piece->getCandyType();
    auto like = [&](MyTile* cell) {
        Candy* p = swap.pieceAt(cell);
        return cell && p && p->getIsMatchable() && p->getCandyType() == kind;
    };
    run.push_back(centre);
    for (int s : {-1, 1})
        for (int i = 1;; ++i) {
            MyTile* cell = box->getTile(c + s * i * dc, r + s * i * dr);
            if (!like(cell)) break;
            run.push_back(cell);
        }
    return run;
}

// How many cells of the group line up with the piece moved onto `to`; 0 when
// the swap makes no line there.
int lineWithGroup(Box* box, const Swap& swap, MyTile* to, eng::Set* group) {
    int best = 0;
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<MyTile*> run = runThrough(box, swap, to->getX(), to->getY(), axis == 0, axis == 1);
        if (run.size() < 3) continue;
        int inGroup = 0;
        for (MyTile* cell : run)
            if (group->containsObject(cell)) ++inGroup;
        best = std::max(best, inGroup + 1);
    }
    return best;
}

bool canMove(MyTile* cell) {
    return cell && cell->getTileType() != kTileHole && cell->getItemType() != kItemEmpty &&
           cell->getObstructType() == kObstructNone;
}

}  // namespace

HostPlayer& HostPlayer::instance() {
    static HostPlayer player;
    return player;
}

std::string HostPlayer::command(const std::string& cmd) {
    HostPlayer& player = instance();
    if (cmd.rfind("play ", 0) == 0) {
        char* end = nullptr;
        long n = std::strtol(cmd.c_str() + 5, &end, 10);
        if (!end || *end != '\0' || n < 1 || n > static_cast<long>(kMaxLevel))
            return "error level must be a number from 1 to " + std::to_string(kMaxLevel);
        std::string why = player.start(static_cast<unsigned>(n));
        return why.empty() ? "ok" : "error " + why;
    }
    if (cmd == "player") return player.next();
    return "unknown";
}

std::string HostPlayer::start(unsigned level) {
    preloadAtlases();
    DataManager* dm = DataManager::getInstance();
    dm->setCurLevel(level);
    eng::Dictionary* config = dm->getCurLevelConfig();
    // What the level-goal popup publishes before it starts a level.
    dm->setCandyTarget(config ? config->get<eng::Array>("candyTarget") : nullptr);
    const int mode = dm->getGameMode();
    dm->setCurJerryGoal(mode == 3 || mode == 4 ? dm->getJerryGoal() : 0);
    dm->setCurJerryClear(0);
    eng::Scene* scene = PlayScene::createScene();
    if (!scene) {
        state_ = State::Done;
        return "level " + std::to_string(level) + " cannot be played";
    }
    eng::Director::getInstance()->replaceScene(scene);
    level_ = level;
    moves_ = 0;
    moveToReport_ = false;
    framesWithoutMove_ = 0;
    state_ = State::Starting;
    return "";
}

PlayScene* HostPlayer::runningScene() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

int HostPlayer::goalsLeft() {
    DataManager* dm = DataManager::getInstance();
    int left = 0;
    if (eng::Array* goals = dm->getCandyTarget())
        for (eng::Object* o : *goals) {
            auto* goal = dynamic_cast<eng::Dictionary*>(o);
            if (!goal) continue;
            const int code = level::readInt(goal, "candyType", -1);
            left += std::max(level::readInt(goal, "candyNum") - std::max(dm->getCandyGatherNum(code), 0), 0);
        }
    const int ice = static_cast<int>(dm->getCurJerryGoal()) - static_cast<int>(dm->getCurJerryClear());
    return left + std::max(ice, 0);
}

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

std::string HostPlayer::moveLine(PlayScene* scene) const {
    DataManager* dm = DataManager::getInstance();
    const bool timed = isTimeMode(scene->getGameMode());
    char line[160];
    std::snprintf(line, sizeof line, "move %d: (%d,%d) -> (%d,%d), %s left %d, goals left %d, score %u",
                  moves_, fromX_, fromY_, toX_, toY_, timed ? "seconds" : "moves",
                  timed ? scene->getTimeLimit() : scene->getMoveLimit(), goalsLeft(), dm->getCurLevelScore());
    return line;
}

bool HostPlayer::pickHintPair(Box* box, eng::Set* group, MyTile*& from, MyTile*& to) {
    from = to = nullptr;
    if (!box || !group || group->empty()) return false;
    std::vector<eng::Object*> cells = group->objects();
    // Two bombs (or a colour bomb and its partner): the group is the pair itself.
    if (cells.size() == 2) {
        auto* a = dynamic_cast<MyTile*>(cells[0]);
        auto* b = dynamic_cast<MyTile*>(cells[1]);
        if (a && b && a->isNearTile(b)) {
            from = a;
            to = b;
            return true;
        }
    }
    // Otherwise one piece of the group moves onto a neighbour and lines up
    // with the rest of the group there; take the swap that joins the most.
    int best = 0;
    for (eng::Object* o : cells) {
        auto* a = dynamic_cast<MyTile*>(o);
        if (!canMove(a)) continue;
        const int steps[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        for (const auto& s : steps) {
            MyTile* b = box->getTile(a->getX() + s[0], a->getY() + s[1]);
            if (!canMove(b) || group->containsObject(b)) continue;
            const int joined = lineWithGroup(box, Swap{a, b}, b, group);
            if (joined > best) {
                best = joined;
                from = a;
                to = b;
            }
        }
    }
    return from != nullptr;
}

bool HostPlayer::cellOnScreen(Box* box, MyTile* cell, float& x, float& y) {
    if (!box || !cell || !box->getBoxBg()) return false;
    eng::Point world =
        box->getBoxBg()->convertToWorldSpace(Box::convertToPosition(cell->getX(), cell->getY()));
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    eng::Point screen =
        view ? view->designToScreen(world)
             : eng::Point(world.x, eng::Director::getInstance()->getWinSize().height - world.y);
    x = screen.x;
    y = screen.y;
    return true;
}

std::string HostPlayer::next() {
    if (state_ == State::Idle) return "";
    if (state_ == State::Done) return "done";
    PlayScene* scene = runningScene();
    if (!scene) return "";  // the play scene comes in at the end of the frame
    if (state_ == State::Starting) {
        state_ = State::Waiting;
        return "say level " + std::to_string(level_) +
               (isTimeMode(scene->getGameMode()) ? ": time level, " : ": move level, ") +
               std::to_string(goalsLeft()) + " goal pieces";
    }
    if (state_ == State::Began) {
        state_ = State::Moved;
        return "touch moved " + format("%.2f %.2f", x2_, y2_);
    }
    if (state_ == State::Moved) {
        state_ = State::Waiting;
        return "touch ended " + format("%.2f %.2f", x2_, y2_);
    }

    Box* box = scene->getBox();
    std::string reply;
    const std::string result = outcome(scene);
    const bool still =
        box && !box->getIsLocked() && !scene->getIsSwapping() && !scene->getChildByTag(kTagTargetTips);
    if (moveToReport_ && (still || !result.empty())) {
        reply += "say " + moveLine(scene) + "\n";
        moveToReport_ = false;
    }
    if (!result.empty()) {
        state_ = State::Done;
        return reply + "say outcome: " + result + "\ndone";
    }
    if (!still) return reply;

    MyTile* from = nullptr;
    MyTile* to = nullptr;
    if (!pickHintPair(box, box->getReadyToRemoveTiles(), from, to) || !cellOnScreen(box, from, x1_, y1_) ||
        !cellOnScreen(box, to, x2_, y2_)) {
        if (++framesWithoutMove_ > kMaxFramesWithoutMove) {
            state_ = State::Done;
            return reply + "say outcome: stuck, the board shows no move\ndone";
        }
        return reply;
    }
    framesWithoutMove_ = 0;
    ++moves_;
    fromX_ = from->getX();
    fromY_ = from->getY();
    toX_ = to->getX();
    toY_ = to->getY();
    moveToReport_ = true;
    state_ = State::Began;
    return reply + "touch began " + format("%.2f %.2f", x1_, y1_);
}
