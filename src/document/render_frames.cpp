/*
 * Adapts the scene manager to the renderer's frame service. Without a track manager every call
 * falls back to a default: frame 0, 30 frames per second and every object renderable, while the
 * setters and the marking do nothing.
 */
#include "document/render_frames.h"

#include "animation/track_manager/track_manager.h"
#include "document/scene_manager.h"
#include "render/render_services.h"

namespace {

// Reads the scene manager's track manager at each call: it is made after
// the scene manager and goes before it.
class DocumentRenderFrames : public RenderFrameService {
public:
    explicit DocumentRenderFrames(VividSceneManager* scenes) : scenes_(scenes) {}

    double currentFrame() override {
        VividTrackManager* tracks = scenes_->trackManager;
        return tracks != nullptr ? tracks->getCurrentFrame() : 0.0;
    }
    void setCurrentFrame(double frame) override {
        if (VividTrackManager* tracks = scenes_->trackManager)
            tracks->setCurrentFrame(frame, false, 0, true);
    }
    void setCurrentFrameValue(double frame) override {
        if (VividTrackManager* tracks = scenes_->trackManager) tracks->setCurrentFrameValue(frame);
    }
    double framesPerSecond() override {
        VividTrackManager* tracks = scenes_->trackManager;
        return tracks != nullptr ? tracks->getFramesPerSecond() : 30.0;
    }
    bool isCurrentScene(const SceneX* scene) override {
        // A null scene never counts as current, even while the manager has no scene.
        return scene != nullptr && scene == scenes_->currentScene();
    }
    void markTrackHiddenObjects() override {
        if (VividTrackManager* tracks = scenes_->trackManager) tracks->markSoloHiddenNodes();
    }
    bool isObjectRenderable(Object* object) override {
        VividTrackManager* tracks = scenes_->trackManager;
        return tracks == nullptr || tracks->isObjectRenderable(object);
    }
    // The current scene's background image map, or null when there is no scene or no such map.
    ImageMap* backgroundMap() override { return scenes_->defaultBackgroundMap(); }

private:
    VividSceneManager* scenes_;
};

}  // namespace

std::unique_ptr<RenderFrameService> makeDocumentRenderFrames(VividSceneManager* scenes) {
    return std::make_unique<DocumentRenderFrames>(scenes);
}
