// The screens under test: the play-scene fixture with the screens' atlases,
// digit atlases and popups installed, the map, and taps on named buttons.
#pragma once

#include <string>

#include "engine/Menu.h"
#include "screens/MapScene.h"
#include "tests/play/PlayTestSupport.h"

namespace screenstest {

class ScreensTest : public playtest::PlayTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new map scene, running. Unless the day's free-coin gift is to be due,
    // it is marked taken first, so that its popup does not cover the map.
    MapScene* runMap(bool dailyGiftDue = false);
    // The first node of that name under root, or null.
    static eng::Node* named(eng::Node* root, const std::string& name);
    // A finger down and up on the node's centre, one frame each.
    void tapNode(eng::Node* node);
    void tapNamed(eng::Node* root, const std::string& name);
    // Writes a level file of this number from the given level description.
    void writeLevel(unsigned number, const playtest::LevelText& levelText);
    // The node the running scene holds first (a map or a play scene).
    static eng::Node* screen();
};

}  // namespace screenstest
