/*
 * Draws 2D profile outlines and small markers in the editing view. drawProfileOutlines picks a
 * colour for each flattened loop from the selection and type of the input shape it came from. It
 * draws with depth testing, blending, lighting and texturing off, then turns depth back on and
 * restores the saved blend and lighting states. The marker functions draw brackets, half circles,
 * discs and circles at a given depth, turned by an angle in degrees. transformBoxTopRight finds
 * the corner from which both overlay anchors measure their pixel offsets.
 */
#include "gl/gl_profile_outlines.h"

#include <algorithm>
#include <cmath>

#include "geometry/input_profile2.h"
#include "geometry/shape2_db.h"
#include "gl/gl_api.h"
#include "gl/gl_textures.h"
#include "render/render_settings.h"

namespace {

// Scales degrees to radians for cos and sin; at every use in this file the angle passes through
// float before it is scaled.
constexpr float kDegrees = 0.017453292f;

void color(const ColorRGBA& c, float alpha) {
    glColor4f(c.r, c.g, c.b, alpha);
}

// The offset (x, y) turned about z by the angle in degrees.
Vector2D turned(double x, double y, double angle) {
    double a = static_cast<float>(angle) * kDegrees;
    double c = std::cos(a), s = std::sin(a);
    return Vector2D(x * c - y * s, x * s + y * c);
}

}  // namespace

void drawProfileOutlines(const InputProfile2* inputProfile, const Shape2DB* flattened,
                         const RenderSettings& settings, double fade, bool byShape,
                         bool primaryColours, bool childColour) {
    if (flattened == nullptr) return;
    // Only the blending and lighting states are saved; if blending was on, alpha testing is turned
    // back on along with it.
    bool blending = glIsEnabled(GL_BLEND);
    bool lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    disableTexturing();
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    float f = static_cast<float>(fade);
    for (int l = 0; l < flattened->loopCount(); ++l) {
        const ShapeLoop& loop = flattened->loop(l);
        // Loop parts number shapes from 1. Part 0, or a part past the input's shapes, leaves the
        // loop unselected and non-parametric, so it takes outlineColor.
        int shape = loop.part - 1;
        bool selected = false, parametric = false;
        if (inputProfile != nullptr && shape >= 0 && shape < inputProfile->shapes.count) {
            const CompositeCurve2& s = inputProfile->shapes[shape];
            selected = s.selected != 0;
            parametric = s.shapeType != kShapeCustom;
        }
        // Unselected outlines are faded by fade, while selected ones keep their colour's full
        // alpha. The alternate colours use the alpha of the primary colours.
        if (!byShape) {
            color(settings.outlineColor, f * settings.outlineColor.a);
        } else if (selected && !parametric && !childColour) {
            color(primaryColours ? settings.selectedOutlineColor : settings.selectedOutlineColorAlt,
                  settings.selectedOutlineColor.a);
        } else if (selected && childColour) {
            color(settings.childSelectedColor, settings.childSelectedColor.a);
        } else if (selected) {
            color(primaryColours ? settings.selectedParametricColor
                                 : settings.selectedParametricColorAlt,
                  settings.selectedParametricColor.a);
        } else if (parametric) {
            color(settings.parametricOutlineColor, f * settings.parametricOutlineColor.a);
        } else {
            color(settings.outlineColor, f * settings.outlineColor.a);
        }
        glBegin(GL_LINES);
        // Consecutive indices are joined in pairs; no segment from the last point back to the
        // first is added here.
        for (int k = 0; k + 1 < loop.positionIndices.count; ++k) {
            const Vector2D* a = flattened->position(loop.positionIndices[k]);
            const Vector2D* b = flattened->position(loop.positionIndices[k + 1]);
            glVertex3d(a->x, a->y, 0.0);
            glVertex3d(b->x, b->y, 0.0);
        }
        glEnd();
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    if (blending) {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
    }
    if (lighting) glEnable(GL_LIGHTING);
}

void drawBracketMarker(const Vector2D& point, double size, double z, double angle) {
    // A bracket 2*size wide and size/2 high, open towards negative y before turning; size 4 gives
    // the corners (-4,0), (-4,2), (4,2) and (4,0).
    const double offsets[4][2] = {{-size, 0}, {-size, size / 2}, {size, size / 2}, {size, 0}};
    glBegin(GL_LINE_STRIP);
    for (const auto& o : offsets) {
        Vector2D d = turned(o[0], o[1], angle);
        glVertex3d(point.x + d.x, point.y + d.y, z);
    }
    glEnd();
}

void drawHalfCircleMarker(const Vector2D& point, double radius, double z, double angle) {
    // The arc's centre is moved by radius/2 along the turned y axis. Nine points at 22.5-degree
    // steps then trace half a circle, from angle to angle + 180.
    Vector2D centre = point + turned(0, radius / 2, angle);
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= 8; ++k) {
        double a = static_cast<float>(angle + 22.5 * k) * kDegrees;
        glVertex3d(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), z);
    }
    glEnd();
}

void drawDiscMarker(const Vector2D& point, double radius, double z) {
    glBegin(GL_TRIANGLE_FAN);
    // The fan starts at the rim point at 0 degrees and adds eight rim points at 22.5, 67.5 … 337.5
    // degrees.
    glVertex3d(point.x + radius, point.y, z);
    for (int k = 0; k < 8; ++k) {
        double a = static_cast<float>(22.5 + 45.0 * k) * kDegrees;
        glVertex3d(point.x + radius * std::cos(a), point.y + radius * std::sin(a), z);
    }
    glEnd();
}

void drawCircleMarker(const Vector2D& point, double radius, double z) {
    if (radius <= 0.0) return;
    glBegin(GL_LINE_LOOP);
    glVertex3d(point.x + radius, point.y, z);
    // After the start point at 0 degrees, thirty-three points at 11.25-degree steps cover 0
    // through 360 degrees; a radius that is not positive draws nothing.
    for (int k = 0; k <= 32; ++k) {
        double a = static_cast<float>(11.25 * k) * kDegrees;
        glVertex3d(point.x + radius * std::cos(a), point.y + radius * std::sin(a), z);
    }
    glEnd();
}

Vector2D transformBoxTopRight(const RenderSettings& settings) {
    // The x and y maxima are taken separately over the transformed corners, so the result need not
    // be one of the corners; with no corners both stay at -1e300.
    double x = -1e300, y = -1e300;
    for (const Vector3D& corner : settings.transformBoxCorners) {
        Vector3D p;
        transformPoint(p, settings.transformBoxMatrix, corner);
        x = std::max(x, p.x);
        y = std::max(y, p.y);
    }
    return Vector2D(x, y);
}

Vector3D overlaySliderAnchor(int n, const RenderSettings& settings, double v, bool compact) {
    Vector2D corner = transformBoxTopRight(settings);
    double p = settings.pixelSize;
    // With pixelSize 1, v 0.5, n 2 and not compact: x = corner.x + 15 + 75 and y = corner.y - 16 -
    // 6 - 34. Each further n moves the anchor 34 pixels down, and both anchors sit at z 0.06.
    return Vector3D(corner.x + 15 * p + 150 * p * v,
                    corner.y - 16 * p - (compact ? 0 : 6 * p) - 34 * p * (n - 1), 0.06);
}

Vector3D overlayCornerAnchor(double dx, double dy, const RenderSettings& settings) {
    Vector2D corner = transformBoxTopRight(settings);
    // The anchor sits dx pixels to the right of and dy pixels below the top-right corner.
    return Vector3D(corner.x + dx * settings.pixelSize, corner.y - dy * settings.pixelSize, 0.06);
}
