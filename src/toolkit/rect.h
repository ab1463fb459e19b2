// qvRect: a rectangle of four integers in pixels of some window's client
// coordinates. The right and bottom edges lie outside the covered pixels, as
// in a Win32 RECT. Nothing keeps left <= right or top <= bottom: the
// profile code builds y-up rectangles whose top is the larger y, which
// intersectsLine relies on and containsPoint accepts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>

#include "toolkit/point.h"

// The four edges are public fields, and every accessor is virtual; the operators below compare
// through equals.
class qvRect {
public:
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    // Anchors of setWidth and setHeight: which edge (or the centre) stays.
    enum Anchor { kAnchorStart = 0, kAnchorEnd = 1, kAnchorCenter = 2 };

    qvRect() = default;
    qvRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    qvRect(const qvRect&) = default;
    qvRect& operator=(const qvRect&) = default;
    virtual ~qvRect() = default;

    virtual qvRect assign(const qvRect& other);
    virtual bool equals(const qvRect& other) const;
    virtual bool notEquals(const qvRect& other) const { return !equals(other); }
    virtual int32_t getLeft() const { return left; }
    virtual int32_t getTop() const { return top; }
    virtual int32_t getRight() const { return right; }
    virtual int32_t getBottom() const { return bottom; }
    // Integer division rounds the centre toward zero: left 0, right 5 gives 2.
    virtual int32_t getCenterX() const { return left + (right - left) / 2; }
    virtual int32_t getCenterY() const { return top + (bottom - top) / 2; }
    virtual void setLeft(int32_t v) { left = v; }
    virtual void setTop(int32_t v) { top = v; }
    virtual void setRight(int32_t v) { right = v; }
    virtual void setBottom(int32_t v) { bottom = v; }
    virtual void setWidth(int32_t w, int anchor);
    virtual void setHeight(int32_t h, int anchor);
    virtual void moveToY(int32_t y) { offset(0, y - top); }
    virtual void moveToX(int32_t x) { offset(x - left, 0); }
    virtual void moveTo(int32_t x, int32_t y) { offset(x - left, y - top); }
    // The growth goes through setWidth and setHeight, so the anchor decides which edge moves; the
    // centre anchor splits the growth between both edges.
    virtual void growHeight(int32_t dh, int anchor) { setHeight(getHeight() + dh, anchor); }
    virtual void growWidth(int32_t dw, int anchor) { setWidth(getWidth() + dw, anchor); }
    virtual void inset(int32_t dx, int32_t dy);
    virtual void centerAt(int32_t x, int32_t y) {
        centerXAt(x);
        centerYAt(y);
    }
    virtual void centerXAt(int32_t x) { offset(x - getCenterX(), 0); }
    virtual void centerYAt(int32_t y) { offset(0, y - getCenterY()); }
    // Width and height are negative when the edges are swapped, as in a y-up profile rectangle.
    virtual int32_t getWidth() const { return right - left; }
    virtual int32_t getHeight() const { return bottom - top; }
    virtual void set(int32_t l, int32_t t, int32_t r, int32_t b);
    virtual void setPositionAndSize(int32_t x, int32_t y, int32_t w, int32_t h);
    virtual void moveToOrigin() { offset(-left, -top); }
    virtual void keepInside(const qvRect& bounds);
    virtual void snapToNearestEdge(const qvRect& bounds);
    virtual void offsetAndResize(int32_t dx, int32_t dy, int32_t w, int32_t h);
    virtual void offset(int32_t dx, int32_t dy);
    virtual void unionWith(const qvRect& other);
    // include is another name for unionWith.
    virtual void include(const qvRect& other) { unionWith(other); }
    virtual void intersectWith(const qvRect& other);
    virtual bool intersectsLine(qvPoint p1, qvPoint p2) const;
    // A y-up rectangle of positive width has a negative area.
    virtual int32_t getArea() const { return (bottom - top) * (right - left); }
    virtual bool containsPoint(const qvPoint& p) const;
    virtual void toRECT(RECT* out) const;
};

inline bool operator==(const qvRect& a, const qvRect& b) {
    return a.equals(b);
}
inline bool operator!=(const qvRect& a, const qvRect& b) {
    return !a.equals(b);
}

inline std::ostream& operator<<(std::ostream& out, const qvRect& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
