/*
 * Draws the motion paths of the installed source's segments in editing views, after filling any
 * missing paths by stepping the timeline through each segment's frames. setMotionPathSource must
 * install a source before drawMotionPaths draws anything; the segments it collects and their
 * element caches belong to that source. For each segment the draw first marks every element as
 * kept, cleared or to be computed, and samples only when some element is marked. It then draws
 * each element's cached points as dots, a line strip or both, by motionPathMode.
 */
#include "gl/gl_motion_paths.h"

#include "gl/gl_api.h"
#include "gl/gl_scene_pass.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

namespace {

// Borrowed, never owned; while it is null drawMotionPaths returns 0 without drawing or touching
// the camera.
MotionPathSource* installedSource = nullptr;

// Element 0 counts only when settings.pivotsOnTopLevel is set, and every other element counts when
// the segment calls it a top-level unit; no element whose handle fails to resolve counts.
bool elementCounts(const MotionPathSegment& segment, int k, const RenderSettings& settings) {
    if (!segment.elementResolves(k)) return false;
    return k == 0 ? settings.pivotsOnTopLevel : segment.isTopLevelUnit(k);
}

void color3(const ColorRGBA& c) {
    glColor3f(c.r, c.g, c.b);
}

}  // namespace

void setMotionPathSource(MotionPathSource* source) {
    installedSource = source;
}

int drawMotionPaths(Scene* scene, const RenderSettings& settings) {
    // Mode 4 draws nothing; mode 1 draws points, mode 2 a line strip and mode 3 both.
    if (!settings.showMotionPaths || settings.motionPathMode == 4) return 0;
    GLSceneTracks* tracks = glSceneTracks();
    // This is the only path that returns 1: the timeline is playing and paths are not kept while
    // playing.
    if (!settings.keepMotionPathsWhilePlaying && tracks != nullptr && tracks->isTimelinePlaying())
        return 1;
    if (installedSource == nullptr) return 0;

    auto* camera = scene != nullptr
                       ? dynamic_cast<Camera*>(scene->findCamera(settings.cameraName.cString()))
                       : nullptr;
    CameraState cameraState;
    // The camera's state is saved before any frame stepping and restored only after every segment
    // has been drawn.
    if (camera != nullptr) camera->saveState(cameraState, true);
    bool soloOnly = tracks != nullptr && tracks->hasSoloTrack(nullptr);
    glPushMatrix();

    std::vector<MotionPathSegment*> segments;
    installedSource->collectSegments(soloOnly, segments);
    for (MotionPathSegment* segment : segments) {
        int n = segment->elementCount();
        std::vector<bool> compute(n, false), clear(n, false);
        bool any = false;
        // An element that no longer counts, or whose object is missing or hidden, is cleared only
        // if it has points. One that counts with no points yet is both cleared and computed, so
        // its path is rebuilt from the start frame. One that counts and already has points is left
        // alone.
        for (int k = 0; k < n; ++k) {
            bool hasPoints = segment->pathPoints(k).count > 0;
            Object* object = segment->elementObject(k);
            if (!elementCounts(*segment, k, settings)) {
                clear[k] = hasPoints;
            } else if (object == nullptr || !object->isVisibleInHierarchy()) {
                clear[k] = hasPoints;
            } else if (!hasPoints) {
                compute[k] = clear[k] = true;
            }
            any = any || compute[k] || clear[k];
        }
        // The scene steps through every frame of the segment only when some element is marked. A
        // cleared-only element is emptied at the start frame, so the loop below draws nothing for
        // it.
        if (any) {
            // Sampling moves the scene through the segment; the exact frame
            // that was current comes back afterwards, whatever the panels.
            double current = tracks != nullptr ? tracks->currentFrame() : 0.0;
            for (int j = segment->startFrame(); j < segment->startFrame() + segment->frameCount();
                 ++j) {
                if (tracks != nullptr) tracks->setCurrentFrame(j);
                segment->appendPathPoints(j, compute, clear);
            }
            if (tracks != nullptr) tracks->setCurrentFrame(current);
        }
        for (int k = 0; k < n; ++k) {
            Object* object = segment->elementObject(k);
            if (object == nullptr) continue;
            // Group elements (children, and not both option 32 and rendered) take colours 0 and 2;
            // the others take 1 and 3.
            bool group =
                object->childCount(false) > 0 && !(object->hasOption(32) && object->isRendered());
            const GrowArray<Vector3D>& points = segment->pathPoints(k);
            if (settings.motionPathMode == 1 || settings.motionPathMode == 3) {
                // Points are drawn with glColor3f, so they ignore the colour's alpha; line strips
                // use glColor4f and keep it.
                glPointSize(2.0f);
                color3(settings.motionPathColors[group ? 0 : 1]);
                glBegin(GL_POINTS);
                for (const Vector3D& p : points) glVertex3d(p.x, p.y, p.z);
                glEnd();
            }
            if (settings.motionPathMode == 2 || settings.motionPathMode == 3) {
                const ColorRGBA& c = settings.motionPathColors[group ? 2 : 3];
                glColor4f(c.r, c.g, c.b, c.a);
                glBegin(GL_LINE_STRIP);
                for (const Vector3D& p : points) glVertex3d(p.x, p.y, p.z);
                glEnd();
            }
        }
    }
    if (camera != nullptr) camera->restoreState(cameraState, true);
    glPopMatrix();
    return 0;
}
