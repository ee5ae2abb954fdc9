// The director: the running scene, the view and the frame loop.
//
// One frame is step(dt). Its order is fixed:
//   1. work queued for the game thread (runOnGameThread), in order;
//   2. queued input (touches, then keys, in injection order);
//   3. the scheduler: per-frame updates by priority, then interval timers;
//   4. actions;
//   5. a scene replacement asked for during the frame;
//   6. the autorelease pool drain;
//   7. the hand-over of the saves asked for during the frame.
// While animation is stopped, step() does nothing and game time stands still.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace eng {

class Scene;

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };

class GLView : public Object {
public:
    static GLView* create(const std::string& name);
    static GLView* createWithRect(const std::string& name, const Rect& rect);
    bool init(const std::string& name) {
        name_ = name;
        return true;
    }
    const std::string& getViewName() const { return name_; }

    void setFrameSize(float w, float h);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // The design area in frame pixels: centred, at the view's scale (its
    // origin is negative where the no-border policy crops).
    Rect getViewPortRect() const;
    // Screen pixels (origin top-left, y down) to design space (y up).
    Point screenToDesign(const Point& screen) const;
    Point designToScreen(const Point& design) const;

    void setRetina(bool) {}

private:
    std::string name_;
    Size frameSize_{720, 1280};
    Size designSize_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    void updateScale();
};

enum class Projection { P2D, P3D };

class Director {
public:
    static Director* getInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(GLView* v) { view_ = v; }

    // Design size when a design resolution is set, else the frame size.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // Design space (y up) to the view's screen space in design units (y down).
    Point convertToUI(const Point& gl) const;

    void runWithScene(Scene* scene);
    // Deferred to the end of the frame: the old scene lives until then.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }

    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(float s) { animationInterval_ = s; }
    float getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setProjection(Projection p) { projection_ = p; }
    Projection getProjection() const { return projection_; }
    void setDepthTest(bool on) { depthTest_ = on; }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    EventDispatcher& getEventDispatcher() { return *dispatcher_; }

    // One frame (see the order above).
    void step(float dt);
    // Thread-safe: fn runs on the game thread at the start of a later frame.
    void runOnGameThread(std::function<void()> fn);

    // Input for the host and tests, in screen pixels (y down); queued and
    // dispatched in the input phase of the next frame.
    void injectTouch(TouchPhase phase, int id, const Point& screen);
    // Design coordinates instead of screen pixels.
    void injectTouchDesign(TouchPhase phase, int id, const Point& design);
    void injectKey(KeyCode code, bool pressed);

    unsigned getTotalFrames() const { return frames_; }
    double getGameTime() const { return gameTime_; }
    float getDeltaTime() const { return lastDt_; }

    // Leaves the running scene and drops everything: scenes, timers, actions,
    // listeners, pooled objects. Tests call it between cases.
    void reset();
    // Asks the loop to stop; everything saved so far is on disk when it returns.
    void end();
    bool isEndRequested() const { return endRequested_; }

private:
    friend class TransitionFade;  // hands the running scene to its incoming scene
    Director();
    void setNextScene();

    Ref<GLView> view_;
    Ref<Scene> running_;
    Ref<Scene> next_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;

    struct InputEvent {
        bool isKey;
        TouchPhase phase;
        int id;
        Point location;  // design
        KeyCode key;
        bool pressed;
    };
    std::vector<InputEvent> input_;
    std::vector<InputEvent> inputInHand_;  // the frame's input while it is dispatched
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> work_;  // the frame's queued work while it runs

    float contentScale_ = 1.f;
    float animationInterval_ = 1.f / 60.f;
    bool animating_ = true;
    bool displayStats_ = false;
    bool depthTest_ = false;
    bool endRequested_ = false;
    Projection projection_ = Projection::P3D;
    unsigned frames_ = 0;
    double gameTime_ = 0;
    float lastDt_ = 0;
};

}  // namespace eng
