// Menus and their items.
//
// A menu is a full-window layer holding items. It owns one one-by-one touch
// listener (scene-graph priority, swallowing a touch it claims) that forwards
// to its virtual touch handlers:
//   began      claims the touch only when an item is under it (the item, the
//              menu and all their ancestors visible, the item and the menu
//              enabled) and shows that item selected;
//   moved      moves the selection to the item under the touch (or none);
//   ended      unselects and activates the selected item;
//   cancelled  unselects it.
// Subclasses override the handlers and reach the selection through
// getSelectedItem()/setSelectedItem(), getState() and getItemForTouch().
// To let touches through, change the menu's own listener
// (getTouchListener()->setSwallowTouches(false)); don't add a second one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Containers.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace eng {

using MenuCallback = std::function<void(Object*)>;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const MenuCallback& callback);
    bool init() override { return initWithCallback(nullptr); }
    bool initWithCallback(const MenuCallback& callback);

    // Runs the callback with this item, when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setCallback(const MenuCallback& cb) { callback_ = cb; }
    // In the parent's (the menu's) coordinates, unscaled.
    Rect rect() const;

protected:
    MenuCallback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

namespace detail {
// Item lists ending at the first null, as the variadic creators take them.
inline void collectMenuItem(std::vector<MenuItem*>& list, bool& open, MenuItem* item) {
    if (!item) open = false;
    if (open) list.push_back(item);
}
inline void collectMenuItem(std::vector<MenuItem*>&, bool& open, std::nullptr_t) {
    open = false;
}
template <class... Items>
std::vector<MenuItem*> menuItemList(Items... items) {
    std::vector<MenuItem*> list;
    [[maybe_unused]] bool open = true;
    (collectMenuItem(list, open, items), ...);
    return list;
}
}  // namespace detail

// Shows one of three image nodes: the normal one, the selected one while
// pressed (normal when absent) and the disabled one while disabled (normal
// when absent). Content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    // A null normal image is logged; the item then has no size.
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const MenuCallback& callback = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;

protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    Node* normal_ = nullptr;  // children
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// A sprite item from image files. Missing files are logged (the item then
// lacks that image) and the item is still made, so a screen never loses its
// buttons to a missing picture.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback = nullptr);
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const MenuCallback& callback);
};

// An item showing a label (any node; usually a Label or LabelAtlas). While
// pressed it is drawn 1.2 times larger; while disabled in the disabled colour.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const MenuCallback& callback = nullptr);
    bool initWithLabel(Node* label, const MenuCallback& callback);

    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    // Passes the text to the label when it is one.
    void setString(const std::string& text);
    std::string getString() const;
    void setDisabledColor(const RGBA& c) { disabledColor_ = c; }
    const RGBA& getDisabledColor() const { return disabledColor_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;

protected:
    Node* label_ = nullptr;  // child
    RGBA disabledColor_{126, 126, 126};
    RGBA colorBackup_ = RGBA::white();
    float originalScale_ = 1.f;
    bool zoomed_ = false;
};

// A label item in the system font.
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& text, const MenuCallback& callback = nullptr);
    bool initWithString(const std::string& text, const MenuCallback& callback);
    static void setFontSize(float size) { fontSize_() = size; }
    static float getFontSize() { return fontSize_(); }
    static void setFontName(const std::string& name) { fontName_() = name; }
    static const std::string& getFontName() { return fontName_(); }

private:
    static float& fontSize_();
    static std::string& fontName_();
};

// Shows one of its sub-items; activating it moves to the next (cycling) and
// then runs the callback. Selection and enabling pass to the sub-items.
class MenuItemToggle : public MenuItem {
public:
    // Items up to the first null (or all): createWithCallback(cb, on, off, nullptr).
    template <class... Items>
    static MenuItemToggle* createWithCallback(const MenuCallback& callback, Items... items) {
        return createWithCallback(callback, detail::menuItemList(items...));
    }
    static MenuItemToggle* createWithCallback(const MenuCallback& callback,
                                              const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(MenuItem* item);
    bool initWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<Ref<MenuItem>>& getSubItems() const { return subItems_; }
    // Out-of-range indexes are logged and ignored.
    void setSelectedIndex(size_t index);
    size_t getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;

private:
    std::vector<Ref<MenuItem>> subItems_;
    size_t index_ = 0;
};

class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    // Items up to the first null (or all): Menu::create(a, b, nullptr).
    template <class... Items>
    static Menu* create(Items... items) {
        return createWithItems(detail::menuItemList(items...));
    }
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    // Non-item objects in the array are logged and skipped.
    static Menu* createWithArray(Array* items);
    static Menu* createWithItem(MenuItem* item) { return createWithItems({item}); }
    bool init() override { return initWithArray(std::vector<MenuItem*>()); }
    // Layer set-up (full window, anchor ignored, at the window centre), the
    // items added with z = their index, colour and opacity cascading, and the
    // touch listener registered.
    virtual bool initWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(Array* items);

    // Any node may be a child; only MenuItems take touches.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    EventListenerTouchOneByOne* getTouchListener() const { return listener_.get(); }

    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    MenuItem* getSelectedItem() const { return selectedItem_; }
    State getState() const { return state_; }
    static constexpr float kDefaultPadding = 5.f;

protected:
    // The topmost visible, enabled item under the touch, or null.
    MenuItem* getItemForTouch(Touch* touch) const;
    void setSelectedItem(MenuItem* item) { selectedItem_ = item; }
    void setState(State s) { state_ = s; }

    MenuItem* selectedItem_ = nullptr;  // one of the children
    State state_ = State::Waiting;
    bool enabled_ = true;
    Ref<EventListenerTouchOneByOne> listener_;

private:
    std::vector<MenuItem*> menuItems() const;
};

}  // namespace eng
