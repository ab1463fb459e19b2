// Float images made from the program's bitmap resources.
#pragma once

#include <memory>

class ImageBuffer;

// Bitmap resources the OpenGL views draw with.
constexpr int kStripBitmapId = 1198;  // the "OFFLINE" strip, 128 x 16
constexpr int kFontBitmapId = 20626;  // the bitmap font, 256 x 256

// A float image of a 24- or 32-bit bitmap resource, row 0 the top row;
// 24-bit pixels are opaque. With alphaFromRed every pixel is white and its
// alpha is the red: the resource is a grey mask. A missing resource shows
// the alert "ERROR: Missing resource #<id>" and throws std::bad_alloc.
std::unique_ptr<ImageBuffer> imageFromBitmapResource(int resourceId, bool alphaFromRed);

// The opaque float image of a 24-bit bitmap resource, row 0 the top row,
// into image; -1 (image untouched) when the resource is missing or empty.
// The name is the one the texture cache finds the picture by.
int imageFromResourceBitmap(int resourceId, const char* name, std::unique_ptr<ImageBuffer>& image);
