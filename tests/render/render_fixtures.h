// Scenes for the renderer's tests: flat quads seen through an orthographic
// camera of one scene unit a pixel, or through the default perspective.
#pragma once

#include <cmath>
#include <cstdio>

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "text/fonts/font.h"

namespace render_fixtures {

// The quad x0..x1, y0..y1 at height z, facing +z, counter-clockwise from
// (x0, y0); normals +z, texture coordinates 0..1.
inline ObjectP* addQuad(SceneX& scene, const char* name, double x0, double x1, double y0, double y1,
                        double z) {
    PackedObjDB mesh;
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        mesh.appendVertex(float(corners[i][0]), float(corners[i][1]), float(z), uv[i][0], uv[i][1],
                          0, 0, 1);
    const int face[4] = {0, 1, 2, 3};
    mesh.addFace(4, face, 0, 0, -1);
    return new ObjectP(&scene, name, mesh);
}

// A camera at (0, 0, 100) looking down -z; orthographic with one scene unit
// a pixel over a width-pixel wide view.
inline CameraX* orthoCamera(SceneX& scene, int width, int height) {
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setProjection(CameraProjection::Orthographic);
    camera->setOrthoWidth(width);
    camera->setAspect(static_cast<double>(width) / height);
    return camera;
}

inline RenderSettings settingsOf(int width, int height, int antiAlias) {
    RenderSettings settings;
    settings.width = width;
    settings.height = height;
    settings.antiAlias = antiAlias;
    return settings;
}

// The material "defaultMtl" and the extrusion style "Style", whose
// perimeter bevel is a quarter round of 8 steps.
inline void addRoundBevelStyle(SceneX& scene) {
    new MaterialX(&scene, "defaultMtl");
    auto* bevel = new ProfileI(&scene, "Bevel");
    InputProfile2 side;
    side.shapes.append(CompositeCurve2());
    Curve2 run;
    for (int i = 0; i <= 8; ++i) {
        double a = i / 8.0 * 1.5707963267948966;
        run.appendAnchor(Vector2D(100 * (1 - std::cos(a)), 100 * std::sin(a)));
    }
    side.shapes[0].runs.append(run);
    side.shapes[0].updateClosure();
    bevel->setInputProfile(side);
    auto* style = new ObjectXStyle(&scene, "Style", 15);
    style->setPerimeterProfileByName("Bevel");
}

// The glyph of code extruded in "Style", one em scaled to size units; its
// face is "Face<index>", the object "Glyph<index>".
inline ObjectX* addGlyph(SceneX& scene, quorvane::Font& font, int code, int index, double size) {
    InputProfile2 glyph = *font.glyphProfile(code);
    glyph.scaleUniform(size);
    char face[32], object[32];
    std::snprintf(face, sizeof face, "Face%d", index);
    std::snprintf(object, sizeof object, "Glyph%d", index);
    auto* profile = new ProfileI(&scene, face);
    profile->setInputProfile(glyph);
    auto* text = new ObjectX(&scene, object);
    text->setFaceByName(face);
    text->setStyleByName("Style");
    return text;
}

// Five rows of ten glyphs of text (50 characters) in front of the camera,
// 40 units each, 52 apart in a row and 60 between rows.
inline void addGlyphRows(SceneX& scene, quorvane::Font& font, const char* text) {
    for (int k = 0; k < 50; ++k)
        addGlyph(scene, font, text[k], k, 40.0)
            ->transform()
            .setTranslate(Vector3D(-260 + 52 * (k % 10), -20, -160 + 60 * (k / 10)));
}

// The bold face of the font package the project installs.
constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace render_fixtures
