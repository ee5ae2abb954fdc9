/*
 * Creates the sprite for a cover and wears it down one hit at a time. The type picks the sprite
 * frame, and creation fails for a type that has none. Each hit plays an effect, then either swaps
 * in the frame of the next weaker type or removes the sprite. MyTile stores the returned type,
 * which keeps cell and sprite in step.
 */
#include "board/CoverItem.h"

#include "board/BoardEffects.h"
#include "board/CandySum.h"
#include "core/DataManager.h"

CoverItem* CoverItem::create(CoverType type) {
    return eng::createObject<CoverItem>(type);
}

const char* CoverItem::frameFor(CoverType type) {
    switch (type) {
        case kCoverIce:
            return "cover_ice.png";
        case kCoverIce2:
            return "cover_twice_ice.png";
        case kCoverGrass:
            return "cover_grass.png";
        case kCoverDust:
            return "cover_dust.png";
        case kCoverIce3:
            return "cover_thrice_ice.png";
        case kCoverJelly:
            return "cover_jelly.png";
        case kCoverSod:
            return "bottom_tile_cover_0.png";
        case kCoverSod2:
            return "bottom_tile_cover_1.png";
        default:
            return nullptr;
    }
}

bool CoverItem::init(CoverType type) {
    const char* frame = frameFor(type);
    if (!frame || !initWithSpriteFrameName(frame)) return false;
    coverType_ = type;
    return true;
}

// kCoverIce3 needs three hits: it becomes kCoverIce2, then kCoverIce, then goes. Only that last
// hit posts kGoalIce; sod posts no goal. A type that is neither sod nor freeze comes back
// unchanged.
CoverType CoverItem::disappear() {
    DataManager* data = DataManager::getInstance();
    if (isSodCover(coverType_)) {
        if (getParent())
            fx::burst(getParent(), coverType_ == kCoverSod ? "dropOfGrass1.plist" : "dropOfGrass2.plist", 5,
                      getPosition(), 1.5f);
        data->playEffect("grass_turn.mp3");
        if (coverType_ == kCoverSod2) {
            coverType_ = kCoverSod;
            setSpriteFrame("bottom_tile_cover_0.png");
            return kCoverSod;
        }
        // Removal may drop the last reference, so the field is written before it and a constant is
        // returned after it.
        coverType_ = kCoverNone;
        removeFromParent();
        return kCoverNone;
    }
    if (isFreezeCover(coverType_)) {
        if (getParent()) fx::burst(getParent(), "mudDrop.plist", 10, getPosition(), 2.f);
        data->playEffect("mudCrush.mp3");
        if (coverType_ == kCoverIce3) {
            coverType_ = kCoverIce2;
            setSpriteFrame("cover_twice_ice.png");
            return kCoverIce2;
        }
        if (coverType_ == kCoverIce2) {
            coverType_ = kCoverIce;
            setSpriteFrame("cover_ice.png");
            return kCoverIce;
        }
        data->setCurJerryClear(data->getCurJerryClear() + 1);
        // Posted while the cover still has its parent, because the position is converted from the
        // parent's space.
        updateCandySum(kGoalIce, 1, getPosition());
        coverType_ = kCoverNone;
        removeFromParent();
        return kCoverNone;
    }
    return coverType_;
}

void CoverItem::updateCandySum(int code, int count, const eng::Point& position) {
    postCandySum(code, count, worldPositionIn(getParent(), position));
}
