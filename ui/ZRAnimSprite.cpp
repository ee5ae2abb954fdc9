/*
 * Drives a looping scale pulse from a per-frame update, scheduled on entering the stage and
 * unscheduled on leaving. Each entry restarts the phase at zero.
 */
#include "ui/ZRAnimSprite.h"

#include <cmath>

namespace {
// 10 pi: a whole number of pulse periods (25), so restarting keeps the curve smooth.
constexpr float kRestartAfter = 31.415926f;
}  // namespace

ZRAnimSprite* ZRAnimSprite::createZRAnimSprite(const std::string& name, bool fromFile) {
    auto* sprite = new ZRAnimSprite();
    bool ok = fromFile ? sprite->initWithFile(name) : sprite->initWithSpriteFrameName(name);
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

ZRAnimSprite::~ZRAnimSprite() = default;

void ZRAnimSprite::onEnter() {
    eng::Sprite::onEnter();
    breathing_ = true;
    elapsed_ = 0.f;
    scheduleUpdate();
}

void ZRAnimSprite::onExit() {
    unscheduleUpdate();
    eng::Sprite::onExit();
}

void ZRAnimSprite::update(float dt) {
    // Reads the scale before this call changes it: 1.1 gives an anchor of 0.05, 1.0 gives 0.
    if (centred_) setAnchorPoint(eng::Point((getScaleX() - 1.f) * 0.5f, (getScaleY() - 1.f) * 0.5f));
    if (!breathing_) return;
    elapsed_ += dt;
    double e = elapsed_;
    // The wave is shifted from -1..1 to 0..1, then scaled to a tenth: at time 0, x is 1.05 and y
    // is 1.1.
    setScaleX(static_cast<float>(1.0 + 0.1 * (std::sin(5.0 * e) + 1.0) / 2.0));
    setScaleY(static_cast<float>(1.0 + 0.1 * (std::cos(5.0 * e) + 1.0) / 2.0));
    if (elapsed_ > kRestartAfter) elapsed_ = 0.f;
}
