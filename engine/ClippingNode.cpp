/*
 * Holds a stencil node beside the clipping node and passes the node's enter, exit and cleanup
 * calls on to it. The stencil thus runs while its owner runs, even when it is swapped in between.
 */
#include "engine/ClippingNode.h"

#include "engine/NodeUtils.h"

namespace eng {

ClippingNode* ClippingNode::create() {
    return createObject<ClippingNode>();
}

ClippingNode* ClippingNode::create(Node* stencil) {
    return createWith<ClippingNode>([&](ClippingNode* c) { return c->initWithStencil(stencil); });
}

bool ClippingNode::initWithStencil(Node* stencil) {
    setStencil(stencil);
    alphaThreshold_ = 1.f;
    inverted_ = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not make it exit and re-enter.
    if (stencil == stencil_.get()) return;
    // The old stencil leaves while it is still referenced, before the assignment lets it go.
    if (stencil_ && stencil_->isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // A stencil that is already running is not entered twice.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // Leaving reverses the order of entering: the stencil goes first, then the node.
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace eng
