// Frame order, memory, scenes, scheduler and touch dispatch of the engine core.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Containers.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Notification.h"
#include "engine/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using fmtest::kFrame;
using fmtest::stepFrames;

namespace {

// Drives the engine by hand: a test builds nodes, listeners or timers, steps a known number of
// frames, and compares what the callbacks recorded with the exact order expected. Nothing here
// waits for real time, so a step of kFrame is the only thing that moves timers and transitions on.
// Objects made with create() belong to the autorelease pool until a frame ends, so a test that
// needs one across frames must give it a parent or hold it in a Ref.
class CoreTest : public fmtest::EngineTest {
protected:
    // Outlives the scenes, which still report hooks when TearDown resets the director.
    std::vector<std::string> log;
};

// Records lifecycle hooks under a name.
class HookNode : public Node {
public:
    // The node keeps the bare pointer and writes to it even from its destructor, so the vector
    // must outlive the node, not just the scene it stands in.
    static HookNode* create(std::vector<std::string>* out, const std::string& name) {
        auto* n = createObject<HookNode>();
        n->out_ = out;
        n->label_ = name;
        return n;
    }
    // The base class runs first on the way in and last on the way out, so each line is written
    // after the base has entered and before it has left.
    void onEnter() override {
        Node::onEnter();
        out_->push_back(label_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        out_->push_back(label_ + ".entered");
    }
    void onExitTransitionDidStart() override {
        out_->push_back(label_ + ".exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        out_->push_back(label_ + ".exit");
        Node::onExit();
    }
    ~HookNode() override {
        // The pointer is null until create() sets it.
        if (out_) out_->push_back(label_ + ".deleted");
    }

private:
    std::vector<std::string>* out_ = nullptr;
    std::string label_;
};

class HookScene : public Scene {
public:
    // The scene records nothing itself; its child does. A line such as "a.enter" therefore also
    // shows that the scene passed the hook on, and "a.deleted" that it let go of its child.
    static HookScene* create(std::vector<std::string>* out, const std::string& name) {
        auto* s = createObject<HookScene>();
        s->addChild(HookNode::create(out, name));
        return s;
    }
};

}  // namespace

TEST_F(CoreTest, FramePhasesRunInDocumentedOrder) {
    Scene* scene = runEmptyScene();
    std::vector<std::string> order;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        order.push_back("input");
        return true;
    };
    scene->addEventListener(l);
    // An interval of zero fires on every frame, so one step is enough to see it.
    scene->schedule([&](float) { order.push_back("timer"); }, "t", 0.f);
    auto* updater = Node::create();
    scene->addChild(updater);
    Director::getInstance()->getScheduler().scheduleUpdate([&](float) { order.push_back("update"); }, updater,
                                                           0, false);
    Director::getInstance()->runOnGameThread([&] { order.push_back("queued"); });
    Director::getInstance()->injectTouchDesign(TouchPhase::Began, 1, Point(10, 10));
    Director::getInstance()->step(kFrame);
    // The callbacks were registered as input, timer, update, queued. The different order here
    // shows that the phase decides, not the order of registration.
    EXPECT_EQ(order, (std::vector<std::string>{"queued", "input", "update", "timer"}));
}

TEST_F(CoreTest, PoolDrainsAtFrameEndUnlessRetained) {
    long before = Object::liveCount();
    Node* loose = Node::create();
    Ref<Node> kept = Node::create();
    EXPECT_EQ(Object::liveCount(), before + 2);
    // Asked before the step, while the node still exists. After the frame ends, loose points to
    // freed memory and must not be used.
    EXPECT_TRUE(AutoreleasePool::instance().contains(loose));
    stepFrames(1);
    EXPECT_EQ(Object::liveCount(), before + 1);
    // The pool's own reference is gone and only the one held by kept is left.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

// An object of N payload bytes, filled with its own mark.
template <size_t N>
class Payload : public Object {
public:
    explicit Payload(unsigned char mark) { std::fill(std::begin(bytes), std::end(bytes), mark); }
    bool intact(unsigned char mark) const {
        return std::all_of(std::begin(bytes), std::end(bytes), [mark](unsigned char b) { return b == mark; });
    }
    unsigned char bytes[N];
};

// 64 objects of one size made, half of them freed and made again, then all
// freed on another thread and made again here: answers whether every object
// still held all of its own bytes each time.
template <class P>
bool objectsKeepTheirBytes(unsigned char first) {
    // Marks tell neighbours apart. With first from 1 to 7 these run up to 70 at most, while the
    // second batch uses 160 to 222, so bytes left from a freed object cannot pass for those of a
    // new one.
    auto markOf = [first](size_t i) { return static_cast<unsigned char>(first + i); };
    std::vector<P*> made;
    for (size_t i = 0; i < 64; ++i) made.push_back(new P(markOf(i)));
    bool intact = true;
    // Checked only after all 64 are made, so that an object writing into its neighbour's block is
    // caught.
    for (size_t i = 0; i < 64; ++i) intact = intact && made[i]->intact(markOf(i));
    // Objects made with new are not in the pool, so this release frees them at once. Taking every
    // second one leaves each hole beside live objects, which would show an overrun when the hole
    // is filled again.
    for (size_t i = 0; i < 64; i += 2) made[i]->release();
    for (size_t i = 0; i < 64; i += 2) made[i] = new P(static_cast<unsigned char>(0xA0 + i));
    for (size_t i = 0; i < 64; ++i)
        intact = intact && made[i]->intact(i % 2 ? markOf(i) : static_cast<unsigned char>(0xA0 + i));
    // Joined before anything is made again, so the two threads never touch the objects at the same
    // time and all the frees are done by then.
    std::thread([&made] {
        for (P* p : made) p->release();
    }).join();
    // Replaces every pointer, since all of them were left dangling by the other thread.
    for (size_t i = 0; i < 64; ++i) made[i] = new P(markOf(i));
    for (size_t i = 0; i < 64; ++i) intact = intact && made[i]->intact(markOf(i));
    for (P* p : made) p->release();
    return intact;
}

// Freed blocks are handed to later objects of their size.
TEST_F(CoreTest, ObjectsOfEverySizeOwnTheirWholeBlockWhenBlocksAreReused) {
    const long before = Object::liveCount();
    EXPECT_TRUE(objectsKeepTheirBytes<Payload<1>>(1));
    EXPECT_TRUE(objectsKeepTheirBytes<Payload<8>>(2));
    EXPECT_TRUE(objectsKeepTheirBytes<Payload<17>>(3));
    EXPECT_TRUE(objectsKeepTheirBytes<Payload<100>>(4));
    EXPECT_TRUE(objectsKeepTheirBytes<Payload<496>>(5));
    EXPECT_TRUE(objectsKeepTheirBytes<Payload<497>>(6));
    EXPECT_TRUE(objectsKeepTheirBytes<Payload<4096>>(7));
    // Also counts the objects freed on the other threads: a release missed there would leave the
    // number too high.
    EXPECT_EQ(Object::liveCount(), before);
}

TEST_F(CoreTest, ReplaceSceneIsDeferredAndOldSceneLivesUntilFrameEnd) {
    auto* a = HookScene::create(&log, "a");
    Director::getInstance()->runWithScene(a);
    stepFrames(1);
    log.clear();

    bool oldAliveAfterAsk = false;
    // The change is asked for from inside a callback of the scene being replaced. If the swap
    // happened at once, the scene could be destroyed while its own timer was still running.
    a->scheduleOnce(
        [&](float) {
            Director::getInstance()->replaceScene(HookScene::create(&log, "b"));
            oldAliveAfterAsk = Director::getInstance()->getRunningScene() == a;
            log.push_back("asked");
        },
        0.f, "swap");
    stepFrames(1);
    EXPECT_TRUE(oldAliveAfterAsk);
    // Everything falls in a single frame: the callback finishes, the old scene leaves, the new one
    // enters, and only then is the old one deleted.
    EXPECT_EQ(log, (std::vector<std::string>{"asked", "a.exitStart", "a.exit", "b.enter", "b.entered",
                                             "a.deleted"}));
}

TEST_F(CoreTest, FadeTransitionCallsHooksAtStartAndEnd) {
    Director::getInstance()->runWithScene(HookScene::create(&log, "a"));
    stepFrames(1);
    log.clear();
    Director::getInstance()->replaceScene(TransitionFade::create(1.f, HookScene::create(&log, "b")));
    stepFrames(1);
    // During the fade both scenes are half way: the old one has begun to leave without "a.exit",
    // and the new one is in without "b.entered".
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter"}));
    log.clear();
    fmtest::stepSeconds(1.f);
    // One frame beyond the fade's second, so that a rounded sum of frame times cannot leave it
    // just short of its end.
    stepFrames(1);
    // When exactly the old scene's memory goes is not part of the contract.
    std::vector<std::string> hooks;
    for (auto& h : log)
        if (h != "a.deleted") hooks.push_back(h);
    EXPECT_EQ(hooks, (std::vector<std::string>{"a.exit", "b.entered"}));
    // The moment is left open, but the old scene must be gone by now, and deleted exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.deleted"), 1);
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    // One child is what HookScene::create() gives a scene, so the new scene itself should be
    // running by now.
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 1u);
}

TEST_F(CoreTest, ChildrenSortByZThenInsertion) {
    auto* p = Node::create();
    std::vector<Node*> made;
    for (int z : {2, 0, 2, -1, 0}) {
        auto* c = Node::create();
        // The tag is the place in the order of adding, read before the node is pushed. Tags 0 to 4
        // get z 2, 0, 2, -1, 0, so sorting gives 3, then 1 and 4, then 0 and 2.
        c->setTag(static_cast<int>(made.size()));
        p->addChild(c, z);
        made.push_back(c);
    }
    std::vector<int> tags;
    for (Node* c : p->getChildren()) tags.push_back(c->getTag());
    EXPECT_EQ(tags, (std::vector<int>{3, 1, 4, 0, 2}));
}

TEST_F(CoreTest, BadHierarchyCallsLogAndDoNothing) {
    auto* p = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    p->removeChild(c);
    LogRecorder::clear();
    p->removeChild(c);
    c->removeFromParent();
    p->addChild(nullptr);
    p->removeChildByTag(77);
    // One line for each bad call: removing a child twice, leaving a parent that is not there,
    // adding null, and an unknown tag. The child is still valid for this because no frame has
    // ended and the pool holds it.
    EXPECT_EQ(LogRecorder::lines().size(), 4u);
    EXPECT_EQ(p->getChildrenCount(), 0u);
}

TEST_F(CoreTest, TransformsRoundTripThroughParents) {
    auto* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    auto* child = Node::create();
    child->setContentSize(Size(10, 10));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(20, 30);
    parent->addChild(child);
    // The anchor point stands at the child's position, so the parent's scale and offset give 100 +
    // 2 * 20 = 140 and 50 + 2 * 30 = 110.
    Point w = child->convertToWorldSpaceAR(Point());
    EXPECT_FLOAT_EQ(w.x, 140.f);
    EXPECT_FLOAT_EQ(w.y, 110.f);
    Point back = child->convertToNodeSpaceAR(w);
    EXPECT_NEAR(back.x, 0.f, 1e-4f);
    EXPECT_NEAR(back.y, 0.f, 1e-4f);
    // The box is in the parent's space, so the parent's scale of 2 is not in it: 20 - 5 = 15 on
    // the left, 30 + 5 = 35 on top.
    Rect box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 15.f);
    EXPECT_FLOAT_EQ(box.getMaxY(), 35.f);
}

