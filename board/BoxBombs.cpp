// Bomb blasts: the firing passes over the remove set, the shapes of every
// bomb kind with their jelly carry, the ripple and shake around a blast, and
// the board-wide wave.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/BoardEffects.h"
#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

// Waits of the firing passes.
constexpr float kClearStepWait = 0.125f;   // last pass -> clear step
constexpr float kRepairAfterClear = 0.2f;  // clear step -> its repair request
constexpr float kWaveStart = 0.5f;         // big-blast effect -> first wave hit
// Seconds per cell of straight-line distance. A cell 3 columns and 4 rows away is 5 cells off and
// is hit 0.4 s after the first.
constexpr float kWavePerCell = 0.08f;
constexpr int kRippleTag = 100;

// Ripple tables: the scale a pushed fruit grows to and its push as a share of
// the push unit, by table row and distance in cells (capped at 8).
constexpr float kRippleScale[4][9] = {
    {3.0f, 1.5f, 1.25f, 1.15f, 1.1f, 1.05f, 1.05f, 1.05f, 1.05f},
    {1.5f, 1.4f, 1.2f, 1.1f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {1.5f, 1.4f, 1.2f, 1.1f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f},
    {1.5f, 1.4f, 1.2f, 1.1f, 1.05f, 1.05f, 1.05f, 1.05f, 1.05f},
};
// explodeEffect picks the table row: 0 for both area bombs, 1 for row and column, 2 for the cross,
// 3 for the big cross. Distance 0 pushes nothing in any row. Row 3 also has 0 at distance 1, where
// a big cross has no push.
constexpr float kRipplePush[4][9] = {
    {0.f, 0.55f, 0.35f, 0.15f, 0.1f, 0.f, 0.f, 0.f, 0.f},
    {0.f, 0.6f, 0.5f, 0.3f, 0.2f, 0.f, 0.f, 0.f, 0.f},
    {0.f, 0.6f, 0.5f, 0.3f, 0.2f, 0.f, 0.f, 0.f, 0.f},
    {0.f, 0.f, 0.6f, 0.5f, 0.3f, 0.2f, 0.f, 0.f, 0.f},
};

void countMission(MissionType type) {
    DailyMissionManager::getInstance()->triggerEvent(type, 1);
}

// Answers kBombNone for a null cell, an empty one and an animal as well, so callers need no test
// of their own.
BombType bombOn(const MyTile* cell) {
    Candy* fruit = Box::fruitOn(cell);
    return fruit ? fruit->getBombType() : kBombNone;
}

// Zero stays zero, so a piece level with the bomb on one axis gets no push along that axis.
float sign(int v) {
    return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f);
}

}  // namespace

// Each call starts its own sequence and replaces none, so several waits can be pending at once.
// The firing passes need their token for that reason.
void Box::callAfter(float delay, std::function<void()> fn) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create(std::move(fn))));
}

float Box::halfCell() {
    return BoardGeometry::current().half();
}

// The item type is tested because an animal cell holds a Candy too, and that must not be taken for
// a fruit.
Candy* Box::fruitOn(const MyTile* cell) {
    return cell && cell->getItemType() == kItemFruit ? cell->getCandy() : nullptr;
}

// ---------------------------------------------------------------- firing passes

MyTile* Box::firstBombToFire() const {
    // A bomb under an obstacle is passed over and stays in the set, so it does not keep the passes
    // going. Null means that nothing is left to fire.
    for (eng::Object* o : *readyToRemove_) {
        auto* cell = static_cast<MyTile*>(o);
        if (bombOn(cell) != kBombNone && cell->getObstructType() == kObstructNone) return cell;
    }
    return nullptr;
}

void Box::holdRepair(float seconds) {
    setDelayToRepair(seconds);
}

