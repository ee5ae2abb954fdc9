/*
 * Plans a whole refill on the cell data first and lets the sprites follow: each planned step
 * changes cells at once and queues the matching action on the piece. newRepair runs the plan tick
 * by tick, trying straight falls, then diagonal slides, then new pieces, until a tick changes
 * nothing, and then starts the queued movements. A poll waits for the landings, pays the grass
 * bonus and calls haveMore. The steps share cells_, waitList_ and the moved_ flags, which hold a
 * piece to one step per tick, so the wait list is rebuilt before each tick's passes and the flags
 * are cleared after them.
 */
#include "board/BoxRepairPart.h"

#include <algorithm>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// Goes by the item type alone, so a cell can pass here and still have no Candy; code that touches
// the piece checks the pointer as well.
bool holdsPiece(const MyTile* cell) {
    return cell->getItemType() == kItemFruit || cell->getItemType() == kItemAnimal;
}

bool hasObstacle(const MyTile* cell) {
    return cell->getObstructType() != kObstructNone;
}

}  // namespace

BoxRepairPart* BoxRepairPart::create(Box* box) {
    return eng::createObject<BoxRepairPart>(box);
}

// The box must already have its size, cells and portal arrays, because refreshLayout reads them
// here. A null box makes creation fail.
bool BoxRepairPart::init(Box* box) {
    if (!box || !eng::Node::init()) return false;
    box_ = box;
    fallen_ = eng::Array::create();
    tick_ = 0;
    delayToRepair_ = 0.f;
    refreshLayout();
    scheduleUpdate();
    return true;
}

// The board's cells and portals are fixed once it is built; they are read
// again at each refill so that a board rebuilt in place is still seen right.
void BoxRepairPart::refreshLayout() {
    width_ = box_->getWidth();
    height_ = box_->getHeight();
    cell_ = BoardGeometry::current().cell;
    // Cells without a matching content entry stay null, which is why the loops over cells_ test
    // for null.
    cells_.assign(static_cast<size_t>(std::max(0, width_ * height_)), nullptr);
    if (eng::Array* content = box_->getContent()) {
        // The content holds cells only.
        for (size_t i = 0; i < cells_.size() && i < content->count(); ++i)
            cells_[i] = static_cast<MyTile*>(content->objectAtIndex(i));
    }
    // Only the flags are reset here, not movedList_; newRepair leaves that list empty when it
    // ends, so the two agree at the next refill.
    moved_.assign(cells_.size(), 0);
    portalOutOf_.assign(cells_.size(), nullptr);
    portalInOf_.assign(cells_.size(), nullptr);
    eng::Array* ins = box_->getPortalInArray();
    eng::Array* outs = box_->getPortalOutArray();
    if (ins && outs) {
        // Portals are paired by their position in the two arrays; an unpaired surplus in the
        // longer one is ignored.
        size_t n = std::min(ins->count(), outs->count());
        for (size_t i = 0; i < n; ++i) {
            auto* in = ins->at<MyTile>(i);
            auto* out = outs->at<MyTile>(i);
            if (!in || !out) continue;
            portalOutOf_[indexOf(in)] = out;
            portalInOf_[indexOf(out)] = in;
        }
    }
}

// Row by row from the bottom left, the same order as the board's content. There is no range check,
// so the cell must belong to this board.
size_t BoxRepairPart::indexOf(const MyTile* cell) const {
    return static_cast<size_t>(cell->getX() + cell->getY() * width_);
}

void BoxRepairPart::update(float dt) {
    delayToRepair_ -= dt;
}

// Only a value above the current countdown counts: at 0.2, a call with 0.1 changes nothing. As
// update lets the countdown run below zero, a call with -1 at -3 does get through, and is then
// stored as 0.
void BoxRepairPart::setDelayToRepair(float d) {
    if (d > delayToRepair_) delayToRepair_ = d < 0.f ? 0.f : d;
}

void BoxRepairPart::startToNewRepair(float) {
    onCheckRepairEnd();
}

// The whole plan is made inside this call. The landing poll starts 0.01 s later, after the pieces
// have been set going.
void BoxRepairPart::onCheckRepairEnd() {
    newRepair();
    runAction(eng::Sequence::create(eng::DelayTime::create(0.01f),
                                    eng::CallFunc::create([this]() { startCheckFallEnd(); })));
}

