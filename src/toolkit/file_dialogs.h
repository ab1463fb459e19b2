// The toolkit's file and folder dialogs: the system's Explorer-style open and save dialogs
// with the program's child templates and hook procedures, and the folder chooser. The
// application installs them for qvFileSpec (installFileDialogs) at start-up.
#pragma once

#include <windows.h>

#include "core/file_dialogs.h"

// Items of the child templates.
constexpr int kPromptItem = 1004;
constexpr int kOpenAsLayersBox = 1005;
constexpr int kIllustratorColorsBox = 1006;
constexpr int kDismantleGroupsBox = 1007;
constexpr int kLayerCycleBox = 1008;
constexpr int kPreviewPlaceholder = 1010;
constexpr int kAllObjectsButton = 1011;
constexpr int kSelectedObjectsButton = 1012;
constexpr int kVisibleObjectsButton = 1013;
constexpr int kFirstQualityButton = 1014;
constexpr int kSecondQualityButton = 1015;
constexpr int kBakeTransformsBox = 1016;
constexpr int kScaleEdit = 1017;
constexpr int kMoveToCenterBox = 1018;
constexpr int kSkipAllBox = 1082;
constexpr int kTemplateTopLine = 1119;

class ToolkitFileDialogs : public FileDialogs {
public:
    FileDialogAnswer run(FileDialogRequest& request) override;
    FolderDialogAnswer chooseFolder(const char* title, const char* startPath) override;
};

ToolkitFileDialogs& toolkitFileDialogs();

// Helpers of the hook procedures: the request a dialog was started with (from the lParam of
// its WM_INITDIALOG), and the check state of a box or button of the template.
FileDialogRequest* requestOfDialog(LPARAM initDialogLParam);
void setDialogCheck(HWND dialog, int id, bool on);
bool isDialogChecked(HWND dialog, int id);

// The hook procedures of the templates; each keeps the request of its dialog in progress.
UINT_PTR CALLBACK promptDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK locateDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK illustratorDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK modelImportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR CALLBACK modelExportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
