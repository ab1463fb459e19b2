/*
 * Holds a profile's shapes with its auto-handle, point-modification and mirror switches, and
 * applies whole-profile edits by looping over shapes and runs. Reading goes through the keyword
 * table: begin appends a CompositeCurve2 and pushes it for its own keywords, and end normalises
 * the Bezier runs of every shape before popping the profile. Flattening first rebuilds the
 * corner-treated and mirrored runs when both the caller and the profile ask for them, then passes
 * each shape its index along with the Geo2Interface. An OBJ outline adds one closed shape per mesh
 * element.
 */
#include "geometry/input_profile2.h"

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/path_name.h"
#include "geometry/geo2_interface.h"
#include "geometry/line_segment2.h"
#include "geometry/obj_db.h"
#include "geometry/obj_file_reader.h"

// ---------------------------------------------------------------------------
// Construction

InputProfile2::InputProfile2() = default;

// The base is default-built rather than copied. assign then takes the switches, rotAngle,
// originalOffset and a copy of the shape list.
InputProfile2::InputProfile2(const InputProfile2& other) : CommandEnabler() {
    assign(other);
}

InputProfile2::~InputProfile2() = default;

InputProfile2 InputProfile2::sample() {
    InputProfile2 profile;
    CompositeCurve2 shape;
    // Each square lists its first corner again as its fifth point, so the run ends where it
    // starts.
    const Vector2D squares[2][5] = {
        {{0, 0}, {0.9, 0}, {0.9, 0.9}, {0, 0.9}, {0, 0}},
        {{0.1, 0.1}, {0.8, 0.1}, {0.8, 0.8}, {0.1, 0.8}, {0.1, 0.1}},
    };
    for (const auto& square : squares) {
        Curve2 run;
        for (const Vector2D& p : square) run.appendAnchor(p);
        run.setFlags(kCurveClosed);
        run.updateLength();
        shape.runs.append(std::move(run));
    }
    // The two squares do not join: closure clears their closed flags again.
    shape.updateClosure();
    profile.shapes.append(std::move(shape));
    // With lengthsCurrent left false, every run is measured again here. The corner at (0, 0) is
    // already on a frame point.
    profile.snapToFrame();
    return profile;
}

void InputProfile2::assign(const InputProfile2& other) {
    if (this == &other) return;
    autoHandle_ = other.autoHandle_;
    pointModification_ = other.pointModification_;
    mirror_ = other.mirror_;
    rotAngle = other.rotAngle;
    originalOffset = other.originalOffset;
    shapes.assign(other.shapes);
}

bool InputProfile2::equals(const InputProfile2& other) const {
    // rotAngle must match exactly, while originalOffset only has to pass nearlyEqual2D. Shapes are
    // compared pairwise in order, so the same shapes listed in another order are unequal.
    if (rotAngle != other.rotAngle || autoHandle_ != other.autoHandle_ ||
        pointModification_ != other.pointModification_ || mirror_ != other.mirror_ ||
        !nearlyEqual2D(originalOffset, other.originalOffset) || shapes.count != other.shapes.count)
        return false;
    for (int i = 0; i < shapes.count; ++i)
        if (!shapes[i].equals(other.shapes[i])) return false;
    return true;
}

void InputProfile2::clear() {
    for (CompositeCurve2& shape : shapes) shape.clearRuns();
    shapes.count = 0;
}

// ---------------------------------------------------------------------------
// Whole-profile operations

void InputProfile2::translate(double dx, double dy) {
    for (CompositeCurve2& shape : shapes) shape.translate(dx, dy);
}

void InputProfile2::transform(const Matrix4x4& m, bool addRotation, bool flipRotation) {
    for (CompositeCurve2& shape : shapes) shape.transform(m, addRotation, flipRotation);
}

void InputProfile2::scale(double sx, double sy) {
    for (CompositeCurve2& shape : shapes)
        for (Curve2& run : shape.runs) run.scale(sx, sy);
}

void InputProfile2::scaleAbout(double sx, double sy, const Vector2D& centre) {
    for (CompositeCurve2& shape : shapes)
        for (Curve2& run : shape.runs) run.scaleAbout(sx, sy, centre);
}

void InputProfile2::makeCustom() {
    for (CompositeCurve2& shape : shapes) shape.makeCustom();
}

void InputProfile2::appendTranslatedShapes(const InputProfile2& other, double dx, double dy) {
    for (const CompositeCurve2& source : other.shapes) {
        CompositeCurve2 shape;
        shape.appendTranslatedRuns(source, dx, dy);
        shapes.append(std::move(shape));
    }
}

