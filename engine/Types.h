// Plain value types shared by every engine module.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>

namespace eng {

// Truncation toward zero, clamped to the int range; NaN gives 0. A plain
// cast is undefined outside the range.
inline int truncToInt(double v) {
    // Tested first because NaN compares false with both bounds and would reach the cast.
    if (std::isnan(v)) return 0;
    // A double holds both int limits exactly, so the bounds are not rounded. 3e9 gives INT_MAX,
    // while -2.7 passes both tests and gives -2.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

struct Point {
    float x = 0.f;
    float y = 0.f;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    Point operator/(float s) const { return {x / s, y / s}; }
    Point operator-() const { return {-x, -y}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance: values reached by different arithmetic may differ, and a
    // NaN coordinate makes a point unequal to itself.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    // Unit vector; the zero vector stays zero instead of becoming NaN.
    Point normalized() const {
        // A NaN length fails the test below as well and gives the zero vector.
        float l = length();
        return l > 0.f ? Point(x / l, y / l) : Point();
    }
    // t is not clamped. Between 10 and 20, t = 0.25 gives 12.5 and t = 1.5 runs on to 25.
    static Point lerp(const Point& a, const Point& b, float t) { return a + (b - a) * t; }
};

using Vec2 = Point;

struct Size {
    float width = 0.f;
    float height = 0.f;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float s) const { return {width * s, height * s}; }
    Size operator/(float s) const { return {width / s, height / s}; }
};

struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    bool containsPoint(const Point& p) const {
        // All four edges count as inside, so a point on the border between two adjoining
        // rectangles is in both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Two rectangles miss each other only when one lies wholly to one side of the other. The
        // comparisons are strict, so spans 0 to 10 and 10 to 20, which just touch, still
        // intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// A colour of four 8-bit channels.
struct RGBA {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    RGBA() = default;
    RGBA(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const RGBA& o) const { return !(*this == o); }
    static RGBA white() { return {255, 255, 255, 255}; }
    static RGBA black() { return {0, 0, 0, 255}; }
    static RGBA gray() { return {166, 166, 166, 255}; }
};

// Row-major 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity, which leaves points unchanged.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after o.
    AffineTransform concat(const AffineTransform& o) const {
        AffineTransform r;
        // The product of the two matrices, this on the left. Order matters: swapping the operands
        // generally gives a different transform.
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        // The offset of o passes through this transform's linear part before this offset is added.
        // Scaling by 2 after moving by 3 gives tx = 2 * 3 + 0 = 6, so x = 1 goes to 2 + 6 = 8, the
        // same as (1 + 3) * 2.
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        AffineTransform r;
        // A transform that flattens the plane, such as a scale of zero, cannot be undone. The
        // identity comes back instead, so a caller that must tell the cases apart has to check the
        // determinant itself.
        if (det == 0.f) return r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        // The offset is the old one, negated and passed through the inverted linear part. For a
        // scale of 2 with tx = 6, det is 4, a becomes 0.5 and tx is -12 / 4 = -3, which takes 8
        // back to 1.
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
    Rect applyRect(const Rect& rc) const;
};

inline Rect AffineTransform::applyRect(const Rect& rc) const {
    // All four corners are needed, since a rotation, shear or flip can make a different corner the
    // extreme on each side.
    Point p[4] = {apply({rc.getMinX(), rc.getMinY()}), apply({rc.getMaxX(), rc.getMinY()}),
                  apply({rc.getMinX(), rc.getMaxY()}), apply({rc.getMaxX(), rc.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::fmin(minX, q.x);
        maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y);
        maxY = std::fmax(maxY, q.y);
    }
    // The result is the upright box around the transformed corners, which can be larger than the
    // shape itself. A quarter turn with x' = -y and y' = x takes a 4 x 2 rectangle at the origin
    // to one at (-2, 0) of size 2 x 4.
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace eng
