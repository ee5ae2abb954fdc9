/*
 * Applies hits to one cell and keeps its type fields and sprite pointers consistent. A hit goes to
 * the obstruct if there is one, otherwise to the cover and the piece; then due jelly is laid and a
 * freed bottom piece is collected. The sprites return the type that remains, and storing it
 * through the setters drops the pointer once nothing is left. Cleared pieces, jelly and bottom
 * pieces are reported through updateSum with world positions.
 */
#include "board/MyTile.h"

#include "board/Box.h"
#include "board/Candy.h"
#include "board/CandySum.h"
#include "board/ConveyerBelt.h"
#include "board/CoverItem.h"
#include "board/MultiCellPieces.h"
#include "board/Obstruct.h"
#include "core/DataManager.h"
#include "engine/Log.h"

MyTile* MyTile::create(const eng::Vec2& position, TileType type) {
    return eng::createObject<MyTile>(position, type);
}

bool MyTile::init(const eng::Vec2& position, TileType type) {
    x_ = static_cast<int>(position.x);
    y_ = static_cast<int>(position.y);
    tileType_ = type;
    tileState_ = kTileStateNone;
    xMatch_ = yMatch_ = 0;
    bottomType_ = kBottomNone;
    tileBg_ = nullptr;
    candy_ = nullptr;
    coverItem_ = nullptr;
    obstruct_ = nullptr;
    bottomTile_ = nullptr;
    conveyerBelt_ = nullptr;
    boxBg_ = nullptr;
    return true;
}

void MyTile::setItemType(ItemType t) {
    itemType_ = t;
    // The pointer must go with the kind, because the sprite may be destroyed while the cell lives
    // on.
    if (t == kItemEmpty) candy_ = nullptr;
}

void MyTile::setCoverType(CoverType t) {
    coverType_ = t;
    if (t == kCoverNone) coverItem_ = nullptr;
}

void MyTile::setObstructType(ObstructType t) {
    obstructType_ = t;
    if (t == kObstructNone) obstruct_ = nullptr;
}

// True for the four direct neighbours; diagonal cells and the cell itself give false.
bool MyTile::isNearTile(MyTile* other) {
    if (!other) return false;
    int dx = other->getX() - x_;
    int dy = other->getY() - y_;
    return (dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1));
}

// Covers, obstructs and match marks stay with their cells, and the sprites are not moved here.
void MyTile::trade(MyTile* other) {
    if (!other || !getCandy() || !other->getCandy()) return;
    Candy* mine = getCandy();
    ItemType myKind = itemType_;
    candy_ = other->getCandy();
    itemType_ = other->getItemType();
    other->setCandy(mine);
    other->setItemType(myKind);
}

// A hard obstruct only takes the hit; a soft one is worn down by its own disappear(). While an
// obstruct stands, the cover and piece of the cell are not touched.
void MyTile::clear() {
    if (obstructType_ != kObstructNone) {
        Obstruct* ob = getObstruct();
        if (ob && ob->getIsHard()) {
            switch (obstructType_) {
                case kObstructBoss:
                    ob->makeDamageToBoss(2);
                    break;
                case kObstructBarrel:
                    ob->influencedBySurrounding();
                    break;
                case kObstructBubbleMachine:
                    ob->setInfluencedCount(ob->getInfluencedCount() + 1);
                    ob->influencedBySurrounding();
                    break;
                default:
                    break;  // machines and flowers react through their neighbours
            }
        } else {
            if (obstructType_ == kObstructMonster) DataManager::getInstance()->setIsMonsterBeKilled(true);
            setObstructType(ob ? ob->disappear() : kObstructNone);
        }
    } else {
        Candy* piece = getCandy();
        if (isHittableCover(coverType_)) {
            // A piece that never matches shields the cover under it.
            bool shielded = itemType_ == kItemFruit && piece && !piece->getIsMatchable();
            CoverItem* cover = getCoverItem();
            // A hittable cover type without a sprite is simply reset to none.
            if (!shielded) setCoverType(cover ? cover->disappear() : kCoverNone);
        }
        if (piece) {
            // An animal leaves only on an exit tile. Elsewhere the return also skips the jelly and
            // bottom piece steps below.
            if (itemType_ == kItemAnimal && tileType_ != kTileExit) return;
            // Reported before the piece goes, since the world position needs its parent.
            updateCandySum(piece);
            if (piece->getIsMatchable()) {
                if (piece->getBombType() != kBombNone) {
                    piece->explode();
                } else {
                    piece->disappear();
                }
                setItemType(kItemEmpty);
            } else {
                // Read before disappear(), which may change or remove the piece. A piece that is
                // not ready takes the hit but keeps its cell.
                if (piece->getIsReadyToClear()) setItemType(kItemEmpty);
                piece->disappear();
            }
        }
    }

    // Runs after the cover was hit, because jelly is laid only where no cover is left. New jelly
    // is then already in place for the checkAllCollect() test below.
    checkAddJelly();

    if (BottomTile::checkIsBottomTileType(bottomType_) && bottomTile_ && bottomTile_->checkAllCollect()) {
        // Kept in a local because collect() sets bottomTile_ to null. The goal is posted first,
        // while the piece still has a parent.
        BottomTile* bottom = bottomTile_;
        updateSum(kGoalBottomBase + bottom->getBottomType(), 1,
                  worldPositionIn(bottom->getParent(), bottom->getPosition()));
        bottom->collect();
        DataManager::getInstance()->playEffect("gnoms_find.mp3");
    }
}

