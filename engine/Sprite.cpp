/*
 * Shows a rectangle of a texture, given as a texture, an image file, a frame object or a cached
 * frame name. Textures are first wrapped in a new SpriteFrame, and show then stores the frame with
 * copies of its rectangle and rotation and takes its original size as content size. setTextureRect
 * changes those copies without touching the frame, so the rectangle shown can differ from the
 * frame's own.
 */
#include "engine/Sprite.h"

#include "engine/GLProgram.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

Sprite* Sprite::create() {
    return createObject<Sprite>();
}

Sprite* Sprite::create(const std::string& fileName) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(fileName); });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(fileName, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWith<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* tex = TextureCache::getInstance()->addImage(fileName);
    if (!tex) return false;  // logged by the lookup
    if (!initWithTexture(tex)) return false;
    // Set last, because initWithTexture goes through show, which writes an empty name.
    frameName_ = fileName;
    return true;
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(fileName);
    if (!tex) return false;
    if (!initWithTexture(tex, rect)) return false;
    frameName_ = fileName;
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: null texture");
        return false;
    }
    return initWithTexture(texture, Rect(Point(), texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        log("Sprite: null texture");
        return false;
    }
    Sprite::init();  // not the virtual one: a subclass init() may call us
    float csf = contentScaleFactor();
    // The rectangle comes in points while SpriteFrame takes pixels. With a scale factor of 2, a
    // width of 30 becomes 60 here, and the frame divides it back to 30 for rect_.
    Rect px(rect.origin * csf, rect.size * csf);
    show(SpriteFrame::createWithTexture(texture, px, rotated, Point(), px.size), "");
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame");
        return false;
    }
    Sprite::init();  // not the virtual one: a subclass init() may call us
    // The sprite holds the given frame itself, not a clone, so several sprites can share one.
    show(frame, frame->getName());
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;  // logged by the cache
    return initWithSpriteFrame(frame);
}

// Callers must rule out a null frame first. The rectangle and rotation are copied, so a later
// setRect on the frame reaches the sprite only when it is shown again.
void Sprite::show(SpriteFrame* frame, const std::string& name) {
    frame_ = frame;
    frameName_ = name;
    rect_ = frame->getRect();
    rectRotated_ = frame->isRotated();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame ignored");
        return;
    }
    show(frame, frame->getName());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // Keeps the name asked for. A frame object cached under two names reports only the one set
    // last.
    if (frame) show(frame, frameName);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame || !frame_) return false;
    if (frame == frame_.get()) return true;
    // Separate frame objects count as the same picture when texture file and rectangle agree, as
    // for a frame and its clone. rect_ is the sprite's current rectangle, so an earlier
    // setTextureRect affects this comparison.
    return frame->getTextureFileName() == frame_->getTextureFileName() && frame->getRect() == rect_;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        frame_.reset();
        frameName_.clear();
        rect_ = Rect();
        setContentSize(Size());
        return;
    }
    // The size is taken in pixels because the frame does the conversion: 200 pixels at a scale
    // factor of 2 show as 100 points.
    Rect px(Point(), texture->getContentSizeInPixels());
    show(SpriteFrame::createWithTexture(texture, px), "");
}

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* tex = TextureCache::getInstance()->addImage(fileName);
    if (!tex) return;
    setTexture(tex);
    // After setTexture, since show has just cleared the name.
    frameName_ = fileName;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Takes points, with no scaling. The texture and frame name stay, and the content size comes from
// untrimmedSize, which may differ from the rectangle's size.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setGLProgram(GLProgram* program) {
    program_ = program;
}

GLProgram* Sprite::getGLProgram() const {
    // The cast needs the full GLProgram type, which the header only declares; program_ is
    // therefore held as a plain Object and turned back here.
    return static_cast<GLProgram*>(program_.get());
}

}  // namespace eng
