// The offer to play on when the moves ran out: the goals still open, five
// more moves for 32 coins or for a video, or give up (the level-failed popup
// follows).
#pragma once

#include "engine/Sprite.h"
#include "ui/MyLayerColor.h"
#include "ui/RewardVideoNode.h"

class LevelProgressLayer : public MyLayerColor, public RewardVideoDelegate {
public:
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    // Gives up, unless a popup opened above this one (the coin shop) is up.
    void onKeyBackClicked() override;
    void onCheckVideoEnd(bool ended) override;
    void onReceiveVideoMsg() override;

    void moveToCenter();
    void onPlayOn(eng::Object* sender);
    void watchMovie(eng::Object* sender);
    void onGiveUp(eng::Object* sender);
    void onMoreGame(eng::Object* sender);
    void onGiveUpAnimEnd();

    bool isGivingUp() const { return givingUp_; }
    eng::Sprite* getPanel() const { return panel_; }

    static constexpr unsigned kPlayOnPrice = 32;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kGiveUpSeconds = 0.5f;

private:
    using MyLayerColor::initWithColor;
    void playOn();

    RewardVideoNode* rewardVideo_ = nullptr;
    eng::Sprite* panel_ = nullptr;
    // Once giving up has begun the level is lost: no play on, no video reward.
    bool givingUp_ = false;
};
