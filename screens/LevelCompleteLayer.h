// The win popup: stars from the score against the goal, the stored state,
// the coin reward, a life back, the advance to the next level, and next,
// retry, a video worth 5 coins, and close.
#pragma once

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "ui/MyLayerColor.h"
#include "ui/RewardVideoNode.h"

class VQLabelAtlas;

class LevelCompleteLayer : public MyLayerColor, public RewardVideoDelegate {
public:
    bool init() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;
    void onCheckVideoEnd(bool ended) override;
    void onReceiveVideoMsg() override;

    void moveToCenter();
    void onMoveToCenterEnd() {}
    // The stars' animation; the bookkeeping is settled first if it has not been.
    void addStarAnimation();
    // Stored state, coin reward and level advance, once: at the end of the
    // slide-in, or earlier at any button or the back key, so that leaving
    // early never loses the win.
    void settle();
    void rewardCoins();
    void starAppearAnimation(eng::Sprite* star);
    void onStarAnimStart(eng::Node* star);
    void onStarAnimEnd(eng::Node* star);

    void onNextLevel(eng::Object* sender);
    void playAgain(eng::Object* sender);
    void onWatchVideo(eng::Object* sender);
    void onClose(eng::Object* sender);
    void myClose();
    void showLevelGoal();

    int getEarnedState() const { return earnedState_; }
    int getStoredState() const { return storedState_; }
    bool isSettled() const { return settled_; }
    VQLabelAtlas* getBonusLabel() const { return bonusLabel_; }
    eng::MenuItem* getVideoButton() const { return videoButton_; }
    eng::Sprite* getPanel() const { return panel_; }

    static constexpr float kSlideSeconds = 0.5f;
    static constexpr int kVideoCoins = 5;

private:
    using MyLayerColor::initWithColor;

    eng::Sprite* panel_ = nullptr;
    int earnedState_ = 0;
    int storedState_ = 0;
    VQLabelAtlas* bonusLabel_ = nullptr;
    RewardVideoNode* rewardVideo_ = nullptr;
    eng::MenuItem* videoButton_ = nullptr;
    // The level this win is for, read before the advance.
    unsigned level_ = 0;
    bool settled_ = false;
    bool starsShown_ = false;
    // Next or retry has opened the goal popup.
    bool goalOpened_ = false;
};
