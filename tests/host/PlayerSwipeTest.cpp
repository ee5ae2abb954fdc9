// The host's scripted player in this process: a swipe whose finger is down
// when the board locks itself (a time level's seconds running out) made no
// move, and the player says none.
#include <gtest/gtest.h>

#include <string>

#include "board/Box.h"
#include "engine/Director.h"
#include "host/library/HostPlayer.h"
#include "play/PlayScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using PlayerSwipeTest = fmtest::EngineTest;

PlayScene* playScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

TEST_F(PlayerSwipeTest, ASwipeTheBoardLockedUnderIsNoMove) {
    useLevelDir();
    HostPlayer& player = HostPlayer::instance();
    ASSERT_EQ(player.start(4), "");
    bool locked = false;
    bool swapped = false;
    std::string said;
    for (int frame = 0; frame < 60 * 30 && said.find("say move 1:") == std::string::npos; ++frame) {
        const std::string answer = player.next();
        PlayScene* scene = playScene();
        if (!locked && scene && answer.find("touch began") != std::string::npos) {
            // The finger goes down; before it moves on, the board holds itself
            // for half a second as it does under collection flights.
            locked = true;
            scene->getBox()->lockTimes();
            scene->getBox()->unlockTimes(0.5f);
        }
        said += answer + "\n";
        HostPlayer::injectTouches(answer);
        fmtest::stepFrames(1);
        if (locked && scene && scene->getBox()->getIsPlayerMove()) swapped = true;
    }
    ASSERT_TRUE(locked) << said;
    ASSERT_NE(said.find("say move 1:"), std::string::npos) << said;
    EXPECT_TRUE(swapped) << "move 1 was said before any swap:\n" << said;
}

}  // namespace
