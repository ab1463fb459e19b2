/*
 * Draws the editor's guide geometry with immediate-mode GL: the background image or checker plane,
 * the orthographic and ground grids, the default camera's wire icon, light icons, a wind arrow and
 * pivot crosses. It also holds the culling test isOutsideView. The drawing routines switch on the
 * enable flags, blend and depth-mask state they need and restore only part of it on exit, so
 * callers should not count on that state surviving. Local transforms sit between glPushMatrix and
 * glPopMatrix, and frameAlongDirection supplies the matrix the wind arrow is drawn in.
 */
#include "gl/gl_guides.h"

#include <cmath>
#include <cstring>

#include "core/box.h"
#include "gl/gl_api.h"
#include "gl/gl_camera.h"
#include "gl/gl_context.h"
#include "gl/gl_scene_pass.h"
#include "gl/gl_textures.h"
#include "materials/image_map.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"

namespace {

constexpr double kIconDegrees = 0.01745329278;

// Emits a point after mapping it through m, so shapes can be written in a local frame without
// touching the GL matrix stack.
void vertex(const Matrix4x4& m, double x, double y, double z) {
    Vector3D p;
    transformPoint(p, m, Vector3D(x, y, z));
    glVertex3d(p.x, p.y, p.z);
}

double outputAspect(const RenderSettings& s) {
    // Output width over height, corrected by pixel aspect; e.g. 1920 × 1080 with pixel aspect 1
    // gives about 1.78. A zero height gives 1.
    return s.outputHeight != 0.0 ? s.outputWidth * s.pixelAspect / s.outputHeight : 1.0;
}

void line(double x0, double y0, double z0, double x1, double y1, double z1) {
    glVertex3d(x0, y0, z0);
    glVertex3d(x1, y1, z1);
}

bool timelinePlaying() {
    GLSceneTracks* tracks = glSceneTracks();
    return tracks != nullptr && tracks->isTimelinePlaying();
}

}  // namespace

bool bindImageMapTexture(const ImageMap* imageMap) {
    auto* cache = dynamic_cast<TextureCache*>(mediaCache());
    // Returns false for a null map, a media cache that is not a TextureCache, no cached texture,
    // or a bind that yields name 0; only on true is a texture bound to GL_TEXTURE_2D.
    if (imageMap == nullptr || cache == nullptr) return false;
    CachedTexture* texture = cache->textureFor(imageMap, mediaCurrentTime(), true, true);
    if (texture == nullptr) return false;
    GLuint name = texture->bind();
    if (name == 0) return false;
    glBindTexture(GL_TEXTURE_2D, name);
    return true;
}

