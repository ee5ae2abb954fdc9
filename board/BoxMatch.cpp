// What clears and which bombs form: the swap probe and resolution, the
// cascade scan with its bombs, the bomb queue, like groups and the search for
// a possible move.
#include <algorithm>
#include <functional>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/Sprite.h"

namespace {

// Accepts null, so the line walks below can pass on whatever getTile answers and simply stop
// there.
bool isFruitCell(const MyTile* cell) {
    return cell && cell->getItemType() == kItemFruit;
}

// Unlike isFruitCell this needs a real cell, so callers test for null or for fruit first.
bool hasObstacle(const MyTile* cell) {
    return cell->getObstructType() != kObstructNone;
}

// Like pieces: both cells hold fruit of the same kind.
bool isLikeFruit(const MyTile* cell, CandyType kind) {
    // Compares only the kind and does not ask whether the piece is matchable; callers check that
    // on the cell they start from.
    if (!isFruitCell(cell)) return false;
    Candy* candy = cell->getCandy();
    return candy && candy->getCandyType() == kind;
}

BombType bombOf(const MyTile* cell) {
    Candy* candy = cell ? cell->getCandy() : nullptr;
    return candy ? candy->getBombType() : kBombNone;
}

// Bomb for a line through a swapped cell, across the swap: along is 3 when
// the swap also made three along its own direction.
BombType bombForRun(int run, int along, BombType fourAlone) {
    // Length beats shape: a run of 5 gives a colour bomb even when along is 3. A run of 3 or 4
    // with along 3 gives an area bomb, a run of 4 alone gives the stripe passed in, and 3 alone
    // gives nothing.
    if (run >= 5) return kBombColour;
    if (along == 3) return kBombArea;
    return run == 4 ? fourAlone : kBombNone;
}

}  // namespace

// ---- neighbours ----

int Box::neighboursOf(MyTile* cell, MyTile* out[4]) const {
    // Fills out from the front in the order up, down, left, right and answers how many were found.
    // Holes and missing cells are skipped without leaving gaps, so only the first n entries may be
    // read.
    int n = 0;
    const int x = cell->getX();
    const int y = cell->getY();
    const int dx[4] = {0, 0, -1, 1};
    const int dy[4] = {1, -1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        MyTile* t = getTile(x + dx[i], y + dy[i]);
        if (t && t->getTileType() != kTileHole) out[n++] = t;
    }
    return n;
}

eng::Array* Box::getSurroundings(MyTile* cell) {
    auto* out = eng::Array::createWithCapacity(4);
    MyTile* near[4];
    int n = neighboursOf(cell, near);
    for (int i = 0; i < n; ++i) out->addObject(near[i]);
    return out;
}

void Box::addSurroundingsOf(MyTile* cell) {
    MyTile* near[4];
    int n = neighboursOf(cell, near);
    for (int i = 0; i < n; ++i) surroundings_->addObject(near[i]);
}

void Box::addToRemoveWithSurroundings(MyTile* cell) {
    readyToRemove_->addObject(cell);
    addSurroundingsOf(cell);
}

bool Box::checkIsMatchableCandyTile(MyTile* cell) const {
    if (!isFruitCell(cell)) return false;
    Candy* candy = cell->getCandy();
    return candy && candy->getIsMatchable();
}

// ---- swap analysis ----

// The two cells beyond the cell along (dx, dy), when both hold fruit like
// its own: they join the remove set and the answer is 3, else 0.
int Box::twoLikeBeyond(MyTile* cell, int dx, int dy) {
    // Looks at the piece where it stands now, so the swap must already have been made. The cell
    // itself is not added here: analyzeLineThrough does that when it sees the 3.
    if (!checkIsMatchableCandyTile(cell)) return 0;
    const CandyType kind = cell->getCandy()->getCandyType();
    MyTile* a = getTile(cell->getX() + dx, cell->getY() + dy);
    MyTile* b = getTile(cell->getX() + 2 * dx, cell->getY() + 2 * dy);
    if (!isLikeFruit(a, kind) || !isLikeFruit(b, kind)) return 0;
    addToRemoveWithSurroundings(a);
    addToRemoveWithSurroundings(b);
    return 3;
}

