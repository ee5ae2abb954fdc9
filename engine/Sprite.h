// Sprites: a node showing a frame of a texture. Headless nothing is drawn;
// tests read the frame name, the texture rectangle, flips and blend state.
//
// Content size is the frame's original size (or the texture rectangle's
// size). Flipping changes the drawing only, never the children's coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace eng {

class GLProgram;

// Source and destination blend factors, with GL's values.
struct BlendFunc {
    static constexpr uint32_t kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303,
                              kDstAlpha = 0x0304, kOneMinusDstAlpha = 0x0305;
    uint32_t src = kOne;
    uint32_t dst = kOneMinusSrcAlpha;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static BlendFunc disable() { return {kOne, kZero}; }
    static BlendFunc alphaPremultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    static BlendFunc alphaNonPremultiplied() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static BlendFunc additive() { return {kSrcAlpha, kOne}; }
};

class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the image file is missing (logged).
    static Sprite* create(const std::string& fileName);
    static Sprite* create(const std::string& fileName, const Rect& rect);
    // Null for a null texture (logged).
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame (logged).
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when no frame has that name (logged once by the frame cache).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Shows the frame; a null or unknown frame is logged and the sprite keeps
    // what it shows.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // The frame shown (null for an empty sprite).
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // The atlas frame's name, the image file name for a sprite made from a
    // file, "" otherwise.
    const std::string& getSpriteFrameName() const { return frameName_; }

    // Shows the whole texture (a null texture empties the sprite).
    virtual void setTexture(Texture2D* texture);
    // From an image file through the texture cache; a missing file keeps the
    // old texture (logged).
    void setTexture(const std::string& fileName);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // The texture's file name even when the texture is not on this machine.
    std::string getTextureFileName() const { return frame_ ? frame_->getTextureFileName() : ""; }

    // In points; the content size follows the rectangle.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const;

protected:
    void show(SpriteFrame* frame, const std::string& name);
    Ref<SpriteFrame> frame_;
    std::string frameName_;
    Rect rect_;
    bool rectRotated_ = false;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_;
    Ref<Object> program_;
};

}  // namespace eng
