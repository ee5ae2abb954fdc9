/*
 * Builds the level map and brings it up to date when it is entered. init() first stacks the page
 * pictures, which fixes mapScale_, pageSize_ and periodHeight_; the level buttons are placed from
 * those values, and the menus are then built around the finished buttons, so this order must stay.
 * Pages, level menu and marker are children of container_ and scroll with it, while the bars are
 * children of the map itself and stay put. onEnter() scrolls to the current level, opens up the
 * next one if it was earned, and may show the daily gift.
 */
#include "screens/MapScene.h"

#include <algorithm>
#include <cstdio>

#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"
#include "engine/Notification.h"
#include "engine/Plist.h"
#include "play/PlayParts.h"
#include "screens/PopupParts.h"
#include "screens/ScreenPopups.h"
#include "ui/VQLabelAtlas.h"

namespace {
DataManager* dm() {
    return DataManager::getInstance();
}
const eng::RGBA kLabelColour(177, 78, 8, 255);
constexpr const char* kFont = "SensibilityBlackItalic.ttf";

std::string pageFile(int i) {
    char name[32];
    // Pages count from 0, files from 1, and the files repeat with each period: with four pages to
    // a period, pages 0 and 4 both use map_bg_1.jpg and page 3 uses map_bg_4.jpg.
    std::snprintf(name, sizeof name, "map_bg_%d.jpg", i % flow::kPagesPerPeriod + 1);
    return name;
}
}  // namespace

eng::Scene* MapScene::createScene() {
    auto* scene = eng::Scene::create();
    // If the map cannot be created the caller still gets a scene, but an empty one.
    if (MapScene* map = create()) scene->addChild(map);
    return scene;
}

MapScene* MapScene::create() {
    return eng::createObject<MapScene>();
}

MapScene::~MapScene() {
    // onExit() removes the coin observer by name; this drops whatever is still registered, so that
    // no message reaches a destroyed map.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool MapScene::init() {
    if (!MyLayerColor::init()) return false;
    setName("map");
    DataManager* data = dm();
    // LevelProgressLayer sets this flag when a video reward arrives; opening the map clears it.
    data->VELDRAN_setKjhgfdIsPlayRewardView(false);
    DailyMissionManager::getInstance()->checkResetState();

    auto* director = eng::Director::getInstance();
    elapsed_ = 0.f;
    lifeClockRunning_ = true;
    mapScale_ = 1.f;
    winSize_ = director->getWinSize();
    visSize_ = director->getVisibleSize();
    visOrigin_ = director->getVisibleOrigin();
    // initMap() adds to totalHeight instead of setting it, so the scroll state has to start fresh
    // here.
    scroll_ = flow::MapScroll();
    scroll_.bannerHeight = data->getBannerHeight();
    scroll_.winHeight = winSize_.height;
    scroll_.winWidth = winSize_.width;

    container_ = eng::Layer::create();
    container_->setName("container");
    container_->setPosition(0.f, 0.f);
    addChild(container_);
    setAnchorPoint(eng::Point(0.f, 0.f));

    initMap();
    initMenuUI(initLevelItems());

    data->playMusic("map_bg.mp3");
    // Needs the labels made by initMenuUI(). With full lives it also stops the life clock started
    // above.
    updateLifeUI(0.f);
    scheduleUpdate();
    return true;
}