// Each cell looks only away from the other one, since the place between holds the other swapped
// piece. A count is written only when a line is found, so the caller has to start both at 0.
void Box::checkMatchedWithRight(MyTile* left, MyTile* right, int& leftCount, int& rightCount) {
    // Two more cells must fit on the board: with a width of 9 the right cell may be at x 6 at
    // most, and the left one below at x 2 at least.
    if (right->getX() < width_ - 2) {
        if (int n = twoLikeBeyond(right, 1, 0)) rightCount = n;
    }
    if (left->getX() > 1) {
        if (int n = twoLikeBeyond(left, -1, 0)) leftCount = n;
    }
}

void Box::checkMatchedWithUp(MyTile* lower, MyTile* upper, int& lowerCount, int& upperCount) {
    if (upper->getY() < height_ - 2) {
        if (int n = twoLikeBeyond(upper, 0, 1)) upperCount = n;
    }
    if (lower->getY() > 1) {
        if (int n = twoLikeBeyond(lower, 0, -1)) lowerCount = n;
    }
}

// The line through a swapped cell across the swap: (dx, dy) is the direction
// counted first, then the opposite one.
void Box::analyzeLineThrough(MyTile* cell, int along, int dx, int dy, BombType fourAlone) {
    // Decides for one swapped cell what clears across the swap and which bomb it earns. It needs
    // the along count first, so the check in the swap's own direction has to run before it.
    if (!checkIsMatchableCandyTile(cell)) return;
    const CandyType kind = cell->getCandy()->getCandyType();
    std::vector<MyTile*> forward;
    std::vector<MyTile*> backward;
    // Both walks start next to the cell and stop at the first piece of another kind or missing
    // cell. Two like pieces on one side and one on the other make a run of 2 + 1 + 1 = 4.
    for (MyTile* t = getTile(cell->getX() + dx, cell->getY() + dy); isLikeFruit(t, kind);
         t = getTile(t->getX() + dx, t->getY() + dy))
        forward.push_back(t);
    for (MyTile* t = getTile(cell->getX() - dx, cell->getY() - dy); isLikeFruit(t, kind);
         t = getTile(t->getX() - dx, t->getY() - dy))
        backward.push_back(t);
    const int run = static_cast<int>(forward.size() + backward.size()) + 1;
    if (run >= 3) {
        for (MyTile* t : forward) addToRemoveWithSurroundings(t);
        for (MyTile* t : backward) addToRemoveWithSurroundings(t);
        addToRemoveWithSurroundings(cell);
        BombType bomb = bombForRun(run, along, fourAlone);
        // The bomb is queued on the swapped cell itself, so it appears where the player moved the
        // piece.
        if (bomb != kBombNone) boxGenBomb(cell, bomb);
    } else if (along == 3) {
        // The run across is too short, but twoLikeBeyond has already put the two pieces along the
        // swap into the set. The swapped cell completes that line of three.
        addToRemoveWithSurroundings(cell);
    }
}

void Box::analyzeColMatch(MyTile* cell, int along) {
    // Four in a column make a row stripe and four in a row a column stripe: the stripe fires
    // across the line that made it. checkAndGenBomb uses the same pairing.
    analyzeLineThrough(cell, along, 0, 1, kBombRow);
}

void Box::analyzeRowMatch(MyTile* cell, int along) {
    analyzeLineThrough(cell, along, 1, 0, kBombColumn);
}

