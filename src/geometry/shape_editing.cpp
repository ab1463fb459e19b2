// Point editing of shapes and profiles: picking, the pen tool, inserting,
// converting, deleting and joining points, and replacing a section.
//
// Points are handed around by address, and an address is only good until the
// next edit that adds or removes points or runs (a point array may move, a
// run may be replaced by copies). So every operation here works from run and
// point indices once it has found its points, and derives any address it
// hands back from the final runs.
#include <algorithm>
#include <cmath>

#include "geometry/composite_curve2.h"
#include "geometry/input_profile2.h"
#include "geometry/line_segment2.h"

namespace {

// Ends closer than this are merged by moving the end onto the start.
constexpr double kRunJoinGap = 1.0;     // ends farther apart get a connecting run
// joinWith reverses the other shape when that shape's first anchor is farther than this from the
// grab position.
constexpr double kGrabDistance = 0.01;  // a grabbed end lies this close to its anchor
// When joinWith closes a shape, handles shorter than these limits are snapped onto their anchor.
constexpr double kSharpHandleLength = 0.00001;
constexpr double kSmoothHandleLength = 0.0001;

// The tolerance is whatever nearlyEqual2D uses. Every position match in this file goes through it,
// except runToBezier, which compares coordinates exactly.
bool coincide(const CurvePoint& p, const Vector2D& q) {
    return nearlyEqual2D(p.position(), q);
}

// Only the coordinates change; the type, selection and tightness stay as they were.
void moveTo(CurvePoint& p, const Vector2D& position) {
    p.x = position.x;
    p.y = position.y;
}

// A copy of p with another point type.
CurvePoint retyped(const CurvePoint& p, int16_t type) {
    CurvePoint copy = p;
    copy.pType = type;
    return copy;
}

bool isCubic(const Curve2& run) {
    return run.kind() == kCurveBezier && run.pointCount() == 4;
}

// What is left of a cubic whose end anchor was deleted: [anchor, handle].
bool isLeadingRemnant(const Curve2& run) {
    return run.kind() == kCurveBezier && run.pointCount() == 2 && !run.point(0)->isHandle() &&
           run.point(1)->isHandle();
}

// What is left of a cubic whose start anchor was deleted, and the leading
// handle run of a shape: [handle, anchor].
bool isTrailingRemnant(const Curve2& run) {
    return run.kind() == kCurveBezier && run.pointCount() == 2 && run.point(0)->isHandle() &&
           !run.point(1)->isHandle();
}

// The point just outside a run's end, continuing the curve beyond it by the
// length of the end's handle; the end itself when the run has no handle there.
Vector2D continuedEnd(const Curve2& run) {
    int n = run.pointCount();
    Vector2D end = run.point(n - 1)->position();
    if (run.kind() != kCurveBezier || n < 2) return end;
    // Mirrors the end through its neighbour: an end at (2,0) with a handle at (1,0) gives (3,0).
    return end + (end - run.point(n - 2)->position());
}

// The same mirroring as continuedEnd, applied at the run's start through its second point.
Vector2D continuedStart(const Curve2& run) {
    Vector2D start = run.point(0)->position();
    if (run.kind() != kCurveBezier || run.pointCount() < 2) return start;
    return start + (start - run.point(1)->position());
}

// Run lengths are cached per run, so this is called after each structural edit.
void refreshLengths(GrowArray<Curve2>& runs) {
    for (Curve2& run : runs) run.updateLength();
}

}  // namespace

// ---------------------------------------------------------------------------
// CompositeCurve2

bool CompositeCurve2::collectDragPoints(GrowArray<CurvePoint*>& anchors,
                                        GrowArray<CurvePoint*>& moving) {
    // A parametric shape moves as a whole, and only when the shape is selected. A custom shape
    // contributes only its selected points, plus the handles of those points further down.
    bool parametric = shapeType != kShapeCustom;
    if (parametric && !selected) return false;
    if (runs.count == 0 || runs[0].pointCount() == 0) return false;
    const CurvePoint* shapeStart = runs[0].point(0);
    bool any = false;
    for (int k = 0; k < runs.count; ++k) {
        Curve2& run = runs[k];
        int n = run.pointCount();
        for (int i = 0; i < n; ++i) {
            CurvePoint* q = run.point(i);
            if (!parametric && !q->selected) continue;
            // A curve run drags by its first anchor; its far end belongs to
            // the next run, except at the shape's very end.
            if (run.kind() != kCurveLinear) {
                if (q->isHandle()) continue;
                if (i != 0 && !(k == runs.count - 1 && i == n - 1)) continue;
            }
            any = true;
            CurvePoint* joined = joinedPoint(q);
            // The shape's start is collected once, not again where the
            // outline returns to it.
            if (moving.count >= 2 && k > 0 && i != 0 && (q == shapeStart || joined == shapeStart)) {
                continue;
            }
            // appendUnique keeps a point that two runs share from being listed twice.
            anchors.appendUnique(q);
            moving.appendUnique(q);
            if (joined != nullptr) {
                anchors.appendUnique(joined);
                moving.appendUnique(joined);
            }
            if (parametric) continue;
            for (CurvePoint* handle : {inHandleOf(q, joined), outHandleOf(q, joined)}) {
                if (handle == nullptr) continue;
                bool recent = false;
                // Only the last three entries of moving are compared, which is where q, its joined
                // point and a handle of this pass were just added.
                for (int m = std::max(0, moving.count - 3); m < moving.count; ++m) {
                    if (moving[m] == handle) recent = true;
                }
                if (!recent) moving.append(handle);
            }
        }
    }
    // any is set before the shape-start skip, so a skipped point still makes the result true.
    return any;
}

