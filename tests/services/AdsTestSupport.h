// The advertising tests' stand-in for the Java side's threads, a fixture with
// a running scene, a clean advertising bridge and a record of the outcomes
// posted (the JVM tests use it with the real Java side), and the same with a
// fake Java side.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Containers.h"
#include "engine/Notification.h"
#include "services/ADS_api.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeJava.h"

namespace adstest {

// One thread running posted tasks in order, like the Java UI thread.
class TaskThread {
public:
    TaskThread() : thread_([this] { loop(); }) {}
    ~TaskThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }
    std::thread::id id() const { return thread_.get_id(); }

private:
    void loop() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::thread thread_;
};

// Runs fn on a thread of its own and waits for it.
inline void onOtherThread(const std::function<void()>& fn) {
    std::thread t(fn);
    t.join();
}

class OutcomeTest : public fmtest::EngineTest {
protected:
    struct Outcome {
        int value;
        std::thread::id thread;
    };

    void SetUp() override {
        fmtest::EngineTest::SetUp();
        runEmptyScene();
        fmtest::stepFrames(1);
        eng::NotificationCenter::getInstance()->addObserver(
            this,
            [this](eng::Object* o) {
                auto* v = dynamic_cast<eng::Integer*>(o);
                outcomes_.push_back({v ? v->getValue() : 0, std::this_thread::get_id()});
            },
            "MESSAGE_ADVERTISE_WATCH_COMPLETE");
    }
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        fmtest::EngineTest::TearDown();
    }
    std::vector<int> outcomeValues() const {
        std::vector<int> v;
        for (const Outcome& o : outcomes_) v.push_back(o.value);
        return v;
    }
    // Steps frames until n outcomes have arrived, for at most ten seconds.
    bool stepUntilOutcomes(size_t n) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (outcomes_.size() < n && std::chrono::steady_clock::now() < end) fmtest::stepFrames(1);
        return outcomes_.size() >= n;
    }

    std::vector<Outcome> outcomes_;  // game thread only
};

class AdsTest : public OutcomeTest {
protected:
    fmtest::FakeJava java_;
};

}  // namespace adstest
