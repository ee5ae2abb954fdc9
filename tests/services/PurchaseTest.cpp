// Purchases from a listener through the store layer to the platform and back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "services/Lib_PayJni.h"
#include "tests/services/StoreTestSupport.h"

using Pelorin::Lib_GameAbout;
using Pelorin::Lib_PayJni;
using Pelorin::Lib_PayManager;
using storetest::Received;
using storetest::RecordingListener;

namespace {

class Purchase : public storetest::StoreTest {
protected:
    // The platform has to be registered before the start, which is when the store takes its
    // interface. The last check stops the test early if none was taken.
    void SetUp() override {
        storetest::StoreTest::SetUp();
        usePlatform();
        about = storetest::startStore();
        ASSERT_NE(about->getPayInterface(), nullptr);
    }
    Lib_GameAbout* about = nullptr;
};

// A good can have one open purchase at a time. The second request still uses up pay id 1 but never
// reaches the platform, so the next accepted purchase gets id 2.
TEST_F(Purchase, PayIdsCountEveryRequestAndADroppedOneKeepsTheFirstAnswer) {
    RecordingListener shop;
    EXPECT_EQ(shop.pay(3), 0);
    EXPECT_EQ(shop.pay(3), 1);  // dropped: good 3 is still waiting
    EXPECT_EQ(platform.pays, std::vector<int>{3});
    EXPECT_TRUE(eng::LogRecorder::contains("purchase 1 of good 3 dropped"));

    Lib_PayJni::nativePayResult(3, true);
    EXPECT_TRUE(shop.received.empty()) << "delivered by the update, not by the answer";
    fmtest::stepFrames(1);
    EXPECT_EQ(shop.received, (std::vector<Received>{{3, true}}));
    // A success that a listener received must not be fulfilled as well, or the good would be
    // granted twice.
    EXPECT_TRUE(fulfilled.empty());

    // The delivered record is reused by the next purchase of good 3.
    EXPECT_EQ(shop.pay(3), 2);
    EXPECT_EQ(platform.pays, (std::vector<int>{3, 3}));
    auto pending = about->pendingPurchases();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].payId, 2);
    EXPECT_EQ(pending[0].state, Pelorin::PayRequest::Waiting);
}

// Good 2 is requested first and answered last, yet it is delivered first: the update walks the
// purchases in request order, not in the order of the answers.
TEST_F(Purchase, AnswersOfOneFrameComeInTheOrderOfFirstRequest) {
    RecordingListener shop;
    shop.pay(2);
    shop.pay(1);
    Lib_PayJni::nativePayResult(1, true);
    Lib_PayJni::nativePayResult(2, false);
    fmtest::stepFrames(1);
    EXPECT_EQ(shop.received, (std::vector<Received>{{2, false}, {1, true}}));
}

TEST_F(Purchase, OnlyAWaitingPurchaseTakesAnAnswer) {
    RecordingListener shop;
    shop.pay(4);
    Lib_PayJni::nativePayResult(7, true);  // never bought
    Lib_PayJni::nativePayResult(4, false);
    Lib_PayJni::nativePayResult(4, true);  // repeated before delivery
    fmtest::stepFrames(1);
    Lib_PayJni::nativePayResult(4, true);  // late, after delivery
    fmtest::stepFrames(2);

    EXPECT_EQ(shop.received, (std::vector<Received>{{4, false}}));
    EXPECT_TRUE(fulfilled.empty());
    EXPECT_TRUE(eng::LogRecorder::contains("answer for good 7, which was never bought; ignored"));
    // One message is for the repeat before delivery and one for the late answer after it. Neither
    // success changes the failure already taken, so nothing is fulfilled.
    EXPECT_EQ(eng::LogRecorder::count("answer for good 4, whose purchase 0 was already answered; ignored"),
              2u);
}

TEST_F(Purchase, ANewShopDoesNotTakeTheAnswerOfAClosedOne) {
    struct Case {
        bool ok;
        std::vector<int> fulfilled;
    } cases[] = {{true, {1}}, {false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok);
        fulfilled.clear();
        // Held by pointer so that the shop can be closed while its purchase is still open. The
        // slot address is kept only to be compared, never followed.
        auto closed = std::make_unique<RecordingListener>();
        auto* slot = closed->getUserManager();
        closed->pay(1);
        closed.reset();
        RecordingListener reopened;  // takes the freed slot
        // Confirms the situation under test: unless the new shop really gets the old slot, the
        // checks below would pass without proving anything.
        EXPECT_EQ(reopened.getUserManager(), slot);
        Lib_PayJni::nativePayResult(1, c.ok);
        fmtest::stepFrames(1);
        EXPECT_TRUE(reopened.received.empty());
        // With its buyer gone, a success is fulfilled directly as {1}, while a failure has nothing
        // to grant and simply ends.
        EXPECT_EQ(fulfilled, c.fulfilled);
    }
}

