// A node that records drawn primitives (headless: nothing is rasterised).
// Points are in the node's own space.
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

// A colour of four float channels in 0..1.
struct Color4F {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
    Color4F() = default;
    Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color4F(const RGBA& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }
};

class DrawNode : public Node {
public:
    enum class Shape { Dot, Segment, Line, Polygon, Rect, SolidRect, Circle, SolidCircle, Triangle };
    struct Primitive {
        Shape shape;
        std::vector<Point> points;  // centre for dots and circles
        float radius = 0.f;         // dots, segments (half width), circles
        float borderWidth = 0.f;
        Color4F fill;    // filled shapes; the colour of lines and outlines
        Color4F border;  // polygons
        bool filled = false;
    };

    static DrawNode* create();

    void drawDot(const Point& pos, float radius, const Color4F& color);
    void drawSegment(const Point& from, const Point& to, float radius, const Color4F& color);
    void drawLine(const Point& from, const Point& to, const Color4F& color);
    // Null or fewer than 3 vertices: logged and ignored.
    void drawPolygon(const Point* verts, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawPolygon(const std::vector<Point>& verts, const Color4F& fill, float borderWidth,
                     const Color4F& border) {
        drawPolygon(verts.data(), static_cast<int>(verts.size()), fill, borderWidth, border);
    }
    void drawRect(const Point& origin, const Point& dest, const Color4F& color);
    void drawSolidRect(const Point& origin, const Point& dest, const Color4F& color);
    void drawCircle(const Point& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Point& center, float radius, float angle, unsigned segments,
                         const Color4F& color);
    void drawTriangle(const Point& p1, const Point& p2, const Point& p3, const Color4F& color);
    void clear() { primitives_.clear(); }

    const std::vector<Primitive>& getPrimitives() const { return primitives_; }
    // The box around everything drawn (radii included); empty when nothing is.
    Rect getDrawnBounds() const;

    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

private:
    void add(Primitive p) { primitives_.push_back(std::move(p)); }
    std::vector<Primitive> primitives_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
