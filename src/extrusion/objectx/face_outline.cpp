// The face outline of an extruded object: the face profile's flattened
// loops, oriented, grown by a small offset, cleaned and with every sharp
// corner doubled so that the sides shade it as a hard edge.
#include <cmath>

#include "core/diagnostics.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/objectx/outline_offset.h"
#include "geometry/geo2_interface.h"

namespace {

// Squared distance below which two consecutive offset points are one.
constexpr double kSamePoint2 = 0.0001;

double distance2(const Vector2D& a, const Vector2D& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

// An unconnected or empty input gives an empty face, and the compute still
// succeeds.
bool ObjectX::FacePort::compute(const Settings* settings) {
    ++computeCount_;
    if (loops_.capacity < 1) loops_.append(PolyShape2());
    loops_.count = 1;
    loops_[0].clear();
    auto* outline = static_cast<Geo2Interface*>(flattenedProfileInput.sourceValue());
    if (outline == nullptr) return true;
    FaceSettings defaults;
    const auto& s = settings != nullptr ? static_cast<const FaceSettings&>(*settings) : defaults;
    buildFaceLoops(s, *outline, loops_[0], -1, nullptr);
    return true;
}

int ObjectX::FacePort::buildFaceLoops(const FaceSettings& s, const Geo2Interface& g,
                                      PolyShape2& face, int start, int* startOut) {
    GrowArray<int> positions, texCoords, normals;
    GrowArray<Vector2D> points, rotated;
    for (int loop = 0; loop < g.loopCount(); ++loop) {
        int kind = 0, part = 0;
        g.readLoop(loop, kind, part, positions, texCoords, normals);
        int n = positions.count;
        if (n <= 2 && !s.noodle) continue;
        if (n != normals.count) {
            diagnostic("missing normals on profile.\n");
            continue;
        }
        points.count = 0;
        for (int k = 0; k < n; ++k) points.append(*g.position(positions[k]));
        int first = start;
        if (first < 0 || first >= n) {
            first = 0;
            for (int k = 1; k < n; ++k)
                if (points[k].y < points[first].y ||
                    (points[k].y == points[first].y && points[k].x < points[first].x))
                    first = k;
        }
        if (startOut != nullptr) *startOut = first;
        rotated.count = 0;
        for (int k = 0; k < n; ++k) rotated.append(points[(first + k) % n]);
        face.addLoop(rotated);
    }
    if (face.prec.count == 0) return 0;
    face.orientLoopsByNesting();
    if (!s.noodle) {
        // A zero or tiny offset becomes a small outward one, so that the caps
        // and the sides never share an edge exactly.
        double d = s.frontFaceOffset;
        if (std::fabs(d) <= 0.03) d = 0.03;
        offsetFaceLoops(face, d, s.hardShadingAngle, s.offsetRepairMode);
    }
    if (s.spikeAngle != 0.0) face.pullBackSpikes(s.spikeAngle, s.pullBackDistance);
    return 0;
}

int ObjectX::FacePort::offsetFaceLoops(PolyShape2& face, double d, double hardShadingAngle,
                                       int repairMode) {
    GrowArray<int> firsts, depths, indices;
    face.classifyLoops(firsts, depths, true);
    PolyShape2 grown;
    GrowArray<Vector2D> points, offset, cleaned;
    OffsetOptions options;
    options.repairMode = repairMode;
    options.tipsOnBothSides = true;
    for (int i = 0; i < firsts.count; ++i) {
        indices.count = 0;
        face.takeLoopFrom(firsts[i], indices, face.prec.count);
        points.count = 0;
        for (int index : indices) points.append(face.vertices[index]);
        offsetLoop(points, d, options, offset);
        cleaned.count = 0;
        for (int k = 0; k < offset.count; ++k)
            if (cleaned.count == 0 ||
                distance2(offset[k], cleaned[cleaned.count - 1]) > kSamePoint2)
                cleaned.append(offset[k]);
        if (cleaned.count > 1 && distance2(cleaned[cleaned.count - 1], cleaned[0]) < kSamePoint2)
            --cleaned.count;
        if (cleaned.count > 2) grown.addLoop(cleaned);
    }
    grown.resolveOverlaps();

    // Corner doubling: a corner that turns by more than the hard shading
    // angle is passed twice, which the sides treat as a hard edge.
    double c = std::cos(std::fmax(hardShadingAngle, 0.0) * 0.01745329278);
    int original = grown.prec.count;
    for (int e = 0; e < original; ++e) {
        PrecEntry& entry = grown.prec[e];
        if (entry.vertexID < 0 || entry.next < 0) continue;
        int qe = entry.next;
        int re = grown.prec[qe].next;
        if (grown.prec[qe].vertexID < 0 || re < 0 || grown.prec[re].vertexID < 0) continue;
        const Vector2D& p = grown.vertices[entry.vertexID];
        const Vector2D& q = grown.vertices[grown.prec[qe].vertexID];
        const Vector2D& r = grown.vertices[grown.prec[re].vertexID];
        double a = std::sqrt(distance2(q, p)), b = std::sqrt(distance2(r, q));
        if (a < 0.0001 || b < 0.0001) continue;
        double turn = ((q.x - p.x) * (r.x - q.x) + (q.y - p.y) * (r.y - q.y)) / (a * b);
        if (!(turn < c)) continue;
        PrecEntry twin;
        twin.vertexID = grown.prec[qe].vertexID;
        twin.next = qe;
        int k = grown.prec.append(twin);
        grown.prec[e].next = k;
    }
    face.clear();
    face.vertices.assign(grown.vertices);
    face.prec.assign(grown.prec);
    return 0;
}
