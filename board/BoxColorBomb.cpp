// The colour bomb in all its forms and the combinations of two swapped bombs.
//
// Random draws (eng::Random::next(), r below):
//   - the target lists are shuffled by DataManager::randomArrayItems;
//   - a colour bomb fired by a blast takes the kind of fruit
//     normal[r mod count] (normal fruit in cell-array order), or r mod
//     numberOfColours when there is none; this draw comes before the shuffle;
//   - a stripe made by the conversion chain is r mod 2 + 1 (1 row, 2 column).
#include <cmath>
#include <cstdio>
#include <vector>

#include "board/BoardEffects.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MultiCellPieces.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"

namespace {

// Seconds between two steps of a lightning chain. The line, the hit and the conversion of step i
// all wait i times this value, and the chain's answered length is counted in it too, so changing
// it keeps them in step.
constexpr float kLineStep = 0.1f;
constexpr float kPi = 3.14159265358979f;

DataManager* data() {
    return DataManager::getInstance();
}

bool isStripe(BombType b) {
    return b == kBombRow || b == kBombColumn;
}

// Jelly under an obstacle does not count, so a bomb standing on such a cell does not carry jelly
// to its targets.
bool onOpenJelly(const MyTile* cell) {
    return cell->getObstructType() == kObstructNone && cell->getCoverType() == kCoverJelly;
}

float degrees(float radians) {
    return radians * 180.f / kPi;
}

}  // namespace

eng::Point Box::aimPointOf(MyTile* cell) const {
    if (cell->getObstructType() == kObstructBoss) {
        if (Obstruct* part = cell->getObstruct())
            if (MonsterBoss* boss = part->getMonsterBoss()) return boss->getPosition();
        // Reached when the cell has no obstacle part or the part has no boss: the aim then moves
        // half a cell right and up from the cell's own position.
        return convertToPosition(cell->getX(), cell->getY()) + eng::Point(halfCell(), halfCell());
    }
    return convertToPosition(cell->getX(), cell->getY());
}

// ---------------------------------------------------------------- combination table

float Box::checkColorBomb(MyTile* first, MyTile* second) {
    // Zero has two meanings for analyzeMatched: no combination, or one that combine has already
    // prepared. In the second case the cell put into readyToRemove_ carries the caller past its
    // test for an empty set. Only the colour bomb cases answer a positive time, which makes the
    // caller wait and then run clearBombs.
    if (!checkIsMatchableCandyTile(first) || !checkIsMatchableCandyTile(second)) return 0.f;
    Candy* a = first->getCandy();
    Candy* b = second->getCandy();
    const BombType bombA = a->getBombType(), bombB = b->getBombType();
    auto combine = [this, a, b, second](BombType made) {
        // Both bomb types were read above, so they can be overwritten here. The first piece
        // becomes plain and the second alone carries the combined bomb, which therefore fires from
        // the second cell.
        a->setBombType(kBombNone);
        b->setBombType(made);
        readyToRemove_->addObject(second);
    };
    if (bombA == kBombColour && bombB == kBombColour) {
        DailyMissionManager::getInstance()->triggerEvent(kMissionColorBomb, 1);
        DailyMissionManager::getInstance()->triggerEvent(kMissionColorBomb, 1);
        // Jelly under either piece marks both cells. clearBigColorBomb later looks at the mark on
        // the firing cell to decide whether the whole board gets jelly.
        if (onOpenJelly(first) || onOpenJelly(second)) {
            first->setIsJellyCrease(true);
            second->setIsJellyCrease(true);
        }
        combine(kBombBigColour);
        // The caller fires the passes after the answer.
        bombPassesRunning_ = true;
        return 0.1f;
    }
    // The pairs of two special bombs are tested before the single colour bomb. A stripe or area
    // bomb next to a plain fruit matches no branch and is left to the ordinary line check.
    if ((isStripe(bombA) && bombB == kBombArea) || (bombA == kBombArea && isStripe(bombB))) {
        combine(kBombBigCross);
    } else if (bombA == kBombArea && bombB == kBombArea) {
        combine(kBombBigArea);
    } else if (isStripe(bombA) && isStripe(bombB)) {
        // The directions are not compared: row with row gives the same cross as row with column.
        combine(kBombCross);
    } else if (bombA == kBombColour || bombB == kBombColour) {
        DailyMissionManager::getInstance()->triggerEvent(kMissionColorBomb, 1);
        // The colour bomb's cell goes first whichever of the two was swapped, since
        // colourWithFruit spends the first one and takes the kind from the other.
        return bombA == kBombColour ? colourWithFruit(first, second) : colourWithFruit(second, first);
    }
    return 0.f;
}

