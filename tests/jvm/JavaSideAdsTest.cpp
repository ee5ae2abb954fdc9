// Advertising and analytics over the real Java side: every Java method the
// bridges name is found with its signature and called through the VM, the
// waterfalls follow the Java side's networks, and rewarded videos come back
// to the game thread once, from the Java side's own threads.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "services/ADS_api.h"
#include "services/Analytics_api.h"
#include "services/QBLT_Advertise.h"
#include "tests/jvm/JvmSupport.h"
#include "ui/RewardVideoNode.h"

namespace jvmtest {
namespace {

// These tests set a policy on the Java side, make a request through the native bridges, and
// compare the journal of Java calls, where each line carries the thread it ran on. Taking the
// journal also empties it, so a test takes it once beforehand to drop older lines. Work may
// continue on the Java UI thread and the worker after a request returns, so tests settle those
// threads before reading the journal. Video outcomes collect in the fixture's outcomes_ while the
// test steps frames on the game thread. Truth values are spelled as the journal spells them, so
// expected lines can be built by joining strings.
std::string text(bool b) {
    return b ? "true" : "false";
}

// Both are the common start of Java method names. They build the expected lines, as in
// "showADSInterstitial_" + "unity" + "() -> true", and also filter the journal.
const char* const kInterstitial = "showADSInterstitial_";
const char* const kRewarded = "showADSRewardVideo_";
// The order is the expectation: a waterfall asks from the left and stops at the first network that
// shows.
const std::vector<std::string> kInterstitialRow0 = {
    "Google", "Facebook_H", "Google_M", "Facebook", "unity", "Chartboost", "Vungle", "Applovin", "Google_L"};
// The same nine networks as row 0; only the first four places differ.
const std::vector<std::string> kInterstitialRow1 = {"Facebook_H", "Google", "Facebook", "Google_M", "unity",
                                                    "Chartboost", "Vungle", "Applovin", "Google_L"};
// Row 1 (and 0) of the rewarded waterfall, less the networks without videos,
// which answer false without asking Java.
const std::vector<std::string> kVideoNetworks = {"googleAds",  "Facebook", "unity",
                                                 "Chartboost", "Vungle",   "Applovin"};

using JavaSideAdsTest = JavaSideTest;

TEST_F(JavaSideAdsTest, EveryBridgeMethodReachesItsJavaMethod) {
    // Interstitials answer true and videos false, so both truth values are seen to come back
    // through the bridge.
    ASSERT_TRUE(setAdPolicy("interstitial=all;video=none;banner=77;bannerReady=yes;native=yes"));
    // Calls with different return types share one table because each lambda turns its result into
    // text; a void call gives the empty string.
    struct Case {
        std::string journal;                // what the Java side noted
        std::function<std::string()> call;  // the bridge call, answering its result as text
        std::string result;
    };
    std::vector<Case> cases;
    const std::pair<const char*, bool (*)()> interstitials[] = {
        {"Google", &ADS_api::showADSInterstitial_Google},
        {"Facebook", &ADS_api::showADSInterstitial_Facebook},
        {"unity", &ADS_api::showADSInterstitial_unity},
        {"Chartboost", &ADS_api::showADSInterstitial_Chartboost},
        {"Vungle", &ADS_api::showADSInterstitial_Vungle},
        {"Applovin", &ADS_api::showADSInterstitial_Applovin},
        {"Google_M", &ADS_api::showADSInterstitial_Google_M},
        {"Google_L", &ADS_api::showADSInterstitial_Google_L},
        {"Facebook_H", &ADS_api::showADSInterstitial_Facebook_H},
    };
    // The init capture copies the function pointer into the lambda, since the call is made after
    // this loop has ended. It also avoids capturing a structured binding by name, which C++17 does
    // not allow.
    for (const auto& [name, fn] : interstitials)
        cases.push_back(
            {std::string(kInterstitial) + name + "() -> true", [fn = fn] { return text(fn()); }, "true"});
    const std::pair<const char*, bool (*)()> videos[] = {
        {"googleAds", &ADS_api::showADSRewardVideo_googleAds},
        {"Facebook", &ADS_api::showADSRewardVideo_Facebook},
        {"unity", &ADS_api::showADSRewardVideo_unity},
        {"Chartboost", &ADS_api::showADSRewardVideo_Chartboost},
        {"Vungle", &ADS_api::showADSRewardVideo_Vungle},
        {"Applovin", &ADS_api::showADSRewardVideo_Applovin},
    };
    for (const auto& [name, fn] : videos)
        cases.push_back(
            {std::string(kRewarded) + name + "() -> false", [fn = fn] { return text(fn()); }, "false"});
    const std::pair<const char*, void (*)()> plain[] = {
        {"rateApp", &ADS_api::rateApp},
        {"goPolicyWebsite", &ADS_api::goPolicyWebsite},
        {"showWaitVideo", &ADS_api::showWaitVideo},
        {"hideWaitVideo", &ADS_api::hideWaitVideo},
        {"showMoreGames", &ADS_api::showMoreGames},
        {"goTearmsOfService", &ADS_api::goTearmsOfService},
        {"deleteAdsCachedFiles", &ADS_api::deleteAdsCachedFiles},
        {"refreshNative_Google", &ADS_api::refreshNative_Google},
    };
    // The comma expression runs the void function first and then yields an empty string as the
    // result.
    for (const auto& [name, fn] : plain)
        cases.push_back({std::string(name) + "()", [fn = fn] { return (fn(), std::string()); }, ""});
    // The last character takes four bytes in UTF-8 and a surrogate pair in Java's UTF-16; the
    // journal has to give back the same bytes.
    const std::string alert = "Pr\xC3\xAAt ? \xE2\x98\x95 \xF0\x9F\x98\x80";  // outside ASCII and the BMP
    // For the native ad position, -1.5 has to arrive as -1, where rounding down would give -2. The
    // empty last argument of showAlert leaves the line ending in "OK, )".
    cases.insert(
        cases.end(),
        {
            {"sendMail(31, 0)", [] { return (ADS_api::sendMail(31, 0), std::string()); }, ""},
            {"showAlert(" + alert + ", title, OK, )",
             [&] { return (ADS_api::showAlert(alert, "title", "OK", ""), std::string()); }, ""},
            // Pixels truncated toward zero.
            {"showADSNative_Google(10, -1, 300, 50) -> true",
             [] { return text(ADS_api::showADSNative_Google(10.9f, -1.5f, 300.2f, 50.7f)); }, "true"},
            {"showADSNative_Google() -> true", [] { return text(ADS_api::showADSNative_Google()); }, "true"},
            {"hideADSNative_Google(true)",
             [] { return (ADS_api::hideADSNative_Google(true), std::string()); }, ""},
            {"isCanShowNative_Google() -> true", [] { return text(ADS_api::isCanShowNative_Google()); },
             "true"},
            {"getIsCanShowBanner_Google() -> true", [] { return text(ADS_api::getIsCanShowBanner_Google()); },
             "true"},
            {"hideBannerAd_Google(false)",
             [] { return (ADS_api::hideBannerAd_Google(false), std::string()); }, ""},
            {"loadBannerAd_Google(-1, -1) -> true",
             [] { return text(ADS_api::loadBannerAd_Google(-1.f, -1.f)); }, "true"},
            {"getBannerViewHeight_Google() -> 77",
             [] { return std::to_string(static_cast<int>(ADS_api::getBannerViewHeight_Google())); }, "77"},
            {"archievedLevel_Facebook(15)",
             [] { return (Analytics_api::archievedLevel_Facebook("15"), std::string()); }, ""},
            {"archievedLevel_Firebase(15)",
             [] { return (Analytics_api::archievedLevel_Firebase("15"), std::string()); }, ""},
            {"archievedLevel_Appsflyer(15)",
             [] { return (Analytics_api::archievedLevel_Appsflyer("15"), std::string()); }, ""},
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        EXPECT_EQ(c.call(), c.result);
        // Comparing the whole journal proves three things at once: the call reached Java once,
        // with these arguments, and on the game thread. Taking it here also leaves it empty for
        // the next case.
        EXPECT_EQ(takeJournal(), (std::vector<Line>{{kGame, c.journal}}));
    }
}

TEST_F(JavaSideAdsTest, UiThreadCallsBackWithTheFlag) {
    std::mutex mutex;
    std::vector<std::pair<bool, std::thread::id>> runs;
    // This runs on the Java UI thread while the test goes on, hence the lock around the list.
    auto record = [&](bool flag) {
        std::lock_guard<std::mutex> lock(mutex);
        runs.push_back({flag, std::this_thread::get_id()});
    };
    // Both requests use id 5. The second passes another callable, which has to be ignored, while
    // its flag false still has to reach the first one.
    ADS_api::runOnUIMainThread(5, record, true);
    // The id keeps its first callable; the flag is the new request's.
    ADS_api::runOnUIMainThread(
        5, [](bool) { ADD_FAILURE() << "the second callable ran"; }, false);
    // Both callbacks must be done before the list is read, and before the test returns, because
    // record refers to locals of this function.
    ASSERT_TRUE(settle());
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].first);
    EXPECT_FALSE(runs[1].first);
    EXPECT_NE(runs[0].second, std::this_thread::get_id());
    EXPECT_EQ(runs[0].second, runs[1].second) << "one UI thread";
    // The requests are noted on the game thread although the callables run on the UI thread.
    EXPECT_EQ(takeJournal(), (std::vector<Line>{{kGame, "runOnUIMainThread(5, true)"},
                                                {kGame, "runOnUIMainThread(5, false)"}}));
}

TEST_F(JavaSideAdsTest, WaterfallsFollowTheJavaSidesNetworks) {
    // Each case sets a policy, sends one request and lists the networks that have to be asked, in
    // order. With "interstitial=Facebook,Vungle" row 0 gets as far as Facebook in fourth place, so
    // Vungle, further down, must not be asked.
    const struct {
        const char* name;
        std::string policy;
        std::function<std::optional<bool>()>
            request;  // whether one showed; nullopt when shown on the UI thread
        const char* prefix;
        // When a network shows, it is the last one here; when none is ready, this is the whole
        // row. A row number outside the table gives an empty list for interstitials.
        std::vector<std::string> tried;
        // The thread the networks are asked on: the UI thread for WOLM_showChaPinAds, the calling
        // game thread when a queue function is called directly.
        const char* thread;
        std::string shownBy;  // the last tried, when it showed
    } cases[] = {
        {"interstitial request false: row 0 until Facebook",
         "interstitial=Facebook,Vungle",
         [] { return (QBLT_Advertise::WOLM_showChaPinAds(false), std::nullopt); },
         kInterstitial,
         {"Google", "Facebook_H", "Google_M", "Facebook"},
         kUi,
         "Facebook"},
        {"interstitial request false, none ready", "interstitial=none",
         [] { return (QBLT_Advertise::WOLM_showChaPinAds(false), std::nullopt); }, kInterstitial,
         kInterstitialRow0, kUi, ""},
        {"interstitial request true: row 1 until Google_M",
         "interstitial=Google_M",
         [] { return (QBLT_Advertise::WOLM_showChaPinAds(true), std::nullopt); },
         kInterstitial,
         {"Facebook_H", "Google", "Facebook", "Google_M"},
         kUi,
         "Google_M"},
        {"interstitial row 1, none ready", "interstitial=none",
         []() -> std::optional<bool> { return QBLT_Advertise::WOLM_showChaPinWithAdsQueue(1); },
         kInterstitial, kInterstitialRow1, kGame, ""},
        {"interstitial row 7 asks nobody",
         "interstitial=all",
         []() -> std::optional<bool> { return QBLT_Advertise::WOLM_showChaPinWithAdsQueue(7); },
         kInterstitial,
         {},
         kGame,
         ""},
        {"rewarded row 1 until Chartboost",
         "video=Chartboost,Applovin;delay=0",
         []() -> std::optional<bool> { return QBLT_Advertise::WOLM_showAdsRewardVideoWithAdsQueue(1); },
         kRewarded,
         {"googleAds", "Facebook", "unity", "Chartboost"},
         kGame,
         "Chartboost"},
        {"rewarded row 1, none ready", "video=none",
         []() -> std::optional<bool> { return QBLT_Advertise::WOLM_showAdsRewardVideoWithAdsQueue(1); },
         kRewarded, kVideoNetworks, kGame, ""},
        {"rewarded row 0, none ready", "video=none",
         []() -> std::optional<bool> { return QBLT_Advertise::WOLM_showAdsRewardVideoWithAdsQueue(0); },
         kRewarded, kVideoNetworks, kGame, ""},
        {"rewarded row 7 asks network 0 nine times", "video=none",
         []() -> std::optional<bool> { return QBLT_Advertise::WOLM_showAdsRewardVideoWithAdsQueue(7); },
         kRewarded, std::vector<std::string>(9, "googleAds"), kGame, ""},
        {"rewarded row 7 stops at the first",
         "video=Google;delay=0",
         []() -> std::optional<bool> { return QBLT_Advertise::WOLM_showAdsRewardVideoWithAdsQueue(7); },
         kRewarded,
         {"googleAds"},
         kGame,
         "googleAds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setAdPolicy(c.policy));
        // Drops whatever is already noted, so the lines read below belong to this request.
        takeJournal();
        const std::optional<bool> shown = c.request();
        // Requests handed to the UI thread return before the waterfall has run; reading the
        // journal without this wait could miss lines.
        ASSERT_TRUE(settle());
        // This asks whether there is an answer at all, not whether it was true; the answer itself
        // is compared inside.
        if (shown) {
            EXPECT_EQ(*shown, !c.shownBy.empty());
        }
        std::vector<Line> expected;
        // The line of the network named in shownBy expects true and the others false. With shownBy
        // empty no name matches, so each one expects false.
        for (const std::string& n : c.tried)
            expected.push_back({c.thread, c.prefix + n + "() -> " + text(n == c.shownBy)});
        // The filter leaves out lines that are not about the waterfall, such as the request to run
        // on the UI thread.
        EXPECT_EQ(withPrefix(takeJournal(), c.prefix), expected);
    }
}

// The lines of one thread, in order.
std::vector<std::string> onThread(const std::vector<Line>& lines, const std::string& thread) {
    // Lines of different threads may interleave differently from run to run, while the order
    // within one thread is fixed, so the tests compare thread by thread.
    std::vector<std::string> out;
    for (const Line& l : lines)
        if (l.thread == thread) out.push_back(l.what);
    return out;
}

TEST_F(JavaSideAdsTest, NoVideoGivesOneFailureOnTheGameThreadAndTheAlert) {
    ASSERT_TRUE(setAdPolicy("video=none"));
    QBLT_Advertise::WOLM_showRewardVideoAds();
    ASSERT_TRUE(stepUntilOutcomes(1));
    // The first outcome has already arrived; the further frames give a second one time to appear,
    // which the comparison with a single -1 would catch.
    fmtest::stepFrames(30);
    ASSERT_TRUE(settle());
    EXPECT_EQ(outcomeValues(), std::vector<int>{-1});
    EXPECT_EQ(outcomes_[0].thread, std::this_thread::get_id());

    const std::vector<Line> journal = takeJournal();
    // The wait display comes first, then each video network in order, and the alert after the last
    // refusal.
    std::vector<std::string> ui = {"showWaitVideo()"};
    for (const std::string& n : kVideoNetworks) ui.push_back(kRewarded + n + "() -> false");
    ui.push_back("showAlert(No video available. Please try again!, , OK, )");
    EXPECT_EQ(onThread(journal, kUi), ui);
    // The game thread sends the request and takes the wait display down again; the waterfall
    // between the two does not run on it.
    EXPECT_EQ(onThread(journal, kGame),
              (std::vector<std::string>{"runOnUIMainThread(0, false)", "hideWaitVideo()"}));
    // No video was shown, so the worker had no end of a video to report.
    EXPECT_TRUE(onThread(journal, kWorker).empty());
}

// Notes the delegate calls in the order they come, so a test can check that the end is told before
// the reward.
class Screen : public RewardVideoDelegate {
public:
    void onCheckVideoEnd(bool locked) override { heard.push_back(locked ? "end(true)" : "end(false)"); }
    void onReceiveVideoMsg() override { heard.push_back("reward"); }
    std::vector<std::string> heard;
};

TEST_F(JavaSideAdsTest, ShownVideoTellsTheRewardVideoNodeHowItEnded) {
    const struct {
        const char* policy;
        // The outcome the fixture should collect: 1 for a video watched to the end, -1 for a
        // skipped one. Both tell the delegate that the video ended, but the reward follows just
        // the first.
        int posted;
        std::vector<std::string> heard;
    } cases[] = {
        {"video=unity;watch=full;delay=20", 1, {"end(false)", "reward"}},
        {"video=unity;watch=skip;delay=20", -1, {"end(false)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        ASSERT_TRUE(setAdPolicy(c.policy));
        // Without this the outcome of the previous case would satisfy stepUntilOutcomes(1) at
        // once.
        outcomes_.clear();
        takeJournal();
        // The node is given this object's address, so the screen has to outlive the node's use of
        // it; the node leaves the scene at the end of the loop body, before the screen goes.
        Screen screen;
        RewardVideoNode* node = RewardVideoNode::create();
        node->setDelegate(&screen);
        eng::Director::getInstance()->getRunningScene()->addChild(node);
        fmtest::stepFrames(1);

        node->checkVideo();
        ASSERT_TRUE(stepUntilOutcomes(1));
        fmtest::stepFrames(30);
        ASSERT_TRUE(settle());
        EXPECT_EQ(outcomeValues(), std::vector<int>{c.posted});
        EXPECT_EQ(screen.heard, c.heard);
        const std::vector<Line> journal = takeJournal();
        // unity is third in the row, so two networks refuse before it and the ones behind it are
        // not asked. No alert may appear, not even for the skipped video.
        EXPECT_EQ(onThread(journal, kUi),
                  (std::vector<std::string>{"showWaitVideo()", "showADSRewardVideo_googleAds() -> false",
                                            "showADSRewardVideo_Facebook() -> false",
                                            "showADSRewardVideo_unity() -> true"}));
        // One report from the worker for each video, with true for the outcome 1 and false for -1.
        EXPECT_EQ(onThread(journal, kWorker),
                  std::vector<std::string>{"nativePlayRewardResult(" + text(c.posted > 0) + ")"});
        node->removeFromParent();
    }
    // Without a delegate the node asks Java for nothing.
    RewardVideoNode* silent = RewardVideoNode::create();
    eng::Director::getInstance()->getRunningScene()->addChild(silent);
    silent->checkVideo();
    // Waits for the other threads first, so that a late call to Java would still be in the
    // journal.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(takeJournal().empty());
}

using JavaSideThreadsTest = JavaSideTest;

// The Java UI thread runs the waterfalls and calls back through
// nativeOnMainUIThread, the worker closes videos through
// nativePlayRewardResult, while the game thread keeps stepping frames.
TEST_F(JavaSideThreadsTest, EveryOutcomeArrivesOnTheGameThreadExactlyOnce) {
    // Four kinds of round in turn: no video, watched, skipped, watched. The outcomes expected are
    // therefore -1, 1, -1, 1, and so on.
    const struct {
        const char* policy;
        int posted;
    } plans[] = {
        {"video=none", -1},
        {"video=unity;watch=full;delay=3", 1},
        {"video=Vungle;watch=skip;delay=0", -1},
        {"video=Google;watch=full;delay=0", 1},
    };
    std::vector<int> expected;
    size_t alerts = 0;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const auto& plan = plans[round % 4];
        ASSERT_TRUE(setAdPolicy(plan.policy));
        expected.push_back(plan.posted);
        // Adds one in the rounds without a video. A skipped video also posts -1 but raises no
        // alert, which is why the sign alone does not decide. Forty rounds give 10 alerts.
        alerts += plan.posted < 0 && round % 4 == 0;
        // An interstitial keeps the UI thread busy with the table meanwhile.
        QBLT_Advertise::WOLM_showChaPinAds(round % 2 == 0);
        QBLT_Advertise::WOLM_showRewardVideoAds();
        // The outcomes are not cleared between rounds, so this waits for the running total: 1
        // after the first round, 40 after the last. It also keeps the next policy from being set
        // before this video has ended.
        ASSERT_TRUE(stepUntilOutcomes(expected.size())) << "round " << round;
    }
    // Frames first, to bring out an outcome delivered twice; then the Java threads settle, and two
    // more frames deliver anything they posted last.
    fmtest::stepFrames(30);
    ASSERT_TRUE(settle());
    fmtest::stepFrames(2);
    // Compares order as well as number, so a lost, doubled or swapped outcome fails here.
    EXPECT_EQ(outcomeValues(), expected);
    for (const Outcome& o : outcomes_) EXPECT_EQ(o.thread, std::this_thread::get_id());
    const std::vector<Line> journal = takeJournal();
    EXPECT_EQ(withPrefix(journal, "showAlert(").size(), alerts);
    for (const Line& l : withPrefix(journal, "nativePlayRewardResult")) EXPECT_EQ(l.thread, kWorker);
    // The prefix fits interstitials and rewarded videos alike, so both waterfalls are held to the
    // UI thread.
    for (const Line& l : withPrefix(journal, "showADS")) EXPECT_EQ(l.thread, kUi);
}

}  // namespace
}  // namespace jvmtest
