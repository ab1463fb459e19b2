// VividFrameWindow: the set-up window, the workspace whose layout holds
// the program's panels: an MDI child of the frame window's MDI client.
// While it exists its handle owns the alerts and questions that name no
// owner. It turns the program's shortcut keys into commands and answers
// the Edit menu's Cut, Copy, Paste and Duplicate for scene objects, their
// curves and Sets (each offered to the Material Editor first).
#pragma once

#include "core/grow_array.h"
#include "toolkit/frame/frame_window.h"

class ObjectScrap;
class VividObjectManager;
class VividSceneManager;

// What a key pressed in the set-up window does (setupKeyAction).
enum class SetupKey : int {
    None,             // nothing, the key counts as handled
    Workspace,        // command 500 + value to the window (workspace buttons)
    EditCommand,      // the application's Edit or File command value
    GroupLayers,      // the Object List groups (value 0) or ungroups (1)
    Preferences,      // the Preferences dialog
    OpenScene,        // the Open dialog
    LatheObject,      // a new lathe object
    IllustratorFile,  // Open Illustrator File
    ImportModel,      // Import 3D Model
    DumpStats,        // the objects' statistics
    Primitive,        // a new primitive
    Text3D,           // the 3D Text dialog on a new text
    ExportModel,      // Export 3D Model
    SaveProject,      // Save
    Undo,
    Redo,
    ObjectControls,   // Object Controls command: value 10 Delete, 1001/1002 (de)select all
    DuplicateRender,  // Duplicate, then Render Test
    RenderTest,       // the 3D Preview's Render Test
    RenderFrame,      // the Output panel's Render Frame (Stop while rendering)
    FrameStep,        // the timeline's current frame moves by value
    DeleteKey,        // the Material Editor's selection, else Object Controls' Delete
    SpaceTick,        // the timeline's space-bar tick count
    ClearSelection,   // Escape
    Tool,             // the interaction tool becomes value
    Mode,             // the interaction mode becomes value
    FirstFrame,       // the first frame (value 1: of the work range)
    SegmentStep,      // the previous (value -1) or next (1) segment
    DeleteSegments,   // the selected segments
    Unhandled,        // not a key of the window
};

struct SetupKeyResult {
    SetupKey action = SetupKey::Unhandled;
    int value = 0;
    bool shift = false;  // Shift extends (segments) or uses the work range
};

// The keys' table. key is the toolkit's key code: a character as typed (a
// letter with Ctrl as its lower-case letter), or 1000 plus the virtual-key
// code of Delete, Home, the arrows and (with Ctrl) the digit keys.
SetupKeyResult setupKeyAction(int key, bool ctrl, bool shift, bool alt);

// Whether an action changes the scene (refused while a frame renders).
bool setupKeyChangesScene(SetupKey action);

class VividFrameWindow : public qvFrameWindow {
public:
    // With set-up mode the window shows its top bar. The workspace starts
    // as a copy of tree (one empty frame without one).
    VividFrameWindow(const qvRect& rect, qvWindow* parent, const char* title, bool setUpMode,
                     bool modal, qvFrameTree* tree);
    ~VividFrameWindow() override;

    // The workspace bar's buttons and menu; the event always travels on.
    bool handleEvent(qvEvent& event) override;
    // The shortcut keys; key releases stop here.
    bool onKeyDown(qvEvent& event) override;
    bool onKeyUp(qvEvent&) override { return false; }
    void onLoseFocus() override {}
    // The idle step of every window in the set-up window's tree, not only
    // of the focused one's.
    void idleRefresh() { onIdleTree(); }
    // Carries out a key's action as a press with these modifiers would.
    void runKey(int key, bool ctrl, bool shift, bool alt);

    // Edit commands: each is offered to the Material Editor first.
    bool handlesEditCommands() override { return true; }
    bool canCopy() override;
    bool canPaste() override;
    // Copy: true only when something was copied.
    bool copy() override;
    // Cut deletes only what Copy copied.
    bool cut() override;
    // Menu Paste: no offset; asNewLayer makes a new object for the curves.
    bool paste(bool asNewLayer) override;
    bool duplicate() override { return duplicateSelection(1); }
    // Duplicate: copy, then paste on a new layer, moved by the preferences'
    // duplication offset when withOffset is set. Always true.
    virtual bool duplicateSelection(int withOffset);
    // Pastes the object clipboard into the current scene: its objects, then
    // its curves into the selected drawn object (or a new one on a new
    // layer). False when nothing was pasted.
    bool pasteScrap(bool withOffset, bool onNewLayer);

    // The application's clipboard and managers (not owned); the edit
    // commands do nothing without them.
    void setDocument(ObjectScrap* scrap, VividObjectManager* objects, VividSceneManager* scenes) {
        scrap_ = scrap;
        objects_ = objects;
        scenes_ = scenes;
    }
    // Whether the window draws its own menu bar (then the menu refresh goes
    // to those menus instead of the frame's).
    bool hasOwnMenuBar() const { return false; }

    // The window's own close box asks the program to end.
    bool onOtherMessage(qvEvent& event) override;

    // Set when the user confirmed cancelling the changes made since the
    // window opened.
    bool revertRequested = false;

    // Whether the question about pasting curves without an offset is still
    // to be asked in this run.
    static bool askCurveOffset;

private:
    // The backquote: the frame under the pointer is maximised, or the kept
    // layout comes back.
    void toggleFrameUnderPointer();
    void sendApplicationCommand(int id);
    // Copies the selection: false when it was empty or refused.
    bool copySelection();
    void refreshPreview();

    HWND previousAlertOwner_ = nullptr;
    ObjectScrap* scrap_ = nullptr;
    VividObjectManager* objects_ = nullptr;
    VividSceneManager* scenes_ = nullptr;
};
