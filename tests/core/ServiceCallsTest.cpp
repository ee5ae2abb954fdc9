// What the game data asks of the advertising and analytics services: the
// banner's height until the first purchase, the contact mail, coin gifts.
#include <gtest/gtest.h>

#include "core/PlatformUtils.h"
#include "engine/Director.h"
#include "services/QBLT_Analytics.h"
#include "services/UsageStats.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/FakeJava.h"
#include "tests/support/ServicesAccess.h"

namespace {

class ServiceCallsTest : public coretest::CoreTest {
protected:
    DataManager* dm() { return DataManager::getInstance(); }
    fmtest::FakeJava java_;
};

TEST_F(ServiceCallsTest, BannerHeightComesFromJavaUntilTheFirstPurchase) {
    // Half-size frame: 100 pixels are 200 design units.
    eng::GLView* view = eng::GLView::create("test");
    view->setFrameSize(426, 568);
    view->setDesignResolutionSize(852, 1136, eng::ResolutionPolicy::NoBorder);
    eng::Director::getInstance()->setOpenGLView(view);
    java_.answer("getBannerViewHeight_Google", eng::JavaValue(int32_t{100}));

    EXPECT_FLOAT_EQ(dm()->getBannerHeight(), 200.f);
    dm()->setIsFirstPurchase(false);
    java_.clear();
    EXPECT_EQ(dm()->getBannerHeight(), 0.f);
    EXPECT_TRUE(java_.calls().empty());
}

TEST_F(ServiceCallsTest, ContactMailCarriesTheFarthestLevel) {
    dm()->setFarthest(42);
    PlatformUtils::showMail();
    const auto calls = java_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call.method, "sendMail");
    EXPECT_EQ(calls[0].call.args, (std::vector<eng::JavaValue>{int32_t{42}, int32_t{0}}));
}

TEST_F(ServiceCallsTest, CoinGiftsAreReportedAsBonusesWhenAnalyticsIsOn) {
    dm()->giveCurCoins(3);
    EXPECT_TRUE(UsageStats::records().empty());
    fmtest::AnalyticsSwitch::set(true);
    dm()->giveCurCoins(30);
    dm()->giveCurCoinsToDatabase(5);  // the plain store write is no gift
    EXPECT_EQ(UsageStats::records(), std::vector<std::string>{"bonus 30 10"});
    EXPECT_EQ(dm()->getCurCoins(), 38u);
}

}  // namespace
