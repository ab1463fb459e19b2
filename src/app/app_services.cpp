#include "app/app_services.h"

// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
// clang-format on

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "app/app_paths.h"
#include "app/quorvane_app.h"
#include "core/file_dialogs.h"
#include "core/ui_hooks.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "document/text_manager.h"
#include "gl/gl_context.h"
#include "render/image/image_buffer.h"
#include "render/scene_renderer.h"
#include "simulation/forces_manager.h"
#include "toolkit/alert.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/key_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/question_dialog.h"
#include "toolkit/system_services.h"
#include "toolkit/window.h"
#include "toolkit/wine_paths.h"
#include "ui/editors/gradient_editor.h"
#include "ui/editors/shader_dialog.h"
#include "ui/output/help_dialog.h"
#include "ui/output/prefs_dialog.h"
#include "ui/output/render_panel.h"
#include "ui/output/render_progress.h"
#include "ui/output/render_window.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/light_panel.h"
#include "ui/panels/material_panel.h"
#include "ui/panels/object_list_panel.h"
#include "ui/panels/object_panel.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/scene_view.h"

namespace {

int CALLBACK collectFaceEx(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD fontType,
                           LPARAM data) {
    auto* faces = reinterpret_cast<std::vector<std::pair<std::string, int>>*>(data);
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(logFont);
    faces->emplace_back(reinterpret_cast<const char*>(full->elfFullName),
                        static_cast<int>(fontType));
    return 1;
}

// The font faces of the screen, the registry's Fonts values and
// "SystemRoot".
FontSources readFontSources() {
    FontSources sources;
    HDC screen = GetDC(nullptr);
    LOGFONTA query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &query, reinterpret_cast<FONTENUMPROCA>(&collectFaceEx),
                        reinterpret_cast<LPARAM>(&sources.faces), 0);
    ReleaseDC(nullptr, screen);

    char root[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableA("SystemRoot", root, sizeof root);
    if (length > 0 && length < sizeof root) sources.systemRoot = root;

    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                      0, KEY_READ, &key) != ERROR_SUCCESS)
        return sources;
    sources.registryOpened = true;
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        BYTE data[256] = {};
        DWORD nameSize = sizeof name - 1;
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        sources.registryValues.emplace_back(std::string(name, nameSize),
                                            reinterpret_cast<const char*>(data));
    }
    RegCloseKey(key);
    return sources;
}

class AppUiHooks : public UiHooks {
public:
    void showAlert(const char* text, void* owner) override {
        ::showAlert(text, windowOfHandle(static_cast<HWND>(owner)));
    }
    void setCursor(int cursorId) override { setCursorResource(cursorId); }
    void beep() override { ::beep(); }
    bool openDocument(const char* target) override {
        std::string path = target;
        if (target[0] == '/' && !windowsPathOf(target, path)) return false;
        HINSTANCE result =
            ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return reinterpret_cast<INT_PTR>(result) > 32;
    }
    int askUser(const char* message, const char* first, const char* second,
                const char* third) override {
        return ::askUser(nullptr, message, first, second, third, 0, "");
    }
    // The program's one font list: the text manager's, collected once.
    std::vector<FontRecord> installedFonts() override {
        auto& list = VividTextManager::systemFonts();
        if (list.empty() && theApp() != nullptr && theApp()->textManager != nullptr)
            theApp()->textManager->buildFontMenu(nullptr, false);
        std::vector<FontRecord> out;
        for (const auto& record : list) out.push_back(*record);
        return out;
    }
    FontSources fontSources() override { return readFontSources(); }
    bool windowsFileOpens(const char* path) override {
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    }
    std::string posixPathOf(const char* windowsPath) override {
        std::string path = unixPathOf(windowsPath);
        return path.empty() ? UiHooks::posixPathOf(windowsPath) : path;
    }
};

