// The turn: neighbours react, bombs fire, cells clear, the refill engine
// fills the holes, new lines clear as cascades, the end-of-cascade specials
// act, and the end-of-turn state decides whether play goes on. Every wait is
// a delay-then-call action on the board; nothing blocks.
#include <algorithm>
#include <cstdio>

#include "board/Box.h"
#include "board/BoxRepairPart.h"
#include "board/Candy.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// Mixes one value into a running 64-bit hash.
void mix(uint64_t& h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

}  // namespace

// A step whose wait came out as 0 follows at once rather than a frame later.
void Box::runAfter(float delay, std::function<void()> fn) {
    if (delay <= 0.f) {
        fn();
        return;
    }
    callAfter(delay, std::move(fn));
}

void Box::createRepairPart() {
    repairPart_ = BoxRepairPart::create(this);
    if (repairPart_) addChild(repairPart_);
}

void Box::playerMove() {
    beltsDue_ = true;
}

// ---- neighbour reactions ----

bool Box::checkIsDisappearObstructType(ObstructType type) {
    switch (type) {
        case kObstructIceBlock:
        case kObstructStone:
        case kObstructStone2:
        case kObstructStone3:
        case kObstructStone4:
        case kObstructStone5:
        case kObstructSodaCan:
        case kObstructMonster:
            return true;
        default:
            return false;
    }
}

float Box::affectTile(MyTile* cell) {
    const bool reacting =
        cell->getItemType() == kItemFruit && cell->getCandy() && cell->getCandy()->isAffectable();
    if (!checkIsDisappearObstructType(cell->getObstructType()) && !reacting) return 0.f;
    cell->clear();
    return 0.15f;
}

float Box::affectSurroundings() {
    float longest = 0.f;
    for (eng::Object* o : surroundings_->objects())
        longest = std::max(longest, affectTile(static_cast<MyTile*>(o)));
    return longest;
}

void Box::clearAllSurroundings(float delay) {
    const float wait = affectSurroundings() + delay;
    runAfter(wait, [this]() { genAllObstructWithDelay(0.f); });
}

void Box::clearAllSurroundingWithDelay(float delay) {
    const float reacted = affectSurroundings();
    const float animals = checkAnimalAction();
    runAfter(std::max(reacted, animals) + delay, [this]() { genAllObstructWithDelay(0.f); });
}

void Box::genAllObstructWithDelay(float) {
    eng::Ref<eng::Set> shared(eng::Set::create());
    float longest = 0.f;
    for (eng::Object* o : surroundings_->objects()) {
        auto* cell = static_cast<MyTile*>(o);
        const ObstructType type = cell->getObstructType();
        if (type == kObstructNone || checkIsDisappearObstructType(type)) continue;
        longest = std::max(longest, machineChanged(type, cell, shared.get()));
    }
    runAfter(longest, [this]() { checkIsDirtyFruit(0.f); });
}

// ---- clear step and refill countdown ----

void Box::clearReadyToRemove() {
    readyToRemove_->removeAllObjects();
}

void Box::clearTile(float) {
    lock();
    for (eng::Object* o : readyToRemove_->objects()) static_cast<MyTile*>(o)->clear();
    clearReadyToRemove();
    addGenBomb();
    runAfter(0.2f, [this]() { repair(); });
}

void Box::repair() {
    repairPending_ = true;
    setDelayToRepair(0.05f);
}

void Box::setDelayToRepair(float d) {
    if (d > repairDelay_) repairDelay_ = d;
}

void Box::clearTileWithDelay(MyTile* cell, float delay) {
    setDelayToRepair(delay + 0.05f);
    eng::Ref<MyTile> keep(cell);
    runAfter(delay, [this, keep]() { onClearTileWithDelay(keep.get()); });
}

void Box::onClearTileWithDelay(MyTile* cell) {
    cell->clear();
}

void Box::onCheckRepair(float dt) {
    repairDelay_ -= dt;
    if (repairDelay_ > 0.f || !repairPending_) return;
    repairPending_ = false;
    repairDelay_ = 0.f;
    if (repairPart_) repairPart_->startToNewRepair(0.f);
}

