// A menu that keeps one of its items selected, like a group of radio
// buttons. The menu's selected item is the current one; the pressed item
// follows the finger until the touch ends.
#pragma once

#include "engine/Menu.h"

class RadioMenu : public eng::Menu {
public:
    ~RadioMenu() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    // A press cut short by leaving the stage or losing its item ends like a
    // cancelled touch: the current item stays selected.
    void onExit() override;
    void removeChild(eng::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The child with that tag becomes the current item.
    void setDefaultItemByIndex(int tag);
    eng::MenuItem* getCurrentItem() const { return selectedItem_; }
    eng::MenuItem* getPressedItem() const { return pressed_; }

private:
    void restoreCurrent();
    void endPress();

    eng::MenuItem* pressed_ = nullptr;  // one of the children, not owned
};
