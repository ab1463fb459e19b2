// The program's command numbers and their dispatch. Commands arrive as
// WM_COMMAND from the frame window's menu bar (menu 100) and accelerators
// (table 209), and from the set-up window's own menus; dispatchMenuCommand
// hands each range to its handler of QuorvaneApp.
#pragma once

#include <windows.h>

namespace MenuCommand {
enum : int {
    OpenRecentScene = 201,  // 201-299: the recent projects, then "Clear Recent Scenes"
    NewScene = 1001,
    OpenScene = 1002,
    Close = 1006,
    SaveScene = 1007,
    SaveSceneAs = 1008,
    SavePicture = 1009,
    Revert = 1010,
    RenderFrame = 1012,
    Preferences = 1014,
    Exit = 1016,
    Undo = 2001,
    Redo = 2002,
    Cut = 2004,
    Copy = 2005,
    Paste = 2006,
    PasteOnNewLayer = 2007,
    Delete = 2009,
    ClearObjects = 2010,
    ClearScene = 2011,
    Duplicate = 2013,
    SelectAll = 2014,
    SelectInvisible = 2015,
    DeselectAll = 2016,
    MoveTo3DCenter = 2018,
    ResetObjectTransform = 3001,
    CreateTextObject = 3003,
    CreateLatheObject = 3004,
    Create3DPrimitive = 3005,
    CreateNullObject = 3006,
    OpenIllustratorFile = 3008,
    Import3DModel = 3009,
    Export3DModel = 3010,
    ConvertToLatheObject = 3012,
    ConvertTextToOutlines = 3013,
    TogglePanel = 4001,  // 4001-4014: the Panel menu in its order
    About = 5001,
    Help = 5002,
    SetUpWindow = 5004,
    DocumentWindow = 5005,  // 5005-5099: the document windows in list order
    // The set-up window's own Help and About items.
    ToolbarHelp = 6001,
    ToolbarAbout = 6003,
};
}  // namespace MenuCommand

// Routes a WM_COMMAND of the frame window by its id's range; ids of no range
// go to DefFrameProcA.
void dispatchMenuCommand(HWND frame, WPARAM wParam, LPARAM lParam);
// QuorvaneApp::updateMenuItems (-1) of the application, when there is one.
void updateAllMenuItems();
