// A node whose children are shown only where its stencil is (or, inverted,
// where it is not). The stencil is not a child: it follows the clipping
// node's lifecycle and is placed in the clipping node's space.
#pragma once

#include "engine/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override { return initWithStencil(nullptr); }
    virtual bool initWithStencil(Node* stencil);

    Node* getStencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    // Stencil pixels with alpha above the threshold count; 1 uses the whole
    // stencil shape.
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool i) { inverted_ = i; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    Ref<Node> stencil_;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
};

}  // namespace eng
