/*
 * Draws the light editors' preview: a sphere lit by the scene's lights, plus each light's icon,
 * from display lists kept in the shared previewLightLists. The lists are compiled on first use,
 * when the light-icon list is still 0, so a GL context must be current. Each draw first sets frame
 * state and the camera and switches every GL light off. It then sets up GL lights from the scene's
 * lights and sums the visible ambient lights. Next it draws every light's icon, and finally calls
 * the sphere list under material state taken from the scene's first material.
 */
#include "gl/gl_lighting_preview.h"

#include <algorithm>
#include <cmath>

#include "core/box.h"
#include "geometry/packed_obj_db.h"
#include "gl/gl_api.h"
#include "gl/gl_camera.h"
#include "gl/gl_frame_state.h"
#include "materials/material.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// The box grows with the same, already scaled, point that is emitted, so it bounds exactly what
// the list draws.
void vertex(const Vector3D& p, Box3D& box) {
    glVertex3d(p.x, p.y, p.z);
    box.extend(p);
}

// Compiles the faces of the built-in object as triangle fans, each
// triangle its own polygon; box gets every vertex. With a radius above 0
// the positions are scaled about the origin so that the farthest lies that
// far from it.
unsigned compileObjectList(const char* name, Box3D& box, double radius = 0) {
    // The list is created and opened before the lookup, so a missing object or mesh still gives a
    // valid, empty list.
    unsigned list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    Object* object = findBuiltinObject(name);
    PackedObjDB* mesh = object != nullptr ? object->baseGeometry(DetailLevel::Preview) : nullptr;
    if (mesh != nullptr) {
        double scale = 1;
        if (radius > 0) {
            double farthest = 0;
            for (int i = 0; i < mesh->positionCount(); ++i) {
                const Vector3D p = mesh->getPosition(i);
                // Squared lengths are compared and only the largest gets a square root. If the
                // farthest point is (0, 3, 4), 25 gives 5, and a radius of 1 gives a scale of 0.2.
                farthest = std::max(farthest, dot3D(p, p));
            }
            farthest = std::sqrt(farthest);
            if (farthest > 0) scale = radius / farthest;
        }
        // Per-vertex normals are used only when there is one normal per position, indexed like the
        // positions. Otherwise each face gets its single element normal.
        bool vertexNormals = mesh->normalCount() == mesh->positionCount();
        for (int e = 0; e < mesh->elementCount(); ++e) {
            int kind = 0, part = 0, count = 0, texCount = 0, normalCount = 0;
            const int *corners = nullptr, *texCoords = nullptr, *normals = nullptr;
            mesh->viewElement(e, kind, part, count, corners, texCount, texCoords, normalCount,
                              normals, nullptr);
            if (kind != kMeshFace) continue;
            if (!vertexNormals) {
                Vector3D n = mesh->elementNormal(e);
                glNormal3d(n.x, n.y, n.z);
            }
            // A fan from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). Fewer than
            // three corners give no triangle.
            for (int k = 1; k + 1 < count; ++k) {
                glBegin(GL_POLYGON);
                for (int c : {corners[0], corners[k], corners[k + 1]}) {
                    if (vertexNormals) {
                        Vector3D n = mesh->getNormal(c);
                        glNormal3d(n.x, n.y, n.z);
                    }
                    vertex(mesh->getPosition(c) * scale, box);
                }
                glEnd();
            }
        }
    }
    glEndList();
    return list;
}

}  // namespace

