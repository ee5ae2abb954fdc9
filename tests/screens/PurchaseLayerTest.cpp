// The coin shop: one font size for the five price labels, never 0; what a
// purchase answer credits; and its buttons once it starts to slide out.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/DataManager.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "screens/PurchaseLayer.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_ShopInfo.h"
#include "tests/screens/SidePopupsTestSupport.h"

namespace {

class PurchaseLayerTest : public sidetest::SidePopupsTest {
protected:
    // Shows a new shop on the host under tag 102. The tests look for that tag on the host to tell
    // whether the shop is still there.
    PurchaseLayer* open() {
        openHost();
        return show(eng::createObject<PurchaseLayer>(), nullptr, 102);
    }
    // The pack buttons in menu order, good 1 first.
    static std::vector<eng::MenuItem*> packs(PurchaseLayer* shop) {
        // The frame name tells packs from the other menu items, such as the close button. The
        // order is that of the children, so index 2 is good 3.
        std::vector<eng::MenuItem*> out;
        for (eng::Node* child : shop->getLayerBG()->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child))
                for (eng::Node* item : menu->getChildren())
                    if (frameOf(item) == "store_button.png")
                        out.push_back(dynamic_cast<eng::MenuItem*>(item));
        return out;
    }
    static eng::Label* priceOf(eng::MenuItem* pack) {
        for (eng::Node* child : pack->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) return label;
        return nullptr;
    }
    static DataManager* dm() { return DataManager::getInstance(); }
};

TEST_F(PurchaseLayerTest, PriceFontSizeComesFromTheLastPacksTextAndIsNeverZero) {
    struct Case {
        const char* price;
        int size;
    };
    // The size is 175 divided by the number of characters, rounded down, with at most 7 characters
    // counted: 6 give 29, 2 give 87, 1 gives 175, and both 7 and 9 give 25. An empty text has no
    // length to divide by and takes the default.
    const Case cases[] = {{"$49.99", 29}, {"123456789", 25}, {"1234567", 25},
                          {"$1", 87},     {"7", 175},        {"", PurchaseLayer::kDefaultPriceFontSize}};
    for (const Case& c : cases)
        EXPECT_EQ(PurchaseLayer::priceFontSize(c.price), c.size) << '"' << c.price << '"';
    EXPECT_GT(PurchaseLayer::kDefaultPriceFontSize, 0);
}

TEST_F(PurchaseLayerTest, BeforeTheShopDescriptionEveryLabelIsEmptyAtTheDefaultSize) {
    PurchaseLayer* shop = open();
    ASSERT_NE(shop, nullptr);
    const auto items = packs(shop);
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 0; i < items.size(); ++i) {
        // Tags count from 0 and goods from 1, so a button's tag is its good less one.
        EXPECT_EQ(items[i]->getTag(), static_cast<int>(i));
        eng::Label* price = priceOf(items[i]);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), "");
        EXPECT_EQ(price->getFontSize(), PurchaseLayer::kDefaultPriceFontSize);
        // The first pack has none above it to compare with; the others must each stand lower than
        // the one before.
        if (i) {
            EXPECT_LT(items[i]->getPositionY(), items[i - 1]->getPositionY());
        }
    }
}

TEST_F(PurchaseLayerTest, OneFontSizeFromTheLastPacksPriceWhateverTheOthers) {
    struct Case {
        const char* lastDes;
        int size;
    };
    for (const Case& c : {Case{"US$49.99", 29}, Case{"123456789", 25}, Case{"", 29}}) {
        SCOPED_TRACE(c.lastDes);
        // Set before the shop is opened, as the labels are filled while it is built. Currency
        // letters are dropped but spaces stay: "USD 4.99" becomes " 4.99", and "US$49.99" counts
        // as the 6 characters of "$49.99", hence size 29.
        Pelorin::Lib_ShopInfo::VELDRAN_setKjhgfdShopInfo(
            std::string(R"({"shop": [{"shopId": "1", "des": "$0.99"}, {"shopId": "2", "des": "USD 4.99"},)") +
            R"({"shopId": "3", "des": "9.99"}, {"shopId": "4", "des": "EUR19,99 EUR"},)" +
            R"({"shopId": "5", "des": ")" + c.lastDes + R"("}]})");
        PurchaseLayer* shop = open();
        ASSERT_NE(shop, nullptr);
        const auto items = packs(shop);
        ASSERT_EQ(items.size(), 5u);
        // The last entry is null because that text changes with the case; its length shows through
        // the font size instead.
        const char* prices[] = {"$0.99", " 4.99", "9.99", "19,99 ", nullptr};
        for (size_t i = 0; i < items.size(); ++i) {
            ASSERT_NE(priceOf(items[i]), nullptr);
            // By its own 5 characters "$0.99" would get 175 / 5 = 35. It must take the last pack's
            // size, so that the column looks even.
            EXPECT_EQ(priceOf(items[i])->getFontSize(), c.size) << "pack " << i + 1;
            if (prices[i]) {
                EXPECT_EQ(priceOf(items[i])->getString(), prices[i]);
            }
        }
    }
}

