// The lessons of levels 1 to 8 in teaching mode, played through touches on
// the sample levels: each step is drawn over its cells (or its booster), only
// those cells take touches, and the lesson ends as its script says. A board
// that does not fit a lesson's script ends the lesson with one log line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "play/PlayParts.h"
#include "play/Teaching.h"
#include "tests/play/PlayTestSupport.h"
#include "tests/support/TeachingSwitch.h"
#include "ui/IntroAtlases.h"

namespace {

using eng::TouchPhase;

struct Cell {
    int c, r;
};

// Cell centres through the board background and through the board rectangle
// agree within a unit on the scaled boards.
constexpr float kNear = 1.f;

class LessonTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        preloadIntroAtlases();
    }

    PlayScene* startLesson(unsigned level) {
        fmtest::TeachingSwitch::set(true);
        return playNumber(level);
    }

    Teaching* lesson() const { return play::taggedChild<Teaching>(scene_, kTagTeach, "lesson"); }

    // The flags "TeachStateChanged" carried so far.
    std::vector<int> teachPosts() const {
        std::vector<int> out;
        for (const auto& p : eng::NotificationCenter::getInstance()->posts())
            if (p.name == "TeachStateChanged")
                out.push_back(dynamic_cast<NumberValue*>(p.object.get())->intValue());
        return out;
    }

    // Centres of the holes the lesson's shade has in it.
    std::vector<eng::Point> holes() const {
        std::vector<eng::Point> out;
        for (eng::Node* child : lesson()->getChildren())
            if (auto* clip = dynamic_cast<eng::ClippingNode*>(child)) {
                // A stencil of cells holds a square per cell; a button's is one sprite.
                eng::Node* stencil = clip->getStencil();
                if (stencil->getChildren().empty()) out.push_back(stencil->getPosition());
                for (eng::Node* piece : stencil->getChildren()) out.push_back(piece->getPosition());
            }
        return out;
    }

    void expectHolesOver(const std::vector<Cell>& cells) const {
        std::vector<eng::Point> found = holes();
        ASSERT_EQ(found.size(), cells.size());
        for (const Cell& cell : cells) {
            const eng::Point want = cellPoint(cell.c, cell.r);
            bool over = false;
            for (const eng::Point& p : found)
                over |= std::fabs(p.x - want.x) < kNear && std::fabs(p.y - want.y) < kNear;
            EXPECT_TRUE(over) << "no hole over (" << cell.c << ", " << cell.r << ")";
        }
    }

    void swipe(Cell from, Cell to) {
        drag(from.c, from.r, to.c, to.r);
        touch(TouchPhase::Ended, cellPoint(to.c, to.r));
    }

    void pressButton(int kind) {
        const eng::Point at = play::worldPosition(scene_->getItemMenu()->getChildByTag(kind));
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }

    eng::MenuItem* button(int kind) const {
        return dynamic_cast<eng::MenuItem*>(scene_->getItemMenu()->getChildByTag(kind));
    }

    size_t lessonLogLines() const { return eng::LogRecorder::count("Teaching:"); }
};

TEST_F(LessonTest, WithTeachingOffNoLessonIsMadeAndNothingIsPosted) {
    ASSERT_NE(playNumber(1), nullptr);
    fmtest::stepSeconds(6.f);
    EXPECT_EQ(scene_->getChildByTag(kTagTeach), nullptr);
    EXPECT_FALSE(scene_->getBox()->getIsTeaching());
    EXPECT_TRUE(teachPosts().empty());
    // A level without a lesson gets none even in teaching mode.
    eng::Director::getInstance()->reset();
    ASSERT_NE(startLesson(9), nullptr);
    EXPECT_EQ(scene_->getChildByTag(kTagTeach), nullptr);
}

