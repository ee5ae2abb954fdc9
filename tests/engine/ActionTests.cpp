// Actions: easing curves, sequence timing on the fixed frame, repeats, tags,
// actions of nodes outside the running scene, clean-up and reverse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using fmtest::stepFrames;

namespace {

// Starts every test in a running empty scene, because actions are stepped only for nodes inside
// the running scene. Nodes made through addNode are therefore live from the next frame on.
class ActionTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene_ = runEmptyScene();
    }
    // The returned pointer is borrowed: the scene's child list keeps the node alive. A test that
    // removes the node and still reads it in a later frame has to hold its own Ref.
    Node* addNode() {
        auto* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    Scene* scene_ = nullptr;
};

// A custom action written the way the game writes them: it records the
// times it is given.
class Probe : public ActionInterval {
public:
    static Probe* create(float d) { return createObject<Probe>(d); }
    bool init(float d) { return initWithDuration(d); }
    // Keeps whatever time it is handed without clamping. Inside an ease these are the eased
    // values, so they may lie below 0 or above 1.
    void update(float t) override { times.push_back(t); }
    // The copy takes the duration but starts with an empty list of times.
    Probe* clone() const override { return create(duration_); }
    std::vector<float> times;
};

// An instant that overrides update() rather than execute().
class CountingInstant : public ActionInstant {
public:
    // The counter is borrowed and must outlive the action. It is set after construction, so the
    // action must not be stepped before create returns.
    static CountingInstant* create(int* calls) {
        auto* a = createObject<CountingInstant>();
        a->calls_ = calls;
        return a;
    }
    bool init() { return true; }
    void update(float) override { ++*calls_; }
    // A clone shares the counter of its source, so calls of both add up in one place.
    CountingInstant* clone() const override { return create(calls_); }

private:
    int* calls_ = nullptr;
};

// Drives each ease by hand and reads from the wrapped probe which time came through. No frame is
// stepped in here, so the autoreleased actions stay valid without a Ref.
TEST_F(ActionTest, StandardEasingsAtQuarterPoints) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> make;
        // Eased time expected at t = 0.25, 0.5 and 0.75. For "in 2" that is t squared, 0.25 * 0.25
        // = 0.0625; for "out 2" it is the square root, 0.5. Each "in" curve mirrors its "out"
        // curve: bounce in at 0.25 is 1 - 0.972656 = 0.027344.
        float at25, at50, at75;
    };
    const Case cases[] = {
        {"in 2", [](ActionInterval* a) { return EaseIn::create(a, 2.f); }, 0.0625f, 0.25f, 0.5625f},
        {"in 1.2", [](ActionInterval* a) { return EaseIn::create(a, 1.2f); }, 0.189465f, 0.435275f,
         0.708066f},
        {"out 2", [](ActionInterval* a) { return EaseOut::create(a, 2.f); }, 0.5f, 0.707107f, 0.866025f},
        {"in-out 2", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); }, 0.125f, 0.5f, 0.875f},
        {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.064137f, -0.087698f,
         0.182590f},
        {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.817410f, 1.087697f,
         1.064137f},
        {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }, -0.099682f, 0.5f,
         1.099682f},
        {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.076120f, 0.292893f, 0.617317f},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.382683f, 0.707107f,
         0.923880f},
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.146447f, 0.5f,
         0.853553f},
        {"exp in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 0.005524f, 0.03125f,
         0.176777f},
        {"exp out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, 0.823223f, 0.96875f,
         0.994476f},
        {"exp in-out", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, 0.015625f, 0.5f,
         0.984375f},
        {"bounce in", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 0.027344f, 0.234375f,
         0.527344f},
        {"bounce out", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.472656f, 0.765625f,
         0.972656f},
        {"bounce in-out", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 0.117188f, 0.5f,
         0.882812f},
        {"elastic in", [](ActionInterval* a) { return EaseElasticIn::create(a); }, -0.005524f, -0.015625f,
         0.088388f},
        {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.911612f, 1.015625f,
         1.005524f},
        {"elastic in-out", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, -0.007813f, 0.5f,
         1.007812f},
    };
    Node* node = addNode();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* probe = Probe::create(1.f);
        ActionInterval* ease = c.make(probe);
        ASSERT_NE(ease, nullptr);
        // The ease has to be started before update, as the action manager would do it; here
        // nothing else does, because the action never goes through runAction.
        ease->startWithTarget(node);
        const std::pair<float, float> points[] = {
            {0.f, 0.f}, {0.25f, c.at25}, {0.5f, c.at50}, {0.75f, c.at75}, {1.f, 1.f}};
        for (auto [t, want] : points) {
            ease->update(t);
            EXPECT_NEAR(probe->times.back(), want, 1e-4) << "t=" << t;
        }
        // The ends must be exact, not just near. The plain formula 2^(10(t-1)) gives about 0.001
        // at t = 0, for instance, so an exponential ease has to treat that end on its own. An
        // inexact 1 would leave a finished action short of its goal.
        EXPECT_EQ(probe->times.front(), 0.f);
        EXPECT_EQ(probe->times.back(), 1.f);
        EXPECT_NE(ease->clone(), nullptr);
    }
}

