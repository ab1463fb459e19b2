/*
 * Holds a 2D outline as shared arrays of positions, normals and texture coordinates, plus loops
 * that index into them, and walks a loop by arc length. Every walker first goes through walkable,
 * which rejects bad indices and skipped or empty loops. A walker then measures segments between
 * consecutive position indices and compares running sums with the loop's cached length.
 * updateLoopLength sets that length and addLoop resets it to 0. interpolateAt maps a fraction to a
 * segment and a parameter; nearestSegment maps a point to the nearest segment.
 */
#include "geometry/shape2_db.h"

#include <cstring>

#include "core/check.h"
#include "geometry/index_list.h"

// Projects p onto the line through a and b and clamps the parameter. For a = (0,0), b = (2,0) and
// p = (1,1): t = 2 / 4 = 0.5, and the distance is 1.
double pointSegmentDistance2D(const Vector2D& p, const Vector2D& a, const Vector2D& b, double& t) {
    Vector2D d = b - a;
    double dd = dot2D(d, d);
    // The 0.001 limit applies to the squared length, so segments shorter than about 0.032 take
    // this branch.
    if (dd < 0.001) {
        t = 0.0;
        return (p - a).length();
    }
    t = dot2D(p - a, d) / dd;
    if (t <= 0.0) {
        t = 0.0;
        return (p - a).length();
    }
    if (t >= 1.0) {
        t = 1.0;
        return (p - b).length();
    }
    return (p - (a + t * d)).length();
}

int Shape2DB::clear() {
    positions_.count = 0;
    normals_.count = 0;
    texCoords_.count = 0;
    loops_.count = 0;
    return 0;
}

int Shape2DB::addLoop(int kind, int part, int positionCount, const int* positionIndices,
                      int texCoordCount, const int* texCoordIndices, int normalCount,
                      const int* normalIndices) {
    // A record left behind by clear is filled in place, reusing its lists.
    if (loops_.count == loops_.capacity)
        loops_.append(ShapeLoop());
    else
        ++loops_.count;
    // The length is set to 0, so a new loop walks as a zero-length loop until updateLoopLength
    // runs.
    ShapeLoop& loop = loops_.data[loops_.count - 1];
    loop.length = 0.0;
    loop.kind = kind;
    loop.part = part;
    copyIndexList(loop.positionIndices, positionIndices, positionCount);
    copyIndexList(loop.texCoordIndices, texCoordIndices, texCoordCount);
    copyIndexList(loop.normalIndices, normalIndices, normalCount);
    return loops_.count - 1;
}

void Shape2DB::readLoop(int index, int& kind, int& part, GrowArray<int>& positionIndices,
                        GrowArray<int>& texCoordIndices, GrowArray<int>& normalIndices) const {
    // Unlike the measuring methods below, this does no bounds check on index.
    const ShapeLoop& loop = loops_.data[index];
    kind = loop.kind;
    part = loop.part;
    copyIndexList(positionIndices, loop.positionIndices.data, loop.positionIndices.count);
    copyIndexList(texCoordIndices, loop.texCoordIndices.data, loop.texCoordIndices.count);
    copyIndexList(normalIndices, loop.normalIndices.data, loop.normalIndices.count);
}

void Shape2DB::loopBounds(Box2D& out, int index) const {
    out = Box2D();
    if (index < 0 || index >= loops_.count) return;
    const ShapeLoop& loop = loops_.data[index];
    for (int k = 0; k < loop.positionIndices.count; ++k) {
        const Vector2D& p = loopPosition(loop, k);
        if (p.x < out.minX) out.minX = p.x;
        if (p.x > out.maxX) out.maxX = p.x;
        if (p.y < out.minY) out.minY = p.y;
        if (p.y > out.maxY) out.maxY = p.y;
    }
}

void Shape2DB::updateLoopLength(int index) {
    if (index < 0 || index >= loops_.count) return;
    ShapeLoop& loop = loops_.data[index];
    if (loop.kind == kLoopSkipped) return;
    double length = 0.0;
    for (int k = 1; k < loop.positionIndices.count; ++k)
        length += (loopPosition(loop, k) - loopPosition(loop, k - 1)).length();
    loop.length = length;
}

const ShapeLoop* Shape2DB::walkable(int index) const {
    if (index < 0 || index >= loops_.count) return nullptr;
    const ShapeLoop& loop = loops_.data[index];
    if (loop.kind == kLoopSkipped || loop.positionIndices.count == 0) return nullptr;
    return &loop;
}

Vector2D Shape2DB::loopNormal(const ShapeLoop& loop, int k) const {
    // Only the length of the list is checked; the stored normal index is used as it is.
    if (k >= loop.normalIndices.count) return {};
    return normals_.data[loop.normalIndices.data[k]];
}

void Shape2DB::interpolateAt(const ShapeLoop& loop, double f, int& segment, Vector2D& position,
                             Vector2D* normal) const {
    int n = loop.positionIndices.count;
    double total = loop.length;
    double start = 0.0, span = 0.0;
    int k = 1;
    for (; k < n; ++k) {
        span = (loopPosition(loop, k) - loopPosition(loop, k - 1)).length();
        // Stops at the first segment whose end fraction reaches f. With segment lengths 3 and 1
        // and f = 0.8, segment 1 ends at 0.75 and segment 2 at 1.0. So k = 2, start = 3, and t =
        // (0.8 - 0.75) / 0.25 = 0.2.
        if ((start + span) / total >= f) break;
        start += span;
    }
    if (k == n) {  // rounding left no segment: take the last one
        k = n - 1;
        // Undoes the last addition, so start is the beginning of the last segment and t comes out
        // near 1.
        start -= span;
    }
    double t = span > 0.0 ? (f - start / total) / (span / total) : 0.0;
    const Vector2D& a = loopPosition(loop, k - 1);
    position = a + t * (loopPosition(loop, k) - a);
    if (normal != nullptr)
        *normal = normalized2D(t * loopNormal(loop, k) + (1.0 - t) * loopNormal(loop, k - 1));
    segment = k;
}