// Lists the cells holding fruit of one kind in cell-array order; callers shuffle the list. Bombs
// of that kind are included, colour bombs are not. Fruit under an obstacle is still a target, but
// its cell gets no jelly mark.
eng::Array* Box::colourTargets(CandyType kind, bool markJelly) {
    auto* targets = eng::Array::create();
    for (eng::Object* o : *content_) {
        auto* cell = static_cast<MyTile*>(o);
        Candy* fruit = fruitOn(cell);
        if (!fruit || fruit->getCandyType() != kind || fruit->getBombType() == kBombColour) continue;
        targets->addObject(cell);
        if (markJelly && cell->getObstructType() == kObstructNone) cell->setIsJellyCrease(true);
    }
    return targets;
}

// The second cell must not hold a colour bomb; checkColorBomb handles that pair earlier. The
// answer is the length of the chain in seconds, which is always above zero, so analyzeMatched
// takes its delayed path.
float Box::colourWithFruit(MyTile* colourCell, MyTile* other) {
    Candy* fruit = other->getCandy();
    const bool jelly = onOpenJelly(other) || onOpenJelly(colourCell);
    if (jelly) {
        colourCell->setIsJellyCrease(true);
        other->setIsJellyCrease(true);
    }
    // The colour bomb is spent here. Its cell has to join the remove set by hand, because it heads
    // the list below only as the start of the first line, and the chain steps act on the entries
    // after the head.
    colourCell->getCandy()->setBombType(kBombNone);
    readyToRemove_->addObject(colourCell);
    eng::Array* list = data()->randomArrayItems(colourTargets(fruit->getCandyType(), jelly));
    list->insertObject(colourCell, 0);
    const BombType bomb = fruit->getBombType();
    float d;
    // A stripe or area partner turns the targets into bombs of its sort; any other partner has
    // them hit one by one. Only the first case sets the repair delay here, 0.05 seconds past the
    // end of the chain.
    if (isStripe(bomb) || bomb == kBombArea) {
        d = colorBombChangeBomb(bomb, list);
        setDelayToRepair(d + 0.05f);
    } else {
        // Added after the shuffle, so the bosses come at the end of the chain.
        for (eng::Object* boss : *getMonsterBossArray()) list->addObject(boss);
        d = colorBombEffect(list);
    }
    // The caller fires the passes after the answer; bombs the lines reach wait for them.
    bombPassesRunning_ = true;
    return d;
}

// ---------------------------------------------------------------- lightning chains

