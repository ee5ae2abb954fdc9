// Belt delivery: after a player's turn every belt chain carries its pieces,
// covers and obstacles one cell along.
//
// A chain is followed whole before anything moves. It must close on its own
// first cell; a missing link, or a chain that runs into a cell that another
// link already feeds, is a configuration error: the "config belt error" box
// shows and nothing on that chain moves, so no piece is lost or doubled.
#include <algorithm>
#include <vector>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/ConveyerBelt.h"
#include "board/CoverItem.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace {

constexpr float kRideHalf = 0.25f;

eng::Point unitOf(TileState s) {
    const ConveyerBelt::Step step = ConveyerBelt::stepOf(s);
    return {static_cast<float>(step.dx), static_cast<float>(step.dy)};
}

struct Load {
    ItemType item;
    Candy* candy;
    CoverType cover;
    CoverItem* coverItem;
    ObstructType obstruct;
    Obstruct* obstructItem;
};

Load loadOf(const MyTile* cell) {
    return {cell->getItemType(),  cell->getCandy(),        cell->getCoverType(),
            cell->getCoverItem(), cell->getObstructType(), cell->getObstruct()};
}

void unload(MyTile* cell, const Load& load) {
    cell->setItemType(load.item);
    cell->setCandy(load.item == kItemEmpty ? nullptr : load.candy);
    cell->setCoverType(load.cover);
    cell->setCoverItem(load.cover == kCoverNone ? nullptr : load.coverItem);
    cell->setObstructType(load.obstruct);
    cell->setObstruct(load.obstruct == kObstructNone ? nullptr : load.obstructItem);
}

}  // namespace

bool Box::checkCanDeliverCandy(MyTile* cell, eng::Set* visited) {
    if (!cell || !visited) return false;
    if (visited->containsObject(cell)) return true;

    std::vector<MyTile*> chain{cell};
    bool closed = false;
    for (MyTile* at = cell;;) {
        MyTile* next = getNextTileByDirection(at);
        if (next == cell) {
            closed = true;
            break;
        }
        if (!next || visited->containsObject(next) ||
            std::find(chain.begin(), chain.end(), next) != chain.end())
            break;
        chain.push_back(next);
        at = next;
    }
    for (MyTile* t : chain) visited->addObject(t);
    if (!closed) {
        eng::log("Box: the belt chain from (%d, %d) does not close, it stays", cell->getX(), cell->getY());
        eng::messageBox("config belt error", "error");
        return false;
    }

    std::vector<Load> loads;
    loads.reserve(chain.size());
    for (MyTile* t : chain) loads.push_back(loadOf(t));
    const float half = halfCell();
    for (size_t i = 0; i < chain.size(); ++i) {
        MyTile* from = chain[i];
        MyTile* to = chain[(i + 1) % chain.size()];
        unload(to, loads[i]);

        const eng::Point v = unitOf(from->getTileState());
        const eng::Point w = beltOut_->containsObject(to) ? unitOf(to->getTileState()) : v;
        const bool neighbour = to->getX() == from->getX() + static_cast<int>(v.x) &&
                               to->getY() == from->getY() + static_cast<int>(v.y);
        const eng::Point entry = convertToPosition(to->getX(), to->getY()) - w * half;
        auto ride = [&](eng::Node* sprite) {
            if (!sprite) return;
            eng::FiniteTimeAction* out = eng::MoveBy::create(kRideHalf, v * half);
            eng::FiniteTimeAction* in = eng::MoveBy::create(kRideHalf, w * half);
            if (!neighbour) {
                // A jump or a wrap: the piece shrinks on its way through.
                out = eng::Spawn::create(out, eng::ScaleTo::create(kRideHalf, 0.5f));
                in = eng::Spawn::create(in, eng::ScaleTo::create(kRideHalf, 1.f));
            }
            sprite->runAction(eng::Sequence::create(out, eng::Place::create(entry), in));
        };
        const Load& load = loads[i];
        if (load.item != kItemEmpty) ride(load.candy);
        if (load.obstruct != kObstructNone) ride(load.obstructItem);
        if (load.cover != kCoverNone) ride(load.coverItem);
    }
    return true;
}

float Box::checkConveyerBelt() {
    if (!beltsDue_) return 0.f;
    beltsDue_ = false;
    for (eng::Object* o : *beltSprites_)
        if (auto* belt = dynamic_cast<ConveyerBelt*>(o)) belt->flow();
    eng::Ref<eng::Set> visited(eng::Set::create());
    float answer = 0.f;
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            if (!cell->checkHasDirection() || visited->containsObject(cell)) continue;
            if (checkCanDeliverCandy(cell, visited.get())) answer = 0.5f;
        }
    }
    return answer;
}
