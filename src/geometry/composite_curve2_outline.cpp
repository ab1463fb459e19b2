// Outline preparation of a shape: cubic conversion, automatic handles, the
// corner-treated and mirrored run lists, and flattening into loops.
#include <cmath>
#include <utility>

#include "geometry/composite_curve2.h"
#include "geometry/geo2_interface.h"

namespace {

void moveTo(CurvePoint* p, const Vector2D& position) {
    // A null point is ignored, so callers can pass the result of a handle lookup that found
    // nothing.
    if (p == nullptr) return;
    p->x = position.x;
    p->y = position.y;
}

// A copy of p at another position with another type.
CurvePoint movedCopy(const CurvePoint& p, const Vector2D& position, int16_t type) {
    CurvePoint out = p;
    out.x = position.x;
    out.y = position.y;
    out.pType = type;
    return out;
}

}  // namespace

void CompositeCurve2::convertToBezier() {
    // Runs that are not Linear, and Linear runs with no points, are copied unchanged. A Linear run
    // of n points becomes n - 1 cubic runs. For points A, B, C that gives [A, A', B', B] and [B,
    // B', C', C], where each primed handle sits on its anchor, so every segment stays straight.
    GrowArray<Curve2> out(runs.count, 2);
    for (const Curve2& run : runs) {
        if (run.kind() != kCurveLinear || run.pointCount() == 0) {
            out.append(run);
            continue;
        }
        auto startRun = [&out]() -> Curve2& {
            out.append(Curve2());
            Curve2& r = out[out.count - 1];
            r.setKind(kCurveBezier);
            return r;
        };
        int n = run.pointCount();
        // A one-point Linear run becomes [p, fixed handle at p], which keeps the point in the
        // outline.
        if (n == 1) {
            Curve2& r = startRun();
            r.appendPoint(*run.point(0));
            r.appendPoint(movedCopy(*run.point(0), run.point(0)->position(), kHandleFixed));
            r.updateLength();
            continue;
        }
        for (int i = 0; i + 1 < n; ++i) {
            CurvePoint p = *run.point(i), q = *run.point(i + 1);
            // Zero tightness on anchors and handles means autoSmooth later places these handles at
            // distance 0, on their anchors, so converted segments stay straight.
            p.tightness = 0.0;
            q.tightness = 0.0;
            CurvePoint ph = curvePointAt(p.position(), kHandleFixed);
            CurvePoint qh = curvePointAt(q.position(), kHandleFixed);
            ph.tightness = 0.0;
            qh.tightness = 0.0;
            Curve2& r = startRun();
            r.appendPoint(p);
            r.appendPoint(ph);
            r.appendPoint(qh);
            r.appendPoint(q);
            r.updateLength();
        }
    }
    // The new runs carry no join flags yet, so updateClosure must recompute the flags and the
    // closed bit from where the run ends meet.
    runs = std::move(out);
    updateClosure();
}

bool CompositeCurve2::autoSmooth() {
    // Handles must exist before they can be placed, so Linear runs are converted first.
    if (hasLinearRun()) convertToBezier();
    for (int k = 0; k < runs.count; ++k) {
        Curve2& run = runs[k];
        // Only runs with at least four points (anchor, handle, handle, anchor) are smoothed;
        // shorter runs are left as they are.
        if (run.pointCount() <= 3) continue;
        // In a closed shape the first run's previous run wraps to the last one. The first run of
        // an open shape has none, and its direction falls back to its own chord.
        Curve2* prev = k > 0 ? &runs[k - 1] : isClosed() ? &runs[runs.count - 1] : nullptr;
        Vector2D p0 = run.point(0)->position(), p3 = run.point(3)->position();
        // The handles at an anchor run parallel to the chord from the
        // previous anchor to the next one.
        Vector2D d =
            normalized2D(p3 - (prev && prev->pointCount() > 0 ? prev->point(0)->position() : p0));
        // The out handle lies tightness times the run's chord length from p0. For example, with
        // the previous anchor at (-2,0), p0 = (0,0), p3 = (4,0) and tightness 0.25, d = (1,0) and
        // the handle goes to (1,0).
        moveTo(run.point(1), p0 + (p3 - p0).length() * run.point(0)->tightness * d);
        if (prev != nullptr && prev->pointCount() > 3) {
            Vector2D q0 = prev->point(0)->position(), q3 = prev->point(3)->position();
            // The previous run's in handle for the same anchor goes on the opposite side along the
            // same d, which keeps the join smooth. Continuing the example, q0 = (-2,0), q3 = (0,0)
            // and tightness 0.25 give (-0.5,0).
            moveTo(prev->point(2), q3 - (q3 - q0).length() * prev->point(3)->tightness * d);
        }
        // The open end of the last run has no next anchor, so its in handle follows the run's own
        // chord.
        if (k == runs.count - 1 && !isClosed())
            moveTo(run.point(2),
                   p3 - (p3 - p0).length() * run.point(3)->tightness * normalized2D(p3 - p0));
    }
    return true;
}

