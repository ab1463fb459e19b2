#include "toolkit/file_dialogs.h"

#include <commdlg.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/system_services.h"
#include "toolkit/wine_paths.h"

namespace {

constexpr int kTitleBufferSize = 260;

// The type list as the dialogs take it: description, NUL, patterns, NUL for each row, and a
// NUL after the last row.
std::string filterText(const std::vector<FileDialogFilter>& filters) {
    std::string text;
    for (const FileDialogFilter& filter : filters) {
        text += filter.description;
        text.push_back('\0');
        text += filter.pattern;
        text.push_back('\0');
    }
    text.push_back('\0');
    return text;
}

LPOFNHOOKPROC hookOf(FileDialogKind kind) {
    switch (kind) {
        case FileDialogKind::OpenByType:
        case FileDialogKind::SaveByType:
            return promptDialogHook;
        case FileDialogKind::Locate:
            return locateDialogHook;
        case FileDialogKind::Illustrator:
            return illustratorDialogHook;
        case FileDialogKind::ModelImport:
            return modelImportDialogHook;
        case FileDialogKind::ModelExport:
            return modelExportDialogHook;
    }
    return promptDialogHook;
}

bool isSaveDialog(FileDialogKind kind) {
    return kind == FileDialogKind::SaveByType || kind == FileDialogKind::ModelExport;
}

bool hasTemplate(int id) {
    return FindResourceA(moduleHandle(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5)) != nullptr;
}

// The process-wide slot of the prompt dialogs' request.
FileDialogRequest* gPromptRequest = nullptr;
LocateOptions* gLocateOptions = nullptr;

// The folder the chooser is to open at, and how far the dialog has got in showing it.
struct FolderStart {
    std::string windowsPath;
    bool shown = false;
    int retries = 0;
};

// Wine's folder chooser fills its tree while it selects: a folder that the shell has not
// listed yet (one made a moment ago, for example) can be missed, and the selection then stops
// at another item, where asking again may change nothing and bring no notification. So the
// folder is selected once the dialog is up and then again at every tick of a timer until it
// has been shown, for up to a minute (a busy machine can take many seconds to list a folder),
// and never after the user has pressed a button or a key, so that a user who picks another
// folder at once is not pulled back. A start folder that does not exist is asked for once.
constexpr int kFolderSelectRetries = 600;
constexpr UINT kFolderSelectTickMs = 100;
constexpr UINT_PTR kFolderSelectTimer = 0x51f0;
const char kFolderStartProperty[] = "QuorvaneFolderStart";

bool sameFolder(const std::string& a, const char* b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

// A mouse button or a key other than the modifiers is held.
bool userIsActing() {
    for (int key = 1; key < 256; ++key) {
        bool modifier =
            (key >= VK_SHIFT && key <= VK_MENU) || (key >= VK_LSHIFT && key <= VK_RMENU);
        if (!modifier && (GetAsyncKeyState(key) & 0x8000)) return true;
    }
    return false;
}

void CALLBACK folderSelectTick(HWND window, UINT, UINT_PTR timer, DWORD) {
    auto* start = static_cast<FolderStart*>(GetPropA(window, kFolderStartProperty));
    if (start == nullptr || start->shown || userIsActing() ||
        start->retries >= kFolderSelectRetries) {
        if (start != nullptr) start->shown = true;  // asks no more
        KillTimer(window, timer);
        RemovePropA(window, kFolderStartProperty);
        return;
    }
    ++start->retries;
    SendMessageA(window, BFFM_SETSELECTIONA, TRUE,
                 reinterpret_cast<LPARAM>(start->windowsPath.c_str()));
}

int CALLBACK folderDialogCallback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
    auto* start = reinterpret_cast<FolderStart*>(data);
    if (start == nullptr) return 0;
    if (message == BFFM_INITIALIZED) {
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE,
                     reinterpret_cast<LPARAM>(start->windowsPath.c_str()));
        DWORD attributes = GetFileAttributesA(start->windowsPath.c_str());
        bool isFolder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (!start->shown && isFolder && SetPropA(window, kFolderStartProperty, start)) {
            SetTimer(window, kFolderSelectTimer, kFolderSelectTickMs, folderSelectTick);
        }
    } else if (message == BFFM_SELCHANGED && !start->shown) {
        char selected[MAX_PATH] = {};
        auto* item = reinterpret_cast<LPCITEMIDLIST>(lParam);
        if (item != nullptr && SHGetPathFromIDListA(item, selected) &&
            sameFolder(start->windowsPath, selected)) {
            start->shown = true;
        }
    }
    return 0;
}

}  // namespace