TEST_F(CoreTest, NoBorderPolicyScalesAndCentres) {
    auto* view = GLView::create("v");
    view->setFrameSize(720, 1280);
    view->setDesignResolutionSize(852, 1136, ResolutionPolicy::NoBorder);
    Director::getInstance()->setOpenGLView(view);
    // The larger ratio wins, so the design covers the screen and its sides are cut. Here 1280 /
    // 1136, about 1.127, beats 0.845. The visible size is then 639 by 1136, and the origin starts
    // (852 - 639) / 2 = 106.5 units in.
    float scale = std::max(720.f / 852.f, 1280.f / 1136.f);
    EXPECT_FLOAT_EQ(view->getScaleX(), scale);
    Size vs = Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(vs.width, 720.f / scale);
    EXPECT_FLOAT_EQ(vs.height, 1280.f / scale);
    Point origin = Director::getInstance()->getVisibleOrigin();
    EXPECT_FLOAT_EQ(origin.x, (852.f - vs.width) / 2);
    // The centre of the screen is the centre of the design.
    Point centre = view->screenToDesign(Point(360, 640));
    EXPECT_NEAR(centre.x, 426.f, 1e-3f);
    EXPECT_NEAR(centre.y, 568.f, 1e-3f);
}

// ---- scheduler ----