bool CompositeCurve2::buildModifiedRuns() {
    // The list is emptied first, so when pointModification is off it stays empty and effectiveRuns
    // falls back to runs.
    modifiedRuns.count = 0;
    if (!pointModification) return false;
    // The conversion to cubics happens on a scratch shape, so the shape's own runs keep their
    // Linear kind.
    CompositeCurve2 work;
    work.runs.assign(runs);
    work.closed = closed;
    if (work.hasLinearRun()) work.convertToBezier();
    modifiedRuns.assign(work.runs);
    GrowArray<Curve2>& list = modifiedRuns;
    for (int c = 0; c < list.count; ++c) {
        if (list[c].pointCount() == 0) continue;
        // The corner is copied by value because runs are inserted into list below. The corner is
        // the anchor that starts run c and ends the previous run.
        const CurvePoint corner = *list[c].point(0);
        double radius = corner.cornerRadius;
        // This test also skips a NaN radius.
        if (!(radius > 0.0)) continue;
        // The first run of an open shape has no previous run, so it gets no corner.
        int prevIndex = c > 0 ? c - 1 : isClosed() ? list.count - 1 : -1;
        if (prevIndex < 0 || corner.isHandle()) continue;
        Curve2& s = list[c];
        Curve2& prev = list[prevIndex];
        Vector2D a = corner.position();
        if (corner.cornerType == kCornerBevel || corner.cornerType == kCornerRound) {
            if (s.pointCount() < 4 || prev.pointCount() < 4) continue;
            Vector2D e1, e0;
            // e1 is radius along s from the corner and e0 is radius back along prev. The trimmed
            // runs end there, and the handles next to them are collapsed onto them.
            s.pointAtDistance(e1, a, radius, true);
            prev.pointAtDistance(e0, a, radius, false);
            CurvePoint* inHandle = inHandleOf(prev.lastPoint(), nullptr, &list);
            CurvePoint* outHandle = outHandleOf(s.point(0), nullptr, &list);
            moveTo(s.point(0), e1);
            moveTo(prev.lastPoint(), e0);
            moveTo(inHandle, e0);
            moveTo(outHandle, e1);
            Curve2 cut;
            cut.setKind(kCurveBezier);
            cut.setFlags(s.flags());
            Vector2D h0 = e0, h1 = e1;
            // A bevel keeps the cut's handles on its ends, which gives a straight chamfer. A round
            // corner pulls each handle halfway toward the old corner: with a = (0,0), e0 = (-2,0)
            // and e1 = (0,2), h0 = (-1,0) and h1 = (0,1).
            if (corner.cornerType == kCornerRound) {
                h0 = e0 + ((a - e0).length() / 2.0) * normalized2D(a - e0);
                h1 = e1 + ((a - e1).length() / 2.0) * normalized2D(a - e1);
            }
            cut.appendPoint(curvePointAt(e0));
            cut.appendPoint(curvePointAt(h0, kHandleBroken));
            cut.appendPoint(curvePointAt(h1, kHandleBroken));
            cut.appendPoint(curvePointAt(e1));
            // The references s and prev are not used after this insertion.
            list.insertAfter(cut, c - 1);
            ++c;  // the inserted run gets no corner of its own
        } else if (corner.cornerType == kCornerRound2) {
            if (s.pointCount() <= 3 || prev.pointCount() <= 3) continue;
            CurvePoint* inHandle = inHandleOf(s.point(0), prev.lastPoint(), &list);
            CurvePoint* outHandle = outHandleOf(s.point(0), prev.lastPoint(), &list);
            CurvePoint* before = previousAnchor(a, &list);
            CurvePoint* after = nextAnchor(a, &list);
            if (!inHandle || !outHandle || !before || !after) continue;
            // The anchor stays in place and its two handles are set radius away on either side,
            // parallel to the chord between the neighbouring anchors. With before = (-1,0), after
            // = (1,0), a = (0,1) and radius 0.5, the handles go to (0.5,1) and (-0.5,1).
            Vector2D d = normalized2D(after->position() - before->position());
            moveTo(outHandle, a + radius * d);
            moveTo(inHandle, a - radius * d);
        }
    }
    // Points have moved, so lengths are recomputed. updateClosure with a list refreshes that
    // list's run flags only.
    for (Curve2& run : list) run.updateLength();
    updateClosure(&list);
    return true;
}

