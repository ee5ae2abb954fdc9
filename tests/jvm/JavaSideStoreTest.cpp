// The store over the real Java side: every JniApi method the store layer
// names is found with its signature and called through the VM, our shop
// description fills the shop table and the price texts, and purchases and
// logins answered on the Java side's worker reach the game thread once.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/CoinPacks.h"
#include "core/DataManager.h"
#include "core/UIUtils.h"
#include "engine/JavaBridge.h"
#include "engine/Notification.h"
#include "lib/Lib_TimeTools.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_ShopInfo.h"
#include "services/PayAndroid.h"
#include "tests/jvm/JvmSupport.h"
#include "tests/services/StoreTestSupport.h"

namespace jvmtest {
namespace {

using Pelorin::Lib_GameAbout;

class JavaSideStoreTest : public JavaSideTest {
protected:
    // The store layer as the launch starts it, with the coin packs' fulfilment.
    Lib_GameAbout* startStore() {
        installPurchaseFulfilment();
        Lib_GameAbout* about = storetest::startStore();
        EXPECT_TRUE(about->VELDRAN_getKjhgfdIsAsynaTimeOver());
        EXPECT_NE(about->getPayInterface(), nullptr) << "PayAndroid is registered in the library";
        return about;
    }
    // Steps frames until the Java side has noted a line starting with prefix.
    bool stepUntilNoted(const std::string& prefix, std::vector<Line>& journal) {
        return fmtest::stepUntil([&] {
            for (const Line& l : takeJournal()) journal.push_back(l);
            return !withPrefix(journal, prefix).empty();
        });
    }
};

TEST_F(JavaSideStoreTest, EveryStoreMethodReachesItsJavaMethod) {
    // The store answers nothing here, so that no answer outlives the case.
    ASSERT_TRUE(setStorePolicy("pay=none;delay=600000"));
    std::unique_ptr<Pelorin::Lib_PayInterface> pay(Pelorin::Lib_PayInterface::create());
    ASSERT_NE(pay, nullptr);
    const std::string now = std::to_string(Pelorin::Lib_TimeTools::VELDRAN_getKjhgfdTimestamp());
    const struct {
        std::string journal;
        std::function<std::string()> call;
        std::string result;
    } cases[] = {
        // The Java side stamps the request with the game's clock (nativeGetNowTime).
        {"pay(3) at " + now, [&] { return (pay->pay(3), std::string()); }, ""},
        {"gameExit()", [&] { return (pay->VELDRAN_gameKjhgfdExit(), std::string()); }, ""},
        {"getCommonInfo()", [&] { return pay->VELDRAN_getKjhgfdCommonInfo(); },
         "{\"userid\":\"desktop-player\",\"UserName\":\"Desktop Player\",\"IsDebug\":0,"
         "\"SystemLanaguage\":\"en\"}"},
        {"savaNetData(6 chars, 2)",
         [&] { return (pay->VELDRAN_savaKjhgfdNetData("lv\xE2\x82\xAC 31", 2), std::string()); }, ""},
        {"getNetSavaData()", [&] { return pay->VELDRAN_getKjhgfdNetSavaData(); }, "lv\xE2\x82\xAC 31"},
        {"toGetNetData()", [&] { return (pay->VELDRAN_toKjhgfdGetNetData(), std::string()); }, ""},
        {"loginAuto()", [&] { return (pay->VELDRAN_loginKjhgfdAuto(), std::string()); }, ""},
        {"loginHand()", [&] { return (pay->VELDRAN_loginKjhgfdHand(), std::string()); }, ""},
        {"loginOut()", [&] { return (pay->VELDRAN_loginKjhgfdOut(), std::string()); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journal);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(takeJournal(), (std::vector<Line>{{kGame, c.journal}}));
    }
    const std::string shop = pay->VELDRAN_getKjhgfdShopInfo();
    EXPECT_EQ(takeJournal(), (std::vector<Line>{{kGame, "getShopInfo()"}}));
    EXPECT_EQ(shop.rfind("{\"shop\":[{\"shopId\":\"1\",", 0), 0u) << shop;
}

TEST_F(JavaSideStoreTest, OurShopDescriptionGivesTheGoodsAndThePriceTexts) {
    startStore();
    const struct {
        int id;
        int price;
        const char* des;
        const char* name;
    } goods[] = {
        {1, 99, "$0.99", "Handful of coins"},  {2, 299, "$2.99", "Bag of coins"},
        {3, 499, "$4.99", "Sack of coins"},    {4, 999, "$9.99", "Chest of coins"},
        {5, 1999, "$19.99", "Vault of coins"},
    };
    EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdAllGoodInfos().size(), 5u);
    for (const auto& g : goods) {
        SCOPED_TRACE(g.id);
        EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopPrice(g.id), g.price);
        EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(g.id), g.des);
        EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopName(g.id), g.name);
        EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopGoodType(g.id), 2);
        // The coin shop's price text: the "des" text without letters.
        EXPECT_EQ(UIUtils::VELDRAN_getKjhgfdShopPrice(g.id), g.des);
    }
    EXPECT_EQ(Pelorin::Lib_CommonInfo::VELDRAN_getKjhgfdUserId(), "desktop-player");
    EXPECT_EQ(Pelorin::Lib_CommonInfo::m_sUserName, "Desktop Player");
    EXPECT_TRUE(Pelorin::Lib_CommonInfo::m_bIsNetLogin);
    const std::vector<Line> journal = takeJournal();
    EXPECT_EQ(journal, (std::vector<Line>{{kGame, "getShopInfo()"}, {kGame, "getCommonInfo()"}}));
}