// Stacks the pages upwards from y = 0. Positions and totalHeight are in scaled units, but
// periodHeight_ stays unscaled because the layout is scaled later. For pages 1500 by 2000 on a
// visible width of 750, mapScale_ is 0.5, the pages start at 0, 1000, 2000 and so on, and four of
// them give a periodHeight_ of 8000.
void MapScene::initMap() {
    float y = 0.f;
    float previousHeight = 0.f;
    periodHeight_ = 0.f;
    std::vector<eng::Sprite*> pages;
    for (int i = 0; i < flow::kMapPages; ++i) {
        eng::Sprite* page = eng::Sprite::create(pageFile(i));
        if (!page) {
            // A missing page keeps its place, so the levels stay where they belong.
            page = eng::Sprite::create();
            // If the very first page is missing, pageSize_ is still empty, so the visible size is
            // used and mapScale_ works out as 1.
            page->setContentSize(pageSize_.width > 0.f ? pageSize_ : visSize_);
        }
        // Anchored at the bottom centre, so y is the page's lower edge.
        page->setAnchorPoint(eng::Point(0.5f, 0.f));
        if (i == 0) {
            pageSize_ = page->getContentSize();
            mapScale_ = pageSize_.width > 0.f ? visSize_.width / pageSize_.width : 1.f;
        } else {
            y += previousHeight * mapScale_;
            // Adds the page below, not this one, so the sum ends at the lower edge of the last
            // page: 135 pages of 1000 add 134000.
            scroll_.totalHeight += previousHeight * mapScale_;
        }
        page->setPosition(0.5f * winSize_.width, y);
        page->setScale(mapScale_);
        previousHeight = page->getContentSize().height;
        // The first four pages make one period of the layout.
        if (i < flow::kPagesPerPeriod) periodHeight_ += previousHeight;
        pages.push_back(page);
    }
    // A lower page is drawn over the one above it.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) container_->addChild(*it);
    scroll_.mapWidth = winSize_.width;
}

// An empty string from flow::readLayout() means success. Otherwise layout_ is replaced as a whole,
// so nothing half read is kept. The built-in layout is made from the page width and the unscaled
// period height, so initMap() must have run.
void MapScene::readLayout() {
    const std::string why = flow::readLayout(eng::getValueVectorFromFile(kLayoutFile), layout_);
    if (!why.empty()) {
        eng::log("MapScene: %s: %s; using the built-in layout", kLayoutFile, why.c_str());
        layout_ = flow::builtInLayout(pageSize_.width, periodHeight_);
    }
}

// Makes a new star at each call, since a node can have just one parent. The caller adds it to a
// button.
eng::Sprite* MapScene::getMapStar() {
    eng::Sprite* star = play::frameSprite("map_star_bg.png");
    eng::Sprite* inner = play::frameSprite("map_star.png");
    const eng::Size s = star->getContentSize();
    inner->setPosition(0.5f * s.width, 0.5f * s.height);
    star->addChild(inner);
    return star;
}

void MapScene::addNumber(eng::MenuItem* button, int level) {
    VQLabelAtlas* number = screens::digits(play::number(level), "number_map.png", 50, 68, '0');
    if (!number) return;
    const eng::Size b = button->getContentSize();
    // Multiplies the scale the label already has, so one set by screens::digits() is not lost.
    number->setScale(number->getScale() * 0.8f);
    number->setAnchorPoint(eng::Point(0.5f, 0.5f));
    // Below the button's lower edge: 15 units down for a button 100 high.
    number->setPosition(0.5f * b.width, -0.15f * b.height);
    button->addChild(number, 0, kTagNumber);
}

// A locked button is disabled and left without a number; unlockNext() adds the number when it
// opens the level, so adding it here as well would draw it twice.
void MapScene::decorateButton(eng::MenuItem* button, int level, int state) {
    if (state == kLevelLocked) {
        button->setEnabled(false);
        return;
    }
    if (state > kLevelThreeStars) return;
    addNumber(button, level);
    const eng::Size b = button->getContentSize();
    const int stars = flow::starsOfState(state);
    // The steps add up: one star shows the left one, two add the middle, three add the right.
    // Positions are in the button's own space, so the stars scale with it. For a button of 100 by
    // 100 and stars of 40 by 40 the centres are (10, 110), (50, 120) and (90, 110), a shallow arc
    // over the top edge.
    if (stars >= 1) {
        eng::Sprite* left = getMapStar();
        const eng::Size s = left->getContentSize();
        left->setRotation(-30.f);
        left->setPosition(0.5f * b.width - s.width, b.height + 0.25f * s.height);
        button->addChild(left, 0, kTagStarLeft);
    }
    if (stars >= 2) {
        eng::Sprite* middle = getMapStar();
        middle->setPosition(0.5f * b.width, b.height + 0.5f * middle->getContentSize().height);
        button->addChild(middle, 0, kTagStarMiddle);
    }
    if (stars >= 3) {
        eng::Sprite* right = getMapStar();
        const eng::Size s = right->getContentSize();
        right->setRotation(30.f);
        right->setPosition(0.5f * b.width + s.width, b.height + 0.25f * s.height);
        button->addChild(right, 0, kTagStarRight);
    }
}

