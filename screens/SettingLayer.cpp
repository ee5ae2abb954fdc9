/*
 * Fills the popup's background with two switches, a contact button and a close button, then passes
 * each tap to shared helpers or to the platform. The switches take their first state from
 * DataManager, and later taps go through flipMusic and flipSound. Closing passes a guard before
 * the base class takes over, and onCloseAnimEnd removes the layer.
 */
#include "screens/SettingLayer.h"

#include "core/DataManager.h"
#include "core/PlatformUtils.h"
#include "core/UIUtils.h"
#include "screens/PopupParts.h"

SettingLayer::SettingLayer() = default;

std::string SettingLayer::getLayerBGSpriteFrameName() const {
    return "common_bg.png";
}

bool SettingLayer::initInner() {
    DataManager* dm = DataManager::getInstance();
    const eng::Size bg = layerBG_->getContentSize();
    screens::addSprite(layerBG_, "setting_title.png", 0.5f, 0.912f);
    screens::addSprite(layerBG_, "common_inner_bg.png", 0.5f, 0.56f);

    // The starting picture follows the stored setting, so the switch matches what the player hears
    // when the popup opens.
    eng::MenuItemToggle* music = screens::createSwitch("music_on.png", "music_off.png", dm->isMusicOn(),
                                                       [this](eng::Object* s) { onMusic(s); });
    eng::MenuItemToggle* sound = screens::createSwitch("sound_on.png", "sound_off.png", dm->isSoundOn(),
                                                       [this](eng::Object* s) { onSound(s); });
    auto* contact =
        UIUtils::createMenuItemSpriteWithAnim("settings_contact.png", this, &SettingLayer::onContact);
    auto* close = UIUtils::createMenuItemSpriteWithAnim("button_close.png", this, &SettingLayer::onClose);
    // A false ends the set-up before the menu is built, so no button is added to the background.
    if (!screens::nameButtons({{music, "music"}, {sound, "sound"}, {contact, "contact"}, {close, "close"}},
                              "SettingLayer"))
        return false;
    auto* menu = eng::Menu::create(music, sound, contact, close, nullptr);
    menu->setPosition(0.f, 0.f);
    layerBG_->addChild(menu);
    // The two switches share one height and mirror each other about the middle, since 0.32 + 0.68
    // = 1. On a background of 500 × 600, sound sits at (160, 366), music at (340, 366) and contact
    // at (250, 108).
    sound->setPosition(bg.width * 0.32f, bg.height * 0.61f);
    music->setPosition(bg.width * 0.68f, bg.height * 0.61f);
    contact->setPosition(bg.width * 5 / 10, bg.height * 1.8f / 10);
    screens::placeCloseButton(close, bg, 0.5f);

    addVersionName();
    return true;
}

void SettingLayer::onMusic(eng::Object*) {
    // Only the map opens this popup.
    screens::flipMusic("map_bg.mp3");
}

void SettingLayer::onSound(eng::Object*) {
    screens::flipSound();
}

void SettingLayer::onContact(eng::Object*) {
    DataManager::getInstance()->playEffect("click.mp3");
    PlatformUtils::showMail();
}

void SettingLayer::onRestore(eng::Object*) {}

void SettingLayer::addVersionName() {}

void SettingLayer::onClose(eng::Object* sender) {
    // When the guard refuses, the base class is not called again, so a second tap cannot restart
    // the closing.
    if (closing_.start(this)) CommonLayer::onClose(sender);
}

void SettingLayer::onCloseAnimEnd() {
    removeFromParentAndCleanup(true);
}
