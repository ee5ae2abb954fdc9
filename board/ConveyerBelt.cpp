#include "board/ConveyerBelt.h"

ConveyerBelt* ConveyerBelt::create() {
    return eng::createObject<ConveyerBelt>();
}

bool ConveyerBelt::init() {
    return initWithSpriteFrameName("conveyer_belt_0.png");
}

float ConveyerBelt::rotationFor(TileState direction) {
    switch (direction) {
        case kTileStateUp:
            return 270.f;
        case kTileStateDown:
            return 90.f;
        case kTileStateLeft:
            return 180.f;
        default:
            return 0.f;
    }
}

void ConveyerBelt::changeToConner(TileState in, TileState out) {
    float rotation = 0.f;
    bool flipped = false;
    switch (in) {
        case kTileStateRight:
            rotation = out == kTileStateDown ? 0.f : 180.f;
            flipped = out != kTileStateDown;
            break;
        case kTileStateLeft:
            rotation = out == kTileStateDown ? 0.f : 180.f;
            flipped = out == kTileStateDown;
            break;
        case kTileStateDown:
            rotation = out == kTileStateLeft ? 90.f : 270.f;
            flipped = out != kTileStateLeft;
            break;
        case kTileStateUp:
            rotation = out == kTileStateLeft ? 90.f : 270.f;
            flipped = out == kTileStateLeft;
            break;
        default:
            break;
    }
    setSpriteFrame("conveyer_belt_angle.png");
    setRotation(rotation);
    setFlippedX(flipped);
}
