// Services around the turn: the next piece for an entrance, the shuffle of a
// board without moves, the hint and the bonus after a win.
//
// Random choices take eng::Random::next() (the device's arc4random) modulo
// the count, so a scripted source reproduces them:
//   new fruit      kind = r % colours; in game mode 5 a further r, dirty when r & 7 == 0
//                  (no draw for kind 6, which never gets dirty)
//   shuffle        the cell drawn from the pool = pool[r % pool size]
//   bonus          the cell = cells[r % (width * height)], then its bomb = 1 + r % 3
#include <algorithm>
#include <utility>

#include "board/BoardEffects.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"

namespace {

// Draws for one cell of a shuffle before the cell keeps its own piece.
constexpr int kShuffleDrawCap = 1000;
// Failed shuffles in a row after which the level is lost.
constexpr int kShuffleTryLimit = 1000;
constexpr int kBonusDraws = 1000;

}  // namespace

// ---- new pieces ----

bool Box::boardHolds(CandyType kind) const {
    const bool animal = isAniamalType(kind);
    bool found = false;
    forEachCell([&](MyTile* cell) {
        if (found || cell->getItemType() != (animal ? kItemAnimal : kItemFruit)) return;
        Candy* candy = cell->getCandy();
        found = candy && candy->getCandyType() == kind;
    });
    return found;
}

// A true answer after the interval also restarts movesSinceDrop_, so the caller has to create the
// animal right away. Before that, an animal is due only when no cell holds kCandyAnimal, and the
// counter keeps its value: with dropInterval_ 5 and movesSinceDrop_ 3 the board decides, at 5 the
// answer is true whatever the board holds.
bool Box::isShouldGenAnimal() {
    if (animalAdded_ || animalsToDrop_ <= 0) return false;
    if (movesSinceDrop_ < dropInterval_) return !boardHolds(kCandyAnimal);
    movesSinceDrop_ = 0;
    return true;
}

bool Box::isShouldGenAnimalBasket() const {
    return basketLevel_ && !boardHolds(kCandyBasket);
}

void Box::checkAddNextGenType(CandyType kind) {
    if (!boardHolds(kind)) queuedKinds_.push_back(kind);
}

// Tries the sources in a set order: animal, basket, queued kind, then a random fruit. The first
// three use no random draw and do not enter calmDrawn_, so settleNewPieces leaves them alone.
Candy* Box::getNewAddCandy() {
    if (isShouldGenAnimal()) {
        animalAdded_ = true;
        --animalsToDrop_;
        return Candy::create(kCandyAnimal, kBombNone, false);
    }
    if (isShouldGenAnimalBasket()) return Candy::create(kCandyBasket, kBombNone, false);
    if (!queuedKinds_.empty()) {
        CandyType kind = queuedKinds_.front();
        // Moving the last entry to the front avoids shifting the rest but changes the order: from
        // A, B, C the call takes A and leaves C, B.
        queuedKinds_.front() = queuedKinds_.back();
        queuedKinds_.pop_back();
        return Candy::create(kind, kBombNone, false);
    }
    // At least 1, because a colour count of 0 would make the modulo below divide by zero.
    const auto colours = static_cast<uint32_t>(std::max(1, numberOfColours_));
    const uint32_t r = isTeaching_ ? static_cast<uint32_t>(getMyRandom()) : eng::Random::next();
    const auto kind = static_cast<CandyType>(r % colours);
    bool dirty = false;
    if (hasDirtyFruit(gameMode_) && kind != kCandyFruit6) dirty = (eng::Random::next() & 7u) == 0;
    Candy* candy = Candy::create(kind, kBombNone, dirty);
    // During a calm refill the fruit is remembered, so that settleNewPieces can redraw its kind
    // once it has a cell.
    if (candy && calmRefill_) {
        if (!calmDrawn_) calmDrawn_ = eng::Array::create();
        calmDrawn_->addObject(candy);
    }
    return candy;
}

// Asks whether a piece of this kind in the cell would complete a row or column of three. The cell
// itself counts as 1 without being looked at, and both directions add to it: one equal neighbour
// on the left and one on the right give 3, while one on the left and one below give 2 and 2, which
// is no line.
bool Box::wouldLineUp(CandyType kind, const MyTile* cell) const {
    auto like = [this, kind](int c, int r) {
        MyTile* t = getTile(c, r);
        return checkIsMatchableCandyTile(t) && t->getCandy()->getCandyType() == kind;
    };
    for (const auto& [dx, dy] : {std::pair<int, int>{1, 0}, std::pair<int, int>{0, 1}}) {
        int run = 1;
        for (int k = 1; like(cell->getX() + k * dx, cell->getY() + k * dy); ++k) ++run;
        for (int k = 1; like(cell->getX() - k * dx, cell->getY() - k * dy); ++k) ++run;
        if (run >= 3) return true;
    }
    return false;
}