bool CompositeCurve2::addPoint(const Vector2D& position, bool closeSharp, bool bezier) {
    // makeCustom runs first on every path, before any change to the runs.
    makeCustom();
    if (runs.count == 0) {
        Curve2 run;
        // Starting with a drag gives an anchor with a fixed handle on top of it. This is the same
        // [anchor, handle] form that a later click completes.
        if (bezier) {
            run.setKind(kCurveBezier);
            run.appendPoint(curvePointAt(position));
            run.appendPoint(curvePointAt(position, kHandleFixed));
        } else {
            run.appendAnchor(position);
        }
        run.updateLength();
        runs.append(run);
        updateClosure();
        return true;
    }

    // A click on the start anchor of the leading handle run closes the
    // outline. A shape of that one run has nothing to close.
    Curve2& first = runs[0];
    if (runs.count >= 2 && first.kind() == kCurveBezier && first.pointCount() == 2 &&
        coincide(*first.point(1), position)) {
        // With a sharp close, the first run's handle is collapsed onto the start anchor, leaving a
        // zero-length handle there.
        if (closeSharp) moveTo(*first.point(0), first.point(1)->position());
        Curve2& last = runs[runs.count - 1];
        if (last.pointCount() == 2) {
            // The last run becomes the cubic that ends at the start.
            last.appendPoint(*first.point(0));
            last.appendPoint(*first.point(1));
            last.updateLength();
            runs.remove(0);
        } else if (last.pointCount() == 4) {
            // The first run becomes the cubic from the last end to the start.
            CurvePoint inHandle = *last.point(2), end = *last.point(3);
            // Inserting at the front twice, in this order, gives [end, inHandle, handle, anchor].
            first.insertPointAfter(inHandle, -1);
            first.insertPointAfter(end, -1);
            first.updateLength();
            if (closeSharp && runs[1].pointCount() > 1) {
                // A sharp close also collapses the second run's first handle onto that run's
                // start.
                moveTo(*runs[1].point(1), runs[1].point(0)->position());
                runs[1].updateLength();
            }
        }
        updateClosure();
        return true;
    }

    Curve2& last = runs[runs.count - 1];
    int n = last.pointCount();
    if (last.kind() == kCurveBezier) {
        Curve2 run;
        if (n == 4) {
            CurvePoint end = *last.point(3);
            if (bezier) {
                run.setKind(kCurveBezier);
                // The new run starts at a copy of the previous end, so the outline stays
                // continuous. For a curve click, both new handles sit on their anchors.
                run.appendPoint(end);
                run.appendPoint(curvePointAt(end.position(), kHandleFixed));
                run.appendPoint(curvePointAt(position, kHandleFixed));
                run.appendPoint(curvePointAt(position));
            } else {
                run.appendPoint(end);
                run.appendAnchor(position);
            }
        } else if (n == 2 && !last.point(0)->isHandle()) {
            // [anchor, handle]: the click completes the cubic.
            last.appendPoint(curvePointAt(position, kHandleFixed));
            last.appendPoint(curvePointAt(position));
            last.updateLength();
        } else if (n == 2 && runs.count == 1) {
            // [handle, anchor]: a cubic leaves the anchor opposite the handle.
            const CurvePoint& anchor = *last.point(1);
            // The handle mirrored through the anchor keeps the curve smooth there: an anchor at
            // (1,0) with a handle at (0,0) gives (2,0).
            Vector2D opposite = anchor.position() + (anchor.position() - last.point(0)->position());
            run.setKind(kCurveBezier);
            run.appendPoint(anchor);
            run.appendPoint(curvePointAt(opposite, kHandleFixed));
            run.appendPoint(curvePointAt(position, kHandleFixed));
            run.appendPoint(curvePointAt(position));
        } else {
            // Any other case starts a new run from the last run's first point, retyped as an
            // anchor, followed by the clicked position.
            if (n > 0) run.appendPoint(retyped(*last.point(0), kAnchor));
            run.appendAnchor(position);
        }
        // Only the branches that build a new run fill run; completing an [anchor, handle] run
        // changed last in place.
        if (run.pointCount() > 0) {
            run.updateLength();
            runs.append(run);
        }
    } else {
        // A Linear run grows; an Empty one starts again as a Linear run.
        if (last.kind() != kCurveLinear) {
            last.setKind(kCurveLinear);
            last.clear();
        }
        last.appendAnchor(position);
        last.updateLength();
    }
    updateClosure();
    return true;
}

bool CompositeCurve2::insertPointNear(const Vector2D& position, double low, double high, bool exact,
                                      bool returnRightStart, CurvePoint** point,
                                      bool brokenHandles) {
    // Only the first run that splitNear accepts is split; later runs are not tried.
    for (int k = 0; k < runs.count; ++k) {
        Curve2 left, right;
        if (!runs[k].splitNear(position, low, high, exact, left, right, brokenHandles)) continue;
        // makeCustom runs only once a split has succeeded, so a miss leaves the shape untouched.
        makeCustom();
        runs[k] = left;
        runs.insertAfter(right, k);
        runs[k].updateLength();
        runs[k + 1].updateLength();
        updateClosure();
        if (point != nullptr) {
            *point = returnRightStart ? runs[k + 1].point(0) : runs[k].lastPoint();
        }
        return true;
    }
    return false;
}

