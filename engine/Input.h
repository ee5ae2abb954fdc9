// Touch and keyboard input. Touches go to one-by-one listeners, topmost node
// first; a listener claims a touch by answering true to began, and only a
// claimed touch gets moved, ended and cancelled. A swallowing listener that
// claims a touch hides it from every listener below. Key releases reach every
// listener.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Types.h"

namespace eng {

class Node;

class Touch : public Object {
public:
    int getId() const { return id_; }
    // Design-space (GL) coordinates, y up.
    Point getLocation() const { return location_; }
    Point getPreviousLocation() const { return previous_; }
    Point getStartLocation() const { return start_; }
    Point getDelta() const { return location_ - previous_; }
    void setTouchInfo(int id, const Point& loc) {
        id_ = id;
        previous_ = started_ ? location_ : loc;
        if (!started_) start_ = loc;
        started_ = true;
        location_ = loc;
    }

private:
    int id_ = 0;
    Point location_, previous_, start_;
    bool started_ = false;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,  // the device's back key arrives as escape
    Backspace = 7,
    Enter = 35,
    Space = 59,
    Menu = 15,
};

class EventListener : public Object {
public:
    enum class Kind { TouchOneByOne, Keyboard };
    explicit EventListener(Kind k) : kind_(k) {}
    Kind kind() const { return kind_; }
    Node* node() const { return node_; }
    // Fixed priority listeners (no node) run before scene-graph ones when
    // negative and after them when positive.
    int fixedPriority() const { return fixedPriority_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    friend class EventDispatcher;
    Kind kind_;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool enabled_ = true;
    bool registered_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool init() { return true; }
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    ~EventDispatcher();
    // The listener follows the node: it is served while the node is running
    // and removed when the node goes.
    void addEventListenerWithSceneGraphPriority(EventListener* l, Node* node);
    void addEventListenerWithFixedPriority(EventListener* l, int priority);
    void removeEventListener(EventListener* l);
    void removeEventListenersForNode(Node* node);
    void removeAllEventListeners();
    size_t listenerCount() const;

    // Design-space coordinates.
    void dispatchTouch(TouchPhase phase, int id, const Point& location);
    void dispatchKey(KeyCode code, bool pressed);

private:
    std::vector<EventListener*> listeners_;               // retained
    std::map<int, Touch*> touches_;                       // retained, by touch id
    std::map<int, std::vector<EventListener*>> claimed_;  // retained
    std::vector<EventListener*> ordered(EventListener::Kind kind) const;
    bool isLive(EventListener* l) const;
};

}  // namespace eng
