// Base of the slide-in popups: a background slides in from the left while the
// layer dims the screen, and slides out to the right while the dimming fades.
// Subclasses name the background frame, build their contents on it and remove
// themselves when the closing fade ends.
#pragma once

#include <string>

#include "engine/Sprite.h"
#include "ui/MyLayerColor.h"

class CommonLayer : public MyLayerColor {
public:
    CommonLayer();
    ~CommonLayer() override;

    void onEnter() override;
    void onExit() override;
    // False when the colour layer, the background or the contents fail; a
    // popup that fails neither sounds nor slides.
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;

    virtual void moveToCenter();
    // Keeps no state: a second call restarts the closing, and the first
    // onCloseAnimEnd() to run removes the popup.
    virtual void onClose(eng::Object* sender);
    virtual void onAfterMoveToCenter();
    // False when the background frame is missing.
    virtual bool initLayerBG();
    virtual bool initInner() = 0;
    virtual void onCloseAnimEnd() = 0;
    virtual std::string getLayerBGSpriteFrameName() const = 0;

    eng::Sprite* getLayerBG() const { return layerBG_; }

    static constexpr float kSlideSeconds = 0.4f;
    static constexpr uint8_t kDimOpacity = 125;

protected:
    eng::Sprite* layerBG_ = nullptr;  // a child of this layer
    eng::Size winSize_;
};
