// The colour layer under every screen and popup: it claims every touch that
// reaches it, so nothing beneath can be touched, and turns the back key into
// onKeyBackClicked().
#pragma once

#include "engine/Scene.h"

class MyLayerColor : public eng::LayerColor {
public:
    static MyLayerColor* create();
    ~MyLayerColor() override;

    // Transparent black.
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

    using eng::LayerColor::initWithColor;
    bool initWithColor(const eng::RGBA& color) override;
    virtual void onTouchCanclled(eng::Touch* touch, eng::Event* event);
    virtual void onKeyBackClicked();

private:
    bool listening_ = false;
};
