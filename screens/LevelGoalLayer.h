// The popup before a level starts: level number, stars earned on it, its
// goals, start and close. Start takes a life and plays; without lives it
// opens the buy-lives popup. Building it publishes the level's goals.
#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/Sprite.h"
#include "screens/BuyLife.h"
#include "ui/MyLayerColor.h"

class LevelGoalLayer : public MyLayerColor, public BuyLifeDelegate {
public:
    using CloseSelector = void (eng::Object::*)();

    // The popup for the current level, autoreleased; null when it cannot be built.
    static LevelGoalLayer* create();
    LevelGoalLayer();
    ~LevelGoalLayer() override;

    bool init() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;

    // Closing calls target's selector instead of removing the popup.
    template <class T>
    void setOnCloseSelector(T* target, void (T::*selector)()) {
        closeTarget_ = target;
        closeSelector_ = static_cast<CloseSelector>(selector);
    }

    void moveToCenter();
    void onStart(eng::Object* sender);
    void onClose(eng::Object* sender);
    void onShowBuyLife();
    void onAfterClose();

    void onBuyLifeClosed() override;
    void updateCoin() override;
    void updateLife() override;

    eng::Sprite* getPanel() const { return panel_; }
    // Why the level cannot be played, "" when it can.
    const std::string& getLevelProblem() const { return problem_; }

    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kBuyLifeDelay = 0.45f;

private:
    using MyLayerColor::initWithColor;
    void publishGoals();

    eng::Sprite* panel_ = nullptr;
    eng::Object* closeTarget_ = nullptr;
    CloseSelector closeSelector_ = nullptr;
    std::string problem_;
    // Start or close has begun: the popup is leaving and takes no more taps.
    bool leaving_ = false;
    // The buy-lives popup this one opened, told to forget it when this one goes.
    eng::Ref<eng::Node> buyLife_;
};