void Box::analyzeSwap(MyTile* first, MyTile* second) {
    const bool sameRow = first->getY() == second->getY();
    // Cells that share neither row nor column leave the remove set untouched, which callers read
    // as no match.
    if (!sameRow && first->getX() != second->getX()) return;
    // Low is the left cell of a row swap, the lower cell of a column swap.
    const bool firstIsLow = sameRow ? first->getX() < second->getX() : first->getY() < second->getY();
    MyTile* low = firstIsLow ? first : second;
    MyTile* high = firstIsLow ? second : first;
    int lowCount = 0;
    int highCount = 0;
    if (sameRow)
        checkMatchedWithRight(low, high, lowCount, highCount);
    else
        checkMatchedWithUp(low, high, lowCount, highCount);
    // Turns the counts back from low and high to first and second. With first at x 5 and second at
    // x 4, second is the low cell, so first takes highCount.
    const int firstAlong = firstIsLow ? lowCount : highCount;
    const int secondAlong = firstIsLow ? highCount : lowCount;
    // Across a row swap the columns, first cell first; across a column swap
    // the rows, second cell first.
    if (sameRow) {
        analyzeColMatch(first, firstAlong);
        analyzeColMatch(second, secondAlong);
    } else {
        analyzeRowMatch(second, secondAlong);
        analyzeRowMatch(first, firstAlong);
    }
}

// Asks whether the swap makes a line without clearing anything: it runs the real analysis and then
// undoes what that collected. Bomb combinations are not looked at here. The lock taken at the
// start is not released, whatever the answer.
bool Box::analyzeMatchedAfterSwitchTile(MyTile* first, MyTile* second) {
    cascadeCount_ = 1;
    lock();
    readyToRemove_->removeAllObjects();
    // Entries queued before the probe have to survive it, so only those added behind this count
    // are dropped again.
    const size_t queued = bombQueue_->count();
    if (first && second) analyzeSwap(first, second);
    surroundings_->removeAllObjects();
    while (bombQueue_->count() > queued) bombQueue_->removeObjectAtIndex(bombQueue_->count() - 1);
    // The answer has to be read before the set is emptied for the last time.
    if (readyToRemove_->empty()) return false;
    readyToRemove_->removeAllObjects();
    return true;
}

// Resolves a swap that has been made. Bomb combinations go first because they change bomb types
// and may fill the remove set; lines are then added to the same set. False means that nothing
// clears, true that a clear has been started or scheduled.
bool Box::analyzeMatched(MyTile* first, MyTile* second) {
    cascadeCount_ = 1;
    lock();
    stopTipsTimer();
    readyToRemove_->removeAllObjects();
    surroundings_->removeAllObjects();
    resetLineWatch();
    if (!first || !second) return false;

    float combo = checkColorBomb(first, second);
    if (combo > 0.f) {
        // The combination answered how long its chain takes; clearing earlier would overtake
        // targets still waiting for their step.
        runAfter(combo, [this]() { clearBombs(); });
        return true;
    }

    analyzeSwap(first, second);
    // Not empty also when checkColorBomb joined two stripe or area bombs and answered 0, so such a
    // swap goes through without any line.
    if (readyToRemove_->empty()) return false;

    DataManager::getInstance()->playEffect("gem_match1.mp3");
    animalAdded_ = false;
    ++movesSinceDrop_;

    float delay = 0.f;
    // Dirty fruit that lands on grass is cleaned, and in the next loop clean fruit that lands on
    // dust gets dirty. A cell has one cover, so a piece is changed by one loop at most. The last
    // change sets the delay for the clear.
    for (MyTile* cell : {first, second}) {
        Candy* candy = cell->getCandy();
        if (candy && candy->getIsDirty() && cell->getCoverType() == kCoverGrass) delay = candy->cleanFruit();
    }
    for (MyTile* cell : {first, second}) {
        Candy* candy = cell->getCandy();
        if (candy && !candy->getIsDirty() && cell->getCoverType() == kCoverDust) delay = candy->dirtyFruit();
    }
    clearAllSurroundings(delay);
    return true;
}

// ---- cascade scan ----

