// How the board's obstacles and special pieces react during a turn: fruit and
// ice machines, the flower, the spreading monster, jelly and dirt carried by
// clearing groups, firecrackers, the bomb barrel and the bubble machine.
//
// Random draws (eng::Random::next(), r below), in the order they are made:
//   - a machine's target is the cell at index r mod (width x height), drawn
//     again until one qualifies, at most 1001 draws per launch;
//   - the monster: the spreading monster is monsters[r mod count] (monsters in
//     cell-array order), then its free neighbour is free[r mod count]
//     (neighbours up, down, left, right);
//   - a rocket's target is candidates[r mod count], candidates in cell-array order;
//   - a bubble's target is candidates[r mod count] of the launch candidates.
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Particle.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "ui/GameActions.h"

namespace {

constexpr int kLaunchDraws = 1001;
// Longer than kJumpTime, so thrown pieces have landed when a caller that waits this long goes on.
constexpr float kLaunchWait = 1.15f;
constexpr float kJumpTime = 1.f;
constexpr float kJumpHeight = 200.f;
constexpr float kPi = 3.14159265358979f;

// The fruit a machine throws; -1 for anything that is not a fruit machine.
int machineFruit(ObstructType type) {
    switch (type) {
        case kObstructMachine6:
            return 6;
        case kObstructMachine3:
            return 3;
        case kObstructMachine4:
            return 4;
        case kObstructMachine5:
            return 5;
        default:
            return -1;
    }
}

// The range test relies on the enum order: every type from kObstructHardStone to kObstructStone5
// counts.
bool isStoneOrFlower(ObstructType t) {
    return t == kObstructStone || t == kObstructStone2 || t == kObstructFlower ||
           (t >= kObstructHardStone && t <= kObstructStone5);
}

bool isUnripeFirecracker(const Candy* c) {
    return c->getCandyType() == kCandyFirecracker && c->getSpecialCount() < 3;
}

}  // namespace

// ---------------------------------------------------------------- thrown pieces

MyTile* Box::drawLaunchTarget(eng::Set* targeted, int otherThanKind) {
    const auto cells = static_cast<uint32_t>(content_->count());
    if (cells == 0) return nullptr;
    // The draws are capped because they hit cells at random, so null can also come from a board
    // that still has a fitting cell. machineChanged then skips that throw.
    for (int draw = 0; draw < kLaunchDraws; ++draw) {
        auto* t = content_->at<MyTile>(eng::Random::next() % cells);
        if (targeted->containsObject(t) || !checkIsMatchableCandyTile(t) ||
            t->getObstructType() != kObstructNone || readyToRemove_->containsObject(t))
            continue;
        Candy* fruit = t->getCandy();
        // A fruit machine passes its own kind, so that a throw changes the fruit it lands on; the
        // ice machine passes -1 to rule out no kind.
        if (fruit->getCandyType() == otherThanKind || fruit->getBombType() != kBombNone ||
            fruit->getCandyState() == kCandyStateBubble)
            continue;
        return t;
    }
    return nullptr;
}

// The callback holds a reference to the box, so the box pointer captured in done stays valid until
// the piece lands, even if the box is released elsewhere meanwhile. The piece stays a child of
// boxBg_ unless done removes it.
void Box::throwPiece(eng::Node* piece, int z, MyTile* from, MyTile* to, std::function<void()> done) {
    piece->setPosition(convertToPosition(from->getX(), from->getY()));
    boxBg_->addChild(piece, z);
    piece->runAction(eng::Sequence::create(
        eng::JumpTo::create(kJumpTime, convertToPosition(to->getX(), to->getY()), kJumpHeight, 1),
        eng::CallFunc::create([self = eng::Ref<Box>(this), done = std::move(done)]() { done(); })));
}

void Box::onObstructJumpAnimEndV1(eng::Object* fruit) {
    if (auto* old = dynamic_cast<Candy*>(fruit)) old->removeFromParent();
}

// The void pointer has to come from a Candy*, as the cast cannot check it. machineChanged already
// set the target's kind at launch; changeToOtherCandy follows here, when the flyer lands.
void Box::onObstructJumpAnimEndV2(eng::Node* flyer, void* fruit) {
    auto* thrown = dynamic_cast<Candy*>(flyer);
    if (auto* target = static_cast<Candy*>(fruit); target && thrown)
        target->changeToOtherCandy(thrown->getCandyType());
    if (flyer) flyer->removeFromParent();
}

