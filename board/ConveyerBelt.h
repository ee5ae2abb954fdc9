// The belt piece drawn on a cell with a conveyor direction.
#pragma once

#include "board/BoardTypes.h"
#include "engine/Sprite.h"

class ConveyerBelt : public eng::Sprite {
public:
    // One cell along a direction; rows count upward from row 0 at the bottom.
    struct Step {
        int dx;
        int dy;
    };

    static ConveyerBelt* create();
    ~ConveyerBelt() override = default;
    bool init() override;

    // Turns the piece into the corner from one direction into another.
    void changeToConner(TileState in, TileState out);
    void flow() {}

    // Rotation in degrees of a straight piece for a direction.
    static float rotationFor(TileState direction);
    // The unit step of a direction; (0, 0) for none.
    static Step stepOf(TileState direction);
};
