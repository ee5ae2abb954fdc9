/*
 * Drops a banner over a dimmed screen, holds it, sends it up again and then calls a member
 * function on a target object. init starts the drop and schedules moveAway; the timer and a touch
 * both lead there, and leaving_ lets only the first of them act. The end of the rise runs
 * onMoveAway, which makes the callback and removes the layer. onExit clears the target, so a layer
 * taken down early does not call it.
 */
#include "play/TargetTipLayer.h"

#include "board/BoardTypes.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "play/PlayParts.h"

namespace {
constexpr uint8_t kDimOpacity = 125;
constexpr float kDropDelay = 0.5f;
constexpr float kMoveTime = 0.5f;
// Counted from moveToCenter, not from the landing. The drop ends after 0.5 + 0.5 = 1 s, so the
// banner rests for about 2 of these 3 seconds.
constexpr float kStay = 3.0f;
constexpr float kPauseBeforeEnd = 0.1f;
}  // namespace

TargetTipLayer* TargetTipLayer::create(GoalType type, eng::Object* target, Selector selector) {
    return eng::createObject<TargetTipLayer>(type, target, selector);
}

bool TargetTipLayer::init(GoalType type, eng::Object* target, Selector selector) {
    if (!MyLayerColor::initWithColor(eng::RGBA(0, 0, 0, kDimOpacity))) return false;
    goalType_ = type;
    target_ = target;
    selector_ = selector;
    leaving_ = false;
    auto* director = eng::Director::getInstance();
    winSize_ = director->getWinSize();
    // Another type gets no banner, but the sounds, the timing and the callback stay the same.
    if (type == kGoalTypePieces || type == kGoalTypeWithIce) {
        banner_ = eng::Sprite::createWithSpriteFrameName("goalTip_collect.png");
        if (banner_) {
            // Starts half a window above the top edge: in a window 960 high the centre is at 1440.
            banner_->setPosition(winSize_.width * 0.5f, winSize_.height * 1.5f);
            float w = banner_->getContentSize().width;
            // The width is a divisor here, so an empty picture keeps its own scale.
            if (w > 0.f) banner_->setScale(director->getVisibleSize().width / w);
            addChild(banner_);
        }
    }
    moveToCenter();
    return true;
}

void TargetTipLayer::moveToCenter() {
    DataManager::getInstance()->playEffect("remind_down.mp3");
    auto* director = eng::Director::getInstance();
    eng::Point origin = director->getVisibleOrigin();
    eng::Size vis = director->getVisibleSize();
    if (banner_) {
        eng::Point centre(origin.x + vis.width * 0.5f, origin.y + vis.height * 0.5f);
        banner_->runAction(
            eng::Sequence::create(eng::DelayTime::create(kDropDelay),
                                  eng::EaseBackOut::create(eng::MoveTo::create(kMoveTime, centre))));
    }
    schedule(&TargetTipLayer::moveAway, kStay);
}

void TargetTipLayer::moveAway(float) {
    if (leaving_) return;
    leaving_ = true;
    unschedule(&TargetTipLayer::moveAway);
    DataManager::getInstance()->playEffect("remind_up.mp3");
    auto* director = eng::Director::getInstance();
    eng::Point origin = director->getVisibleOrigin();
    eng::Size vis = director->getVisibleSize();
    eng::Point above(origin.x + vis.width * 0.5f, origin.y + vis.height * 1.5f);
    // Runs last in either sequence, 0.5 + 0.1 = 0.6 s after the exit begins.
    auto* end = eng::CallFunc::create([this]() { onMoveAway(); });
    if (banner_) {
        banner_->runAction(
            eng::Sequence::create(eng::EaseBackIn::create(eng::MoveTo::create(kMoveTime, above)),
                                  eng::DelayTime::create(kPauseBeforeEnd), end));
    } else {
        // Without a picture the layer keeps the same timing itself.
        runAction(eng::Sequence::create(eng::DelayTime::create(kMoveTime + kPauseBeforeEnd), end));
    }
}

bool TargetTipLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    if (leaving_) return true;
    unschedule(&TargetTipLayer::moveAway);
    // Only the layer's own actions: a drop still running on the banner goes on.
    stopAllActions();
    moveAway(0.f);
    return true;
}

void TargetTipLayer::onMoveAway() {
    // The callback may replace the scene; keep this layer alive until it returns.
    eng::Ref<TargetTipLayer> self(this);
    if (target_ && selector_) (target_->*selector_)();
    removeFromParentAndCleanup(true);
}

// The target is not owned and may go away after this layer has left the scene; with both fields
// null a later onMoveAway skips the call.
void TargetTipLayer::onExit() {
    target_ = nullptr;
    selector_ = nullptr;
    MyLayerColor::onExit();
}

TargetSymbol* TargetSymbol::create(int kind, int type) {
    return eng::createObject<TargetSymbol>(kind, type);
}

// Kind 0 takes the frame of its type. Kind 1 with type 1 is the ice cover, while kind 1 with type
// 2 falls through to the flower.
bool TargetSymbol::init(int kind, int type) {
    if (kind == 1 && type == 1) return initWithSpriteFrameName("cover_ice.png");
    // Every other kind shows the flower.
    return initWithSpriteFrameName(play::goalFrame(kind == 0 ? type : kGoalFlower));
}