CurvePoint* CompositeCurve2::runToBezier(int i, const CurvePoint* point) {
    if (i < 0 || i >= runs.count || runs[i].kind() != kCurveLinear) return nullptr;
    bool wanted = point != nullptr;
    Vector2D target = wanted ? point->position() : Vector2D();  // before the run goes
    makeCustom();

    // A copy is taken, because inserting into runs can move the storage that runs[i] refers to.
    const Curve2 source = runs[i];
    int n = source.pointCount();
    GrowArray<Curve2> pieces;
    // A single vertex becomes [anchor, handle], with the handle on the anchor.
    if (n == 1) {
        Curve2 run;
        run.setKind(kCurveBezier);
        run.appendPoint(*source.point(0));
        run.appendPoint(retyped(*source.point(0), kHandleFixed));
        pieces.append(run);
    }
    for (int k = 0; k + 1 < n; ++k) {
        Curve2 run;
        run.setKind(kCurveBezier);
        CurvePoint start = *source.point(k);
        start.tightness = 0.0;
        run.appendPoint(start);
        // Both handles sit on their anchors, so each cubic traces the same straight segment. A run
        // of 3 vertices becomes 2 cubics of 4 points each.
        run.appendPoint(curvePointAt(source.point(k)->position(), kHandleFixed));
        run.appendPoint(curvePointAt(source.point(k + 1)->position(), kHandleFixed));
        run.appendPoint(*source.point(k + 1));
        pieces.append(run);
    }
    // The Linear run is replaced by its cubic runs (also without a point, so
    // that the outline never holds both).
    for (int k = pieces.count - 1; k >= 0; --k) runs.insertAfter(pieces[k], i);
    runs.remove(i);
    refreshLengths(runs);
    updateClosure();
    if (!wanted) return nullptr;
    for (int k = i; k < i + pieces.count; ++k) {
        for (int j = 0; j < runs[k].pointCount(); ++j) {
            CurvePoint* p = runs[k].point(j);
            // Compares exactly against the copied target. A vertex shared by two pieces matches
            // first as the end of the earlier piece.
            if (!p->isHandle() && p->x == target.x && p->y == target.y) return p;
        }
    }
    return nullptr;
}

bool CompositeCurve2::deletePoints(const Vector2D* position, bool reconnect, bool invert) {
    auto candidate = [&](const CurvePoint& p) {
        if (position != nullptr) return coincide(p, *position);
        return invert ? p.selected == 0 : p.selected != 0;
    };
    // Taken before deleting, since deletion can open a closed outline and the bridge across the
    // wrap still has to be made.
    bool wasClosed = isClosed();
    bool deleted = false;
    // Walking runs and points backwards keeps the indices not yet visited valid while points and
    // runs are removed. A tail run appended at the end lies past k and is not visited.
    for (int k = runs.count - 1; k >= 0; --k) {
        for (int i = runs[k].pointCount() - 1; i >= 0; --i) {
            Curve2& run = runs[k];
            int n = run.pointCount();
            // i >= n covers a run that has just lost two points at once.
            if (i >= n || !candidate(*run.point(i))) continue;
            if (run.kind() == kCurveLinear) {
                if (i > 0 && i < n - 1 && !reconnect) {
                    // The polyline breaks here: the vertices after the
                    // candidate go to a new run at the end of the list.
                    Curve2 tail;
                    for (int m = i + 1; m < n; ++m) tail.appendPoint(*run.point(m));
                    // Truncating at i drops the candidate and everything after it; the tail run
                    // holds the points after it.
                    run.points().count = i;
                    tail.updateLength();
                    runs.append(tail);
                } else {
                    run.removePoint(i);
                }
                deleted = true;
            } else if (run.kind() == kCurveBezier && !run.point(i)->isHandle()) {
                // An anchor goes with its handle; a lone point stays.
                if (i == n - 1 && n > 1) {
                    run.removePoint(n - 1);
                    run.removePoint(n - 2);
                    deleted = true;
                } else if (i == 0 && n >= 2) {
                    run.removePoint(1);
                    run.removePoint(0);
                    deleted = true;
                }
            }
        }
    }
    if (!deleted) return false;
    makeCustom();
    for (int k = runs.count - 1; k >= 0; --k) {
        // Runs that the deletion emptied are removed before any bridging, so every neighbour seen
        // below has points.
        if (runs[k].pointCount() == 0) runs.remove(k);
    }
    if (reconnect) {
        // Bridge every gap that the deletion opened between neighbouring
        // runs (and between the last and the first of a closed shape).
        for (int k = 0; k < runs.count; ++k) {
            bool atEnd = k == runs.count - 1;
            // An open outline gets no bridge from its last run back to the first.
            if (atEnd && !wasClosed) break;
            int next = atEnd ? 0 : k + 1;
            if (coincide(*runs[k].lastPoint(), runs[next].point(0)->position())) continue;
            // The next != k test keeps a closed outline of one run from merging with itself.
            if (isLeadingRemnant(runs[k]) && isTrailingRemnant(runs[next]) && next != k) {
                // The halves of the curves around a deleted anchor make one cubic.
                runs[k].appendPoint(*runs[next].point(0));
                runs[k].appendPoint(*runs[next].point(1));
                runs.remove(next);
                // When the merged run was run 0 across the wrap, every index shifts down by one.
                if (next < k) --k;
            } else if (isLeadingRemnant(runs[k])) {
                // [anchor, handle]: completed to end where the next run starts.
                CurvePoint start = *runs[next].point(0);
                // The new handle continues the next run's start outward, so the curve arrives
                // along that run's tangent.
                runs[k].appendPoint(curvePointAt(continuedStart(runs[next]), kHandleFixed));
                runs[k].appendPoint(retyped(start, kAnchor));
            } else if (isTrailingRemnant(runs[next])) {
                // [handle, anchor]: completed to start where this run ends.
                CurvePoint end = *runs[k].lastPoint();
                runs[next].insertPointAfter(curvePointAt(continuedEnd(runs[k]), kHandleFixed), -1);
                runs[next].insertPointAfter(retyped(end, kAnchor), -1);
            } else if (isCubic(runs[k]) && runs[next].kind() == kCurveLinear) {
                // The polyline is extended backwards so it starts at the cubic's end anchor.
                runs[next].insertPointAfter(*runs[k].lastPoint(), -1);
            } else if (isCubic(runs[k]) && isCubic(runs[next])) {
                Curve2 bridge;
                bridge.setKind(kCurveBezier);
                bridge.appendPoint(retyped(*runs[k].lastPoint(), kAnchor));
                bridge.appendPoint(curvePointAt(continuedEnd(runs[k]), kHandleFixed));
                bridge.appendPoint(curvePointAt(continuedStart(runs[next]), kHandleFixed));
                bridge.appendPoint(retyped(*runs[next].point(0), kAnchor));
                runs.insertAfter(bridge, k);
                // Skips over the bridge just inserted.
                ++k;
            } else if (runs[k].kind() == kCurveLinear) {
                // A polyline reaches over the gap to where the next run starts.
                runs[k].appendPoint(retyped(*runs[next].point(0), kAnchor));
            }
        }
    }
    refreshLengths(runs);
    updateClosure();
    return true;
}

