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
#include "toolkit/alert.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/system_services.h"
#include "toolkit/question_dialog.h"
#include "toolkit/window.h"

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

// The project file kinds of the open and save dialogs.
constexpr char kProjectFilter[] =
    "Solidarium Project (.qvp)\0*.qvp\0Motionarium Project (.qva)\0*.qva\0All Files\0*.*\0";

class AppDocumentUi : public DocumentUi {
public:
    bool chooseProjectToOpen(PathName& path) override {
        return choose(path, false, "Select Motionarium Scene file");
    }
    bool chooseProjectToSave(PathName& path) override { return choose(path, true, nullptr); }
    void sceneReplaced(const char* name) override {
        if (theApp()) theApp()->retitleWindows("", name);
    }

private:
    static bool choose(PathName& path, bool save, const char* title) {
        char file[MAX_PATH] = {};
        std::string start;
        if (!path.isEmpty() && windowsPathOf(path.c_str(), start)) {
            lstrcpynA(file, start.c_str(), sizeof file);
        }
        OPENFILENAMEA dialog = {};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = defaultAlertOwner;
        dialog.lpstrFilter = kProjectFilter;
        dialog.lpstrFile = file;
        dialog.nMaxFile = sizeof file;
        dialog.lpstrTitle = title;
        dialog.lpstrDefExt = "qvp";
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY |
                       (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
        bool chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
        std::string unix;
        if (!chosen || !unixPathOf(file, unix)) return false;
        return path.assign(unix.c_str());
    }
};

AppUiHooks appHooks;
AppDocumentUi appDocumentUi;

}  // namespace

void installAppServices() {
    installUiHooks(&appHooks);
    installDocumentUi(&appDocumentUi);
    // File specs of the engine open their dialogs through the toolkit's.
    installFileDialogs(&toolkitFileDialogs());
}
