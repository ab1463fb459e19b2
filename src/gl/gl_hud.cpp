/*
 * Draws bitmap text from a font texture laid out as 16 by 16 character cells, and builds and draws
 * a view's heads-up display. drawScreenText swaps in a one-unit-per-pixel orthographic projection
 * over the viewport. It draws one textured 16-pixel quad per character, then restores both
 * matrices, the matrix mode and the enable bits. drawWorldText instead emits quads straight into
 * the current modelview, sized by the settings' pixelSize and a scale. textWidth measures with the
 * same width table and 2-pixel gap. hudLines chooses the strings, and drawHud sets blending, picks
 * a text colour that contrasts with the mask colour and places each line against the mask insets.
 */
#include "gl/gl_hud.h"

#include <cstdio>

#include "geometry/transform.h"
#include "gl/gl_api.h"
#include "gl/gl_scene_pass.h"
#include "gl/gl_textures.h"
#include "render/render_settings.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// Blending is on and depth testing and depth writes are off, so text lies over the geometry
// already drawn. The minification filter applies to whatever 2D texture is bound, so both callers
// bind the font texture before calling this.
void setFontState(const ColorRGBA* color) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_FALSE);
    if (color != nullptr)
        glColor4f(color->r, color->g, color->b, color->a);
    else
        glColor4f(1, 1, 1, 1);
    setTextureTarget(2);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

// Column is code % 16 and row is code / 16, each cell 1/16 of the texture. For example, code 65
// gives s = 1/16 = 0.0625 and t = 4/16 = 0.25.
void cellOrigin(unsigned char code, float& s, float& t) {
    s = (code % 16) / 16.0f;
    t = (code / 16) / 16.0f;
}

}  // namespace

void drawScreenText(const RenderSettings&, const char* text, double x, double y, bool vertical,
                    const ColorRGBA* color) {
    if (text == nullptr) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Saves the enable state that setFontState changes (blend, depth test, lighting, alpha test),
    // so the glPopAttrib at the end restores it.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    GLint mode = GL_MODELVIEW;
    // The caller's matrix mode is read here so that it can be restored after both stacks are
    // popped.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit per window pixel, with the origin at the viewport's bottom-left corner and y
    // growing upwards.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    setFontState(color);
    const int* widths = fontGlyphWidthTable();
    // The caller's y grows downwards, so it is negated. base puts a 16-pixel cell's bottom 16
    // pixels under the viewport's top. With a viewport height of 600 and y = 5, the quad spans 579
    // to 595.
    double penX = viewport[0] + x, penY = -y;
    double base = viewport[1] + viewport[3] - 16;
    glBegin(GL_QUADS);
    for (const char* p = text; *p != '\0'; ++p) {
        auto code = static_cast<unsigned char>(*p);
        double w = widths[code];
        // A vertical glyph is centred in its 16-pixel cell: a width of 10 gives an offset of 3.
        double xoff = vertical ? 8 - w / 2 : 0;
        float s, t;
        cellOrigin(code, s, t);
        double x0 = penX + xoff, y0 = base + penY;
        // The cell's t edge goes on the quad's top and t + 1/16 on its bottom.
        glTexCoord2f(s, t + 1 / 16.0f);
        glVertex2d(x0, y0);
        glTexCoord2f(s + 1 / 16.0f, t + 1 / 16.0f);
        glVertex2d(x0 + 16, y0);
        glTexCoord2f(s + 1 / 16.0f, t);
        glVertex2d(x0 + 16, y0 + 16);
        glTexCoord2f(s, t);
        glVertex2d(x0, y0 + 16);
        // The horizontal advance is the glyph width plus the same 2-pixel gap that textWidth
        // counts.
        if (vertical)
            penY -= 12.8;
        else
            penX += w + 2;
    }
    glEnd();
    disableTexturing();
    // The stacks are popped in the reverse order of the pushes, and the saved mode comes back
    // last.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
    glPopAttrib();
}

// The gap is only counted between neighbours: "ab" with widths 7 and 8 gives 7 + 2 + 8 = 17. An
// empty string gives 0.
double textWidth(const RenderSettings& settings, const char* text, bool inWorldUnits) {
    if (text == nullptr) return 0.0;
    const int* widths = fontGlyphWidthTable();
    double width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        width += widths[static_cast<unsigned char>(*p)];
        if (p[1] != '\0') width += 2;
    }
    return inWorldUnits ? width * settings.pixelSize : width;
}

