/*
 * Routes the scene code's hooks to the application. currentScene comes from the scene manager.
 * Clearing the selection and collecting tracks go to the object and track managers only when the
 * scene given is that current scene; otherwise they go to DefaultSceneHooks. installAppSceneHooks
 * owns the one hooks object and frees the previous one before making another.
 */
#include "app/app_scene_hooks.h"

#include <memory>

#include "animation/track_manager/track_manager.h"
#include "app/quorvane_app.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"

namespace {

// The defaults answer for scenes other than the current one (the media
// flags and the search stay the defaults' too); the current scene is the
// managers' business.
class AppSceneHooks : public DefaultSceneHooks {
public:
    explicit AppSceneHooks(QuorvaneApp& app) : app_(app) {}

    SceneX* currentScene() override {
        return app_.sceneManager != nullptr ? app_.sceneManager->currentScene() : nullptr;
    }
    void stopPlayback() override { app_.stopPlayback(); }
    void clearObjectSelection(SceneX& scene) override {
        // Any other scene, or an application without an object manager, falls back to the default
        // behaviour.
        if (app_.objectManager != nullptr && &scene == currentScene())
            app_.objectManager->clearSelection();
        else
            DefaultSceneHooks::clearObjectSelection(scene);
    }
    void collectTracksAndNodes(SceneX& scene, GrowArray<SceneMember*>& out,
                               bool withNodes) override {
        if (app_.trackManager != nullptr && &scene == currentScene())
            app_.trackManager->collectTracksAndNodes(out, withNodes);
        else
            DefaultSceneHooks::collectTracksAndNodes(scene, out, withNodes);
    }
    bool isObjectRenderable(const Object& object) override {
        // With no track manager, every object counts as renderable.
        return app_.trackManager == nullptr ||
               app_.trackManager->isObjectRenderable(const_cast<Object*>(&object));
    }

private:
    QuorvaneApp& app_;
};

std::unique_ptr<AppSceneHooks> installed;

}  // namespace

void installAppSceneHooks(QuorvaneApp* app) {
    // The hooks are uninstalled before the old object is freed, so no scene call reaches it while
    // it is destroyed.
    installSceneHooks(nullptr);
    installed.reset();
    if (app == nullptr) return;
    installed = std::make_unique<AppSceneHooks>(*app);
    installSceneHooks(installed.get());
}
