/*
 * Turns a text picture into a live board and drives turns on it frame by frame. A picture becomes
 * a Level, the level is built into box_, and the candies then get the kinds the picture asks for;
 * the readers copy the board's state back into plain values that tests can compare. Everything
 * after the build uses box_ unchecked, so buildPicture has to succeed first. A swap only starts a
 * turn; runUntilStill or stepUntil carries it on.
 */
#include "tests/board/TurnTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "board/Candy.h"
#include "board/CandySum.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "tests/support/EngineFixture.h"

namespace boardtest {

// The first row sets the width and every row is indexed up to it, so no row may be shorter than
// the first. No rows give a level of 0 by 0.
Level pictureLevel(const std::vector<std::string>& rows) {
    Level level;
    // A goal that nothing collects, so that a still board does not count as won.
    level.goals = {{kGoalSodaCan, 99}};
    level.height = static_cast<int>(rows.size());
    level.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    level.fill("tile_bg", 1).fill("tile_candy", 0);
    for (int r = 0; r < level.height; ++r) {
        // Pictures read top first while board row 0 is the bottom one: with three rows, r = 0
        // reads rows[2].
        const std::string& line = rows[static_cast<size_t>(level.height - 1 - r)];
        for (int c = 0; c < level.width; ++c) {
            const char ch = line[static_cast<size_t>(c)];
            int bg = kTileNormal;
            int candy = 0;
            // The level only records that a fruit is wanted here; buildPicture sets the exact kind
            // once the candies exist.
            if (ch >= '0' && ch <= '7') candy = 1;
            if (ch == 'A') candy = 2;
            if (ch == '#') bg = kTileHole;
            if (ch == 'E') bg = kTileEntrance;
            if (ch == 'X') bg = kTileExit;
            if (ch == '~') bg = kTileAir;
            if (ch == 'P') bg = kTilePortalIn;
            if (ch == 'Q') bg = kTilePortalOut;
            level.set("tile_bg", c, r, bg);
            level.set("tile_candy", c, r, candy);
        }
    }
    return level;
}

// Returns null when the build fails. The loop over the cells indexes rows with the level's height
// and width, so `tune` must not change the size.
Box* PictureTest::buildPicture(const std::vector<std::string>& rows,
                               const std::function<void(Level&)>& tune) {
    picture_ = rows;
    // The background is detached on its own and is reached through the box, so it goes before box_
    // is reset.
    if (box_) {
        // A second board in one test replaces the first.
        if (box_->getBoxBg()) box_->getBoxBg()->removeFromParent();
        box_->removeFromParent();
        box_.reset();
    }
    Level level = pictureLevel(rows);
    if (tune) tune(level);
    // A level number of its own, so that the game data loads this file afresh.
    useLevel(level, 900 + static_cast<unsigned>(builds_++));
    Box* box = build();
    if (!box) return nullptr;
    for (int r = 0; r < level.height; ++r) {
        for (int c = 0; c < level.width; ++c) {
            const char ch = rows[static_cast<size_t>(level.height - 1 - r)][static_cast<size_t>(c)];
            MyTile* cell = box->getTile(c, r);
            Candy* candy = cell->getCandy();
            // Animals keep what the build gave them, and a digit cell may have no candy, for
            // instance after `tune` changed it.
            if (ch < '0' || ch > '7' || !candy) continue;
            candy->setCandyType(static_cast<CandyType>(ch - '0'));
            // The kind alone does not make a colour bomb here; the bomb type is set as well.
            if (ch == '7') candy->setBombType(kBombColour);
        }
    }
    // Let the board slide in.
    fmtest::stepSeconds(0.5f);
    takeReports();
    return box;
}

MyTile* PictureTest::at(int c, int r) const {
    return box_->getTile(c, r);
}

// Not an exact inverse of the picture: empty entrances, exits, portals and air cells all come back
// as '.'.
std::vector<std::string> PictureTest::kinds() const {
    std::vector<std::string> out;
    for (int r = box_->getHeight() - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < box_->getWidth(); ++c) {
            MyTile* cell = at(c, r);
            Candy* candy = cell->getCandy();
            char ch = '.';
            if (cell->getTileType() == kTileHole) ch = '#';
            if (candy) {
                int k = candy->getCandyType();
                // The animal is tested first, since its kind 8 would otherwise print as a digit.
                // Kinds above 9 have no single digit and show as '?'.
                ch = k == kCandyAnimal ? 'A' : k <= 9 ? static_cast<char>('0' + k) : '?';
            }
            line += ch;
        }
        out.push_back(line);
    }
    return out;
}