void BoxRepairPart::startCheckFallEnd() {
    schedule(&BoxRepairPart::checkFallEnd, 1.f / 60.f);
}

bool BoxRepairPart::isPolling() const {
    return isScheduled(&BoxRepairPart::checkFallEnd);
}

void BoxRepairPart::checkFallEnd(float) {
    if (!checkIsAllFallEnd()) return;
    // Stopped before haveMore, so that a poll scheduled from there would not be removed by this
    // call. The grass bonus also comes first, so the pieces carry it when the board is handed
    // back.
    unschedule(&BoxRepairPart::checkFallEnd);
    checkOnGrass();
    box_->haveMore(0.f);
}

// A cell with an item type but no Candy counts as landed, so it cannot hold up the poll; an empty
// board is finished at once.
bool BoxRepairPart::checkIsAllFallEnd() const {
    for (MyTile* cell : cells_) {
        if (!cell || !holdsPiece(cell)) continue;
        Candy* candy = cell->getCandy();
        if (candy && !candy->getIsFallCompleted()) return false;
    }
    return true;
}

MyTile* BoxRepairPart::getTile(int col, int row) const {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return nullptr;
    return cells_[static_cast<size_t>(col + row * width_)];
}

eng::Point BoxRepairPart::convertToPosition(int col, int row) const {
    return Box::convertToPosition(col, row);
}

void BoxRepairPart::lock() {
    eng::logDebug("BoxRepairPart::lock");
    isLocked_ = true;
}

// ---- neighbour rules ----

MyTile* BoxRepairPart::getTileLower(MyTile* cell) const {
    // Only a paired portal leads elsewhere. One without a partner uses the cell below it, and in
    // row 0 that gives null.
    if (cell->getTileType() == kTilePortalIn) {
        if (MyTile* out = portalOutOf_[indexOf(cell)]) return out;
    }
    return getTile(cell->getX(), cell->getY() - 1);
}

MyTile* BoxRepairPart::getTileUpper(MyTile* cell) const {
    if (cell->getTileType() == kTilePortalOut) {
        if (MyTile* in = portalInOf_[indexOf(cell)]) return in;
    }
    MyTile* up = getTile(cell->getX(), cell->getY() + 1);
    // Above a cell with air over it, the answer is the top cell of that air run. With air in rows
    // 3 and 4, asking from row 2 gives row 4, and asking again from row 4 gives row 5.
    if (!up || up->getTileType() != kTileAir) return up;
    for (int steps = 0; steps < kWalkCap; ++steps) {
        MyTile* next = getTile(up->getX(), up->getY() + 1);
        if (!next || next->getTileType() != kTileAir) return up;
        up = next;
    }
    return up;
}

// Tells whether nothing below can still open up, so that a slide does not take a piece that should
// fall straight. Air is passed over; the board's edge, a hole, an obstacle or an occupied exit is
// firm ground, and an empty cell means not firm. With pieces in rows 0 to 2, a piece in row 3
// stands firm; with row 1 empty it does not. A walk that reaches the cap, as in a portal loop,
// counts as not firm.
bool BoxRepairPart::checkColFirm(MyTile* cell) const {
    MyTile* t = getTileLower(cell);
    for (int steps = 0; steps < kWalkCap; ++steps) {
        if (!t || t->getTileType() == kTileHole) return true;
        if (t->getTileType() != kTileAir) {
            if (hasObstacle(t)) return true;
            if (!holdsPiece(t)) return false;
            if (t->getTileType() == kTileExit) return true;
        }
        t = getTileLower(t);
    }
    return false;
}

// A piece standing in the air straight above a cell is on its way into it.
bool BoxRepairPart::airAboveHoldsPiece(MyTile* cell) const {
    MyTile* up = getTile(cell->getX(), cell->getY() + 1);
    for (int steps = 0; up && up->getTileType() == kTileAir && steps < kWalkCap; ++steps) {
        if (holdsPiece(up)) return true;
        up = getTile(up->getX(), up->getY() + 1);
    }
    return false;
}

