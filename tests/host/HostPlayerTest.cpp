// The host's player in this process, where a test can put something in the
// way of its touches.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "host/library/HostPlayer.h"
#include "tests/support/EngineFixture.h"

namespace {

// A layer over everything that takes every touch.
class Cover : public eng::Layer {
public:
    bool onTouchBegan(eng::Touch*, eng::Event*) override { return true; }
};

class HostPlayerTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({"xhdpi", "xhdpi/Animations", "level", "effect"});
        eng::GLView* view = eng::GLView::create("player");
        view->setFrameSize(720.f, 1280.f);
        view->setDesignResolutionSize(852.f, 1136.f, eng::ResolutionPolicy::NoBorder);
        eng::Director::getInstance()->setOpenGLView(view);
        runEmptyScene();
    }
    // One frame: the player's answer, its touches injected; its "say" lines kept.
    std::string frame() {
        const std::string answer = HostPlayer::instance().next();
        std::istringstream lines(answer);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("say ", 0) == 0) said_.push_back(line.substr(4));
        HostPlayer::injectTouches(answer);
        fmtest::stepFrames(1);
        return answer;
    }
    int movesSaid() const {
        int n = 0;
        for (const std::string& line : said_) n += line.rfind("move ", 0) == 0;
        return n;
    }
    std::vector<std::string> said_;
};

TEST_F(HostPlayerTest, ASwipeThatSomethingElseTakesEndsThePlayerStuck) {
    ASSERT_EQ(HostPlayer::instance().start(1), "");
    // Two moves played, and no finger on the screen.
    for (int i = 0; i < 60 * 120; ++i) {
        const bool idle = frame().empty();
        if (idle && movesSaid() >= 2) break;
    }
    const int played = movesSaid();
    ASSERT_GE(played, 2);
    auto* cover = eng::createObject<Cover>();
    cover->enableTouch(true);
    eng::Director::getInstance()->getRunningScene()->addChild(cover, 1000);
    std::string answer;
    for (int i = 0; i < 60 * 60 && answer.find("stuck") == std::string::npos; ++i) answer = frame();
    ASSERT_NE(answer.find("stuck"), std::string::npos);
    // Only the swipes that moved the board were moves: each took one of the level's 25.
    int k = 0;
    for (const std::string& line : said_) {
        if (line.rfind("move ", 0) != 0) continue;
        EXPECT_NE(line.find("moves left " + std::to_string(25 - ++k) + ","), std::string::npos) << line;
    }
    EXPECT_LE(k, played + 1) << "one swipe may have begun before the cover came";
    const std::string& last = said_.back();
    EXPECT_EQ(last.rfind("outcome: stuck: the swipe at (", 0), 0u) << last;
    EXPECT_NE(last.find(") did nothing"), std::string::npos) << last;
}

}  // namespace
