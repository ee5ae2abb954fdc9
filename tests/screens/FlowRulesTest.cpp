// The screens' arithmetic on its own: launch image and board scale, the map
// layout, scrolling, the countdown, stars, coin rewards, interstitials and
// the level advance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens/FlowRules.h"

namespace {

using flow::MapScroll;

// Checks the functions and the scroll state of namespace flow with plain numbers; no scene runs,
// and times are passed in as arguments. The scroll cases start from scroll() and go through
// began(), moved() and ended(), after which frame() does the gliding and the pulling back one step
// at a time. The rules for a win share one scale of level states, in which 2, 3 and 4 stand for
// one, two and three stars: earnedState() yields such a state, and starsOfState(), coinReward()
// and advanceAfterWin() take one.
TEST(FlowRulesTest, LaunchImageAndBoardScaleFollowTheScreenShape) {
    const struct {
        eng::Size visible;
        const char* image;
        float boardScale;  // 0: unchanged
    } cases[] = {
        {{639.f, 1136.f}, "Default-568h@2x.png", 1.775f / (1136.f / 639.f)},  // 9 : 16
        {{710.f, 1136.f}, "Default-Portrait.png", 0.f},                       // 10 : 16
        {{640.f, 1120.f}, "Default-568h@2x.png", 0.f},                        // exactly 1.75
        {{852.f, 1136.f}, "Default-Portrait.png", 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visible.height / c.visible.width);
        // The image and the scale change at different shapes. 1120 / 640 is exactly 1.75 and
        // already takes the tall image with the scale unchanged, while 1136 / 639 is about 1.778,
        // beyond 1.775, and shrinks the board to about 0.998.
        flow::LaunchImage got = flow::launchImageFor(c.visible);
        EXPECT_STREQ(got.file, c.image);
        EXPECT_NEAR(got.boardScale, c.boardScale, 1e-5f);
    }
}

// The larger of the two side ratios wins: 639 / 320 is about 2.0 against 1136 / 1136 = 1, and 1136
// / 1024 is about 1.11 against 639 / 768, about 0.83.
TEST(FlowRulesTest, TheLaunchImageCoversTheScreenAndIsCroppedOnTheOtherSide) {
    // An image narrower than the screen's shape is scaled by width: its top and bottom fall off.
    EXPECT_FLOAT_EQ(flow::coverScale({639.f, 1136.f}, {320.f, 1136.f}), 639.f / 320.f);
    // A wider one is scaled by height.
    EXPECT_FLOAT_EQ(flow::coverScale({639.f, 1136.f}, {768.f, 1024.f}), 1136.f / 1024.f);
}

std::vector<eng::Point> sampleLayout() {
    std::vector<eng::Point> layout;
    // Entry k lies at (10k, 100k), so a wrong entry can be told from the coordinates.
    for (int k = 0; k < flow::kLayoutEntries; ++k) layout.emplace_back(10.f * k, 100.f * k);
    return layout;
}

TEST(FlowRulesTest, LevelsRepeatTheLayoutOnePeriodHigherEveryThirtySixLevels) {
    const float period = 4544.f;
    const struct {
        int level;
        eng::Point at;
    } cases[] = {
        {1, {0.f, 0.f}},
        {36, {350.f, 3500.f}},
        {37, {0.f, period}},                    // entry 0, one period up
        {1200, {110.f, 1100.f + 33 * period}},  // entry 11, 33 periods up
    };
    const std::vector<eng::Point> layout = sampleLayout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Level n takes entry (n - 1) mod 36, raised by (n - 1) / 36 whole periods. For level 1200
        // that is 1199 = 33 x 36 + 11.
        const eng::Point p = flow::levelPoint(layout, c.level, period);
        EXPECT_FLOAT_EQ(p.x, c.at.x);
        EXPECT_FLOAT_EQ(p.y, c.at.y);
    }
}

eng::ValueVector layoutFile(int entries) {
    eng::ValueVector v;
    for (int k = 0; k < entries; ++k) {
        eng::ValueMap e;
        // The coordinates are stored as text, so reading them includes parsing: entry 3 holds
        // "103" and "150.5".
        e["xPos"] = eng::Value(std::to_string(100 + k));
        e["yPos"] = eng::Value(std::to_string(50 * k) + ".5");
        v.emplace_back(e);
    }
    return v;
}

