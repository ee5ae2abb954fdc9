// Observers by notification name, with an optional sender filter. Posting is
// synchronous; observers added during a post are not called by it, observers
// removed during a post are not called after their removal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace eng {

using NotificationFunc = std::function<void(Object*)>;

class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    // sender: when not null, only posts with that object reach the observer.
    void addObserver(void* target, NotificationFunc fn, const std::string& name, Object* sender = nullptr);
    template <class T>
    void addObserver(T* target, void (T::*sel)(Object*), const std::string& name, Object* sender = nullptr) {
        addObserver(
            static_cast<void*>(target), [target, sel](Object* o) { (target->*sel)(o); }, name, sender);
    }
    void removeObserver(void* target, const std::string& name);
    int removeAllObservers(void* target);
    void postNotification(const std::string& name, Object* object = nullptr);
    size_t observerCount(const std::string& name) const;

    struct PostRecord {
        std::string name;
        Ref<Object> object;
    };
    // Every post, in order, while recording is on. It is off by default: a
    // running game would keep every posted object alive.
    std::vector<PostRecord>& posts() { return posts_; }
    void setRecording(bool on) { recording_ = on; }

    // Drops every observer and record and turns recording on (tests).
    void reset();

private:
    struct Observer {
        void* target;
        NotificationFunc fn;
        std::string name;
        Object* sender;
        bool alive;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
    std::vector<PostRecord> posts_;
    bool recording_ = false;
    int posting_ = 0;
};

}  // namespace eng
