// The level map: 135 stacked pages scrolled by touch, a button for each of
// the 1200 levels with its stars, a pulsing marker on the farthest level, a
// top bar with lives (count and refill countdown) and coins, and a bottom bar
// with settings and the video gift. A level button opens the goal popup.
//
// The implementation is split by concern:
//   MapScene.cpp         set-up: pages, level buttons, bars, enter and exit
//   MapSceneInput.cpp    scrolling, culling, the life countdown, coins, buttons
#pragma once

#include <vector>

#include "core/GameRules.h"
#include "engine/Containers.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "screens/BuyLife.h"
#include "screens/FlowRules.h"
#include "ui/MyLayerColor.h"
#include "ui/RewardVideoNode.h"

class MapScene : public MyLayerColor, public BuyLifeDelegate, public RewardVideoDelegate {
public:
    // Stars on a level button.
    static constexpr int kTagStarMiddle = 11;
    static constexpr int kTagStarLeft = 12;
    static constexpr int kTagStarRight = 13;
    static constexpr int kTagNumber = 10;
    static constexpr int kZLevelMenu = 12;
    static constexpr int kZMarker = 13;

    // A new scene whose only child is a new map.
    static eng::Scene* createScene();
    static MapScene* create();
    ~MapScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    // A cancelled touch ends the drag as a release does.
    void onTouchCanclled(eng::Touch* touch, eng::Event* event) override;
    void onKeyBackClicked() override;

    void onBuyLifeClosed() override {}
    void updateCoin() override { updateCoinUI(nullptr); }
    void updateLife() override { updateLifeUI(0.f); }
    void onCheckVideoEnd(bool) override {}
    // The video variant of the free-coin claim (nothing on the map asks for it).
    void onReceiveVideoMsg() override;

    // ---- set-up (MapScene.cpp) ----
    void initMap();
    std::vector<eng::MenuItem*> initLevelItems();
    void initMenuUI(const std::vector<eng::MenuItem*>& items);
    eng::Sprite* getMapStar();
    void addBanner();

    // ---- per frame, counters and buttons (MapSceneInput.cpp) ----
    void onUpdateMap(float dt);
    bool isVisibleInWorld(eng::MenuItem* item) const;
    void updateLifeUI(float dt);
    void updateCoinUI(eng::Object* ignored);
    void updateCurrencyBalance(eng::Object* ignored) { updateCoinUI(nullptr); }
    void onPlay(eng::Object* button);
    void onBuyLife(eng::Object* sender);
    void onBuyCoin(eng::Object* sender);
    void onSetting(eng::Object* sender);
    void onGift(eng::Object* sender);
    void onCoinAnimFinished(eng::Node* coin);
    void onPlayCoinEffect();
    void onDogAnimFinished();
    // The free-coin claim, once per map; nothing on the map calls it.
    void onGiveFreeCoin(eng::Object* sender);
    // The daily missions panel, unless the daily gift is up; nothing on the map calls it.
    void onDaily(eng::Object* sender);

    // ---- read access for the host's player and tests ----
    eng::Layer* getContainer() const { return container_; }
    eng::Menu* getLevelMenu() const { return levelMenu_; }
    eng::MenuItem* getLevelButton(int level) const;
    eng::Sprite* getMarker() const { return marker_; }
    eng::Label* getLifeLabel() const { return lifeLabel_; }
    eng::Label* getCountdownLabel() const { return countdownLabel_; }
    eng::Label* getCoinLabel() const { return coinLabel_; }
    const flow::MapScroll& getScroll() const { return scroll_; }
    float getTotalHeight() const { return scroll_.totalHeight; }
    float getPeriodHeight() const { return periodHeight_; }
    float getMapScale() const { return mapScale_; }
    bool isLifeClockRunning() const { return lifeClockRunning_; }
    const std::vector<eng::Point>& getLayout() const { return layout_; }

    static constexpr const char* kLayoutFile = "levelConfig.plist";

private:
    using MyLayerColor::initWithColor;
    // The daily gift is up: the map takes no touches and its buttons do nothing.
    bool giftOpen() const { return getChildByTag(kTagMapDailyGift) != nullptr; }
    void readLayout();
    // A popup of the map by its tag, at (0, 0).
    void openPopup(int tag);
    // The number and stars of a level button by its state.
    void decorateButton(eng::MenuItem* button, int level, int state);
    void addNumber(eng::MenuItem* button, int level);
    void unlockNext();
    // Free coins (twice as many after a video), once per map; the gift popup leaves.
    void claimFreeCoins(unsigned times);
    // The app's exit flow (the back key with nothing open), through the store layer.
    void requestExit();

    eng::Size winSize_;
    eng::Point lastTouch_, curTouch_;
    flow::MapScroll scroll_;
    eng::Menu* levelMenu_ = nullptr;
    eng::Layer* container_ = nullptr;
    eng::Label* lifeLabel_ = nullptr;
    eng::Label* countdownLabel_ = nullptr;
    eng::Label* coinLabel_ = nullptr;
    eng::Sprite* marker_ = nullptr;
    bool freeCoinClaimed_ = false;
    eng::Size visSize_;
    eng::Point visOrigin_;
    float mapScale_ = 1.f;
    std::vector<eng::Ref<eng::MenuItem>> levelButtons_;
    float periodHeight_ = 0.f;
    bool lifeClockRunning_ = true;
    float elapsed_ = 0.f;
    std::vector<eng::Point> layout_;
    eng::Size pageSize_;
};