bool CompositeCurve2::joinWith(CompositeCurve2& other, const Vector2D& grab, bool sharp,
                               bool* appended) {
    if (appended != nullptr) *appended = false;
    // Both shapes must be open and non-empty. other may be this shape, in which case the shape is
    // closed.
    if (isClosed() || other.isClosed() || runs.count == 0 || other.runs.count == 0) return false;
    if (lastPoint() == nullptr || other.runs[0].pointCount() == 0) return false;
    makeCustom();

    if (&other == this) {
        // Closing the shape on itself.
        if (runs.count > 1 && isTrailingRemnant(runs[0])) runs.remove(0);
        Curve2& first = runs[0];
        Curve2& last = runs[runs.count - 1];
        int n = last.pointCount();
        CurvePoint* start = first.point(0);
        CurvePoint* end = last.point(n - 1);
        if (first.kind() == kCurveBezier && last.kind() == kCurveBezier &&
            first.pointCount() >= 2 && n >= 2) {
            CurvePoint* outHandle = first.point(1);
            CurvePoint* inHandle = last.point(n - 2);
            // Measured before any move, so the original length of the in-handle drives both the
            // smooth alignment and the snap below.
            double inLength = (inHandle->position() - end->position()).length();
            if (sharp) {
                // For a sharp join, the end lands on the start, both handles become broken, and
                // both anchors get zero tightness. An out-handle that lies almost on the start is
                // snapped onto it.
                moveTo(*end, start->position());
                outHandle->pType = kHandleBroken;
                inHandle->pType = kHandleBroken;
                start->tightness = 0.0;
                end->tightness = 0.0;
                if ((outHandle->position() - start->position()).length() < kSharpHandleLength) {
                    moveTo(*outHandle, start->position());
                }
            } else {
                Vector2D outward = start->position() - outHandle->position();
                if (outward.length() == 0.0 && inLength > 0.0) {
                    // No out-handle to line up with: the start joins the end.
                    moveTo(*start, end->position());
                    moveTo(*outHandle, end->position());
                } else {
                    // The in-handle is placed opposite the out-handle at its own length: a start
                    // at (0,0), an out-handle at (1,0) and an in-length of 2 give (-2,0).
                    moveTo(*inHandle, start->position() + inLength * normalized2D(outward));
                    moveTo(*end, start->position());
                }
                outHandle->pType = kHandleFixed;
                inHandle->pType = kHandleFixed;
            }
            // A very short in-handle is collapsed onto the end anchor, which by now shares the
            // start's position in either branch.
            if (inLength < (sharp ? kSharpHandleLength : kSmoothHandleLength)) {
                moveTo(*inHandle, end->position());
            }
        } else {
            moveTo(*end, start->position());
            // Ends that are not both curves simply meet, and both are selected.
            start->selected = 1;
            end->selected = 1;
        }
        refreshLengths(runs);
        updateClosure();
        return true;
    }

    other.makeCustom();
    // When the kinds differ, convertToBezier is called on whichever shape starts with a Linear
    // run.
    if (runs[0].kind() != other.runs[0].kind()) {
        if (runs[0].kind() == kCurveLinear) convertToBezier();
        if (other.runs[0].kind() == kCurveLinear) other.convertToBezier();
    }
    // other is grabbed at its start; when the grab was at its end, it turns.
    auto far = [&grab](CompositeCurve2& shape) {
        CurvePoint* anchor = shape.firstAnchor();
        return anchor == nullptr || (anchor->position() - grab).length() > kGrabDistance;
    };
    // If other's first anchor is not at the grab position, other is reversed. If the reversed
    // shape does not match either, a second reverse restores it.
    if (far(other)) {
        other.reverse();
        if (far(other)) other.reverse();
    }
    // Once other's leading handle run is gone, head.point(1) is the out-handle of its first
    // anchor.
    if (other.runs.count > 1 && isTrailingRemnant(other.runs[0])) other.runs.remove(0);
    CurvePoint* target = other.firstAnchor();
    CurvePoint* end = lastAnchor();
    if (target == nullptr || end == nullptr) return false;
    Curve2& last = runs[runs.count - 1];
    const Curve2& head = other.runs[0];
    if (!sharp && last.kind() == kCurveBezier && last.pointCount() >= 2 &&
        head.kind() == kCurveBezier && head.pointCount() >= 2) {
        // The in-handle lines up with other's first handle, keeping its length.
        CurvePoint* inHandle = last.point(last.pointCount() - 2);
        double length = (inHandle->position() - end->position()).length();
        Vector2D outward = target->position() - head.point(1)->position();
        // Pointing away from other's first handle keeps the joined point smooth, and the in-handle
        // keeps its length.
        moveTo(*inHandle, target->position() + length * normalized2D(outward));
    }
    moveTo(*end, target->position());
    // other's runs are copied. other itself stays in its owner, and appended reports the copy to
    // the caller.
    for (const Curve2& run : other.runs) runs.append(run);
    refreshLengths(runs);
    updateClosure();
    if (appended != nullptr) *appended = true;
    return true;
}

