// The advertising facade and bridge: waterfalls, the UI-thread table, the
// rewarded-video outcome's trip back to the game thread, coordinates, and the
// Java methods each request names.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <future>

#include "engine/Director.h"
#include "services/QBLT_Advertise.h"
#include "tests/services/AdsTestSupport.h"
#include "tests/support/ServicesAccess.h"

namespace {

using eng::JavaValue;

// Joins the prefix to each name and keeps the order, so a list of short network names can be
// compared directly with the recorded Java methods. An empty list gives an empty result, which is
// how the rows that ask nobody are expressed.
std::vector<std::string> withPrefix(const std::string& prefix, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(prefix + n);
    return out;
}

// Adds two helpers to the fake Java side: one scripts which networks show, the other looks up what
// a call was given. Requests run on the test's own thread, and the tests play the Java UI thread
// themselves by calling the JNI entries through onOtherThread.
class AdvertiseTest : public adstest::AdsTest {
protected:
    // Network show methods answer true for these suffixes; all others are missing.
    void networksShowing(const std::string& prefix, const std::vector<std::string>& names) {
        // An answer set here outlives java_.clear(), which drops only the recorded calls. A later
        // case in the same test still sees the network showing unless it is answered false again.
        for (const std::string& m : withPrefix(prefix, names)) java_.answer(m, JavaValue(true));
    }
    // Looks at the first recorded call of the method only, so clear the record before a request
    // whose arguments are to be checked. A method that was not called is reported as a failure and
    // gives an empty list, and the test goes on.
    std::vector<JavaValue> argsOf(const std::string& method) {
        for (const auto& c : java_.calls())
            if (c.call.method == method) return c.call.args;
        ADD_FAILURE() << method << " was not called";
        return {};
    }
};

const char* const kInterstitial = "showADSInterstitial_";
const char* const kRewarded = "showADSRewardVideo_";

// Calls the waterfalls directly, without the trip through the UI-thread table, so each row's order
// and stopping point can be read from the recorded methods alone.
TEST_F(AdvertiseTest, WaterfallTriesTheRowInOrderUntilOneShows) {
    // An interstitial row holds nine entries. A rewarded row does too, but three of its networks
    // answer without Java, so 9 - 3 = 6 calls are expected when none shows. The rows that ask
    // nobody have a network ready to show, so a stray request would change both the result and the
    // recorded calls.
    const struct {
        const char* name;
        bool rewarded;
        int row;
        std::vector<std::string> showing;
        std::vector<std::string> tried;
        bool shown;
    } cases[] = {
        {"interstitial row 0, none",
         false,
         0,
         {},
         {"Google", "Facebook_H", "Google_M", "Facebook", "unity", "Chartboost", "Vungle", "Applovin",
          "Google_L"},
         false},
        {"interstitial row 0 stops at Facebook",
         false,
         0,
         {"Facebook", "Vungle"},
         {"Google", "Facebook_H", "Google_M", "Facebook"},
         true},
        {"interstitial row 1, none",
         false,
         1,
         {},
         {"Facebook_H", "Google", "Facebook", "Google_M", "unity", "Chartboost", "Vungle", "Applovin",
          "Google_L"},
         false},
        {"interstitial row 6 asks network 0 nine times",
         false,
         6,
         {},
         std::vector<std::string>(9, "Google"),
         false},
        {"interstitial row 7 asks nobody", false, 7, {"Google"}, {}, false},
        {"interstitial row -1 asks nobody", false, -1, {"Google"}, {}, false},
        // Facebook_H, Google_M and Google_L have no rewarded video: they answer false without Java.
        {"rewarded row 1, none",
         true,
         1,
         {},
         {"googleAds", "Facebook", "unity", "Chartboost", "Vungle", "Applovin"},
         false},
        {"rewarded row 1 stops at Chartboost",
         true,
         1,
         {"Chartboost", "Applovin"},
         {"googleAds", "Facebook", "unity", "Chartboost"},
         true},
        {"rewarded row 0, none",
         true,
         0,
         {},
         {"googleAds", "Facebook", "unity", "Chartboost", "Vungle", "Applovin"},
         false},
        {"rewarded row 7 asks network 0 nine times",
         true,
         7,
         {},
         std::vector<std::string>(9, "googleAds"),
         false},
        {"rewarded row 7 stops at the first", true, 7, {"googleAds"}, {"googleAds"}, true},
        {"rewarded row 9 asks nobody", true, 9, {"googleAds"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        java_.clear();
        const std::string prefix = c.rewarded ? kRewarded : kInterstitial;
        networksShowing(prefix, c.showing);
        const bool shown = c.rewarded ? QBLT_Advertise::WOLM_showAdsRewardVideoWithAdsQueue(c.row)
                                      : QBLT_Advertise::WOLM_showChaPinWithAdsQueue(c.row);
        EXPECT_EQ(shown, c.shown);
        // The whole list is compared, so this checks the order, the repeats and the stop: with
        // Facebook and Vungle showing in interstitial row 0, four methods are recorded and Vungle
        // is not reached.
        EXPECT_EQ(java_.methods(prefix), withPrefix(prefix, c.tried));
        for (const auto& call : java_.calls()) EXPECT_EQ(call.call.signature, "()Z");
        // Takes the answers back, because java_.clear() keeps them. Otherwise Facebook, set to
        // show in the second case, would end the third case's row after three calls instead of
        // nine.
        for (const std::string& m : withPrefix(prefix, c.showing)) java_.answer(m, JavaValue(false));
    }
}

// Follows one failed request through its three stages: the game thread only asks for the UI
// thread, the UI thread runs the waterfall and raises the alert, and the next frame delivers a
// single -1 on the game thread.
TEST_F(AdvertiseTest, RewardedVideoWithoutNetworkGivesOneFailureAndTheAlert) {
    QBLT_Advertise::WOLM_showRewardVideoAds();
    EXPECT_EQ(java_.methods(), (std::vector<std::string>{"runOnUIMainThread"}));
    // Id 0 is the rewarded video's place in the UI-thread table, and Java hands it back in
    // nativeOnMainUIThread below. Interstitial requests use id 1.
    EXPECT_EQ(argsOf("runOnUIMainThread"), (std::vector<JavaValue>{int32_t{0}, false}));
    java_.clear();

    // The Java UI thread answers; it must leave the engine alone.
    const long objects = eng::Object::liveCount();
    // Objects and timers are counted before the callback, so that anything the UI thread creates
    // or schedules in the engine shows up as a difference afterwards.
    const size_t timers = eng::Director::getInstance()->getScheduler().timerCount();
    std::thread::id ui;
    adstest::onOtherThread([&] {
        ui = std::this_thread::get_id();
        Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, 0, JNI_FALSE);
    });
    EXPECT_EQ(eng::Object::liveCount(), objects);
    EXPECT_EQ(eng::Director::getInstance()->getScheduler().timerCount(), timers);
    EXPECT_TRUE(outcomes_.empty());
    // The failure is already known at this point but must not be posted yet: a notification sent
    // from here would run its observers on the UI thread.
    EXPECT_TRUE(eng::NotificationCenter::getInstance()->posts().empty());

    // The wait display comes first and the alert last, after the final network has refused. The
    // three networks without a rewarded video leave no trace in the list.
    std::vector<std::string> expected = {"showWaitVideo"};
    for (const char* n : {"googleAds", "Facebook", "unity", "Chartboost", "Vungle", "Applovin"})
        expected.push_back(std::string(kRewarded) + n);
    expected.push_back("showAlert");
    EXPECT_EQ(java_.methods(), expected);
    for (const auto& call : java_.calls()) EXPECT_EQ(call.thread, ui) << call.call.method;
    EXPECT_EQ(argsOf("showAlert"),
              (std::vector<JavaValue>{std::string("No video available. Please try again!"), std::string(""),
                                      std::string("OK"), std::string("")}));
    java_.clear();

    fmtest::stepFrames(1);
    // Fatal on a mismatch, because the next check reads outcomes_[0]. The observer stores 0 for a
    // message that carries no integer, so -1 also shows that a real value arrived.
    ASSERT_EQ(outcomeValues(), std::vector<int>{-1});
    EXPECT_EQ(outcomes_[0].thread, std::this_thread::get_id());
    EXPECT_EQ(java_.methods(), std::vector<std::string>{"hideWaitVideo"});
    // Thirty more frames give a repeated delivery time to appear; the outcome has to be consumed
    // by the first one.
    fmtest::stepFrames(30);
    EXPECT_EQ(outcomes_.size(), 1u);
}

// Here a network does show, so the outcome comes from the Java report of the closed video and not
// from the waterfall. Watched gives 1 and skipped gives -1, the same value as when no network had
// a video.
TEST_F(AdvertiseTest, ShownVideoReportsWhetherItWasWatched) {
    const struct {
        bool rewarded;
        int posted;
    } cases[] = {{true, 1}, {false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rewarded);
        outcomes_.clear();
        java_.clear();
        networksShowing(kRewarded, {"unity"});
        QBLT_Advertise::WOLM_showRewardVideoAds();
        // The waterfall runs inside this call and stops at unity. Since a video was shown, neither
        // the alert nor a failure outcome may follow.
        adstest::onOtherThread(
            [] { Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, 0, JNI_FALSE); });
        EXPECT_EQ(java_.count("showAlert"), 0u);
        fmtest::stepFrames(5);
        EXPECT_TRUE(outcomes_.empty()) << "no outcome before the video closes";

        const jboolean rewarded = c.rewarded ? JNI_TRUE : JNI_FALSE;
        adstest::onOtherThread(
            [rewarded] { Java_com_vask_ad_AdsApi_nativePlayRewardResult(nullptr, nullptr, rewarded); });
        fmtest::stepFrames(5);
        EXPECT_EQ(outcomeValues(), std::vector<int>{c.posted});
    }
}

// Pending outcomes are not queued: a later report replaces one not yet delivered. True then false
// gives a single -1, and false then true gives a single 1.
TEST_F(AdvertiseTest, TwoOutcomesBeforeAPollDeliverTheLastOnce) {
    // One request serves all three cases. Its UI-thread callback is never made here, so no
    // waterfall runs and the outcomes come only from the direct reports below.
    QBLT_Advertise::WOLM_showRewardVideoAds();
    const struct {
        bool first, second;
        int posted;
    } cases[] = {{true, false, -1}, {false, true, 1}, {true, true, 1}};
    for (const auto& c : cases) {
        outcomes_.clear();
        adstest::onOtherThread([&] {
            ADS_api::showRewardVedioComplete(c.first);
            ADS_api::showRewardVedioComplete(c.second);
        });
        // Far more frames than one delivery needs, so that the overwritten report or a second copy
        // of the last one would be caught.
        fmtest::stepFrames(20);
        EXPECT_EQ(outcomeValues(), std::vector<int>{c.posted});
    }
}

// All three requests use id 1, and the Vungle-only one comes second. Its callable is dropped
// because the ordinary waterfall already holds the id, yet Java is still asked each time.
TEST_F(AdvertiseTest, UiThreadTableKeepsTheFirstCallablePerId) {
    QBLT_Advertise::WOLM_showChaPinAds(false);
    QBLT_Advertise::WOLM_showChaPinAdsTest(ADS_Vungle);
    QBLT_Advertise::WOLM_showChaPinAds(true);
    ASSERT_EQ(java_.count("runOnUIMainThread"), 3u);
    const auto calls = java_.calls();
    EXPECT_EQ(calls[0].call.args, (std::vector<JavaValue>{int32_t{1}, false}));
    EXPECT_EQ(calls[2].call.args, (std::vector<JavaValue>{int32_t{1}, true}));
    java_.clear();

    // Java calls back with each request's flag; the ordinary waterfall runs each time.
    adstest::onOtherThread(
        [] { Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, 1, JNI_FALSE); });
    // Nine methods mean the full waterfall ran; the Vungle-only callable would have left one.
    // Google in front marks row 0, the row for a false flag.
    EXPECT_EQ(java_.methods(kInterstitial).size(), 9u);
    EXPECT_EQ(java_.methods(kInterstitial).front(), "showADSInterstitial_Google");
    java_.clear();
    // The same stored callable runs again, now with a true flag, and starts at Facebook_H as row 1
    // does. So the entry survives being run, and the row follows the flag Java passes back, not
    // the one from the first request.
    adstest::onOtherThread(
        [] { Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, 1, JNI_TRUE); });
    EXPECT_EQ(java_.methods(kInterstitial).front(), "showADSInterstitial_Facebook_H");
    java_.clear();

    // An id that holds nothing is ignored.
    adstest::onOtherThread(
        [] { Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, 7, JNI_TRUE); });
    EXPECT_TRUE(java_.calls().empty());
}

