// The game's own actions: the fruit's refusal wobble, a rocket that faces the
// way it flies, an anchor change that keeps the node in place, two custom
// easings and a move that chases a node or a moving point.
#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Types.h"

// Wobbles the scale: wider first, tallest at half time, back to (1, 1).
class Shake : public eng::ActionInterval {
public:
    static Shake* create(float duration, float amplitude);
    bool init(float duration, float amplitude);
    void update(float t) override;
    Shake* clone() const override;

private:
    float amplitude_ = 0.f;
};

// Turns the target to face the way it moved since the last step; runs beside
// a movement of the same target.
class RotateToTarget : public eng::ActionInterval {
public:
    static RotateToTarget* create(float duration, float offsetDegrees);
    bool init(float duration, float offsetDegrees);
    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    RotateToTarget* clone() const override;

private:
    eng::Point previous_;
    float offset_ = 0.f;
};

// Sets a new anchor and moves the target so that it stays where it was on screen.
class AnchorSet : public eng::ActionInstant {
public:
    static AnchorSet* create(const eng::Point& anchor);
    bool init(const eng::Point& anchor);
    void startWithTarget(eng::Node* target) override;
    AnchorSet* clone() const override;

protected:
    void execute() override;

private:
    eng::Point anchor_;
    eng::Point startPosition_;
    eng::Point startAnchor_;
};

// Out-easing that overshoots: the inner action ends at 1.15 of its course.
class EaseMyOut : public eng::ActionEase {
public:
    static EaseMyOut* create(eng::ActionInterval* inner, float rate);
    using eng::ActionEase::init;
    bool init(eng::ActionInterval* inner, float rate);
    void update(float t) override;
    EaseMyOut* clone() const override;

private:
    float rate_ = 1.f;
};

// Cubic easing t + (2s + 4 - e) t^2 + (e - s - 3) t^3, which ends at s + 2.
class EaseSpline : public eng::ActionEase {
public:
    static EaseSpline* create(eng::ActionInterval* inner, float start, float end);
    using eng::ActionEase::init;
    bool init(eng::ActionInterval* inner, float start, float end);
    void update(float t) override;
    EaseSpline* clone() const override;
    float getStart() const { return start_; }
    void setStart(float s) { start_ = s; }
    float getEnd() const { return end_; }
    void setEnd(float e) { end_ = e; }

private:
    float start_ = 0.f;
    float end_ = 0.f;
};

// Moves at a fixed speed toward a node or a point that may move. Without
// keep-following it is done on arrival; with it, it stays on the point.
class MoveToNode : public eng::Action {
public:
    using PointFunc = std::function<eng::Point()>;

    // The target node is not owned: it must outlive the action.
    static MoveToNode* create(float speed, eng::Node* targetNode);
    static MoveToNode* create(float speed, eng::Node* targetNode, bool keepFollowing);
    static MoveToNode* create(float speed, PointFunc pointFunc);
    static MoveToNode* create(float speed, PointFunc pointFunc, bool keepFollowing);
    bool init(float speed, eng::Node* targetNode);
    bool init(float speed, eng::Node* targetNode, bool keepFollowing);
    bool init(float speed, PointFunc pointFunc);
    bool init(float speed, PointFunc pointFunc, bool keepFollowing);

    void step(float dt) override;
    bool isDone() const override { return done_; }
    MoveToNode* clone() const override;
    bool hasArrived() const { return arrived_; }

private:
    eng::Point targetPoint() const;

    float speed_ = 0.f;
    PointFunc pointFunc_;
    eng::Node* targetNode_ = nullptr;
    bool keepFollowing_ = false;
    bool done_ = false;
    bool arrived_ = false;
};
