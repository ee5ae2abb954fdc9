// The advertising bridge: static methods of the Java class com/vask/ad/AdsApi,
// and the two JNI entries through which that class answers.
//
// Threads: the game thread makes every request and runs the reward poll;
// the Java UI thread runs the callables stored by runOnUIMainThread (the
// waterfalls and the alert, which only call Java); any Java thread may report
// a closed rewarded video. Nothing off the game thread touches an engine
// object, the scheduler, the scene graph or the notification centre: the
// outcome crosses as one atomic value that the game thread's poll takes.
#pragma once

#include <jni.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace eng {
class Node;
}

namespace fmtest {
struct AdsReset;
}

// The advertising networks, named after the Java methods that show them.
enum ADS_PLATFORM_TYPE : int {
    ADS_Google = 0,
    ADS_Facebook = 1,
    ADS_unity = 2,
    ADS_Chartboost = 3,
    ADS_Vungle = 4,
    ADS_Applovin = 5,
    ADS_Google_M = 6,
    ADS_Google_L = 7,
    ADS_Facebook_H = 8,
    ADS_NONE = 9,
};

class ADS_api {
public:
    ADS_api() = delete;

    static constexpr const char* kJavaClass = "com/vask/ad/AdsApi";

    // Interstitials: true when the network showed one.
    static bool showADSInterstitial_Google();
    static bool showADSInterstitial_Facebook();
    static bool showADSInterstitial_unity();
    static bool showADSInterstitial_Chartboost();
    static bool showADSInterstitial_Vungle();
    static bool showADSInterstitial_Applovin();
    static bool showADSInterstitial_Google_M();
    static bool showADSInterstitial_Google_L();
    static bool showADSInterstitial_Facebook_H();
    // Rewarded videos: true when the network showed one.
    static bool showADSRewardVideo_googleAds();
    static bool showADSRewardVideo_Facebook();
    static bool showADSRewardVideo_unity();
    static bool showADSRewardVideo_Chartboost();
    static bool showADSRewardVideo_Vungle();
    static bool showADSRewardVideo_Applovin();

    static void rateApp();
    static void goPolicyWebsite();
    static void showWaitVideo();
    static void hideWaitVideo();
    static void showMoreGames();
    static void goTearmsOfService();
    static void deleteAdsCachedFiles();
    static void refreshNative_Google();
    static void sendMail(int a, int b);
    static void showAlert(const std::string& message, const std::string& title, const std::string& button1,
                          const std::string& button2);

    // Pixel values, each truncated toward zero.
    static bool showADSNative_Google(float x, float y, float width, float height);
    static bool showADSNative_Google();
    static void hideADSNative_Google(bool hide);
    static bool isCanShowNative_Google();
    static bool getIsCanShowBanner_Google();
    // true hides the banner, false shows it.
    static void hideBannerAd_Google(bool hide);
    static bool loadBannerAd_Google(float x, float y);
    // The banner's height in pixels.
    static float getBannerViewHeight_Google();

    // Game thread: keeps fn under id unless the id has one already (the
    // first stays), then asks Java to call back on its UI thread with flag.
    static void runOnUIMainThread(int id, std::function<void(bool)> fn, bool flag);
    // Java UI thread: runs the callable stored under id; an unknown id is
    // ignored. The callable runs outside the table's lock.
    static void onMainUIThread(int id, bool flag);

    // Any thread: a rewarded video closed. The outcome waits for the poll;
    // a second one before the poll replaces the first.
    static void showRewardVedioComplete(bool rewarded);
    // Game thread, every frame once started: hands a waiting outcome to
    // QBLT_Advertise::WOLM_showRewardVideoComplete, at most once.
    static void upAdReward(float dt);
    // Game thread: makes the poll node and schedules the poll, once.
    static void startRewardPoll();

    // At the end (the host's fm_finish): forgets the callables, so that a
    // Java UI thread that goes on calls none of them. The table and its lock
    // are never destroyed: a call that comes in while the process's static
    // destructors run finds the table empty, not freed.
    static void detachFromJava();

private:
    // The tests' reset between cases (tests/support/ServicesAccess.h).
    friend struct fmtest::AdsReset;

    static std::mutex& g_mutexOnMainUICallbacks;
    // id 0 the rewarded-video waterfall, id 1 the interstitial waterfall.
    static std::map<int, std::function<void(bool)>>& g_mapOnMainUICallbacks;
    // 0 nothing waiting, 1 a video watched to its end, -1 one that was not.
    static std::atomic<int> m_nVedioOutcome;
    // Never shown; the target of the poll. Game thread only.
    static eng::Node* g_pTimerNode;
};

extern "C" {
// Java UI thread, after AdsApi.runOnUIMainThread(id, flag).
JNIEXPORT void JNICALL Java_com_vask_ad_AdsApi_nativeOnMainUIThread(JNIEnv* env, jclass cls, jint id,
                                                                    jboolean flag);
// Any Java thread, once a rewarded video has closed.
JNIEXPORT void JNICALL Java_com_vask_ad_AdsApi_nativePlayRewardResult(JNIEnv* env, jclass cls,
                                                                      jboolean rewarded);
}
