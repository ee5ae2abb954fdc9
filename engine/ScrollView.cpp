/*
 * Moves a container node behind a fixed view rectangle by drag, by direct call or by a short
 * animation. Added children are passed on to the container, whose position is the scroll offset.
 * Drags, jumps and animation steps end in moveContainer, which sets that position and tells the
 * delegate. A touch runs from onTouchBegan through onTouchMoved to endTouch, tracked by dragging_
 * and touchId_, and endTouch starts the slide back into range. A jump, a new animation or a
 * claimed touch first stops a running animation.
 */
#include "engine/ScrollView.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

namespace {
const char* const kAnimateKey = "ScrollView.animate";
}

ScrollView* ScrollView::create() {
    return createObject<ScrollView>();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createWith<ScrollView>([&](ScrollView* s) { return s->initWithViewSize(viewSize, container); });
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    viewSize_ = viewSize;
    if (!container) {
        container = Layer::create();
        container->setContentSize(viewSize);
    }
    setContainer(container);
    direction_ = Direction::Both;
    bounceable_ = true;
    clipping_ = true;
    touchEnabled_ = true;
    // The check keeps a second init from asking for another touch listener.
    if (!listener_) listener_ = enableTouch(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container) {
        log("ScrollView: null container ignored");
        return;
    }
    if (container == container_) return;
    // The running animation aims at an offset of the old container and would otherwise go on
    // moving the new one.
    stopAnimatedScroll();
    if (container_) Layer::removeChild(container_, true);
    container_ = container;
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Point(0, 0));
    container->setPosition(Point(0, 0));
    // The base class call makes the container a direct child; this class's own addChild is for
    // content.
    Layer::addChild(container);
    // Only this node takes the size here. The class's own setContentSize would write it back to
    // the container.
    Node::setContentSize(container->getContentSize());
}

// Before a container is set, children go to this node itself; the same holds for the overloads
// below.
void ScrollView::addChild(Node* child) {
    if (container_ && child != container_)
        container_->addChild(child);
    else
        Layer::addChild(child);
}

void ScrollView::addChild(Node* child, int localZ) {
    if (container_ && child != container_)
        container_->addChild(child, localZ);
    else
        Layer::addChild(child, localZ);
}

void ScrollView::addChild(Node* child, int localZ, int tag) {
    if (container_ && child != container_)
        container_->addChild(child, localZ, tag);
    else
        Layer::addChild(child, localZ, tag);
}

void ScrollView::addChild(Node* child, int localZ, const std::string& name) {
    if (container_ && child != container_)
        container_->addChild(child, localZ, name);
    else
        Layer::addChild(child, localZ, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && container_ && child != container_ && child->getParent() == container_)
        container_->removeChild(child, cleanup);
    else
        Layer::removeChild(child, cleanup);
}

// Empties the container but keeps it, so scrolling and later addChild calls still work.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (container_) container_->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::setContentSize(const Size& s) {
    Layer::setContentSize(s);
    if (container_) container_->setContentSize(s);
}

Point ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Point();
}

// The offset at which the content's far edges meet the view's, with the container's scale counted
// in. A view 200 wide over content 500 wide gives 200 - 500 = -300; at scale 2 it gives 200 - 1000
// = -800.
Point ScrollView::minContainerOffset() const {
    if (!container_) return Point();
    const Size& s = container_->getContentSize();
    return Point(viewSize_.width - s.width * container_->getScaleX(),
                 viewSize_.height - s.height * container_->getScaleY());
}

Point ScrollView::clampOffset(const Point& p) const {
    // With a minimum of -300 and a maximum of 0, an offset of 40 becomes 0 and -350 becomes -300.
    // The outer max decides when the minimum is above 0, as with content 100 high in a view 200
    // high: the result is 100.
    Point lo = minContainerOffset(), hi = maxContainerOffset();
    // Content smaller than the view stays at the minimum: its top edge at the view's top.
    return Point(std::max(lo.x, std::min(hi.x, p.x)), std::max(lo.y, std::min(hi.y, p.y)));
}

void ScrollView::moveContainer(const Point& offset) {
    if (!container_) return;
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // Without this the next animation step would overwrite the new offset.
    stopAnimatedScroll();
    moveContainer(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    // Keeps zero out of the division in the step below.
    if (duration <= 0.f) {
        setContentOffset(offset, false);
        return;
    }
    stopAnimatedScroll();
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animDuration_ = duration;
    animElapsed_ = 0.f;
    schedule(
        [this](float dt) {
            animElapsed_ += dt;
            // The cap makes the last step land on the target: with a duration of 0.15, an elapsed
            // time of 0.18 gives 1, not 1.2.
            float t = std::min(1.f, animElapsed_ / animDuration_);
            moveContainer(Point::lerp(animFrom_, animTo_, t));
            if (t >= 1.f) unschedule(kAnimateKey);
        },
        kAnimateKey, 0.f);
}

void ScrollView::stopAnimatedScroll() {
    if (isScheduled(kAnimateKey)) unschedule(kAnimateKey);
}

// Tests against viewSize_, not the content size, which is the container's and may be far larger.
bool ScrollView::isInView(const Point& world) const {
    Point p = convertToNodeSpace(world);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(p);
}

void ScrollView::setTouchEnabled(bool e) {
    touchEnabled_ = e;
    // Ending the drag here lets an offset out of range slide back at once; later moves of that
    // touch are ignored.
    if (!e && dragging_) endTouch();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // One drag at a time: a second finger is refused while dragging_ is set.
    if (!touch || !touchEnabled_ || dragging_ || !isShownInTree(this)) return false;
    if (!isInView(touch->getLocation())) return false;
    stopAnimatedScroll();
    dragging_ = true;
    touchMoved_ = false;
    touchId_ = touch->getId();
    // Measured in this node's space, because the container's own space shifts with each move and
    // would distort the next delta.
    lastTouch_ = convertToNodeSpace(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (!dragging_ || !touch || touch->getId() != touchId_) return;
    Point p = convertToNodeSpace(touch->getLocation());
    Point delta = p - lastTouch_;
    // Updated before the direction checks, so movement dropped there does not pile up and appear
    // as a jump later.
    lastTouch_ = p;
    if (direction_ == Direction::None) return;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    if (direction_ == Direction::Vertical) delta.x = 0;
    // A purely vertical move in a horizontal view ends here, leaving touchMoved_ unset and the
    // delegate uncalled.
    if (delta == Point()) return;
    touchMoved_ = true;
    Point next = getContentOffset() + delta;
    moveContainer(bounceable_ ? next : clampOffset(next));
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (dragging_ && touch && touch->getId() == touchId_) endTouch();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (dragging_ && touch && touch->getId() == touchId_) endTouch();
}

void ScrollView::endTouch() {
    dragging_ = false;
    touchMoved_ = false;
    touchId_ = -1;
    Point offset = getContentOffset();
    Point target = clampOffset(offset);
    // Also picks up a slide that the touch interrupted without moving. Content pulled to 40 with a
    // maximum of 0 slides back to 0.
    if (target != offset) setContentOffsetInDuration(target, kAnimationDuration);
}

}  // namespace eng
