/*
 * Builds the pause popup and carries it from slide-in to removal. init() hangs the widgets on
 * panel_, and onEnter() starts the panel moving from its place off screen. Resume, close and the
 * back key end in onClose(), while quit first puts up another popup; both ways meet in leave().
 * There closing_ lets one departure start, and the fade that follows ends in onAfterClose(), which
 * tells closeTarget_ and removes the layer.
 */
#include "screens/PauseLayer.h"

#include "core/DataManager.h"
#include "core/UIUtils.h"
#include "play/PlayPopups.h"
#include "screens/PopupParts.h"
#include "screens/QuitLayer.h"

PauseLayer* PauseLayer::create() {
    return eng::createObject<PauseLayer>();
}

bool PauseLayer::init() {
    if (!MyLayerColor::init()) return false;
    closeTarget_ = nullptr;
    closeSelector_ = nullptr;
    showBanner_ = true;
    panel_ = screens::addPanel(this);
    screens::addSprite(panel_, "pause_title.png", 0.5f, 0.912f);
    screens::addSprite(panel_, "common_inner_bg.png", 0.5f, 0.56f);

    DataManager* dm = DataManager::getInstance();
    auto* music = screens::createSwitch("music_on.png", "music_off.png", dm->isMusicOn(),
                                        [this](eng::Object* s) { onMusic(s); });
    auto* sound = screens::createSwitch("sound_on.png", "sound_off.png", dm->isSoundOn(),
                                        [this](eng::Object* s) { onSound(s); });
    auto* quit = UIUtils::createMenuItemSpriteWithAnim("button_quit.png", this, &PauseLayer::onQuit);
    auto* resume = UIUtils::createMenuItemSpriteWithAnim("button_resume.png", this, &PauseLayer::onResume);
    auto* close = screens::button("button_close.png", screens::Pressed::Plain, "close",
                                  [this](eng::Object* s) { onClose(s); });
    // The positioning below dereferences each button, so a missing frame has to stop init() here.
    if (!screens::nameButtons(
            {{music, "music"}, {sound, "sound"}, {quit, "quit"}, {resume, "resume"}, {close, "close"}},
            "PauseLayer"))
        return false;

    const eng::Size bg = panel_->getContentSize();
    auto* menu = eng::Menu::create(music, sound, quit, resume, close, nullptr);
    // With the menu at the panel's origin, the item positions below are plain panel coordinates.
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu);
    music->setPosition(bg.width * 0.68f, bg.height * 0.61f);
    sound->setPosition(bg.width * 0.32f, bg.height * 0.61f);
    quit->setPosition(bg.width * 0.5f, bg.height * 0.29f);
    resume->setPosition(bg.width * 0.5f, bg.height * 0.15f);
    screens::placeCloseButton(close, bg, 0.48f);
    return true;
}

void PauseLayer::onEnter() {
    MyLayerColor::onEnter();
    showBanner();
    moveToCenter();
}

void PauseLayer::moveToCenter() {
    screens::slideIn(this, panel_, screens::kSlideSeconds, screens::Ease::BackOut);
}

bool PauseLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

// The toggle has already changed its picture. The stored setting is flipped separately, and the
// two agree because init() created the switch from that setting.
void PauseLayer::onMusic(eng::Object*) {
    screens::flipMusic("game_bg.mp3");
}

void PauseLayer::onSound(eng::Object*) {
    screens::flipSound();
}

void PauseLayer::onResume(eng::Object* sender) {
    onClose(sender);
}

void PauseLayer::onClose(eng::Object*) {
    // Tested before the click sound, so a second press during the slide stays silent.
    if (closing_.isClosing()) return;
    DataManager::getInstance()->playEffect("click.mp3");
    leave();
}

// onQuit() adds the QuitLayer beside this popup under kTagQuit, so the lookup goes through the
// parent, not this layer's own children.
void PauseLayer::onKeyBackClicked() {
    // The quit popup above answers the key itself.
    if (getParent() && getParent()->getChildByTag(kTagQuit)) return;
    onClose(nullptr);
}

void PauseLayer::onQuit(eng::Object*) {
    if (closing_.isClosing()) return;
    DataManager::getInstance()->playEffect("click.mp3");
    if (eng::Node* parent = getParent()) {
        // The quit popup joins the parent because this layer is about to be removed and would take
        // a child with it.
        if (QuitLayer* quit = QuitLayer::create()) parent->addChild(quit, kQuitFromPauseZ, kTagQuit);
    }
    leave();
}

bool PauseLayer::leave() {
    if (!closing_.start(this)) return false;
    DataManager::getInstance()->playEffect("remind_up.mp3");
    // Slide and fade both last kSlideSeconds, so onAfterClose() runs as the panel gets out of
    // sight.
    screens::slideOut(panel_, screens::kSlideSeconds, screens::Ease::BackIn);
    screens::fadeOut(this, [this]() { onAfterClose(); });
    return true;
}

void PauseLayer::onAfterClose() {
    // The target is called while this layer still exists. Removal comes last because it may
    // destroy the layer, so no member may be used after it.
    if (closeTarget_ && closeSelector_) (closeTarget_->*closeSelector_)();
    removeFromParentAndCleanup(true);
}

// Both values must be non-null for the call to happen. The target is held as a bare pointer and
// has to outlive the popup's closing fade.
void PauseLayer::setOnCloseSelector(eng::Object* target, Selector selector) {
    closeTarget_ = target;
    closeSelector_ = selector;
}