void Box::settleNewPieces() {
    if (!calmDrawn_ || calmDrawn_->empty()) return;
    // The pieces still to be drawn line up with nothing; each is drawn in
    // cell-array order, as the set-up fills the board, against the pieces
    // that stand around it by then.
    std::vector<std::pair<MyTile*, bool>> pending;
    forEachCell([this, &pending](MyTile* cell) {
        Candy* candy = cell->getItemType() == kItemFruit ? cell->getCandy() : nullptr;
        if (!candy || !calmDrawn_->containsObject(candy)) return;
        pending.emplace_back(cell, candy->getIsDirty());
        // The temporary kind keeps fruit that still waits for its draw from counting as an equal
        // neighbour in wouldLineUp.
        candy->setCandyType(kCandyColourBomb);
    });
    for (const auto& [cell, wasDirty] : pending) {
        const CandyType kind = drawKind([this, cell = cell](CandyType k) { return wouldLineUp(k, cell); });
        Candy* candy = cell->getCandy();
        candy->changeToOtherCandy(kind);
        if (wasDirty && kind != kCandyFruit6) {
            candy->setIsDirty(true);
            candy->setSpriteFrame(Candy::frameName(kind, 8));
        }
    }
    calmDrawn_->removeAllObjects();
}

// ---- shuffle ----

bool Box::isShuffleMember(MyTile* cell) const {
    return cell->getTileType() != kTileHole && cell->getObstructType() == kObstructNone &&
           checkIsMatchableCandyTile(cell);
}

void Box::resortTiles(float) {
    std::vector<MyTile*> members;
    forEachCell([&](MyTile* cell) {
        if (isShuffleMember(cell)) members.push_back(cell);
    });
    // Taken once before the first try, so the animation compares with the board as it stood, not
    // with the result of a failed try.
    std::vector<Candy*> before;
    before.reserve(members.size());
    for (MyTile* cell : members) before.push_back(cell->getCandy());

    while (true) {
        stopTipsTimer();
        lock();
        // The pool holds the cells whose piece is not settled yet, the current one included, so it
        // is never empty at the modulo. With cells A, B, C: A draws C and trades, A leaves the
        // pool, and B then draws from B and C.
        std::vector<MyTile*> pool = members;
        for (MyTile* cell : members) {
            MyTile* drawn = cell;
            for (int draw = 0; draw < kShuffleDrawCap; ++draw) {
                MyTile* d = pool[eng::Random::next() % pool.size()];
                // A cell may draw itself without a match test, and it keeps its piece when the
                // draws run out; a line left by either is caught by the check of the whole board
                // below.
                if (d == cell ||
                    !isMatchedForeCandy(d->getCandy()->getCandyType(), cell->getX(), cell->getY())) {
                    drawn = d;
                    break;
                }
            }
            if (drawn != cell) cell->trade(drawn);
            pool.erase(std::find(pool.begin(), pool.end(), cell));
        }
        if (!isMatchedAtCurBox() && simulateHaveAnyMatched()) break;
        // The counter is a member that a successful shuffle sets back to 0. Counted from 0,
        // failures 1 to 1000 lead to another try and failure 1001 ends the level.
        if (++shuffleTries_ > kShuffleTryLimit) {
            gameState_ = kGameStateFinishPending;
            completeLevel();
            return;
        }
    }

    shuffleTries_ = 0;
    // Locked through the animation; the move search after it releases the board.
    lock();
    for (size_t i = 0; i < members.size(); ++i) {
        MyTile* cell = members[i];
        Candy* candy = cell->getCandy();
        if (!candy || candy == before[i]) continue;
        // The piece shrinks, moves while its scale is 0 and grows again, which takes 1 second; the
        // move search below starts at 1.1, after the last piece is back.
        candy->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.f),
                                  eng::Place::create(convertToPosition(cell->getX(), cell->getY())),
                                  eng::ScaleTo::create(0.5f, 1.f)));
    }
    runAfter(1.1f, [this]() { isHaveAnyMatched(0.f); });
}

// ---- hint ----

void Box::addTipsTimer() {
    stopTipsTimer();
    schedule(&Box::onTimerTick, 5.f);
}

void Box::stopTipsTimer() {
    unschedule(&Box::onTimerTick);
}

void Box::onTimerTick(float) {
    if (isTeaching_ || isLocked_) return;
    for (eng::Object* o : readyToRemove_->objects()) {
        auto* cell = static_cast<MyTile*>(o);
        if (cell->getItemType() == kItemFruit && cell->getCandy()) cell->getCandy()->shine(3);
    }
}

