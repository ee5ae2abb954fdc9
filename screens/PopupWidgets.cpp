/*
 * Offers popups a smaller set of helpers in the popup namespace: placing pictures, checking and
 * naming buttons, flipping the audio settings and fading a layer out. Its functions are separate
 * from the like-named ones in PopupParts.cpp, so a change to one set does not reach the other. The
 * switch helpers only build the toggle; storing the new setting is left to the callback, through
 * flipMusic() or flipSound().
 */
#include "screens/PopupWidgets.h"

#include "core/DataManager.h"
#include "core/UIUtils.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace popup {

eng::Sprite* addSprite(eng::Node* parent, const std::string& frame, float fx, float fy) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    const eng::Size size = parent->getContentSize();
    sprite->setPosition(size.width * fx, size.height * fy);
    parent->addChild(sprite);
    return sprite;
}

bool nameButtons(std::initializer_list<NamedButton> buttons, const char* popupName) {
    // A first pass looks for missing buttons, so no name is set unless the whole list is usable.
    for (const NamedButton& b : buttons)
        if (!b.item) {
            eng::log("%s: the %s button's frame is missing; popup not shown", popupName, b.name);
            return false;
        }
    for (const NamedButton& b : buttons) b.item->setName(b.name);
    return true;
}

eng::MenuItemToggle* createSwitch(const std::string& onFrame, const std::string& offFrame, bool on,
                                  const eng::MenuCallback& callback) {
    eng::MenuItemSprite* onItem = UIUtils::createMenuItemSprite(onFrame);
    eng::MenuItemSprite* offItem = UIUtils::createMenuItemSprite(offFrame);
    if (!onItem || !offItem) {
        eng::log("popup: switch frame \"%s\" or \"%s\" is missing", onFrame.c_str(), offFrame.c_str());
        return nullptr;
    }
    // The item passed first is the one shown at the start, hence the swapped order when the
    // setting is off.
    return on ? eng::MenuItemToggle::createWithCallback(callback, onItem, offItem, nullptr)
              : eng::MenuItemToggle::createWithCallback(callback, offItem, onItem, nullptr);
}

void flipMusic(const char* track) {
    DataManager* dm = DataManager::getInstance();
    if (dm->isMusicOn()) {
        dm->setMusicOn(false);
        eng::Audio::getInstance()->stopBackgroundMusic();
    } else {
        dm->setMusicOn(true);
        dm->playMusic(track);
    }
}

void flipSound() {
    DataManager* dm = DataManager::getInstance();
    dm->setSoundOn(!dm->isSoundOn());
}

void placeCloseButton(eng::MenuItem* close, const eng::Size& panel, float widthFactor) {
    const eng::Size size = close->getContentSize();
    close->setPosition(panel.width - size.width * widthFactor, panel.height - size.height * 1.45f);
}

void fadeOut(eng::LayerColor* layer, std::function<void()> done) {
    eng::FiniteTimeAction* fade = eng::FadeTo::create(kSlideSeconds, 0);
    // An empty callback is left out of the action altogether. Otherwise the sequence holds it back
    // until the opacity has reached 0.
    layer->runAction(done ? eng::Sequence::create(fade, eng::CallFunc::create(std::move(done))) : fade);
}

}  // namespace popup
