/*
 * Lays out and draws the bevel profile view. The camera gives the pixel size, which sets the label
 * scale. The perimeter outline's open ends give the vertical range, which places the labels,
 * guides and markers. drawProfileViewScene ties these together, then passes the outlines and split
 * markers to their own drawing code. Frame state, camera, text, outline and border drawing go
 * through the ProfileViewPainters table, and each slot is checked for null before use.
 */
#include "gl/gl_profile_view.h"

#include <algorithm>
#include <cmath>

#include "core/color.h"
#include "core/matrix4x4.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile.h"
#include "geometry/input_profile2.h"
#include "gl/gl_api.h"
#include "gl/gl_camera.h"
#include "gl/gl_frame_state.h"
#include "gl/gl_hud.h"
#include "gl/gl_profile_guides.h"
#include "gl/gl_screen_overlays.h"
#include "gl/gl_split_markers.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"

ProfileViewPainters& profileViewPainters() {
    // Filled once, on the first call, with the real functions. Later calls return the same table,
    // so a slot a test replaces stays replaced until it is set again.
    static ProfileViewPainters painters = [] {
        ProfileViewPainters p;
        p.setupFrameState = setupFrameState;
        p.setUpCamera = setUpGLCamera;
        p.textWidth = textWidth;
        p.drawWorldText = drawWorldText;
        p.drawBevelProfileOutline = drawBevelProfileOutline;
        p.drawViewBorder = drawViewBorder;
        return p;
    }();
    return painters;
}

double profileViewPixelSize(RenderSettings& settings, const Camera& camera) {
    // A zero height gives pixel size 0 instead of dividing by zero. p is returned for both
    // projections, though only the orthographic branch stores it. Example: ortho width 200 over
    // height 400 gives 0.5 world units a pixel.
    const double p = settings.height > 0 ? camera.orthoWidth() / settings.height : 0.0;
    if (camera.projection() == CameraProjection::Orthographic) {
        const Matrix4x4& world = const_cast<Camera&>(camera).worldMatrix();
        // Elements 12 and 13 are the world matrix's x and y translation, so the extents form a
        // square of side w around the camera. For example, w = 200 at tx = 10 gives left -90 and
        // right 110.
        const double w = camera.orthoWidth(), tx = world[12], ty = world[13];
        settings.pixelSize = p;
        settings.orthoLeft = tx - w / 2;
        settings.orthoRight = tx + w / 2;
        settings.orthoBottom = ty - w / 2;
        settings.orthoTop = ty + w / 2;
    } else {
        settings.pixelSize = 0;
        settings.orthoLeft = settings.orthoRight = settings.orthoBottom = settings.orthoTop = 0;
    }
    return p;
}

void profileViewRange(const ObjectX* object, ObjectXStyle* style, double& min, double& max) {
    min = 0;
    max = 100;
    // Any missing piece keeps the default 0..100, as does an object that is not a long extrusion.
    if (object == nullptr || !object->usesLongExtrusion() || style == nullptr) return;
    Profile* perimeter = style->perimeterProfile();
    InputProfile2* outline = perimeter != nullptr ? perimeter->inputProfile() : nullptr;
    if (outline == nullptr) return;
    GrowArray<CurvePoint*> lower, upper;
    outline->collectOpenEnds(lower, upper);
    // These sentinels stay crossed (low > high) only when neither collection holds an open end.
    double low = 1e300, high = -1e300;
    for (const GrowArray<CurvePoint*>* ends : {&lower, &upper})
        for (int i = 0; i < ends->count; ++i) {
            low = std::min(low, (*ends)[i]->y);
            high = std::max(high, (*ends)[i]->y);
        }
    // With no open ends the perimeter's 2D bounds are used instead; empty bounds keep 0..100.
    if (low > high) {
        const Box2D bounds = perimeter->bounds2D();
        if (bounds.empty()) return;
        low = bounds.minY;
        high = bounds.maxY;
    }
    // trunc rounds toward zero before the 25 margin is added. Ends at 3.7 and 42.2 give -22..67,
    // and a low of -3.7 gives -28.
    min = std::trunc(low) - 25;
    max = std::trunc(high) + 25;
}

