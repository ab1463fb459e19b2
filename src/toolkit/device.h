// Drawing devices: a thin object over a Win32 device context.
//
// A device is made for a window (GetDC, released at the end), for a paint
// pass (qvPaintDevice: BeginPaint/EndPaint), for a picture (a memory DC with
// the picture's bitmap selected) or over a DC that somebody else owns.
// Rectangles follow qvRect: right and bottom lie outside the covered pixels.
#pragma once

#include <windows.h>

#include "toolkit/color.h"
#include "toolkit/rect.h"

class qvBrush;
class qvPicture;
class qvRegion;
class qvWindow;

// Flags of drawText and drawTextTransparent.
constexpr int kTextCentreHorizontally = 1;
constexpr int kTextCentreVertically = 2;

class qvDevice {
public:
    // With beginNow the device takes the window's DC at once (the screen's
    // when the window is null).
    qvDevice(qvWindow* window, bool beginNow);
    // Draws straight into the picture's pixels.
    explicit qvDevice(qvPicture* picture);
    // Over a DC that stays its owner's.
    explicit qvDevice(HDC dc);
    qvDevice(const qvDevice&) = delete;
    qvDevice& operator=(const qvDevice&) = delete;

    virtual HDC getHdc() { return hdc; }
    virtual qvWindow* getWindow() { return window; }
    virtual ~qvDevice();
    virtual void moveTo(int x, int y);
    virtual void lineTo(int x, int y);
    virtual void flush() {}
    // Outlines the rectangle with the selected pen, one pixel inside its right
    // and bottom edges.
    virtual void strokeRect(const qvRect& rect);
    virtual void frameRect(const qvRect& rect, qvBrush& brush);
    virtual void fillRect(const qvRect& rect, qvBrush& brush);
    virtual void drawSelectionFrame(const qvRect& rect);
    // A one-pixel frame of white diagonal hatching on red; the brushes are
    // not used.
    virtual void drawHatchedFrame(const qvRect& rect, qvBrush& first, qvBrush& second);
    virtual void invertRect(const qvRect& rect);
    virtual void fillRegion(qvRegion& region, qvBrush& brush);
    virtual void frameRegion(qvRegion& region, qvBrush& brush);
    virtual void strokeCircle(const qvRect& rect, int unused);
    virtual void drawText(const char* text, const qvRect& rect, int flags);
    virtual void drawTextTransparent(const char* text, const qvRect& rect, int flags,
                                     bool wordBreak, int unused);
    virtual int textWidth(const char* text);
    virtual int textHeight(const char* text);
    virtual void drawFocusRect(const qvRect& rect);
    virtual void setBackgroundColor(const qvColor& color);
    virtual void getClientRect(qvRect& rect);
    virtual void beginDrawing();
    virtual void endDrawing();
    virtual void initFields();

protected:
    qvWindow* window = nullptr;
    HDC hdc = nullptr;
    bool ownsMemoryDc = false;
    HGDIOBJ previousBitmap = nullptr;
    bool drawing = false;
    bool releaseOnEnd = true;
};

class qvPaintDevice : public qvDevice {
public:
    explicit qvPaintDevice(qvWindow* window);
    ~qvPaintDevice() override;
    virtual void beginPaint();
    virtual void endPaint();

    const PAINTSTRUCT& paintStruct() const { return paint; }

private:
    PAINTSTRUCT paint = {};
};
