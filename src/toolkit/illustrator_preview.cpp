// The Illustrator open dialog (template 173): its hook procedure, its options and its
// thumbnail preview.
#include "toolkit/illustrator_preview.h"

#include <commdlg.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/illustrator_thumbnail.h"
#include "toolkit/device.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/system_services.h"
#include "toolkit/wine_paths.h"

namespace {

constexpr char kPreviewClass[] = "qvAiThumb";
constexpr int kPreviewSquare = 128;

// The dialog in progress: its options, its preview picture and window.
IllustratorOpenOptions* gOptions = nullptr;
std::unique_ptr<qvPicture> gPicture;
HWND gPreview = nullptr;

LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT square = {0, 0, kPreviewSquare, kPreviewSquare};
        FrameRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&square, -1, -1);
        IntersectClipRect(dc, square.left, square.top, square.right, square.bottom);
        // A file without a readable thumbnail shows an empty white square.
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (gPicture) {
            int x = std::max(0, (square.right - square.left - gPicture->getWidth()) / 2);
            int y = std::max(0, (square.bottom - square.top - gPicture->getHeight()) / 2);
            qvDevice device(dc);
            gPicture->draw(device, square.left + x, square.top + y, 0, 0, 1.0);
        }
        EndPaint(window, &paint);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerPreviewClass() {
    WNDCLASSA windowClass = {};
    if (GetClassInfoA(moduleHandle(), kPreviewClass, &windowClass)) return;
    windowClass.lpfnWndProc = previewProc;
    windowClass.hInstance = moduleHandle();
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kPreviewClass;
    RegisterClassA(&windowClass);
}

void onInit(HWND dialog, IllustratorOpenOptions& options) {
    gOptions = &options;
    gPicture.reset();
    if (options.moveToCenter) setDialogCheck(dialog, kMoveToCenterBox, true);
    if (options.optionsDisabled) {
        for (int id : {kOpenAsLayersBox, kIllustratorColorsBox, kDismantleGroupsBox, kLayerCycleBox,
                       kMoveToCenterBox}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        }
    } else {
        setDialogCheck(dialog, kOpenAsLayersBox, options.openAsLayers);
        setDialogCheck(dialog, kLayerCycleBox, options.layerCycle);
    }
    if (!options.layerCycleAllowed) ShowWindow(GetDlgItem(dialog, kLayerCycleBox), SW_HIDE);

    registerPreviewClass();
    HWND placeholder = GetDlgItem(dialog, kPreviewPlaceholder);
    if (placeholder) {
        RECT area;
        GetWindowRect(placeholder, &area);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
        ShowWindow(placeholder, SW_HIDE);
        gPreview = CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE, area.left, area.top,
                                   area.right - area.left, area.bottom - area.top, dialog, nullptr,
                                   moduleHandle(), nullptr);
    }
}

void onSelectionChange(HWND dialog) {
    gPicture.reset();
    char path[MAX_PATH] = {};
    LRESULT length = SendMessageA(GetParent(dialog), CDM_GETFILEPATH, sizeof path,
                                  reinterpret_cast<LPARAM>(path));
    if (length > 0) gPicture = readIllustratorThumbnail(unixPathOf(path).c_str());
    if (gPreview) InvalidateRect(gPreview, nullptr, TRUE);
}

void onCommand(HWND dialog, int id) {
    IllustratorOpenOptions& options = *gOptions;
    switch (id) {
        case kOpenAsLayersBox:
            options.openAsLayers = isDialogChecked(dialog, id);
            // A layer cycle object is made of layers: no layers, no cycle.
            if (!options.openAsLayers && options.layerCycle) {
                setDialogCheck(dialog, kLayerCycleBox, false);
                options.layerCycle = false;
            }
            break;
        case kLayerCycleBox:
            options.layerCycle = isDialogChecked(dialog, id);
            if (options.layerCycle && !options.openAsLayers) {
                setDialogCheck(dialog, kOpenAsLayersBox, true);
                options.openAsLayers = true;
            }
            break;
        case kIllustratorColorsBox:
            options.useIllustratorColors = isDialogChecked(dialog, id);
            break;
        case kDismantleGroupsBox:
            options.dismantleGroups = isDialogChecked(dialog, id);
            break;
        case kMoveToCenterBox:
            options.moveToCenter = isDialogChecked(dialog, id);
            break;
    }
}

}  // namespace

std::unique_ptr<qvPicture> readIllustratorThumbnail(const char* path) {
    std::optional<IllustratorThumbnail> thumbnail = readIllustratorThumbnailFile(path);
    if (!thumbnail) return nullptr;
    std::unique_ptr<qvPicture> picture;
    try {
        picture = std::make_unique<qvPicture>(thumbnail->width, thumbnail->height, 24);
    } catch (int) {
        return nullptr;  // no DIB section of that size
    }
    const size_t rowBytes = static_cast<size_t>(thumbnail->width) * 3;
    for (int y = 0; y < thumbnail->height; ++y) {
        uint8_t* row = picture->pixelAddress(0, y);
        if (row == nullptr) return nullptr;
        std::memcpy(row, &thumbnail->pixels[y * rowBytes], rowBytes);
    }
    return picture;
}

qvPicture* illustratorPreviewPicture() {
    return gPicture.get();
}

HWND illustratorPreviewWindow() {
    return gPreview;
}

UINT_PTR CALLBACK illustratorDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            onInit(dialog, requestOfDialog(lParam)->illustrator);
            break;
        case WM_NOTIFY:
            if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_SELCHANGE) {
                onSelectionChange(dialog);
            }
            break;
        case WM_COMMAND:
            if (gOptions) onCommand(dialog, LOWORD(wParam));
            break;
        case WM_DESTROY:
            gPicture.reset();
            if (gPreview) DestroyWindow(gPreview);
            gPreview = nullptr;
            gOptions = nullptr;
            break;
    }
    return 0;
}
