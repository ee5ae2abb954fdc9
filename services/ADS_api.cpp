/*
 * Forwards advertising and app requests to static Java methods, found by name and JNI signature
 * string, and takes Java's answers back through the two extern "C" functions at the end. Work for
 * the Java UI thread is stored in a locked table by runOnUIMainThread, which then asks Java to
 * call back with the same id; onMainUIThread looks the callable up and runs it. A rewarded video's
 * outcome takes another path: the reporting thread leaves it in an atomic, and a per-frame timer
 * hands it on. Outcomes stay there until startRewardPoll has set that timer up.
 */
#include "services/ADS_api.h"

#include "engine/Director.h"
#include "engine/JavaBridge.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "services/QBLT_Advertise.h"

// Never destroyed (detachFromJava).
std::mutex& ADS_api::g_mutexOnMainUICallbacks = *new std::mutex;
std::map<int, std::function<void(bool)>>& ADS_api::g_mapOnMainUICallbacks =
    *new std::map<int, std::function<void(bool)>>;
std::atomic<int> ADS_api::m_nVedioOutcome{0};
eng::Node* ADS_api::g_pTimerNode = nullptr;

namespace {

// Key and target node together identify the poll timer, so the check and the scheduling in
// startRewardPoll have to use the same key.
const char* const kPollKey = "g_TimerNode";

// "()Z" is the JNI signature for no arguments and a boolean result. The name is looked up at run
// time, so a misspelt one still compiles.
bool shows(const char* method) {
    return eng::JavaBridge::callStaticBoolean(ADS_api::kJavaClass, method, "()Z");
}

void run(const char* method) {
    eng::JavaBridge::callStaticVoid(ADS_api::kJavaClass, method, "()V");
}

}  // namespace

bool ADS_api::showADSInterstitial_Google() {
    return shows("showADSInterstitial_Google");
}
bool ADS_api::showADSInterstitial_Facebook() {
    return shows("showADSInterstitial_Facebook");
}
bool ADS_api::showADSInterstitial_unity() {
    return shows("showADSInterstitial_unity");
}
bool ADS_api::showADSInterstitial_Chartboost() {
    return shows("showADSInterstitial_Chartboost");
}
bool ADS_api::showADSInterstitial_Vungle() {
    return shows("showADSInterstitial_Vungle");
}
bool ADS_api::showADSInterstitial_Applovin() {
    return shows("showADSInterstitial_Applovin");
}
bool ADS_api::showADSInterstitial_Google_M() {
    return shows("showADSInterstitial_Google_M");
}
bool ADS_api::showADSInterstitial_Google_L() {
    return shows("showADSInterstitial_Google_L");
}
bool ADS_api::showADSInterstitial_Facebook_H() {
    return shows("showADSInterstitial_Facebook_H");
}

// This Java name ends in googleAds, not Google as the interstitial's does; the string has to keep
// that spelling.
bool ADS_api::showADSRewardVideo_googleAds() {
    return shows("showADSRewardVideo_googleAds");
}
bool ADS_api::showADSRewardVideo_Facebook() {
    return shows("showADSRewardVideo_Facebook");
}
bool ADS_api::showADSRewardVideo_unity() {
    return shows("showADSRewardVideo_unity");
}
bool ADS_api::showADSRewardVideo_Chartboost() {
    return shows("showADSRewardVideo_Chartboost");
}
bool ADS_api::showADSRewardVideo_Vungle() {
    return shows("showADSRewardVideo_Vungle");
}
bool ADS_api::showADSRewardVideo_Applovin() {
    return shows("showADSRewardVideo_Applovin");
}

void ADS_api::rateApp() {
    run("rateApp");
}
void ADS_api::goPolicyWebsite() {
    run("goPolicyWebsite");
}
void ADS_api::showWaitVideo() {
    run("showWaitVideo");
}
void ADS_api::hideWaitVideo() {
    run("hideWaitVideo");
}
void ADS_api::showMoreGames() {
    run("showMoreGames");
}
void ADS_api::goTearmsOfService() {
    run("goTearmsOfService");
}
void ADS_api::deleteAdsCachedFiles() {
    run("deleteAdsCachedFiles");
}
void ADS_api::refreshNative_Google() {
    run("refreshNative_Google");
}

void ADS_api::sendMail(int a, int b) {
    eng::JavaBridge::callStaticVoid(kJavaClass, "sendMail", "(II)V", a, b);
}

void ADS_api::showAlert(const std::string& message, const std::string& title, const std::string& button1,
                        const std::string& button2) {
    eng::JavaBridge::callStaticVoid(
        kJavaClass, "showAlert",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", message, title,
        button1, button2);
}

// Shares its Java name with the overload without arguments; the signature alone selects the Java
// method. A rectangle of 10.9, 20.2, 300.7, 50 is sent as 10, 20, 300, 50.
bool ADS_api::showADSNative_Google(float x, float y, float width, float height) {
    return eng::JavaBridge::callStaticBoolean(kJavaClass, "showADSNative_Google", "(IIII)Z",
                                              eng::truncToInt(x), eng::truncToInt(y), eng::truncToInt(width),
                                              eng::truncToInt(height));
}