// One bomb per pass; the candidates are looked up afresh each pass, so bombs
// that a blast reached fire in later passes. A refill asked for before the
// passes (a rocket or a barrel wave) is held back until the clear step has
// asked for its own, so that one refill follows.
void Box::clearBombs() {
    lock();
    eng::logDebug("clearBombs");
    bombPassesRunning_ = true;
    // A newer number voids the waits that are still pending. If a wait was made with token 4 and
    // another run has since raised the counter to 5, the old callback finds 4 != 5 and does
    // nothing, so two chains of passes never run side by side.
    const unsigned token = ++bombPassToken_;
    if (MyTile* cell = firstBombToFire()) {
        const float d = clearBomb(cell);
        // The hold outlasts the wait for the next pass by 0.05 s: a row bomb answers 0.125, so the
        // hold is 0.175. The next pass then renews it before it runs out.
        holdRepair(d + 0.05f);
        callAfter(d, [this, token]() {
            if (token == bombPassToken_) clearBombs();
        });
        return;
    }
    // Comes to 0.125 + 0.2 + 0.02 = 0.345 s, a little past the moment at which the clear step's
    // own repair request is due.
    holdRepair(kClearStepWait + kRepairAfterClear + 0.02f);
    callAfter(kClearStepWait, [this, token]() {
        if (token == bombPassToken_) onBombPassesDone();
    });
}

// A late hit (a colour line still running) may have put a bomb into the set
// while the clear step was due; it fires before the set is cleared.
void Box::onBombPassesDone() {
    if (firstBombToFire()) {
        clearBombs();
        return;
    }
    // The flag must fall before the clear step. From here on a bomb that gets hit has no pass to
    // wait for, and fireBombFromHit has to start a new run.
    bombPassesRunning_ = false;
    clearTile(0.f);
}

// Fires a bomb at the moment it is hit, without waiting for a pass. Other bombs that its blast
// reaches land in the remove set; a running chain of passes picks them up there, otherwise a chain
// is started once this blast's time d is over.
void Box::fireBombFromHit(MyTile* cell) {
    const float d = clearBomb(cell);
    if (bombPassesRunning_ || !firstBombToFire()) return;
    bombPassesRunning_ = true;
    const unsigned token = ++bombPassToken_;
    holdRepair(d + 0.05f);
    callAfter(d, [this, token]() {
        if (token == bombPassToken_) clearBombs();
    });
}

void Box::clearBombInBox(float) {
    stopTipsTimer();
    // Whatever was waiting for removal is dropped first, so that the set holds just the bombs
    // gathered below.
    clearReadyToRemove();
    setGameState(kGameStateFiringBombs);
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        // Bombs under obstacles are gathered too; firstBombToFire does not fire them.
        if (bombOn(cell) != kBombNone) readyToRemove_->addObject(cell);
    }
    clearBombs();
}

// Runs the blast of one bomb and answers the seconds to wait before the next pass. The shape
// functions do not clear the bomb's own cell at once; that is scheduled at the end of this method.
float Box::clearBomb(MyTile* cell) {
    if (!cell) return 0.f;
    const BombType kind = bombOn(cell);
    // Leaves the set before its blast, since firstBombToFire would otherwise pick the same cell
    // again.
    readyToRemove_->removeObject(cell);
    float d = 0.f;
    switch (kind) {
        case kBombRow:
            d = clearHornBomb(cell);
            break;
        case kBombColumn:
            d = clearVertBomb(cell);
            break;
        case kBombArea:
            d = clearRectBomb(cell);
            break;
        case kBombColour:
            d = clearColorBomb(cell);
            break;
        case kBombCross:
            d = clearCrossBomb(cell);
            break;
        case kBombBigArea:
            d = clearBigRectBomb(cell);
            break;
        case kBombBigCross:
            d = clearBigCrossBomb(cell);
            break;
        case kBombBigColour:
            d = clearBigColorBomb(cell);
            break;
        default:
            // A cell without a bomb, or with a kind that has no shape here, is just cleared. The
            // early return keeps it from being scheduled a second time below.
            clearTileWithDelay(cell, 0.15f);
            return 0.25f;
    }
    // The bomb's own cell is due before the next pass: for a row bomb at 0.6 * 0.125 = 0.075 s
    // against 0.125 s, for a big area bomb at 0.3 s against 0.5 s.
    clearTileWithDelay(cell, 0.6f * d);
    return d;
}

// ---------------------------------------------------------------- shapes

bool Box::checkCanSpeadJelly(MyTile* cell) const {
    // Null answers true here, so a caller that may hold a cell off the board has to test for it,
    // as startsWithJelly does. Animals and empty cells also let jelly pass unless an obstacle lies
    // on them.
    if (!cell) return true;
    if (cell->getObstructType() != kObstructNone) return false;
    Candy* fruit = fruitOn(cell);
    if (!fruit) return true;
    const CandyType kind = fruit->getCandyType();
    return kind != kCandyStagedLast && kind != kCandyStagedFirst && kind != kCandyFirecracker;
}

