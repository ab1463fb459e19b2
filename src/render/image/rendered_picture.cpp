/*
 * Saves a rendered image under its type's extension through ImageBuffer::saveFreeImage.
 * Alpha-keeping types are written with alpha; the others are first flattened onto the background
 * colour.
 */
#include "render/image/rendered_picture.h"

#include <cstring>
#include <memory>

#include "core/path_name.h"
#include "core/vector.h"
#include "render/image/image_buffer.h"

namespace {

constexpr FileType kTypeTGA = 7;
constexpr FileType kTypePNG = 10;
constexpr FileType kTypeTIF = 13;

}  // namespace

bool fileTypeKeepsAlpha(FileType type) {
    return type == kTypeTGA || type == kTypePNG || type == kTypeTIF;
}

int saveRenderedPicture(const ImageBuffer& image, const char* path, FileType type,
                        const ColorRGBA& background) {
    if (path == nullptr || std::strlen(path) > static_cast<size_t>(kMaxPathLength)) return -1;
    // The length was checked against kMaxPathLength above, before the copy; the extension is then
    // added in place.
    char named[kPathCapacity];
    std::strcpy(named, path);
    if (!setFileTypeExtension(named, type)) return -1;
    if (fileTypeKeepsAlpha(type)) return image.saveFreeImage(named, true, 100);
    // The flattened copy is freed when flat leaves scope.
    std::unique_ptr<ImageBuffer> flat =
        image.flattenOnColor(Vector3D(background.r, background.g, background.b), false);
    return flat->saveFreeImage(named, false, 100);
}
