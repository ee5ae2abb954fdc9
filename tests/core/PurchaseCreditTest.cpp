// Coin packs: what each is worth, and that a bought pack is credited exactly
// once however its answer arrives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CoinPacks.h"
#include "core/Engypter.h"
#include "core/JSONConverter.h"
#include "core/UIUtils.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "services/Lib_PayJni.h"
#include "tests/core/CoreFixture.h"
#include "tests/services/StoreTestSupport.h"
#include "tests/support/FakeJava.h"

using Pelorin::Lib_PayJni;

namespace {

// Sells coin packs as the coin shop does.
class ShopStandIn final : public Pelorin::Lib_PayListener {
public:
    void payResult(int goodId, bool ok) override {
        ++answers;
        if (ok) creditCoinPack(goodId);
    }
    // Answers that reached this shop, failed ones included. Compared with the coins credited, it
    // shows whether a purchase came through the shop or past it.
    int answers = 0;
};

class PurchaseCreditTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        coretest::CoreTest::SetUp();
        standIn = std::make_unique<storetest::PlatformStandIn>(platform);
        platform.shopInfo =
            R"({"shop": [{"shopId": "1", "des": "US$4.99"}, {"shopId": "5", "des": "9,99 EUR"}]})";
    }
    void TearDown() override {
        standIn.reset();
        coretest::CoreTest::TearDown();
    }
    // The store layer as the launch starts it.
    void startStore() {
        // Credits a purchase whose shop no longer exists to receive the answer.
        installPurchaseFulfilment();
        ASSERT_TRUE(storetest::startStore()->VELDRAN_getKjhgfdIsAsynaTimeOver());
    }
    // Counts the posts made so far, so callers compare the number before and after a step.
    int coinPosts() {
        int n = 0;
        for (auto& p : eng::NotificationCenter::getInstance()->posts()) n += p.name == "CoinNumberChanged";
        return n;
    }

    storetest::PlatformRecord platform;
    std::unique_ptr<storetest::PlatformStandIn> standIn;
};

// Coins carry over from case to case, so each is measured against the balance just before it.
// Goods 0, 6 and -1 are not sold: the credit returns false, the balance stays, nothing is posted
// and one log line names the good.
TEST_F(PurchaseCreditTest, EachPackCreditsItsCoins) {
    struct Case {
        int good;
        unsigned coins;
    } cases[] = {{1, 32}, {2, 200}, {3, 420}, {4, 900}, {5, 2400}, {0, 0}, {6, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.good);
        EXPECT_EQ(coinsForGood(c.good), static_cast<int>(c.coins));
        DataManager* data = DataManager::getInstance();
        const unsigned before = data->getCurCoins();
        const int posts = coinPosts();
        EXPECT_EQ(creditCoinPack(c.good), c.coins > 0);
        EXPECT_EQ(data->getCurCoins(), before + c.coins);
        EXPECT_EQ(coinPosts(), posts + (c.coins > 0 ? 1 : 0));
        // The stored number is the whole balance, not the pack. The default of -1 tells a missing
        // entry from a balance of 0.
        EXPECT_EQ(DataSaver::getInstance()->getInt("qvrCurCoin", -1), static_cast<int>(before + c.coins))
            << "stored at once";
        if (c.coins == 0) {
            EXPECT_TRUE(eng::LogRecorder::contains("核对nShopID错误:nShopID=" + std::to_string(c.good)));
        }
    }
}

// Coins bought are on disk when the credit returns, even on a slow disk.
TEST_F(PurchaseCreditTest, CoinsBoughtAreOnDiskAtOnce) {
    fmtest::slowDisk(20);
    ASSERT_TRUE(creditCoinPack(2));
    // Reads and decrypts the file itself, with no flush or wait before it, so a value held only in
    // memory would not pass.
    auto* onDisk = JSONConverter::sharedConverter()->dictionaryFrom(
        Engypter::DecryptionAES(coretest::readFile(storePath())).c_str());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->get<NumberValue>("qvrCurCoin")->intValue(), 200);
}

