/*
 * Turns touches on a menu into selected, unselected and activated items, and implements items that
 * show their state as images, a scaled label or a cycling set of sub-items. A touch enters at
 * onTouchBegan, which picks an item through getItemForTouch; onTouchMoved lets the selection
 * follow the finger, and the touch ends in unselected(), followed by activate() unless it was
 * cancelled. selectedItem_ and state_ carry the touch between these handlers. The pointer is not
 * retained, so code that removes children has to clear it. Item subclasses let MenuItem keep the
 * flags and add their own display on top.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

// ---- MenuItem ----

MenuItem* MenuItem::create() {
    return createObject<MenuItem>();
}

MenuItem* MenuItem::create(const MenuCallback& callback) {
    return createWith<MenuItem>([&](MenuItem* m) { return m->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    // The centre anchor is what the alignment functions and MenuItemToggle count on when they
    // position an item by its middle.
    setAnchorPoint(Point(0.5f, 0.5f));
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may drop the last reference to this item or replace the callback.
    Ref<MenuItem> keep(this);
    MenuCallback cb = callback_;
    cb(this);
}

// The position marks the anchor, so the lower left corner is found by stepping back from it. With
// position (100, 50), size 40 x 20 and anchor (0.5, 0.5) the result starts at (80, 40).
Rect MenuItem::rect() const {
    const Size& s = getContentSize();
    const Point& a = getAnchorPoint();
    return Rect(getPositionX() - s.width * a.x, getPositionY() - s.height * a.y, s.width, s.height);
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    return createWith<MenuItemSprite>(
        [&](MenuItemSprite* m) { return m->initWithNormalSprite(normal, selected, disabled, callback); });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback) {
    // The flags must be set before the images, because each image setter ends in
    // updateImagesVisibility, which reads them.
    MenuItem::initWithCallback(callback);
    if (!normal) log("MenuItemSprite: null normal image; the item has no size");
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Takes the member itself by reference, so one routine serves all three images. Setting the same
// image again returns early; removing it first could free it before it is added back. A new image
// must not have a parent yet, since Node::addChild refuses one that has.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Runs even when the image is unchanged, so setting the same image again picks up a size it
    // has gained since.
    setContentSize(image ? image->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
}

// Selected needs enabled_ and disabled needs its opposite, so at most one of the three images is
// visible. A disabled item without a disabled image leaves both conditions false and falls back to
// the normal one.
void MenuItemSprite::updateImagesVisibility() {
    bool showDisabled = !enabled_ && disabled_;
    bool showSelected = enabled_ && selected_ && selectedImage_;
    if (normal_) normal_->setVisible(!showDisabled && !showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemSprite::selected() {
    // The base call changes the flag first; the images are then chosen from the new value.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImagesVisibility();
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback) {
    return createWith<MenuItemImage>([&](MenuItemImage* m) {
        return m->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const MenuCallback& callback) {
    // A missing file is logged by the lookup; the item is made without it.
    auto image = [](const std::string& file) -> Node* {
        return file.empty() ? nullptr : Sprite::create(file);
    };
    MenuItem::initWithCallback(callback);
    setNormalImage(image(normalImage));
    setSelectedImage(image(selectedImage));
    setDisabledImage(image(disabledImage));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- MenuItemLabel ----

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback) {
    return createWith<MenuItemLabel>([&](MenuItemLabel* m) { return m->initWithLabel(label, callback); });
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback) {
    MenuItem::initWithCallback(callback);
    if (!label) log("MenuItemLabel: null label; the item has no size");
    originalScale_ = 1.f;
    zoomed_ = false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // Attached after cascading is switched on, so addChild passes the item's colour and opacity to
    // the label at once.
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    if (label) {
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(0, 0));
        addChild(label);
        // setEnabled(true) restores this colour, so it has to come from the label now shown and
        // not from the one before.
        colorBackup_ = label->getColor();
    }
    setContentSize(label ? label->getContentSize() : Size());
}

void MenuItemLabel::setString(const std::string& text) {
    // The cast gives null both for a missing label and for a node that holds no text, so one test
    // covers the two cases.
    auto* lp = dynamic_cast<LabelProtocol*>(label_);
    if (!lp) {
        log("MenuItemLabel: setString on an item without a label ignored");
        return;
    }
    lp->setString(text);
    // A new text usually changes the label's size, and the item's size has to follow it.
    setContentSize(label_->getContentSize());
}

std::string MenuItemLabel::getString() const {
    auto* lp = dynamic_cast<LabelProtocol*>(label_);
    return lp ? lp->getString() : std::string();
}

// Drops the zoom before the callback runs. Menu::onTouchEnded has already called unselected(), so
// the zoom is still on only when activate() is called directly on a pressed item.
void MenuItemLabel::activate() {
    if (!enabled_) return;
    if (zoomed_) {
        setScale(originalScale_);
        zoomed_ = false;
    }
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    // The scale is saved only when not zoomed. Otherwise two selected() calls in a row would take
    // 1.2 for the original and draw the item at 1.44. An item at scale 0.5 goes to 0.6 and returns
    // to 0.5.
    if (!zoomed_) originalScale_ = getScale();
    setScale(originalScale_ * 1.2f);
    zoomed_ = true;
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    MenuItem::unselected();
    if (zoomed_) setScale(originalScale_);
    zoomed_ = false;
}

void MenuItemLabel::setEnabled(bool e) {
    // Acts only on a real change: a second setEnabled(false) would save the disabled colour as the
    // one to restore. The base call comes last because this test needs the old enabled_.
    if (e != enabled_ && label_) {
        if (!e) {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBackup_);
        }
    }
    MenuItem::setEnabled(e);
}

// ---- MenuItemFont ----

float& MenuItemFont::fontSize_() {
    // One value shared by all font items. It is read when an item is created, so a later
    // setFontSize leaves existing items as they are.
    static float size = 32.f;
    return size;
}

std::string& MenuItemFont::fontName_() {
    static std::string name = "Arial";
    return name;
}

MenuItemFont* MenuItemFont::create(const std::string& text, const MenuCallback& callback) {
    return createWith<MenuItemFont>([&](MenuItemFont* m) { return m->initWithString(text, callback); });
}

bool MenuItemFont::initWithString(const std::string& text, const MenuCallback& callback) {
    return initWithLabel(Label::createWithSystemFont(text, fontName_(), fontSize_()), callback);
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback,
                                                   const std::vector<MenuItem*>& items) {
    return createWith<MenuItemToggle>(
        [&](MenuItemToggle* m) { return m->initWithCallback(callback, items); });
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    // A null item is logged and skipped by addSubItem, which leaves a toggle with nothing to show.
    return createWithCallback(nullptr, std::vector<MenuItem*>{item});
}

bool MenuItemToggle::initWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items) {
    MenuItem::initWithCallback(callback);
    for (auto* item : items) addSubItem(item);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        log("MenuItemToggle: null sub-item skipped");
        return;
    }
    subItems_.emplace_back(item);
    // Only the first sub-item is shown at once; later ones wait in the list without being
    // children.
    if (subItems_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    // index_ is 0 in an empty toggle as well, so the bound check is what yields null there.
    return index_ < subItems_.size() ? subItems_[index_].get() : nullptr;
}

// Only the shown sub-item is a child of the toggle. For the first item old and item are the same,
// so nothing is removed and it is simply added.
void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= subItems_.size()) {
        log("MenuItemToggle: index %zu out of range (%zu items) ignored", index, subItems_.size());
        return;
    }
    MenuItem* old = getSelectedItem();
    MenuItem* item = subItems_[index].get();
    index_ = index;
    // Removed without cleanup, so its actions and timers are kept for when it is shown again; the
    // Ref in subItems_ keeps it alive meanwhile.
    if (old && old != item && old->getParent() == this) removeChild(old, false);
    if (item->getParent() != this) addChild(item);
    const Size& s = item->getContentSize();
    setContentSize(s);
    // Places a centre-anchored item exactly over the toggle's area: one of 80 x 30 goes to (40,
    // 15).
    item->setPosition(Point(s.width / 2, s.height / 2));
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Moves on before the callback, which therefore reads the new index: with two items, index 1
    // gives (1 + 1) % 2 = 0. The empty check also prevents a modulo by zero. The sub-item's own
    // callback is not run.
    if (!subItems_.empty()) setSelectedIndex((index_ + 1) % subItems_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (auto* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (auto* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    // Hidden sub-items are included, so the one shown next already has the right state.
    for (auto& item : subItems_) item->setEnabled(e);
}

// ---- Menu ----

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return createWith<Menu>([&](Menu* m) { return m->initWithArray(items); });
}

Menu* Menu::createWithArray(Array* items) {
    return createWith<Menu>([&](Menu* m) { return m->initWithArray(items); });
}

// A null array gives an empty menu. The filtered list goes to the virtual overload, so a subclass
// that overrides that one is reached from here too.
bool Menu::initWithArray(Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (Object* o : *items) {
            if (auto* item = dynamic_cast<MenuItem*>(o))
                list.push_back(item);
            else
                log("Menu: an array entry that is not a menu item skipped");
        }
    }
    return initWithArray(list);
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(win);
    // As the anchor is ignored for positioning, this puts the menu's origin, not its middle, at
    // the window centre. In an 800 x 480 window a child at (0, 0) appears at (400, 240), which the
    // alignment functions rely on.
    setPosition(Point(win.width / 2, win.height / 2));
    int z = 0;
    for (auto* item : items) {
        if (!item) {
            log("Menu: null item skipped");
            continue;
        }
        // z rises only for items really added. Later items are drawn above earlier ones and win a
        // touch where they overlap.
        addChild(item, z++);
    }
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    enabled_ = true;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // Running the set-up again keeps the existing listener, so a touch is not handled twice.
    if (!listener_) listener_ = enableTouch(true);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The removal may free the item, and a later touch event would then call unselected() through
    // a dangling pointer. state_ stays as it is, so the finger can still move on to another item.
    if (child && child == selectedItem_) selectedItem_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    // Needs its own override because Node empties the list through detachChild and does not pass
    // through removeChild.
    selectedItem_ = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Ends a touch in progress as if cancelled. A menu left in TrackingTouch would refuse new
    // touches in onTouchBegan when shown again.
    if (state_ == State::TrackingTouch) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
        state_ = State::Waiting;
    }
    Layer::onExit();
}

std::vector<MenuItem*> Menu::menuItems() const {
    std::vector<MenuItem*> out;
    // getChildren() sorts first, so the items come out in drawing order, which getItemForTouch
    // walks backwards.
    for (Node* c : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(c)) out.push_back(item);
    return out;
}

MenuItem* Menu::getItemForTouch(Touch* touch) const {
    if (!touch) return nullptr;
    Point location = touch->getLocation();
    auto items = menuItems();
    // Topmost first: the last drawn child wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        MenuItem* item = *it;
        if (item->isVisible() && item->isEnabled() && hitsContent(item, location)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // A second finger is refused while the first is tracked, so there is one selection at a time.
    if (state_ != State::Waiting || !enabled_ || !isShownInTree(this)) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    state_ = State::TrackingTouch;
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (state_ != State::TrackingTouch) return;
    MenuItem* item = getItemForTouch(touch);
    // Moving within the same item changes nothing. Off all items the selection becomes null while
    // tracking goes on, so sliding back selects again.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (state_ != State::TrackingTouch) return;
    // The item's callback may remove the menu or the item.
    Ref<Menu> keep(this);
    Ref<MenuItem> item(selectedItem_);
    // Reset before the callback, so a callback that removes the menu finds it waiting and onExit
    // has nothing left to undo.
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    if (item) {
        // Must precede activate(): a toggle has to release the sub-item that was pressed before it
        // switches to the next.
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (state_ != State::TrackingTouch) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding cancels the extra one added after the last child. Heights 40
    // and 20 with padding 5 give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5.
    // Hidden children take up space too.
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Point(0, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Works like the vertical version, from left to right: widths 100 and 50 with padding 10 give
    // 160, x starts at -80 and the centres land at -30 and 55.
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Point(x + w / 2.f, 0));
        x += w + padding;
    }
}

}  // namespace eng
