// The sides and bevels of an extruded object: every face loop is swept down
// the style's bevel profile, one ring per profile position (the loop moved
// outwards by the position's x at the depth its y gives), and consecutive
// rings are joined by faces whose part is the position's material band.
#include <cmath>
#include <cstdlib>

#include "core/diagnostics.h"
#include "extrusion/objectx/mesh_append.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/objectx/outline_offset.h"
#include "extrusion/objectx/ring_lists.h"
#include "extrusion/profiles/profile.h"
#include "scene/model/spring_lattice.h"

namespace {

double length(const Vector2D& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Positions match when every coordinate differs by less than 1e-6. Used to drop repeated corners
// of a side face.
bool samePosition(const PackedVertex& a, const PackedVertex& b) {
    return std::fabs(a.px - b.px) < 1e-6 && std::fabs(a.py - b.py) < 1e-6 &&
           std::fabs(a.pz - b.pz) < 1e-6;
}

}  // namespace

bool ObjectX::GeometryPort::compute(const Settings* settings) {
    ++computeCount_;
    object_->clearChangeFlags(kChangeShape);
    mesh_.clear();
    // The build works on its own copy of the settings: a style that changes
    // while the mesh is built pushes new settings into this port, which
    // replaces the record the port holds.
    const GeometrySettings s =
        settings != nullptr ? static_cast<const GeometrySettings&>(*settings) : GeometrySettings();
    // Runs before the face and cap inputs below are read.
    fallBackFromMissingBevels(s);
    auto* faces = static_cast<GrowArray<PolyShape2>*>(faceInput.sourceValue());
    auto* caps = static_cast<PackedObjDB*>(frontBackGeometryInput.sourceValue());
    // Without faces or caps the port reports failure and is left with the mesh it cleared above.
    if (faces == nullptr || caps == nullptr) return false;
    // The caps are copied first, so side vertices and faces are appended after them.
    mesh_.copyFrom(*caps);
    buildSides(s, *faces);
    mesh_.setFlags(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);

    // The 2D views frame the outline's anchors.
    if (s.flat2D) {
        Profile* outline = object_->outlineProfile();
        Box2D box = outline != nullptr ? outline->bounds(true) : Box2D();
        // A box whose min is not above its max adds two vertices at its corners and no face. A box
        // flat in x or y is padded by 2 on every side: a vertical line from (0, 0) to (0, 10)
        // gives (-2, -2) and (2, 12).
        if (box.minX <= box.maxX && box.minY <= box.maxY) {
            double pad = box.minX >= box.maxX || box.minY >= box.maxY ? 2.0 : 0.0;
            appendPackedVertex(mesh_, Vector3D(box.minX - pad, box.minY - pad, 0), Vector3D(), 0,
                               0);
            appendPackedVertex(mesh_, Vector3D(box.maxX + pad, box.maxY + pad, 0), Vector3D(), 0,
                               0);
        }
    }
    object_->applyMaterialMapping(mesh_);
    // The lattice is fitted only when the mesh has vertices.
    if (object_->springLattice() != nullptr && mesh_.vertices().count > 0)
        object_->springLattice()->fitToGeometry(mesh_);
    return true;
}

int ObjectX::GeometryPort::prepareSweepShape(const GeometrySettings& s, bool perimeter, int k,
                                             double xScale, bool lathe, SweepShape& out) {
    out.positions.count = 0;
    out.v.count = 0;
    out.parts.count = 0;
    ObjectXStyle* style = object_->style();
    ObjectXStyle::FlattenedProfileSettings flatten;
    flatten.tolerance = s.tolerance;
    flatten.cornerAngle = s.hardShadingAngle;
    flatten.applyPointModifications = true;
    flatten.applyMirror = false;
    flatten.orientBottomToTop = true;
    // The settings are set on both inputs before sourceValue is read, so the profile read below is
    // flattened with them.
    flattenedPerimeterProfileInput.setSettings(flatten);
    flattenedHoleProfileInput.setSettings(flatten);
    auto* g = static_cast<ProfileGeometry*>(
        (perimeter ? flattenedPerimeterProfileInput : flattenedHoleProfileInput).sourceValue());
    if (g == nullptr || style == nullptr) {
        diagnostic("bad sweep profile (1)!\n");
        return -1;
    }
    if (k < 0 || k >= g->loopCount()) return -1;
    const ShapeLoop& loop = g->loop(k);
    GrowArray<Vector2D> p;
    for (int index : loop.positionIndices) p.append(*g->position(index));
    if (p.count == 0) return -1;

    // A profile drawn on the left is mirrored to the right.
    double minX = p[0].x, maxX = p[0].x;
    for (const Vector2D& q : p) {
        minX = std::fmin(minX, q.x);
        maxX = std::fmax(maxX, q.x);
    }
    if (!lathe && (minX + maxX) / 2 < 0)
        for (Vector2D& q : p) q.x = -q.x;
    // For loop kind 0 the first point is appended unless the last already lies within 0.01 of it
    // (squared distance 0.0001).
    if (loop.kind == 0) {
        const Vector2D& a = p[0];
        const Vector2D& b = p[p.count - 1];
        if ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) > 0.0001) p.append(a);
    }

    // Long segments are subdivided when meshing: lengths in object units.
    if (s.meshingOn && s.edgeMeshing > 0) {
        GrowArray<Vector2D> fine;
        // Bevel profiles are in percent of depth, so x is scaled by xScale * depth / 100 and y by
        // depth / 100 to measure in object units. Lathe profiles are measured as they are.
        double sx = lathe ? 1.0 : xScale * s.depth * 0.01, sy = lathe ? 1.0 : s.depth * 0.01;
        for (int i = 0; i < p.count; ++i) {
            if (i > 0) {
                Vector2D d(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
                double l = length(Vector2D(d.x * sx, d.y * sy));
                // A segment gets floor(length / edgeMeshing) evenly spaced extra points, capped at
                // 10000. A length of 25 with edgeMeshing 10 gets 2 extra points, at one third and
                // two thirds.
                int extra = static_cast<int>(std::floor(l / s.edgeMeshing));
                if (extra > 10000) extra = 10000;
                for (int e = 1; e <= extra; ++e) {
                    double t = static_cast<double>(e) / (extra + 1);
                    fine.append(Vector2D(p[i - 1].x + t * d.x, p[i - 1].y + t * d.y));
                }
            }
            fine.append(p[i]);
        }
        p.assign(fine);
    }

    // Nearly horizontal end segments get a point 10 percent along them.
    if (p.count >= 2) {
        Vector2D start = normalized2D(Vector2D(p[1].x - p[0].x, p[1].y - p[0].y), 0.001);
        Vector2D end = normalized2D(
            Vector2D(p[p.count - 1].x - p[p.count - 2].x, p[p.count - 1].y - p[p.count - 2].y),
            0.001);
        // A first segment heading almost straight along +x (unit x above 0.9) gets a point a tenth
        // of its length from the first point, at the first point's y. A last segment heading
        // almost straight along -x gets one a tenth from the last point, at the last point's y.
        if (start.x > 0.9 || end.x < -0.9) {
            GrowArray<Vector2D> refined;
            refined.append(p[0]);
            if (start.x > 0.9) refined.append(Vector2D(0.1 * p[1].x + 0.9 * p[0].x, p[0].y));
            for (int i = 1; i + 1 < p.count; ++i) refined.append(p[i]);
            int m = p.count;
            if (end.x < -0.9)
                refined.append(Vector2D(0.1 * p[m - 2].x + 0.9 * p[m - 1].x, p[m - 1].y));
            refined.append(p[m - 1]);
            p.assign(refined);
        }
    }

    GrowArray<double> t;
    // t holds the open arc-length fractions along p, from 0 at the start to 1 at the end. A
    // profile without length gets 0 everywhere.
    if (loopArcParameters(p, t, false) != 0)
        for (double& value : t) value = 0.0;
    const ProfilePropertyEntry* bands =
        perimeter ? style->perimeterProperty(k) : style->holeProperty(k);
    // Without bands, every position gets v = 1 - t and part 0.
    if (bands == nullptr || bands->intervals.count == 0) {
        for (int i = 0; i < p.count; ++i) {
            out.positions.append(p[i]);
            out.v.append(1.0 - t[i]);
            out.parts.append(0);
        }
    } else {
        // Walks the band intervals in step with t. When t passes the current interval's end by
        // more than 0.001, a point is interpolated at the next interval's start and tagged with
        // that interval's part. With t[i-1] = 0.4, t[i] = 0.8 and a start of 0.5, f = 0.25.
        // Running past the last interval fails the shape with -1.
        int current = 0;
        for (int i = 0; i < p.count; ++i) {
            while (bands->intervals[current].end + 0.001 < t[i]) {
                if (++current >= bands->intervals.count) return -1;
                double x = bands->intervals[current].start;
                double span = t[i] - t[i - 1];
                double f = span > 0 ? (x - t[i - 1]) / span : 0.0;
                out.positions.append(Vector2D(p[i - 1].x + f * (p[i].x - p[i - 1].x),
                                              p[i - 1].y + f * (p[i].y - p[i - 1].y)));
                out.v.append(1.0 - x);
                out.parts.append(bands->intervals[current].part);
            }
            out.positions.append(p[i]);
            out.v.append(1.0 - t[i]);
            out.parts.append(bands->intervals[current].part);
        }
    }
    // Bevel profiles are drawn in percent of the depth.
    if (!lathe)
        for (Vector2D& q : out.positions) {
            q.x *= 0.01;
            q.y *= 0.01;
        }
    return 0;
}