namespace {

// The line from the previous cell to the target and the flash on the target,
// both starting with step i of the chain.
void drawColourLine(Box* box, MyTile* previous, MyTile* target, size_t i) {
    // Without a background nothing is drawn, but the hits and conversions are scheduled by the
    // callers and still happen.
    eng::Sprite* bg = box->getBoxBg();
    if (!bg) return;
    // Five looks in turn: step 0 uses look 1, step 4 uses look 5 and step 5 starts again with look
    // 1.
    const int look = static_cast<int>(i % 5) + 1;
    const float start = kLineStep * static_cast<float>(i);
    const eng::Point p = box->aimPointOf(previous), t = box->aimPointOf(target);
    const eng::BlendFunc glow{eng::BlendFunc::kSrcAlpha, eng::BlendFunc::kOne};
    // The delayed actions below hold this reference, so the board lives at least until they are
    // gone.
    eng::Ref<Box> self(box);
    char frame[48];
    std::snprintf(frame, sizeof frame, "color_explode_line%d.png", look);
    if (eng::Sprite* line = eng::Sprite::createWithSpriteFrameName(frame)) {
        // The line hangs by its left end on the target and is turned toward the previous cell.
        // With the previous cell straight above, atan2 gives 90 degrees and the rotation is -90.
        line->setAnchorPoint({0.f, 0.5f});
        line->setPosition(t);
        line->setOpacity(0);
        line->setRotation(-degrees(std::atan2(p.y - t.y, p.x - t.x)));
        const float width = line->getContentSize().width;
        // Stretches the frame over the gap: a distance of 140 with a frame 70 wide gives 2. A
        // frame without width keeps scale 1 instead of dividing by zero.
        const float stretch = width > 0.f ? p.distance(t) / width : 1.f;
        line->setScaleX(stretch);
        line->setBlendFunc(glow);
        bg->addChild(line, 10);
        // After its wait the line plays the sound, fades in for 0.1 seconds and thins to nothing
        // in one second while keeping its length. Since the next line starts 0.1 seconds later,
        // several are visible together.
        line->runAction(eng::Sequence::create(
            eng::DelayTime::create(start), eng::CallFunc::create([self]() { self->onAddColorEffect(); }),
            eng::FadeIn::create(0.1f), eng::ScaleTo::create(1.f, stretch, 0.f), eng::RemoveSelf::create()));
    }
    std::snprintf(frame, sizeof frame, "color_explode%d0.png", look);
    if (eng::Sprite* flash = eng::Sprite::createWithSpriteFrameName(frame)) {
        // Hidden until onAddColorEffectV2 shows it 0.3 seconds after the line starts; otherwise
        // all flashes would stand on the board from the beginning.
        flash->setVisible(false);
        flash->setPosition(t);
        flash->setScale(1.5f);
        flash->setBlendFunc(glow);
        bg->addChild(flash, 11);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "color_explode%d", look);
        std::vector<eng::FiniteTimeAction*> steps{
            eng::DelayTime::create(start + 0.3f),
            eng::CallFuncN::create([self](eng::Node* n) { self->onAddColorEffectV2(n); })};
        // When no frame run can be made, the flash keeps its first picture and still fades out and
        // removes itself.
        if (eng::ActionInterval* run = fx::frameRun(prefix, 0, 2, 0.05f)) steps.push_back(run);
        steps.push_back(eng::FadeOut::create(0.3f));
        steps.push_back(eng::RemoveSelf::create());
        flash->runAction(eng::Sequence::create(steps));
    }
}

}  // namespace

float Box::colorBombEffect(eng::Array* list) {
    const size_t n = list ? list->count() : 0;
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty list.
    for (size_t i = 0; i + 1 < n; ++i) {
        MyTile* target = list->at<MyTile>(i + 1);
        drawColourLine(this, list->at<MyTile>(i), target, i);
        callAfter(kLineStep * static_cast<float>(i), [this, target]() { onAddColorEffectV3(target); });
    }
    return static_cast<float>(n + 1) * kLineStep;
}

float Box::colorBombChangeBomb(BombType kind, eng::Array* list) {
    const size_t n = list ? list->count() : 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        MyTile* target = list->at<MyTile>(i + 1);
        drawColourLine(this, list->at<MyTile>(i), target, i);
        // Targets join the remove set at once, while their conversion waits for its step. The
        // answered time ends after the last step, so they have had their turn to become bombs when
        // the caller runs clearBombs.
        readyToRemove_->addObject(target);
        // The reference is copied into the delayed call and keeps the order alive until then.
        eng::Ref<eng::Dictionary> order(eng::Dictionary::create());
        order->setObject(NumberValue::create(static_cast<int>(kind)), "BombType");
        order->setObject(target, "Tile");
        callAfter(kLineStep * static_cast<float>(i), [this, order]() { onCheckColorBombV2(order.get()); });
    }
    return static_cast<float>(n + 1) * kLineStep;
}

void Box::onAddColorEffect() {
    data()->playEffect("colorful_destroy.mp3");
}

void Box::onAddColorEffectV2(eng::Node* node) {
    if (node) node->setVisible(true);
}

// A target as its line arrives: a bomb there fires (unless an obstacle holds
// it, then the obstacle is hit), anything else is hit.
void Box::onAddColorEffectV3(eng::Object* object) {
    auto* cell = dynamic_cast<MyTile*>(object);
    if (!cell) return;
    Candy* fruit = fruitOn(cell);
    if (fruit && fruit->getBombType() != kBombNone && cell->getObstructType() == kObstructNone) {
        fireBombFromHit(cell);
    } else {
        cell->clear();
    }
}

