/*
 * Builds three kinds of piece that span several cells and runs their hits, their end and their
 * effects. A boss or barrel registers cells through addParts, which also links each cell's
 * obstacle back to the piece; hits arrive over that link, and disappear uses it to find the parts
 * again. A bottom piece instead writes itself into its cells and takes itself out of them in
 * collect. Methods that start a closing effect answer seconds, so a caller can time what follows.
 * Cells must hold their obstacles before addParts runs, or no link is made.
 */
#include "board/MultiCellPieces.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/MyTile.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Label.h"
#include "engine/Platform.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {

// The cells whose obstacle is one of the piece's parts now. A belt carries a
// part with its cell's contents, away from the cell the piece registered, so
// the whole board is searched when the piece knows it.
template <class Owns>
std::vector<MyTile*> cellsCarryingParts(const Box* box, eng::Array* registered, Owns&& owns) {
    // The matches are gathered first and handed back, so a caller can clear cells or unlink parts
    // without disturbing the search that found them.
    std::vector<MyTile*> cells;
    auto take = [&](MyTile* cell) {
        // getObstruct answers null for a cell whose obstacle kind is none, so owns is not called
        // with a null part.
        if (cell->getObstruct() && owns(cell->getObstruct())) cells.push_back(cell);
    };
    if (box) {
        box->forEachCell(take);
    } else {
        // Without a board the registered cells are the best answer left; a part that has moved off
        // them is not found this way.
        for (eng::Object* o : *registered) take(static_cast<MyTile*>(o));
    }
    return cells;
}

}  // namespace

// ---------------------------------------------------------------- boss

MonsterBoss* MonsterBoss::create() {
    return eng::createObject<MonsterBoss>();
}

// The body sprite is required and its absence fails the init. The label and the life bar are
// optional, which is why later code tests both before use.
bool MonsterBoss::init() {
    if (!eng::Node::init()) return false;
    box_ = nullptr;
    life_ = maxLife_ = 0;
    isDamaging_ = false;
    gone_ = false;
    body_ = eng::Sprite::createWithSpriteFrameName("monster_boss_n.png");
    if (!body_) return false;
    addChild(body_);
    parts_ = eng::Array::create();
    lifeLabel_ = eng::Label::createWithTTF("0", "SensibilityBlackItalic.ttf", 20);
    if (lifeLabel_) {
        lifeLabel_->setVisible(false);
        addChild(lifeLabel_);
    }
    // The bar's place is measured in the body's own space, because both bar sprites become
    // children of the body and follow it.
    const eng::Size& b = body_->getContentSize();
    const eng::Point barAt(b.width * 0.5f, b.height * 0.35f);
    if (auto* back = eng::Sprite::createWithSpriteFrameName("monster_life_bg.png")) {
        back->setPosition(barAt);
        body_->addChild(back);
    }
    if (auto* fill = eng::Sprite::createWithSpriteFrameName("monster_life.png")) {
        lifeBar_ = eng::ProgressTimer::create(fill);
        if (lifeBar_) {
            lifeBar_->setType(eng::ProgressTimer::Type::Bar);
            // The change rate (1, 0) lets the bar vary in width and not in height; the midpoint's
            // x of 0 ties it to the left edge.
            lifeBar_->setBarChangeRate({1.f, 0.f});
            lifeBar_->setMidpoint({0.f, 1.f});
            lifeBar_->setPosition(barAt);
            lifeBar_->setPercentage(100.f);
            body_->addChild(lifeBar_);
        }
    }
    return true;
}

// Resets the maximum as well, so the bar reads full for any positive n. Use damaged, not this, to
// take life away.
void MonsterBoss::setLife(int n) {
    life_ = maxLife_ = n;
    updateLife();
}

void MonsterBoss::updateLife() {
    // A boss that starts without life shows an empty bar.
    float percent = maxLife_ > 0 ? static_cast<float>(life_) / static_cast<float>(maxLife_) * 100.f : 0.f;
    // With a maximum of 20 and 15 left the bar stands at 75. The float casts matter: as integers
    // 15 / 20 would give 0.
    if (lifeBar_) lifeBar_->setPercentage(percent);
    if (lifeLabel_) lifeLabel_->setString(std::to_string(life_));
}