void Box::onObstructJumpAnimEndV3(eng::Object* fruit) {
    if (auto* target = dynamic_cast<Candy*>(fruit)) target->setCandyState(kCandyStateBubble);
}

void Box::onObstructJumpAnimEndV4(eng::Node* flyer, void* cellPtr) {
    auto* stripe = dynamic_cast<Candy*>(flyer);
    auto* cell = static_cast<MyTile*>(cellPtr);
    if (!stripe || !cell) return;
    // An animal that reached the cell meanwhile keeps it; the stripe is dropped.
    if (cell->getItemType() == kItemAnimal) {
        stripe->removeFromParent();
        return;
    }
    if (stripe->getParent()) stripe->getParent()->reorderChild(stripe, kZCandy);
    if (Candy* old = cell->getCandy(); old && old != stripe) old->removeFromParent();
    cell->setItemType(kItemFruit);
    cell->setCandy(stripe);
}

// ---------------------------------------------------------------- machines and flower

float Box::machineChanged(ObstructType type, MyTile* cell, eng::Set* targeted) {
    // Counts one hit on the machine and answers how many seconds to wait. Hits 1 and 2 give 0; hit
    // 3 sets the count back to 0 and throws up to three pieces, which gives 1.15, or 0 when no
    // throw found a target. A flower keeps its own rules in affectFlower.
    if (type == kObstructFlower) return affectFlower(cell);
    Obstruct* machine = cell ? cell->getObstruct() : nullptr;
    if (!machine) return 0.f;
    eng::Ref<eng::Set> own;
    // A set shared by the caller keeps several machines off each other's targets. Without one, the
    // local set covers this launch alone, and own keeps it alive until the return.
    if (!targeted) {
        own = eng::Set::create();
        targeted = own.get();
    }
    machine->setInfluencedCount(machine->getInfluencedCount() + 1);
    // A bubble machine is just counted here; checkBubbleMachine does the throwing and resets the
    // count.
    if (type == kObstructBubbleMachine) {
        machine->influencedBySurrounding();
        return 0.f;
    }
    int launched = 0;
    if (machine->getInfluencedCount() >= 3) {
        machine->setInfluencedCount(0);
        const int kind = machineFruit(type);
        for (int i = 0; i < 3 && (kind >= 0 || type == kObstructIceMachine); ++i) {
            if (kind >= 0) {
                Candy* flyer = Candy::create(static_cast<CandyType>(kind), kBombNone, false);
                MyTile* target = flyer ? drawLaunchTarget(targeted, kind) : nullptr;
                if (!target) continue;
                targeted->addObject(target);
                ++launched;
                // The reference keeps the fruit alive in case its cell drops it during the flight.
                // Its kind changes now, so the board already counts it as the new kind while the
                // flyer is in the air.
                eng::Ref<Candy> fruit(target->getCandy());
                fruit->setCandyType(static_cast<CandyType>(kind));
                throwPiece(flyer, 10, cell, target,
                           [this, flyer, fruit]() { onObstructJumpAnimEndV2(flyer, fruit.get()); });
            } else {
                // The ice block takes the cell at once; the old fruit's sprite goes when it lands.
                Obstruct* block = Obstruct::create(kObstructIceBlock);
                MyTile* target = block ? drawLaunchTarget(targeted, -1) : nullptr;
                if (!target) continue;
                targeted->addObject(target);
                ++launched;
                // Referenced before the cell is emptied, since the landing callback still needs
                // the old fruit to remove its sprite.
                eng::Ref<Candy> old(target->getCandy());
                target->setItemType(kItemEmpty);
                target->setObstructType(kObstructIceBlock);
                target->setObstruct(block);
                throwPiece(block, kZObstruct, cell, target,
                           [this, old]() { onObstructJumpAnimEndV1(old.get()); });
            }
        }
    }
    // Called after the reset, so on a launch the machine sees a count of 0, not 3.
    machine->influencedBySurrounding();
    return launched > 0 ? kLaunchWait : 0.f;
}

// Below a count of 3 the obstacle handles the hit itself and its own time is returned. From 3 on
// the hit collects the flower: the goal is credited using the flower's position before it
// disappears, and the cell is freed.
float Box::affectFlower(MyTile* cell) {
    Obstruct* flower = cell ? cell->getObstruct() : nullptr;
    if (!flower || cell->getObstructType() != kObstructFlower) return 0.f;
    if (flower->getInfluencedCount() < 3) return flower->influencedBySurrounding();
    updateCandySum(kGoalFlower, 1, flower->getPosition());
    flower->disappear();
    cell->setObstructType(kObstructNone);
    return 0.f;
}