TEST_F(CoreTest, TimersFireAfterOneIntervalOnTheFixedStep) {
    Scene* scene = runEmptyScene();
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        int expectedCalls;
    };
    // Frames last a sixtieth of a second. With a delay of 0.5 the first call comes at frame 30 and
    // the next an interval later, so 37 frames (0.617 s) make two calls. A repeat of 2 means two
    // calls after the first, three in all.
    const Case cases[] = {
        {0.f, kRepeatForever, 0.f, 5, 5},     // every frame
        {0.1f, kRepeatForever, 0.f, 5, 0},    // 0.083 s: not yet
        {0.1f, kRepeatForever, 0.f, 7, 1},    // 0.1167 s
        {0.1f, kRepeatForever, 0.f, 61, 10},  // one second
        {0.1f, 2, 0.f, 60, 3},                // first call + 2 repeats
        {0.1f, kRepeatForever, 0.5f, 30, 1},  // the delay replaces the first interval
        {0.1f, kRepeatForever, 0.5f, 37, 2},
    };
    for (const Case& c : cases) {
        int calls = 0;
        auto* n = Node::create();
        scene->addChild(n);
        n->schedule([&](float) { ++calls; }, "k", c.interval, c.repeat, c.delay);
        stepFrames(c.frames);
        EXPECT_EQ(calls, c.expectedCalls) << "interval " << c.interval << " frames " << c.frames;
        // The callback writes to calls, which ends with this round, so its timer must be gone
        // before the next round steps any frames.
        n->removeFromParent();
        stepFrames(1);
    }
}

