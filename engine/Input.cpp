/*
 * Delivers touches and key presses to registered listeners in a set order. Listeners are held in
 * one retained list, and each dispatch sorts those of the wanted kind by fixed priority and by the
 * draw order of the running scene. A touch is offered to listeners when it begins, and those that
 * claim it are remembered under its id and alone get its later phases. Callbacks may add or remove
 * listeners, so dispatch runs over retained copies of the lists and checks each listener again
 * before calling it.
 */
#include "engine/Input.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createObject<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createObject<EventListenerKeyboard>();
}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
    if (!l || !node) {
        log("EventDispatcher: null listener or node ignored");
        return;
    }
    if (l->registered_) {
        log("EventDispatcher: listener already registered; ignored");
        return;
    }
    // The list owns one reference for as long as the listener is registered; removeEventListener
    // gives it back.
    l->retain();
    l->node_ = node;
    l->registered_ = true;
    listeners_.push_back(l);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* l, int priority) {
    if (!l) return;
    if (l->registered_) {
        log("EventDispatcher: listener already registered; ignored");
        return;
    }
    // Zero becomes 1, so the listener comes after the scene-graph ones, level with others of
    // priority 1.
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; using 1");
        priority = 1;
    }
    l->retain();
    l->fixedPriority_ = priority;
    l->registered_ = true;
    listeners_.push_back(l);
}

