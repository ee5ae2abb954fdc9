// The rewarded-video outcome crossing threads: a Java UI thread runs the
// waterfalls and a Java worker thread reports closed videos while the game
// thread keeps stepping frames. Made to run clean under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>

#include "services/QBLT_Advertise.h"
#include "tests/services/AdsTestSupport.h"

namespace {

using eng::JavaValue;

enum class Plan { NoVideo, Watched, Skipped };

class RewardThreadTest : public adstest::AdsTest {
protected:
    // The Java side: runOnUIMainThread calls back on the UI thread; a shown
    // video closes later on the worker thread, watched or skipped.
    void wireJavaSide() {
        java_.answer("runOnUIMainThread", [this](const eng::JavaCall& call) {
            const int id = std::get<int32_t>(call.args[0]);
            const jboolean flag = std::get<bool>(call.args[1]) ? JNI_TRUE : JNI_FALSE;
            ui_.post(
                [id, flag] { Java_com_vask_ad_AdsApi_nativeOnMainUIThread(nullptr, nullptr, id, flag); });
            return JavaValue();
        });
        java_.answer("showADSRewardVideo_Vungle", [this](const eng::JavaCall&) {
            const Plan plan = plan_.load();
            if (plan == Plan::NoVideo) return JavaValue(false);
            const jboolean watched = plan == Plan::Watched ? JNI_TRUE : JNI_FALSE;
            worker_.post(
                [watched] { Java_com_vask_ad_AdsApi_nativePlayRewardResult(nullptr, nullptr, watched); });
            return JavaValue(true);
        });
    }

    std::atomic<Plan> plan_{Plan::NoVideo};
    // The UI thread posts to the worker: it stops first.
    adstest::TaskThread worker_;
    adstest::TaskThread ui_;
};

TEST_F(RewardThreadTest, EveryOutcomeArrivesOnTheGameThreadExactlyOnce) {
    wireJavaSide();
    const Plan plans[] = {Plan::NoVideo, Plan::Watched, Plan::Skipped};
    std::vector<int> expected;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        const Plan plan = plans[round % 3];
        plan_.store(plan);
        expected.push_back(plan == Plan::Watched ? 1 : -1);
        // An interstitial request keeps the UI thread busy with the table meanwhile.
        QBLT_Advertise::WOLM_showChaPinAds(round % 2 == 0);
        QBLT_Advertise::WOLM_showRewardVideoAds();
        ASSERT_TRUE(stepUntilOutcomes(expected.size())) << "round " << round;
    }
    fmtest::stepFrames(30);
    EXPECT_EQ(outcomeValues(), expected);
    for (const Outcome& o : outcomes_) EXPECT_EQ(o.thread, std::this_thread::get_id());
    EXPECT_EQ(java_.count("showAlert"), static_cast<size_t>(kRounds / 3));
}

TEST_F(RewardThreadTest, ReportsRacingThePollAreNeitherLostNorDoubled) {
    QBLT_Advertise::WOLM_showRewardVideoAds();
    constexpr int kReports = 2000;
    std::atomic<bool> done{false};
    worker_.post([&] {
        for (int i = 0; i < kReports; ++i) ADS_api::showRewardVedioComplete(i % 2 == 0);
        done.store(true);
    });
    size_t frames = 0;
    while (!done.load()) {
        fmtest::stepFrames(1);
        ++frames;
    }
    fmtest::stepFrames(2);
    // One delivery per frame at most, and the last report is the last delivered.
    ASSERT_FALSE(outcomes_.empty());
    EXPECT_LE(outcomes_.size(), frames + 2);
    EXPECT_EQ(outcomes_.back().value, -1);
    const size_t delivered = outcomes_.size();
    fmtest::stepFrames(10);
    EXPECT_EQ(outcomes_.size(), delivered);
}

}  // namespace
