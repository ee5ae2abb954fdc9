/*
 * Supplies the building blocks and movements that popups put together. A popup typically adds its
 * panel off screen, fills it with titles, stars, goals and buttons placed by fractions of the
 * parent's size, then calls slideIn() and later slideOut() with fadeOut(). Panel and layer are
 * animated separately: the panel moves while the layer behind it changes opacity, and callbacks
 * hang on the fade. Settings and goal progress are read from DataManager at the time of the call,
 * so a goal row is a snapshot that does not update itself.
 */
#include "screens/PopupParts.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "board/BoardTypes.h"
#include "board/LevelData.h"
#include "core/DataManager.h"
#include "core/UIUtils.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"
#include "engine/Scene.h"
#include "play/PlayParts.h"
#include "ui/MyLayerColor.h"
#include "ui/VQLabelAtlas.h"

namespace screens {

namespace {
const eng::RGBA kNumberColour(177, 78, 8, 255);

// Wraps the move in the chosen easing curve. A value outside the enum falls through to the plain,
// uneased move.
eng::ActionInterval* eased(eng::ActionInterval* move, Ease ease) {
    switch (ease) {
        case Ease::BackOut:
            return eng::EaseBackOut::create(move);
        case Ease::BackIn:
            return eng::EaseBackIn::create(move);
        case Ease::BackInOut:
            return eng::EaseBackInOut::create(move);
    }
    return move;
}

eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}

// The layer fades to the opacity; then done, when given.
void fadeThen(eng::Node* layer, float seconds, uint8_t opacity, std::function<void()> done) {
    eng::FiniteTimeAction* fade = eng::FadeTo::create(seconds, opacity);
    // The callback is chained behind the fade in a sequence, so it cannot run before the final
    // opacity is reached. Without one the fade runs alone, as there is nothing to call.
    if (done)
        layer->runAction(eng::Sequence::create(fade, eng::CallFunc::create(std::move(done))));
    else
        layer->runAction(fade);
}

int readCount(eng::Array* list, size_t i, const char* key) {
    // A missing list or an index past its end counts as 0, so a goal with no gathered entry reads
    // as nothing done yet.
    if (!list || i >= list->count()) return 0;
    return level::readInt(list->at<eng::Dictionary>(i), key, 0);
}
}  // namespace

eng::MenuItemSprite* button(const std::string& frame, Pressed look, const char* name,
                            const eng::MenuCallback& callback) {
    eng::Sprite* normal = play::frameSprite(frame);
    // The pressed look needs a sprite of its own, since the item holds both at once and they
    // differ in scale and perhaps colour.
    eng::Sprite* pressed = play::frameSprite(frame);
    const eng::Size size = normal->getContentSize();
    // Anchored and placed at the middle of the normal picture, the pressed one grows evenly on all
    // sides: a frame 100 wide becomes 105, with 2.5 over at each edge.
    pressed->setAnchorPoint(eng::Point(0.5f, 0.5f));
    pressed->setPosition(0.5f * size.width, 0.5f * size.height);
    pressed->setScale(1.05f);
    if (look == Pressed::Grey) pressed->setColor(eng::RGBA::gray());
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, callback);
    item->setName(name);
    return item;
}

VQLabelAtlas* digits(const std::string& text, const char* atlas, unsigned cellW, unsigned cellH,
                     unsigned firstChar) {
    const float cs = eng::contentScaleFactor();
    // Atlas pixels are turned into points by the content scale, and the cast drops any fraction: a
    // 42 pixel cell is 21 at scale 2, but 10 at scale 4.
    return VQLabelAtlas::create(text, atlas, static_cast<unsigned>(static_cast<float>(cellW) / cs),
                                static_cast<unsigned>(static_cast<float>(cellH) / cs), firstChar);
}

eng::Sprite* addPanel(eng::Node* layer) {
    eng::Sprite* panel = play::frameSprite("common_bg.png");
    panel->setName("panel");
    // The centre starts half a window left of the edge. In a 640 by 960 window that is (-320,
    // 480), so a panel no wider than the window is fully hidden.
    panel->setPosition(-0.5f * winSize().width, 0.5f * winSize().height);
    layer->addChild(panel);
    return panel;
}

