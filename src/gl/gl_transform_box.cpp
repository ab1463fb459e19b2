#include "gl/gl_transform_box.h"

#include <algorithm>
#include <cmath>

#include "geometry/transform.h"
#include "gl/gl_api.h"
#include "gl/gl_hud.h"
#include "gl/gl_profile_outlines.h"
#include "gl/gl_scene_pass.h"
#include "render/render_settings.h"

namespace {

OverlayRect rectOf(const RenderSettings& settings, double dx0, double dy0, double dx1, double dy1) {
    Vector3D a = overlayCornerAnchor(dx0, dy0, settings);
    Vector3D b = overlayCornerAnchor(dx1, dy1, settings);
    return OverlayRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y)};
}

void fill(const OverlayRect& r, double z) {
    glBegin(GL_QUADS);
    glVertex3d(r.minX, r.minY, z);
    glVertex3d(r.maxX, r.minY, z);
    glVertex3d(r.maxX, r.maxY, z);
    glVertex3d(r.minX, r.maxY, z);
    glEnd();
}

// A filled square 7 pixels wide around a point (3 left, 4 right, 4 below,
// 3 above).
void handleSquare(const Vector3D& p, double s) {
    glBegin(GL_QUADS);
    glVertex3d(p.x - 3 * s, p.y - 4 * s, p.z);
    glVertex3d(p.x + 4 * s, p.y - 4 * s, p.z);
    glVertex3d(p.x + 4 * s, p.y + 3 * s, p.z);
    glVertex3d(p.x - 3 * s, p.y + 3 * s, p.z);
    glEnd();
}

