/*
 * Animates nodes through actions that keep their parameters from init(), note the target's state
 * in startWithTarget() where they need it, and apply the effect in update(), execute() or step().
 * The two easings touch no node themselves: they bend the progress value and hand it to the inner
 * action. MoveToNode has no duration and runs by step() until done_ is set. Each clone() goes
 * through create() with the stored parameters, so a copy carries no progress over.
 */
#include "ui/GameActions.h"

#include <cmath>

#include "engine/Node.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr float kDegreesPerRadian = 57.29578f;
}  // namespace

// ---- Shake ----

Shake* Shake::create(float duration, float amplitude) {
    return eng::createObject<Shake>(duration, amplitude);
}

bool Shake::init(float duration, float amplitude) {
    if (!initWithDuration(duration)) return false;
    amplitude_ = amplitude;
    return true;
}

// Width follows a sine and height a raised cosine over one full turn. With amplitude 0.2 the scale
// is (1.1, 1.1) at t = 0.25, (1, 1.2) at 0.5, (0.9, 1.1) at 0.75 and (1, 1) at the end. The values
// are absolute and replace whatever scale the target had.
void Shake::update(float t) {
    if (!target_) return;
    double angle = kTwoPi * t;
    double half = 0.5 * amplitude_;
    target_->setScaleX(static_cast<float>(1.0 + half * std::sin(angle)));
    target_->setScaleY(static_cast<float>(1.0 + half * (1.0 - std::cos(angle))));
}

Shake* Shake::clone() const {
    return Shake::create(duration_, amplitude_);
}

// ---- RotateToTarget ----

RotateToTarget* RotateToTarget::create(float duration, float offsetDegrees) {
    return eng::createObject<RotateToTarget>(duration, offsetDegrees);
}

bool RotateToTarget::init(float duration, float offsetDegrees) {
    if (!initWithDuration(duration)) return false;
    offset_ = offsetDegrees;
    return true;
}

void RotateToTarget::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // Gives the first update() a position to measure from; otherwise it would take the distance
    // from a stale point for a movement.
    previous_ = target->getPosition();
}

void RotateToTarget::update(float) {
    if (!target_) return;
    eng::Point now = target_->getPosition();
    eng::Point d = now - previous_;
    // atan2 counts counterclockwise and the node's rotation clockwise, hence the subtraction. With
    // an offset of 90, a move straight up by (0, 5) gives 90 - 90 = 0. A step without movement has
    // an angle of 0, so the rotation becomes offset_ itself.
    target_->setRotation(offset_ - std::atan2(d.y, d.x) * kDegreesPerRadian);
    previous_ = now;
}

RotateToTarget* RotateToTarget::clone() const {
    return RotateToTarget::create(duration_, offset_);
}

// ---- AnchorSet ----

AnchorSet* AnchorSet::create(const eng::Point& anchor) {
    return eng::createObject<AnchorSet>(anchor);
}

bool AnchorSet::init(const eng::Point& anchor) {
    anchor_ = anchor;
    return true;
}

void AnchorSet::startWithTarget(eng::Node* target) {
    eng::ActionInstant::startWithTarget(target);
    startPosition_ = target->getPosition();
    startAnchor_ = target->getAnchorPoint();
}

// Shifts the position by the anchor change times the content size: going from (0, 0) to (0.5, 0.5)
// on a 100 by 40 node adds (50, 20). It works from the values saved at the start, so running it
// again gives the same place instead of shifting twice.
void AnchorSet::execute() {
    if (!target_) return;
    const eng::Size& size = target_->getContentSize();
    target_->setAnchorPoint(anchor_);
    target_->setPosition(startPosition_.x + (anchor_.x - startAnchor_.x) * size.width,
                         startPosition_.y + (anchor_.y - startAnchor_.y) * size.height);
}

AnchorSet* AnchorSet::clone() const {
    return AnchorSet::create(anchor_);
}

// ---- easings ----

EaseMyOut* EaseMyOut::create(eng::ActionInterval* inner, float rate) {
    return eng::createObject<EaseMyOut>(inner, rate);
}

bool EaseMyOut::init(eng::ActionInterval* inner, float rate) {
    if (!eng::ActionEase::init(inner)) return false;
    rate_ = rate;
    return true;
}

void EaseMyOut::update(float t) {
    double r = rate_;
    double v;
    if (t <= 0.5f) {
        // b is chosen so that both halves meet at t = 0.5, where each gives 0.25 * r + 0.4. With
        // rate 2, b is 1.15 and the curve passes 0.9 at half time; a change to one branch needs a
        // matching change here.
        double b = 0.5 * r - 0.25 * (r - 1.0) + 0.15 + 0.25;
        v = 2.0 * b * t - double(t) * t;
    } else {
        v = r * t - (r - 1.0) * t * t + 0.15;
    }
    // The value may exceed 1, so the inner action must be able to run past its end.
    inner_->update(static_cast<float>(v));
}

