/*
 * Turns menu and accelerator commands into the application's actions. dispatchMenuCommand first
 * refuses most commands while a frame renders, then hands each id range to one QuorvaneApp
 * handler. The handlers mostly stop timeline playback, then act through the scene and object
 * managers, or pass a numbered command to the Object Controls or Output panel. updateMenuItems
 * does the reverse: it re-reads the submenu handles and rebuilds the recent-scenes list. It then
 * greys, enables or checks items from the current scene, focus and selection, and reports whether
 * one queried item ended up enabled.
 */
#include "app/menu_commands.h"

#include <string>

#include "app/quorvane_app.h"
#include "core/afile.h"
#include "core/path_name.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "text/text_block.h"
#include "toolkit/alert.h"
#include "toolkit/key_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/question_dialog.h"
#include "toolkit/render_state.h"
#include "toolkit/window.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"

namespace {

// The kind passed with every panel command sent from this file.
constexpr int kPanelCommandKind = 21;
// The room for a recent project's file name in its menu item; the buffer has one extra byte for
// the terminator.
constexpr int kRecentNameSize = 256;

// A command for the Object Controls panel; nothing happens without it.
void objectControlsCommand(QuorvaneApp& app, int code, int argument) {
    // With no frame manager or no such panel, the command is dropped without notice.
    qvWindow* panel = app.frameManager ? app.frameManager->panel(kPanelObjectControls) : nullptr;
    if (panel) panel->sendCommand(code, argument, kPanelCommandKind);
}

// The window that handles edit commands for the focused toolkit window:
// that window or the nearest of its parents that does (a click on a row of
// the Material Editor leaves the focus on the row's picture), else null.
qvWindow* focusedEditHandler() {
    // Walks up from the focused window through getParent; the result is null when nothing has
    // focus or no window in the chain answers handlesEditCommands.
    for (qvWindow* w = focusedWindow(); w != nullptr; w = w->getParent())
        if (w->handlesEditCommands()) return w;
    return nullptr;
}

// The window that takes Cut, Copy, Paste and Duplicate: the focused edit
// handler, else the set-up window.
qvWindow* editTarget(QuorvaneApp& app) {
    qvWindow* handler = focusedEditHandler();
    // updateMenuItems uses this too, so Cut, Copy and Paste grey according to the same window that
    // would receive them.
    return handler != nullptr ? handler : app.setUpWindow();
}

}  // namespace

void dispatchMenuCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    QuorvaneApp* app = theApp();
    // The low word is read as a signed 16-bit value, and the ranges below test that number. For
    // example, 1012 stays 1012.
    int id = static_cast<short>(LOWORD(wParam));
    // During a render only Render Frame and ids 5004 to 5099 (the set-up and document window
    // choices) get through. About and Help, 5001 and 5002, fall outside that range and are
    // refused.
    if (app && renderInProgress() && id != MenuCommand::RenderFrame &&
        !(id >= MenuCommand::SetUpWindow && id <= 5099)) {
        // While a frame renders only Render Frame (its Stop) and the window
        // choices act; Exit ends the program once the render has stopped.
        if (id == MenuCommand::Exit) {
            deferCloseDuringRender(frame);
        } else {
            refusedDuringRender();
        }
        return;
    }
    // Each range reaches exactly one handler. For example, id 205 goes to openRecentScene, which
    // opens the recent project at position 4.
    if (app && id >= 1001 && id <= 1016) {
        app->onFileCommand(id);
    } else if (app && id >= 201 && id <= 299) {
        app->openRecentScene(id);
    } else if (app && id >= 2001 && id <= 2018) {
        app->onEditCommand(id);
    } else if (app && id >= 3001 && id <= 3013) {
        app->onObjectCommand(id);
    } else if (app && id >= 4001 && id <= 4014) {
        app->onPanelCommand(id);
        // A panel toggle changes what is shown, so every item is refreshed afterwards to keep the
        // Panel menu's checks accurate.
        app->updateMenuItems(-1);
    } else if (app && id >= 5001 && id <= 5099) {
        app->onWindowCommand(id);
    } else {
        // Ids outside every range, and all ids when there is no application, fall through to the
        // MDI frame's default handling.
        DefFrameProcA(frame, app ? app->mdiClient : nullptr, WM_COMMAND, wParam, lParam);
    }
}