int Shape2DB::pointAtFraction(int index, double fraction, Vector2D& position,
                              Vector2D& normal) const {
    const ShapeLoop* loop = walkable(index);
    if (loop == nullptr) return -1;
    int n = loop->positionIndices.count;
    int end = -1;
    // The order matters: a single point or a zero length gives the first point, even for fractions
    // of 1 or more.
    if (fraction <= 0.0 || n == 1 || loop->length <= 0.0)
        end = 0;
    else if (fraction >= 1.0)
        end = n - 1;
    if (end >= 0) {
        position = loopPosition(*loop, end);
        normal = normalized2D(loopNormal(*loop, end));
        return 0;
    }
    int segment;
    interpolateAt(*loop, fraction, segment, position, &normal);
    return 0;
}

void Shape2DB::nearestSegment(const ShapeLoop& loop, const Vector2D& p, int& segment,
                              double& t) const {
    int n = loop.positionIndices.count;
    segment = 0;
    t = 0.0;
    double best = 0.0;
    for (int k = 1; k < n; ++k) {
        double u;
        double d = pointSegmentDistance2D(p, loopPosition(loop, k - 1), loopPosition(loop, k), u);
        // The k == 1 test seeds best with the first segment, and the strict < keeps the earlier
        // segment on ties. A loop of one point has no segment and leaves segment 0 with t 0.
        if (k == 1 || d < best) {
            best = d;
            segment = k - 1;
            t = u;
        }
    }
}

int Shape2DB::nearestOnLoop(int index, const Vector2D& p, Vector2D& position,
                            Vector2D& normal) const {
    const ShapeLoop* loop = walkable(index);
    if (loop == nullptr) return -1;
    int c;
    double t;
    nearestSegment(*loop, p, c, t);
    // Clamped ends take the vertex's own normal instead of a blend.
    if (t == 0.0) {
        position = loopPosition(*loop, c);
        normal = normalized2D(loopNormal(*loop, c));
    } else if (t == 1.0) {
        position = loopPosition(*loop, c + 1);
        normal = normalized2D(loopNormal(*loop, c + 1));
    } else {
        const Vector2D& a = loopPosition(*loop, c);
        position = a + t * (loopPosition(*loop, c + 1) - a);
        normal = normalized2D(t * loopNormal(*loop, c + 1) + (1.0 - t) * loopNormal(*loop, c));
    }
    return 0;
}

int Shape2DB::nearestFractionOnLoop(int index, const Vector2D& p, double& fraction) const {
    const ShapeLoop* loop = walkable(index);
    if (loop == nullptr) return -1;
    int c;
    double t;
    nearestSegment(*loop, p, c, t);
    if (loop->length <= 0.0) {
        fraction = 0.0;
        return 0;
    }
    double before = 0.0;
    // Sums the segments before segment c. With lengths 3 and 1, the midpoint of the second segment
    // gives (3 + 0.5 * 1) / 4 = 0.875.
    for (int k = 1; k <= c; ++k)
        before += (loopPosition(*loop, k) - loopPosition(*loop, k - 1)).length();
    double span = 0.0;
    // Guards the loop of one point, where c + 1 is past the end of the list.
    if (c + 1 < loop->positionIndices.count)
        span = (loopPosition(*loop, c + 1) - loopPosition(*loop, c)).length();
    fraction = (before + t * span) / loop->length;
    return 0;
}

int Shape2DB::addLoopPiece(int index, double fromFraction, double toFraction,
                           GrowArray<Vector2D>& out) const {
    const ShapeLoop* loop = walkable(index);
    if (loop == nullptr) return -1;
    int n = loop->positionIndices.count;
    const Vector2D& last = loopPosition(*loop, n - 1);
    double total = loop->length;
    // A zero-length loop yields only its first and last positions, whatever the fractions.
    if (total <= 0.0) {
        out.append(loopPosition(*loop, 0));
        out.append(last);
        return 0;
    }
    // The start segment: the first whose end reaches fromFraction.
    double start = 0.0;
    int k = 1;
    for (; k < n; ++k) {
        double span = (loopPosition(*loop, k) - loopPosition(*loop, k - 1)).length();
        if ((start + span) / total >= fromFraction) break;
        start += span;
    }
    auto pointOn = [&](int segment, double segmentStart, double f) {
        const Vector2D& a = loopPosition(*loop, segment - 1);
        const Vector2D& b = loopPosition(*loop, segment);
        double span = (b - a).length();
        double t = span > 0.0 ? (f - segmentStart / total) / (span / total) : 0.0;
        return a + t * (b - a);
    };
    // When rounding leaves no segment reaching fromFraction, the piece starts at the last point,
    // and the step after the loop appends the last point once more.
    if (k == n) {
        out.append(last);
    } else {
        out.append(pointOn(k, start, fromFraction));
    }
    for (; k < n; ++k) {
        double span = (loopPosition(*loop, k) - loopPosition(*loop, k - 1)).length();
        // Worked case: lengths 3 and 1, from 0.25 and to 0.875. This gives the point one third
        // along the first segment, then the shared vertex, then the midpoint of the second
        // segment. A piece that lies inside one segment gets only its two end points.
        if ((start + span) / total >= toFraction) {
            out.append(pointOn(k, start, toFraction));
            return 0;
        }
        out.append(loopPosition(*loop, k));
        start += span;
    }
    // Reached only when rounding left toFraction above every segment end.
    out.append(last);
    return 0;
}
