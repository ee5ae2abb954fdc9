/*
 * Keeps timed callbacks and calls the due ones once update() is given a frame's dt: first the
 * per-frame updates, then the timers. Entries of one target share a state with its pause flag and
 * live count. Removing an entry marks it dead, and compact() erases it, at once or, during
 * update(), after the walk. Updates added during the walk wait in a list of their own until then.
 * Nothing here locks, so calls must not overlap between threads.
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Dead entries are passed over, so a key unscheduled earlier in the frame can be scheduled again
// as a fresh timer.
Scheduler::Timer* Scheduler::findTimer(const std::string& key, void* target) const {
    for (auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) return t.get();
    return nullptr;
}

Scheduler::Update* Scheduler::findUpdate(void* target) const {
    // The added list counts too, or scheduling a target twice within one frame would give it two
    // updates.
    for (auto* list : {&updates_, &addedUpdates_})
        for (auto& u : *list)
            if (u->alive && u->target == target) return u.get();
    return nullptr;
}

// Call it on live entries only: a second kill would lower the target's count twice, through a
// state that may be erased already.
template <class Entry>
void Scheduler::kill(Entry& e) {
    e.alive = false;
    --e.state->alive;
    ++dead_;
}

// A function replaced while it runs is swapped in once the call returns, so
// that the running one is never destroyed under its own feet.
template <class Entry>
void Scheduler::call(Entry& e, float dt) {
    e.running = true;
    e.fn(dt);
    e.running = false;
    if (e.replacement) {
        e.fn = std::move(e.replacement);
        // A moved-from function has no specified content, so it is emptied by hand for the next
        // check.
        e.replacement = nullptr;
    }
}

void Scheduler::schedule(SchedulerFunc fn, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!fn) return;
    auto& ts = targets_[target];
    // For a known key only the interval and the function change; the repeat, delay and paused
    // arguments are ignored.
    if (Timer* existing = findTimer(key, target)) {
        existing->interval = interval;
        (existing->running ? existing->replacement : existing->fn) = std::move(fn);
        return;
    }
    // Scheduling can pause a target but not resume it.
    ts.paused = ts.paused || paused;
    ++ts.alive;
    auto t = std::make_unique<Timer>();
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
    t->running = false;
    t->order = counter_++;
    t->state = &ts;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = findTimer(key, target)) kill(*t);
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(SchedulerFunc fn, void* target, int priority, bool paused) {
    if (Update* u = findUpdate(target)) {
        (u->running ? u->replacement : u->fn) = std::move(fn);
        u->priority = priority;
        return;
    }
    auto& ts = targets_[target];
    ts.paused = ts.paused || paused;
    ++ts.alive;
    auto u = std::make_unique<Update>();
    u->fn = std::move(fn);
    u->target = target;
    u->priority = priority;
    u->alive = true;
    u->running = false;
    u->order = counter_++;
    u->state = &ts;
    // Inserting into updates_ during the walk would shift entries under its index, and one could
    // be called twice.
    if (updating_)
        addedUpdates_.push_back(std::move(u));
    else
        insertUpdate(std::move(u));
}

// Keeps updates_ sorted by (priority, order): after every entry of lower or equal priority.
void Scheduler::insertUpdate(std::unique_ptr<Update> u) {
    // With priorities 0, 0, 5 a new 0 goes in before the 5, behind its equals.
    auto pos = std::upper_bound(
        updates_.begin(), updates_.end(), u->priority,
        [](int priority, const std::unique_ptr<Update>& b) { return priority < b->priority; });
    updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(void* target) {
    if (Update* u = findUpdate(target)) kill(*u);
    if (!updating_) compact();
}

bool Scheduler::hasUpdate(void* target) const {
    return findUpdate(target) != nullptr;
}

// Every node calls this when it goes: most have nothing scheduled.
void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    if (it->second.alive > 0) {
        for (auto& t : timers_)
            if (t->alive && t->target == target) kill(*t);
        for (auto* list : {&updates_, &addedUpdates_})
            for (auto& u : *list)
                if (u->alive && u->target == target) kill(*u);
    }
    // Comes after the kills, which still write to this state. The pause flag is forgotten with it.
    targets_.erase(it);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_)
        if (t->alive) kill(*t);
    for (auto* list : {&updates_, &addedUpdates_})
        for (auto& u : *list)
            if (u->alive) kill(*u);
    targets_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(void* target) {
    // Creates the state when there is none, so whatever is scheduled later for this target starts
    // paused.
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

// Not for use during the walk, as it destroys functions that may be running. Added updates that
// died before getting here are dropped by the clear.
void Scheduler::compact() {
    if (dead_ > 0) {
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->alive; }),
                      timers_.end());
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](auto& u) { return !u->alive; }),
                       updates_.end());
        dead_ = 0;
    }
    for (auto& u : addedUpdates_)
        if (u->alive) insertUpdate(std::move(u));
    addedUpdates_.clear();
}

// Walks the lists in place by index up to the counts taken at the start:
// entries added during this frame start next frame, and none is erased
// before the end.
void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;

    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        Update& u = *updates_[i];
        // Test alive first: the state of a dead entry may be gone.
        if (!u.alive || u.state->paused) continue;
        call(u, dt);
    }

    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer& t = *timers_[i];
        if (!t.alive || t.state->paused) continue;
        if (t.elapsed < 0.f) {
            // First frame after scheduling: start counting from this frame's dt.
            t.elapsed = 0.f;
        }
        // The first frame's dt counts in full: with interval 1 and steps of 0.25 the first call
        // comes in the fourth update.
        t.elapsed += dt;
        if (t.useDelay) {
            if (t.elapsed < t.delay) continue;
            // Time beyond the delay counts towards the first interval: delay 1 reached at 1.25
            // leaves 0.25. The next call still waits for a later frame.
            t.elapsed -= t.delay;
            t.useDelay = false;
            ++t.timesExecuted;
            call(t, t.delay);
            if (t.alive && t.repeat != kRepeatForever && t.timesExecuted > t.repeat) kill(t);
            continue;
        }
        // Several calls in one frame when dt spans several intervals.
        while (t.alive && !t.state->paused && t.elapsed >= t.interval) {
            // Read before the call, since the callback may reschedule its own key with another
            // interval. Interval 0.5 with 1.25 elapsed gives two calls of 0.5 and leaves 0.25;
            // interval 0 gives one call with all the elapsed time.
            float interval = t.interval > 0.f ? t.interval : t.elapsed;
            ++t.timesExecuted;
            call(t, interval);
            t.elapsed -= interval;
            // Repeat 2 means three calls: the third makes the count 3, above 2. The callback may
            // have unscheduled the timer itself, hence the alive test.
            if (t.alive && t.repeat != kRepeatForever && t.timesExecuted > t.repeat) kill(t);
            if (t.interval <= 0.f) {
                t.elapsed = 0.f;
                break;
            }
        }
    }

    updating_ = false;
    compact();
}

}  // namespace eng
