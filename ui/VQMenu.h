// A menu for buttons inside a scroll view: it lets touches through to the
// scroll view, can refuse touches that begin outside the view's visible
// area, and does not fire a button when the list moved between touch-down
// and touch-up.
#pragma once

#include <vector>

#include "engine/Menu.h"

class VQMenu : public eng::Menu {
public:
    static VQMenu* createWithArray(const std::vector<eng::MenuItem*>& items);
    static VQMenu* createWithArray(eng::Array* items);
    // Items up to the first null: VQMenu::create(a, b, nullptr).
    template <class... Items>
    static VQMenu* create(Items... items) {
        return createWithArray(eng::detail::menuItemList(items...));
    }
    static VQMenu* createWithItem(eng::MenuItem* item) { return createWithArray({item}); }

    ~VQMenu() override;
    bool init() override;
    using eng::Menu::initWithArray;
    bool initWithArray(const std::vector<eng::MenuItem*>& items) override;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    virtual void setCheckOutOfParent(bool check);
    bool getCheckOutOfParent() const { return checkOutOfParent_; }
    float getTolerance() const { return tolerance_; }

    static constexpr float kTolerance = 2.f;

private:
    eng::Point worldPosition() const;

    eng::Point touchBeganPosition_;
    float tolerance_ = kTolerance;
    bool checkOutOfParent_ = false;
};
