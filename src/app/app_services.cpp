#include "app/app_services.h"

// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
// clang-format on

#include <string>

#include "app/app_paths.h"
#include "app/quorvane_app.h"
#include "core/file_dialogs.h"
#include "core/ui_hooks.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "simulation/forces_manager.h"
#include "toolkit/alert.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/key_state.h"
#include "toolkit/question_dialog.h"
#include "toolkit/system_services.h"
#include "toolkit/question_dialog.h"
#include "toolkit/window.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/frame_window.h"

namespace {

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
};

class AppDocumentUi : public DocumentUi {
public:
    void sceneReplaced(const char* name) override {
        if (theApp()) theApp()->retitleWindows("", name);
    }
    bool hasTrackManager() override { return theApp() && theApp()->trackManager; }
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

private:
    static VividFrameManager* frameManagerOf() {
        return theApp() ? theApp()->frameManager : nullptr;
    }
    static qvWindow* setupWindow() {
        QuorvaneApp* app = theApp();
        if (app == nullptr || app->frameManager == nullptr) return nullptr;
        return app->frameManager->frameWindow();
    }
};

AppUiHooks appHooks;
AppDocumentUi appDocumentUi;

}  // namespace

void installAppDocumentUi() {
    installDocumentUi(&appDocumentUi);
}

void installAppServices() {
    installUiHooks(&appHooks);
    installDocumentUi(&appDocumentUi);
    // File specs of the engine open their dialogs through the toolkit's.
    installFileDialogs(&toolkitFileDialogs());
}