// Counts frames at 60 to the second: the move of 0.5 s ends on frame 30, and the delay of 0.25 s
// after it on frame 45. Each callback must fire on the very frame that completes the part before
// it, neither one later nor twice.
TEST_F(ActionTest, SequenceFiresEachCallbackOnceOnItsFrame) {
    Node* n = addNode();
    // The callbacks capture this variable by reference, so the loop below has to count with it
    // rather than with a counter of its own.
    int frame = 0;
    std::vector<std::pair<char, int>> calls;
    n->runAction(Sequence::create(MoveBy::create(0.5f, Point(60, 0)),
                                  CallFunc::create([&] { calls.emplace_back('a', frame); }),
                                  DelayTime::create(0.25f), CallFuncN::create([&](Node* who) {
                                      EXPECT_EQ(who, n);
                                      calls.emplace_back('b', frame);
                                  })));
    // Starts at 1 so that frame holds the number of the step in progress when a callback fires.
    // Ninety frames are twice the length of the sequence, which leaves time for a wrong second
    // call to show.
    for (frame = 1; frame <= 90; ++frame) {
        stepFrames(1);
        // A quarter second is half of the move, so x is half of 60.
        if (frame == 15) {
            EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
        }
    }
    const std::vector<std::pair<char, int>> want = {{'a', 30}, {'b', 45}};
    EXPECT_EQ(calls, want);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Composites keep a few parts inside themselves and longer lists on the heap;
// either way every part runs in order, and the parts go with the composite.
TEST_F(ActionTest, CompositesOfAnyLengthRunEveryPartAndReleaseThem) {
    for (const bool spawn : {false, true}) {
        for (size_t n = 1; n <= 9; ++n) {
            SCOPED_TRACE((spawn ? "spawn of " : "sequence of ") + std::to_string(n));
            Node* node = addNode();
            // Each callback holds a copy of this pointer, so its use count tells how many
            // callbacks are still alive. A count of 1 at the end means that only this variable is
            // left and every part was destroyed.
            auto token = std::make_shared<int>(0);
            std::vector<size_t> order;
            // Own references to the parts, dropped again before the run. Any part the composite
            // failed to retain would then be gone once the pool drains at the end of the first
            // frame.
            std::vector<Ref<FiniteTimeAction>> held;
            for (size_t i = 0; i < n; ++i) {
                held.emplace_back(Sequence::create(
                    DelayTime::create(0.1f), CallFunc::create([&order, token, i] { order.push_back(i); })));
            }
            FiniteTimeAction* whole = nullptr;
            if (spawn) {
                // Spawn is built from plain pointers and Sequence from the vector of Refs, so both
                // forms of list are exercised.
                std::vector<FiniteTimeAction*> parts;
                for (auto& a : held) parts.push_back(a.get());
                whole = Spawn::create(parts);
            } else {
                whole = Sequence::create(held);
            }
            held.clear();
            node->runAction(whole);
            // A part takes 0.1 s, which is 6 frames, so a sequence of 9 needs 54 and gets 64. A
            // spawn is over after 6 frames whatever its size.
            stepFrames(static_cast<int>(n) * 6 + 10);
            std::vector<size_t> want(n);
            for (size_t i = 0; i < n; ++i) want[i] = i;
            // In a spawn all callbacks fall due in the same frame, so this also demands that parts
            // of equal length are stepped in the order they were given.
            EXPECT_EQ(order, want);
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
            EXPECT_EQ(token.use_count(), 1);
        }
    }
}

// An instant has no length, so time can jump over it, land on it or cross it again when an ease
// runs backwards. In each of these cases it has to fire once, and the node must end where the
// moves lead.
TEST_F(ActionTest, InstantsFireExactlyOnceHoweverTimeReachesThem) {
    struct Case {
        const char* name;
        std::function<Action*(std::function<void()>)> make;
        std::vector<float> frames;  // dt of each frame
        int calls;
        float endX;
    };
    // One second in 60 fixed frames, the full length of the eased cases.
    const std::vector<float> second(60, fmtest::kFrame);
    const Case cases[] = {
        {"zero-length sequence runs everything on its first step",
         [](std::function<void()> cb) {
             // The total length is zero, so progress cannot be worked out by dividing by it. All
             // three callbacks and the Place still have to run in the first step.
             return Sequence::create(CallFunc::create(cb), Place::create(Point(5, 0)), CallFunc::create(cb),
                                     CallFunc::create(cb));
         },
         {fmtest::kFrame},
         3,
         5.f},
        {"one long frame jumps past every part",
         [](std::function<void()> cb) {
             // A single step of 2 s against a sequence of 0.75 s. Parts that begin and end inside
             // the step must still be started and finished in order, or the move would not reach
             // 60.
             return Sequence::create(MoveBy::create(0.5f, Point(60, 0)), CallFunc::create(cb),
                                     DelayTime::create(0.25f), CallFunc::create(cb));
         },
         {2.f},
         2,
         60.f},
        {"eased sequence",
         [](std::function<void()> cb) {
             // The callback sits at half of the sequence's time. Squared time gets there at t =
             // 0.707, so it fires on frame 43 of 60 instead of frame 30.
             return EaseIn::create(Sequence::create(MoveBy::create(0.5f, Point(50, 0)), CallFunc::create(cb),
                                                    MoveBy::create(0.5f, Point(50, 0))),
                                   2.f);
         },
         second, 1, 100.f},
        {"overshooting ease with instants at both ends",
         [](std::function<void()> cb) {
             // This ease leaves the range at both ends, with about -0.1 at a quarter and 1.1 at
             // three quarters of the time. Time thus passes 0 and 1 more than once, right where
             // the two callbacks sit, and neither may fire again.
             return EaseBackInOut::create(Sequence::create(
                 CallFunc::create(cb), MoveBy::create(1.f, Point(40, 0)), CallFunc::create(cb)));
         },
         second, 2, 40.f},
        {"bounce falls back across the middle",
         [](std::function<void()> cb) {
             return EaseBounceOut::create(Sequence::create(MoveBy::create(0.5f, Point(50, 0)),
                                                           CallFunc::create(cb),
                                                           MoveBy::create(0.5f, Point(50, 0))));
         },
         second, 1, 100.f},
        {"spawn with an instant",
         [](std::function<void()> cb) {
             // The parts differ in length: one callback is due at once, the other after 0.2 s,
             // while the move goes on to 0.5 s. The spawn lasts as long as its longest part.
             return Spawn::create(CallFunc::create(cb), MoveBy::create(0.5f, Point(30, 0)),
                                  Sequence::create(DelayTime::create(0.2f), CallFunc::create(cb)));
         },
         second, 2, 30.f},
        {"repeated instant in one step",
         [](std::function<void()> cb) { return Repeat::create(CallFunc::create(cb), 4); },
         {fmtest::kFrame},
         4,
         0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        int calls = 0;
        n->runAction(c.make([&calls] { ++calls; }));
        // Steps the director directly because stepFrames knows only the fixed frame, while some
        // cases need one long one.
        for (float dt : c.frames) Director::getInstance()->step(dt);
        // A few frames beyond the end, so that a callback fired too often is still counted.
        stepFrames(5);
        EXPECT_EQ(calls, c.calls);
        EXPECT_NEAR(n->getPositionX(), c.endX, 1e-3);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

// Checks how many rounds fit into a given time and that each round starts where the one before it
// ended. The expected counts depend on time left over from a round being carried into the next.
TEST_F(ActionTest, RepeatCounts) {
    struct Case {
        const char* name;
        std::function<Action*(std::function<void()>)> make;
        std::vector<float> frames;
        int calls;
        float endX;
        bool stillRunning;
    };
    // One round is the delay followed by the callback, so a call is counted only when its round is
    // complete.
    auto tick = [](float delay, std::function<void()> cb) {
        return Sequence::create(DelayTime::create(delay), CallFunc::create(std::move(cb)));
    };
    const std::vector<float> second(60, fmtest::kFrame);
    const Case cases[] = {
        {"repeat 3", [&](std::function<void()> cb) { return Repeat::create(tick(0.1f, cb), 3); }, second, 3,
         0.f, false},
        {"callback first in each round",
         [](std::function<void()> cb) {
             // With the callback in front, the end of the third round is the place where a fourth
             // would begin. The count of 3 shows that Repeat does not start it.
             return Repeat::create(Sequence::create(CallFunc::create(cb), DelayTime::create(0.1f)), 3);
         },
         second, 3, 0.f, false},
        {"repeat moves from where the last round ended",
         [](std::function<void()>) { return Repeat::create(MoveBy::create(0.1f, Point(10, 0)), 3); }, second,
         0, 30.f, false},
        {"forever, one round per 6 frames",
         [&](std::function<void()> cb) { return RepeatForever::create(tick(0.1f, cb)); }, second, 10, 0.f,
         true},
        {"forever, a long frame covers several rounds",
         [&](std::function<void()> cb) { return RepeatForever::create(tick(0.25f, cb)); },
         {1.f},
         4,
         0.f,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        int calls = 0;
        n->runAction(c.make([&calls] { ++calls; }));
        // No spare frames follow here, unlike in the test above: an endless action would go on
        // counting. In 60 frames rounds of 0.1 s give exactly 10 calls, and one step of 1 s holds
        // 4 rounds of 0.25 s.
        for (float dt : c.frames) Director::getInstance()->step(dt);
        EXPECT_EQ(calls, c.calls);
        EXPECT_NEAR(n->getPositionX(), c.endX, 1e-3);
        EXPECT_EQ(n->getNumberOfRunningActions(), c.stillRunning ? 1u : 0u);
        // The endless cases are still running and their callback refers to the local calls. The
        // node has to leave the running scene before that variable goes out of scope.
        n->removeFromParent();
    }
}

TEST_F(ActionTest, CustomActionGetsTimeUpToExactlyOne) {
    Node* n = addNode();
    auto* probe = Probe::create(0.25f);
    int instantCalls = 0;
    // The action ends after 15 of the 30 frames and is then released. This reference keeps the
    // probe readable for the checks.
    Ref<Probe> keep(probe);
    n->runAction(probe);
    // The counting instants stand first and last, the two places where a sequence can most easily
    // skip a part or run it twice.
    n->runAction(Sequence::create(CountingInstant::create(&instantCalls), DelayTime::create(0.1f),
                                  CountingInstant::create(&instantCalls)));
    stepFrames(30);
    ASSERT_EQ(probe->times.size(), 15u);
    // The first frame already counts: 0.25 s are 15 frames, so the first value is 1/15 and not 0.
    // That also makes it 15 calls rather than 16.
    EXPECT_NEAR(probe->times.front(), 1.f / 15.f, 1e-5);
    // Strictly rising times mean that no frame hands out the same time twice, not even at the end.
    for (size_t i = 1; i < probe->times.size(); ++i) EXPECT_GT(probe->times[i], probe->times[i - 1]);
    EXPECT_EQ(probe->times.back(), 1.f);
    EXPECT_EQ(instantCalls, 2);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Two actions with different tags share one node. Stopping one must freeze its effect at once and
// leave the other on its schedule.
TEST_F(ActionTest, StopByTagStopsOnlyThatAction) {
    Node* n = addNode();
    // One full turn per second, so 30 frames give 180 degrees.
    Action* spin = RepeatForever::create(RotateBy::create(1.f, 360.f));
    spin->setTag(1);
    Action* move = MoveBy::create(1.f, Point(60, 0));
    move->setTag(2);
    n->runAction(spin);
    n->runAction(move);
    stepFrames(30);
    n->stopActionByTag(1);
    float rotation = n->getRotation();
    EXPECT_NEAR(rotation, 180.f, 1e-2);
    EXPECT_EQ(n->getActionByTag(1), nullptr);
    EXPECT_EQ(n->getActionByTag(2), move);
    stepFrames(30);
    // Compared exactly: a stopped action may not touch the node even by a rounding error.
    EXPECT_EQ(n->getRotation(), rotation);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);

    // runAction returns the action it was given, so the tag can be set while the action already
    // runs. The move has ended by now, so the counts below cover just these four.
    for (int i = 0; i < 3; ++i) n->runAction(RepeatForever::create(DelayTime::create(1.f)))->setTag(7);
    n->runAction(RepeatForever::create(DelayTime::create(1.f)))->setTag(8);
    n->stopActionByTag(7);
    // Of three actions with tag 7, stopActionByTag takes one: 4 - 1 = 3. Only stopAllActionsByTag
    // clears the rest and leaves the one with tag 8.
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    n->stopAllActionsByTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_NE(n->getActionByTag(8), nullptr);
}

TEST_F(ActionTest, NodeOutsideTheSceneStartsWhenItEnters) {
    // Without a parent nothing but the pool would hold the node, and it would be freed at the end
    // of the first frame. The Ref carries it over until the scene takes it.
    Ref<Node> n = Node::create();
    n->runAction(MoveBy::create(0.5f, Point(30, 0)));
    stepFrames(10);
    EXPECT_EQ(n->getPositionX(), 0.f);
    // The ten frames spent outside are not made up for. The move starts from zero here, so 15
    // frames of its 30 bring it to half of 30.
    scene_->addChild(n);
    stepFrames(15);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3);
    stepFrames(15);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
}

TEST_F(ActionTest, RemovalWithCleanupStopsActions) {
    int ticks = 0;
    // Held here because removal takes away the scene's reference, and the node is still asked for
    // its actions afterwards.
    Ref<Node> n = addNode();
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&ticks] { ++ticks; }))));
    stepFrames(12);
    // Rounds of 6 frames, so the ticks came on frames 6 and 12. The 30 frames after the removal
    // would add five more if the action were still running.
    EXPECT_EQ(ticks, 2);
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    stepFrames(30);
    EXPECT_EQ(ticks, 2);

    // Removing itself ends the sequence: what follows never runs.
    int after = 0;
    Node* self = addNode();
    Ref<Node> keep(self);
    // The node is taken out on frame 6 by a part of the very sequence being stepped. That sequence
    // has to survive its own removal until the step is done, yet must not go on to the callback
    // due on frame 12.
    self->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), DelayTime::create(0.1f),
                                     CallFunc::create([&after] { ++after; })));
    stepFrames(30);
    EXPECT_EQ(self->getParent(), nullptr);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(self->getNumberOfRunningActions(), 0u);
}

