/*
 * Turns the progress value t into changes of a node: instants act once, while intervals read the
 * node's state in startWithTarget() and write an interpolated value in update(t). Sequence, Spawn,
 * Repeat and the easings have no visible effect of their own. They remap t and pass it on to inner
 * actions, which they must start before the first update and stop afterwards. Easings may pass
 * values below 0 or above 1, so the updates here accept t outside that range. The create()
 * functions build through createObject, and clone() goes back through create() with the stored
 * parameters, so a copy carries no running state.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/Containers.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamps before the cast, since an overshooting easing can push a channel outside 0 to 255 and the
// conversion to uint8_t would wrap. Halves round away from zero, so 127.5 becomes 128.
uint8_t toChannel(float v) {
    return static_cast<uint8_t>(std::lround(std::min(std::max(v, 0.f), 255.f)));
}

// The node's position moved by what happened to it since the action's last
// step; this is what lets several moves on one node add up.
Point stackedStart(Node* target, Point start, const Point& previous) {
    // With start (0, 0), previous (5, 0) and the node now found at (5, 3), something else moved it
    // by (0, 3), so the start becomes (0, 3) and the action goes on from there.
    return start + (target->getPosition() - previous);
}

// The result holds plain pointers without retaining them, so the array must keep its items alive
// until a composite has taken them over. A null array gives an empty list, and an item of another
// type is logged and left out.
std::vector<FiniteTimeAction*> actionsOfArray(const Array* array, const char* who) {
    std::vector<FiniteTimeAction*> out;
    if (!array) return out;
    out.reserve(array->count());
    for (Object* o : *array) {
        if (auto* a = dynamic_cast<FiniteTimeAction*>(o))
            out.push_back(a);
        else
            log("%s: skipping an array item that is not a finite action", who);
    }
    return out;
}

// The two overloads let Sequence::initFrom read both a plain pointer array and an array of Ref
// with the same loop.
FiniteTimeAction* rawAction(FiniteTimeAction* a) {
    return a;
}
FiniteTimeAction* rawAction(const Ref<FiniteTimeAction>& a) {
    return a.get();
}

// Fresh copies of a composite's parts.
template <class Parts>
std::vector<FiniteTimeAction*> clonedParts(const Parts& parts) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(parts.size());
    for (auto& p : parts) out.push_back(p.action->clone());
    return out;
}

// Four parabola pieces with the same steepness. Since 2.75 squared is 7.5625, the first reaches 1
// at t = 1/2.75. The later ones dip to 0.75, 0.9375 and 0.984375 and climb back to 1, so the
// pieces join without a jump and the last ends at 1 for t = 1.
float bounceTime(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// t^rate extended to negative t by symmetry, so overshooting outer easings
// never produce NaN.
float signedPow(float t, float rate) {
    // For t = -0.25 and rate 0.5 this gives -0.5, where std::pow with the negative base would
    // return NaN.
    return t < 0.f ? -std::pow(-t, rate) : std::pow(t, rate);
}

}  // namespace

// ---------------------------------------------------------------- instant

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createObject<CallFunc>(std::move(fn));
}
bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}
CallFunc* CallFunc::clone() const {
    return create(fn_);
}
void CallFunc::execute() {
    // Calling an empty std::function throws, so an action created without a callback does nothing
    // instead.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createObject<CallFuncN>(std::move(fn));
}
bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}
CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}
void CallFuncN::execute() {
    if (fn_) fn_(target_);
}

// The data pointer is only stored and handed to the callback; nothing here frees it. A clone
// shares the same pointer, so the data must outlive every copy that may still fire.
CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    return createObject<CallFuncND>(std::move(fn), data);
}
bool CallFuncND::init(std::function<void(Node*, void*)> fn, void* data) {
    fn_ = std::move(fn);
    data_ = data;
    return true;
}
CallFuncND* CallFuncND::clone() const {
    return create(fn_, data_);
}
void CallFuncND::execute() {
    if (fn_) fn_(target_, data_);
}

Place* Place::create(const Point& pos) {
    return createObject<Place>(pos);
}
bool Place::init(const Point& pos) {
    pos_ = pos;
    return true;
}
Place* Place::clone() const {
    return create(pos_);
}
void Place::execute() {
    if (target_) target_->setPosition(pos_);
}

Show* Show::create() {
    return createObject<Show>();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createObject<Hide>();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return createObject<ToggleVisibility>();
}
void ToggleVisibility::execute() {
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createObject<RemoveSelf>(cleanup);
}
bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}
void RemoveSelf::execute() {
    // When the ActionManager steps this action, it holds a reference to the target and gives it up
    // only in compact(), after the update loop. The node therefore outlives its own removal here.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

FlipX* FlipX::create(bool flipped) {
    return createObject<FlipX>(flipped);
}
bool FlipX::init(bool flipped) {
    flipped_ = flipped;
    return true;
}
void FlipX::execute() {
    // Only sprites can be flipped. For another kind of node, or a null target, the cast yields
    // null and the action still completes without effect.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedX(flipped_);
}

FlipY* FlipY::create(bool flipped) {
    return createObject<FlipY>(flipped);
}
bool FlipY::init(bool flipped) {
    flipped_ = flipped;
    return true;
}
void FlipY::execute() {
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedY(flipped_);
}

// ---------------------------------------------------------------- moves

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return createObject<MoveBy>(duration, delta);
}
bool MoveBy::init(float duration, const Point& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both values must begin equal to the current position, otherwise the first stackedStart()
    // would take the difference for an outside movement and make the node jump.
    if (target) start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // The shift has to be folded into start_ before previous_ is overwritten. With delta (10, 0)
    // from (0, 0), t = 0.5 puts the node at (5, 0). If another action then lifts it to (5, 4), t =
    // 1 moves the start to (0, 4) and ends at (10, 4), so both movements count.
    start_ = stackedStart(target_, start_, previous_);
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    return createObject<MoveTo>(duration, position);
}
bool MoveTo::init(float duration, const Point& position) {
    end_ = position;
    // The zero delta is a placeholder, because the distance depends on where the node stands when
    // the action starts.
    return MoveBy::init(duration, Point());
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Recomputed at each start, so the same action can run again from another place. From (40, 0)
    // to (100, 0) the delta is (60, 0). Movement added by other actions meanwhile still shifts the
    // end point, as update() works on relative offsets.
    if (target) delta_ = end_ - target->getPosition();
}
MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    return createObject<JumpBy>(duration, delta, height, jumps);
}
bool JumpBy::init(float duration, const Point& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // With 0 jumps the fraction in update() stays 0, which leaves a straight move without hops.
    jumps_ = std::max(jumps, 0);
    return initWithDuration(duration);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    // Each jump is the parabola 4f(1 - f), which is 0 at both ends and 1 in the middle. With 2
    // jumps, t = 0.25 gives f = 0.5 and the full height, and t = 1 gives f = 0, so the node lands
    // exactly on the delta.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    // fmod keeps the sign of a negative t. Without this, f = -0.2 would give a hop below the
    // ground line, while 0.8 gives the matching point of a normal hop.
    if (frac < 0.f) frac += 1.f;
    float hop = height_ * 4.f * frac * (1.f - frac);
    start_ = stackedStart(target_, start_, previous_);
    previous_ = start_ + Point(delta_.x * t, delta_.y * t + hop);
    target_->setPosition(previous_);
}
JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}
JumpBy* JumpBy::reverse() const {
    // Only the travel is negated; the height keeps its sign so that the way back still hops in the
    // same direction.
    return create(duration_, -delta_, height_, jumps_);
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    return createObject<JumpTo>(duration, position, height, jumps);
}
bool JumpTo::init(float duration, const Point& position, float height, int jumps) {
    end_ = position;
    return JumpBy::init(duration, Point(), height, jumps);
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    if (target) delta_ = end_ - target->getPosition();
}
JumpTo* JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createObject<BezierBy>(duration, config);
}
bool BezierBy::init(float duration, const BezierConfig& config) {
    // config_ keeps the points as given, for clone() and reverse(). path_ is the working copy that
    // update() reads, always relative to the start position.
    config_ = path_ = config;
    return initWithDuration(duration);
}
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    path_ = config_;
    if (target) start_ = previous_ = target->getPosition();
}
void BezierBy::update(float t) {
    if (!target_) return;
    // Cubic from (0, 0) through the two control points to the end.
    float u = 1.f - t;
    // The term for the curve's first point is missing because that point is (0, 0). At t = 1 the
    // factor u is 0 and only endPosition remains.
    Point p = path_.controlPoint_1 * (3.f * u * u * t) + path_.controlPoint_2 * (3.f * u * t * t) +
              path_.endPosition * (t * t * t);
    start_ = stackedStart(target_, start_, previous_);
    previous_ = start_ + p;
    target_->setPosition(previous_);
}
BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}
BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, relative to where it ended.
    BezierConfig r;
    // Control points swap roles and are measured from the old end. For points (10, 20) and (30,
    // 20) with end (40, 0), the result is (-10, 20), (-30, 20) and end (-40, 0).
    r.endPosition = -config_.endPosition;
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    return create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createObject<BezierTo>(duration, config);
}
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    if (!target) return;
    Point s = target->getPosition();
    // The configured points are absolute here, while update() expects offsets from the start.
    // Writing the offsets to path_ leaves config_ untouched, so a restart or a clone converts the
    // original points again.
    path_.controlPoint_1 = config_.controlPoint_1 - s;
    path_.controlPoint_2 = config_.controlPoint_2 - s;
    path_.endPosition = config_.endPosition - s;
}
BezierTo* BezierTo::clone() const {
    return create(duration_, config_);
}

// ---------------------------------------------------------------- scale, rotation

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createObject<ScaleTo>(duration, scaleX, scaleY);
}
bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}
// Writes absolute values computed from the scale at the start, unlike the moves. Two scale actions
// on one node do not add up: the one stepped later in a frame overwrites the other.
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}
ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

// endX_/endY_ hold the factors.
ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createObject<ScaleBy>(duration, scaleX, scaleY);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    // The delta is chosen so that the scale ends at start times factor. From scale 2 with factor
    // 1.5 it is 2 * 1.5 - 2 = 1, ending at 3.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}
ScaleBy* ScaleBy::clone() const {
    return create(duration_, endX_, endY_);
}
ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no inverse. The null result also makes the reverse() of an enclosing
    // Sequence, Spawn or Repeat return null.
    if (endX_ == 0.f || endY_ == 0.f) return nullptr;
    return create(duration_, 1.f / endX_, 1.f / endY_);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createObject<RotateTo>(duration, degrees);
}
bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // Picks the shorter way round, leaving diff_ between -180 and 180. From 350 to 10 the raw
    // difference is -340, which becomes 20, so the node turns on through 360 to 370 instead of
    // back. Whole turns in the node's rotation are dropped from start_, which does not change how
    // it looks.
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = std::fmod(end_ - start_, 360.f);
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}
RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createObject<RotateBy>(duration, degrees);
}
bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getRotation();
}
void RotateBy::update(float t) {
    // The angle is not reduced to one turn as in RotateTo, so a delta of 720 really spins the node
    // twice.
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}

// ---------------------------------------------------------------- opacity, colour

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createObject<FadeTo>(duration, opacity);
}
bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    // An eased t past 1 is caught by toChannel(): from 0 to 255, t = 1.1 gives 280.5 and is stored
    // as 255.
    if (target_) target_->setOpacity(toChannel(from_ + (float(to_) - float(from_)) * t));
}
FadeTo* FadeTo::clone() const {
    return create(duration_, to_);
}

// Fades from whatever opacity the node has at the start, not from 0, so on a fully opaque node
// nothing changes to the eye.
FadeIn* FadeIn::create(float duration) {
    return createObject<FadeIn>(duration, uint8_t{255});
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createObject<FadeOut>(duration, uint8_t{0});
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createObject<TintTo>(duration, r, g, b);
}
bool TintTo::init(float duration, uint8_t r, uint8_t g, uint8_t b) {
    to_ = RGBA(r, g, b);
    return initWithDuration(duration);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) { return toChannel(a + (float(b) - float(a)) * t); };
    // Alpha is taken from the colour read at the start, so a tint leaves it alone and the alpha in
    // to_ plays no part.
    target_->setColor(RGBA(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b), from_.a));
}
TintTo* TintTo::clone() const {
    return create(duration_, to_.r, to_.g, to_.b);
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return createObject<TintBy>(duration, dr, dg, db);
}
bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(duration);
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) from_ = target->getColor();
}
void TintBy::update(float t) {
    if (!target_) return;
    // Signed deltas allow darkening as well as brightening, and the sum saturates: 200 plus 100
    // gives 255. After such a clamp the reversed action does not return to 200 but to 155.
    auto add = [t](uint8_t a, int16_t d) { return toChannel(a + float(d) * t); };
    target_->setColor(RGBA(add(from_.r, dr_), add(from_.g, dg_), add(from_.b, db_), from_.a));
}
TintBy* TintBy::clone() const {
    return create(duration_, dr_, dg_, db_);
}
TintBy* TintBy::reverse() const {
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}

DelayTime* DelayTime::create(float duration) {
    return createObject<DelayTime>(duration);
}

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Sequence>(actions);
}
Sequence* Sequence::create(const Array* actions) {
    return create(actionsOfArray(actions, "Sequence"));
}

template <class Item>
bool Sequence::initFrom(const Item* actions, size_t n) {
    // Each part records the sum of the durations before it: lengths 1, 0 and 2 get starts 0, 1 and
    // 1, with a total of 3. These sums are fixed here while update() asks each part for its
    // duration again, so a part's duration must not change afterwards. Null entries are dropped
    // and leave no gap in time.
    parts_.reset(n);
    float total = 0.f;
    for (size_t i = 0; i < n; ++i) {
        FiniteTimeAction* a = rawAction(actions[i]);
        if (!a) {
            log("Sequence: skipping a null action");
            continue;
        }
        parts_.push_back(Part{a, total, State::Idle});
        total += a->getDuration();
    }
    return initWithDuration(total);
}
bool Sequence::init(FiniteTimeAction* const* actions, size_t n) {
    return initFrom(actions, n);
}
bool Sequence::init(const Ref<FiniteTimeAction>* actions, size_t n) {
    return initFrom(actions, n);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part is started yet. update() starts each one when its turn comes, so that, for example,
    // a MoveTo measures its distance from where the part before it left the node.
    for (Part& p : parts_) p.state = State::Idle;
    current_ = 0;
}

void Sequence::stop() {
    for (Part& p : parts_)
        if (p.state == State::Running) {
            // The state changes before the call, so a nested stop() cannot stop the part twice.
            // Finished parts were already stopped by update(), and parts still waiting were never
            // started.
            p.state = State::Idle;
            p.action->stop();
        }
    ActionInterval::stop();
}

// Parts before the one that holds `t` are finished in order (update(1), stop);
// the one holding it gets its local time. Only the first part sees time
// before 0 and only the last sees time past 1.
void Sequence::update(float t) {
    // With lengths 1, 0 and 2, a jump to t = 0.5 means now = 1.5. The first part gets update(1)
    // and is stopped, the zero-length one starts and fires, and the third starts and receives (1.5
    // - 1) / 2 = 0.25. A long frame therefore runs through every part on the way and skips none.
    const float now = t * duration_;
    const size_t n = parts_.size();
    while (current_ < n) {
        const size_t i = current_;
        Part& p = parts_[i];
        FiniteTimeAction* a = p.action.get();
        const float start = p.start;
        const float d = a->getDuration();
        const bool last = i + 1 == n;
        if (p.state == State::Idle) {
            // The first part starts whatever the time, so it can follow an easing that begins
            // below 0. Later parts wait, for instance behind a leading instant that has fired
            // while the eased time is still negative.
            if (i > 0 && now + kActionTimeEpsilon < start) return;
            p.state = State::Running;
            a->startWithTarget(target_);
        }
        // Zero-length parts finish at once, which also avoids dividing by d below. A last part
        // with a length is not finished here, so it can follow an overshoot beyond 1 and back;
        // stop() ends it.
        if (d <= 0.f || (!last && now + kActionTimeEpsilon >= start + d)) {
            // Marked before the final update, so that if it leads back into stop(), this part is
            // not seen as running and stopped a second time.
            p.state = State::Done;
            a->update(1.f);
            a->stop();
            ++current_;
            continue;
        }
        float local = (now - start) / d;
        // Rounding may leave the quotient just short of 1, and nested actions rely on an exact 1
        // to reach their end state.
        if (std::fabs(now - (start + d)) <= kActionTimeEpsilon) local = 1.f;
        if (i > 0) local = std::max(local, 0.f);
        a->update(local);
        return;
    }
}

Sequence* Sequence::clone() const {
    return create(clonedParts(parts_));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        // Parts are reversed one by one and put in opposite order. A single part without a reverse
        // makes the whole result null rather than a sequence with a hole.
        FiniteTimeAction* r = it->action->reverse();
        if (!r) return nullptr;
        parts.push_back(r);
    }
    return create(parts);
}

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Spawn>(actions);
}
Spawn* Spawn::create(const Array* actions) {
    return create(actionsOfArray(actions, "Spawn"));
}

bool Spawn::init(FiniteTimeAction* const* actions, size_t n) {
    parts_.reset(n);
    float longest = 0.f;
    for (size_t i = 0; i < n; ++i) {
        FiniteTimeAction* a = actions[i];
        if (!a) {
            log("Spawn: skipping a null action");
            continue;
        }
        parts_.push_back(Part{a, false});
        // The whole lasts as long as its longest part: lengths 1 and 3 give 3. With no parts it is
        // 0.
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Part& p : parts_) p.done = false;
    // Unlike in a Sequence, all parts start together, so each one reads the node's state before
    // any of them has updated it.
    for (Part& p : parts_) p.action->startWithTarget(target);
}

void Spawn::stop() {
    for (Part& p : parts_)
        if (!p.done) {
            p.done = true;
            p.action->stop();
        }
    ActionInterval::stop();
}

// The longest parts follow t as it is (overshoot included); shorter ones
// finish when their own time is up.
void Spawn::update(float t) {
    const float now = t * duration_;
    for (Part& p : parts_) {
        if (p.done) continue;
        FiniteTimeAction* a = p.action.get();
        const float d = a->getDuration();
        // With lengths 1 and 3, t = 0.5 means now = 1.5: the short part is completed and stopped,
        // the long one gets 0.5. Zero-length parts complete on the first update. Parts as long as
        // the whole stay open until stop(), since an easing may still carry t past 1 and back.
        if (d <= 0.f || (d < duration_ && now + kActionTimeEpsilon >= d)) {
            p.done = true;
            a->update(1.f);
            a->stop();
        } else if (d >= duration_) {
            a->update(t);
        } else {
            a->update(now / d);
        }
    }
}

Spawn* Spawn::clone() const {
    return create(clonedParts(parts_));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (const Part& p : parts_) {
        FiniteTimeAction* r = p.action->reverse();
        if (!r) return nullptr;
        const float lead = duration_ - p.action->getDuration();
        // A part that ended early must start late when played backwards. With lengths 1 and 3, the
        // reversed short part first waits 2, so both end together.
        if (lead > 0.f) r = Sequence::create(DelayTime::create(lead), r);
        parts.push_back(r);
    }
    return create(parts);
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createObject<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return false;
    }
    inner_ = action;
    times_ = times;
    // For 0 times the duration is 0 and the inner action is never started, which innerRunning_
    // records for update() and stop().
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!innerRunning_) return;
    const float d = inner_->getDuration();
    if (d <= 0.f) {
        // Zero-length rounds all happen at once.
        while (count_ < times_) {
            // The first round was already started by startWithTarget(). Later rounds need a fresh
            // start, because an instant fires only once per start.
            if (count_ > 0) inner_->startWithTarget(target_);
            inner_->update(1.f);
            inner_->stop();
            ++count_;
        }
        innerRunning_ = false;
        return;
    }
    const float now = t * duration_;
    // Completes every round that has passed except the last. With d = 1 and 3 times, t = 0.8 gives
    // now = 2.4: two rounds are finished and the third receives 0.4. The last round stays running
    // so that it can take an overshoot, and stop() ends it.
    while (count_ + 1 < times_ && now + kActionTimeEpsilon >= d * static_cast<float>(count_ + 1)) {
        inner_->update(1.f);
        inner_->stop();
        ++count_;
        inner_->startWithTarget(target_);
    }
    float local = (now - d * static_cast<float>(count_)) / d;
    // The distance from 1 is multiplied by d to compare in time units, the same measure the
    // tolerance has elsewhere.
    if (std::fabs(local - 1.f) * d <= kActionTimeEpsilon) local = 1.f;
    // Only the first round may see time before 0 and only the last may go past 1; in between,
    // overshoot would leak into a neighbouring round.
    if (count_ > 0) local = std::max(local, 0.f);
    if (count_ + 1 < times_) local = std::min(local, 1.f);
    inner_->update(local);
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createObject<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: null action");
        return false;
    }
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    // The inner action is driven by its own step() rather than by update(t), so it keeps its own
    // elapsed time and this object's stays at 0.
    inner_->step(dt);
    // A long frame may cover several rounds; a zero-length round runs once
    // per frame rather than forever.
    for (int rounds = 0; inner_->isDone() && rounds < 1000; ++rounds) {
        // The surplus must be read before the restart, which sets the elapsed time back to 0.
        // Carrying it over keeps the rhythm: with rounds of length 1 and dt = 2.5, the surplus is
        // 1.5, then 0.5, and the third round stands at 0.5.
        const float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (over <= kActionTimeEpsilon) break;
        inner_->step(over);
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

// ---------------------------------------------------------------- easing

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) {
        log("ActionEase: null inner action");
        return false;
    }
    inner_ = inner;
    // The easing takes over the inner action's timing. Only update() is passed on, never step(),
    // so the inner action's own elapsed time does not advance.
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(t);
}

void EaseCurve::update(float t) {
    // The end points bypass the curve because some formulas only come close to them.
    // EaseExponentialIn gives about 0.001 at 0 and EaseExponentialOut about 0.999 at 1, which
    // would leave the node slightly off its goal.
    inner_->update(t == 0.f || t == 1.f ? t : ease(t));
}

bool EaseRateAction::init(ActionInterval* inner, float rate) {
    // Written as a negation so that NaN is refused along with zero and negative rates. The curves
    // and reverse() compute 1 / rate_, which needs a positive rate.
    if (!(rate > 0.f)) {
        log("Ease: rate %g is not positive, using 1", static_cast<double>(rate));
        rate = 1.f;
    }
    rate_ = rate;
    return ActionEase::init(inner);
}

bool EaseElastic::init(ActionInterval* inner, float period) {
    // The period is a divisor in the elastic curves, so zero, negative and NaN values are
    // replaced.
    if (!(period > 0.f)) {
        log("EaseElastic: period %g is not positive, using 0.3", static_cast<double>(period));
        period = 0.3f;
    }
    period_ = period;
    return ActionEase::init(inner);
}

namespace {

// Two-phase creation of an easing: null when there is no inner action.
template <class E, class... Args>
E* makeEase(ActionInterval* inner, Args... args) {
    // clone() and reverse() pass their result straight in, so an inner action without a reverse
    // ends here and the easing's reverse() is null as well.
    if (!inner) {
        log("Ease: null inner action");
        return nullptr;
    }
    return createObject<E>(inner, args...);
}

// Falls below 0 before rising to 1: with s = 1.70158, t = 0.5 gives about -0.088. backOut is its
// mirror image, 1 - backIn(1 - t), and reaches about 1.088 at the same point.
float backIn(float t, float s) {
    return t * t * ((s + 1.f) * t - s);
}
float backOut(float t, float s) {
    t -= 1.f;
    return t * t * ((s + 1.f) * t + s) + 1.f;
}
float elasticIn(float t, float period) {
    // The shift by a quarter period puts the sine at its extreme at t = 1, where the result is
    // exactly 1. elasticOut mirrors this and gives 0 at t = 0. The power of two makes the swings
    // grow here and die away there.
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - period / 4.f) * 2.f * kPi / period);
}
float elasticOut(float t, float period) {
    return std::pow(2.f, -10.f * t) * std::sin((t - period / 4.f) * 2.f * kPi / period) + 1.f;
}

constexpr float kBackOvershoot = 1.70158f;

}  // namespace

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return makeEase<EaseIn>(inner, rate);
}
EaseIn* EaseIn::clone() const {
    return create(innerClone(), rate_);
}
ActionInterval* EaseIn::reverse() const {
    // With the inverted rate this yields the same curve as EaseOut at the original rate: rate 2
    // becomes 0.5, and t = 0.25 maps to 0.5.
    return makeEase<EaseIn>(innerReverse(), 1.f / rate_);
}
float EaseIn::ease(float t) const {
    return signedPow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return makeEase<EaseOut>(inner, rate);
}
EaseOut* EaseOut::clone() const {
    return create(innerClone(), rate_);
}
ActionInterval* EaseOut::reverse() const {
    return makeEase<EaseOut>(innerReverse(), 1.f / rate_);
}
float EaseOut::ease(float t) const {
    return signedPow(t, 1.f / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return makeEase<EaseInOut>(inner, rate);
}
EaseInOut* EaseInOut::clone() const {
    return create(innerClone(), rate_);
}
ActionInterval* EaseInOut::reverse() const {
    return makeEase<EaseInOut>(innerReverse(), rate_);
}
float EaseInOut::ease(float t) const {
    // The second half is the first turned around the midpoint. At rate 2, t = 0.25 gives 0.125 and
    // t = 0.75 gives 0.875. Past t = 1 the base 2 - t turns negative, which signedPow() handles.
    // Because of the symmetry, reverse() keeps the rate.
    t *= 2.f;
    if (t < 1.f) return 0.5f * signedPow(t, rate_);
    return 1.f - 0.5f * signedPow(2.f - t, rate_);
}

// The fixed curves: create, clone and the mirrored easing as reverse.
#define ENG_DEFINE_EASE(Name, Mirror)            \
    Name* Name::create(ActionInterval* inner) {  \
        return makeEase<Name>(inner);            \
    }                                            \
    Name* Name::clone() const {                  \
        return create(innerClone());             \
    }                                            \
    ActionInterval* Name::reverse() const {      \
        return makeEase<Mirror>(innerReverse()); \
    }
// Playing an eased action backwards needs the curve 1 - f(1 - t), which turns each In curve into
// its Out partner and the other way round. The InOut curves are symmetric and so are their own
// mirror.
ENG_DEFINE_EASE(EaseBackIn, EaseBackOut)
ENG_DEFINE_EASE(EaseBackOut, EaseBackIn)
ENG_DEFINE_EASE(EaseBackInOut, EaseBackInOut)
ENG_DEFINE_EASE(EaseSineIn, EaseSineOut)
ENG_DEFINE_EASE(EaseSineOut, EaseSineIn)
ENG_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
ENG_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut)
ENG_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn)
ENG_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut)
ENG_DEFINE_EASE(EaseBounceIn, EaseBounceOut)
ENG_DEFINE_EASE(EaseBounceOut, EaseBounceIn)
ENG_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut)
#undef ENG_DEFINE_EASE

#define ENG_DEFINE_ELASTIC(Name, Mirror)                      \
    Name* Name::create(ActionInterval* inner, float period) { \
        return makeEase<Name>(inner, period);                 \
    }                                                         \
    Name* Name::clone() const {                               \
        return create(innerClone(), period_);                 \
    }                                                         \
    ActionInterval* Name::reverse() const {                   \
        return makeEase<Mirror>(innerReverse(), period_);     \
    }
ENG_DEFINE_ELASTIC(EaseElasticIn, EaseElasticOut)
ENG_DEFINE_ELASTIC(EaseElasticOut, EaseElasticIn)
ENG_DEFINE_ELASTIC(EaseElasticInOut, EaseElasticInOut)
#undef ENG_DEFINE_ELASTIC

float EaseBackIn::ease(float t) const {
    return backIn(t, kBackOvershoot);
}
float EaseBackOut::ease(float t) const {
    return backOut(t, kBackOvershoot);
}
float EaseBackInOut::ease(float t) const {
    const float s = kBackOvershoot * 1.525f;
    // After doubling, each half runs its helper over a full 0 to 1. Both halves give 0.5 where
    // they meet.
    t *= 2.f;
    if (t < 1.f) return 0.5f * backIn(t, s);
    return 0.5f * backOut(t - 1.f, s) + 0.5f;
}

float EaseSineIn::ease(float t) const {
    return 1.f - std::cos(t * kPi / 2.f);
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2.f);
}
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

float EaseExponentialIn::ease(float t) const {
    return std::pow(2.f, 10.f * (t - 1.f));
}
float EaseExponentialOut::ease(float t) const {
    return 1.f - std::pow(2.f, -10.f * t);
}
float EaseExponentialInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
    return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}

float EaseBounceIn::ease(float t) const {
    // The bounce curve turned around in both time and value, so the small hops come first and the
    // large one last.
    return 1.f - bounceTime(1.f - t);
}
float EaseBounceOut::ease(float t) const {
    return bounceTime(t);
}
float EaseBounceInOut::ease(float t) const {
    // Small hops at both ends: t = 0.25 gives 0.5 * (1 - bounceTime(0.5)), about 0.117. The halves
    // meet at 0.5, since bounceTime(0) is 0.
    if (t < 0.5f) return 0.5f * (1.f - bounceTime(1.f - 2.f * t));
    return 0.5f * bounceTime(2.f * t - 1.f) + 0.5f;
}

float EaseElasticIn::ease(float t) const {
    return elasticIn(t, period_);
}
float EaseElasticOut::ease(float t) const {
    return elasticOut(t, period_);
}
float EaseElasticInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * elasticIn(t, period_);
    // Squeezes elasticOut into the upper half: its start value 0 maps to 0.5, where the first half
    // ends, and its rest value 1 stays 1.
    return 0.5f * (elasticOut(t - 1.f, period_) - 1.f) + 1.f;
}

}  // namespace eng
