// qvPicture: the toolkit's bitmap, either a bitmap resource of the program
// (kept loaded, drawn straight from the resource bits) or an own top-down
// DIB section of 24 or 32 bits per pixel that the program draws into.
//
// This holds what windows and devices need of a picture: loading, the own
// DIB, drawing and pixel addresses.
#pragma once

#include <windows.h>

#include <cstdint>

class qvDevice;

class qvPicture {
public:
    // A bitmap resource of the program's module; a missing resource gives a
    // picture of size 0 x 0.
    explicit qvPicture(int resourceId);
    // An own DIB section; throws the integer -1 when it cannot be made.
    qvPicture(int width, int height, int bitsPerPixel);
    qvPicture(const qvPicture&) = delete;
    qvPicture& operator=(const qvPicture&) = delete;
    virtual ~qvPicture();

    // Draws the picture with its top-left corner at (x, y). A resource picture
    // is repeated across width when width is positive; the last copy is moved
    // left to end at x + width. Pixels are copied unchanged.
    virtual bool draw(qvDevice& device, int x, int y, int width, int unused, double brightness);
    // The address of pixel (x, y), row 0 at the top; null without pixels.
    virtual uint8_t* pixelAddress(int x, int y);

    int getWidth() const;
    int getHeight() const;
    HBITMAP getDibSection() const { return dibSection; }
    // The bitmap a device draws into. A resource picture first becomes an own
    // 24-bit DIB section holding the resource's pixels, so that drawing
    // changes this picture and nothing else; null when that fails or the
    // picture is empty.
    HBITMAP bitmapForDrawing();
    void createDib(int w, int h, int bitsPerPixel);

private:
    const BITMAPINFOHEADER* resourceHeader() const;
    const uint8_t* resourceBits() const;
    int paletteColors(const BITMAPINFOHEADER* header) const;
    void freeResource();

    int height = 0;
    int width = 0;
    HGLOBAL resource = nullptr;
    int resourceId = 0;
    DWORD resourceSize = 0;
    bool ownsDib = false;
    HBITMAP dibSection = nullptr;
    uint8_t* bits = nullptr;
    BITMAPINFOHEADER dibHeader = {};
};