TEST_F(Purchase, ListenersReceiveOnlyTheirOwnAnswers) {
    RecordingListener a, b;
    EXPECT_NE(a.getUserManager(), b.getUserManager());
    a.pay(1);
    b.pay(2);
    Lib_PayJni::nativePayResult(2, true);
    Lib_PayJni::nativePayResult(1, true);
    fmtest::stepFrames(1);
    EXPECT_EQ(a.received, (std::vector<Received>{{1, true}}));
    EXPECT_EQ(b.received, (std::vector<Received>{{2, true}}));

    // Pay id -1 reaches every live listener; with none, a success is fulfilled.
    Lib_PayManager::getInstance()->payResult(5, true, -1);
    EXPECT_EQ(a.received.back(), (Received{5, true}));
    EXPECT_EQ(b.received.back(), (Received{5, true}));
    EXPECT_TRUE(fulfilled.empty());
}

TEST_F(Purchase, PayIdMinusOneWithNoListenerIsFulfilled) {
    Lib_PayManager::getInstance()->payResult(5, true, -1);
    Lib_PayManager::getInstance()->payResult(4, false, -1);
    EXPECT_EQ(fulfilled, std::vector<int>{5});
}

TEST_F(Purchase, AListenerMayBuyAgainFromItsResult) {
    struct Again : RecordingListener {
        void payResult(int goodId, bool ok) override {
            RecordingListener::payResult(goodId, ok);
            // Limited to the first result, or each answer would start another purchase. The call
            // happens while the update is delivering, so the record of good 2 must already be free
            // by then; otherwise this request would be dropped as still waiting.
            if (received.size() == 1) pay(goodId);
        }
    } shop;
    shop.pay(2);
    Lib_PayJni::nativePayResult(2, false);
    fmtest::stepFrames(1);
    EXPECT_EQ(platform.pays, (std::vector<int>{2, 2}));
    Lib_PayJni::nativePayResult(2, true);
    fmtest::stepFrames(1);
    EXPECT_EQ(shop.received, (std::vector<Received>{{2, false}, {2, true}}));
}

TEST_F(Purchase, TheUpdateRunsAtPriorityEleven) {
    std::vector<std::string> order;
    struct Shop : RecordingListener {
        std::vector<std::string>* order;
        void payResult(int, bool) override { order->push_back("store"); }
    } shop;
    shop.order = &order;
    auto& scheduler = eng::Director::getInstance()->getScheduler();
    // These variables serve only as two distinct addresses, which the scheduler uses as keys.
    // Lower priorities run earlier, so 10 and 12 enclose the store's 11 and show any shift to
    // either side.
    int early = 0, late = 0;
    scheduler.scheduleUpdate([&](float) { order.push_back("10"); }, &early, 10, false);
    scheduler.scheduleUpdate([&](float) { order.push_back("12"); }, &late, 12, false);
    shop.pay(1);
    Lib_PayJni::nativePayResult(1, true);
    fmtest::stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"10", "store", "12"}));
}

// Separate from Purchase because its SetUp registers a platform and starts the store, and both
// cases here need one of those steps left out.
class PurchaseWithoutPlatform : public storetest::StoreTest {};

TEST_F(PurchaseWithoutPlatform, IsAnsweredAsFailedOnTheNextUpdate) {
    struct Case {
        const char* when;
        bool registered;
        bool startFirst;
    } cases[] = {{"before the start", true, false}, {"with no platform registered", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // The instance and the recorded platform calls are dropped so that the second case does
        // not inherit a started store. The platform must be set up again before the new instance
        // starts.
        Lib_GameAbout::purgeInstance();
        platform = {};
        usePlatform(c.registered);
        Lib_GameAbout* about = c.startFirst ? storetest::startStore() : Lib_GameAbout::getInstance();
        {
            RecordingListener shop;
            shop.pay(5);
            EXPECT_TRUE(platform.pays.empty());
            // In the first case the store starts only after the purchase was made. The request is
            // still answered as failed and is not passed on to the platform that has since become
            // available.
            if (!c.startFirst) storetest::startStore();
            fmtest::stepFrames(1);
            EXPECT_EQ(shop.received, (std::vector<Received>{{5, false}}));
            // Not left waiting: the good can be bought again.
            shop.pay(5);
        }
        // Only the second attempt can appear here. With a platform it is sent as good 5; without
        // one the list stays empty and the attempt fails again.
        EXPECT_EQ(platform.pays, c.registered ? std::vector<int>{5} : std::vector<int>{});
        EXPECT_TRUE(about->VELDRAN_getKjhgfdIsAsynaTimeOver());
        fmtest::stepFrames(1);
    }
}

}  // namespace