int ObjectX::GeometryPort::emitRingFaces(const GrowArray<Vector2D>& ring, int part, int a, int b,
                                         PackedObjDB& mesh) {
    int n = ring.count;
    if (n == 0) return 0;
    const Vector2D& first = ring[0];
    const Vector2D& last = ring[n - 1];
    // A ring whose last point differs from its first by 1e-6 or more is open and gets n - 1 faces.
    // A closed ring gets n faces, and e % n wraps the last face back to the ring's start.
    bool open = std::fabs(first.x - last.x) >= 1e-6 || std::fabs(first.y - last.y) >= 1e-6;
    int faces = open ? n - 1 : n;
    int corners[4];
    for (int e = 1; e <= faces; ++e) {
        // Each face takes points e - 1 and e of the ring starting at b, then the same points of
        // the ring starting at a, in reverse order.
        const int candidates[4] = {b + e - 1, b + (e % n), a + (e % n), a + e - 1};
        int kept = 0;
        // A corner at the same position as the one kept before it is skipped, and a last corner
        // matching the first is dropped. A quad with one collapsed side therefore becomes a
        // triangle, and fewer than three distinct corners make no face.
        for (int c : candidates) {
            if (kept > 0 && samePosition(mesh.vertices()[corners[kept - 1]], mesh.vertices()[c]))
                continue;
            corners[kept++] = c;
        }
        if (kept > 1 &&
            samePosition(mesh.vertices()[corners[kept - 1]], mesh.vertices()[corners[0]]))
            --kept;
        if (kept > 2) appendPackedFace(mesh, corners, kept, part, -1);
    }
    return 0;
}

