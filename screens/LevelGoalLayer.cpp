/*
 * Builds the popup shown before a level starts and carries the player from it into play, back out,
 * or through the buy-lives popup. init publishes the current level's goals to DataManager before
 * the goal row is added, and keeps the reason in problem_ when the level cannot be played, which
 * makes onStart refuse it. leaving_ is the gate both buttons share: start and close each set it,
 * and only a start that fails clears it. Once the buy-lives popup closes, a fresh popup takes over
 * this one's parent, z, tag and close callback.
 */
#include "screens/LevelGoalLayer.h"

#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "play/LevelStart.h"
#include "play/PlayParts.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"
#include "screens/FlowRules.h"
#include "screens/MapScene.h"
#include "screens/PopupParts.h"
#include "screens/ScreenPopups.h"
#include "services/QBLT_Analytics.h"

namespace {
DataManager* dm() {
    return DataManager::getInstance();
}
}  // namespace

LevelGoalLayer* LevelGoalLayer::create() {
    return eng::createObject<LevelGoalLayer>();
}

LevelGoalLayer::LevelGoalLayer() = default;

LevelGoalLayer::~LevelGoalLayer() {
    closeTarget_ = nullptr;
    closeSelector_ = nullptr;
}

bool LevelGoalLayer::init() {
    if (!MyLayerColor::initWithColor(eng::RGBA(0, 0, 0, 0))) return false;
    closeTarget_ = nullptr;
    closeSelector_ = nullptr;
    setName("levelGoal");
    const int level = static_cast<int>(dm()->getCurLevel());

    panel_ = screens::addPanel(this);
    const eng::Size p = panel_->getContentSize();
    screens::addLevelTitle(panel_, level);

    // The stars already earned, on three grey ones.
    const int stars = flow::starsOfState(dm()->getCurLevelState());
    // With 2 stars earned, i = 0 and 1 get a gold star and i = 2 stays grey.
    screens::addStarRow(panel_, [&](int i, eng::Sprite* grey) {
        if (i < stars) screens::addGoldStar(grey);
    });

    eng::Sprite* inner = play::frameSprite("common_inner_bg.png");
    inner->setPosition(0.5f * p.width, 0.4f * p.height);
    panel_->addChild(inner);
    const eng::Size in = inner->getContentSize();
    eng::Sprite* words = play::frameSprite("level_goal_words.png");
    words->setPosition(0.5f * in.width, in.height - 1.1f * words->getContentSize().height);
    inner->addChild(words);

    // Must come before addGoalRow, which is handed no goals and so depends on what this call
    // stores in DataManager.
    publishGoals();
    screens::addGoalRow(inner, screens::kRowGoals);

    eng::MenuItemSprite* start = screens::button("button_play.png", screens::Pressed::Grey, "start",
                                                 [this](eng::Object* s) { onStart(s); });
    start->setPosition(0.5f * p.width, 0.162f * p.height);
    eng::MenuItemSprite* close = screens::button("button_close.png", screens::Pressed::Plain, "close",
                                                 [this](eng::Object* s) { onClose(s); });
    const eng::Size cs = close->getContentSize();
    // On a 600 x 800 panel a 60 x 60 button lands at (570, 713): 600 - 30 across, 800 - 87 up.
    close->setPosition(p.width - 0.5f * cs.width, p.height - 1.45f * cs.height);
    eng::Menu* menu = eng::Menu::create(start, close, nullptr);
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu);

    moveToCenter();
    return true;
}

// Checks the config first and publishes only goals of a playable level. Otherwise the targets are
// emptied, so that goals left by an earlier level cannot show up here. Either way the candy target
// is a valid array afterwards, never null.
void LevelGoalLayer::publishGoals() {
    DataManager* data = dm();
    eng::Dictionary* config = data->getCurLevelConfig();
    problem_ = play::checkLevelPlayable(config);
    if (!problem_.empty()) {
        // Nothing to show and nothing to start.
        eng::log("LevelGoalLayer: level %u cannot be played: %s", data->getCurLevel(), problem_.c_str());
        data->setCandyTarget(eng::Array::create());
        data->setCurJerryClear(0);
        data->setCurJerryGoal(0);
        return;
    }
    play::publishLevelGoals(config, data->getGameMode());
    if (!data->getCandyTarget()) data->setCandyTarget(eng::Array::create());
}

void LevelGoalLayer::onExit() {
    // The buy-lives popup may outlive this one; it must not call back.
    if (buyLife_) ScreenPopups::clearBuyLifeDelegate(buyLife_.get());
    buyLife_ = nullptr;
    MyLayerColor::onExit();
}

bool LevelGoalLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void LevelGoalLayer::onKeyBackClicked() {
    onClose(nullptr);
}

