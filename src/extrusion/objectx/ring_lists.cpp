/*
 * Builds and edits the five parallel per-point lists a ring is swept from, and cuts a ring down to
 * the sector between two build angles. takeLoopBase copies a face loop's points, normals and u
 * values into a LoopBase. RingLists::reset pairs a moved ring with that base, and insertBetween,
 * remove and add each change all five lists at the same index, so the lists stay the same length.
 * trimRingToBuildAngles first has insertAngleCut add points where the start and end rays cross the
 * unmoved outline. It then finds those points again by their angle about the outline's box centre,
 * keeps the run between them and closes the wedge.
 */
#include "extrusion/objectx/ring_lists.h"

#include <cmath>

#include "extrusion/objectx/outline_offset.h"
#include "geometry/poly_shape2.h"

namespace {

// Multiplying by this turns the radians from acos into degrees; dividing by it turns degrees back
// into radians for sin and cos.
constexpr double kToDegrees = 57.2957786667;

// Shifts by whole turns into [0, 360): -30 becomes 330 and 725 becomes 5.
double wrap360(double a) {
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    return a;
}

// The clockwise angle from +y of p about c.
double angleAbout(const Vector2D& c, const Vector2D& p) {
    double dx = p.x - c.x, dy = p.y - c.y;
    double l = std::sqrt(dx * dx + dy * dy);
    // A point at the centre keeps dx = dy = 0, and acos(0) then gives it 90 degrees.
    if (l > 0) {
        dx /= l;
        dy /= l;
    }
    // The clamp keeps acos inside its domain when rounding pushes dy just past 1. acos of the y
    // component gives the angle from +y, from 0 to 180, without telling left from right.
    double a = std::acos(std::fmax(-1.0, std::fmin(1.0, dy))) * kToDegrees;
    if (a > 180) a = 180;
    // A point left of the centre takes the other half-turn: straight left gives 360 - 90 = 270,
    // straight right gives 90.
    return dx < 0 ? 360 - a : a;
}

template <class T>
void reverseList(GrowArray<T>& list) {
    for (int k = 0; k < list.count / 2; ++k) std::swap(list[k], list[list.count - 1 - k]);
}

template <class T>
void rotateList(GrowArray<T>& list, int first) {
    GrowArray<T> rotated;
    for (int k = 0; k < list.count; ++k) rotated.append(list[(first + k) % list.count]);
    list.assign(rotated);
}

Vector2D lerp(const Vector2D& a, const Vector2D& b, double f) {
    return Vector2D(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
}

Vector3D lerp(const Vector3D& a, const Vector3D& b, double f) {
    return Vector3D(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z));
}

}  // namespace

bool takeLoopBase(PolyShape2& face, int entry, bool perimeter, int minToClose, LoopBase& out) {
    GrowArray<int> indices;
    face.takeLoopFrom(entry, indices, face.prec.count);
    if (indices.count == 0) return false;
    out.outline.count = 0;
    for (int index : indices) out.outline.append(face.vertices[index]);
    loopVertexNormals(out.outline, out.normals);
    // Only loops longer than minToClose get the closing copy, so with minToClose 0 every non-empty
    // loop is closed. The copied normal keeps normals the same length as outline.
    if (out.outline.count > minToClose) {
        out.outline.append(out.outline[0]);
        out.normals.append(out.normals[0]);
    }
    const int n = out.outline.count;
    // u is each point's arc-length fraction along the closed outline. A nonzero return, meaning
    // the loop has no length, sets u to 0 everywhere.
    if (loopArcParameters(out.outline, out.u, true) != 0)
        for (double& value : out.u) value = 0.0;
    // A hole's u runs the other way, from 1 at its first point down towards 0.
    if (!perimeter)
        for (double& value : out.u) value = 1.0 - value;
    // Two points get u 1 then 0 outright. Longer loops have the closing copy pinned to 1 on a
    // perimeter and 0 on a hole.
    if (n == 2) {
        out.u[0] = 1.0;
        out.u[1] = 0.0;
    } else if (n > 2) {
        out.u[n - 1] = perimeter ? 1.0 : 0.0;
    }
    return true;
}

