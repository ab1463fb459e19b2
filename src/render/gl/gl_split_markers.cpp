/*
 * Draws the profile view's section markers with immediate-mode OpenGL. profileArrowPoints computes
 * arrow corners in unmirrored coordinates, and every drawn point passes through vertex, which
 * applies markerX so the perimeter side comes out mirrored. Material icons are generated once into
 * a static table of RGB pictures and drawn with glDrawPixels at a raster position that is mirrored
 * the same way.
 */
#include "render/gl/gl_split_markers.h"

#include <array>

#include "render/gl/gl_api.h"

namespace {

// Draws (x, y, z) with x as the side asks.
void vertex(const Vector2D& p, double z, int flags) {
    glVertex3d(markerX(p.x, flags), p.y, z);
}

// The seven icons: a coloured tile with a dark rim and a light mark in the
// upper left, one colour per material index and grey for any other.
using IconPicture = std::array<std::uint8_t, kMaterialIconSize * kMaterialIconSize * 3>;

std::array<IconPicture, 7> makeIcons() {
    const std::uint8_t colours[7][3] = {{220, 60, 50},  {240, 170, 40}, {90, 180, 70}, {60, 140, 220},
                                        {150, 90, 200}, {230, 110, 170}, {150, 150, 150}};
    std::array<IconPicture, 7> icons{};
    for (int i = 0; i < 7; ++i)
        for (int row = 0; row < kMaterialIconSize; ++row)
            for (int col = 0; col < kMaterialIconSize; ++col) {
                // Each pixel takes three bytes in row-major order with row 0 first, which
                // glDrawPixels reads as the bottom row.
                std::uint8_t* p = &icons[i][(row * kMaterialIconSize + col) * 3];
                const bool rim = row == 0 || col == 0 || row == kMaterialIconSize - 1 ||
                                 col == kMaterialIconSize - 1;
                // Rows are bottom-up: the highlight sits near the top rows.
                const bool mark = row >= 8 && row <= 10 && col >= 2 && col <= 4;
                for (int c = 0; c < 3; ++c)
                    p[c] = rim ? std::uint8_t(colours[i][c] / 3)
                                : mark ? std::uint8_t(255) : colours[i][c];
            }
    return icons;
}

}  // namespace

double markerX(double x, int flags) {
    // This mirrors about x = -16.5: x = 0 goes to -33, and x = -16.5 stays where it is.
    return (flags & kMarkerHole) != 0 ? x : -x - 33.0;
}

ProfileArrowPoints profileArrowPoints(const Vector2D& p, const Vector2D& d, double s) {
    const Vector2D n(-d.y, d.x);
    ProfileArrowPoints a;
    a.tip = p;
    // With p = (0, 0), d = (1, 0) and s = 1, n is (0, 1). That gives a notch at (10, 0), barbs at
    // (14, 4.5) and (14, -4.5), and the reach at (18, 0).
    a.notch = Vector2D(p.x + 10 * s * d.x, p.y + 10 * s * d.y);
    a.barbLeft = Vector2D(p.x + 14 * s * d.x + 4.5 * s * n.x, p.y + 14 * s * d.y + 4.5 * s * n.y);
    a.barbRight = Vector2D(p.x + 14 * s * d.x - 4.5 * s * n.x, p.y + 14 * s * d.y - 4.5 * s * n.y);
    a.reach = Vector2D(p.x + 18 * s * d.x, p.y + 18 * s * d.y);
    return a;
}

void drawProfileArrow(const Vector2D& p, const Vector2D& d, double s, int kind, int flags) {
    const ProfileArrowPoints a = profileArrowPoints(p, d, s);
    if (kind == 2)
        glColor3f(0.953125f, 0.6875f, 0.6875f);
    else
        glColor3f(1.0f, 0.2f, 0.0f);
    // Two triangles fill the concave arrowhead: tip, notch, left barb, and tip, right barb, notch.
    // Any kind other than 1 or 2 draws only the outline, in the same red as kind 0.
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
    glBegin(GL_LINE_STRIP);
    for (const Vector2D* q : {&a.tip, &a.barbLeft, &a.notch, &a.barbRight, &a.tip})
        vertex(*q, 0.3, flags);
    glEnd();
}

void drawProfileArrowChevron(const Vector2D& p, const Vector2D& d, double s, int flags) {
    const ProfileArrowPoints a = profileArrowPoints(p, d, s);
    glColor3f(1.0f, 0.2f, 0.0f);
    glBegin(GL_LINES);
    // Five separate segments: the shaft from tip to notch, then the closed outline notch, left
    // barb, reach, right barb.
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

const std::uint8_t* materialIconPixels(int materialIndex) {
    static const std::array<IconPicture, 7> icons = makeIcons();
    // Indices 0 to 5 pick their own picture; any other value, such as -1 or 6, gets the grey
    // seventh. The static table is built on the first call.
    const int i = materialIndex >= 0 && materialIndex <= 5 ? materialIndex : 6;
    return icons[i].data();
}

void drawMaterialIconAt(const Vector2D& point, int materialIndex, bool raised, int flags) {
    glRasterPos3d(markerX(point.x, flags), point.y, raised ? 1.0 : 0.0);
    glColor3f(1, 1, 1);
    glDrawPixels(kMaterialIconSize, kMaterialIconSize, GL_RGB, GL_UNSIGNED_BYTE,
                 materialIconPixels(materialIndex));
}
