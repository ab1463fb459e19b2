/*
 * Draws the points and Bezier handles of a 2D input profile as screen-sized markers, using
 * immediate-mode OpenGL. Both entry points walk every shape, every run in each shape and every
 * point of each run. In Bezier runs, a point's index mod 3 pairs handles with their anchors.
 * Marker sizes are multiples of settings.pixelSize, so they cover the same number of pixels at any
 * zoom. drawCurvePoints draws anchor squares with their corner-radius circles, optionally faded.
 * drawCurveHandles draws anchors, handle lines and handle discs over the geometry, marks the ends
 * of open shapes, and leaves blending off with depth testing and depth writes on.
 */
#include "gl/gl_curve_handles.h"

#include <cmath>

#include "geometry/input_profile2.h"
#include "gl/gl_api.h"
#include "gl/gl_profile_outlines.h"
#include "render/render_settings.h"

namespace {

// Scales only the alpha. A factor of 0.5 turns a colour with alpha 1 into one with alpha 0.5.
void setColor(const ColorRGBA& c, float alphaFactor) {
    glColor4f(c.r, c.g, c.b, c.a * alphaFactor);
}

// Five pixels wide, offset to cover whole pixels.
void anchorSquare(GLenum mode, double x, double y, double s) {
    // With s as one pixel, the corners run from x - 3 to x + 2 and from y - 2 to y + 3, which is
    // five pixels each way. GL_LINE_STRIP repeats the first corner to close the outline;
    // GL_POLYGON and GL_QUADS close on their own.
    glBegin(mode);
    glVertex3d(x - 3 * s, y - 2 * s, 0);
    glVertex3d(x + 2 * s, y - 2 * s, 0);
    glVertex3d(x + 2 * s, y + 3 * s, 0);
    glVertex3d(x - 3 * s, y + 3 * s, 0);
    if (mode == GL_LINE_STRIP) glVertex3d(x - 3 * s, y - 2 * s, 0);
    glEnd();
}

// The anchor a Bezier handle belongs to: the point before a handle at
// index mod 3 = 1, the one after at index mod 3 = 2.
const CurvePoint* anchorOf(const Curve2& run, int i) {
    // For example, handle 4 belongs to anchor 3 and handle 5 to anchor 6. An index past either end
    // of the run gives null.
    int k = i % 3 == 1 ? i - 1 : i + 1;
    if (k < 0 || k >= run.pointCount()) return nullptr;
    return run.point(k);
}

}  // namespace

void drawCurvePoints(Scene*, const RenderSettings& settings, const InputProfile2* profile,
                     bool solid) {
    // A null profile draws nothing and leaves GL state untouched.
    if (profile == nullptr) return;
    float factor = 1.0f;
    // Faded drawing enables blending and halves alpha, using whatever blend function is already
    // current.
    if (!solid) {
        glEnable(GL_BLEND);
        factor = 0.5f;
    }
    // The stipple pattern is set on every call but only takes effect where stippling is enabled
    // below.
    glLineStipple(1, 0x8888);
    double s = settings.pixelSize;
    auto drawPoint = [&](const CurvePoint& p, bool selected) {
        setColor(selected ? settings.selectedPointColor : settings.pointColor, factor);
        anchorSquare(GL_POLYGON, p.x, p.y, s);
        // Circles are solid only in solid mode, and only for the corner type that the settings
        // show solid. All others are dashed.
        bool dashed = !(solid && p.cornerType == settings.cornerTypeShownSolid);
        if (dashed) glEnable(GL_LINE_STIPPLE);
        drawCircleMarker(p.position(), p.cornerRadius, 0.0);
        if (dashed) glDisable(GL_LINE_STIPPLE);
    };
    for (const CompositeCurve2& shape : profile->shapes) {
        for (const Curve2& run : shape.runs) {
            bool bezier = run.kind() == kCurveBezier;
            for (int i = 0; i < run.pointCount(); ++i) {
                const CurvePoint& p = *run.point(i);
                if (!bezier) {
                    drawPoint(p, p.selected != 0);
                    continue;
                }
                // In a Bezier run, only points typed as anchors are drawn, and never at index mod
                // 3 = 2. At index mod 3 = 1, the selection comes from the point before.
                if (p.pType != kAnchor || i % 3 == 2) continue;
                bool selected = i % 3 == 1 ? run.point(i - 1)->selected != 0 : p.selected != 0;
                drawPoint(p, selected);
            }
        }
    }
    // Only the faded mode turned blending on, so only it turns blending off. Stippling was already
    // disabled after each dashed circle.
    if (!solid) {
        glDisable(GL_BLEND);
        glDisable(GL_LINE_STIPPLE);
    }
}