void Box::onCheckColorBombV2(eng::Object* dictionary) {
    auto* order = dynamic_cast<eng::Dictionary*>(dictionary);
    MyTile* cell = order ? order->get<MyTile>("Tile") : nullptr;
    auto* kind = order ? order->get<NumberValue>("BombType") : nullptr;
    if (!cell || !kind) return;
    // Done before the fruit is looked at, so a marked cell gets its jelly even if its fruit has
    // gone or is already a bomb.
    if (cell->getIsJellyCrease()) cell->checkAddJelly();
    Candy* fruit = fruitOn(cell);
    // A target that is already a bomb keeps its own sort.
    if (!fruit || fruit->getBombType() != kBombNone) return;
    auto bomb = static_cast<BombType>(kind->intValue());
    // Each target draws its own direction, so the stripes do not copy the swapped one. The draw
    // relies on row being 1 and column 2: an even number gives 1, an odd one 2. An area bomb needs
    // no draw.
    if (isStripe(bomb)) bomb = static_cast<BombType>(eng::Random::next() % 2 + 1);
    fruit->changeToBomb(bomb, true);
}

// ---------------------------------------------------------------- fired colour bombs

float Box::clearColorBomb(MyTile* cell) {
    // Fires a colour bomb that was reached by a blast and not swapped. It answers 0 because the
    // chain's length is passed on through setDelayToRepair instead.
    DailyMissionManager::getInstance()->triggerEvent(kMissionColorBomb, 1);
    const bool jelly = onOpenJelly(cell);
    // One entry for each fruit, not for each kind, so common kinds are drawn more often. With six
    // fruits of one kind and two of another, the first has six chances in eight. Fruits carrying
    // bombs count, except colour bombs.
    std::vector<CandyType> normal;
    for (eng::Object* o : *content_) {
        Candy* fruit = fruitOn(static_cast<MyTile*>(o));
        if (fruit && isNormalCandyType(fruit->getCandyType()) && fruit->getBombType() != kBombColour)
            normal.push_back(fruit->getCandyType());
    }
    // Drawn once whether or not the list is empty, so either case uses up one number before the
    // shuffle.
    const uint32_t r = eng::Random::next();
    const CandyType kind = normal.empty()
                               ? static_cast<CandyType>(r % static_cast<uint32_t>(numberOfColours_))
                               : normal[r % normal.size()];
    eng::Array* list = data()->randomArrayItems(colourTargets(kind, jelly));
    list->insertObject(cell, 0);
    for (eng::Object* boss : *getMonsterBossArray()) list->addObject(boss);
    const float d = colorBombEffect(list);
    eng::logDebug("Box::clearColorBomb %f", static_cast<double>(d));
    setDelayToRepair(d + 0.05f);
    return 0.f;
}

float Box::clearBigColorBomb(MyTile* cell) {
    // The mark on this cell was set by checkColorBomb when one of the two swapped bombs stood on
    // open jelly. Here it is passed on to all cells that are not holes and can take jelly, before
    // the clearing wave starts.
    if (checkCanSpeadJelly(cell) && cell->getIsJellyCrease()) {
        for (eng::Object* o : *content_) {
            auto* t = static_cast<MyTile*>(o);
            if (t->getTileType() != kTileHole && checkCanSpeadJelly(t)) t->setIsJellyCrease(true);
        }
    }
    return clearAllTileFrom(0.f, cell, false);
}

// ---------------------------------------------------------------- single bolt

void Box::genLightning(MyTile* from, MyTile* to) {
    // The bolt grows from one cell to the other in 0.2 seconds, fades out in 0.05 and then bursts
    // at the target. Nothing is hit here; that is left to the callers.
    if (!from || !to || !boxBg_) return;
    data()->playEffect("colorful_with_colorful.mp3");
    eng::Sprite* bolt = eng::Sprite::createWithSpriteFrameName("shandian0.png");
    if (!bolt) return;
    const eng::Point a = convertToPosition(from->getX(), from->getY());
    const eng::Point b = convertToPosition(to->getX(), to->getY());
    const eng::Point v = b - a;
    const eng::Size size = bolt->getContentSize();
    const float diagonal = std::hypot(size.width, size.height);
    bolt->setPosition(a);
    bolt->setAnchorPoint({0.5f, 0.f});
    // The bolt is anchored at the middle of its lower edge and points up when unturned: a target
    // straight above gives 90 - 90 = 0, one to the right gives 90 - 0 = 90.
    bolt->setRotation(90.f - degrees(std::atan2(v.y, v.x)));
    bolt->setScale(0.f);
    bolt->setOpacity(0);
    bolt->setBlendFunc({eng::BlendFunc::kOne, eng::BlendFunc::kOneMinusSrcAlpha});
    boxBg_->addChild(bolt, 10);
    eng::Ref<Box> self(this);
    // The length is scaled against the frame's diagonal: a distance of 300 with a frame of 30 by
    // 40 gives 300 / 50 = 6. The sequence has no removal step, because onLightningAnimEnd takes
    // the bolt away.
    bolt->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.2f, 3.f, diagonal > 0.f ? v.length() / diagonal : 1.f),
                           eng::FadeIn::create(0.2f)),
        eng::FadeOut::create(0.05f),
        eng::CallFuncN::create([self, to](eng::Node* n) { self->onLightningAnimEnd(n, to); })));
}

