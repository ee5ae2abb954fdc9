// A cover under a cell's piece: ice in three strengths, grass, dust, jelly, sod.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Sprite.h"

class CoverItem : public eng::Sprite {
public:
    // Null for a type without a sprite.
    static CoverItem* create(CoverType type);
    ~CoverItem() override = default;

    // One hit; answers the type that remains, 0 when the cover is gone.
    virtual CoverType disappear();
    using eng::Sprite::init;  // the engine's own stays reachable, not hidden
    virtual bool init(CoverType type);
    virtual CoverType getCoverType() const { return coverType_; }

    static bool isCoverFreezeType(CoverType type) { return isFreezeCover(type); }
    // Frame of a cover type, or null for a type without one.
    static const char* frameFor(CoverType type);
    // Posts "CandySumChanged" at a position in the cover's parent's space.
    void updateCandySum(int code, int count, const eng::Point& position);

private:
    CoverType coverType_ = kCoverNone;
};
