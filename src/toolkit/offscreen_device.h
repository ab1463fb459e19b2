// qvOffscreenDevice: the toolkit's double buffering. A device over a 24-bit
// bottom-up DIB section the size of a window's client area (as it is when
// the device is made); a control paints its background and content into it and copies
// the whole buffer to its paint device in one step, so it never flickers.
// Small buffers are kept between paints and handed out again for the same
// size, cleared and with the memory DC's state restored, since making a DIB
// section costs a round trip to the window server and a mapping of memory.
#pragma once

#include <windows.h>

#include <cstdint>

#include "toolkit/device.h"

class qvOffscreenDevice : public qvDevice {
public:
    explicit qvOffscreenDevice(qvWindow* window);
    ~qvOffscreenDevice() override;

    // Copies the buffer to the device's client rectangle; the number of scan
    // lines copied, 0 for an empty buffer.
    virtual int copyTo(qvDevice& device);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // The pixel (x, y), row 0 at the top, as blue, green, red bytes; null
    // outside the buffer.
    uint8_t* pixelAddress(int x, int y);

private:
    bool pooled = false;  // the buffer goes back to the pool
    HBITMAP dibBitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    uint8_t* bits = nullptr;
    BITMAPINFOHEADER header = {};
    int width = 0;
    int height = 0;
};