// The pointer must come from a MyTile*, as it does in genLightning, since the cast back from void*
// checks nothing.
void Box::onLightningAnimEnd(eng::Node* bolt, void* cell) {
    if (auto* to = static_cast<MyTile*>(cell))
        fx::burst(boxBg_.get(), "disappear.plist", 10, convertToPosition(to->getX(), to->getY()), 2.f);
    if (bolt) bolt->removeFromParent();
}

// ---------------------------------------------------------------- no caller

void Box::onGenLightning(eng::Object* object) {
    if (Candy* fruit = fruitOn(dynamic_cast<MyTile*>(object))) fruit->light();
}

void Box::addColorBombEffect(float delay, MyTile* cell) {
    Candy* fruit = cell ? cell->getCandy() : nullptr;
    if (!fruit || !boxBg_) return;
    // Both rings hang on one holder at the fruit's position, so they stay in place even if the
    // fruit moves or disappears during the delay.
    auto* holder = eng::Node::create();
    holder->setPosition(fruit->getPosition());
    boxBg_->addChild(holder, 8);
    eng::Ref<Box> self(this);
    for (int i = 1; i <= 2; ++i) {
        char frame[40];
        std::snprintf(frame, sizeof frame, "rectbomb_effect%d.png", i);
        eng::Sprite* ring = eng::Sprite::createWithSpriteFrameName(frame);
        if (!ring) continue;
        ring->setAnchorPoint({0.5f, 0.5f});
        ring->setScale(0.f);
        holder->addChild(ring);
        ring->runAction(eng::Sequence::create(
            eng::DelayTime::create(delay), eng::CallFunc::create([self]() { self->onColorEffect(); }),
            eng::ScaleTo::create(0.3f, 1.3f),
            eng::Spawn::create(eng::ScaleTo::create(0.15f, 2.5f), eng::FadeTo::create(0.15f, 0)),
            eng::RemoveSelf::create()));
    }
    // 0.45 is the rings' own time, 0.3 growing plus 0.15 fading, so the holder goes when they are
    // done.
    holder->runAction(
        eng::Sequence::create(eng::DelayTime::create(delay + 0.45f), eng::RemoveSelf::create()));
}

void Box::onColorEffect() {
    data()->playEffect("color_bomb_effect.mp3");
}

namespace {
// The bolt of an order from "pTile" to "pTmpTile"; answers the target, or null.
MyTile* boltOrder(Box* box, eng::Object* dictionary) {
    auto* cells = dynamic_cast<eng::Dictionary*>(dictionary);
    MyTile* from = cells ? cells->get<MyTile>("pTile") : nullptr;
    MyTile* to = cells ? cells->get<MyTile>("pTmpTile") : nullptr;
    if (!from || !to) return nullptr;
    box->genLightning(from, to);
    return to;
}
}  // namespace

// A fruit there is treated as the wave treats it: its bomb fires unless it is
// a big colour bomb, anything else is hit.
void Box::onClearBigColorBombCandy(eng::Object* dictionary) {
    MyTile* to = boltOrder(this, dictionary);
    if (fruitOn(to)) onClearOrExplode(to);
}

void Box::onClearBigColorBombObstruct(eng::Object* dictionary) {
    // The hit comes at once, while the bolt is still growing. An order lacking either cell draws
    // nothing and hits nothing.
    if (MyTile* to = boltOrder(this, dictionary)) to->clear();
}

void Box::onCheckColorBombV1(eng::Object* object) {
    if (auto* cell = dynamic_cast<MyTile*>(object)) cell->clear();
}