TEST_F(PurchaseCreditTest, TheFirstPackEverHidesTheBanner) {
    fmtest::FakeJava java;
    DataManager* data = DataManager::getInstance();
    ASSERT_TRUE(data->getIsFirstPurchase());
    // Tried before any real pack, to show that a refused good does not use up the first purchase.
    EXPECT_FALSE(creditCoinPack(6));
    EXPECT_TRUE(data->getIsFirstPurchase()) << "a good the shop does not sell is no purchase";
    EXPECT_TRUE(creditCoinPack(3));
    EXPECT_FALSE(data->getIsFirstPurchase());
    EXPECT_EQ(java.count("hideBannerAd_Google"), 1u);
    EXPECT_TRUE(creditCoinPack(1));
    EXPECT_EQ(java.count("hideBannerAd_Google"), 1u) << "later packs leave the banner alone";
    // Dropping the saver makes the next one load from the file. The default is true, so an entry
    // that was never written fails the check.
    DataSaver::purgeInstance();
    EXPECT_FALSE(DataSaver::getInstance()->getBool("VQisFirstPurchase", true)) << "stored";
}

// The currency letters are dropped and the rest stays as written: "US$4.99" becomes "$4.99", and
// "9,99 EUR" keeps its trailing blank. Good 2 has no entry in the description and gives an empty
// text.
TEST_F(PurchaseCreditTest, PriceTextsComeFromTheShopDescription) {
    EXPECT_EQ(UIUtils::VELDRAN_getKjhgfdShopPrice(1), "") << "no shop description before the start";
    startStore();
    EXPECT_EQ(UIUtils::VELDRAN_getKjhgfdShopPrice(1), "$4.99");
    EXPECT_EQ(UIUtils::VELDRAN_getKjhgfdShopPrice(5), "9,99 ");
    EXPECT_EQ(UIUtils::VELDRAN_getKjhgfdShopPrice(2), "");
}

// The cases share one running store, and each must end with a single pack of 420 coins and a
// single post, whatever its script does.
TEST_F(PurchaseCreditTest, APurchaseIsCreditedExactlyOnce) {
    struct Case {
        const char* fault;
        std::function<void(std::unique_ptr<ShopStandIn>& shop)> script;
        int shopAnswers;
    } cases[] = {
        {"the shop closed while its purchase was pending",
         [](std::unique_ptr<ShopStandIn>& shop) {
             shop->pay(3);
             // The listener is gone before the answer comes, so the shop counts 0 answers and the
             // coins must arrive without it.
             shop.reset();
             Lib_PayJni::nativePayResult(3, true);
         },
         0},
        {"the answer came twice, and once more after delivery",
         [](std::unique_ptr<ShopStandIn>& shop) {
             shop->pay(3);
             Lib_PayJni::nativePayResult(3, true);
             Lib_PayJni::nativePayResult(3, true);
             // Delivers the first answer, so the next one finds no purchase pending, unlike the
             // repeat above, which arrives before delivery.
             fmtest::stepFrames(1);
             Lib_PayJni::nativePayResult(3, true);
         },
         1},
        {"a double tap",
         [](std::unique_ptr<ShopStandIn>& shop) {
             shop->pay(3);
             // The first purchase is still unanswered, so this tap must not reach the platform.
             shop->pay(3);
             Lib_PayJni::nativePayResult(3, true);
         },
         1},
    };
    startStore();
    DataManager* data = DataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto shop = std::make_unique<ShopStandIn>();
        const unsigned before = data->getCurCoins();
        const int posts = coinPosts();
        c.script(shop);
        // Answers are delivered as frames run, so the balance is read only after a few of them.
        fmtest::stepFrames(3);
        EXPECT_EQ(data->getCurCoins(), before + 420);
        EXPECT_EQ(coinPosts(), posts + 1);
        EXPECT_EQ(shop ? shop->answers : 0, c.shopAnswers);
    }
    // One payment per case; a double tap that got through would add a fourth.
    EXPECT_EQ(platform.pays, (std::vector<int>{3, 3, 3}));
}

}  // namespace
