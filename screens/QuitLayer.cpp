/*
 * Builds a panel with a title, some pictures and three buttons, slides it in from the left and, on
 * leaving, slides it out to the right while the layer fades. Close, cancel and the back key share
 * onClose, while the sure button has its own path. Both paths pass the same closing guard, play
 * the click, call disappear and then wait on a timed sequence whose last step removes the layer.
 * The sure path also swaps the running scene.
 */
#include "screens/QuitLayer.h"

#include "core/DataManager.h"
#include "core/UIUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "screens/MapScene.h"
#include "screens/PopupParts.h"
#include "services/QBLT_Advertise.h"

QuitLayer* QuitLayer::create() {
    return eng::createObject<QuitLayer>();
}

bool QuitLayer::init() {
    if (!MyLayerColor::init()) return false;
    showedBanner_ = false;
    panel_ = screens::addPanel(this);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    panel_->setPosition(win.width / 2, win.height / 2);
    screens::addSprite(panel_, "pause_title.png", 0.5f, 0.912f);
    screens::addSprite(panel_, "quit_words.png", 0.5f, 0.75f);
    if (eng::Sprite* inner = screens::addSprite(panel_, "common_inner_bg.png", 0.5f, 0.52f))
        screens::addSprite(inner, "pause_words.png", 0.5f, 0.5f);

    auto* close = UIUtils::createMenuItemSpriteWithAnim("button_close.png", this, &QuitLayer::onClose);
    auto* sure = UIUtils::createMenuItemSpriteWithAnim("quit_sure.png", this, &QuitLayer::onSure);
    auto* cancel = UIUtils::createMenuItemSpriteWithAnim("quit_cancel.png", this, &QuitLayer::onClose);
    // A false here ends init before the menu exists and before the panel starts to slide.
    if (!screens::nameButtons({{close, "close"}, {sure, "sure"}, {cancel, "cancel"}}, "QuitLayer"))
        return false;
    const eng::Size bg = panel_->getContentSize();
    auto* menu = eng::Menu::create(close, sure, cancel, nullptr);
    // With the menu at the origin, the button positions below are measured from the panel's
    // corner.
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu);
    screens::placeCloseButton(close, bg, 0.48f);
    sure->setPosition(bg.width * 0.5f, bg.height * 0.29f);
    cancel->setPosition(bg.width * 0.5f, bg.height * 0.15f);

    appear();
    return true;
}

bool QuitLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void QuitLayer::appear() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Replaces the centred position set in init. On a screen 720 wide the panel starts at x =
    // -360, and disappear later sends it to 1.5 × 720 = 1080.
    panel_->setPosition(-win.width / 2, win.height / 2);
    screens::slideIn(this, panel_, screens::kSlideSeconds, screens::Ease::BackOut);
}

void QuitLayer::disappear() {
    DataManager::getInstance()->playEffect("remind_up.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    panel_->runAction(eng::EaseBackIn::create(
        eng::MoveTo::create(screens::kSlideSeconds, eng::Point(1.5f * win.width, 0.5f * win.height))));
    screens::fadeOut(this, nullptr);
}

void QuitLayer::onKeyBackClicked() {
    onClose(nullptr);
}

void QuitLayer::onClose(eng::Object*) {
    // A refused start returns before the sounds and the timer, so close and sure cannot both queue
    // their endings.
    if (!closing_.start(this)) return;
    DataManager::getInstance()->playEffect("click.mp3");
    disappear();
    runAction(eng::Sequence::create(eng::DelayTime::create(kCloseSeconds),
                                    eng::CallFunc::create(this, &QuitLayer::onCloseAnimEnd)));
}

void QuitLayer::onSure(eng::Object*) {
    if (!closing_.start(this)) return;
    DataManager::getInstance()->playEffect("click.mp3");
    disappear();
    runAction(eng::Sequence::create(eng::DelayTime::create(screens::kSlideSeconds),
                                    eng::CallFunc::create(this, &QuitLayer::onSureAnimEnd)));
}

void QuitLayer::onCloseAnimEnd() {
    removeFromParentAndCleanup(true);
}

void QuitLayer::onSureAnimEnd() {
    QBLT_Advertise::WOLM_showChaPinAds(false);
    // The map is built while this layer still exists. After the removal the object may be gone, so
    // the last step uses only the local pointer; without a map the popup still goes and the
    // running scene stays.
    eng::Scene* map = MapScene::createScene();
    removeFromParentAndCleanup(true);
    if (map) eng::Director::getInstance()->replaceScene(map);
}
