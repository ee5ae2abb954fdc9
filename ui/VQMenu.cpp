/*
 * Builds menus and decides when a touch counts as a press. Touch-down can be refused by the
 * visible-area check before the base menu handles it; once accepted, the menu's world position is
 * stored. Touch-up compares that with the current position, so movement of the list, not of the
 * finger, cancels the press.
 */
#include "ui/VQMenu.h"

#include <cmath>

#include "engine/ScrollView.h"

namespace {

template <class Items>
VQMenu* makeMenu(Items items) {
    auto* menu = new VQMenu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

}  // namespace

VQMenu* VQMenu::createWithArray(const std::vector<eng::MenuItem*>& items) {
    return makeMenu(items);
}

VQMenu* VQMenu::createWithArray(eng::Array* items) {
    return makeMenu(items);
}

VQMenu::~VQMenu() = default;

bool VQMenu::init() {
    return initWithArray(std::vector<eng::MenuItem*>());
}

bool VQMenu::initWithArray(const std::vector<eng::MenuItem*>& items) {
    if (!eng::Menu::initWithArray(items)) return false;
    tolerance_ = kTolerance;
    // Initialisation turns the check off, so setCheckOutOfParent has to be called afterwards.
    checkOutOfParent_ = false;
    // The scroll view beneath must see the same touch to scroll.
    if (auto* listener = getTouchListener()) listener->setSwallowTouches(false);
    return true;
}

void VQMenu::setCheckOutOfParent(bool check) {
    checkOutOfParent_ = check;
}

eng::Point VQMenu::worldPosition() const {
    auto* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

bool VQMenu::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    if (checkOutOfParent_) {
        auto* parent = getParent();
        // The scroll view must be exactly two levels up, with one container between; otherwise the
        // check is skipped.
        auto* view = parent ? dynamic_cast<eng::ScrollView*>(parent->getParent()) : nullptr;
        if (view) {
            eng::Point p = view->convertToNodeSpace(touch->getLocation());
            const eng::Size& size = view->getViewSize();
            if (p.x < 0.f || p.x > size.width || p.y < 0.f || p.y > size.height) return false;
        }
    }
    if (!eng::Menu::onTouchBegan(touch, event)) return false;
    touchBeganPosition_ = worldPosition();
    return true;
}

void VQMenu::onTouchEnded(eng::Touch*, eng::Event*) {
    if (state_ != State::TrackingTouch) return;
    // The item's callback may remove the menu or the item.
    eng::Ref<VQMenu> keep(this);
    eng::Ref<eng::MenuItem> item(selectedItem_);
    // Tracking ends before activate runs, so a callback that re-enters the menu finds no selection
    // pending.
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    eng::Point now = worldPosition();
    // Each axis is tested alone, limit included: a shift of (2, 2) still fires, (0, 3) does not.
    if (std::fabs(now.x - touchBeganPosition_.x) <= tolerance_ &&
        std::fabs(now.y - touchBeganPosition_.y) <= tolerance_)
        item->activate();
}
