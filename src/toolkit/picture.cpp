/*
 * Wraps a bitmap held in one of two forms: a bitmap resource of the module, read in place through
 * its locked header, or a DIB section the picture owns (ownsDib), top-down with blue, green and
 * red bytes. Most methods branch on that. Size queries read the resource header while a resource
 * is held, pixel writes reach only an owned DIB, and bitmapForDrawing turns a resource into an
 * owned 24-bit DIB, freeing the resource. Thumbnails and image files are copied pixel by pixel,
 * swapping the first and third bytes of each pixel. qvHandleLocker pairs the lock of a global or
 * resource handle with its unlock.
 */
#include "toolkit/picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/color.h"
#include "core/file_ref.h"
#include "materials/thumbnail.h"
#include "render/image/image_buffer.h"
#include "toolkit/device.h"
#include "toolkit/rect.h"
#include "toolkit/system_services.h"

qvHandleLocker::qvHandleLocker(HGLOBAL h, bool resource) {
    // Fields start null, so the destructor's unlock does nothing when no handle was given or the
    // lock failed.
    qvHandleLocker::initFields();
    handle = h;
    isResource = resource;
    if (handle) lock();
}

qvHandleLocker::~qvHandleLocker() {
    unlock();
}

void qvHandleLocker::initFields() {
    handle = nullptr;
    pointer = nullptr;
    isResource = false;
}

void* qvHandleLocker::lock() {
    if (!handle) return nullptr;
    // A failed lock leaves pointer null, which unlock treats as nothing to undo.
    pointer = isResource ? LockResource(handle) : GlobalLock(handle);
    return pointer;
}

void qvHandleLocker::unlock() {
    if (!pointer) return;
    // Resources need no unlock.
    if (!isResource) GlobalUnlock(handle);
    pointer = nullptr;
}

qvPicture::qvPicture(int id) : resourceId(id) {
    // Id 0 loads nothing; the picture has neither a resource nor a DIB.
    if (id == 0) return;
    HMODULE module = moduleHandle();
    // If the bitmap is not found, resource stays null and the size queries fall back to the width
    // and height fields.
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_BITMAP));
    if (!found) return;
    resource = LoadResource(module, found);
    resourceSize = SizeofResource(module, found);
    // A resource too small for its header is treated as missing.
    if (resourceSize < sizeof(BITMAPCOREHEADER) || !resourceHeader()) freeResource();
}

qvPicture::qvPicture(int w, int h, int bitsPerPixel) {
    // createDib throws -1 when the DIB section cannot be made; this constructor lets that escape.
    createDib(w, h, bitsPerPixel);
}

qvPicture::qvPicture(const qvPicture& source, int w, int h) {
    // The cast is needed because pixelAddress is not const.
    qvPicture& from = const_cast<qvPicture&>(source);
    // An empty source gives an empty picture.
    if (from.getWidth() == 0 || from.getHeight() == 0) return;
    if (!from.resource && !from.pixelAddress(0, 0)) return;
    int column = 0;
    // A size below 1 in either direction copies the whole source. Otherwise the copy is centred
    // across: a 64-wide source cut to 32 starts at column 16.
    if (w < 1 || h < 1) {
        w = from.getWidth();
        // abs because a resource header's height is negative for a top-down bitmap.
        h = std::abs(from.getHeight());
    } else {
        column = static_cast<int>((from.getWidth() - w) * 0.5);
    }
    if (from.resource) {
        // Resources are shared, never copied.
        resourceId = from.resourceId;
        resource = from.resource;
        resourceSize = from.resourceSize;
        // While the resource is held, getWidth and getHeight still report the header's size rather
        // than these fields.
        width = w;
        height = h;
        return;
    }
    // Keep the copy inside the source: the requested size is clipped to it.
    w = std::min(w, from.width);
    h = std::min(h, from.height);
    // Example: a 64-wide source asked for 80 gives w 64 and a column of (64 - 80) * 0.5 = -8,
    // clamped to 0.
    column = std::max(0, std::min(column, from.width - w));
    createDib(w, h, from.dibHeader.biBitCount);
    int bytesPerPixel = from.dibHeader.biBitCount / 8;
    // The copy goes row by row because each source row starts at an offset that depends on
    // padding.
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixelAddress(0, y), from.pixelAddress(column, y),
                    static_cast<size_t>(w) * bytesPerPixel);
    }
}