ToolkitFileDialogs& toolkitFileDialogs() {
    static ToolkitFileDialogs dialogs;
    return dialogs;
}

FileDialogAnswer ToolkitFileDialogs::run(FileDialogRequest& request) {
    std::string filters = filterText(request.filters);
    std::vector<char> file(static_cast<size_t>(std::max(request.fileBufferSize, 2)), '\0');
    std::vector<char> title(kTitleBufferSize, '\0');
    lstrcpynA(file.data(), request.initialName.c_str(), static_cast<int>(file.size()));

    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = request.owner ? static_cast<HWND>(request.owner) : GetForegroundWindow();
    dialog.hInstance = moduleHandle();
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::max(request.filterIndex, 0));
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // The program keeps the folder it remembers for each kind of file as the
    // current folder. Without a folder of its own the dialog would open in
    // the last folder this program chose a file in (the system's list of
    // recent folders), whatever folder was current.
    char current[MAX_PATH] = {};
    DWORD currentLength = GetCurrentDirectoryA(MAX_PATH, current);
    if (currentLength > 0 && currentLength < MAX_PATH) dialog.lpstrInitialDir = current;
    dialog.lpstrFileTitle = title.data();
    dialog.nMaxFileTitle = kTitleBufferSize;
    dialog.lpstrTitle = request.title ? request.title->c_str() : nullptr;
    dialog.lpstrDefExt =
        request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    dialog.Flags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
    bool save = isSaveDialog(request.kind);
    if (save) dialog.Flags |= OFN_OVERWRITEPROMPT;
    // The save dialog runs without its prompt template when the program has none.
    bool useTemplate = request.templateId != 0 && (request.kind != FileDialogKind::SaveByType ||
                                                   hasTemplate(request.templateId));
    if (useTemplate) {
        dialog.Flags |= OFN_ENABLETEMPLATE;
        dialog.lpTemplateName = MAKEINTRESOURCEA(request.templateId);
    }
    dialog.lpfnHook = hookOf(request.kind);
    dialog.lCustData = reinterpret_cast<LPARAM>(&request);

    BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    FileDialogAnswer answer;
    if (!chosen) return answer;
    answer.path = unixPathOf(file.data());
    // A name Wine cannot map to a host path cannot be opened or written by the program.
    answer.chosen = !answer.path.empty();
    answer.fileName = title.data();
    answer.filterIndex = static_cast<int>(dialog.nFilterIndex);
    return answer;
}

FolderDialogAnswer ToolkitFileDialogs::chooseFolder(const char* title, const char* startPath) {
    FolderStart start;
    if (startPath) start.windowsPath = windowsPathOf(startPath);
    // The shell answers folder paths without a trailing separator, drive roots aside.
    while (start.windowsPath.size() > 3 && start.windowsPath.back() == '\\') {
        start.windowsPath.pop_back();
    }
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    if (!start.windowsPath.empty()) {
        info.lpfn = folderDialogCallback;
        info.lParam = reinterpret_cast<LPARAM>(&start);
    }
    FolderDialogAnswer answer;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (item == nullptr) return answer;
    answer.chosen = true;
    answer.displayName = displayName;
    char folder[MAX_PATH] = {};
    if (SHGetPathFromIDListA(item, folder)) {
        answer.path = unixPathOf(folder);
        answer.pathFound = !answer.path.empty();
    }
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
        allocator->Free(item);
        allocator->Release();
    }
    return answer;
}

FileDialogRequest* requestOfDialog(LPARAM initDialogLParam) {
    const auto* open = reinterpret_cast<const OPENFILENAMEA*>(initDialogLParam);
    return reinterpret_cast<FileDialogRequest*>(open->lCustData);
}

void setDialogCheck(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool isDialogChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

UINT_PTR CALLBACK promptDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        gPromptRequest = requestOfDialog(lParam);
        SetDlgItemTextA(dialog, kPromptItem, gPromptRequest->prompt.c_str());
    } else if (message == WM_DESTROY) {
        gPromptRequest = nullptr;
    }
    return 0;
}

UINT_PTR CALLBACK locateDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            gLocateOptions = &requestOfDialog(lParam)->locate;
            SetDlgItemTextA(GetParent(dialog), IDCANCEL, "Skip");
            setDialogCheck(dialog, kSkipAllBox, gLocateOptions->skipAll);
            break;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kSkipAllBox && gLocateOptions) {
                gLocateOptions->skipAll = isDialogChecked(dialog, kSkipAllBox);
            }
            break;
        case WM_DESTROY:
            gLocateOptions = nullptr;
            break;
    }
    return 0;
}
