/*
 * Covers the screen with a launch image while the atlases load, then fades to the map. The steps
 * are chained by timed actions on the layer: init draws the image and schedules loadTexture, which
 * sets the key, preloads and schedules onLoadTextureEnd, which replaces the scene. The key sits in
 * one variable shared by the whole file, so a call to setTexturePackKey counts for this load only
 * if it comes before loadTexture runs.
 */
#include "screens/IntroLayer.h"

#include <string>

#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "screens/FlowRules.h"
#include "screens/MapScene.h"
#include "services/QBLT_Advertise.h"
#include "ui/IntroAtlases.h"

namespace {
// Our own value; the app's packs set theirs here.
constexpr IntroLayer::PackKey kShippedKey = {0x5a3c9e17u, 0x0b74d2a6u, 0xe18f4c53u, 0x7d260b9fu};
IntroLayer::PackKey g_key = kShippedKey;
}  // namespace

const IntroLayer::PackKey& IntroLayer::texturePackKey() {
    return g_key;
}

void IntroLayer::setTexturePackKey(const PackKey& key) {
    g_key = key;
}

void IntroLayer::resetTexturePackKey() {
    g_key = kShippedKey;
}

eng::Scene* IntroLayer::createScene() {
    auto* scene = eng::Scene::create();
    if (IntroLayer* layer = create()) scene->addChild(layer);
    return scene;
}

IntroLayer* IntroLayer::create() {
    return eng::createObject<IntroLayer>();
}

bool IntroLayer::init() {
    if (!eng::Layer::init()) return false;
    setName("intro");
    QBLT_Advertise::WOLM_loadBanner(-1.f, -1.f);
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Point origin = director->getVisibleOrigin();
    const flow::LaunchImage launch = flow::launchImageFor(visible);
    // A scale of zero or less means the launch image brings none, and the stored one stays as it
    // is.
    if (launch.boardScale > 0.f) DataManager::getInstance()->setTheBoxScaleNum(launch.boardScale);
    if (eng::Sprite* image = eng::Sprite::create(launch.file)) {
        image->setName("launchImage");
        image->setAnchorPoint(eng::Point(0.5f, 0.5f));
        image->setScale(flow::coverScale(visible, image->getContentSize()));
        image->setPosition(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
        addChild(image, kZImage);
    }
    // Loading from a delayed action lets init return first, so the image can be on screen before
    // the atlas work begins.
    runAction(eng::Sequence::create(eng::DelayTime::create(kLoadDelay),
                                    eng::CallFunc::create([this]() { loadTexture(); })));
    return true;
}

void IntroLayer::loadTexture() {
    auto* textures = eng::TextureCache::getInstance();
    // All four parts go in before the preload, which needs the whole key to read the packs.
    for (int i = 0; i < 4; ++i) textures->setTexturePackKeyPart(i, g_key[static_cast<size_t>(i)]);
    preloadIntroAtlases();
    // Counted from the end of the preload call, so a slow load adds to these 2 seconds rather than
    // using them up.
    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds),
                                    eng::CallFunc::create([this]() { onLoadTextureEnd(); })));
}

void IntroLayer::onLoadTextureEnd() {
    QBLT_Advertise::WOLM_showBanner();
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(kFadeSeconds, MapScene::createScene()));
}
