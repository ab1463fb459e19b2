// What the scene renderer front end needs of the libraries above it: the
// animation's current frame (read, set with evaluation, stored back without
// one), the frame rate, the track-hidden marks and the renderable test of
// the tracks, and the document's background picture; and the OpenGL
// renderer of the window world. The document and the application fill them
// in; engine tests install fakes.
#pragma once

class ImageBuffer;
class ImageMap;
class Object;
class RenderSettings;
class Scene;
class SceneX;

class RenderFrameService {
public:
    virtual ~RenderFrameService() = default;
    virtual double currentFrame() = 0;
    // Poses the whole scene at frame (motion-blur samples, the second field).
    virtual void setCurrentFrame(double frame) = 0;
    // Stores the frame value only; the scene is not evaluated again.
    virtual void setCurrentFrameValue(double frame) = 0;
    virtual double framesPerSecond() = 0;
    // Whether scene is the one the tracks animate.
    virtual bool isCurrentScene(const SceneX* scene) = 0;
    // Marks the objects that their tracks hide (hidden or soloed away).
    virtual void markTrackHiddenObjects() = 0;
    virtual bool isObjectRenderable(Object* object) = 0;
    // The document's background picture ("defaultBGImageMap"), or null.
    virtual ImageMap* backgroundMap() = 0;
};

// The OpenGL renderer behind the front end: one renderer for no window,
// made on first use and kept until deleteRenderer. window is the window
// world's handle of a view, passed through.
class RenderGLBackend {
public:
    virtual ~RenderGLBackend() = default;
    // Renders scene into image (float RGBA at the settings' size). 0, or -1
    // without a picture.
    virtual int renderToImage(ImageBuffer& image, Scene* scene, RenderSettings& settings,
                              bool dither) = 0;
    // Paints a view: into window, or off-screen when it is null. 0.
    virtual int drawView(void* window, Scene* scene, RenderSettings& settings, bool multiPass,
                         bool dither) = 0;
    // Frees the display lists made in a viewer window's context.
    virtual void releaseWindow(const void* window) = 0;
    // Makes the shared OpenGL context current when a renderer exists.
    virtual void makeCurrent() = 0;
    virtual void deleteRenderer() = 0;
};
