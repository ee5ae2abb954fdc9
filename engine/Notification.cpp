#include "engine/Notification.h"

#include <algorithm>

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return &instance;
}

// A target registering twice for the same name and sender keeps its first
// registration, so a node that enters twice is not notified twice.
void NotificationCenter::addObserver(void* target, NotificationFunc fn, const std::string& name,
                                     Object* sender) {
    if (!fn) return;
    if (target) {
        for (auto& o : observers_)
            if (o->target == target && o->name == name && o->sender == sender) return;
    }
    observers_.push_back(std::make_shared<Observer>(Observer{target, std::move(fn), name, sender, true}));
}

// Removed observers leave the list at once; a post in progress holds its own
// copy and checks `alive` before each call.
template <class List, class Pred>
static int removeWhere(List& list, Pred pred) {
    int n = 0;
    for (auto& o : list)
        if (pred(*o)) {
            o->alive = false;
            ++n;
        }
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& o) { return !o->alive; }), list.end());
    return n;
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    removeWhere(observers_, [&](const Observer& o) { return o.target == target && o.name == name; });
}

int NotificationCenter::removeAllObservers(void* target) {
    return removeWhere(observers_, [&](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, Object* object) {
    if (recording_) posts_.push_back({name, object});
    // Observers added from here on are not part of this post.
    std::vector<std::shared_ptr<Observer>> targets;
    for (auto& o : observers_)
        if (o->name == name && (!o->sender || o->sender == object)) targets.push_back(o);
    ++posting_;
    for (auto& o : targets)
        if (o->alive) o->fn(object);
    --posting_;
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(observers_.begin(), observers_.end(), [&](auto& o) { return o->name == name; }));
}

void NotificationCenter::reset() {
    for (auto& o : observers_) o->alive = false;
    observers_.clear();
    posts_.clear();
    recording_ = true;
}

}  // namespace eng
