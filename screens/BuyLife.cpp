/*
 * Builds a panel with two purchases and a close button and sees each through to the popup's
 * removal. A purchase checks the balance, starts the closing guard, takes the coins and then
 * shares one ending: lives are filled, the delegate refreshes its numbers and the panel slides
 * out. After the fade, onAfterClose tells the delegate and removes the popup. With too few coins
 * the guard is left alone, so the popup stays usable under the coin shop.
 */
#include "screens/BuyLife.h"

#include "core/DataManager.h"
#include "core/UIUtils.h"
#include "engine/Platform.h"
#include "screens/PopupParts.h"
#include "screens/PurchaseLayer.h"
#include "services/QBLT_Advertise.h"
#include "services/QBLT_Analytics.h"

namespace {
// The life purchases report under items 5 and 6.
constexpr ANALYTICS_TOOL kToolRaiseLimit = ANALYTICS_TOOL_Add_5_Step;
constexpr ANALYTICS_TOOL kToolFill = ANALYTICS_TOOL_Add_3_Step;
const char* const kTooFewCoins = "You don't have enough coins. You can get coins here!";
const char* const kLivesFull = "You life is full!";
}  // namespace

BuyLife* BuyLife::create() {
    return eng::createObject<BuyLife>();
}

bool BuyLife::init() {
    if (!MyLayerColor::init()) return false;
    // Both fields are reset here, so the delegate and the play-on flag have to be set after
    // create.
    delegate_ = nullptr;
    playOn_ = false;
    panel_ = screens::addPanel(this);
    screens::addSprite(panel_, "buy_life_title.png", 0.5f, 0.912f);
    screens::addSprite(panel_, "buy_life_words.png", 0.5f, 0.52f);

    auto* raise =
        UIUtils::createMenuItemSpriteWithAnim("get_live_upgrade.png", this, &BuyLife::onAddLimitLife);
    auto* fill = UIUtils::createMenuItemSpriteWithAnim("get_live_fill.png", this, &BuyLife::onFillLife);
    auto* close = UIUtils::createMenuItemSpriteWithAnim("button_close.png", this, &BuyLife::onClose);
    if (!screens::nameButtons({{raise, "upgrade"}, {fill, "fill"}, {close, "close"}}, "BuyLife"))
        return false;
    const eng::Size bg = panel_->getContentSize();
    auto* menu = eng::Menu::create(raise, fill, close, nullptr);
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu);
    raise->setPosition(bg.width * 0.5f, bg.height * 0.39f);
    fill->setPosition(bg.width * 0.5f, bg.height * 0.15f);
    screens::placeCloseButton(close, bg, 0.5f);

    moveToCenter();
    return true;
}

void BuyLife::moveToCenter() {
    screens::slideIn(this, panel_, screens::kSlideSeconds, screens::Ease::BackOut);
}

bool BuyLife::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}

void BuyLife::onAddLimitLife(eng::Object*) {
    if (closing_.isClosing()) return;
    DataManager* dm = DataManager::getInstance();
    dm->playEffect("click.mp3");
    if (static_cast<int>(dm->getCurCoins()) < static_cast<int>(kRaiseLimitCoins)) {
        tooFewCoins();
        return;
    }
    // Even with full lives the limit rises.
    closing_.start(this);
    dm->takeCurCoins(kRaiseLimitCoins);
    // Raised before fillAndLeave reads the limit: with 2 lives and a limit of 5, the limit becomes
    // 6 and 4 lives are given.
    dm->giveLifeLimit(1);
    QBLT_Analytics::useATool(kToolRaiseLimit, kRaiseLimitCoins);
    fillAndLeave();
}

void BuyLife::onFillLife(eng::Object*) {
    if (closing_.isClosing()) return;
    DataManager* dm = DataManager::getInstance();
    dm->playEffect("click.mp3");
    // Full lives are tested before the coins, so such a player is neither charged nor sent to the
    // shop.
    if (dm->getLifeCount() >= dm->getLifeLimit()) {
        eng::messageBox(kLivesFull, "");
        return;
    }
    if (dm->getCurCoins() < kFillCoins) {
        tooFewCoins();
        return;
    }
    closing_.start(this);
    dm->takeCurCoins(kFillCoins);
    QBLT_Analytics::useATool(kToolFill, kFillCoins);
    fillAndLeave();
}

void BuyLife::tooFewCoins() {
    goToCoinPurchase();
    eng::messageBox(kTooFewCoins, "");
}

void BuyLife::fillAndLeave() {
    DataManager* dm = DataManager::getInstance();
    const unsigned lives = dm->getLifeCount();
    const unsigned limit = dm->getLifeLimit();
    // The values are unsigned: without the test, 7 lives against a limit of 5 would wrap to a huge
    // gift.
    if (limit > lives) dm->giveLife(limit - lives);
    if (delegate_) {
        delegate_->updateLife();
        delegate_->updateCoin();
    }
    dm->playEffect("remind_up.mp3");
    slideOut();
}

void BuyLife::onClose(eng::Object*) {
    // start both tests and sets the guard, so a second call, from a tap or the back key, ends
    // here.
    if (!closing_.start(this)) return;
    DataManager* dm = DataManager::getInstance();
    dm->playEffect("click.mp3");
    dm->playEffect("remind_up.mp3");
    slideOut();
    // In this popup only onClose asks for the ad; a purchase leaves through fillAndLeave instead.
    if (dm->getLifeCount() == 0) QBLT_Advertise::WOLM_showChaPinAds(false);
}

void BuyLife::onKeyBackClicked() {
    // The coin shop opened above answers the key itself.
    if (screens::hasPopupAbove(this)) return;
    onClose(nullptr);
}

void BuyLife::slideOut() {
    screens::slideOut(panel_, screens::kSlideSeconds, screens::Ease::BackIn);
    screens::fadeOut(this, [this]() { onAfterClose(); });
}

void BuyLife::onAfterClose() {
    // The delegate hears first, while the popup is still in the tree; the removal may destroy the
    // popup, so nothing follows it.
    if (delegate_) delegate_->onBuyLifeClosed();
    removeFromParentAndCleanup(true);
}

void BuyLife::goToCoinPurchase() {
    eng::Node* parent = getParent();
    if (!parent) return;
    auto* shop = eng::createObject<PurchaseLayer>();
    if (!shop) return;
    shop->setPosition(0.f, 0.f);
    // At this popup's own z, arriving later: drawn and touched above it.
    parent->addChild(shop, getLocalZOrder());
}

void BuyLife::checkShouldPlayOn() {
    if (!playOn_) {
        if (closing_.start(this)) slideOut();
        return;
    }
    // The parent is tested first, so a popup that is not in the tree does not use up its guard.
    if (!getParent() || !closing_.start(this)) return;
    DataManager::getInstance()->playEffect("remind_up.mp3");
    slideOut();
}