TEST(FlowRulesTest, ALayoutFileIsCheckedBeforeUse) {
    std::vector<eng::Point> out;
    EXPECT_EQ(flow::readLayout(layoutFile(36), out), "");
    ASSERT_EQ(out.size(), 36u);
    EXPECT_FLOAT_EQ(out[3].x, 103.f);
    EXPECT_FLOAT_EQ(out[3].y, 150.5f);

    const struct {
        const char* what;
        eng::ValueVector file;
    } bad[] = {
        {"too few entries", layoutFile(35)},
        {"no yPos",
         [] {
             auto v = layoutFile(36);
             v[7].asValueMap().erase("yPos");
             return v;
         }()},
        {"text that is no number",
         [] {
             auto v = layoutFile(36);
             v[0].asValueMap()["xPos"] = eng::Value("left");
             return v;
         }()},
        {"a number with a tail",
         [] {
             // The damaged entry is the last one, so a check that stops early would miss it.
             auto v = layoutFile(36);
             v[35].asValueMap()["yPos"] = eng::Value("12px");
             return v;
         }()},
        {"an entry that is no dictionary",
         [] {
             auto v = layoutFile(36);
             v[2] = eng::Value("100,200");
             return v;
         }()},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(flow::readLayout(c.file, out), "");
        // out still holds the 36 points of the good file when the first bad one is read, so a
        // failed read has to clear it.
        EXPECT_TRUE(out.empty());
    }
}

TEST(FlowRulesTest, TheBuiltInLayoutKeepsEveryLevelOnItsOwnSpotInsideThePages) {
    const float width = 640.f, period = 4544.f;
    const std::vector<eng::Point> layout = flow::builtInLayout(width, period);
    ASSERT_EQ(layout.size(), 36u);
    for (size_t i = 0; i < layout.size(); ++i) {
        EXPECT_GT(layout[i].x, 0.f);
        EXPECT_LT(layout[i].x, width);
        EXPECT_GT(layout[i].y, 0.f);
        // With heights strictly between 0 and the period, the last entry of one copy stays below
        // the first entry of the next.
        EXPECT_LT(layout[i].y, period);
        if (i) {
            EXPECT_GT(layout[i].y, layout[i - 1].y) << i;  // climbing: no two on one spot
        }
    }
}

TEST(FlowRulesTest, StarsOfAStoredState) {
    // Indexed by state. States 2 to 4 give one star less than their number plus one star more than
    // none would suggest: 2 gives 1 and 4 gives 3; anything outside that range gives 0.
    const int expected[] = {0, 0, 1, 2, 3, 0, 0};
    for (int state = 0; state <= 6; ++state) EXPECT_EQ(flow::starsOfState(state), expected[state]) << state;
}

// A map of 10 pages of 1136 in a window of 1136, no banner: the container
// lies between -10224 and -20.
MapScroll scroll() {
    MapScroll s;
    s.winHeight = 1136.f;
    // The lowest position is the window less the map: 1136 - 11360 = -10224.
    s.totalHeight = 11360.f;
    s.winWidth = s.mapWidth = 852.f;
    s.y = -5000.f;
    return s;
}

TEST(FlowRulesTest, ADragIsRefusedStepByStepAtTheLimits) {
    MapScroll s = scroll();
    s.y = -30.f;
    s.began(1000);
    EXPECT_TRUE(s.moved(20.f, 1016));   // to -10: still below the banner height 0
    EXPECT_FALSE(s.moved(15.f, 1032));  // to +5: refused, nothing changes
    EXPECT_FLOAT_EQ(s.y, -10.f);
    EXPECT_EQ(s.lastMoveMs, 1016);
    // The velocity is half of the last accepted step, 20 / 2. The refused step of 15 changed
    // neither it nor the time.
    EXPECT_FLOAT_EQ(s.velocity, 10.f);

    s.y = s.lowest() - 10.f;
    // From -10234 this step would reach -10249 and is refused. The position stays, so the next one
    // reaches only -10239, which is within the margin.
    EXPECT_FALSE(s.moved(-15.f, 1048));  // below the lowest point less the margin
    EXPECT_TRUE(s.moved(-5.f, 1064));
}