qvPicture::qvPicture(const qvFileSpec* file, int w, int h) {
    if (file) loadImageFile(file->getPath(), w, h);
}

qvPicture::~qvPicture() {
    freeResource();
    if (dibSection) DeleteObject(dibSection);
}

void qvPicture::freeResource() {
    if (resource) FreeResource(resource);
    resource = nullptr;
    resourceSize = 0;
}

void qvPicture::createDib(int w, int h, int bitsPerPixel) {
    ownsDib = true;
    dibHeader = {};
    dibHeader.biSize = sizeof(BITMAPINFOHEADER);
    dibHeader.biWidth = w;
    // The negative height makes the DIB top-down, which is what pixelAddress's row choice expects.
    dibHeader.biHeight = -h;  // top-down
    dibHeader.biPlanes = 1;
    dibHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    dibHeader.biCompression = BI_RGB;
    dibHeader.biSizeImage = static_cast<DWORD>(w * (bitsPerPixel / 8) * h);
    HDC screen = GetDC(nullptr);
    void* pixels = nullptr;
    dibSection = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&dibHeader), DIB_RGB_COLORS,
                                  &pixels, nullptr, 0);
    ReleaseDC(nullptr, screen);
    // Callers that need to survive the failure catch int, as bitmapForDrawing does.
    if (!dibSection) throw -1;
    bits = static_cast<uint8_t*>(pixels);
    width = w;
    height = h;
}

