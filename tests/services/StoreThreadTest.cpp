// Java threads answering through the entry points' native halves while the
// game thread runs frames with purchases and logins in flight. Written to be
// clean under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Notification.h"
#include "services/Lib_CommonInfo.h"
#include "services/Lib_PayJni.h"
#include "tests/services/StoreTestSupport.h"

using Pelorin::Lib_PayJni;

namespace {

// Purchases the platform was asked for, waiting for a Java thread's answer.
class AnswerQueue {
public:
    void push(int goodId) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            goods_.push_back(goodId);
        }
        wake_.notify_one();
    }
    // False once closed and empty.
    bool pop(int& goodId) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return closed_ || !goods_.empty(); });
        if (goods_.empty()) return false;
        goodId = goods_.front();
        goods_.pop_front();
        return true;
    }
    void close() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<int> goods_;
    bool closed_ = false;
};

class StoreThreadTest : public storetest::StoreTest {};

TEST_F(StoreThreadTest, JavaThreadsAnswerWhileTheGameThreadRuns) {
    usePlatform();
    platform.commonInfo = R"({"userid": "from-login"})";
    AnswerQueue queue;
    platform.onPay = [&queue](int goodId) { queue.push(goodId); };
    Pelorin::Lib_GameAbout* about = storetest::startStore();

    int loginPosts = 0, logoutPosts = 0;
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(
        this, [&](eng::Object*) { ++loginPosts; }, "MESSAGE_LOGIN_RESULT");
    centre->addObserver(
        this, [&](eng::Object*) { ++logoutPosts; }, "MESSAGE_LOGIN_OUT_RESULT");

    std::atomic<bool> stop{false};
    std::vector<std::thread> java;
    // Two store threads answer every purchase, the second answer a repeat.
    for (int t = 0; t < 2; ++t) {
        java.emplace_back([&queue] {
            for (int goodId; queue.pop(goodId);) {
                std::this_thread::yield();
                Lib_PayJni::nativePayResult(goodId, true);
                Lib_PayJni::nativePayResult(goodId, true);
            }
        });
    }
    // Two account threads answer logins and ask for cloud data and the time.
    for (int t = 0; t < 2; ++t) {
        java.emplace_back([&stop, t] {
            for (int i = 0; !stop.load(); ++i) {
                Lib_PayJni::nativeLoginInResult(i % 2 == 0, "login " + std::to_string(i));
                Lib_PayJni::nativeLoginOutResult(i % 3 == 0, "logout " + std::to_string(i));
                Lib_PayJni::nativeToContaingGetNetData(i % 4 == 0 ? 0.f : 0.05f);
                Lib_PayJni::nativeSetCommonInfoUserId("java-" + std::to_string(t));
                Lib_PayJni::nativeDownLoadHeadUrl("http://127.0.0.1/head.png");
                Lib_PayJni::nativePayResult(7, true);  // never bought
                EXPECT_GT(Lib_PayJni::nativeGetNowTime(), 0);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }

    storetest::RecordingListener shop;
    for (int frame = 0; frame < 300; ++frame) {
        shop.pay(1 + frame % 5);  // dropped while that good is pending
        if (frame % 7 == 0) about->VELDRAN_loginKjhgfdAuto();
        if (frame % 11 == 0) about->VELDRAN_loginKjhgfdOut();
        (void)Pelorin::Lib_CommonInfo::VELDRAN_getKjhgfdUserId();
        (void)about->VELDRAN_getKjhgfdIsLoginError();
        fmtest::stepFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    stop = true;
    queue.close();
    for (auto& thread : java) thread.join();
    fmtest::stepFrames(2);

    // Every purchase the platform was asked for was delivered exactly once.
    const size_t asked = platform.pays.size();
    ASSERT_GT(asked, 0u);
    EXPECT_EQ(shop.received.size(), asked);
    for (const auto& r : shop.received) EXPECT_TRUE(r.ok);
    for (const auto& request : about->pendingPurchases())
        EXPECT_EQ(request.state, Pelorin::PayRequest::Delivered);
    EXPECT_TRUE(fulfilled.empty());
    EXPECT_GT(loginPosts, 0);
    EXPECT_GT(logoutPosts, 0);
    EXPECT_GT(platform.fetches, 0);
    centre->removeAllObservers(this);
}

}  // namespace
