// Touches, the swap of two fruit and the moves or seconds counter.
#include <cmath>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "play/PlayParts.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"

namespace {
constexpr float kSwapTime = 0.125f;
constexpr float kWaitAfterMatch = 0.00125f;
constexpr float kWaitAfterMiss = 0.155f;
constexpr float kSwapBackTime = 0.3425f;
constexpr int kSwappedFruitZ = 4;

// The move to the other cell with a little swell (or shrink) on the way.
eng::FiniteTimeAction* swapMove(const eng::Point& to, float scale) {
    return eng::Spawn::create(eng::MoveTo::create(kSwapTime, to),
                              eng::Sequence::create(eng::ScaleTo::create(kSwapTime / 2.f, scale),
                                                    eng::ScaleTo::create(kSwapTime / 2.f, 1.f)));
}

// The fruit of the two cells change places on screen and in the board model;
// the same move there and back again.
void tradeOnScreen(MyTile* first, MyTile* second) {
    const eng::Point p1 = Box::convertToPosition(first->getX(), first->getY());
    const eng::Point p2 = Box::convertToPosition(second->getX(), second->getY());
    if (Candy* a = first->getCandy()) a->runAction(swapMove(p2, 1.05f));
    if (Candy* b = second->getCandy()) b->runAction(swapMove(p1, 0.95f));
    DataManager::getInstance()->playEffect("fruit_change.mp3");
    first->trade(second);
}

void stopPulse(MyTile* cell) {
    if (cell && cell->getCandy()) cell->getCandy()->stopAnimation();
}

void raiseZ(MyTile* cell, int by) {
    if (Candy* fruit = cell ? cell->getCandy() : nullptr) fruit->setLocalZOrder(fruit->getLocalZOrder() + by);
}
}  // namespace

bool PlayScene::isChoosable(MyTile* cell) {
    return cell && cell->getTileType() != kTileHole && cell->getItemType() != kItemEmpty &&
           cell->getObstructType() == kObstructNone;
}

MyTile* PlayScene::tileFromLocation(const eng::Point& location) {
    if (!box_) return nullptr;
    // The pitch stays a float: 81.5-unit cells must not drift by half a unit per column.
    const float pitch = geometry().cell * box_->getBoxScale();
    if (pitch <= 0.f) return nullptr;
    const eng::Rect r = box_->getRect();
    auto at = [&](float x, float y) {
        return box_->getTile(static_cast<int>(std::floor((x - r.origin.x) / pitch)),
                             static_cast<int>(std::floor((y - r.origin.y) / pitch)));
    };
    if (MyTile* cell = at(location.x, location.y)) return cell;
    const float h = pitch / 2.f;
    const eng::Point probes[] = {{location.x - h, location.y},
                                 {location.x, location.y - h},
                                 {location.x, location.y + h},
                                 {location.x + h, location.y}};
    for (const eng::Point& p : probes)
        if (MyTile* cell = at(p.x, p.y)) return cell;
    return nullptr;
}

bool PlayScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Once the seconds are up the board may be free for a frame before the end
    // check runs: no swap starts then.
    if (isSwapping_ || (firstTile_ && secondTile_) || !box_ || box_->getIsLocked() || timeUpPending_)
        return false;
    MyTile* cell = tileFromLocation(touch->getLocation());
    if (!isChoosable(cell) || !isTouchAllowed(cell)) return false;
    if (isItemMode_) return previewBegan(cell);

    if (!firstTile_) {
        firstTile_ = cell;
        if (Candy* fruit = cell->getCandy()) {
            fruit->stopAnimation();
            fruit->shine(2);
        }
        return true;
    }
    if (cell == firstTile_) {
        stopPulse(firstTile_);
        firstTile_ = nullptr;
        return true;
    }
    if (firstTile_->isNearTile(cell)) {
        secondTile_ = cell;
        stopPulse(firstTile_);
        changeTileWithAnimation();
        return true;
    }
    stopPulse(firstTile_);
    firstTile_ = cell;
    if (Candy* fruit = cell->getCandy()) fruit->shine(2);
    return true;
}