void InputProfile2::orientBottomToTop() {
    for (CompositeCurve2& shape : shapes) shape.orientBottomToTop();
}

void InputProfile2::orientOpenShapes() {
    // Only the first open shape that has runs decides. The loop breaks after it, and it also stops
    // with nothing reversed when that shape's first or last run has no points.
    for (CompositeCurve2& shape : shapes) {
        if (shape.runs.count == 0 || shape.isClosed()) continue;
        const Curve2& firstRun = shape.runs[0];
        const Curve2& lastRun = shape.runs[shape.runs.count - 1];
        if (firstRun.pointCount() == 0 || lastRun.pointCount() == 0) break;
        const CurvePoint* first = firstRun.point(0);
        const CurvePoint* last = lastRun.lastPoint();
        // Both ends must lie on or above y = 0. For example, a first y of 80 and a last y of 20
        // reverses every shape of the profile, not just this one.
        if (first->y >= 0 && last->y >= 0 && first->y > last->y)
            for (CompositeCurve2& s : shapes) s.reverse();
        break;
    }
    snapToFrame();
}

void InputProfile2::snapToFrame(bool lengthsCurrent) {
    for (CompositeCurve2& shape : shapes)
        for (Curve2& run : shape.runs) {
            bool moved = false;
            for (int i = 0; i < run.pointCount(); ++i) {
                CurvePoint* p = run.point(i);
                // A point is snapped only inside the window |x| <= 0.05 with |y| <= 0.05 or |y -
                // 100| <= 0.05; for example, (0.03, 99.98) becomes (0, 100).
                if (p->x < -0.05 || p->x > 0.05) continue;
                double y;
                if (p->y >= -0.05 && p->y <= 0.05)
                    y = 0.0;
                else if (p->y >= 99.95 && p->y <= 100.05)
                    y = 100.0;
                else
                    continue;
                // moved stays false for a point already exactly on its frame point, so with
                // lengthsCurrent such a run is not measured again.
                moved = moved || p->x != 0.0 || p->y != y;
                p->x = 0.0;
                p->y = y;
            }
            // A run of fewer than two points is always measured again.
            if (moved || !lengthsCurrent || run.pointCount() < 2) run.updateLength();
        }
}

int InputProfile2::collectOpenEnds(GrowArray<CurvePoint*>& lower, GrowArray<CurvePoint*>& upper) {
    // The guard checks only the first run of the first shape. Other shapes without anchors are
    // skipped below through the null check.
    if (shapes.count == 0 || shapes[0].runs.count == 0 || shapes[0].runs[0].pointCount() <= 1)
        return -1;
    for (CompositeCurve2& shape : shapes) {
        shape.updateClosure();
        if (shape.isClosed()) continue;
        CurvePoint* first = shape.firstAnchor();
        CurvePoint* last = shape.lastAnchor();
        if (first == nullptr || last == nullptr) continue;
        // Results are appended, and lower and upper are not emptied first.
        lower.append(first);
        upper.append(last);
        // The pair is swapped when the last anchor is lower. With equal y, the first anchor stays
        // in lower.
        if (last->y < first->y) {
            lower[lower.count - 1] = last;
            upper[upper.count - 1] = first;
        }
    }
    return 0;
}

CurvePoint* InputProfile2::lastPointOfLastShape() {
    if (shapes.count == 0 || shapes[0].runs.count == 0 || shapes[0].runs[0].pointCount() <= 1)
        return nullptr;
    return shapes[shapes.count - 1].lastPoint();
}

// ---------------------------------------------------------------------------
// Normalisation and derived outlines