// ---- cascade step ----

// A hash of what a clear step can change for good: the pieces, their kinds,
// bombs and dirt, the covers, the obstacles and the boss's life. Counters
// that a hit raises without end (soda can, bubble machine) are left out.
// A new piece may take the address of one that was cleared, so the count of
// pieces that entered goes in too.
uint64_t Box::boardSignature() const {
    uint64_t h = 0;
    if (repairPart_) mix(h, repairPart_->getPiecesEntered());
    forEachCell([&h](MyTile* cell) {
        mix(h, static_cast<uint64_t>(cell->getItemType()));
        mix(h, static_cast<uint64_t>(cell->getCoverType()));
        mix(h, static_cast<uint64_t>(cell->getObstructType()));
        if (Candy* candy = cell->getCandy()) {
            mix(h, reinterpret_cast<uintptr_t>(candy));
            mix(h, static_cast<uint64_t>(candy->getCandyType()) << 8 |
                       static_cast<uint64_t>(candy->getBombType()));
            mix(h, static_cast<uint64_t>(candy->getIsDirty()) | static_cast<uint64_t>(candy->getCandyState())
                                                                    << 1);
        }
        // The boss's life only falls, so a line under it clears until it goes.
        if (Obstruct* obstruct = cell->getObstruct()) {
            if (MonsterBoss* boss = obstruct->getMonsterBoss())
                mix(h, static_cast<uint64_t>(boss->getLife()));
        }
    });
    return h;
}

void Box::resetLineWatch() {
    hasLineSignature_ = false;
}

void Box::haveMore(float) {
    lock();
    const size_t queued = bombQueue_->count();
    const float delay = resetMatchCount();
    readyToRemove_->removeAllObjects();
    surroundings_->removeAllObjects();
    checkRowMatchCount();
    checkColMatchCount();
    checkAndGenBomb();
    checkAnimalReachedExit();
    resetObstructBomb();

    if (!readyToRemove_->empty()) {
        // Lines that the last clear could not touch (fruit under obstacles that
        // stay) would clear for ever: when nothing changed since they were
        // last found, they count as no new lines.
        const uint64_t signature = boardSignature();
        if (hasLineSignature_ && signature == lineSignature_) {
            readyToRemove_->removeAllObjects();
            surroundings_->removeAllObjects();
            while (bombQueue_->count() > queued) bombQueue_->removeObjectAtIndex(bombQueue_->count() - 1);
        } else {
            hasLineSignature_ = true;
            lineSignature_ = signature;
        }
    }

    if (!readyToRemove_->empty() && cascadeCount_ >= kCascadeStop) {
        // The last guard: lines that even the calm refill could not avoid (a
        // board of one colour) wait for the next turn.
        eng::log("Box: %d cascades in one turn, the lines left stay for the next turn", cascadeCount_);
        readyToRemove_->removeAllObjects();
        surroundings_->removeAllObjects();
        while (bombQueue_->count() > queued) bombQueue_->removeObjectAtIndex(bombQueue_->count() - 1);
    }

    if (readyToRemove_->empty()) {
        resetLineWatch();
        checkSpecialAction();
        return;
    }
    ++cascadeCount_;
    if (cascadeCount_ == kCascadeCap) {
        calmRefill_ = true;
        eng::log("Box: %d cascades in one turn, the new pieces of this turn are drawn without ready lines",
                 cascadeCount_);
    }
    char sound[32];
    std::snprintf(sound, sizeof sound, "gem_match%d.mp3", std::min(cascadeCount_, 6));
    DataManager::getInstance()->playEffect(sound);
    clearAllSurroundingWithDelay(delay);
}

void Box::checkSpecialAction() {
    for (float (Box::*check)() : {&Box::checkObstructBomb, &Box::checkFirecrack, &Box::checkConveyerBelt}) {
        const float d = (this->*check)();
        if (d > 0.f) {
            runAfter(d, [this]() { repair(); });
            return;
        }
    }
    const float d = checkBubbleMachine();
    runAfter(d > 0.f ? d : 0.f, [this]() { boxBecomeStable(); });
}