void CompositeCurve2::buildMirroredRuns(bool useModified) {
    // Setting mirror makes displayRuns return mirroredRuns once the list has runs.
    mirror = 1;
    mirroredRuns.count = 0;
    CompositeCurve2 work;
    work.runs.assign(runs);
    work.modifiedRuns.assign(modifiedRuns);
    work.closed = closed;
    if (work.hasLinearRun()) work.convertToBezier();
    GrowArray<Curve2>& half = useModified ? work.modifiedRuns : work.runs;
    if (half.count == 0) return;

    // The half outline starts and ends on anchors; its end handles become
    // corner handles, as the mirror image meets them at an angle.
    if (half[0].pointCount() > 0 && half[0].point(0)->isHandle()) half.remove(0);
    if (half.count > 0 && half[half.count - 1].pointCount() > 0 &&
        half[half.count - 1].lastPoint()->isHandle())
        half.remove(half.count - 1);
    if (half.count == 0) return;
    Curve2& first = half[0];
    if (first.pointCount() > 1 && first.point(1)->isHandle()) {
        first.point(1)->pType = kHandleBroken;
        first.setFlag(kAttachedHead | kAttachedTail, true);
    }
    Curve2& last = half[half.count - 1];
    if (last.pointCount() > 2 && last.point(2)->isHandle()) {
        last.point(2)->pType = kHandleBroken;
        last.setFlag(kAttachedHead | kAttachedTail, true);
    }

    int halfCount = half.count;
    // The outline is the half followed by the half reversed and scaled by -1 in x, so the image
    // starts where the half ends, mirrored across x = 0.
    mirroredRuns.assign(half);
    work.reverse(&half);
    for (const Curve2& run : half) {
        Curve2 image(run);
        image.scale(-1.0, 1.0);
        mirroredRuns.append(std::move(image));
    }

    // A closed shape's image is kept as separate runs. An open one is joined into a single
    // outline.
    if (!isClosed()) {
        // Bridges across x = 0: from each half's end to the other's start.
        auto bridge = [](const CurvePoint& from, const CurvePoint& to) {
            Curve2 b;
            b.setKind(kCurveBezier);
            b.setFlags(kAttachedHead | kAttachedTail);
            b.appendPoint(movedCopy(from, from.position(), kAnchor));
            // A bridge's handles sit halfway to x = 0 at each end's height. From (4,1) to (-4,1)
            // the handles are (2,1) and (-2,1), which gives a straight level bridge.
            b.appendPoint(movedCopy(from, Vector2D(from.x / 2, from.y), kHandleBroken));
            b.appendPoint(movedCopy(to, Vector2D(to.x / 2, to.y), kHandleBroken));
            b.appendPoint(movedCopy(to, to.position(), kAnchor));
            return b;
        };
        const Curve2& mirroredEnd = mirroredRuns[mirroredRuns.count - 1];
        const Curve2& start = mirroredRuns[0];
        const Curve2& halfEnd = mirroredRuns[halfCount - 1];
        const Curve2& mirroredStart = mirroredRuns[halfCount];
        if (mirroredEnd.pointCount() > 0 && start.pointCount() > 0 && halfEnd.pointCount() > 0 &&
            mirroredStart.pointCount() > 0) {
            // Both bridges are built before anything is appended or inserted, because the
            // references index into mirroredRuns.
            Curve2 closing = bridge(*mirroredEnd.lastPoint(), *start.point(0));
            Curve2 middle = bridge(*halfEnd.lastPoint(), *mirroredStart.point(0));
            mirroredRuns.append(std::move(closing));
            // Inserting after index halfCount - 1 puts the middle bridge between the half and its
            // mirror image.
            mirroredRuns.insertAfter(middle, halfCount - 1);
        }
    }
    for (Curve2& run : mirroredRuns) run.updateLength();
    updateClosure(&mirroredRuns);
}

