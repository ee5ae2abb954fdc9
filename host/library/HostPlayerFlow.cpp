// The host's player from launch: the screens it passes and the buttons it taps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/DataManager.h"
#include "core/GameRules.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/NodeUtils.h"
#include "engine/Scene.h"
#include "host/library/HostPlayer.h"
#include "play/PlayScene.h"
#include "screens/BuyLife.h"
#include "screens/DailyLayer.h"
#include "screens/HelpLayer.h"
#include "screens/LevelGoalLayer.h"

namespace {

// Popups slide in within 0.5 s; the win popup's stars land then.
constexpr long kSettleFrames = 45;
// A button that still leaves its popup up after this many taps does nothing.
constexpr int kMaxTaps = 4;
// Coins needed before the player taps play on: with 32 it plays on, with 31 it gives up.
constexpr unsigned kPlayOnPrice = 32;

// The level number a popup's title shows.
int levelShownBy(eng::Node* popup, int fallback) {
    // atoi reads leading digits only, so a missing label, a text that starts with a word, or a
    // zero all give the fallback.
    auto* label = dynamic_cast<eng::LabelProtocol*>(HostPlayer::findNamed(popup, "level"));
    const int n = label ? std::atoi(label->getString().c_str()) : 0;
    return n > 0 ? n : fallback;
}

std::string levelText(int level) {
    return "level " + std::to_string(level);
}

// The popup that sells lives, over the screen or inside one of its popups.
BuyLife* buyLifeOn(eng::Node* screen) {
    for (eng::Node* child : screen->getChildren()) {
        if (auto* buy = dynamic_cast<BuyLife*>(child)) return buy;
        for (eng::Node* inner : child->getChildren())
            if (auto* buy = dynamic_cast<BuyLife*>(inner)) return buy;
    }
    return nullptr;
}

// A point of the map in world space where a finger touches no button, on
// the screen's middle line, or the screen's centre when there is none.
eng::Point freeSpot(eng::Node* map) {
    // Only enabled buttons that are shown count as obstacles. The places are tried from the edges
    // inwards: in a window 640 wide, x 32 first, then 608, then 96, with the middle last.
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    std::vector<eng::Node*> buttons;
    map->walk([&](eng::Node* n) {
        auto* item = dynamic_cast<eng::MenuItem*>(n);
        if (item && item->isEnabled() && eng::isShownInTree(item)) buttons.push_back(item);
    });
    for (float x : {0.05f, 0.95f, 0.15f, 0.85f, 0.25f, 0.75f, 0.5f}) {
        const eng::Point at(x * win.width, 0.5f * win.height);
        if (std::none_of(buttons.begin(), buttons.end(),
                         [&](eng::Node* b) { return eng::hitsContent(b, at); }))
            return at;
    }
    return eng::Point(0.5f * win.width, 0.5f * win.height);
}

// Touch lines carry screen pixels, so a point in design space has to pass through here before it
// is written into one.
eng::Point onScreen(const eng::Point& world) {
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    return view ? view->designToScreen(world) : eng::Point(world.x, director->getWinSize().height - world.y);
}

std::string touchLine(const char* phase, const eng::Point& world) {
    const eng::Point screen = onScreen(world);
    char touch[64];
    std::snprintf(touch, sizeof touch, "touch %s %.2f %.2f", phase, screen.x, screen.y);
    return touch;
}

}  // namespace

std::string HostPlayer::counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void HostPlayer::startFlow(int levels) {
    flow_ = true;
    levelsToPlay_ = levels;
    playsEnded_ = 0;
    frame_ = 0;
    settleUntil_ = 0;
    // With no screen remembered, the first flowStep() that finds one treats it as new, announces
    // it and lets it settle.
    screenNode_ = nullptr;
    popup_ = nullptr;
    tapsOnPopup_ = 0;
    tapPending_ = false;
    startsWithoutPlay_ = 0;
    swipeSteps_.clear();
    swipes_ = 0;
    scrollingTo_ = 0;
    noLifeBought_ = false;
    // Leaving Idle or Done is what makes next() work again; it answers without reaching flowStep()
    // in those two states.
    state_ = State::Waiting;
}

// Presses the centre of the node, which must not be null. The pixel position is kept so that
// finishTap() lifts at the same spot on the next frame, even if the node has moved or gone by
// then.
std::string HostPlayer::tapNode(eng::Node* node, const std::string& line) {
    const eng::Size size = node->getContentSize();
    const eng::Point world = node->convertToWorldSpace(eng::Point(0.5f * size.width, 0.5f * size.height));
    const eng::Point screen = onScreen(world);
    tapPending_ = true;
    tapX_ = screen.x;
    tapY_ = screen.y;
    char touch[64];
    std::snprintf(touch, sizeof touch, "touch began %.2f %.2f", tapX_, tapY_);
    return "say " + line + "\n" + touch;
}

