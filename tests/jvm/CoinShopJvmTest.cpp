// The coin shop popup over the real Java side: its prices come from our shop
// description, and a pack bought from it is answered on the Java side's
// worker and credited once on the game thread, also when the shop closed
// before the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoinPacks.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "screens/PurchaseLayer.h"
#include "tests/jvm/JvmSupport.h"
#include "tests/services/StoreTestSupport.h"

namespace jvmtest {
namespace {

class CoinShopJvmTest : public JavaSideTest {
protected:
    void SetUp() override {
        JavaSideTest::SetUp();
        eng::FileUtils::getInstance()->setSearchPaths({"xhdpi"});
        for (const char* atlas : {"UI.plist", "shop.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        installPurchaseFulfilment();
        storetest::startStore();
    }
    // The shop on the running scene, slid in; its five pack buttons in order.
    PurchaseLayer* openShop(std::vector<eng::MenuItem*>& packs) {
        auto* shop = eng::createObject<PurchaseLayer>();
        if (!shop) return nullptr;
        eng::Director::getInstance()->getRunningScene()->addChild(shop, 0, 102);
        fmtest::stepSeconds(0.5f);
        packs.clear();
        shop->getLayerBG()->walk([&](eng::Node* n) {
            auto* item = dynamic_cast<eng::MenuItem*>(n);
            if (item && n->getParent() && dynamic_cast<eng::Menu*>(n->getParent()) && n->getTag() >= 0 &&
                n->getTag() < 5)
                packs.push_back(item);
        });
        return shop;
    }
    static eng::Label* priceOf(eng::Node* pack) {
        for (eng::Node* child : pack->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) return label;
        return nullptr;
    }
    bool stepUntilNoted(const std::string& prefix) {
        return fmtest::stepUntil([&] {
            for (const Line& l : takeJournal()) journal_.push_back(l);
            return !withPrefix(journal_, prefix).empty();
        });
    }
    std::vector<Line> journal_;
};

TEST_F(CoinShopJvmTest, PricesComeFromOurShopDescriptionAtOneSize) {
    std::vector<eng::MenuItem*> packs;
    PurchaseLayer* shop = openShop(packs);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(packs.size(), 5u);
    const char* prices[] = {"$0.99", "$2.99", "$4.99", "$9.99", "$19.99"};
    for (size_t i = 0; i < packs.size(); ++i) {
        ASSERT_NE(priceOf(packs[i]), nullptr);
        EXPECT_EQ(priceOf(packs[i])->getString(), prices[i]);
        EXPECT_EQ(priceOf(packs[i])->getFontSize(), 175 / 6);
    }
}

TEST_F(CoinShopJvmTest, APackBoughtIsCreditedOnceWithTheShopOpenOrClosedBeforeTheAnswer) {
    ASSERT_TRUE(setStorePolicy("pay=ok;delay=400"));
    DataManager* dm = DataManager::getInstance();
    const unsigned coins = dm->getCurCoins();
    std::vector<eng::MenuItem*> packs;
    PurchaseLayer* shop = openShop(packs);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(packs.size(), 5u);

    shop->onBuyCoins(packs[2]);
    shop->onBuyCoins(packs[2]);  // dropped while the first waits
    ASSERT_TRUE(stepUntilNoted("nativePayResult(3"));
    // The worker notes the answer before it calls the game: the call is over once it settles.
    ASSERT_TRUE(settle());
    fmtest::stepFrames(30);
    EXPECT_EQ(dm->getCurCoins(), coins + 420);

    // Bought, then the shop closes and is gone before the worker answers.
    shop->onBuyCoins(packs[1]);
    shop->onClose(nullptr);
    fmtest::stepSeconds(0.5f);
    ASSERT_EQ(eng::Director::getInstance()->getRunningScene()->getChildByTag(102), nullptr);
    for (const Line& l : takeJournal()) journal_.push_back(l);
    ASSERT_TRUE(withPrefix(journal_, "nativePayResult(2").empty()) << "answered before the shop went";
    ASSERT_TRUE(stepUntilNoted("nativePayResult(2"));
    fmtest::stepFrames(30);
    ASSERT_TRUE(settle());
    fmtest::stepFrames(2);
    EXPECT_EQ(dm->getCurCoins(), coins + 420 + 200);
    EXPECT_EQ(dm->getCurCoinsFromDatabase(), coins + 420 + 200);
    EXPECT_EQ(withPrefix(journal_, "pay(").size(), 2u);
    EXPECT_EQ(withPrefix(journal_, "nativePayResult(").size(), 2u);
}

}  // namespace
}  // namespace jvmtest
