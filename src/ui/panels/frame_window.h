// VividFrameWindow: the set-up window, the workspace whose layout holds
// the program's panels: an MDI child of the frame window's MDI client.
// While it exists its handle owns the alerts and questions that name no
// owner.
#pragma once

#include "core/grow_array.h"
#include "toolkit/frame/frame_window.h"

class ObjectScrap;
class VividObjectManager;
class VividSceneManager;

class VividFrameWindow : public qvFrameWindow {
public:
    // With set-up mode the window shows its top bar. The workspace starts
    // as a copy of tree (one empty frame without one).
    VividFrameWindow(const qvRect& rect, qvWindow* parent, const char* title, bool setUpMode,
                     bool modal, qvFrameTree* tree);
    ~VividFrameWindow() override;

    // The workspace bar's buttons and menu; the event always travels on.
    bool handleEvent(qvEvent& event) override;
    // Edit > Duplicate of the set-up window: the object manager duplicates
    // the selection.
    bool duplicateSelection(int mode);
    // Edit > Copy puts the selected objects into the object clipboard;
    // Edit > Paste copies them into the current scene as the new selection.
    bool canCopy() override;
    bool canPaste() override;
    bool copy() override;
    bool paste(bool asNewLayer) override;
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

private:
    HWND previousAlertOwner_ = nullptr;
    ObjectScrap* scrap_ = nullptr;
    VividObjectManager* objects_ = nullptr;
    VividSceneManager* scenes_ = nullptr;
};
