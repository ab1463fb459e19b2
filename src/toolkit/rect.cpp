/*
 * Implements the edge arithmetic of qvRect: resizing about an anchor, moving, clamping and
 * snapping inside bounds, union, intersection and hit tests. Most operations go through set or
 * offset, so the edges change together. No operation here puts the edges in order, so a rectangle
 * with swapped edges keeps them swapped.
 */
#include "toolkit/rect.h"

#include <algorithm>
#include <cmath>

// Returns a copy of the updated rectangle by value, not a reference to it.
qvRect qvRect::assign(const qvRect& other) {
    set(other.left, other.top, other.right, other.bottom);
    return *this;
}

bool qvRect::equals(const qvRect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

void qvRect::setWidth(int32_t w, int anchor) {
    switch (anchor) {
        // An anchor that is not one of the three values leaves the rectangle unchanged.
        case kAnchorStart:
            right = left + w;
            break;
        case kAnchorEnd:
            left = right - w;
            break;
        case kAnchorCenter: {
            // Example: left 0, right 10, w 5: c is 5, left 3, right 7; the width 4 is less than 5,
            // so right becomes 8.
            int32_t c = getCenterX();
            left = c - w / 2;
            right = c + w / 2;
            // An odd width keeps its last pixel on the right.
            if (getWidth() < w) right += 1;
            break;
        }
        default:
            break;
    }
}

void qvRect::setHeight(int32_t h, int anchor) {
    switch (anchor) {
        case kAnchorStart:
            bottom = top + h;
            break;
        case kAnchorEnd:
            top = bottom - h;
            break;
        case kAnchorCenter: {
            int32_t c = getCenterY();
            top = c - h / 2;
            bottom = c + h / 2;
            if (getHeight() < h) bottom += 1;
            break;
        }
        default:
            break;
    }
}

// Positive insets shrink the rectangle on both sides and negative ones grow it; nothing stops the
// edges from crossing.
void qvRect::inset(int32_t dx, int32_t dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
}

void qvRect::set(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void qvRect::setPositionAndSize(int32_t x, int32_t y, int32_t w, int32_t h) {
    set(x, y, x + w, y + h);
}

void qvRect::keepInside(const qvRect& bounds) {
    // Bottom and right first, so that a rectangle larger than the bounds
    // ends on their top and left edges.
    if (bounds.bottom < bottom) offset(0, -(bottom - bounds.bottom));
    // Example: bounds 0 to 100, rect top 20, bottom 150: the first step moves it by -50 to (-30,
    // 100), and this one moves it by +30 to (0, 130), so it ends on the top edge.
    if (top < bounds.top) offset(0, bounds.top - top);
    if (bounds.right < right) offset(-(right - bounds.right), 0);
    if (left < bounds.left) offset(bounds.left - left, 0);
}

void qvRect::snapToNearestEdge(const qvRect& bounds) {
    keepInside(bounds);
    int32_t dl = left - bounds.left;
    int32_t dr = bounds.right - right;
    int32_t dt = top - bounds.top;
    int32_t db = bounds.bottom - bottom;
    // A rectangle already touching an edge of the bounds does not move.
    if (dl == 0 || dr == 0 || dt == 0 || db == 0) return;
    // Ties go left, then top, then right, then bottom.
    if (dl <= dr && dl <= dt && dl <= db) {
        offset(-dl, 0);
    } else if (dt <= dl && dt <= dr && dt <= db) {
        offset(0, -dt);
    } else if (dr <= dl && dr <= dt && dr <= db) {
        offset(dr, 0);
    } else {
        offset(0, db);
    }
}

void qvRect::offsetAndResize(int32_t dx, int32_t dy, int32_t w, int32_t h) {
    offset(dx, dy);
    // The size is set after the move, so the new left and top stay fixed.
    setWidth(w, kAnchorStart);
    setHeight(h, kAnchorStart);
}

void qvRect::offset(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void qvRect::unionWith(const qvRect& other) {
    // An all-zero rectangle is not empty here: its corner (0, 0) counts.
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void qvRect::intersectWith(const qvRect& other) {
    bool overlap =
        left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    if (!overlap) {
        set(0, 0, 0, 0);
        return;
    }
    set(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
        std::min(bottom, other.bottom));
}

bool qvRect::intersectsLine(qvPoint p1, qvPoint p2) const {
    // Profile hit-testing builds y-up rectangles: top is the larger y.
    double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    // The segment's x span is clipped to [left, right]; if nothing is left, the line misses.
    double xlo = std::max(std::min(x1, x2), static_cast<double>(left));
    double xhi = std::min(std::max(x1, x2), static_cast<double>(right));
    if (xhi < xlo) return false;
    double ya, yb;
    // A near-vertical segment (dx within 1e-7) uses its own y ends and no slope.
    if (std::fabs(x2 - x1) > 1e-7) {
        double slope = (y2 - y1) / (x2 - x1);
        ya = y1 + (xlo - x1) * slope;
        yb = y1 + (xhi - x1) * slope;
    } else {
        ya = y1;
        yb = y2;
    }
    double ylo = std::min(ya, yb);
    double yhi = std::max(ya, yb);
    // With top as the larger y, a y-down rectangle of positive height always yields false here.
    yhi = std::min(yhi, static_cast<double>(top));
    ylo = std::max(ylo, static_cast<double>(bottom));
    return ylo <= yhi;
}

bool qvRect::containsPoint(const qvPoint& p) const {
    // Unlike a RECT, the right and bottom edges count as inside here, and either order of top and
    // bottom is accepted.
    if (p.x < left || p.x > right) return false;
    if (bottom < top) return bottom <= p.y && p.y <= top;
    return top <= p.y && p.y <= bottom;
}

void qvRect::toRECT(RECT* out) const {
    // out must not be null; there is no check, unlike qvPoint::toPOINT.
    out->left = left;
    out->top = top;
    out->right = right;
    out->bottom = bottom;
}