// Tells whether a cell can get no piece from its own column and so may be filled from the side.
// Walking up, the edge, a hole or an obstacle cuts the supply, while a piece or an entrance
// provides it. With (3,3) empty and an obstacle on (3,4), cell (3,2) answers true.
bool BoxRepairPart::checkColNeedFall(MyTile* cell) const {
    if (cell->getTileType() == kTileEntrance) return false;
    MyTile* t = cell;
    for (int steps = 0; steps < kWalkCap; ++steps) {
        // getTileUpper jumps to the top of an air run, so pieces in the lower air cells would be
        // missed without this look. A portal exit is left out because its supply comes through its
        // partner.
        if (t->getTileType() != kTilePortalOut && airAboveHoldsPiece(t)) return false;
        t = getTileUpper(t);
        if (!t || t->getTileType() == kTileHole || hasObstacle(t)) return true;
        if (holdsPiece(t) || t->getTileType() == kTileEntrance) return false;
    }
    return false;
}

// Compares the resting places beyond the air with the pieces already there or on their way. Two
// cells below with one piece resting and one in the air give 2 < 2, so no more may enter; with
// only one piece, 1 < 2 lets another in. Air cells add no room, since a piece must not come to
// rest there.
bool BoxRepairPart::checkNeedThroughAir(MyTile* cell) const {
    int cells = 0;
    int pieces = 0;
    MyTile* t = getTileLower(cell);
    for (int steps = 0; steps < kWalkCap; ++steps) {
        if (!t || t->getTileType() == kTileHole) break;
        if (t->getTileType() == kTileAir) {
            if (holdsPiece(t)) ++pieces;
        } else {
            if (hasObstacle(t)) break;
            ++cells;
            if (holdsPiece(t)) ++pieces;
            if (t->getTileType() == kTileExit) break;
        }
        t = getTileLower(t);
    }
    return pieces < cells;
}

// Air passes this test, because falling pieces travel through it; the diagonal slide rules it out
// separately.
bool BoxRepairPart::isFreeTarget(const MyTile* cell) {
    return cell && cell->getTileType() != kTileHole && cell->getItemType() == kItemEmpty &&
           !hasObstacle(cell);
}

// ---- one tick ----

void BoxRepairPart::markMoved(MyTile* cell) {
    // The flag keeps a cell from being listed twice, and the list lets clearLists reset just the
    // flags that were set.
    char& flag = moved_[indexOf(cell)];
    if (!flag) {
        flag = 1;
        movedList_.push_back(cell);
    }
}

void BoxRepairPart::clearLists() {
    for (MyTile* cell : movedList_) moved_[indexOf(cell)] = 0;
    movedList_.clear();
    waitList_.clear();
}

// Only the cells change here; the sprite moves later through its queued action. The source is free
// at once, so the piece above can follow in the same tick, while the marked target cannot move
// again until clearLists.
void BoxRepairPart::movePiece(MyTile* source, MyTile* target) {
    Candy* candy = source->getCandy();
    target->setItemType(source->getItemType() == kItemAnimal ? kItemAnimal : kItemFruit);
    target->setCandy(candy);
    source->setItemType(kItemEmpty);
    source->setCandy(nullptr);
    markMoved(target);
}

bool BoxRepairPart::checkCanFall(MyTile* cell) {
    if (isMoved(cell) || !holdsPiece(cell)) return false;
    Candy* candy = cell->getCandy();
    if (!candy) return false;
    const float half = cell_ * 0.5f;

    // A portal without a partner is an ordinary cell.
    MyTile* portalExit = cell->getTileType() == kTilePortalIn ? portalOutOf_[indexOf(cell)] : nullptr;
    if (portalExit) {
        // A paired portal has no other way out: while the partner is taken, the piece waits
        // instead of trying the cell below.
        if (!isFreeTarget(portalExit)) return false;
        eng::Point arrive = convertToPosition(portalExit->getX(), portalExit->getY()) + eng::Point(0.f, half);
        candy->setIsFalling(true);
        candy->setWaitingTime(0);
        // Half a tick shrinking while sinking into the portal, then a jump to half a cell above
        // the partner's centre and half a tick growing while sinking to it. With 70 point cells
        // that is 35 points each way, within one tick in all.
        candy->addAction(eng::Spawn::create(
            eng::Sequence::create(eng::ScaleTo::create(kTick / 2, 0.1f),
                                  eng::ScaleTo::create(kTick / 2, 1.f)),
            eng::Sequence::create(eng::MoveBy::create(kTick / 2, eng::Point(0.f, -half)),
                                  eng::Place::create(arrive),
                                  eng::MoveBy::create(kTick / 2, eng::Point(0.f, -half)))));
        movePiece(cell, portalExit);
        return true;
    }
    if (cell->getTileType() == kTileExit) return false;

    MyTile* below = getTile(cell->getX(), cell->getY() - 1);
    const bool inAir = cell->getTileType() == kTileAir;
    // A piece may enter air only if a place beyond it is still open; otherwise it would hang
    // there. Once in the air it skips this test and keeps falling.
    if (!inAir && below && below->getTileType() == kTileAir && !checkNeedThroughAir(cell)) return false;
    MyTile* target = inAir ? getTileLower(cell) : below;
    if (!isFreeTarget(target)) return false;

    candy->setIsFalling(true);
    candy->setWaitingTime(0);
    eng::FiniteTimeAction* drop = eng::MoveBy::create(kTick, eng::Point(0.f, -cell_));
    if (inAir) {
        // Out of the air, the piece is first put exactly one cell above the target, so the drop
        // ends on the target's centre.
        eng::Point above = convertToPosition(target->getX(), target->getY()) + eng::Point(0.f, cell_);
        candy->addAction(eng::Sequence::create(eng::Place::create(above), drop));
    } else {
        candy->addAction(drop);
    }
    movePiece(cell, target);
    return true;
}

