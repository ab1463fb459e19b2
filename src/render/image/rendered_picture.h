// Saving a rendered (premultiplied) image as a picture file of an output
// type, as the render window's Save Picture and the batch renders do.
#pragma once

#include "core/color.h"
#include "core/file_type.h"

class ImageBuffer;

// Whether pictures of the type keep the image's alpha (TGA, PNG and TIFF);
// the others are laid over the background colour first.
bool fileTypeKeepsAlpha(FileType type);

// Puts the type's extension on path (a picture type, 5 to 13) and saves the
// image there through ImageBuffer::saveFreeImage, 32-bit with alpha for the
// types that keep it, else 24-bit over background. 0, or -1 when the path
// cannot take the extension or the picture cannot be written.
int saveRenderedPicture(const ImageBuffer& image, const char* path, FileType type,
                        const ColorRGBA& background);
