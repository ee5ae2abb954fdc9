// The host's player from launch: the screens it passes and the buttons it taps.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/DataManager.h"
#include "core/GameRules.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "host/library/HostPlayer.h"
#include "play/PlayScene.h"
#include "screens/DailyLayer.h"
#include "screens/HelpLayer.h"

namespace {

// Popups slide in within 0.5 s; the win popup's stars land then.
constexpr long kSettleFrames = 45;
// A button that still leaves its popup up after this many taps does nothing.
constexpr int kMaxTaps = 4;
// Compared with the coins when the moves run out: with 32 the player taps play on, with 31 it
// gives up.
constexpr unsigned kPlayOnPrice = 32;

// The level number a popup's title shows.
int levelShownBy(eng::Node* popup, int fallback) {
    // A missing node or one that is not a label counts as 0, and so does text that does not start
    // with a number, so "12" gives 12 while "Level 12" gives the fallback.
    auto* label = dynamic_cast<eng::LabelProtocol*>(HostPlayer::findNamed(popup, "level"));
    const int n = label ? std::atoi(label->getString().c_str()) : 0;
    return n > 0 ? n : fallback;
}

std::string levelText(int level) {
    return "level " + std::to_string(level);
}

}  // namespace

void HostPlayer::startFlow(int levels) {
    flow_ = true;
    levelsToPlay_ = levels;
    playsEnded_ = 0;
    frame_ = 0;
    settleUntil_ = 0;
    // A null screen makes the first flowStep treat whatever is running as newly arrived and
    // announce it.
    screenNode_ = nullptr;
    popup_ = nullptr;
    tapsOnPopup_ = 0;
    tapPending_ = false;
    startsWithoutPlay_ = 0;
    state_ = State::Waiting;
}

// Aims at the middle of the node's own content box, converted through its parents' transforms.
// Setting tapPending_ makes the next call answer the lift before anything else, so press and lift
// fall in separate frames. The node must not be null.
std::string HostPlayer::tapNode(eng::Node* node, const std::string& line) {
    const eng::Size size = node->getContentSize();
    const eng::Point world = node->convertToWorldSpace(eng::Point(0.5f * size.width, 0.5f * size.height));
    eng::GLView* view = eng::Director::getInstance()->getOpenGLView();
    const eng::Point screen =
        view ? view->designToScreen(world)
             : eng::Point(world.x, eng::Director::getInstance()->getWinSize().height - world.y);
    tapPending_ = true;
    tapX_ = screen.x;
    tapY_ = screen.y;
    char touch[64];
    std::snprintf(touch, sizeof touch, "touch began %.2f %.2f", tapX_, tapY_);
    return "say " + line + "\n" + touch;
}

// Uses the stored position instead of asking the node again, as the node may have moved or gone
// since the press.
std::string HostPlayer::finishTap() {
    tapPending_ = false;
    char touch[64];
    std::snprintf(touch, sizeof touch, "touch ended %.2f %.2f", tapX_, tapY_);
    return touch;
}

eng::Node* HostPlayer::findNamed(eng::Node* root, const std::string& name) {
    eng::Node* found = nullptr;
    // The walk is not cut short after a match, so the !found test is what keeps the first one. A
    // null root gives null.
    if (root)
        root->walk([&](eng::Node* n) {
            if (!found && n->getName() == name) found = n;
        });
    return found;
}

// True means that this frame is taken, even when step is empty because the popup is still
// settling; callers must return then and not touch what lies behind it.
bool HostPlayer::clearWay(eng::Node* screen, std::string& step) {
    // By type: the map's goal popup has the help's tag.
    if (auto* gift = dynamic_cast<DailyLayer*>(screen->getChildByTag(kTagMapDailyGift))) {
        const unsigned coins = DataManager::getInstance()->getFreeCoinsCount();
        step = tapButton(gift, findNamed(gift, "claim"),
                         "map: daily gift of " + std::to_string(coins) + " coins, tap claim");
        return true;
    }
    if (auto* help = dynamic_cast<HelpLayer*>(screen->getChildByTag(kTagHelp))) {
        step = tapButton(help, findNamed(help, "close"),
                         "level " + std::to_string(level_) + ": help popup, tap close");
        return true;
    }
    return false;
}

