// Play-on, the back key, the pause, help and shop openers and the coin counter.
#include <cstdint>

#include "board/Box.h"
#include "core/DataManager.h"
#include "core/GameUtils.h"
#include "engine/Actions.h"
#include "play/PlayParts.h"
#include "play/PlayRules.h"
#include "play/PlayScene.h"
#include "ui/NumberChange.h"

namespace {
constexpr float kBackKeyGuard = 1.0f;
constexpr float kCoinRollDelay = 0.5f;
constexpr float kCoinRollTime = 1.0f;
}  // namespace

// The added moves and the playing state are in place before the board is asked to look for matches
// again.
void PlayScene::playOnGame() {
    moveLimit_ = addSaturating(moveLimit_, play::kExtraMoves);
    if (movesLabel_) movesLabel_->setString(play::number(moveLimit_));
    box_->setGameState(kGameStatePlaying);
    box_->isHaveAnyMatched(0.f);
}

void PlayScene::candyMoveAway() {
    box_->moveToOutside();
}

// Any open popup in this list swallows the key, the quit popup included, so a second one is never
// stacked on top from here.
void PlayScene::onKeyBackClicked() {
    for (int tag :
         {int{kTagQuit}, int{kTagShop}, int{kTagHelp}, int{kTagPause}, int{kTagLevelFailed}, int{kTagPlayOn}})
        if (getChildByTag(tag)) return;
    if (isGuideMode_ || !box_ || box_->getIsLocked() || backKeyGuard_) return;
    // Set before the popup opens and cleared one second later by the timer, not by the closing. A
    // press half a second after the first is ignored even if the popup has gone by then.
    backKeyGuard_ = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(kBackKeyGuard),
                                    eng::CallFunc::create([this]() { onKeyBackClickedEnd(); })));
    openPopup(kTagQuit, kZOverTip);
}

void PlayScene::onKeyBackClickedEnd() {
    backKeyGuard_ = false;
}

void PlayScene::onPause(eng::Object*) {
    if (!box_ || box_->getIsLocked() || isGuideMode_ || getChildByTag(kTagPause)) return;
    play::data()->playEffect("click.mp3");
    if (openPopup(kTagPause, kZPopup)) getChildByTag(kTagPause)->setPosition(0.f, 0.f);
}

void PlayScene::onHelp(eng::Object*) {
    play::data()->playEffect("click.mp3");
    if (isGuideMode_ || !box_ || box_->getIsLocked()) return;
    if (isTimeMode(gameMode_)) {
        // The seconds stand still while the player reads.
        unschedule(&PlayScene::updateTime);
        // If the popup did not open, no closing will be reported, so the countdown has to be
        // started again here.
        if (!openPopup(kTagHelp, kZPopup, this)) schedule(&PlayScene::updateTime, 1.0f);
    } else {
        // No delegate is passed, so closing the help cannot start a countdown in a mode that has
        // none.
        openPopup(kTagHelp, kZPopup);
    }
}

// Restores the schedule that onHelp removed. Only the time-mode branch there passes this scene as
// the delegate.
void PlayScene::onHelpLayerClosed() {
    schedule(&PlayScene::updateTime, 1.0f);
}

void PlayScene::onBuyCoin(eng::Object*) {
    play::data()->playEffect("click.mp3");
    if (!box_ || box_->getIsLocked() || isGuideMode_) return;
    if (openPopup(kTagShop, kZOverTip)) getChildByTag(kTagShop)->setPosition(0.f, 0.f);
}

// Does not look at the lock itself; useItem has already done so when it comes here for want of
// coins.
void PlayScene::goToCoinPurchase() {
    if (isGuideMode_) return;
    if (openPopup(kTagShop, kZPopup)) getChildByTag(kTagShop)->setPosition(0.f, 0.f);
}

// Compares the number on the label with the real coins. More coins roll up: from 120 to 620 it
// waits 0.5 s and counts for 1 s. Fewer are written at once, and an equal number changes nothing.
void PlayScene::updateCoinUI(eng::Object*) {
    if (!coinLabel_) return;
    // A roll still running would overwrite whatever is decided here.
    coinLabel_->stopAllActionsByTag(kTagCoinRoll);
    const uint32_t shown = static_cast<uint32_t>(str2UnsignedLong(coinLabel_->getString()));
    const uint32_t coins = play::data()->getCurCoins();
    if (shown < coins) {
        eng::Action* roll =
            eng::Sequence::create(eng::DelayTime::create(kCoinRollDelay),
                                  NumberChangeTo::create(kCoinRollTime, static_cast<int>(coins)));
        // The tag lets the next call find and stop this roll.
        roll->setTag(kTagCoinRoll);
        coinLabel_->runAction(roll);
    } else if (shown > coins) {
        coinLabel_->setString(play::number(static_cast<int>(coins)));
    }
}

void PlayScene::updateCurrencyBalance(eng::Object*) {
    updateCoinUI(nullptr);
}

bool PlayScene::shouldDisplayInterstitial(const char*) {
    return true;
}
void PlayScene::didCacheInterstitial(const char*) {}
void PlayScene::didFailToLoadInterstitial(const char*) {}
void PlayScene::didCloseInterstitial(const char*) {}
void PlayScene::didClickInterstitial(const char*) {}
void PlayScene::showInterstitial() {}
void PlayScene::addPubLayer() {}
void PlayScene::onAfterShowGameAd() {}
void PlayScene::onPauseLayerClose() {}