bool Box::startsWithJelly(MyTile* cell) const {
    return cell && checkCanSpeadJelly(cell) && cell->getCoverType() == kCoverJelly;
}

// The line through (x, y), from the cell next to it toward lower indices, then
// toward higher ones. Animals are never hit; jelly is carried from a jelly
// cell (or the bomb's own) to the next cell that cannot take it.
void Box::walkLine(int x, int y, bool alongRow, float hitTime, BombType excluded, bool startCarry) {
    // Exactly one of dx and dy is 1, so the same loop serves rows and columns.
    const int dx = alongRow ? 1 : 0, dy = alongRow ? 0 : 1;
    for (int dir : {-1, 1}) {
        // Each direction starts again from the bomb's own state; jelly met on the left does not
        // flow to the right.
        bool carry = startCarry;
        for (int cx = x + dir * dx, cy = y + dir * dy; MyTile *t = getTile(cx, cy);
             cx += dir * dx, cy += dir * dy) {
            const bool animal = t->getItemType() == kItemAnimal;
            if (checkCanSpeadJelly(t)) {
                const bool jelly = t->getCoverType() == kCoverJelly;
                // An animal without jelly is skipped but does not end the carry. In the order
                // jelly cell, animal, fruit, the fruit still receives the jelly.
                if (!jelly && animal) continue;
                if (jelly || carry) {
                    carry = true;
                    // An animal standing on jelly starts the carry for the cells behind it, while
                    // its own cell is neither marked nor hit.
                    if (animal) continue;
                    t->setIsJellyCrease(true);
                }
            } else {
                // An obstacle, a staged piece or a firecracker ends the carry, yet the cell is
                // still hit below. A jelly cell further along can start the carry again.
                carry = false;
                if (animal) continue;
            }
            const BombType bomb = bombOn(t);
            // Bombs go into the set and fire in a later pass. One of the excluded kind is hit like
            // a plain fruit instead, so a row blast does not set off a second blast along the same
            // row. With kBombNone as the excluded kind, every bomb on the line is queued.
            if (bomb != kBombNone && bomb != excluded) {
                readyToRemove_->addObject(t);
            } else {
                clearTileWithDelay(t, hitTime);
            }
        }
    }
}

// Covers 3 by 3 cells for a half width of 1 and 5 by 5 for 2; places off the board are skipped.
// Unlike walkLine, jelly met on the way starts nothing: carry is decided once, by the bomb's own
// cell.
void Box::blastSquare(MyTile* bomb, int halfWidth, float hitTime, bool carry) {
    for (int c = bomb->getX() - halfWidth; c <= bomb->getX() + halfWidth; ++c) {
        for (int r = bomb->getY() - halfWidth; r <= bomb->getY() + halfWidth; ++r) {
            MyTile* t = getTile(c, r);
            if (!t || t->getItemType() == kItemAnimal) continue;
            if (carry && checkCanSpeadJelly(t)) t->setIsJellyCrease(true);
            if (bombOn(t) != kBombNone) {
                readyToRemove_->addObject(t);
            } else {
                clearTileWithDelay(t, hitTime);
            }
        }
    }
}

// The line is hit at 0.1 s and the next pass follows at 0.125 s, so plain cells are due before
// another bomb is looked for. The other shapes keep the same order of hit time below returned
// time.
float Box::clearHornBomb(MyTile* cell) {
    explodeAtTile(cell, kBombRow);
    walkLine(cell->getX(), cell->getY(), true, 0.1f, kBombRow, startsWithJelly(cell));
    return 0.125f;
}

float Box::clearVertBomb(MyTile* cell) {
    explodeAtTile(cell, kBombColumn);
    walkLine(cell->getX(), cell->getY(), false, 0.1f, kBombColumn, startsWithJelly(cell));
    return 0.125f;
}

float Box::clearRectBomb(MyTile* cell) {
    const bool carry = startsWithJelly(cell);
    explodeAtTile(cell, kBombArea);
    blastSquare(cell, 1, 0.1f, carry);
    return 0.125f;
}

