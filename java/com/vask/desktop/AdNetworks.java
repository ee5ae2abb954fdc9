package com.vask.desktop;

import com.vask.ad.AdsApi;
import java.util.Set;

/**
 * The advertising networks on the desktop: which of them have an
 * interstitial or a rewarded video ready, how a shown video ends, and the
 * banner. Nothing is drawn; every request is written to the journal.
 *
 * Policy text (see setPolicy), each key optional:
 *   interstitial=NAMES  networks with an interstitial ready (default Google)
 *   video=NAMES         networks with a rewarded video ready (default unity)
 *   watch=full|skip     a shown video is watched to its end or closed early (full)
 *   delay=MS            time from showing a video to its close (300)
 *   banner=PX           the banner's height in pixels (100)
 *   bannerReady=yes|no  whether the banner can show (yes)
 *   native=yes|no       whether a native advertisement can show (no)
 * NAMES: a comma-separated list of Google, Facebook, unity, Chartboost,
 * Vungle, Applovin, Google_M, Google_L, Facebook_H, or "none" or "all".
 * At start the policy is every default, or the system property
 * "fruitgame.ads" when the app starts (App.start).
 */
public final class AdNetworks {
    static final String[] NETWORKS = {
        "Google", "Facebook", "unity", "Chartboost", "Vungle", "Applovin", "Google_M", "Google_L", "Facebook_H"
    };

    private static final class Policy {
        final Set<String> interstitials;
        final Set<String> videos;
        final boolean watched;
        final int closeDelayMs;
        final int bannerPx;
        final boolean bannerReady;
        final boolean nativeReady;

        Policy(String text) {
            PolicyText s =
                    new PolicyText(text, "interstitial", "video", "watch", "delay", "banner", "bannerReady", "native");
            interstitials = s.names("interstitial", "Google", NETWORKS);
            videos = s.names("video", "unity", NETWORKS);
            watched = s.choice("watch", "full", "full", "skip").equals("full");
            closeDelayMs = s.number("delay", 300, 0, 600000);
            bannerPx = s.number("banner", 100, 0, 10000);
            bannerReady = s.choice("bannerReady", "yes", "yes", "no").equals("yes");
            nativeReady = s.choice("native", "no", "yes", "no").equals("yes");
        }
    }

    private static volatile Policy policy = new Policy("");

    private AdNetworks() {}

    /** Replaces the whole policy; keys not given take their defaults. Bad text changes nothing. */
    public static void setPolicy(String text) {
        policy = new Policy(text);
    }

    public static boolean showInterstitial(String method, String network) {
        boolean shown = policy.interstitials.contains(network);
        Journal.note(method + "() -> " + shown);
        return shown;
    }

    /** A shown video closes on the worker after the policy's delay, and says so once. */
    public static boolean showRewardVideo(String method, String network) {
        Policy p = policy;
        boolean shown = p.videos.contains(network);
        Journal.note(method + "() -> " + shown);
        if (shown) {
            boolean watched = p.watched;
            JavaThreads.later(p.closeDelayMs, () -> {
                Journal.note("nativePlayRewardResult(" + watched + ")");
                AdsApi.nativePlayRewardResult(watched);
            });
        }
        return shown;
    }

    public static int bannerHeight() {
        int px = policy.bannerPx;
        Journal.note("getBannerViewHeight_Google() -> " + px);
        return px;
    }

    public static boolean bannerReady(String call) {
        boolean ready = policy.bannerReady;
        Journal.note(call + " -> " + ready);
        return ready;
    }

    public static boolean nativeReady(String call) {
        boolean ready = policy.nativeReady;
        Journal.note(call + " -> " + ready);
        return ready;
    }
}
