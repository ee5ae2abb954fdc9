/*
 * Keeps the scene tree: a parent holds a retained, lazily sorted list of children, and a child
 * holds a plain pointer back. Adding a child hands down colour and opacity and, under a running
 * parent, fires its enter hooks; removal runs the exit hooks and optional cleanup before the
 * release that may delete it. running_ ties the tree to the scheduler and action manager: work
 * started on a node that is not running is handed over paused, and onEnter resumes it. Transforms
 * are computed on request, while displayed colour and opacity are stored and pushed down on each
 * change.
 */
#include "engine/Node.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace eng {

namespace {
// Counts up on each add and reorder in the whole program; sortChildren uses it to order siblings
// of equal z.
unsigned g_arrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// The children as they are when a walk starts, retained, so that hooks may
// add or remove children meanwhile. Most nodes have a few: those need no
// heap list.
class ChildSnapshot {
public:
    // Up to 16 children fit the inline array; 17 or more go to the heap. Used directly in a
    // range-for, the temporary lives until the loop ends, so the children are released only after
    // the walk.
    explicit ChildSnapshot(const std::vector<Node*>& children) : n_(children.size()) {
        if (n_ > kInline)
            heap_.assign(children.begin(), children.end());
        else
            std::copy(children.begin(), children.end(), inline_.begin());
        for (Node* c : *this) c->retain();
    }
    ~ChildSnapshot() {
        for (Node* c : *this) c->release();
    }
    // A copy would release children it had not retained.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    Node* const* begin() const { return n_ > kInline ? heap_.data() : inline_.data(); }
    Node* const* end() const { return begin() + n_; }

private:
    static constexpr size_t kInline = 16;
    size_t n_;
    std::array<Node*, kInline> inline_{};
    std::vector<Node*> heap_;
};
}  // namespace

Node* Node::create() {
    return createObject<Node>();
}

Node::Node() = default;

// Removes what still points at this node, since scheduled updates capture it as a raw pointer. A
// child may outlive its parent when something else retains it, so its parent_ is cleared before
// the release. No exit hooks run here.
Node::~Node() {
    auto* d = Director::getInstance();
    if (!listeners_.empty()) d->getEventDispatcher().removeEventListenersForNode(this);
    d->getScheduler().unscheduleAllForTarget(this);
    d->getActionManager().removeAllActionsFromTarget(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
}

Scheduler& Node::scheduler() const {
    return Director::getInstance()->getScheduler();
}
ActionManager& Node::actionManager() const {
    return Director::getInstance()->getActionManager();
}

// ---- hierarchy ----

void Node::addChild(Node* child) {
    // The test only avoids reading through a null pointer; the null itself travels on to the
    // three-argument overload, which logs it.
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZ) {
    addChild(child, localZ, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    // A child must be removed from its old parent first; this refusal leaves the old tree
    // untouched.
    if (child->parent_) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->tag_ = tag;
    child->localZ_ = localZ;
    child->orderOfArrival_ = ++g_arrival;
    child->parent_ = this;
    children_.push_back(child);
    childrenDirty_ = true;
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    // Comes last, so the hooks see the child already linked, with its z, tag and displayed colour
    // set. Under a parent that is not running, the hooks wait for the parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    child->name_ = name;
    addChild(child, localZ, child->tag_);
}

// Looks at direct children only, in the list's current order; with duplicate tags the first one
// wins. findByTag searches the whole subtree.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Sorting waits until the order is needed, so adding many children costs one sort. By z and then
// arrival, children with (z, arrival) of (1, 5), (0, 7) and (1, 6) end up as (0, 7), (1, 5), (1,
// 6).
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// The reference is to the live list, so a caller must not add or remove children while looping
// over it; the lifecycle walks below take a ChildSnapshot for that reason.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Climbs to the topmost ancestor, or stays at this node if it has no parent. The result is null
// when that root is not a Scene.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (!parent_) {
        log("Node::removeFromParent: node has no parent; ignored");
        return;
    }
    parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool doCleanup) {
    // The exit hooks run while the child is still linked, so they can reach its parent and
    // siblings. The release comes last because it may delete the child.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<long>(index));
    child->release();
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) {
        log("Node::removeChild: null child ignored");
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        log("Node::removeChild: node is not a child; ignored");
        return;
    }
    detachChild(child, static_cast<size_t>(it - children_.begin()), doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    Node* c = getChildByTag(tag);
    if (!c) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(c, doCleanup);
}

void Node::removeChildByName(const std::string& name, bool doCleanup) {
    Node* c = getChildByName(name);
    if (!c) {
        log("Node::removeChildByName: no child named %s", name.c_str());
        return;
    }
    removeChild(c, doCleanup);
}

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    // Detach one by one from the back so hooks that look at siblings see a consistent list.
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, doCleanup);
}

void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) {
        log("Node::reorderChild: not a child; ignored");
        return;
    }
    child->localZ_ = localZ;
    // A fresh arrival number puts the child above siblings of the same z, even when its z does not
    // change.
    child->orderOfArrival_ = ++g_arrival;
    childrenDirty_ = true;
}

// With a parent the change must go through reorderChild, which marks the list for sorting. Without
// one the value is kept for addChild(child).
void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZ_ = z;
}

void Node::setUserObject(Object* o) {
    // Retaining first matters when the same object is set again: releasing first could free it.
    if (o) o->retain();
    if (userObject_) userObject_->release();
    userObject_ = o;
}

