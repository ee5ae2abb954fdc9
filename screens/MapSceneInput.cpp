// Scrolling and culling, the life countdown, the coin counter and the buttons.
#include <cmath>

#include "core/DataManager.h"
#include "core/GameUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "play/PlayParts.h"
#include "screens/DailyMissionLayer.h"
#include "screens/LevelGoalLayer.h"
#include "screens/MapScene.h"
#include "screens/ScreenPopups.h"
#include "services/Lib_GameAbout.h"
#include "ui/NumberChange.h"

namespace {
DataManager* dm() {
    return DataManager::getInstance();
}
// Marks the counter's roll, so that a newer coin change can stop the old roll by tag and leave
// other actions on the label alone.
constexpr int kTagCoinRoll = 300;

// A button is drawn when some of it lies in the visible band.
bool inBand(float worldY, float height, float bottom, float top) {
    // A full height is allowed on both sides, so the test holds wherever in the button its
    // position lies. With a band of 0 to 960 and a height of 80, positions from -80 to 1040 are
    // drawn and -81 is not.
    return !(worldY - height > top || worldY + height < bottom);
}
}  // namespace

// ---- touches ----

bool MapScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (giftOpen()) return false;
    lastTouch_ = touch->getLocation();
    scroll_.began(eng::Clock::nowMs());
    return true;
}

void MapScene::onTouchMoved(eng::Touch* touch, eng::Event*) {
    curTouch_ = touch->getLocation();
    // The container's position is the true one; scroll_ is reloaded from it before it works out
    // the step.
    scroll_.y = container_->getPositionY();
    if (!scroll_.moved(curTouch_.y - lastTouch_.y, eng::Clock::nowMs())) return;
    container_->setPositionY(scroll_.y);
    // Reached only when moved() accepts the step. After a refusal lastTouch_ stays put, so the
    // distance adds up: 2 units refused and 3 more arrive as a step of 5.
    lastTouch_ = curTouch_;
}

void MapScene::onTouchEnded(eng::Touch*, eng::Event*) {
    scroll_.ended(eng::Clock::nowMs());
}

void MapScene::onTouchCanclled(eng::Touch* touch, eng::Event* event) {
    onTouchEnded(touch, event);
}

// ---- per frame ----

void MapScene::update(float dt) {
    if (lifeClockRunning_) {
        const float before = std::floor(elapsed_);
        elapsed_ += dt;
        // Runs when elapsed time crosses a whole second: 0.99 plus 0.02 gives 1.01, and the floor
        // goes from 0 to 1. A long frame that skips several seconds still refreshes once, which is
        // enough because the text is computed from the clock.
        if (std::floor(elapsed_) > before) updateLifeUI(0.f);
    }
    onUpdateMap(dt);
}

// The same test as the culling loop, for a single button, with its own transform through the
// parent. A button without a parent has no world position and counts as not visible.
bool MapScene::isVisibleInWorld(eng::MenuItem* item) const {
    if (!item || !item->getParent()) return false;
    const eng::Point p = item->getParent()->convertToWorldSpace(item->getPosition());
    return inBand(p.y, item->getContentSize().height * item->getScaleY(), visOrigin_.y,
                  visOrigin_.y + visSize_.height);
}

void MapScene::onUpdateMap(float) {
    // One transform for all buttons: they share the level menu.
    const eng::AffineTransform toWorld = levelMenu_->getNodeToWorldTransform();
    const float bottom = visOrigin_.y, top = visOrigin_.y + visSize_.height;
    for (const auto& ref : levelButtons_) {
        eng::MenuItem* button = ref.get();
        const eng::Point p = toWorld.apply(button->getPosition());
        const bool shown = inBand(p.y, button->getContentSize().height * button->getScaleY(), bottom, top);
        // The flag is written only when it changes, as this loop visits the whole list on each
        // frame.
        if (button->isVisible() != shown) button->setVisible(shown);
    }
    // While a finger drags, onTouchMoved places the container, so the free scrolling below must
    // not move it too. Culling has already run by then and therefore works during a drag as well.
    if (scroll_.dragging) return;
    scroll_.x = container_->getPositionX();
    scroll_.y = container_->getPositionY();
    scroll_.frame();
    container_->setPosition(scroll_.x, scroll_.y);
}