// ---- bonus ----

bool Box::qualifiesForBonus(MyTile* cell) const {
    if (!checkIsMatchableCandyTile(cell) || cell->getCandy()->getBombType() != kBombNone) return false;
    if (cell->getObstructType() != kObstructNone) {
        Obstruct* obstruct = cell->getObstruct();
        if (!obstruct || obstruct->getIsHard()) return false;
    }
    // The bomb type still reads kBombNone until the star lands, so this list is what stops a
    // second choice of the same cell.
    return !bonusList_->containsObject(cell);
}

// Turns one left-over move into one bomb and comes back through onCrazyModeEnd until no moves are
// left. With 3 moves and enough fitting cells, calls 1 to 3 place a bomb and call 4 leads to
// clearBombInBox. Time modes finish at once.
void Box::crazyMode(float) {
    if (isTimeMode(gameMode_)) {
        gameState_ = kGameStateFinishPending;
        completeLevel();
        return;
    }
    const int moves = layer_->getMoveLimit();
    if (moves < 1) {
        if (bonusConversions_ > 0) {
            // Back to 0 before the clearing, so that a later call without moves finishes the level
            // instead of clearing again.
            bonusConversions_ = 0;
            runAfter(0.33f, [this]() { clearBombInBox(0.f); });
        } else {
            gameState_ = kGameStateFinishPending;
            finishIfPending();
        }
        return;
    }
    layer_->setMoveLimit(moves - 1);
    layer_->updateMoveStep();

    MyTile* chosen = nullptr;
    const auto cells = static_cast<uint32_t>(content_->count());
    for (int i = 0; i < kBonusDraws && !chosen && cells > 0; ++i) {
        auto* cell = content_->at<MyTile>(eng::Random::next() % cells);
        if (cell && qualifiesForBonus(cell)) chosen = cell;
    }
    if (!chosen) {
        // The remaining moves are given up; the follow-up call then sees 0 moves and sets off the
        // bombs already placed.
        layer_->setMoveLimit(0);
        layer_->updateMoveStep();
        if (bonusConversions_ > 0) {
            runAfter(0.2f, [this]() { onCrazyModeEnd(); });
        } else {
            gameState_ = kGameStateFinishPending;
            completeLevel();
        }
        return;
    }

    const auto bomb = static_cast<BombType>(1 + eng::Random::next() % 3);
    Candy* candy = chosen->getCandy();
    launchBonusStar(candy);
    // The callback owns a reference, so the piece outlives the 0.275 seconds even if its cell lets
    // go of it. The delay equals the star's flight in launchBonusStar, and both have to change
    // together.
    eng::Ref<Candy> keep(candy);
    candy->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.275f),
        eng::CallFunc::create([this, keep, bomb]() { onCrazyModeChangeBomb(keep.get(), bomb); })));
    readyToRemove_->addObject(chosen);
    bonusList_->addObject(chosen);
    ++bonusConversions_;

    // Bombs pile up until the 500th, which is set off early when at least 3 moves remain; the 0.55
    // seconds let the last star land first.
    if (bonusConversions_ <= 499 || layer_->getMoveLimit() < 3) {
        runAfter(0.22f, [this]() { onCrazyModeEnd(); });
    } else {
        bonusConversions_ = 0;
        cascadeCount_ = 1;
        runAfter(0.55f, [this]() { clearBombs(); });
    }
}

void Box::onCrazyModeEnd() {
    crazyMode(0.f);
}

void Box::onCrazyModeChangeBomb(Candy* candy, BombType bomb) {
    candy->changeToBomb(bomb, true);
}

// A star flies from the bonus point to the piece; a burst marks the start.
void Box::launchBonusStar(Candy* candy) {
    eng::Node* host = layer_->getHostNode();
    if (!host || !candy->getParent()) return;
    const eng::Point from = host->convertToNodeSpace(layer_->getCrazyPoint());
    const eng::Point to =
        host->convertToNodeSpace(candy->getParent()->convertToWorldSpace(candy->getPosition()));
    auto* star = eng::Node::create();
    if (auto* look = eng::Sprite::createWithSpriteFrameName("progress_star_reached.png")) {
        look->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, 180.f)));
        star->addChild(look);
    }
    fx::burst(star, "NewTail2.plist", 0, eng::Point(), 1.f);
    star->setPosition(from);
    layer_->addBoxChild(star, 20);
    star->runAction(eng::Sequence::create(eng::MoveTo::create(0.275f, to), eng::RemoveSelf::create()));
    fx::burst(host, "BonusExplosion.plist", 50, from, 1.f);
}
