// Loading a camera's view into OpenGL: the projection and modelview
// matrices of a picture seen through a Camera under the render settings.
#pragma once

#include "core/matrix4x4.h"

class Camera;
class RenderSettings;
class Scene;

// Writes the letterbox insets into the settings (maskInsetX, maskInsetY),
// loads the projection the camera gives for the settings (an orthographic
// camera's own matrix, else a frustum of its extents and clip distances)
// and the inverse of its world matrix as the modelview, and hands both
// matrices back to the camera for its frustum planes. With a custom
// projection that matches the viewport aspect, the camera's aspect is set
// as a side effect: the view's for the default camera "dflt_cam", the
// output's for every other (callers rely on the camera keeping it). The
// scene is not used.
void setUpGLCamera(Scene* scene, RenderSettings& settings, Camera& camera);

// glMultMatrixd / glLoadMatrixd of a matrix (its storage is OpenGL's
// column-major order).
void multiplyGLMatrix(const Matrix4x4& m);
void loadGLMatrix(const Matrix4x4& m);