void InputProfile2::normalizeBezierRuns() {
    // Point types from the point count; a quadratic becomes the cubic of
    // the same curve, its control point replaced by two handles 2/3 of the
    // way from each end towards it.
    for (CompositeCurve2& shape : shapes) {
        for (int r = 0; r < shape.runs.count; ++r) {
            Curve2& run = shape.runs[r];
            int n = run.pointCount();
            auto setTypes = [&run](std::initializer_list<int16_t> types) {
                int i = 0;
                for (int16_t t : types) run.point(i++)->pType = t;
            };
            if (run.kind() != kCurveBezier) {
                for (int i = 0; i < n; ++i) run.point(i)->pType = kAnchor;
            } else if (n == 2) {
                if (r == 0)
                    setTypes({kHandleBroken, kAnchor});
                else
                    setTypes({kAnchor, kHandleBroken});
            } else if (n == 3) {
                Vector2D p0 = run.point(0)->position(), q = run.point(1)->position(),
                         p2 = run.point(2)->position();
                // Each handle lies on the line from its end towards the control point; for
                // example, p0 (0, 0) and q (3, 0) give h1 (2, 0).
                Vector2D h1 = p0 + ((q - p0).length() * 0.6666666666666666) * normalized2D(q - p0);
                Vector2D h2 = p2 + ((q - p2).length() * 0.6666666666666666) * normalized2D(q - p2);
                // The control point becomes h1 and h2 is inserted after it, so the run reads p0,
                // h1, h2, p2; its length is then measured again.
                run.setPointPosition(h1, 1);
                run.insertAnchorAfter(h2, 1);
                run.updateLength();
            } else if (n == 4) {
                setTypes({kAnchor, kHandleBroken, kHandleBroken, kAnchor});
            } else {
                for (int i = 0; i < n; ++i) run.point(i)->pType = kAnchor;
            }
        }
    }
    // Smooth or corner: a handle in line with the opposite handle across
    // its anchor (within 0.01 in direction) makes a smooth point.
    for (CompositeCurve2& shape : shapes) {
        int runCount = shape.runs.count;
        for (int r = 0; r < runCount; ++r) {
            Curve2& run = shape.runs[r];
            if (run.kind() != kCurveBezier) continue;
            int n = run.pointCount();
            for (int j = 0; j < n; ++j) {
                // Points 0, 3, 6 ... are anchors. A point with j % 3 == 1 is the handle after
                // anchor j - 1, and one with j % 3 == 2 is the handle before anchor j + 1.
                if (j % 3 == 0) continue;
                int a = j % 3 == 1 ? j - 1 : j + 1;
                if (a >= n) continue;
                CurvePoint* opposite = nullptr;
                Curve2* oppositeRun = &run;
                if (j % 3 == 1) {
                    if (j - 2 >= 0) {
                        opposite = run.point(j - 2);
                    } else {
                        // The opposite of a run's first handle is the next-to-last point of the
                        // previous run. The index wraps, so the first run uses the shape's last
                        // run, which is itself in a one-run shape.
                        oppositeRun = &shape.runs[(r + runCount - 1) % runCount];
                        if (oppositeRun->pointCount() >= 2)
                            opposite = oppositeRun->point(oppositeRun->pointCount() - 2);
                    }
                } else {
                    if (j + 2 < n) {
                        opposite = run.point(j + 2);
                    } else {
                        oppositeRun = &shape.runs[(r + 1) % runCount];
                        // Likewise, a last handle's opposite is point 1 of the next run, with the
                        // last run wrapping to the first.
                        if (oppositeRun->pointCount() >= 2) opposite = oppositeRun->point(1);
                    }
                }
                // Both runs must be Bezier and the opposite point a handle; otherwise the types
                // from the first pass stay.
                if (opposite == nullptr || oppositeRun->kind() != kCurveBezier ||
                    !opposite->isHandle())
                    continue;
                CurvePoint* handle = run.point(j);
                Vector2D anchor = run.point(a)->position();
                // u points from the anchor to the handle and w from the opposite handle to the
                // anchor, so they match when the handles are collinear on opposite sides. Opposite
                // (-1, 0), anchor (0, 0) and handle (2, 0) give u = w = (1, 0), which makes a
                // fixed pair. Handle (0, 1) gives a distance of about 1.41, which makes a broken
                // pair.
                Vector2D u = normalized2D(handle->position() - anchor);
                Vector2D w = normalized2D(anchor - opposite->position());
                int16_t type = (u - w).length() < 0.01 ? kHandleFixed : kHandleBroken;
                handle->pType = type;
                opposite->pType = type;
            }
        }
    }
    // Closure is recomputed because the point lists have changed.
    for (CompositeCurve2& shape : shapes) shape.updateClosure();
}

bool InputProfile2::applyAutoHandles() {
    if (!autoHandle_) return false;
    for (CompositeCurve2& shape : shapes) shape.autoSmooth();
    return true;
}

