/*
 * Shows the result of a won level and writes it to the data store. init reads the level and its
 * stored state before anything changes them, builds the panel and starts the slide-in, whose end
 * calls addStarAnimation. The bookkeeping sits in settle, which the buttons, the star animation
 * and onExit all call first; its flag lets only the first call act. Next and retry share
 * goalOpened_, so one of them opens the goal popup, and closing that popup leads through myClose
 * to the map.
 */
#include "screens/LevelCompleteLayer.h"

#include "board/BoardTypes.h"
#include "board/LevelData.h"
#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Particle.h"
#include "engine/Platform.h"
#include "engine/SaveWriter.h"
#include "play/PlayParts.h"
#include "play/PlayScene.h"
#include "screens/FlowRules.h"
#include "screens/LevelGoalLayer.h"
#include "screens/MapScene.h"
#include "screens/PopupParts.h"
#include "services/QBLT_Advertise.h"
#include "services/QBLT_Analytics.h"
#include "ui/VQLabelAtlas.h"

namespace {
DataManager* dm() {
    return DataManager::getInstance();
}
}  // namespace

bool LevelCompleteLayer::init() {
    DataManager* data = dm();
    data->VELDRAN_setKjhgfdIsPlayRewardView(false);
    // Kept in a member because settle may move the store on to another level while the popup is
    // still open.
    level_ = data->getCurLevel();
    QBLT_Analytics::finishALevel(static_cast<int>(level_));
    if (!MyLayerColor::initWithColor(eng::RGBA(0, 0, 0, 0))) return false;
    rewardVideo_ = RewardVideoNode::create();
    addChild(rewardVideo_);
    rewardVideo_->setDelegate(this);
    if (flow::wantsInterstitial(static_cast<int>(level_), data->VELDRAN_getKjhgfdIsRate()))
        QBLT_Advertise::WOLM_showChaPinAds(false);
    setName("levelComplete");
    // Must be read before settle writes the new state: the coin reward compares the earned state
    // with this earlier one.
    storedState_ = data->getCurLevelState();

    panel_ = screens::addPanel(this);
    const eng::Size p = panel_->getContentSize();
    screens::addLevelTitle(panel_, static_cast<int>(level_));
    eng::Sprite* inner = play::frameSprite("common_inner_bg.png");
    inner->setPosition(0.5f * p.width, 0.38f * p.height);
    panel_->addChild(inner);
    const eng::Size in = inner->getContentSize();
    eng::Sprite* reward = play::frameSprite("complete_reward.png");
    reward->setPosition(0.5f * in.width, 0.53f * in.height);
    inner->addChild(reward);
    bonusLabel_ = screens::digits("0", "number_bonus.png", 80, 120, '0');
    if (bonusLabel_) {
        bonusLabel_->setName("bonus");
        bonusLabel_->setAnchorPoint(eng::Point(0.5f, 0.5f));
        bonusLabel_->setPosition(0.55f * in.width, 0.282f * in.height);
        inner->addChild(bonusLabel_);
    }

    auto* next = screens::button("button_next.png", screens::Pressed::Grey, "next",
                                 [this](eng::Object* s) { onNextLevel(s); });
    next->setPosition(0.7f * p.width, 0.15f * p.height);
    auto* retry = screens::button("button_retry.png", screens::Pressed::Grey, "retry",
                                  [this](eng::Object* s) { playAgain(s); });
    retry->setPosition(0.3f * p.width, 0.15f * p.height);
    auto* video = screens::button("game_winReward.png", screens::Pressed::Grey, "video",
                                  [this](eng::Object* s) { onWatchVideo(s); });
    video->setScale(0.7f);
    // The button belongs to the panel's menu, not to the inner frame, so the offsets within the
    // frame are added to the frame's own position.
    video->setPosition(inner->getPositionX() + 0.28f * in.width, inner->getPositionY() - 0.23f * in.height);
    // The factors cancel out (1.25 x 0.8 = 1), so the button pulses from 0.7 to 0.875 and back
    // without drifting. Change them as a pair, or the size grows or shrinks with every round.
    video->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.3f), eng::ScaleBy::create(0.2f, 1.25f), eng::ScaleBy::create(0.2f, 0.8f),
        eng::ScaleBy::create(0.2f, 1.25f), eng::ScaleBy::create(0.2f, 0.8f), eng::DelayTime::create(1.2f))));
    videoButton_ = video;
    auto* close = screens::button("button_close.png", screens::Pressed::Plain, "close",
                                  [this](eng::Object* s) { onClose(s); });
    const eng::Size cs = close->getContentSize();
    close->setPosition(p.width - 0.5f * cs.width, p.height - 1.45f * cs.height);
    eng::Menu* menu = eng::Menu::create(next, retry, video, close, nullptr);
    // With the menu at the origin, the button positions above count from the panel's lower left
    // corner.
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu);

    data->giveLife(1);
    if (data->getIsShowAd() && data->getIsBuyAnyCoin() == 0) data->resetLastPlayTime();
    moveToCenter();
    return true;
}

