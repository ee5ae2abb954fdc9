// The scene-graph node: transform, children by z-order, lifecycle hooks, and
// the per-node front of the scheduler and the action manager.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Object.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace eng {

class Scene;
class EventListener;

// A scheduler key made from a member-function pointer, so that
// schedule(&Foo::tick) and unschedule(&Foo::tick) name the same timer.
template <class T>
std::string selectorKey(void (T::*sel)(float)) {
    // The pointer's raw bytes are copied because a member-function pointer has no conversion to an
    // integer or to text. The key is four characters of prefix plus two per byte, so a 16-byte
    // pointer gives 36 characters.
    unsigned char bytes[sizeof(sel)];
    std::memcpy(bytes, &sel, sizeof(sel));
    static const char* hex = "0123456789abcdef";
    std::string key = "sel:";
    for (unsigned char b : bytes) {
        // High half first: byte 0x3f adds '3', then 'f'. Both indices stay within 0 to 15, so they
        // cannot run past the table.
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

// Children are the owned side of the tree, and their order is settled lazily. The fields hold no
// matrix, so the inline geometry setters only store values and have nothing to invalidate.
// Subclasses hook in through the virtual methods; the non-virtual overloads beside them are mostly
// shorthands.
class Node : public Object {
public:
    // Every node starts with this tag, so -1 does not single out a node.
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    // Second phase of creation. When it returns false, createObject deletes the new object and
    // answers null. It runs after the constructor because a virtual call made inside Node's
    // constructor would not reach a subclass's override.
    virtual bool init() { return true; }

    // ---- hierarchy ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZ);
    virtual void addChild(Node* child, int localZ, int tag);
    virtual void addChild(Node* child, int localZ, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        // Null means either that no child was found or that the one found is not a T. Only that
        // single child is cast, so another child with the same tag is not tried.
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    // Children sorted by z-order (stable by insertion within equal z).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Forwards with cleanup on, so an override of removeFromParentAndCleanup also sees calls made
    // through this shorthand.
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Logs and does nothing when child is not a child of this node.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZ);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    unsigned getOrderOfArrival() const { return orderOfArrival_; }
    Scene* getScene() const;

    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    void* getUserData() const { return userData_; }
    // Stores the bare pointer without taking ownership; the caller must keep the data alive for as
    // long as it is read back.
    void setUserData(void* p) { userData_ = p; }
    Object* getUserObject() const { return userObject_; }
    void setUserObject(Object* o);

    // ---- geometry ----
    virtual void setPosition(const Point& p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Point(x, position_.y)); }
    void setPositionY(float y) { setPosition(Point(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Point& p) { anchor_ = p; }
    const Point& getAnchorPoint() const { return anchor_; }
    Point getAnchorPointInPoints() const {
        // The anchor is a fraction of the content size: anchor (0.5, 0.5) on 200 by 100 gives
        // (100, 50). It is computed on each call, so a resize shows at once, and ignoreAnchor_
        // plays no part.
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& s) { contentSize_ = s; }
    const Size& getContentSize() const { return contentSize_; }
    // Writes both fields directly, so overrides of setScaleX and setScaleY are not called. The
    // two-argument form does the same and is not virtual.
    virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    // Uniform scale; scaleX when the two differ.
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float s) { scaleX_ = s; }
    virtual void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    void setSkewX(float s) { skewX_ = s; }
    void setSkewY(float s) { skewY_ = s; }
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    virtual void setVisible(bool v) { visible_ = v; }
    // The node's own flag only: it can be true under a hidden ancestor. isShownInTree checks the
    // whole chain.
    bool isVisible() const { return visible_; }

    // The box of the content in the parent's coordinates.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    // Inverted anew on each call; keep the result when converting many points in one go.
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Point convertToNodeSpace(const Point& world) const;
    Point convertToWorldSpace(const Point& local) const;
    // Relative to the anchor point instead of the content's origin.
    Point convertToNodeSpaceAR(const Point& world) const;
    Point convertToWorldSpaceAR(const Point& local) const;

    // ---- colour and opacity ----
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const RGBA& c);
    const RGBA& getColor() const { return color_; }
    const RGBA& getDisplayedColor() const { return displayedColor_; }
    virtual void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const RGBA& parentColor);

    // ---- lifecycle (engine order: enter, then children; exit children first) ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and selectors, recursively.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- scheduling ----
    virtual void update(float dt) { (void)dt; }
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Callables held in std::function cannot be compared with each other, so the key is what names
    // the timer for unschedule and isScheduled.
    void schedule(SchedulerFunc fn, const std::string& key, float interval = 0.f,
                  unsigned repeat = kRepeatForever, float delay = 0.f);
    void scheduleOnce(SchedulerFunc fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    template <class T>
    void schedule(void (T::*sel)(float), float interval = 0.f, unsigned repeat = kRepeatForever,
                  float delay = 0.f) {
        // An unchecked downcast: this node must really be a T, or the later call is undefined
        // behaviour. T is deduced as the class that declares the method, which may be a base of
        // the node's own class.
        T* self = static_cast<T*>(this);
        // The lambda holds a bare pointer and does not retain the node, so the timer must be gone
        // before the node is destroyed; cleanup stops selectors.
        schedule([self, sel](float dt) { (self->*sel)(dt); }, selectorKey(sel), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*sel)(float), float delay) {
        T* self = static_cast<T*>(this);
        // Uses the same kind of key as schedule, so unschedule(&T::method) fits both, and one
        // method scheduled both ways shares one key.
        scheduleOnce([self, sel](float dt) { (self->*sel)(dt); }, delay, selectorKey(sel));
    }
    template <class T>
    void unschedule(void (T::*sel)(float)) {
        unschedule(selectorKey(sel));
    }
    template <class T>
    bool isScheduled(void (T::*sel)(float)) const {
        return isScheduled(selectorKey(sel));
    }
    void unscheduleAllCallbacks();
    // Pauses this node's selectors and actions (not its children's).
    virtual void pause();
    virtual void resume();

    // Listeners registered with this node's priority; removed with the node.
    void addEventListener(EventListener* listener);

    // Depth-first search of the subtree (this node included).
    Node* findByTag(int tag);
    template <class T>
    std::vector<T*> findAll() {
        std::vector<T*> out;
        // Matches are gathered before the caller sees them, in the order walk visits, so the
        // caller can change the tree while looping over the result. The pointers are not retained.
        walk([&out](Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        });
        return out;
    }
    void walk(const std::function<void(Node*)>& fn);

protected:
    // Ownership runs from parent to child. A retain in this direction too would form a cycle that
    // keeps both reference counts above zero.
    Node* parent_ = nullptr;
    // Mutable so that the const sortChildren can reorder it, which means that reading through a
    // const node may still write. getChildren hands out a reference, so copy the list before a
    // loop that may add or remove children.
    mutable std::vector<Node*> children_;  // retained
    mutable bool childrenDirty_ = false;
    int localZ_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    Object* userObject_ = nullptr;

    Point position_;
    Point anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    // A factor of 1 leaves the size unchanged.
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    bool visible_ = true;

    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    RGBA color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
    std::vector<EventListener*> listeners_;

    void detachChild(Node* child, size_t index, bool cleanup);
    void sortChildren() const;
    Scheduler& scheduler() const;
    ActionManager& actionManager() const;
};

}  // namespace eng
