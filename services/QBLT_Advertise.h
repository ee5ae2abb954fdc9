// The advertising facade the game calls: interstitials and rewarded videos
// through a waterfall over the networks (the first network that shows one
// ends it), shown on the Java UI thread; the banner and the native
// advertisement in design coordinates; and the rewarded-video outcome,
// posted on the game thread as "MESSAGE_ADVERTISE_WATCH_COMPLETE" with an
// eng::Integer of 1 (watched to the end) or -1.
#pragma once

#include <atomic>

#include "services/ADS_api.h"

class QBLT_Advertise {
public:
    QBLT_Advertise() = delete;

    // The waterfall orders; rows 6 to 8 ask network 0 nine times.
    static const ADS_PLATFORM_TYPE g_AdsPlatformQueue[9][9];

    // Interstitial request from the game thread: row 1 for true, 0 for false,
    // run on the Java UI thread. No outcome comes back.
    static void WOLM_showChaPinAds(bool flag);
    // Java UI thread.
    static void WOLM_showChaPinAdsOnUIMainThread(bool flag);
    // Rows above 6 (and below 0) answer false without asking.
    static bool WOLM_showChaPinWithAdsQueue(int row);
    static bool WOLM_showChaPinWithPlatForm(ADS_PLATFORM_TYPE platform);

    // Rewarded-video request from the game thread; its outcome comes back as
    // the notification, exactly once per video the Java side reports and
    // once when no network has one.
    static void WOLM_showRewardVideoAds();
    // Java UI thread: the waterfall of row 1, or the outcome -1 and an alert.
    static void WOLM_showRewardVideoAdsOnUIMainThread(bool flag);
    // Rows above 8 (and below 0) answer false without asking.
    static bool WOLM_showAdsRewardVideoWithAdsQueue(int row);
    // Only networks 0 to 5 have rewarded videos.
    static bool WOLM_showAdsRewardVideoWithPlatForm(ADS_PLATFORM_TYPE platform);
    // Game thread: hides the wait indicator and posts the outcome.
    static bool WOLM_showRewardVideoComplete(bool watched);

    // One network only, on the UI thread (ids 1 and 0 keep their first
    // callable, so after an ordinary request these run the ordinary one).
    static void WOLM_showChaPinAdsTest(ADS_PLATFORM_TYPE platform);
    static void WOLM_showRewardVideoAdsTest(ADS_PLATFORM_TYPE platform);

    static void WOLM_setIsShowAds(bool show);

    // Banner in design units.
    static float WOLM_getBannerViewHeight();
    static bool WOLM_loadBanner(float x, float y);
    static void WOLM_showBanner();
    static void WOLM_hideBanner();
    static bool WOLM_IsCanShowBanner();

    // Native advertisement in a design rectangle.
    static bool WOLM_showNativeAds(float x, float y, float width, float height);
    static void WOLM_hideNativeAds(bool hide);
    static void WOLM_refreshNativeAds();
    static bool WOLM_IsCanShowNativeAds();

    static void WOLM_showSendMail(int a, int b);
    static void WOLM_showMoreGames();
    static void WOLM_showPrivacyWeb();
    static void WOLM_showTermsOfService();
    static void WOLM_rateTheApp();
    static void WOLM_showLoadingVideo();
    static void WOLM_hideLoadingVideo();
    static void WOLM_deleteAdsCachedFiles();

private:
    // The network of the test requests; read on the UI thread.
    static std::atomic<ADS_PLATFORM_TYPE> m_eWillShowPLATFORM;
    static bool m_bIsShowADS;
};
