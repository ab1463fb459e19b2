/*
 * Sets up and runs the main MDI frame window. Creating the window registers the file associations,
 * loads the accelerators, makes the MDI client and initializes the application; closing it asks
 * about unsaved changes, then writes the preferences and window layout before destroying it. Also
 * writes the shell's per-extension registry entries and opens a .qva or .qvp file named on the
 * command line.
 */
#include "app/app_frame.h"

#include <shlobj.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "app/app_paths.h"
#include "app/menu_commands.h"
#include "app/quorvane_app.h"
#include "core/path_name.h"
#include "document/scene_manager.h"
#include "toolkit/alert.h"
#include "toolkit/message_loop.h"
#include "toolkit/render_state.h"
#include "ui/panels/frame_manager.h"

namespace {

struct Association {
    const char* extension;
    const char* progId;
    int iconPosition;
};

// Icon positions count the icon groups in resource order: 209 is 0, then
// 220, 221 ... 226.
constexpr Association kAssociations[] = {
    {".qvp", "Quorvane.Solidarium.Project", 2}, {".qvi", "Quorvane.LightingStyle.Swatch", 3},
    {".qvl", "Quorvane.Lighting.Swatch", 4},    {".qvm", "Quorvane.Material.Swatch", 5},
    {".qvs", "Quorvane.ObjectStyle.Swatch", 6}, {".qvo", "Quorvane.Object.Icon", 7},
};

// The byte count includes the terminating NUL, as REG_SZ data expects.
void setDefaultValue(HKEY key, const std::string& text) {
    RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

// Opens the key if it exists, or else creates it persistently, with write access; true only on
// success.
bool createKey(HKEY parent, const char* name, HKEY* out) {
    return RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                           out, nullptr) == ERROR_SUCCESS;
}

// The rest of the start-up, run while the frame window is created.
void completeStartUp(HWND hwnd) {
    QuorvaneApp* app = theApp();
    registerFileAssociations(programFileName().c_str());
    // Tells the shell that associations changed so that file icons and open commands take effect.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    app->accelerators = LoadAcceleratorsA(app->instance, MAKEINTRESOURCEA(kAcceleratorsId));
    // If the accelerators fail to load, no MDI client is made and the application is not
    // initialized.
    if (!app->accelerators) return;
    CLIENTCREATESTRUCT client = {};
    // The fifth top-level menu is the one the MDI client adds its child-window list to.
    client.hWindowMenu = GetSubMenu(GetMenu(hwnd), 4);
    client.idFirstChild = kFirstMdiChildId;
    app->mdiClient = CreateWindowExA(
        0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
        hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMdiClientId)), app->instance, &client);
    ShowWindow(app->mdiClient, SW_SHOW);
    setFrameWindows(hwnd, app->mdiClient, app->accelerators);
    app->menuBar = GetMenu(hwnd);
    app->initialize(true);
    app->cacheSubmenus();
}

void closeFrame(HWND hwnd) {
    QuorvaneApp* app = theApp();
    // Without the accelerators start-up stopped before the managers were
    // made: there is no scene to ask about and nothing to record.
    if (!app || !app->sceneManager) {
        DestroyWindow(hwnd);
        return;
    }
    // Cancelling at the save prompt keeps the frame open and records nothing.
    if (!app->askSaveChanges()) return;
    app->sceneManager->writePrefs();
    app->frameManager->captureLayout(nullptr);
    DestroyWindow(hwnd);
}

}  // namespace

bool registerFrameClass(HINSTANCE instance) {
    WNDCLASSA frameClass = {};
    frameClass.style = 0;
    frameClass.lpfnWndProc = frameWindowProc;
    frameClass.hInstance = instance;
    frameClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kProgramIconId));
    frameClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Light grey background brush, 0xEE in each channel.
    frameClass.hbrBackground = CreateSolidBrush(RGB(0xEE, 0xEE, 0xEE));
    frameClass.lpszMenuName = MAKEINTRESOURCEA(kMenuResourceId);
    frameClass.lpszClassName = kFrameClassName;
    return RegisterClassA(&frameClass) != 0;
}