// Keeps the cell in the list even when it has no obstacle; in that case nothing points back to the
// boss from there.
void MonsterBoss::addParts(MyTile* cell) {
    if (!cell) return;
    parts_->addObject(cell);
    if (Obstruct* part = cell->getObstruct()) part->setMonsterBoss(this);
}

void MonsterBoss::damaged(int amount) {
    if (gone_) return;
    // The flag guards the flash, not the damage: a second hit within 0.7 seconds still costs life
    // but does not start another animation.
    if (!isDamaging_) {
        isDamaging_ = true;
        auto* anim = eng::Animation::create();
        auto* cache = eng::SpriteFrameCache::getInstance();
        // Frames alternate between 0 and 1 six times and the normal look closes the run: seven
        // frames at 0.1 seconds make the 0.7 second delay below. Change one and the other must
        // follow.
        for (int i = 0; i < 6; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "monster_boss_d_%d.png", i % 2);
            if (auto* f = cache->findSpriteFrame(name)) anim->addSpriteFrame(f);
        }
        if (auto* f = cache->findSpriteFrame("monster_boss_n.png")) anim->addSpriteFrame(f);
        anim->setDelayPerUnit(0.1f);
        if (auto* flash = eng::Animate::create(anim)) body_->runAction(flash);
        // The callback holds a reference, so the boss it calls still exists when the delay ends.
        eng::Ref<MonsterBoss> self(this);
        runAction(eng::Sequence::create(eng::DelayTime::create(0.7f),
                                        eng::CallFunc::create([self]() { self->onDamageEnd(); })));
    }
    // Stops at 0 rather than going negative: 3 life and a hit of 5 leave 0, which then triggers
    // the departure.
    life_ = life_ > amount ? life_ - amount : 0;
    updateLife();
    if (life_ == 0) disappear();
}

float MonsterBoss::disappear() {
    if (gone_) return 0.25f;
    // Set before any cell is touched, so that a call coming back to damaged or disappear during
    // the clearing returns early.
    gone_ = true;
    eng::Ref<MonsterBoss> keep(this);
    // The old list stays alive in this local reference while the member already points to a new,
    // empty one.
    eng::Ref<eng::Array> cells(parts_.get());
    parts_ = eng::Array::create();
    auto mine = [this](const Obstruct* part) { return part->getMonsterBoss() == this; };
    for (MyTile* cell : cellsCarryingParts(box_, cells.get(), mine)) {
        Obstruct* part = cell->getObstruct();
        // Hardness and link are dropped before the hit, so clear meets an ordinary obstacle that
        // no longer passes damage to this boss.
        part->setIsHard(false);
        part->setMonsterBoss(nullptr);
        cell->clear();
    }
    setVisible(false);
    // The node is hidden at once but stays in the tree for another 0.25 seconds, matching the time
    // answered to the caller.
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.25f, 0.f), eng::RemoveSelf::create()));
    if (box_) box_->updateCandySum(kGoalBoss, 1, getPosition());
    return 0.25f;
}

// ---------------------------------------------------------------- barrel

ObstructBomb* ObstructBomb::create() {
    return eng::createObject<ObstructBomb>();
}

bool ObstructBomb::init() {
    if (!eng::Node::init()) return false;
    body_ = eng::Sprite::createWithSpriteFrameName("obstruct_big_bomb.png");
    if (!body_) return false;
    addChild(body_);
    parts_ = eng::Array::create();
    segments_ = eng::Array::create();
    count_ = 0;
    canBeAffact_ = true;
    isCollected_ = false;
    for (int i = 1; i <= kCharges; ++i) {
        auto* segment = eng::Sprite::createWithSpriteFrameName("obstruct_big_bomb_color.png");
        // An empty sprite stands in for a missing frame, so that list index and charge number stay
        // in step.
        if (!segment) segment = eng::Sprite::create();
        segment->setVisible(false);
        // Eight segments at 45 degree steps close the circle: the first sits at 45, the eighth at
        // 360.
        segment->setRotation(static_cast<float>(i) * 45.f);
        addChild(segment);
        segments_->addObject(segment);
    }
    countLabel_ = eng::Label::createWithSystemFont("0", "Arial", 25);
    if (countLabel_) {
        countLabel_->setVisible(false);
        addChild(countLabel_);
    }
    return true;
}