namespace {

// The turn in degrees between two directions.
double turnAngle(const Vector2D& a, const Vector2D& b) {
    double c = dot2D(normalized2D(a), normalized2D(b));
    // Rounding can push the dot product just outside [-1, 1], where acos would return NaN.
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return std::acos(c) * 180.0 / 3.1415927;
}

// Adds one loop: a position, a normal and a texture coordinate per point,
// the texture's u running from 1 down to 0 along the loop's length.
void emitLoop(const GrowArray<Vector2D>& points, const GrowArray<Vector2D>& normals, int count,
              int kind, int part, Geo2Interface& g) {
    GrowArray<int> positions(count, 10), normalIndices(count, 10), texCoords(count, 10);
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        positions.append(g.addPosition(points[i]));
        normalIndices.append(g.addNormal(normals[i]));
        if (i > 0) total += (points[i] - points[i - 1]).length();
    }
    // A loop of zero length keeps u = 1 at every point.
    double along = 0.0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) along += (points[i] - points[i - 1]).length();
        // For points at lengths 0, 1 and 3 along the loop, u is 1, 2/3 and 0.
        double u = total > 0.0 ? 1.0 - along / total : 1.0;
        texCoords.append(g.addTexCoord(Vector2D(u, 0.0)));
    }
    g.addLoop(kind, part, count, positions.data, count, texCoords.data, count, normalIndices.data);
}

}  // namespace

int CompositeCurve2::flattenRuns(bool useMirror, bool bySteps, double tolerance, int steps,
                                 double cornerAngle, bool shareNormals, int part,
                                 Geo2Interface& g) const {
    // With useMirror the list is the mirror image when one has been built; otherwise it is the
    // corner-treated or plain runs.
    const GrowArray<Curve2>& list = useMirror ? displayRuns() : effectiveRuns();
    int lastRun = list.count - 1;
    // A trailing run with no segment does not hold the loop open, so the run before it ends the
    // loop.
    if (lastRun > 0 && list[lastRun].hasNoSegment()) --lastRun;
    GrowArray<Vector2D> points(0, 64), normals(0, 64), p, n;

    auto emit = [&](int kind) {
        int count = points.count;
        // Only step flattening treats the seam. Without shared normals the last point is dropped
        // by passing a smaller count.
        if (bySteps && kind == kLoopClosed && count > 1) {
            // The seam of a closed loop: a smooth one shares its point.
            if (turnAngle(normals[count - 1], normals[0]) < cornerAngle) {
                if (shareNormals)
                    normals[count - 1] = normals[0];
                else
                    --count;
            }
        }
        emitLoop(points, normals, count, kind, part + 1, g);
        points.count = 0;
        normals.count = 0;
    };

    for (int m = 0; m < list.count; ++m) {
        const Curve2& run = list[m];
        p.count = 0;
        n.count = 0;
        if (run.kind() == kCurveLinear) {
            if (bySteps)
                run.flattenLinearBySteps(steps, true, p, n);
            else
                run.flattenPolyline(p, n);
        } else if (run.kind() == kCurveBezier) {
            if (bySteps)
                run.flattenBezierBySteps(steps, p, n);
            else
                run.flattenByTolerance(tolerance, p, n);
        } else if (run.kind() == kCurveEmpty) {
            continue;
        } else {
            // An unknown run kind stops flattening; loops already emitted stay in g.
            return -1;
        }
        if (p.count == 0 || n.count == 0) continue;

        int from = 0;
        // At a smooth join the next run's first point is dropped, or, in step mode with
        // shareNormals, kept with the previous normal. At a corner, both points keep their own
        // normals.
        if (points.count > 0 && turnAngle(normals[normals.count - 1], n[0]) < cornerAngle) {
            // A smooth join: the shared point once, or twice with one normal.
            if (bySteps && shareNormals)
                n[0] = normals[normals.count - 1];
            else
                from = 1;
        }
        for (int i = from; i < p.count; ++i) {
            points.append(p[i]);
            normals.append(n[i]);
        }

        // A run attached to its successor keeps accumulating points unless it closes itself or is
        // the last run that counts.
        bool continues = run.hasFlag(kAttachedTail) && !run.hasFlag(kCurveClosed) && m != lastRun;
        if (continues) continue;
        // A loop is closed when its run is flagged closed or the whole shape is closed.
        emit(run.hasFlag(kCurveClosed) || isClosed() ? kLoopClosed : kLoopOpen);
    }
    // Points of runs that never reached an end of loop still form one.
    if (points.count > 0) emit(isClosed() ? kLoopClosed : kLoopOpen);
    return 0;
}

int CompositeCurve2::flatten(bool useMirror, double tolerance, double cornerAngle, int part,
                             Geo2Interface& g) const {
    // Tolerance mode never shares normals, and steps is unused.
    return flattenRuns(useMirror, false, tolerance, 0, cornerAngle, false, part, g);
}

int CompositeCurve2::flattenBySteps(bool useMirror, int steps, double cornerAngle,
                                    bool shareNormals, int part, Geo2Interface& g) const {
    // Step mode ignores the tolerance.
    return flattenRuns(useMirror, true, 0.0, steps, cornerAngle, shareNormals, part, g);
}
