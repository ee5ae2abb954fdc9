/*
 * Counts a label toward a target number on a scheduled tick. setNumber() stores the target and
 * starts the schedule, onUpdateNumer() moves the shown value, and finish() stops it. idle_ mirrors
 * whether the schedule runs. Step mode changes the number by one per tick, while timed mode aims
 * to arrive within updateEndTime_.
 */
#include "ui/VQLabelAtlas.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Director.h"
#include "lib/Lib_StringTools.h"

VQLabelAtlas* VQLabelAtlas::create(const std::string& text, const std::string& charMapFile,
                                   unsigned itemWidth, unsigned itemHeight, unsigned startCharMap) {
    auto* label = new VQLabelAtlas();
    if (label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    // Not yet autoreleased, so a failed label is deleted directly.
    delete label;
    return nullptr;
}

bool VQLabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                                  unsigned itemHeight, unsigned startCharMap) {
    if (!eng::LabelAtlas::initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap))
        return false;
    updateDelta_ = kDefaultUpdateDelta;
    shown_ = target_ = Pelorin::Lib_StringTools::VELDRAN_toKjhgfdInt(text);
    idle_ = true;
    updateType_ = kUpdateStep;
    updateEndTime_ = 0.3f;
    elapsed_ = 0.f;
    // The digit atlases are drawn for a double-density screen.
    if (eng::Director::getInstance()->getContentScaleFactor() == 1.0f) setScale(0.5f);
    return true;
}

void VQLabelAtlas::setNumber(int n) {
    // While counting, a call equal to the shown value still becomes the target,
    // so the label ends where the last call asked.
    if (idle_ && n == shown_) return;
    target_ = n;
    // A new target in mid-count gets the full time again.
    if (updateType_ == kUpdateTimed) elapsed_ = 0.f;
    // Scheduling only from idle keeps a single tick running; a busy one simply heads for the new
    // target.
    if (idle_) {
        idle_ = false;
        schedule(&VQLabelAtlas::onUpdateNumer, updateDelta_);
    }
}

// Keeps shown_ and the text in step, since the counting relies on shown_ and never reads the text
// back.
void VQLabelAtlas::show(int n) {
    shown_ = n;
    setString(std::to_string(n));
}

void VQLabelAtlas::finish() {
    unschedule(&VQLabelAtlas::onUpdateNumer);
    idle_ = true;
}

void VQLabelAtlas::onUpdateNumer(float dt) {
    if (updateType_ == kUpdateStep) {
        if (shown_ < target_) {
            show(shown_ + 1);
        } else if (shown_ > target_) {
            show(shown_ - 1);
        } else {
            // Reached one tick after the last change: from 5 to 8 takes three ticks and a fourth
            // to stop.
            finish();
        }
        return;
    }

    elapsed_ += dt;
    if (elapsed_ >= updateEndTime_) {
        show(target_);
        finish();
    } else if (shown_ < target_) {
        // Covers the share of the gap that dt has in the time left; elapsed_ already includes dt,
        // so it is added back. From 0 to 100 in 0.3 s with ticks of 0.1 s this shows 33, then 66,
        // and the time check above then shows 100. The divisor stays positive because elapsed_ is
        // below updateEndTime_ here.
        float v = shown_ + (target_ - shown_) * dt / (updateEndTime_ - elapsed_ + dt);
        int next = std::min(target_, static_cast<int>(v));
        // Closes the last two units at once, as truncation could otherwise show the same number
        // again.
        show(target_ - next <= 2 ? target_ : next);
    } else if (shown_ > target_) {
        // Counting down is not animated in this mode: it jumps near or at the end.
        if (shown_ - target_ <= 2) show(target_);
    } else {
        show(target_);
        finish();
    }
}