TEST_F(CoreTest, UpdatesRunByPriorityAndMayUnscheduleThemselves) {
    Scene* scene = runEmptyScene();
    std::vector<int> order;
    Node* nodes[3];
    for (int i = 0; i < 3; ++i) {
        nodes[i] = Node::create();
        scene->addChild(nodes[i]);
    }
    auto& s = Director::getInstance()->getScheduler();
    s.scheduleUpdate([&](float) { order.push_back(5); }, nodes[0], 5, false);
    s.scheduleUpdate(
        [&](float) {
            order.push_back(-1);
            // Removes the entry whose function is running. The others still get their turn in the
            // same frame, and -1 is missing from the second: -1, 0, 5, then 0, 5.
            s.unscheduleUpdate(nodes[1]);
        },
        nodes[1], -1, false);
    s.scheduleUpdate([&](float) { order.push_back(0); }, nodes[2], 0, false);
    stepFrames(2);
    EXPECT_EQ(order, (std::vector<int>{-1, 0, 5, 0, 5}));
}

// Callbacks change the lists they are called from: an entry removed before
// its turn is not called, one added starts next frame in its place by
// priority, and a function that replaces itself finishes its own call with
// what it captured before the new one takes over.
TEST_F(CoreTest, CallbacksMayChangeTheSchedulerWhileItRuns) {
    std::vector<std::string> calls;
    // Only the addresses matter: the scheduler tells targets apart by pointer, and these are never
    // nodes.
    int a = 0, b = 0, c = 0, late = 0;
    auto& s = Director::getInstance()->getScheduler();
    s.scheduleUpdate(
        [&, name = std::string("a")](float) {
            // The name is captured by value, so it lives inside the function object. Reading it
            // again after the replacement below would touch freed memory if the scheduler
            // destroyed the old function while it ran.
            calls.push_back(name);
            if (calls.size() > 1) return;
            s.unscheduleUpdate(&b);  // later this frame: not called
            s.scheduleUpdate([&](float) { calls.push_back("late"); }, &late, -5, false);  // next frame, first
            // Replaced while it runs: this call goes on with its own captures.
            s.scheduleUpdate([&](float) { calls.push_back("a2"); }, &a, 0, false);
            calls.push_back(name + " again");
        },
        &a, 0, false);
    s.scheduleUpdate([&](float) { calls.push_back("b"); }, &b, 1, false);
    s.scheduleUpdate([&](float) { calls.push_back("c"); }, &c, 2, false);
    stepFrames(2);
    // First frame: a runs to its end, b is already removed, c follows. Second frame: late comes
    // first with priority -5, and a2 stands where a stood, still ahead of c.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a again", "c", "late", "a2", "c"}));

    // A timer that reschedules its own key keeps its count and calls the new function next time.
    std::vector<int> ticks;
    int timer = 0;
    s.schedule(
        [&](float) {
            ticks.push_back(1);
            // The same key and target as the timer now running, so this replaces the function and
            // does not add a second entry.
            s.schedule([&](float) { ticks.push_back(2); }, &timer, 0.f, false, "tick");
            // Many more entries than the list had room for: none runs this frame.
            for (int i = 0; i < 64; ++i)
                s.schedule([&](float) { ticks.push_back(3); }, &timer, 0.f, 0, 0.f, false,
                           "extra" + std::to_string(i));
            ticks.push_back(1);
        },
        &timer, 0.f, false, "tick");
    stepFrames(1);
    EXPECT_EQ(ticks, (std::vector<int>{1, 1}));
    ticks.clear();
    stepFrames(1);
    // One call of the replaced timer and 64 of the extras. Fatal on failure, because ticks[0] is
    // read next.
    ASSERT_EQ(ticks.size(), 65u);
    EXPECT_EQ(ticks[0], 2);
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 3), 64);
}