std::vector<eng::MenuItem*> MapScene::initLevelItems() {
    readLayout();
    DataManager* data = dm();
    std::vector<eng::MenuItem*> items;
    items.reserve(flow::kMaxLevel);
    levelButtons_.clear();
    levelButtons_.reserve(flow::kMaxLevel);
    for (int c = 1; c <= static_cast<int>(flow::kMaxLevel); ++c) {
        const int state = data->getLevelState(c);
        // The pressed look is the same picture tinted grey; it needs its own sprite because the
        // two states are separate nodes.
        eng::Sprite* selected = play::frameSprite("levelenabled.png");
        selected->setColor(eng::RGBA::gray());
        auto* button = eng::MenuItemSprite::create(play::frameSprite("levelenabled.png"), selected,
                                                   play::frameSprite("levelDisabled.png"),
                                                   [this](eng::Object* b) { onPlay(b); });
        button->setScale(mapScale_);
        // onPlay() reads the level number back from this tag.
        button->setTag(c);
        const eng::Point p = flow::levelPoint(layout_, c, periodHeight_);
        // levelPoint() works in unscaled page units. With a scale of 0.5 and the origin at (0, 0),
        // a point at (300, 400) lands at (150, 200).
        button->setPosition(visOrigin_.x + p.x * mapScale_, visOrigin_.y + p.y * mapScale_);
        decorateButton(button, c, state);
        // Levels are appended in order from 1, so level n sits at index n - 1, which
        // getLevelButton() relies on.
        levelButtons_.emplace_back(button);
        items.push_back(button);
    }
    return items;
}

