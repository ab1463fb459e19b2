// The generated end caps of a lathe: where the silhouette ends, the face is
// swept along a small cap profile (beveled, pointed, rounded or domed), each
// cap position a ring scaled about the face centre and lifted along the
// axis, joined by faces like the sides.
#include <cmath>

#include "extrusion/objectx/mesh_append.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/objectx/outline_offset.h"
#include "extrusion/objectx/ring_lists.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// One entry per ring of the cap, from its base (0, 1) to its tip; v is the texture v of that ring.
struct CapProfile {
    GrowArray<Vector2D> positions;  // x: height fraction, y: ring scale
    GrowArray<double> v;
    void add(double x, double y, double vv) {
        positions.append(Vector2D(x, y));
        v.append(vv);
    }
};

// False for a kind that builds nothing.
bool capProfile(int kind, double m, CapProfile& cap) {
    // Kinds 3 to 8 each add a profile; m is the cap size as a fraction, clamped to 1 for beveled
    // and rounded.
    switch (kind) {
        case 3: {  // Beveled
            m = std::fmin(m, 1.0);
            cap.add(0, 1, 0);
            // With m 0.3 the beveled profile is (0,1), (0.3,0.7) twice, then (0.3,0). The repeat
            // gives two rings at one position whose tangents use one segment each, so the edge is
            // hard. At m 1 only (0,1) and (1,0) remain.
            cap.add(m, 1 - m, m);
            if (m < 1) {
                cap.add(m, 1 - m, m);
                cap.add(m, 0, 1);
            }
            return true;
        }
        case 4:  // Pointed
        case 7:
            cap.add(0, 1, 0);
            cap.add(1, 0, 1);
            return true;
        case 5: {  // Rounded
            m = std::fmin(m, 1.0);
            cap.add(0, 1, 0);
            // Twenty samples over a quarter turn, f from 0 to 1: height goes from 0.05m to m and
            // scale from 1 down to 1 - 0.99m.
            for (int i = 1; i <= 20; ++i) {
                double f = (i - 1) / 19.0, a = f * kHalfPi;
                cap.add((0.95 * std::sin(a) + 0.05) * m, (0.99 * std::cos(a) + 0.01) * m + 1 - m,
                        f * m);
            }
            cap.add(m, 1 - m, m);
            if (m < 1) {
                cap.add(m, 1 - m, m);
                cap.add(m, 0, 1);
            }
            return true;
        }
        case 6:  // Domed
            cap.add(0, 1, 0);
            for (int i = 1; i <= 20; ++i) {
                double f = (i - 1) / 19.0, a = f * kHalfPi;
                cap.add(0.95 * std::sin(a) + 0.05, 0.99 * std::cos(a) + 0.01, f);
            }
            // A last ring at full height with scale cos(pi/2), close to 0.
            cap.add(1, std::cos(kHalfPi), 1);
            return true;
        case 8:
            cap.add(0, 1, 0);
            cap.add(1, 1, 0.5);
            cap.add(0, 0, 1);
            return true;
        default:
            // Every other kind, 1 and 2 included, builds nothing.
            return false;
    }
}

}  // namespace

int joinRing(PackedObjDB& mesh, const GrowArray<Vector2D>& ring, int part, int previous,
             int current, int first, bool lastRing, int ringSize);

