/*
 * Draws one picture of a scene with fixed-function OpenGL: it resolves the camera, fills in the
 * orthographic extents, draws the background and guides, and sets up the lights. It then collects
 * and culls the objects, orders them into depth, opaque and blended index lists, and draws their
 * meshes pass by pass, followed by reflections, pivot crosses and the screen overlays. The
 * installed track interface, kept in file-level state, decides object visibility, the solo and
 * ghost flags and the frame used for spring lattices. Culling records each kept object's bounds in
 * a map that the ordering step reuses.
 */
#include "gl/gl_scene_pass.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "gl/gl_api.h"
#include "gl/gl_camera.h"
#include "gl/gl_context.h"
#include "gl/gl_curve_handles.h"
#include "gl/gl_draw_order.h"
#include "gl/gl_frame_state.h"
#include "gl/gl_guides.h"
#include "gl/gl_hud.h"
#include "gl/gl_mesh_drawing.h"
#include "gl/gl_motion_paths.h"
#include "gl/gl_object_overlays.h"
#include "gl/gl_profile_guides.h"
#include "gl/gl_profile_outlines.h"
#include "gl/gl_screen_overlays.h"
#include "gl/gl_textures.h"
#include "gl/gl_transform_box.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/model/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/object_ports.h"
#include "scene/model/scene.h"
#include "scene/model/spring_lattice.h"

namespace {

// Borrowed and never deleted here. While null, every object is drawn, no track is solo, spring
// lattices simulate to frame 0 and the timeline never counts as playing.
GLSceneTracks* installedTracks = nullptr;
// Both flags are cleared at the start of every pass. They are set only when the whole scene is
// drawn (not a member list) and tracks are installed.
bool soloTrack = false;
bool ghostTrack = false;

// Yields null for lights that are not LightX, and the light loop skips those.
LightX* lightAt(Scene& scene, int i) {
    return dynamic_cast<LightX*>(scene.lightAt(i));
}

// The display geometry's settings for the object (line geometry, the
// transparency sort from the camera, the cartoon light), then its display
// geometry at the level.
void prepareDisplayGeometry(Object& object, const RenderSettings& settings, DetailLevel level) {
    // These defaults stand for an opaque object, for a missing scene or camera, and when no
    // cartoon light direction is found: no flags, eye along +Z, sort point at the origin.
    Object::DisplayGeometrySettings display;
    display.flags = 0;
    display.eyeDirection = Vector3D(0, 0, 1);
    display.sortPoint = Vector3D(0, 0, 0);
    display.diceSpacing = Vector3D(15, 15, 25);
    if (usesLineMaterials(object)) display.flags |= kDisplayOutlines;
    Scene* scene = object.scene();
    // A transparent object sorts from the camera's position. When the scene or the camera is
    // missing, the sort point stays at the origin.
    if (isTransparentForDrawing(object, settings)) {
        display.flags |= kDisplaySort;
        DAGNode* camera =
            scene != nullptr ? scene->findCamera(settings.cameraName.cString()) : nullptr;
        if (camera != nullptr) display.sortPoint = camera->transform().translate();
    }
    GrowArray<MaterialStack>* stacks = object.materialStacks(true);
    // Only the first part whose stack uses the cartoon style matters, because of the break below.
    // Its eye direction comes from the scene's second light (index 1), whose local +Z point is
    // carried into world space.
    for (int part = 0; stacks != nullptr && part < stacks->count; ++part) {
        MaterialStack* stack = materialStackOrDefault(object, part, true);
        if (stack == nullptr || !stack->usesMaterialStyle(kMaterialCartoon)) continue;
        display.flags |= kDisplayCartoon;
        if (scene != nullptr && scene->lightCount() >= 2) {
            Vector3D d;
            transformPoint(d, scene->lightAt(1)->worldMatrix(), Vector3D(0, 0, 1));
            double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Normalises the direction, so (0, 0, 2) becomes (0, 0, 1). A zero vector is kept as
            // it is rather than divided by zero.
            if (length != 0.0) d = d * (1.0 / length);
            display.eyeDirection = d;
        }
        break;
    }
    display.viewMatrix = object.worldMatrix();
    // The settings must be complete before this call, since the display geometry is built from
    // them.
    object.displayGeometry(level, &display);
    // The lattice runs to the current frame truncated toward zero, so frame 12.7 simulates to 12.
    if (object.hasChangeFlags(32) && object.springLattice() != nullptr) {
        double frame = installedTracks != nullptr ? installedTracks->currentFrame() : 0.0;
        object.springLattice()->simulateToFrame(static_cast<int>(frame), 0, 1);
    }
}

// Draws an edited profile's outline, with line width 2 while a shape in it is selected. The second
// profile is stippled unless it is the active one, and only a non-stippled profile gets its points
// and handles.
void drawEditedProfile(Scene* scene, RenderSettings& settings, Profile* profile, bool second) {
    if (profile == nullptr) return;
    glLineWidth(ProfileEditor(*profile).hasSelectedShape() ? 2.0f : 1.0f);
    bool stippled = second && !settings.secondProfileActive;
    if (stippled) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x0F0F);
    }
    drawProfileOutlines(profile->inputProfile(), profile->flattenedGeometry(DetailLevel::Preview2D),
                        settings, 1.0, true, true, false);
    if (stippled) {
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    // Points and handles are drawn unblended with every colour channel writable, whatever the
    // outline drawing left behind.
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawCurvePoints(scene, settings, profile->inputProfile(), settings.pointsOnly);
    if (settings.showCurveHandles) {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        disableTexturing();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        drawCurveHandles(scene, settings, profile->inputProfile(), false);
    }
    glLineWidth(1.0f);
}