// A rocket calls this at the end of its flight, when the flower may already be gone, hence the new
// look at the cell.
void Box::onAffectFlower(eng::Object* object) {
    auto* cell = dynamic_cast<MyTile*>(object);
    if (cell && cell->getObstructType() == kObstructFlower) affectFlower(cell);
}

// ---------------------------------------------------------------- monster

float Box::dealWithMonsterGen() {
    if (!getIsPlayerMove() || !firstTurnMonster_ || DataManager::getInstance()->getIsMonsterBeKilled())
        return 0.f;
    std::vector<MyTile*> monsters;
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        if (cell->getObstructType() == kObstructMonster) monsters.push_back(cell);
    }
    if (monsters.empty()) {
        firstTurnMonster_ = false;
        return 0.f;
    }
    std::vector<std::pair<MyTile*, std::vector<MyTile*>>> spreading;
    for (MyTile* monster : monsters) {
        std::vector<MyTile*> free;
        eng::Ref<eng::Array> around(getSurroundings(monster));
        for (eng::Object* o : *around) {
            auto* n = static_cast<MyTile*>(o);
            if (n->getObstructType() == kObstructNone && checkIsMatchableCandyTile(n) &&
                n->getCandy()->getBombType() == kBombNone)
                free.push_back(n);
        }
        // Monsters without a free neighbour drop out before the draw, so both modulos below have a
        // count of at least 1. With three monsters, one of them enclosed, the choice is r mod 2.
        if (!free.empty()) spreading.emplace_back(monster, std::move(free));
    }
    if (spreading.empty()) return 0.f;
    const auto& [monster, free] = spreading[eng::Random::next() % spreading.size()];
    MyTile* target = free[eng::Random::next() % free.size()];

    if (Obstruct* grown = Obstruct::create(kObstructMonster)) {
        const eng::Point from = convertToPosition(monster->getX(), monster->getY());
        const eng::Point to = convertToPosition(target->getX(), target->getY());
        const bool across = from.y == to.y;  // a move along the row stretches x
        const float sx = across ? 2.f : 1.f, sy = across ? 1.f : 2.f;
        grown->setPosition(from);
        boxBg_->addChild(grown, kZObstruct);
        // The new monster covers half the way in each half second. It stretches to twice its
        // length in the first and shrinks back in the second, as 2 times 1/2 is 1, so it ends on
        // the target at its starting size.
        const eng::Point halfWay = (to - from) * 0.5f;
        grown->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(0.5f, halfWay), eng::ScaleBy::create(0.5f, sx, sy)),
            eng::Spawn::create(eng::MoveBy::create(0.5f, halfWay),
                               eng::ScaleBy::create(0.5f, 1.f / sx, 1.f / sy))));
        // The cell belongs to the monster at once, while the sprite is still on its way, so later
        // steps of the turn already see the obstacle.
        target->setObstructType(kObstructMonster);
        target->setObstruct(grown);
    }
    Candy* eaten = target->getCandy();
    target->setItemType(kItemEmpty);
    if (eaten) eaten->disappear();
    return 1.f;
}

// Lists a boss once although it fills a block of two by two cells. The walk goes column by column,
// so the first cell met has the lowest column and row, and the block is then marked as taken: a
// boss on columns 2 and 3, rows 4 and 5 is listed as (2, 4) alone.
eng::Array* Box::getMonsterBossArray() {
    auto* bosses = eng::Array::create();
    std::vector<MyTile*> taken;
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            if (cell->getObstructType() != kObstructBoss ||
                std::find(taken.begin(), taken.end(), cell) != taken.end())
                continue;
            bosses->addObject(cell);
            for (MyTile* part : {cell, getTile(c, r + 1), getTile(c + 1, r), getTile(c + 1, r + 1)})
                if (part) taken.push_back(part);
        }
    }
    return bosses;
}

// ---------------------------------------------------------------- jelly and dirt

