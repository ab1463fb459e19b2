/*
 * Loads a camera's projection and view into OpenGL's fixed-function matrix stacks. setUpGLCamera
 * first picks one of three Camera projection routines from the render settings. It then loads
 * either the camera's orthographic matrix or a glFrustum built from the extents the routine
 * returned, and loads the inverted world matrix as the modelview. The matrices GL then holds are
 * read back and given to the camera for its frustum planes. Both stacks are replaced, and the
 * modelview mode is left current.
 */
#include "gl/gl_camera.h"

#include <cstdio>
#include <cstring>

#include "core/matrix4x4.h"
#include "gl/gl_api.h"
#include "render/gl_limits.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"

namespace {

// Copies the 16 elements in storage order. glLoadMatrixd and glMultMatrixd read them as
// column-major.
void toArray(const Matrix4x4& m, double out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = m[i];
}

}  // namespace

void multiplyGLMatrix(const Matrix4x4& m) {
    double elements[16];
    toArray(m, elements);
    glMultMatrixd(elements);
}

void loadGLMatrix(const Matrix4x4& m) {
    double elements[16];
    toArray(m, elements);
    glLoadMatrixd(elements);
}

void setUpGLCamera(Scene*, RenderSettings& settings, Camera& camera) {
    letterboxInsets(static_cast<int>(settings.width), static_cast<int>(settings.height),
                    static_cast<int>(settings.outputWidth), static_cast<int>(settings.outputHeight),
                    settings.pixelAspect, settings.maskInsetX, settings.maskInsetY);
    glMatrixMode(GL_PROJECTION);

    // Sub-pixel offsets as fractions of the view size. A zero width or height gives no offset
    // rather than a division by zero.
    double offsetX = settings.width != 0.0 ? settings.subPixelX / settings.width : 0.0;
    double offsetY = settings.height != 0.0 ? settings.subPixelY / settings.height : 0.0;
    // Pixel aspect times output width over output height. For example, 1.0 * 1920 / 1080 ≈ 1.778;
    // a zero output height gives 1.
    double outputAspect = settings.outputHeight != 0.0
                              ? settings.pixelAspect * settings.outputWidth / settings.outputHeight
                              : 1.0;
    double viewAspect = settings.height != 0.0 ? settings.width / settings.height : 1.0;

    // Starts as unit axes at the origin. On the orthographic path this matrix, as the camera fills
    // it in, is what gets loaded.
    Matrix4x4 projection;
    projection.setFrame(Vector3D(0, 0, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), Vector3D(0, 0, 1));
    double left = 0, right = 0, top = 0, bottom = 0;
    if (!settings.customProjection) {
        camera.projectionForOutput(projection, 1.0, offsetX, offsetY, outputAspect, &left, &right,
                                   &top, &bottom);
    } else if (settings.matchViewportAspect) {
        bool defaultCamera = std::strcmp(camera.name(), "dflt_cam") == 0;
        camera.setAspect(defaultCamera ? viewAspect : outputAspect);
        camera.projectionMatchingAspect(projection, 1.0, offsetX, offsetY, outputAspect, &left,
                                        &right, &top, &bottom);
    } else {
        camera.projectionScaled(projection, settings.pixelAspect, viewAspect, offsetX, offsetY,
                                &left, &right, &top, &bottom);
    }

    // A perspective camera loads a frustum from the left, right, bottom and top extents the
    // projection routine wrote. Its matrix is not used.
    if (camera.isOrthographic()) {
        loadGLMatrix(projection);
    } else {
        glLoadIdentity();
        glFrustum(left, right, bottom, top, camera.clipNear(), camera.clipFar());
    }

    Matrix4x4 view = camera.worldMatrix();
    if (view.invert() != 0) std::fputs("BAD Camera INVERT!\n", stdout);
    // In column-major storage, elements 3, 7 and 11 are the bottom row's first three entries.
    // Clearing them keeps the view matrix affine.
    view[3] = 0.0;
    view[7] = 0.0;
    view[11] = 0.0;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    loadGLMatrix(view);

    // Reads back what GL holds, so the frustum planes match the loaded matrices whichever path was
    // taken.
    float modelview[16], loaded[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, loaded);
    camera.updateFrustumPlanes(modelview, loaded);
}
