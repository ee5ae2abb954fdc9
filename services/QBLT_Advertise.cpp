/*
 * Picks which advertising network to ask and carries requests and coordinates from the game to
 * ADS_api. An interstitial or rewarded-video request is passed to the Java UI thread, where a row
 * of g_AdsPlatformQueue is walked until one network's show call answers true. A rewarded request
 * also raises a wait indicator, which WOLM_showRewardVideoComplete lowers when it posts the
 * outcome. Banner and native calls skip the queue, go straight to the Google functions and convert
 * design units by the view's scale.
 */
#include "services/QBLT_Advertise.h"

#include "engine/Containers.h"
#include "engine/Director.h"
#include "engine/Notification.h"

// Each of rows 0 to 5 names all nine networks once and starts with a different one; ADS_Google_L
// comes last in all six. Keep nine names in a row: missing ones are filled with the enum's zero
// value, as the empty rows are.
const ADS_PLATFORM_TYPE QBLT_Advertise::g_AdsPlatformQueue[9][9] = {
    {ADS_Google, ADS_Facebook_H, ADS_Google_M, ADS_Facebook, ADS_unity, ADS_Chartboost, ADS_Vungle,
     ADS_Applovin, ADS_Google_L},
    {ADS_Facebook_H, ADS_Google, ADS_Facebook, ADS_Google_M, ADS_unity, ADS_Chartboost, ADS_Vungle,
     ADS_Applovin, ADS_Google_L},
    {ADS_unity, ADS_Chartboost, ADS_Vungle, ADS_Applovin, ADS_Google, ADS_Facebook_H, ADS_Facebook,
     ADS_Google_M, ADS_Google_L},
    {ADS_Chartboost, ADS_unity, ADS_Vungle, ADS_Applovin, ADS_Google, ADS_Facebook_H, ADS_Facebook,
     ADS_Google_M, ADS_Google_L},
    {ADS_Vungle, ADS_unity, ADS_Chartboost, ADS_Applovin, ADS_Google, ADS_Facebook_H, ADS_Facebook,
     ADS_Google_M, ADS_Google_L},
    {ADS_Applovin, ADS_unity, ADS_Chartboost, ADS_Vungle, ADS_Google, ADS_Facebook_H, ADS_Facebook,
     ADS_Google_M, ADS_Google_L},
    {},
    {},
    {},
};

std::atomic<ADS_PLATFORM_TYPE> QBLT_Advertise::m_eWillShowPLATFORM{ADS_NONE};
bool QBLT_Advertise::m_bIsShowADS = true;

namespace {

// Each id stays bound to the first callable run under it, so the two kinds of request need
// separate ids; under a shared one, a video request could run the interstitial callable.
constexpr int kRewardVideoId = 0;
constexpr int kInterstitialId = 1;

// Tries the networks of one row in order; true at the first that shows.
bool waterfall(int row, int lastRow, bool (*show)(ADS_PLATFORM_TYPE)) {
    // Checked before the table is indexed. lastRow is inclusive and must not exceed 8, the table's
    // last row.
    if (row < 0 || row > lastRow) return false;
    for (ADS_PLATFORM_TYPE platform : QBLT_Advertise::g_AdsPlatformQueue[row])
        if (show(platform)) return true;
    return false;
}

// The view's scale, content scale factor and viewport origin, as the
// design-to-pixel conversions need them; a plain 1:1 without a view.
struct ViewMetrics {
    float scaleX = 1.f, scaleY = 1.f, contentScale = 1.f;
    eng::Point viewportOrigin;
};

ViewMetrics viewMetrics() {
    ViewMetrics m;
    eng::Director* director = eng::Director::getInstance();
    m.contentScale = director->getContentScaleFactor();
    if (eng::GLView* view = director->getOpenGLView()) {
        m.scaleX = view->getScaleX();
        m.scaleY = view->getScaleY();
        m.viewportOrigin = view->getViewPortRect().origin;
    }
    return m;
}

}  // namespace

// ---- interstitials ----

void QBLT_Advertise::WOLM_showChaPinAds(bool flag) {
    ADS_api::runOnUIMainThread(kInterstitialId, &WOLM_showChaPinAdsOnUIMainThread, flag);
}