// The diagonal step needs a free side cell below, firm ground under the piece and a side column
// that cannot fill itself. The left side is tried first and wins if both would do.
bool BoxRepairPart::checkCanFallAndMove(MyTile* cell) {
    if (isMoved(cell) || !holdsPiece(cell)) return false;
    // Pieces on exits stay for the animals' sake.
    if (cell->getTileType() == kTileExit) return false;
    Candy* candy = cell->getCandy();
    if (!candy) return false;
    // The side cells first: they are rarely free, and the column walk costs more.
    MyTile* sides[2] = {getTile(cell->getX() - 1, cell->getY() - 1),
                        getTile(cell->getX() + 1, cell->getY() - 1)};
    auto openSide = [](const MyTile* side) {
        return side && side->getTileType() != kTileAir && isFreeTarget(side);
    };
    if (!openSide(sides[0]) && !openSide(sides[1])) return false;
    if (!checkColFirm(cell)) return false;
    for (int i = 0; i < 2; ++i) {
        MyTile* side = sides[i];
        const int dx = i == 0 ? -1 : 1;
        if (!openSide(side) || !checkColNeedFall(side)) continue;
        candy->setIsFalling(true);
        candy->setWaitingTime(0);
        candy->addAction(eng::MoveBy::create(kTick, eng::Point(static_cast<float>(dx) * cell_, -cell_)));
        movePiece(cell, side);
        return true;
    }
    return false;
}

bool BoxRepairPart::candyFallOnce() {
    bool any = false;
    // The call stands before "|| any" so that it runs for each cell; the other way round, the
    // first success would skip the rest. With the bottom row first in the list, pieces in rows 1,
    // 2 and 3 above an empty row 0 all drop in a single pass.
    for (MyTile* cell : waitList_) any = checkCanFall(cell) || any;
    return any;
}

bool BoxRepairPart::candyFallAndMoveOnce() {
    bool any = false;
    for (MyTile* cell : waitList_) any = checkCanFallAndMove(cell) || any;
    return any;
}

// An entrance under air waits as long as the column above can still deliver a piece; otherwise it
// takes a new one. Columns go from the left, each from the top, and new pieces are handed out in
// that order.
std::vector<MyTile*> BoxRepairPart::getAllCanAddEntrance() const {
    std::vector<MyTile*> out;
    for (int c = 0; c < width_; ++c) {
        for (int r = height_ - 1; r >= 0; --r) {
            MyTile* cell = getTile(c, r);
            if (!cell || cell->getTileType() != kTileEntrance || !isFreeTarget(cell)) continue;
            MyTile* up = getTile(c, r + 1);
            // An air cell that holds a piece is feeding the entrance already.
            if (!up || up->getTileType() != kTileAir || (!holdsPiece(up) && checkColNeedFall(up)))
                out.push_back(cell);
        }
    }
    return out;
}

