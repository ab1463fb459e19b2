// GDI objects of the toolkit: pens, brushes and fonts. Each owns its GDI
// handle; selectInto puts it into a device and remembers what it replaced,
// and the destructor puts that back before deleting the handle.
#pragma once

#include <windows.h>

#include "toolkit/color.h"

class qvDevice;

class qvDrawingItem {
public:
    qvDrawingItem() = default;
    qvDrawingItem(const qvDrawingItem&) = delete;
    qvDrawingItem& operator=(const qvDrawingItem&) = delete;
    virtual ~qvDrawingItem();
    // Selects the item into the device's DC; returns what it replaced.
    virtual HGDIOBJ selectInto(qvDevice* device);
    virtual void deselect();
    virtual void initFields() {}

    HGDIOBJ getHandle() const { return handle; }
    bool isSelected() const { return selectedDevice != nullptr && replacedObject != nullptr; }

protected:
    HGDIOBJ handle = nullptr;
    HGDIOBJ replacedObject = nullptr;
    qvDevice* selectedDevice = nullptr;
};

class qvPen : public qvDrawingItem {
public:
    // A solid pen; a null colour draws black.
    qvPen(int width, qvColor* color);
};

class qvBrush : public qvDrawingItem {
public:
    explicit qvBrush(const qvColor& color);
    // Three 16-bit channels.
    qvBrush(int red, int green, int blue);
    HBRUSH brush() const { return static_cast<HBRUSH>(handle); }
};

class qvFont : public qvDrawingItem {
public:
    // The standard fonts: 0 "MS Sans Serif" 8, 1 the same bold,
    // 2 "Helvetica" 16, 3 the same bold.
    explicit qvFont(int kind);
    qvFont(const char* face, int height, bool bold, bool italic);
    // A normal-weight font of a height and a face.
    qvFont(int height, const char* face);

private:
    void make(const char* face, int height, bool bold, bool italic);
};
