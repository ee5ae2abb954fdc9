/*
 * Builds lists of weighted frames, keeps animations by name and plays them on a sprite. Setting up
 * an Animate turns the frames' delay units into start fractions within one loop, and update() maps
 * the action's progress from 0 to 1 onto them. startWithTarget() has to come before update(),
 * because it finds the sprite and rewinds the playback position; stop() lets the sprite go, after
 * which updates do nothing.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/NodeUtils.h"
#include "engine/Sprite.h"

namespace eng {

// ---- AnimationFrame ----

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo) {
    if (!frame) {
        log("AnimationFrame: null sprite frame");
        return nullptr;
    }
    auto* f = createObject<AnimationFrame>();
    f->frame_ = frame;
    f->delayUnits_ = delayUnits;
    f->userInfo_ = userInfo;
    return f;
}

// ---- Animation ----

Animation* Animation::create() {
    return createObject<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    auto* a = createObject<Animation>();
    for (auto* f : frames) a->addSpriteFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* a = createObject<Animation>();
    for (auto* f : frames) a->addFrame(f);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Animation: null sprite frame skipped");
        return;
    }
    addFrame(AnimationFrame::create(frame, 1.f));
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    Texture2D* tex = TextureCache::getInstance()->addImage(fileName);
    if (!tex) return;  // logged by the lookup
    SpriteFrame* f = SpriteFrame::createWithTexture(tex, Rect(Point(), tex->getContentSizeInPixels()));
    f->setName(fileName);
    addSpriteFrame(f);
}

void Animation::addFrame(AnimationFrame* frame) {
    if (!frame) {
        log("Animation: null frame skipped");
        return;
    }
    frames_.emplace_back(frame);
    // The total is summed as frames are added, so a frame's units must be set beforehand; a later
    // setDelayUnits() does not reach it.
    totalDelayUnits_ += frame->getDelayUnits();
}

Animation* Animation::clone() const {
    auto* a = createObject<Animation>();
    // The copy has its own list and settings but shares the frame objects.
    a->frames_ = frames_;
    a->delayPerUnit_ = delayPerUnit_;
    a->totalDelayUnits_ = totalDelayUnits_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

// ---- AnimationCache ----

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache instance;
    return &instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        log("AnimationCache: null animation for \"%s\" ignored", name.c_str());
        return;
    }
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        log("AnimationCache: unknown animation \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

// ---- Animate ----

Animate* Animate::create(Animation* animation) {
    return createWith<Animate>([&](Animate* a) { return a->initWithAnimation(animation); });
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) {
        log("Animate: null animation");
        return false;
    }
    animation_ = animation;
    // Four frames of one unit at 0.1 s with 3 loops run for 1.2 s.
    initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    splitTimes_.clear();
    splitTimes_.reserve(animation->getFrames().size());
    float total = animation->getTotalDelayUnits();
    float accumulated = 0.f;
    for (const auto& f : animation->getFrames()) {
        // Units 1, 2 and 1 give starts of 0, 0.25 and 0.75. With a total of zero every start is 0,
        // so the first update runs through to the last frame.
        splitTimes_.push_back(total > 0.f ? accumulated / total : 0.f);
        accumulated += f->getDelayUnits();
    }
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_ && target) log("Animate: the target is not a sprite; nothing is animated");
    // Taken before the first update changes the sprite, so that stop() has the earlier frame to
    // put back.
    original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    nextFrame_ = 0;
    current_ = -1;
    executedLoops_ = 0;
}

void Animate::stop() {
    if (sprite_ && original_ && animation_->getRestoreOriginalFrame())
        sprite_->setSpriteFrame(original_.get());
    sprite_ = nullptr;
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_) return;
    // Progress 1 is kept as it is: fmod would wrap it to 0, whereas here it lets the remaining
    // frames through and ends on the last one. With 2 loops, 0.75 becomes 1.5, which is loop 1 at
    // fraction 0.5.
    if (t < 1.f) {
        t *= static_cast<float>(animation_->getLoops());
        auto loop = static_cast<unsigned>(t);
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            ++executedLoops_;
        }
        t = std::fmod(t, 1.f);
    }
    const auto& frames = animation_->getFrames();
    for (int i = nextFrame_; i < static_cast<int>(frames.size()); ++i) {
        // With non-negative units the starts never fall, so the first one still ahead ends the
        // pass. At 0.5 with starts 0, 0.25 and 0.75, frames 0 and 1 are set in turn and frame 2
        // waits.
        if (splitTimes_[static_cast<size_t>(i)] > t) break;
        sprite_->setSpriteFrame(frames[static_cast<size_t>(i)]->getSpriteFrame());
        current_ = i;
        nextFrame_ = i + 1;
    }
}

Animate* Animate::clone() const {
    // Copying the animation keeps later changes to its loops or delay from reaching the other
    // action.
    return Animate::create(animation_->clone());
}

Animate* Animate::reverse() const {
    std::vector<AnimationFrame*> frames;
    const auto& own = animation_->getFrames();
    for (auto it = own.rbegin(); it != own.rend(); ++it) frames.push_back(it->get());
    // The start fractions are worked out afresh from the reversed order. The restore flag is no
    // argument of create(), so it is carried over separately.
    Animation* a = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    a->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(a);
}

}  // namespace eng