void updateAllMenuItems() {
    if (theApp()) theApp()->updateMenuItems(-1);
}

void QuorvaneApp::onFileCommand(int id) {
    // Every file command first stops timeline playback.
    stopPlayback();
    switch (id) {
        case MenuCommand::NewScene:
            if (askSaveChanges()) {
                sceneManager->writePrefs();
                sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
                // The path is cleared after the new scene opens, so a later Save asks where to
                // save.
                sceneFile.clear();
            }
            break;
        case MenuCommand::OpenScene:
            if (askSaveChanges()) {
                PathName chosen;
                sceneFile.toPathName(chosen);
                // The dialog starts from the current project's path. If it is cancelled or fails,
                // the path is forgotten.
                if (sceneManager->openSceneDialog(chosen, 0)) {
                    sceneFile = qvFileSpec(chosen.c_str());
                } else {
                    sceneFile.clear();
                }
            }
            break;
        case MenuCommand::Close: {
            qvWindow* focused = windowOfHandle(GetFocus());
            // Only a window in the document list is closed; the set-up window and unlisted windows
            // are left alone.
            if (focused && documentWindowIndex(focused) >= 0) {
                // The window is removed from the list before it is deleted, so the Window menu and
                // the idle-redraw list never hold a deleted window.
                removeDocumentWindow(focused);
                delete focused;
            }
            break;
        }
        case MenuCommand::SaveScene:
        case MenuCommand::SaveSceneAs: {
            PathName path;
            sceneFile.toPathName(path);
            // The second argument asks for Save As; the remembered path changes only when
            // saveProject returns 0.
            if (sceneManager->saveProject(path, id == MenuCommand::SaveSceneAs, 0) == 0) {
                sceneFile = qvFileSpec(path.c_str());
            }
            break;
        }
        case MenuCommand::SavePicture: {
            qvWindow* active = activeWindow();
            // Render windows save their pictures once they exist.
            if (!active || active == setUpWindow() || documentWindowIndex(active) < 0) {
                showAlert("\rA rendering window must be selected to save a picture.", nullptr);
            }
            break;
        }
        case MenuCommand::Revert:
            // Answer 1 is Yes. The scene is reopened only when there is a remembered path, so an
            // untitled scene is left unchanged.
            if (askUser(nullptr,
                        "\rAre you sure you want to revert to the last saved scene?\r\rAny unsaved "
                        "changes will be lost.",
                        "Yes", "No", nullptr, 0, "") == 1 &&
                sceneFile.getPath()[0] != '\0') {
                openProject(sceneFile.getPath());
            }
            break;
        case MenuCommand::RenderFrame: {
            qvWindow* output = frameManager->panel(kPanelOutput);
            // Render Frame goes to the Output panel as command 11; without that panel nothing
            // happens.
            if (output) output->sendCommand(11, 0, kPanelCommandKind);
            break;
        }
        case MenuCommand::Preferences:
            sceneManager->showPreferencesDialog();
            break;
        case MenuCommand::Exit:
            if (askSaveChanges()) {
                sceneManager->writePrefs();
                requestQuit();
            }
            break;
        default:
            break;
    }
}

void QuorvaneApp::openRecentScene(int id) {
    stopPlayback();
    // n is the item's position in the Recent submenu. With three recent projects, ids 201 to 203
    // open them and 204, the item just past the list, clears the list.
    int n = id - MenuCommand::OpenRecentScene;
    if (n >= prefs->recentProjectCount()) {
        // "Clear Recent Scenes".
        prefs->clearRecentProjects();
        sceneManager->writePrefs();
        return;
    }
    std::string path = prefs->recentProject(n);
    // The save question comes after the clear case, so clearing the list never asks about the
    // scene.
    if (!askSaveChanges()) return;
    sceneManager->writePrefs();
    AFile file(path.c_str());
    // Opening for reading checks that the file can still be read. A file that can't be opened is
    // reported and dropped from the list, and the current scene stays open.
    if (file.openRead() != 0) {
        showAlert((std::string("\rUnable to open:\r") + path).c_str(), nullptr);
        prefs->removeRecentProject(n);
        return;
    }
    // The check's handle is closed before openProject reads the file itself.
    file.close();
    openProject(path.c_str());
}

