/*
 * Plans and draws the material-section editing marks of a bevel profile in immediate-mode GL.
 * planProfileSplitMarkers reads the profile outline and the SplitMarkerEditor's state and returns
 * an ordered list of SplitMark values. drawProfileSplitMarkers then draws each mark by its kind
 * through the arrow, chevron and icon routines, all of which pass x through markerX, so the
 * perimeter side comes out mirrored. The icon pictures are built once, on first use, and kept for
 * the program's life. drawDraggedMarker covers the marker drags the plan leaves out, and
 * drawMaterialIcon adds the thick highlight of a dragged section or cap under a raised icon.
 */
#include "gl/gl_split_markers.h"

#include <array>
#include <cmath>

#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_property.h"
#include "geometry/input_profile2.h"
#include "gl/gl_api.h"

namespace {

// Draws (x, y, z) with x as the side asks.
void vertex(const Vector2D& p, double z, int flags) {
    // The z values the callers pass set the depths of the marks: dots at 0.1, arrow fills at 0.2,
    // outlines at 0.3, icons at 0 or 1, and highlights at 5.
    glVertex3d(markerX(p.x, flags), p.y, z);
}

// The seven icons: a coloured tile with a dark rim and a light mark in the
// upper left, one colour per material index and grey for any other.
using IconPicture = std::array<std::uint8_t, kMaterialIconSize * kMaterialIconSize * 3>;

// Each picture is kMaterialIconSize squared RGB triples, row-major from the bottom row; the
// seventh entry serves every index outside 0..5.
std::array<IconPicture, 7> makeIcons() {
    const std::uint8_t colours[7][3] = {{220, 60, 50},  {240, 170, 40}, {90, 180, 70},
                                        {60, 140, 220}, {150, 90, 200}, {230, 110, 170},
                                        {150, 150, 150}};
    std::array<IconPicture, 7> icons{};
    for (int i = 0; i < 7; ++i)
        for (int row = 0; row < kMaterialIconSize; ++row)
            for (int col = 0; col < kMaterialIconSize; ++col) {
                // Pixel (row, col) starts at byte (row * 13 + col) * 3, so pixel (1, 2) starts at
                // byte 45.
                std::uint8_t* p = &icons[i][(row * kMaterialIconSize + col) * 3];
                const bool rim = row == 0 || col == 0 || row == kMaterialIconSize - 1 ||
                                 col == kMaterialIconSize - 1;
                // Rows are bottom-up: the highlight sits near the top rows.
                const bool mark = row >= 8 && row <= 10 && col >= 2 && col <= 4;
                // The rim is tested first and takes a third of each channel, so a channel of 220
                // becomes 73 on the rim.
                for (int c = 0; c < 3; ++c)
                    p[c] = rim    ? std::uint8_t(colours[i][c] / 3)
                           : mark ? std::uint8_t(255)
                                  : colours[i][c];
            }
    return icons;
}

}  // namespace

// Without the hole bit, x maps to -x - 33, a mirror about -16.5: 0 goes to -33 and -16.5 stays
// put. With the hole bit, x is unchanged.
double markerX(double x, int flags) {
    return (flags & kMarkerHole) != 0 ? x : -x - 33.0;
}

// n is d turned a quarter turn anticlockwise. Example with p = (0, 0), d = (1, 0) and s = 1: notch
// (10, 0), barbLeft (14, 4.5), barbRight (14, -4.5), reach (18, 0). Because every offset scales
// with d, a d of length 2 doubles the arrow.
ProfileArrowPoints profileArrowPoints(const Vector2D& p, const Vector2D& d, double s) {
    const Vector2D n(-d.y, d.x);
    ProfileArrowPoints a;
    a.tip = p;
    a.notch = Vector2D(p.x + 10 * s * d.x, p.y + 10 * s * d.y);
    a.barbLeft = Vector2D(p.x + 14 * s * d.x + 4.5 * s * n.x, p.y + 14 * s * d.y + 4.5 * s * n.y);
    a.barbRight = Vector2D(p.x + 14 * s * d.x - 4.5 * s * n.x, p.y + 14 * s * d.y - 4.5 * s * n.y);
    a.reach = Vector2D(p.x + 18 * s * d.x, p.y + 18 * s * d.y);
    return a;
}

