/*
 * Sets up window-sized nodes and runs the fade between two scenes. Layers hand listener events to
 * their own virtual handlers. The fade is itself a scene: entering it enters the incoming scene
 * and schedules update(), which turns elapsed time into opacity until finish() takes the outgoing
 * scene down and makes the incoming one the director's running scene. The outgoing scene may be
 * null; the incoming one may not.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng {

// ---- Scene ----

Scene* Scene::create() {
    return createObject<Scene>();
}

bool Scene::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// ---- Layer ----

Layer* Layer::create() {
    return createObject<Layer>();
}

bool Layer::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

EventListenerTouchOneByOne* Layer::enableTouch(bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The handlers capture a plain pointer to the layer, so the listener must not be called after
    // the layer is gone. Each call of enableTouch() adds another listener.
    l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    addEventListener(l);
    return l;
}

EventListenerKeyboard* Layer::enableKeyboard() {
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
    l->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    addEventListener(l);
    return l;
}

// ---- LayerColor ----

LayerColor* LayerColor::create() {
    return createObject<LayerColor>();
}

LayerColor* LayerColor::create(const RGBA& color) {
    auto* l = new LayerColor();
    if (l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    // Not yet autoreleased, so a failed init has to delete the object here.
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const RGBA& color, float w, float h) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, w, h)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(RGBA(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const RGBA& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const RGBA& color, float w, float h) {
    if (!Layer::init()) return false;
    setColor(color);
    setOpacity(color.a);
    // Must follow Layer::init(), which has just set the window's size.
    setContentSize(Size(w, h));
    return true;
}

// ---- TransitionFade ----

TransitionFade* TransitionFade::create(float duration, Scene* scene, const RGBA& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const RGBA& color) {
    // Refusing null here is what lets onEnter() and finish() use in_ unchecked.
    if (!scene) {
        log("TransitionFade: null scene");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = duration;
    in_ = scene;
    setColor(color);
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // The outgoing scene is only told that its exit starts; its onExit() waits for finish(), so it
    // stays entered during the fade.
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
    // Game time drives the fade like any other timed work.
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // Fade to the colour over the first half, back over the second.
    float half = duration_ / 2;
    // With a duration of 1, elapsed 0.25 gives t 0.5 and opacity 127, and elapsed 0.75 gives t 1.5
    // and 127 again. A zero duration takes 2, so nothing is covered and the first update finishes.
    float t = half > 0 ? elapsed_ / half : 2.f;
    float cover = t < 1.f ? t : (t < 2.f ? 2.f - t : 0.f);
    setOpacity(static_cast<uint8_t>(cover * 255.f));
    if (elapsed_ >= duration_) finish();
}

void TransitionFade::finish() {
    finished_ = true;
    unscheduleUpdate();
    // Replacing the director's running scene may drop the last other reference to this fade, which
    // is still needed below.
    Ref<TransitionFade> self(this);
    Ref<Scene> out = out_;
    out_.reset();
    if (out) {
        out->onExit();
        out->cleanup();
    }
    auto* d = Director::getInstance();
    d->running_ = in_;
    // The base version is enough: out_ has been dealt with and in_ must keep running.
    Scene::onExit();
    in_->onEnterTransitionDidFinish();
}

void TransitionFade::onExit() {
    Scene::onExit();
    // Left before finishing (the director was reset): the incoming scene goes too.
    if (!finished_ && in_ && in_->isRunning()) {
        in_->onExit();
        in_->cleanup();
    }
    // The isRunning() test keeps a scene that has already left from getting onExit() twice.
    if (!finished_ && out_ && out_->isRunning()) {
        out_->onExit();
        out_->cleanup();
    }
}

}  // namespace eng