bool InputProfile2::markCornerModifications() {
    bool any = false;
    for (const CompositeCurve2& shape : shapes) {
        if (shape.shapeType != kShapeCustom) continue;
        for (const Curve2& run : shape.runs)
            for (int k = 0; k < run.pointCount() && !any; ++k) {
                const CurvePoint& p = *run.point(k);
                any = !p.isHandle() && p.cornerType != kCornerNone && p.cornerRadius > 0.0;
            }
    }
    pointModification_ = any;
    // Every CUSTOM shape takes the profile's result, so a shape with no corner anchors of its own
    // can be switched on too.
    for (CompositeCurve2& shape : shapes)
        if (shape.shapeType == kShapeCustom) shape.pointModification = any;
    return any;
}

bool InputProfile2::updateModifiedShapes() {
    if (!pointModification_) return false;
    bool any = false;
    for (CompositeCurve2& shape : shapes)
        if (shape.buildModifiedRuns()) any = true;
    return any;
}

void InputProfile2::updateMirroredShapes() {
    if (!mirror_) return;
    for (CompositeCurve2& shape : shapes) shape.buildMirroredRuns(pointModification_ != 0);
}

void InputProfile2::refreshOutline() {
    if (autoHandle_) applyAutoHandles();
    for (CompositeCurve2& shape : shapes) shape.updateClosure();
}

int InputProfile2::flatten(bool applyModifications, bool applyMirror, double tolerance,
                           double cornerAngle, Geo2Interface& g) {
    // Derived runs are rebuilt only when both the caller's flag and the profile's switch ask for
    // them, with corner treatment before mirroring.
    if (applyModifications && pointModification_) updateModifiedShapes();
    if (applyMirror && mirror_) updateMirroredShapes();
    for (int i = 0; i < shapes.count; ++i) {
        // Each shape gets its index i. On the first non-zero result the loop stops, and the loops
        // of earlier shapes stay in g.
        int result = shapes[i].flatten(applyModifications, tolerance, cornerAngle, i, g);
        if (result != 0) return result;
    }
    return 0;
}