Matrix4x4 latheAxisMatrix(int buildAxis) {
    Matrix4x4 m;
    setIdentity(m);
    // Axis 1 and axis 2 each set a 90 or -90 degree Euler rotation on a different argument; any
    // other value leaves the identity.
    if (buildAxis == 1) m.setEulerRotation(0, 90, 0);
    if (buildAxis == 2) m.setEulerRotation(-90, 0, 0);
    return m;
}

namespace {

Vector3D transformed(const Matrix4x4& m, const Vector3D& p) {
    Vector3D out;
    transformPoint(out, m, p);
    return out;
}

Vector3D rotated(const Matrix4x4& m, const Vector3D& v) {
    // Uses only the upper 3x3 of m, read column by column from indices 0-2, 4-6 and 8-10, so a
    // direction is turned without the translation.
    return Vector3D(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                    m[2] * v.x + m[6] * v.y + m[10] * v.z);
}

// The profile tangent at position d: the unit directions from the previous
// position and to the next one, summed and normalised.
Vector2D profileTangent(const GrowArray<Vector2D>& pos, int d) {
    Vector2D tangent;
    if (d > 0) {
        Vector2D in =
            normalized2D(Vector2D(pos[d].x - pos[d - 1].x, pos[d].y - pos[d - 1].y), 0.001);
        tangent = Vector2D(tangent.x + in.x, tangent.y + in.y);
    }
    if (d + 1 < pos.count) {
        Vector2D next =
            normalized2D(Vector2D(pos[d + 1].x - pos[d].x, pos[d + 1].y - pos[d].y), 0.001);
        tangent = Vector2D(tangent.x + next.x, tangent.y + next.y);
    }
    // At an end only one neighbour contributes. Opposite directions cancel to a zero vector, which
    // is returned as it is.
    double l = length(tangent);
    return l > 0 ? Vector2D(tangent.x / l, tangent.y / l) : tangent;
}

}  // namespace

