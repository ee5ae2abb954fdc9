package com.vask.pay;

import com.vask.desktop.DesktopStore;

/**
 * Store and account methods the game calls, and the native methods through
 * which this side answers. The native library is loaded with this class.
 */
public final class JniApi {
    static {
        System.loadLibrary("fruitgame");
    }

    private JniApi() {}

    public static void pay(int goodId) {
        DesktopStore.pay(goodId);
    }

    public static void gameExit() {
        DesktopStore.gameExit();
    }

    public static String getShopInfo() {
        return DesktopStore.shopInfo();
    }

    public static String getCommonInfo() {
        return DesktopStore.commonInfo();
    }

    public static void savaNetData(String data, int flag) {
        DesktopStore.saveNetData(data, flag);
    }

    public static String getNetSavaData() {
        return DesktopStore.netSaveData();
    }

    public static void toGetNetData() {
        DesktopStore.toGetNetData();
    }

    public static void loginAuto() {
        DesktopStore.login("loginAuto");
    }

    public static void loginHand() {
        DesktopStore.login("loginHand");
    }

    public static void loginOut() {
        DesktopStore.logout();
    }

    // Any thread.
    public static native void nativePayResult(int goodId, boolean ok);
    public static native void nativeLoginInResult(boolean ok, String message);
    public static native void nativeLoginOutResult(boolean ok, String message);
    public static native void nativeDownLoadHeadUrl(String url);
    public static native void nativeToContaingGetNetData(float delaySeconds);
    public static native long nativeGetNowTime();
    public static native void nativeSetCommonInfoUserId(String userId);
}
