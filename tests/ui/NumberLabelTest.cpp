/*
 * Checks how a counting number label and the two number actions get from one value to another. The
 * fixture runs an empty scene and addLabel puts labels into it, so that stepping frames moves
 * them. countUntilIdle records each change of text with its game time, and the label cases compare
 * that record with the expected values and times. The action cases either call update with a
 * chosen fraction or let the scene run the action.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "tests/support/EngineFixture.h"
#include "ui/NumberChange.h"
#include "ui/VQLabelAtlas.h"

namespace {

using fmtest::kFrame;

class NumberLabelTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        // The base resets the director, so the scene has to be made after it.
        EngineTest::SetUp();
        scene = runEmptyScene();
    }
    VQLabelAtlas* addLabel(const std::string& text) {
        auto* l = VQLabelAtlas::create(text, "number_candys.png", 42, 54, '/');
        scene->addChild(l);
        return l;
    }
    // Steps until the label goes idle; answers each shown value with the time it appeared.
    std::vector<std::pair<int, float>> countUntilIdle(VQLabelAtlas* l, int maxFrames = 600) {
        std::vector<std::pair<int, float>> seen;
        std::string last = l->getString();
        // The frame limit ends the loop for a label that never goes idle; the default of 600
        // frames is 10 s of game time. A label that is idle already gives an empty list.
        for (int f = 1; f <= maxFrames && !l->isIdle(); ++f) {
            fmtest::stepFrames(1);
            if (l->getString() != last) {
                last = l->getString();
                seen.emplace_back(std::stoi(last), f * kFrame);
            }
        }
        return seen;
    }
    eng::Scene* scene = nullptr;
};

TEST_F(NumberLabelTest, CreationReadsTheNumberAndHalvesAtContentScaleOne) {
    struct Case {
        const char* text;
        int number;
    } cases[] = {{"123", 123}, {"-7", -7}, {"", 0}, {"abc", 0}, {"42x", 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* l = VQLabelAtlas::create(c.text, "number_map.png", 50, 68, 48);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getShownNumber(), c.number);
        EXPECT_EQ(l->getTargetNumber(), c.number);
        EXPECT_TRUE(l->isIdle());
        // The text stays as given even where only its leading number counts: "42x" is still shown
        // as "42x" while both numbers are 42.
        EXPECT_EQ(l->getString(), c.text);
        EXPECT_EQ(l->getCharMapFile(), "number_map.png");
        EXPECT_FLOAT_EQ(l->getScale(), 0.5f);
    }
    auto* d = eng::Director::getInstance();
    // At factor 2 the glyph cell passed in is half as large, 25 by 34, and the label keeps scale
    // 1.
    d->setContentScaleFactor(2.f);
    EXPECT_FLOAT_EQ(VQLabelAtlas::create("1", "number_map.png", 25, 34, 48)->getScale(), 1.f);
    d->setContentScaleFactor(1.f);
}

TEST_F(NumberLabelTest, CountsOneUnitPerStepThenGoesIdle) {
    auto* l = addLabel("0");
    l->setNumber(5);
    EXPECT_FALSE(l->isIdle());
    auto seen = countUntilIdle(l);
    ASSERT_EQ(seen.size(), 5u);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const auto& tick = seen[static_cast<size_t>(k - 1)];
        EXPECT_EQ(tick.first, k);
        // Changes show only on frame boundaries: 0.04 s is 2.4 frames, so the first may be seen at
        // frame 3, 0.05 s. The tolerance does not grow with k, so the lateness must not add up:
        // three frames for each of five units would make 0.25 s against 0.2 s and fail.
        EXPECT_NEAR(tick.second, 0.04f * k, kFrame + 1e-4f);
    }
    EXPECT_EQ(l->getString(), "5");
    EXPECT_EQ(l->getShownNumber(), 5);
}

TEST_F(NumberLabelTest, NewTargetWhileCountingReversesAtOnce) {
    auto* l = addLabel("0");
    l->setNumber(5);
    while (l->getShownNumber() < 4) fmtest::stepFrames(1);
    l->setNumber(3);
    auto seen = countUntilIdle(l);
    // From 4 to 3 is a single change. A count that first went on to the old target would record 5,
    // 4 and 3.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 3);
    EXPECT_NEAR(seen[0].second, 0.04f, kFrame + 1e-4f);
}

TEST_F(NumberLabelTest, TargetEqualToTheShownValueWhileCountingIsKept) {
    auto* l = addLabel("0");
    l->setNumber(5);
    while (l->getShownNumber() < 2) fmtest::stepFrames(1);
    // The label is still on its way to 5, so this must replace the target although 2 is already
    // shown. Ignoring an equal value here, as an idle label does, would let it run on to 5.
    l->setNumber(2);
    countUntilIdle(l);
    EXPECT_EQ(l->getString(), "2");
    EXPECT_EQ(l->getTargetNumber(), 2);
}

TEST_F(NumberLabelTest, ShownValueWhileIdleDoesNothing) {
    auto* l = addLabel("8");
    l->setNumber(8);
    EXPECT_TRUE(l->isIdle());
    EXPECT_FALSE(l->isScheduled(&VQLabelAtlas::onUpdateNumer));
    fmtest::stepSeconds(0.2f);
    EXPECT_EQ(l->getString(), "8");
}

TEST_F(NumberLabelTest, TimedModeReachesTheTargetByTheEndTime) {
    auto* l = addLabel("0");
    l->setUpdateType(VQLabelAtlas::kUpdateTimed);
    l->setNumber(100);
    auto seen = countUntilIdle(l);
    ASSERT_FALSE(seen.empty());
    // Values may be skipped but must keep rising: at 0.04 s per unit, 100 units would take 4 s,
    // far beyond the limit checked below.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
    EXPECT_EQ(seen.back().first, 100);
    EXPECT_LE(seen.back().second, 0.3f + 0.04f + kFrame);

    // Down is not animated: it holds and then lands on the target.
    l->setNumber(40);
    seen = countUntilIdle(l);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 40);
    EXPECT_NEAR(seen[0].second, 0.3f, 0.04f + kFrame);
}

TEST_F(NumberLabelTest, NumberChangeToValuesAtGivenTimes) {
    // The change is cut toward zero before it is added to the start: 20 to 10 at 0.85 is -8.5, cut
    // to -8, which shows 12. Cutting the sum 11.5 instead would show 11.
    struct Case {
        int from, to;
        float t;
        const char* shown;
    } cases[] = {{10, 20, 0.f, "10"},   {10, 20, 0.5f, "15"}, {10, 20, 1.f, "20"},
                 {20, 10, 0.85f, "12"}, {0, 7, 0.5f, "3"},    {5, -5, 0.55f, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " at " << c.t);
        auto* l = addLabel(std::to_string(c.from));
        auto* roll = NumberChangeTo::create(1.f, c.to);
        roll->startWithTarget(l);
        roll->update(c.t);
        EXPECT_EQ(l->getString(), c.shown);
    }
}

TEST_F(NumberLabelTest, NumberChangeToRunsOnTheLabelsItKnows) {
    auto* atlas = addLabel("10");
    auto* ttf = eng::Label::createWithTTF("100", "font.ttf", 20);
    auto* bmfont = eng::Label::createWithBMFont("font.fnt", "100");
    auto* plain = eng::Node::create();
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (eng::Node* n : {static_cast<eng::Node*>(ttf), static_cast<eng::Node*>(bmfont), plain}) {
        scene->addChild(n);
    }
    atlas->runAction(NumberChangeTo::create(1.f, 20));
    ttf->runAction(NumberChangeTo::create(1.f, 0));
    bmfont->runAction(NumberChangeTo::create(1.f, 0));
    // A node without text must let the action run out and be removed, not stop it or crash.
    plain->runAction(NumberChangeTo::create(1.f, 0));
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(atlas->getString(), "15");
    EXPECT_EQ(ttf->getString(), "50");
    // One frame more than the remaining half second, so that rounding in the summed frame times
    // cannot leave the actions short of their end.
    fmtest::stepSeconds(0.5f + kFrame);
    EXPECT_EQ(atlas->getString(), "20");
    EXPECT_EQ(ttf->getString(), "0");
    EXPECT_EQ(bmfont->getString(), "100");
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(NumberLabelTest, NumberChangeByAddsToTheStartValue) {
    enum Kind { kTTF, kAtlas, kBMFont };
    struct Case {
        Kind kind;
        const char* text;
        int by;
        float t;
        const char* shown;
    } cases[] = {{kTTF, "5", 10, 0.5f, "10"},
                 {kAtlas, "-3", 6, 1.f, "3"},
                 {kAtlas, "3", -10, 0.25f, "1"},  // -2.5 truncates to -2
                 {kBMFont, "7", 10, 1.f, "7"}};   // read, never written
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Node* node = nullptr;
        if (c.kind == kTTF) node = eng::Label::createWithTTF(c.text, "font.ttf", 20);
        if (c.kind == kAtlas) node = addLabel(c.text);
        if (c.kind == kBMFont) node = eng::Label::createWithBMFont("font.fnt", c.text);
        auto* roll = NumberChangeBy::create(1.f, c.by);
        // The start value is read from the label here, so this has to come before update: "5" by
        // 10 at 0.5 gives 5 + 5 = 10.
        roll->startWithTarget(node);
        roll->update(c.t);
        EXPECT_EQ(dynamic_cast<eng::LabelProtocol*>(node)->getString(), c.shown);
    }
}

}  // namespace
