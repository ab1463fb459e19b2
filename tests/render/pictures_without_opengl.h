// A texture cache platform for code that samples pictures but draws nothing
// with OpenGL: no resources, no textures, no context and no alerts. Only
// how a file's picture is loaded is left to the user.
#pragma once

#include <memory>

#include "render/image/image_buffer.h"
#include "render/image/texture_cache.h"

class PicturesWithoutOpenGL : public TextureCachePlatform {
public:
    std::unique_ptr<ImageBuffer> resourceImage(int) override { return nullptr; }
    unsigned createTexture(const ImageBuffer&, void**, void**) override { return 0; }
    void deleteTexture(unsigned) override {}
    void currentContext(void** context, void** device) override {
        *context = nullptr;
        *device = nullptr;
    }
    void makeCurrent(void*, void*) override {}
    bool makeSharedContextCurrent() override { return false; }
    void alert(const char*) override {}
};
