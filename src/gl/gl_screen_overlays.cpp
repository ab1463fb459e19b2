/*
 * Draws 2D overlays in window pixels over a finished scene: the letterbox mask, the view border,
 * composition guides, the marquee and region rectangles, and the offline-camera frame. Each
 * drawing function creates a PixelOverlay on the stack, which saves the viewport, matrix mode,
 * blend factors and enable bits, installs a pixel projection, and restores everything when it goes
 * out of scope. The output frame's size comes from comparing the view and output aspects, and the
 * mask insets decide which axis is letterboxed. Mask colours switch between light and dark by the
 * luminance of the mask colour.
 */
#include "gl/gl_screen_overlays.h"

#include "gl/gl_api.h"
#include "gl/gl_scene_pass.h"
#include "gl/gl_textures.h"
#include "render/render_settings.h"

namespace {

// The pixel projection of the viewport for one overlay; everything is put
// back when it goes.
class PixelOverlay {
public:
    // The viewport is read first because the projection spans it. glOrtho then maps one unit to
    // one window pixel, including the viewport's offset. Both matrix stacks are pushed so the
    // destructor can pop them.
    PixelOverlay() {
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode_);
        glGetIntegerv(GL_BLEND_SRC, &blendSource_);
        glGetIntegerv(GL_BLEND_DST, &blendDestination_);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(x(), x() + w(), y(), y() + h(), -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    // Pops in the reverse order of the constructor. The blend factors are set back by hand because
    // GL_ENABLE_BIT does not cover the blend function.
    ~PixelOverlay() {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(matrixMode_));
        glBlendFunc(static_cast<GLenum>(blendSource_), static_cast<GLenum>(blendDestination_));
        glPopAttrib();
    }
    // A copy would pop the matrices and attributes a second time.
    PixelOverlay(const PixelOverlay&) = delete;
    PixelOverlay& operator=(const PixelOverlay&) = delete;

    double x() const { return viewport_[0]; }
    double y() const { return viewport_[1]; }
    double w() const { return viewport_[2]; }
    double h() const { return viewport_[3]; }

private:
    GLint viewport_[4] = {0, 0, 0, 0};
    // These are GL's initial matrix mode and blend factors.
    GLint matrixMode_ = GL_MODELVIEW;
    GLint blendSource_ = GL_ONE;
    GLint blendDestination_ = GL_ZERO;
};

// A weighted sum of the channels: white gives 1.0 and black gives 0.
double luminance(const ColorRGBA& c) {
    return 0.37333333 * c.r + 0.32 * c.g + 0.30666667 * c.b;
}

void color(const ColorRGBA& c) {
    glColor4f(c.r, c.g, c.b, c.a);
}

void line(double x0, double y0, double x1, double y1) {
    glBegin(GL_LINES);
    glVertex2d(x0, y0);
    glVertex2d(x1, y1);
    glEnd();
}

void rect(double x0, double y0, double x1, double y1) {
    glRectd(x0, y0, x1, y1);
}

void outline(double x0, double y0, double x1, double y1) {
    glBegin(GL_LINE_LOOP);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
}

// Width over height, or 1 when the height is zero.
double viewAspect(const RenderSettings& s) {
    return s.height != 0.0 ? s.width / s.height : 1.0;
}

// Includes the pixel aspect, so a 1920×1080 output with pixel aspect 1 gives about 1.78. A zero
// output height gives 1.
double outputAspect(const RenderSettings& s) {
    return s.outputHeight != 0.0 ? s.outputWidth * s.pixelAspect / s.outputHeight : 1.0;
}

// The output frame inside the view: its rectangle and size.
struct OutputFrame {
    double left, bottom, right, top, width, height;
};

// Takes its edges from the mask insets and its size from the aspects. For example, a 1000×500 view
// (aspect 2) with output aspect 1.5 is the wider one, so the frame is 750×500 and is inset by
// maskInsetX left and right.
OutputFrame outputFrame(const RenderSettings& s, const PixelOverlay& o) {
    OutputFrame f{};
    double ix = 0, iy = 0;
    if (viewAspect(s) >= outputAspect(s)) {
        ix = s.maskInsetX;
        f.width = s.height * outputAspect(s);
        f.height = s.height;
    } else {
        iy = s.maskInsetY;
        f.width = s.width;
        f.height = s.width / outputAspect(s);
    }
    f.left = o.x() + ix;
    f.right = o.x() + o.w() - ix;
    f.bottom = o.y() + iy;
    f.top = o.y() + o.h() - iy;
    return f;
}

}  // namespace

// Mask colours darker than luminance 0.13, such as black at 0, get a light grey edge and fill. All
// others get black.
ColorRGBA maskEdgeColor(const ColorRGBA& c) {
    return luminance(c) < 0.13 ? ColorRGBA(0.39f, 0.39f, 0.39f, 1) : ColorRGBA(0, 0, 0, 1);
}

ColorRGBA maskFillColor(const ColorRGBA& c) {
    return luminance(c) < 0.13 ? ColorRGBA(0.78f, 0.78f, 0.78f, 0.3f) : ColorRGBA(0, 0, 0, 0.3f);
}