// Joins the rings of one sweep; at its last ring, a sweep that comes back
// to its first ring smoothly joins onto that ring instead.
int joinRing(PackedObjDB& mesh, const GrowArray<Vector2D>& ring, int part, int previous,
             int current, int first, bool lastRing, int ringSize) {
    int target = current;
    // The last ring is joined onto the first ring instead of the ring just written only when a
    // second ring exists and the last ring's first vertex lies within about 0.03 (squared 0.001)
    // of the first ring's. In addition, the direction leaving the first ring and the one arriving
    // at the last must agree, with a dot product above 0.75.
    if (lastRing && mesh.vertices().count > first + ringSize) {
        const PackedVertex& a0 = mesh.vertices()[first];
        const PackedVertex& here = mesh.vertices()[current];
        double dx = here.px - a0.px, dy = here.py - a0.py, dz = here.pz - a0.pz;
        if (dx * dx + dy * dy + dz * dz < 0.001) {
            const PackedVertex& second = mesh.vertices()[first + ringSize];
            const PackedVertex& before = mesh.vertices()[previous];
            Vector3D a =
                normalized3D(Vector3D(second.px - a0.px, second.py - a0.py, second.pz - a0.pz));
            Vector3D c = normalized3D(
                Vector3D(here.px - before.px, here.py - before.py, here.pz - before.pz));
            if (a.x * c.x + a.y * c.y + a.z * c.z > 0.75) target = first;
        }
    }
    return ObjectX::GeometryPort::emitRingFaces(ring, part, previous, target, mesh);
}

// Done before anything of the build is read: the fallback relinks the
// style's bevel ports and pushes settings to every object of the style.
void ObjectX::GeometryPort::fallBackFromMissingBevels(const GeometrySettings& s) {
    ObjectXStyle* style = object_->style();
    // Noodle styles are left alone. A lathe builds holes with the perimeter profile, so a hole
    // flag asks for a perimeter profile there; a missing profile is set by kFallbackBevelName.
    if (style == nullptr || style->extrusionStyle() == ExtrusionStyle::Noodle) return;
    const bool lathe = style->extrusionStyle() == ExtrusionStyle::VividLong;
    const bool perimeter =
        (s.partFlags & kStylePartPerimeter) != 0 || (lathe && (s.partFlags & kStylePartHole) != 0);
    const bool hole = !lathe && (s.partFlags & kStylePartHole) != 0;
    if (perimeter && style->perimeterProfile() == nullptr)
        style->setPerimeterProfileByName(kFallbackBevelName);
    if (hole && style->holeProfile() == nullptr) style->setHoleProfileByName(kFallbackBevelName);
}

