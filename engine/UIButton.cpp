/*
 * Turns touches into highlight changes, touch reports and clicks, and builds a button with three
 * images and a title on top of that. Widget::init registers a listener that forwards to the
 * virtual touch handlers, so a subclass can replace any stage. The highlight is the state they
 * share: a began touch sets it, moves update it, and the end reads it to choose between a click
 * and a cancel. The button derives its display state from the same flag. Button's init must run
 * before the title accessors, because it creates the label they use.
 */
#include "engine/UIButton.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {
namespace ui {

// ---- Widget ----

Widget* Widget::create() {
    return createObject<Widget>();
}

bool Widget::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    // A repeated init keeps the first listener; a second one would handle the same touches again.
    if (!listener_) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        // The lambdas hold a bare this because the widget owns the listener. A Ref to the widget
        // here would form a cycle that keeps both alive.
        l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        listener_ = l;
        addEventListener(l);
    }
    return true;
}

EventListenerTouchOneByOne* Widget::getTouchListener() const {
    // init stores an object of this type, so the cast holds; before init the result is null, which
    // the callers test for.
    return static_cast<EventListenerTouchOneByOne*>(listener_.get());
}

void Widget::setSwallowTouches(bool s) {
    if (auto* l = getTouchListener()) l->setSwallowTouches(s);
}

bool Widget::isSwallowTouches() const {
    auto* l = getTouchListener();
    return l && l->isSwallowTouches();
}

void Widget::setEnabled(bool e) {
    enabled_ = e;
    // Dropping the highlight in mid-touch makes an end that follows directly report Canceled and
    // no click. The field is written directly so that onPressStateChanged runs once, below.
    if (!e) highlighted_ = false;
    onPressStateChanged();
}

void Widget::setHighlighted(bool h) {
    // Moves that stay on the same side of the edge cause no further notifications.
    if (h == highlighted_) return;
    highlighted_ = h;
    onPressStateChanged();
}

bool Widget::hitTest(const Point& world) const {
    return hitsContent(this, world);
}

void Widget::report(TouchEventType type) {
    if (!touchCallback_) return;
    // The callback may release the widget or install another callback. The reference and the copy
    // keep both alive until the call returns.
    Ref<Widget> keep(this);
    TouchCallback cb = touchCallback_;
    cb(this, type);
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // Returning false leaves the touch unclaimed, with neither state nor callbacks touched.
    if (!touch || !enabled_ || !touchEnabled_ || !isShownInTree(this) || !hitTest(touch->getLocation()))
        return false;
    // Set before the report, so the callback already sees the pressed state.
    setHighlighted(true);
    report(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    // Sliding off clears the highlight and sliding back restores it, so a touch that returns
    // before it ends still clicks. Moved is reported in both cases.
    setHighlighted(enabled_ && hitTest(touch->getLocation()));
    report(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    (void)touch;
    // Callbacks may remove the widget.
    Ref<Widget> keep(this);
    // Saved first, because the next call clears the flag that decides between click and cancel.
    bool on = highlighted_;
    setHighlighted(false);
    if (!on) {
        report(TouchEventType::Canceled);
        return;
    }
    report(TouchEventType::Ended);
    // enabled_ is read after the Ended report, so a touch callback that disables the widget also
    // suppresses the click.
    if (clickCallback_ && enabled_) {
        // A copy, so that a handler may replace itself while it runs.
        ClickCallback cb = clickCallback_;
        cb(this);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    Ref<Widget> keep(this);
    setHighlighted(false);
    report(TouchEventType::Canceled);
}

// ---- Button ----

Button* Button::create() {
    return createObject<Button>();
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType type) {
    return createWith<Button>(
        [&](Button* b) { return b->initWithImages(normalImage, selectedImage, disableImage, type); });
}

bool Button::init() {
    return initWithImages("", "", "", TextureResType::Local);
}

bool Button::initWithImages(const std::string& normalImage, const std::string& selectedImage,
                            const std::string& disableImage, TextureResType type) {
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    // A repeated init keeps the existing label with its text and font.
    if (!title_)
        title_ =
            Label::createWithSystemFont("", "", 14.f, Size(), TextHAlignment::Center, TextVAlignment::Center);
    // Comes after the label is made, because loading the normal image also places the title.
    loadTextures(normalImage, selectedImage, disableImage, type);
    return true;
}

Sprite* Button::loadImage(const std::string& name, TextureResType type, std::string& file) {
    // Cleared first, so a failed load leaves "" and not the name of the former image.
    file.clear();
    if (name.empty()) return nullptr;
    // A missing file or frame is logged by the lookup.
    Sprite* s =
        type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (s) file = name;
    return s;
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(selected, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_ = loadImage(name, type, normalFile_);
    // Replaces any size set earlier; without a normal image the button shrinks to zero size.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    layoutTitle();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    pressed_ = loadImage(name, type, pressedFile_);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    disabled_ = loadImage(name, type, disabledFile_);
}

Button::State Button::getDisplayState() const {
    // Disabled wins over the highlight. A button that is enabled but not bright shows as Disabled
    // and still takes touches, since onTouchBegan does not look at bright_.
    if (!enabled_ || !bright_) return State::Disabled;
    return highlighted_ ? State::Pressed : State::Normal;
}

void Button::layoutTitle() {
    if (!title_) return;
    const Size& s = getContentSize();
    // Centres the title: on a 100 x 40 button it goes to (50, 20).
    title_->setPosition(Point(s.width / 2, s.height / 2));
}

void Button::setTitleText(const std::string& text) {
    title_->setString(text);
}
const std::string& Button::getTitleText() const {
    return title_->getString();
}
void Button::setTitleFontSize(float size) {
    title_->setSystemFontSize(size);
}
float Button::getTitleFontSize() const {
    return title_->getFontSize();
}
void Button::setTitleFontName(const std::string& name) {
    title_->setSystemFontName(name);
}
const std::string& Button::getTitleFontName() const {
    return title_->getFontName();
}
void Button::setTitleColor(const RGBA& c) {
    title_->setTextColor(c);
}
const RGBA& Button::getTitleColor() const {
    return title_->getTextColor();
}

}  // namespace ui
}  // namespace eng
