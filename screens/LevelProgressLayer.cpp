/*
 * Shows a panel over the play scene and turns the player's answer into a change of that scene.
 * Paying coins and receiving the video reward both end in playOn(), which takes the layer away and
 * resumes the parent PlayScene. Giving up sets givingUp_, slides the panel out and then puts a
 * LevelFailedLayer in this layer's place under the same parent. The scene is found through
 * getParent(), so the parent has to be read before the layer is removed.
 */
#include "screens/LevelProgressLayer.h"

#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Platform.h"
#include "play/PlayParts.h"
#include "play/PlayScene.h"
#include "screens/LevelFailedLayer.h"
#include "screens/PopupParts.h"
#include "services/QBLT_Advertise.h"
#include "services/QBLT_Analytics.h"

namespace {
DataManager* dm() {
    return DataManager::getInstance();
}
}  // namespace

bool LevelProgressLayer::init() {
    if (!MyLayerColor::initWithColor(eng::RGBA(0, 0, 0, 125))) return false;
    setName("levelProgress");
    rewardVideo_ = RewardVideoNode::create();
    addChild(rewardVideo_);
    rewardVideo_->setDelegate(this);

    panel_ = screens::addPanel(this);
    const eng::Size p = panel_->getContentSize();
    eng::Sprite* words = play::frameSprite("level_progress_words.png");
    words->setPosition(0.5f * p.width, 0.75f * p.height);
    panel_->addChild(words);
    screens::addLevelTitle(panel_, static_cast<int>(dm()->getCurLevel()));
    eng::Sprite* inner = play::frameSprite("common_inner_bg.png");
    inner->setPosition(0.5f * p.width, 0.53f * p.height);
    panel_->addChild(inner);
    screens::addGoalRow(inner, screens::kRowLeft);

    auto* playOn = screens::button("button_playon.png", screens::Pressed::Grey, "playOn",
                                   [this](eng::Object* s) { onPlayOn(s); });
    playOn->setPosition(0.5f * p.width, 0.15f * p.height);
    auto* close = screens::button("button_close.png", screens::Pressed::Plain, "close",
                                  [this](eng::Object* s) { onGiveUp(s); });
    const eng::Size cs = close->getContentSize();
    close->setPosition(p.width - 0.48f * cs.width, p.height - 1.45f * cs.height);
    auto* video = screens::button("button_playon_video.png", screens::Pressed::Grey, "video",
                                  [this](eng::Object* s) { watchMovie(s); });
    video->setScale(0.8f);
    video->setPosition(0.5f * p.width, 0.3f * p.height);
    auto* more = screens::button("new_game.png", screens::Pressed::Grey, "moreGames",
                                 [this](eng::Object* s) { onMoreGame(s); });
    more->setScale(0.8f);
    more->setPosition(video->getPosition());
    // Hidden because it sits exactly on the video button; with both visible they would overlap.
    more->setVisible(false);
    eng::Menu* menu = eng::Menu::create(playOn, close, video, more, nullptr);
    // At the panel's origin, so the button positions worked out from the panel's size hold
    // unchanged.
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu);

    moveToCenter();
    return true;
}

bool LevelProgressLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void LevelProgressLayer::onKeyBackClicked() {
    if (screens::hasPopupAbove(this)) return;
    // The sender may be null because onGiveUp() ignores it.
    onGiveUp(nullptr);
}

void LevelProgressLayer::moveToCenter() {
    screens::slideIn(this, panel_, kSlideSeconds, screens::Ease::BackOut);
}

void LevelProgressLayer::playOn() {
    // Removal may drop the last reference to this layer; keep holds it until the method has
    // returned.
    eng::Ref<LevelProgressLayer> keep(this);
    auto* scene = dynamic_cast<PlayScene*>(getParent());
    removeFromParent();
    if (scene) scene->playOnGame();
}

void LevelProgressLayer::onPlayOn(eng::Object*) {
    if (givingUp_) return;
    auto* scene = dynamic_cast<PlayScene*>(getParent());
    DataManager* data = dm();
    // Exactly 32 coins are enough. With 31 the purchase page and the message appear, and this
    // method leaves the layer up.
    if (data->getCurCoins() >= kPlayOnPrice) {
        QBLT_Analytics::useATool(ANALYTICS_TOOL_Add_5_Step, static_cast<int>(kPlayOnPrice));
        data->takeCurCoins(kPlayOnPrice);
        if (scene) scene->updateCoinUI(nullptr);
        // Must stay last: the reference held inside playOn() ends there, so this layer may be gone
        // afterwards.
        playOn();
        return;
    }
    if (scene) scene->goToCoinPurchase();
    eng::messageBox("You don't have enough coins. You can get coins here!", "");
}

void LevelProgressLayer::watchMovie(eng::Object*) {
    if (givingUp_) return;
    dm()->playEffect("click.mp3");
    // Starts the video check and grants nothing; the game resumes from onReceiveVideoMsg().
    rewardVideo_->checkVideo();
}

void LevelProgressLayer::onCheckVideoEnd(bool) {}

void LevelProgressLayer::onReceiveVideoMsg() {
    // The reward can arrive in the half second between giving up and the failed popup, and must
    // not resume the game then.
    if (givingUp_) return;
    dm()->VELDRAN_setKjhgfdIsPlayRewardView(true);
    playOn();
}

void LevelProgressLayer::onGiveUp(eng::Object*) {
    if (givingUp_) return;
    // Set before the exit starts, so a second tap or the back key cannot start it again.
    givingUp_ = true;
    if (auto* scene = dynamic_cast<PlayScene*>(getParent())) scene->candyMoveAway();
    dm()->playEffect("click.mp3");
    dm()->playEffect("remind_up.mp3");
    screens::slideOut(panel_, kSlideSeconds, screens::Ease::BackIn);
    // The slide takes 0.4 s and this wait 0.5 s, so the panel has been gone for 0.1 s when the
    // next popup comes.
    runAction(eng::Sequence::create(eng::DelayTime::create(kGiveUpSeconds),
                                    eng::CallFunc::create([this]() { onGiveUpAnimEnd(); })));
}

void LevelProgressLayer::onGiveUpAnimEnd() {
    eng::Ref<LevelProgressLayer> keep(this);
    eng::Node* parent = getParent();
    if (!parent) return;
    // The new popup is added while the parent is still known. If it cannot be created, this layer
    // is removed all the same.
    if (auto* failed = eng::createObject<LevelFailedLayer>()) {
        parent->addChild(failed, PlayScene::kZPopup, kTagLevelFailed);
        failed->setPosition(0.f, 0.f);
    }
    removeFromParent();
}

void LevelProgressLayer::onMoreGame(eng::Object*) {
    QBLT_Advertise::WOLM_showMoreGames();
}
