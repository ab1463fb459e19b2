/*
 * Sets the fixed-function GL state a picture starts from and turns scene lights into GL lights.
 * setupFrameState clears the buffers, so it comes before any drawing. setupSceneLight and
 * setupPreviewLight both hand a light to issueLight, which gives position and spot direction
 * relative to the current modelview matrix; setupSceneLight applies the light's matrix itself,
 * while setupPreviewLight expects the caller to have done so. drawPreviewLight either sets a light
 * up or draws its icon from the shared display lists that deletePreviewLightLists releases.
 */
#include "gl/gl_frame_state.h"

#include "core/matrix4x4.h"
#include "gl/gl_api.h"
#include "gl/gl_camera.h"
#include "gl/gl_textures.h"
#include "render/render_settings.h"
#include "render/scene/light.h"

namespace {

// Position, spot and colour of GL light number index; the matrix of the
// light is current.
void issueLight(LightX& light, int index) {
    GLenum number = GL_LIGHT0 + index;
    LightType type = light.lightType();
    // The light sits at (0, 0, 1) of its own frame under the current matrix; w 0 turns a
    // directional light into a direction toward that frame's +z, w 1 into a point.
    const GLfloat position[4] = {0.0f, 0.0f, 1.0f, type == LightType::Directional ? 0.0f : 1.0f};
    glLightfv(number, GL_POSITION, position);
    if (type == LightType::Spot) {
        const GLfloat direction[4] = {0.0f, 0.0f, -1.0f, 1.0f};
        glLightfv(number, GL_SPOT_DIRECTION, direction);
        double a1 = 0, a2 = 0;
        light.spotAngles(0, &a1, &a2);
        glLightf(number, GL_SPOT_EXPONENT, glSpotExponent(a1, a2));
        glLightf(number, GL_SPOT_CUTOFF, glSpotCutoff(a2));
    } else {
        // A cutoff of 180 is GL's value for a non-spot light, so a GL light number that earlier
        // held a spot does not stay one.
        glLightf(number, GL_SPOT_CUTOFF, 180.0f);
    }
    const GLfloat ambient[4] = {0, 0, 0, 0};
    // Zero per-light ambient: ambient comes only from the light model set in setupFrameState.
    glLightfv(number, GL_AMBIENT, ambient);
    const ColorRGBA& c = light.color();
    float i = static_cast<float>(light.intensity());
    // Diffuse and specular are the colour scaled by intensity; e.g. colour (1, 0.5, 0) at
    // intensity 2 gives (2, 1, 0, 1).
    const GLfloat colour[4] = {c.r * i, c.g * i, c.b * i, 1.0f};
    glLightfv(number, GL_DIFFUSE, colour);
    glLightfv(number, GL_SPECULAR, colour);
    glEnable(number);
}

}  // namespace

void setupFrameState(Scene*, const RenderSettings& settings) {
    ColorRGBA clear = settings.backgroundColor;
    if (settings.profileEditView) clear = contrastShiftColor(clear);
    // Turning clearAndProject off overrides the background and its contrast shift alike.
    if (!settings.clearAndProject) clear = ColorRGBA(0, 0, 0, 0);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets fragments at the same depth as what is already drawn pass, so a later pass over
    // the same surfaces still shows.
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    glHint(GL_CLIP_VOLUME_CLIPPING_HINT_EXT, GL_FASTEST);
    glGetError();  // the clipping hint is an extension a context may refuse
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
}

void setupSceneLight(LightX* light, int index, const RenderSettings& settings) {
    if (light == nullptr || !light->isVisibleInHierarchy()) return;
    if (light->lightType() == LightType::Ambient || settings.shadingMode == 0) return;
    // GL has no light past GL_LIGHT7: such numbers would name other state.
    if (index < 0 || index >= kGLLightCount) return;
    // The push and pop keep the light's world matrix out of the modelview used by later drawing.
    glPushMatrix();
    multiplyGLMatrix(light->worldMatrix());
    issueLight(*light, index);
    glPopMatrix();
}

void setupPreviewLight(LightX* light, int index) {
    if (light == nullptr || light->lightType() == LightType::Ambient) return;
    if (index < 0 || index >= kGLLightCount) return;
    issueLight(*light, index);
}

void drawPreviewLight(const RenderSettings& settings, LightX* light, int index, bool drawIcon,
                      bool drawOutline) {
    if (light == nullptr) return;
    LightType type = light->lightType();
    // At index 0 only a directional light qualifies; later non-ambient lights of any type count as
    // directional.
    bool directional = type == LightType::Directional || (index > 0 && type != LightType::Ambient);
    if (!light->isVisibleInHierarchy() || index < 0 || index >= kGLLightCount || !directional)
        return;
    glPushMatrix();
    multiplyGLMatrix(light->worldMatrix());
    if (!drawIcon) {
        setupPreviewLight(light, index);
        glPopMatrix();
        return;
    }
    glPushMatrix();
    glScalef(0.008f, 0.008f, 0.008f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 80.0f);
    glCallList(previewLightLists().lightIcon);
    if (drawOutline) {
        glDisable(GL_LIGHTING);
        glLineWidth(1.0f);
        const ColorRGBA& c = settings.selectionColor;
        glColor3f(c.r, c.g, c.b);
        glCallList(previewLightLists().iconBox);
        glLineWidth(1.0f);
        glEnable(GL_LIGHTING);
    }
    glPopMatrix();
    glPopMatrix();
}

PreviewLightLists& previewLightLists() {
    // A function-local static, so one set is shared by every caller and context; its names stay
    // zero until filled in.
    static PreviewLightLists lists;
    return lists;
}

void deletePreviewLightLists() {
    PreviewLightLists& lists = previewLightLists();
    for (unsigned* list : {&lists.lightIcon, &lists.iconBox, &lists.sphere}) {
        // Names already 0 are not deleted and all are zeroed, so a second call does nothing.
        if (*list != 0) glDeleteLists(*list, 1);
        *list = 0;
    }
}