void PlayScene::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!box_) return;
    MyTile* cell = tileFromLocation(touch->getLocation());
    // A lesson's step holds the finger to its cells, the booster's preview too.
    if (!isTouchAllowed(cell)) return;
    if (isItemMode_) {
        previewMoved(cell);
        return;
    }
    // Nothing chosen (the touch un-chose a fruit): a drag alone chooses nothing.
    if (!firstTile_ || isSwapping_) return;
    if (!cell) {
        if (!box_->getIsLocked()) {
            stopPulse(firstTile_);
            firstTile_ = nullptr;
        }
        return;
    }
    if (box_->getIsLocked() || timeUpPending_) return;
    if (cell != firstTile_ && cell->getItemType() != kItemEmpty && cell->getObstructType() == kObstructNone &&
        firstTile_->isNearTile(cell)) {
        secondTile_ = cell;
        changeTileWithAnimation();
    }
}

void PlayScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (isItemMode_) previewEnded(tileFromLocation(touch->getLocation()));
}

void PlayScene::changeTileWithAnimation() {
    isSwapping_ = true;
    stopPulse(firstTile_);
    stopPulse(secondTile_);
    raiseZ(firstTile_, 1);
    tradeOnScreen(firstTile_, secondTile_);
    bool matches = box_->analyzeMatchedAfterSwitchTile(firstTile_, secondTile_);
    scheduleOnce(&PlayScene::afterChangeTile, matches ? kWaitAfterMatch : kWaitAfterMiss);
}

void PlayScene::afterChangeTile(float) {
    box_->stopTipsTimer();
    if (!box_->analyzeMatched(firstTile_, secondTile_)) {
        tileGoback();
        return;
    }
    box_->setIsPlayerMove(true);
    box_->playerMove();
    flightStagger_ = 0;
    if (box_->getIsTeaching()) completeCurStep();
    // The time modes count seconds, not moves.
    if (!isTimeMode(gameMode_)) {
        --moveLimit_;
        updateMoveStep();
    }
    clearTile();
}

MyTile* PlayScene::clearTile() {
    for (MyTile* cell : {firstTile_, secondTile_}) {
        if (Candy* fruit = cell ? cell->getCandy() : nullptr) {
            fruit->stopAnimation();
            fruit->setLocalZOrder(kSwappedFruitZ);
        }
    }
    firstTile_ = nullptr;
    secondTile_ = nullptr;
    isSwapping_ = false;
    return nullptr;
}

void PlayScene::tileGoback() {
    tradeOnScreen(firstTile_, secondTile_);
    scheduleOnce(&PlayScene::renewBox, kSwapBackTime);
}

void PlayScene::renewBox(float) {
    raiseZ(firstTile_, -1);
    stopPulse(firstTile_);
    stopPulse(secondTile_);
    firstTile_ = nullptr;
    secondTile_ = nullptr;
    isSwapping_ = false;
    box_->isHaveAnyMatched(0.f);
}

void PlayScene::updateMoveStep() {
    // The counter of the time modes shows seconds; moves mean nothing there.
    if (isTimeMode(gameMode_)) return;
    if (moveLimit_ >= 0 && movesLabel_) movesLabel_->setString(play::number(moveLimit_));
    if (moveLimit_ > 0) return;
    if (box_ && box_->getGameState() == kGameStatePlaying) box_->setGameState(kGameStateLimitReached);
}

void PlayScene::updateTime(float) {
    if (timeLimit_ > 0) {
        --timeLimit_;
        if (movesLabel_) movesLabel_->setString(play::number(timeLimit_));
        if (timeLimit_ > 0) return;
    }
    unschedule(&PlayScene::updateTime);
    if (!box_) return;
    if (box_->getGameState() == kGameStatePlaying) box_->setGameState(kGameStateLimitReached);
    if (!box_->getIsLocked()) {
        box_->stopTipsTimer();
        box_->haveMore(0.f);
        return;
    }
    // A running turn checks the end itself when it settles; flights and a
    // shuffle end without a check, so one is owed once the board is free.
    timeUpPending_ = true;
    schedule(&PlayScene::checkTimeUp, 0.f);
}

void PlayScene::checkTimeUp(float) {
    if (!timeUpPending_ || !box_) {
        unschedule(&PlayScene::checkTimeUp);
        return;
    }
    if (box_->getGameState() != kGameStateLimitReached) {
        // The turn that was running took the level to its end.
        timeUpPending_ = false;
        unschedule(&PlayScene::checkTimeUp);
        return;
    }
    if (box_->getIsLocked()) return;
    timeUpPending_ = false;
    unschedule(&PlayScene::checkTimeUp);
    box_->stopTipsTimer();
    box_->haveMore(0.f);
}