void drawProfileArrow(const Vector2D& p, const Vector2D& d, double s, int kind, int flags) {
    const ProfileArrowPoints a = profileArrowPoints(p, d, s);
    // Kind 2 takes the pale colour; every other kind takes the strong colour that chevrons and
    // highlights also use.
    if (kind == 2)
        glColor3f(0.953125f, 0.6875f, 0.6875f);
    else
        glColor3f(1.0f, 0.2f, 0.0f);
    // The two triangles tip-notch-barbLeft and tip-barbRight-notch fill the head but leave the
    // notch between the barbs open.
    if (kind == 1 || kind == 2) {
        glBegin(GL_TRIANGLES);
        vertex(a.tip, 0.2, flags);
        vertex(a.notch, 0.2, flags);
        vertex(a.barbLeft, 0.2, flags);
        vertex(a.tip, 0.2, flags);
        vertex(a.barbRight, 0.2, flags);
        vertex(a.notch, 0.2, flags);
        glEnd();
    }
    // The outline runs tip, barbLeft, notch, barbRight and back to tip at z 0.3, one step above
    // the fill at 0.2. It is drawn for every kind.
    glBegin(GL_LINE_STRIP);
    for (const Vector2D* q : {&a.tip, &a.barbLeft, &a.notch, &a.barbRight, &a.tip})
        vertex(*q, 0.3, flags);
    glEnd();
}

// The chevron is five separate segments and has no fill: the shaft from tip to notch, then the
// loop notch, barbLeft, reach, barbRight, notch, which points past the barbs to reach.
void drawProfileArrowChevron(const Vector2D& p, const Vector2D& d, double s, int flags) {
    const ProfileArrowPoints a = profileArrowPoints(p, d, s);
    glColor3f(1.0f, 0.2f, 0.0f);
    glBegin(GL_LINES);
    const Vector2D* segments[5][2] = {{&a.tip, &a.notch},
                                      {&a.notch, &a.barbLeft},
                                      {&a.barbLeft, &a.reach},
                                      {&a.reach, &a.barbRight},
                                      {&a.barbRight, &a.notch}};
    for (const auto& segment : segments) {
        vertex(*segment[0], 0.3, flags);
        vertex(*segment[1], 0.3, flags);
    }
    glEnd();
}

// The table is built on the first call only. Indices outside 0..5, such as -1, share the seventh
// picture.
const std::uint8_t* materialIconPixels(int materialIndex) {
    static const std::array<IconPicture, 7> icons = makeIcons();
    const int i = materialIndex >= 0 && materialIndex <= 5 ? materialIndex : 6;
    return icons[i].data();
}

// The point becomes the icon's lower-left corner, because glDrawPixels starts at the raster
// position.
void drawMaterialIconAt(const Vector2D& point, int materialIndex, bool raised, int flags) {
    glRasterPos3d(markerX(point.x, flags), point.y, raised ? 1.0 : 0.0);
    glColor3f(1, 1, 1);
    glDrawPixels(kMaterialIconSize, kMaterialIconSize, GL_RGB, GL_UNSIGNED_BYTE,
                 materialIconPixels(materialIndex));
}

// --- The editor's marks ------------------------------------------------------

const GrowArray<MaterialInterval>* SplitMarkerEditor::findSplit(int markerSide, int shape) const {
    // With no style there are no splits on either side. Side 0 reads the perimeter property; any
    // other value reads the hole property.
    if (style == nullptr) return nullptr;
    const ProfilePropertyEntry* entry =
        markerSide == 0 ? style->perimeterProperty(shape) : style->holeProperty(shape);
    return entry != nullptr ? &entry->intervals : nullptr;
}

bool SplitMarkerEditor::isFixed(int markerSide, int shape, double fraction) const {
    // A side other than 0 or 1, a negative shape, or a shape beyond the stored lists counts as not
    // fixed.
    if (markerSide < 0 || markerSide > 1 || shape < 0) return false;
    const auto& perShape = fixedFractions[markerSide];
    if (shape >= static_cast<int>(perShape.size())) return false;
    // A fraction matches when it lies within kIntervalMatch of a stored one, so a dragged fraction
    // with slight drift still finds its fixed boundary.
    for (double f : perShape[shape])
        if (std::fabs(f - fraction) < kIntervalMatch) return true;
    return false;
}

// An editor with side 2 works on neither side, whatever its flags.
bool SplitMarkerEditor::worksOn(int markerSide) const {
    return (side == 0 && (flags & kShowPoints) != 0 && markerSide == 0) ||
           (side == 1 && (flags & kShowSplits) != 0 && markerSide == 1);
}