void buildPreviewIconLists() {
    PreviewLightLists& lists = previewLightLists();
    Box3D box;
    lists.lightIcon = compileObjectList("lightIcon", box);

    // The icon's box enlarged 1.5 times about its centre: its two faces
    // and the four edges between them.
    Vector3D corners[8];
    box.corners(corners);
    Vector3D centre = box.center();
    // The corners are scaled about the centre, so a corner 2 units from it moves to 3.
    for (Vector3D& c : corners) c = centre + (c - centre) * 1.5;
    lists.iconBox = glGenLists(1);
    glNewList(lists.iconBox, GL_COMPILE);
    for (int face = 0; face < 2; ++face) {
        glBegin(GL_LINE_LOOP);
        // Each half of the corner array (0–3 and 4–7) is looped in the order 0, 1, 3, 2, and the
        // lines join each corner k to k + 4.
        for (int k : {0, 1, 3, 2}) {
            const Vector3D& c = corners[face * 4 + k];
            glVertex3d(c.x, c.y, c.z);
        }
        glEnd();
    }
    glBegin(GL_LINES);
    for (int k = 0; k < 4; ++k) {
        glVertex3d(corners[k].x, corners[k].y, corners[k].z);
        glVertex3d(corners[k + 4].x, corners[k + 4].y, corners[k + 4].z);
    }
    glEnd();
    glEndList();

    // The ball is drawn at radius 1 whatever the built-in sphere's size:
    // the lighting camera looks at it from 9 units with a long lens, and
    // the icons stand just outside that radius.
    Box3D sphereBox;
    lists.sphere = compileObjectList("sphere", sphereBox, 1.0);
}

int drawLightingPreview(Scene* scene, RenderSettings& settings, Camera& camera, LightX* selected) {
    if (previewLightLists().lightIcon == 0) buildPreviewIconLists();
    setupFrameState(scene, settings);
    setUpGLCamera(scene, settings, camera);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    // The icons are drawn scaled down, which would scale their normals.
    glEnable(GL_NORMALIZE);
    // Lights left on by an earlier draw would otherwise still light the sphere.
    for (int i = 0; i < kGLLightCount; ++i) glDisable(GL_LIGHT0 + i);

    ColorRGBA ambient(0, 0, 0, 0);
    bool ambientFound = false;
    int lightCount = scene != nullptr ? scene->lightCount() : 0;
    for (int i = 0; i < lightCount; ++i) {
        auto* light = dynamic_cast<LightX*>(scene->lightAt(i));
        if (light == nullptr) continue;
        LightType type = light->lightType();
        bool visible = light->isVisibleInHierarchy();
        if (visible && type == LightType::Ambient) {
            // Only visible ambient lights add to the sum, each as its colour times its intensity.
            ambient += light->color().scaled(static_cast<float>(light->intensity()));
            ambientFound = true;
        }
        LightType previewType = type;
        // Only the light at index 0 keeps its own type; every later non-ambient light is treated
        // as directional. Only directional lights below kGLLightCount get the GL light of their
        // index. So for [spot, point, ambient], the spot gets no GL light, the point lights
        // GL_LIGHT1, and the ambient goes into the sum.
        if (i > 0 && type != LightType::Ambient) previewType = LightType::Directional;
        if (visible && i < kGLLightCount && previewType == LightType::Directional) {
            glPushMatrix();
            // setupPreviewLight runs under the light's world matrix and is popped right after,
            // leaving the camera modelview for the next light.
            multiplyGLMatrix(light->worldMatrix());
            setupPreviewLight(light, i);
            glPopMatrix();
        }
    }
    for (int i = 0; i < lightCount; ++i) {
        auto* light = dynamic_cast<LightX*>(scene->lightAt(i));
        // Every light index is passed, visible or not. The selected icon is matched by pointer.
        drawPreviewLight(settings, light, i, true, light != nullptr && light == selected);
    }

    glPushMatrix();
    glScalef(1.0f, 1.0f, 1.0f);
    MaterialX* material = nullptr;
    // Only material 0 is used. Without it, no glMaterial call is made and the sphere takes
    // whatever material state is current.
    if (scene != nullptr && scene->materialCount() > 0)
        material = dynamic_cast<MaterialX*>(scene->materialAt(0));
    if (material != nullptr) {
        GLfloat ambientTerm[4] = {0, 0, 0, 0};
        // The ambient term is the base colour times the summed ambient; it stays all zero when no
        // visible ambient light was found.
        if (ambientFound) {
            ColorRGBA base = material->getBaseColor();
            ambientTerm[0] = base.r * ambient.r;
            ambientTerm[1] = base.g * ambient.g;
            ambientTerm[2] = base.b * ambient.b;
            ambientTerm[3] = 1.0f;
        }
        const GLfloat diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        const GLfloat specular[4] = {0.75f, 0.75f, 0.75f, 0.75f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambientTerm);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
    }
    glCallList(previewLightLists().sphere);
    glPopMatrix();
    glDisable(GL_NORMALIZE);
    return 0;
}