// settle runs while the node is still on the stage, so rewardCoins can still reach the play scene
// through getParent.
void LevelCompleteLayer::onExit() {
    // Whatever takes the popup away, the win is kept.
    settle();
    MyLayerColor::onExit();
}

bool LevelCompleteLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void LevelCompleteLayer::onKeyBackClicked() {
    onClose(nullptr);
}

void LevelCompleteLayer::moveToCenter() {
    screens::slideIn(this, panel_, kSlideSeconds, screens::Ease::BackInOut, [this]() { addStarAnimation(); });
}

// The flag is raised before any work, so a nested or later call returns at once. Example: goal
// 1000, score 1600 and stored state 2 earn state 3, which is stored and pays one coin for the new
// star, plus the gathered pieces.
void LevelCompleteLayer::settle() {
    if (settled_) return;
    settled_ = true;
    DataManager* data = dm();
    earnedState_ = flow::earnedState(data->getCurLevelScore(), data->getCurLevelGoal());
    // A poorer replay never lowers the stored state.
    if (earnedState_ > storedState_) data->setCurLevelState(earnedState_);
    rewardCoins();
    // The score, goal and state are all read before setCurLevel below, since that call changes
    // which level is the current one.
    const flow::Advance next = flow::advanceAfterWin(level_, data->getCurLevelState(), data->getFarthest());
    if (next.current != level_) data->setCurLevel(next.current);
    if (next.farthest != data->getFarthest()) data->setFarthest(next.farthest);
    // A durable point: the win, its coins and the life it gave back are on disk.
    eng::SaveWriter::instance().waitUntilDurable("level result");
}

// Needs earnedState_, so it runs after settle has set it. It has no guard of its own: a second
// direct call would pay again.
void LevelCompleteLayer::rewardCoins() {
    long long kind6 = 0;
    if (eng::Array* gathered = dm()->getCandyGather()) {
        for (size_t i = 0; i < gathered->count(); ++i) {
            auto* entry = gathered->at<eng::Dictionary>(i);
            // Counting stops at the first entry that is not a dictionary; pieces added up to there
            // still count.
            if (!entry) break;
            if (level::readInt(entry, "candyType") == kCandyFruit6)
                kind6 += level::readInt(entry, "candyNum");
        }
    }
    // Example: stored state 2 is one star and earned state 4 is three, so two new stars and five
    // kind-6 pieces give 7 coins.
    const unsigned total = flow::coinReward(earnedState_, storedState_, kind6);
    // Without a reward the label keeps the "0" it was created with.
    if (total == 0) return;
    dm()->giveCurCoins(total);
    if (bonusLabel_) bonusLabel_->setNumber(static_cast<int>(total));
    // The cast gives null when the parent is missing or is no play scene; the coins are stored all
    // the same.
    if (auto* play = dynamic_cast<PlayScene*>(getParent())) play->updateCoinUI(nullptr);
}

// settle comes first because the number of gold stars is taken from earnedState_, which is 0 until
// then. starsShown_ keeps a second call from laying another row over the first.
void LevelCompleteLayer::addStarAnimation() {
    settle();
    if (starsShown_) return;
    starsShown_ = true;
    const int stars = flow::starsOfState(earnedState_);
    screens::addStarRow(panel_, [&](int i, eng::Sprite* grey) {
        if (i >= stars) return;
        eng::Sprite* gold = screens::addGoldStar(grey);
        gold->setVisible(false);
        gold->setScale(2.5f);
        // Stars start at 0, 0.25 and 0.5 seconds. Each takes 0.25 seconds to shrink from 2.5 times
        // its size to normal, so one lands as the next appears.
        eng::FiniteTimeAction* wait = eng::DelayTime::create(0.25f * static_cast<float>(i));
        gold->runAction(
            eng::Sequence::create(wait, eng::CallFuncN::create([this](eng::Node* n) { onStarAnimStart(n); }),
                                  eng::EaseOut::create(eng::ScaleTo::create(0.25f, 1.f), 2.f),
                                  eng::CallFuncN::create([this](eng::Node* n) { onStarAnimEnd(n); })));
    });
}

void LevelCompleteLayer::onStarAnimStart(eng::Node* star) {
    star->setVisible(true);
}

void LevelCompleteLayer::onStarAnimEnd(eng::Node* star) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(star)) starAppearAnimation(sprite);
}

void LevelCompleteLayer::starAppearAnimation(eng::Sprite* star) {
    const eng::Size s = star->getContentSize();
    if (auto* sparkle = eng::ParticleSystemQuad::create("randomStar.plist")) {
        sparkle->setPosition(0.5f * s.width, 0.5f * s.height);
        sparkle->setPositionType(eng::ParticleSystem::PositionType::Relative);
        star->addChild(sparkle);
    }
    if (auto* appear = eng::ParticleSystemQuad::create("starAppear.plist")) {
        appear->setPosition(0.5f * s.width, 0.5f * s.height);
        appear->setPositionType(eng::ParticleSystem::PositionType::Relative);
        // The burst removes itself when it has finished, while the sparkle added above stays on
        // the star.
        appear->setAutoRemoveOnFinish(true);
        appear->setScale(2.f);
        star->addChild(appear);
    }
}