namespace {

// The point and unit tangent at a fraction of a shape's length. The curve
// gives the unit normal (-t.y, t.x); the tangent is turned back from it.
void pointAndTangent(const CompositeCurve2& shape, double t, Vector2D& point, Vector2D& tangent) {
    Vector2D normal;
    shape.pointAt(false, t, point, normal);
    tangent = Vector2D(normal.y, -normal.x);
}

// Where a section's icon sits: 9.5 s back along the tangent at the point,
// moved outward by 6.5 s and down by 6.5 s.
Vector2D sectionIconPoint(const CompositeCurve2& shape, double t, double s, int markerSide) {
    Vector2D point, tangent;
    pointAndTangent(shape, t, point, tangent);
    // Outward is +x on the perimeter side, which is mirrored when drawn, and -x on the hole side.
    // Example: point (10, 20), tangent (1, 0), s = 1 on the perimeter gives (10 - 9.5 + 6.5, 20 -
    // 6.5) = (7, 13.5).
    const double outward = markerSide == 0 ? 6.5 * s : -6.5 * s;
    return Vector2D(point.x - 9.5 * s * tangent.x + outward,
                    point.y - 9.5 * s * tangent.y - 6.5 * s);
}

// A point moved outward for the editor's side and 6.5 s down; unmoved for
// side 2.
Vector2D movedForSide(const Vector2D& p, int editorSide, double s) {
    if (editorSide == 2) return p;
    const double outward = editorSide == 0 ? 6.5 * s : -6.5 * s;
    return Vector2D(p.x + outward, p.y - 6.5 * s);
}

SplitMark iconMark(const Vector2D& point, int material, int raised, int flags) {
    SplitMark m;
    m.kind = SplitMark::Icon;
    m.point = point;
    m.material = material;
    m.raised = raised;
    m.flags = flags;
    return m;
}

SplitMark arrowMark(SplitMark::Kind kind, const Vector2D& point, const Vector2D& direction,
                    int arrowKind, int flags) {
    SplitMark m;
    m.kind = kind;
    m.point = point;
    m.direction = direction;
    m.arrowKind = arrowKind;
    m.flags = flags;
    return m;
}

}  // namespace

