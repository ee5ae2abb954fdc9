/*
 * Holds the direction data of conveyor belts and sets the look of a belt piece. Straight pieces
 * and movement steps both come from directionOf(), while corners are looked up in kCorners by the
 * incoming direction.
 */
#include "board/ConveyerBelt.h"

namespace {
struct Direction {
    ConveyerBelt::Step step;
    float rotation;  // of the straight piece
};

Direction directionOf(TileState s) {
    switch (s) {
        // Rotations run clockwise from right, so down is 90 and up is 270.
        case kTileStateUp:
            return {{0, 1}, 270.f};
        case kTileStateDown:
            return {{0, -1}, 90.f};
        case kTileStateLeft:
            return {{-1, 0}, 180.f};
        case kTileStateRight:
            return {{1, 0}, 0.f};
        default:
            return {{0, 0}, 0.f};
    }
}

// Corner looks by the direction coming in: one outgoing direction takes the
// first look, every other the second.
struct Corner {
    TileState in;
    TileState special;
    float rotation;
    bool flipped;
    float otherRotation;
    bool otherFlipped;
};
// A belt coming in rightward and leaving downward takes 0 degrees unflipped; leaving upward
// instead, it takes 180 flipped.
constexpr Corner kCorners[] = {
    {kTileStateRight, kTileStateDown, 0.f, false, 180.f, true},
    {kTileStateLeft, kTileStateDown, 0.f, true, 180.f, false},
    {kTileStateDown, kTileStateLeft, 90.f, false, 270.f, true},
    {kTileStateUp, kTileStateLeft, 90.f, true, 270.f, false},
};
}  // namespace

ConveyerBelt* ConveyerBelt::create() {
    return eng::createObject<ConveyerBelt>();
}

bool ConveyerBelt::init() {
    return initWithSpriteFrameName("conveyer_belt_0.png");
}

float ConveyerBelt::rotationFor(TileState direction) {
    return directionOf(direction).rotation;
}

ConveyerBelt::Step ConveyerBelt::stepOf(TileState direction) {
    return directionOf(direction).step;
}

void ConveyerBelt::changeToConner(TileState in, TileState out) {
    float rotation = 0.f;
    bool flipped = false;
    for (const Corner& c : kCorners) {
        // An incoming direction with no row in the table keeps the defaults, 0 degrees and
        // unflipped, but still gets the corner frame.
        if (c.in != in) continue;
        rotation = out == c.special ? c.rotation : c.otherRotation;
        flipped = out == c.special ? c.flipped : c.otherFlipped;
    }
    setSpriteFrame("conveyer_belt_angle.png");
    setRotation(rotation);
    setFlippedX(flipped);
}