// With the separate-blend extension, alpha accumulates as ONE, 1−srcAlpha while colour uses
// srcAlpha, 1−srcAlpha. Without it, one function serves both.
void setBlendForBlendedPass() {
    const GLExtensionFunctions& f = glExt();
    if (f.glBlendFuncSeparateEXT != nullptr)
        f.glBlendFuncSeparateEXT(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                 GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The pivot crosses of the selected draw-list objects.
void drawPivotCrosses(const std::vector<Object*>& drawList, Scene* scene,
                      const RenderSettings& settings, bool nullsOnly) {
    for (Object* object : drawList) {
        if (!object->isSelected()) continue;
        auto* primitive = dynamic_cast<ObjectP*>(object);
        // In null mode only null primitives count. A top-level null with no children is skipped,
        // so only nulls that group or hang under something get a cross.
        if (nullsOnly) {
            if (primitive == nullptr || !primitive->isNullPrimitive()) continue;
            DAGNode* parent = object->parent();
            bool topLevel = parent == nullptr || parent->isRoot() ||
                            (scene != nullptr && parent == scene->root());
            if (object->childCount(false) == 0 && topLevel) continue;
        }
        // Unless pivotsOnTopLevel is set, type-one null primitives and top-level primitives get no
        // cross in either mode.
        if (!settings.pivotsOnTopLevel &&
            (isNullPrimitiveObjectOfTypeOne(object) || isTopLevelPrimitive(object)))
            continue;
        Matrix4x4 matrix;
        // In local coordinates the cross is placed with the identity matrix at the transform's
        // origin. Otherwise the world matrix carries it into place.
        if (settings.localCoordinates)
            setIdentity(matrix);
        else
            matrix = object->worldMatrix();
        DAGNode* parent = object->parent();
        // The last argument marks a cross whose parent is selected too.
        drawPivotCross(settings, matrix, object->transform().origin(), nullsOnly, true,
                       parent != nullptr && parent->isSelected());
    }
}

}  // namespace

void setGLSceneTracks(GLSceneTracks* tracks) {
    installedTracks = tracks;
}

GLSceneTracks* glSceneTracks() {
    return installedTracks;
}

bool sceneHasSoloTrack() {
    return soloTrack;
}

bool sceneHasGhostTrack() {
    return ghostTrack;
}

// Forwards unchanged to the pass.
int drawScene(Scene* scene, RenderSettings& settings) {
    return drawScenePass(scene, settings);
}

int drawScenePass(Scene* scene, RenderSettings& settings) {
    // Both failures return before any GL call, so no attribute is pushed and nothing needs
    // popping.
    if (scene == nullptr) return -1;
    auto* camera = dynamic_cast<Camera*>(scene->findCamera(settings.cameraName.cString()));
    if (camera == nullptr) return -1;
    ageFaceTriangles();
    // Pushed before the first state change and popped just before the only later return. Every
    // state change in the pass is therefore undone for the caller.
    glPushAttrib(0xFFFFF);

    if (camera->isOrthographic()) {
        GLint viewport[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Uses the viewport's width over height, or 1 for a zero-height viewport. For example, an
        // 800×400 viewport gives aspect 2; with ortho width 10 at camera x=1, y=2, h=5 and the
        // extents are −4..6 by −0.5..4.5. With settings.height 400, pixelSize is 0.0125.
        double aspect = viewport[3] != 0 ? double(viewport[2]) / viewport[3] : 1.0;
        double w = camera->orthoWidth(), h = w / aspect;
        Vector3D t = camera->worldMatrix().getTranslation();
        settings.pixelSize = settings.height != 0.0 ? h / settings.height : 0.0;
        settings.orthoLeft = t.x - w / 2;
        settings.orthoRight = t.x + w / 2;
        settings.orthoBottom = t.y - h / 2;
        settings.orthoTop = t.y + h / 2;
    } else {
        // A perspective camera zeroes these fields, so values from an earlier orthographic pass do
        // not carry over.
        settings.pixelSize = 0.0;
        settings.orthoLeft = settings.orthoRight = 0.0;
        settings.orthoBottom = settings.orthoTop = 0.0;
    }

    glDisable(GL_BLEND);
    if (settings.clearAndProject) {
        setupFrameState(scene, settings);
        setUpGLCamera(scene, settings, *camera);
    }
    glEnable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
    drawBackgroundImage(scene, settings);
    // The profile-edit view replaces the ortho grid with its own guides.
    if (settings.showOrthoGrid) {
        if (settings.profileEditView)
            drawProfileEditGuides(scene, settings, *camera);
        else
            drawOrthoGrid(scene, settings);
    }

    // Guides are drawn unblended, untextured and unlit. Motion paths need the track interface, but
    // the ground grid does not.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    disableTexturing();
    if (settings.showEditorGuides) {
        if (installedTracks != nullptr) drawMotionPaths(scene, settings);
        drawGroundGrid(scene, settings);
    }
    if (settings.showDefaultCamera) drawDefaultCameraIcon(scene, settings, camera);

    // Lights: GL has eight, numbered by the light's scene index.
    for (int i = 0; i < kGLLightCount; ++i) glDisable(GL_LIGHT0 + i);
    // Sums colour times intensity over visible ambient lights. For example, white lights at
    // intensities 0.5 and 0.25 give a 0.75 grey. Every LightX, ambient or not, is still handed to
    // setupSceneLight under its scene index.
    ColorRGBA ambient(0, 0, 0, 0);
    bool ambientFound = false;
    int lightCount = scene->lightCount();
    for (int i = 0; i < lightCount; ++i) {
        LightX* light = lightAt(*scene, i);
        if (light == nullptr) continue;
        if (light->isVisibleInHierarchy() && light->lightType() == LightType::Ambient) {
            ambient += light->color().scaled(static_cast<float>(light->intensity()));
            ambientFound = true;
        }
        setupSceneLight(light, i, settings);
    }
    for (int i = lightCount; i < kGLLightCount; ++i) glDisable(GL_LIGHT0 + i);

    soloTrack = false;
    ghostTrack = false;
    DetailLevel level = drawingLevel(settings);
    // Clusters get their base geometry before anything is collected. With a member list, only the
    // first list is visited here.
    auto baseClusters = [&](SceneMember* member) {
        auto* object = dynamic_cast<Object*>(member);
        if (object != nullptr && object->kind() == ObjectKind::Cluster)
            object->baseGeometry(level, nullptr);
    };
    if (settings.drawListedMembersOnly) {
        for (const NameHandle& handle : settings.memberList)
            baseClusters(static_cast<SceneMember*>(handle.member()));
    } else {
        for (int i = 0; i < scene->objectCount(); ++i) baseClusters(scene->objectAt(i));
    }

    GrowArray<Object*> drawList(0, 10);
    // No view culling happens in 2D drawing or in the profile-edit view.
    bool cullByView = !settings.drawing2D && !settings.profileEditView;
    // The bounds that the culling found, taken again by the ordering below.
    std::unordered_map<const Object*, Box3D> viewBounds;
    // Only objects that survive culling get a bounds entry, which the ordering step can then
    // reuse.
    auto outsideView = [&](Object& object) {
        Box3D box;
        if (isOutsideView(*camera, object, settings, level, &box)) return true;
        viewBounds.emplace(&object, box);
        return false;
    };
    if (settings.drawListedMembersOnly) {
        // Both member lists are collected without the track visibility filter, and the solo flags
        // stay false.
        for (const GrowArray<NameHandle>* list :
             {&settings.memberList, &settings.secondMemberList}) {
            for (const NameHandle& handle : *list) {
                auto* member = static_cast<SceneMember*>(handle.member());
                if (member == nullptr) continue;
                auto* object = dynamic_cast<Object*>(member);
                if (cullByView && object != nullptr && outsideView(*object)) continue;
                collectDrawMembers(member, &drawList, nullptr, nullptr);
            }
        }
    } else {
        if (installedTracks != nullptr) soloTrack = installedTracks->hasSoloTrack(&ghostTrack);
        for (int i = 0; i < scene->objectCount(); ++i) {
            Object* object = scene->objectAt(i);
            if (object == nullptr) continue;
            if (installedTracks != nullptr && !installedTracks->isObjectVisible(object)) continue;
            if (cullByView && outsideView(*object)) continue;
            collectDrawMembers(object, &drawList, nullptr, nullptr);
        }
    }

    GrowArray<int> depthList(0, 10), opaqueList(0, 10), blendedList(0, 10);
    // With shading mode 0, every object is opaque in collection order and the depth and blended
    // lists stay empty.
    if (settings.shadingMode != 0) {
        orderDrawList(drawList, depthList, opaqueList, blendedList, scene, settings, &viewBounds);
    } else {
        for (int i = 0; i < drawList.count; ++i) opaqueList.append(i);
    }
    // The three lists hold indices into this copy, in the same order as drawList.
    std::vector<Object*> objects(drawList.begin(), drawList.end());

    if (settings.drawObjects) {
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
        // Every object's display geometry is prepared before any of them is drawn.
        for (Object* object : objects) prepareDisplayGeometry(*object, settings, level);
        if (settings.showEditorGuides || settings.showObjectOverlays)
            for (int i = 0; i < drawList.count; ++i) drawObjectOverlay(*objects[i], settings);
        // The profile-edit path below draws under this state. The mesh passes set their own alpha
        // test.
        glAlphaFunc(GL_EQUAL, 1.0f);
        glEnable(GL_ALPHA_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // One byte per object, passed to the opaque and blended mesh passes. Any byte left nonzero
        // after them gets a reflection pass.
        std::vector<std::uint8_t> reflectionMarks(objects.size(), 0);
        // Null tells the mesh drawing that the scene has no ambient light.
        const ColorRGBA* ambientSum = ambientFound ? &ambient : nullptr;

        // In the profile-edit view no meshes are drawn. Only the profiles of the first selected
        // extruded object with a style, taken in opaque order, are drawn.
        if (settings.profileEditView) {
            for (int index : opaqueList) {
                auto* extruded = dynamic_cast<ObjectX*>(objects[index]);
                if (extruded == nullptr || !extruded->isSelected() || extruded->style() == nullptr)
                    continue;
                reflectionMarks[index] = 0;
                if (settings.showEditedProfile)
                    drawEditedProfile(scene, settings, settings.editedProfile, false);
                if (settings.showSecondProfile)
                    drawEditedProfile(scene, settings, settings.secondProfile, true);
                break;
            }
        } else {
            // The depth pre-pass (pass code 1) writes depth only, with colour masked off. It takes
            // no reflection mark.
            if (depthList.count > 0) {
                glDisable(GL_ALPHA_TEST);
                glDepthMask(GL_TRUE);
                glEnable(GL_DEPTH_TEST);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glDisable(GL_BLEND);
                for (int index : depthList)
                    drawObjectMeshes(*objects[index], settings, index, ambientSum, 1, nullptr);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            }
            if (opaqueList.count > 0) {
                // The opaque pass keeps fragments with alpha of at least 0.99. In 2D drawing the
                // alpha test is off, so every fragment is kept.
                glAlphaFunc(GL_GEQUAL, 0.99f);
                if (settings.drawing2D)
                    glDisable(GL_ALPHA_TEST);
                else
                    glEnable(GL_ALPHA_TEST);
                glDepthMask(GL_TRUE);
                glEnable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                for (int index : opaqueList) {
                    reflectionMarks[index] = 0;
                    drawObjectMeshes(*objects[index], settings, index, ambientSum, 2,
                                     &reflectionMarks[index]);
                }
            }
            if (blendedList.count > 0) {
                glEnable(GL_ALPHA_TEST);
                // The blended pass keeps only fragments with alpha below 1 and still writes depth.
                glAlphaFunc(GL_LESS, 1.0f);
                glEnable(GL_BLEND);
                glDepthMask(GL_TRUE);
                glEnable(GL_DEPTH_TEST);
                setBlendForBlendedPass();
                for (int index : blendedList) {
                    reflectionMarks[index] = 0;
                    drawObjectMeshes(*objects[index], settings, index, ambientSum, 3,
                                     &reflectionMarks[index]);
                }
            }
            // The reflection state is set once, just before the first marked object.
            bool first = true;
            for (int i = 0; i < drawList.count; ++i) {
                if (reflectionMarks[i] == 0) continue;
                if (first) {
                    glDisable(GL_ALPHA_TEST);
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                    glEnable(GL_DEPTH_TEST);
                    first = false;
                }
                drawObjectReflections(*objects[i], settings, i);
            }
        }
    }
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);

    // Pivot and null crosses are hidden while the timeline plays.
    bool playing = installedTracks != nullptr && installedTracks->isTimelinePlaying();
    if (!playing && settings.showEditorGuides) {
        if (settings.showNullCrosses && (!settings.profileEditView || settings.showEditedProfile))
            drawPivotCrosses(objects, scene, settings, true);
        if (settings.showPivotCrosses) drawPivotCrosses(objects, scene, settings, false);
    }

    // The screen overlays follow all scene geometry, so they lie on top of it. The HUD comes last.
    if (settings.showWind) drawWindArrow(settings, settings.windDirection);
    drawLightIcons(scene, settings);
    if (settings.drawing2D && settings.show2DOverlay) drawStoredTransformOverlay(scene, settings);
    if (settings.showViewBorder) drawViewBorder(scene, settings);
    if (settings.showFrameGuides || settings.showOfflineFrame) drawOfflineFrame(settings);
    if (settings.showFrameGuides) drawFrameGuides(scene, settings);
    drawOverlayPolyline(settings);
    drawOverlaySegments(settings);
    drawMarqueeAndRegion(scene, settings);
    if (settings.showFrameGuides || settings.opaqueMask) drawLetterboxMask(scene, settings);
    // The HUD is drawn only when one of its flags is set or the message is not empty.
    if (settings.showSelectedName || settings.showSettingsTitle || settings.showPlayingMessage ||
        settings.hudMessage.length > 0)
        drawHud(scene, settings);

    glPopAttrib();
    return 0;
}