// Taps are spaced by kSettleFrames and counted per owner. A popup first seen in frame 100 is
// tapped in frame 145 and, if it stays up, in 190, 235 and 280; in frame 325 the fifth try exceeds
// kMaxTaps and the run ends as stuck. A missing or hidden button ends the run at once after the
// settling time, without further tries.
std::string HostPlayer::tapButton(eng::Node* owner, eng::Node* button, const std::string& line) {
    if (owner != popup_.get()) {
        popup_ = owner;
        tapsOnPopup_ = 0;
        settleUntil_ = std::max(settleUntil_, frame_ + kSettleFrames);
    }
    if (frame_ < settleUntil_) return "";
    if (!button || !button->isVisible() || ++tapsOnPopup_ > kMaxTaps) {
        state_ = State::Done;
        popup_ = nullptr;
        return "say stuck: " + line + " cannot be done\nstuck";
    }
    // Its effect comes before the next tap.
    settleUntil_ = frame_ + kSettleFrames;
    return tapNode(button, line);
}

// Counts goal popups, not frames: the comparison with popup_ must come before tapButton, which
// makes this goal the current popup. Four popups may pass without a play screen, the fifth ends
// the run; flowStep sets the count back to 0 when a new play screen appears.
std::string HostPlayer::tapStart(eng::Node* goal, int level) {
    // A start that never leads to the level (no lives, no file) ends the run.
    if (goal != popup_.get() && ++startsWithoutPlay_ > kMaxTaps) {
        state_ = State::Done;
        popup_ = nullptr;
        return "say stuck: " + levelText(level) + " cannot be started (" +
               std::to_string(DataManager::getInstance()->getLifeCount()) + " lives)\nstuck";
    }
    return tapButton(goal, findNamed(goal, "start"), levelText(level) + ": goal popup, tap start");
}

std::string HostPlayer::flowStep() {
    ++frame_;
    if (tapPending_) return finishTap();
    // A swipe on the board finishes first.
    if (state_ == State::Began || state_ == State::Moved) {
        // If the play scene has gone in mid-swipe, the rest of the swipe is dropped and the screen
        // detection below takes over.
        if (PlayScene* scene = runningScene()) return playStep(scene);
    }
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    if (!running) return "";
    PlayScene* play = runningScene();
    eng::Node* map = running->getChildByName("map");
    eng::Node* intro = running->getChildByName("intro");
    const std::string name = play ? "play" : map ? "map" : intro ? "intro" : "";
    if (name.empty()) return "";  // a fade between two screens
    // The screen that replaces another is made while that one still runs, so
    // two screens never share an address.
    eng::Node* root = play ? static_cast<eng::Node*>(play) : map ? map : intro;

    DataManager* dm = DataManager::getInstance();
    std::string reply;
    // A changed root means a new screen: it is announced once, the last popup is forgotten and a
    // settling time starts, so nothing is tapped while the screen is still coming in.
    if (root != screenNode_) {
        screenNode_ = root;
        popup_ = nullptr;
        settleUntil_ = frame_ + kSettleFrames;
        if (name == "intro") {
            reply = "say screen: intro\n";
        } else if (name == "map") {
            char line[160];
            std::snprintf(line, sizeof line,
                          "say screen: map, level %u current, farthest %u, lives %u, coins %u\n",
                          dm->getCurLevel(), dm->getFarthest(), dm->getLifeCount(), dm->getCurCoins());
            reply = line;
        } else {
            // In this mode start() did not choose the level, so its number comes from the game's
            // data, and the counters that start() would reset are reset here. Starting also
            // discards any swipe state left from the previous level.
            level_ = dm->getCurLevel();
            moves_ = 0;
            moveToReport_ = false;
            framesWithoutMove_ = 0;
            state_ = State::Starting;
            startsWithoutPlay_ = 0;
            reply = "say screen: play, " + levelText(static_cast<int>(level_)) + "\n";
        }
    }
    // Nothing is tapped on the intro; the flow waits until another screen replaces it.
    if (name == "intro") return reply;
    return reply + (map ? onMap(map) : onPlayScreen(play));
}

