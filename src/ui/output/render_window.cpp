// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/output/render_window.h"
// clang-format on

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/file_ref.h"
#include "core/path_name.h"
#include "core/vector.h"
#include "render/image/image_buffer.h"
#include "render/image/rendered_picture.h"
#include "scene/model/scene_utilities.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/event.h"
#include "toolkit/message_loop.h"
#include "toolkit/scroll_bar.h"

namespace {

// The reason a render is cancelled with when its window is closed.
constexpr int kCancelWindowClosed = -10000;
// The part of the window the picture leaves for the scroll bars when it
// decides how far it may scroll.
constexpr int kScrollBarRoom = 15;
// Room around the picture when the window is fitted to it.
constexpr int kFitRoom = 50;

// Shared by every render window and null until setRenderWindowHost is called; while it is null, a
// window retitles itself after a save and composes saved pictures over its own background.
RenderWindowHost* gHost = nullptr;
// One remembered row for all render windows: saveWithDialog opens the dialog on it and stores the
// chosen row back only when the dialog is not cancelled.
int gSaveTypeRow = 0;

// image over colour with straight alpha: c a + colour (1 - a), alpha 1.
std::unique_ptr<ImageBuffer> composedOver(const ImageBuffer& image, const ColorRGBA& colour) {
    // Each call returns a new buffer: displayImage keeps it as a cache, while saveImage writes it
    // and lets it go.
    return image.flattenOnColor(Vector3D(colour.r, colour.g, colour.b), true);
}

}  // namespace

void setRenderWindowHost(RenderWindowHost* host) {
    gHost = host;
}

int VividRenderWindow::rememberedSaveType() {
    return gSaveTypeRow;
}

void VividRenderWindow::setRememberedSaveType(int row) {
    gSaveTypeRow = row;
}

VividRenderWindow::VividRenderWindow(const qvRect& bounds, const char* title,
                                     std::unique_ptr<ImageBuffer> image,
                                     const ColorRGBA& background)
    : qvWindow(bounds, nullptr, title, false, mdiClientHandle() == nullptr,
               mdiClientHandle() != nullptr, true),
      background_(background) {
    // The window's handle must exist before its client rectangle can be read and before the scroll
    // bars are made as its children.
    create();
    centerOnScreen();
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    const int imageWidth = image != nullptr ? std::max(0, image->width()) : 0;
    const int imageHeight = image != nullptr ? std::max(0, image->height()) : 0;
    // These are first positions only. For a 400 x 300 client the horizontal bar gets (-1, 285,
    // 386, 301). The onSize call at the end lays both bars out again from the system metrics.
    horizontalScroll_ = new qvScrollbar(qvRect(-1, h - 15, -1 + (w - 13), h - 15 + 16), this,
                                        kHorizontalBar, false, 0, imageWidth, 0);
    verticalScroll_ = new qvScrollbar(qvRect(w - 15, -1, w - 15 + 16, -1 + (h - 13)), this,
                                      kVerticalBar, true, 0, imageHeight, 0);
    // A throwing constructor does not run this class's destructor, so both bars are deleted here
    // before throwing.
    if (horizontalScroll_->getHwnd() == nullptr || verticalScroll_->getHwnd() == nullptr) {
        delete horizontalScroll_;
        delete verticalScroll_;
        horizontalScroll_ = verticalScroll_ = nullptr;
        throw std::runtime_error("the render window's scroll bars could not be made");
    }
    // The picture is composed at once; the onSize call then shrinks the window to a smaller
    // picture or lays out the bars.
    setImage(std::move(image), true);
    qvEvent size;
    onSize(size);
}