TEST_F(JavaSideStoreTest, PurchasesAnsweredOnTheWorkerReachTheGameThreadOnce) {
    ASSERT_TRUE(setStorePolicy("pay=ok;delay=20"));
    startStore();
    takeJournal();
    struct Shop : storetest::RecordingListener {
        void payResult(int goodId, bool ok) override {
            storetest::RecordingListener::payResult(goodId, ok);
            threads.push_back(std::this_thread::get_id());
        }
        std::vector<std::thread::id> threads;
    };
    auto shop = std::make_unique<Shop>();
    const unsigned coins = DataManager::getInstance()->getCurCoins();
    shop->pay(1);
    shop->pay(2);
    shop->pay(1);  // a second tap while the first waits: dropped, no second Java call
    ASSERT_TRUE(fmtest::stepUntil([&] { return shop->received.size() >= 2; }));
    fmtest::stepFrames(30);
    ASSERT_TRUE(settle());
    fmtest::stepFrames(2);
    EXPECT_EQ(shop->received, (std::vector<storetest::Received>{{1, true}, {2, true}}));
    for (std::thread::id t : shop->threads) EXPECT_EQ(t, std::this_thread::get_id());
    // The listener credits nothing itself; the coin shop would.
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), coins);
    std::vector<Line> journal = takeJournal();
    EXPECT_EQ(withPrefix(journal, "pay(").size(), 2u);
    EXPECT_EQ(
        withPrefix(journal, "nativePayResult("),
        (std::vector<Line>{{kWorker, "nativePayResult(1, true)"}, {kWorker, "nativePayResult(2, true)"}}));

    // A purchase whose shop closed before the answer is credited once, as the shop would.
    shop->pay(3);
    shop.reset();
    ASSERT_TRUE(stepUntilNoted("nativePayResult(3", journal));
    // The worker notes the answer before it calls the game: the call is over once it settles.
    ASSERT_TRUE(settle());
    fmtest::stepFrames(30);
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), coins + static_cast<unsigned>(coinsForGood(3)));
    EXPECT_FALSE(DataManager::getInstance()->getIsFirstPurchase());
    // The first pack ever hides the banner. Every line counts, those the wait above took included.
    for (const Line& l : takeJournal()) journal.push_back(l);
    EXPECT_EQ(withPrefix(journal, "hideBannerAd_Google("),
              (std::vector<Line>{{kGame, "hideBannerAd_Google(true)"}}));
}