void slideIn(eng::Node* layer, eng::Node* panel, float seconds, Ease ease,
             const std::function<void()>& onFadeEnd) {
    DataManager::getInstance()->playEffect("remind_down.mp3");
    const eng::Size win = winSize();
    panel->runAction(
        eased(eng::MoveTo::create(seconds, eng::Point(0.5f * win.width, 0.5f * win.height)), ease));
    // Move and fade start together and last equally long, so onFadeEnd also marks the panel's
    // arrival.
    fadeThen(layer, seconds, CommonLayer::kDimOpacity, onFadeEnd);
}

void slideOut(eng::Node* panel, float seconds, Ease ease) {
    const eng::Size win = winSize();
    // Half the panel's width is added so that its left edge ends at the window's right edge: 640 +
    // 300 = 940 for a panel 600 wide. The caller starts the layer's fade itself, and should pass
    // kSlideSeconds here if both are to end together.
    const float x = win.width + 0.5f * panel->getContentSize().width;
    panel->runAction(eased(eng::MoveTo::create(seconds, eng::Point(x, 0.5f * win.height)), ease));
}

eng::Sprite* addLevelTitle(eng::Node* panel, int level) {
    const eng::Size p = panel->getContentSize();
    eng::Sprite* title = play::frameSprite("level_goal_title.png");
    const eng::Size t = title->getContentSize();
    // Levels above 100 move the title left and the number right to make room for the wider number.
    // With a title 200 wide, d is 24 and the number sits at 280 + 28.8 = 308.8 in the title's own
    // coordinates; at level 100 it sits at 280.
    const float d = level <= 100 ? 0.f : 0.12f * t.width;
    title->setPosition(0.4f * p.width - d, 0.912f * p.height);
    panel->addChild(title);
    if (VQLabelAtlas* number = digits(play::number(level), "number_level.png", 60, 78, '0')) {
        number->setName("level");
        number->setAnchorPoint(eng::Point(0.5f, 0.5f));
        number->setPosition(1.4f * t.width + 1.2f * d, 0.5f * t.height);
        // As a child of the title, the number follows it, and its position is measured from the
        // title's corner.
        title->addChild(number);
    }
    return title;
}

void addStarRow(eng::Node* panel, const std::function<void(int, eng::Sprite*)>& fill) {
    const eng::Size p = panel->getContentSize();
    // The outer stars sit a tenth of their height lower than the middle one. For a panel 500 high
    // and stars 100 high, b is 400, the outer centres are at 350 and the middle one at 360.
    const float b = 0.8f * p.height;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* grey = play::frameSprite("complete_star_gray.png");
        const eng::Size g = grey->getContentSize();
        if (i == 0) {
            grey->setRotation(-15.f);
            grey->setPosition(0.5f * p.width - g.width, b - 0.5f * g.height);
        } else if (i == 1) {
            grey->setPosition(0.5f * p.width, b - 0.4f * g.height);
        } else {
            grey->setRotation(15.f);
            grey->setPosition(0.5f * p.width + g.width, b - 0.5f * g.height);
        }
        grey->setName(i == 0 ? "starLeft" : i == 1 ? "starMiddle" : "starRight");
        panel->addChild(grey);
        // The star is already named, placed and on the panel when fill receives it, so fill can
        // add to it or animate it.
        if (fill) fill(i, grey);
    }
}

eng::Sprite* addGoldStar(eng::Sprite* grey) {
    eng::Sprite* gold = play::frameSprite("complete_star_center.png");
    const eng::Size g = grey->getContentSize();
    gold->setPosition(0.5f * g.width, 0.5f * g.height);
    // Being a child of the grey star, the gold one takes over its tilt and needs no rotation of
    // its own.
    grey->addChild(gold);
    return gold;
}