void MapScene::initMenuUI(const std::vector<eng::MenuItem*>& items) {
    DataManager* data = dm();
    const float banner = data->getBannerHeight();
    levelMenu_ = eng::Menu::createWithItems(items);
    levelMenu_->setName("levelMenu");
    // With the menu at the container's origin, a button's position is also its position in the
    // container; the marker and the scrolling to a level use it that way.
    levelMenu_->setPosition(0.f, 0.f);
    container_->addChild(levelMenu_, kZLevelMenu);

    marker_ = play::frameSprite("indicate.png");
    marker_->setName("marker");
    marker_->setAnchorPoint(eng::Point(0.5f, 0.f));
    // The stored level is clamped so that a value out of range still finds a button.
    if (eng::MenuItem* far = getLevelButton(static_cast<int>(flow::clampLevel(data->getFarthest()))))
        marker_->setPosition(far->getPositionX(),
                             far->getPositionY() + 0.2f * marker_->getContentSize().height);
    // Shrinks to 0.8 and grows back in a cycle of 3 s. It changes just the scale, so the move in
    // unlockNext() can run beside it.
    marker_->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(1.5f, 0.8f), eng::ScaleTo::create(1.5f, 1.f))));
    container_->addChild(marker_, kZMarker);

    eng::Sprite* bottomBar = play::frameSprite("btnBgOrange.png");
    const eng::Size barSize = bottomBar->getContentSize();
    if (barSize.width > 0.f) bottomBar->setScaleX(visSize_.width / barSize.width);
    // Raised by the banner's height so that the ad strip fits beneath.
    bottomBar->setPosition(0.5f * winSize_.width, visOrigin_.y + 0.5f * barSize.height + banner);
    addChild(bottomBar);

    const float boxScale = data->getTheBoxScaleNum();
    const float top = visOrigin_.y + visSize_.height;
    // The item's callback copies onTap because it runs long after makeBuy() has returned.
    auto makeBuy = [&](const char* name, void (MapScene::*onTap)(eng::Object*)) {
        auto* item = eng::MenuItemSprite::create(play::frameSprite("button_buy_bg.png"),
                                                 play::frameSprite("button_buy_bg.png"),
                                                 [this, onTap](eng::Object* s) { (this->*onTap)(s); });
        item->setName(name);
        item->setScale(boxScale);
        return item;
    };
    auto addPlus = [](eng::MenuItem* item) {
        eng::Sprite* plus = play::frameSprite("button_buy.png");
        const eng::Size b = item->getContentSize();
        // The centre lies 0.3 of the plus's width inside the right edge, so a plus 40 wide sticks
        // out by 8.
        plus->setPosition(b.width - 0.3f * plus->getContentSize().width, 0.5f * b.height);
        item->addChild(plus);
    };

    eng::MenuItemSprite* life = makeBuy("life", &MapScene::onBuyLife);
    const eng::Size lb = life->getContentSize();
    // At 0.3 of the window width, but kept at least 0.7 of a button from the visible left edge.
    // With a window 640 wide, an origin of 0 and a button 300 wide, 192 would be too far left and
    // 210 is taken.
    life->setPosition(std::max(0.3f * winSize_.width, visOrigin_.x + 0.7f * lb.width),
                      top - 0.7f * lb.height);
    eng::Sprite* heart = play::frameSprite("heart.png");
    heart->setPosition(0.1f * lb.width * life->getScaleX(), 0.5f * lb.height);
    life->addChild(heart);
    lifeLabel_ =
        eng::Label::createWithBMFont("font_5.fnt", play::number(static_cast<int>(data->getLifeCount())));
    lifeLabel_->setName("lives");
    lifeLabel_->setScale(eng::contentScaleFactor() * data->getBMScale() * 1.2f);
    lifeLabel_->setAnchorPoint(eng::Point(0.5f, 0.5f));
    const eng::Size hs = heart->getContentSize();
    lifeLabel_->setPosition(0.4f * hs.width, 0.5f * hs.height);
    heart->addChild(lifeLabel_);
    countdownLabel_ = eng::Label::createWithTTF("Full", kFont, 35);
    countdownLabel_->setName("countdown");
    countdownLabel_->setColor(kLabelColour);
    countdownLabel_->setPosition(0.5f * lb.width, 0.5f * lb.height);
    life->addChild(countdownLabel_);
    addPlus(life);

    eng::MenuItemSprite* coin = makeBuy("coins", &MapScene::onBuyCoin);
    const eng::Size cb = coin->getContentSize();
    // The mirror image of the life button: in the same window, 448 is cut back to 430.
    coin->setPosition(std::min(0.7f * winSize_.width, visOrigin_.x + visSize_.width - 0.7f * cb.width),
                      top - 0.7f * cb.height);
    eng::Sprite* coinIcon = play::frameSprite("map_coin.png");
    coinIcon->setScale(0.95f);
    coinIcon->setPosition(0.1f * cb.width * coin->getScaleX(), 0.5f * cb.height);
    coin->addChild(coinIcon);
    // updateCoinUI() parses this text to learn what is on show, so it has to stay a plain number.
    coinLabel_ = eng::Label::createWithTTF(play::number(static_cast<int>(data->getCurCoins())), kFont, 35);
    coinLabel_->setName("coinCount");
    coinLabel_->setColor(kLabelColour);
    coinLabel_->setPosition(0.5f * cb.width, 0.5f * cb.height);
    coin->addChild(coinLabel_);
    addPlus(coin);

    auto* setting = screens::button("button_setting.png", screens::Pressed::Grey, "settings",
                                    [this](eng::Object* s) { onSetting(s); });
    const eng::Size sb = setting->getContentSize();
    setting->setPosition(std::min(0.8f * winSize_.width, visOrigin_.x + visSize_.width - 0.6f * sb.width),
                         visOrigin_.y + 5.f + 0.5f * sb.height + banner);
    auto* gift = screens::button("button_gift.png", screens::Pressed::Grey, "gift",
                                 [this](eng::Object* s) { onGift(s); });
    gift->setPosition(0.5f * winSize_.width,
                      visOrigin_.y + 5.f + 0.5f * gift->getContentSize().height + banner);

    eng::Menu* bar = eng::Menu::create(life, coin, gift, setting, nullptr);
    bar->setName("bar");
    bar->setPosition(0.f, 0.f);
    addChild(bar);
    addBanner();
}