HBITMAP qvPicture::bitmapForDrawing() {
    // The picture keeps the DIB; the destructor deletes it.
    if (ownsDib) return dibSection;
    const BITMAPINFOHEADER* header = resourceHeader();
    const uint8_t* pixels = resourceBits();
    int w = getWidth(), h = std::abs(getHeight());
    if (!header || !pixels || w <= 0 || h <= 0) return nullptr;
    try {
        createDib(w, h, 24);
    } catch (int) {
        // createDib set ownsDib before failing; resetting it keeps the resource path working.
        ownsDib = false;
        return nullptr;
    }
    HDC screen = GetDC(nullptr);
    // SetDIBits converts the resource's own format (palette, core header, any depth) into the
    // 24-bit DIB. Once the resource is freed, the picture behaves as an owned DIB of that size.
    SetDIBits(screen, dibSection, 0, static_cast<UINT>(h), pixels,
              reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    freeResource();
    return dibSection;
}

const BITMAPINFOHEADER* qvPicture::resourceHeader() const {
    if (!resource) return nullptr;
    // A loaded resource's data starts with its header. Each query locks it again, and resources
    // need no unlock.
    return static_cast<const BITMAPINFOHEADER*>(LockResource(resource));
}

int qvPicture::paletteColors(const BITMAPINFOHEADER* header) const {
    int bitCount;
    // A size other than BITMAPINFOHEADER's is read as the smaller BITMAPCOREHEADER, which has no
    // colour count.
    if (header->biSize == sizeof(BITMAPINFOHEADER)) {
        if (header->biClrUsed) return static_cast<int>(header->biClrUsed);
        bitCount = header->biBitCount;
    } else {
        bitCount = reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    }
    // Depths up to 8 bits get a full palette (4 bits gives 16 entries); deeper bitmaps have none.
    return bitCount <= 8 ? 1 << bitCount : 0;
}

const uint8_t* qvPicture::resourceBits() const {
    const BITMAPINFOHEADER* header = resourceHeader();
    if (!header) return nullptr;
    bool core = header->biSize != sizeof(BITMAPINFOHEADER);
    // Core palettes hold 3-byte entries and info palettes 4-byte ones. An 8-bit info bitmap starts
    // its pixels at 40 + 256 * 4 = 1064.
    size_t offset = header->biSize + static_cast<size_t>(paletteColors(header)) * (core ? 3 : 4);
    // Pixels that would start at or past the end of the resource count as missing, so the drawing
    // paths skip the picture.
    if (offset >= resourceSize) return nullptr;
    return reinterpret_cast<const uint8_t*>(header) + offset;
}

int qvPicture::getWidth() const {
    const BITMAPINFOHEADER* header = resourceHeader();
    if (!header) return width;
    if (header->biSize == sizeof(BITMAPINFOHEADER)) return header->biWidth;
    return reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcWidth;
}

int qvPicture::getHeight() const {
    const BITMAPINFOHEADER* header = resourceHeader();
    if (!header) return height;
    if (header->biSize == sizeof(BITMAPINFOHEADER)) return header->biHeight;
    return reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcHeight;
}

bool qvPicture::draw(qvDevice& device, int x, int y, int drawWidth, int, double) {
    HDC dc = device.getHdc();
    // An owned DIB is drawn whole at (x, y); the other size arguments play no part.
    if (ownsDib) {
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(dibHeader.biWidth),
                          static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height), bits,
                          reinterpret_cast<BITMAPINFO*>(&dibHeader), DIB_RGB_COLORS);
        return true;
    }
    const BITMAPINFOHEADER* header = resourceHeader();
    const uint8_t* pixels = resourceBits();
    int w = getWidth(), h = getHeight();
    if (!header || !pixels || w <= 0 || h <= 0) return true;
    // A drawWidth of 0 draws a single copy.
    if (drawWidth == 0) drawWidth = w;
    qvRect area;
    device.getClientRect(area);
    // A device with an empty client rectangle falls back to the picture's own size.
    if (area.getWidth() <= 0 || area.getHeight() <= 0) area.set(0, 0, w, h);
    // Copies side by side; the last one ends exactly at x + width. Each call
    // covers the device rectangle and lets GDI clip what lies outside.
    for (int position = x; position < x + drawWidth; position += w) {
        // Example: w 30, x 0, drawWidth 70 gives copies at 0, 30 and then 40 instead of 60, so the
        // last copy ends at 70 and overlaps the one before.
        int at = position + w > x + drawWidth ? x + drawWidth - w : position;
        // The source origin is shifted by -at across and by y + h minus the area's height up, so
        // that, with rows counted from the bottom, the picture's top-left lands at (at, y).
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(area.getWidth()),
                          static_cast<DWORD>(area.getHeight()), -at, y + h - area.getHeight(), 0,
                          static_cast<UINT>(h), pixels, reinterpret_cast<const BITMAPINFO*>(header),
                          DIB_RGB_COLORS);
    }
    return true;
}