TEST_F(CoreTest, SelectorsOnANodeOutsideTheSceneWaitUntilItEnters) {
    Scene* scene = runEmptyScene();
    int calls = 0;
    // Held in a Ref because the node has no parent yet: the first frame's end would otherwise free
    // it.
    Ref<Node> n = Node::create();
    n->schedule([&](float) { ++calls; }, "k", 0.f);
    stepFrames(3);
    EXPECT_EQ(calls, 0);
    scene->addChild(n);
    stepFrames(3);
    // Three, not six: the frames spent outside the scene are not made up for.
    EXPECT_EQ(calls, 3);
    n->removeFromParentAndCleanup(true);
    stepFrames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(CoreTest, KeyedCallbackOnATargetOutsideTheScene) {
    int calls = 0;
    // A plain int as target has no scene to enter, so unlike a node's timers this one runs
    // straight away.
    int target = 0;
    auto& s = Director::getInstance()->getScheduler();
    s.schedule([&](float) { ++calls; }, &target, 0.5f, false, "poll");
    fmtest::stepSeconds(1.0f);
    stepFrames(1);
    // Calls fall due at 0.5 and 1.0 seconds. The extra frame makes sure the second is reached in
    // spite of rounding.
    EXPECT_EQ(calls, 2);
    s.unschedule("poll", &target);
    EXPECT_FALSE(s.isScheduled("poll", &target));
}

// ---- touch dispatch ----

namespace {
// Collects the touch events of several nodes in one list, so that their order across nodes can be
// compared. The listeners keep a pointer to the probe, which must stay in place while touches can
// still reach them.
struct Probe {
    std::vector<std::string> events;
    EventListenerTouchOneByOne* attach(Node* n, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The answer claims the touch: only a listener that answered true gets the moved and ended
        // events that follow.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            events.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { events.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { events.push_back(name + ".ended"); };
        n->addEventListener(l);
        return l;
    }
};

// Injects a whole touch before a single step, so the dispatcher has to deliver all three phases in
// order within one frame.
void tap(const Point& p) {
    auto* d = Director::getInstance();
    d->injectTouchDesign(TouchPhase::Began, 1, p);
    d->injectTouchDesign(TouchPhase::Moved, 1, p + Point(1, 1));
    d->injectTouchDesign(TouchPhase::Ended, 1, p + Point(1, 1));
    d->step(kFrame);
}
}  // namespace

TEST_F(CoreTest, TouchGoesTopmostFirstAndSwallowingHidesIt) {
    struct Case {
        bool topClaims;
        bool topSwallows;
        std::vector<std::string> expected;
    };
    // Swallowing counts only together with a claim. In the third case the top layer would swallow
    // but refuses the touch, so the bottom layer gets it all. When both claim, each phase goes to
    // the top first, then to the bottom.
    const Case cases[] = {
        {true, true, {"top.began", "top.moved", "top.ended"}},
        {true,
         false,
         {"top.began", "bottom.began", "top.moved", "bottom.moved", "top.ended", "bottom.ended"}},
        {false, true, {"top.began", "bottom.began", "bottom.moved", "bottom.ended"}},
    };
    for (const Case& c : cases) {
        Scene* scene = Scene::create();
        // A new scene for each case. The step lets the old one go together with its listeners,
        // which point to the last round's probe, before the next tap.
        Director::getInstance()->replaceScene(scene);
        stepFrames(1);
        Probe probe;
        auto* bottom = Layer::create();
        auto* top = Layer::create();
        scene->addChild(bottom, 1);
        scene->addChild(top, 2);
        probe.attach(bottom, "bottom", true, true);
        probe.attach(top, "top", c.topClaims, c.topSwallows);
        tap(Point(5, 5));
        EXPECT_EQ(probe.events, c.expected);
    }
}

TEST_F(CoreTest, ChildDrawnAboveParentGetsTouchFirst) {
    Scene* scene = runEmptyScene();
    Probe probe;
    auto* parent = Layer::create();
    auto* below = Node::create();
    auto* above = Node::create();
    scene->addChild(parent);
    parent->addChild(below, -1);
    parent->addChild(above, 1);
    // All three refuse the touch, so the dispatcher goes on to ask each of them, and the began
    // events alone show the whole order.
    probe.attach(parent, "parent", false, false);
    probe.attach(below, "below", false, false);
    probe.attach(above, "above", false, false);
    tap(Point(1, 1));
    // The reverse of drawing order: the child at z -1 is drawn before its parent and so is asked
    // after it.
    EXPECT_EQ(probe.events, (std::vector<std::string>{"above.began", "parent.began", "below.began"}));
}

TEST_F(CoreTest, KeyReleaseReachesEveryListeningLayer) {
    Scene* scene = runEmptyScene();
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        auto* layer = Layer::create();
        scene->addChild(layer, i);
        auto* l = EventListenerKeyboard::create();
        // The handler answers nothing, so a key cannot be claimed as a touch can. Each of the
        // three layers adds one.
        l->onKeyReleased = [&](KeyCode k, Event*) {
            if (k == KeyCode::Escape) ++count;
        };
        layer->addEventListener(l);
    }
    Director::getInstance()->injectKey(KeyCode::Escape, false);
    stepFrames(1);
    EXPECT_EQ(count, 3);
}