void addGoalRow(eng::Node* inner, const GoalRowStyle& style) {
    DataManager* dm = DataManager::getInstance();
    eng::Array* goals = dm->getCandyTarget();
    eng::Array* gathered = dm->getCandyGather();
    const bool iceMode = hasFrozenCoverGoal(dm->getGameMode());
    const size_t goalCount = goals ? goals->count() : 0;
    const int cells = static_cast<int>(goalCount) + (iceMode ? 1 : 0);
    // An empty row stops here, before the division by cells below.
    if (cells == 0) return;
    const eng::Size in = inner->getContentSize();
    const float m = 0.05f * in.width;
    // A twentieth of the width stays free at each side and the rest is shared equally. With a
    // width of 600 and three cells, m is 30 and c is 180, which puts the pictures at 120, 300 and
    // 480.
    const float c = (in.width - 2.f * m) / static_cast<float>(cells);
    const float y = style.heightShare * in.height;

    // One cell: the picture, its number and (for what is left) its check mark.
    auto addCell = [&](eng::Sprite* picture, int slot, int need, int done) {
        picture->setPosition(m + c * (static_cast<float>(slot) + 0.5f), y);
        inner->addChild(picture);
        const eng::Size ps = picture->getContentSize();
        // Gathering more than needed must not show a negative number: need 10 with 4 done shows 6,
        // with 12 done it shows 0.
        const int shown = style.remaining ? std::max(need - done, 0) : need;
        if (VQLabelAtlas* number = digits(play::number(shown), "number_candys.png", 42, 54, '/')) {
            // The top edge of the number is pinned to the picture's bottom edge, so it hangs
            // beneath. The check mark takes the same place, which is why one is hidden when the
            // other shows.
            number->setAnchorPoint(eng::Point(0.5f, 1.f));
            number->setPosition(0.5f * ps.width, 0.f);
            number->setColor(kNumberColour);
            number->setTag(kTagGoalNumber);
            picture->addChild(number);
            if (style.remaining && done >= need) number->setVisible(false);
        }
        if (!style.remaining) return;
        eng::Sprite* check = play::frameSprite("button_right.png");
        check->setPosition(0.5f * ps.width, -0.5f * check->getContentSize().height);
        check->setVisible(done >= need);
        picture->addChild(check, 0, kTagGoalCheck);
    };

    for (size_t i = 0; i < goalCount; ++i) {
        const int kind = readCount(goals, i, "candyType");
        eng::Sprite* picture = play::frameSprite(play::goalFrame(kind));
        picture->setTag(kind);
        // Goals and gathered amounts are paired by index alone; candyType is not compared, so both
        // lists must keep the same order.
        addCell(picture, static_cast<int>(i), readCount(goals, i, "candyNum"),
                readCount(gathered, i, "candyNum"));
    }
    if (!iceMode) return;
    const int iceGoal = static_cast<int>(dm->getCurJerryGoal());
    if (style.iceOnlyWithGoal && iceGoal == 0) return;
    eng::Sprite* ice = play::frameSprite("cover_ice.png");
    ice->setName("ice");
    // The ice picture takes the last slot, after the candy goals that filled slots 0 to cells - 2.
    addCell(ice, cells - 1, iceGoal, static_cast<int>(dm->getCurJerryClear()));
}

bool hasPopupAbove(eng::Node* popup) {
    for (eng::Node* child : popup->getChildren())
        if (dynamic_cast<MyLayerColor*>(child)) return true;
    eng::Node* parent = popup->getParent();
    if (!parent) return false;
    // Siblings listed before the popup are skipped; only those after it count as above. The cast
    // tells modal layers from ordinary nodes.
    bool after = false;
    for (eng::Node* sibling : parent->getChildren()) {
        if (sibling == popup) {
            after = true;
            continue;
        }
        if (after && dynamic_cast<MyLayerColor*>(sibling)) return true;
    }
    return false;
}

eng::Sprite* addSprite(eng::Node* parent, const std::string& frame, float fx, float fy) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    const eng::Size size = parent->getContentSize();
    sprite->setPosition(size.width * fx, size.height * fy);
    parent->addChild(sprite);
    return sprite;
}

bool nameButtons(std::initializer_list<NamedButton> buttons, const char* popupName) {
    // All buttons are checked before the first is named, so a failure leaves every name untouched.
    // Only the first missing one is logged.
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
    // The toggle starts on the first item passed, so swapping the order is what selects the
    // opening picture.
    return on ? eng::MenuItemToggle::createWithCallback(callback, onItem, offItem, nullptr)
              : eng::MenuItemToggle::createWithCallback(callback, offItem, onItem, nullptr);
}

void flipMusic(const char* track) {
    DataManager* dm = DataManager::getInstance();
    // The stored setting decides the direction, not the picture on the toggle, so a switch must be
    // created from the same setting.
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
    // The offsets scale with the button. An 80 by 80 button on a 600 by 800 panel with factor 0.48
    // lands at (561.6, 684).
    close->setPosition(panel.width - size.width * widthFactor, panel.height - size.height * 1.45f);
}

void fadeOut(eng::LayerColor* layer, std::function<void()> done) {
    // The duration is fixed, unlike that of slideOut(), which takes its own.
    fadeThen(layer, kSlideSeconds, 0, std::move(done));
}

}  // namespace screens