// The cap is placed at endPlace (the face centre and the end's height) and
// scaled to the end's radius; its height is the end size's share of that
// radius, so a cap keeps its shape at any radius.
void ObjectX::GeometryPort::buildEndCap(const GeometrySettings& s, const PolyShape2& set, int a,
                                        const Vector3D& endPlace, double endRadius) {
    // a 0 is the front end, read from the front settings; it takes the back material index and the
    // back end takes the front one.
    const int bit = a == 0 ? 1 : 2;
    const int kind = a == 0 ? s.frontEndCap : s.backEndCap;
    const double size = a == 0 ? s.frontEndCapSize : s.backEndCapSize;
    const double aux = a == 0 ? s.frontEndCapAux : s.backEndCapAux;
    const int part = a == 0 ? s.backMaterialIndex : s.frontMaterialIndex;
    // Nothing is built when the end's part bit is missing or the kind is 1 or 2.
    if ((s.partFlags & bit) == 0 || kind == 1 || kind == 2) return;
    // The size is a percentage: 30 gives m 0.3.
    const double m = size * 0.01;
    CapProfile cap;
    if (!capProfile(kind, m, cap)) return;
    // Cap height h and radial factor r, in the units of the normalised face
    // (half-size 100).
    const double halfSize = 100.0;
    // With kind 4 and size 30, h is 30 face units and r 0.3; beveled uses h 100 and r 1, rounded
    // keeps r m with h 100.
    double h = halfSize * m, r = m;
    if (kind == 3) {
        h = halfSize;
        r = 1;
    } else if (kind == 5) {
        h = halfSize;
    }
    // The face is normalised to half-size 100, so an end radius of 5 gives scale 0.05.
    const double endScale = endRadius / 100.0;
    const Matrix4x4 axis = latheAxisMatrix(s.buildAxis);
    PolyShape2 face = set;
    face.normalizeToBox(100.0, true);
    GrowArray<int> firsts, depths;
    // Loop starts and nesting depths; even depths are perimeters and odd depths holes.
    face.classifyLoops(firsts, depths, false);
    if (s.meshingOn) face.cutIntoGrid(s.tileResolution.x, s.tileResolution.y, 0, 0, true);

    // Tangents of the cap profile.
    const double sign = a == 0 ? -1.0 : 1.0;
    const int count = cap.positions.count;
    GrowArray<Vector2D> tangents;
    // Each tangent sums the unit directions of the segments on either side, in (scale change, r
    // times height change) with the end's sign, and is then normalised; the first and last use one
    // segment.
    for (int d = 0; d < count; ++d) {
        Vector2D t;
        auto addSegment = [&](const Vector2D& from, const Vector2D& to) {
            Vector2D seg(to.y - from.y, sign * r * (to.x - from.x));
            double l = std::sqrt(seg.x * seg.x + seg.y * seg.y);
            if (l > 0.001) seg = Vector2D(seg.x / l, seg.y / l);
            t = Vector2D(t.x + seg.x, t.y + seg.y);
        };
        if (d > 0) addSegment(cap.positions[d - 1], cap.positions[d]);
        if (d + 1 < count) addSegment(cap.positions[d], cap.positions[d + 1]);
        double l = std::sqrt(t.x * t.x + t.y * t.y);
        tangents.append(l > 0 ? Vector2D(t.x / l, t.y / l) : t);
    }
    const bool cutSector = std::fabs(s.buildAngleEnd - s.buildAngleStart) < 360.0;
    // The front end's rings rise along +z from the end, the back end's along -z.
    const double e = a == 0 ? 1.0 : -1.0;

    LoopBase base;
    RingLists lists;
    // Perimeter loops come first with perimXScale, then hole loops with holeXScale; a loop whose
    // base cannot be taken is skipped.
    for (int pass = 0; pass < 2; ++pass) {
        const bool perimeter = pass == 0;
        const double xs = perimeter ? s.perimXScale : s.holeXScale;
        for (int loop = 0; loop < firsts.count; ++loop) {
            if (((depths[loop] % 2) == 0) != perimeter) continue;
            if (!takeLoopBase(face, firsts[loop], perimeter, 2, base)) continue;
            const GrowArray<Vector2D>& outline = base.outline;
            const int n = outline.count;
            double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
            for (const Vector2D& p : outline) {
                minX = std::fmin(minX, p.x);
                maxX = std::fmax(maxX, p.x);
                minY = std::fmin(minY, p.y);
                maxY = std::fmax(maxY, p.y);
            }
            // The bounding-box centre of the loop is what each ring is scaled toward.
            const Vector2D centre((minX + maxX) / 2, (minY + maxY) / 2);
            const int f0 = mesh_.vertices().count;
            int previous = -1;
            for (int step = 0; step < count; ++step) {
                // The front end walks the profile from tip to base, the back end from base to tip.
                const int d = a == 0 ? count - 1 - step : step;
                const Vector2D& cp = cap.positions[d];
                // The ring is rebuilt from the loop at every step, then trimmed to the sweep when
                // that is short of a full turn; a trim that returns 0 marks the ring as cut.
                lists.reset(outline, base);
                bool cut =
                    cutSector && n > 2 &&
                    trimRingToBuildAngles(false, s.buildAngleStart, s.buildAngleEnd, lists) == 0;
                const int nr = lists.count();
                const int current = mesh_.vertices().count;
                for (int b = 0; b < nr; ++b) {
                    const Vector2D& q = lists.ring[b];
                    double x = centre.x + cp.y * (q.x - centre.x);
                    double y = centre.y + cp.y * (q.y - centre.y);
                    // aux shifts the cap along the axis: kind 4 with h 30 puts its tip ring at e *
                    // (aux + 30) and scale 0, the face centre.
                    double z = e * (aux + h * cp.x);
                    Vector3D position(endPlace.x + endScale * x, endPlace.y + endScale * y,
                                      endPlace.z + endScale * z);
                    if (s.buildAxis == 1 || s.buildAxis == 2) {
                        Vector3D turned;
                        transformPoint(turned, axis, position);
                        position = turned;
                    }
                    const Vector3D& j = lists.normal[b];
                    const Vector3D& k = lists.tangent[b];
                    Vector3D normal;
                    // A two-point outline gets a fixed normal along y, positive at the front end.
                    if (n == 2) {
                        normal = Vector3D(0, a == 0 ? 1 : -1, 0);
                    } else if (cut && (b < 2 || b >= nr - 2)) {
                        normal = a == 0 ? Vector3D(-j.x, -j.y, -j.z) : j;
                    } else {
                        // Otherwise the normal is the cross product of the ring tangent k with a
                        // vector that combines the profile tangent's scale part (times xs, along
                        // j) with its height part.
                        const Vector2D& t = tangents[d];
                        Vector3D along(-xs * t.x * j.x, -xs * t.x * j.y, t.y);
                        normal = normalized3D(Vector3D(k.y * along.z - k.z * along.y,
                                                       k.z * along.x - k.x * along.z,
                                                       k.x * along.y - k.y * along.x));
                    }
                    if (a == 0) normal = Vector3D(-normal.x, -normal.y, -normal.z);
                    if (s.buildAxis == 1 || s.buildAxis == 2) {
                        Vector3D turned(
                            axis[0] * normal.x + axis[4] * normal.y + axis[8] * normal.z,
                            axis[1] * normal.x + axis[5] * normal.y + axis[9] * normal.z,
                            axis[2] * normal.x + axis[6] * normal.y + axis[10] * normal.z);
                        normal = turned;
                    }
                    // u is mirrored at the front end; v comes from the cap profile position.
                    double uu = a == 0 ? 1.0 - lists.u[b] : lists.u[b];
                    appendPackedVertex(mesh_, position, normal, uu, cap.v[d]);
                }
                // Each ring after the first is joined to the one before; the last step passes
                // lastRing, and only the low 16 bits of the part are used.
                if (step > 0)
                    joinRing(mesh_, lists.ring, part & 0xFFFF, previous, current, f0,
                             step == count - 1, nr);
                previous = current;
            }
        }
    }
}
