/*
 * Builds a translucent black layer and clips it through an inverted stencil made of the given
 * sprites, so the screen keeps its brightness only where they are drawn.
 */
#include "play/ShadowLayer.h"

#include "engine/ClippingNode.h"
#include "engine/Log.h"

namespace {
constexpr float kAlphaThreshold = 0.05f;
constexpr uint8_t kShadeOpacity = 160;
}  // namespace

ShadowLayer* ShadowLayer::create(eng::Array* stencils) {
    return eng::createObject<ShadowLayer>(stencils);
}

bool ShadowLayer::init(eng::Array* stencils) {
    if (!eng::Layer::init()) return false;
    if (!stencils) {
        eng::log("ShadowLayer: no stencil sprites given");
        return false;
    }
    auto* holes = eng::Node::create();
    // Entries that are not nodes are skipped; with none left, nothing is cut out of the shade.
    for (eng::Object* o : *stencils)
        if (auto* sprite = dynamic_cast<eng::Node*>(o)) holes->addChild(sprite);
    auto* clip = eng::ClippingNode::create(holes);
    clip->setInverted(true);
    // A sprite pixel cuts a hole once its alpha passes 0.05, about 13 of 255.
    clip->setAlphaThreshold(kAlphaThreshold);
    clip->addChild(eng::LayerColor::create(eng::RGBA(0, 0, 0, kShadeOpacity)));
    addChild(clip, 1);
    return true;
}