bool ADS_api::showADSNative_Google() {
    return shows("showADSNative_Google");
}

void ADS_api::hideADSNative_Google(bool hide) {
    eng::JavaBridge::callStaticVoid(kJavaClass, "hideADSNative_Google", "(Z)V", hide);
}

bool ADS_api::isCanShowNative_Google() {
    return shows("isCanShowNative_Google");
}

bool ADS_api::getIsCanShowBanner_Google() {
    return shows("getIsCanShowBanner_Google");
}

void ADS_api::hideBannerAd_Google(bool hide) {
    eng::JavaBridge::callStaticVoid(kJavaClass, "hideBannerAd_Google", "(Z)V", hide);
}

bool ADS_api::loadBannerAd_Google(float x, float y) {
    return eng::JavaBridge::callStaticBoolean(kJavaClass, "loadBannerAd_Google", "(II)Z", eng::truncToInt(x),
                                              eng::truncToInt(y));
}

float ADS_api::getBannerViewHeight_Google() {
    return static_cast<float>(
        eng::JavaBridge::callStaticInt(kJavaClass, "getBannerViewHeight_Google", "()I"));
}

// ---- the Java UI thread ----

void ADS_api::runOnUIMainThread(int id, std::function<void(bool)> fn, bool flag) {
    {
        // The callable is stored before Java is asked, so the callback finds it. The lock ends
        // with this block because onMainUIThread takes the same non-recursive mutex, and a
        // callback made during the Java call would otherwise block.
        std::lock_guard<std::mutex> lock(g_mutexOnMainUICallbacks);
        // A later call with the same id discards its fn along with whatever it captured; only flag
        // is passed afresh each time.
        g_mapOnMainUICallbacks.emplace(id, std::move(fn));  // an id keeps its first callable
    }
    eng::JavaBridge::callStaticVoid(kJavaClass, "runOnUIMainThread", "(IZ)V", id, flag);
}

void ADS_api::onMainUIThread(int id, bool flag) {
    std::function<void(bool)> fn;
    {
        std::lock_guard<std::mutex> lock(g_mutexOnMainUICallbacks);
        auto it = g_mapOnMainUICallbacks.find(id);
        if (it == g_mapOnMainUICallbacks.end()) return;
        // A copy, so that clearing the table in detachFromJava cannot destroy the callable while
        // it runs unlocked.
        fn = it->second;
    }
    // Called unlocked: it makes Java calls that may take their time.
    if (fn) fn(flag);
}

// Waits only for the table's lock: a callable that onMainUIThread has already copied out still
// runs to its end.
void ADS_api::detachFromJava() {
    std::lock_guard<std::mutex> lock(g_mutexOnMainUICallbacks);
    g_mapOnMainUICallbacks.clear();
}

// ---- the rewarded-video outcome ----

void ADS_api::showRewardVedioComplete(bool rewarded) {
    // An unwatched video is stored as -1 because 0 already means that nothing is waiting.
    m_nVedioOutcome.store(rewarded ? 1 : -1, std::memory_order_release);
}

void ADS_api::upAdReward(float /*dt*/) {
    // Taking the value and clearing it is one step, so an outcome that
    // arrives meanwhile is kept for the next frame, never lost or doubled.
    const int outcome = m_nVedioOutcome.exchange(0, std::memory_order_acq_rel);
    // 1 is passed on as true and -1 as false; on a frame with nothing waiting the listener is not
    // called.
    if (outcome != 0) QBLT_Advertise::WOLM_showRewardVideoComplete(outcome > 0);
}

void ADS_api::startRewardPoll() {
    eng::Scheduler& scheduler = eng::Director::getInstance()->getScheduler();
    // The node and its timer are checked separately, so a repeated call neither makes a second
    // node nor adds a second timer. The retain holds a reference for the static pointer, since the
    // node gets no parent here.
    if (!g_pTimerNode) {
        g_pTimerNode = eng::Node::create();
        g_pTimerNode->retain();
    }
    // Also after the director dropped every timer (tests do between cases).
    if (!scheduler.isScheduled(kPollKey, g_pTimerNode))
        scheduler.schedule([](float dt) { upAdReward(dt); }, g_pTimerNode, 0.f, false, kPollKey);
}

// ---- JNI entries ----

extern "C" {

// The JVM finds this function by its name, which spells out package, class and method, so renaming
// either side breaks the link.
JNIEXPORT void JNICALL Java_com_vask_ad_AdsApi_nativeOnMainUIThread(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                                    jboolean flag) {
    ADS_api::onMainUIThread(id, flag != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_vask_ad_AdsApi_nativePlayRewardResult(JNIEnv* /*env*/, jclass /*cls*/,
                                                                      jboolean rewarded) {
    // Only stores the atomic, so the reporting Java thread neither waits for a lock nor runs game
    // code.
    ADS_api::showRewardVedioComplete(rewarded != JNI_FALSE);
}

}  // extern "C"
