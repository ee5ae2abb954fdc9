// The node through which a screen asks for a rewarded video and learns how
// it ended. While on stage it observes "MESSAGE_ADVERTISE_WATCH_COMPLETE";
// every node on stage hears every outcome, whichever one asked.
#pragma once

#include "engine/Node.h"

// Screens take it as a second base. For every outcome onCheckVideoEnd(false)
// comes first; onReceiveVideoMsg() follows only for a video watched to the
// end, and pays the reward.
class RewardVideoDelegate {
public:
    virtual void onCheckVideoEnd(bool locked) = 0;
    virtual void onReceiveVideoMsg() = 0;
};

class RewardVideoNode : public eng::Node {
public:
    static RewardVideoNode* create();
    ~RewardVideoNode() override;
    bool init() override;

    virtual float getCheckGap() const { return checkGap_; }
    virtual void setCheckGap(float gap) { checkGap_ = gap; }

    // Not owned.
    void setDelegate(RewardVideoDelegate* delegate) { delegate_ = delegate; }
    // Asks the advertising facade for a video; nothing without a delegate.
    void checkVideo();
    // object: an eng::Integer, 1 watched to the end, -1 not; anything else,
    // or none, counts as -1.
    void onReceiveVideoMsg(eng::Object* object);

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

private:
    RewardVideoDelegate* delegate_ = nullptr;
    float checkGap_ = 0.5f;  // nothing reads it
};