// ---------------------------------------------------------------------------
// InputProfile2

CurvePointRef InputProfile2::locate(const CurvePoint* point) const {
    // Searches by address in shape, run, point order; a point not held by this profile gives the
    // default ref.
    CurvePointRef ref;
    if (point == nullptr) return ref;
    for (int s = 0; s < shapes.count; ++s) {
        const GrowArray<Curve2>& runs = shapes[s].runs;
        for (int r = 0; r < runs.count; ++r) {
            for (int i = 0; i < runs[r].pointCount(); ++i) {
                if (runs[r].point(i) == point) return CurvePointRef{s, r, i};
            }
        }
    }
    return ref;
}

// The reverse of locate. Every index is range checked, so a ref beyond the current shapes, runs or
// points gives null.
CurvePoint* InputProfile2::pointAt(const CurvePointRef& ref) {
    if (ref.shape < 0 || ref.shape >= shapes.count) return nullptr;
    GrowArray<Curve2>& runs = shapes[ref.shape].runs;
    if (ref.run < 0 || ref.run >= runs.count) return nullptr;
    if (ref.index < 0 || ref.index >= runs[ref.run].pointCount()) return nullptr;
    return runs[ref.run].point(ref.index);
}

CurvePoint* InputProfile2::findPoint(const Vector2D& position, double tolerance, bool selectedOnly,
                                     bool anchorsOnly, bool nearestFallback,
                                     const CurvePoint* exclude, int* shapeIndex) {
    if (shapeIndex != nullptr) *shapeIndex = -1;
    // selectedOnly tests the shape's selection, not the point's.
    auto eligible = [&](int s, const CurvePoint& p) {
        return (!selectedOnly || shapes[s].selected) && (!anchorsOnly || !p.isHandle());
    };
    for (int s = 0; s < shapes.count; ++s) {
        for (Curve2& run : shapes[s].runs) {
            for (int i = 0; i < run.pointCount(); ++i) {
                CurvePoint* p = run.point(i);
                if (!eligible(s, *p)) continue;
                // The first pass returns the first eligible point, in shape, run, point order,
                // that lies within tolerance on both axes. It does not look for the nearest one.
                if (std::fabs(p->x - position.x) <= tolerance &&
                    std::fabs(p->y - position.y) <= tolerance) {
                    if (shapeIndex != nullptr) *shapeIndex = s;
                    return p;
                }
            }
        }
    }
    if (!nearestFallback) return nullptr;
    CurvePoint* best = nullptr;
    double bestDistance = 0.0;
    for (int s = 0; s < shapes.count; ++s) {
        for (Curve2& run : shapes[s].runs) {
            for (int i = 0; i < run.pointCount(); ++i) {
                CurvePoint* p = run.point(i);
                // The fallback returns the nearest eligible point by straight distance, leaving
                // out exclude. On ties the earlier point is kept.
                if (p == exclude || !eligible(s, *p)) continue;
                double d = (p->position() - position).length();
                if (best == nullptr || d < bestDistance) {
                    best = p;
                    bestDistance = d;
                    if (shapeIndex != nullptr) *shapeIndex = s;
                }
            }
        }
    }
    return best;
}

CurvePoint* InputProfile2::findInHandle(const CurvePoint* a, const CurvePoint* b) {
    if (a == nullptr) return nullptr;
    // Shapes are asked in order and the first non-null answer wins. joinedPoint and the anchor
    // lookups below work the same way.
    for (CompositeCurve2& shape : shapes) {
        if (CurvePoint* h = shape.inHandleOf(a, b)) return h;
    }
    return nullptr;
}

CurvePoint* InputProfile2::findOutHandle(const CurvePoint* a, const CurvePoint* b) {
    if (a == nullptr) return nullptr;
    for (CompositeCurve2& shape : shapes) {
        if (CurvePoint* h = shape.outHandleOf(a, b)) return h;
    }
    return nullptr;
}

CurvePoint* InputProfile2::joinedPoint(const CurvePoint* point) {
    for (CompositeCurve2& shape : shapes) {
        if (CurvePoint* p = shape.joinedPoint(point)) return p;
    }
    return nullptr;
}

CurvePoint* InputProfile2::previousAnchor(const Vector2D& position) {
    for (CompositeCurve2& shape : shapes) {
        if (CurvePoint* p = shape.previousAnchor(position)) return p;
    }
    return nullptr;
}

CurvePoint* InputProfile2::nextAnchor(const Vector2D& position) {
    for (CompositeCurve2& shape : shapes) {
        if (CurvePoint* p = shape.nextAnchor(position)) return p;
    }
    return nullptr;
}

CompositeCurve2* InputProfile2::firstSelectedShape() {
    for (CompositeCurve2& shape : shapes) {
        if (shape.selected) return &shape;
    }
    return nullptr;
}

bool InputProfile2::shapeSelection(int i, bool* isParametric) const {
    bool inRange = i >= 0 && i < shapes.count;
    // An index out of range reports neither selected nor parametric.
    if (isParametric != nullptr) *isParametric = inRange && shapes[i].shapeType != kShapeCustom;
    return inRange && shapes[i].selected != 0;
}