void QuorvaneApp::onEditCommand(int id) {
    stopPlayback();
    // Holding Shift turns Paste into Paste on New Layer.
    if (id == MenuCommand::Paste && isShiftDown()) id = MenuCommand::PasteOnNewLayer;
    VividFrameWindow* setUp = setUpWindow();
    // The set-up window copies and pastes through the program's clipboard.
    if (setUp) setUp->setDocument(objectScrap, objectManager, sceneManager);
    switch (id) {
        case MenuCommand::Undo:
            sceneManager->undo();
            break;
        case MenuCommand::Redo:
            sceneManager->redo();
            break;
        case MenuCommand::Cut:
        case MenuCommand::Copy:
        case MenuCommand::Paste:
        case MenuCommand::Duplicate: {
            qvWindow* focused = focusedEditHandler();
            if (focused) {
                // The focused handler gets the first try. A false result, or having no handler at
                // all, falls through to the set-up window.
                bool done = id == MenuCommand::Cut     ? focused->cut()
                            : id == MenuCommand::Copy  ? focused->copy()
                            : id == MenuCommand::Paste ? focused->paste(false)
                                                       : focused->duplicate();
                if (done) break;
            }
            if (!setUp) break;
            if (id == MenuCommand::Cut) setUp->cut();
            if (id == MenuCommand::Copy) setUp->copy();
            if (id == MenuCommand::Paste) setUp->paste(false);
            // Duplicate on the set-up window duplicates its selection once.
            if (id == MenuCommand::Duplicate) setUpWindow()->duplicateSelection(1);
            break;
        }
        case MenuCommand::PasteOnNewLayer:
            if (setUp) setUp->paste(true);
            break;
        case MenuCommand::Delete:
            // Deletion, clearing and selection are passed to Object Controls as numbered commands;
            // they do nothing while that panel is absent.
            objectControlsCommand(*this, 10, 0);
            break;
        case MenuCommand::ClearObjects:
            objectControlsCommand(*this, 6, 0);
            break;
        case MenuCommand::ClearScene:
            objectControlsCommand(*this, 7, 0);
            break;
        case MenuCommand::SelectAll:
            objectControlsCommand(*this, 2, 1001);
            break;
        case MenuCommand::SelectInvisible:
            objectControlsCommand(*this, 2, 1003);
            break;
        case MenuCommand::DeselectAll:
            objectControlsCommand(*this, 2, 1002);
            break;
        case MenuCommand::MoveTo3DCenter:
            objectControlsCommand(*this, 11, 0);
            break;
        default:
            break;
    }
}

void QuorvaneApp::onObjectCommand(int id) {
    stopPlayback();
    switch (id) {
        case MenuCommand::ResetObjectTransform:
            // These are also passed to Object Controls. The creation commands share command 3 and
            // differ only in their argument.
            objectControlsCommand(*this, 8, 0);
            break;
        case MenuCommand::CreateTextObject:
            objectControlsCommand(*this, 3, 3);
            break;
        case MenuCommand::CreateLatheObject:
            objectControlsCommand(*this, 3, 9);
            break;
        case MenuCommand::Create3DPrimitive:
            objectControlsCommand(*this, 3, 4);
            break;
        case MenuCommand::CreateNullObject:
            objectControlsCommand(*this, 3, 10);
            break;
        case MenuCommand::OpenIllustratorFile:
            objectControlsCommand(*this, 3, 1);
            break;
        case MenuCommand::Import3DModel:
            objectControlsCommand(*this, 3, 5);
            break;
        case MenuCommand::Export3DModel: {
            // 0 means the export succeeded. kNothingToExport gets its own alert;
            // kModelExportRefused gets none here.
            int result = objectManager->exportObjects();
            if (result == kNothingToExport) {
                showAlert("\rThere are no objects to export.", nullptr);
            } else if (result != 0 && result != kModelExportRefused) {
                // A refusing writer has said why already.
                showAlert(
                    "\rUnable to export this scene. Please check file/folder permissions and try "
                    "again.",
                    nullptr);
            }
            break;
        }
        case MenuCommand::ConvertToLatheObject:
            // This goes straight to the object manager; updateMenuItems enables it only when the
            // current object is extruded.
            objectManager->convertObject();
            break;
        case MenuCommand::ConvertTextToOutlines:
            objectControlsCommand(*this, 18, 0);
            break;
        default:
            break;
    }
}