float Box::resetMatchCount() {
    // Wipes the run marks of the whole board, which has to happen before the two scans because
    // they write only to cells in runs; old marks would otherwise make bombs again. The answer is
    // 0.125 seconds unless a fruit changes between clean and dirty, in which case that change
    // gives the time.
    float answer = 0.125f;
    forEachCell([&answer](MyTile* cell) {
        cell->setXMatch(0);
        cell->setYMatch(0);
        Candy* candy = isFruitCell(cell) ? cell->getCandy() : nullptr;
        if (!candy) return;
        if (candy->getIsDirty() && cell->getCoverType() == kCoverGrass) {
            answer = candy->cleanFruit();
        } else if (!candy->getIsDirty() && cell->getCoverType() == kCoverDust) {
            answer = candy->dirtyFruit();
        }
    });
    return answer;
}

// Marks a run of n ending before (endX, endY), walking back along (dx, dy).
void Box::markRun(int endX, int endY, int dx, int dy, int n, bool rowMark) {
    // The end is the cell just after the run: an end of x 5 with n 3 marks x 4, 3 and 2.
    for (int i = 1; i <= n; ++i) {
        MyTile* cell = getTile(endX - i * dx, endY - i * dy);
        addMatchedTileToRemoveArray(cell);
        // Mind the names: the Y mark holds the length of a row run and the X mark that of a column
        // run. Each cell of the run carries the full length, and a cell with both marks is a
        // crossing.
        if (rowMark)
            cell->setYMatch(n);
        else
            cell->setXMatch(n);
    }
}

void Box::scanLines(bool rows, const std::function<void(int, int, int)>& onRun) {
    const int lines = rows ? height_ : width_;
    const int length = rows ? width_ : height_;
    for (int l = 0; l < lines; ++l) {
        bool haveKind = false;
        CandyType kind = kCandyFirstFruit;
        int count = 0;
        for (int i = 0; i < length; ++i) {
            const int x = rows ? i : l;
            const int y = rows ? l : i;
            MyTile* cell = getTile(x, y);
            if (checkIsMatchableCandyTile(cell)) {
                CandyType k = cell->getCandy()->getCandyType();
                if (haveKind && k == kind && k != kCandyColourBomb) {
                    ++count;
                } else {
                    if (count >= 3) onRun(x, y, count);
                    haveKind = true;
                    kind = k;
                    count = 1;
                }
            } else {
                if (count >= 3) onRun(x, y, count);
                haveKind = false;
                count = 0;
            }
        }
        if (count >= 3) onRun(rows ? length : l, rows ? l : length, count);
    }
}

void Box::checkRowMatchCount() {
    scanLines(true, [this](int x, int y, int n) { markRun(x, y, 1, 0, n, true); });
}

void Box::checkColMatchCount() {
    scanLines(false, [this](int x, int y, int n) { markRun(x, y, 0, 1, n, false); });
}

void Box::addMatchedTileToRemoveArray(MyTile* cell) {
    if (!isFruitCell(cell)) return;
    readyToRemove_->addObject(cell);
    // Fruit under an obstacle joins the remove set, but its neighbours are not added to the
    // surroundings.
    if (!hasObstacle(cell)) addSurroundingsOf(cell);
}

// Uses up a shape after its bomb is queued, so the later passes of checkAndGenBomb find no second
// bomb in it. It clears the cell and the like fruit joined to it in the four straight directions.
// A line branching off elsewhere in the shape keeps its marks, apart from the shared cell, and can
// still earn a bomb.
void Box::clearMatchedValueAtTile(MyTile* cell) {
    cell->setXMatch(0);
    cell->setYMatch(0);
    Candy* candy = cell->getCandy();
    if (!isFruitCell(cell) || !candy) return;
    const CandyType kind = candy->getCandyType();
    const int dx[4] = {-1, 1, 0, 0};
    const int dy[4] = {0, 0, 1, -1};
    for (int d = 0; d < 4; ++d) {
        for (MyTile* t = getTile(cell->getX() + dx[d], cell->getY() + dy[d]); isLikeFruit(t, kind);
             t = getTile(t->getX() + dx[d], t->getY() + dy[d])) {
            t->setXMatch(0);
            t->setYMatch(0);
        }
    }
}

