// The guide's shade: the whole screen darkened except where its stencil
// sprites are opaque.
#pragma once

#include "engine/Containers.h"
#include "engine/Scene.h"

class ShadowLayer : public eng::Layer {
public:
    // Null when init fails.
    static ShadowLayer* create(eng::Array* stencils);
    // False without an array of stencil sprites.
    virtual bool init(eng::Array* stencils);

private:
    using eng::Layer::init;
};