double profileLabelScale(double p, bool longExtrusion) {
    // Inverse pixel size capped at 1: p = 2 gives 0.5, and any p <= 1 gives 1.
    if (longExtrusion) return p > 1 ? 1 / p : 1;
    // 33/p over 75 whenever that is below 1, so p = 1 gives 0.44. A p of 0.44 or less, including p
    // <= 0, gives 1.
    return p > 0 && 33 / p < 75 ? (33 / p) / 75 : 1;
}

std::vector<ProfileViewLabel> profileViewLabels(double p, bool longExtrusion, double min,
                                                double max,
                                                double (*widthOf)(const char*, const void*),
                                                const void* context) {
    // g is 16 pixels in world units. Offsets in multiples of k·g keep the labels' gaps in step
    // with the text size on screen.
    const double k = profileLabelScale(p, longExtrusion), g = 16 * p;
    // Centres a label on x = c by starting it half its scaled width to the left. Without widthOf
    // the width counts as 0 and the label starts at c.
    auto centred = [&](const char* text, double c, double y) {
        const double width = widthOf != nullptr ? widthOf(text, context) : 0.0;
        return ProfileViewLabel{text, c - width * k / 2, y, false};
    };
    // BACK sits just below min and FRONT just below max, both centred on x = -33.
    if (longExtrusion)
        return {centred("FRONT", -33, max - 1.1 * k * g), centred("BACK", -33, min - 0.1 * k * g)};
    // Fixed 0..100 layout: the two vertical labels start left of x = 0 and at x = -33, above y =
    // 50. FRONT and BACK centre on x = -17 at the bottom and the top.
    return {ProfileViewLabel{"HOLES", -1.1 * k * g, k * g + 50, true},
            ProfileViewLabel{"OUTSIDE", -33, 1.8 * k * g + 50, true},
            centred("FRONT", -17, -0.1 * k * g), centred("BACK", -17, 100 - 1.1 * k * g)};
}

namespace {

// Emits one segment's two vertices, so it only works between glBegin(GL_LINES) and glEnd.
void line(double x0, double y0, double x1, double y1) {
    glVertex2d(x0, y0);
    glVertex2d(x1, y1);
}

// Carries the settings to widthInWorld through the label layout's untyped context pointer.
struct LabelWidth {
    const RenderSettings* settings;
};

// Width at scale 1 in world units from the painters' text width. Without that slot it is 0, which
// leaves the labels uncentred.
double widthInWorld(const char* text, const void* context) {
    const auto* c = static_cast<const LabelWidth*>(context);
    const ProfileViewPainters& painters = profileViewPainters();
    return painters.textWidth != nullptr ? painters.textWidth(*c->settings, text, true) : 0.0;
}

}  // namespace