TEST_F(LessonTest, EachSwapLessonTakesOnlyItsCellsAndEndsAsWritten) {
    struct Step {
        std::vector<Cell> highlighted;
        Cell hand, onto;
    };
    const struct {
        unsigned level;
        std::vector<Step> steps;
    } lessons[] = {
        {1, {{{{0, 2}, {1, 2}, {1, 1}, {1, 0}}, {0, 2}, {1, 2}}}},
        {2,
         {{{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {2, 3}}, {2, 3}, {2, 2}},
          {{{1, 3}, {1, 2}, {2, 2}, {3, 2}}, {1, 3}, {1, 2}}}},
        {3,
         {{{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {3, 2}}, {3, 2}, {3, 1}},
          {{{3, 1}, {3, 0}}, {3, 1}, {3, 0}}}},
        {4, {{{{3, 4}, {3, 5}}, {3, 5}, {3, 4}}}},
    };
    for (const auto& l : lessons) {
        SCOPED_TRACE("lesson " + std::to_string(l.level));
        ASSERT_NE(startLesson(l.level), nullptr);
        EXPECT_TRUE(scene_->getBox()->getIsTeaching());
        for (size_t i = 0; i < l.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& step = l.steps[i];
            ASSERT_NE(lesson(), nullptr);
            EXPECT_EQ(lesson()->getCurStep(), static_cast<int>(i) + 1);
            EXPECT_TRUE(lesson()->getIsTeaching());
            expectHolesOver(step.highlighted);
            const eng::Point handAt = cellPoint(step.hand.c, step.hand.r);
            EXPECT_NEAR(lesson()->getHandStart().x, handAt.x, kNear);
            EXPECT_NEAR(lesson()->getHandStart().y, handAt.y, kNear);

            // A fruit outside the step is not taken, and a drag from the hand's
            // cell onto another neighbour swaps nothing.
            tap(6, 6);
            EXPECT_EQ(scene_->getFirstTile(), nullptr);
            const Cell aside{step.hand.c + (step.onto.c == step.hand.c ? 1 : 0),
                             step.hand.r + (step.onto.r == step.hand.r ? 1 : 0)};
            drag(step.hand.c, step.hand.r, aside.c, aside.r);
            EXPECT_FALSE(scene_->getIsSwapping());
            touch(TouchPhase::Ended, cellPoint(aside.c, aside.r));
            tap(step.hand.c, step.hand.r);  // lets the hand's fruit go again
            ASSERT_EQ(scene_->getFirstTile(), nullptr);

            const int moves = scene_->getMoveLimit();
            swipe(step.hand, step.onto);
            fmtest::stepSeconds(0.2f);  // a bomb pair is resolved after the probe's longer wait
            if (!isTimeMode(scene_->getGameMode())) {
                EXPECT_EQ(scene_->getMoveLimit(), moves - 1);
            }
            fmtest::stepSeconds(8.f);
        }
        EXPECT_EQ(lesson(), nullptr);
        EXPECT_EQ(scene_->getChildByTag(kTagTeach), nullptr);
        EXPECT_FALSE(scene_->getBox()->getIsTeaching());
        EXPECT_EQ(teachPosts(), std::vector<int>{0});
        EXPECT_EQ(lessonLogLines(), 0u);
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->posts().clear();
    }
}

TEST_F(LessonTest, EachBoosterLessonPicksItsBoosterFreeThenUsesItOnItsCell) {
    const struct {
        unsigned level;
        int kind;
        Cell target;
    } lessons[] = {{5, 1, {3, 3}}, {6, 3, {1, 1}}, {7, 2, {3, 3}}, {8, 4, {3, 2}}};
    for (const auto& l : lessons) {
        SCOPED_TRACE("lesson " + std::to_string(l.level));
        ASSERT_NE(startLesson(l.level), nullptr);
        DataManager* dm = DataManager::getInstance();
        dm->takeCurCoins(dm->getCurCoins());
        ASSERT_NE(lesson(), nullptr);
        EXPECT_EQ(lesson()->getCurStep(), 1);
        // Only the lesson's booster can be pressed; its outline is the hole.
        for (int kind = 1; kind <= 4; ++kind) EXPECT_EQ(button(kind)->isEnabled(), kind == l.kind) << kind;
        const eng::Point at = play::worldPosition(button(l.kind));
        ASSERT_EQ(holes().size(), 1u);
        EXPECT_NEAR(holes()[0].x, at.x, kNear);
        EXPECT_NEAR(holes()[0].y, at.y, kNear);
        tap(l.target.c, l.target.r);
        EXPECT_EQ(scene_->getFirstTile(), nullptr);

        // Picking it shows the second step at once; it costs nothing.
        pressButton(l.kind);
        ASSERT_NE(lesson(), nullptr);
        EXPECT_EQ(lesson()->getCurStep(), 2);
        EXPECT_TRUE(scene_->getIsItemMode());
        EXPECT_EQ(scene_->getItemKindInUse(), l.kind);
        expectHolesOver({l.target});
        const Cell other{l.target.c == 0 ? 1 : 0, l.target.r};
        tap(other.c, other.r);
        EXPECT_TRUE(scene_->getIsItemMode()) << "a cell outside the step took the booster";

        tap(l.target.c, l.target.r);
        EXPECT_FALSE(scene_->getIsItemMode());
        EXPECT_TRUE(scene_->isScheduled(&PlayScene::clearBox));
        EXPECT_EQ(dm->getCurCoins(), 0u);
        EXPECT_EQ(lesson(), nullptr);
        EXPECT_FALSE(scene_->getBox()->getIsTeaching());
        EXPECT_EQ(teachPosts(), std::vector<int>{0});
        fmtest::stepSeconds(6.f);
        // The lesson gave back the buttons it had disabled.
        for (int kind = 1; kind <= 4; ++kind) EXPECT_TRUE(button(kind)->isEnabled()) << kind;
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->posts().clear();
    }
}