// ---- end of the turn ----

bool Box::checkCompleteLevel() {
    return DataManager::getInstance()->isCompleteGather();
}

bool Box::hasLimitLeft() const {
    if (isTimeMode(gameMode_)) return layer_->getTimeLimit() > 0;
    return layer_->getMoveLimit() > 0;
}

void Box::boxBecomeStable() {
    cascadeCount_ = 1;
    calmRefill_ = false;
    switch (gameState_) {
        case kGameStatePlaying:
            if (checkCompleteLevel()) {
                gameState_ = kGameStateBonus;
                bonusStep();
            } else {
                runAfter(dealWithMonsterGen(), [this]() { checkAndDealLock(); });
            }
            break;
        case kGameStateLimitReached:
            if (checkCompleteLevel()) {
                gameState_ = kGameStateFiringBombs;
                boxBecomeStable();
            } else {
                runAfter(0.25f, [this]() { clearBombInBox(0.f); });
            }
            break;
        case kGameStateFiringBombs:
            gameState_ = kGameStateFinishPending;
            if (checkCompleteLevel()) {
                if (hasLimitLeft()) {
                    gameState_ = kGameStateBonus;
                    bonusStep();
                }
            } else if (hasLimitLeft()) {
                // Moves can come back while the bombs fire; in the time modes only seconds count.
                gameState_ = kGameStatePlaying;
                runAfter(0.1f, [this]() { boxBecomeStable(); });
            }
            break;
        case kGameStateBonus:
            bonusStep();
            break;
        default:
            break;
    }
    finishIfPending();
}

void Box::bonusStep() {
    if (bonusAnnounced_) {
        crazyMode(0.f);
        return;
    }
    bonusAnnounced_ = true;
    DataManager::getInstance()->playEffect("win.mp3");
    showTip("crush_time.png");
    runAfter(2.5f, [this]() { crazyMode(0.f); });
}

void Box::finishIfPending() {
    if (gameState_ != kGameStateFinishPending) return;
    gameState_ = kGameStateFinished;
    runAfter(0.5f, [this]() { completeLevel(); });
}

void Box::checkAndDealLock() {
    isHaveAnyMatched(0.f);
    DataManager::getInstance()->setIsMonsterBeKilled(false);
    isPlayerMove_ = false;
    if (isTeaching_) layer_->doNextStep();
}

void Box::completeLevel() {
    auto* data = DataManager::getInstance();
    if (checkCompleteLevel()) {
        if (layer_->getBoxChildByTag(kTagLevelComplete)) return;
        moveToOutside();
        data->playEffect("last_fling_start.mp3");
        layer_->openResultPopup(kTagLevelComplete);
        return;
    }
    data->playEffect("fail.mp3");
    if (isTimeMode(gameMode_) || shuffleTries_ > 1000) {
        moveToOutside();
        layer_->openResultPopup(kTagLevelFailed);
    } else {
        layer_->openResultPopup(kTagPlayOn);
    }
}

// The tip that drops in from above the screen, rests, rises again and goes.
void Box::showTip(const char* frame) {
    auto* tip = eng::Sprite::createWithSpriteFrameName(frame);
    if (!tip) return;
    auto* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    const eng::Size size = tip->getContentSize();
    if (size.width > 0.f) tip->setScale(director->getVisibleSize().width / size.width);
    const eng::Point start(win.width / 2, win.height + size.height / 2);
    const eng::Point centre(win.width / 2, win.height / 2);
    tip->setPosition(start);
    layer_->addBoxChild(tip, 10);
    tip->runAction(eng::Sequence::create(eng::EaseBackInOut::create(eng::MoveTo::create(1.f, centre)),
                                         eng::DelayTime::create(0.5f),
                                         eng::EaseBackInOut::create(eng::MoveTo::create(1.f, start)),
                                         eng::DelayTime::create(5.f), eng::RemoveSelf::create()));
}

bool Box::isStill() const {
    if (getNumberOfRunningActions() > 0 || repairPending_) return false;
    return !repairPart_ || !repairPart_->isPolling();
}