// The callback is made twice, on either side of the detach. The first one shows that id 1 really
// holds a waterfall, so the silence after the second can only come from the detach.
TEST_F(AdvertiseTest, AfterTheEndAUiThreadCallbackRunsNothing) {
    QBLT_Advertise::WOLM_showChaPinAds(false);
    java_.clear();
    auto callBack = [] {
        adstest::onOtherThread(
            [] { Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, 1, JNI_FALSE); });
    };
    callBack();
    EXPECT_EQ(java_.methods(kInterstitial).size(), 9u);
    java_.clear();
    // The host's fm_finish: a Java UI thread that goes on finds nothing to run.
    ADS_api::detachFromJava();
    callBack();
    EXPECT_TRUE(java_.calls().empty());
}

// No network is set to show, so a request that fell through to the rest of a waterfall would
// record further methods.
TEST_F(AdvertiseTest, OneNetworkRequestsShowOnlyThatNetwork) {
    const struct {
        void (*request)(ADS_PLATFORM_TYPE);
        int id;
        ADS_PLATFORM_TYPE platform;
        std::vector<std::string> tried;
    } cases[] = {
        {&QBLT_Advertise::WOLM_showChaPinAdsTest, 1, ADS_Vungle, {"showADSInterstitial_Vungle"}},
        {&QBLT_Advertise::WOLM_showRewardVideoAdsTest, 0, ADS_unity, {"showADSRewardVideo_unity"}},
    };
    for (const auto& c : cases) {
        // The one-network callable has to be the first under its id: an ordinary waterfall already
        // stored there would stay and run in its place.
        fmtest::AdsReset::reset();
        java_.clear();
        c.request(c.platform);
        const int id = c.id;
        adstest::onOtherThread(
            [id] { Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, id, JNI_FALSE); });
        // The filter "show" also takes in showWaitVideo and showAlert, so the exact match says
        // that a one-network request brings up neither, even when its network has nothing to show.
        EXPECT_EQ(java_.methods("show"), c.tried);
    }
}