bool InputProfile2::detectPointModifications() {
    // Every flag is cleared first, so the result reflects only the current points. Parametric
    // shapes are never marked.
    setPointModification(false);
    for (CompositeCurve2& shape : shapes) {
        shape.modifiedRuns.count = 0;
        shape.pointModification = 0;
    }
    for (CompositeCurve2& shape : shapes) {
        if (shape.shapeType != kShapeCustom) continue;
        for (const Curve2& run : shape.runs) {
            for (int i = 0; i < run.pointCount(); ++i) {
                const CurvePoint& p = *run.point(i);
                // A point counts when it has a corner type and a positive corner radius.
                if (p.cornerType != kCornerNone && p.cornerRadius > 0.0) {
                    shape.pointModification = 1;
                    setPointModification(true);
                }
            }
        }
    }
    return pointModification();
}

void InputProfile2::selectOpenEnds() {
    for (CompositeCurve2& shape : shapes) {
        if (shape.isClosed() || shape.runs.count == 0) continue;
        Curve2& last = shape.runs[shape.runs.count - 1];
        int n = last.pointCount();
        if (n == 0) continue;
        CurvePoint* end = last.point(n - 1);
        // A final [anchor, handle] run ends on a handle, so its anchor is selected instead. If the
        // point before the handle is not an anchor, nothing is selected.
        if (last.kind() == kCurveBezier && end->isHandle()) {
            end = n >= 2 && !last.point(n - 2)->isHandle() ? last.point(n - 2) : nullptr;
        }
        if (end == nullptr) continue;
        end->selected = 1;
        shape.selected = 1;
        // The point that joinedPoint pairs with the end is selected as well.
        if (CurvePoint* joined = joinedPoint(end)) joined->selected = 1;
    }
}

CurvePoint* InputProfile2::giveAnchorHandles(const CurvePoint* point, bool broken,
                                             bool keepPositions) {
    CurvePointRef ref = locate(point);
    // Only anchors get handles; a handle, or a point not found in the profile, gives null.
    if (!ref.found() || pointAt(ref)->isHandle()) return nullptr;
    CompositeCurve2& shape = shapes[ref.shape];
    shape.makeCustom();
    if (shape.runs[ref.run].kind() == kCurveLinear) {
        // runToBezier replaces the run with copies, so point is stale afterwards; the address it
        // returns is located again.
        ref = locate(shape.runToBezier(ref.run, point));
        if (!ref.found()) return nullptr;
    }
    GrowArray<Curve2>& runs = shape.runs;
    Curve2& run = runs[ref.run];
    if (run.kind() != kCurveBezier) return nullptr;
    int16_t type = broken ? kHandleBroken : kHandleFixed;
    int n = run.pointCount();
    int r = ref.run;
    // For an anchor at the end of its run, the in-handle just before it is moved onto the anchor
    // and retyped.
    if (ref.index == n - 1 && n >= 2) {
        CurvePoint& handle = *run.point(n - 2);
        moveTo(handle, run.point(n - 1)->position());
        handle.pType = type;
    } else if (ref.index == 0) {
        CurvePoint anchor = *run.point(0);
        // This is the run before the anchor, wrapping to the last run when the anchor starts run
        // 0.
        int p = r > 0 ? r - 1 : runs.count - 1;
        Curve2& previous = runs[p];
        // A run of two points is never treated as joining, so an anchor after one gets a new
        // handle run in front of it.
        bool joins = previous.pointCount() > 0 && previous.pointCount() != 2 &&
                     coincide(*previous.lastPoint(), anchor.position());
        if (!joins) {
            // A handle run in front of the anchor's run.
            Curve2 lead;
            lead.setKind(kCurveBezier);
            lead.appendPoint(curvePointAt(anchor.position(), type));
            lead.appendPoint(anchor);
            lead.updateLength();
            // Inserting after r - 1 puts the lead run at index r (at the front when r is 0), and
            // the anchor's run moves to r + 1.
            runs.insertAfter(lead, r - 1);
            ++r;
        } else if (previous.kind() == kCurveBezier) {
            CurvePoint& handle = *previous.point(previous.pointCount() - 2);
            handle.pType = type;
            handle.tightness = kDefaultTightness;
            // With keepPositions the handle stays where it is; otherwise it is moved onto the
            // anchor.
            if (!keepPositions) moveTo(handle, anchor.position());
        } else if (previous.kind() == kCurveLinear) {
            // The polyline's last segment becomes a cubic.
            int m = previous.pointCount();
            CurvePoint segmentStart = *previous.point(m - 2);
            CurvePoint end = *previous.lastPoint();
            Curve2 cubic;
            cubic.setKind(kCurveBezier);
            cubic.appendPoint(segmentStart);
            // The segment's start is copied as a broken handle and the new handle sits on the
            // anchor. So the cubic starts out as the old straight segment.
            cubic.appendPoint(retyped(segmentStart, kHandleBroken));
            cubic.appendPoint(curvePointAt(anchor.position(), type));
            cubic.appendPoint(end);
            cubic.updateLength();
            if (m == 2) {
                previous = cubic;
            } else {
                previous.removePoint(m - 1);
                previous.updateLength();
                runs.insertAfter(cubic, p);
                // A wrapped-around p lies after r, so r does not shift.
                if (p < r) ++r;
            }
        }
    } else {
        // Points inside a curve run are not handled.
        return nullptr;
    }
    refreshLengths(runs);
    shape.updateClosure();
    // The anchor is read back from the final runs: the first point of run r when it started its
    // run, otherwise that run's last point.
    return runs[r].point(ref.index == 0 ? 0 : runs[r].pointCount() - 1);
}