Vector3D midpoint(const Vector3D& a, const Vector3D& b) {
    return Vector3D((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

// A rotation about z by angle degrees, for labels drawn at the box angle.
Matrix4x4 zRotation(double angle) {
    Matrix4x4 m;
    setIdentity(m);
    m.setEulerRotation(0, 0, angle, "xyz");
    return m;
}

bool sliderPresent(const RenderSettings& settings, int n) {
    return settings.overlayValues[n] != -1.0;
}

}  // namespace

int overlaySliderCount(const RenderSettings& settings) {
    int count = 0;
    for (int n = 0; n < 4; ++n)
        if (sliderPresent(settings, n)) ++count;
    return count;
}

void overlayPanelRects(const RenderSettings& settings, OverlayRect& title, OverlayRect& frame,
                       OverlayRect& body) {
    double px = settings.overlayPosition[0], py = settings.overlayPosition[1];
    int rows = overlaySliderCount(settings) + (settings.overlayFlags[0] ? 1 : 0);
    title = rectOf(settings, px + 5, -py - 14, px + 175, -py - 4);
    frame = rectOf(settings, px + 5, -py - 4, px + 175, -py - 3);
    body = rectOf(settings, px + 5, -py - 3, px + 175, 35.0 * rows - py - 15);
}

void drawTransformOverlay(const RenderSettings& settings, const Vector3D corners[8],
                          const Vector3D& pivot, const Matrix4x4* orientation) {
    GLSceneTracks* tracks = glSceneTracks();
    if (!settings.showObjectOverlays && tracks != nullptr && tracks->isTimelinePlaying()) return;
    double angle = 0.0;
    if (orientation != nullptr) {
        Transform t("trs", "xyz");
        t.setMatrix(*orientation);
        angle = t.rotate().z;
    }
    Vector3D c[8];
    for (int k = 0; k < 8; ++k) {
        Vector3D raised(corners[k].x, corners[k].y, corners[k].z + 0.05);
        if (orientation != nullptr)
            transformPoint(c[k], *orientation, raised);
        else
            c[k] = raised;
    }
    double s = settings.pixelSize;
    if (!settings.drawing2D) {
        glLineWidth(1.0f);
        // Corners run (x0,y0), (x1,y0), (x0,y1), (x1,y1): each face's loop
        // goes 0, 1, 3, 2 around it.
        for (int face = 0; face < 2; ++face) {
            glBegin(GL_LINE_LOOP);
            for (int k : {0, 1, 3, 2}) {
                const Vector3D& p = c[face * 4 + k];
                glVertex3d(p.x, p.y, p.z);
            }
            glEnd();
        }
        glBegin(GL_LINES);
        for (int k = 0; k < 4; ++k) {
            glVertex3d(c[k].x, c[k].y, c[k].z);
            glVertex3d(c[k + 4].x, c[k + 4].y, c[k + 4].z);
        }
        glEnd();
        return;
    }
    for (int k = 0; k < 4; ++k) c[k].z = 0.0;
    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3d(c[0].x, c[0].y, c[0].z);
    glVertex3d(c[1].x + s, c[1].y, c[1].z);
    glVertex3d(c[3].x + s, c[3].y + s, c[3].z);
    glVertex3d(c[2].x, c[2].y + s, c[2].z);
    glEnd();
    glColor3f(1, 0, 0);
    for (int k : {0, 1, 3, 2}) handleSquare(c[k], s);
    for (auto [a, b] : {std::pair<int, int>{0, 1}, {1, 3}, {3, 2}, {2, 0}})
        handleSquare(midpoint(c[a], c[b]), s);
    Vector3D top = midpoint(c[2], c[3]);
    double marker = 5 * kOverlayUnit * s;
    drawBracketMarker(Vector2D(top.x, top.y), marker, 0.05, angle);
    drawHalfCircleMarker(Vector2D(top.x, top.y), marker, 0.05, angle);
    glBegin(GL_LINES);
    glVertex3d(pivot.x - 6 * s, pivot.y, 0.05);
    glVertex3d(pivot.x + 7 * s, pivot.y, 0.05);
    glVertex3d(pivot.x, pivot.y - 7 * s, 0.05);
    glVertex3d(pivot.x, pivot.y + 6 * s, 0.05);
    glEnd();

    if (sliderPresent(settings, 0) || settings.overlayFlags[0]) {
        glEnable(GL_BLEND);
        OverlayRect title, frame, body;
        overlayPanelRects(settings, title, frame, body);
        const float layers[3][4] = {
            {0, 0, 0, 0.6f}, {0.337f, 0.337f, 0.337f, 0.6f}, {0.168f, 0.168f, 0.168f, 0.6f}};
        const OverlayRect* parts[3] = {&title, &frame, &body};
        for (int k = 0; k < 3; ++k) {
            glColor4fv(layers[k]);
            fill(*parts[k], 0.05);
        }
    }
    int row = 0;
    for (int n = 0; n < 4; ++n) {
        if (!sliderPresent(settings, n)) continue;
        ++row;
        Vector3D start = overlaySliderAnchor(row, settings, 0.0, false);
        Vector3D end = overlaySliderAnchor(row, settings, 1.0, false);
        Vector3D thumb = overlaySliderAnchor(row, settings, settings.overlayValues[n], false);
        thumb.z = 0.07;
        Vector3D label = overlaySliderAnchor(row, settings, 0.0, true);
        drawOverlaySlider(settings, angle, settings.overlayLabels[n].cString(), start, end, thumb,
                          label);
    }
    if (settings.overlayFlags[0]) {
        Vector3D at = overlaySliderAnchor(row + 1, settings, 0.0, true);
        drawOverlayButton(settings, angle, " Convert To Paths", at, settings.overlayFlags[1]);
    }
    glDisable(GL_BLEND);
    glLineWidth(1.0f);
}

void drawStoredTransformOverlay(Scene*, const RenderSettings& settings) {
    if (!settings.show2DOverlay || settings.pointsOnly) return;
    glDisable(GL_LIGHTING);
    const ColorRGBA& c = settings.defaultCameraColor;
    glColor4f(c.r, c.g, c.b, c.a);
    // The stored box has its four corners in the plane; the 3D form repeats
    // them.
    Vector3D corners[8];
    for (int k = 0; k < 8; ++k) corners[k] = settings.transformBoxCorners[k % 4];
    drawTransformOverlay(settings, corners, settings.transformBoxPivot,
                         &settings.transformBoxMatrix);
}

void drawObjectTransformBox(const RenderSettings& settings, const Box3D& bounds,
                            const Vector3D& pivot, const Matrix4x4* orientation) {
    Vector3D corners[8];
    for (int k = 0; k < 8; ++k) corners[k] = bounds.corner(k);
    drawTransformOverlay(settings, corners, pivot, orientation);
}

void drawOverlaySlider(const RenderSettings& settings, double angle, const char* label,
                       const Vector3D& trackStart, const Vector3D& trackEnd, const Vector3D& thumb,
                       const Vector3D& labelAt) {
    Matrix4x4 rotation = zRotation(angle);
    drawWorldText(settings, label, labelAt, angle != 0.0 ? &rotation : nullptr, false, 1.0,
                  nullptr);
    double s = settings.pixelSize;
    const ColorRGBA& track = settings.transformBoxColor;
    glColor3f(track.r, track.g, track.b);
    glBegin(GL_QUADS);
    glVertex3d(trackStart.x, trackStart.y - s, trackStart.z);
    glVertex3d(trackEnd.x, trackEnd.y - s, trackEnd.z);
    glVertex3d(trackEnd.x, trackEnd.y + s, trackEnd.z);
    glVertex3d(trackStart.x, trackStart.y + s, trackStart.z);
    glEnd();
    const ColorRGBA& handle = settings.transformHandleColor;
    glColor3f(handle.r, handle.g, handle.b);
    drawDiscMarker(Vector2D(thumb.x, thumb.y), 5 * s, thumb.z);
}

void drawOverlayButton(const RenderSettings& settings, double angle, const char* text,
                       const Vector3D& position, bool pressed) {
    Matrix4x4 rotation = zRotation(angle);
    drawWorldText(settings, text, position, angle != 0.0 ? &rotation : nullptr, false, 0.77,
                  nullptr);
    double s = settings.pixelSize;
    OverlayRect button{position.x, position.y - 4 * s, position.x + 150 * s, position.y + 16 * s};
    if (pressed) {
        const ColorRGBA& c = settings.transformHandleColor;
        glColor3f(c.r, c.g, c.b);
        fill(button, position.z);
    }
    const ColorRGBA& c = settings.transformBoxColor;
    glColor3f(c.r, c.g, c.b);
    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    glVertex3d(button.minX, button.minY, position.z);
    glVertex3d(button.maxX, button.minY, position.z);
    glVertex3d(button.maxX, button.maxY, position.z);
    glVertex3d(button.minX, button.maxY, position.z);
    glEnd();
    glLineWidth(1.0f);
}
