#include "toolkit/picture.h"

#include <cstdlib>

#include "toolkit/device.h"
#include "toolkit/system_services.h"

qvPicture::qvPicture(int id) : resourceId(id) {
    if (id == 0) return;
    HMODULE module = moduleHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_BITMAP));
    if (!found) return;
    resource = LoadResource(module, found);
    resourceSize = SizeofResource(module, found);
    // A resource too small for its header is treated as missing.
    if (resourceSize < sizeof(BITMAPCOREHEADER) || !resourceHeader()) freeResource();
}

qvPicture::qvPicture(int w, int h, int bitsPerPixel) {
    createDib(w, h, bitsPerPixel);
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
    if (!dibSection) throw -1;
    bits = static_cast<uint8_t*>(pixels);
    width = w;
    height = h;
}

HBITMAP qvPicture::bitmapForDrawing() {
    if (ownsDib) return dibSection;
    const BITMAPINFOHEADER* header = resourceHeader();
    const uint8_t* pixels = resourceBits();
    int w = getWidth(), h = std::abs(getHeight());
    if (!header || !pixels || w <= 0 || h <= 0) return nullptr;
    try {
        createDib(w, h, 24);
    } catch (int) {
        ownsDib = false;
        return nullptr;
    }
    HDC screen = GetDC(nullptr);
    SetDIBits(screen, dibSection, 0, static_cast<UINT>(h), pixels,
              reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    freeResource();
    return dibSection;
}

const BITMAPINFOHEADER* qvPicture::resourceHeader() const {
    if (!resource) return nullptr;
    return static_cast<const BITMAPINFOHEADER*>(LockResource(resource));
}

int qvPicture::paletteColors(const BITMAPINFOHEADER* header) const {
    int bitCount;
    if (header->biSize == sizeof(BITMAPINFOHEADER)) {
        if (header->biClrUsed) return static_cast<int>(header->biClrUsed);
        bitCount = header->biBitCount;
    } else {
        bitCount = reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
    }
    return bitCount <= 8 ? 1 << bitCount : 0;
}

const uint8_t* qvPicture::resourceBits() const {
    const BITMAPINFOHEADER* header = resourceHeader();
    if (!header) return nullptr;
    bool core = header->biSize != sizeof(BITMAPINFOHEADER);
    size_t offset = header->biSize + static_cast<size_t>(paletteColors(header)) * (core ? 3 : 4);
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
    if (drawWidth == 0) drawWidth = w;
    qvRect area;
    device.getClientRect(area);
    if (area.getWidth() <= 0 || area.getHeight() <= 0) area.set(0, 0, w, h);
    // Copies side by side; the last one ends exactly at x + width. Each call
    // covers the device rectangle and lets GDI clip what lies outside.
    for (int position = x; position < x + drawWidth; position += w) {
        int at = position + w > x + drawWidth ? x + drawWidth - w : position;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(area.getWidth()),
                          static_cast<DWORD>(area.getHeight()), -at, y + h - area.getHeight(), 0,
                          static_cast<UINT>(h), pixels, reinterpret_cast<const BITMAPINFO*>(header),
                          DIB_RGB_COLORS);
    }
    return true;
}

uint8_t* qvPicture::pixelAddress(int x, int y) {
    if (!ownsDib || !bits) return nullptr;
    int bytesPerPixel = dibHeader.biBitCount / 8;
    int rowBytes = width * bytesPerPixel;
    if (dibHeader.biBitCount > 15) rowBytes = (rowBytes + 3) & ~3;
    int row = dibHeader.biHeight < 0 ? y : height - y - 1;
    return bits + static_cast<ptrdiff_t>(row) * rowBytes +
           static_cast<ptrdiff_t>(x) * bytesPerPixel;
}