CurvePoint* InputProfile2::convertAnchor(const CurvePoint* anchor, bool broken, bool closing) {
    // closing is passed as keepPositions, so a closing conversion keeps the existing handle
    // positions.
    CurvePoint* at = giveAnchorHandles(anchor, broken, closing);
    if (at == nullptr) return nullptr;
    const CurvePointRef ref = locate(at);
    CompositeCurve2& shape = shapes[ref.shape];
    GrowArray<Curve2>& runs = shape.runs;
    const int16_t type = broken ? kHandleBroken : kHandleFixed;
    // Only an anchor that ends its run can have its out-handle in the following run.
    if (ref.index != runs[ref.run].pointCount() - 1) return at;
    const Vector2D position = at->position();
    if (ref.run + 1 < runs.count) {
        // The run after the anchor holds its out-handle.
        Curve2& next = runs[ref.run + 1];
        if (next.kind() == kCurveBezier && next.pointCount() >= 2 &&
            coincide(*next.point(0), position) && next.point(1)->isHandle()) {
            // The out-handle is collapsed onto the anchor unless closing, and it is retyped in
            // either case.
            if (!closing) moveTo(*next.point(1), position);
            next.point(1)->pType = type;
            next.updateLength();
        }
        return at;
    }
    // The last anchor of a closed shape gets no trailing handle run.
    if (shape.isClosed()) return at;
    // The free end of an open shape: a run of the anchor and its out-handle.
    Curve2 trail;
    trail.setKind(kCurveBezier);
    trail.appendPoint(retyped(*at, kAnchor));
    trail.appendPoint(curvePointAt(position, type));
    trail.updateLength();
    runs.append(trail);
    shape.updateClosure();
    // Appending can move the run array, so the anchor is fetched again from the run just before
    // the new trail.
    return runs[runs.count - 2].lastPoint();
}

namespace {

// An open end of a shape as found from a point: the shape, which end, and
// whether a [handle, anchor] run at that end has to go first.
struct OpenEnd {
    int shape = -1;
    bool atStart = false;
    // Set when the end sits beside a two-point handle run that must be removed before joining.
    bool dropHandleRun = false;
};

OpenEnd findOpenEnd(InputProfile2& profile, const CurvePoint* point) {
    OpenEnd end;
    if (point == nullptr) return end;
    for (int s = 0; s < profile.shapes.count; ++s) {
        CompositeCurve2& shape = profile.shapes[s];
        GrowArray<Curve2>& runs = shape.runs;
        if (shape.isClosed() || runs.count == 0) continue;
        Curve2& first = runs[0];
        Curve2& last = runs[runs.count - 1];
        if (first.pointCount() == 0 || last.pointCount() == 0) continue;
        // The plain first and last points are checked first. After that, a point counts as the
        // start if it is the anchor of a leading [handle, anchor] run or the first point of the
        // run after it. The last end is treated the same way for a trailing [anchor, handle] run.
        if (point == first.point(0)) return OpenEnd{s, true, false};
        if (point == last.lastPoint()) return OpenEnd{s, false, false};
        if (runs.count > 1 && isTrailingRemnant(first) &&
            (point == first.point(1) || point == runs[1].point(0))) {
            return OpenEnd{s, true, true};
        }
        if (runs.count > 1 && isLeadingRemnant(last) &&
            (point == last.point(0) || point == runs[runs.count - 2].lastPoint())) {
            return OpenEnd{s, false, true};
        }
    }
    return end;
}

}  // namespace

bool InputProfile2::joinOpenEnds(const CurvePoint* a, const CurvePoint* b) {
    OpenEnd ea = findOpenEnd(*this, a);
    OpenEnd eb = findOpenEnd(*this, b);
    if (ea.shape < 0 || eb.shape < 0) return false;
    if (ea.shape == eb.shape && ea.atStart == eb.atStart) return false;  // one end twice
    shapes[ea.shape].makeCustom();
    shapes[eb.shape].makeCustom();

    // The remnant tests use the ends as they were found, so they run before any reverse.
    for (const OpenEnd* e : {&ea, &eb}) {
        if (!e->dropHandleRun) continue;
        GrowArray<Curve2>& runs = shapes[e->shape].runs;
        if (runs.count < 2) continue;
        if (e->atStart && isTrailingRemnant(runs[0])) runs.remove(0);
        if (!e->atStart && isLeadingRemnant(runs[runs.count - 1])) runs.remove(runs.count - 1);
    }
    // Join from the end of a's shape to the start of b's shape.
    if (ea.atStart) shapes[ea.shape].reverse();
    if (!eb.atStart) shapes[eb.shape].reverse();

    CompositeCurve2& from = shapes[ea.shape];
    Curve2& tail = from.runs[from.runs.count - 1];
    const Curve2& head = shapes[eb.shape].runs[0];
    // These are copies, because appending a bridge can move the run storage that tail and head
    // refer to.
    CurvePoint endPoint = *tail.lastPoint();
    CurvePoint startPoint = *head.point(0);
    Vector2D pa = endPoint.position(), pb = startPoint.position();
    if ((pa - pb).length() > kRunJoinGap) {
        if (tail.kind() == kCurveBezier || head.kind() == kCurveBezier) {
            Curve2 bridge;
            bridge.setKind(kCurveBezier);
            CurvePoint first = retyped(endPoint, kAnchor);
            CurvePoint second =
                curvePointAt(tail.kind() == kCurveBezier ? continuedEnd(tail) : pa, kHandleFixed);
            CurvePoint third = head.kind() == kCurveBezier
                                   ? curvePointAt(continuedStart(head), kHandleFixed)
                                   : retyped(startPoint, kAnchor);
            CurvePoint fourth = retyped(startPoint, kAnchor);
            for (CurvePoint* p : {&first, &second, &third, &fourth}) {
                p->selected = 1;
                bridge.appendPoint(*p);
            }
            bridge.updateLength();
            from.runs.append(bridge);
        } else {
            // Between two polylines, the tail simply reaches out to the start point.
            tail.appendAnchor(pb);
            tail.updateLength();
        }
    } else {
        // Close enough to meet: the end moves onto the start.
        moveTo(*tail.lastPoint(), pb);
        tail.updateLength();
    }
    if (ea.shape != eb.shape) {
        for (const Curve2& run : shapes[eb.shape].runs) from.runs.append(run);
        from.updateClosure();
        // b's shape is removed last. from is not used after the removal, since its index may
        // shift.
        shapes.remove(eb.shape);
    } else {
        from.updateClosure();
    }
    return true;
}

