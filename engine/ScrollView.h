// A scrolling view: a window of viewSize onto a container that holds the
// content. addChild puts nodes into the container; the content offset is
// the container's position.
//
// Touch: its own one-by-one listener (scene-graph priority, swallowing the
// touches it claims) claims touches that begin inside the view. Every move
// shifts the container by the move along the scroll direction; without
// bouncing the offset stays within [minContainerOffset, maxContainerOffset],
// with bouncing it may pass them while dragging and slides back when the
// touch ends.
#pragma once

#include <string>

#include "engine/Scene.h"

namespace eng {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

class ScrollView : public Layer {
public:
    enum class Direction { None, Horizontal, Vertical, Both };
    // Seconds an animated offset change takes.
    static constexpr float kAnimationDuration = 0.15f;

    static ScrollView* create();
    // A null container gets a fresh empty layer.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override { return initWithViewSize(Size(200, 200), nullptr); }
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void addChild(Node* child) override;
    void addChild(Node* child, int localZ) override;
    void addChild(Node* child, int localZ, int tag) override;
    void addChild(Node* child, int localZ, const std::string& name) override;
    // Children of the container are removed from it.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    Node* getContainer() const { return container_; }
    void setContainer(Node* container);
    // The content's size: the container's.
    void setContentSize(const Size& s) override;
    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& s) { viewSize_ = s; }

    Point getContentOffset() const;
    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float duration);
    Point minContainerOffset() const;
    Point maxContainerOffset() const { return Point(0, 0); }

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool c) { clipping_ = c; }
    bool isClippingToBounds() const { return clipping_; }
    void setTouchEnabled(bool e);
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isDragging() const { return dragging_; }
    // The current touch has moved the content.
    bool isTouchMoved() const { return touchMoved_; }
    // The world point lies inside the view.
    bool isInView(const Point& world) const;
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    EventListenerTouchOneByOne* getTouchListener() const { return listener_.get(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    Point clampOffset(const Point& p) const;
    void moveContainer(const Point& offset);
    void stopAnimatedScroll();
    void endTouch();

    Node* container_ = nullptr;  // child
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    int touchId_ = -1;
    Point lastTouch_;  // in this node's space
    ScrollViewDelegate* delegate_ = nullptr;
    Ref<EventListenerTouchOneByOne> listener_;
    // Animated offset change.
    Point animFrom_, animTo_;
    float animDuration_ = 0.f, animElapsed_ = 0.f;
};

}  // namespace eng
