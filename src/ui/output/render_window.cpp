// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/output/render_window.h"
// clang-format on

#include <algorithm>

#include "core/file_ref.h"
#include "render/image/image_buffer.h"
#include "render/image/rendered_picture.h"
#include "scene/model/scene_utilities.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/key_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/render_state.h"

namespace {

// Room around the image in the window.
constexpr int kMargin = 25;
// The reason a render is cancelled with when its window is closed.
constexpr int kCancelWindowClosed = -10000;

std::uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    return static_cast<std::uint8_t>(std::min(255.0f, v * 255.0f));
}

}  // namespace

VividRenderWindow::VividRenderWindow(const qvRect& rect, const char* title,
                                     std::unique_ptr<ImageBuffer> image, bool showOverBackground,
                                     const ColorRGBA& background)
    : qvWindow(rect, nullptr, title, false, mdiClientHandle() == nullptr,
               mdiClientHandle() != nullptr, true),
      image_(std::move(image)),
      showOverBackground_(showOverBackground),
      background_(background) {
    buildScreenPixels();
    create();
    // A hidden document window is made centred; it goes where it was asked.
    moveTo(rect.left, rect.top);
}

VividRenderWindow::~VividRenderWindow() = default;

void VividRenderWindow::setImage(std::unique_ptr<ImageBuffer> image, bool redraw) {
    image_ = std::move(image);
    buildScreenPixels();
    markForRedraw();
    if (redraw && getHwnd() != nullptr) {
        InvalidateRect(getHwnd(), nullptr, FALSE);
        UpdateWindow(getHwnd());
    }
}

void VividRenderWindow::buildScreenPixels() {
    screen_.clear();
    if (image_ == nullptr || image_->width() <= 0) return;
    const int width = image_->width(), height = image_->height();
    screen_.resize(static_cast<size_t>(width) * height * 4);
    // The image is premultiplied: over the background it is c + bg (1 - a).
    const ColorRGBA under = showOverBackground_ ? background_ : ColorRGBA(0, 0, 0, 0);
    std::uint8_t* out = screen_.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, out += 4) {
            ColorRGBA c;
            image_->getPixel(x, y, c);
            const float k = 1.0f - c.a;
            out[0] = toByte(c.b + under.b * k);
            out[1] = toByte(c.g + under.g * k);
            out[2] = toByte(c.r + under.r * k);
            out[3] = 255;
        }
}

void VividRenderWindow::fitToImage() {
    if (image_ == nullptr || image_->width() <= 0 || getHwnd() == nullptr) return;
    // The window keeps its place (resizing a document window by its client
    // size moves it by its frame).
    RECT place;
    GetWindowRect(getHwnd(), &place);
    MapWindowPoints(nullptr, GetParent(getHwnd()), reinterpret_cast<POINT*>(&place), 2);
    setClientSize(image_->width() + 2 * kMargin, image_->height() + 2 * kMargin);
    SetWindowPos(getHwnd(), nullptr, place.left, place.top, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

int VividRenderWindow::saveImage(const char* path, int type) {
    if (image_ == nullptr) return -1;
    return saveRenderedPicture(*image_, path, type, background_);
}

int VividRenderWindow::saveImage(const qvFileSpec& spec, int type) {
    return saveImage(spec.getPath(), type);
}

bool VividRenderWindow::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    qvRect client;
    getClientRect(client);
    qvBrush face(0x8000, 0x8000, 0x8000);
    device.fillRect(client, face);
    if (screen_.empty()) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image_->width();
    info.bmiHeader.biHeight = -image_->height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int x = std::max(0, (client.getWidth() - image_->width()) / 2);
    const int y = std::max(0, (client.getHeight() - image_->height()) / 2);
    SetDIBitsToDevice(device.getHdc(), x, y, static_cast<DWORD>(image_->width()),
                      static_cast<DWORD>(image_->height()), 0, 0, 0,
                      static_cast<UINT>(image_->height()), screen_.data(), &info, DIB_RGB_COLORS);
    return false;
}

bool VividRenderWindow::onOtherMessage(qvEvent& event) {
    if (event.message != WM_CLOSE) return qvWindow::onOtherMessage(event);
    // The close box stops the render; the window's owner deletes it once
    // the render has let go of it.
    closedByUser_ = true;
    setRenderCancel(true, kCancelWindowClosed);
    hide();
    event.result = 0;
    return false;
}

int renderWindowProgress(void*, int, int) {
    if (isEscapeDown()) {
        setRenderCancel(true, 0);
        return 0;
    }
    pumpDuringRender();
    return 0;
}
