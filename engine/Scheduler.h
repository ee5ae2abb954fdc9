// Timers and per-frame updates, stepped once per frame by the director.
//
// Order within a frame: per-frame updates by priority (lower first, equal
// priorities in the order they were scheduled), then interval timers in the
// order they were scheduled. A timer's first call comes one interval after
// it was scheduled (plus its delay). Callbacks may schedule and unschedule
// anything, including themselves; changes take effect without skipping or
// repeating other entries of the same frame.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

using SchedulerFunc = std::function<void(float)>;

constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // Interval timer on target under key; repeat counts extra calls after the
    // first (kRepeatForever for no end). Rescheduling an existing key updates
    // its interval and keeps its elapsed time.
    void schedule(SchedulerFunc fn, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(SchedulerFunc fn, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(fn), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void scheduleOnce(SchedulerFunc fn, void* target, float delay, const std::string& key) {
        schedule(std::move(fn), target, 0.f, 0, delay, isTargetPaused(target), key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    void scheduleUpdate(SchedulerFunc fn, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool hasUpdate(void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    void update(float dt);

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }

    size_t timerCount() const;

private:
    struct TargetState {
        bool paused = false;
        size_t alive = 0;  // live entries of the target
    };
    struct Timer {
        SchedulerFunc fn;
        SchedulerFunc replacement;  // set while fn runs; takes its place after the call
        void* target;
        std::string key;
        float interval;
        float elapsed;
        float delay;
        bool useDelay;
        unsigned repeat;
        unsigned timesExecuted;
        bool alive;
        bool running;
        uint64_t order;
        TargetState* state;  // valid while alive: a target's state goes only with its entries
    };
    struct Update {
        SchedulerFunc fn;
        SchedulerFunc replacement;
        void* target;
        int priority;
        bool alive;
        bool running;
        uint64_t order;
        TargetState* state;
    };

    // Entries are owned here and stay put while the lists grow, so that a
    // callback running from one may schedule anything.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Update>> updates_;
    // Scheduled during update(): sorted into updates_ afterwards.
    std::vector<std::unique_ptr<Update>> addedUpdates_;
    std::unordered_map<void*, TargetState> targets_;
    uint64_t counter_ = 0;
    float timeScale_ = 1.f;
    bool updating_ = false;
    size_t dead_ = 0;  // entries marked dead since the last compaction

    Timer* findTimer(const std::string& key, void* target) const;
    Update* findUpdate(void* target) const;
    void insertUpdate(std::unique_ptr<Update> u);
    void compact();
    template <class Entry>
    void kill(Entry& e);
    template <class Entry>
    static void call(Entry& e, float dt);
};

}  // namespace eng