// Removes even a hard obstruct's protection: the obstruct gets disappear() whatever getIsHard()
// says. The piece is counted as cleared but stays on the cell as the bomb, and no bottom piece is
// collected here.
void MyTile::genBomb(BombType bomb) {
    if (obstructType_ != kObstructNone) {
        Obstruct* ob = getObstruct();
        setObstructType(ob ? ob->disappear() : kObstructNone);
    } else if (isHittableCover(coverType_)) {
        CoverItem* cover = getCoverItem();
        setCoverType(cover ? cover->disappear() : kCoverNone);
    }
    Candy* piece = getCandy();
    if (!piece) {
        eng::log("MyTile::genBomb: no piece at (%d, %d)", x_, y_);
        checkAddJelly();
        return;
    }
    updateCandySum(piece);
    piece->setCandyState(kCandyStateNormal);
    piece->changeToBomb(bomb, true);
    checkAddJelly();
}

void MyTile::updateCandySum(Candy* candy) {
    if (!candy) return;
    eng::Point world = worldPositionIn(candy->getParent(), candy->getPosition());
    if (candy->getCandyState() == kCandyStateBubble) {
        updateSum(kGoalBubble, 1, world);
        DataManager::getInstance()->playEffect("bubble.mp3");
        // The bubble is gone: a piece that stays on its cell reports it once.
        candy->setCandyState(kCandyStateNormal);
    }
    // A dirty piece still reports its bubble above, but not its own type.
    if (candy->getIsDirty()) return;
    // getCandyAdd() counts on top of the piece itself: an add of 2 posts 3.
    updateSum(candy->getCandyType(), candy->getCandyAdd() + 1, world);
}

void MyTile::updateSum(int code, int count, const eng::Point& world) {
    postCandySum(code, count, world);
}

// The request is used up by this call even when no jelly can be laid, so it does not carry over to
// a later hit.
void MyTile::checkAddJelly() {
    if (isJellyCrease_ && coverType_ == kCoverNone && boxBg_ && tileType_ != kTileHole &&
        tileType_ != kTileAir) {
        if (CoverItem* jelly = CoverItem::create(kCoverJelly)) {
            jelly->setPosition(Box::convertToPosition(x_, y_));
            boxBg_->addChild(jelly, Box::kZCover);
            setCoverType(kCoverJelly);
            setCoverItem(jelly);
            updateSum(kGoalJelly, 1, worldPositionIn(boxBg_, jelly->getPosition()));
            DataManager::getInstance()->playEffect("jam.mp3");
        }
    }
    isJellyCrease_ = false;
}

// Relies on the direction states lying together in the enum, from kTileStateUp to kTileStateRight.
bool MyTile::checkHasDirection() const {
    return tileState_ >= kTileStateUp && tileState_ <= kTileStateRight;
}

// The new belt has no parent yet: the caller must add it to the scene, as the cell keeps only a
// plain pointer. Each call makes another belt and overwrites that pointer.
ConveyerBelt* MyTile::getTileSpecialSprite() {
    if (!checkHasDirection()) return nullptr;
    ConveyerBelt* belt = ConveyerBelt::create();
    if (!belt) return nullptr;
    belt->setRotation(ConveyerBelt::rotationFor(tileState_));
    conveyerBelt_ = belt;
    return belt;
}