void QBLT_Advertise::WOLM_showChaPinAdsOnUIMainThread(bool flag) {
    WOLM_showChaPinWithAdsQueue(flag ? 1 : 0);
}

bool QBLT_Advertise::WOLM_showChaPinWithAdsQueue(int row) {
    return waterfall(row, 6, &WOLM_showChaPinWithPlatForm);
}

bool QBLT_Advertise::WOLM_showChaPinWithPlatForm(ADS_PLATFORM_TYPE platform) {
    switch (platform) {
        case ADS_Google:
            return ADS_api::showADSInterstitial_Google();
        case ADS_Facebook:
            return ADS_api::showADSInterstitial_Facebook();
        case ADS_unity:
            return ADS_api::showADSInterstitial_unity();
        case ADS_Chartboost:
            return ADS_api::showADSInterstitial_Chartboost();
        case ADS_Vungle:
            return ADS_api::showADSInterstitial_Vungle();
        case ADS_Applovin:
            return ADS_api::showADSInterstitial_Applovin();
        case ADS_Google_M:
            return ADS_api::showADSInterstitial_Google_M();
        case ADS_Google_L:
            return ADS_api::showADSInterstitial_Google_L();
        case ADS_Facebook_H:
            return ADS_api::showADSInterstitial_Facebook_H();
        default:
            return false;
    }
}

// ---- rewarded videos ----

void QBLT_Advertise::WOLM_showRewardVideoAds() {
    // Started before the request is queued, so that the poll does not begin after the UI thread
    // has already reported an outcome.
    ADS_api::startRewardPoll();
    ADS_api::runOnUIMainThread(kRewardVideoId, &WOLM_showRewardVideoAdsOnUIMainThread, false);
}

void QBLT_Advertise::WOLM_showRewardVideoAdsOnUIMainThread(bool /*flag*/) {
    ADS_api::showWaitVideo();
    // Row 1 starts with ADS_Facebook_H, which has no case in the rewarded-video switch and counts
    // as not shown. The networks really asked are therefore ADS_Google, ADS_Facebook, ADS_unity,
    // ADS_Chartboost, ADS_Vungle and ADS_Applovin, in that order.
    if (WOLM_showAdsRewardVideoWithAdsQueue(1)) return;
    // No network had a video: the game hears it as a video not watched.
    ADS_api::showRewardVedioComplete(false);
    ADS_api::showAlert("No video available. Please try again!", "", "OK", "");
}

bool QBLT_Advertise::WOLM_showAdsRewardVideoWithAdsQueue(int row) {
    return waterfall(row, 8, &WOLM_showAdsRewardVideoWithPlatForm);
}

bool QBLT_Advertise::WOLM_showAdsRewardVideoWithPlatForm(ADS_PLATFORM_TYPE platform) {
    switch (platform) {
        case ADS_Google:
            return ADS_api::showADSRewardVideo_googleAds();
        case ADS_Facebook:
            return ADS_api::showADSRewardVideo_Facebook();
        case ADS_unity:
            return ADS_api::showADSRewardVideo_unity();
        case ADS_Chartboost:
            return ADS_api::showADSRewardVideo_Chartboost();
        case ADS_Vungle:
            return ADS_api::showADSRewardVideo_Vungle();
        case ADS_Applovin:
            return ADS_api::showADSRewardVideo_Applovin();
        default:
            return false;
    }
}

bool QBLT_Advertise::WOLM_showRewardVideoComplete(bool watched) {
    // Lowered for both outcomes and before the observers are told. The true returned below does
    // not say whether the video was watched.
    ADS_api::hideWaitVideo();
    eng::NotificationCenter::getInstance()->postNotification("MESSAGE_ADVERTISE_WATCH_COMPLETE",
                                                             eng::Integer::create(watched ? 1 : -1));
    return true;
}

// ---- one network ----

void QBLT_Advertise::WOLM_showChaPinAdsTest(ADS_PLATFORM_TYPE platform) {
    // The network goes through the atomic because the id keeps its first callable: a captured
    // platform would stay that of the first test request, while this way a run shows the network
    // stored last.
    m_eWillShowPLATFORM.store(platform);
    ADS_api::runOnUIMainThread(
        kInterstitialId, [](bool) { WOLM_showChaPinWithPlatForm(m_eWillShowPLATFORM.load()); }, false);
}

