// The hook procedures of the model import (302) and export (10810, 10820) templates.
// clang-format off
#include <windows.h>  // before the headers that build on it
#include <commdlg.h>
// clang-format on

#include "core/c_locale.h"
#include "toolkit/file_dialogs.h"

namespace {

// Options of the request whose import dialog is open: set at WM_INITDIALOG from the request that
// lParam leads to, and cleared at WM_DESTROY, so commands arriving outside that span are ignored.
ModelImportOptions* gImportOptions = nullptr;
ModelExportOptions* gExportOptions = nullptr;

// Room for the scale text; readScale's buffer holds this many characters plus the terminator, and
// longer text is cut off by GetDlgItemTextA.
constexpr int kNumberTextLength = 32;

// Three decimals, so a scale of 100 shows as 100.000.
void showScale(HWND dialog, float percent) {
    SetDlgItemTextA(dialog, kScaleEdit, formatC("%.3f", static_cast<double>(percent)).c_str());
}

// The scale field's number; text that is no number leaves the scale as it was.
void readScale(HWND dialog, float& percent) {
    char text[kNumberTextLength + 1] = {};
    GetDlgItemTextA(dialog, kScaleEdit, text, sizeof text);
    float value = 0;
    if (scanFloatC(text, &value)) percent = value;
}

// Quality, bake and scale mean nothing for the program's own object files (the first row).
void enableExportOptions(HWND dialog, int filterIndex) {
    // nFilterIndex counts filter rows from 1, so index 1 is the first row; any other row, or 0,
    // enables the options.
    bool enable = filterIndex != 1;
    for (int id : {kFirstQualityButton, kSecondQualityButton, kBakeTransformsBox, kScaleEdit}) {
        EnableWindow(GetDlgItem(dialog, id), enable);
    }
}

void showExportOptions(HWND dialog, const ModelExportOptions& options) {
    // Each radio button is set from the stored value, so exactly one button of each group is
    // checked whatever the dialog did on the click.
    setDialogCheck(dialog, kAllObjectsButton, options.selection == 0);
    setDialogCheck(dialog, kSelectedObjectsButton, options.selection == 1);
    setDialogCheck(dialog, kVisibleObjectsButton, options.selection == 2);
    setDialogCheck(dialog, kFirstQualityButton, options.quality == 0);
    setDialogCheck(dialog, kSecondQualityButton, options.quality == 1);
    setDialogCheck(dialog, kBakeTransformsBox, options.bakeTransforms);
    showScale(dialog, options.scalePercent);
}

void exportCommand(HWND dialog, int id) {
    ModelExportOptions& options = *gExportOptions;
    switch (id) {
        case kAllObjectsButton:
        case kSelectedObjectsButton:
        case kVisibleObjectsButton:
            // Relies on the three button ids being consecutive in this order: all gives 0,
            // selected 1, visible 2. The group is redrawn so the previous choice is unchecked.
            options.selection = id - kAllObjectsButton;
            showExportOptions(dialog, options);
            break;
        case kFirstQualityButton:
        case kSecondQualityButton:
            options.quality = id - kFirstQualityButton;
            showExportOptions(dialog, options);
            break;
        case kBakeTransformsBox:
            options.bakeTransforms = isDialogChecked(dialog, id);
            break;
        case kScaleEdit:
            // Every WM_COMMAND from the edit, whatever its notification code, rereads the text, so
            // the scale follows typing; text that does not parse keeps the last good value.
            readScale(dialog, options.scalePercent);
            break;
    }
}

}  // namespace

// Returns 0 for every message, so the common dialog goes on with its own handling of each one.
UINT_PTR CALLBACK modelImportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            gImportOptions = &requestOfDialog(lParam)->modelImport;
            setDialogCheck(dialog, kMoveToCenterBox, gImportOptions->moveToCenter);
            showScale(dialog, gImportOptions->scalePercent);
            break;
        case WM_COMMAND:
            // Commands can arrive before WM_INITDIALOG or after WM_DESTROY; the null pointer marks
            // those.
            if (gImportOptions == nullptr) break;
            if (LOWORD(wParam) == kScaleEdit) readScale(dialog, gImportOptions->scalePercent);
            if (LOWORD(wParam) == kMoveToCenterBox) {
                gImportOptions->moveToCenter = isDialogChecked(dialog, kMoveToCenterBox);
            }
            break;
        case WM_DESTROY:
            gImportOptions = nullptr;
            break;
    }
    return 0;
}

// Like the import hook, but it also shows the request's prompt and switches the options on or off
// as the file type changes.
UINT_PTR CALLBACK modelExportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            FileDialogRequest* request = requestOfDialog(lParam);
            gExportOptions = &request->modelExport;
            SetDlgItemTextA(dialog, kPromptItem, request->prompt.c_str());
            showExportOptions(dialog, *gExportOptions);
            break;
        }
        case WM_NOTIFY: {
            const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
            // CDN_INITDONE comes once the dialog is ready and CDN_TYPECHANGE after the user picks
            // another type; nFilterIndex then holds the chosen row.
            if (notice->hdr.code == CDN_INITDONE || notice->hdr.code == CDN_TYPECHANGE) {
                enableExportOptions(dialog, static_cast<int>(notice->lpOFN->nFilterIndex));
            }
            break;
        }
        case WM_COMMAND:
            if (gExportOptions) exportCommand(dialog, LOWORD(wParam));
            break;
        case WM_DESTROY:
            gExportOptions = nullptr;
            break;
    }
    return 0;
}