// The sample boards rewritten so that a lesson's cells do not fit.
TEST_F(LessonTest, ALessonOnABoardThatDiffersFromItsScriptEndsWithOneLogLine) {
    playtest::LevelText holed;  // level 1 with a hole at (1, 1)
    holed.colours = 5;
    holed.candy = std::vector<std::string>(7, "1111111");
    holed.bg = std::vector<std::string>(7, "1111111");
    holed.candy[5][1] = holed.bg[5][1] = '0';
    playtest::LevelText plain;  // level 4 without its two bombs
    plain.mode = 2;
    plain.limit = 60;
    plain.colours = 5;
    plain.candy = std::vector<std::string>(7, "11111111");
    playtest::LevelText blocked;  // level 5 with an obstacle on the booster's cell
    blocked.colours = 5;
    blocked.candy = std::vector<std::string>(8, "111111111");
    std::string lock = "\"tile_lock\": [";
    for (int row = 7; row >= 0; --row)
        lock +=
            std::string(row == 7 ? "" : ", ") + (row == 3 ? "[0,0,0,1,0,0,0,0,0]" : "[0,0,0,0,0,0,0,0,0]");
    blocked.extra = lock + "]";

    const struct {
        unsigned level;
        const playtest::LevelText* levelText;
        bool pickFirst;
        const char* why;
    } cases[] = {
        {1, &holed, false, "(1, 1) is not on the board"},
        {4, &plain, false, "(3, 4) holds no bomb"},
        {5, &blocked, true, "(3, 3) holds no fruit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        useLevelText(c.level, c.levelText->json());
        ASSERT_NE(startLesson(c.level), nullptr);
        DataManager::getInstance()->giveCurCoins(100);
        if (c.pickFirst) {
            ASSERT_NE(lesson(), nullptr);
            pressButton(1);
        }
        EXPECT_EQ(lessonLogLines(), 1u);
        EXPECT_TRUE(eng::LogRecorder::contains(c.why));
        EXPECT_EQ(lesson(), nullptr);
        EXPECT_FALSE(scene_->getBox()->getIsTeaching());
        EXPECT_EQ(teachPosts(), std::vector<int>{0});
        // The level plays on without the lesson: any fruit may be chosen.
        if (!c.pickFirst) {
            tap(5, 5);
            EXPECT_NE(scene_->getFirstTile(), nullptr);
        }
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->posts().clear();
        eng::LogRecorder::clear();
    }
}

TEST_F(LessonTest, ANodeOfAnotherKindUnderTheLessonTagIsLoggedAndIgnored) {
    ASSERT_NE(startLesson(1), nullptr);
    Teaching* real = lesson();
    ASSERT_NE(real, nullptr);
    eng::Ref<Teaching> keep(real);
    real->removeFromParent();
    // What the guide puts under the same tag.
    scene_->addChild(eng::Sprite::create(), 4, kTagTeach);
    eng::LogRecorder::clear();
    scene_->doNextStep();
    scene_->completeCurStep();
    EXPECT_GE(eng::LogRecorder::count("is not the lesson"), 2u);
    // The touch filter finds no lesson and lets the touch through.
    tap(5, 5);
    EXPECT_NE(scene_->getFirstTile(), nullptr);
}

}  // namespace
