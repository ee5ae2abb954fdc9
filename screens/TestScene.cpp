/*
 * Shows a single text button on a plain layer and replaces the running scene with a new map when
 * it is tapped.
 */
#include "screens/TestScene.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "play/TestGameLayer.h"
#include "screens/MapScene.h"

eng::Scene* TestScene::createScene() {
    auto* scene = eng::Scene::create();
    // If the layer cannot be made, the scene is still returned, just without a child.
    if (TestScene* layer = create()) scene->addChild(layer);
    return scene;
}

TestScene* TestScene::create() {
    return eng::createObject<TestScene>();
}

bool TestScene::init() {
    if (!MyLayerColor::init()) return false;
    eng::MenuItemLabel* item =
        TestGameLayer::textButton("hahahaha", 35.f, [this](eng::Object* s) { onTest(s); });
    item->setPosition(500.f, 500.f);
    eng::Menu* menu = eng::Menu::create(item, nullptr);
    // At the origin the menu adds no offset, so the button really sits at (500, 500).
    menu->setPosition(0.f, 0.f);
    addChild(menu);
    return true;
}

void TestScene::onTest(eng::Object*) {
    eng::Director::getInstance()->replaceScene(MapScene::createScene());
}
