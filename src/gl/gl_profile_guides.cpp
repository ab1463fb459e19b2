/*
 * Draws the bevel editor's profile outlines and the guides of the profile-edit view.
 * drawBevelProfileOutline flattens a profile and places each point, through placed(), for the side
 * the part code names; the code's bits also set the colour and the dashing. drawProfileEditGuides
 * falls back to the orthographic grid unless a second profile is shown. Otherwise it draws, with
 * blending on and depth testing off, a grid kept clear of the band between -20 and 20. It adds the
 * region lines at ±20, the end markers at 0 and 100, and the OUTSIDE, HOLES, FRONT and BACK
 * labels, in a short or a long layout.
 */
#include "gl/gl_profile_guides.h"

#include <cmath>

#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_geometry.h"
#include "gl/gl_api.h"
#include "gl/gl_guides.h"
#include "gl/gl_hud.h"
#include "render/gl_limits.h"
#include "render/render_settings.h"

namespace {

// kBevelPartUnchanged wins over kBevelPartShifted, and with neither bit the point is mirrored. For
// p = (10, 5): unchanged gives (10, 5), shifted (-23, 5), mirrored (-43, 5).
Vector2D placed(const Vector2D& p, int partCode) {
    if (partCode & kBevelPartUnchanged) return p;
    if (partCode & kBevelPartShifted) return Vector2D(p.x - 33, p.y);
    return Vector2D(-p.x - 33, p.y);
}

void line(double x0, double y0, double x1, double y1, double z) {
    glVertex3d(x0, y0, z);
    glVertex3d(x1, y1, z);
}

}  // namespace

void drawBevelProfileOutline(Profile* profile, double margin, int partCode,
                             const RenderSettings& settings) {
    if (profile == nullptr) return;
    glPushMatrix();
    ProfileGeometry* outline = profile->flattenedOutline(true, false, false, margin, 30.0, nullptr);
    if (partCode & kBevelPartDashed) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x0F0F);
    }
    const ColorRGBA& c = settings.objectColor;
    float k = (partCode & kBevelPartFullColour) ? 1.0f : 0.5f;
    glColor3f(c.r * k, c.g * k, c.b * k);
    // A null outline skips every loop, but the stipple is still enabled and disabled around the
    // loop.
    for (int l = 0; outline != nullptr && l < outline->loopCount(); ++l) {
        const ShapeLoop& loop = outline->loop(l);
        // Only loop kinds 0 to 2 are drawn. Kind 2 stays open, while kinds 0 and 1 are closed with
        // a segment from the last point back to the first.
        if (loop.kind < 0 || loop.kind > 2) continue;
        int n = loop.positionIndices.count;
        glBegin(GL_LINES);
        for (int i = 0; i + 1 < n; ++i) {
            Vector2D a = placed(*outline->position(loop.positionIndices[i]), partCode);
            Vector2D b = placed(*outline->position(loop.positionIndices[i + 1]), partCode);
            line(a.x, a.y, b.x, b.y, 0);
        }
        if (loop.kind != 2 && n > 1) {
            Vector2D a = placed(*outline->position(loop.positionIndices[n - 1]), partCode);
            Vector2D b = placed(*outline->position(loop.positionIndices[0]), partCode);
            line(a.x, a.y, b.x, b.y, 0);
        }
        glEnd();
    }
    if (partCode & kBevelPartDashed) glDisable(GL_LINE_STIPPLE);
    glPopMatrix();
}

