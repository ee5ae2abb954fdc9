/*
 * Runs a popup from entry to closing. init() builds the colour layer, the background and the
 * subclass's contents in that order, and the slide and dimming start once all three succeed.
 * onClose() then sends the background out and fades the layer to zero, and the end of that fade
 * calls onCloseAnimEnd().
 */
#include "ui/CommonLayer.h"

#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"

CommonLayer::CommonLayer() = default;
CommonLayer::~CommonLayer() = default;

void CommonLayer::onEnter() {
    MyLayerColor::onEnter();
}
void CommonLayer::onExit() {
    MyLayerColor::onExit();
}

bool CommonLayer::init() {
    if (!initWithColor(eng::RGBA(0, 0, 0, 0))) return false;
    winSize_ = eng::Director::getInstance()->getWinSize();
    // winSize_ must be set by now, because initLayerBG() places the background by it.
    if (!initLayerBG()) return false;
    bool built = initInner();
    // The opener destroys a popup that failed; it must not have started sounds or actions.
    if (built) moveToCenter();
    return built;
}

bool CommonLayer::initLayerBG() {
    std::string frame = getLayerBGSpriteFrameName();
    layerBG_ = eng::Sprite::createWithSpriteFrameName(frame);
    if (!layerBG_) {
        eng::log("CommonLayer: background frame \"%s\" is missing; popup not shown", frame.c_str());
        return false;
    }
    // On a 640 by 960 window this is (-320, 480), so the slide to the centre is purely horizontal.
    layerBG_->setPosition(-winSize_.width / 2, winSize_.height / 2);
    addChild(layerBG_);
    return true;
}

void CommonLayer::moveToCenter() {
    DataManager::getInstance()->playEffect("remind_down.mp3");
    if (layerBG_) {
        auto* slide = eng::EaseBackOut::create(
            eng::MoveTo::create(kSlideSeconds, eng::Point(winSize_.width / 2, winSize_.height / 2)));
        layerBG_->runAction(
            eng::Sequence::create(slide, eng::CallFunc::create(this, &CommonLayer::onAfterMoveToCenter)));
    }
    runAction(eng::FadeTo::create(kSlideSeconds, kDimOpacity));
}

void CommonLayer::onAfterMoveToCenter() {}

void CommonLayer::onClose(eng::Object*) {
    auto* dm = DataManager::getInstance();
    dm->playEffect("click.mp3");
    dm->playEffect("remind_up.mp3");
    if (layerBG_) {
        // With a 640 wide window and a 500 wide background, outX is 640 + 250 = 890.
        float outX = winSize_.width + layerBG_->getBoundingBox().size.width / 2;
        layerBG_->runAction(eng::EaseBackIn::create(
            eng::MoveTo::create(kSlideSeconds, eng::Point(outX, winSize_.height / 2))));
    }
    // The end callback hangs on the layer's own fade, not on the slide, so it comes even without a
    // background.
    runAction(eng::Sequence::create(eng::FadeTo::create(kSlideSeconds, 0),
                                    eng::CallFunc::create(this, &CommonLayer::onCloseAnimEnd)));
}

// Passes a null sender, so an override of onClose() must accept one.
void CommonLayer::onKeyBackClicked() {
    onClose(nullptr);
}

bool CommonLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}
