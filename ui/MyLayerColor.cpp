/*
 * Turns engine input into virtual calls. initWithColor() registers one touch and one keyboard
 * listener, whose lambdas forward to the methods below, so a subclass changes behaviour by
 * overriding and registers nothing itself. The defaults claim the touch and otherwise do nothing.
 */
#include "ui/MyLayerColor.h"

MyLayerColor* MyLayerColor::create() {
    return eng::createObject<MyLayerColor>();
}

MyLayerColor::~MyLayerColor() = default;

bool MyLayerColor::init() {
    return initWithColor(eng::RGBA(0, 0, 0, 0));
}

bool MyLayerColor::initWithColor(const eng::RGBA& color) {
    if (!eng::LayerColor::initWithColor(color)) return false;
    // A subclass may run init more than once; one pair of listeners is enough.
    if (listening_) return true;
    // Set after the base has succeeded, so a failed attempt can be repeated and still get its
    // listeners.
    listening_ = true;

    auto* touch = eng::EventListenerTouchOneByOne::create();
    // Swallowing works together with the result of onTouchBegan(): an override that returns false
    // lets that touch through to what lies beneath.
    touch->setSwallowTouches(true);
    // The lambdas hold a bare this, so the listeners must not be called after the layer is gone.
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCanclled(t, e); };
    addEventListener(touch);

    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event* e) { onKeyReleased(k, e); };
    addEventListener(keys);
    return true;
}

bool MyLayerColor::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}
void MyLayerColor::onTouchMoved(eng::Touch*, eng::Event*) {}
void MyLayerColor::onTouchEnded(eng::Touch*, eng::Event*) {}
void MyLayerColor::onTouchCanclled(eng::Touch*, eng::Event*) {}

void MyLayerColor::onKeyReleased(eng::KeyCode key, eng::Event*) {
    // Not stopped: every modal layer on stage hears the back key and decides for itself.
    if (key == eng::KeyCode::Escape || key == eng::KeyCode::Backspace) onKeyBackClicked();
}

void MyLayerColor::onKeyBackClicked() {}