void Box::checkJellyIncrease(float) {
    for (eng::Object* o : readyToRemove_->objects()) {
        auto* cell = static_cast<MyTile*>(o);
        if (cell->getCoverType() != kCoverJelly || !fruitOn(cell) || cell->getObstructType() != kObstructNone)
            continue;
        // One jelly cell is enough for its whole matched group; members under an obstacle are
        // passed over.
        for (eng::Object* g : *getMatchedTileByTile(cell)) {
            auto* member = static_cast<MyTile*>(g);
            if (member->getObstructType() != kObstructNone) continue;
            member->setIsJellyCrease(true);
            member->checkAddJelly();
        }
    }
}

// Jelly spreads first, then one dirty fruit soils the rest of its matched group. clearBombs
// follows in every case, after the time given by the last fruit soiled, or after 0 when none was.
void Box::checkIsDirtyFruit(float) {
    checkJellyIncrease(0.f);
    float wait = 0.f;
    for (eng::Object* o : readyToRemove_->objects()) {
        auto* cell = static_cast<MyTile*>(o);
        Candy* fruit = fruitOn(cell);
        if (!fruit || !fruit->getIsDirty()) continue;
        for (eng::Object* g : *getMatchedTileByTile(cell)) {
            Candy* member = fruitOn(static_cast<MyTile*>(g));
            if (member && !member->getIsDirty()) wait = member->dirtyFruit();
        }
    }
    callAfter(wait, [this]() { clearBombs(); });
}

// ---------------------------------------------------------------- firecracker

namespace {

// Ordinary fruit is a target only when no preferred cell is left: a single stone among 60 plain
// fruits is sure to get the rocket. Cells in used or already due for removal are skipped, so
// rockets spread over different cells. Null means nothing is left to hit, and no draw is made.
MyTile* pickRocketTarget(Box* box, eng::Set* used) {
    eng::Set* remove = box->getReadyToRemoveTiles();
    std::vector<MyTile*> preferred, ordinary;
    for (eng::Object* o : *box->getContent()) {
        auto* t = static_cast<MyTile*>(o);
        if (used->containsObject(t) || remove->containsObject(t)) continue;
        // Tested before the fruit, because these cells count even when they hold none.
        if (isStoneOrFlower(t->getObstructType())) {
            preferred.push_back(t);
            continue;
        }
        Candy* fruit = Box::fruitOn(t);
        if (!fruit || t->getObstructType() != kObstructNone) continue;
        if (isUnripeFirecracker(fruit) || (fruit->getIsMatchable() && isFreezeCover(t->getCoverType()))) {
            preferred.push_back(t);
        } else if (fruit->getIsMatchable()) {
            ordinary.push_back(t);
        }
    }
    const std::vector<MyTile*>& pool = preferred.empty() ? ordinary : preferred;
    if (pool.empty()) return nullptr;
    return pool[eng::Random::next() % pool.size()];
}

}  // namespace

// A firecracker under an obstacle does not fire, as bombs under obstacles do not.
float Box::checkFirecrack() {
    // Answers the longest flight plus 0.1 seconds, or 0 when no rocket flew. The speed is 5 cells
    // a second, so a target 10 cells away is hit after 2 seconds and the answer is 2.1.
    eng::Ref<eng::Set> used(eng::Set::create());
    const float speed = 5.f * BoardGeometry::current().cell;
    float answer = 0.f;
    bool fired = false;
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            Candy* cracker = fruitOn(cell);
            if (!cracker || cracker->getCandyType() != kCandyFirecracker || cracker->getSpecialCount() != 3 ||
                cell->getObstructType() != kObstructNone)
                continue;
            fired = true;
            used->addObject(cell);
            const eng::Point from = convertToPosition(c, r);
            cracker->setIsReadyToClear(true);
            cell->clear();
            for (int rocket = 0; rocket < 3; ++rocket) {
                MyTile* target = pickRocketTarget(this, used.get());
                if (!target) continue;
                DataManager::getInstance()->playEffect("fire_cracker.mp3");
                used->addObject(target);
                const eng::Point to = convertToPosition(target->getX(), target->getY());
                const eng::Point v = to - from;
                const float flight = v.length() / speed;
                if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("effect_firework.png")) {
                    if (eng::ParticleSystemQuad* tail = eng::ParticleSystemQuad::create("FireCrack.plist")) {
                        tail->setPosition(sprite->getContentSize().width / 2.f, 0.f);
                        tail->setPositionType(eng::ParticleSystem::PositionType::Grouped);
                        sprite->addChild(tail);
                    }
                    sprite->setPosition(from);
                    // A target straight to the right gives 90 degrees, one straight above gives 0.
                    sprite->setRotation(90.f - std::atan2(v.y, v.x) * 180.f / kPi);
                    boxBg_->addChild(sprite, kZObstruct);
                    eng::BezierConfig path;
                    // The first control point is the middle of the way plus half the way turned by
                    // 90 degrees, which bends the flight into an arc: from (0, 0) to (100, 0) it
                    // is (50, 50).
                    path.controlPoint_1 = (from + to) * 0.5f + eng::Point(-v.y, v.x) * 0.5f;
                    path.controlPoint_2 = to;
                    path.endPosition = to;
                    sprite->runAction(eng::Sequence::create(
                        eng::Spawn::create(eng::EaseIn::create(eng::BezierTo::create(flight, path), 1.2f),
                                           RotateToTarget::create(flight, 90.f)),
                        eng::RemoveSelf::create()));
                }
                // A flower goes through onAffectFlower so that its own count decides what the hit
                // does; other targets get the flight time as their delay, so that the effect fits
                // the rocket's arrival.
                if (target->getObstructType() == kObstructFlower) {
                    callAfter(flight, [this, target]() { onAffectFlower(target); });
                } else {
                    clearOrExplode(target, flight);
                }
                answer = std::max(answer, flight + 0.1f);
            }
        }
    }
    // Asked once after the whole walk, so several firecrackers going off together queue at most
    // one replacement.
    if (fired) checkAddNextGenType(kCandyFirecracker);
    return answer;
}