void LevelGoalLayer::moveToCenter() {
    screens::slideIn(this, panel_, kSlideSeconds, screens::Ease::BackOut);
}

// A level with a problem is refused before leaving_ is set, so the popup stays usable behind the
// message. After that the panel slides out, and the life count decides between playing and the
// buy-lives popup.
void LevelGoalLayer::onStart(eng::Object*) {
    if (leaving_) return;
    DataManager* data = dm();
    const unsigned level = data->getCurLevel();
    if (!problem_.empty()) {
        eng::messageBox("Level " + std::to_string(level) + " cannot be played: " + problem_ + ".", "error");
        return;
    }
    leaving_ = true;
    data->setLastPlayTime();
    screens::slideOut(panel_, kSlideSeconds, screens::Ease::BackInOut);
    if (data->getLifeCount() != 0) {
        QBLT_Analytics::startALevel(static_cast<int>(level));
        // The life is taken before the scene is built: 3 lives become 2, and go back to 3 only if
        // startLevel returns null.
        data->takeLife(1);
        // The one start of a level; the life just taken is on disk when it returns.
        if (eng::Scene* scene = play::startLevel(level)) {
            eng::Director::getInstance()->replaceScene(scene);
            return;
        }
        // The play scene logged and showed why: the life comes back and the popup stays.
        data->giveLife(1);
        // Reopens the gate; without this both buttons would stay dead on the panel that slides
        // back in.
        leaving_ = false;
        moveToCenter();
        return;
    }
    // The 0.45 s wait outlasts the 0.4 s slide, so the panel is gone when the next popup appears.
    // leaving_ stays true, as this popup is replaced rather than shown again.
    runAction(eng::Sequence::create(eng::DelayTime::create(kBuyLifeDelay),
                                    eng::CallFunc::create([this]() { onShowBuyLife(); })));
}

void LevelGoalLayer::onShowBuyLife() {
    eng::Node* parent = getParent();
    if (!parent) return;
    eng::Node* buyLife = ScreenPopups::createBuyLife(this, false);
    if (!buyLife) {
        // Nothing to buy lives with: leave rather than block the screen unseen.
        onAfterClose();
        return;
    }
    buyLife->setPosition(0.f, 0.f);
    // At this popup's own z: over the win popup, this one's neighbour on the play scene.
    parent->addChild(buyLife, getLocalZOrder(), kTagMapBuyLife);
    buyLife_ = buyLife;
}

void LevelGoalLayer::onClose(eng::Object*) {
    if (leaving_) return;
    leaving_ = true;
    dm()->playEffect("click.mp3");
    screens::slideOut(panel_, kSlideSeconds, screens::Ease::BackIn);
    // The 0.5 s fade ends after the 0.4 s slide, so onAfterClose does not cut the panel's exit
    // short.
    runAction(eng::Sequence::create(eng::FadeTo::create(0.5f, 0),
                                    eng::CallFunc::create([this]() { onAfterClose(); })));
}

void LevelGoalLayer::onAfterClose() {
    // Removal may drop the last reference to this popup; keep holds it until the method returns.
    // With a selector set, removing the popup is left to the target.
    eng::Ref<LevelGoalLayer> keep(this);
    if (closeTarget_ && closeSelector_) {
        (closeTarget_->*closeSelector_)();
        return;
    }
    removeFromParent();
}

void LevelGoalLayer::onBuyLifeClosed() {
    eng::Ref<LevelGoalLayer> keep(this);
    eng::Node* parent = getParent();
    if (!parent) return;
    // A new popup runs init again, which republishes the goals, slides in its own panel and starts
    // with leaving_ false.
    LevelGoalLayer* fresh = create();
    if (!fresh) return;
    // In the place of this one: the map finds it by its tag, the play scene
    // keeps it above the win popup, and it closes as this one would.
    fresh->closeTarget_ = closeTarget_;
    fresh->closeSelector_ = closeSelector_;
    parent->setPosition(0.f, 0.f);
    parent->addChild(fresh, getLocalZOrder(), getTag());
    removeFromParent();
}

// Does nothing when the parent is not the map; the cast also yields null when there is no parent.
void LevelGoalLayer::updateLife() {
    if (auto* map = dynamic_cast<MapScene*>(getParent())) map->updateLifeUI(0.f);
}

void LevelGoalLayer::updateCoin() {
    if (auto* map = dynamic_cast<MapScene*>(getParent())) {
        map->updateLifeUI(0.f);
        map->updateCoinUI(nullptr);
    } else if (auto* play = dynamic_cast<PlayScene*>(getParent())) {
        play->updateCoinUI(nullptr);
    }
}