// ---- lives and coins ----

void MapScene::updateLifeUI(float) {
    DataManager* data = dm();
    const unsigned lives = data->getLifeCount();
    lifeLabel_->setString(play::number(static_cast<int>(lives)));
    if (lives < data->getLifeLimit()) {
        countdownLabel_->setString(
            flow::countdownText(static_cast<uint64_t>(eng::Clock::nowMs()), data->getLastCutLifeTime()));
        return;
    }
    countdownLabel_->setString("Full");
    // With full lives there is nothing to count down, so update stops its refresh each second.
    // Later calls to this method from elsewhere still redraw both labels.
    lifeClockRunning_ = false;
}

void MapScene::updateCoinUI(eng::Object*) {
    DataManager* data = dm();
    // The label's own text is the record of what was last shown; during a roll that is a number on
    // the way to the target.
    const long long shown = static_cast<long long>(str2UnsignedLong(coinLabel_->getString()));
    const long long actual = data->getCurCoins();
    if (shown < actual) {
        // Five coins burst from the centre and fly to the counter, which then rolls up.
        const eng::Size label = coinLabel_->getContentSize();
        const eng::Point target(0.7f * winSize_.width - 0.9f * label.width,
                                winSize_.height - 0.8f * label.height);
        for (int i = 0; i < 5; ++i) {
            eng::Sprite* coin = play::frameSprite("map_coin.png");
            coin->setPosition(0.5f * winSize_.width, 0.5f * winSize_.height);
            addChild(coin);
            // Five steps of 1.2566 radians make a full turn, so the coins spread evenly. Coin 0
            // ends 150 straight up from the centre, coin 1 at about (143, 46).
            const float a = static_cast<float>(i) * 1.2566f;
            eng::BezierConfig burst;
            burst.endPosition = eng::Point(150.f * std::sin(a), 150.f * std::cos(a));
            burst.controlPoint_1 = eng::Point(150.f * std::sin(a - 0.785f), 150.f * std::cos(a - 0.785f));
            // This control point lies farther out than the end point and at half the angle offset
            // of the first, which bends the path into an arc. BezierBy takes all three as offsets
            // from the start.
            burst.controlPoint_2 =
                eng::Point(212.132f * std::sin(a - 0.3925f), 212.132f * std::cos(a - 0.3925f));
            // The growing delay makes the coins arrive one by one: coin 0 lands after 0.75 s, coin
            // 4 after 0.5 + 0.4 + 0.25 = 1.15 s. Removal comes last because it takes away the node
            // that runs the sequence.
            coin->runAction(eng::Sequence::create(
                eng::BezierBy::create(0.5f, burst), eng::DelayTime::create(0.1f * static_cast<float>(i)),
                eng::Spawn::create(eng::ScaleTo::create(0.25f, 0.7f), eng::MoveTo::create(0.25f, target)),
                eng::CallFunc::create([this]() { onPlayCoinEffect(); }),
                eng::CallFuncN::create([this](eng::Node* n) { onCoinAnimFinished(n); })));
        }
        coinLabel_->stopAllActionsByTag(kTagCoinRoll);
        // The roll starts as the burst ends at 0.5 s and finishes at 1.5 s, after the last coin
        // has landed.
        eng::Action* roll = eng::Sequence::create(eng::DelayTime::create(0.5f),
                                                  NumberChangeTo::create(1.f, static_cast<int>(actual)));
        roll->setTag(kTagCoinRoll);
        coinLabel_->runAction(roll);
    } else if (shown > actual) {
        // Spending shows at once. A roll still under way must stop first, or it would write over
        // the new number.
        coinLabel_->stopAllActionsByTag(kTagCoinRoll);
        coinLabel_->setString(play::number(static_cast<int>(actual)));
    }
    updateLifeUI(0.f);
}