std::string HostPlayer::onMap(eng::Node* map) {
    DataManager* dm = DataManager::getInstance();
    std::string clearing;
    if (clearWay(map, clearing)) return clearing;
    // Buying is looked at before the goal popup and the level count, so while it is under way the
    // map starts no level.
    if (buy_ != Buy::None) return buyStep(map);
    if (eng::Node* goal = map->getChildByTag(kTagMapLevelGoal)) {
        const int level = levelShownBy(goal, static_cast<int>(dm->getCurLevel()));
        return tapStart(goal, level);
    }
    // Checked only when no goal popup is open, so a popup already up is started first, even if the
    // count has been reached.
    if (playsEnded_ >= levelsToPlay_) {
        state_ = State::Done;
        popup_ = nullptr;
        return "say flow: " + std::to_string(playsEnded_) + " levels played, ended on the map\ndone";
    }
    // Level buttons carry their level number as tag. A current level beyond the last one is held
    // at kMaxLevel, so the last button is tapped.
    const int level = static_cast<int>(std::min(dm->getCurLevel(), kMaxLevel));
    eng::Node* menu = findNamed(map, "levelMenu");
    eng::Node* button = menu ? menu->getChildByTag(level) : nullptr;
    // The map itself is the owner here, so taps that open no goal popup add up against it and end
    // the run as stuck, as does a button that is not found.
    return tapButton(map, button, levelText(level) + ": tap its button on the map");
}

std::string HostPlayer::onPlayScreen(PlayScene* scene) {
    DataManager* dm = DataManager::getInstance();
    const int played = static_cast<int>(level_);
    // After next or retry the goal popup stands over the win popup.
    for (eng::Node* child : scene->getChildren())
        if (child->getName() == "levelGoal") return tapStart(child, levelShownBy(child, played));

    // Same order as in outcome(), so the popup being tapped and the result being printed agree
    // when more than one is up.
    eng::Node* result = nullptr;
    for (int tag : {int{kTagLevelComplete}, int{kTagPlayOn}, int{kTagLevelFailed}})
        if (!result) result = scene->getChildByTag(tag);
    if (!result) return playStep(scene);

    std::string reply;
    // True only in the first frame of a result popup, because tapButton below makes it popup_.
    // This keeps the outcome from being printed, and the play from being counted, again in each
    // settling frame.
    if (result != popup_.get()) {
        if (moveToReport_) {
            reply += "say " + moveLine(scene) + "\n";
            moveToReport_ = false;
        }
        reply += "say " + levelText(played) + ": outcome: " + outcome(scene) + "\n";
        // Running out of moves does not end the play yet, so it is not counted; only a win or a
        // failure is.
        if (result->getTag() != kTagPlayOn) ++playsEnded_;
    }
    // Worked out after the count above, so it includes the play just ended: with 3 levels asked
    // for, the third result gives 3 < 3, false, and the popup is closed instead of leading on.
    const bool more = playsEnded_ < levelsToPlay_;
    const std::string level = levelText(levelShownBy(result, played));
    std::string button, line;
    if (result->getTag() == kTagLevelComplete) {
        button = more ? "next" : "close";
        line = level + ": level complete popup, tap " + button;
    } else if (result->getTag() == kTagPlayOn) {
        const unsigned coins = dm->getCurCoins();
        button = coins >= kPlayOnPrice ? "playOn" : "close";
        line = level + ": out of moves popup, " + std::to_string(coins) + " coins, tap " +
               (coins >= kPlayOnPrice ? "play on" : "give up");
    } else {
        const unsigned lives = dm->getLifeCount();
        // A retry needs another play to be due and a life left; otherwise the popup is closed.
        button = more && lives > 0 ? "retry" : "close";
        line = level + ": level failed popup, " + std::to_string(lives) + " lives, tap " + button;
    }
    return reply + tapButton(result, findNamed(result, button), line);
}