void drawWorldText(const RenderSettings& settings, const char* text, const Vector3D& pen,
                   const Matrix4x4* orientation, bool vertical, double scale,
                   const ColorRGBA* color) {
    if (text == nullptr) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture());
    setFontState(color);
    double s = settings.pixelSize;
    Matrix4x4 rotation;
    setIdentity(rotation);
    if (orientation != nullptr) {
        // The orientation is decomposed into xyz Euler angles and rebuilt as a pure rotation. Any
        // scale in it therefore turns glyphs but does not stretch them, while the full matrix
        // still places each anchor.
        Transform t("trs", "xyz");
        t.setMatrix(*orientation);
        Vector3D angles = t.rotate();
        rotation.setEulerRotation(angles.x, angles.y, angles.z, "xyz");
    }
    const int* widths = fontGlyphWidthTable();
    Vector3D at = pen;
    glBegin(GL_QUADS);
    for (const char* p = text; *p != '\0'; ++p) {
        auto code = static_cast<unsigned char>(*p);
        double w = widths[code];
        double xoff = vertical ? (8 - w / 2) * s : 0;
        Vector3D anchor = at;
        // The pen advances along unrotated x or y and is mapped through the whole orientation per
        // character, so the text follows the orientation as a line.
        if (orientation != nullptr) transformPoint(anchor, *orientation, at);
        float u, v;
        cellOrigin(code, u, v);
        // Each quad is 13 by 16 pixels in world units. Its u range of 13/256 covers 13 of the 16
        // texel columns of a cell, so the padding on the right is left out.
        const double corners[4][2] = {
            {xoff, 0}, {xoff + 13 * s, 0}, {xoff + 13 * s, 16 * s}, {xoff, 16 * s}};
        const float uv[4][2] = {
            {u, v + 1 / 16.0f}, {u + 13 / 256.0f, v + 1 / 16.0f}, {u + 13 / 256.0f, v}, {u, v}};
        for (int k = 0; k < 4; ++k) {
            Vector3D c;
            transformPoint(c, rotation, Vector3D(corners[k][0] * scale, corners[k][1] * scale, 0));
            glTexCoord2f(uv[k][0], uv[k][1]);
            glVertex3d(anchor.x + c.x, anchor.y + c.y, anchor.z + c.z);
        }
        if (vertical)
            at.y -= 12.8 * s * scale;
        else
            at.x += (w + 2) * s * scale;
    }
    glEnd();
    disableTexturing();
}

// The time, frame and wind lines appear only with showWind. Without scene tracks they read an
// empty timecode and "Frame: 0 of 0". The title takes the first that applies: the message,
// playback, the settings title, then the selected name.
HudLines hudLines(Scene*, const RenderSettings& settings) {
    HudLines lines;
    GLSceneTracks* tracks = glSceneTracks();
    if (settings.showWind) {
        int frame = tracks != nullptr ? static_cast<int>(tracks->currentFrame()) : 0;
        int last = tracks != nullptr ? tracks->frameEnd() : 0;
        lines.time = "Time: " + (tracks != nullptr ? tracks->formatTimecode(frame) : std::string());
        lines.frame = "Frame: " + std::to_string(frame) + " of " + std::to_string(last);
        char wind[64];
        std::snprintf(wind, sizeof wind, "Wind Speed: %.2f", settings.windSpeed);
        lines.wind = wind;
    }
    if (settings.hudMessage.length > 0) {
        lines.title = settings.hudMessage.cString();
    } else if (settings.showPlayingMessage && tracks != nullptr && tracks->isTimelinePlaying()) {
        lines.title = "Animation Playing...";
    } else if (settings.showSettingsTitle) {
        lines.title = settings.hudTitle.cString();
    } else if (settings.showSelectedName) {
        // An object whose parent is also selected is skipped, so a selected hierarchy counts once.
        // The first name found is kept, and a second hit replaces it with "multiple selected" and
        // stops the loop.
        int count = 0;
        for (const NameHandle& handle : settings.memberList) {
            auto* object = dynamic_cast<Object*>(static_cast<SceneMember*>(handle.member()));
            if (object == nullptr || !object->isSelected()) continue;
            DAGNode* parent = object->parent();
            if (parent != nullptr && parent->isSelected()) continue;
            if (++count > 1) {
                lines.title = "multiple selected";
                break;
            }
            if (lines.title.empty()) lines.title = object->name();
        }
    }
    return lines;
}

void drawHud(Scene* scene, const RenderSettings& settings) {
    HudLines lines = hudLines(scene, settings);
    bool second = settings.hudMessage2.length > 0;
    // When every line is empty, nothing is drawn and no GL state is touched.
    if (lines.title.empty() && lines.time.empty() && lines.frame.empty() && lines.wind.empty() &&
        !second)
        return;
    glPushMatrix();
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const ColorRGBA& m = settings.maskColor;
    // This is a weighted brightness of the mask colour. A black mask gives 0, so the text is
    // white; a white mask gives 0.37333333 + 0.32 + 0.30666667 = 1.0, so the text is dark grey.
    ColorRGBA color = 0.37333333 * m.r + 0.32 * m.g + 0.30666667 * m.b < 0.5
                          ? ColorRGBA(1, 1, 1, 1)
                          : ColorRGBA(0.15f, 0.15f, 0.15f, 1);
    // The y values count from the viewport's top. With h = 600 and inset 0, the time, frame and
    // wind lines sit at 550, 565 and 580.
    double x = settings.maskInsetX + 5, h = viewport[3], inset = settings.maskInsetY;
    auto draw = [&](const std::string& text, double y) {
        if (!text.empty()) drawScreenText(settings, text.c_str(), x, y, false, &color);
    };
    draw(lines.title, inset + 5);
    draw(lines.time, h - inset - 50);
    draw(lines.frame, h - inset - 35);
    draw(lines.wind, h - inset - 20);
    if (second) draw(settings.hudMessage2.cString(), inset + 30);
    // Fixed values are set here rather than restoring the earlier ones: blend off, depth writes
    // and test on, lighting and alpha test on.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glPopMatrix();
}