TEST_F(PurchaseLayerTest, APurchaseAnsweredOnAJavaThreadIsCreditedOnceOpenOrClosed) {
    struct Case {
        const char* name;
        bool closeFirst;
    };
    for (const Case& c : {Case{"shop open", false}, Case{"shop closed before the answer", true}}) {
        SCOPED_TRACE(c.name);
        // Each case needs no coins and the first purchase still ahead, or the first case's 420
        // would hide a missing credit in the second.
        freshInstall();
        platform_.pays.clear();
        PurchaseLayer* shop = open();
        ASSERT_NE(shop, nullptr);
        // The counter is not reset between cases, so the difference is checked later rather than
        // the total.
        const int hides = bannerHides();
        const auto items = packs(shop);
        ASSERT_EQ(items.size(), 5u);
        tapNode(items[2]);
        tapNode(items[2]);  // the store drops a second request while the first waits
        EXPECT_EQ(purchasesAsked(), std::vector<int>{3});
        if (c.closeFirst) {
            pressBack();
            fmtest::stepSeconds(0.5f);
            // With the shop gone for certain, the credit below cannot depend on the layer being
            // alive.
            ASSERT_EQ(host_->getChildByTag(102), nullptr);
        }
        std::thread java([] { Pelorin::Lib_GameAbout::getInstance()->payResult(3, true); });
        // Joined before the coins are read, so the answer has surely arrived and the 0 shows that
        // it is only queued, not that the thread was slow.
        java.join();
        EXPECT_EQ(dm()->getCurCoins(), 0u);  // handed to the game thread by the next frame
        fmtest::stepFrames(2);
        EXPECT_EQ(dm()->getCurCoins(), 420u);
        // Checked in memory and in the store, since a credit missing from the store would be lost
        // at the next start.
        EXPECT_EQ(dm()->getCurCoinsFromDatabase(), 420u);
        EXPECT_FALSE(dm()->getIsFirstPurchase());
        EXPECT_EQ(bannerHides() - hides, 1);
        // A repeated answer for the delivered purchase credits nothing more.
        std::thread again([] { Pelorin::Lib_GameAbout::getInstance()->payResult(3, true); });
        // The purchase stopped waiting once it was delivered, so a second answer finds nothing to
        // credit.
        again.join();
        fmtest::stepSeconds(0.5f);
        EXPECT_EQ(dm()->getCurCoins(), 420u);
    }
}

TEST_F(PurchaseLayerTest, WhatASuccessfulOrFailedAnswerCredits) {
    struct Case {
        int good;
        bool ok, firstBefore;
        unsigned credited;
        bool firstAfter;
        int bannerHides;
        bool logged;
    };
    // Goods 1 to 5 exist. A successful answer credits the pack and ends the first purchase, and
    // the banner is hidden only if that flag was still set. A failure changes nothing, and neither
    // do goods 0 and 6, which are logged even though the answer says success.
    const Case cases[] = {
        {3, true, true, 420, false, 1, false}, {3, true, false, 420, false, 0, false},
        {1, true, true, 32, false, 1, false},  {5, true, false, 2400, false, 0, false},
        {2, false, true, 0, true, 0, false},   {0, true, true, 0, true, 0, true},
        {6, true, true, 0, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "good " << c.good << (c.ok ? " ok" : " failed")
                                        << (c.firstBefore ? ", first purchase" : ""));
        freshInstall();
        dm()->setIsFirstPurchase(c.firstBefore);
        setCoins(10);
        PurchaseLayer* shop = open();
        ASSERT_NE(shop, nullptr);
        const int hides = bannerHides();
        eng::LogRecorder::clear();
        // Called on the shop itself, without a request waiting, so this covers the crediting apart
        // from the store's own bookkeeping.
        shop->payResult(c.good, c.ok);
        // The credit is added to the 10 coins already there: good 3 gives 430, a failed purchase
        // leaves 10.
        EXPECT_EQ(dm()->getCurCoins(), 10 + c.credited);
        EXPECT_EQ(dm()->getCurCoinsFromDatabase(), 10 + c.credited);
        EXPECT_EQ(dm()->getIsFirstPurchase(), c.firstAfter);
        EXPECT_EQ(bannerHides() - hides, c.bannerHides);
        const std::string line = "核对nShopID错误:nShopID=" + std::to_string(c.good);
        EXPECT_EQ(eng::LogRecorder::count(line), c.logged ? 1u : 0u);
        // Whatever the answer, the shop has to be usable again and stay open.
        EXPECT_FALSE(shop->isBusy());
        EXPECT_EQ(host_->getChildByTag(102), shop);
    }
}

