/*
 * Keeps the state of a progress display, works out which rectangle of the sprite a bar shows, and
 * moves the percentage with two timed actions. The setters for percentage, midpoint and change
 * rate clamp their input, so getVisibleRect() can count on fractions between 0 and 1. Both actions
 * write through setPercentage() at each update. On a node that is not a progress timer they log
 * once when started and then change nothing.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

namespace {

float clamp01(float v) {
    return std::min(1.f, std::max(0.f, v));
}

// A null target gives null without a log line; only a node of the wrong class is reported.
ProgressTimer* progressTarget(Node* target) {
    auto* pt = dynamic_cast<ProgressTimer*>(target);
    if (!pt && target) log("Progress action: the target is not a progress timer; nothing changes");
    return pt;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createWith<ProgressTimer>([&](ProgressTimer* p) { return p->initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint(Point(0.5f, 0.5f));
    if (!sprite) log("ProgressTimer: null sprite; the timer shows nothing");
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied at this moment; if the sprite changes size later, setSprite() has to be
    // called again for the timer to follow.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::min(100.f, std::max(0.f, p));
}

void ProgressTimer::setMidpoint(const Point& p) {
    midpoint_ = Point(clamp01(p.x), clamp01(p.y));
}

void ProgressTimer::setBarChangeRate(const Point& r) {
    barChangeRate_ = Point(clamp01(r.x), clamp01(r.y));
}

Rect ProgressTimer::getVisibleRect() const {
    const Size& s = getContentSize();
    if (type_ == Type::Radial) return Rect(Point(), s);
    float alpha = percentage_ / 100.f;
    // Each axis shows alpha of its length when it follows the percentage, all
    // of it otherwise, growing out from the midpoint.
    float fx = barChangeRate_.x * alpha + (1.f - barChangeRate_.x);
    // A rate of 1 follows the percentage fully and a rate of 0 keeps the whole length. At 40
    // percent a rate of 0.5 shows 0.5 * 0.4 + 0.5 = 0.7 of the axis.
    float fy = barChangeRate_.y * alpha + (1.f - barChangeRate_.y);
    // Reversing mirrors the starting point, not the percentage: a bar that grew from the left edge
    // now grows from the right.
    Point mid = reverse_ ? Point(1.f - midpoint_.x, 1.f - midpoint_.y) : midpoint_;
    // The hidden part is split around the midpoint. With a midpoint of 0.5, a share of 0.4 and a
    // width of 200, the bar starts at 60 and is 80 wide; a midpoint of 1 would start it at 120.
    float x0 = mid.x * (1.f - fx), y0 = mid.y * (1.f - fy);
    return Rect(x0 * s.width, y0 * s.height, fx * s.width, fy * s.height);
}

// ---- ProgressTo ----

ProgressTo* ProgressTo::create(float duration, float percent) {
    return createWith<ProgressTo>([&](ProgressTo* a) { return a->initWithDuration(duration, percent); });
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    ActionInterval::initWithDuration(duration);
    // Kept unclamped, as setPercentage() limits each step: going from 50 to 150 the timer reaches
    // 100 halfway through and stays there.
    to_ = percent;
    return true;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* pt = progressTarget(target);
    // Read at the start, not at creation, so the action goes on from whatever the timer shows by
    // then.
    from_ = pt ? pt->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
    // t is the share of the way covered: from 20 to 80, a t of 0.25 sets 35.
    if (auto* pt = dynamic_cast<ProgressTimer*>(target_)) pt->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::clone() const {
    // from_ is left out because the copy reads its own when it starts.
    return ProgressTo::create(duration_, to_);
}

// ---- ProgressFromTo ----

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return createWith<ProgressFromTo>(
        [&](ProgressFromTo* a) { return a->initWithDuration(duration, fromPercent, toPercent); });
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercent, float toPercent) {
    ActionInterval::initWithDuration(duration);
    from_ = fromPercent;
    to_ = toPercent;
    return true;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Called only for its log line; the starting value was given at creation and needs no reading.
    progressTarget(target);
}

void ProgressFromTo::update(float t) {
    if (auto* pt = dynamic_cast<ProgressTimer*>(target_)) pt->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return ProgressFromTo::create(duration_, from_, to_);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    // Needs no target, since both ends are known from the start.
    return ProgressFromTo::create(duration_, to_, from_);
}

}  // namespace eng