float Box::clearBigRectBomb(MyTile* cell) {
    // Called twice on purpose of the count: one big area blast moves the area-bomb mission on by
    // two.
    countMission(kMissionAreaBomb);
    countMission(kMissionAreaBomb);
    const bool carry = startsWithJelly(cell);
    if (carry) cell->setIsJellyCrease(true);
    explodeAtTile(cell, kBombBigArea);
    blastSquare(cell, 2, 0.4f, carry);
    return 0.5f;
}

float Box::clearCrossBomb(MyTile* cell) {
    countMission(kMissionStripeBomb);
    countMission(kMissionStripeBomb);
    countMission(kMissionStripeStripe);
    const bool carry = startsWithJelly(cell);
    explodeAtTile(cell, kBombCross);
    // Each line leaves out only bombs of its own direction. A row bomb standing on the column line
    // is still queued and later fires along its own row.
    walkLine(cell->getX(), cell->getY(), true, 0.2f, kBombRow, carry);
    walkLine(cell->getX(), cell->getY(), false, 0.2f, kBombColumn, carry);
    return 0.25f;
}

// Hits three rows and three columns around the bomb. The walks start beside their starting cell,
// so the bomb's own cell is not hit by any of them.
float Box::clearBigCrossBomb(MyTile* cell) {
    countMission(kMissionStripeBomb);
    countMission(kMissionAreaBomb);
    countMission(kMissionStripeArea);
    explodeAtTile(cell, kBombBigCross);
    const int x = cell->getX(), y = cell->getY();
    // Jelly on any of the nine cells around and under the bomb feeds all six lines, and the search
    // stops at the first one found.
    bool carry = false;
    for (int c = x - 1; c <= x + 1 && !carry; ++c)
        for (int r = y - 1; r <= y + 1 && !carry; ++r) carry = startsWithJelly(getTile(c, r));
    if (carry) cell->setIsJellyCrease(true);
    // The four diagonal neighbours lie on a row walk and a column walk: hit twice.
    for (int i = -1; i <= 1; ++i) walkLine(x, y + i, true, 0.2f, kBombNone, carry);
    for (int i = -1; i <= 1; ++i) walkLine(x + i, y, false, 0.2f, kBombNone, carry);
    return 0.25f;
}

// ---------------------------------------------------------------- ripple and shake

void Box::explodeAtTile(MyTile* bombCell, BombType kind) {
    if (!bombCell) return;
    const int x = bombCell->getX(), y = bombCell->getY();
    auto ripple = [this, bombCell](int c, int r, BombType k) { explodeEffect(getTile(c, r), bombCell, k); };
    switch (kind) {
        case kBombArea:
        case kBombBigArea: {
            // The windows are 9 by 9 and 13 by 13 cells. Parts that lie off the board need no
            // clipping, because explodeEffect ignores a null cell.
            const int reach = kind == kBombArea ? 4 : 6;
            for (int c = x - reach; c <= x + reach; ++c)
                for (int r = y - reach; r <= y + reach; ++r) ripple(c, r, kind);
            break;
        }
        case kBombRow:
            for (int r = y - 3; r <= y + 3; ++r)
                for (int c = 0; c < width_; ++c) ripple(c, r, kind);
            break;
        case kBombColumn:
            for (int c = x - 3; c <= x + 3; ++c)
                for (int r = 0; r < height_; ++r) ripple(c, r, kind);
            break;
        case kBombCross:
        case kBombBigCross: {
            const int reach = kind == kBombCross ? 3 : 6;
            // The bomb's own row is left out of the row band, so the column pass below handles it.
            // The test in that pass then keeps each cell to one ripple, as two at once would add
            // up their pushes.
            auto inRowBand = [y, reach](int r) { return r != y && r >= y - reach && r <= y + reach; };
            for (int r = y - reach; r <= y + reach; ++r) {
                if (!inRowBand(r)) continue;
                for (int c = 0; c < width_; ++c) ripple(c, r, kind);
            }
            // Takes the cells of the column band that the row band left. They ripple with the
            // plain cross tables even when the bomb is a big cross.
            for (int c = x - reach; c <= x + reach; ++c)
                for (int r = 0; r < height_; ++r)
                    if (!inRowBand(r)) ripple(c, r, kBombCross);
            break;
        }
        default:
            break;
    }
    shakeBox();
}

