// VividPrefsDialog: the "User Preferences" window. It edits the preferences
// that VividPrefs and the scene manager hold and applies every change at
// once (there is no Cancel), and its Restore button puts the user's
// swatches, workspaces, gradient presets and preferences back to their
// factory state.
//
// The dialog reaches the panels it refreshes through PrefsDialogLinks,
// which the application fills: the panels stand above this library.
#pragma once

#include <string>
#include <vector>

#include "toolkit/tabbed_window.h"

class Camera;
class VividSceneManager;
class qvButton;
class qvCaption;
class qvCheckbox;
class qvControl;
class qvEditField;
class qvFill;
class qvMenu;

// The panels and windows the preferences reach. Every call does nothing
// where its panel or window does not exist; the defaults stand for a
// program without panels.
class PrefsDialogLinks {
public:
    virtual ~PrefsDialogLinks() = default;
    // Whether the 3D Preview panel exists.
    virtual bool previewExists() { return false; }
    // The camera of the 3D Preview's main view, or null.
    virtual Camera* previewMainCamera() { return nullptr; }
    // Gives the view cameras of the current scene their clipping.
    virtual void setViewCamerasClipping(double /*nearDistance*/, double /*farDistance*/) {}
    // The refreshes after a restore, in this order: the timeline's preset
    // menu, the animation controls' preset menus, the object panel, the
    // workspaces with the frame window's workspace menu, then (after the
    // swatch libraries are read again) the four swatch panels.
    virtual void rebuildTimelinePresets() {}
    virtual void refreshAnimationPresets() {}
    virtual void refreshObjectPanel() {}
    virtual void reloadWorkspaces() {}
    virtual void updateSwatchPanels() {}
    virtual void redrawFrameWindow() {}
};

// The dialog's command ids.
enum PrefsCommand : int {
    kPrefsOk = 1,
    kPrefsShadowMenu = 3,
    kPrefsSaveModeMenu = 4,
    kPrefsRestore = 8,
    kPrefsRestoreSwatches = 9,
    kPrefsRestoreWorkspaces = 10,
    kPrefsRestoreGradients = 12,
    kPrefsRestorePrefs = 13,
    kPrefsOffsetX = 14,
    kPrefsOffsetY = 15,
    kPrefsOffsetZ = 16,
    kPrefsGroundOffset = 18,
    kPrefsUndos = 19,
    kPrefsNear = 20,
    kPrefsFar = 21,
    kPrefsMultiThreaded = 26,
    kPrefsRealtimeSliders = 30,
    kPrefsToolTips = 32,
    kPrefsHardShading = 33,
    kPrefsTextureWidth = 34,
    kPrefsTextureHeight = 35,
};

class VividPrefsDialog : public qvTabbedWindow {
public:
    // Builds every control from the current values of scenes (and its
    // preferences), then shows the window. links may be null.
    VividPrefsDialog(const qvRect& bounds, const char* title, VividSceneManager* scenes,
                     PrefsDialogLinks* links);
    ~VividPrefsDialog() override;

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;

    // Resets the preferences and the controls to the factory values (the
    // multi-threaded rendering setting is kept).
    virtual void restoreFactorySettings();
    // Installs the user's files again from the support files; unused is
    // passed as false and counts for nothing. The names of the items that
    // were to be replaced and could not be.
    virtual std::vector<std::string> reinstallUserFiles(bool swatches, bool workspaces, bool unused,
                                                        bool gradients, bool userPrefs);

    // The controls, for the tests: an edit field, a check box or the menus
    // by command id (null for another id).
    qvEditField* field(int commandId) const;
    qvCheckbox* checkbox(int commandId) const;
    qvMenu* shadowMenu() const { return shadowMenu_; }
    qvMenu* saveModeMenu() const { return saveModeMenu_; }
    qvButton* restoreButton() const { return restoreButton_; }
    qvButton* okButton() const { return okButton_; }

private:
    void buildControls();
    void applyOffset(int commandId);
    void applyUndos();
    void applyClipping();
    void showMainCameraClipping();
    void applySaveMode(int itemId);
    void applyToolTips();
    void restore();

    VividSceneManager* scenes_;
    PrefsDialogLinks* links_;
    PrefsDialogLinks noLinks_;
    qvMenu* shadowMenu_ = nullptr;
    qvMenu* saveModeMenu_ = nullptr;
    qvButton* restoreButton_ = nullptr;
    qvButton* okButton_ = nullptr;
    // Every control, in the order it was made; deleted in reverse.
    std::vector<qvWindow*> owned_;
};

// Selects the Shadow Map Size item for a size: the first item whose size is
// not below it; none above 4096.
void selectShadowMapItem(qvMenu& menu, int size);
// The one-time note that a tool tips change waits for the next start: set
// at the start of a run, cleared once the note was shown. Tests set it back.
void resetToolTipsRestartNote();
