// What scene-wide operations ask of the running application.
//
// Undo, the scene services and the name checks act on "the current scene",
// stop the timeline before they change it, clear the selection the way the
// object manager does and reach the tracks through the track manager. Those
// belong to the application, which the scene code never names: it calls the
// current SceneHooks instead. The application installs its own at start-up;
// until then (and in every engine test) DefaultSceneHooks answers from what
// it was told (the current scene, the media flags) and acts on the scene
// directly.
#pragma once

#include <functional>
#include <string>

#include "core/grow_array.h"

class Object;
class SceneMember;
class SceneX;

// Looks for a media file that cannot be opened (the document managers'
// search): given the name to show and the path, it may ask the user (when
// ask is set) and change the path. 0 when found, -3 when the search was
// cancelled, any other value when the file stays missing.
using MediaSearchHook = std::function<int(const char* displayName, std::string& path, bool ask)>;

class SceneHooks {
public:
    virtual ~SceneHooks() = default;

    // The scene the user works on, or null.
    virtual SceneX* currentScene() = 0;
    // Stops the timeline's playback (when the timeline panel exists).
    virtual void stopPlayback() = 0;
    // Clears the scene's selection as the object manager does, with
    // notification (it also forgets its current object and profile).
    virtual void clearObjectSelection(SceneX& scene) = 0;
    // Appends every track of the scene, and with withNodes the node each
    // one animates.
    virtual void collectTracksAndNodes(SceneX& scene, GrowArray<SceneMember*>& out,
                                       bool withNodes) = 0;
    // Removes every track of the scene.
    virtual void removeAllTracks(SceneX& scene) = 0;
    // Whether the track manager renders the object at the current frame
    // (its track is shown, its opacity above 0, solo mode includes it).
    virtual bool isObjectRenderable(const Object& object) = 0;

    // The scene manager's media state: whether the media of the current
    // scene were checked, and whether the user chose to skip missing media.
    virtual bool mediaChecked() const = 0;
    virtual void setMediaChecked(bool on) = 0;
    virtual bool skipMissingMedia() const = 0;
    // The document managers' search for a missing media file.
    virtual MediaSearchHook mediaSearch() = 0;
};

class DefaultSceneHooks : public SceneHooks {
public:
    SceneX* currentScene() override { return currentScene_; }
    void setCurrentScene(SceneX* scene) { currentScene_ = scene; }
    // Counts the calls.
    void stopPlayback() override { ++stopPlaybackCalls_; }
    int stopPlaybackCalls() const { return stopPlaybackCalls_; }
    void clearObjectSelection(SceneX& scene) override;
    void collectTracksAndNodes(SceneX& scene, GrowArray<SceneMember*>& out,
                               bool withNodes) override;
    void removeAllTracks(SceneX& scene) override;
    // Without a track manager every object is rendered.
    bool isObjectRenderable(const Object&) override { return true; }
    bool mediaChecked() const override { return mediaChecked_; }
    void setMediaChecked(bool on) override { mediaChecked_ = on; }
    bool skipMissingMedia() const override { return skipMissingMedia_; }
    void setSkipMissingMedia(bool on) { skipMissingMedia_ = on; }
    // No search unless one was set: a missing file stays missing.
    MediaSearchHook mediaSearch() override { return mediaSearch_; }
    void setMediaSearch(MediaSearchHook search) { mediaSearch_ = std::move(search); }
    // Back to a fresh state.
    void reset();

private:
    SceneX* currentScene_ = nullptr;
    int stopPlaybackCalls_ = 0;
    bool mediaChecked_ = false;
    bool skipMissingMedia_ = false;
    MediaSearchHook mediaSearch_;
};

// The hooks scene code calls: the installed ones, else the defaults.
SceneHooks& sceneHooks();
// Installs the application's hooks (not owned). Null puts the defaults back.
void installSceneHooks(SceneHooks* hooks);
// The default hooks, for tests to set up.
DefaultSceneHooks& defaultSceneHooks();
// The current scene of the installed hooks, or null.
SceneX* currentScene();