bool BoxRepairPart::newAddNewCandy() {
    std::vector<MyTile*> entrances = getAllCanAddEntrance();
    if (entrances.empty()) return false;
    eng::Sprite* bg = box_->getBoxBg();
    const float f = static_cast<float>(tick_ + 1);
    const float g = std::min(1.f + 0.1f * f, 1.5f);
    // The wait grows faster than the ticks: 0.00625 s in tick 0 (1.1/16 - 1/16) and 0.40625 s in
    // tick 4 (5 * 1.5/16 - 1/16), which spreads out successive pieces from one entrance.
    const float wait = f * g / 16.f - 1.f / 16.f;
    bool any = false;
    for (MyTile* entrance : entrances) {
        Candy* candy = box_->getNewAddCandy();
        // An entrance that gets no piece stays empty. If none gets one, the result is false and
        // the tick's passes can end.
        if (!candy) continue;
        entrance->setItemType(Box::isAniamalType(candy->getCandyType()) ? kItemAnimal : kItemFruit);
        entrance->setCandy(candy);
        if (bg) bg->addChild(candy, Box::kZCandy);
        candy->setScale(0.f);
        candy->setPosition(convertToPosition(entrance->getX(), entrance->getY()) + eng::Point(0.f, cell_));
        candy->addAction(eng::Sequence::create(eng::DelayTime::create(wait), eng::ScaleTo::create(kTick, 1.f),
                                               eng::MoveBy::create(kTick, eng::Point(0.f, -cell_))));
        candy->setIsFalling(true);
        // Marked like a moved piece, so it stays on the entrance for the rest of this tick.
        markMoved(entrance);
        ++entered_;
        any = true;
    }
    return any;
}

void BoxRepairPart::getTilesWaitToFall() {
    waitList_.clear();
    for (MyTile* cell : cells_) {
        // Pieces under an obstacle are left out and so stay put, even with a free cell below.
        if (cell && holdsPiece(cell) && !hasObstacle(cell)) waitList_.push_back(cell);
    }
}

void BoxRepairPart::newRepair() {
    refreshLayout();
    tick_ = 0;
    const int cap = tickCap();
    while (true) {
        lock();
        getTilesWaitToFall();
        bool movedInTick = false;
        for (long passes = 0; passes < kPassCap; ++passes) {
            // The order of the three calls is the rule: slides are tried only when no straight
            // fall was possible, and new pieces only when neither was. After each success the
            // passes start again with the straight falls.
            if (candyFallOnce() || candyFallAndMoveOnce() || newAddNewCandy()) {
                movedInTick = true;
                continue;
            }
            break;
        }
        if (!movedInTick) break;
        // A piece that rests this tick gets a tick of waiting in its queue, which keeps its later
        // moves in time with the others: resting in tick 0 and falling in tick 1, it starts after
        // 0.0625 s. This must come before clearLists, which wipes the moved flags it reads.
        for (MyTile* cell : cells_) {
            if (!cell || !holdsPiece(cell) || isMoved(cell)) continue;
            if (Candy* candy = cell->getCandy()) {
                candy->addWait(kTick);
                candy->setWaitingTime(candy->getWaitingTime() + 1);
            }
        }
        ++tick_;
        clearLists();
        // On a 9 x 9 board the cap is 324 ticks, about 20 s of movement.
        if (tick_ >= cap) {
            eng::log("BoxRepairPart: refill stopped after %d ticks", tick_);
            break;
        }
    }
    lastTicks_ = tick_;
    tick_ = 0;
    clearLists();
    box_->settleNewPieces();
    for (MyTile* cell : cells_) {
        if (!cell || !holdsPiece(cell)) continue;
        Candy* candy = cell->getCandy();
        if (!candy) continue;
        // Pieces that moved or entered are remembered for the grass bonus. One that only collected
        // waits has its queue started too but stays out of fallen_.
        if (candy->getIsFalling()) {
            candy->removeEmptyAction();
            candy->fall();
            fallen_->addObject(candy);
        } else if (candy->getActionsCount() > 0) {
            candy->removeEmptyAction();
            candy->fall();
        }
    }
}

// Only the cell where a piece ends up counts, not the grass it crossed. Pieces that did not fall
// in this refill get nothing again, and emptying fallen_ at the end keeps one fall from paying
// twice.
void BoxRepairPart::checkOnGrass() {
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            if (!cell || cell->getItemType() != kItemFruit || cell->getCoverType() != kCoverGrass) continue;
            Candy* candy = cell->getCandy();
            if (candy && fallen_->containsObject(candy) && box_->isFruitInTargets(candy))
                candy->setCandyAdd(candy->getCandyAdd() + 1);
        }
    }
    fallen_->removeAllObjects();
}