bool ObjectX::GeometryPort::buildSides(const GeometrySettings& s,
                                       const GrowArray<PolyShape2>& faces) {
    ObjectXStyle* style = object_->style();
    latheCentre_ = Vector2D();
    if (style == nullptr || faces.count == 0) return true;
    // The bevel inputs are brought up to date whatever is built, so that the
    // port's validity does not hinge on outlines it did not read.
    ObjectXStyle::FlattenedProfileSettings flatten;
    flatten.tolerance = s.tolerance;
    flatten.cornerAngle = s.hardShadingAngle;
    flattenedPerimeterProfileInput.setSettings(flatten);
    flattenedHoleProfileInput.setSettings(flatten);
    // Reading sourceValue brings each input up to date; the results are not used here.
    flattenedPerimeterProfileInput.sourceValue();
    flattenedHoleProfileInput.sourceValue();
    // A noodle's rings need shape placements, which objects never have.
    if (style->extrusionStyle() == ExtrusionStyle::Noodle) return true;
    const bool lathe = style->extrusionStyle() == ExtrusionStyle::VividLong;
    PolyShape2 face = faces[0];
    // The face centre is kept for the end caps whether or not sides are made.
    if (lathe) {
        // A lathe normalises the face to a box of 100 and keeps the centre it returns for the ring
        // placement and the end caps.
        Vector3D centre = face.normalizeToBox(100.0, true);
        latheCentre_ = Vector2D(centre.x, centre.y);
    }
    const Matrix4x4 axis = latheAxisMatrix(s.buildAxis);
    // A sector is cut only when the build angles span less than a full turn, such as 0 to 270.
    const bool cutSector = std::fabs(s.buildAngleEnd - s.buildAngleStart) < 360.0;

    if ((s.partFlags & (kStylePartPerimeter | kStylePartHole)) != 0) {
        GrowArray<int> firsts, depths;
        // Gives each loop's entry and its nesting depth, which decides perimeter or hole below.
        face.classifyLoops(firsts, depths, false);
        if (s.meshingOn) face.cutIntoGrid(s.tileResolution.x, s.tileResolution.y, 0, 0, true);
        GrowArray<Vector2D> ring, deepest;
        LoopBase base;
        RingLists lists;
        // Pass 0 builds perimeter loops and pass 1 hole loops, each only when its part flag is
        // set.
        for (int pass = 0; pass < 2; ++pass) {
            const bool perimeter = pass == 0;
            const unsigned bit = perimeter ? kStylePartPerimeter : kStylePartHole;
            if ((s.partFlags & bit) == 0) continue;
            const bool usePerimeter = perimeter || lathe;
            Profile* profile = usePerimeter ? style->perimeterProfile() : style->holeProfile();
            const double xs = perimeter ? s.perimXScale : s.holeXScale;
            GrowArray<SweepShape> shapes;
            int shapeCount = profile != nullptr && profile->inputProfile() != nullptr
                                 ? profile->inputProfile()->shapes.count
                                 : 0;
            for (int k = 0; k < shapeCount; ++k) {
                SweepShape shape;
                // A hole shape that fails to prepare is skipped. A failing perimeter shape is
                // still appended with whatever prepareSweepShape left in it, and shapes with no
                // positions are skipped when sweeping.
                if (prepareSweepShape(s, usePerimeter, k, xs, lathe, shape) < 0 && !usePerimeter) {
                    // One shape that cannot be prepared costs only its own sides.
                    diagnostic("bad hole path.\n");
                    continue;
                }
                shapes.append(shape);
            }

            for (int loop = 0; loop < firsts.count; ++loop) {
                // Even depths are swept in the perimeter pass and odd depths in the hole pass.
                if (((depths[loop] % 2) == 0) != perimeter) continue;
                // An empty loop has no sides; the others still do.
                if (!takeLoopBase(face, firsts[loop], perimeter, 0, base)) continue;
                const GrowArray<Vector2D>& outline = base.outline;
                const int n = outline.count;

                OffsetOptions options;
                options.repairMode = s.offsetRepairMode;
                for (const SweepShape& shape : shapes) {
                    const GrowArray<Vector2D>& pos = shape.positions;
                    const int m = pos.count;
                    if (m == 0) continue;
                    const Vector2D& p0 = pos[0];
                    const Vector2D& pm = pos[m - 1];
                    // The profile counts as closed when its ends lie within about 0.03 (squared
                    // 0.001).
                    const bool closedProfile =
                        (p0.x - pm.x) * (p0.x - pm.x) + (p0.y - pm.y) * (p0.y - pm.y) < 0.001;
                    Vector2D mean;
                    for (const Vector2D& q : pos) {
                        mean.x += q.x / m;
                        mean.y += q.y / m;
                    }
                    // Fast mitre: one offset at the largest move, the rings
                    // interpolated towards it.
                    double largest = 0.0;
                    if (!lathe)
                        for (const Vector2D& q : pos) {
                            double move = s.depth * xs * q.x;
                            if (std::fabs(move) > std::fabs(largest)) largest = move;
                        }
                    if (s.mitreMethod == 0) offsetLoop(outline, largest, options, deepest);
                    // Room for every ring and face of the sweep at once.
                    int room = (n + 4) * m;
                    mesh_.reserveMore(room, room, 4 * room);
                    const int f0 = mesh_.vertices().count;
                    int previous = -1;
                    for (int d = 0; d < m; ++d) {
                        Vector2D tangent = profileTangent(pos, d);
                        // A lathe scales the whole outline by x / 100 and takes z from y. A bevel
                        // moves the outline by depth * x * xs and places it at depth * (0.5 - y),
                        // so y = 0 lies at depth / 2 and y = 1 at -depth / 2.
                        double scale = lathe ? pos[d].x / 100.0 : 1.0;
                        double z = lathe ? pos[d].y : s.depth * (0.5 - pos[d].y);
                        double move = lathe ? 0.0 : s.depth * pos[d].x * xs;
                        // A lathe's v runs the other way from the shape's.
                        double v = lathe ? 1.0 - shape.v[d] : shape.v[d];
                        if (s.mitreMethod == 1 && !lathe) {
                            offsetLoop(outline, move, options, ring);
                        } else {
                            ring.assign(outline);
                            // Each point moves the fraction move / largest of the way toward the
                            // deepest offset: move 1 with largest 4 puts it a quarter of the way.
                            // With largest 0 the ring is the outline itself.
                            if (largest != 0.0) {
                                double f = move / largest;
                                for (int b = 0; b < n; ++b)
                                    ring[b] =
                                        Vector2D(outline[b].x + f * (deepest[b].x - outline[b].x),
                                                 outline[b].y + f * (deepest[b].y - outline[b].y));
                            }
                        }
                        lists.reset(ring, base);
                        // Trimming needs more than two outline points. cut is true only when
                        // trimRingToBuildAngles found both angles and returned 0.
                        bool cut = cutSector && n > 2 &&
                                   trimRingToBuildAngles(closedProfile, s.buildAngleStart,
                                                         s.buildAngleEnd, lists) == 0;
                        const int nr = lists.count();
                        const int current = mesh_.vertices().count;
                        for (int b = 0; b < nr; ++b) {
                            const Vector2D& r = lists.ring[b];
                            double zb = z;
                            double ringScale = scale;
                            // The outermost copies of a closed profile's cut
                            // lie at the profile mean, placed as a ring point
                            // of that position would be.
                            if (cut && closedProfile && (b == 0 || b == nr - 1)) {
                                if (lathe) {
                                    ringScale = mean.x / 100.0;
                                    zb = mean.y;
                                } else {
                                    zb = s.depth * (0.5 - mean.y);
                                }
                            }
                            Vector3D position = lathe
                                                    ? Vector3D(ringScale * r.x + latheCentre_.x,
                                                               ringScale * r.y + latheCentre_.y, zb)
                                                    : Vector3D(r.x, r.y, zb);
                            // Build axis 3 keeps the lathe's own placement and skips the axis
                            // matrix.
                            if (lathe && s.buildAxis != 3) position = transformed(axis, position);
                            const Vector3D& j = lists.normal[b];
                            Vector3D normal;
                            // With a cut, the first two and last two points are the wedge points
                            // trimRingToBuildAngles added, and they keep their cut-face normal.
                            if (cut && (b < 2 || b >= nr - 2)) {
                                normal = j;  // the flat cut faces
                            } else {
                                // Otherwise the normal is the cross of the outline tangent with
                                // the profile direction carried into 3D. The profile's x step
                                // spreads along the outline normal, scaled by xs, and its y step
                                // becomes z.
                                Vector3D along(-tangent.x * xs * j.x, -tangent.x * xs * j.y,
                                               tangent.y);
                                normal = normalized3D(cross3D(lists.tangent[b], along));
                            }
                            // A lathe's normals are turned with the axis for axes 1 and 2, then
                            // two of their components are negated depending on the axis.
                            if (lathe) {
                                if (s.buildAxis == 1 || s.buildAxis == 2)
                                    normal = rotated(axis, normal);
                                if (s.buildAxis == 1)
                                    normal = Vector3D(normal.x, -normal.y, -normal.z);
                                else if (s.buildAxis == 2)
                                    normal = Vector3D(-normal.x, normal.y, -normal.z);
                                else
                                    normal = Vector3D(-normal.x, -normal.y, normal.z);
                            }
                            appendPackedVertex(mesh_, position, normal, lists.u[b], v);
                        }
                        // From the second position on, this ring is joined to the previous one
                        // with the part of the band between them, masked to its low 16 bits. The
                        // last ring may join onto the first instead, as joinRing decides.
                        if (d > 0)
                            joinRing(mesh_, lists.ring, shape.parts[d - 1] & 0xFFFF, previous,
                                     current, f0, d == m - 1, nr);
                        previous = current;
                    }
                }
            }
        }
    }
    // Lathe end caps at both ends of every open silhouette shape.
    if (lathe && s.backWanted) {
        Profile* silhouette = style->perimeterProfile();
        InputProfile2* outline = silhouette != nullptr ? silhouette->inputProfile() : nullptr;
        GrowArray<CurvePoint*> lower, upper;
        if (outline != nullptr && outline->collectOpenEnds(lower, upper) >= 0) {
            // Lower and upper open ends are paired by index. Lower-end caps use faces[0] with 1
            // and upper-end caps the last face with 0; each is centred on the lathe centre at the
            // end's y and given the end's x.
            for (int i = 0; i < lower.count && i < upper.count; ++i) {
                buildEndCap(s, faces[0], 1, Vector3D(latheCentre_.x, latheCentre_.y, lower[i]->y),
                            lower[i]->x);
                buildEndCap(s, faces[faces.count - 1], 0,
                            Vector3D(latheCentre_.x, latheCentre_.y, upper[i]->y), upper[i]->x);
            }
        }
    }
    return true;
}