// Both sequences fall due on frame 6, and that of a was started first, so it is stepped first. Its
// callback can therefore still cancel the call of b within the same frame.
TEST_F(ActionTest, ChangesFromInsideAnActionTakeEffectSafely) {
    Node* a = addNode();
    Node* b = addNode();
    int bCalls = 0;
    Ref<Probe> late;
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                      b->stopAllActions();
                                      // Stops the sequence that is running this callback. The
                                      // lambda uses its captures afterwards, so the action may not
                                      // be destroyed until the call has returned.
                                      a->stopAllActions();
                                      late = Probe::create(1.f);
                                      b->runAction(late);
                                  })));
    b->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&bCalls] { ++bCalls; })));
    stepFrames(6);
    EXPECT_EQ(bCalls, 0);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->times.empty());  // started this frame, first step next frame
    // The first step brings one frame and no more: the time is 1/60 of a duration of 1 s, with
    // nothing added for the frame in which the probe was started.
    stepFrames(1);
    ASSERT_EQ(late->times.size(), 1u);
    EXPECT_NEAR(late->times[0], fmtest::kFrame, 1e-6);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
}

// An action that fills its own node with new actions, and removes one of a
// node further on and one already stepped: the new ones start next frame,
// the removed one later in the frame is not stepped, and the running
// sequence goes on as if nothing had moved under it.
TEST_F(ActionTest, AnActionThatAddsAndRemovesActionsMidFrameKeepsEveryOneRight) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // Both probes last 1 s, far longer than the 3 frames of this test, so they can only end by
    // being stopped.
    Ref<Probe> before = Probe::create(1.f), after = Probe::create(1.f);
    // The order of the three runAction calls matters: b, then a, then c. Actions are stepped in
    // that order and not in the order the nodes were added, so before has had its step when the
    // callback of a runs, while after has not.
    b->runAction(before);
    std::vector<Ref<Probe>> added;
    int fired = 0;
    a->runAction(Sequence::create(CallFunc::create([&] {
                                      // Enough new actions on the node being stepped that any
                                      // storage growing with their number has to grow while the
                                      // sequence is in use.
                                      for (int i = 0; i < 100; ++i) {
                                          added.push_back(Probe::create(1.f));
                                          a->runAction(added.back());
                                      }
                                      c->stopAction(after);
                                      b->stopAction(before);
                                      ++fired;
                                  }),
                                  DelayTime::create(2 * fmtest::kFrame), CallFunc::create([&] { ++fired; })));
    c->runAction(after);
    stepFrames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(before->times.size(), 1u) << "stepped before it was removed";
    EXPECT_TRUE(after->times.empty()) << "removed before its turn";
    for (auto& p : added) EXPECT_TRUE(p->times.empty());
    stepFrames(2);
    EXPECT_EQ(fired, 2);
    // The probes were added in frame 1 and stepped in frames 2 and 3.
    for (auto& p : added) EXPECT_EQ(p->times.size(), 2u);
    // Just the probes are left, since the sequence that added them has ended.
    EXPECT_EQ(a->getNumberOfRunningActions(), 100u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
}