void MapScene::onCoinAnimFinished(eng::Node* coin) {
    coin->removeFromParent();
}

void MapScene::onPlayCoinEffect() {
    dm()->playEffect("coins.mp3");
}

void MapScene::onDogAnimFinished() {
    dm()->playEffect("new_stage.mp3");
}

// ---- buttons ----

void MapScene::openPopup(int tag) {
    eng::Node* popup = ScreenPopups::createMapPopup(tag);
    if (!popup) return;
    popup->setPosition(0.f, 0.f);
    addChild(popup, 0, tag);
}

void MapScene::onPlay(eng::Object* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (giftOpen() || !button) return;
    dm()->playEffect("click.mp3");
    // The button's tag is its level number. It must be stored before the popup is created, as
    // LevelGoalLayer::init reads the current level for its title, stars and goals.
    dm()->setCurLevel(static_cast<unsigned>(button->getTag()));
    LevelGoalLayer* goal = LevelGoalLayer::create();
    if (!goal) return;
    goal->setPosition(0.f, 0.f);
    addChild(goal, 0, kTagMapLevelGoal);
}

void MapScene::onBuyLife(eng::Object*) {
    if (giftOpen()) return;
    dm()->playEffect("click.mp3");
    openPopup(kTagMapBuyLife);
}

void MapScene::onBuyCoin(eng::Object*) {
    if (giftOpen()) return;
    dm()->playEffect("click.mp3");
    openPopup(kTagMapShop);
}

void MapScene::onSetting(eng::Object*) {
    if (giftOpen()) return;
    dm()->playEffect("click.mp3");
    openPopup(kTagMapSettings);
}

void MapScene::onGift(eng::Object*) {
    if (giftOpen()) return;
    dm()->playEffect("click.mp3");
    openPopup(kTagMapGift);
}

void MapScene::onDaily(eng::Object*) {
    if (giftOpen()) return;
    if (DailyMissionLayer* panel = DailyMissionLayer::create()) addChild(panel);
}

void MapScene::onKeyBackClicked() {
    // One open popup from this list is enough to keep the back key from leaving the app.
    for (int tag :
         {kTagMapDailyGift, kTagMapBuyLife, kTagMapShop, kTagMapSettings, kTagMapGift, kTagMapLevelGoal})
        if (getChildByTag(tag)) return;
    requestExit();
}

void MapScene::requestExit() {
    // The app's exit flow: the store layer asks the Java side.
    eng::logDebug("MapScene: exit requested");
    Pelorin::Lib_GameAbout::getInstance()->VELDRAN_gameKjhgfdExit();
}

// ---- the free-coin claim (no caller on the map) ----

void MapScene::onGiveFreeCoin(eng::Object*) {
    claimFreeCoins(1);
}

void MapScene::onReceiveVideoMsg() {
    claimFreeCoins(2);
}

void MapScene::claimFreeCoins(unsigned times) {
    if (freeCoinClaimed_) return;
    // Set before anything is paid, and never cleared here, so the plain and the video claim share
    // one payout per map. With a free amount of 10 the plain claim gives 10 and the video claim
    // 20.
    freeCoinClaimed_ = true;
    DataManager* data = dm();
    data->resetLastSendDate();
    data->giveCurCoins(times * data->getFreeCoinsCount());
    if (eng::Node* gift = getChildByTag(kTagMapDailyGift)) {
        // The gift slides left by its own width and then removes itself. Until that happens
        // giftOpen stays true, so the map ignores touches for another 0.5 s.
        gift->runAction(eng::Sequence::create(eng::EaseBackInOut::create(eng::MoveBy::create(
                                                  0.5f, eng::Point(-gift->getContentSize().width, 0.f))),
                                              eng::RemoveSelf::create()));
    }
}