// From the cell `reach` steps along (dx, dy), back toward the scanned cell:
// the first fruit cell without an obstacle, else the scanned cell.
MyTile* Box::bombCellToward(MyTile* scanned, int reach, int dx, int dy) const {
    // The kind is not compared, so the reach must stay inside the run. Callers pass half its
    // length: 2 for runs of four and five, 3 for six. If no cell on the way is free, the scanned
    // cell is answered even when it has an obstacle.
    for (int k = reach; k > 0; --k) {
        MyTile* t = getTile(scanned->getX() + k * dx, scanned->getY() + k * dy);
        if (isFruitCell(t) && !hasObstacle(t)) return t;
    }
    return scanned;
}

MyTile* Box::likeFruitBeside(MyTile* crossing) const {
    const CandyType kind = crossing->getCandy()->getCandyType();
    // The longer of the two runs bounds the search: marks of 3 and 4 allow 3 steps in each
    // direction.
    const int reach = std::max(crossing->getXMatch(), crossing->getYMatch()) - 1;
    const int dx[4] = {-1, 0, 0, 1};
    const int dy[4] = {0, -1, 1, 0};
    for (int d = 0; d < 4; ++d) {
        for (int k = 1; k <= reach; ++k) {
            MyTile* t = getTile(crossing->getX() + k * dx[d], crossing->getY() + k * dy[d]);
            // Unlike fruit ends the direction, because what lies behind it is not joined to the
            // crossing. Like fruit under an obstacle is only passed over.
            if (!isLikeFruit(t, kind)) break;
            if (!hasObstacle(t)) return t;
        }
    }
    return nullptr;
}

// Turns the run marks into queued bombs, the strongest first: runs of five or more, then
// crossings, then runs of four. It needs the marks of both scans, and clearing a shape's marks
// after each bomb is what keeps a weaker pass from using the same run again.
void Box::checkAndGenBomb() {
    // Three passes in cell-array order, so a run is met at its leftmost or lowest cell.
    forEachCell([this](MyTile* cell) {
        if (!checkIsMatchableCandyTile(cell)) return;
        MyTile* at = nullptr;
        // A row run of 5 met at x 2 aims at x 2 + 5 / 2 = 4, its middle, and falls back to x 3 and
        // then 2 if there are obstacles.
        if (cell->getYMatch() > 4)
            at = bombCellToward(cell, cell->getYMatch() / 2, 1, 0);
        else if (cell->getXMatch() > 4)
            at = bombCellToward(cell, cell->getXMatch() / 2, 0, 1);
        if (!at) return;
        boxGenBomb(at, kBombColour);
        // Cleared from the bomb's cell, which lies on the run, so the run is wiped to both sides
        // together with a line crossing it there.
        clearMatchedValueAtTile(at);
    });
    forEachCell([this](MyTile* cell) {
        if (!checkIsMatchableCandyTile(cell) || cell->getXMatch() <= 2 || cell->getYMatch() <= 2) return;
        // A crossing under an obstacle usually keeps its fruit through the
        // clear, and a bomb queued on it would be dropped: it goes to a like
        // fruit of the shape beside it, which the clear empties.
        MyTile* at = hasObstacle(cell) ? likeFruitBeside(cell) : cell;
        boxGenBomb(at ? at : cell, kBombArea);
        // Cleared from the crossing even when the bomb went to a fruit beside it, because only
        // from here do all arms of the shape get wiped.
        clearMatchedValueAtTile(cell);
    });
    forEachCell([this](MyTile* cell) {
        if (!checkIsMatchableCandyTile(cell)) return;
        MyTile* at = nullptr;
        BombType bomb = kBombNone;
        if (cell->getYMatch() == 4) {
            // For a row run from x 2 to x 5 the bomb goes to x 4, or to x 3 or 2 if obstacles are
            // in the way.
            at = bombCellToward(cell, 2, 1, 0);
            bomb = kBombColumn;
        } else if (cell->getXMatch() == 4) {
            at = bombCellToward(cell, 2, 0, 1);
            bomb = kBombRow;
        }
        if (!at) return;
        boxGenBomb(at, bomb);
        clearMatchedValueAtTile(at);
    });
}