TEST(FlowRulesTest, OnlyAQuickReleaseAfterAnAcceptedStepGlides) {
    const struct {
        const char* what;
        bool step;
        int64_t releaseAfterMs;
        bool glides;
    } cases[] = {
        {"released 16 ms after the step", true, 16, true},
        {"released 20 ms after the step", true, 20, true},
        {"released 21 ms after the step", true, 21, false},
        {"a tap with no step", false, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapScroll s = scroll();
        s.velocity = 40.f;  // left over from an earlier drag
        s.began(1000);
        if (c.step) {
            ASSERT_TRUE(s.moved(-30.f, 1010));
        }
        // The 20 ms count from the last accepted step, not from began(): a release at 1030 still
        // glides. The tap ends 15 ms after began() with a velocity of 40 left over, yet must not
        // glide, because no step was accepted since.
        s.ended(1010 + c.releaseAfterMs);
        EXPECT_FALSE(s.dragging);
        EXPECT_EQ(s.gliding, c.glides);
    }
}

TEST(FlowRulesTest, AGlideSlowsByTheFrictionAndStopsBelowHalfAUnit) {
    MapScroll s = scroll();
    s.began(0);
    ASSERT_TRUE(s.moved(-4.f, 10));
    s.ended(20);
    ASSERT_TRUE(s.gliding);
    const float start = s.y;
    s.frame();
    // A frame moves first and slows afterwards: the step of -4 gave a velocity of -2, which is
    // used in full before it becomes -2 x 0.95 = -1.9.
    EXPECT_FLOAT_EQ(s.y, start - 2.f);
    EXPECT_FLOAT_EQ(s.velocity, -1.9f);
    int frames = 1;
    // The cap ends the loop, and lets the test fail, if the glide never stops.
    while (s.gliding && frames < 1000) {
        s.frame();
        ++frames;
    }
    EXPECT_FALSE(s.gliding);
    EXPECT_EQ(s.velocity, 0.f);
    // 2 x 0.95^n falls below 0.5 after n = 28: 29 frames of motion, the last one stops.
    EXPECT_EQ(frames, 29);
}

TEST(FlowRulesTest, OverscrollIsPulledBackTwentyPercentAFrameAndSnapsTheLastHalfUnit) {
    const struct {
        const char* what;
        float from;
        float limit;
    } cases[] = {
        {"above the top", 0.f, -20.f},
        {"below the bottom", -10224.f - 40.f, -10224.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapScroll s = scroll();
        s.y = c.from;
        s.gliding = true;
        s.velocity = 30.f;
        s.frame();
        // Outside the limits the glide is dropped at once: the velocity of 30 adds nothing, and
        // the first frame from 0 goes to -4, a fifth of the way to -20.
        EXPECT_FALSE(s.gliding);
        EXPECT_TRUE(s.bouncing);
        EXPECT_FLOAT_EQ(s.y, c.from + 0.2f * (c.limit - c.from));
        // 20 % of the gap a frame; once a step falls to half a unit the bounce
        // ends and starts again from the next frame while still outside.
        int frames = 1;
        const auto outside = [&] { return s.y > s.highest() || s.y < s.lowest(); };
        while ((s.bouncing || outside()) && frames < 200) {
            const float gap = c.limit - s.y;
            s.frame();
            if (std::fabs(gap) >= 0.5f) {
                EXPECT_NEAR(s.y, c.limit - 0.8f * gap, 1e-3f);
            }
            ++frames;
        }
        // A gap of 40 is down to about 0.46 after 20 frames (40 x 0.8^20), so 60 leaves ample
        // room.
        EXPECT_LT(frames, 60);
        EXPECT_FLOAT_EQ(s.y, c.limit);  // the last half unit snaps
    }
}

TEST(FlowRulesTest, NothingMovesWhileTheFingerIsDown) {
    MapScroll s = scroll();
    s.y = 50.f;  // far above the top
    s.began(0);
    // Set directly, since the case makes no step. Without the finger down, the frame would pull 50
    // back by a fifth of the 70 units to -20.
    s.dragging = true;
    s.frame();
    EXPECT_FLOAT_EQ(s.y, 50.f);
}

TEST(FlowRulesTest, TheMapOpensWithTheCurrentLevelAtMidHeightInsideTheLimits) {
    MapScroll s = scroll();
    s.scrollTo(3000.f);
    // The container moves against the map, so the level's height is taken from half the window,
    // 1136 / 2 = 568.
    EXPECT_FLOAT_EQ(s.y, 568.f - 3000.f);
    s.scrollTo(100.f);  // near the bottom: the first page stays down
    // 568 - 100 = 468 would leave the map above its upper limit, so the position is held at -40, a
    // little below the -20 that scrolling allows.
    EXPECT_FLOAT_EQ(s.y, -40.f);
    s.scrollTo(11300.f);  // near the top
    // 568 - 11300 = -10732 lies below -10224 and is raised to it.
    EXPECT_FLOAT_EQ(s.y, s.lowest());
}

TEST(FlowRulesTest, TheCountdownShowsWhatIsLeftOfTheRefillPeriod) {
    const uint64_t cut = 1'790'000'000'000;
    EXPECT_EQ(flow::countdownText(cut, cut), "30:00");
    EXPECT_EQ(flow::countdownText(cut + 1'000, cut), "29:59");
    // One millisecond is left of the 1,800,000 in the period, and a started second is still shown
    // as a whole one.
    EXPECT_EQ(flow::countdownText(cut + 1'799'999, cut), "00:01");
    EXPECT_EQ(flow::countdownText(cut + 5'000'000, cut), "00:00");  // never negative
}

TEST(FlowRulesTest, StarsComeAtOneOneAndAHalfAndTwiceTheGoal) {
    const struct {
        unsigned score, goal;
        int state;
    } cases[] = {
        {29, 30, 0},
        {30, 30, 2},
        {44, 30, 2},
        {45, 30, 3},
        {59, 30, 3},
        {60, 30, 4},
        {0, 0, 4},
        {7, 0, 4},
        // A huge goal must not wrap round: 2 x 2^31 is 0 in 32 bits.
        {5, 0x80000000u, 0},
        {0x80000000u, 0x80000000u, 2},
        {0xFFFFFFFFu, 0x80000000u, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " of " + std::to_string(c.goal));
        // With a goal of 30 the states 2, 3 and 4 begin at 30, 45 and 60, each limit included. A
        // goal of 0 puts all three limits at 0, so even a score of 0 earns state 4. In the last
        // case twice the goal is 2^32, one more than the largest score, so the state stays 3.
        EXPECT_EQ(flow::earnedState(c.score, c.goal), c.state);
    }
}

TEST(FlowRulesTest, CoinsPayForNewStarsAndCollectedKindSixPieces) {
    const struct {
        const char* what;
        int earned, stored;
        long long kind6;
        unsigned coins;
    } cases[] = {
        {"first win, two stars", 3, 1, 0, 2},
        {"first win, two stars and 4 pieces of kind 6", 3, 1, 4, 6},
        {"three stars after two", 4, 3, 0, 1},
        {"three stars again", 4, 4, 0, 0},
        {"three stars again with pieces", 4, 4, 7, 7},
        {"fewer stars than before", 2, 4, 0, 0},
        {"a total above 1000", 4, 1, 998, 0},
        {"exactly 1000", 4, 1, 997, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reward is the number of stars beyond the stored state plus the pieces, and it never
        // goes below 0. From state 1 to 4 that is 3, so 997 pieces make 1000 and are paid, while
        // 998 make 1001, which pays nothing at all instead of being cut to 1000.
        EXPECT_EQ(flow::coinReward(c.earned, c.stored, c.kind6), c.coins);
    }
}

TEST(FlowRulesTest, RateLevelsShowNoInterstitialWhileTheRateSwitchIsOn) {
    const struct {
        int level;
        bool withSwitch;
    } cases[] = {{15, true}, {20, false}, {21, true}, {30, false}, {45, false}, {60, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(flow::wantsInterstitial(c.level, true), c.withSwitch);
        EXPECT_TRUE(flow::wantsInterstitial(c.level, false));
    }
}

TEST(FlowRulesTest, AWinAdvancesTheCurrentLevelAndTheFarthestByOneAtMost) {
    const struct {
        const char* what;
        unsigned level;
        int state;
        unsigned farthest;
        unsigned current, newFarthest;
    } cases[] = {
        {"first win", 5, 2, 5, 6, 6},
        {"replay behind the farthest", 5, 4, 9, 6, 9},
        {"no star, never won", 5, 1, 5, 5, 5},
        {"won before, no star now", 5, 3, 5, 6, 6},
        {"level 1199", 1199, 2, 1199, 1200, 1200},
        {"level 1200", 1200, 4, 1200, 1200, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The state alone decides whether the level counts as won: 1 stays on level 5, and 3 from
        // an earlier win moves on. The farthest level grows only when the win goes past it, so a
        // replay of 5 leaves 9 alone. Both numbers stop at 1200.
        const flow::Advance a = flow::advanceAfterWin(c.level, c.state, c.farthest);
        EXPECT_EQ(a.current, c.current);
        EXPECT_EQ(a.farthest, c.newFarthest);
    }
}

TEST(FlowRulesTest, AStoredLevelOutsideTheMapReadsAsItsNearestEnd) {
    EXPECT_EQ(flow::clampLevel(5000), 1200u);
    // 1201 is the first value to be cut, and 1200 the last to pass unchanged.
    EXPECT_EQ(flow::clampLevel(1201), 1200u);
    EXPECT_EQ(flow::clampLevel(1200), 1200u);
    EXPECT_EQ(flow::clampLevel(0), 1u);
}

}  // namespace