std::string HostPlayer::finishTap() {
    tapPending_ = false;
    char touch[64];
    std::snprintf(touch, sizeof touch, "touch ended %.2f %.2f", tapX_, tapY_);
    return touch;
}

eng::Node* HostPlayer::findNamed(eng::Node* root, const std::string& name) {
    eng::Node* found = nullptr;
    if (root)
        root->walk([&](eng::Node* n) {
            // The walk is not cut short after a match, so the test on found keeps the first node
            // of that name in walk order.
            if (!found && n->getName() == name) found = n;
        });
    return found;
}

// True means that a popup is in the way, even when step is empty because it is still settling. The
// caller must then answer step and do nothing else, or it would act on the screen beneath.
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

// Meant to be called on every frame with the same owner until the popup goes away. For an owner
// first seen on frame 100 it answers "" until frame 145, taps there, and can tap again from frame
// 190 if the popup is still up.
std::string HostPlayer::tapButton(eng::Node* owner, eng::Node* button, const std::string& line) {
    if (owner != popup_.get()) {
        popup_ = owner;
        tapsOnPopup_ = 0;
        // The later deadline wins, so a wait already set by a new screen or a map swipe is not
        // shortened.
        settleUntil_ = std::max(settleUntil_, frame_ + kSettleFrames);
    }
    if (frame_ < settleUntil_) return "";
    // The count goes up only when the button exists and is visible, so four taps pass and the
    // fifth ends the run. A missing or hidden button ends it at once, without a retry.
    const char* why = !button                     ? "there is no such button"
                      : !button->isVisible()      ? "the button is hidden"
                      : ++tapsOnPopup_ > kMaxTaps ? "the taps changed nothing"
                                                  : nullptr;
    if (why) return stuck(line + ": " + why);
    // Its effect comes before the next tap.
    settleUntil_ = frame_ + kSettleFrames;
    return tapNode(button, line);
}

std::string HostPlayer::stuck(const std::string& why) {
    state_ = State::Done;
    // Drops the reference, so that a finished run does not keep a closed popup alive.
    popup_ = nullptr;
    return "say stuck: " + why + "\nstuck";
}

// A popup that differs from popup_ counts as one more start, and this is tested before tapButton()
// makes it popup_, so waiting on the same popup adds nothing. The count returns to zero when a
// play screen appears; the fifth popup without one ends the run.
std::string HostPlayer::tapStart(eng::Node* goal, int level) {
    const std::string name = levelText(level);
    if (auto* popup = dynamic_cast<LevelGoalLayer*>(goal); popup && !popup->getLevelProblem().empty())
        return stuck(name + ": goal popup: the level cannot be played: " + popup->getLevelProblem());
    // No life and none bought: the player leaves the level for later.
    if (DataManager::getInstance()->getLifeCount() == 0 && noLifeBought_)
        return tapButton(goal, findNamed(goal, "close"), name + ": goal popup, no life left, tap close");
    // A start that never leads to the level ends the run.
    if (goal != popup_.get() && ++startsWithoutPlay_ > kMaxTaps)
        return stuck(name + ": goal popup: " + std::to_string(kMaxTaps) +
                     " starts did not lead to the level");
    return tapButton(goal, findNamed(goal, "start"), name + ": goal popup, tap start");
}

std::string HostPlayer::onBuyLife(eng::Node* popup, int level) {
    DataManager* dm = DataManager::getInstance();
    const unsigned coins = dm->getCurCoins();
    const std::string line = levelText(level) + ": buy lives popup, " + counted(int(coins), "coin", "coins");
    // Coins and lives are read anew on each frame. Once the lives are full this test fails, so a
    // popup that stays up after the fill is closed by the branch below.
    if (dm->getLifeCount() < dm->getLifeLimit() && coins >= BuyLife::kFillCoins)
        return tapButton(popup, findNamed(popup, "fill"),
                         line + ", tap fill (" + std::to_string(BuyLife::kFillCoins) + " coins)");
    // From here on, having no life makes tapStart() close the goal popup and onMap() end the run,
    // instead of opening this popup again and again.
    noLifeBought_ = true;
    return tapButton(popup, findNamed(popup, "close"), line + ", tap close");
}

// The list must not be empty: flowStep() checks that before it calls.
std::string HostPlayer::swipeStep() {
    const std::string step = swipeSteps_.front();
    swipeSteps_.erase(swipeSteps_.begin());
    return step;
}