EaseMyOut* EaseMyOut::clone() const {
    return EaseMyOut::create(innerClone(), rate_);
}

EaseSpline* EaseSpline::create(eng::ActionInterval* inner, float start, float end) {
    return eng::createObject<EaseSpline>(inner, start, end);
}

bool EaseSpline::init(eng::ActionInterval* inner, float start, float end) {
    if (!eng::ActionEase::init(inner)) return false;
    start_ = start;
    end_ = end;
    return true;
}

void EaseSpline::update(float t) {
    // The curve leaves 0 with slope 1 and reaches the end with slope start_ + end_. With start_ =
    // -1 and end_ = 1 it is t + t^2 - t^3, which gives 0.625 at half time and exactly 1 at the
    // end; another start_ leaves the inner action short of or beyond its goal.
    inner_->update(t + (2.f * start_ + 4.f - end_) * t * t + (end_ - start_ - 3.f) * t * t * t);
}

EaseSpline* EaseSpline::clone() const {
    return EaseSpline::create(innerClone(), start_, end_);
}

// ---- MoveToNode ----

MoveToNode* MoveToNode::create(float speed, eng::Node* targetNode) {
    return eng::createObject<MoveToNode>(speed, targetNode, false);
}

MoveToNode* MoveToNode::create(float speed, eng::Node* targetNode, bool keepFollowing) {
    return eng::createObject<MoveToNode>(speed, targetNode, keepFollowing);
}

MoveToNode* MoveToNode::create(float speed, PointFunc pointFunc) {
    return eng::createObject<MoveToNode>(speed, std::move(pointFunc), false);
}

MoveToNode* MoveToNode::create(float speed, PointFunc pointFunc, bool keepFollowing) {
    return eng::createObject<MoveToNode>(speed, std::move(pointFunc), keepFollowing);
}

bool MoveToNode::init(float speed, eng::Node* targetNode) {
    return init(speed, targetNode, false);
}

bool MoveToNode::init(float speed, eng::Node* targetNode, bool keepFollowing) {
    speed_ = speed;
    targetNode_ = targetNode;
    keepFollowing_ = keepFollowing;
    return true;
}

bool MoveToNode::init(float speed, PointFunc pointFunc) {
    return init(speed, std::move(pointFunc), false);
}

bool MoveToNode::init(float speed, PointFunc pointFunc, bool keepFollowing) {
    speed_ = speed;
    pointFunc_ = std::move(pointFunc);
    keepFollowing_ = keepFollowing;
    return true;
}

// A point function wins over a node, and its result is used as it is, so it must already be in the
// coordinates of the moving node's parent. A node's position goes through world space into that
// parent's space, since the two may hang under different parents. target_ is not checked here;
// step() does that first. With neither source the goal is (0, 0).
eng::Point MoveToNode::targetPoint() const {
    if (pointFunc_) return pointFunc_();
    if (!targetNode_) return {};
    eng::Point p = targetNode_->getPosition();
    if (auto* parent = targetNode_->getParent()) p = parent->convertToWorldSpace(p);
    if (auto* parent = target_->getParent()) p = parent->convertToNodeSpace(p);
    return p;
}

// Asks for the goal afresh each time, so a moving goal bends the path. At speed 100 and dt 0.1 a
// step is 10 units: from a distance of 25 the node gets to 15, then 5, then lands on the goal.
void MoveToNode::step(float dt) {
    if (!target_ || done_) return;
    eng::Point goal = targetPoint();
    eng::Point here = target_->getPosition();
    eng::Point d = goal - here;
    float s = dt * speed_;
    // normalized() keeps a zero vector zero, so standing on the goal cannot make NaN.
    eng::Point next = here + d.normalized() * s;
    // The comparison is strict: a step that exactly covers the distance lands on the goal, but
    // arrival is noted on a later step. Once arrived_ is set the node jumps to the goal however
    // far it has moved. Without keep-following done_ is set instead, and hasArrived() stays false.
    if (arrived_ || s > d.length()) {
        next = goal;
        if (!keepFollowing_)
            done_ = true;
        else
            arrived_ = true;
    }
    target_->setPosition(next);
}

MoveToNode* MoveToNode::clone() const {
    // Mirrors the precedence in targetPoint(), so the copy chases the same kind of goal.
    if (pointFunc_) return MoveToNode::create(speed_, pointFunc_, keepFollowing_);
    return MoveToNode::create(speed_, targetNode_, keepFollowing_);
}