std::vector<SplitMark> planProfileSplitMarkers(const InputProfile2* outline,
                                               const SplitMarkerEditor& editor, double p, int flags,
                                               double min, double max, double offset) {
    std::vector<SplitMark> marks;
    const double s = p;
    // Without the perimeter bit, the outline is treated as the hole side.
    const int markerSide = (flags & kMarkerPerimeter) != 0 ? 0 : 1;
    const bool works = editor.worksOn(markerSide);
    const bool draggingBoundary = (editor.flags & SplitMarkerEditor::kDragBoundary) != 0;
    // A null outline gives no shapes, so only the front and back icons and the drag marks can
    // appear.
    const int shapeCount = outline != nullptr ? outline->shapes.count : 0;

    // Linear runs mark every anchor. Bezier runs mark only their first and last points, and only
    // when those are anchors. A dot keeps SplitMark's default kind, Dot.
    if ((editor.flags & SplitMarkerEditor::kShowPoints) != 0) {
        for (int k = 0; k < shapeCount; ++k) {
            const GrowArray<Curve2>& runs = outline->shapes[k].runs;
            for (int r = 0; r < runs.count; ++r) {
                const Curve2& run = runs[r];
                const int n = run.pointCount();
                for (int i = 0; i < n; ++i) {
                    const bool shown = run.kind() == kCurveLinear ||
                                       (run.kind() == kCurveBezier && (i == 0 || i == n - 1));
                    const CurvePoint* point = run.point(i);
                    if (!shown || point->pType != kAnchor) continue;
                    SplitMark dot;
                    dot.point = point->position();
                    dot.flags = flags;
                    marks.push_back(dot);
                }
            }
        }
    }

    if ((editor.flags & SplitMarkerEditor::kShowSplits) != 0) {
        for (int k = 0; k < shapeCount; ++k) {
            const GrowArray<MaterialInterval>* split = editor.findSplit(markerSide, k);
            if (split == nullptr) continue;
            const CompositeCurve2& shape = outline->shapes[k];
            const bool draggedShape = works && draggingBoundary && editor.shapeIndex == k;
            for (int i = 0; i < split->count; ++i) {
                const MaterialInterval& interval = (*split)[i];
                Vector2D point, tangent;
                pointAndTangent(shape, interval.start, point, tangent);
                const Vector2D back(-tangent.x, -tangent.y);
                // Interval 0 starts where the shape begins. Only a closed shape has a boundary
                // there, and it is marked with a chevron instead of an arrow.
                if (i == 0) {
                    if (shape.isClosed())
                        marks.push_back(
                            arrowMark(SplitMark::Chevron, point, normalized2D(back), 0, flags));
                } else if (!(draggedShape && editor.splitIndex == i)) {
                    // A fixed boundary gets an outline arrow (kind 0) along the normalized back
                    // direction. A free boundary gets a filled arrow (kind 1) along back as it is.
                    const bool fixed = editor.isFixed(markerSide, k, interval.start);
                    marks.push_back(arrowMark(SplitMark::Arrow, point,
                                              fixed ? normalized2D(back) : back, fixed ? 0 : 1,
                                              flags));
                }
                // Interval i spans boundaries i and i + 1. A dragged boundary j therefore hides
                // the icons of intervals j - 1 and j, the two sections it separates.
                if (!(draggedShape && (editor.splitIndex == i || editor.splitIndex == i + 1)))
                    marks.push_back(iconMark(
                        sectionIconPoint(shape, (interval.start + interval.end) / 2, s, markerSide),
                        interval.part, 0, flags));
            }
        }
    }

    // The front and back icons appear only on the perimeter side, shifted left by offset, at 16 s
    // below min and 3 s above max.
    if (editor.style != nullptr && markerSide == 0) {
        marks.push_back(iconMark(Vector2D(-6.5 * s - offset, min - 16 * s),
                                 editor.style->frontMaterialIndex(), 0, flags));
        marks.push_back(iconMark(Vector2D(-6.5 * s - offset, max + 3 * s),
                                 editor.style->backMaterialIndex(), 0, flags));
    }

    // kind stays 2 when no shape is hit or no fraction is known; otherwise it is 0 for a fixed
    // fraction and 1 for a free one.
    if (draggingBoundary) {
        const bool hasShape = editor.shapeIndex >= 0;
        int kind = 2;
        if (hasShape && editor.hasDragFraction)
            kind = editor.isFixed(markerSide, editor.shapeIndex, editor.dragFraction) ? 0 : 1;
        if (hasShape && editor.draggedMaterial >= -1 && works && editor.shapeIndex < shapeCount) {
            const GrowArray<MaterialInterval>* split =
                editor.findSplit(markerSide, editor.shapeIndex);
            const int j = editor.splitIndex;
            // Only a boundary between two intervals of the list has a middle.
            if (split != nullptr && j >= 1 && j < split->count) {
                // The middle runs from the start of interval j - 1 to the end of interval j; for
                // example, intervals [0.2, 0.5] and [0.5, 0.9] give 0.55. raised 2 makes
                // drawMaterialIcon highlight both intervals.
                const double middle = ((*split)[j - 1].start + (*split)[j].end) / 2;
                marks.push_back(iconMark(
                    sectionIconPoint(outline->shapes[editor.shapeIndex], middle, s, markerSide),
                    editor.draggedMaterial, 2, flags));
            }
        }
        Vector2D back(-editor.dragDirection.x, -editor.dragDirection.y);
        // The pale arrow is drawn only on the perimeter side, with kMarkerHole so it is not
        // mirrored. Left of x = -16.5, its x direction is flipped.
        if (kind == 2) {
            if (markerSide == 0) {
                if (editor.dragPoint.x < -16.5) back.x = -back.x;
                marks.push_back(
                    arrowMark(SplitMark::Arrow, editor.dragPoint, back, 2, flags | kMarkerHole));
            }
        } else if (works) {
            // Kinds 0 and 1 are drawn only when the editor works on this side.
            marks.push_back(arrowMark(SplitMark::Arrow, editor.dragPoint, back, kind, flags));
        }
    }

    // A marker dragged in mode 3 (a section) is planned here as an icon, raised 1 when a shape is
    // hit; drawDraggedMarker draws every other mode.
    if ((editor.flags & SplitMarkerEditor::kDragMarker) != 0 && editor.dragMode == 3 && works)
        marks.push_back(iconMark(movedForSide(editor.dragPoint, editor.side, s),
                                 editor.draggedMaterial, editor.shapeIndex >= 0 ? 1 : 0, flags));
    return marks;
}