// The panels the preferences dialog reaches, each only while it exists.
// (The timeline and the animation controls panels do not rebuild their
// preset menus yet.)
class AppPrefsLinks : public PrefsDialogLinks {
public:
    bool previewExists() override { return preview() != nullptr; }
    Camera* previewMainCamera() override {
        Vivid3DPanel* panel = preview();
        VividSceneView* view = panel != nullptr ? panel->mainCameraView() : nullptr;
        return view != nullptr ? view->findCamera() : nullptr;
    }
    void setViewCamerasClipping(double nearDistance, double farDistance) override {
        ::setViewCamerasClipping(nearDistance, farDistance);
    }
    void refreshObjectPanel() override {
        if (auto* objects = dynamic_cast<VividObjectPanel*>(panel(kPanelObjectControls)))
            objects->refresh(true, false);
    }
    void reloadWorkspaces() override {
        VividFrameManager* frames = theApp() ? theApp()->frameManager : nullptr;
        if (frames == nullptr) return;
        for (int kind = kSystemWorkspaces; kind <= kButtonWorkspaces; ++kind)
            frames->loadWorkspaces(kind);
        if (frames->frameWindow() != nullptr) frames->frameWindow()->buildWorkspaceMenu();
    }
    void updateSwatchPanels() override {
        for (int slot : {kPanelMaterialSwatches, kPanelObjectStyleSwatches, kPanelLightSwatches,
                         kPanelLightingStyleSwatches})
            if (qvPanelChild* swatches = panel(slot)) swatches->updateControls(0);
    }
    void redrawFrameWindow() override {
        VividFrameManager* frames = theApp() ? theApp()->frameManager : nullptr;
        if (frames != nullptr && frames->frameWindow() != nullptr)
            frames->frameWindow()->setNeedsRedraw();
    }

    static qvPanelChild* panel(int slot) {
        QuorvaneApp* app = theApp();
        return app != nullptr && app->frameManager != nullptr ? app->frameManager->panel(slot)
                                                              : nullptr;
    }
    static Vivid3DPanel* preview() { return dynamic_cast<Vivid3DPanel*>(panel(kPanel3DPreview)); }
};

AppPrefsLinks appPrefsLinks;

