// Asks whether to leave the level. Sure requests an interstitial and goes back
// to a new map; the level is abandoned with no life, coin or state change.
// Cancel and close only dismiss it.
#pragma once

#include "engine/Sprite.h"
#include "screens/ClosingGuard.h"
#include "ui/MyLayerColor.h"

class QuitLayer : public MyLayerColor {
public:
    static QuitLayer* create();

    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;

    void appear();
    void disappear();
    void onSure(eng::Object* sender);
    void onClose(eng::Object* sender);
    void onSureAnimEnd();
    void onCloseAnimEnd();
    void setShowedBanner(bool showed) { showedBanner_ = showed; }

    eng::Sprite* getPanel() const { return panel_; }

    static constexpr float kCloseSeconds = 0.6f;

private:
    eng::Sprite* panel_ = nullptr;  // child
    bool showedBanner_ = false;
    ClosingGuard closing_;
};