// ---- geometry ----

AffineTransform Node::getNodeToParentTransform() const {
    // Translate to position, rotate (clockwise degrees), skew, scale, then move
    // the anchor to the origin.
    Point anchorPts = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Adding the anchor here cancels its subtraction at the end, so the position places the lower
    // left corner of an unrotated, unscaled node. With size 100 x 50, a centre anchor and position
    // (10, 20), x becomes 60 and tx 60 - 50 = 10. Rotation and scale still turn about the anchor.
    if (ignoreAnchor_) {
        x += anchorPts.x;
        y += anchorPts.y;
    }
    // The matrix counts angles counter-clockwise with y upwards, hence the minus. A rotation of 90
    // gives cr = 0 and sr = -1, so the point (1, 0) turns to (0, -1).
    float rad = -rotation_ * kDegToRad;
    float cr = std::cos(rad), sr = std::sin(rad);
    AffineTransform t;
    t.a = cr * scaleX_;
    t.b = sr * scaleX_;
    t.c = -sr * scaleY_;
    t.d = cr * scaleY_;
    if (skewX_ != 0.f || skewY_ != 0.f) {
        AffineTransform sk;
        sk.c = std::tan(skewX_ * kDegToRad);
        sk.b = std::tan(skewY_ * kDegToRad);
        AffineTransform rs = t;
        t = rs.concat(sk);
    }
    // Anchor: p' = M * (p - anchor) + pos
    t.tx = x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = y - (t.b * anchorPts.x + t.d * anchorPts.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so it applies after the transforms below it.
    // Nothing is cached, so the cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    // In the parent's coordinates, and built from this node's content size alone; children that
    // stick out are not counted.
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Point Node::convertToNodeSpace(const Point& world) const {
    return getWorldToNodeTransform().apply(world);
}
Point Node::convertToWorldSpace(const Point& local) const {
    return getNodeToWorldTransform().apply(local);
}
Point Node::convertToNodeSpaceAR(const Point& world) const {
    // Measured from the anchor and not from the corner: a local point (60, 30) with the anchor at
    // (50, 25) gives (10, 5).
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Point Node::convertToWorldSpaceAR(const Point& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// ---- colour and opacity ----

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    uint8_t parentOpacity = 255;
    // Without a cascading parent 255 stands in, which leaves the node's own opacity unchanged.
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Switching off passes 255, which returns the children to their own opacity at once.
    for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setColor(const RGBA& c) {
    // Alpha is fixed at 255 because transparency is kept apart in opacity_.
    color_ = RGBA(c.r, c.g, c.b, 255);
    RGBA parentColor = RGBA::white();
    if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const RGBA& p) {
    displayedColor_ =
        RGBA(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
             static_cast<uint8_t>(color_.b * p.b / 255), 255);
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : RGBA::white());
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the walk, so a child added by a hook is entered by addChild. The running_ test in
    // the loop then keeps a child that was removed and added back from entering twice.
    running_ = true;
    // Children may be added or removed by their hooks: walk a retained snapshot.
    for (Node* c : ChildSnapshot(getChildren()))
        if (c->parent_ == this && !c->running_) c->onEnter();
    resume();
}

void Node::onEnterTransitionDidFinish() {
    // The parent_ test skips a child that an earlier sibling's hook has removed.
    for (Node* c : ChildSnapshot(getChildren()))
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (Node* c : ChildSnapshot(getChildren()))
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the walk, so a child added by an exit hook is not entered.
    running_ = false;
    for (Node* c : ChildSnapshot(getChildren()))
        if (c->parent_ == this && c->running_) c->onExit();
}

// Stops actions and timers in the whole subtree but leaves the event listeners. The order does not
// matter here, so the list is not sorted first.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : ChildSnapshot(children_)) c->cleanup();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // On a node that is not running the action is added paused and starts with resume() in
    // onEnter, so actions can be set up before the node is shown.
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    if (action) actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    actionManager().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actionManager().numberOfRunningActionsInTarget(this);
}

// ---- scheduling ----

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain this, which the destructor's unscheduling makes sound.
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(SchedulerFunc fn, const std::string& key, float interval, unsigned repeat, float delay) {
    scheduler().schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(SchedulerFunc fn, float delay, const std::string& key) {
    // No repeats and no interval: the function runs once, after the delay. The key lets unschedule
    // cancel it before then.
    scheduler().schedule(std::move(fn), this, 0.f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, const_cast<Node*>(this));
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

// Affects this node alone; children are paused by their own onExit.
void Node::pause() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

void Node::addEventListener(EventListener* listener) {
    if (!listener) return;
    // The destructor asks the dispatcher to drop this node's listeners only when this list is not
    // empty.
    listeners_.push_back(listener);
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

Node* Node::findByTag(int tag) {
    Node* found = nullptr;
    walk([&](Node* n) {
        // walk cannot stop early, so the test on found keeps the first match, with this node
        // itself tried first.
        if (!found && n->tag_ == tag) found = n;
    });
    return found;
}

// Visits a node before its children. It loops over the live list, so fn must not add, remove or
// reorder children.
void Node::walk(const std::function<void(Node*)>& fn) {
    fn(this);
    for (Node* c : getChildren()) c->walk(fn);
}

}  // namespace eng