void drawLetterboxMask(Scene*, const RenderSettings& settings) {
    // With no inset on either axis there is nothing to mask.
    if (settings.maskInsetX == 0 && settings.maskInsetY == 0) return;
    PixelOverlay o;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ColorRGBA fill =
        settings.opaqueMask ? ColorRGBA(0, 0, 0, 1) : maskFillColor(settings.maskColor);
    double x = o.x(), y = o.y(), w = o.w(), h = o.h();
    color(maskEdgeColor(settings.maskColor));
    // A view at least as wide as the output gets bars at the left and right. A taller view gets
    // them at the top and bottom. The edge lines come before blending is enabled, so they are
    // drawn opaque.
    if (viewAspect(settings) >= outputAspect(settings)) {
        double i = settings.maskInsetX;
        line(x + i, y - 1, x + i, y + h + 1);
        line(x + w - i - 1, y - 1, x + w - i - 1, y + h + 1);
        glEnable(GL_BLEND);
        color(fill);
        rect(x, y, x + i, y + h + 1);
        rect(x + w - i - 1, y, x + w + 1, y + h + 1);
    } else {
        double i = settings.maskInsetY;
        line(x - 1, y + i, x + w + 1, y + i);
        line(x - 1, y + h - i, x + w + 1, y + h - i);
        glEnable(GL_BLEND);
        color(fill);
        rect(x, y, x + w, y + i);
        rect(x, y + h - i, x + w, y + h + 1);
    }
    glDisable(GL_BLEND);
}

void drawViewBorder(Scene*, const RenderSettings& settings) {
    PixelOverlay o;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    const ColorRGBA inactive(0.237f, 0.237f, 0.237f, 1);
    double x = o.x(), y = o.y(), w = o.w(), h = o.h();
    // Draws n nested rectangles, each one pixel further in. Only the outermost is yellow, and only
    // while the view is active.
    int n = settings.thickViewBorder ? settings.viewBorderWidth : 1;
    for (int i = 0; i < n; ++i) {
        color(i == 0 && settings.viewBorderActive ? ColorRGBA(1.0f, 0.91f, 0.0f, 1) : inactive);
        glBegin(GL_LINES);
        glVertex2d(x + i, y + i);
        glVertex2d(x + w - i, y + i);
        glVertex2d(x + w - 0.5 - i, y + i);
        glVertex2d(x + w - 0.5 - i, y + h - i);
        glVertex2d(x + w - 0.5 - i, y + h - 0.5 - i);
        glVertex2d(x + i, y + h - 0.5 - i);
        glVertex2d(x + i, y + h - 0.5 - i);
        glVertex2d(x + i, y + i);
        glEnd();
    }
    // The thick border also fills each corner with a square of its width plus 2 pixels.
    if (settings.thickViewBorder) {
        double b = settings.viewBorderWidth + 2;
        glColor4f(0.5f, 0.5f, 0.5f, 1);
        rect(x, y, x + b, y + b);
        rect(x + w - b, y, x + w, y + b);
        rect(x, y + h - b, x + b, y + h);
        rect(x + w - b, y + h - b, x + w, y + h);
    }
    glDepthMask(GL_TRUE);
}

void drawFrameGuides(Scene*, const RenderSettings& settings) {
    const RenderSettings& s = settings;
    // Returns before any GL state is saved when no guide is on.
    if (!s.showActionSafe && !s.showTitleSafe && !s.showThirdLine && !s.showTwoThirdsLine &&
        !s.showTwelfthsGrid && !s.showCenterCut)
        return;
    PixelOverlay o;
    glDisable(GL_BLEND);
    OutputFrame f = outputFrame(s, o);
    const ColorRGBA guide(0.5f, 0.5f, 0.5f, 0.3f);
    bool cross = false;
    // Action safe is inset 5% and title safe 10% of the frame on each side. A 750-pixel-wide frame
    // gives insets of 37.5 and 75 pixels.
    for (auto [on, inset] : {std::pair<bool, double>{s.showActionSafe, 0.05},
                             std::pair<bool, double>{s.showTitleSafe, 0.1}}) {
        if (!on) continue;
        color(guide);
        outline(f.left + inset * f.width, f.bottom + inset * f.height, f.right - inset * f.width,
                f.top - inset * f.height);
        cross = true;
    }
    if (s.showThirdLine) {
        color(guide);
        line(f.left, f.bottom + f.height / 3, f.right, f.bottom + f.height / 3);
        cross = true;
    }
    if (s.showTwoThirdsLine) {
        color(guide);
        line(f.left, f.bottom + 2 * f.height / 3, f.right, f.bottom + 2 * f.height / 3);
        cross = true;
    }
    if (s.showTwelfthsGrid) {
        for (int k = 1; k <= 11; ++k) {
            if (k == 3 || k == 9)
                glColor4f(0.6f, 0.6f, 0.6f, 0.3f);
            else if (k == 6)
                glColor4f(0.5f, 0.5f, 0.5f, 0.3f);
            else
                glColor4f(0.7f, 0.7f, 0.7f, 0.1f);
            line(f.left, f.bottom + k * f.height / 12, f.right, f.bottom + k * f.height / 12);
            line(f.left + k * f.width / 12, f.bottom, f.left + k * f.width / 12, f.top);
        }
    }
    if (s.showCenterCut) {
        // Two vertical lines sit an eighth of the width in from each side, with a box inset 10%
        // inside them. For a width of 800, a=100, the inner width is 600 and the box inset is 60.
        double a = f.width / 8;
        color(guide);
        line(f.left + a, f.bottom, f.left + a, f.top);
        line(f.right - a, f.bottom, f.right - a, f.top);
        double inset = 0.1 * (f.width - 2 * a);
        outline(f.left + a + inset, f.bottom + 0.1 * f.height, f.right - a - inset,
                f.top - 0.1 * f.height);
        cross = true;
    }
    // Every guide except the twelfths grid adds a small cross at the view centre, one sixth of the
    // frame across.
    if (cross) {
        double cx = o.x() + o.w() / 2, cy = o.y() + o.h() / 2;
        glColor4f(0.7f, 0.7f, 0.7f, 0.1f);
        line(cx - f.width / 12, cy, cx + f.width / 12, cy);
        line(cx, cy - f.height / 12, cx, cy + f.height / 12);
    }
}