// Plays the push-and-swell of one piece and changes nothing in the cell. First the bomb kind and
// the offset choose a table row, a distance and the axes that may move; then the piece goes out
// and comes back by the same vector.
void Box::explodeEffect(MyTile* cell, MyTile* bombCell, BombType kind) {
    if (!cell || !bombCell || cell->getObstructType() != kObstructNone) return;
    if (cell->getItemType() != kItemFruit && cell->getItemType() != kItemAnimal) return;
    Candy* piece = cell->getCandy();
    if (!piece) return;
    const int dx = cell->getX() - bombCell->getX(), dy = cell->getY() - bombCell->getY();
    const int adx = std::abs(dx), ady = std::abs(dy);
    float base = 0.2f, start = 0.f;
    int row = 0, d = 0;
    bool pushX = true, pushY = true, raise = false;
    if (kind == kBombColumn || kind == kBombRow) {
        const bool onLine = kind == kBombColumn ? dx == 0 : dy == 0;
        // The ripple runs along the line at 0.125 / 20 = 0.00625 s per cell, so a piece 8 cells
        // away starts 0.05 s late.
        start = static_cast<float>(kind == kBombColumn ? ady : adx) * 0.125f / 20.f;
        row = 1;
        // Pieces on the line itself only swell, at distance 0 of the table, and are raised so that
        // they swell over their neighbours.
        if (onLine) {
            pushX = pushY = false;
            raise = true;
        } else {
            // Pushed across the line only.
            (kind == kBombColumn ? pushY : pushX) = false;
            d = std::min(kind == kBombColumn ? adx : ady, 8);
        }
    } else {
        if (kind == kBombCross) {
            row = 2;
            // Pieces on the cross's own row or column swell without moving.
            pushX = pushY = dx != 0 && dy != 0;
        } else if (kind == kBombBigCross) {
            row = 3;
            // The big cross has beams three cells wide, so a piece moves only if it is at least
            // two cells off on both axes.
            pushX = pushY = ady > 1 && adx > 1;
        } else {
            base = 0.3f;
        }
        if (dx == 0 && dy == 0) {
            pushX = pushY = false;
            raise = true;
        } else {
            // The larger of the two offsets counts, so a square ring around the bomb shares one
            // distance. The cap of 8 is the last column of the tables.
            d = std::min(std::max(adx, ady), 8);
        }
    }
    // Each further cell shortens the move by 5 percent: for a cross 0.2 s at distance 0 and 0.2 *
    // 0.9025 = 0.1805 s at distance 2.
    const float time = base * std::pow(0.95f, static_cast<float>(d));
    const float unit = 0.8f * BoardGeometry::current().cell;
    // For an area bomb and a piece 2 to the right and 1 down, d is 2 and the share 0.35. The push
    // is 0.8 * 0.35 = 0.28 of a cell to the right and as much down, since the sign alone sets the
    // direction.
    const float share = kRipplePush[row][d];
    const eng::Point push(pushX ? unit * sign(dx) * share : 0.f, pushY ? unit * sign(dy) * share : 0.f);
    if (raise && piece->getParent()) piece->getParent()->reorderChild(piece, 5);
    auto* out = eng::EaseIn::create(
        eng::Spawn::create(eng::MoveBy::create(time, push), eng::ScaleTo::create(time, kRippleScale[row][d])),
        1.3f);
    // The exact opposite of the first move, so the piece ends where it began. Stopping the
    // sequence midway would leave it off its cell. The scale is back to 1 after 0.8 of the time,
    // before the move ends.
    auto* back = eng::EaseOut::create(
        eng::Spawn::create(eng::MoveBy::create(time, -push), eng::ScaleTo::create(0.8f * time, 1.f)), 1.3f);
    eng::Action* ripple = eng::Sequence::create(eng::DelayTime::create(start), out, back);
    ripple->setTag(kRippleTag);
    piece->runAction(ripple);
}

// The five moves add up to zero on both axes, so the board is back in place after 0.15 s. A step
// changed here needs its counterpart changed as well.
void Box::shakeBox() {
    if (!boxBg_) return;
    const float b = 0.1f * BoardGeometry::current().cell;
    boxBg_->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.03f, {-b, 0.f}), eng::MoveBy::create(0.03f, {0.f, b}),
        eng::MoveBy::create(0.03f, {b, -b}), eng::MoveBy::create(0.03f, {0.f, -b / 2.f}),
        eng::MoveBy::create(0.03f, {0.f, b / 2.f})));
}

// ---------------------------------------------------------------- board-wide wave