CompositeCurve2* InputProfile2::replaceSection(const CompositeCurve2& replacement,
                                               const CurvePoint* a, const CurvePoint* b) {
    if (a == nullptr || b == nullptr || replacement.runs.count == 0) return nullptr;
    int target = -1;
    for (int s = 0; s < shapes.count; ++s) {
        // The last selected shape becomes the target, because the loop keeps overwriting it.
        if (shapes[s].selected) target = s;
    }
    if (target < 0) return nullptr;
    // The anchors are found again by position, so a and b may belong to any
    // outline and are not used after this.
    Vector2D pa = a->position(), pb = b->position();

    // a: a run's first point, or a Linear vertex other than the last;
    // b: a run's last point, or a Linear vertex other than the first.
    auto findStart = [&pa](const GrowArray<Curve2>& runs, int& run, int& index) {
        for (int r = 0; r < runs.count; ++r) {
            int n = runs[r].pointCount();
            for (int i = 0; i < n; ++i) {
                bool role = i == 0 || (runs[r].kind() == kCurveLinear && i < n - 1);
                if (role && coincide(*runs[r].point(i), pa)) {
                    run = r;
                    index = i;
                    return true;
                }
            }
        }
        return false;
    };
    auto findEnd = [&pb](const GrowArray<Curve2>& runs, int& run, int& index) {
        for (int r = 0; r < runs.count; ++r) {
            int n = runs[r].pointCount();
            for (int i = 0; i < n; ++i) {
                bool role = i == n - 1 || (runs[r].kind() == kCurveLinear && i > 0);
                if (role && coincide(*runs[r].point(i), pb)) {
                    run = r;
                    index = i;
                    return true;
                }
            }
        }
        return false;
    };

    CompositeCurve2& shape = shapes[target];
    GrowArray<Curve2>& runs = shape.runs;
    int ra = -1, ia = -1, rb = -1, ib = -1;
    if (!findStart(runs, ra, ia) || !findEnd(runs, rb, ib)) return nullptr;

    for (CompositeCurve2& s : shapes) {
        if (!s.selected) continue;
        // Every selected shape loses its point selection, not only the target.
        for (Curve2& run : s.runs) run.clearSelection();
    }
    shape.makeCustom();
    // Polylines split at interior anchors, so that a starts a run and b ends one.
    auto splitAt = [&runs](int r, int i) {
        Curve2 left, right;
        // When splitAtVertex refuses, the run is left as it is.
        if (!runs[r].splitAtVertex(i, left, right)) return;
        runs[r] = left;
        runs.insertAfter(right, r);
    };
    if (ia > 0) splitAt(ra, ia);
    // Each split shifts run indices, so both ends are found again after it.
    findStart(runs, ra, ia);
    findEnd(runs, rb, ib);
    if (ib < runs[rb].pointCount() - 1) splitAt(rb, ib);
    findStart(runs, ra, ia);
    findEnd(runs, rb, ib);
    // After the splits a starts run ra and b ends run rb, unless a role was
    // only found in the middle of a curve run.
    if (ia != 0 || ib != runs[rb].pointCount() - 1) return nullptr;

    GrowArray<Curve2> section;
    for (const Curve2& run : replacement.runs) section.append(run);
    Curve2& head = section[0];
    Curve2& tail = section[section.count - 1];
    if (head.pointCount() > 0) {
        // The section is pinned to the anchors' exact positions, and the handles next to its two
        // ends are typed broken.
        moveTo(*head.point(0), pa);
        if (head.pointCount() > 1 && head.point(1)->isHandle())
            head.point(1)->pType = kHandleBroken;
    }
    if (tail.pointCount() > 0) {
        int n = tail.pointCount();
        moveTo(*tail.point(n - 1), pb);
        if (n > 1 && tail.point(n - 2)->isHandle()) tail.point(n - 2)->pType = kHandleBroken;
    }

    // a starts the first run and b ends the last, so the existing runs already go from a to b. The
    // reversed section, running from b to a, is put in front and closes the outline.
    if (ra == 0 && rb == runs.count - 1) {
        // The section from b back to a closes the outline.
        GrowArray<Curve2> reversed;
        for (int k = section.count - 1; k >= 0; --k) {
            reversed.append(section[k]);
            reversed[reversed.count - 1].reverse();
        }
        // Inserting at the front from the last element backwards keeps reversed in its order.
        for (int k = reversed.count - 1; k >= 0; --k) runs.insertAfter(reversed[k], -1);
    } else if (ra <= rb) {
        // Runs ra through rb are removed from the highest index down, and then the section goes in
        // at ra.
        for (int k = rb; k >= ra; --k) runs.remove(k);
        for (int k = section.count - 1; k >= 0; --k) runs.insertAfter(section[k], ra - 1);
    } else {
        // The section wraps past the end of the run list.
        for (int k = runs.count - 1; k >= ra; --k) runs.remove(k);
        for (int k = rb; k >= 0; --k) runs.remove(k);
        for (const Curve2& run : section) runs.append(run);
    }
    refreshLengths(runs);
    shape.updateClosure();
    // The address points into shapes and is good only until shapes changes.
    return &shape;
}
