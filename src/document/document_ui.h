// What the document managers ask of the windows and of the application's
// other managers (the file dialogs go through qvFileSpec): the preferences
// dialog, the key states, the screen and the frame and set-up windows,
// questions, the panels they refresh and the passes of the track, object,
// camera and frame managers after a scene changed.
//
// The managers are engine code; the application fills this interface at
// start-up with its windows and managers. The default answers as a program
// without windows would: no key is held, questions take their first answer,
// nothing is shown.
#pragma once

#include <memory>

#include "core/color.h"

class CommandEnabler;
class ImageBuffer;
class RenderItemReceiver;
class SceneX;

// A render window as the engine knows it: the interface's own handle.
struct RenderWindowHandle;

// A window rectangle: position and size in screen pixels.
struct WindowBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class DocumentUi {
public:
    virtual ~DocumentUi() = default;
    // Runs the preferences dialog; the result of the 3D Preview panel's
    // update afterwards (0 without the panel).
    virtual int showPreferencesDialog() { return 0; }
    // The current scene was replaced by one named name.
    virtual void sceneReplaced(const char* /*name*/) {}

    // Modifier keys held at the moment of the call.
    virtual bool isAltDown() { return false; }
    virtual bool isShiftDown() { return false; }
    virtual bool isControlDown() { return false; }
    // The screen's size in pixels.
    virtual int screenWidth() { return 1024; }
    virtual int screenHeight() { return 768; }

    // The frame window: its rectangle (false without a window) and moving
    // it (with repainting).
    virtual bool frameWindowBox(WindowBox&) { return false; }
    virtual void moveFrameWindow(const WindowBox&) {}
    // The set-up window (the panels' window): whether it exists, its
    // rectangle, whether it is maximized (false when its placement cannot be
    // read), showing it maximized, giving it new bounds (the client size set
    // to the box's size and its layout redone) and giving it the focus.
    virtual bool setupWindowExists() { return false; }
    virtual bool setupWindowBox(WindowBox&) { return false; }
    virtual bool setupWindowMaximized(bool& /*maximized*/) { return false; }
    virtual void showSetupWindowMaximized() {}
    virtual void placeSetupWindow(const WindowBox&) {}
    virtual void focusSetupWindow() {}
    // A question with three buttons over the set-up window: 1, 2 or 3 for
    // the button chosen.
    virtual int askUser(const char* /*text*/, const char* /*button1*/, const char* /*button2*/,
                        const char* /*button3*/, const char* /*caption*/) {
        return 1;
    }

    // The texture cache and the renderer's background texture.
    virtual void clearTextureCache() {}
    virtual void releaseBackgroundTexture() {}
    // Releases the cached textures of the scene's visible pictures and
    // textured materials.
    virtual void releaseRendererTextures(SceneX*) {}

    // The track manager. Without one (the default) the manager's lines that
    // need it are not written and the passes below do nothing.
    virtual bool hasTrackManager() { return false; }
    virtual bool simulationOn() { return true; }
    virtual void setSimulationOn(bool) {}
    // Whether the track manager groups tracks in sets.
    virtual bool tracksInSets() { return false; }
    // After a load: sets mode on for the scene, the sets, the element
    // caches and the animated elements rebuilt.
    virtual void rebuildTrackState(SceneX*) {}
    // After a project is read: the scene's groups moved onto the Sets.
    virtual void rebuildSets() {}
    // After a load: the text blocks relinked, the tracks dropped (keeping
    // the selection) and refreshed.
    virtual void relinkTextBlocksAndTracks() {}
    // Removes every track row (keepSelection as asked) and, when rebuild,
    // builds the timeline again.
    virtual void removeAllTracks(bool /*keepSelection*/, bool /*rebuild*/) {}
    // Resets the segments of every track (files of an older major version).
    virtual void resetAllTrackSegments() {}
    // Puts the current frame at time.
    virtual void setCurrentFrame(double) {}

    // The object manager: the object it holds released, its selection
    // cleared, its current object forgotten.
    virtual void releaseHeldObject() {}
    virtual void clearObjectSelection() {}
    virtual void forgetCurrentObject() {}