uint8_t* qvPicture::pixelAddress(int x, int y) {
    // Only an owned DIB has addressable pixels; resource pictures give null.
    if (!ownsDib || !bits || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    int bytesPerPixel = dibHeader.biBitCount / 8;
    int rowBytes = width * bytesPerPixel;
    if (dibHeader.biBitCount > 15) rowBytes = (rowBytes + 3) & ~3;
    // A negative height means row 0 is at the top of memory.
    int row = dibHeader.biHeight < 0 ? y : height - y - 1;
    return bits + static_cast<ptrdiff_t>(row) * rowBytes +
           static_cast<ptrdiff_t>(x) * bytesPerPixel;
}

bool qvPicture::drawPart(qvDevice& device, const qvRect& source, const qvRect& destination) {
    HDC dc = device.getHdc();
    int w = source.getWidth(), h = source.getHeight();
    // No DC or an empty source draws nothing, yet still reports true.
    if (!dc || w <= 0 || h <= 0) return true;
    if (ownsDib) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(memory, dibSection);
        // Copied at 1:1; only the destination's top-left corner is used.
        BitBlt(dc, destination.left, destination.top, w, h, memory, source.left, source.top,
               SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        return true;
    }
    const BITMAPINFOHEADER* header = resourceHeader();
    const uint8_t* pixels = resourceBits();
    int ph = getHeight();
    if (!header || !pixels || ph <= 0) return true;
    // Resource rows run from the bottom.
    SetDIBitsToDevice(dc, destination.left, destination.top, static_cast<DWORD>(w),
                      static_cast<DWORD>(h), source.left, ph - source.bottom, 0,
                      static_cast<UINT>(ph), pixels, reinterpret_cast<const BITMAPINFO*>(header),
                      DIB_RGB_COLORS);
    return true;
}

namespace {

uint8_t channelByte(float c) {
    // Scaled and clamped: 0.5 gives 127, and values below 0 or above 1 give 0 or 255.
    int v = static_cast<int>(c * 255.0f);
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

int qvPicture::writeThumbnail(CommandIO& io, bool raw) {
    // Only an owned DIB of nonzero size can be written; otherwise -1.
    if (getWidth() == 0 || getHeight() == 0 || width == 0 || height == 0 || !ownsDib) return -1;
    Thumbnail thumbnail(width, height);
    if (thumbnail.empty()) return -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* from = pixelAddress(x, y);
            uint8_t* to = thumbnail.pixelAddress(x, y);
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return thumbnail.write(io, raw);
}

int qvPicture::readThumbnail(CommandIO& io, bool raw) {
    if (width == 0 || height == 0 || !ownsDib) return -1;
    Thumbnail thumbnail(width, height);
    // When reading fails, -1 is returned and the picture's pixels are left as they were.
    if (thumbnail.empty() || thumbnail.read(io, raw) != 0) return -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* from = thumbnail.pixelAddress(x, y);
            uint8_t* to = pixelAddress(x, y);
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return 0;
}

void qvPicture::loadImageFile(const char* path, int w, int h) {
    freeResource();
    resourceId = 0;
    // The resource and its id are dropped even when the path or size is rejected; the old DIB then
    // stays.
    if (!path || w < 1 || h < 1) return;
    std::unique_ptr<Thumbnail> image = Thumbnail::loadImageFile(path, w, h);
    // The old DIB is replaced by a new one of the requested size; createDib may throw.
    if (dibSection) DeleteObject(dibSection);
    dibSection = nullptr;
    bits = nullptr;
    createDib(w, h, 24);
    // A file that cannot be read leaves the new picture blank.
    if (!image || image->width() != w || image->height() != h) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* from = image->pixelAddress(x, y);
            uint8_t* to = pixelAddress(x, y);
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
}

void qvPicture::fillColor(const ColorRGBA& color) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixelAddress(x, y);
            // A null address means there is no owned DIB, so the fill stops.
            if (!p) return;
            p[0] = channelByte(color.b);
            p[1] = channelByte(color.g);
            p[2] = channelByte(color.r);
        }
    }
}

void qvPicture::blendWith(qvPicture& source, qvPicture& mask, ImageBuffer* image) {
    if (source.width != width || source.height != height || mask.width != width ||
        mask.height != height) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixelAddress(x, y);
            const uint8_t* s = source.pixelAddress(x, y);
            const uint8_t* m = mask.pixelAddress(x, y);
            if (!p || !s || !m) return;
            // The mask's third byte (red, in this layout) is the weight: 128 gives about 0.502,
            // turning a source byte of 200 into 100.
            double w = m[2] / 255.0;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(s[c] * w);
            // The blended colour, with the weight as alpha, is also stored in the image, but only
            // for float or byte buffers and inside the image's size.
            if (image && x < image->width() && y < image->height() &&
                (image->pixelType() == PixelType::Float || image->pixelType() == PixelType::Byte)) {
                image->setPixel(
                    x, y,
                    ColorRGBA(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, static_cast<float>(w)));
            }
        }
    }
}