int InputProfile2::flattenBySteps(bool applyModifications, bool applyMirror, int steps,
                                  double cornerAngle, bool shareNormals, Geo2Interface& g) {
    if (applyModifications && pointModification_) updateModifiedShapes();
    if (applyMirror && mirror_) updateMirroredShapes();
    for (int i = 0; i < shapes.count; ++i) {
        int result =
            shapes[i].flattenBySteps(applyModifications, steps, cornerAngle, shareNormals, i, g);
        if (result != 0) return result;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Outlines from OBJ files

int appendObjOutlines(InputProfile2& profile, const char* path, const char** reason) {
    // Only a regular file is opened (a device or a pipe could block the
    // load), and only a small one: every face becomes a shape.
    struct stat info;
    if (::stat(path, &info) != 0) {
        *reason = "no such file";
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = "not a regular file";
        return -1;
    }
    // st_size counts bytes, and the limit is 1L << 20, so a file of exactly 1,048,576 bytes is
    // still read.
    if (info.st_size > InputProfile2::kMaxOutlineFileBytes) {
        *reason = "file too large";
        return -1;
    }
    ObjFileReader read = objFileReader();
    if (read == nullptr) {
        *reason = "no OBJ reader installed";
        return -1;
    }
    ObjDB mesh;
    if (read(mesh, path) != 0) {
        *reason = "cannot be read";
        return -1;
    }
    // The three index lists are reused for every element, and only positions is read.
    GrowArray<int> positions, texCoords, normals;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        int kind, part;
        mesh.readElement(e, kind, part, positions, texCoords, normals, nullptr);
        Curve2 run;
        for (int index : positions) {
            Vector3D p = mesh.getPosition(index);
            run.appendAnchor(Vector2D(p.x, p.y));
        }
        // The run closes on its first point, repeated at the end so that the
        // closure every profile read ends with keeps it closed.
        if (run.pointCount() > 0) run.appendAnchor(run.point(0)->position());
        // An element without positions still becomes a shape, holding one empty run marked closed.
        run.setFlag(kCurveClosed, true);
        run.updateLength();
        CompositeCurve2 shape;
        shape.runs.append(std::move(run));
        shape.closed |= kShapeClosed;
        profile.shapes.append(std::move(shape));
    }
    // reason is left untouched on success, which readObjFile relies on to tell success from
    // failure.
    return 0;
}

// ---------------------------------------------------------------------------
// Keyword block

int InputProfile2::writeCommands(CommandIO& io) {
    // Switches are written as 0 or 1 and doubles with %g at six significant digits, so a rotAngle
    // of 12.3456789 is written as 12.3457.
    io.writeFormatted("autoHandle %d\n", autoHandle_ ? 1 : 0);
    io.writeFormatted("pointModification %d\n", pointModification_ ? 1 : 0);
    io.writeFormatted("mirror %d\n", mirror_ ? 1 : 0);
    io.writeFormatted("rotAngle %g\n", rotAngle);
    io.writeFormatted("originalOffset %g %g\n", originalOffset.x, originalOffset.y);
    for (CompositeCurve2& shape : shapes) {
        // Each shape writes its own block, and the first non-zero result ends the write.
        int result = shape.writeBlock(io);
        if (result != 0) return result;
    }
    return 0;
}

const KeywordTable& InputProfile2::keywords() {
    using P = InputProfile2;
    // The table is built once, on the first call, and shared by every profile.
    static const KeywordTable table({
        {"begin", keywordHandler<P, &P::readBegin>},
        {"end", keywordHandler<P, &P::readEnd>},
        {"autoHandle", keywordHandler<P, &P::readAutoHandle>},
        {"pointModification", keywordHandler<P, &P::readPointModification>},
        {"mirror", keywordHandler<P, &P::readMirror>},
        {"rotAngle", keywordHandler<P, &P::readRotAngle>},
        {"originalOffset", keywordHandler<P, &P::readOriginalOffset>},
        {"infileObj", keywordHandler<P, &P::readObjFile>},
        {"infileIllustrator", keywordHandler<P, &P::readIllustratorFile>},
    });
    return table;
}

int InputProfile2::readBegin(CommandIO& io) {
    std::string name;
    if (io.readToken(name) != 0 || name != "CompositeCurve2") return -1;  // nothing appended
    // Only a CompositeCurve2 block is accepted. The new shape is pushed so that the following
    // keywords go to it until its own end.
    shapes.append(CompositeCurve2());
    io.pushObject(&shapes[shapes.count - 1]);
    return 0;
}

int InputProfile2::readEnd(CommandIO& io) {
    // Normalisation runs before the name is checked, so even an end with the wrong name has
    // already normalised every shape.
    normalizeBezierRuns();
    std::string name;
    if (io.readToken(name) != 0 || name != "InputProfile2") return -1;
    io.popObject();
    return 0;
}

int InputProfile2::readAutoHandle(CommandIO& io) {
    return io.readFlag(&autoHandle_);
}
int InputProfile2::readPointModification(CommandIO& io) {
    return io.readFlag(&pointModification_);
}
int InputProfile2::readMirror(CommandIO& io) {
    return io.readFlag(&mirror_);
}
int InputProfile2::readRotAngle(CommandIO& io) {
    return io.readDouble(&rotAngle);
}

int InputProfile2::readOriginalOffset(CommandIO& io) {
    double xy[2];
    // originalOffset changes only after both numbers have been read.
    if (io.readDouble(&xy[0]) != 0 || io.readDouble(&xy[1]) != 0) return -1;
    originalOffset = Vector2D(xy[0], xy[1]);
    return 0;
}

int InputProfile2::readObjFile(CommandIO& io) {
    std::string token;
    if (io.readToken(token) != 0) return -1;
    // The outline file is an optional extra of the profile: a file that
    // cannot be used is reported as a load warning and the load goes on.
    const char* reason = nullptr;
    char resolved[kPathCapacity] = "";
    PathName path;
    if (token.size() > static_cast<size_t>(kMaxPathLength)) {
        reason = "path too long";
    } else {
        path = PathName(token.c_str(), true);
        if (path.isEmpty()) {
            reason = "no path";
        } else if (path.c_str()[0] == '/') {
            path.copyTo(resolved, sizeof resolved);
        } else if (io.documentFolder().empty()) {
            reason = "relative path outside a document";
        } else if (!joinPath(io.documentFolder().c_str(), resolved, path.c_str())) {
            reason = "path too long";
        }
    }
    // reason records the first failure. The file is read only when the path resolved, and
    // appendObjOutlines sets reason itself when it fails.
    if (reason == nullptr) appendObjOutlines(*this, resolved, &reason);
    if (reason != nullptr)
        setCommandMessage("Warning: outline file not read (%s) at byte %ld, line %d: <<%s>>.",
                          reason, io.bytePosition(), io.lineNumber(), token.c_str());
    return 0;
}

int InputProfile2::readIllustratorFile(CommandIO& io) {
    std::string token;
    // The path token is consumed before the keyword fails with -1.
    io.readToken(token);
    return -1;  // outlines from Illustrator files are not read here
}
