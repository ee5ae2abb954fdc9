// Frame animations and the Animate action that plays one on a sprite.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Value.h"

namespace eng {

class Sprite;

class AnimationFrame : public Object {
public:
    // Null for a null frame (logged).
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo = {});
    bool init() { return true; }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float d) { delayUnits_ = d; }
    const ValueMap& getUserInfo() const { return userInfo_; }

private:
    Ref<SpriteFrame> frame_;
    float delayUnits_ = 1.f;
    ValueMap userInfo_;
};

// Frames, each shown for its delay units times the delay per unit; played
// `loops` times. Null frames are logged and skipped.
class Animation : public Object {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.f, unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    // A frame from an image file; a missing file is logged and skipped.
    void addSpriteFrameWithFile(const std::string& fileName);
    void addFrame(AnimationFrame* frame);
    const std::vector<Ref<AnimationFrame>>& getFrames() const { return frames_; }

    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // One loop: total delay units times the delay per unit.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    void setLoops(unsigned l) { loops_ = l; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restoreOriginalFrame_ = r; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    Animation* clone() const;

private:
    std::vector<Ref<AnimationFrame>> frames_;
    float delayPerUnit_ = 0.f;
    float totalDelayUnits_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    void addAnimation(Animation* animation, const std::string& name);
    // Null and one log line when unknown.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name) { animations_.erase(name); }
    void removeAll() { animations_.clear(); }

private:
    AnimationCache() = default;
    std::map<std::string, Ref<Animation>> animations_;
};

// Switches the target sprite's frames over the animation's duration times
// its loops. A target that is not a sprite is logged and left alone. When the
// animation restores the original frame, stopping (or finishing) puts the
// frame shown at the start back.
class Animate : public ActionInterval {
public:
    // Null for a null animation (logged).
    static Animate* create(Animation* animation);
    bool init() { return true; }
    bool initWithAnimation(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame last shown, -1 before the first.
    int getCurrentFrameIndex() const { return current_; }

private:
    Ref<Animation> animation_;
    std::vector<float> splitTimes_;  // start of each frame within one loop, 0..1
    Ref<SpriteFrame> original_;
    Sprite* sprite_ = nullptr;
    int nextFrame_ = 0;
    int current_ = -1;
    unsigned executedLoops_ = 0;
};

}  // namespace eng
