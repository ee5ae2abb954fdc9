#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

std::shared_ptr<Scheduler::Timer> Scheduler::findTimer(const std::string& key, void* target) const {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(SchedulerFunc fn, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!fn) return;
    auto& ts = targets_[target];
    if (auto existing = findTimer(key, target)) {
        existing->interval = interval;
        existing->fn = std::move(fn);
        return;
    }
    ts.paused = ts.paused || paused;
    auto t = std::make_shared<Timer>();
    t->fn = std::move(fn);
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->elapsed = -1.f;  // not started: the first update only starts the count
    t->delay = delay;
    t->useDelay = delay > 0.f;
    t->repeat = repeat;
    t->timesExecuted = 0;
    t->alive = true;
    t->order = counter_++;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) t->alive = false;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(SchedulerFunc fn, void* target, int priority, bool paused) {
    for (auto& u : updates_)
        if (u->alive && u->target == target) {
            u->fn = std::move(fn);
            u->priority = priority;
            return;
        }
    auto& ts = targets_[target];
    ts.paused = ts.paused || paused;
    auto u = std::make_shared<Update>();
    u->fn = std::move(fn);
    u->target = target;
    u->priority = priority;
    u->alive = true;
    u->order = counter_++;
    // Keep sorted by (priority, order): insert after every entry of lower or equal priority.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), u,
                                [](const std::shared_ptr<Update>& a, const std::shared_ptr<Update>& b) {
                                    return a->priority < b->priority;
                                });
    updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->alive = false;
    if (!updating_) compact();
}

bool Scheduler::hasUpdate(void* target) const {
    for (auto& u : updates_)
        if (u->alive && u->target == target) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : timers_)
        if (t->target == target) t->alive = false;
    for (auto& u : updates_)
        if (u->target == target) u->alive = false;
    targets_.erase(target);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->alive = false;
    for (auto& u : updates_) u->alive = false;
    targets_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(void* target) {
    targets_[target].paused = true;
}
void Scheduler::resumeTarget(void* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}
bool Scheduler::isTargetPaused(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (auto& t : timers_)
        if (t->alive) ++n;
    return n;
}

void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->alive; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](auto& u) { return !u->alive; }),
                   updates_.end());
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;

    // Snapshots: entries added during this frame start next frame.
    std::vector<std::shared_ptr<Update>> updates = updates_;
    for (auto& u : updates) {
        if (!u->alive || isTargetPaused(u->target)) continue;
        SchedulerFunc fn = u->fn;  // the callback may replace or drop itself
        fn(dt);
    }

    std::vector<std::shared_ptr<Timer>> timers = timers_;
    for (auto& t : timers) {
        if (!t->alive || isTargetPaused(t->target)) continue;
        if (t->elapsed < 0.f) {
            // First frame after scheduling: start counting from this frame's dt.
            t->elapsed = 0.f;
        }
        t->elapsed += dt;
        if (t->useDelay) {
            if (t->elapsed < t->delay) continue;
            t->elapsed -= t->delay;
            t->useDelay = false;
            ++t->timesExecuted;
            SchedulerFunc fn = t->fn;
            fn(t->delay);
            if (t->alive && t->repeat != kRepeatForever && t->timesExecuted > t->repeat) t->alive = false;
            continue;
        }
        // Several calls in one frame when dt spans several intervals.
        while (t->alive && !isTargetPaused(t->target) && t->elapsed >= t->interval) {
            float interval = t->interval > 0.f ? t->interval : t->elapsed;
            ++t->timesExecuted;
            SchedulerFunc fn = t->fn;
            fn(interval);
            t->elapsed -= interval;
            if (t->alive && t->repeat != kRepeatForever && t->timesExecuted > t->repeat) t->alive = false;
            if (t->interval <= 0.f) {
                t->elapsed = 0.f;
                break;
            }
        }
    }

    updating_ = false;
    compact();
}

}  // namespace eng
