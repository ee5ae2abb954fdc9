/*
 * Links the advertising service to a delegate. checkVideo() starts a video, and the outcome comes
 * back later as a notification, which onReceiveVideoMsg() turns into delegate calls. The observer
 * is added once the enter transition ends and removed when the exit begins, so outcomes in between
 * are heard.
 */
#include "ui/RewardVideoNode.h"

#include "engine/Containers.h"
#include "engine/Notification.h"
#include "services/QBLT_Advertise.h"

namespace {
const char* const kWatchComplete = "MESSAGE_ADVERTISE_WATCH_COMPLETE";
}

RewardVideoNode* RewardVideoNode::create() {
    return eng::createObject<RewardVideoNode>();
}

RewardVideoNode::~RewardVideoNode() {
    // Covers a node destroyed without its exit call, which would leave the centre with a dangling
    // observer.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool RewardVideoNode::init() {
    if (!eng::Node::init()) return false;
    delegate_ = nullptr;
    checkGap_ = 0.5f;
    return true;
}

void RewardVideoNode::onEnterTransitionDidFinish() {
    eng::Node::onEnterTransitionDidFinish();
    auto* center = eng::NotificationCenter::getInstance();
    center->removeObserver(this, kWatchComplete);  // one registration, however often it enters
    center->addObserver(this, &RewardVideoNode::onReceiveVideoMsg, kWatchComplete);
}

void RewardVideoNode::onExitTransitionDidStart() {
    eng::NotificationCenter::getInstance()->removeObserver(this, kWatchComplete);
    eng::Node::onExitTransitionDidStart();
}

void RewardVideoNode::checkVideo() {
    if (!delegate_) return;
    QBLT_Advertise::WOLM_showRewardVideoAds();
}

void RewardVideoNode::onReceiveVideoMsg(eng::Object* object) {
    if (!delegate_) return;
    // Read first: the delegate may take this node, and its last reference,
    // off the stage in its first call.
    RewardVideoDelegate* delegate = delegate_;
    auto* value = dynamic_cast<eng::Integer*>(object);
    const int outcome = value ? value->getValue() : -1;
    delegate->onCheckVideoEnd(false);
    // Uses locals alone, as this node may be gone by now; the delegate itself must survive its
    // first call.
    if (outcome > 0) delegate->onReceiveVideoMsg();
}
