/*
 * Offers the day's free coins in two ways and leads both into pay, so marking the day and giving
 * the coins stay together. The plain claim pays at once; the double button just requests a video,
 * and its payment waits until onReceiveVideoMsg is called. The buttons are built on the background
 * that the base class supplies.
 */
#include "screens/DailyLayer.h"

#include <cstdio>

#include "core/DataManager.h"
#include "engine/Menu.h"
#include "screens/PopupParts.h"

namespace {
// Normal and grey pressed look of one frame, not scaled.
eng::MenuItemSprite* greyPressedButton(const char* frame, const eng::MenuCallback& callback) {
    // Two sprites are needed, since the grey tint on the pressed one would otherwise colour the
    // normal look too.
    eng::Sprite* normal = eng::Sprite::createWithSpriteFrameName(frame);
    eng::Sprite* pressed = eng::Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed) return nullptr;
    pressed->setColor(eng::RGBA::gray());
    return eng::MenuItemSprite::create(normal, pressed, callback);
}
}  // namespace

DailyLayer::DailyLayer() = default;

bool DailyLayer::initInner() {
    initVideo();
    char text[64];
    std::snprintf(text, sizeof text, "Daily bonus of \n%u free coins!\n",
                  DataManager::getInstance()->getFreeCoinsCount());
    addText(text, 38.f, 0.43f);

    auto* claim = greyPressedButton("claim_button.png", [this](eng::Object* s) { onGiveFreeCoin(s); });
    auto* twice = greyPressedButton("double_button.png", [this](eng::Object* s) { watchMovie(s); });
    if (!screens::nameButtons({{claim, "claim"}, {twice, "double"}}, "DailyLayer")) return false;
    const eng::Size bg = layerBG_->getContentSize();
    claim->setPosition(bg.width * 0.5f, bg.height * 0.32f);
    twice->setPosition(bg.width * 0.5f, bg.height * 0.15f);
    auto* menu = eng::Menu::create(claim, twice, nullptr);
    menu->setPosition(0.f, 0.f);
    layerBG_->addChild(menu);

    startUpdate();
    return true;
}

void DailyLayer::onGiveFreeCoin(eng::Object*) {
    // Not while a video is pending: its reward would pay the day a second time.
    if (!acceptsTaps()) return;
    pay(DataManager::getInstance()->getFreeCoinsCount());
}

void DailyLayer::watchMovie(eng::Object*) {
    requestVideo();
}

void DailyLayer::onReceiveVideoMsg() {
    // An outcome that is not this popup's, or one that arrives once the popup is closing, pays
    // nothing here.
    if (!outcomeIsOurs() || closing_.isClosing()) return;
    pay(2 * DataManager::getInstance()->getFreeCoinsCount());
}

void DailyLayer::pay(unsigned coins) {
    DataManager* dm = DataManager::getInstance();
    // The day is marked before the coins go in, and onClose comes last to start the way out.
    dm->resetLastSendDate();
    dm->giveCurCoins(coins);
    onClose(nullptr);
}