// ---- bomb queue ----

void Box::boxGenBomb(MyTile* cell, BombType bomb) {
    // The kind is stored in the queue now, since the clear empties the cell before addGenBomb puts
    // a bomb of that kind back.
    if (!isFruitCell(cell) || !cell->getCandy()) return;
    addReadyToGenBomb(cell, bomb, cell->getCandy()->getCandyType());
}

void Box::addReadyToGenBomb(MyTile* cell, BombType bomb, CandyType kind) {
    // Only normal fruit leaves a bomb behind; kinds beyond the last normal one are not queued.
    if (kind > kCandyLastNormal) return;
    auto* entry = eng::Dictionary::create();
    entry->setObject(cell, "Tile");
    entry->setObject(NumberValue::create(static_cast<int>(bomb)), "BombType");
    entry->setObject(NumberValue::create(static_cast<int>(kind)), "CandyType");
    bombQueue_->addObject(entry);
}

// Places the queued bombs and must run after the clear, because it fills only cells that no longer
// hold fruit.
void Box::addGenBomb() {
    bool first = true;
    for (eng::Object* o : *bombQueue_) {
        auto* entry = dynamic_cast<eng::Dictionary*>(o);
        if (!entry) continue;
        auto* cell = entry->get<MyTile>("Tile");
        auto* bomb = entry->get<NumberValue>("BombType");
        auto* kind = entry->get<NumberValue>("CandyType");
        // Drops an entry whose fruit survived the clear. It also settles two entries for one cell:
        // the first makes it a fruit cell again, so the second is skipped and the one queued
        // earlier wins.
        if (!cell || !bomb || !kind || cell->getItemType() == kItemFruit) continue;
        cell->setItemType(kItemFruit);
        Candy* candy = placeCandy(cell, static_cast<CandyType>(kind->intValue()), false);
        if (!candy) continue;
        candy->changeToBomb(static_cast<BombType>(bomb->intValue()), true);
        // One sound for the whole batch, chosen by the first bomb really placed.
        if (first) {
            DataManager::getInstance()->playEffect(bomb->intValue() == kBombColour ? "color_bomb_create.mp3"
                                                                                   : "bomb_create.mp3");
            first = false;
        }
    }
    bombQueue_->removeAllObjects();
}

// ---- like groups ----

eng::Set* Box::getMatchedTileByTile(MyTile* cell) {
    // Collects the connected fruit of one kind around a cell. The cell itself is in the group even
    // if it is not in the remove set; the others must be. A cell without fruit or with an
    // affectable piece gives an empty group.
    auto* group = eng::Set::create();
    if (!isFruitCell(cell) || !cell->getCandy() || cell->getCandy()->isAffectable()) return group;
    group->addObject(cell);
    findMatchTileBySeed(cell, group);
    return group;
}

void Box::findMatchTileBySeed(MyTile* seed, eng::Set* group) {
    const CandyType kind = seed->getCandy()->getCandyType();
    const int dx[4] = {-1, 0, 0, 1};
    const int dy[4] = {0, -1, 1, 0};
    for (int d = 0; d < 4; ++d) {
        MyTile* t = getTile(seed->getX() + dx[d], seed->getY() + dy[d]);
        // Testing the group before going deeper is what ends the recursion: two neighbours would
        // otherwise call each other for ever.
        if (!isLikeFruit(t, kind) || group->containsObject(t) || !readyToRemove_->containsObject(t)) continue;
        group->addObject(t);
        findMatchTileBySeed(t, group);
    }
}

