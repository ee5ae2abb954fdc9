package com.vask.desktop;

import com.vask.pay.JniApi;

/**
 * The store and the player's account on the desktop. A purchase is answered
 * once, on the worker, a little later; a login answers with the player's id
 * and then asks the game to fetch the cloud data; the cloud save is kept in
 * memory. Every request is written to the journal.
 *
 * Policy text (see setPolicy), each key optional:
 *   pay=ok|fail|none  how purchases end; none never answers (ok)
 *   delay=MS          time until a purchase or a login is answered (300)
 *   login=ok|fail     how a login ends (ok)
 * At start the policy is every default, or the system property
 * "fruitgame.store" when the app starts (App.start).
 */
public final class DesktopStore {
    static final String USER_ID = "desktop-player";
    static final String USER_NAME = "Desktop Player";
    // What the game asks for after a login, in seconds.
    static final float CLOUD_DATA_DELAY = 0.5f;

    // Goods 1 to 5, the coin packs; prices in cents.
    private static final String SHOP = "{\"shop\":["
            + good(1, 99, "$0.99", "Handful of coins")
            + "," + good(2, 299, "$2.99", "Bag of coins")
            + "," + good(3, 499, "$4.99", "Sack of coins")
            + "," + good(4, 999, "$9.99", "Chest of coins")
            + "," + good(5, 1999, "$19.99", "Vault of coins")
            + "]}";
    private static final String COMMON = "{\"userid\":\"" + USER_ID + "\",\"UserName\":\"" + USER_NAME
            + "\",\"IsDebug\":0,\"SystemLanaguage\":\"en\"}";

    private static final class Policy {
        final String pay;
        final int delayMs;
        final boolean loginOk;

        Policy(String text) {
            PolicyText s = new PolicyText(text, "pay", "delay", "login");
            pay = s.choice("pay", "ok", "ok", "fail", "none");
            delayMs = s.number("delay", 300, 0, 600000);
            loginOk = s.choice("login", "ok", "ok", "fail").equals("ok");
        }
    }

    private static volatile Policy policy = new Policy("");
    private static final Object cloudLock = new Object();
    private static String cloudData = "";

    private DesktopStore() {}

    private static String good(int id, int cents, String des, String name) {
        String price = String.format("%d.%02d", cents / 100, cents % 100);
        return "{\"shopId\":\"" + id + "\",\"price\":\"" + cents + "\",\"des\":\"" + des + "\",\"priceStr\":\""
                + price + "\",\"goodType\":\"2\",\"name\":\"" + name + "\",\"remark\":\"coin pack " + id
                + "\",\"gamePrice\":\"" + price + "\"}";
    }

    /** Replaces the whole policy; keys not given take their defaults. Bad text changes nothing. */
    public static void setPolicy(String text) {
        policy = new Policy(text);
    }

    public static void pay(int goodId) {
        Policy p = policy;
        // The request is stamped with the game's own clock, as a receipt would be.
        Journal.note("pay(" + goodId + ") at " + JniApi.nativeGetNowTime());
        if (p.pay.equals("none")) return;
        boolean ok = p.pay.equals("ok");
        JavaThreads.later(p.delayMs, () -> {
            Journal.note("nativePayResult(" + goodId + ", " + ok + ")");
            JniApi.nativePayResult(goodId, ok);
        });
    }

    public static void gameExit() {
        Journal.note("gameExit()");
    }

    public static String shopInfo() {
        Journal.note("getShopInfo()");
        return SHOP;
    }

    public static String commonInfo() {
        Journal.note("getCommonInfo()");
        return COMMON;
    }

    public static void saveNetData(String data, int flag) {
        Journal.note("savaNetData(" + data.length() + " chars, " + flag + ")");
        synchronized (cloudLock) {
            cloudData = data;
        }
    }

    public static String netSaveData() {
        Journal.note("getNetSavaData()");
        synchronized (cloudLock) {
            return cloudData;
        }
    }

    public static void toGetNetData() {
        Journal.note("toGetNetData()");
    }

    public static void login(String how) {
        Policy p = policy;
        Journal.note(how + "()");
        JavaThreads.later(p.delayMs, () -> {
            if (!p.loginOk) {
                Journal.note("nativeLoginInResult(false)");
                JniApi.nativeLoginInResult(false, "sign-in cancelled");
                return;
            }
            Journal.note("nativeSetCommonInfoUserId(" + USER_ID + ")");
            JniApi.nativeSetCommonInfoUserId(USER_ID);
            Journal.note("nativeLoginInResult(true)");
            JniApi.nativeLoginInResult(true, "signed in as " + USER_NAME);
            Journal.note("nativeToContaingGetNetData(" + CLOUD_DATA_DELAY + ")");
            JniApi.nativeToContaingGetNetData(CLOUD_DATA_DELAY);
        });
    }

    public static void logout() {
        Journal.note("loginOut()");
        JavaThreads.later(policy.delayMs, () -> {
            Journal.note("nativeLoginOutResult(true)");
            JniApi.nativeLoginOutResult(true, "");
        });
    }
}
