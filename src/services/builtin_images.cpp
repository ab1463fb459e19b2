/*
 * Keeps three grey pictures, made from the byte tables of builtin_pictures.h, as float image
 * buffers in a file-local array that one mutex guards. createBuiltinImages makes sure the built-in
 * scene is loaded and then fills every empty slot. builtinImages and spareBuiltinImage read the
 * slots. setBuiltinImages swaps in new backgrounds and takes them over, resetBuiltinImages forgets
 * all three without freeing them, and freeBuiltinImages deletes them.
 */
#include "services/builtin_images.h"

#include <memory>
#include <mutex>

#include "render/image/image_buffer.h"
#include "scene/files/builtin_scene.h"
#include "services/builtin_pictures.h"

namespace {

std::mutex picturesMutex;
// Slot 0 holds the material background, slot 1 the light-style background and slot 2 the spare
// picture; null means the picture has not been made.
ImageBuffer* pictures[3] = {nullptr, nullptr, nullptr};

// A picture of size x size float pixels with the grey levels of levels.
ImageBuffer* makePicture(int size, const std::uint8_t* levels) {
    auto* image = new ImageBuffer(size, size, PixelType::Float);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // Levels are row-major, top row first, so pixel (column 3, row 2) of a 50-wide picture
            // is byte 103; byte 255 becomes 1.0 and byte 128 about 0.502, with alpha fixed at 1.
            float grey = levels[row * size + column] / 255.0f;
            image->setPixel(column, row, ColorRGBA(grey, grey, grey, 1.0f));
        }
    }
    return image;
}

}  // namespace

int createBuiltinImages() {
    // A built-in scene read before (by anyone) is as good as one read here.
    if (loadBuiltinScene() != 0 && builtinScene() == nullptr) return -1;
    std::lock_guard<std::mutex> lock(picturesMutex);
    struct Source {
        int size;
        const std::uint8_t* levels;
    } sources[3] = {
        {kMaterialBackgroundSize, kMaterialBackgroundPixels},
        {kLightStyleBackgroundSize, kLightStyleBackgroundPixels},
        {kSpareBackgroundSize, kSpareBackgroundPixels},
    };
    // Only null slots are filled, so a second call, or a call after setBuiltinImages, keeps the
    // pictures already present.
    for (int i = 0; i < 3; ++i)
        if (pictures[i] == nullptr) pictures[i] = makePicture(sources[i].size, sources[i].levels);
    return 0;
}

void freeBuiltinImages() {
    // The built-in scene is freed before the lock is taken, so only the pictures are freed under
    // the mutex.
    freeBuiltinScene();
    std::lock_guard<std::mutex> lock(picturesMutex);
    for (ImageBuffer*& picture : pictures) {
        delete picture;
        picture = nullptr;
    }
}

void builtinImages(ImageBuffer** materialBackground, ImageBuffer** lightStyleBackground) {
    std::lock_guard<std::mutex> lock(picturesMutex);
    if (materialBackground != nullptr) *materialBackground = pictures[0];
    if (lightStyleBackground != nullptr) *lightStyleBackground = pictures[1];
}

ImageBuffer* spareBuiltinImage() {
    std::lock_guard<std::mutex> lock(picturesMutex);
    return pictures[2];
}

void setBuiltinImages(ImageBuffer* materialBackground, ImageBuffer* lightStyleBackground) {
    std::lock_guard<std::mutex> lock(picturesMutex);
    // The comparison stops a picture that is passed back in again from being deleted while it
    // stays in its slot.
    if (pictures[0] != materialBackground) delete pictures[0];
    if (pictures[1] != lightStyleBackground) delete pictures[1];
    pictures[0] = materialBackground;
    pictures[1] = lightStyleBackground;
}

void resetBuiltinImages() {
    std::lock_guard<std::mutex> lock(picturesMutex);
    // The buffers stay allocated; whoever still holds pointers to them must free them.
    for (ImageBuffer*& picture : pictures) picture = nullptr;
}