float Box::clearAllTileFrom(float start, MyTile* origin, bool halfCellShift) {
    if (!origin) return 0.f;
    // With the shift the wave starts from the corner shared by origin and the cells to its right
    // and above. From (4, 4) the centre is (4.5, 4.5), and the four cells around it are hit at the
    // same time.
    const float shift = halfCellShift ? 0.5f : 0.f;
    eng::Point at = convertToPosition(origin->getX(), origin->getY());
    if (halfCellShift) at = at + eng::Point(halfCell(), halfCell());
    const float ox = static_cast<float>(origin->getX()) + shift,
                oy = static_cast<float>(origin->getY()) + shift;
    const float first = addClearAllAramature(at, start);
    float last = 0.f;
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            // Distances are in cells, not pixels. With start 0 and origin (0, 0), first is 0.5 and
            // cell (3, 4) is hit at 0.5 + 0.08 * 5 = 0.9 s.
            const float t =
                first + kWavePerCell * std::hypot(static_cast<float>(c) - ox, static_cast<float>(r) - oy);
            clearOrExplode(getTile(c, r), t);
            last = std::max(last, t);
        }
    }
    return last;
}

void Box::clearOrExplode(MyTile* cell, float delay) {
    if (!cell) return;
    // Repair is asked to wait until just after this cell's hit, so that a refill does not begin
    // under the wave.
    setDelayToRepair(delay + 0.05f);
    callAfter(delay, [this, cell]() { onClearOrExplode(cell); });
}

// A bomb under an obstacle is not fired: the hit goes to the obstacle, as in
// the firing passes, so the same bomb cannot go off twice.
void Box::onClearOrExplode(MyTile* cell) {
    // Looked up when the hit lands and not when it was scheduled, since an earlier blast may have
    // changed the cell meanwhile. A big colour bomb is excluded below and its cell is cleared
    // without a blast.
    const BombType bomb = bombOn(cell);
    if (bomb != kBombNone && bomb != kBombBigColour && cell->getObstructType() == kObstructNone) {
        fireBombFromHit(cell);
    } else {
        cell->clear();
    }
}

float Box::addClearAllAramature(const eng::Point& position, float delay) {
    eng::Ref<eng::Dictionary> where(eng::Dictionary::create());
    where->setObject(NumberValue::create(position.x), "posX");
    where->setObject(NumberValue::create(position.y), "posY");
    // The lambda holds its own Ref to the dictionary, which keeps it alive until the delay is
    // over. The time answered is that of the first wave hit, 0.5 s after the effect starts.
    callAfter(delay, [this, where]() { onAddClearAllAramature(where.get()); });
    return delay + kWaveStart;
}

void Box::onAddClearAllAramature(eng::Dictionary* position) {
    if (!layer_ || !position) return;
    auto read = [position](const char* key) {
        auto* v = position->get<NumberValue>(key);
        return v ? static_cast<float>(v->doubleValue()) : 0.f;
    };
    const eng::Point at(read("posX"), read("posY"));
    // The dark veil holds for 1 s and fades for another, while the blast above it, at order 51, is
    // removed after 1.5 s. The veil is added first and runs even if the armature cannot be made.
    auto* veil = eng::LayerColor::create(eng::RGBA(0, 0, 0, 150));
    layer_->addBoxChild(veil, 50);
    veil->runAction(eng::Sequence::create(eng::DelayTime::create(1.f), eng::FadeTo::create(1.f, 0),
                                          eng::RemoveSelf::create()));
    eng::Node* blast = MyArmatureHelper::createArmature("da bao zha3");
    if (!blast) return;
    if (auto* armature = dynamic_cast<eng::Armature*>(blast)) armature->getAnimation()->play("da bao zha3");
    // The point is in the board background's coordinates and goes through world space into those
    // of the host node, so the blast meets the board wherever that stands.
    eng::Point world = boxBg_ ? boxBg_->convertToWorldSpace(at) : at;
    eng::Node* host = layer_->getHostNode();
    blast->setPosition(host ? host->convertToNodeSpace(world) : world);
    blast->setScale(blast->getScale() * 1.25f);
    layer_->addBoxChild(blast, 51);
    blast->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::RemoveSelf::create()));
}

void Box::testClearAll() {
    const float last = clearAllTileFrom(0.f, getTile(0, 0), false);
    setDelayToRepair(last);
    repair();
}