// An answer that is not empty is a swipe or the end of the run and must be returned as it is; ""
// lets the caller tap the button.
std::string HostPlayer::scrollTowards(eng::Node* map, eng::Node* button, int level) {
    constexpr int kMaxSwipes = 400;
    constexpr float kStep = 40.f;  // design units a frame
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float y = button->convertToWorldSpace(eng::Point(0.f, 0.5f * button->getContentSize().height)).y;
    // The height of the node two levels above the button, compared between swipes to tell whether
    // the last one still moved the map.
    const float mapY = button->getParent() && button->getParent()->getParent()
                           ? button->getParent()->getParent()->getPositionY()
                           : 0.f;
    // On the screen, or as far as the map goes (the last swipe moved nothing).
    const bool onScreen = button->isVisible() && y > 0.f && y < win.height;
    // Equal heights count only when the last swipe was for this same level, so the first swipe is
    // never skipped. The comparison relies on onMap() having waited until that swipe was over.
    if (onScreen || (scrollingTo_ == level && mapY == swipeFromY_)) {
        scrollingTo_ = 0;
        return "";
    }
    std::string reply;
    // The announcement and the swipe count belong to a level, so a drag of many swipes is
    // announced once.
    if (scrollingTo_ != level) {
        scrollingTo_ = level;
        swipes_ = 0;
        reply = "say " + levelText(level) + ": drag the map to its button\n";
    }
    if (++swipes_ > kMaxSwipes)
        return stuck(levelText(level) + ": the map did not bring its button into view");
    swipeFromY_ = mapY;
    // One swipe: the finger moves the map by the distance, a step a frame,
    // with a last small step so that it hardly glides on.
    const float distance = std::clamp(0.5f * win.height - y, -0.4f * win.height, 0.4f * win.height);
    const eng::Point start = freeSpot(map);
    // In a window 960 high, a button at y 1680 asks for 480 - 1680 = -1200, which is held to -384.
    // At up to 40 units a frame that takes 10 steps of 38.4. At least one step is made, however
    // short the distance.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(distance) / kStep)));
    const float last = distance > 0 ? 1.f : -1.f;
    swipeSteps_.clear();
    // Each point is measured from the start instead of from the point before it, so rounding does
    // not add up and the last one lies at the full distance.
    for (int i = 1; i <= steps; ++i)
        swipeSteps_.push_back(touchLine("moved", {start.x, start.y + distance * float(i) / float(steps)}));
    const eng::Point end(start.x, start.y + distance + last);
    swipeSteps_.push_back(touchLine("moved", end));
    swipeSteps_.push_back(touchLine("ended", end));
    // The wait covers the queued touches, which go out one a frame, and then the settling. In the
    // example above that is 10 steps, the small one and the lift: 12 + 45 = 57 frames before the
    // map is judged again.
    settleUntil_ = frame_ + static_cast<long>(swipeSteps_.size()) + kSettleFrames;
    return reply + touchLine("began", start);
}

std::string HostPlayer::unfinished() const {
    if (buy_ != Buy::None) return "buy: unfinished";
    if (!flow_) return "outcome: unfinished";
    if (runningScene()) return levelText(static_cast<int>(level_)) + ": outcome: unfinished";
    return "flow: " + counted(playsEnded_, "level", "levels") + " played, unfinished";
}

std::string HostPlayer::flowStep() {
    ++frame_;
    // A finger that is down comes first: a pending tap is lifted and a map swipe is played to its
    // end before any screen is looked at, so two gestures never mix.
    if (tapPending_) return finishTap();
    if (!swipeSteps_.empty()) return swipeStep();
    // A swipe on the board finishes first.
    if (state_ == State::Began || state_ == State::Moved) {
        // Without this, a result popup that opens during the swipe would be tapped while the
        // finger is still down. If the play scene has gone, the step goes on to look at the new
        // screen.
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
    // A change of screen is noticed by its node's address. Forgetting the old popup and starting a
    // new wait keeps the player from tapping while the screen comes in.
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
            level_ = dm->getCurLevel();
            moves_ = 0;
            moveToReport_ = false;
            framesWithoutMove_ = 0;
            // Makes playStep() announce the level's mode and goals before its first move, as it
            // does for a level started directly.
            state_ = State::Starting;
            startsWithoutPlay_ = 0;
            reply = "say screen: play, " + levelText(static_cast<int>(level_)) + "\n";
        }
    }
    // The intro is only waited out: its line is said once and later frames answer "".
    if (name == "intro") return reply;
    return reply + (map ? onMap(map) : onPlayScreen(play));
}

