/*
 * Checks the game's custom actions and easings by their numbers. Many cases call startWithTarget
 * and then update or step directly, which fixes the exact time an action sees; others run on a
 * node in a live scene and step frames. Easings wrap a TimeProbe, which keeps the last time handed
 * to it, so the curve can be read without moving a node. Expected values are worked out from the
 * curve, the speed or the parents' transforms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Director.h"
#include "engine/Node.h"
#include "tests/support/EngineFixture.h"
#include "ui/GameActions.h"

namespace {

// Records the t an easing hands to it.
class TimeProbe : public eng::ActionInterval {
public:
    static TimeProbe* create(float d) { return eng::createObject<TimeProbe>(d); }
    bool init(float d) { return initWithDuration(d); }
    void update(float t) override { last = t; }
    TimeProbe* clone() const override { return create(duration_); }
    // Starts at -1 so that a probe that was never updated differs from one that was given 0.
    float last = -1.f;
};

class GameActionsTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runEmptyScene();
        node = eng::Node::create();
        scene->addChild(node);
        fmtest::stepFrames(1);
    }
    eng::Scene* scene = nullptr;
    eng::Node* node = nullptr;
};

TEST_F(GameActionsTest, ShakeScaleAtGivenTimes) {
    auto* shake = Shake::create(0.5f, 0.15f);
    shake->startWithTarget(node);
    // Width and height swing by the 0.15 strength out of step. At 0.25 both are up by half of it,
    // 0.075; at 0.5 the height is at its peak while the width is back at 1; at 0.75 the width is
    // 0.075 below 1. The times are fractions of the duration, so the 0.5 s plays no part here.
    struct Case {
        float t, sx, sy;
    } cases[] = {{0.f, 1.f, 1.f},
                 {0.25f, 1.075f, 1.075f},
                 {0.5f, 1.f, 1.15f},
                 {0.75f, 0.925f, 1.075f},
                 {1.f, 1.f, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        shake->update(c.t);
        EXPECT_NEAR(node->getScaleX(), c.sx, 1e-5);
        EXPECT_NEAR(node->getScaleY(), c.sy, 1e-5);
    }
}

TEST_F(GameActionsTest, ShakeRunOnANodeEndsAtRest) {
    node->setScale(1.f);
    node->runAction(Shake::create(0.5f, 0.15f));
    // 0.125 s rounds up to 8 frames, about a quarter of the 0.5 s shake, where the table above has
    // the width near 1.075.
    fmtest::stepSeconds(0.125f);
    EXPECT_GT(node->getScaleX(), 1.07f);  // wider first
    // This is 23.5 frames, rounded up to 24. With the 8 before, 32 frames pass, enough for the 30
    // of the shake.
    fmtest::stepSeconds(0.375f + fmtest::kFrame);
    EXPECT_NEAR(node->getScaleX(), 1.f, 1e-5);
    EXPECT_NEAR(node->getScaleY(), 1.f, 1e-5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(GameActionsTest, RotateToTargetFacesTheDirectionOfTravel) {
    struct Case {
        float offset;
        eng::Point move;
        // Rotation is clockwise: up is -90, right is 0 and down is 90, with the offset added.
        // Offset 90 moving up therefore gives 0, and moving left gives 90 - 180 = -90. With no
        // movement the offset alone remains.
        float rotation;
    } cases[] = {{0.f, {0, 10}, -90.f}, {0.f, {10, 0}, 0.f},     {0.f, {0, -10}, 90.f},
                 {90.f, {0, 10}, 0.f},  {90.f, {-10, 0}, -90.f}, {30.f, {0, 0}, 30.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.move.x << "," << c.move.y);
        node->setPosition(100, 100);
        auto* rot = RotateToTarget::create(1.f, c.offset);
        rot->startWithTarget(node);
        node->setPosition(eng::Point(100, 100) + c.move);
        rot->update(0.5f);
        EXPECT_NEAR(node->getRotation(), c.rotation, 1e-3);
        // The next step measures from where the last one left off.
        node->setPosition(node->getPosition() + eng::Point(10, 0));
        // The move since the last update is straight right, so just the offset is left. Measured
        // from the start instead, the first case would see (10, 10) and turn to -45.
        rot->update(0.6f);
        EXPECT_NEAR(node->getRotation(), c.offset, 1e-3);
    }
}

TEST_F(GameActionsTest, EaseMyOutCurve) {
    struct Case {
        float rate, t, value;
    } cases[] = {{1.f, 0.25f, 1.8f * 0.25f - 0.0625f},
                 {1.f, 0.5f, 0.65f},
                 {1.f, 0.75f, 0.9f},
                 {1.f, 1.f, 1.15f},
                 {2.f, 0.5f, 0.9f},
                 {2.f, 0.5001f, 2.f * 0.5001f - 0.5001f * 0.5001f + 0.15f},
                 {2.f, 1.f, 1.15f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.t);
        auto* probe = TimeProbe::create(1.f);
        auto* ease = EaseMyOut::create(probe, c.rate);
        ease->startWithTarget(node);
        ease->update(c.t);
        EXPECT_NEAR(probe->last, c.value, 1e-4);
    }
}

TEST_F(GameActionsTest, EaseSplineCurveEndsAtStartPlusTwo) {
    auto* probe = TimeProbe::create(1.f);
    auto* ease = EaseSpline::create(probe, -1.f, 0.5f);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1.f);
    ease->startWithTarget(node);
    ease->update(1.f);
    // With start s and end e the curve is t + (2s + 4 - e)t² + (e - s - 3)t³. At t = 1 the e terms
    // cancel and s + 2 is left, so a start of -1 gives 1 and the start of 0 set below gives 2.
    EXPECT_NEAR(probe->last, 1.f, 1e-5);
    ease->update(0.5f);
    // 0.5 + (2*-1 + 4 - 0.5) * 0.25 + (0.5 + 1 - 3) * 0.125
    EXPECT_NEAR(probe->last, 0.5f + 1.5f * 0.25f - 1.5f * 0.125f, 1e-5);
    ease->setStart(0.f);
    ease->setEnd(1.f);
    ease->update(1.f);
    EXPECT_NEAR(probe->last, 2.f, 1e-5);
}

TEST_F(GameActionsTest, EasingsRefuseAMissingInnerAction) {
    EXPECT_EQ(EaseMyOut::create(nullptr, 1.f), nullptr);
    EXPECT_EQ(EaseSpline::create(nullptr, 0.f, 0.f), nullptr);
}

TEST_F(GameActionsTest, AnchorSetKeepsTheNodeInPlace) {
    node->setContentSize(eng::Size(100, 40));
    node->setAnchorPoint(eng::Point(0.5f, 0.5f));
    node->setPosition(200, 300);
    eng::Point before = node->convertToWorldSpace(eng::Point());
    node->runAction(AnchorSet::create(eng::Point(0, 1)));
    fmtest::stepFrames(1);
    EXPECT_EQ(node->getAnchorPoint(), eng::Point(0, 1));
    // Moving the anchor from the centre to the top left of a 100 by 40 node shifts it by (-50,
    // 20), so the position must shift equally, from (200, 300) to (150, 320). The node's own
    // origin stays at (150, 280).
    EXPECT_EQ(node->getPosition(), eng::Point(150, 320));
    eng::Point after = node->convertToWorldSpace(eng::Point());
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
}

TEST_F(GameActionsTest, MoveToNodeArrivesWithinOneLongFrame) {
    node->setPosition(0, 0);
    auto* target = eng::Node::create();
    target->setPosition(30, 40);  // 50 points away
    scene->addChild(target);
    node->runAction(MoveToNode::create(100.f, target));
    // One frame of 0.6 s at speed 100 would cover 60 points, more than the 50 to go, so the move
    // has to stop on the target instead of passing it.
    eng::Director::getInstance()->step(0.6f);
    EXPECT_EQ(node->getPosition(), eng::Point(30, 40));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(GameActionsTest, MoveToNodeStepsAtItsSpeed) {
    node->setPosition(0, 0);
    auto* move = MoveToNode::create(100.f, [] { return eng::Point(300, 400); });
    move->startWithTarget(node);
    // Half a second at speed 100 is 50 points of the 500 to the goal. Along the direction (0.6,
    // 0.8) that is (30, 40).
    move->step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 40.f, 1e-4);
    EXPECT_FALSE(move->isDone());
}

TEST_F(GameActionsTest, MoveToNodeConvertsBetweenParents) {
    // The target sits in a shifted, scaled parent; the mover in another.
    auto* a = eng::Node::create();
    a->setPosition(100, 0);
    a->setScale(2.f);
    auto* b = eng::Node::create();
    b->setPosition(0, 50);
    scene->addChild(a);
    scene->addChild(b);
    auto* target = eng::Node::create();
    target->setPosition(10, 10);  // world (120, 20)
    a->addChild(target);
    auto* mover = eng::Node::create();
    b->addChild(mover);
    // The speed covers the distance in one frame, so just the conversion is tested. World (120,
    // 20) seen from the mover's parent at (0, 50) is (120, -30).
    mover->runAction(MoveToNode::create(1e6f, target));
    fmtest::stepFrames(1);
    EXPECT_NEAR(mover->getPositionX(), 120.f, 1e-3);
    EXPECT_NEAR(mover->getPositionY(), -30.f, 1e-3);
}

TEST_F(GameActionsTest, MoveToNodeStandingOnTheGoalStaysFinite) {
    struct Case {
        float speed, dt;
        bool keep;
    } cases[] = {{100.f, 0.f, false}, {0.f, 0.1f, false}, {100.f, 0.1f, true}, {0.f, 0.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.dt << " " << c.keep);
        node->setPosition(7, 9);
        auto* move = MoveToNode::create(
            c.speed, [] { return eng::Point(7, 9); }, c.keep);
        move->startWithTarget(node);
        move->step(c.dt);
        EXPECT_FALSE(std::isnan(node->getPositionX()));
        EXPECT_FALSE(std::isnan(node->getPositionY()));
        EXPECT_EQ(node->getPosition(), eng::Point(7, 9));
    }
}

TEST_F(GameActionsTest, MoveToNodeKeepsFollowingAMovingPoint) {
    eng::Point goal(10, 0);
    node->setPosition(0, 0);
    auto* move = MoveToNode::create(
        100.f, [&goal] { return goal; }, true);
    node->runAction(move);
    // 10 points at speed 100 take 0.1 s, or 6 frames, so 10 frames leave the action arrived but,
    // as it keeps following, not done.
    fmtest::stepFrames(10);
    EXPECT_TRUE(move->hasArrived());
    EXPECT_FALSE(move->isDone());
    goal = eng::Point(500, 500);
    fmtest::stepFrames(1);
    // One frame at speed 100 covers less than 2 points, yet the node is expected at (500, 500):
    // once arrived, it is held on the goal and no longer limited by its speed.
    EXPECT_EQ(node->getPosition(), goal);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(GameActionsTest, MoveToNodeWithoutAnythingHeadsForTheOrigin) {
    node->setPosition(3, 4);
    node->runAction(MoveToNode::create(1000.f, static_cast<eng::Node*>(nullptr)));
    // At speed 1000 a frame covers about 16.7 points, more than the 5 from (3, 4) to the origin.
    fmtest::stepFrames(1);
    EXPECT_EQ(node->getPosition(), eng::Point(0, 0));
}

}  // namespace
