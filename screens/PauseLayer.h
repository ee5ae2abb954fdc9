// The play screen's pause popup: music and sound switches, resume and quit.
// It halts nothing; it only dims the screen and swallows touches while the
// level stands still for lack of them.
#pragma once

#include "engine/Sprite.h"
#include "screens/ClosingGuard.h"
#include "ui/MyLayerColor.h"

class PauseLayer : public MyLayerColor {
public:
    using Selector = void (eng::Object::*)();

    static PauseLayer* create();

    bool init() override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;

    void moveToCenter();
    void onMusic(eng::Object* sender);
    void onSound(eng::Object* sender);
    void onResume(eng::Object* sender);
    void onQuit(eng::Object* sender);
    void onClose(eng::Object* sender);
    void onAfterClose();
    void onMoveToCenterEnd() {}
    void showBanner() {}
    void setIsShowBanner(bool show) { showBanner_ = show; }
    // Called on the target when the popup has slid out, before it is removed.
    void setOnCloseSelector(eng::Object* target, Selector selector);

    eng::Sprite* getPanel() const { return panel_; }

private:
    // Slides out and removes the popup; false when it is already leaving.
    bool leave();

    eng::Sprite* panel_ = nullptr;        // child; every widget is in it
    eng::Object* closeTarget_ = nullptr;  // not owned
    Selector closeSelector_ = nullptr;
    bool showBanner_ = true;
    ClosingGuard closing_;
};