void drawProfileSplitMarkers(Profile* profile, const SplitMarkerEditor& editor, double p, int flags,
                             double min, double max, double offset) {
    const InputProfile2* outline = profile != nullptr ? profile->inputProfile() : nullptr;
    const std::vector<SplitMark> marks =
        planProfileSplitMarkers(outline, editor, p, flags, min, max, offset);
    // With its origin at 1.5, 1.5, the 3 x 3 bitmap is centred on the raster position.
    static const GLubyte dot[3] = {0xE0, 0xE0, 0xE0};
    // The push and pop leave the current matrix as the caller had it.
    glPushMatrix();
    for (const SplitMark& m : marks) {
        switch (m.kind) {
            case SplitMark::Dot:
                glColor3f(0.0f, 0.3f, 1.0f);
                glRasterPos3d(markerX(m.point.x, m.flags), m.point.y, 0.1);
                glBitmap(3, 3, 1.5f, 1.5f, 0, 0, dot);
                break;
            case SplitMark::Chevron:
                drawProfileArrowChevron(m.point, m.direction, p, m.flags);
                break;
            case SplitMark::Arrow:
                drawProfileArrow(m.point, m.direction, p, m.arrowKind, m.flags);
                break;
            case SplitMark::Icon:
                // Icons go through drawMaterialIcon so that a raised icon also gets its highlight.
                drawMaterialIcon(profile, editor, m.point, m.material, m.raised, m.flags, min, max);
                break;
        }
    }
    glPopMatrix();
}

void drawDraggedMarker(Profile* profile, const SplitMarkerEditor& editor, double p, int, double min,
                       double max) {
    // Draws only when splits are shown and a marker is dragged. Mode 3 is left to
    // planProfileSplitMarkers.
    if ((editor.flags & SplitMarkerEditor::kShowSplits) == 0 ||
        (editor.flags & SplitMarkerEditor::kDragMarker) == 0 || editor.dragMode == 3)
        return;
    // Example with dragPoint (10, 20), side 0 and p = 1: the point moves to (16.5, 13.5), and mode
    // 0 lifts it to y 21.5. The icon is drawn with kMarkerHole, so it is not mirrored.
    Vector2D point = movedForSide(editor.dragPoint, editor.side, p);
    if (editor.dragMode == 0) point.y += 8 * p;
    drawMaterialIcon(profile, editor, point, editor.draggedMaterial, editor.shapeIndex >= 0 ? 1 : 0,
                     kMarkerHole, min, max);
}

void drawMaterialIcon(Profile* profile, const SplitMarkerEditor& editor, const Vector2D& point,
                      int materialIndex, int raised, int flags, double min, double max) {
    // The line width is read here and restored at the end, so the width of 3 does not carry over
    // to later lines.
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    if (raised != 0) {
        glColor3f(1.0f, 0.2f, 0.0f);
        glLineWidth(3.0f);
        if (editor.dragMode == 3) {
            // The dragged section along the shape's outline, both ends
            // placed exactly on it.
            const InputProfile2* outline = profile != nullptr ? profile->inputProfile() : nullptr;
            // Side 2 reads the perimeter splits.
            const int markerSide = editor.side == 1 ? 1 : 0;
            const GrowArray<MaterialInterval>* split =
                editor.findSplit(markerSide, editor.shapeIndex);
            const int j = editor.splitIndex;
            // raised 2 marks a dragged boundary and spans intervals j - 1 through j; raised 1
            // spans interval j only.
            const int first = raised == 2 ? j - 1 : j;
            if (outline != nullptr && split != nullptr && editor.shapeIndex >= 0 &&
                editor.shapeIndex < outline->shapes.count && first >= 0 && j < split->count) {
                const CompositeCurve2& shape = outline->shapes[editor.shapeIndex];
                const double t0 = (*split)[first].start, t1 = (*split)[j].end;
                const int sideFlags = markerSide == 0 ? kMarkerPerimeter : kMarkerHole;
                constexpr int kSteps = 48;
                glBegin(GL_LINE_STRIP);
                // The curve is sampled at 49 evenly spaced fractions from t0 to t1, so both ends
                // lie on it, at z 5.
                for (int k = 0; k <= kSteps; ++k) {
                    Vector2D q, n;
                    shape.pointAt(false, t0 + (t1 - t0) * k / kSteps, q, n);
                    glVertex3d(markerX(q.x, sideFlags), q.y, 5.0);
                }
                glEnd();
            }
        } else if (editor.dragMode == 1 || editor.dragMode == 2) {
            // The cap highlight is a horizontal line at min for the front cap (mode 1) or at max
            // for the back cap. It spans x from 0 to -33, or from -13 to -53 for a long extrusion.
            const bool longExtrusion = editor.style != nullptr && editor.style->isLongExtrusion();
            const double x0 = longExtrusion ? -13.0 : 0.0, e = longExtrusion ? 7.0 : 0.0;
            const double y = editor.dragMode == 1 ? min : max;
            glBegin(GL_LINES);
            glVertex3d(x0, y, 5.0);
            glVertex3d(x0 - 33.0 - e, y, 5.0);
            glEnd();
        }
    }
    drawMaterialIconAt(point, materialIndex, raised != 0, flags);
    glLineWidth(lineWidth);
}
