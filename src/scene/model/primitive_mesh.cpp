/*
 * Builds the mesh of a primitive shape (plane, box, sphere, cylinder, cone, torus, three- or
 * four-sided pyramid) from PrimitiveSettings into a PackedObjDB with positions, texture
 * coordinates, normals and a part number on every face. buildPrimitiveMesh clamps the segment
 * count, lowers it until primitiveVertexCount fits the vertex budget, derives the ring counts k
 * and m from it and hands off to one builder per type. Most builders describe a surface by a
 * vertex function and let addGrid append the vertex grid and its quads. PrimitivePort::compute
 * runs this build as a port's computation, then maps materials, may rebuild normals and refits the
 * spring lattice.
 */
#include "scene/model/primitive_mesh.h"

#include <algorithm>
#include <cmath>

#include "scene/model/spring_lattice.h"

namespace {

// The constants every primitive mesh was built with.
constexpr double kPi = 3.1415927;
constexpr double kTwoPi = 6.2831854;

// One vertex in double precision; appendVertex narrows it to floats. u and v are the texture
// coordinates.
struct GridVertex {
    Vector3D position;
    double u = 0;
    double v = 0;
    Vector3D normal;
};

// Corner orders of a grid cell with A = (i, j), B = (i - 1, j),
// C = (i - 1, j - 1), D = (i, j - 1).
enum CellOrder { kABCD, kCDAB, kDCBA, kBADC };

// The fixed normal of a slanted pyramid face; a flat pyramid (height 0)
// makes the direction's y infinite, whose limit is straight up.
Vector3D slopeNormal(double x, double y, double z) {
    // With height 0 a pyramid face normal has y = (d/2)^2/0, which is infinite, or 0/0 (NaN) when
    // d is also 0; both cases give straight up rather than a normalized NaN.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return Vector3D(0, 1, 0);
    return normalized3D(Vector3D(x, y, z));
}

// The mesh takes position, then texture u and v, then the normal.
void appendVertex(PackedObjDB& mesh, const GridVertex& g) {
    mesh.appendVertex(static_cast<float>(g.position.x), static_cast<float>(g.position.y),
                      static_cast<float>(g.position.z), static_cast<float>(g.u),
                      static_cast<float>(g.v), static_cast<float>(g.normal.x),
                      static_cast<float>(g.normal.y), static_cast<float>(g.normal.z));
}

// The row fraction's texture v.
double rowV(double t, bool flipV) {
    // With flipV the texture runs top-down: row fraction 0 gets v = 1.
    return flipV ? 1.0 - t : t;
}

// Builds a grid of (cols + 1) x (rows + 1) vertices from vertexAt(i, j, t)
// and one quad per cell in the given corner order.
template <typename VertexAt>
void addGrid(PackedObjDB& mesh, int cols, int rows, CellOrder order, int part, VertexAt vertexAt) {
    // Indices count from the vertices already in the mesh, so several grids (the faces of a box,
    // the side plus caps of a cylinder) share one mesh. Vertex (i, j) sits at base + j * (cols +
    // 1) + i; with cols = 2, (1, 1) is base + 4.
    const int base = mesh.vertices().count;
    mesh.reserveVertices(base + (cols + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        // t runs from 0 on the first row to exactly 1 on the last; every caller passes at least
        // one row.
        double t = static_cast<double>(j) / rows;
        for (int i = 0; i <= cols; ++i) appendVertex(mesh, vertexAt(i, j, t));
    }
    auto at = [&](int i, int j) { return base + j * (cols + 1) + i; };
    for (int j = 1; j <= rows; ++j) {
        for (int i = 1; i <= cols; ++i) {
            // The cell spans rows j - 1 and j and columns i - 1 and i.
            int a = at(i, j), b = at(i - 1, j), c = at(i - 1, j - 1), d = at(i, j - 1);
            int quad[4];
            // kCDAB starts the same loop at C; kDCBA and kBADC run it the other way, reversing the
            // face's winding.
            switch (order) {
                case kABCD:
                    quad[0] = a, quad[1] = b, quad[2] = c, quad[3] = d;
                    break;
                case kCDAB:
                    quad[0] = c, quad[1] = d, quad[2] = a, quad[3] = b;
                    break;
                case kDCBA:
                    quad[0] = d, quad[1] = c, quad[2] = b, quad[3] = a;
                    break;
                case kBADC:
                    quad[0] = b, quad[1] = a, quad[2] = d, quad[3] = c;
                    break;
            }
            // The grid's part number is passed twice for every quad.
            mesh.addFace(4, quad, part, part, -1);
        }
    }
}

void addTriangle(PackedObjDB& mesh, int a, int b, int c, int part) {
    const int tri[3] = {a, b, c};
    mesh.addFace(3, tri, part, part, -1);
}

void buildSphere(const ObjectP::PrimitiveSettings& s, int k, int m, PackedObjDB& mesh) {
    // m is a multiple of 4, so around is too: at least 4 columns for n = 1.
    const int around = m + 4;
    const double rx = s.primVal1, ry = s.primVal2, rz = s.primVal3;
    // 2k + 2 rows from pole to pole: phi goes from 0 at the bottom (y = -ry) to pi at the top (y =
    // ry).
    addGrid(mesh, around, 2 * k + 2, kCDAB, 0, [&](int i, int, double t) {
        double phi = t * kPi;
        double y = -std::cos(phi) * ry;
        double ringX = std::sin(phi) * rx;
        double ringZ = std::sin(phi) * rz;
        double a = static_cast<double>(i) / around;
        GridVertex g;
        // The closing column (i == around, a = 1) is built at angle 0 so it lands on the first
        // column's position, yet with u = 1, so the texture wraps without running backwards over
        // the last cell.
        if (a > 0.99) {
            g.u = 1;
            a = 0;
        } else {
            g.u = a;
        }
        double theta = a * kTwoPi;
        g.position = Vector3D(-std::sin(theta) * ringX, y, -std::cos(theta) * ringZ);
        g.v = rowV(t, s.flipV);
        // The normal points from the centre through the vertex.
        g.normal = normalized3D(g.position);
        return g;
    });
}

// Indices start at 0: the plane is the only geometry, since buildPrimitiveMesh clears the mesh
// first. meshType 0 or 6 gives quads, 1 splits each cell along a-c, 2 along b-d, 4 keeps only
// triangle a-b-d, 5 alternates 1 and 2, and anything else adds no faces.
void addPlaneFaces(PackedObjDB& mesh, int cols, int rows, int meshType) {
    auto at = [&](int i, int j) { return j * (cols + 1) + i; };
    for (int j = 1; j <= rows; ++j) {
        for (int i = 1; i <= cols; ++i) {
            int a = at(i, j), b = at(i - 1, j), c = at(i - 1, j - 1), d = at(i, j - 1);
            int type = meshType;
            // A checkerboard of diagonals: cell (1, 1) sums to 2 and splits as type 1, its
            // neighbour (2, 1) as type 2.
            if (type == 5) type = (i + j) % 2 == 0 ? 1 : 2;
            switch (type) {
                case 0:
                case 6: {
                    const int quad[4] = {a, b, c, d};
                    mesh.addFace(4, quad, 0, 0, -1);
                    break;
                }
                case 1:
                    addTriangle(mesh, a, b, c, 0);
                    addTriangle(mesh, a, c, d, 0);
                    break;
                case 2:
                    addTriangle(mesh, a, b, d, 0);
                    addTriangle(mesh, b, c, d, 0);
                    break;
                case 4:
                    addTriangle(mesh, a, b, d, 0);
                    break;
                default:  // 3 and unknown patterns: vertices only
                    break;
            }
        }
    }
}

void buildPlane(const ObjectP::PrimitiveSettings& s, int n, PackedObjDB& mesh) {
    // Plane counts come from flag settings in files: clamped like segments.
    auto count = [&](int value) {
        // A column or row count of 0 or less falls back to the segment count.
        if (value <= 0) return n;
        return value > kMaxPrimitiveSegments ? kMaxPrimitiveSegments : value;
    };
    const int cols = count(s.columns), rows = count(s.rows);
    const double w = s.primVal1, h = s.primVal2;
    mesh.reserveVertices((cols + 1) * (rows + 1));
    for (int j = 0; j <= rows; ++j) {
        double t = static_cast<double>(j) / rows;
        for (int i = 0; i <= cols; ++i) {
            GridVertex g;
            g.u = static_cast<double>(i) / cols;
            g.v = rowV(t, s.flipV);
            // The plane lies in z = 0, centred on the origin: u = 0 gives x = -w/2, u = 1 gives x
            // = w/2.
            g.position = Vector3D(w * g.u - w / 2, h * t - h / 2, 0);
            g.normal = Vector3D(0, 0, 1);
            appendVertex(mesh, g);
        }
    }
    addPlaneFaces(mesh, cols, rows, s.meshType);
}

void buildBox(const ObjectP::PrimitiveSettings& s, int n, PackedObjDB& mesh) {
    const double w = s.primVal1, h = s.primVal2, d = s.primVal3;
    struct Face {
        int switchIndex;
        int part;
    };
    // front, back, top, bottom, right, left
    const Face faces[6] = {{0, 0}, {3, 1}, {1, 2}, {4, 3}, {5, 5}, {2, 4}};
    for (int f = 0; f < 6; ++f) {
        // Each face is its own n by n grid, so vertices along the box edges are repeated with each
        // face's own normal.
        if (!s.faceOn[faces[f].switchIndex]) continue;
        addGrid(mesh, n, n, kABCD, faces[f].part, [&](int i, int, double t) {
            double sx = static_cast<double>(i) / n;
            GridVertex g;
            g.u = sx;
            g.v = rowV(t, s.flipV);
            switch (f) {
                case 0:
                    g.position = Vector3D(w * sx - w / 2, h * t - h / 2, d / 2);
                    g.normal = Vector3D(0, 0, 1);
                    break;
                case 1:
                    g.position = Vector3D(w / 2 - w * sx, h * t - h / 2, -d / 2);
                    g.normal = Vector3D(0, 0, -1);
                    break;
                case 2:
                    g.position = Vector3D(w * sx - w / 2, h / 2, d / 2 - d * t);
                    g.normal = Vector3D(0, 1, 0);
                    break;
                case 3:
                    g.position = Vector3D(w * sx - w / 2, -h / 2, d * t - d / 2);
                    g.normal = Vector3D(0, -1, 0);
                    break;
                case 4:
                    g.position = Vector3D(w / 2, h * t - h / 2, d / 2 - d * sx);
                    g.normal = Vector3D(1, 0, 0);
                    break;
                default:
                    g.position = Vector3D(-w / 2, h * t - h / 2, d * sx - d / 2);
                    g.normal = Vector3D(-1, 0, 0);
                    break;
            }
            return g;
        });
    }
}

// A cap disc of ring vertices around a centre at height y. The texture
// coordinates come from the position over the radii; a radius of 0 maps to
// the centre of the texture instead of dividing by zero.
void addCap(PackedObjDB& mesh, int around, double rx, double rz, double y, bool top, bool flipV,
            int part) {
    // A centre vertex, then around + 1 ring vertices whose first and last coincide, then a fan of
    // around triangles.
    const Vector3D normal(0, top ? 1 : -1, 0);
    const int centre = mesh.vertices().count;
    GridVertex c;
    c.position = Vector3D(0, y, 0);
    c.u = c.v = 0.5;
    c.normal = normal;
    appendVertex(mesh, c);
    for (int q = 0; q <= around; ++q) {
        double theta = static_cast<double>(q) / around * kTwoPi;
        GridVertex g;
        g.position = Vector3D(-std::sin(theta) * rx, y, -std::cos(theta) * rz);
        g.normal = normal;
        // Maps the ring onto the texture as a disc centred at (0.5, 0.5).
        double su = rx != 0 ? g.position.x / (2 * rx) : 0.0;
        double sv = rz != 0 ? g.position.z / (2 * rz) : 0.0;
        g.u = su + 0.5;
        if (top)
            g.v = flipV ? 0.5 + sv : 0.5 - sv;
        else
            g.v = flipV ? 0.5 - sv : sv + 0.5;
        appendVertex(mesh, g);
    }
    // The bottom fan takes its ring vertices in the opposite order from the top fan.
    for (int q = 0; q < around; ++q) {
        if (top)
            addTriangle(mesh, centre, centre + 1 + q, centre + 2 + q, part);
        else
            addTriangle(mesh, centre, centre + 2 + q, centre + 1 + q, part);
    }
}

void buildCylinder(const ObjectP::PrimitiveSettings& s, int m, PackedObjDB& mesh) {
    const int around = m + 4;
    const double rx = s.primVal1, h = s.primVal2, rz = s.primVal3;
    // faceOn[0] switches the side, faceOn[1] the top cap (part 1), faceOn[2] the bottom cap (part
    // 2).
    if (s.faceOn[0]) {
        addGrid(mesh, around, m + 1, kCDAB, 0, [&](int i, int, double t) {
            GridVertex g;
            g.u = static_cast<double>(i) / around;
            g.v = rowV(t, s.flipV);
            double theta = g.u * kTwoPi;
            g.position = Vector3D(-std::sin(theta) * rx, h * t - h / 2, -std::cos(theta) * rz);
            // The y of the side normal is dropped, so side normals are horizontal.
            g.normal = normalized3D(Vector3D(g.position.x, 0, g.position.z));
            return g;
        });
    }
    if (s.faceOn[1]) addCap(mesh, around, rx, rz, h / 2, true, s.flipV, 1);
    if (s.faceOn[2]) addCap(mesh, around, rx, rz, -h / 2, false, s.flipV, 2);
}

void buildCone(const ObjectP::PrimitiveSettings& s, int m, PackedObjDB& mesh) {
    const int around = m + 4;
    const double rx = s.primVal1, h = s.primVal2, rz = s.primVal3;
    // Height over radius; a zero radius takes 1 instead of dividing by zero.
    const double slope = rx != 0 ? h / rx : 1.0;
    if (s.faceOn[0]) {
        addGrid(mesh, around, m + 1, kCDAB, 0, [&](int i, int, double t) {
            double ringX = rx - t * rx;
            double ringZ = rz - t * rz;
            GridVertex g;
            g.u = static_cast<double>(i) / around;
            g.v = rowV(t, s.flipV);
            double theta = g.u * kTwoPi;
            g.position =
                Vector3D(-std::sin(theta) * ringX, h * t - h / 2, -std::cos(theta) * ringZ);
            // The last row collapses to the apex, where slope * x and ringX are all 0 and nothing
            // can be normalized; the apex gets the same slope direction as the rows below, scaled
            // by 0.01.
            if (ringX <= 0)
                g.normal = Vector3D(-0.01 * slope * std::sin(theta), 0.01,
                                    -0.01 * slope * std::cos(theta));
            else
                g.normal =
                    normalized3D(Vector3D(slope * g.position.x, ringX, slope * g.position.z));
            return g;
        });
    }
    // A cone has one cap, at the base, switched by faceOn[1] and tagged part 2.
    if (s.faceOn[1]) addCap(mesh, around, rx, rz, -h / 2, false, s.flipV, 2);
}

void buildTorus(const ObjectP::PrimitiveSettings& s, int n, int m, PackedObjDB& mesh) {
    const int minor = m + 4;
    // Integer division: for n = 4, 6 * 4 / 4 = 6, so major = 28 segments around the ring.
    const int major = 4 * (6 * n / 4) + 4;
    const double r1 = s.primVal1, r2 = s.primVal2, r = s.primVal3;
    mesh.reserveVertices((minor + 1) * (major + 1));
    for (int j = 0; j <= major; ++j) {
        double sigma = static_cast<double>(j) / major;
        // The tube's centre runs around an ellipse of radii r1 and r2; r is the tube radius.
        Vector3D centre(-std::sin(sigma * kTwoPi) * r1, 0, -std::cos(sigma * kTwoPi) * r2);
        Matrix4x4 turn;
        turn.setEulerRotation(0, sigma * 360.0, 0);
        for (int i = 0; i <= minor; ++i) {
            double fraction = static_cast<double>(i) / minor;
            double theta = fraction * kTwoPi;
            Vector3D p(0, -std::cos(theta) * r, -std::sin(theta) * r);
            Vector3D turned;
            // The tube circle, drawn in the y-z plane, is turned about y by sigma * 360 degrees to
            // follow the ring.
            transformPoint(turned, turn, p);
            GridVertex g;
            g.position = centre + turned;
            // The normal points from the tube's centre through the vertex.
            g.normal = normalized3D(turned);
            g.u = sigma;
            g.v = s.flipV ? 1.0 - fraction : fraction;
            appendVertex(mesh, g);
        }
    }
    auto at = [&](int i, int j) { return j * (minor + 1) + i; };
    for (int j = 1; j <= major; ++j) {
        for (int i = 1; i <= minor; ++i) {
            const int quad[4] = {at(i - 1, j), at(i, j), at(i, j - 1), at(i - 1, j - 1)};
            mesh.addFace(4, quad, 0, 0, -1);
        }
    }
}

void buildPyramid3(const ObjectP::PrimitiveSettings& s, int n, PackedObjDB& mesh) {
    const double x = s.primVal1, h = s.primVal2, d = s.primVal3;
    // e is (x/2) * sqrt(0.75).
    const double e = std::sqrt(0.75 * (x / 2) * (x / 2));
    const Vector3D normals[4] = {slopeNormal(x / 2, h, d / 2), slopeNormal(-x / 2, h, d / 2),
                                 slopeNormal(0, d * d / (4 * h), -d), Vector3D(0, -1, 0)};
    const CellOrder orders[4] = {kABCD, kDCBA, kABCD, kABCD};
    for (int f = 0; f < 4; ++f) {
        if (!s.faceOn[f]) continue;
        addGrid(mesh, n, n, orders[f], f, [&](int i, int, double t) {
            double sx = static_cast<double>(i) / n;
            // w = 1 - t scales each row, so the last row of every side face collapses to the apex
            // at (0, h/2, 0). On the base face w takes z from -d/4 on its first row to d/2 on its
            // last, where the edge shrinks to a point.
            double w = 1 - t;
            GridVertex g;
            g.u = sx;
            g.v = rowV(t, s.flipV);
            g.normal = normals[f];
            double y = h * t - h / 2;
            switch (f) {
                case 0:
                    g.position = Vector3D(w * sx * e, y, w * (d / 2 - 0.75 * d * sx));
                    break;
                case 1:
                    g.position = Vector3D(-w * sx * e, y, w * (d / 2 - 0.75 * d * sx));
                    // This side mirrors face 0 in x, so u is mirrored too to keep the texture the
                    // right way round.
                    g.u = 1 - sx;
                    break;
                case 2:
                    g.position = Vector3D(w * e - 2 * w * e * sx, y, -w * d / 4);
                    break;
                default:
                    g.position = Vector3D(2 * w * e * sx - w * e, -h / 2, d / 2 - 0.75 * d * w);
                    break;
            }
            return g;
        });
    }
}

void buildPyramid4(const ObjectP::PrimitiveSettings& s, int n, PackedObjDB& mesh) {
    const double x = s.primVal1, h = s.primVal2, d = s.primVal3;
    const Vector3D normals[5] = {slopeNormal(0, (d / 2) * (d / 2) / h, d),
                                 slopeNormal(0, (d / 2) * (d / 2) / h, -d),
                                 slopeNormal(x, (x / 2) * (x / 2) / h, 0),
                                 slopeNormal(-x, (x / 2) * (x / 2) / h, 0), Vector3D(0, -1, 0)};
    // Faces are front (+z), back, +x, -x and base; face f carries part f and is switched by
    // faceOn[f].
    const CellOrder orders[5] = {kABCD, kABCD, kDCBA, kABCD, kABCD};
    for (int f = 0; f < 5; ++f) {
        if (!s.faceOn[f]) continue;
        addGrid(mesh, n, n, orders[f], f, [&](int i, int, double t) {
            double sx = static_cast<double>(i) / n;
            double w = 1 - t;
            GridVertex g;
            g.u = sx;
            g.v = rowV(t, s.flipV);
            g.normal = normals[f];
            double y = h * t - h / 2;
            switch (f) {
                case 0:
                    g.position = Vector3D(w * x * sx - w * x / 2, y, w * d / 2);
                    break;
                case 1:
                    g.position = Vector3D(w * x / 2 - w * x * sx, y, -w * d / 2);
                    break;
                case 2:
                    g.position = Vector3D(w * x / 2, y, w * d * sx - w * d / 2);
                    g.u = 1 - sx;
                    break;
                case 3:
                    g.position = Vector3D(-w * x / 2, y, w * d * sx - w * d / 2);
                    break;
                default:
                    // The base rectangle does not use w: it keeps full width on every row.
                    g.position = Vector3D(x * sx - x / 2, -h / 2, d * t - d / 2);
                    break;
            }
            return g;
        });
    }
}

}  // namespace

bool ObjectP::PrimitiveSettings::differs(const Settings& other) const {
    const auto& o = static_cast<const PrimitiveSettings&>(other);
    // A force request on either side makes every comparison differ, so OutputPort::setSettings
    // keeps the settings and marks the port dirty even when all values match.
    if (force || o.force) return true;
    if (type != o.type || primVal1 != o.primVal1 || primVal2 != o.primVal2 ||
        primVal3 != o.primVal3 || segments != o.segments || columns != o.columns ||
        rows != o.rows || flipV != o.flipV || meshType != o.meshType ||
        hardShadingAngle != o.hardShadingAngle)
        return true;
    // The six face switches.
    for (int i = 0; i < 6; ++i)
        if (faceOn[i] != o.faceOn[i]) return true;
    return false;
}

std::unique_ptr<Settings> ObjectP::PrimitiveSettings::clone() const {
    // The copy keeps force, so the port's own copy still carries the request.
    return std::make_unique<PrimitiveSettings>(*this);
}

// The most vertices one primitive mesh is built with. A smoothness that
// would need more (a cube of 512 segments has 1.58 million) builds the
// largest segment count that fits instead.
constexpr double kMaxPrimitiveVertices = 262144.0;

// The vertices the primitive's builder makes at n segments (an upper bound).
double primitiveVertexCount(int type, int n) {
    // k takes n / 2 in integer arithmetic before conversion, matching the builders. Cylinder and
    // cone count the side grid and two caps, each cap rated one vertex above its real count; the
    // torus counts (m + 5) by (major + 1).
    double k = n / 2, m = 4 * k;
    double grid = (n + 1.0) * (n + 1.0);
    double around = m + 5.0;
    switch (type) {
        case kPrimitivePlane:
            return grid;
        case kPrimitiveCube:
        case kPrimitiveSlab:
            return 6.0 * grid;
        case kPrimitiveCylinder:
        case kPrimitiveCone:
            return around * (m + 2.0) + 2.0 * (around + 2.0);
        case kPrimitiveTorus:
            return around * (4.0 * (6 * n / 4) + 5.0);
        case kPrimitivePyramid3:
            return 4.0 * grid;
        case kPrimitivePyramid4:
            return 5.0 * grid;
        default:
            return around * (2.0 * k + 3.0);
    }
}

// The segment count to build with: n, or the largest count below it whose
// mesh fits the vertex budget.
int segmentsWithinBudget(int type, int n) {
    // A binary search that takes the vertex count as growing with n and 1 as fitting. For a cube,
    // 6 * 209^2 = 262086 fits and 6 * 210^2 = 264600 does not, so n comes out as 208.
    if (primitiveVertexCount(type, n) <= kMaxPrimitiveVertices) return n;
    int low = 1, high = n;  // low fits, high does not
    while (high - low > 1) {
        int middle = low + (high - low) / 2;
        if (primitiveVertexCount(type, middle) <= kMaxPrimitiveVertices)
            low = middle;
        else
            high = middle;
    }
    return low;
}

void buildPrimitiveMesh(const ObjectP::PrimitiveSettings& s, PackedObjDB& mesh) {
    // The mesh is cleared and flagged as carrying texture coordinates and normals before any type
    // is dispatched, the types that build nothing included.
    mesh.clear();
    mesh.setFlags(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);
    // The settings are clamped when pushed; a value handed in directly is
    // clamped here too, so the vertex arithmetic stays far below 2^31.
    int n = s.segments < 1
                ? 1
                : (s.segments > kMaxPrimitiveSegments ? kMaxPrimitiveSegments : s.segments);
    n = segmentsWithinBudget(s.type, n);
    // Example: n = 5 gives k = 2 and m = 8, so a sphere has 12 columns around and 6 rows.
    int k = n / 2;
    int m = 4 * k;
    switch (s.type) {
        case kPrimitivePlane: {
            // Column and row counts of their own shrink together until the
            // grid fits the budget.
            ObjectP::PrimitiveSettings fitted = s;
            auto count = [n](int value) {
                return value <= 0 ? n : std::min(value, kMaxPrimitiveSegments);
            };
            int cols = count(s.columns), rows = count(s.rows);
            // The budget search only looked at n, so explicit plane counts are cut here: each pass
            // takes three quarters of both, in integer division, never below 1, until the grid
            // fits.
            while ((cols + 1.0) * (rows + 1.0) > kMaxPrimitiveVertices) {
                cols = std::max(1, cols * 3 / 4);
                rows = std::max(1, rows * 3 / 4);
            }
            fitted.columns = cols;
            fitted.rows = rows;
            buildPlane(fitted, n, mesh);
            break;
        }
        case kPrimitiveCube:
        case kPrimitiveSlab:
            buildBox(s, n, mesh);
            break;
        case kPrimitiveCylinder:
            buildCylinder(s, m, mesh);
            break;
        case kPrimitiveCone:
            buildCone(s, m, mesh);
            break;
        case kPrimitiveTorus:
            buildTorus(s, n, m, mesh);
            break;
        case kPrimitivePyramid3:
            buildPyramid3(s, n, mesh);
            break;
        case kPrimitivePyramid4:
            buildPyramid4(s, n, mesh);
            break;
        // These types build no geometry: the mesh stays empty.
        case kPrimitiveDisk:
        case kPrimitiveNull:
        case kPrimitiveGroupNull:
            break;
        default:
            // Any other type builds a sphere.
            buildSphere(s, k, m, mesh);
            break;
    }
}

ObjectP::PrimitivePort::PrimitivePort(const char* name, ObjectP* owner)
    : OutputPort(name, owner), object_(owner) {}
ObjectP::PrimitivePort::~PrimitivePort() = default;

bool ObjectP::PrimitivePort::compute(const Settings* settings) {
    if (settings == nullptr) {
        // Nothing pushed yet: no shape to build.
        mesh_.clear();
        return true;
    }
    // The port's own copy: its force request is served by this build.
    auto* s = const_cast<PrimitiveSettings*>(static_cast<const PrimitiveSettings*>(settings));
    buildPrimitiveMesh(*s, mesh_);
    // The steps run in this order: materials map the freshly built mesh, normals are rebuilt after
    // that, and the lattice is fitted to the finished geometry.
    object_->applyMaterialMapping(mesh_);
    // A negative angle keeps the normals the builders made.
    if (s->hardShadingAngle >= 0) mesh_.buildNormals(s->hardShadingAngle);
    if (object_->springLattice() != nullptr) object_->springLattice()->fitToGeometry(mesh_);
    object_->clearChangeFlags(kChangeShape);
    // Once cleared, a later push of the same values without force no longer marks the port dirty.
    s->force = false;
    return true;
}
