// Set-up and layout of the play scene, its observers and timers, the sparkle,
// the goal banner's hand-over and what the board asks of the scene.
#include "play/PlayScene.h"

#include <algorithm>
#include <cstdio>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/CandySum.h"
#include "board/LevelData.h"
#include "board/MyTile.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/GameUtils.h"
#include "core/JSONConverter.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Particle.h"
#include "engine/Platform.h"
#include "play/PlayParts.h"
#include "play/PlayRules.h"
#include "play/TargetTipLayer.h"
#include "play/TestGameLayer.h"

namespace {
constexpr uint8_t kDimOpacity = 50;
constexpr float kShineInterval = 2.0f;
// Bounds the random draws of shineRandomGem, which would otherwise never end on a board without a
// plain fruit.
constexpr int kShineTries = 1000;
constexpr float kBoardCells = 9.f;
}  // namespace

// Null when init refuses the level; startLevel hands that null on to its caller.
eng::Scene* PlayScene::createScene() {
    PlayScene* layer = create();
    if (!layer) return nullptr;
    auto* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

PlayScene* PlayScene::create() {
    return eng::createObject<PlayScene>();
}

PlayScene::~PlayScene() {
    // A scene that never ran still observes from init.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

BoardGeometry PlayScene::geometry() {
    return BoardGeometry::current();
}

// Stars count from 1, the array from 0; any other number gives null.
eng::Sprite* PlayScene::getStar(int i) const {
    return i >= 1 && i <= 3 ? stars_[i - 1] : nullptr;
}

// Builds the scene in an order that later steps depend on: the goal panel and the coin button use
// the top bar's size and scale, the buttons stand on the booster bar's height, and the goal banner
// locks a board that must already exist. A false return means that the level cannot be played, and
// the player has been told why.
bool PlayScene::init() {
    // 1. The colour layer, and a level that can be played at all.
    if (!MyLayerColor::init()) return false;
    DataManager* dm = play::data();
    eng::Dictionary* config = dm->getCurLevelConfig();
    // Checked before anything is built, so the steps below can read the config without testing it
    // for null.
    std::string problem = play::checkLevelPlayable(config);
    if (!problem.empty()) {
        eng::log("PlayScene: level file %s cannot be played: %s",
                 DataManager::levelFileName(dm->getCurLevel()).c_str(), problem.c_str());
        eng::messageBox("Level " + std::to_string(dm->getCurLevel()) + " cannot be played: " + problem + ".",
                        "error");
        return false;
    }

    // 2. One level started.
    DailyMissionManager::getInstance()->checkResetState();
    // Raised after the level check, so a level refused there does not count as started.
    DailyMissionManager::getInstance()->triggerEvent(kMissionLevelStart, 1);

    // 3. Members.
    auto* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    visSize_ = director->getVisibleSize();
    visOrigin_ = director->getVisibleOrigin();
    bannerHeight_ = dm->getBannerHeight();
    curLevel_ = static_cast<int>(dm->getCurLevel());
    previewTiles_ = eng::Array::create();
    isItemMode_ = false;
    highestBoosterKind_ = kHighestBoosterKind;
    isGuideMode_ = false;
    guideStep_ = 0;
    guideBoosterKind_ = kNoGuideBooster;
    guideCell1_ = guideCell2_ = nullptr;
    flightStagger_ = 0;
    const float visX = visOrigin_.x, visY = visOrigin_.y, visW = visSize_.width, visH = visSize_.height;
    const float csf = director->getContentScaleFactor();

    // 4. Background picture.
    if (eng::Sprite* bg = eng::Sprite::create("game_bg_1.jpg")) {
        bg->setAnchorPoint({0.5f, 1.f});
        bg->setPosition(win.width * 0.5f, win.height);
        const eng::Size s = bg->getContentSize();
        // The larger ratio makes the picture cover the visible area in both directions. A 640 x
        // 960 picture on 720 x 1280 takes 1.333 rather than 1.125 and becomes about 853 wide, its
        // sides running over the edges.
        if (s.width > 0.f && s.height > 0.f) bg->setScale(std::max(visW / s.width, visH / s.height));
        addChild(bg, kZBack);
    }

    // 5. Dim layer.
    dimLayer_ = eng::LayerColor::create(eng::RGBA(0, 0, 0, kDimOpacity));
    addChild(dimLayer_, kZBack);

    // 6. Board size.
    boxWidth_ = dm->getBoxWidth();
    boxHeight_ = dm->getBoxHeight();

    // 7. Top bar.
    topBar_ = play::frameSprite("topBtnBgOrange.png");
    topBarSize_ = topBar_->getContentSize();
    topBar_->setPosition(win.width * 5.f / 10.f, visY + visH - 0.5f * topBarSize_.height);
    // Stretches the width only. The content size does not include this scale, so positions
    // measured along the bar must multiply by it. An empty sprite, standing in for a missing
    // frame, has width 0 and keeps factor 1 instead of dividing by zero.
    topBarScaleX_ = topBarSize_.width > 0.f ? visW / topBarSize_.width : 1.f;
    topBar_->setScaleX(topBarScaleX_);
    addChild(topBar_, kZBar);

    // 8. Goal panel at the top bar's left edge.
    goalPanel_ = eng::Node::create();
    // The bar's centre less half its stretched width is its left edge: a bar 640 wide, stretched
    // by 1.125 to 720 and centred at 360, gives x = 0.
    goalPanel_->setPosition(topBar_->getPositionX() - 0.5f * topBarSize_.width * topBarScaleX_,
                            topBar_->getPositionY() - 0.25f * topBarSize_.height);
    addChild(goalPanel_, kZBar);

    // 9. Moves or seconds.
    gameMode_ = dm->getGameMode();
    const int limit = level::readInt(config, "Limit");
    const bool timed = isTimeMode(gameMode_);
    if (timed) {
        timeLimit_ = limit;
        moveLimit_ = 0;
    } else {
        // A "Limit" of 20 gives 25 moves, while the time modes above take their seconds unchanged.
        // The level check caps "Limit" at 9999, so the sum stays at or below 10004.
        moveLimit_ = addSaturating(limit, play::kExtraMoves);
    }
    eng::Sprite* panel = play::frameSprite(timed ? "timesLeft.png" : "moveLeft.png");
    const eng::Size ps = panel->getContentSize();
    // The digit cells measure 80 x 120 at content scale factor 1 and are divided by the factor: at
    // factor 2 they are passed as 40 x 60.
    movesLabel_ =
        VQLabelAtlas::create(play::number(timed ? timeLimit_ : moveLimit_), "number_moves.png",
                             static_cast<unsigned>(80.f / csf), static_cast<unsigned>(120.f / csf), '0');
    movesLabel_->setAnchorPoint({0.5f, 0.5f});
    movesLabel_->setPosition(ps.width * 0.5f, ps.height * 0.55f);
    movesLabel_->setScale(0.9f * movesLabel_->getScale());
    panel->addChild(movesLabel_);
    panel->setPosition(visX + visW * 0.5f + ps.width * 0.027f, visY + visH - ps.height * 0.4f);
    addChild(panel, kZBar);

    // 10. Advertisement banner.
    if (bannerHeight_ != 0.f) {
        eng::Sprite* ad = play::frameSprite("ad_banner.png");
        const eng::Size s = ad->getContentSize();
        if (s.width > 0.f && s.height > 0.f) ad->setScale(visW / s.width, bannerHeight_ / s.height);
        ad->setPosition(visX + visW * 0.5f, bannerHeight_ * 0.5f);
        addChild(ad, kZBack);
    }

    // 11. Booster bar.
    eng::Sprite* bar = play::frameSprite("btnBgOrange.png");
    const eng::Size bs = bar->getContentSize();
    if (bs.width > 0.f) bar->setScaleX(visW / bs.width);
    bar->setPosition(win.width * 5.f / 10.f, visY + 0.5f * bs.height + bannerHeight_);
    addChild(bar, kZBack);
    initBoosters(bar);

    // 12. Board rectangle: nine cells of the board's own size.
    const float side = kBoardCells * geometry().cell;
    eng::Rect rect =
        play::boardRect(side, dm->getTheBoxScaleNum(), boxWidth_, boxHeight_, win, bannerHeight_);
    boxX_ = rect.origin.x;
    boxY_ = rect.origin.y;

    // 13. The board.
    box_ = Box::create(rect, this, 2);
    // initTargetTips and the handlers that close the banner use box_ without a null test, so init
    // must not go on without a board.
    if (!box_) {
        eng::log("PlayScene: the board of level %d could not be built", curLevel_);
        eng::messageBox(
            "Level " + std::to_string(curLevel_) + " cannot be played: the board could not be built.",
            "error");
        return false;
    }
    addChild(box_, kZBoard);

    // 14. The debug overlay's hook (it makes nothing).
    TestGameLayer::createLayer(this, box_);

    // 15. Goals and the score bar.
    initLevelGoals(config);
    initLevelProgress();

    // 16. Observers.
    auto* nc = eng::NotificationCenter::getInstance();
    // These three are registered once, here, while the currency balance is observed from onEnter.
    // A name added here also belongs in the list in onExit.
    nc->addObserver(this, &PlayScene::updateTeachState, "TeachStateChanged");
    nc->addObserver(this, &PlayScene::updateCandySum, kCandySumChanged);
    nc->addObserver(this, &PlayScene::updateCoinUI, "CoinNumberChanged");

    // 17. Buttons.
    auto* pause = play::frameButton("button_pause.png", 1.f, [this](eng::Object* s) { onPause(s); });
    auto* help = play::frameButton("help.png", 1.05f, [this](eng::Object* s) { onHelp(s); });
    auto* coin = play::frameButton("play_coin_bg.png", 1.f, [this](eng::Object* s) { onBuyCoin(s); });
    pauseButton_ = pause;
    helpButton_ = help;
    coinButton_ = coin;
    const eng::Size cs = coin->getContentSize();
    coinLabel_ =
        VQLabelAtlas::create(play::number(static_cast<int>(dm->getCurCoins())), "number_candys.png",
                             static_cast<unsigned>(42.f / csf), static_cast<unsigned>(54.f / csf), '/');
    coinLabel_->setAnchorPoint({0.5f, 0.5f});
    coinLabel_->setScale(0.8f * coinLabel_->getScale());
    coinLabel_->setColor(eng::RGBA(177, 78, 8));
    coinLabel_->setPosition(cs.width * 0.55f, cs.height * 0.5f);
    coin->addChild(coinLabel_);
    eng::Sprite* buy = play::frameSprite("button_buy.png");
    buy->setScale(0.65f);
    buy->setPosition(cs.width - buy->getContentSize().width / 5.f, cs.height * 0.5f);
    coin->addChild(buy);
    auto* close = play::frameButton("button_close.png", 1.05f, [this](eng::Object* s) { onBoosterTips(s); });
    closeTipButton_ = close;
    const eng::Size closeSize = close->getContentSize();
    // Starts out of sight: without a banner, a button 40 high is placed 148 below the visible
    // bottom edge.
    close->setPosition(visX + visW - closeSize.width, visY + bannerHeight_ - closeSize.height * 3.7f);

    // 18. The menus.
    eng::Menu* buttons = eng::Menu::create(pause, help, coin, nullptr);
    // With the menu at (0, 0), the button positions set below count in this layer's own
    // coordinates.
    buttons->setPosition(0.f, 0.f);
    addChild(buttons, kZMenu);
    // A menu of its own lets the close button have a different z order from the other buttons.
    closeTipMenu_ = eng::Menu::create(close, nullptr);
    closeTipMenu_->setPosition(0.f, 0.f);
    addChild(closeTipMenu_, kZCloseTip);
    // This is the top edge of the booster bar, so the pause and help buttons are placed at that
    // height rather than inside the bar.
    const float buttonsY = visY + bs.height + bannerHeight_;
    pause->setPosition(visX + pause->getContentSize().width * 0.55f, buttonsY);
    help->setPosition(visX + visW - help->getContentSize().width * 0.55f, buttonsY);
    coin->setPosition(visX + visW - topBarSize_.width * 0.22f * topBarScaleX_,
                      topBar_->getPositionY() + topBarSize_.height * 0.15f);

    // 19. The goal banner; the board stays locked under it.
    initTargetTips();

    // 20. Music and the sparkle.
    dm->playMusic("game_bg.mp3");
    // Runs from the start, but shineRandomGem does nothing while the board is locked, as it is
    // under the goal banner.
    schedule(&PlayScene::shineRandomGem, kShineInterval);

    // 21. The lessons of the first levels, in teaching mode only.
    if (dm->getIsTeaching()) initTeach();

    // 22. The first level explains the game.
    if (curLevel_ == 1) openPopup(kTagHelp, kZPopup);
    return true;
}

// Adds the balance observer at each entry, to match its removal in onExit.
void PlayScene::onEnter() {
    MyLayerColor::onEnter();
    eng::NotificationCenter::getInstance()->addObserver(this, &PlayScene::updateCurrencyBalance,
                                                        "onCurrencyBalanceChanged");
}

void PlayScene::onExit() {
    // The board's hint timer and the scene's own timers stop before the base class leaves, so none
    // of them fires on a scene that is no longer shown. A timer may not be running here:
    // onTargetTipsCloseV2, for one, does not start updateTime.
    if (box_) box_->stopTipsTimer();
    unschedule(&PlayScene::updateTime);
    unschedule(&PlayScene::shineRandomGem);
    unschedule(&PlayScene::checkTimeUp);
    auto* nc = eng::NotificationCenter::getInstance();
    for (const char* name :
         {"TeachStateChanged", kCandySumChanged, "CoinNumberChanged", "onCurrencyBalanceChanged"})
        nc->removeObserver(this, name);
    MyLayerColor::onExit();
}

void PlayScene::updateTeachState(eng::Object* flag) {
    int on = 0;
    // The flag may arrive as text or as a number. Anything else, null included, leaves 0 and turns
    // teaching off.
    if (auto* s = dynamic_cast<eng::String*>(flag)) on = s->intValue();
    if (auto* n = dynamic_cast<NumberValue*>(flag)) on = n->intValue();
    if (box_) box_->setIsTeaching(on != 0);
}

// Puts a sparkle on one random plain fruit by drawing cells until one fits. Drawing can hit the
// same cell twice, so success is likely rather than certain: with a single fitting cell among 81,
// all 1000 draws miss about 4 times in a million.
void PlayScene::shineRandomGem(float) {
    if (!box_ || box_->getIsLocked()) return;
    eng::Array* cells = box_->getContent();
    // An empty board must leave here, because the draw below takes a remainder by the cell count.
    if (!cells || cells->empty()) return;
    for (int i = 0; i < kShineTries; ++i) {
        auto* cell = cells->at<MyTile>(eng::Random::next() % cells->count());
        if (!cell || cell->getTileType() == kTileHole || cell->getItemType() != kItemFruit ||
            cell->getObstructType() != kObstructNone)
            continue;
        Candy* fruit = cell->getCandy();
        if (!fruit || fruit->getBombType() != kBombNone) continue;
        if (auto* star = eng::ParticleSystemQuad::create("randomStar.plist")) {
            const eng::Size s = fruit->getContentSize();
            star->setPosition(s.width * 0.5f, s.height * 0.5f);
            star->setPositionType(eng::ParticleSystem::PositionType::Relative);
            star->setAutoRemoveOnFinish(true);
            star->setScale(2.f);
            // As a child of the fruit, the sparkle moves along with it; it removes itself once its
            // particles have finished.
            fruit->addChild(star);
        }
        // The first fitting fruit ends the search, even when the particle file could not be
        // loaded.
        return;
    }
}

// ---------------------------------------------------------------- goal banner

void PlayScene::initTargetTips() {
    // Two independent choices by game mode: the goal type decides what the banner shows, and the
    // selector decides whether closing it also starts the clock. A timed mode can therefore go
    // with either goal type.
    GoalType type = hasFrozenCoverGoal(gameMode_) ? kGoalTypeWithIce : kGoalTypePieces;
    auto selector = isTimeMode(gameMode_)
                        ? static_cast<TargetTipLayer::Selector>(&PlayScene::onTargetTipsCloseV1)
                        : static_cast<TargetTipLayer::Selector>(&PlayScene::onTargetTipsCloseV2);
    // Locked before the banner is made, so the fallback below, which runs the closing handler at
    // once, meets the board in the same state as a normal close.
    box_->lock();
    if (TargetTipLayer* tips = TargetTipLayer::create(type, this, selector)) {
        addChild(tips, kZPopup, kTagTargetTips);
    } else {
        // Without a banner nothing would ever call the selector, and the level would stay locked;
        // calling it directly takes the same path as closing the banner.
        eng::log("PlayScene: the goal banner could not be made; the level starts at once");
        (static_cast<eng::Object*>(this)->*selector)();
    }
}

void PlayScene::onTargetTipsCloseV1() {
    // The time modes start the board like the move modes, and the seconds run.
    box_->initCandyValue();
    // Started here and not in init, so reading the goals costs no playing time. The first tick
    // comes one second later.
    schedule(&PlayScene::updateTime, 1.0f);
}

void PlayScene::onTargetTipsCloseV2() {
    box_->initCandyValue();
}

void PlayScene::addTargetTipsEnd(float) {
    // Releases the lock taken in initTargetTips; neither closing handler calls unlock itself.
    box_->unlock();
}

// ---------------------------------------------------------------- the board's side

eng::Point PlayScene::getCrazyPoint() const {
    // Taken in world space because the label is a child of the moves panel, so its own position
    // counts from that panel.
    return play::worldPosition(movesLabel_);
}

void PlayScene::addBoxChild(eng::Node* child, int z, int tag) {
    // What the board adds becomes a direct child of the scene and shares its tags with the popups,
    // so a board tag must not equal a popup tag.
    addChild(child, z, tag);
}

eng::Node* PlayScene::getBoxChildByTag(int tag) const {
    return getChildByTag(tag);
}

eng::Node* PlayScene::getHostNode() const {
    return const_cast<PlayScene*>(this);
}

bool PlayScene::openResultPopup(int tag) {
    bool shown = openPopup(tag, kZPopup);
    // These two popups are moved to the layer's origin; the others keep the place their factory
    // gave them. The test of shown comes first because a popup that failed to open has no child to
    // look up.
    if (shown && (tag == kTagLevelFailed || tag == kTagPlayOn)) getChildByTag(tag)->setPosition(0.f, 0.f);
    return shown;
}

// The tag that selects the popup also becomes its child tag, which is how openResultPopup finds it
// again. On false nothing was added, so the caller must not wait for the popup to close.
bool PlayScene::openPopup(int tag, int z, HelpLayerDelegate* helpDelegate) {
    eng::Node* popup = PlayPopups::get()->createPopup(tag, this, helpDelegate);
    if (!popup) {
        eng::log("PlayScene: popup %d cannot be shown", tag);
        return false;
    }
    addChild(popup, z, tag);
    return true;
}
