package com.vask.ad;

import com.vask.desktop.AdNetworks;
import com.vask.desktop.JavaThreads;
import com.vask.desktop.Journal;

/**
 * Advertising methods the game calls, and the native methods through which
 * this side answers. Each show method answers true only when it shows an
 * advertisement. Loads the native library too, so that its native methods
 * resolve even when this class is the first the game reaches.
 */
public final class AdsApi {
    static {
        System.loadLibrary("fruitgame");
    }

    private AdsApi() {}

    public static boolean showADSInterstitial_Google() {
        return AdNetworks.showInterstitial("showADSInterstitial_Google", "Google");
    }

    public static boolean showADSInterstitial_Facebook() {
        return AdNetworks.showInterstitial("showADSInterstitial_Facebook", "Facebook");
    }

    public static boolean showADSInterstitial_unity() {
        return AdNetworks.showInterstitial("showADSInterstitial_unity", "unity");
    }

    public static boolean showADSInterstitial_Chartboost() {
        return AdNetworks.showInterstitial("showADSInterstitial_Chartboost", "Chartboost");
    }

    public static boolean showADSInterstitial_Vungle() {
        return AdNetworks.showInterstitial("showADSInterstitial_Vungle", "Vungle");
    }

    public static boolean showADSInterstitial_Applovin() {
        return AdNetworks.showInterstitial("showADSInterstitial_Applovin", "Applovin");
    }

    public static boolean showADSInterstitial_Google_M() {
        return AdNetworks.showInterstitial("showADSInterstitial_Google_M", "Google_M");
    }

    public static boolean showADSInterstitial_Google_L() {
        return AdNetworks.showInterstitial("showADSInterstitial_Google_L", "Google_L");
    }

    public static boolean showADSInterstitial_Facebook_H() {
        return AdNetworks.showInterstitial("showADSInterstitial_Facebook_H", "Facebook_H");
    }

    public static boolean showADSRewardVideo_googleAds() {
        return AdNetworks.showRewardVideo("showADSRewardVideo_googleAds", "Google");
    }

    public static boolean showADSRewardVideo_Facebook() {
        return AdNetworks.showRewardVideo("showADSRewardVideo_Facebook", "Facebook");
    }

    public static boolean showADSRewardVideo_unity() {
        return AdNetworks.showRewardVideo("showADSRewardVideo_unity", "unity");
    }

    public static boolean showADSRewardVideo_Chartboost() {
        return AdNetworks.showRewardVideo("showADSRewardVideo_Chartboost", "Chartboost");
    }

    public static boolean showADSRewardVideo_Vungle() {
        return AdNetworks.showRewardVideo("showADSRewardVideo_Vungle", "Vungle");
    }

    public static boolean showADSRewardVideo_Applovin() {
        return AdNetworks.showRewardVideo("showADSRewardVideo_Applovin", "Applovin");
    }

    public static void rateApp() {
        Journal.note("rateApp()");
    }

    public static void goPolicyWebsite() {
        Journal.note("goPolicyWebsite()");
    }

    public static void showWaitVideo() {
        Journal.note("showWaitVideo()");
    }

    public static void hideWaitVideo() {
        Journal.note("hideWaitVideo()");
    }

    public static void showMoreGames() {
        Journal.note("showMoreGames()");
    }

    public static void goTearmsOfService() {
        Journal.note("goTearmsOfService()");
    }

    public static void deleteAdsCachedFiles() {
        Journal.note("deleteAdsCachedFiles()");
    }

    public static void refreshNative_Google() {
        Journal.note("refreshNative_Google()");
    }

    public static void sendMail(int level, int kind) {
        Journal.note("sendMail(" + level + ", " + kind + ")");
    }

    public static void showAlert(String message, String title, String button1, String button2) {
        Journal.note("showAlert(" + message + ", " + title + ", " + button1 + ", " + button2 + ")");
    }

    public static boolean showADSNative_Google(int left, int top, int width, int height) {
        return AdNetworks.nativeReady("showADSNative_Google(" + left + ", " + top + ", " + width + ", " + height + ")");
    }

    public static boolean showADSNative_Google() {
        return AdNetworks.nativeReady("showADSNative_Google()");
    }

    public static void hideADSNative_Google(boolean hide) {
        Journal.note("hideADSNative_Google(" + hide + ")");
    }

    public static boolean isCanShowNative_Google() {
        return AdNetworks.nativeReady("isCanShowNative_Google()");
    }

    public static boolean getIsCanShowBanner_Google() {
        return AdNetworks.bannerReady("getIsCanShowBanner_Google()");
    }

    public static void hideBannerAd_Google(boolean hide) {
        Journal.note("hideBannerAd_Google(" + hide + ")");
    }

    public static boolean loadBannerAd_Google(int x, int y) {
        return AdNetworks.bannerReady("loadBannerAd_Google(" + x + ", " + y + ")");
    }

    public static int getBannerViewHeight_Google() {
        return AdNetworks.bannerHeight();
    }

    /** Calls nativeOnMainUIThread(id, flag) once, on the UI thread. */
    public static void runOnUIMainThread(int id, boolean flag) {
        Journal.note("runOnUIMainThread(" + id + ", " + flag + ")");
        JavaThreads.onUiThread(() -> nativeOnMainUIThread(id, flag));
    }

    // The UI thread only.
    public static native void nativeOnMainUIThread(int id, boolean flag);
    // Any thread, once per shown rewarded video, when it has closed.
    public static native void nativePlayRewardResult(boolean rewarded);
}