class AppDocumentUi : public DocumentUi {
public:
    // The segments copied on the timeline are copies made in the scene that
    // closes: they go with it, so that no later paste reads a closed scene.
    // The timeline's rows show the tracks of the scene that closes: they go
    // while it is still there, so that nothing reads its freed tracks
    // before the next scene's rows are made.
    void releaseLibraries(bool) override {
        QuorvaneApp* app = theApp();
        if (app == nullptr) return;
        if (app->objectScrap != nullptr) app->objectScrap->clearSegments();
        if (app->trackManager != nullptr) app->trackManager->removeAllTracks(false);
        // So do the Object List's rows, which the scene views of the panels
        // refreshed before it read.
        if (app->frameManager != nullptr)
            if (auto* list =
                    dynamic_cast<VividObjectListPanel*>(app->frameManager->panel(kPanelObjectList)))
                list->releaseScene();
        // The scene views' handles name members in the closing scene's name
        // table: they let go now, before the table goes, and the views take
        // the next scene's members when the panels are refreshed for it.
        if (app->frameManager != nullptr) app->frameManager->releaseAllViewCaches();
    }
    // The preferences dialog, modal over the disabled frame window; the 3D
    // Preview shows the new settings after it.
    int showPreferencesDialog() override {
        QuorvaneApp* app = theApp();
        if (app == nullptr || app->sceneManager == nullptr || app->prefs == nullptr) return 0;
        qvRect bounds(0, 0, 370, 575);
        bounds.bottom -= 32;
        auto* dialog =
            new VividPrefsDialog(bounds, "User Preferences", app->sceneManager, &appPrefsLinks);
        if (app->frameWindow != nullptr) EnableWindow(app->frameWindow, FALSE);
        runModalLoop(dialog);
        if (app->frameWindow != nullptr) EnableWindow(app->frameWindow, TRUE);
        delete dialog;
        if (Vivid3DPanel* preview = AppPrefsLinks::preview()) preview->updateControls(1);
        return 0;
    }
    // Before the scene goes, the Light Editor lets go of the swatch record
    // that names one of its lights.
    void releaseHeldObject() override {
        QuorvaneApp* app = theApp();
        if (app == nullptr || app->frameManager == nullptr) return;
        if (auto* lights =
                dynamic_cast<VividLightPanel*>(app->frameManager->panel(kPanelLightEditor)))
            lights->releaseLightStyle();
    }
    // Refreshes what an undone or redone step touched. Every set restores
    // tracks: the timeline's rows, which showed the tracks the step
    // replaced, are built again from the scene's tracks and the scene is
    // posed at the current frame. Set 1 is the whole content, 2 the lights,
    // 3 the tracks alone, 4 the objects, 5 the tracks and Object Controls.
    void refreshAfterUndo(int set) override {
        QuorvaneApp* app = theApp();
        VividFrameManager* frames = frameManagerOf();
        if (app == nullptr || frames == nullptr || set < 1 || set > 5) return;
        auto update = [frames](int slot) {
            if (qvPanelChild* panel = frames->panel(slot)) panel->updateControls(0);
        };
        if (set == 1) {
            // The restored content may have given the edited material other
            // values: the Material Editor shows its material again and
            // publishes it (swatch, bins, docks and object-style swatches).
            if (auto* editor =
                    dynamic_cast<VividMaterialPanel*>(frames->panel(kPanelMaterialEditor))) {
                editor->setCurrentMaterialStyle(editor->getCurrentStyle());
                editor->commitMaterialEdit();
            }
            update(kPanelMaterialDocks);
            update(kPanelObjectDrawing);
        }
        if (set == 2) update(kPanelLightEditor);
        if (VividTrackManager* tracks = app->trackManager) {
            tracks->removeAllTracksKeepingSelection(false);
            tracks->buildRowsFromScene();
            tracks->setCurrentFrame(tracks->getCurrentFrame(), true, 0, true);
        }
        if ((set == 1 || set == 4) && app->objectManager != nullptr)
            app->objectManager->refreshSelection(true);
        if (set != 2) {
            update(kPanelAnimationControls);
            update(kPanelAnimationTimeline);
        }
        if (set == 4 || set == 5) update(kPanelObjectControls);
        if (set == 4) update(kPanel3DPreview);
        if (set == 1 || set == 2 || set == 4)
            if (auto* list = dynamic_cast<VividObjectListPanel*>(frames->panel(kPanelObjectList)))
                list->refreshTrackLayers();
    }
    void sceneReplaced(const char* name) override {
        if (theApp()) theApp()->retitleWindows("", name);
    }
    bool hasTrackManager() override { return theApp() && theApp()->trackManager; }
    bool tracksInSets() override {
        return theApp() && theApp()->trackManager && theApp()->trackManager->setMode;
    }
    // A loaded scene goes into sets mode: its groups become the Sets'
    // contents, its animation groups are converted, every track gets a
    // node, and the rows the timeline still shows go; they are built again
    // once the panels are up to date (removeAllTracks with rebuild).
    void rebuildTrackState(SceneX* scene) override {
        VividTrackManager* tracks = theApp() ? theApp()->trackManager : nullptr;
        if (tracks == nullptr || scene == nullptr) return;
        tracks->enterSetMode(true, scene);
        tracks->convertGroupsToSetTracks();
        tracks->convertAnimationGroups();
        tracks->repairTrackNodes();
        tracks->removeAllTracksKeepingSelection(false);
        tracks->refreshTracks(nullptr);
    }
    void rebuildSets() override {
        if (VividTrackManager* tracks = theApp() ? theApp()->trackManager : nullptr)
            tracks->convertGroupsToSetTracks();
    }
    void relinkTextBlocksAndTracks() override {
        QuorvaneApp* app = theApp();
        if (app == nullptr) return;
        if (app->objectManager != nullptr) app->objectManager->relinkTextBlocks();
        if (app->trackManager != nullptr) {
            app->trackManager->removeAllTracksKeepingSelection(false);
            app->trackManager->refreshTracks(nullptr);
        }
    }
    void removeAllTracks(bool keepSelection, bool rebuild) override {
        VividTrackManager* tracks = theApp() ? theApp()->trackManager : nullptr;
        if (tracks == nullptr) return;
        if (keepSelection)
            tracks->removeAllTracksKeepingSelection(false);
        else
            tracks->removeAllTracks(false);
        if (rebuild) tracks->buildRowsFromScene();
    }
    CommandEnabler* forcesManager() override {
        return theApp() ? theApp()->forcesManager : nullptr;
    }
    void clearObjectSelection() override {
        if (theApp() && theApp()->objectManager) theApp()->objectManager->clearSelection();
    }
    void restorePanelStates() override {
        if (VividFrameManager* frames = frameManagerOf()) frames->restorePanelStates();
    }
    CommandEnabler* frameManager() override { return frameManagerOf(); }
    // The batch render queue takes the render items of its file.
    RenderItemReceiver* renderItemReceiver() override {
        VividFrameManager* frames = frameManagerOf();
        return frames != nullptr
                   ? dynamic_cast<VividRenderPanel*>(frames->panel(kPanelBatchRendering))
                   : nullptr;
    }
    void clearCurrentLayout() override {
        if (VividFrameManager* frames = frameManagerOf()) frames->setCurrentLayout(nullptr);
    }
    void captureLayout() override {
        if (VividFrameManager* frames = frameManagerOf()) frames->captureLayout(nullptr);
    }
    void freeLayouts() override {
        if (VividFrameManager* frames = frameManagerOf()) frames->freeLayouts();
    }
    void loadWorkspaces() override {
        VividFrameManager* frames = frameManagerOf();
        for (int kind = kSystemWorkspaces; frames != nullptr && kind <= kButtonWorkspaces; ++kind) {
            frames->loadWorkspaces(kind);
        }
    }
    void resetPanels(bool keepLayout, bool newScene) override {
        VividFrameManager* frames = frameManagerOf();
        if (frames == nullptr) return;
        if (!keepLayout) frames->ensureCurrentLayout();
        frames->resetPanels(newScene);
    }
    void applyWindowLocation() override {
        if (VividFrameManager* frames = frameManagerOf()) frames->applyWindowLocation();
    }
    bool isAltDown() override { return ::isAltDown(); }
    bool isShiftDown() override { return ::isShiftDown(); }
    bool isControlDown() override { return ::isControlDown(); }
    int screenWidth() override { return static_cast<short>(GetSystemMetrics(SM_CXSCREEN)); }
    int screenHeight() override { return static_cast<short>(GetSystemMetrics(SM_CYSCREEN)); }
    bool frameWindowBox(WindowBox& box) override {
        RECT r;
        if (!theApp() || !theApp()->frameWindow || !GetWindowRect(theApp()->frameWindow, &r)) {
            return false;
        }
        box = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        return true;
    }
    void moveFrameWindow(const WindowBox& box) override {
        if (theApp() && theApp()->frameWindow) {
            MoveWindow(theApp()->frameWindow, box.left, box.top, box.width, box.height, TRUE);
        }
    }
    bool setupWindowExists() override { return setupWindow() != nullptr; }
    bool setupWindowBox(WindowBox& box) override {
        qvWindow* window = setupWindow();
        RECT r;
        if (window == nullptr || !GetWindowRect(window->getHwnd(), &r)) return false;
        box = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        return true;
    }
    bool setupWindowMaximized(bool& maximized) override {
        qvWindow* window = setupWindow();
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        if (window == nullptr || !GetWindowPlacement(window->getHwnd(), &placement)) return false;
        maximized = placement.showCmd == SW_SHOWMAXIMIZED;
        return true;
    }
    void showSetupWindowMaximized() override {
        if (qvWindow* window = setupWindow()) ShowWindow(window->getHwnd(), SW_SHOWMAXIMIZED);
    }
    void placeSetupWindow(const WindowBox& box) override {
        qvWindow* window = setupWindow();
        if (window == nullptr) return;
        qvRect bounds(0, 0, box.width, box.height);
        bounds.offset(box.left, box.top);
        window->setBounds(bounds);
        window->setClientSize(box.width, box.height);
        qvEvent empty;
        window->onSize(empty);
    }
    void focusSetupWindow() override {
        if (qvWindow* window = setupWindow()) takeFocus(window);
    }
    int askUser(const char* text, const char* button1, const char* button2, const char* button3,
                const char* caption) override {
        return ::askUser(setupWindow(), text, button1, button2, button3, 0, caption ? caption : "");
    }