void drawProfileEditGuides(Scene* scene, const RenderSettings& settings, Camera&) {
    if (!settings.showSecondProfile) {
        drawOrthoGrid(scene, settings);
        return;
    }
    glPushMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    double s = settings.pixelSize, g = settings.orthoGridSpacing;
    double l = settings.orthoLeft, r = settings.orthoRight;
    double b = settings.orthoBottom, t = settings.orthoTop;
    bool longLayout = settings.longExtrusionGuides;
    float strength = static_cast<float>(settings.orthoGridStrength);
    // The grid is drawn only when its strength is not near zero and its spacing is more than 5
    // pixels, so a zoomed-out view gets no dense grid.
    if (settings.orthoGridStrength >= 0.00001 && 5 * s < g && g > 0.0) {
        const ColorRGBA& c = settings.orthoGridColor;
        glColor4f(c.r, c.g, c.b, strength);
        glBegin(GL_LINES);
        // Lines start one spacing before the left edge and stop before one spacing past the right
        // edge: with l = -130, r = 130 and g = 10, x runs from -140 up to 130.
        double xEnd = g * std::trunc(r / g) + g;
        for (double x = g * std::trunc(l / g) - g; x < xEnd; x += g) {
            // In the short layout only x in 0..100 gets vertical lines, each broken across -20 < y
            // < 20. In the long layout vertical lines appear only outside -20 < x < 20.
            if (!longLayout) {
                if (x < 0 || x > 100) continue;
                line(x, b - 1, x, -20, -1000);
                line(x, 20, x, t + 1, -1000);
            } else if (x <= -20 || x >= 20) {
                line(x, b - 1, x, t + 1, -1000);
            }
        }
        double yEnd = g * std::trunc(t / g) + g;
        for (double y = g * std::trunc(b / g) - g; y < yEnd; y += g) {
            // In the short layout horizontal lines run from 0 to 100, and only outside the band;
            // in the long layout they span the full width, broken across -20 < x < 20.
            if (!longLayout) {
                if (y > 20 || y < -20) line(0, y, 100, y, -1000);
            } else {
                line(l - 1, y, -20, y, -1000);
                line(20, y, r + 1, y, -1000);
            }
        }
        glEnd();
    }
    // The grid lies at z -1000 and the axes at -999; with depth testing off, drawing order decides
    // what shows on top.
    const ColorRGBA& axis = settings.orthoAxisColor;
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    // The end markers at 0 and 100 are opaque, while the region lines at ±20 take the grid
    // strength as alpha.
    glColor4f(axis.r, axis.g, axis.b, 1.0f);
    if (!longLayout) {
        line(0, -18, 0, 18, -999);
        line(100, -18, 100, 18, -999);
        glColor4f(axis.r, axis.g, axis.b, strength);
        line(0, 20, 100, 20, -999);
        line(0, -20, 100, -20, -999);
    } else {
        line(-18, 0, 18, 0, -999);
        line(-18, 100, 18, 100, -999);
        glColor4f(axis.r, axis.g, axis.b, strength);
        line(-20, 0, -20, 100, -999);
        line(20, 0, 20, 100, -999);
    }
    glEnd();

    ColorRGBA label = contrastGrey(settings.maskColor);
    double unit = 16 * s;
    // Labels shrink once 40 / s falls under 75: with s = 1, k = 40 / 75 ≈ 0.53. With s ≤ 40 / 75
    // they stay at scale 1.
    double k = s > 0 && 40 / s < 75 ? (40 / s) / 75 : 1.0;
    auto text = [&](const char* word, double x, double y, bool vertical) {
        drawWorldText(settings, word, Vector3D(x, y, -1000), nullptr, vertical, k, &label);
    };
    if (!longLayout) {
        text("OUTSIDE", 50 - 4 * unit, 20 + 1.1 * unit, false);
        text("HOLES", 50 - 3 * unit, -20 - 0.1 * unit, false);
        text("FRONT", 0.1 * unit, unit, true);
        text("BACK", 100 - 1.1 * unit, 0.6 * unit, true);
    } else {
        text("OUTSIDE", -20, 50 + 1.8 * k * unit, true);
        text("HOLES", 20 - 1.1 * k * unit, 50 + k * unit, true);
        // FRONT and BACK are centred on x = 0 by subtracting half their scaled text width.
        text("FRONT", -0.5 * k * textWidth(settings, "FRONT", true), -0.1 * k * unit, false);
        text("BACK", -0.5 * k * textWidth(settings, "BACK", true), 100 - 1.1 * k * unit, false);
    }
    glLineWidth(1.0f);
    // The state is left with blending off and depth testing, lighting and alpha testing on,
    // regardless of their state on entry.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glPopMatrix();
}
