/*
 * Puts two red text buttons above the banner, one at each side of the screen, and ties them to the
 * running game through the scene and board pointers that init stores. Retry builds a fresh play
 * scene and swaps it in; Clear acts on the board in place and leaves the scene alone.
 */
#include "play/TestGameLayer.h"

#include "board/Box.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "play/PlayScene.h"

namespace {
constexpr const char* kFont = "SensibilityBlackItalic.ttf";
constexpr float kTextSize = 30.f;
constexpr float kRaise = 100.f;
}  // namespace

void TestGameLayer::createLayer(PlayScene*, Box*) {}

TestGameLayer* TestGameLayer::create(PlayScene* scene, Box* board) {
    return eng::createObject<TestGameLayer>(scene, board);
}

eng::MenuItemLabel* TestGameLayer::textButton(const std::string& text, float size,
                                              const eng::MenuCallback& callback) {
    eng::Label* label =
        eng::Label::createWithTTF(text, kFont, size, eng::Size(), eng::TextHAlignment::Center);
    label->setColor(eng::RGBA(255, 0, 0));
    return eng::MenuItemLabel::create(label, callback);
}

bool TestGameLayer::init(PlayScene* scene, Box* board) {
    if (!eng::Layer::init()) return false;
    scene_ = scene;
    board_ = board;
    auto* retry = textButton("Retry", kTextSize, [this](eng::Object* s) { onRetry(s); });
    auto* clear = textButton("Clear", kTextSize, [this](eng::Object* s) { onClearAll(s); });
    auto* director = eng::Director::getInstance();
    const eng::Point vis = director->getVisibleOrigin();
    const eng::Size visSize = director->getVisibleSize();
    const float y = vis.y + DataManager::getInstance()->getBannerHeight() + kRaise;
    // Half a label's width in from the edge puts its outer side flush with the visible area: at
    // origin 0, width 640 and a label of 80, Retry is centred at 600 and Clear at 40.
    retry->setPosition(vis.x + visSize.width - retry->getLabel()->getContentSize().width * 0.5f, y);
    clear->setPosition(vis.x + clear->getLabel()->getContentSize().width * 0.5f, y);
    eng::Menu* menu = eng::Menu::create(retry, clear, nullptr);
    menu->setPosition(0.f, 0.f);
    addChild(menu);
    return true;
}

void TestGameLayer::onRetry(eng::Object*) {
    // Built before the old scene is given up, so a failure costs nothing but a log line.
    eng::Scene* next = PlayScene::createScene();
    if (!next) {
        eng::log("TestGameLayer: the level cannot be started again; the scene stays");
        return;
    }
    eng::Director::getInstance()->replaceScene(next);
}

void TestGameLayer::onClearAll(eng::Object*) {
    // A tap on a locked board is dropped, not queued for later.
    if (!board_ || board_->getIsLocked()) return;
    board_->testClearAll();
}
