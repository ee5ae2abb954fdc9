// Animals at exit cells: they leave through the remove set, and the basket and
// launcher animals throw pieces onto fruit as they go.
//
// Random draws (eng::Random::next(), r below), per throw in this order: the
// candidate is candidates[r mod count]; the launcher's new fruit is of kind
// r mod numberOfColours and becomes stripe r mod 2 + 1 (1 row, 2 column).
#include <vector>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Platform.h"

namespace {

constexpr int kLauncherThrows = 5;
constexpr int kBasketThrows = 10;
constexpr CandyType kBasketFruit = static_cast<CandyType>(5);

// Draws a candidate and takes it out of the list; null when none is left.
MyTile* drawCandidate(eng::Array* candidates) {
    if (candidates->count() == 0) return nullptr;
    const size_t pick = eng::Random::next() % candidates->count();
    auto* cell = candidates->at<MyTile>(pick);
    candidates->removeObjectAtIndex(pick);
    return cell;
}

}  // namespace

void Box::checkAnimalReachedExit() {
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        if (cell->getItemType() == kItemAnimal && cell->getTileType() == kTileExit)
            readyToRemove_->addObject(cell);
    }
}

eng::Array* Box::getArrayForLaunch(eng::Set* targeted) {
    auto* candidates = eng::Array::create();
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            if ((targeted && targeted->containsObject(cell)) || readyToRemove_->containsObject(cell) ||
                cell->getObstructType() != kObstructNone || !checkIsMatchableCandyTile(cell))
                continue;
            Candy* fruit = cell->getCandy();
            if (fruit->getBombType() == kBombNone && fruit->getCandyState() != kCandyStateBubble)
                candidates->addObject(cell);
        }
    }
    return candidates;
}

float Box::checkAnimalAction() {
    eng::Ref<eng::Set> targeted(eng::Set::create());
    float answer = 0.f;
    bool launcherLeft = false;
    for (eng::Object* o : readyToRemove_->objects()) {
        auto* cell = static_cast<MyTile*>(o);
        if (cell->getItemType() != kItemAnimal || !cell->getCandy()) continue;
        targeted->addObject(cell);
        const CandyType animal = cell->getCandy()->getCandyType();
        if (animal == kCandyLauncher || animal == kCandyBasket) {
            eng::Ref<eng::Array> candidates(getArrayForLaunch(targeted.get()));
            const int throws = animal == kCandyLauncher ? kLauncherThrows : kBasketThrows;
            for (int made = 0; made < throws;) {
                MyTile* target = drawCandidate(candidates.get());
                if (!target) break;
                Candy* fruit = target->getCandy();
                // Passed over without using up the throw.
                if (animal == kCandyLauncher ? fruit->getIsDirty() : fruit->getCandyType() == kBasketFruit)
                    continue;
                ++made;
                targeted->addObject(target);
                if (animal == kCandyLauncher) {
                    const auto kind =
                        static_cast<CandyType>(eng::Random::next() % static_cast<uint32_t>(numberOfColours_));
                    Candy* stripe = Candy::create(kind, kBombNone, false);
                    if (!stripe) continue;
                    stripe->changeToBomb(static_cast<BombType>(eng::Random::next() % 2 + 1), true);
                    throwPiece(stripe, 10, cell, target,
                               [this, stripe, target]() { onObstructJumpAnimEndV4(stripe, target); });
                } else {
                    fruit->setCandyType(kBasketFruit);
                    Candy* flyer = Candy::create(kBasketFruit, kBombNone, false);
                    if (!flyer) continue;
                    eng::Ref<Candy> keep(fruit);
                    throwPiece(flyer, 10, cell, target,
                               [this, flyer, keep]() { onObstructJumpAnimEndV2(flyer, keep.get()); });
                }
            }
            answer = 1.f;
            launcherLeft = launcherLeft || animal == kCandyLauncher;
        }
        cell->clear();
    }
    // One new launcher per call, however many left together.
    if (launcherLeft) checkAddNextGenType(kCandyLauncher);
    return answer;
}