VividRenderWindow::~VividRenderWindow() {
    // The picture goes first; the display bytes stay until the window's handle is gone.
    image_.reset();
    // The window's handle goes first and takes the scroll bars' handles with
    // it: one destruction instead of three, as each child destroyed on its
    // own has the window server update the window it leaves. The handle no
    // longer names this window, so its destruction is not taken for a close
    // that stops a render.
    if (hwnd != nullptr) {
        setWindowOfHandle(hwnd, nullptr);
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    // The bar objects are deleted only after their handles went with the window's own handle.
    delete horizontalScroll_;
    delete verticalScroll_;
    displayImage_.reset();
}

void VividRenderWindow::getClassName(char* buffer) {
    std::strcpy(buffer, "VividRenderWindow");
}

void VividRenderWindow::setImage(std::unique_ptr<ImageBuffer> image, bool compose) {
    image_ = std::move(image);
    displayImage_.reset();
    // A null or empty picture leaves composed_ false, so displayBytes_ stays empty, onDraw paints
    // nothing and displayImage returns null.
    composed_ = compose && image_ != nullptr && image_->width() > 0 && image_->height() > 0;
    composeDisplay();
    invalidate();
}

const ImageBuffer* VividRenderWindow::displayImage() const {
    // Built on first request and cached in a mutable member so this const accessor can fill it;
    // setImage resets the cache.
    if (composed_ && displayImage_ == nullptr) displayImage_ = composedOver(*image_, background_);
    return displayImage_.get();
}

void VividRenderWindow::composeDisplay() {
    displayBytes_.clear();
    displayWidth_ = displayHeight_ = 0;
    if (!composed_) return;
    const int width = image_->width(), height = image_->height();
    // The size is computed in size_t, four bytes per pixel: 640 x 480 gives 1,228,800 bytes.
    displayBytes_.resize(static_cast<size_t>(width) * height * 4);
    displayWidth_ = width;
    displayHeight_ = height;
    image_->flattenOnColorBGRA(Vector3D(background_.r, background_.g, background_.b), true,
                               displayBytes_.data());
}

bool VividRenderWindow::onSize(qvEvent&) {
    if (verticalScroll_ == nullptr || getHwnd() == nullptr) return true;
    RECT frame;
    GetWindowRect(getHwnd(), &frame);
    RECT client;
    GetClientRect(getHwnd(), &client);
    const int w = client.right, h = client.bottom;
    const int imageWidth = image_ != nullptr ? std::max(0, image_->width()) : 0;
    const int imageHeight = image_ != nullptr ? std::max(0, image_->height()) : 0;
    // Example: a client of 800 x 600 with a 640 x 700 picture gives shrinkW = -160 and shrinkH =
    // 0, so the frame narrows by 160. The size event this causes comes back here with w = 640 and
    // lays out the bars.
    if (image_ != nullptr && (imageWidth < w || imageHeight < h)) {
        // Shrink to the picture; the size event this causes lays out the bars.
        const int shrinkW = imageWidth < w ? imageWidth - w : 0;
        const int shrinkH = imageHeight < h ? imageHeight - h : 0;
        SetWindowPos(getHwnd(), nullptr, 0, 0, frame.right - frame.left + shrinkW,
                     frame.bottom - frame.top + shrinkH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        invalidate();
        return false;
    }
    const int across = GetSystemMetrics(SM_CXHTHUMB);
    const int along = GetSystemMetrics(SM_CYVTHUMB);
    // A bar whose picture fits that way sits just outside the client area.
    const int vx = imageHeight == h ? w + 1 : w - across;
    const int vLength = h - along;
    MoveWindow(verticalScroll_->getHwnd(), vx, 0, across, vLength, TRUE);
    verticalScroll_->storeBounds(qvRect(vx, 0, vx + across, vLength));
    verticalScroll_->setPageSize(vLength);
    // The vertical bar scrolls as far as the picture's overflow, never below 0. A 1000-pixel
    // picture in a 600-pixel client gives a range of 0 to 400.
    verticalScroll_->setRange(0, std::max(0, imageHeight - h));
    const int hy = imageWidth == w ? h + 1 : h - along;
    const int hLength = w - across;
    MoveWindow(horizontalScroll_->getHwnd(), 0, hy, hLength, along, TRUE);
    horizontalScroll_->storeBounds(qvRect(0, hy, hLength, hy + along));
    horizontalScroll_->setPageSize(hLength);
    horizontalScroll_->setRange(0, std::max(0, imageWidth - w));
    invalidate();
    return false;
}

bool VividRenderWindow::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    if (displayBytes_.empty()) return false;
    qvRect client;
    getClientRect(client);
    const int width = displayWidth_, height = displayHeight_;
    int x0 = horizontalScroll_ != nullptr ? horizontalScroll_->value() : 0;
    int y0 = verticalScroll_ != nullptr ? verticalScroll_->value() : 0;
    // The visible part never reaches past the picture's right or bottom edge.
    x0 -= std::max(0, x0 + client.getWidth() - kScrollBarRoom - width);
    y0 -= std::max(0, y0 + client.getHeight() - kScrollBarRoom - height);
    // A picture smaller than the client would make the pull-back negative; it is clamped to 0.
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, matching the rows composeDisplay wrote from the
    // top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The whole picture is drawn shifted by the scroll offsets; the device clips whatever falls
    // outside the client.
    SetDIBitsToDevice(device.getHdc(), -x0, -y0, static_cast<DWORD>(width),
                      static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height),
                      displayBytes_.data(), &info, DIB_RGB_COLORS);
    return false;
}

bool VividRenderWindow::handleEvent(qvEvent& event) {
    // Only the two scroll bars' ids are handled. The window and the bar are redrawn only when the
    // bar applies the event.
    qvScrollbar* bar = event.sourceId == kHorizontalBar ? horizontalScroll_
                       : event.sourceId == kVerticalBar ? verticalScroll_
                                                        : nullptr;
    if (bar == nullptr) return true;
    if (!bar->applyScrollEvent(event.kind, event.value)) return true;
    bar->invalidate();
    invalidate();
    return false;
}

bool VividRenderWindow::onMouseWheel(float dx, float dy) {
    bool moved = false;
    // The steps are truncated to an int, so a wheel turn under one step does not move the bar. A
    // redraw follows only when a bar's value actually changed.
    const auto step = [&](qvScrollbar* bar, float steps) {
        if (bar == nullptr || steps == 0.0f) return;
        const int before = bar->value();
        bar->scrollBy(static_cast<int>(steps));
        if (bar->value() != before) {
            moved = true;
            bar->invalidate();
        }
    };
    step(horizontalScroll_, dx);
    step(verticalScroll_, dy);
    if (moved) invalidate();
    return false;
}