// An unknown or already removed listener is ignored. Claims on touches still down are dropped too,
// each with the reference it held, so the listener gets no further phases of them.
void EventDispatcher::removeEventListener(EventListener* l) {
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    for (auto& kv : claimed_) {
        auto& v = kv.second;
        auto c = std::find(v.begin(), v.end(), l);
        if (c != v.end()) {
            v.erase(c);
            l->release();
        }
    }
    // The fields are cleared before the last release, which may destroy the listener. A listener
    // that survives can be registered again.
    l->registered_ = false;
    l->node_ = nullptr;
    l->release();
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    // Matches are gathered first because removeEventListener erases from the very list being
    // walked.
    std::vector<EventListener*> doomed;
    for (auto* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (auto* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    // Works on a copy, since each removal shrinks listeners_. The removals also release the
    // claims, so only the touches themselves are left to release.
    std::vector<EventListener*> doomed = listeners_;
    for (auto* l : doomed) removeEventListener(l);
    for (auto& kv : touches_) kv.second->release();
    touches_.clear();
    claimed_.clear();
}

size_t EventDispatcher::listenerCount() const {
    return listeners_.size();
}

// A listener tied to a node is live only while that node is running; one with a fixed priority
// needs only to be registered and enabled.
bool EventDispatcher::isLive(EventListener* l) const {
    if (!l->registered_ || !l->enabled_) return false;
    if (!l->node_) return true;
    return l->node_->isRunning();
}

// Listeners of a kind in dispatch order: negative fixed priorities, then
// scene-graph listeners from the node drawn last (on top) to the first, then
// positive fixed priorities.
namespace {

// Draw order: children with z < 0, the node, then the rest.
template <class Visit>
void inDrawOrder(const Node* n, Visit& visit) {
    // Only the leading run of negative children is drawn before the node, so this relies on the
    // children being sorted by z. With children at -1 and 0, the visits go child -1, node, child
    // 0.
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) inDrawOrder(kids[i], visit);
    visit(n);
    for (; i < kids.size(); ++i) inDrawOrder(kids[i], visit);
}

constexpr size_t kNotDrawn = static_cast<size_t>(-1);

}  // namespace

// Numbers the nodes by draw order, splits the live listeners into three groups, sorts each and
// joins them. Fixed priorities 5, -2, 1 and -7 come out as -7, -2, then the scene-graph listeners,
// then 1, 5.
std::vector<EventListener*> EventDispatcher::ordered(EventListener::Kind kind) const {
    // Only the listeners' nodes need a place in the draw order.
    std::unordered_map<const Node*, size_t> drawIndex;
    for (auto* l : listeners_)
        if (l->node_ && l->kind() == kind) drawIndex.emplace(l->node_, kNotDrawn);
    Scene* scene = Director::getInstance()->getRunningScene();
    // During a fade only the incoming scene is walked, so listeners on nodes outside it stay
    // kNotDrawn and are left out.
    if (auto* tr = dynamic_cast<TransitionFade*>(scene)) scene = tr->getInScene();
    size_t counter = 0;
    auto visit = [&](const Node* n) {
        auto it = drawIndex.find(n);
        if (it != drawIndex.end()) it->second = counter;
        // Counts every node, with or without a listener, so a higher number means drawn later.
        ++counter;
    };
    if (scene && !drawIndex.empty()) inDrawOrder(scene, visit);

    std::vector<EventListener*> neg, graph, pos;
    for (auto* l : listeners_) {
        if (l->kind() != kind || !isLive(l)) continue;
        if (l->node_) {
            if (drawIndex[l->node_] != kNotDrawn) graph.push_back(l);
        } else if (l->fixedPriority_ < 0) {
            neg.push_back(l);
        } else {
            pos.push_back(l);
        }
    }
    auto byFixed = [](EventListener* a, EventListener* b) { return a->fixedPriority_ < b->fixedPriority_; };
    // The sorts are stable: listeners with equal priority, or on the same node, keep the order in
    // which they were registered.
    std::stable_sort(neg.begin(), neg.end(), byFixed);
    std::stable_sort(pos.begin(), pos.end(), byFixed);
    std::stable_sort(graph.begin(), graph.end(), [&](EventListener* a, EventListener* b) {
        return drawIndex[a->node_] > drawIndex[b->node_];
    });
    std::vector<EventListener*> out;
    out.insert(out.end(), neg.begin(), neg.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), pos.begin(), pos.end());
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Point& location) {
    if (phase == TouchPhase::Began) {
        // A began for a touch id still down ends the old one first.
        if (touches_.count(id)) dispatchTouch(TouchPhase::Cancelled, id, location);
        auto* touch = new Touch();
        touch->setTouchInfo(id, location);
        touches_[id] = touch;
        // Holds a reference to each listener, so one removed by an earlier callback still exists
        // when the loop reaches it and isLive can turn it down.
        std::vector<Ref<EventListener>> keep;
        for (auto* l : ordered(EventListener::Kind::TouchOneByOne)) keep.emplace_back(l);
        std::vector<EventListener*>& claimed = claimed_[id];
        for (auto& lr : keep) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(lr.get());
            if (!isLive(l) || !l->onTouchBegan) continue;
            Event e;
            bool claims = l->onTouchBegan(touch, &e);
            // A listener that removed itself inside its callback gets no claim, even if it
            // answered true. Each claim holds its own reference.
            if (claims && l->registered_) {
                l->retain();
                claimed.push_back(l);
            }
            // Swallowing counts only together with a claim, while a stopped event ends the round
            // either way. Listeners further down then never hear of this touch.
            if ((claims && l->isSwallowTouches()) || e.isStopped()) break;
        }
        return;
    }

    auto t = touches_.find(id);
    if (t == touches_.end()) return;  // a touch that never began
    Ref<Touch> touch(t->second);
    touch->setTouchInfo(id, location);
    std::vector<Ref<EventListener>> claimed;
    // Copied because a callback may remove listeners and so change the claimed list.
    for (auto* l : claimed_[id]) claimed.emplace_back(l);
    for (auto& lr : claimed) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(lr.get());
        // Only registration is checked here, not isLive, so a listener disabled in mid-touch still
        // gets the end of a touch it claimed.
        if (!l->registered_) continue;
        Event e;
        switch (phase) {
            case TouchPhase::Moved:
                if (l->onTouchMoved) l->onTouchMoved(touch, &e);
                break;
            case TouchPhase::Ended:
                if (l->onTouchEnded) l->onTouchEnded(touch, &e);
                break;
            case TouchPhase::Cancelled:
                if (l->onTouchCancelled) l->onTouchCancelled(touch, &e);
                break;
            case TouchPhase::Began:
                break;
        }
        if (e.isStopped()) break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Runs even when a callback stopped the event. Listeners removed during the loop are
        // already gone from this list, their claims released by removeEventListener.
        for (auto* l : claimed_[id]) l->release();
        claimed_.erase(id);
        touches_.erase(id);
        touch->release();  // the map's reference
    }
}

// Keys are not claimed: a release goes to the listeners live at that moment, whether or not they
// saw the press.
void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    std::vector<Ref<EventListener>> keep;
    for (auto* l : ordered(EventListener::Kind::Keyboard)) keep.emplace_back(l);
    for (auto& lr : keep) {
        auto* l = static_cast<EventListenerKeyboard*>(lr.get());
        if (!isLive(l)) continue;
        Event e;
        if (pressed && l->onKeyPressed) l->onKeyPressed(code, &e);
        if (!pressed && l->onKeyReleased) l->onKeyReleased(code, &e);
    }
}

}  // namespace eng
