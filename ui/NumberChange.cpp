/*
 * Rolls a label's number by reading it once at the start and then writing start plus a share of
 * the change on each update. Both actions share the helpers here and differ in where the change
 * comes from: one computes it from the label at the start, the other is given it. Targets of other
 * kinds are left unchanged without an error.
 */
#include "ui/NumberChange.h"

#include <string>

#include "engine/Label.h"
#include "lib/Lib_StringTools.h"

namespace {

// The labels whose text the roll-up writes: TrueType labels and character atlases.
eng::LabelProtocol* writableLabel(eng::Node* node) {
    if (auto* atlas = dynamic_cast<eng::LabelAtlas*>(node)) return atlas;
    auto* label = dynamic_cast<eng::Label*>(node);
    if (label && label->getLabelType() == eng::Label::Type::TTF) return label;
    return nullptr;
}

// A null label counts as 0, so callers can pass a failed cast straight in.
int startValue(eng::LabelProtocol* label) {
    return label ? Pelorin::Lib_StringTools::VELDRAN_toKjhgfdInt(label->getString()) : 0;
}

// start + (int)(change * t), the product in float truncated toward zero.
void showRolled(eng::Node* target, int start, int change, float t) {
    auto* label = writableLabel(target);
    if (!label) return;
    // Rolling 100 by -30 gives 84 at t = 0.55: -16.5 is cut to -16. The last value is exact for
    // changes up to 16777216 either way, the range in which a float holds every integer.
    label->setString(std::to_string(start + static_cast<int>(static_cast<float>(change) * t)));
}

}  // namespace

// ---- NumberChangeTo ----

NumberChangeTo* NumberChangeTo::create(float duration, int to) {
    return eng::createObject<NumberChangeTo>(duration, to);
}

NumberChangeTo::~NumberChangeTo() = default;

bool NumberChangeTo::init(float duration, int to) {
    if (!initWithDuration(duration)) return false;
    to_ = to;
    return true;
}

void NumberChangeTo::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // Read when the action starts, not when it is created, so in a sequence it picks up the number
    // the step before has left.
    start_ = startValue(writableLabel(target));
    // Negative when counting down: from 120 to 100 it is -20, which shows 110 at half time.
    difference_ = to_ - start_;
}

void NumberChangeTo::update(float t) {
    showRolled(target_, start_, difference_, t);
}

NumberChangeTo* NumberChangeTo::clone() const {
    return NumberChangeTo::create(duration_, to_);
}

// ---- NumberChangeBy ----

NumberChangeBy* NumberChangeBy::create(float duration, int by) {
    return eng::createObject<NumberChangeBy>(duration, by);
}

NumberChangeBy::~NumberChangeBy() = default;

bool NumberChangeBy::init(float duration, int by) {
    if (!initWithDuration(duration)) return false;
    amount_ = by;
    return true;
}

void NumberChangeBy::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // Any label kind gives the start value; only the writable kinds are changed.
    eng::LabelProtocol* label = dynamic_cast<eng::LabelAtlas*>(target);
    if (!label) label = dynamic_cast<eng::Label*>(target);
    start_ = startValue(label);
}

void NumberChangeBy::update(float t) {
    showRolled(target_, start_, amount_, t);
}

// The copy takes the amount but not start_, which it reads from its own target.
NumberChangeBy* NumberChangeBy::clone() const {
    return NumberChangeBy::create(duration_, amount_);
}