std::vector<CellAt> PictureTest::removeSet() const {
    std::vector<CellAt> out;
    for (eng::Object* o : *box_->getReadyToRemoveTiles()) {
        auto* cell = static_cast<MyTile*>(o);
        out.push_back({cell->getX(), cell->getY()});
    }
    return out;
}

// Sorts by row and then column, so (5, 0) comes before (0, 1). Use it where the order of removal
// does not matter.
std::vector<CellAt> PictureTest::sortedRemoveSet() const {
    std::vector<CellAt> out = removeSet();
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps the queue's own order. Each entry must hold all three keys, because the values are used
// without a null check.
std::vector<QueuedBomb> PictureTest::bombQueue() const {
    std::vector<QueuedBomb> out;
    for (eng::Object* o : *box_->getBombQueue()) {
        auto* e = static_cast<eng::Dictionary*>(o);
        auto* cell = e->get<MyTile>("Tile");
        out.push_back({cell->getX(), cell->getY(), e->get<NumberValue>("BombType")->intValue(),
                       e->get<NumberValue>("CandyType")->intValue()});
    }
    return out;
}

// Counts 60 frames to the second, so the default allows 3600. A frame is stepped before the first
// check, which lets a turn that was just started get moving.
bool PictureTest::runUntilStill(float seconds) {
    const int frames = static_cast<int>(seconds * 60.f);
    for (int i = 0; i < frames; ++i) {
        fmtest::stepFrames(1);
        if (!host_.popups.empty()) return true;
        if (box_->isStill() && !box_->getIsLocked()) return true;
    }
    return false;
}

double PictureTest::now() const {
    return eng::Director::getInstance()->getGameTime();
}

// Tests before each step, so a condition that already holds costs no frame, and once more after
// the last step.
double PictureTest::stepUntil(const std::function<bool()>& test, float seconds) {
    const int frames = static_cast<int>(seconds * 60.f);
    for (int i = 0; i < frames; ++i) {
        if (test()) return now();
        fmtest::stepFrames(1);
    }
    return test() ? now() : -1.0;
}

// Both cells must hold a candy.
bool PictureTest::playSwap(MyTile* a, MyTile* b) {
    Candy* pa = a->getCandy();
    Candy* pb = b->getCandy();
    const eng::Point posA = pa->getPosition();
    const eng::Point posB = pb->getPosition();
    pa->setPosition(posB);
    pb->setPosition(posA);
    a->trade(b);
    box_->analyzeMatchedAfterSwitchTile(a, b);
    fmtest::stepFrames(1);
    box_->stopTipsTimer();
    if (box_->analyzeMatched(a, b)) {
        box_->setIsPlayerMove(true);
        box_->playerMove();
        host_.moves -= 1;
        // Only a game still in play reaches the limit; a state already set by the move is not
        // overwritten.
        if (host_.moves <= 0 && box_->getGameState() == kGameStatePlaying)
            box_->setGameState(kGameStateLimitReached);
        return true;
    }
    // pa and pb still name the original pieces, so each gets its own old position back, and a
    // second trade undoes the first.
    pa->setPosition(posA);
    pb->setPosition(posB);
    a->trade(b);
    box_->isHaveAnyMatched(0.f);
    return false;
}

// Starts every goal again at zero, dropping earlier counts. Needs the level's goals to be loaded,
// so call it after buildPicture.
void PictureTest::trackGoals() {
    auto* data = DataManager::getInstance();
    eng::Array* gather = data->getCandyGather();
    gather->removeAllObjects();
    for (eng::Object* o : *data->getCandyTarget()) {
        auto* goal = static_cast<eng::Dictionary*>(o);
        auto* entry = eng::Dictionary::create();
        entry->setObject(NumberValue::create(goal->get<NumberValue>("candyType")->intValue()), "candyType");
        entry->setObject(NumberValue::create(0), "candyNum");
        gather->addObject(entry);
    }
    eng::NotificationCenter::getInstance()->addObserver(
        this,
        [data](eng::Object* o) {
            auto* d = dynamic_cast<eng::Dictionary*>(o);
            if (!d) return;
            const int code = std::atoi(d->valueForKey("candyType").c_str());
            const int got = data->getCandyGatherNum(code);
            // A negative count is left alone. Otherwise the sum is added: 3 gathered and a
            // candySum of 2 store 5.
            if (got >= 0) data->setCandyGather(got + std::atoi(d->valueForKey("candySum").c_str()), code);
        },
        kCandySumChanged);
}

}  // namespace boardtest
