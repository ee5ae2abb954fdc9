/*
 * Maps between screen pixels and design space, and runs the game one frame at a time. Screen
 * touches pass through the view's mapping when injected, then wait in a queue, like work from
 * other threads and a requested scene change, until step reaches their phase. The queues are
 * swapped out before they are worked through, so a callback may add to them and its additions wait
 * for the next frame. Scenes are left in setNextScene and reset, and both hold a reference to the
 * old scene across its exit calls.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SaveWriter.h"
#include "engine/Scene.h"

namespace eng {

// ---- GLView ----

GLView* GLView::create(const std::string& name) {
    return createObject<GLView>(name);
}

GLView* GLView::createWithRect(const std::string& name, const Rect& rect) {
    GLView* v = create(name);
    if (v) v->setFrameSize(rect.size.width, rect.size.height);
    return v;
}

void GLView::setFrameSize(float w, float h) {
    frameSize_ = Size(w, h);
    if (designSize_.width <= 0 || designSize_.height <= 0) designSize_ = frameSize_;
    updateScale();
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (w <= 0 || h <= 0) {
        log("GLView::setDesignResolutionSize: invalid size %gx%g ignored", w, h);
        return;
    }
    designSize_ = Size(w, h);
    policy_ = policy;
    updateScale();
}

// Derives the scale from frame and design size. With a 1080x2160 frame and a 720x1280 design, sx
// is 1.5 and sy 1.6875: NoBorder takes 1.6875 and crops the width, ShowAll takes 1.5 and leaves
// bars above and below.
void GLView::updateScale() {
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            scaleX_ = scaleY_ = sy;
            // The design width is overwritten to match the frame: 1080 / 1.6875 gives 640. A
            // fraction is rounded up, so the design area still covers the frame.
            designSize_.width = std::ceil(frameSize_.width / sy);
            break;
        case ResolutionPolicy::FixedWidth:
            scaleX_ = scaleY_ = sx;
            designSize_.height = std::ceil(frameSize_.height / sx);
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = sx;
            scaleY_ = sy;
            break;
    }
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designSize_;
}

Point GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        Size vs = getVisibleSize();
        // At scale 1.6875 a frame 1080 pixels wide shows 640 of 720 design units, so the visible
        // left edge lies at x = 40.
        return Point((designSize_.width - vs.width) / 2, (designSize_.height - vs.height) / 2);
    }
    return Point();
}

Rect GLView::getViewPortRect() const {
    const float w = designSize_.width * scaleX_;
    const float h = designSize_.height * scaleY_;
    return Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

Point GLView::screenToDesign(const Point& s) const {
    const Point v = getViewPortRect().origin;
    // Screen y runs down from the top, so it is flipped before the margin is taken off. With a
    // 720x1280 design at scale 1.6875 in a 1080x2160 frame, v.x is -67.5 and screen (540, 0)
    // becomes design (360, 1280).
    return Point((s.x - v.x) / scaleX_, (frameSize_.height - s.y - v.y) / scaleY_);
}

Point GLView::designToScreen(const Point& d) const {
    const Point v = getViewPortRect().origin;
    return Point(d.x * scaleX_ + v.x, frameSize_.height - (d.y * scaleY_ + v.y));
}

// ---- Director ----

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(new Scheduler()), actions_(new ActionManager()), dispatcher_(new EventDispatcher()) {}

Size Director::getWinSize() const {
    if (!view_) return Size(720, 1280);
    return view_->getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : getWinSize();
}
Point Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Point();
}

Point Director::convertToUI(const Point& gl) const {
    return Point(gl.x, getWinSize().height - gl.y);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (running_) {
        log("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    // Takes effect at once so that the first frame runs the scene.
    next_ = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // A later request in the same frame overwrites this one, so only the last scene asked for is
    // entered.
    next_ = scene;
}

void Director::setNextScene() {
    // The request is taken and cleared before any scene callback runs, so a replaceScene made from
    // onEnter is kept for a later frame instead of being wiped.
    Ref<Scene> next = next_;
    next_.reset();
    if (!next) return;
    auto* transition = dynamic_cast<TransitionFade*>(next.get());
    Ref<Scene> old = running_;
    if (transition) {
        // The transition drives the old scene's exit and the new scene's enter.
        transition->out_ = old;
        running_ = next;
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Switched after the old scene's exit calls, so getRunningScene still returns the old scene
    // during them and the new one from its onEnter on.
    running_ = next;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::runOnGameThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back(std::move(fn));
}

void Director::injectTouch(TouchPhase phase, int id, const Point& screen) {
    Point design = view_ ? view_->screenToDesign(screen) : Point(screen.x, getWinSize().height - screen.y);
    injectTouchDesign(phase, id, design);
}

void Director::injectTouchDesign(TouchPhase phase, int id, const Point& design) {
    // Touches and keys share this queue, so they are dispatched in the order they were injected,
    // whichever kind they are. Unlike queued_ it has no lock, so inject from the game thread.
    input_.push_back({false, phase, id, design, KeyCode::None, false});
}

void Director::injectKey(KeyCode code, bool pressed) {
    input_.push_back({true, TouchPhase::Began, 0, Point(), code, pressed});
}

void Director::step(float dt) {
    // Queued work, input and a pending scene stay where they are until animation starts again.
    if (!animating_) return;
    lastDt_ = dt;
    ++frames_;
    gameTime_ += dt;
    Clock::onFrame(dt);
    // Settings changed during the frame go to the save writer once, at its end.
    SaveWriter& writer = SaveWriter::instance();
    writer.frameBegins();

    // 1. Work handed over from other threads. The lists trade places, so
    //    both keep their room from frame to frame.
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The lock covers just the swap: the functions run without it, so one of them can call
        // runOnGameThread without deadlock.
        work_.swap(queued_);
    }
    for (auto& fn : work_) fn();
    work_.clear();

    // 2. Input, in injection order; input injected meanwhile waits for the next frame.
    inputInHand_.swap(input_);
    for (auto& e : inputInHand_) {
        if (e.isKey)
            dispatcher_->dispatchKey(e.key, e.pressed);
        else
            dispatcher_->dispatchTouch(e.phase, e.id, e.location);
    }
    inputInHand_.clear();

    // 3. Scheduler, 4. actions.
    scheduler_->update(dt);
    actions_->update(dt);

    // 5. Scene replacement asked for during the frame.
    if (next_) setNextScene();

    // 6. Pool.
    AutoreleasePool::instance().drain();

    // 7. Saves asked for during the frame.
    writer.frameEnds();
}

void Director::end() {
    endRequested_ = true;
    SaveWriter::instance().waitUntilDurable("end");
}

void Director::reset() {
    next_.reset();
    if (running_) {
        Ref<Scene> old = running_;
        running_.reset();
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Cleared after the scene's exit, so work it queued on the way out is dropped too.
        queued_.clear();
    }
    input_.clear();
    AutoreleasePool::instance().drain();
    scheduler_->unscheduleAll();
    // The manager is replaced, so a reference obtained earlier from getActionManager is no longer
    // valid after a reset.
    actions_.reset(new ActionManager());
    dispatcher_->removeAllEventListeners();
    AutoreleasePool::instance().drain();
    view_.reset();
    contentScale_ = 1.f;
    animationInterval_ = 1.f / 60.f;
    animating_ = true;
    displayStats_ = false;
    endRequested_ = false;
    projection_ = Projection::P3D;
    frames_ = 0;
    gameTime_ = 0;
}

}  // namespace eng