    // Render windows of rendering to files.
    RenderWindowHandle* createRenderWindow(const WindowBox& box, const char* title,
                                           std::unique_ptr<ImageBuffer>& image,
                                           bool showOverBackground,
                                           const ColorRGBA& background) override {
        qvRect rect(box.left, box.top, box.left + box.width, box.top + box.height);
        auto* window = new VividRenderWindow(
            rect, title, std::move(image), showOverBackground ? background : ColorRGBA(0, 0, 0, 0));
        // The sequence draws its frames into this window: closing it stops
        // the sequence.
        window->setRenderTarget(true);
        return reinterpret_cast<RenderWindowHandle*>(window);
    }
    void openRenderWindow(RenderWindowHandle* handle) override {
        VividRenderWindow* window = renderWindow(handle);
        QuorvaneApp* app = theApp();
        if (app != nullptr) app->addDocumentWindow(window);
        window->fitToImage();
        window->show();
        if (qvWindow* main = setupWindow()) main->redrawTree(true);
        window->redrawTree(true);
        takeFocus(window);
        if (app != nullptr) app->updateMenuItems(-1);
    }
    int documentWindowCount() override {
        return theApp() != nullptr ? theApp()->documentWindows.count : 0;
    }
    void setRenderWindowTitle(RenderWindowHandle* handle, const char* title) override {
        VividRenderWindow* window = renderWindow(handle);
        // The same text again changes nothing on the screen.
        if (std::strcmp(window->getTitle(), title) == 0) return;
        if (theApp() != nullptr)
            theApp()->setWindowTitle(window, -1, title);
        else
            SetWindowTextA(window->getHwnd(), title);
    }
    void showRenderImage(RenderWindowHandle* handle, std::unique_ptr<ImageBuffer> image) override {
        VividRenderWindow* window = renderWindow(handle);
        window->setImage(std::move(image), true);
        // Only the picture changed: the window paints it now, its scroll
        // bars (for a picture of the same size) stay as they are.
        if (window->isHidden()) window->show();
        UpdateWindow(window->getHwnd());
    }
    void pumpRenderWindow(RenderWindowHandle* handle) override {
        VividRenderWindow* window = renderWindow(handle);
        pumpUntilCommand(window);
        // A window closed by the user goes now; the render no longer uses it.
        if (window->closedByUser()) destroyRenderWindow(handle);
    }
    int saveRenderWindowImage(RenderWindowHandle* handle, const char* path, int type) override {
        return renderWindow(handle)->saveImage(path, type);
    }
    void destroyRenderWindow(RenderWindowHandle* handle) override {
        VividRenderWindow* window = renderWindow(handle);
        if (theApp() != nullptr) theApp()->removeDocumentWindow(window);
        delete window;
    }
    bool isEscapeDown() override { return ::isEscapeDown(); }
    void setSceneFile(const char* path) override {
        if (theApp() != nullptr) theApp()->setSceneFile(qvFileSpec(path));
    }

private:
    static VividRenderWindow* renderWindow(RenderWindowHandle* handle) {
        return reinterpret_cast<VividRenderWindow*>(handle);
    }
    static VividFrameManager* frameManagerOf() {
        return theApp() ? theApp()->frameManager : nullptr;
    }
    static qvWindow* setupWindow() {
        QuorvaneApp* app = theApp();
        if (app == nullptr || app->frameManager == nullptr) return nullptr;
        return app->frameManager->frameWindow();
    }
};