void MapScene::addBanner() {
    const float banner = dm()->getBannerHeight();
    // A height of zero means there is no banner to make room for.
    if (banner == 0.f) return;
    eng::Sprite* ad = play::frameSprite("ad_banner.png");
    const eng::Size s = ad->getContentSize();
    // Width and height are scaled separately to fill the strip: a picture 320 by 50 for a strip
    // 640 by 200 gets 2 across and 4 up. The check avoids dividing by zero.
    if (s.width > 0.f && s.height > 0.f) ad->setScale(visSize_.width / s.width, banner / s.height);
    ad->setPosition(visOrigin_.x + 0.5f * visSize_.width, 0.5f * banner);
    addChild(ad);
}

// Levels count from 1. Level 0 or one past the last button gives null, so callers have to check.
eng::MenuItem* MapScene::getLevelButton(int level) const {
    if (level < 1 || level > static_cast<int>(levelButtons_.size())) return nullptr;
    return levelButtons_[static_cast<size_t>(level - 1)].get();
}

void MapScene::onEnter() {
    MyLayerColor::onEnter();
    DataManager* data = dm();
    // Registered on entering and removed in onExit(), so coin changes are followed while the map
    // is on stage.
    eng::NotificationCenter::getInstance()->addObserver(this, &MapScene::updateCoinUI, "CoinNumberChanged");
    const unsigned lives = data->getLifeCount();
    if (lives > data->getLifeLimit()) {
        lifeLabel_->setString(play::number(static_cast<int>(lives)));
        countdownLabel_->setString("Full");
    }
    // Catches up with coins won or spent while the map was not listening.
    updateCoinUI(nullptr);
    if (lives < 1) data->resetLastPlayTime();

    if (eng::MenuItem* current = getLevelButton(static_cast<int>(flow::clampLevel(data->getCurLevel())))) {
        scroll_.scrollTo(current->getPositionY());
        // onUpdateMap() reads the position back from the container, so a scroll kept just in
        // scroll_ would be lost at the next frame.
        container_->setPositionY(scroll_.y);
    }
    unlockNext();
    if (data->isSendCoins()) openPopup(kTagMapDailyGift);
}

void MapScene::unlockNext() {
    DataManager* data = dm();
    const unsigned current = flow::clampLevel(data->getCurLevel());
    const unsigned farthest = data->getFarthest();
    // Goes on only when the current level is also the farthest, is not the last, and has got past
    // the merely open state. With both at 7 and level 7 won, level 8 opens; a replay of level 3
    // changes nothing. Afterwards the farthest is 8 while the current is still 7, so entering
    // again does not open another.
    if (current != farthest || current == flow::kMaxLevel || data->getCurLevelState() <= kLevelOpen) return;
    // Stored before the button is looked up, so the progress counts even if there is no button to
    // show it.
    data->setFarthest(farthest + 1);
    eng::MenuItem* next = getLevelButton(static_cast<int>(farthest + 1));
    if (!next) return;
    next->setEnabled(true);
    addNumber(next, static_cast<int>(farthest + 1));
    marker_->runAction(eng::Sequence::create(
        eng::MoveTo::create(
            0.5f, eng::Point(next->getPositionX(), next->getPositionY() + marker_->getContentSize().height)),
        eng::CallFunc::create([this]() { onDogAnimFinished(); })));
}

void MapScene::onExit() {
    eng::NotificationCenter::getInstance()->removeObserver(this, "CoinNumberChanged");
    unscheduleUpdate();
    MyLayerColor::onExit();
}
