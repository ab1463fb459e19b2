// The OpenGL scene pass: one picture of a scene through one named camera
// under one RenderSettings, drawn with OpenGL 1.1 into the context that is
// current. Every GL picture of a scene goes through drawScene: the 3D and
// 2D views, thumbnails and previews, and each sample of the multi-pass
// renderer.
//
// The pass makes no context current, swaps no buffers and reads no pixels:
// its callers do. With clearAndProject it clears the buffers to the
// background and loads the camera's projection (setUpGLCamera); without,
// the caller's buffers and matrices are drawn over as they are. It writes
// back pixelSize and the four orthographic extents of the settings (and
// maskInsetX/maskInsetY through the camera set-up). It is not re-entrant.
#pragma once

#include <string>

class Object;
class RenderSettings;
class Scene;

// What the pass asks of the animation's track manager and timeline. The
// application installs one; without it the track manager counts as absent
// (every object is drawn, no track is solo, frame 0, not playing).
class GLSceneTracks {
public:
    virtual ~GLSceneTracks() = default;
    // Whether some track is solo; ghost (when given) whether some is a ghost.
    virtual bool hasSoloTrack(bool* ghost) = 0;
    // Whether the object's track lets it be drawn.
    virtual bool isObjectVisible(Object* object) = 0;
    // 1 when the object's track is not solo while another is.
    virtual int getObjectSolo(Object* object) = 0;
    // The current frame of the timeline.
    virtual double currentFrame() = 0;
    // Whether the animation timeline panel exists and is playing.
    virtual bool isTimelinePlaying() = 0;
    // Sets the current frame (motion paths sample other frames and put the
    // exact previous one back).
    virtual void setCurrentFrame(double frame) = 0;
    // The last frame of the animation and a frame's long timecode.
    virtual int frameEnd() = 0;
    virtual std::string formatTimecode(int frame) = 0;
    // Whether the camera manager keeps the camera view (the view is then
    // marked offline).
    virtual bool keepCameraView() = 0;
};
// Null uninstalls; the pass borrows the object.
void setGLSceneTracks(GLSceneTracks* tracks);
GLSceneTracks* glSceneTracks();

// Draws the scene through the camera named settings.cameraName. 0 when the
// picture was drawn; -1 when the scene has no such camera, in which case
// nothing is drawn and no GL state is touched (callers clear the colour
// buffer themselves then).
int drawScene(Scene* scene, RenderSettings& settings);
// The pass itself, with the same arguments and result.
int drawScenePass(Scene* scene, RenderSettings& settings);

// The solo flags of the last pass: some track is solo / some track is a
// ghost. Reset at the start of every pass; the mesh drawing stipples the
// objects of tracks that are not solo while the first is set.
bool sceneHasSoloTrack();
bool sceneHasGhostTrack();