void qvPicture::setPixel(int x, int y, ColorRGBA& color) {
    // A colour with no alpha becomes transparent black, and the caller's colour is overwritten
    // too, since it is passed by reference.
    if (color.a <= 0) color = ColorRGBA(0, 0, 0, 0);
    uint8_t* p = pixelAddress(x, y);
    if (!p) return;
    p[0] = channelByte(color.b);
    p[1] = channelByte(color.g);
    p[2] = channelByte(color.r);
}

bool qvPicture::resourcePixel(int x, int y, uint8_t rgb[3]) const {
    const BITMAPINFOHEADER* header = resourceHeader();
    const uint8_t* pixels = resourceBits();
    if (!header || !pixels) return false;
    const bool core = header->biSize != sizeof(BITMAPINFOHEADER);
    // Compressed info bitmaps are not decoded.
    if (!core && header->biCompression != BI_RGB) return false;
    const int w = getWidth();
    const int rows = std::abs(getHeight());
    const int bitCount =
        core ? reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcBitCount : header->biBitCount;
    if (x < 0 || y < 0 || x >= w || y >= rows) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;
    // Rows are padded to four bytes and run from the bottom unless the
    // height is negative.
    const size_t rowBytes = ((static_cast<size_t>(w) * bitCount + 31) / 32) * 4;
    const size_t row = getHeight() < 0 ? static_cast<size_t>(y) : static_cast<size_t>(rows - 1 - y);
    const size_t bitOffset = static_cast<size_t>(x) * bitCount;
    // Example: a 10-pixel-wide 4-bit bitmap has rows of (40 + 31) / 32 * 4 = 8 bytes, and pixel 3
    // sits at bit 12, byte 1 of its row.
    const size_t offset = row * rowBytes + bitOffset / 8;
    const size_t available =
        resourceSize - static_cast<size_t>(pixels - reinterpret_cast<const uint8_t*>(header));
    const size_t pixelBytes = bitCount < 8 ? 1 : static_cast<size_t>(bitCount / 8);
    if (offset + pixelBytes > available) return false;
    const uint8_t* p = pixels + offset;
    // Bytes are stored blue, green, red; for 32 bits the fourth byte is ignored.
    if (bitCount >= 24) {
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
        return true;
    }
    if (bitCount == 16) {
        const int v = p[0] | (p[1] << 8);
        // Five bits per channel widened to a byte: 31 becomes 255 and 16 becomes 131.
        rgb[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
        rgb[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
        rgb[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
        return true;
    }
    // Pixels narrower than a byte are packed from the high bits: for 4 bits, pixel 0 shifts by 4
    // and pixel 1 by 0.
    const int shift = 8 - bitCount - static_cast<int>(bitOffset % 8);
    const int index = (p[0] >> shift) & ((1 << bitCount) - 1);
    // An index past the palette is refused rather than read.
    if (index >= paletteColors(header)) return false;
    const size_t entry = core ? 3 : 4;
    const uint8_t* color =
        reinterpret_cast<const uint8_t*>(header) + header->biSize + index * entry;
    rgb[0] = color[2];
    rgb[1] = color[1];
    rgb[2] = color[0];
    return true;
}

void qvPicture::getPixel(int x, int y, ColorRGBA& out) {
    uint8_t rgb[3];
    if (const uint8_t* p = pixelAddress(x, y)) {
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
    } else if (ownsDib || !resourcePixel(x, y, rgb)) {
        return;
    }
    // 1 / 255, mapping bytes 0-255 to 0-1; alpha is always 1.
    const double k = 0.00392156862745098;
    out = ColorRGBA(static_cast<float>(rgb[0] * k), static_cast<float>(rgb[1] * k),
                    static_cast<float>(rgb[2] * k), 1.0f);
}
