// Scenes for the renderer's tests: flat quads seen through an orthographic
// camera of one scene unit a pixel, or through the default perspective.
#pragma once

#include "geometry/packed_obj_db.h"
#include "render/camera.h"
#include "render/render_settings.h"
#include "scene/primitives/object_p.h"
#include "scene/container/scene_x.h"
#include "test_support/member_classes.h"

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

}  // namespace render_fixtures