// ---- move search ----

bool Box::isMatchedAtTile(MyTile* cell) {
    if (!checkIsMatchableCandyTile(cell)) return false;
    const CandyType kind = cell->getCandy()->getCandyType();
    // Only the run through the cell: a line elsewhere in its row or column is
    // not one a piece moved onto the cell makes, and no swap would clear it.
    for (int pass = 0; pass < 2; ++pass) {
        const int dx = pass == 0 ? 1 : 0, dy = pass == 0 ? 0 : 1;
        int first = 0, last = 0;
        while (isLikeFruit(getTile(cell->getX() + (first - 1) * dx, cell->getY() + (first - 1) * dy), kind))
            --first;
        while (isLikeFruit(getTile(cell->getX() + (last + 1) * dx, cell->getY() + (last + 1) * dy), kind))
            ++last;
        if (last - first + 1 < 3) continue;
        for (int k = first; k <= last; ++k)
            readyToRemove_->addObject(getTile(cell->getX() + k * dx, cell->getY() + k * dy));
        return true;
    }
    return false;
}

// Expects two existing cells whose pieces have already been traded, and leaves in readyToRemove_
// what the hint will show.
bool Box::isExistMatchedByChangeTwoTiles(MyTile* a, MyTile* b) {
    const BombType ba = bombOf(a);
    const BombType bb = bombOf(b);
    // Bombs fire only when the swap takes both pieces (an animal, a staged
    // piece or a firecracker it refuses), as in the bomb-pair passes.
    const bool bothSwappable = checkIsMatchableCandyTile(a) && checkIsMatchableCandyTile(b);
    if (bothSwappable && (ba == kBombColour || bb == kBombColour || (ba != kBombNone && bb != kBombNone))) {
        readyToRemove_->addObject(a);
        readyToRemove_->addObject(b);
        return true;
    }
    // The second cell is tried only when the first finds nothing, so the set holds the line of one
    // cell.
    return isMatchedAtTile(a) || isMatchedAtTile(b);
}

bool Box::isBombPair(MyTile* a, MyTile* b, bool matchableOnly) const {
    if (!a || !b) return false;
    // The strict form asks for matchable pieces, the loose one just for fruit in both cells. One
    // colour bomb is enough for a pair; other bombs need a bomb on both sides.
    if (matchableOnly ? !(checkIsMatchableCandyTile(a) && checkIsMatchableCandyTile(b))
                      : !(isFruitCell(a) && isFruitCell(b)))
        return false;
    if (hasObstacle(a) || hasObstacle(b)) return false;
    const BombType ba = bombOf(a);
    const BombType bb = bombOf(b);
    return ba == kBombColour || bb == kBombColour || (ba != kBombNone && bb != kBombNone);
}

bool Box::trialSwapFinds(MyTile* a, MyTile* b) {
    if (!a || !b || a->getItemType() == kItemEmpty || b->getItemType() == kItemEmpty) return false;
    if (hasObstacle(a) || hasObstacle(b)) return false;
    a->trade(b);
    // Two pieces of one kind change nothing by changing places: only a bomb
    // pair makes them a move, not a line that is already on the board.
    const bool sameKind = a->getCandy()->getCandyType() == b->getCandy()->getCandyType();
    const bool found = (!sameKind || isBombPair(a, b, true)) && isExistMatchedByChangeTwoTiles(a, b);
    a->trade(b);
    if (!found) return false;
    // Show the piece to move with the pieces it joins.
    const bool hasA = readyToRemove_->containsObject(a);
    const bool hasB = readyToRemove_->containsObject(b);
    if (hasA != hasB) {
        readyToRemove_->removeObject(hasA ? a : b);
        readyToRemove_->addObject(hasA ? b : a);
    }
    // The line forms where a piece arrives: on a when only a lined up.
    hintFrom_ = hasA && !hasB ? b : a;
    hintTo_ = hasA && !hasB ? a : b;
    return true;
}