    // The forces and frame managers' blocks (null when there is none); the
    // frame manager's current layout is cleared before it is written.
    virtual CommandEnabler* forcesManager() { return nullptr; }
    virtual CommandEnabler* frameManager() { return nullptr; }
    virtual void clearCurrentLayout() {}
    // The set-up window's live panel layout becomes the current one.
    virtual void captureLayout() {}
    // The frame manager's workspace trees: freed before an open, the three
    // workspace files read again after the Prefs file, the panels' saved
    // states re-applied, and the main window moved to its recorded place.
    virtual void freeLayouts() {}
    virtual void loadWorkspaces() {}
    virtual void restorePanelStates() {}
    virtual void applyWindowLocation() {}
    // The batch queue that takes render items read from a project, or null.
    virtual RenderItemReceiver* renderItemReceiver() { return nullptr; }
    // The panels after a load: the current layout made sure of (unless
    // keepLayout), then the panels reset.
    virtual void resetPanels(bool /*keepLayout*/, bool /*newScene*/) {}
    // Updates the main panels' controls (3D Preview, Output, Material
    // Editor, the swatch panels, Object Drawing, Object List).
    virtual void refreshMainPanels() {}
    // Refreshes the panels an undone or redone step touched: set 1
    // everything, 2 lights, 3 tracks and animation panels, 4 the object
    // manager with its panels, 5 tracks, animation panels and Object
    // Controls.
    virtual void refreshAfterUndo(int /*set*/) {}
    // After the scene changed in memory: the object manager's state, the
    // style and lighting-style swatch panels and the Light Editor.
    virtual void refreshAfterSceneChange() {}
    // Before a scene closes: the panels let go of what the scene's libraries
    // hold (emptied first when emptyLibraries).
    virtual void releaseLibraries(bool /*emptyLibraries*/) {}
    // The Object List and Object Drawing panels updated, the tracks dropped
    // keeping the selection.
    virtual void afterObjectsDeleted() {}

    // --- Rendering to files ---

    // Makes a render window at box with title that shows image over
    // background (showOverBackground when the alpha mask is off) and takes
    // the image; null when there is no window to make (the image is then
    // handed back in image).
    virtual RenderWindowHandle* createRenderWindow(const WindowBox& /*box*/, const char* /*title*/,
                                                   std::unique_ptr<ImageBuffer>& /*image*/,
                                                   bool /*showOverBackground*/,
                                                   const ColorRGBA& /*background*/) {
        return nullptr;
    }
    // A new render window joins the document windows (the Window menu),
    // is sized to its image, shown, redrawn with the frame manager's main
    // window, given the focus, and the menus are refreshed.
    virtual void openRenderWindow(RenderWindowHandle*) {}
    // The number of open document (render) windows.
    virtual int documentWindowCount() { return 0; }
    virtual void setRenderWindowTitle(RenderWindowHandle*, const char*) {}
    // Hands the window the image (the window takes it), shows and redraws it.
    virtual void showRenderImage(RenderWindowHandle*, std::unique_ptr<ImageBuffer>) {}
    // Lets the window's pending messages run (the user may close it: its
    // close box cancels the render with reason -10000).
    virtual void pumpRenderWindow(RenderWindowHandle*) {}
    // Saves the window's image at path as a picture of the type (the
    // type's extension added): 0, or -1.
    virtual int saveRenderWindowImage(RenderWindowHandle*, const char* /*path*/, int /*type*/) {
        return -1;
    }
    // Takes the window out of the document windows and destroys it.
    virtual void destroyRenderWindow(RenderWindowHandle*) {}
    // Whether Escape is held now.
    virtual bool isEscapeDown() { return false; }
    // Switches the drawing of the 3D Preview's main camera view; false when
    // the panel or the view does not exist.
    virtual bool setPreviewDrawing(bool /*on*/) { return false; }
    // Updates the 3D Preview panel's controls.
    virtual void updatePreviewControls() {}
    // Whether the Object List panel exists.
    virtual bool objectListExists() { return false; }
    // The render item's project became the application's scene file.
    virtual void setSceneFile(const char* /*path*/) {}
};

// The installed interface, else the default one.
DocumentUi& documentUi();
// Installs the application's interface (not owned); null restores the
// default.
void installDocumentUi(DocumentUi* ui);
