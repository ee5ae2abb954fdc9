// The store layer's start on the network time's answer or failure.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Platform.h"
#include "lib/Lib_MathTools.h"
#include "lib/Lib_TimeTools.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_ShopInfo.h"
#include "tests/engine/LoopbackHttpServer.h"
#include "tests/services/StoreTestSupport.h"

using fmtest::LoopbackHttpServer;
using Pelorin::Lib_GameAbout;
using Pelorin::Lib_TimeTools;

namespace {

// Milliseconds since 1970: 20808 days and 5628 seconds, times 1000. It must name the same moment
// as the Date header below, or the comparisons with it fail.
const long long kNetwork = 1797816828000LL;  // Mon, 21 Dec 2026 01:33:48 GMT
// The body is empty, so the header is the only place the time can come from.
const std::string kDateAnswer =
    "HTTP/1.1 200 OK\r\nDate: Mon, 21 Dec 2026 01:33:48 GMT\r\nContent-Length: 0\r\n\r\n";
const char* kShop = R"({"shop": [{"shopId": "1", "price": "99", "des": "US$0.99"}]})";

// Prepares the platform but does not start the store, because each case first chooses its time
// servers or leaves them unset.
class StoreStart : public storetest::StoreTest {
protected:
    void SetUp() override {
        storetest::StoreTest::SetUp();
        usePlatform();
        // Both texts are in place before the start, since the start handler reads them and fills
        // the shop table and the common information from them.
        platform.shopInfo = kShop;
        platform.commonInfo = R"({"userid": "u1", "UserName": "Ann"})";
    }
    // Steps frames until the start handler has run; false after the bound.
    bool waitForStart(Lib_GameAbout* about, double seconds) {
        // This flag becomes true after a failed time request as well as an answered one. Whether
        // the network time was really obtained is told by VELDRAN_getKjhgfdIsAsynNetTime.
        return fmtest::stepUntil([about] { return about->VELDRAN_getKjhgfdIsAsynaTimeOver(); }, seconds);
    }
};

TEST_F(StoreStart, NothingReachesThePlatformBeforeTheFirstTimeResult) {
    // No servers are set: the request fails in the next frame, not before.
    Lib_GameAbout* about = Lib_GameAbout::getInstance();
    ASSERT_TRUE(about->init());

    // No frame has been stepped since init(), so everything up to the wait below happens before
    // the first time result.
    EXPECT_FALSE(about->VELDRAN_getKjhgfdIsAsynaTimeOver());
    EXPECT_EQ(about->getPayInterface(), nullptr);
    // Calls made this early are dropped, not queued: after the start the platform still counts no
    // exit and no login.
    about->VELDRAN_gameKjhgfdExit();  // the map's back key
    about->VELDRAN_loginKjhgfdAuto();
    EXPECT_EQ(about->VELDRAN_getKjhgfdShopInfo(), "");
    EXPECT_EQ(about->VELDRAN_getKjhgfdCommonInfo(), "");
    EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(1), "");
    // The start handler schedules the store's update, so there is none yet.
    EXPECT_FALSE(eng::Director::getInstance()->getScheduler().hasUpdate(about));
    EXPECT_EQ(platform.made, 0);
    EXPECT_EQ(about->VELDRAN_getKjhgfdLoginResult(), -1);

    ASSERT_TRUE(waitForStart(about, 2));
    EXPECT_EQ(platform.exits, 0);
    EXPECT_TRUE(platform.logins.empty());
}

TEST_F(StoreStart, LoopbackDateHeaderStartsTheStoreOnce) {
    // Two answers are prepared, one for the start and one for the later request. Both addresses
    // lead to this server, so its connection count covers either of them.
    LoopbackHttpServer server({{kDateAnswer}, {kDateAnswer}});
    Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(server.url(), server.url());
    Lib_GameAbout* about = Lib_GameAbout::getInstance();
    about->init();
    about->init();  // the second call starts nothing
    ASSERT_TRUE(waitForStart(about, 10));
    // Read in the frame that ran the start handler: the clock moves with frames.
    const long long seed = Lib_TimeTools::VELDRAN_getKjhgfdTimestamp();
    // The difference is network time minus device time, and the game's time is the device clock
    // plus that difference. In this frame the sum is exactly kNetwork.
    EXPECT_EQ(Lib_TimeTools::g_nTimeDiffent.load(), kNetwork - eng::Clock::nowMs());
    EXPECT_EQ(seed, kNetwork);
    // This draw must be the first since the start handler seeded the generator. Seeding again with
    // the same time must repeat it; another draw in between would break the comparison.
    const int drawn = Pelorin::Lib_MathTools::VELDRAN_randKjhgfdIntNum();
    Pelorin::Lib_MathTools::VELDRAN_setKjhgfdTimeSeed(seed);
    EXPECT_EQ(Pelorin::Lib_MathTools::VELDRAN_randKjhgfdIntNum(), drawn) << "seeded with the game's time";
    fmtest::stepFrames(10);

    EXPECT_TRUE(about->VELDRAN_getKjhgfdIsAsynNetTime());
    // One connection although init() was called twice.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(platform.made, 1);
    EXPECT_EQ(platform.inits, 1);
    ASSERT_NE(about->getPayInterface(), nullptr);
    EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(1), "US$0.99");
    EXPECT_EQ(Pelorin::Lib_CommonInfo::VELDRAN_getKjhgfdUserId(), "u1");
    EXPECT_EQ(Pelorin::Lib_CommonInfo::m_sUserName, "Ann");
    EXPECT_TRUE(eng::Director::getInstance()->getScheduler().hasUpdate(about));

    // A later request without a callback of its own calls the kept start
    // handler again; it acts only once.
    Lib_TimeTools::VELDRAN_asynKjhgfdNetTime(nullptr);
    // The connection count rises before the answer has been handled, so thirty more frames give
    // the start handler time to be called again.
    ASSERT_TRUE(fmtest::stepUntil([&] { return server.connections() == 2; }));
    fmtest::stepFrames(30);
    EXPECT_EQ(platform.made, 1);
    EXPECT_EQ(platform.inits, 1);
}

