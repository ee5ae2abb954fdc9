/*
 * Fills the coin shop's panel with a close button and a column of priced packs, and handles buying
 * and leaving. A pack's tag carries its place in the column from the press to pay(). While busy_
 * is set, both buying and closing are refused; a payment result or a purchase notification clears
 * it. The notification observer is added in initInner() and dropped in onExit().
 */
#include "screens/PurchaseLayer.h"

#include <algorithm>
#include <string>

#include "core/CoinPacks.h"
#include "core/UIUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "screens/PopupParts.h"

namespace {
const char* const kPurchaseStateChanged = "PurchaseStateChanged";
const char* const kPriceFont = "SensibilityBlackItalic.ttf";
constexpr int kPriceFontBase = 175;
constexpr size_t kPriceLengthCap = 7;
}  // namespace

PurchaseLayer::PurchaseLayer() = default;
PurchaseLayer::~PurchaseLayer() = default;

std::string PurchaseLayer::getLayerBGSpriteFrameName() const {
    return "store_main.png";
}

// Longer prices get smaller type: 5 bytes give 175 / 5 = 35, 6 give 29 after integer division, and
// 7 or more give 25. The length is in bytes, so a currency sign that takes several in UTF-8 counts
// more than once.
int PurchaseLayer::priceFontSize(const std::string& lastPackPrice) {
    const size_t n = std::min(lastPackPrice.size(), kPriceLengthCap);
    // Before the shop description arrives every price is empty.
    if (n == 0) return kDefaultPriceFontSize;
    return kPriceFontBase / static_cast<int>(n);
}

bool PurchaseLayer::initInner() {
    auto* close = UIUtils::createMenuItemSpriteWithAnim("button_close.png", this, &PurchaseLayer::onClose);
    // Checked before the observer is added, so this failure leaves no registration behind.
    if (!screens::nameButtons({{close, "close"}}, "PurchaseLayer")) return false;
    auto* menu = eng::Menu::create(close, nullptr);
    menu->setPosition(0.f, 0.f);
    layerBG_->addChild(menu);
    eng::NotificationCenter::getInstance()->addObserver(this, &PurchaseLayer::onPurchaseStateChange,
                                                        kPurchaseStateChanged);

    const eng::Size bg = layerBG_->getContentSize();
    // The last pack's price sets one font size for every label, which keeps the column even.
    const float fontSize = static_cast<float>(priceFontSize(UIUtils::VELDRAN_getKjhgfdShopPrice(kPackCount)));
    for (int i = 0; i < kPackCount; ++i) {
        auto* pack =
            UIUtils::createMenuItemSpriteWithAnim("store_button.png", this, &PurchaseLayer::onBuyCoins);
        if (!pack) {
            eng::log("PurchaseLayer: frame \"store_button.png\" is missing; pack %d not shown", i + 1);
            // A pack without its picture is skipped and the shop still opens, whereas a missing
            // close button makes initInner() fail.
            continue;
        }
        const eng::Size size = pack->getContentSize();
        eng::Label* price =
            eng::Label::createWithTTF(UIUtils::VELDRAN_getKjhgfdShopPrice(i + 1), kPriceFont, fontSize,
                                      eng::Size(), eng::TextHAlignment::Center, eng::TextVAlignment::Top);
        if (price) {
            price->setPosition(size.width / 2, size.height / 2);
            pack->addChild(price);
        }
        // Tags count from 0 but goods from 1, so onBuyCoins() adds 1: the top pack has tag 0 and
        // buys good 1.
        pack->setTag(i);
        pack->setName("pack" + std::to_string(i + 1));
        menu->addChild(pack);
        // Rows go downwards by 0.152 of the height: on a panel 1000 high they are at 765, 613, 461
        // and so on.
        pack->setPosition(bg.width * 7.525f / 10, bg.height * 7.65f / 10 - bg.height * 0.152f * i);
    }
    screens::placeCloseButton(close, bg, 0.48f);
    return true;
}

void PurchaseLayer::onBuyCoins(eng::Object* sender) {
    auto* pack = dynamic_cast<eng::Node*>(sender);
    if (busy_ || closing_.isClosing() || !pack) return;
    pay(pack->getTag() + 1);
}

void PurchaseLayer::payResult(int goodId, bool ok) {
    // Cleared for a failed payment too, so the player can try again or close the shop.
    busy_ = false;
    // The same crediting as the store layer's for an answer after the shop closed.
    if (ok) creditCoinPack(goodId);
}

int PurchaseLayer::getCoinsByTag(int tag) {
    static const int kCoinsByTag[] = {32, 70, 200, 420, 900, 2400, 5000};
    // A tag outside the table gives 0 coins: 0 gives 32, 6 gives 5000, and -1 or 7 give 0.
    return tag >= 0 && tag < static_cast<int>(sizeof kCoinsByTag / sizeof kCoinsByTag[0]) ? kCoinsByTag[tag]
                                                                                          : 0;
}

void PurchaseLayer::onPurchaseStateChange(eng::Object*) {
    busy_ = false;
}

void PurchaseLayer::onClose(eng::Object* sender) {
    // busy_ is tested first, so a press refused during a payment never reaches the closing guard
    // and a later one can still close the shop.
    if (busy_ || !closing_.start(this)) return;
    CommonLayer::onClose(sender);
}

void PurchaseLayer::onKeyBackClicked() {
    if (screens::hasPopupAbove(this)) return;
    onClose(nullptr);
}

void PurchaseLayer::onCloseAnimEnd() {
    removeFromParentAndCleanup(true);
}

void PurchaseLayer::onExit() {
    CommonLayer::onExit();
    // Without this the centre would go on notifying a layer that has left the scene.
    eng::NotificationCenter::getInstance()->removeObserver(this, kPurchaseStateChanged);
}