TEST_F(CoreTest, ListenerOfRemovedNodeIsGone) {
    Scene* scene = runEmptyScene();
    Probe probe;
    auto* layer = Layer::create();
    scene->addChild(layer);
    probe.attach(layer, "layer", true, true);
    layer->removeFromParent();
    stepFrames(1);
    tap(Point(1, 1));
    EXPECT_TRUE(probe.events.empty());
    // Checked as well as the silent tap: a listener that was kept but no longer called would still
    // be counted here.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher().listenerCount(), 0u);
}

// ---- containers ----

TEST_F(CoreTest, SetAndDictionaryKeepInsertionOrder) {
    auto* set = Set::create();
    std::vector<Node*> nodes;
    for (int i = 0; i < 5; ++i) nodes.push_back(Node::create());
    // Node 1 is added twice; the second time changes nothing and it keeps its first place. With
    // node 4 removed, 3, 1, 0, 2 are left.
    for (int i : {3, 1, 4, 0, 1, 2}) set->addObject(nodes[static_cast<size_t>(i)]);
    set->removeObject(nodes[4]);
    std::vector<Object*> expected = {nodes[3], nodes[1], nodes[0], nodes[2]};
    EXPECT_EQ(set->objects(), expected);

    auto* dict = Dictionary::create();
    dict->setObject(String::create("1"), "b");
    dict->setObject(String::create("2"), "a");
    // Setting "b" again changes its value to "3" but not its place, so the keys stay b, a. A
    // missing key reads as an empty string.
    dict->setObject(String::create("3"), "b");
    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(dict->valueForKey("b"), "3");
    EXPECT_EQ(dict->valueForKey("missing"), "");
}