// ---------------------------------------------------------------- bomb barrel

float Box::checkObstructBomb() {
    // Deals with the first ready barrel in column order and returns, so a further ready one needs
    // another call. The time from disappear is the start of the clearing, and a negative result of
    // clearAllTileFrom counts as 0.
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            Obstruct* part = cell->getObstructType() == kObstructBarrel ? cell->getObstruct() : nullptr;
            ObstructBomb* barrel = part ? part->getObstructBomb() : nullptr;
            if (!barrel || !barrel->isReadyToCollect()) continue;
            const float start = barrel->disappear();
            DataManager::getInstance()->playEffect("colorful_destroy.mp3");
            const float last = clearAllTileFrom(start, cell, true);
            return last > 0.f ? last : 0.f;
        }
    }
    return 0.f;
}

void Box::resetObstructBomb() {
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        Obstruct* part = cell->getObstructType() == kObstructBarrel ? cell->getObstruct() : nullptr;
        if (ObstructBomb* barrel = part ? part->getObstructBomb() : nullptr) barrel->setCanBeAffact(true);
    }
}

// ---------------------------------------------------------------- bubble machine

float Box::checkBubbleMachine() {
    eng::Ref<eng::Set> targeted(eng::Set::create());
    bool launched = false;
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            MyTile* cell = getTile(c, r);
            Obstruct* machine =
                cell->getObstructType() == kObstructBubbleMachine ? cell->getObstruct() : nullptr;
            // Takes over from machineChanged, which counts the hits on bubble machines up to the 3
            // needed here. The reset comes before influencedBySurrounding, so the machine sees 0.
            if (!machine || machine->getInfluencedCount() <= 2) continue;
            machine->setInfluencedCount(0);
            machine->influencedBySurrounding();
            for (int i = 0; i < 3; ++i) {
                eng::Ref<eng::Array> candidates(getArrayForLaunch(targeted.get()));
                MyTile* target = nullptr;
                while (!target && candidates->count() > 0) {
                    const size_t pick = eng::Random::next() % candidates->count();
                    auto* drawn = candidates->at<MyTile>(pick);
                    // Taking the drawn cell off the list ends the search after at most as many
                    // draws as there are candidates, unlike the capped draws of drawLaunchTarget.
                    candidates->removeObjectAtIndex(pick);
                    if (drawn->getCandy()->getCandyState() != kCandyStateBubble) target = drawn;
                }
                if (!target) continue;
                Candy* bubble = Candy::create(static_cast<CandyType>(kCandyBubble), kBombNone, false);
                if (!bubble) continue;
                // The fruit gets its bubble state at landing, so until then this set is what marks
                // it as chosen.
                targeted->addObject(target);
                launched = true;
                eng::Ref<Candy> fruit(target->getCandy());
                throwPiece(bubble, 10, cell, target, [this, bubble, fruit]() {
                    onObstructJumpAnimEndV3(fruit.get());
                    bubble->removeFromParent();
                });
            }
        }
    }
    return launched ? 1.f : 0.f;
}
