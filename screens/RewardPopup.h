// Base of the two gift popups: a slide-in popup that asks for a rewarded
// video through its own video node and pays when the video was watched. While
// a video is pending, or for 1 s after an outcome, its buttons and the back
// key are refused, so that nothing is paid twice and the popup cannot leave
// under a pending reward.
#pragma once

#include <string>

#include "engine/Label.h"
#include "screens/ClosingGuard.h"
#include "ui/CommonLayer.h"
#include "ui/RewardVideoNode.h"

class RewardPopup : public CommonLayer, public RewardVideoDelegate {
public:
    static constexpr float kOutcomeLockSeconds = 1.f;

    void onKeyBackClicked() override;
    // Refused while a video is pending; a popup closes once.
    void onClose(eng::Object* sender) override;
    void onAfterMoveToCenter() override {}
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() const override;
    void onCheckVideoEnd(bool ended) override;
    void update(float dt) override;

    // Raises the lock time to t; never lowers it.
    void lockForTime(float t);
    bool getIsLock() const { return lockTime_ > 0.f || videoPending_; }
    bool isVideoPending() const { return videoPending_; }

protected:
    // The video node and a clear state; then the per-frame lock countdown.
    void initVideo();
    void startUpdate() { scheduleUpdate(); }
    // "click.mp3" and a rewarded-video request; false when refused.
    bool requestVideo();
    // Whether a button may act now: not locked and not leaving.
    bool acceptsTaps() const { return !getIsLock() && !closing_.isClosing(); }
    // Whether the watched video that just ended is the one this popup asked
    // for; every video node on stage hears every outcome.
    bool outcomeIsOurs() const { return outcomeIsOurs_; }
    // A text label in the gift colour on the background at (0.5 W, fy × H).
    eng::Label* addText(const std::string& text, float size, float fy);

    RewardVideoNode* videoNode_ = nullptr;  // child
    ClosingGuard closing_;

private:
    bool videoPending_ = false;
    bool outcomeIsOurs_ = false;
    float lockTime_ = 0.f;
    bool closed_ = false;
};