TEST_F(CoreTest, LinesBelowTheEchoPriorityAreRecordedButNotEchoed) {
    const bool echo = LogRecorder::echo();
    LogRecorder::setEcho(true);
    LogRecorder::setEchoPriority(LogPriority::Warn);
    ::testing::internal::CaptureStderr();
    eng::logDebug("trace %d", 1);
    eng::androidLog(LogPriority::Info, "tag", "info %d", 2);
    eng::log("warning %d", 3);
    eng::androidLog(LogPriority::Error, "tag", "error %d", 4);
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    // Echo settings are shared by the whole process, so they are put back before the checks.
    LogRecorder::setEchoPriority(LogPriority::Verbose);
    LogRecorder::setEcho(echo);
    // A plain log line is echoed at the Warn threshold and carries no prefix, while androidLog
    // puts the priority letter and tag in front.
    EXPECT_EQ(echoed, "warning 3\nE/tag: error 4\n");
    for (const char* line : {"trace 1", "I/tag: info 2", "warning 3", "E/tag: error 4"})
        EXPECT_TRUE(LogRecorder::contains(line)) << line;
}

TEST_F(CoreTest, RecordersKeepTheNewestEntriesWithinTheirCap) {
    // Runs up to and including kMaxLines, one line more than the cap, so the oldest must go. The
    // size is checked as at most the cap, which leaves the recorder free to drop several at a
    // time.
    for (size_t i = 0; i <= LogRecorder::kMaxLines; ++i) eng::log("line %zu", i);
    EXPECT_LE(LogRecorder::lines().size(), LogRecorder::kMaxLines);
    EXPECT_EQ(LogRecorder::lines().back(), "line " + std::to_string(LogRecorder::kMaxLines));

    auto* audio = Audio::getInstance();
    for (size_t i = 0; i <= Audio::kMaxRecords; ++i) audio->playEffect("e" + std::to_string(i) + ".mp3");
    EXPECT_LE(audio->records().size(), Audio::kMaxRecords);
    EXPECT_EQ(audio->records().back().file, "e" + std::to_string(Audio::kMaxRecords) + ".mp3");

    // Nothing is recorded until a test asks: a running game keeps no posts.
    NotificationCenter::getInstance()->setRecording(false);
    NotificationCenter::getInstance()->postNotification("x", String::create("kept?"));
    EXPECT_TRUE(NotificationCenter::getInstance()->posts().empty());
}