TEST_F(PurchaseLayerTest, TheCoinsByTagTableIsItsOwnNotWhatAPackCredits) {
    PurchaseLayer* shop = open();
    ASSERT_NE(shop, nullptr);
    const struct {
        // The table holds one value more than the packs and is shifted against them: tag 1 reads
        // 70, while the button with tag 1 sells good 2 for 200 coins. Tags outside 0 to 6 give 0.
        int tag, coins;
    } cases[] = {{0, 32}, {1, 70}, {2, 200}, {3, 420}, {4, 900}, {5, 2400}, {6, 5000}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(shop->getCoinsByTag(c.tag), c.coins) << "tag " << c.tag;
    // The pack on the button of tag 1 credits 200.
    shop->payResult(2, true);
    EXPECT_EQ(dm()->getCurCoins(), 200u);
}

TEST_F(PurchaseLayerTest, APackButtonAsksForItsGoodUntilTheShopSlidesOut) {
    PurchaseLayer* shop = open();
    ASSERT_NE(shop, nullptr);
    const auto items = packs(shop);
    ASSERT_EQ(items.size(), 5u);
    // Tags 2 and 0 ask for goods 3 and 1. A different good may be asked for while the first waits;
    // only the same one is dropped.
    tapNode(items[2]);
    tapNode(items[0]);
    EXPECT_EQ(purchasesAsked(), (std::vector<int>{3, 1}));
    // Empties the list of sounds, so that the check below sees those of closing alone.
    takeEffects();

    tapNode(findItem(shop, "button_close.png"));
    // Stops in the middle of the slide, when the buttons still exist and could be hit.
    fmtest::stepSeconds(0.1f);
    tapNode(items[4]);
    // Calls the handler past the menu, so the handler itself has to refuse once the shop is
    // leaving.
    shop->onBuyCoins(items[4]);
    tapNode(findItem(shop, "button_close.png"));
    pressBack();
    EXPECT_EQ(purchasesAsked(), (std::vector<int>{3, 1}));
    // One pair of sounds, from the first close. The second tap on the button and the back key must
    // neither sound nor start the slide again.
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"click.mp3", "remind_up.mp3"}));
    // With the 0.1 s before, the shop has had 0.45 s to slide out and remove itself.
    fmtest::stepSeconds(0.35f);
    EXPECT_EQ(host_->getChildByTag(102), nullptr);
}

}  // namespace

namespace {

TEST_F(PurchaseLayerTest, ThePlaySceneCoinButtonOpensTheShopWhichTakesTheBackKey) {
    ASSERT_NE(play(), nullptr);
    scene_->onBuyCoin(nullptr);
    auto* shop = dynamic_cast<PurchaseLayer*>(scene_->getChildByTag(kTagShop));
    ASSERT_NE(shop, nullptr);
    // The shop has to lie above the play scene's tips, or they would cover it.
    EXPECT_EQ(shop->getLocalZOrder(), PlayScene::kZOverTip);
    EXPECT_EQ(shop->getPosition(), eng::Point(0.f, 0.f));
    fmtest::stepSeconds(0.5f);
    pressBack();
    fmtest::stepSeconds(0.5f);
    EXPECT_EQ(scene_->getChildByTag(kTagShop), nullptr);
    // If the scene had received the back key as well, its quit popup would be open now.
    EXPECT_EQ(scene_->getChildByTag(kTagQuit), nullptr);
}

}  // namespace
