// A debug overlay for trying the board by hand: "Retry" starts the level
// again, "Clear" runs the board-wide wave. The play scene's hook makes none,
// so nothing in the game shows it.
#pragma once

#include <string>

#include "engine/Menu.h"
#include "engine/Scene.h"

class Box;
class PlayScene;

class TestGameLayer : public eng::Layer {
public:
    // The play scene's hook; makes nothing.
    static void createLayer(PlayScene* scene, Box* board);
    // Null when init fails.
    static TestGameLayer* create(PlayScene* scene, Box* board);
    virtual bool init(PlayScene* scene, Box* board);

    // A new play scene of the current level replaces the running scene.
    void onRetry(eng::Object* sender);
    // The board-wide wave and refill, unless the board is busy.
    void onClearAll(eng::Object* sender);

    // A centred red text button of the debug screens.
    static eng::MenuItemLabel* textButton(const std::string& text, float size,
                                          const eng::MenuCallback& callback);

    PlayScene* getScene() const { return scene_; }
    Box* getBoard() const { return board_; }

private:
    using eng::Layer::init;

    PlayScene* scene_ = nullptr;  // not owned
    Box* board_ = nullptr;        // not owned
};