void RingLists::reset(const GrowArray<Vector2D>& points, const LoopBase& base) {
    ring.assign(points);
    paired.assign(base.outline);
    u.assign(base.u);
    normal.count = 0;
    tangent.count = 0;
    for (const Vector2D& n : base.normals) {
        // A normal shorter than about 0.003 (its square below 0.00001) cannot be turned into a
        // frame, so it gets the fixed one. Otherwise the tangent is the normal turned a quarter
        // counter-clockwise.
        bool tiny = n.x * n.x + n.y * n.y < 0.00001;
        normal.append(tiny ? Vector3D(0, 1, 0) : Vector3D(n.x, n.y, 0));
        tangent.append(tiny ? Vector3D(1, 0, 0) : Vector3D(-n.y, n.x, 0));
    }
}

void RingLists::clear() {
    ring.count = paired.count = u.count = normal.count = tangent.count = 0;
}

void RingLists::insertBetween(int i, int from, int to, double f) {
    // All values are read before the first insert, because inserting after i shifts from and to
    // whenever they lie beyond i.
    Vector2D r = lerp(ring[from], ring[to], f), p = lerp(paired[from], paired[to], f);
    double uu = u[from] + f * (u[to] - u[from]);
    Vector3D n = lerp(normal[from], normal[to], f), t = lerp(tangent[from], tangent[to], f);
    ring.insertAfter(r, i);
    paired.insertAfter(p, i);
    u.insertAfter(uu, i);
    normal.insertAfter(n, i);
    tangent.insertAfter(t, i);
}

void RingLists::remove(int i) {
    ring.remove(i);
    paired.remove(i);
    u.remove(i);
    normal.remove(i);
    tangent.remove(i);
}

void RingLists::add(bool front, const Vector2D& point, const Vector2D& pairedPoint, double uValue,
                    const Vector3D& n, const Vector3D& t) {
    // insertAfter at -1 puts the point first; at count - 1 it appends it.
    int at = front ? -1 : ring.count - 1;
    ring.insertAfter(point, at);
    paired.insertAfter(pairedPoint, at);
    u.insertAfter(uValue, at);
    normal.insertAfter(n, at);
    tangent.insertAfter(t, at);
}

void insertAngleCut(double angle, const Vector2D& c, RingLists& lists) {
    const int n = lists.count();
    if (n < 2) return;
    double a = angle / kToDegrees;
    // The ray from c turned clockwise from +y.
    Vector2D far(c.x + 10000 * std::sin(a), c.y + 10000 * std::cos(a));
    Vector2D d(far.x - c.x, far.y - c.y);
    // Walks the edges backwards from the last point. Edge k runs from point k to point j, the
    // point before it, and point 0 pairs with the last point.
    for (int k = n - 1; k >= 0; --k) {
        int j = k == 0 ? n - 1 : k - 1;
        const Vector2D& p = lists.paired[k];
        const Vector2D& q = lists.paired[j];
        Vector2D e(q.x - p.x, q.y - p.y);
        double length = std::sqrt(e.x * e.x + e.y * e.y);
        if (length < 0.0001) continue;
        // Cross product of the ray and edge directions. An edge parallel to the ray has no single
        // crossing and is skipped.
        double denominator = d.x * e.y - d.y * e.x;
        if (std::fabs(denominator) < 1e-12) continue;
        Vector2D w(p.x - c.x, p.y - c.y);
        double s = (w.x * e.y - w.y * e.x) / denominator;  // along the ray
        double f = (w.x * d.y - w.y * d.x) / denominator;  // along the edge
        // Only a crossing within the ray's 10000 units and strictly inside the edge counts. A ray
        // through an existing point therefore adds nothing, and that point is matched by its angle
        // later.
        if (s < 0 || s > 1 || !(f > 0.001 && f < 0.999)) continue;
        // The new point lies between k and j: after j when j precedes k.
        // Between j and k; on the closing edge (k = 0) after the last point.
        lists.insertBetween(k == 0 ? n - 1 : j, k, j, f);
        // Only the first crossing found in this walk is inserted.
        return;
    }
}

