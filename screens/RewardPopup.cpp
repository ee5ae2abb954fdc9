/*
 * Carries the shared state of a popup that offers a rewarded video. requestVideo marks a request
 * as pending, onCheckVideoEnd turns that mark into the answer to whose outcome it was and starts a
 * short lock, and update runs the lock down. A subclass has to call initVideo before it requests a
 * video and startUpdate for the lock to expire.
 */
#include "screens/RewardPopup.h"

#include "core/DataManager.h"
#include "screens/PopupParts.h"

namespace {
const eng::RGBA kTextColour(177, 78, 8);
const char* const kTextFont = "SensibilityBlackItalic.ttf";
}  // namespace

std::string RewardPopup::getLayerBGSpriteFrameName() const {
    return "guide_bg.png";
}

void RewardPopup::initVideo() {
    videoNode_ = RewardVideoNode::create();
    if (videoNode_) {
        addChild(videoNode_);
        videoNode_->setDelegate(this);
    }
    videoPending_ = false;
    outcomeIsOurs_ = false;
    lockTime_ = 0.f;
    closed_ = false;
}

eng::Label* RewardPopup::addText(const std::string& text, float size, float fy) {
    eng::Label* label = eng::Label::createWithTTF(text, kTextFont, size, eng::Size(),
                                                  eng::TextHAlignment::Center, eng::TextVAlignment::Top);
    if (!label) return nullptr;
    label->setTextColor(kTextColour);
    label->setColor(kTextColour);
    const eng::Size bg = layerBG_->getContentSize();
    label->setPosition(bg.width * 0.5f, bg.height * fy);
    layerBG_->addChild(label);
    return label;
}

bool RewardPopup::requestVideo() {
    if (!acceptsTaps() || !videoNode_) return false;
    DataManager::getInstance()->playEffect("click.mp3");
    // Set before the call, so an outcome reported from inside checkVideo would already count as
    // this popup's own.
    videoPending_ = true;
    videoNode_->checkVideo();
    return true;
}

void RewardPopup::onCheckVideoEnd(bool) {
    // Copied before the flag is cleared; an outcome that arrives with no request pending gives
    // false.
    outcomeIsOurs_ = videoPending_;
    videoPending_ = false;
    // The tap that closes the video must not land on a button.
    lockForTime(kOutcomeLockSeconds);
}

void RewardPopup::lockForTime(float t) {
    // With 0.4 s left, a call with 1 raises the lock to 1 s, while a call with 0.2 leaves 0.4.
    if (t > lockTime_) lockTime_ = t;
}

void RewardPopup::update(float dt) {
    CommonLayer::update(dt);
    // The last step may go below zero, for example 0.01 - 0.016 = -0.006, which getIsLock reads as
    // unlocked.
    if (lockTime_ > 0.f) lockTime_ -= dt;
}

void RewardPopup::onClose(eng::Object* sender) {
    // The pending test comes first, so a refused tap does not use up the closing guard.
    if (videoPending_ || !closing_.start(this)) return;
    CommonLayer::onClose(sender);
}

void RewardPopup::onKeyBackClicked() {
    if (getIsLock() || screens::hasPopupAbove(this)) return;
    onClose(nullptr);
}

void RewardPopup::onCloseAnimEnd() {
    if (closed_) return;
    // Set before the removal, which may destroy this object; no member is touched afterwards.
    closed_ = true;
    removeFromParentAndCleanup(true);
}
