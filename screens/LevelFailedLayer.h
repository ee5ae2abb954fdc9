// The popup that ends a lost level: the goals still open, retry (a new play
// scene for the same level, a life taken) or close (back to the map).
#pragma once

#include "engine/Sprite.h"
#include "ui/MyLayerColor.h"

class LevelFailedLayer : public MyLayerColor {
public:
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // Closes, unless a popup opened above this one (buy lives, the coin shop) is up.
    void onKeyBackClicked() override;

    void moveToCenter();
    void onMoveToCenterEnd() {}
    void onShowAnimEnd();
    void playAgain(eng::Object* sender);
    void onClose(eng::Object* sender);
    void onAfterClose();
    // A retry after 0.1 s; nothing calls it.
    void retry();
    void onRetry();

    eng::Sprite* getPanel() const { return panel_; }

    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kFadeSeconds = 0.5f;

private:
    using MyLayerColor::initWithColor;
    // Replays the level, or opens the buy-lives popup without lives.
    void replay(bool shouldPlayOn);

    eng::Sprite* panel_ = nullptr;
    bool closing_ = false;
};
