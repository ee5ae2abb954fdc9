/*
 * Records what would be drawn into a texture instead of rendering it. begin() puts the texture on
 * a stack shared by all render textures, end() takes it off, and recordVisit() passes a visited
 * node to the innermost one still open, where drawNode() adds one record for each visible node of
 * the subtree. Saving only notes the file name, and the images handed out are set up from a size
 * alone.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

namespace {

// Render textures between begin() and end(), innermost last.
std::vector<RenderTexture*>& drawingStack() {
    // The pointers own nothing, so a texture must leave the stack before it is gone; end() and the
    // destructor see to that.
    static std::vector<RenderTexture*> stack;
    return stack;
}

unsigned nextTextureId() {
    static unsigned id = 0;
    // Starts at 1 and never goes back, so each texture made in this process gets a name of its
    // own.
    return ++id;
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return createWith<RenderTexture>(
        [&](RenderTexture* r) { return r->initWithWidthAndHeight(width, height); });
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (width < 0 || height < 0) {
        log("RenderTexture: negative size %d x %d; taken as 0", width, height);
        width = std::max(0, width);
        height = std::max(0, height);
    }
    texture_ = Ref<Texture2D>(new Texture2D());
    // Gives back the count that came with new, leaving the object to texture_. It has to come
    // after the Ref has taken hold.
    texture_->release();
    texture_->initWithSize(width, height, "RenderTexture#" + std::to_string(nextTextureId()));
    sprite_ = Sprite::createWithTexture(texture_.get());
    setContentSize(texture_->getContentSize());
    return true;
}

RenderTexture::~RenderTexture() {
    auto& stack = drawingStack();
    // Covers a texture destroyed between begin() and end(), which recordVisit() would otherwise
    // still call. When it is not on the stack nothing is erased.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void RenderTexture::begin() {
    if (drawing_) {
        log("RenderTexture: begin() while drawing ignored");
        return;
    }
    drawing_ = true;
    // Counts accepted calls only; a repeated begin() has returned above.
    ++begins_;
    drawingStack().push_back(this);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!drawing_) {
        log("RenderTexture: end() without begin() ignored");
        return;
    }
    drawing_ = false;
    auto& stack = drawingStack();
    // Removed by value rather than popped, so the order of end() calls is free: if A and then B
    // began, ending A leaves B in place.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void RenderTexture::clear(float r, float g, float b, float a) {
    clearColor_[0] = r;
    clearColor_[1] = g;
    clearColor_[2] = b;
    clearColor_[3] = a;
    // A clear wipes what was drawn before it, so the earlier records go too.
    records_.clear();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) {
        log("RenderTexture: null node not drawn");
        return;
    }
    if (!drawing_) {
        log("RenderTexture: drawing outside begin()/end() ignored");
        return;
    }
    // Depth first in drawing order: children below zero, the node, the rest.
    std::function<void(Node*)> draw = [&](Node* n) {
        // An invisible node hides its whole subtree, not only itself.
        if (!n->isVisible()) return;
        const auto& kids = n->getChildren();
        size_t i = 0;
        // Relies on the children being sorted by z order, as it stops at the first that is not
        // negative. With -2, -1, 0 and 3, two are drawn before the node and two after it.
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) draw(kids[i]);
        auto* sprite = dynamic_cast<Sprite*>(n);
        // The position recorded is the node's anchor point in world space; a node that is not a
        // sprite gets an empty frame name.
        records_.push_back({sprite ? sprite->getSpriteFrameName() : "", n->getTag(), n->getName(),
                            n->convertToWorldSpace(n->getAnchorPointInPoints())});
        for (; i < kids.size(); ++i) draw(kids[i]);
    };
    draw(node);
}

void RenderTexture::recordVisit(Node* node) {
    auto& stack = drawingStack();
    // With no texture open the visit leaves no trace.
    if (!stack.empty()) stack.back()->drawNode(node);
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) {
    (void)isRGBA;
    // No file is written; the name is kept and the call reports success.
    saved_.push_back(fileName);
    return true;
}

Image* RenderTexture::newImage() const {
    // Returned without autorelease, so the reference from new passes to the caller. The same holds
    // for captureNode().
    auto* image = new Image();
    image->initWithSize(texture_->getPixelsWide(), texture_->getPixelsHigh());
    return image;
}

namespace utils {

Image* captureNode(Node* node, float scale) {
    if (!node) {
        log("captureNode: null node");
        return nullptr;
    }
    // The size goes from points to pixels: a node of 100 x 40 at scale 0.25 and a content scale
    // factor of 2 gives 50 x 20.
    Size s = node->getContentSize() * (scale * contentScaleFactor());
    int w = static_cast<int>(std::lround(s.width)), h = static_cast<int>(std::lround(s.height));
    // Tested after rounding, so a side of 0.4 pixels counts as empty while 0.5 becomes 1.
    if (w <= 0 || h <= 0) {
        log("captureNode: node of empty size %d x %d", w, h);
        return nullptr;
    }
    auto* image = new Image();
    image->initWithSize(w, h);
    return image;
}

}  // namespace utils

}  // namespace eng