TEST_F(StoreStart, LaunchWithoutNetworkStartsWithinTheTimeOuts) {
    // Both addresses refuse the connection, so the second attempt cannot rescue the first.
    Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(LoopbackHttpServer::refusedUrl(),
                                                LoopbackHttpServer::refusedUrl());
    Lib_GameAbout* about = Lib_GameAbout::getInstance();
    const auto begin = std::chrono::steady_clock::now();
    about->init();
    ASSERT_TRUE(waitForStart(about, 9));  // two requests of 4 s at the most
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(9));

    EXPECT_FALSE(about->VELDRAN_getKjhgfdIsAsynNetTime());
    // With no network time the difference stays 0 and the game runs on the device clock, while the
    // platform is initialised as usual.
    EXPECT_EQ(Lib_TimeTools::g_nTimeDiffent.load(), 0);
    EXPECT_EQ(platform.inits, 1);
    EXPECT_EQ(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdShopDes(1), "US$0.99");
    EXPECT_TRUE(eng::Director::getInstance()->getScheduler().hasUpdate(about));
    // The same call is dropped before the start; now it reaches the platform.
    about->VELDRAN_gameKjhgfdExit();
    EXPECT_EQ(platform.exits, 1);
}

TEST_F(StoreStart, WithoutARegisteredPlatformTheStoreStillRuns) {
    usePlatform(false);
    Lib_GameAbout* about = storetest::startStore();
    ASSERT_TRUE(about->VELDRAN_getKjhgfdIsAsynaTimeOver());
    EXPECT_EQ(about->getPayInterface(), nullptr);
    EXPECT_TRUE(eng::Director::getInstance()->getScheduler().hasUpdate(about));
    // The shop text set up above is not read, because there is no interface to ask for it.
    EXPECT_TRUE(Pelorin::Lib_ShopInfo::VELDRAN_getKjhgfdAllGoodInfos().empty());
    about->VELDRAN_gameKjhgfdExit();
    // The answer depends on the data, not on the platform: empty data is refused, and "x" is
    // accepted even with no interface to hand it to.
    EXPECT_FALSE(about->VELDRAN_savaKjhgfdData("", 1));
    EXPECT_TRUE(about->VELDRAN_savaKjhgfdData("x", 1));
    // Lets the scheduled update run with "x" accepted and no interface present.
    fmtest::stepFrames(2);
}

TEST_F(StoreStart, ResyncIsIgnoredBeforeTheFirstTimeResult) {
    LoopbackHttpServer server({{kDateAnswer}, {kDateAnswer}});
    Lib_TimeTools::VELDRAN_setKjhgfdTimeServers(server.url(), server.url());
    Lib_GameAbout* about = Lib_GameAbout::getInstance();
    about->init();
    // The first request is still open. If this call were not ignored, the server would count a
    // second connection within the frames stepped below.
    about->VELDRAN_asynKjhgfdNetTime();
    ASSERT_TRUE(waitForStart(about, 10));
    fmtest::stepFrames(30);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(about->VELDRAN_getKjhgfdIsAsynNetTime());

    // After it, a resync asks again on the next update and keeps the start
    // handler out of it.
    about->VELDRAN_asynKjhgfdNetTime();
    // The update in this frame clears the flag, so the wait that follows can only end on the new
    // answer and not on the old one.
    fmtest::stepFrames(1);
    EXPECT_FALSE(about->VELDRAN_getKjhgfdIsAsynNetTime());
    ASSERT_TRUE(fmtest::stepUntil([about] { return about->VELDRAN_getKjhgfdIsAsynNetTime(); }));
    EXPECT_EQ(server.connections(), 2);
    // The platform was initialised by the first result alone; the resync renews the time and
    // nothing else here.
    EXPECT_EQ(platform.inits, 1);
}

}  // namespace
