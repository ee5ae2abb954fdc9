// Scene, layers and the fade transition.
#pragma once

#include "engine/Input.h"
#include "engine/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

// A full-window node. Touch and key handlers are virtual so that game layers
// override them; the engine calls them from listeners the layer adds itself.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* t, Event* e) {
        (void)t;
        (void)e;
        return false;
    }
    virtual void onTouchMoved(Touch* t, Event* e) {
        (void)t;
        (void)e;
    }
    virtual void onTouchEnded(Touch* t, Event* e) {
        (void)t;
        (void)e;
    }
    virtual void onTouchCancelled(Touch* t, Event* e) {
        (void)t;
        (void)e;
    }
    virtual void onKeyReleased(KeyCode k, Event* e) {
        (void)k;
        (void)e;
    }
    virtual void onKeyPressed(KeyCode k, Event* e) {
        (void)k;
        (void)e;
    }

    // Registers a one-by-one touch listener that forwards to the handlers above.
    EventListenerTouchOneByOne* enableTouch(bool swallow);
    // Registers a keyboard listener forwarding to onKeyReleased/onKeyPressed.
    EventListenerKeyboard* enableKeyboard();
};

// A layer filled with one colour; covers the window unless sized.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const RGBA& color);
    static LayerColor* create(const RGBA& color, float w, float h);
    bool init() override;
    virtual bool initWithColor(const RGBA& color);
    virtual bool initWithColor(const RGBA& color, float w, float h);
};

// Fades out to a colour and in again over the duration; the incoming scene
// enters at the start and gets its enter-transition-finished hook at the end.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, const RGBA& color = RGBA::black());
    bool initWithDuration(float duration, Scene* scene, const RGBA& color);
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

private:
    Ref<Scene> in_;
    Ref<Scene> out_;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool finished_ = false;
    friend class Director;
    void finish();
};

}  // namespace eng