void drawBackgroundImage(Scene* scene, const RenderSettings& settings) {
    if (!settings.showBackgroundImage || scene == nullptr) return;
    // Nothing is drawn without a checker or a map background; a checker alone is also skipped when
    // opaqueMask is set.
    if (!settings.checkerBackground && !settings.backgroundFromMap) return;
    if (settings.checkerBackground && !settings.backgroundFromMap && settings.opaqueMask) return;
    auto* camera = dynamic_cast<Camera*>(scene->findCamera(settings.cameraName.cString()));
    auto* map = dynamic_cast<ImageMap*>(scene->findImageMap(settings.backgroundImageMap.name()));
    double width = 0, height = 0;
    // The map branch runs when a map is found and backgroundFromMap is on, or when the checker is
    // off; with both flags on and no map found it falls back to the checker.
    if ((map != nullptr && settings.backgroundFromMap) || !settings.checkerBackground) {
        if (map == nullptr) return;
        const char* file = map->fileSpec();
        // Only a map with a file name takes its size from the settings, and a zero width or height
        // there draws nothing.
        if (file != nullptr && *file != '\0') {
            width = settings.backgroundImageWidth;
            height = settings.backgroundImageHeight;
            if (width == 0 || height == 0) return;
        }
        if (!bindImageMapTexture(map)) return;
    } else {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        double viewAspect = settings.height != 0.0 ? settings.width / settings.height : 1.0;
        int insetX = 0, insetY = 0;
        // When the output is not wider than the view the mask inset is horizontal, otherwise
        // vertical; e.g. an 800 × 600 view (1.33) with a 1.78 output insets top and bottom, giving
        // a checker of 800 × (600 − 2 maskInsetY).
        if (!(outputAspect(settings) > viewAspect))
            insetX = settings.maskInsetX;
        else
            insetY = settings.maskInsetY;
        GLuint checker =
            checkerTexture(viewport[2] - 2 * insetX, viewport[3] - 2 * insetY, settings.maskColor);
        if (checker == 0) return;
        glBindTexture(GL_TEXTURE_2D, checker);
    }

    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_LEQUAL, 1.0f);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    const GLExtensionFunctions& f = glExt();
    // With the separate function, colour is blended by source alpha while destination alpha adds
    // the source to what remains of the destination; without it, alpha is blended with the colour
    // factors.
    if (f.glBlendFuncSeparateEXT != nullptr)
        f.glBlendFuncSeparateEXT(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                 GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    Vector3D corners[4];
    if (settings.backgroundAtCamera) {
        if (camera == nullptr) return;
        // At 0.95 of the far distance the quad stays inside the far clip plane.
        double distance = double(0.95f) * camera->clipFar();
        // The half-width is half the ortho width, or for a perspective camera the aperture scaled
        // to that distance. E.g. aperture 36, lens 50 and far 1000 give a distance of about 950
        // and a of about 342; with output aspect 1.5, c is about 228.
        double a = camera->isOrthographic() ? camera->orthoWidth() / 2
                                            : camera->aperture() * 0.5 * distance / camera->lens();
        double c = a / outputAspect(settings);
        const double local[4][2] = {{-a, -c}, {a, -c}, {a, c}, {-a, c}};
        for (int k = 0; k < 4; ++k)
            transformPoint(corners[k], camera->worldMatrix(),
                           Vector3D(local[k][0], local[k][1], -distance));
    } else {
        const double local[4][2] = {{-width / 2, -height / 2},
                                    {width / 2, -height / 2},
                                    {width / 2, height / 2},
                                    {-width / 2, height / 2}};
        for (int k = 0; k < 4; ++k)
            transformPoint(corners[k], settings.backgroundTransform.matrix(),
                           Vector3D(local[k][0], local[k][1], -9000));
    }
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, static_cast<float>(settings.backgroundOpacity));
    setTextureTarget(2);
    bool smooth = settings.smoothTextures;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(uv[k][0], uv[k][1]);
        glVertex3d(corners[k].x, corners[k].y, corners[k].z);
    }
    glEnd();
    disableTexturing();
    glDisable(GL_BLEND);
}

