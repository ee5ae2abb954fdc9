/*
 * Shows the result of a lost level and offers another try or the way back to the map. init builds
 * the panel and slides it in. Both routes to a new try, playAgain from the button and retry after
 * a short delay, end in replay, which pays a life and starts the level or, with no lives left,
 * opens the popup for buying them. Closing sets closing_, plays the way out and then replaces the
 * scene with the map.
 */
#include "screens/LevelFailedLayer.h"

#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "play/LevelStart.h"
#include "play/PlayParts.h"
#include "play/PlayScene.h"
#include "screens/MapScene.h"
#include "screens/PopupParts.h"
#include "screens/ScreenPopups.h"
#include "services/QBLT_Advertise.h"
#include "services/QBLT_Analytics.h"

namespace {
DataManager* dm() {
    return DataManager::getInstance();
}
}  // namespace

bool LevelFailedLayer::init() {
    QBLT_Advertise::WOLM_showChaPinAds(false);
    if (!MyLayerColor::initWithColor(eng::RGBA(0, 0, 0, 0))) return false;
    setName("levelFailed");
    DataManager* data = dm();

    panel_ = screens::addPanel(this);
    const eng::Size p = panel_->getContentSize();
    eng::Sprite* words = play::frameSprite("level_fail_words.png");
    words->setPosition(0.5f * p.width, 0.75f * p.height);
    panel_->addChild(words);
    screens::addLevelTitle(panel_, static_cast<int>(data->getCurLevel()));
    eng::Sprite* inner = play::frameSprite("common_inner_bg.png");
    inner->setPosition(0.5f * p.width, 0.43f * p.height);
    panel_->addChild(inner);
    // The goals are drawn inside the inner frame, so the row is laid out in the frame's
    // coordinates, not the panel's.
    screens::addGoalRow(inner, screens::kRowLeft);

    auto* close = screens::button("button_close.png", screens::Pressed::Plain, "close",
                                  [this](eng::Object* s) { onClose(s); });
    const eng::Size cs = close->getContentSize();
    close->setPosition(p.width - 0.5f * cs.width, p.height - 1.45f * cs.height);
    auto* again = screens::button("button_retry.png", screens::Pressed::Grey, "retry",
                                  [this](eng::Object* s) { playAgain(s); });
    again->setPosition(0.5f * p.width, 0.18f * p.height);
    eng::Menu* menu = eng::Menu::create(close, again, nullptr);
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu);

    if (data->getIsShowAd() && data->getIsBuyAnyCoin() == 0) data->resetLastPlayTime();
    moveToCenter();
    QBLT_Analytics::failALevel(static_cast<int>(data->getCurLevel()));
    return true;
}

bool LevelFailedLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void LevelFailedLayer::onKeyBackClicked() {
    // The back key is left alone while another popup lies above this one, so it does not close the
    // layer underneath.
    if (screens::hasPopupAbove(this)) return;
    onClose(nullptr);
}

void LevelFailedLayer::moveToCenter() {
    screens::slideIn(this, panel_, kSlideSeconds, screens::Ease::BackInOut, [this]() {
        onMoveToCenterEnd();
        onShowAnimEnd();
    });
}

void LevelFailedLayer::onShowAnimEnd() {
    // Over a level this reads whether coins were ever bought and acts on nothing:
    // the read stays to mark where a buyer would be treated apart, as the
    // advertising clock in init is; reading a setting changes nothing.
    if (dynamic_cast<PlayScene*>(getParent())) (void)dm()->getIsBuyAnyCoin();
}

// shouldPlayOn matters only when no life is left: it is passed to the buying popup, true from the
// retry button and false from onRetry.
void LevelFailedLayer::replay(bool shouldPlayOn) {
    // Keeps the layer alive past removeFromParent, which may release the last other reference.
    eng::Ref<LevelFailedLayer> keep(this);
    DataManager* data = dm();
    if (data->getLifeCount() != 0) {
        // The life is taken before the scene is built and handed back if that fails: 3 lives
        // become 2, then 3 again, and the popup stays open for another try. With 1 life the count
        // drops to 0 and the level still starts.
        data->takeLife(1);
        // The one start of a level; the life just taken is on disk when it returns.
        eng::Scene* scene = play::startLevel(data->getCurLevel());
        if (!scene) {
            data->giveLife(1);  // the play scene logged and showed why
            return;
        }
        removeFromParent();
        eng::Director::getInstance()->replaceScene(scene);
        return;
    }
    if (eng::Node* buyLife = ScreenPopups::createBuyLife(nullptr, shouldPlayOn)) addChild(buyLife);
}

void LevelFailedLayer::playAgain(eng::Object*) {
    // Once closing has begun the map is on its way, so a late tap must not spend a life.
    if (closing_) return;
    replay(true);
}

// The delay is an action of this layer, so onRetry does not run if the layer is removed and
// cleaned up before the 0.1 seconds are over.
void LevelFailedLayer::retry() {
    runAction(
        eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([this]() { onRetry(); })));
}

void LevelFailedLayer::onRetry() {
    replay(false);
}

void LevelFailedLayer::onClose(eng::Object*) {
    if (closing_) return;
    // Set before the animations start, so a second tap or back key cannot queue another scene
    // change.
    closing_ = true;
    dm()->playEffect("click.mp3");
    dm()->playEffect("remind_up.mp3");
    screens::slideOut(panel_, kSlideSeconds, screens::Ease::BackIn);
    // The layer's own fade, not the panel's slide, decides when onAfterClose runs; kFadeSeconds
    // therefore sets how much of the slide is seen.
    runAction(eng::Sequence::create(eng::FadeTo::create(kFadeSeconds, 0),
                                    eng::CallFunc::create([this]() { onAfterClose(); })));
}

void LevelFailedLayer::onAfterClose() {
    // The callback belongs to an action of this very layer, so the reference holds the layer until
    // the scene has been replaced.
    eng::Ref<LevelFailedLayer> keep(this);
    removeFromParent();
    eng::Director::getInstance()->replaceScene(MapScene::createScene());
}
