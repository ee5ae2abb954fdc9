package com.vask.desktop;

/**
 * What the app's activity does first on a phone, for the desktop host: it
 * takes the stand-ins' policies from the system properties "fruitgame.ads"
 * and "fruitgame.store", and initialises the two classes with native
 * methods, which loads the native library; its JNI_OnLoad hands this VM to
 * the game.
 */
public final class App {
    private App() {}

    /**
     * What the activity's end does: the UI thread and the worker stop, so
     * that none calls the native library while the process ends. False when
     * one did not stop in time.
     */
    public static boolean stop() {
        return JavaThreads.stop();
    }

    /** "" once the library is loaded, otherwise why the app could not start. */
    public static String start() {
        try {
            AdNetworks.setPolicy(System.getProperty("fruitgame.ads", ""));
        } catch (IllegalArgumentException e) {
            return "fruitgame.ads: " + e.getMessage();
        }
        try {
            DesktopStore.setPolicy(System.getProperty("fruitgame.store", ""));
        } catch (IllegalArgumentException e) {
            return "fruitgame.store: " + e.getMessage();
        }
        try {
            Class.forName("com.vask.pay.JniApi");
            Class.forName("com.vask.ad.AdsApi");
            return "";
        } catch (Throwable t) {
            Throwable cause = t.getCause() != null ? t.getCause() : t;
            return cause.toString();
        }
    }
}