void drawOrthoGrid(Scene*, const RenderSettings& settings) {
    if (!settings.showOrthoGrid) return;
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    double s = settings.orthoGridSpacing;
    double l = settings.orthoLeft, r = settings.orthoRight;
    double b = settings.orthoBottom, t = settings.orthoTop;
    // The grid is skipped at near-zero strength, when lines would be 5 pixels or less apart, or
    // with no positive spacing; the axes below still draw.
    if (settings.orthoGridStrength >= 0.00001 && 5 * settings.pixelSize < s && s > 0.0) {
        const ColorRGBA& c = settings.orthoGridColor;
        glColor4f(c.r, c.g, c.b, c.a);
        glBegin(GL_LINES);
        // Lines start one spacing before the truncated left multiple and stop before one spacing
        // past the right; e.g. s = 10, l = −25, r = 33 gives x = −30 to 30, seven lines covering
        // the view.
        double xEnd = s + s * std::trunc(r / s);
        for (double x = s * std::trunc(l / s) - s; x < xEnd; x += s)
            line(x, b - 1, -1000, x, t + 1, -1000);
        double yEnd = s + s * std::trunc(t / s);
        for (double y = s * std::trunc(b / s) - s; y < yEnd; y += s)
            line(l - 1, y, -1000, r + 1, y, -1000);
        glEnd();
    }
    const ColorRGBA& axis = settings.orthoAxisColor;
    glColor4f(axis.r, axis.g, axis.b, axis.a);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    // Each axis is drawn only when 0 lies strictly inside the view; with the depth test off, it
    // lands over the grid because it is drawn after.
    if (l < 0 && 0 < r) line(0, b - 1, -999, 0, t + 1, -999);
    if (b < 0 && 0 < t) line(l - 1, 0, -999, r + 1, 0, -999);
    glEnd();
    glLineWidth(1.0f);
    glPopMatrix();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void drawGroundGrid(Scene*, const RenderSettings& settings) {
    if (!settings.showEditorGuides || !settings.showGroundGrid || timelinePlaying()) return;
    double h = settings.groundGridHeight, e = settings.groundGridExtent;
    double s = settings.groundGridSpacing;
    const ColorRGBA& c = settings.groundGridColor;
    glColor4f(c.r, c.g, c.b, c.a);
    glBegin(GL_LINES);
    // Lines lie in the plane y = h, one every s from s to e on both sides of each axis; e.g. e =
    // 100, s = 25 gives 16 lines. A spacing of 0 or less skips them but not the centre axes.
    if (s > 0.0) {
        for (double a = s; a <= e; a += s) {
            line(e, h, a, -e, h, a);
            line(e, h, -a, -e, h, -a);
            line(a, h, e, a, h, -e);
            line(-a, h, e, -a, h, -e);
        }
    }
    glEnd();
    glLineWidth(2.0f);
    const ColorRGBA& axis = settings.groundAxisColor;
    glColor4f(axis.r, axis.g, axis.b, axis.a);
    glBegin(GL_LINES);
    line(e, h, 0, -e, h, 0);
    line(0, h, e, 0, h, -e);
    glEnd();
    glLineWidth(1.0f);
}

void drawDefaultCameraIcon(Scene* scene, const RenderSettings& settings, Camera* drawnThrough) {
    if (scene == nullptr || !settings.showDefaultCamera) return;
    // The icon belongs to the scene camera named dflt_cam and is skipped when the view is drawn
    // through that same camera.
    auto* camera = dynamic_cast<Camera*>(scene->findCamera("dflt_cam"));
    if (camera == nullptr || camera == drawnThrough) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    disableTexturing();
    const ColorRGBA& c = settings.defaultCameraColor;
    glColor3f(c.r, c.g, c.b);
    glPushMatrix();
    multiplyGLMatrix(camera->worldMatrix());
    const double square[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    // Three 20 × 20 squares at z 0, 40 and −20: the edges between 0 and 40 make a box, and the
    // lines from the origin to the −20 square make a pyramid.
    for (double z : {0.0, 40.0, -20.0}) {
        glBegin(GL_LINE_LOOP);
        for (const auto& p : square) glVertex3d(p[0], p[1], z);
        glEnd();
    }
    glBegin(GL_LINES);
    for (const auto& p : square) {
        line(p[0], p[1], 0, p[0], p[1], 40);
        line(0, 0, 0, p[0], p[1], -20);
    }
    glEnd();
    for (double zc : {4.0, 36.0}) {
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 16; ++k) {
            double a = 22.5 * k * kIconDegrees;
            glVertex3d(5, 25 + 15 * std::sin(a), zc + 15 * std::cos(a));
        }
        glEnd();
        glBegin(GL_LINE_LOOP);
        for (int k = 0; k < 16; ++k) {
            double a = 22.5 * k * kIconDegrees;
            double y = 25 + 15 * std::sin(a), z = zc + 15 * std::cos(a);
            glVertex3d(-5, y, z);
            glVertex3d(5, y, z);
            glVertex3d(-5, y, z);
        }
        glEnd();
    }
    glPopMatrix();
    // Lighting, the depth test and the depth mask are turned on at the end whatever they were on
    // entry.
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void drawLightIcons(Scene* scene, const RenderSettings& settings) {
    if (!settings.showLightIcons || scene == nullptr) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    disableTexturing();
    glDepthMask(GL_FALSE);
    for (int i = 0; i < scene->lightCount(); ++i) {
        auto* light = dynamic_cast<LightX*>(scene->lightAt(i));
        if (light == nullptr || !light->isVisibleInHierarchy()) continue;
        // Colour times intensity, then kept off the extremes: e.g. white at intensity 2 becomes
        // (0.95, 0.95, 0.95), while a mixed colour such as (2, 0, 0) is left alone.
        ColorRGBA k = light->color().scaled(static_cast<float>(light->intensity()));
        if (k.r > 0.95f && k.g > 0.95f && k.b > 0.95f) k = ColorRGBA(0.95f, 0.95f, 0.95f, 1);
        if (k.r < 0.1f && k.g < 0.1f && k.b < 0.1f) k = ColorRGBA(0.1f, 0.1f, 0.1f, 1);
        glColor3f(k.r, k.g, k.b);
        glPushMatrix();
        switch (light->lightType()) {
            case LightType::Point: {
                // A point icon uses only the light's translation, so it stays axis-aligned: a ring
                // of radius 35 with rays from 42 to 49 in the xy plane, then the same in the yz
                // plane.
                Vector3D t = light->transform().translate();
                glTranslated(t.x, t.y, t.z);
                glBegin(GL_LINE_LOOP);
                glVertex3d(0, 35, 0);
                for (int n = 0; n <= 32; ++n) {
                    double a = 11.25 * n * kIconDegrees;
                    glVertex3d(35 * std::sin(a), 35 * std::cos(a), 0);
                }
                glEnd();
                glBegin(GL_LINES);
                for (int n = 0; n <= 16; ++n) {
                    double a = 22.5 * n * kIconDegrees, sa = std::sin(a), ca = std::cos(a);
                    line(42 * sa, 42 * ca, 0, 49 * sa, 49 * ca, 0);
                }
                glEnd();
                glBegin(GL_LINE_LOOP);
                for (int n = 0; n < 16; ++n) {
                    double a = 22.5 * n * kIconDegrees;
                    glVertex3d(0, 35 * std::cos(a), 35 * std::sin(a));
                }
                glEnd();
                glBegin(GL_LINES);
                for (int n = 0; n <= 16; ++n) {
                    double a = 22.5 * n * kIconDegrees, sa = std::sin(a), ca = std::cos(a);
                    line(0, 42 * ca, 42 * sa, 0, 49 * ca, 49 * sa);
                }
                glEnd();
                break;
            }
            case LightType::Directional: {
                // The directional icon follows the full world matrix: a radius-20 ring at z 150,
                // strokes from 140 to 120 and a shaft from 150 down to −50.
                multiplyGLMatrix(light->worldMatrix());
                glBegin(GL_LINE_LOOP);
                glVertex3d(0, 20, 150);
                for (int n = 0; n < 16; ++n) {
                    double a = 22.5 * n * kIconDegrees;
                    glVertex3d(20 * std::sin(a), 20 * std::cos(a), 150);
                }
                glEnd();
                glBegin(GL_LINES);
                for (int n = 0; n <= 16; ++n) {
                    double a = 22.5 * n * kIconDegrees, sa = std::sin(a), ca = std::cos(a);
                    line(20 * sa, 20 * ca, 140, 20 * sa, 20 * ca, 120);
                }
                line(0, 0, 150, 0, 0, -50);
                glEnd();
                break;
            }
            case LightType::Spot: {
                multiplyGLMatrix(light->worldMatrix());
                double inner = 0, outer = 0;
                light->spotAngles(0, &inner, &outer);
                double alpha = outer * kIconDegrees;
                // Gives the point at distance r from the apex on the cone of the outer spot angle
                // around −z, turned by phi about that axis.
                auto at = [&](double r, double phi) {
                    double p = phi * kIconDegrees;
                    return Vector3D(r * std::sin(alpha) * std::sin(p),
                                    r * std::sin(alpha) * std::cos(p), -r * std::cos(alpha));
                };
                glBegin(GL_LINES);
                // Eight rays run from the apex to radius 100, with separate ticks from 110 to 120;
                // the ring joins the radius-100 points and the axis runs to −350.
                for (int n = 0; n < 8; ++n) {
                    Vector3D a = at(100, 45.0 * n), b = at(110, 45.0 * n), c = at(120, 45.0 * n);
                    line(0, 0, 0, a.x, a.y, a.z);
                    line(b.x, b.y, b.z, c.x, c.y, c.z);
                }
                glEnd();
                glBegin(GL_LINE_LOOP);
                for (int n = 0; n <= 8; ++n) {
                    Vector3D a = at(100, 45.0 * n);
                    glVertex3d(a.x, a.y, a.z);
                }
                glEnd();
                glBegin(GL_LINES);
                line(0, 0, 0, 0, 0, -350);
                glEnd();
                break;
            }
            case LightType::Ambient:
                break;
        }
        glPopMatrix();
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

Matrix4x4 frameAlongDirection(const Vector3D& d) {
    Vector3D x, y;
    if (d.z > -0.999999999 && d.z < 0.999999999) {
        // For a unit d this is world +z with its component along d removed, then normalised; a d
        // near ±z leaves almost nothing to normalise, which the other branch covers.
        normalize3D(x, Vector3D(-d.z * d.x, -d.z * d.y, 1 - d.z * d.z));
        y = cross3D(d, x);
    } else {
        x = Vector3D(d.z, 0, -d.x);
        y = Vector3D(0, 1, 0);
    }
    // The axes in elements 0-2, 4-6 and 8-10: a point p maps to
    // x p.x + y p.y + d p.z.
    Matrix4x4 m;
    setIdentity(m);
    m[0] = x.x;
    m[1] = x.y;
    m[2] = x.z;
    m[4] = y.x;
    m[5] = y.y;
    m[6] = y.z;
    m[8] = d.x;
    m[9] = d.y;
    m[10] = d.z;
    return m;
}

void drawWindArrow(const RenderSettings&, const Vector3D& direction) {
    glPushAttrib(GL_ENABLE_BIT);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    disableTexturing();
    glLineWidth(2.0f);
    glColor4f(0.7f, 0.7f, 1.0f, 0.25f);
    Matrix4x4 m = frameAlongDirection(direction);
    glBegin(GL_LINES);
    // A wavy shaft of 100 segments from z −50 to 50 with amplitude 2, in the frame whose z axis is
    // the wind direction; four barbs then run back from the tip at 50.
    for (int k = 0; k < 100; ++k) {
        vertex(m, 0, 2 * std::sin(10.8 * k * kIconDegrees), k - 50);
        vertex(m, 0, 2 * std::sin(10.8 * (k + 1) * kIconDegrees), k - 49);
    }
    const double barbs[4][3] = {{-5, 0, 45}, {5, 0, 45}, {0, 5, 45}, {0, -5, 45}};
    for (const auto& b : barbs) {
        vertex(m, 0, 0, 50);
        vertex(m, b[0], b[1], b[2]);
    }
    glEnd();
    glLineWidth(1.0f);
    glPopMatrix();
    glPopAttrib();
    glDisable(GL_BLEND);
}

void drawPivotCross(const RenderSettings& settings, const Matrix4x4& matrix, const Vector3D& point,
                    bool large, bool thick, bool parentSelected) {
    // Each arm reaches half each way from point, 10 for large and 2 otherwise; the cross is drawn
    // in matrix's frame with the depth test off, so it shows through geometry.
    double half = large ? 10.0 : 2.0;
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const ColorRGBA& c = parentSelected ? settings.childSelectedColor : settings.pivotColor;
    glColor3f(c.r, c.g, c.b);
    multiplyGLMatrix(matrix);
    if (thick) glLineWidth(2.0f);
    glBegin(GL_LINES);
    line(point.x - half, point.y, point.z, point.x + half, point.y, point.z);
    line(point.x, point.y - half, point.z, point.x, point.y + half, point.z);
    line(point.x, point.y, point.z - half, point.x, point.y, point.z + half);
    glEnd();
    if (thick) glLineWidth(1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glPopMatrix();
}

bool isOutsideView(Camera& camera, Object& object, const RenderSettings& settings,
                   DetailLevel level, Box3D* bounds) {
    Box3D box;
    if (settings.localCoordinates) {
        box = object.bounds(level);
    } else {
        box = object.worldBounds(level);
    }
    // The bounds handed back are taken before the pivot is added, the same local or world choice
    // orderDrawList makes when it computes them itself.
    if (bounds != nullptr) *bounds = box;
    Vector3D pivot;
    transformPoint(pivot, object.worldMatrix(), object.transform().origin());
    // Adding the transformed pivot means an object whose pivot is in view is not reported outside
    // even when its bounds are not in view.
    box.extend(pivot);
    if (camera.boxInFrustum(box)) return false;
    // In local 2D drawing a box with zero or negative extent on any axis is never reported
    // outside; e.g. a flat profile with minZ = maxZ is kept.
    if (settings.localCoordinates && settings.drawing2D &&
        (box.maxX <= box.minX || box.maxY <= box.minY || box.maxZ <= box.minZ))
        return false;
    return true;
}