void QuorvaneApp::onPanelCommand(int id) {
    // The command's offset in the Panel menu is mapped to a panel slot. For example, 4003 is
    // offset 2.
    frameManager->togglePanel(VividFrameManager::commandIdAt(id - MenuCommand::TogglePanel));
}

void QuorvaneApp::onWindowCommand(int id) {
    // About and Help return before playback is stopped, so a running timeline keeps playing.
    if (id == MenuCommand::About) {
        showAboutDialog();
        return;
    }
    if (id == MenuCommand::Help) {
        showHelpDialog();
        return;
    }
    stopPlayback();
    if (id == MenuCommand::SetUpWindow) {
        if (setUpWindow()) {
            // SetFocus gives the set-up window keyboard input, and SetForegroundWindow brings it
            // to the front.
            SetFocus(setUpWindow()->getHwnd());
            SetForegroundWindow(setUpWindow()->getHwnd());
        }
        return;
    }
    // Document windows start at 5005 in list order, so 5006 is index 1. Ids past the end of the
    // list do nothing.
    int i = id - MenuCommand::DocumentWindow;
    if (i >= 0 && i < documentWindows.count) {
        SetFocus(documentWindows[i]->getHwnd());
        takeFocus(documentWindows[i]);
    }
}

void QuorvaneApp::onToolbarCommand(int id) {
    // The toolbar shares its Preferences id with the File menu but has its own Help and About ids.
    if (id == MenuCommand::Preferences) sceneManager->showPreferencesDialog();
    if (id == MenuCommand::ToolbarHelp) showHelpDialog();
    if (id == MenuCommand::ToolbarAbout) showAboutDialog();
}