// The books of nodes whose actions all ended serve the nodes that come next:
// each of them still runs, pauses and finds exactly its own actions.
TEST_F(ActionTest, NodesThatComeAfterOthersRanOutRunOnlyTheirOwnActions) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // The first and the last node finish after one frame while the middle one goes on, so whatever
    // the manager frees lies on both sides of an entry still in use.
    a->runAction(MoveBy::create(fmtest::kFrame, Point(1, 0)));
    b->runAction(MoveBy::create(1.f, Point(60, 0)));
    c->runAction(MoveBy::create(fmtest::kFrame, Point(1, 0)));
    stepFrames(2);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);

    Ref<Node> outside = Node::create();  // waits for the scene
    outside->runAction(MoveBy::create(0.5f, Point(30, 0)));
    Node* d = addNode();
    Action* tagged = d->runAction(MoveBy::create(0.5f, Point(30, 0)));
    tagged->setTag(5);
    // A node that ran out of actions gets a new one. It moves along y so that its effect cannot be
    // mistaken for the earlier move along x.
    c->runAction(MoveBy::create(0.5f, Point(0, 30)));
    stepFrames(15);
    EXPECT_NEAR(d->getPositionX(), 15.f, 1e-3);
    EXPECT_NEAR(c->getPositionY(), 15.f, 1e-3);
    // This move was never interrupted: 2 + 15 frames at one unit each.
    EXPECT_NEAR(b->getPositionX(), 17.f, 1e-3);
    EXPECT_EQ(a->getPositionX(), 1.f);
    EXPECT_EQ(outside->getPositionX(), 0.f);
    EXPECT_EQ(d->getActionByTag(5), tagged);
    EXPECT_EQ(c->getActionByTag(5), nullptr);
    EXPECT_EQ(outside->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    // The waiting move begins only now, so after 15 frames it is halfway, while that of d, begun
    // 15 frames earlier, is complete.
    scene_->addChild(outside);
    stepFrames(15);
    EXPECT_NEAR(outside->getPositionX(), 15.f, 1e-3);
    EXPECT_NEAR(d->getPositionX(), 30.f, 1e-3);
}

