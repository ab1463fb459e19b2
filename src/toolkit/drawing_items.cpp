/*
 * GDI pens, brushes and fonts that create their handle in the constructor and hand it out through
 * selectInto. A failed creation only leaves the handle null. selectInto records the device and the
 * object it replaced so that deselect can put that object back. The destructor runs deselect
 * before deleting the handle.
 */
#include "toolkit/drawing_items.h"

#include "toolkit/device.h"

qvDrawingItem::~qvDrawingItem() {
    // The replaced object goes back first, so the handle is no longer selected into the device's
    // DC when it is deleted.
    deselect();
    if (handle) DeleteObject(handle);
    handle = nullptr;
}

HGDIOBJ qvDrawingItem::selectInto(qvDevice* device) {
    // A failed creation leaves no handle, and the item then selects nothing.
    if (!handle || !device) return nullptr;
    // The device and the replaced object are kept only so that deselect can restore that object.
    selectedDevice = device;
    replacedObject = SelectObject(device->getHdc(), handle);
    return replacedObject;
}

void qvDrawingItem::deselect() {
    if (replacedObject && selectedDevice) SelectObject(selectedDevice->getHdc(), replacedObject);
    replacedObject = nullptr;
    selectedDevice = nullptr;
}

qvPen::qvPen(int width, qvColor* color) {
    COLORREF rgb = color ? color->toCOLORREF() : RGB(0, 0, 0);
    handle = CreatePen(PS_SOLID, width, rgb);
}

qvBrush::qvBrush(const qvColor& color) {
    qvColor copy(color);
    handle = CreateSolidBrush(copy.toCOLORREF());
}

qvBrush::qvBrush(int red, int green, int blue) {
    // Each 16-bit channel keeps its high byte: 65535 gives 255, and 0x1234 gives 0x12.
    handle = CreateSolidBrush(RGB((red >> 8) & 0xFF, (green >> 8) & 0xFF, (blue >> 8) & 0xFF));
}

namespace {

struct StandardFont {
    const char* face;
    int height;
    bool bold;
};

constexpr StandardFont kStandardFonts[] = {
    {"MS Sans Serif", 8, false},
    {"MS Sans Serif", 8, true},
    {"Helvetica", 16, false},
    {"Helvetica", 16, true},
};

}  // namespace

qvFont::qvFont(int kind) {
    // Any kind outside 0..3 falls back to the first entry: kind 7 and kind -1 both make the
    // 8-pixel "MS Sans Serif".
    if (kind < 0 || kind > 3) kind = 0;
    const StandardFont& f = kStandardFonts[kind];
    make(f.face, f.height, f.bold, false);
}

qvFont::qvFont(const char* face, int height, bool bold, bool italic) {
    make(face, height, bold, italic);
}

qvFont::qvFont(int height, const char* face) {
    make(face, height, false, false);
}

void qvFont::make(const char* face, int height, bool bold, bool italic) {
    // Width 0 lets GDI choose a width matching the height; weight and italic are the only style
    // choices passed.
    handle = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, FALSE,
                         FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         ANTIALIASED_QUALITY, 0, face);
}