// A negative id refreshes everything; otherwise only the parts tied to id are refreshed. The
// return value is whether item id ended up enabled, and it is true for ids this method never
// touches.
bool QuorvaneApp::updateMenuItems(int id) {
    bool all = id < 0;
    bool answer = true;
    qvWindow* focused = windowOfHandle(GetFocus());
    qvWindow* focusedTop = focused ? focused->getTopWindow() : nullptr;
    if (menuBar) {
        // Submenus are read by position: File 0 (its Recent submenu at 2), Edit 1, Object 2, Panel
        // 3, Window 4.
        fileMenu = GetSubMenu(menuBar, 0);
        recentMenu = fileMenu ? GetSubMenu(fileMenu, 2) : nullptr;
        editMenu = GetSubMenu(menuBar, 1);
        objectMenu = GetSubMenu(menuBar, 2);
        panelMenu = GetSubMenu(menuBar, 3);
        windowMenu = GetSubMenu(menuBar, 4);
    }
    // Every refresh, even for a single item, stops timeline playback.
    stopPlayback();
    auto enable = [&](HMENU menu, int item, bool on) {
        if (menu)
            EnableMenuItem(menu, static_cast<UINT>(item),
                           MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
        // answer records only the queried item; every other item is still greyed or enabled.
        if (item == id) answer = on;
    };

    // The recent projects: emptied before every refill, so each is listed
    // once whatever the refresh asked for.
    if (recentMenu && (all || id == 1004 || id == MenuCommand::OpenScene)) {
        // Deleting from the last position down keeps the remaining positions valid while items are
        // removed.
        for (int position = GetMenuItemCount(recentMenu) - 1; position >= 0; --position) {
            DeleteMenu(recentMenu, static_cast<UINT>(position), MF_BYPOSITION);
        }
    }
    if (recentMenu && (all || id == MenuCommand::OpenScene)) {
        int count = prefs ? prefs->recentProjectCount() : 0;
        for (int n = 0; n < count; ++n) {
            char name[kRecentNameSize + 1] = {};
            // Only the file name is shown, cut to fit the buffer. The item's command is 201 + n,
            // the same n that openRecentScene reads back.
            fileNameOfPath(prefs->recentProject(n), name, sizeof name);
            InsertMenuA(recentMenu, static_cast<UINT>(n), MF_BYPOSITION | MF_STRING,
                        static_cast<UINT_PTR>(MenuCommand::OpenRecentScene + n), name);
        }
        // With no recent projects the submenu stays empty, with no separator and no Clear item.
        if (count > 0) {
            AppendMenuA(recentMenu, MF_SEPARATOR, 0, nullptr);
            // Inserting at position count puts Clear before the separator appended just above.
            // With two projects the order is the two projects, then Clear, then the separator.
            InsertMenuA(recentMenu, static_cast<UINT>(count), MF_BYPOSITION | MF_STRING,
                        static_cast<UINT_PTR>(MenuCommand::OpenRecentScene + count),
                        "Clear Recent Scenes");
        }
    }

    VividFrameWindow* setUp = setUpWindow();
    // This is also true when nothing has focus, so Save Picture and Close grey only while focus is
    // inside the set-up window.
    bool notSetUp = focusedTop == nullptr || focusedTop != setUp;
    enable(fileMenu, MenuCommand::SavePicture, notSetUp);
    enable(fileMenu, MenuCommand::Close, notSetUp);
    enable(fileMenu, MenuCommand::SaveScene, true);
    enable(fileMenu, MenuCommand::SaveSceneAs, true);
    enable(objectMenu, MenuCommand::Export3DModel, true);

    SceneX* scene = sceneManager ? sceneManager->currentScene() : nullptr;
    int undoCount = 0, redoCount = 0;
    // Undo and Redo follow the scene's history counts; with no scene, both are greyed.
    if (scene) undoRedoCounts(*scene, &undoCount, &redoCount);
    enable(editMenu, MenuCommand::Undo, undoCount >= 1);
    enable(editMenu, MenuCommand::Redo, redoCount >= 1);

    // The Edit, Object, Window and Panel states below are updated only while the set-up window
    // exists.
    if (setUp) {
        qvWindow* target = editTarget(*this);
        enable(editMenu, MenuCommand::Cut, target->canCopy());
        enable(editMenu, MenuCommand::Copy, target->canCopy());
        enable(editMenu, MenuCommand::Paste, target->canPaste());
        // Delete and Reset Object Transform need at least one selected object.
        bool selected = objectManager->selectedObjectCount() >= 1;
        enable(editMenu, MenuCommand::Delete, selected);
        // A handler of its own (the Material Editor) duplicates what it can
        // copy, with or without selected objects.
        enable(editMenu, MenuCommand::Duplicate,
               selected || (target != setUp && target->canCopy()));
        enable(objectMenu, MenuCommand::ResetObjectTransform, selected);
        Object* current = objectManager->currentObject();
        bool convertible = current && current->kind() == ObjectKind::Extruded;
        if (objectMenu) {
            // These two items call EnableMenuItem directly, so a query for either one returns
            // true.
            EnableMenuItem(objectMenu, MenuCommand::ConvertToLatheObject,
                           MF_BYCOMMAND | (convertible ? MF_ENABLED : MF_GRAYED));
            bool text = current && textBlockOfObject(current) != nullptr;
            EnableMenuItem(objectMenu, MenuCommand::ConvertTextToOutlines,
                           MF_BYCOMMAND | (text ? MF_ENABLED : MF_GRAYED));
        }
        if (windowMenu) {
            // Positions 1 through count+3 are unchecked, then one is checked. That position is 3
            // for the set-up window or a focus outside the list, and 4+index for a document
            // window; for example, index 1 checks position 5.
            for (int position = 1; position <= documentWindows.count + 3; ++position) {
                CheckMenuItem(windowMenu, static_cast<UINT>(position),
                              MF_BYPOSITION | MF_UNCHECKED);
            }
            int index = documentWindowIndex(focusedTop);
            CheckMenuItem(windowMenu, static_cast<UINT>(index < 0 ? 3 : 4 + index),
                          MF_BYPOSITION | MF_CHECKED);
        }
        for (int slot = 0; panelMenu && slot < kPanelCount; ++slot) {
            // A negative position skips the slot. A single-id refresh updates only the matching
            // panel; for example, 4003 updates position 2.
            int position = VividFrameManager::slotOfCommandId(slot);
            if (position < 0 || !(all || id == MenuCommand::TogglePanel + position)) continue;
            CheckMenuItem(
                panelMenu, static_cast<UINT>(position),
                MF_BYPOSITION | (frameManager->isPanelShown(slot) ? MF_CHECKED : MF_UNCHECKED));
        }
    }
    return answer;
}
