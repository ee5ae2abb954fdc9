// The route from one belt cell to the next.
#include "board/Box.h"
#include "board/ConveyerBelt.h"
#include "board/MyTile.h"

namespace {
bool isBeltCell(const MyTile* cell) {
    return cell && cell->getTileType() != kTileHole && cell->getTileType() != kTileAir &&
           cell->checkHasDirection();
}
}  // namespace

MyTile* Box::getNextBeltByConfig(MyTile* cell) const {
    if (!cell || !beltIn_) return nullptr;
    long i = beltIn_->indexOfObject(cell);
    return i < 0 ? nullptr : beltOut_->at<MyTile>(static_cast<size_t>(i));
}

MyTile* Box::getNextTileByDirection(MyTile* cell) const {
    if (!cell || !cell->checkHasDirection()) return nullptr;
    if (MyTile* jump = getNextBeltByConfig(cell)) return jump;
    const ConveyerBelt::Step v = ConveyerBelt::stepOf(cell->getTileState());
    MyTile* ahead = getTile(cell->getX() + v.dx, cell->getY() + v.dy);
    if (isBeltCell(ahead)) return ahead;

    // The end of a line wraps to the line's first cell: walk back against the
    // direction to the first belt cell that no neighbour feeds.
    auto fedByNeighbour = [this](const MyTile* t) {
        const int x = t->getX(), y = t->getY();
        const MyTile* right = getTile(x + 1, y);
        const MyTile* left = getTile(x - 1, y);
        const MyTile* up = getTile(x, y + 1);
        const MyTile* down = getTile(x, y - 1);
        return (right && right->getTileState() == kTileStateLeft) ||
               (left && left->getTileState() == kTileStateRight) ||
               (up && up->getTileState() == kTileStateDown) || (down && down->getTileState() == kTileStateUp);
    };
    int x = cell->getX() - v.dx, y = cell->getY() - v.dy;
    for (int steps = 0; steps < 1000; ++steps, x -= v.dx, y -= v.dy) {
        MyTile* t = getTile(x, y);
        if (!t) break;
        if (isBeltCell(t) && !fedByNeighbour(t)) return t;
    }
    return nullptr;
}
