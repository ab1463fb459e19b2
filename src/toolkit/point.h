// qvPoint: a point in pixels of some window's client coordinates.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>

// A copyable value type with a virtual destructor and virtual accessors. toPOINT reads through
// getHorizontal and getVertical, so an override of those changes what reaches Win32, while
// fromPOINT writes x and y directly.
class qvPoint {
public:
    int32_t x = 0;
    int32_t y = 0;

    qvPoint() = default;
    qvPoint(int32_t px, int32_t py) : x(px), y(py) {}
    qvPoint(const qvPoint&) = default;
    qvPoint& operator=(const qvPoint&) = default;
    virtual ~qvPoint() = default;

    virtual bool equals(const qvPoint& other) const { return x == other.x && y == other.y; }
    virtual bool notEquals(const qvPoint& other) const { return !equals(other); }
    virtual void set(int32_t px, int32_t py) {
        x = px;
        y = py;
    }
    virtual void offset(int32_t dx, int32_t dy) {
        x += dx;
        y += dy;
    }
    virtual int32_t getX() const { return x; }
    virtual int32_t getY() const { return y; }
    // The pair used when converting to and from Win32 structures.
    virtual int32_t getHorizontal() const { return x; }
    virtual int32_t getVertical() const { return y; }
    virtual void toPOINT(POINT* out) const {
        // A null pointer is ignored; fromPOINT does the same.
        if (!out) return;
        out->x = getHorizontal();
        out->y = getVertical();
    }
    virtual void fromPOINT(const POINT* in) {
        if (!in) return;
        x = in->x;
        y = in->y;
    }
};

// Both operators call the left operand's virtual equals, so a subclass's comparison applies.
inline bool operator==(const qvPoint& a, const qvPoint& b) {
    return a.equals(b);
}
inline bool operator!=(const qvPoint& a, const qvPoint& b) {
    return !a.equals(b);
}

inline std::ostream& operator<<(std::ostream& out, const qvPoint& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