TEST_F(AdvertiseTest, UiCallableRunsOutsideTheTableLock) {
    // A callable that reaches the table itself would deadlock if it ran under the lock.
    ADS_api::runOnUIMainThread(
        5,
        [](bool) {
            ADS_api::runOnUIMainThread(
                6, [](bool) {}, false);
        },
        false);
    // Shared between the test and the thread, because on a deadlock the test returns after the
    // timeout while the thread still holds its copy. A promise on the test's stack would be gone
    // by then.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Detached, not joined: joining a deadlocked thread would hang the whole run instead of
    // failing this one test.
    std::thread([done] {
        ADS_api::onMainUIThread(5, true);
        done->set_value();
    }).detach();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // One call is for id 5 and the other for id 6. The second is made only inside the callable, so
    // the count also proves that the callable ran.
    EXPECT_EQ(java_.count("runOnUIMainThread"), 2u);
}

// Covers both directions: design coordinates become Java pixels by truncation toward zero, and a
// banner height in pixels becomes design units.
TEST_F(AdvertiseTest, DesignCoordinatesBecomeTruncatedPixels) {
    auto* director = eng::Director::getInstance();
    auto setView = [&](float w, float h, float contentScale) {
        eng::GLView* view = eng::GLView::create("test");
        view->setFrameSize(w, h);
        // NoBorder scales by the larger of the two ratios and crops the other side. A 720 x 1280
        // frame gives max(720 / 852, 1280 / 1136) = 1.127, so the scaled design is 960 wide and
        // loses 120 pixels on each side.
        view->setDesignResolutionSize(852, 1136, eng::ResolutionPolicy::NoBorder);
        director->setOpenGLView(view);
        director->setContentScaleFactor(contentScale);
    };
    java_.answer("loadBannerAd_Google", JavaValue(true));
    java_.answer("showADSNative_Google", JavaValue(true));
    java_.answer("getBannerViewHeight_Google", JavaValue(int32_t{100}));

    // Banner points are only scaled, while native ones are also shifted by the crop and measured
    // from the top. At scale 1.127, x is 100 * 1.127 - 120 = -7.3, giving -7, and y is 1280 - 200
    // * 1.127 = 1054.6, giving 1054. The content scale divides at the end, before truncation: -7.3
    // / 2 gives -3.
    const struct {
        const char* name;
        float frameW, frameH, contentScale;
        std::function<void()> request;
        const char* method;
        std::vector<int32_t> pixels;
    } cases[] = {
        // The intro's (-1, -1): below one pixel it truncates to 0, above it stays negative.
        {"intro, scale 0.70",
         480,
         800,
         1.f,
         [] { QBLT_Advertise::WOLM_loadBanner(-1, -1); },
         "loadBannerAd_Google",
         {0, 0}},
        {"intro, scale 1.13",
         720,
         1280,
         1.f,
         [] { QBLT_Advertise::WOLM_loadBanner(-1, -1); },
         "loadBannerAd_Google",
         {-1, -1}},
        {"intro, scale 2",
         1704,
         2272,
         1.f,
         [] { QBLT_Advertise::WOLM_loadBanner(-1, -1); },
         "loadBannerAd_Google",
         {-2, -2}},
        {"banner, content scale 2",
         1704,
         2272,
         2.f,
         [] { QBLT_Advertise::WOLM_loadBanner(100.9f, 50.9f); },
         "loadBannerAd_Google",
         {100, 50}},
        {"banner beyond int",
         852,
         1136,
         1.f,
         [] { QBLT_Advertise::WOLM_loadBanner(3e9f, -3e9f); },
         "loadBannerAd_Google",
         {INT_MAX, INT_MIN}},
        // Cropped sides: the viewport starts 120 pixels left of the frame.
        {"native, cropped",
         720,
         1280,
         1.f,
         [] { QBLT_Advertise::WOLM_showNativeAds(100, 200, 300, 50); },
         "showADSNative_Google",
         {-7, 1054, 338, 56}},
        {"native, content scale 2",
         720,
         1280,
         2.f,
         [] { QBLT_Advertise::WOLM_showNativeAds(100, 200, 300, 50); },
         "showADSNative_Google",
         {-3, 527, 169, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        java_.clear();
        setView(c.frameW, c.frameH, c.contentScale);
        c.request();
        std::vector<JavaValue> expected(c.pixels.begin(), c.pixels.end());
        EXPECT_EQ(argsOf(c.method), expected);
    }

    // Java reports 100 pixels throughout. The height is multiplied by the content scale and
    // divided by the view scale: 100 / 0.5 = 200, 100 / 2 = 50, and 100 * 2 / 0.5 = 400. These
    // need the answer set at the top, which the clears in the loop above leave in place.
    const struct {
        float frameW, frameH, contentScale, design;
    } heights[] = {{426, 568, 1.f, 200.f}, {1704, 2272, 1.f, 50.f}, {426, 568, 2.f, 400.f}};
    for (const auto& h : heights) {
        setView(h.frameW, h.frameH, h.contentScale);
        EXPECT_FLOAT_EQ(QBLT_Advertise::WOLM_getBannerViewHeight(), h.design);
    }
}

// These requests go to Java directly, without asking for the UI thread first. Showing and hiding
// the banner share one Java method and differ only in the flag, where true means hide.
TEST_F(AdvertiseTest, RequestsNameTheirJavaMethods) {
    const struct {
        std::function<void()> request;
        const char* method;
        const char* signature;
        std::vector<JavaValue> args;
    } cases[] = {
        {[] { QBLT_Advertise::WOLM_showSendMail(37, 0); }, "sendMail", "(II)V", {int32_t{37}, int32_t{0}}},
        {[] { QBLT_Advertise::WOLM_showBanner(); }, "hideBannerAd_Google", "(Z)V", {false}},
        {[] { QBLT_Advertise::WOLM_hideBanner(); }, "hideBannerAd_Google", "(Z)V", {true}},
        {[] { QBLT_Advertise::WOLM_IsCanShowBanner(); }, "getIsCanShowBanner_Google", "()Z", {}},
        {[] { QBLT_Advertise::WOLM_hideNativeAds(true); }, "hideADSNative_Google", "(Z)V", {true}},
        {[] { QBLT_Advertise::WOLM_refreshNativeAds(); }, "refreshNative_Google", "()V", {}},
        {[] { QBLT_Advertise::WOLM_IsCanShowNativeAds(); }, "isCanShowNative_Google", "()Z", {}},
        {[] { ADS_api::showADSNative_Google(); }, "showADSNative_Google", "()Z", {}},
        {[] { QBLT_Advertise::WOLM_getBannerViewHeight(); }, "getBannerViewHeight_Google", "()I", {}},
        {[] { QBLT_Advertise::WOLM_showMoreGames(); }, "showMoreGames", "()V", {}},
        {[] { QBLT_Advertise::WOLM_showPrivacyWeb(); }, "goPolicyWebsite", "()V", {}},
        {[] { QBLT_Advertise::WOLM_showTermsOfService(); }, "goTearmsOfService", "()V", {}},
        {[] { QBLT_Advertise::WOLM_rateTheApp(); }, "rateApp", "()V", {}},
        {[] { QBLT_Advertise::WOLM_showLoadingVideo(); }, "showWaitVideo", "()V", {}},
        {[] { QBLT_Advertise::WOLM_hideLoadingVideo(); }, "hideWaitVideo", "()V", {}},
        {[] { QBLT_Advertise::WOLM_deleteAdsCachedFiles(); }, "deleteAdsCachedFiles", "()V", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        java_.clear();
        c.request();
        const auto calls = java_.calls();
        // Exactly one call is allowed, so an added runOnUIMainThread or a second method would fail
        // here. It is fatal because the checks below read calls[0].
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].call.className, "com/vask/ad/AdsApi");
        EXPECT_EQ(calls[0].call.method, c.method);
        EXPECT_EQ(calls[0].call.signature, c.signature);
        EXPECT_EQ(calls[0].call.args, c.args);
    }
}

}  // namespace
