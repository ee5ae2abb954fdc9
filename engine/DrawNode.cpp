/*
 * Turns each accepted draw call into one Primitive and appends it, so the list keeps draw order
 * and grows until clear is called. The calls fill the fields in declaration order (shape, points,
 * radius, border width, fill, border, filled) and pass zeros for sizes their shape does not use.
 * getDrawnBounds relies on those zeros, since it treats all shapes alike.
 */
#include "engine/DrawNode.h"

#include <algorithm>

#include "engine/Log.h"

namespace eng {

DrawNode* DrawNode::create() {
    return createObject<DrawNode>();
}

void DrawNode::drawDot(const Point& pos, float radius, const Color4F& color) {
    add({Shape::Dot, {pos}, radius, 0.f, color, Color4F(), true});
}

void DrawNode::drawSegment(const Point& from, const Point& to, float radius, const Color4F& color) {
    add({Shape::Segment, {from, to}, radius, 0.f, color, Color4F(), false});
}

void DrawNode::drawLine(const Point& from, const Point& to, const Color4F& color) {
    add({Shape::Line, {from, to}, 0.f, 0.f, color, Color4F(), false});
}

void DrawNode::drawPolygon(const Point* verts, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!verts || count < 3) {
        log("DrawNode: polygon with %d vertices ignored", verts ? count : 0);
        return;
    }
    // The vertices are copied, so the caller's array need not outlive this call.
    add({Shape::Polygon, std::vector<Point>(verts, verts + count), 0.f, borderWidth, fill, border, true});
}

namespace {
std::vector<Point> corners(const Point& origin, const Point& dest) {
    // The corners run around the edge, so neighbours in the list share a side: origin (0, 0) and
    // dest (4, 3) give (0, 0), (4, 0), (4, 3), (0, 3).
    return {origin, Point(dest.x, origin.y), dest, Point(origin.x, dest.y)};
}
}  // namespace

void DrawNode::drawRect(const Point& origin, const Point& dest, const Color4F& color) {
    add({Shape::Rect, corners(origin, dest), 0.f, 0.f, color, Color4F(), false});
}

void DrawNode::drawSolidRect(const Point& origin, const Point& dest, const Color4F& color) {
    add({Shape::SolidRect, corners(origin, dest), 0.f, 0.f, color, Color4F(), true});
}

void DrawNode::drawCircle(const Point& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, const Color4F& color) {
    (void)angle;
    (void)segments;
    (void)drawLineToCenter;
    add({Shape::Circle, {center}, radius, 0.f, color, Color4F(), false});
}

void DrawNode::drawSolidCircle(const Point& center, float radius, float angle, unsigned segments,
                               const Color4F& color) {
    (void)angle;
    (void)segments;
    add({Shape::SolidCircle, {center}, radius, 0.f, color, Color4F(), true});
}

void DrawNode::drawTriangle(const Point& p1, const Point& p2, const Point& p3, const Color4F& color) {
    add({Shape::Triangle, {p1, p2, p3}, 0.f, 0.f, color, Color4F(), true});
}

// Grows the box around each point by radius plus border width. A lone segment from (0, 0) to (10,
// 0) with radius 2 gives origin (-2, -2) and size 14 by 4.
Rect DrawNode::getDrawnBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& p : primitives_) {
        float pad = p.radius + p.borderWidth;
        for (const auto& v : p.points) {
            if (!any) {
                // The first point seeds the box; starting from the zeros above would stretch it to
                // the node's origin.
                minX = maxX = v.x;
                minY = maxY = v.y;
                any = true;
            }
            minX = std::min(minX, v.x - pad);
            maxX = std::max(maxX, v.x + pad);
            minY = std::min(minY, v.y - pad);
            maxY = std::max(maxY, v.y + pad);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

}  // namespace eng
