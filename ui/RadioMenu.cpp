/*
 * Tracks one touch at a time with state_, the pressed item and the current item. A press lights
 * the item under the finger and darkens the current one, which stays on record until the release
 * decides. Releasing makes the pressed item current and activates it; a cancelled press goes
 * through endPress(), which restores the old look.
 */
#include "ui/RadioMenu.h"

#include "engine/Log.h"

RadioMenu::~RadioMenu() = default;

// The argument is matched against the children's tags, not their positions; an unknown tag leaves
// the current item as it was.
void RadioMenu::setDefaultItemByIndex(int tag) {
    auto* item = dynamic_cast<eng::MenuItem*>(getChildByTag(tag));
    if (!item) {
        eng::log("RadioMenu: no item with tag %d", tag);
        return;
    }
    if (selectedItem_ && selectedItem_ != item) selectedItem_->unselected();
    selectedItem_ = item;
    item->selected();
}

bool RadioMenu::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (state_ == State::TrackingTouch || !enabled_ || !isVisible()) return false;
    eng::MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    item->selected();
    pressed_ = item;
    if (selectedItem_ && selectedItem_ != item) selectedItem_->unselected();
    state_ = State::TrackingTouch;
    return true;
}

void RadioMenu::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (state_ != State::TrackingTouch) return;
    eng::MenuItem* item = getItemForTouch(touch);
    // Over a gap the last item stays pressed, so letting go there still chooses it.
    if (!item || item == pressed_) return;
    if (pressed_) pressed_->unselected();
    item->selected();
    pressed_ = item;
}

// The pressed item goes dark before the current one lights again, so that a
// press on the current item itself leaves it shown selected.
void RadioMenu::restoreCurrent() {
    if (pressed_) pressed_->unselected();
    if (selectedItem_) selectedItem_->selected();
}

void RadioMenu::endPress() {
    restoreCurrent();
    pressed_ = nullptr;
    state_ = State::Waiting;
}

void RadioMenu::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (state_ != State::TrackingTouch) return;
    // activate() may run a callback that removes this menu or the item; the two references keep
    // both alive until the method returns.
    eng::Ref<RadioMenu> keep(this);
    eng::MenuItem* over = getItemForTouch(touch);
    eng::Ref<eng::MenuItem> pressed(pressed_);
    // The finger was lifted over an item that no move event had reported, so the press counts as
    // cancelled.
    if (over && over != pressed_) {
        endPress();
        return;
    }
    // All state is settled before activate(), so the callback already sees the new current item
    // and an idle menu.
    selectedItem_ = pressed_;
    pressed_ = nullptr;
    state_ = State::Waiting;
    if (pressed) pressed->activate();
}

void RadioMenu::onTouchCancelled(eng::Touch*, eng::Event*) {
    if (state_ != State::TrackingTouch) return;
    endPress();
}

// Ends the press first: the base menu would drop its selected item while
// tracking, and for this menu that is the current one.
void RadioMenu::onExit() {
    if (state_ == State::TrackingTouch) endPress();
    eng::Menu::onExit();
}

void RadioMenu::removeChild(eng::Node* child, bool cleanup) {
    if (child && child == pressed_) {
        // Cleared first, so that endPress() relights the current item without touching the child
        // that is leaving.
        pressed_ = nullptr;
        if (state_ == State::TrackingTouch) endPress();
    }
    eng::Menu::removeChild(child, cleanup);
}

void RadioMenu::removeAllChildrenWithCleanup(bool cleanup) {
    pressed_ = nullptr;
    state_ = State::Waiting;
    eng::Menu::removeAllChildrenWithCleanup(cleanup);
}
