// The concrete actions: instant changes, timed changes of one property,
// composition (sequence, spawn, repeat) and easing.
//
// Every action is made with static create(...) and comes back autoreleased;
// clone() gives a fresh unstarted copy and reverse() the opposite action where
// one exists (null otherwise).
//
// Moves, jumps and Bézier paths stack: each step applies the change since the
// previous step, so several of them on one node (or a manual setPosition in
// between) add up instead of fighting.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/InlineList.h"
#include "engine/Types.h"

namespace eng {

class Array;

// Time differences below this count as equal. Frame times are summed in
// float, so 30 frames of 1/60 s may fall a hair short of 0.5 s; without the
// slack such an action would end one frame late.
constexpr float kActionTimeEpsilon = 1e-4f;

// ---------------------------------------------------------------- instant

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    template <class T>
    static CallFunc* create(T* obj, void (T::*fn)()) {
        Ref<T> keep(obj);
        return create([keep, fn]() { (keep.get()->*fn)(); });
    }
    bool init(std::function<void()> fn);
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

protected:
    void execute() override;
    std::function<void()> fn_;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    template <class T>
    static CallFuncN* create(T* obj, void (T::*fn)(Node*)) {
        Ref<T> keep(obj);
        return create([keep, fn](Node* n) { (keep.get()->*fn)(n); });
    }
    bool init(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

protected:
    void execute() override;
    std::function<void(Node*)> fn_;
};

class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    template <class T>
    static CallFuncND* create(T* obj, void (T::*fn)(Node*, void*), void* data) {
        Ref<T> keep(obj);
        return create([keep, fn](Node* n, void* d) { (keep.get()->*fn)(n, d); }, data);
    }
    bool init(std::function<void(Node*, void*)> fn, void* data);
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override { return clone(); }

protected:
    void execute() override;
    std::function<void(Node*, void*)> fn_;
    void* data_ = nullptr;
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& pos);
    bool init(const Point& pos);
    Place* clone() const override;
    Place* reverse() const override { return clone(); }

protected:
    void execute() override;
    Point pos_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }

protected:
    void execute() override;
};

// Removes the target from its parent; with cleanup its actions stop, this
// one included, so nothing after it in a sequence runs in later frames.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override { return create(cleanup_); }
    RemoveSelf* reverse() const override { return clone(); }

protected:
    void execute() override;
    bool cleanup_ = true;
};

// Flip a sprite's drawing; on a node that is not a sprite they do nothing.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    bool init(bool flipped);
    FlipX* clone() const override { return create(flipped_); }
    FlipX* reverse() const override { return create(!flipped_); }

protected:
    void execute() override;
    bool flipped_ = false;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    bool init(bool flipped);
    FlipY* clone() const override { return create(flipped_); }
    FlipY* reverse() const override { return create(!flipped_); }

protected:
    void execute() override;
    bool flipped_ = false;
};

// ---------------------------------------------------------------- interval

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool init(float duration, const Point& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Point delta_;
    Point start_;
    Point previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool init(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }

protected:
    Point end_;
};

// Hops `jumps` times of `height` while travelling by delta.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);
    bool init(float duration, const Point& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Point delta_;
    float height_ = 0.f;
    int jumps_ = 0;
    Point start_;
    Point previous_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    bool init(float duration, const Point& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

protected:
    Point end_;
};

struct BezierConfig {
    Point controlPoint_1;
    Point controlPoint_2;
    Point endPosition;
};

// A cubic Bézier path; for BezierBy all three points are relative to the
// start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierConfig config_;  // as given
    BezierConfig path_;    // relative to the start
    Point start_;
    Point previous_;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }

protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
    float deltaX_ = 0.f, deltaY_ = 0.f;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Null when a factor is 0 (no way back from a collapsed node).
    ScaleBy* reverse() const override;
};

// Turns the shorter way round to the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }

protected:
    float end_ = 0.f;
    float start_ = 0.f;
    float diff_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    float delta_ = 0.f;
    float start_ = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override { return create(duration_); }
    FadeTo* reverse() const override;
};

// Changes the colour's r, g, b; the node's opacity is left alone.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const RGBA& color) {
        return create(duration, color.r, color.g, color.b);
    }
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }

protected:
    RGBA to_;
    RGBA from_;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    RGBA from_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override { return create(duration_); }
    DelayTime* reverse() const override { return create(duration_); }
};

// ---------------------------------------------------------------- composition