// False after startMoveSearch until a search has found a pair.
bool Box::getHintSwap(MyTile*& from, MyTile*& to) const {
    from = hintFrom_;
    to = hintTo_;
    return from && to;
}

bool Box::isMoveBetween(MyTile* a, MyTile* b) {
    if (!a || !b || !a->isNearTile(b)) return false;
    // The trial writes the hint group and the hint swap; both belong to the last search.
    const std::vector<eng::Object*> group = readyToRemove_->objects();
    MyTile* from = hintFrom_;
    MyTile* to = hintTo_;
    const bool found = isBombPair(a, b, false) || trialSwapFinds(a, b);
    readyToRemove_->removeAllObjects();
    for (eng::Object* o : group) readyToRemove_->addObject(o);
    hintFrom_ = from;
    hintTo_ = to;
    return found;
}

void Box::startMoveSearch() {
    readyToRemove_->removeAllObjects();
    hintFrom_ = hintTo_ = nullptr;
}

// Stops at the first find, so bomb pairs come before lines and horizontal pairs before vertical
// ones. The flag matters only for the bomb passes; the trials do their own checks. Call
// startMoveSearch first, or an old group mixes with the new one.
bool Box::searchMove(bool matchableBombsOnly) {
    // Pairs: horizontal ones by rows from the bottom, vertical ones by columns from the left.
    auto forEachPair = [this](bool horizontal, auto&& fn) {
        if (horizontal) {
            for (int r = 0; r < height_; ++r)
                for (int c = 0; c + 1 < width_; ++c)
                    if (fn(getTile(c, r), getTile(c + 1, r))) return true;
        } else {
            for (int c = 0; c < width_; ++c)
                for (int r = 0; r + 1 < height_; ++r)
                    if (fn(getTile(c, r), getTile(c, r + 1))) return true;
        }
        return false;
    };
    // A bomb pair needs no trial swap: the two cells themselves are the hint.
    auto bombPair = [this, matchableBombsOnly](MyTile* a, MyTile* b) {
        if (!isBombPair(a, b, matchableBombsOnly)) return false;
        readyToRemove_->addObject(a);
        readyToRemove_->addObject(b);
        hintFrom_ = a;
        hintTo_ = b;
        return true;
    };
    auto trial = [this](MyTile* a, MyTile* b) { return trialSwapFinds(a, b); };
    return forEachPair(true, bombPair) || forEachPair(false, bombPair) || forEachPair(true, trial) ||
           forEachPair(false, trial);
}

// Ends a turn's search for a move. A find starts the tip timer and unlocks the board. Otherwise
// the board stays locked and, while the number of tries is not above 1000, a shuffle follows after
// 2.5 seconds under its tip.
bool Box::isHaveAnyMatched(float) {
    startMoveSearch();
    lock();
    if (searchMove(true)) {
        addTipsTimer();
        isLocked_ = false;
        return true;
    }
    if (shuffleTries_ <= 1000) {
        shuffleTries_ = 0;
        showTip("shuffle.png");
        runAfter(2.5f, [this]() { resortTiles(0.f); });
    }
    return false;
}

// The same search without the shuffle: on failure the caller gets false and a board that is still
// locked. Bomb pairs count here for any two fruit cells, matchable or not.
bool Box::simulateHaveAnyMatched() {
    startMoveSearch();
    lock();
    if (!searchMove(false)) return false;
    addTipsTimer();
    isLocked_ = false;
    return true;
}

bool Box::isMatchedAtCurBox() {
    // Every line the cascade scan would clear, fruit under obstacles included:
    // a shuffle must not leave one, or the move search would answer a swap
    // that makes nothing. Only lines count: a bomb pair is a move, not a
    // match that is already there.
    bool found = false;
    auto any = [&found](int, int, int) { found = true; };
    scanLines(true, any);
    scanLines(false, any);
    return found;
}