// Every case starts at (10, 20) with the defaults of a new node and must end exactly where its
// action says. Relative moves are added to that start: the zero-length one by (5, 5) ends at (15,
// 25).
TEST_F(ActionTest, IntervalActionsEndWhereTheySay) {
    struct Case {
        const char* name;
        // Returns a list because some cases run several actions at once on the same node.
        std::function<std::vector<Action*>()> make;
        std::function<void(Node*)> check;
    };
    const Case cases[] = {
        {"move to", [] { return std::vector<Action*>{MoveTo::create(0.2f, Point(100, 50))}; },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Point(100, 50)); }},
        {"move to where it is", [] { return std::vector<Action*>{MoveTo::create(0.2f, Point(10, 20))}; },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Point(10, 20)); }},
        {"zero-length move", [] { return std::vector<Action*>{MoveBy::create(0.f, Point(5, 5))}; },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Point(15, 25)); }},
        {"two moves add up",
         [] {
             // Both moves run at the same time, and each must add its share to the position as it
             // finds it. If each wrote start plus its own part, one would wipe out the other: the
             // sum is (10 + 10, 20 + 20).
             return std::vector<Action*>{MoveBy::create(0.2f, Point(10, 0)),
                                         MoveBy::create(0.3f, Point(0, 20))};
         },
         [](Node* n) {
             EXPECT_NEAR(n->getPositionX(), 20.f, 1e-3);
             EXPECT_NEAR(n->getPositionY(), 40.f, 1e-3);
         }},
        {"jump to", [] { return std::vector<Action*>{JumpTo::create(0.3f, Point(40, 20), 50.f, 2)}; },
         [](Node* n) {
             EXPECT_NEAR(n->getPositionX(), 40.f, 1e-3);
             EXPECT_NEAR(n->getPositionY(), 20.f, 1e-3);
         }},
        {"bezier to",
         [] {
             // For BezierTo the last point is the absolute end, so the start at (10, 20) does not
             // shift it.
             return std::vector<Action*>{
                 BezierTo::create(0.3f, BezierConfig{Point(0, 100), Point(50, 100), Point(60, 0)})};
         },
         [](Node* n) {
             EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
             EXPECT_NEAR(n->getPositionY(), 0.f, 1e-3);
         }},
        {"scale to x/y", [] { return std::vector<Action*>{ScaleTo::create(0.2f, 2.f, 3.f)}; },
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 3.f);
         }},
        {"rotate to the short way", [] { return std::vector<Action*>{RotateTo::create(0.2f, 300.f)}; },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), -60.f, 1e-3); }},
        {"fade to", [] { return std::vector<Action*>{FadeTo::create(0.2f, 100)}; },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
        {"fade out then in",
         [] { return std::vector<Action*>{Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f))}; },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"tint to", [] { return std::vector<Action*>{TintTo::create(0.2f, 10, 20, 30)}; },
         [](Node* n) { EXPECT_EQ(n->getColor(), RGBA(10, 20, 30)); }},
        {"tint by clamps", [] { return std::vector<Action*>{TintBy::create(0.2f, -55, 40, 0)}; },
         [](Node* n) { EXPECT_EQ(n->getColor(), RGBA(200, 255, 255)); }},
        {"hide, toggle, toggle",
         [] {
             // Hidden, shown, hidden again: the odd number of changes leaves the node invisible,
             // which a skipped part would not.
             return std::vector<Action*>{
                 Sequence::create(Hide::create(), ToggleVisibility::create(), ToggleVisibility::create())};
         },
         [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->setPosition(10, 20);
        for (Action* a : c.make()) n->runAction(a);
        // 40 frames are 0.67 s, more than twice the longest case.
        stepFrames(40);
        // A zero-length action can yield 0/0, and this names the problem before the checks compare
        // positions.
        EXPECT_FALSE(std::isnan(n->getPositionX()) || std::isnan(n->getPositionY()));
        c.check(n);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// Runs an action and then its reverse, and expects the node back in its first state. For scale
// this means the inverse factor: 2 and 0.5 are undone by 0.5 and 2.
TEST_F(ActionTest, ReverseUndoesTheAction) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"move by", [] { return MoveBy::create(0.2f, Point(30, -10)); }},
        {"scale by", [] { return ScaleBy::create(0.2f, 2.f, 0.5f); }},
        {"sequence",
         [] {
             // To undo a sequence, the parts have to be reversed one by one and their order turned
             // round. The five parts take 0.5 s, so 40 frames are enough each way.
             return Sequence::create(
                 MoveBy::create(0.1f, Point(30, 0)), ScaleBy::create(0.1f, 3.f), RotateBy::create(0.1f, 45.f),
                 JumpBy::create(0.1f, Point(0, 10), 20.f, 1),
                 BezierBy::create(0.1f, BezierConfig{Point(5, 5), Point(10, 5), Point(15, 0)}));
         }},
        {"spawn of unequal parts",
         [] { return Spawn::create(MoveBy::create(0.2f, Point(0, 40)), ScaleBy::create(0.1f, 2.f)); }},
        {"eased repeat",
         [] { return EaseIn::create(Repeat::create(MoveBy::create(0.1f, Point(7, 0)), 2), 2.f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->setPosition(10, 20);
        FiniteTimeAction* forward = c.make();
        // The reverse is taken before forward has run, so it must be built from the parameters
        // alone and not from a recorded start.
        Ref<FiniteTimeAction> back = forward->reverse();  // outlives the pool drains below
        ASSERT_NE(back, nullptr);
        n->runAction(forward);
        stepFrames(40);
        // Guards against a forward action that does nothing, whose reverse would pass trivially.
        // The scale case leaves the position alone, hence the alternative.
        EXPECT_TRUE(n->getPosition() != Point(10, 20) || n->getScaleX() != 1.f);
        n->runAction(back);
        stepFrames(40);
        EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3);
        EXPECT_NEAR(n->getPositionY(), 20.f, 1e-3);
        EXPECT_NEAR(n->getScaleX(), 1.f, 1e-5);
        EXPECT_NEAR(n->getScaleY(), 1.f, 1e-5);
        EXPECT_NEAR(n->getRotation(), 0.f, 1e-3);
    }
    // No way back from an absolute target.
    EXPECT_EQ(Sequence::create(MoveBy::create(0.1f, Point(1, 0)), MoveTo::create(0.1f, Point()))->reverse(),
              nullptr);
}

}  // namespace
