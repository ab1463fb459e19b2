/*
 * Scene code reaches the application through sceneHooks, which returns whatever installSceneHooks
 * last stored in an atomic pointer, or else one function-local DefaultSceneHooks; currentScene
 * asks whichever of the two answers. The defaults act on the scene directly.
 */
#include "scene/model/scene_hooks.h"

#include <atomic>

#include "scene/model/scene_x.h"

void DefaultSceneHooks::clearObjectSelection(SceneX& scene) {
    scene.clearSelection(true);
}

// Without a track manager there are only the scene's tracks to list.
void DefaultSceneHooks::collectTracksAndNodes(SceneX& scene, GrowArray<SceneMember*>& out, bool) {
    for (int i = 0; i < scene.trackCount(); ++i) out.append(scene.trackAt(i));
}

// Each pass deletes the last track, so the loop ends only as deleting a track lowers trackCount.
void DefaultSceneHooks::removeAllTracks(SceneX& scene) {
    while (scene.trackCount() > 0) deleteMember(scene.trackAt(scene.trackCount() - 1));
}

// Assigning a fresh instance resets the current scene, call counter, media flags and search
// together.
void DefaultSceneHooks::reset() {
    *this = DefaultSceneHooks();
}

namespace {

std::atomic<SceneHooks*> installed{nullptr};

}  // namespace

DefaultSceneHooks& defaultSceneHooks() {
    static DefaultSceneHooks hooks;
    return hooks;
}

SceneHooks& sceneHooks() {
    SceneHooks* hooks = installed.load();
    return hooks != nullptr ? *hooks : defaultSceneHooks();
}

void installSceneHooks(SceneHooks* hooks) {
    installed.store(hooks);
}

SceneX* currentScene() {
    return sceneHooks().currentScene();
}