int trimRingToBuildAngles(bool closedProfile, double start, double end, RingLists& lists) {
    // Equal angles empty all five lists and report -1.
    if (start == end) {
        lists.clear();
        return -1;
    }
    if (lists.count() < 2) return -1;
    // The unmoved outline decides the angles; the moved ring follows.
    double minX = lists.paired[0].x, maxX = minX, minY = lists.paired[0].y, maxY = minY;
    for (const Vector2D& p : lists.paired) {
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
    }
    // The centre is the middle of the unmoved points' bounding box, not their average.
    Vector2D c((minX + maxX) / 2, (minY + maxY) / 2);
    double s = wrap360(start), e = wrap360(end);
    // Both cuts go in before n is read; the second cut searches lists that already hold the first
    // cut's point.
    insertAngleCut(s, c, lists);
    insertAngleCut(e, c, lists);
    const int n = lists.count();

    // The ring's sense: clockwise when the angle grows along it.
    double a0 = angleAbout(c, lists.paired[0]);
    // If no point lies more than 10 degrees from the first, the sense stays clockwise only when
    // the first point sits at angle 0. Otherwise the first such point decides: 20 then 45 is
    // clockwise.
    bool clockwise = a0 == 0;
    for (int k = 1; k < n; ++k) {
        double a = angleAbout(c, lists.paired[k]);
        if (std::fabs(a - a0) > 10) {
            clockwise = a > a0;
            break;
        }
    }
    // Walk so that the kept part runs clockwise from the smaller to the
    // larger angle as given.
    double lowAngle = start <= end ? s : e, highAngle = start <= end ? e : s;
    int step = clockwise ? 1 : -1;
    int first = -1, last = -1;
    for (int k = 0; k < n; ++k) {
        // Adding n before the second modulo keeps the index in [0, n) when step is -1. For
        // example, k = 1 with n = 5 gives 4.
        int i = ((k * step) % n + n) % n;
        // Every point is tested, and the last one in walking order that matches lowAngle within
        // 0.001 wins.
        if (std::fabs(angleAbout(c, lists.paired[i]) - lowAngle) < 0.001) first = i;
    }
    if (first < 0) return -1;
    // Searches at most one full turn from first. k = n lands on first itself, so two wrapped
    // angles that are equal (0 and 360) can match there.
    for (int k = 1; k <= n; ++k) {
        int i = ((first + k * step) % n + n) % n;
        if (std::fabs(angleAbout(c, lists.paired[i]) - highAngle) < 0.001) {
            last = i;
            break;
        }
    }
    if (last < 0) return -1;

    // Keep first .. last in walking order.
    RingLists kept;
    for (int k = 0;; ++k) {
        int i = ((first + k * step) % n + n) % n;
        kept.add(false, lists.ring[i], lists.paired[i], lists.u[i], lists.normal[i],
                 lists.tangent[i]);
        // k > n ends the copy after one full turn even if last is never reached.
        if (i == last || k > n) break;
    }
    lists = kept;

    // Close the wedge at both ends.
    auto unitTo = [](const Vector2D& from, const Vector2D& to) {
        Vector2D d(to.x - from.x, to.y - from.y);
        double l = std::sqrt(d.x * d.x + d.y * d.y);
        return l > 0 ? Vector2D(d.x / l, d.y / l) : d;
    };
    // df runs from the first kept point toward the centre and dl from the centre to the last kept
    // point; each gives its cut face's tangent. The normal is that tangent turned a quarter
    // counter-clockwise.
    Vector2D df = unitTo(lists.paired[0], c);
    Vector2D dl = unitTo(c, lists.paired[lists.count() - 1]);
    Vector3D tf(df.x, df.y, 0), nf(-df.y, df.x, 0);
    Vector3D tl(dl.x, dl.y, 0), nl(-dl.y, dl.x, 0);
    Vector2D p0 = lists.ring[0], pn = lists.ring[lists.count() - 1];
    Vector2D q0 = lists.paired[0], qn = lists.paired[lists.count() - 1];
    double u0 = lists.u[0], un = lists.u[lists.count() - 1];
    // An open profile's wedge runs through the centre: the centre ends up at index 0 followed by
    // the first point, and the last point is followed by the centre at the end. A closed profile
    // instead repeats each end point twice with the cut frame. In both cases the first two and
    // last two points carry the cut-face frame.
    if (!closedProfile) {
        lists.add(true, p0, q0, u0, nf, tf);
        lists.add(true, c, c, u0, nf, tf);
        lists.add(false, pn, qn, un, nl, tl);
        lists.add(false, c, c, un, nl, tl);
    } else {
        lists.add(true, p0, q0, u0, nf, tf);
        lists.add(true, p0, q0, u0, nf, tf);
        lists.add(false, pn, qn, un, nl, tl);
        lists.add(false, pn, qn, un, nl, tl);
    }
    return 0;
}