void QBLT_Advertise::WOLM_showRewardVideoAdsTest(ADS_PLATFORM_TYPE platform) {
    m_eWillShowPLATFORM.store(platform);
    ADS_api::runOnUIMainThread(
        kRewardVideoId, [](bool) { WOLM_showAdsRewardVideoWithPlatForm(m_eWillShowPLATFORM.load()); }, false);
}

void QBLT_Advertise::WOLM_setIsShowAds(bool show) {
    m_bIsShowADS = show;
}

// ---- banner and native advertisement ----

float QBLT_Advertise::WOLM_getBannerViewHeight() {
    const ViewMetrics m = viewMetrics();
    // Guards the division below. The result inverts the vertical scaling of WOLM_loadBanner: a
    // height of 50 with content scale 2 and scaleY 0.5 gives 50 * 2 / 0.5 = 200 design units, and
    // 200 scales back to 0.5 * 200 / 2 = 50.
    if (m.scaleY <= 0.f) return 0.f;
    return ADS_api::getBannerViewHeight_Google() * m.contentScale / m.scaleY;
}

bool QBLT_Advertise::WOLM_loadBanner(float x, float y) {
    const ViewMetrics m = viewMetrics();
    return ADS_api::loadBannerAd_Google(m.scaleX * x / m.contentScale, m.scaleY * y / m.contentScale);
}

void QBLT_Advertise::WOLM_showBanner() {
    // The argument asks for hiding, so false shows the banner.
    ADS_api::hideBannerAd_Google(false);
}

void QBLT_Advertise::WOLM_hideBanner() {
    ADS_api::hideBannerAd_Google(true);
}

bool QBLT_Advertise::WOLM_IsCanShowBanner() {
    return ADS_api::getIsCanShowBanner_Google();
}

bool QBLT_Advertise::WOLM_showNativeAds(float x, float y, float width, float height) {
    const ViewMetrics m = viewMetrics();
    // convertToUI takes the design point, so it comes before the scaling. The viewport origin is
    // added in scaled units, before the division: ui.x 100, scaleX 2, origin 40 and content scale
    // 2 give (200 + 40) / 2 = 120. Width and height are lengths and take no origin.
    const eng::Point ui = eng::Director::getInstance()->convertToUI(eng::Point(x, y));
    const float f = m.contentScale;
    return ADS_api::showADSNative_Google((m.scaleX * ui.x + m.viewportOrigin.x) / f,
                                         (m.scaleY * ui.y + m.viewportOrigin.y) / f, m.scaleX * width / f,
                                         m.scaleY * height / f);
}

void QBLT_Advertise::WOLM_hideNativeAds(bool hide) {
    ADS_api::hideADSNative_Google(hide);
}

void QBLT_Advertise::WOLM_refreshNativeAds() {
    ADS_api::refreshNative_Google();
}

bool QBLT_Advertise::WOLM_IsCanShowNativeAds() {
    return ADS_api::isCanShowNative_Google();
}

// ---- other Java pages ----

void QBLT_Advertise::WOLM_showSendMail(int a, int b) {
    ADS_api::sendMail(a, b);
}
void QBLT_Advertise::WOLM_showMoreGames() {
    ADS_api::showMoreGames();
}
void QBLT_Advertise::WOLM_showPrivacyWeb() {
    ADS_api::goPolicyWebsite();
}
void QBLT_Advertise::WOLM_showTermsOfService() {
    ADS_api::goTearmsOfService();
}
void QBLT_Advertise::WOLM_rateTheApp() {
    ADS_api::rateApp();
}
// A rewarded request raises this same indicator, so an outcome posted in the meantime lowers it as
// well.
void QBLT_Advertise::WOLM_showLoadingVideo() {
    ADS_api::showWaitVideo();
}
void QBLT_Advertise::WOLM_hideLoadingVideo() {
    ADS_api::hideWaitVideo();
}
void QBLT_Advertise::WOLM_deleteAdsCachedFiles() {
    ADS_api::deleteAdsCachedFiles();
}