// What stands on top is dealt with first: gift or help, then a purchase under way, the lives popup
// and the goal popup. Only a map free of these is used to end the run or pick a level.
std::string HostPlayer::onMap(eng::Node* map) {
    DataManager* dm = DataManager::getInstance();
    std::string clearing;
    if (clearWay(map, clearing)) return clearing;
    if (buy_ != Buy::None) return buyStep(map);
    // The current level can lie past the last one, so it is capped to a level that can have a
    // button.
    const int current = static_cast<int>(std::min(dm->getCurLevel(), kMaxLevel));
    if (eng::Node* buyLife = buyLifeOn(map)) return onBuyLife(buyLife, current);
    if (eng::Node* goal = map->getChildByTag(kTagMapLevelGoal))
        return tapStart(goal, levelShownBy(goal, current));
    // The tests below must see a map at rest: a height read while the map still glides would
    // mislead scrollTowards().
    if (frame_ < settleUntil_) return "";
    const std::string played = "flow: " + counted(playsEnded_, "level", "levels") + " played, ";
    if (playsEnded_ >= levelsToPlay_) {
        state_ = State::Done;
        popup_ = nullptr;
        return "say " + played + "ended on the map\ndone";
    }
    // Out of lives with too few coins to refill them: the player comes back when one is due.
    if (dm->getLifeCount() == 0 && (dm->getCurCoins() < BuyLife::kFillCoins || noLifeBought_)) {
        auto* countdown = dynamic_cast<eng::LabelProtocol*>(findNamed(map, "countdown"));
        state_ = State::Done;
        popup_ = nullptr;
        return "say " + played + "no life left, the next one in " +
               (countdown ? countdown->getString() : std::string("30:00")) + ", ended on the map\ndone";
    }
    // A current level that is still locked (--play of a later level on this
    // save) is not to be had: the player goes for the farthest one.
    eng::Node* menu = findNamed(map, "levelMenu");
    // The buttons are found by tag, which is the level number. Without the menu or the button, the
    // null reaches tapButton(), which ends the run and says so.
    auto* button = dynamic_cast<eng::MenuItem*>(menu ? menu->getChildByTag(current) : nullptr);
    int level = current;
    if (button && !button->isEnabled()) {
        // With level 40 current but locked and 25 the farthest, the player goes to button 25.
        level = static_cast<int>(std::min(dm->getFarthest(), kMaxLevel));
        button = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(level));
    }
    if (button) {
        if (std::string step = scrollTowards(map, button, level); !step.empty()) return step;
    }
    // The map itself is the owner here, so repeated taps that open nothing are counted against it.
    // Once a popup has been handled, the map counts as new again and its taps start from zero.
    return tapButton(map, button, levelText(level) + ": tap its button on the map");
}

std::string HostPlayer::onPlayScreen(PlayScene* scene) {
    DataManager* dm = DataManager::getInstance();
    const int played = static_cast<int>(level_);
    // The order follows how the popups stack: lives over the goal popup, and that over a result.
    // Testing the result first would tap a button that is covered.
    if (eng::Node* buyLife = buyLifeOn(scene)) return onBuyLife(buyLife, played);
    // After next or retry the goal popup stands over the win popup.
    for (eng::Node* child : scene->getChildren())
        if (child->getName() == "levelGoal") return tapStart(child, levelShownBy(child, played));

    eng::Node* result = nullptr;
    for (int tag : {int{kTagLevelComplete}, int{kTagPlayOn}, int{kTagLevelFailed}})
        if (!result) result = scene->getChildByTag(tag);
    // outcome() looks for the same three tags, so in a flow playStep() is not called with a result
    // showing, and a finished level does not end the whole run.
    if (!result) return playStep(scene);

    std::string reply;
    // True on the frame the result is first seen. tapButton() below makes it popup_, so the
    // outcome is not said and counted again while the popup settles. This test therefore has to
    // come before that call.
    if (result != popup_.get()) {
        if (moveToReport_) {
            reply += "say " + moveLine(scene) + "\n";
            moveToReport_ = false;
        }
        reply += "say " + levelText(played) + ": outcome: " + outcome(scene) + "\n";
        // Running out of moves is not yet an end: the play counts when the complete or the failed
        // popup shows.
        if (result->getTag() != kTagPlayOn) ++playsEnded_;
    }
    // Worked out after the count above: in a flow of 2 levels the first result gives 1 < 2 and
    // goes on, the second gives 2 < 2 and closes towards the map.
    const bool more = playsEnded_ < levelsToPlay_;
    const std::string level = levelText(levelShownBy(result, played));
    std::string button, line;
    if (result->getTag() == kTagLevelComplete) {
        button = more ? "next" : "close";
        line = level + ": level complete popup, tap " + button;
    } else if (result->getTag() == kTagPlayOn) {
        const unsigned coins = dm->getCurCoins();
        button = coins >= kPlayOnPrice ? "playOn" : "close";
        line = level + ": out of moves popup, " + counted(int(coins), "coin", "coins") + ", tap " +
               (coins >= kPlayOnPrice ? "play on" : "give up");
    } else {
        const unsigned lives = dm->getLifeCount();
        // A retry needs both a play left in this run and a life; otherwise the popup is closed.
        button = more && lives > 0 ? "retry" : "close";
        line = level + ": level failed popup, " + counted(int(lives), "life", "lives") + ", tap " + button;
    }
    return reply + tapButton(result, findNamed(result, button), line);
}