bool VividRenderWindow::onMouseDown(qvEvent&) {
    // A click shows the window, for instance one hidden by its close box.
    show();
    return false;
}

bool VividRenderWindow::onMouseMove(qvEvent&) {
    return true;
}

bool VividRenderWindow::onMouseUp(qvEvent&) {
    invalidate();
    return false;
}

bool VividRenderWindow::onDestroy(qvEvent&) {
    // Only a window that a render draws into stops it: closing an old
    // picture leaves whatever else is rendering alone.
    if (renderTarget_ && !stopped_) setRenderCancel(true, kCancelWindowClosed);
    stopped_ = true;
    if (gHost != nullptr) gHost->removeDocumentWindow(this);
    return true;
}

bool VividRenderWindow::onOtherMessage(qvEvent& event) {
    if (event.message != WM_CLOSE) return qvWindow::onOtherMessage(event);
    // The close box: the render drawing here stops, the window leaves the
    // Window menu and hides; its owner deletes it once no render uses it.
    closedByUser_ = true;
    // stopped_ keeps the later onDestroy from cancelling a second time.
    if (renderTarget_ && !stopped_) setRenderCancel(true, kCancelWindowClosed);
    stopped_ = true;
    if (gHost != nullptr) gHost->removeDocumentWindow(this);
    hide();
    // The message is answered here with result 0, so the window hides rather than being destroyed
    // by this close.
    event.result = 0;
    return false;
}

int VividRenderWindow::fitToImage() {
    HWND client = mdiClientHandle();
    if (getHwnd() == nullptr || client == nullptr || image_ == nullptr) return 0;
    RECT m, r;
    GetClientRect(client, &m);
    GetWindowRect(getHwnd(), &r);
    // The window's screen rectangle is converted into the MDI client's coordinates so it can be
    // compared with the client's extent.
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
    // Example: a picture 640 wide in a window at left 100. If the client is 1000 wide, 740 fits
    // and the width is 690. If the client is 700 wide, the width is 700 - 100 - 1 = 599.
    const int width =
        r.left + image_->width() > m.right ? m.right - r.left - 1 : image_->width() + kFitRoom;
    const int height =
        r.top + image_->height() > m.bottom ? m.bottom - r.top - 1 : image_->height() + kFitRoom;
    SetWindowPos(getHwnd(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

int VividRenderWindow::saveImage(qvFileSpec& spec, FileType type) {
    // An empty path is refused before any extension is added.
    if (image_ == nullptr || spec.getPath()[0] == '\0') return -1;
    char named[kPathCapacity];
    std::snprintf(named, sizeof named, "%s", spec.getPath());
    // spec is replaced with the path carrying the extension, so the caller and the dialog's
    // retitle see the name actually written.
    if (!setFileTypeExtension(named, type)) return -1;
    spec = qvFileSpec(named);
    if (fileTypeKeepsAlpha(type)) return image_->saveFreeImage(named, true, 100);
    // Without a host, the window's own background colour is used.
    const ColorRGBA under = gHost != nullptr ? gHost->documentBackground() : background_;
    return composedOver(*image_, under)->saveFreeImage(named, false, 100);
}

int VividRenderWindow::saveImage(const char* path, FileType type) {
    qvFileSpec spec(path != nullptr ? path : "");
    return saveImage(spec, type);
}

int VividRenderWindow::saveWithDialog(int count, const FileType* types) {
    if (image_ == nullptr || image_->width() <= 0 || image_->height() <= 0) return -1;
    char name[257] = {};
    std::snprintf(name, sizeof name, "%s", getTitle());
    // "logo.png" offers "logo".
    const size_t length = std::strlen(name);
    // Only a three-letter extension is cut, and only after at least one other character:
    // "scene.tiff" and ".png" are offered whole.
    if (length > 4 && name[length - 4] == '.' &&
        std::isalpha(static_cast<unsigned char>(name[length - 3])) &&
        std::isalpha(static_cast<unsigned char>(name[length - 2])) &&
        std::isalpha(static_cast<unsigned char>(name[length - 1])))
        name[length - 4] = '\0';
    qvFileSpec spec;
    // The dialog starts on the first type, or 0 when no types are given.
    FileType chosen = count > 0 ? types[0] : 0;
    int row = gSaveTypeRow;
    // A cancelled dialog returns 0 and leaves the remembered row unchanged.
    if (!spec.chooseFileToSave(count, types, "Save Rendering to File", name, &chosen, &row))
        return 0;
    gSaveTypeRow = row;
    const int result = saveImage(spec, chosen);
    // The window is retitled only after a successful save: through the host when there is one,
    // else both the stored title and the caption directly.
    if (result == 0) {
        if (gHost != nullptr)
            gHost->setDocumentWindowTitle(this, spec.getFileName());
        else {
            setTitle(spec.getFileName());
            SetWindowTextA(getHwnd(), spec.getFileName());
        }
    }
    return result;
}