// Runs its actions one after another. Each starts when the one before it has
// finished, so it sees the state that one left. When a frame jumps past
// several of them, each is finished in order and every instant among them
// fires exactly once. Time running backwards (bounce and elastic easings)
// does not rewind actions already finished; it holds the current one at its
// start instead.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return createObject<Sequence>(actions.begin(), actions.size());
    }
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) {
        FiniteTimeAction* const parts[] = {first, rest...};
        return createObject<Sequence>(&parts[0], sizeof parts / sizeof parts[0]);
    }
    // A list the caller keeps, read in place.
    static Sequence* create(const std::vector<Ref<FiniteTimeAction>>& actions) {
        return createObject<Sequence>(actions.data(), actions.size());
    }
    // The FiniteTimeActions of the array, in order.
    static Sequence* create(const Array* actions);
    bool init(const std::vector<FiniteTimeAction*>& actions) { return init(actions.data(), actions.size()); }
    bool init(FiniteTimeAction* const* actions, size_t n);
    bool init(const Ref<FiniteTimeAction>* actions, size_t n);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    // The parts reversed, last first; null when one of them has no reverse.
    Sequence* reverse() const override;

    size_t size() const { return parts_.size(); }

private:
    enum class State : uint8_t { Idle, Running, Done };
    struct Part {
        Ref<FiniteTimeAction> action;
        float start;
        State state;
    };
    InlineList<Part, 4> parts_;
    size_t current_ = 0;

    template <class Item>
    bool initFrom(const Item* actions, size_t n);
};

// Runs its actions side by side, all from the same start; it lasts as long
// as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return createObject<Spawn>(actions.begin(), actions.size());
    }
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest*... rest) {
        FiniteTimeAction* const parts[] = {first, rest...};
        return createObject<Spawn>(&parts[0], sizeof parts / sizeof parts[0]);
    }
    static Spawn* create(const Array* actions);
    bool init(const std::vector<FiniteTimeAction*>& actions) { return init(actions.data(), actions.size()); }
    bool init(FiniteTimeAction* const* actions, size_t n);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    // Shorter parts are delayed so that each reversed part ends where the
    // original started.
    Spawn* reverse() const override;

private:
    struct Part {
        Ref<FiniteTimeAction> action;
        bool done;
    };
    InlineList<Part, 3> parts_;
};

// Runs the action `times` times, restarting it from the state it left.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    Ref<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned count_ = 0;
    bool innerRunning_ = false;
};

// Restarts the action whenever it finishes; never done. Time left over from
// a finished round goes to the next one.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    Ref<ActionInterval> inner_;
};

// ---------------------------------------------------------------- easing

// Base of easings: wraps an interval action of the same duration and hands it
// a remapped time. Game easings derive from it and override update(t),
// calling inner_->update(f(t)).
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    Ref<ActionInterval> inner_;
    ActionInterval* innerClone() const { return inner_->clone(); }
    ActionInterval* innerReverse() const { return inner_->reverse(); }
};

// Base of the standard curves: update(t) passes ease(t), with the ends
// 0 and 1 passed exactly.
class EaseCurve : public ActionEase {
public:
    void update(float t) override;

protected:
    virtual float ease(float t) const { return t; }
};

class EaseRateAction : public EaseCurve {
public:
    bool init(ActionInterval* inner, float rate);
    float getRate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

protected:
    float rate_ = 2.f;
};

// t^rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

// t^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

// 0.5 (2t)^rate, then the mirror image.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    ActionInterval* reverse() const override;

protected:
    float ease(float t) const override;
};

// The fixed curves. Back easings overshoot: the inner action sees t below 0
// (in) or above 1 (out).
#define ENG_DECLARE_EASE(Name)                      \
    class Name : public EaseCurve {                 \
    public:                                         \
        static Name* create(ActionInterval* inner); \
        Name* clone() const override;               \
        ActionInterval* reverse() const override;   \
                                                    \
    protected:                                      \
        float ease(float t) const override;         \
    };
ENG_DECLARE_EASE(EaseBackIn)
ENG_DECLARE_EASE(EaseBackOut)
ENG_DECLARE_EASE(EaseBackInOut)
ENG_DECLARE_EASE(EaseSineIn)
ENG_DECLARE_EASE(EaseSineOut)
ENG_DECLARE_EASE(EaseSineInOut)
ENG_DECLARE_EASE(EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialOut)
ENG_DECLARE_EASE(EaseExponentialInOut)
ENG_DECLARE_EASE(EaseBounceIn)
ENG_DECLARE_EASE(EaseBounceOut)
ENG_DECLARE_EASE(EaseBounceInOut)
#undef ENG_DECLARE_EASE

class EaseElastic : public EaseCurve {
public:
    bool init(ActionInterval* inner, float period);
    float getPeriod() const { return period_; }

protected:
    float period_ = 0.3f;
};

#define ENG_DECLARE_ELASTIC(Name)                                        \
    class Name : public EaseElastic {                                    \
    public:                                                              \
        static Name* create(ActionInterval* inner, float period = 0.3f); \
        Name* clone() const override;                                    \
        ActionInterval* reverse() const override;                        \
                                                                         \
    protected:                                                           \
        float ease(float t) const override;                              \
    };
ENG_DECLARE_ELASTIC(EaseElasticIn)
ENG_DECLARE_ELASTIC(EaseElasticOut)
ENG_DECLARE_ELASTIC(EaseElasticInOut)
#undef ENG_DECLARE_ELASTIC

}  // namespace eng