void ObstructBomb::addParts(MyTile* cell) {
    if (!cell) return;
    parts_->addObject(cell);
    if (Obstruct* part = cell->getObstruct()) part->setObstructBomb(this);
}

void ObstructBomb::affect() {
    // After a charge the barrel refuses more until setCanBeAffact(true), so several neighbouring
    // matches in one step count once. A full barrel ignores further charges.
    if (!canBeAffact_ || count_ >= kCharges) return;
    // The count before the increment is the index of the next segment: the first charge shows
    // segment 0 while the label reads 1.
    if (auto* segment = segments_->at<eng::Node>(static_cast<size_t>(count_))) segment->setVisible(true);
    if (countLabel_) countLabel_->setString(std::to_string(count_ + 1));
    canBeAffact_ = false;
    ++count_;
    DataManager::getInstance()->playEffect("big_bomb_affect.mp3");
}

// Unlike the boss, the barrel does not clear its cells. It makes the parts ordinary and unlinks
// them, leaving their removal to the caller.
float ObstructBomb::disappear() {
    isCollected_ = true;
    eng::Ref<ObstructBomb> keep(this);
    auto mine = [this](const Obstruct* part) { return part->getObstructBomb() == this; };
    for (MyTile* cell : cellsCarryingParts(box_, parts_.get(), mine)) {
        Obstruct* part = cell->getObstruct();
        part->setIsHard(false);
        part->setObstructBomb(nullptr);
    }
    parts_->removeAllObjects();
    for (size_t i = 0; i < segments_->count(); ++i) {
        auto* segment = segments_->at<eng::Node>(i);
        // Each segment starts 0.05 seconds after the one before, giving a running blink. The last
        // waits 0.35 seconds and ends at 0.85, well before the node goes at 1.4.
        segment->runAction(eng::Sequence::create(
            eng::DelayTime::create(static_cast<float>(i) * 0.05f), eng::Hide::create(),
            eng::DelayTime::create(0.05f), eng::Show::create(), eng::DelayTime::create(0.4f),
            eng::Hide::create(), eng::DelayTime::create(0.05f), eng::Show::create()));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(1.4f), eng::RemoveSelf::create()));
    // Shorter than the node's remaining 1.4 seconds, so the caller may go on while the barrel is
    // still on screen.
    return 0.8f;
}

// ---------------------------------------------------------------- bottom piece

BottomTile::Shape BottomTile::shapeFor(int type) {
    switch (type) {
        case kBottomTwoWide:
            return {2, 1, "bottom_tile_two.png", 90.f};
        case kBottomTwoHigh:
            return {1, 2, "bottom_tile_two.png", 0.f};
        case kBottomFour:
            return {2, 2, "bottom_tile_four.png", 0.f};
        case kBottomSixWide:
            return {3, 2, "bottom_tile_six.png", 90.f};
        case kBottomSixHigh:
            return {2, 3, "bottom_tile_six.png", 0.f};
        default:
            return {1, 1, "bottom_tile_one.png", 0.f};
    }
}

BottomTile* BottomTile::create(BottomType type) {
    return eng::createObject<BottomTile>(type);
}

bool BottomTile::init(BottomType type) {
    if (!eng::Node::init()) return false;
    bottomType_ = type;
    parts_ = eng::Array::create();
    Shape shape = shapeFor(type);
    sprite_ = eng::Sprite::createWithSpriteFrameName(shape.frame);
    if (!sprite_) return false;
    const BoardGeometry g = BoardGeometry::current();
    sprite_->setRotation(shape.rotation);
    sprite_->setAnchorPoint({0.5f, 0.5f});
    // Shifts the sprite from the lower-left cell towards the block's middle: a 3 by 2 piece moves
    // two halves right and one half up, a single cell not at all.
    sprite_->setPosition(static_cast<float>(shape.columns - 1) * g.half(),
                         static_cast<float>(shape.rows - 1) * g.half());
    addChild(sprite_);
    return true;
}