// ---------------------------------------------------------------- line clears (no caller)

namespace {
eng::Dictionary* positionText(const eng::Point& p) {
    auto* d = eng::Dictionary::create();
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(p.x));
    d->setObject(eng::String::create(text), "xPos");
    std::snprintf(text, sizeof text, "%f", static_cast<double>(p.y));
    d->setObject(eng::String::create(text), "yPos");
    return d;
}

// Reads back what positionText wrote. atof gives 0 for text that is not a number.
eng::Point positionFromText(eng::Dictionary* d) {
    return {static_cast<float>(std::atof(d->valueForKey("xPos").c_str())),
            static_cast<float>(std::atof(d->valueForKey("yPos").c_str()))};
}
}  // namespace

void Box::clearRowTile(int row, float delay) {
    if (row < 0 || row >= height_) return;
    // The effect is centred on the middle column by whole division: column 4 for a width of 9, and
    // also column 4 for a width of 8.
    eng::Ref<eng::Dictionary> where(positionText(convertToPosition(width_ / 2, row)));
    callAfter(delay, [this, where]() { addRowEffect(where.get()); });
    for (int c = 0; c < width_; ++c) {
        MyTile* t = getTile(c, row);
        // lineClear_ remembers cells that a line clear has already scheduled, so the cell where a
        // row and a column cross is not scheduled twice.
        if (t->getItemType() == kItemAnimal || lineClear_->containsObject(t)) continue;
        if (Candy* fruit = fruitOn(t)) {
            // A row bomb becomes a plain fruit before its cell is cleared in a row; bombs of other
            // kinds keep theirs. clearColTile does the same with column bombs.
            if (fruit->getBombType() == kBombRow) fruit->setBombType(kBombNone);
            fruit->stopAnimation();
        }
        clearTileWithDelay(t, delay);
        lineClear_->addObject(t);
    }
}

void Box::clearColTile(int column, float delay) {
    if (column < 0 || column >= width_) return;
    eng::Ref<eng::Dictionary> where(positionText(convertToPosition(column, height_ / 2)));
    callAfter(delay, [this, where]() { addColEffect(where.get()); });
    for (int r = 0; r < height_; ++r) {
        MyTile* t = getTile(column, r);
        if (t->getItemType() == kItemAnimal || lineClear_->containsObject(t)) continue;
        if (Candy* fruit = fruitOn(t)) {
            if (fruit->getBombType() == kBombColumn) fruit->setBombType(kBombNone);
            fruit->stopAnimation();
        }
        clearTileWithDelay(t, delay);
        lineClear_->addObject(t);
    }
}

void Box::addRowEffect(eng::Dictionary* position) {
    DataManager::getInstance()->playEffect("stripe_active.mp3");
    fx::burst(boxBg_.get(), "hornExplode.plist", 10, positionFromText(position), 2.f);
}

void Box::addColEffect(eng::Dictionary* position) {
    DataManager::getInstance()->playEffect("stripe_active.mp3");
    fx::burst(boxBg_.get(), "vertExplode.plist", 10, positionFromText(position), 2.f);
}

void Box::clearWithTime(MyTile* cell, float delay) {
    if (!cell) return;
    // The cell is tested for null before the wait, because onClearWithTime uses it without a test.
    callAfter(delay, [this, cell]() { onClearWithTime(cell); });
}

void Box::onClearWithTime(MyTile* cell) {
    cell->clear();
}

// Draws the lightning at once and lets the target's hit follow 0.64 s later. The first cell is
// only the starting point and is not cleared here.
void Box::addClearAllEffect(eng::Dictionary* cells) {
    MyTile* first = cells ? cells->get<MyTile>("FirstTile") : nullptr;
    MyTile* target = cells ? cells->get<MyTile>("TargetTile") : nullptr;
    if (!first || !target) return;
    genLightning(first, target);
    clearTileWithDelay(target, 0.64f);
}

// Clears whichever of the two cells the dictionary holds. Repair is called even when the
// dictionary is null or holds neither.
void Box::onClearAllEffctEnd(eng::Dictionary* cells) {
    for (const char* key : {"FirstTile", "SecondTile"})
        if (MyTile* t = cells ? cells->get<MyTile>(key) : nullptr) t->clear();
    repair();
}

void Box::onAddLineV1(eng::Node* node) {
    if (node) node->setScale(2.f, 5.f);
}
