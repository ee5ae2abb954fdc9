// A debug scene with one text button that leads to the map. Nothing in the
// game creates it.
#pragma once

#include "engine/Scene.h"
#include "ui/MyLayerColor.h"

class TestScene : public MyLayerColor {
public:
    // A new scene whose only child is a new TestScene.
    static eng::Scene* createScene();
    static TestScene* create();

    bool init() override;
    // The map replaces the running scene.
    void onTest(eng::Object* sender);
};