void BottomTile::initWithBox(Box* box, int column, int row) {
    if (!box) return;
    Shape shape = shapeFor(bottomType_);
    for (int c = column; c < column + shape.columns; ++c) {
        for (int r = row; r < row + shape.rows; ++r) {
            MyTile* cell = box->getTile(c, r);
            // A cell outside the board or already taken by another bottom piece is reported and
            // skipped. The rest of the block is still registered, so the earlier piece keeps its
            // cell.
            if (!cell || cell->getBottomType() != kBottomNone) {
                eng::messageBox("Bottom Tile cofig error", "error");
                continue;
            }
            addPart(cell);
            cell->setBottomTile(this);
            cell->setBottomType(bottomType_);
        }
    }
    setPosition(Box::convertToPosition(column, row));
    if (box->getBoxBg()) box->getBoxBg()->addChild(this, Box::kZBottom);
}

void BottomTile::addPart(MyTile* cell) {
    if (cell) parts_->addObject(cell);
}

// A piece with no registered cells answers true.
bool BottomTile::checkAllCollect() const {
    for (eng::Object* o : *parts_) {
        if (isHittableCover(static_cast<MyTile*>(o)->getCoverType())) return false;
    }
    return true;
}

void BottomTile::collect() {
    if (isCollected_) return;
    // Removal from the parent may drop the last outside reference, so this one keeps the piece
    // valid until the method returns.
    eng::Ref<BottomTile> keep(this);
    isCollected_ = true;
    for (eng::Object* o : *parts_) {
        auto* cell = static_cast<MyTile*>(o);
        // Cells hold plain pointers to the piece, so they must forget it before it can be
        // destroyed.
        cell->setBottomType(kBottomNone);
        cell->setBottomTile(nullptr);
    }
    if (getParent()) getParent()->reorderChild(this, 5);
    if (checkIsBottomTileType(bottomType_)) DataManager::getInstance()->playEffect("gnoms_find.mp3");
    removeFromParent();
}

float BottomTile::showFlyEffect(float flightTime) {
    runAction(eng::MoveBy::create(0.3f, {0.f, 30.f}));
    if (!sprite_) return 0.9f;
    const float rotation = sprite_->getRotation();
    // Turning back runs at 450 degrees per second, the wobble's own speed: 90 degrees take 0.2
    // seconds.
    const float turnBack = std::fabs(rotation) / 450.f;
    std::vector<eng::FiniteTimeAction*> steps;
    steps.push_back(eng::DelayTime::create(0.3f));
    if (rotation != 0.f) steps.push_back(eng::RotateTo::create(turnBack, 0.f));
    // Each group of three turns adds up to 0 degrees, so the piece ends upright; the six together
    // take 0.5 seconds.
    const float wobble[6][2] = {{0.0625f, -28.125f}, {0.125f, 56.25f}, {0.0625f, -28.125f},
                                {0.0625f, -28.125f}, {0.125f, 56.25f}, {0.0625f, -28.125f}};
    for (const auto& w : wobble) steps.push_back(eng::RotateBy::create(w[0], w[1]));
    steps.push_back(eng::DelayTime::create(0.1f));
    const bool six = bottomType_ == kBottomSixWide || bottomType_ == kBottomSixHigh;
    // Moving by the negative of its offset brings the sprite onto the node's origin, so the
    // shrinking picture ends where the node itself is.
    steps.push_back(eng::Spawn::create(eng::MoveBy::create(flightTime, -sprite_->getPosition()),
                                       eng::ScaleTo::create(flightTime, six ? 0.33f : 0.5f)));
    sprite_->setAnchorPoint({0.5f, 0.5f});
    sprite_->runAction(eng::Sequence::create(steps));
    // Rise 0.3, turn back if any, then wobble 0.5 and pause 0.1: 1.1 seconds for a turned piece,
    // 0.9 for an upright one.
    return 0.3f + (rotation != 0.f ? turnBack : 0.f) + 0.6f;
}