void drawMarqueeAndRegion(Scene*, const RenderSettings& settings) {
    const int* m = settings.marqueeRect;
    const int* r = settings.regionRect;
    // A negative first or second coordinate marks a rectangle as absent.
    bool marquee = m[0] >= 0 && m[1] >= 0;
    bool region = r[0] >= 0 && r[1] >= 0;
    if (!marquee && !region) return;
    PixelOverlay o;
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    // The rectangles are given top-down and are flipped about this top. When the frame is
    // letterboxed vertically, top is the frame height plus both insets.
    double top = viewAspect(settings) >= outputAspect(settings)
                     ? settings.height
                     : 2.0 * settings.maskInsetY + settings.width / outputAspect(settings);
    if (marquee) {
        glColor4f(0.75f, 0.75f, 0.75f, 0.25f);
        // The marquee is given as a centre and size and halved in integers, so a width of 9 gives
        // a half-width of 4.
        int hw = m[2] / 2, hh = m[3] / 2;
        outline(m[0] - hw, top - (m[1] - hh), m[0] + hw, top - (m[1] + hh));
    }
    if (region) {
        glColor4f(0.9f, 0.2f, 0.2f, 0.8f);
        // The region is given as two corners, shifted by the viewport's x but not its y.
        outline(o.x() + r[0], top - r[1], o.x() + r[2], top - r[3]);
    }
    glEnable(GL_ALPHA_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void drawOfflineFrame(const RenderSettings& settings) {
    GLSceneTracks* services = glSceneTracks();
    // Drawn only while the camera manager keeps the camera view.
    if (services == nullptr || !services->keepCameraView()) return;
    // The label texture is fetched before the overlay is set up. A zero texture means the bars are
    // drawn without their labels.
    GLuint label = stripTexture();
    PixelOverlay o;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    double x0, x1, y0, y1;
    // Insets only the sides when the view is wider than maskInsetX but no taller than maskInsetY.
    // In every other case it spans the full width inside the vertical insets.
    if (o.w() > settings.maskInsetX && !(o.h() > settings.maskInsetY)) {
        x0 = o.x() + settings.maskInsetX + 1;
        x1 = o.x() + o.w() - settings.maskInsetX - 1;
        y0 = o.y();
        y1 = o.y() + o.h();
    } else {
        x0 = o.x();
        x1 = o.x() + o.w();
        y0 = o.y() + settings.maskInsetY + 1;
        y1 = o.y() + o.h() - settings.maskInsetY;
    }
    // Four translucent red bars 27 pixels deep run along the frame. The top and bottom bars cover
    // the corners, and the side bars fill only between them.
    const double bar = 27;
    glEnable(GL_BLEND);
    glColor4f(1, 0, 0, 0.1f);
    rect(x0, y0, x1, y0 + bar);
    rect(x0, y1 - bar, x1, y1);
    rect(x0, y0 + bar, x0 + bar, y1 - bar);
    rect(x1 - bar, y0 + bar, x1, y1 - bar);
    glDisable(GL_DEPTH_TEST);
    if (label != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, label);
        glColor4f(1, 1, 1, 1);
        const double lw = 128, lh = 16;
        double cx = o.x() + o.w() / 2;
        // Places a 128×16 label quad centred in the top and bottom bars. Its t coordinate runs
        // from 1 at the bottom to 0 at the top.
        for (double cy : {y0 + bar / 2, y1 - bar / 2}) {
            glBegin(GL_QUADS);
            glTexCoord2f(0, 1);
            glVertex2d(cx - lw / 2, cy - lh / 2);
            glTexCoord2f(1, 1);
            glVertex2d(cx + lw / 2, cy - lh / 2);
            glTexCoord2f(1, 0);
            glVertex2d(cx + lw / 2, cy + lh / 2);
            glTexCoord2f(0, 0);
            glVertex2d(cx - lw / 2, cy + lh / 2);
            glEnd();
        }
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
}
