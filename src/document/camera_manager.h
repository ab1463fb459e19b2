// VividCameraManager: the named camera views of a project, the standard
// views and lens presets put on a camera, the views menus, and the aspect
// of the preview and profile cameras.
//
// Entry 0 of the views always mirrors the current camera (the first camera
// of the current scene), so that the last camera position travels with the
// project; entries 1 on are the views the user saved, in the order they
// were added. The application owns one manager for the life of the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/command_enabler.h"
#include "core/vector.h"

class Camera;
class VividCameraManager;
class VividSceneManager;

// One named view: where the camera stands and looks, how it is turned and
// which lens it wears.
class VividCameraView : public CommandEnabler {
public:
    static constexpr int kMaxNameLength = 255;
    static constexpr int kMaxLensTypeLength = 11;

    // With a camera, its values; without one, zeros. A null name gives
    // "tempname".
    VividCameraView(const Camera* camera, const char* name);
    ~VividCameraView() override = default;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "VividCameraView"; }
    static const KeywordTable& keywords();

    // Takes the camera's values (not the name).
    void takeFrom(const Camera& camera);

    std::string name;
    std::string lensType;
    Vector3D eye;
    Vector3D target;
    double distance = 0.0;
    double tumbleLeftRight = 0.0;
    double tumbleUpDown = 0.0;
    double roll = 0.0;
    double orthoWidth = 0.0;

private:
    friend class VividCameraManager;
    int nameCommand(CommandIO& io);
    int lensTypeCommand(CommandIO& io);
    int endCommand(CommandIO& io);
    template <double VividCameraView::*Field>
    int doubleCommand(CommandIO& io);
    template <Vector3D VividCameraView::*Field>
    int vectorCommand(CommandIO& io);

    // The manager a view being read joins at its "Name" line (null for a
    // view made any other way).
    VividCameraManager* reader_ = nullptr;
    bool joined_ = false;
};

// What the camera manager asks of the windows: the profile viewer of the
// material-splits panel and the views menus.
class CameraManagerUi {
public:
    virtual ~CameraManagerUi() = default;
    // The client size of the material-splits panel's profile viewer; false
    // when the panel does not exist.
    virtual bool profileViewerSize(int&, int&) { return false; }
    // Lets the viewer's handle editor fit the camera to the profile; false
    // when there is no panel or no handle editor.
    virtual bool fitCameraToProfile(Camera*) { return false; }
};

// A views menu being filled: items carry an interface text index (-1 for a
// view's own name) and the text itself.
class ViewMenuBuilder {
public:
    virtual ~ViewMenuBuilder() = default;
    virtual void clear() = 0;
    virtual void addItem(int textIndex, const char* text, int commandId) = 0;
    virtual void addSeparator() = 0;
};

class VividCameraManager {
public:
    static constexpr const char* kCurrentViewName = "##VividCurrentCameraView##";
    // Command ids of the views menus.
    static constexpr int kFitAllCommand = 10522;
    static constexpr int kFitSelectedCommand = 10523;
    static constexpr int kSaveViewCommand = 10524;
    static constexpr int kFirstSavedViewCommand = 10525;

    // scenes: the application's scene manager (not owned); ui: the
    // windows' services (not owned, null for none).
    explicit VividCameraManager(VividSceneManager* scenes, CameraManagerUi* ui = nullptr);
    VividCameraManager(const VividCameraManager&) = delete;
    VividCameraManager& operator=(const VividCameraManager&) = delete;
    virtual ~VividCameraManager();

    // The first camera of the current scene, or null.
    Camera* currentCamera() const;
    int viewCount() const { return static_cast<int>(views_.size()); }
    VividCameraView* viewAt(int i) const;
    // The first view of exactly that name, or null.
    VividCameraView* findView(const char* name) const;
    // A view of that name from the camera (the current one for null),
    // appended at the end.
    VividCameraView* addView(const char* name, const Camera* camera);
    // Deletes the first view of that name.
    void deleteView(const char* name);
    // The current camera's values into view; false without a camera.
    bool storeView(VividCameraView* view);
    // The current camera into entry 0, made first when there are no views.
    void rememberCurrentView();
    void applyView(const VividCameraView* view, Camera* camera);
    // Kinds 0-10 place the camera on a standard view; kinds 12 and up apply
    // saved view kind - 11.
    void setStandardView(int kind, bool recordUndo, Camera* camera, bool fit);
    void setViewPreset(int preset, bool recordUndo, Camera* camera);
    void setCustomLens(int focalLength, bool recordUndo, Camera* camera);
    double focalLength(const Camera* camera) const;
    void setKeepCameraView(bool keep);
    void setOutputAspect(double width, double height);
    void setProfileAspect(int width, int height, bool refit);
    // On closing a scene: the camera back to the normal lens, then every
    // view deleted.
    void resetViews();
    // After a load and for a new scene: the lens rebuilt from its text and
    // the camera stored into entry 0.
    void syncCurrentView();
    // The same after a load: re-applies the current camera's lens and keeps
    // it as the current view.
    void restoreCurrentView() { syncCurrentView(); }
    void fillCameraViewMenu(ViewMenuBuilder& menu, bool withSavedViews) const;

    // Writes every view, entry 0 included, as "VividCameraView" blocks.
    int writeViews(CommandIO& io);
    // A view for the scene manager's "begin" handler to read into: it joins
    // the views at its "Name" line; one that ends without joining is
    // deleted at its "end" line (or with the manager).
    VividCameraView* beginReadView();

private:
    friend class VividCameraView;
    void joinView(VividCameraView* view);
    void discardView(VividCameraView* view);

    VividSceneManager* scenes_;
    CameraManagerUi* ui_;
    std::vector<std::unique_ptr<VividCameraView>> views_;
    std::vector<std::unique_ptr<VividCameraView>> reading_;
};