void drawCurveHandles(Scene*, const RenderSettings& settings, const InputProfile2* profile,
                      bool anchorsOnly) {
    // pointsOnly suppresses the whole overlay, including the end markers.
    if (settings.pointsOnly || profile == nullptr) return;
    // Handles draw over the geometry, with no depth test and no depth writes. Both are switched
    // back on at the end.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bool automatic = profile->autoHandle();
    // Unselected handle lines are dashed at half alpha for automatic handles and solid at a
    // quarter of their alpha for manual ones.
    float lineFactor = automatic ? 0.5f : 0.25f;
    if (automatic) glLineStipple(1, 0xAAAA);
    double s = settings.pixelSize;
    // About 0.00316 in profile units. A handle closer than this to its anchor gets its disc but no
    // line.
    const double minimumGap = std::sqrt(0.00001);
    for (const CompositeCurve2& shape : profile->shapes) {
        for (const Curve2& run : shape.runs) {
            bool bezier = run.kind() == kCurveBezier;
            for (int i = 0; i < run.pointCount(); ++i) {
                const CurvePoint& p = *run.point(i);
                // Every point of a non-Bezier run, and every anchor of a Bezier run, gets a filled
                // square. The remaining points are handles.
                if (!bezier || p.pType == kAnchor) {
                    setColor(p.selected ? settings.selectedPointColor : settings.pointColor, 1.0f);
                    anchorSquare(GL_POLYGON, p.x, p.y, s);
                    continue;
                }
                // anchorsOnly hides the handles and their lines.
                if (anchorsOnly) continue;
                const CurvePoint* anchor = anchorOf(run, i);
                bool selected = anchor != nullptr && anchor->selected != 0;
                // A handle gets no line when it has no anchor in the run or its anchor's corner
                // type is 3. Its disc is still drawn.
                if (anchor != nullptr && anchor->cornerType != 3 &&
                    std::hypot(p.x - anchor->x, p.y - anchor->y) > minimumGap) {
                    if (selected)
                        setColor(settings.selectedHandleLineColor, 1.0f);
                    else
                        setColor(settings.handleLineColor, lineFactor);
                    if (automatic) glEnable(GL_LINE_STIPPLE);
                    glBegin(GL_LINES);
                    glVertex3d(anchor->x, anchor->y, 0);
                    glVertex3d(p.x, p.y, 0);
                    glEnd();
                    if (automatic) glDisable(GL_LINE_STIPPLE);
                }
                setColor(selected ? settings.selectedHandleColor : settings.handleColor, 1.0f);
                // A disc of radius 2.5 pixels.
                drawDiscMarker(p.position(), 2.5 * s, 0.0);
            }
        }
        // Outside the profile edit view, an open shape's first point is outlined and its last
        // point filled, in the start/end colour at full opacity.
        if (!settings.profileEditView && shape.runs.count > 0 && !shape.isClosed()) {
            const ColorRGBA& c = settings.startEndColor;
            glColor3f(c.r, c.g, c.b);
            const CurvePoint* first =
                shape.runs[0].pointCount() > 0 ? shape.runs[0].point(0) : nullptr;
            // lastPoint may return null, so each end marker is drawn only when its point exists.
            const CurvePoint* last = shape.runs[shape.runs.count - 1].lastPoint();
            if (first != nullptr) anchorSquare(GL_LINE_STRIP, first->x, first->y, s);
            if (last != nullptr) anchorSquare(GL_QUADS, last->x, last->y, s);
        }
    }
    // Sets blending off, the colour to opaque white, and depth testing and writes on, whatever the
    // state was before the call.
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}
