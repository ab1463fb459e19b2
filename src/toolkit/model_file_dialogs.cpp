// The hook procedures of the model import (302) and export (10810, 10820) templates.
// clang-format off
#include <windows.h>  // before the headers that build on it
#include <commdlg.h>
// clang-format on

#include "core/c_locale.h"
#include "toolkit/file_dialogs.h"

namespace {

ModelImportOptions* gImportOptions = nullptr;
ModelExportOptions* gExportOptions = nullptr;

constexpr int kNumberTextLength = 32;

FileDialogRequest* requestOf(LPARAM initLParam) {
    const auto* open = reinterpret_cast<const OPENFILENAMEA*>(initLParam);
    return reinterpret_cast<FileDialogRequest*>(open->lCustData);
}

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

void setChecked(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool isChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Quality, bake and scale mean nothing for the program's own object files (the first row).
void enableExportOptions(HWND dialog, int filterIndex) {
    bool enable = filterIndex != 1;
    for (int id : {kFirstQualityButton, kSecondQualityButton, kBakeTransformsBox, kScaleEdit}) {
        EnableWindow(GetDlgItem(dialog, id), enable);
    }
}

void showExportOptions(HWND dialog, const ModelExportOptions& options) {
    setChecked(dialog, kAllObjectsButton, options.selection == 0);
    setChecked(dialog, kSelectedObjectsButton, options.selection == 1);
    setChecked(dialog, kVisibleObjectsButton, options.selection == 2);
    setChecked(dialog, kFirstQualityButton, options.quality == 0);
    setChecked(dialog, kSecondQualityButton, options.quality == 1);
    setChecked(dialog, kBakeTransformsBox, options.bakeTransforms);
    showScale(dialog, options.scalePercent);
}

void exportCommand(HWND dialog, int id) {
    ModelExportOptions& options = *gExportOptions;
    switch (id) {
        case kAllObjectsButton:
        case kSelectedObjectsButton:
        case kVisibleObjectsButton:
            options.selection = id - kAllObjectsButton;
            showExportOptions(dialog, options);
            break;
        case kFirstQualityButton:
        case kSecondQualityButton:
            options.quality = id - kFirstQualityButton;
            showExportOptions(dialog, options);
            break;
        case kBakeTransformsBox:
            options.bakeTransforms = isChecked(dialog, id);
            break;
        case kScaleEdit:
            readScale(dialog, options.scalePercent);
            break;
    }
}

}  // namespace

UINT_PTR CALLBACK modelImportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            gImportOptions = &requestOf(lParam)->modelImport;
            setChecked(dialog, kMoveToCenterBox, gImportOptions->moveToCenter);
            showScale(dialog, gImportOptions->scalePercent);
            break;
        case WM_COMMAND:
            if (gImportOptions == nullptr) break;
            if (LOWORD(wParam) == kScaleEdit) readScale(dialog, gImportOptions->scalePercent);
            if (LOWORD(wParam) == kMoveToCenterBox) {
                gImportOptions->moveToCenter = isChecked(dialog, kMoveToCenterBox);
            }
            break;
        case WM_DESTROY:
            gImportOptions = nullptr;
            break;
    }
    return 0;
}

UINT_PTR CALLBACK modelExportDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            FileDialogRequest* request = requestOf(lParam);
            gExportOptions = &request->modelExport;
            SetDlgItemTextA(dialog, kPromptItem, request->prompt.c_str());
            showExportOptions(dialog, *gExportOptions);
            break;
        }
        case WM_NOTIFY: {
            const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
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