// Render windows' place among the document windows, and the document's
// background colour for their saved pictures.
class AppRenderWindowHost : public RenderWindowHost {
public:
    void removeDocumentWindow(qvWindow* window) override {
        if (QuorvaneApp* app = theApp()) app->removeDocumentWindow(window);
    }
    void setDocumentWindowTitle(qvWindow* window, const char* title) override {
        if (QuorvaneApp* app = theApp()) app->setDocumentWindowTitle(window, title);
    }
    ColorRGBA documentBackground() override {
        QuorvaneApp* app = theApp();
        VividSceneRenderer* renderer = app != nullptr && app->sceneManager != nullptr
                                           ? app->sceneManager->renderer()
                                           : nullptr;
        if (renderer == nullptr) return ColorRGBA(0.9f, 0.9f, 0.9f, 1.0f);
        const float* c = renderer->backgroundColor;
        return ColorRGBA(c[0], c[1], c[2], c[3]);
    }
};

AppUiHooks appHooks;
AppDocumentUi appDocumentUi;
AppRenderWindowHost appRenderWindowHost;
GradientEditorsUI appShaderEditors;

// The Gradient Editor's "?": its help picture in the help window, modally.
void showGradientHelp(const char* title, int pictureId) {
    VividHelpDialog dialog(qvRect(0, 0, 562, 587), title, pictureId);
    if (!dialog.isReady()) return;
    dialog.show();
    runModalLoop(&dialog);
}

}  // namespace

void installAppDocumentUi() {
    installDocumentUi(&appDocumentUi);
}

UiHooks& appUiHooks() {
    return appHooks;
}

void installAppServices() {
    installUiHooks(&appHooks);
    installDocumentUi(&appDocumentUi);
    // File specs of the engine open their dialogs through the toolkit's.
    installFileDialogs(&toolkitFileDialogs());
    // Scene views make their OpenGL contexts through the GL layer.
    installGLWindowContexts();
    // Procedural shaders open their parameter dialog, gradient shaders the
    // Gradient Editor.
    installShaderEditors(&appShaderEditors);
    setGradientHelpOpener(showGradientHelp);
    // Renders stop for Escape and dispatch window messages meanwhile.
    installRenderProgressAbort();
    setRenderWindowHost(&appRenderWindowHost);
}