int drawProfileViewScene(Scene* scene, RenderSettings& settings, Camera& camera, ObjectX* object,
                         SplitMarkerEditor* editor) {
    const ProfileViewPainters& painters = profileViewPainters();
    const double p = profileViewPixelSize(settings, camera);
    // The style comes only from the editor, so wherever style is non-null below, editor is too.
    ObjectXStyle* style = editor != nullptr ? editor->style : nullptr;
    if (style != nullptr) {
        // Shapes are brought up to date first, because profileViewRange reads the perimeter
        // outline's open ends.
        for (Profile* profile : {style->perimeterProfile(), style->holeProfile()}) {
            InputProfile2* outline = profile != nullptr ? profile->inputProfile() : nullptr;
            if (outline != nullptr) outline->updateModifiedShapes();
        }
    }
    const bool longExtrusion = object != nullptr && object->usesLongExtrusion();
    double min = 0, max = 100;
    profileViewRange(object, style, min, max);
    // The editor receives the same range the guides and markers are drawn in.
    if (editor != nullptr) {
        editor->verticalRange[0] = min;
        editor->verticalRange[1] = max;
    }

    if (painters.setupFrameState != nullptr) painters.setupFrameState(scene, settings);
    if (painters.setUpCamera != nullptr) painters.setUpCamera(scene, settings, camera);
    // Lines and text are drawn unlit: lighting and the first eight lights are switched off.
    glDisable(GL_LIGHTING);
    for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
    // Resets unpack state to tightly packed, byte-aligned rows read least significant bit first,
    // for any pixel or bitmap upload during the drawing.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (style != nullptr) {
        glPushMatrix();
        const ColorRGBA& mask = settings.maskColor;
        // The mask colour's weighted luminance picks white labels on a dark mask and dark grey on
        // a light one, with 0.5 as the threshold.
        const double luminance = 0.299 * mask.r + 0.587 * mask.g + 0.114 * mask.b;
        const ColorRGBA labelColour =
            luminance < 0.5 ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0.15f, 0.15f, 0.15f, 1);
        // The same scale the labels were laid out with, so the drawn text matches its centring.
        const double k = profileLabelScale(p, longExtrusion);
        LabelWidth context{&settings};
        // Labels are drawn at z = -1000 with no orientation matrix.
        if (painters.drawWorldText != nullptr)
            for (const ProfileViewLabel& label :
                 profileViewLabels(p, longExtrusion, min, max, widthInWorld, &context))
                painters.drawWorldText(settings, label.text.c_str(),
                                       Vector3D(label.x, label.y, -1000), nullptr, label.vertical,
                                       k, &labelColour);
        // Dashed grey guides. A long extrusion gets one guide at x = -33, inset 15 from each end.
        // Otherwise there is a hole guide at x = 0 across the range and a perimeter guide at x =
        // -33 running 10 beyond it at both ends.
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x0F0F);
        glColor3f(0.72f, 0.72f, 0.72f);
        glBegin(GL_LINES);
        if (longExtrusion) {
            line(-33, min + 15, -33, max - 15);
        } else {
            line(0, min, 0, max);
            line(-33, min - 10, -33, max + 10);
        }
        glEnd();
        glDisable(GL_LINE_STIPPLE);
        // Solid black ticks at min and max across the guides.
        glColor3f(0, 0, 0);
        glBegin(GL_LINES);
        if (longExtrusion) {
            line(-16, min, -50, min);
            line(-16, max, -50, max);
        } else {
            line(-2, min, -31, min);
            line(-2, max, -31, max);
        }
        glEnd();
        glPopMatrix();

        // Offset of the perimeter's split markers; 16.5 is also the value the holes' markers use.
        const double offset = longExtrusion ? 32.5 : 16.5;
        Profile* perimeter = style->perimeterProfile();
        // The perimeter outline is drawn with part code 5, and its split markers use the same
        // code. The dragged marker is drawn last, over all of them.
        if (painters.drawBevelProfileOutline != nullptr)
            painters.drawBevelProfileOutline(perimeter, editor->margin, 5, settings);
        drawProfileSplitMarkers(perimeter, *editor, p, 5, min, max, offset);
        // A long extrusion draws the perimeter again with code 24 and no hole profile. Otherwise
        // the hole profile is drawn with 10 when the style tracks its profile, else with 6, and
        // gets split markers only in the latter case.
        if (longExtrusion) {
            if (painters.drawBevelProfileOutline != nullptr)
                painters.drawBevelProfileOutline(perimeter, editor->margin, 24, settings);
        } else {
            const bool tracks = style->tracksProfile();
            if (painters.drawBevelProfileOutline != nullptr)
                painters.drawBevelProfileOutline(style->holeProfile(), editor->margin,
                                                 tracks ? 10 : 6, settings);
            if (!tracks)
                drawProfileSplitMarkers(style->holeProfile(), *editor, p, 6, min, max, 16.5);
        }
        drawDraggedMarker(perimeter, *editor, p, 5, min, max);
    }
    // The border goes on top of everything, and only when the settings ask for it.
    if (settings.showViewBorder && painters.drawViewBorder != nullptr)
        painters.drawViewBorder(scene, settings);
    // 0 on every path.
    return 0;
}
