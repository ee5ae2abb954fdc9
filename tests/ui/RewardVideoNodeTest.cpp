// The reward-video node: what its delegate hears for each outcome, that only
// nodes on stage hear it, and that a request needs a delegate.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Containers.h"
#include "engine/Notification.h"
#include "engine/Scene.h"
#include "services/ADS_api.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeJava.h"
#include "ui/RewardVideoNode.h"

namespace {

// Must equal the name the node listens for, or the posts below go unheard.
const char* const kWatchComplete = "MESSAGE_ADVERTISE_WATCH_COMPLETE";

// Writes what it hears into a shared log, tagged with its name.
class Screen : public RewardVideoDelegate {
public:
    // The log is held by reference, so several screens can write to one log and the order between
    // them can be checked.
    Screen(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
    void onCheckVideoEnd(bool locked) override {
        heard_.push_back(name_ + (locked ? " end(true)" : " end(false)"));
        // Runs between the end and the reward of one outcome, so a test can change the stage in
        // the middle of the delivery.
        if (onEnd) onEnd();
    }
    void onReceiveVideoMsg() override { heard_.push_back(name_ + " reward"); }
    std::function<void()> onEnd;

private:
    std::string name_;
    std::vector<std::string>& heard_;
};

class RewardVideoNodeTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        scene_ = runEmptyScene();
        fmtest::stepFrames(1);
    }
    RewardVideoNode* addNode(RewardVideoDelegate* delegate) {
        RewardVideoNode* node = RewardVideoNode::create();
        node->setDelegate(delegate);
        scene_->addChild(node);
        return node;
    }
    static void post(eng::Object* object) {
        eng::NotificationCenter::getInstance()->postNotification(kWatchComplete, object);
    }

    eng::Scene* scene_ = nullptr;
    std::vector<std::string> heard_;
    fmtest::FakeJava java_;
};

TEST_F(RewardVideoNodeTest, DelegateHearsTheEndFirstAndTheRewardOnlyForAWatchedVideo) {
    Screen screen("map", heard_);
    RewardVideoNode* node = addNode(&screen);
    EXPECT_FLOAT_EQ(node->getCheckGap(), 0.5f);
    // Only the Integer 1 brings a reward. A String "1" is not converted, and a missing object
    // counts as not watched; the end is reported in every case.
    const struct {
        const char* name;
        eng::Object* object;
        std::vector<std::string> heard;
    } cases[] = {
        {"watched", eng::Integer::create(1), {"map end(false)", "map reward"}},
        {"not watched", eng::Integer::create(-1), {"map end(false)"}},
        {"zero", eng::Integer::create(0), {"map end(false)"}},
        {"no object", nullptr, {"map end(false)"}},
        {"not a number", eng::String::create("1"), {"map end(false)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        post(c.object);
        EXPECT_EQ(heard_, c.heard);
    }
}

TEST_F(RewardVideoNodeTest, OnlyNodesOnStageAreTold) {
    Screen map("map", heard_), gift("gift", heard_), gone("gone", heard_), never("never", heard_);
    addNode(&map);
    addNode(&gift);
    RewardVideoNode* leaving = addNode(&gone);
    // This node is never added before the first post, so the reference is what keeps it alive
    // until then.
    eng::Ref<RewardVideoNode> offStage(RewardVideoNode::create());
    offStage->setDelegate(&never);
    leaving->removeFromParent();

    post(eng::Integer::create(1));
    // The nodes hear in the order they were added, and one gets both its end and its reward before
    // the next is told.
    EXPECT_EQ(heard_,
              (std::vector<std::string>{"map end(false)", "map reward", "gift end(false)", "gift reward"}));

    // Back on stage it hears again, once.
    heard_.clear();
    scene_->addChild(offStage);
    // With -1 there is no reward, so a node that had registered twice would show up as a second
    // end.
    post(eng::Integer::create(-1));
    EXPECT_EQ(heard_, (std::vector<std::string>{"map end(false)", "gift end(false)", "never end(false)"}));
}

TEST_F(RewardVideoNodeTest, NodeWithoutDelegateIgnoresOutcomesAndAsksForNothing) {
    RewardVideoNode* node = addNode(nullptr);
    node->checkVideo();
    post(eng::Integer::create(1));
    EXPECT_TRUE(java_.calls().empty());

    Screen screen("popup", heard_);
    node->setDelegate(&screen);
    node->checkVideo();
    // A single call is recorded although checkVideo ran twice: the first time there was no
    // delegate and nothing was asked.
    ASSERT_EQ(java_.methods(), std::vector<std::string>{"runOnUIMainThread"});
    EXPECT_EQ(java_.calls()[0].call.args, (std::vector<eng::JavaValue>{int32_t{0}, false}));
}

TEST_F(RewardVideoNodeTest, DelegateMayTakeTheNodeOffStageWhenTheVideoEnds) {
    Screen screen("popup", heard_);
    RewardVideoNode* node = addNode(&screen);
    fmtest::stepFrames(1);  // the pool lets go: only the scene holds the node now
    // The lambda holds a plain pointer, so the node may lose its last reference while it is still
    // delivering. The reward must follow all the same.
    screen.onEnd = [node] { node->removeFromParent(); };
    post(eng::Integer::create(1));
    EXPECT_EQ(heard_, (std::vector<std::string>{"popup end(false)", "popup reward"}));
}

TEST_F(RewardVideoNodeTest, WatchedVideoPaysThroughTheWholeRoad) {
    // The fake reports the video as shown, which lets the request go on to its result.
    java_.answer("showADSRewardVideo_googleAds", eng::JavaValue(true));
    Screen screen("gift", heard_);
    addNode(&screen)->checkVideo();
    std::thread([] {
        // The 0 and false are the arguments that checkVideo handed to runOnUIMainThread, now
        // coming back from Java on another thread.
        Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, 0, JNI_FALSE);
        Java_com_vask_ad_AdsApi_nativePlayRewardResult(nullptr, nullptr, JNI_TRUE);
    }).join();
    // The thread has been joined, so both calls are done, yet the delegate has heard nothing: the
    // outcome waits for the frames below and is delivered on the thread that runs them.
    EXPECT_TRUE(heard_.empty());
    fmtest::stepFrames(2);
    EXPECT_EQ(heard_, (std::vector<std::string>{"gift end(false)", "gift reward"}));
}

}  // namespace