LRESULT CALLBACK frameWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    QuorvaneApp* app = theApp();
    switch (message) {
        case WM_CREATE:
            completeStartUp(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            // A render in progress is cancelled first; the close comes back
            // once it has let go of the scene.
            if (deferCloseDuringRender(hwnd)) return 0;
            closeFrame(hwnd);
            return 0;
        case WM_COMMAND:
            // Commands sent while the window is being made are dropped.
            if (app && app->frameWindow) dispatchMenuCommand(hwnd, wParam, lParam);
            return 0;
        case WM_INITMENU:
            if (app) {
                // The menu being opened arrives in wParam; item states are refreshed only once the
                // scene manager exists.
                app->menuBar = reinterpret_cast<HMENU>(wParam);
                if (app->sceneManager) app->updateMenuItems(-1);
            }
            return 0;
        default:
            // DefFrameProc with the MDI client handles all other messages; a null client is passed
            // until one exists.
            return DefFrameProcA(hwnd, app ? app->mdiClient : nullptr, message, wParam, lParam);
    }
}

// Points the extension key at progId, then gives progId a shell open command of the quoted program
// path followed by %1 and a DefaultIcon of the quoted path plus icon position. A key that cannot
// be created skips only its own subtree, except a failed progId key, which ends the function.
void registerFileAssociation(const char* programPath, const char* extension, const char* progId,
                             int iconPosition) {
    HKEY key = nullptr;
    if (createKey(HKEY_CLASSES_ROOT, extension, &key)) {
        setDefaultValue(key, progId);
        RegCloseKey(key);
    }
    HKEY program = nullptr;
    if (!createKey(HKEY_CLASSES_ROOT, progId, &program)) return;
    setDefaultValue(program, progId);
    HKEY shell = nullptr, open = nullptr, command = nullptr;
    if (createKey(program, "shell", &shell)) {
        if (createKey(shell, "open", &open)) {
            if (createKey(open, "command", &command)) {
                char text[1100];
                // %%1 writes a literal %1, which the shell replaces with the opened file's path;
                // the quotes keep a program path containing spaces whole.
                std::snprintf(text, sizeof text, "\"%s\" %%1", programPath);
                setDefaultValue(command, text);
                RegCloseKey(command);
            }
            RegCloseKey(open);
        }
        RegCloseKey(shell);
    }
    HKEY icon = nullptr;
    if (createKey(program, "DefaultIcon", &icon)) {
        char text[1100];
        std::snprintf(text, sizeof text, "\"%s\",%d", programPath, iconPosition);
        setDefaultValue(icon, text);
        RegCloseKey(icon);
    }
    RegCloseKey(program);
}

void registerFileAssociations(const char* programPath) {
    for (const Association& row : kAssociations) {
        registerFileAssociation(programPath, row.extension, row.progId, row.iconPosition);
    }
}

// Returns false for a wrong extension or a cancelled save prompt. Otherwise it returns true after
// trying to open the scene, even if that fails, and sets sceneFile only when the open succeeded
// and a project was opened, clearing it otherwise.
bool openFileFromCommandLine(char* path) {
    // Wine hands an argument with a blank over in quotes.
    std::string given = path;
    if (given.size() >= 2 && given.front() == '"' && given.back() == '"') {
        given = given.substr(1, given.size() - 2);
    }
    std::string lower = given;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t n = lower.size();
    // The match ignores case: "Scene.QVP" lowers to "scene.qvp" and passes, while a name shorter
    // than four characters always fails.
    if (n < 4 || (lower.compare(n - 4, 4, ".qva") != 0 && lower.compare(n - 4, 4, ".qvp") != 0)) {
        char text[1400];
        std::snprintf(text, sizeof text,
                      "\rUnable to open: %s\r\rTry opening the file inside of the application or "
                      "importing the file. %d",
                      given.c_str(), 0);
        showAlert(text, nullptr);
        return false;
    }
    QuorvaneApp* app = theApp();
    if (!app->askSaveChanges()) return false;
    std::string unix;
    // When programPathOf cannot convert the path, the given text is used unchanged.
    if (!programPathOf(given.c_str(), unix)) unix = given;
    PathName internal(unix.c_str(), false);
    int result = app->sceneManager->openScene(internal.c_str(), 1, 1, 0, 1, 1, 0, 0);
    if (result == 0 && app->sceneManager->projectOpened()) {
        app->sceneFile = qvFileSpec(internal.c_str());
    } else {
        app->sceneFile.clear();
    }
    return true;
}