void LevelCompleteLayer::onNextLevel(eng::Object*) {
    settle();
    if (level_ >= flow::kMaxLevel) {
        // onClose may release this layer, so nothing after it may use a member; the message box
        // needs none.
        onClose(nullptr);
        eng::messageBox("Congratulations! You have passed all levels! new levels coming soon!", "You Win");
        return;
    }
    // Either the earlier tap on next or retry already owns the panel's exit, or the store holds no
    // state for the current level; both leave the popup as it is.
    if (goalOpened_ || dm()->getCurLevelState() < 1) return;
    goalOpened_ = true;
    dm()->playEffect("remind_up.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    panel_->runAction(eng::Sequence::create(eng::EaseBackInOut::create(eng::MoveTo::create(
                                                0.5f, eng::Point(1.8f * win.width, 0.5f * win.height))),
                                            eng::CallFunc::create([this]() { showLevelGoal(); })));
}

void LevelCompleteLayer::playAgain(eng::Object*) {
    settle();
    if (goalOpened_) return;
    goalOpened_ = true;
    dm()->playEffect("click.mp3");
    dm()->playEffect("remind_up.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The panel shrinks to nothing in 0.5 seconds, and the goal popup opens 0.05 seconds later,
    // once move and scaling are both over.
    panel_->runAction(eng::Spawn::create(
        eng::EaseBackInOut::create(
            eng::MoveTo::create(0.5f, eng::Point(0.5f * win.width, 0.5f * win.height))),
        eng::Sequence::create(eng::ScaleTo::create(0.5f, 0.f), eng::DelayTime::create(0.05f),
                              eng::CallFunc::create([this]() { showLevelGoal(); }))));
}

// The goal popup becomes a sibling, not a child, so this layer stays on the stage beneath it to
// receive myClose. Without a parent or a popup nothing opens.
void LevelCompleteLayer::showLevelGoal() {
    eng::Node* parent = getParent();
    if (!parent) return;
    LevelGoalLayer* goal = LevelGoalLayer::create();
    if (!goal) return;
    goal->setOnCloseSelector(this, &LevelCompleteLayer::myClose);
    goal->setPosition(0.f, 0.f);
    parent->addChild(goal, kPopupZ);
}

void LevelCompleteLayer::onWatchVideo(eng::Object*) {
    // The win is stored before the video starts, so it does not depend on how the video ends.
    settle();
    if (rewardVideo_) rewardVideo_->checkVideo();
}

void LevelCompleteLayer::onCheckVideoEnd(bool) {}

void LevelCompleteLayer::onReceiveVideoMsg() {
    DataManager* data = dm();
    data->giveCurCoins(kVideoCoins);
    if (videoButton_) {
        // Hidden and disabled together, so the button cannot be used for another video from this
        // popup.
        videoButton_->setVisible(false);
        videoButton_->setEnabled(false);
    }
    data->playEffect("coins.mp3");
    eng::Sprite* coin = play::frameSprite("map_coin.png");
    const eng::Size p = panel_->getContentSize();
    coin->setPosition(0.4f * p.width, 0.2f * p.height);
    panel_->addChild(coin);
    const eng::Size c = coin->getContentSize();
    // The text is fixed, so it has to be changed together with kVideoCoins. As a child of the
    // coin, the label moves and scales with it.
    eng::Label* plus = eng::Label::createWithTTF("+5", "SensibilityBlackItalic.ttf", 80);
    if (plus) {
        plus->setColor(eng::RGBA(0, 255, 0, 255));
        plus->setPosition(1.5f * c.width, 0.5f * c.height);
        coin->addChild(plus);
    }
    coin->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleBy::create(0.3f, 2.f),
                           eng::MoveBy::create(0.3f, eng::Point(0.f, 200.f))),
        eng::DelayTime::create(0.5f),
        eng::Spawn::create(eng::FadeOut::create(1.f), eng::MoveBy::create(1.f, eng::Point(0.f, 50.f))),
        eng::RemoveSelf::create()));
}

void LevelCompleteLayer::onClose(eng::Object*) {
    // removeFromParent can drop the last reference, so this one keeps the layer alive until the
    // method returns. settle stands before createScene so that the map is built from the advanced
    // level.
    eng::Ref<LevelCompleteLayer> keep(this);
    settle();
    dm()->playEffect("click.mp3");
    eng::Director::getInstance()->replaceScene(MapScene::createScene());
    removeFromParent();
}

void LevelCompleteLayer::myClose() {
    onClose(nullptr);
}
