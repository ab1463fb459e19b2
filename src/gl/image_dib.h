// Rendered images handed to GDI: 32-bit top-down DIB sections and 24-bit
// toolkit pictures. Channels outside 0..1 are clamped before they become
// bytes.
#pragma once

#include <windows.h>

class ImageBuffer;
class qvPicture;

// A DIB section made from an image: its handle, pixels and header.
struct ImageDIB {
    HBITMAP handle = nullptr;
    void* bits = nullptr;
    BITMAPINFOHEADER header = {};
};

// A 32-bit top-down DIB section of the image, bytes blue, green, red,
// alpha, each channel x 255 truncated; flipRows writes the image's last row
// first. False (dib left empty) when the system cannot make it.
bool createDIB(const ImageBuffer& image, bool flipRows, ImageDIB& dib);
// Deletes the section; the system's answer, or 0 when there was none.
int releaseDib(ImageDIB& dib);

// Writes a float image into a 24-bit picture (made width + 2 borderX by
// height + 2 borderY when null) with a black border. blackEdge blackens the
// image's own outermost pixels; a background is composited under the
// premultiplied image (a fully transparent pixel of the image first loses
// its colour). Returns the picture.
qvPicture* copyToPicture(ImageBuffer& image, const ImageBuffer* background, qvPicture* picture,
                         bool blackEdge, int borderX, int borderY);