TEST_F(JavaSideStoreTest, ALoginAnsweredOnTheWorkerRefreshesTheUserAndAsksForTheCloudData) {
    ASSERT_TRUE(setStorePolicy("delay=10"));
    Lib_GameAbout* about = startStore();
    Pelorin::Lib_CommonInfo::VELDRAN_setKjhgfdUserId("someone-else");
    std::vector<std::string> heard;
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(
        this, [&](eng::Object*) { heard.push_back(Pelorin::Lib_CommonInfo::VELDRAN_getKjhgfdUserId()); },
        "MESSAGE_LOGIN_RESULT");
    takeJournal();
    about->VELDRAN_loginKjhgfdAuto();
    std::vector<Line> journal;
    // The Java side asks for the cloud data 0.5 s after the login; the game fetches it then.
    ASSERT_TRUE(stepUntilNoted("toGetNetData()", journal));
    centre->removeAllObservers(this);
    EXPECT_EQ(heard, std::vector<std::string>{"desktop-player"});
    EXPECT_TRUE(about->VELDRAN_getKjhgfdIsLoginSuc());
    EXPECT_EQ(journal, (std::vector<Line>{{kGame, "loginAuto()"},
                                          {kWorker, "nativeSetCommonInfoUserId(desktop-player)"},
                                          {kWorker, "nativeLoginInResult(true)"},
                                          {kWorker, "nativeToContaingGetNetData(0.5)"},
                                          {kGame, "getCommonInfo()"},
                                          {kGame, "toGetNetData()"}}));
}

TEST_F(JavaSideStoreTest, LogoutAnswersReachTheGameThreadOnceThroughTheNativeEntry) {
    ASSERT_TRUE(setStorePolicy("delay=10"));
    Lib_GameAbout* about = startStore();
    std::vector<std::thread::id> heard;
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(
        this, [&](eng::Object*) { heard.push_back(std::this_thread::get_id()); }, "MESSAGE_LOGIN_OUT_RESULT");
    about->VELDRAN_loginKjhgfdAuto();
    std::vector<Line> journal;
    ASSERT_TRUE(stepUntilNoted("toGetNetData()", journal));
    ASSERT_TRUE(about->VELDRAN_getKjhgfdIsLoginSuc());

    // A refused logout, straight through the VM: still signed in, with the reason.
    ASSERT_TRUE(eng::JavaBridge::callStaticVoid(Pelorin::PayAndroid::kJavaClass, "nativeLoginOutResult",
                                                "(ZLjava/lang/String;)V", false, "no network"));
    ASSERT_TRUE(fmtest::stepUntil([&] { return heard.size() == 1; }));
    EXPECT_TRUE(about->VELDRAN_getKjhgfdIsLoginSuc());
    EXPECT_EQ(about->VELDRAN_getKjhgfdIsLoginError(), "no network");

    // The Java side's own answer, from its worker.
    takeJournal();
    journal.clear();
    about->VELDRAN_loginKjhgfdOut();
    ASSERT_TRUE(fmtest::stepUntil([&] { return heard.size() == 2; }));
    fmtest::stepFrames(5);
    centre->removeAllObservers(this);
    EXPECT_EQ(heard.size(), 2u);
    for (std::thread::id t : heard) EXPECT_EQ(t, std::this_thread::get_id());
    EXPECT_FALSE(about->VELDRAN_getKjhgfdIsLoginSuc());
    for (const Line& l : takeJournal()) journal.push_back(l);
    EXPECT_EQ(journal, (std::vector<Line>{{kGame, "loginOut()"}, {kWorker, "nativeLoginOutResult(true)"}}));
}

}  // namespace
}  // namespace jvmtest
